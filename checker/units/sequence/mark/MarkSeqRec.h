// The records of the mark unit: one mark line each, and the part data of the
// distinct bad-mark, label and fiducial names.
#pragma once
#include <cstdint>

struct BitList;

struct MarkSeqRec {
    char Type[4];
    char Ref[32];
    char MarkName[32];
    char MainMark[32];
    char SubMark[32];
    char SubMark1[32];
    char SubMark2[32];
    char StackTarget[32];
    int32_t SeqId;
    int16_t BoardNum;
    int16_t InsertOrder;
    int16_t Class;
    int16_t Decide;
    int32_t Skip;
    double PosX;
    double PosY;
    int32_t UseFlag;
    uint32_t ProcOrder;  // wide enough for group 11 at the highest insert order
    int16_t RefMarkIndex[4];
    int16_t ShapeInfoIndex;
    int16_t FNameIndex;
    BitList* BoardSet;
    int32_t DirectUse;
    int32_t LabelPlaceSeqId;
    int8_t XsPosMark;
    int32_t Priority;
    int32_t DupFlag;
    int16_t MarkGroupIndex;
    int16_t JudgeOnly;
};

// Bad-mark part data.
struct MarkPartRec {
    int16_t MarkColor;
    uint16_t MarkReadLevel;
    double MarkScanArea;
    double MarkLength;
    double MarkWidth;
    int32_t MarkShutterSpeed;
    int32_t MarkLightingColor;
    int32_t MarkLightingPattern;
};

// Label part data.
struct LMarkRec {
    int32_t CodeType;
    double CellSize;
    double ScanAreaX;
    double ScanAreaY;
    int32_t MarkShutterSpeed;
    int32_t MarkLightingColor;
    int32_t MarkLightingPattern;
};

// Fiducial part data (F, N and Y marks).
struct FMarkRec {
    double ScanAreaX;
    double ScanAreaY;
    int32_t MarkShutterSpeed;
    int32_t MarkLightingColor;
    int32_t MarkLightingPattern;
    int16_t FiducialMarkType;
    int32_t MarkPattern;
    int16_t SolderInspectMethod;
    int32_t MarkShutterSpeed2nd;
    int32_t MarkLightingColor2nd;
    int32_t MarkLightingPattern2nd;
    int32_t FromSolderMark;
    double MarkScanArea;
};

MarkSeqRec* InitMarkSeqRec(MarkSeqRec* r);
MarkPartRec* InitMarkPartRec(MarkPartRec* r);
LMarkRec* InitLMarkRec(LMarkRec* r);
FMarkRec* InitFMarkRec(FMarkRec* r);
