// The records of the glue, inspection and solder-inspection sequences.
#pragma once
#include <cstdint>

struct GlueSeqRec {
    char Ref[32];
    char MainMark[32];
    char SubMark[32];
    char SubMark1[32];
    char SubMark2[32];
    char MarkName[32];   // glue-check mark
    int32_t Type;        // 0 "D", 1 "T", 2 "G" (glue check), 3 "P" (glue line)
    int32_t Id;
    int32_t SeqSkip;
    double PosX;
    double PosY;
    double PosZ;
    double PosQ;
    double HeightOffset;
    double LineLength;
    double ApplySpd;
    uint16_t InsertOrder;  // 32767 - n: the n-th invalid line
    int16_t PlaceOdrIdx;
    int16_t HolderNum;     // 101 head A, 201 head B
    int16_t BoardNum;
    int16_t GlueTime;      // hundredths of a second
    int16_t CarryMode;
    double LineDirection;  // whole degrees
    int16_t ApplyCheck;
    int16_t PaintDiameterIdx;
    int32_t PaintDiameterNum;
    double OffsetZ;
    int16_t RefMarkIdx[4];
    int16_t GMarkIdx;
    int32_t LineRead;
};

struct GlueMarkRec {
    int16_t MarkColor;
    uint16_t MarkReadLevel;
    double MarkScanArea;
    double MarkDiameter;
};

struct InspectionSeqRec {
    char Ref[32];
    char MainMark[32];
    char SubMark[32];
    char SubMark1[32];
    char SubMark2[32];
    int32_t SeqId;
    int32_t Skip;
    double PosX;
    double PosY;
    int16_t InsertOrder;  // shown unsigned; 32767 - k: dropped or skipped lines
    int16_t OrderIndex;
    int16_t ModuleNumber;
    int16_t LightingPattern;
    int16_t RefMarkIndex[4];
};

// The inspection record without the lighting pattern.
struct SldIspSeqRec {
    char Ref[32];
    char MainMark[32];
    char SubMark[32];
    char SubMark1[32];
    char SubMark2[32];
    int32_t SeqId;
    int32_t Skip;
    double PosX;
    double PosY;
    int16_t InsertOrder;
    int16_t OrderIndex;
    int16_t ModuleNumber;
    int16_t RefMarkIndex[4];
};

GlueSeqRec* InitGlueSeqRec(GlueSeqRec* r);
GlueMarkRec* InitGlueMarkRec(GlueMarkRec* r);
InspectionSeqRec* InitInspectionSeqRec(InspectionSeqRec* r);
SldIspSeqRec* InitSldIspSeqRec(SldIspSeqRec* r);
