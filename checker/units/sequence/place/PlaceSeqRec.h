// The records of the placement order table and of the placement sequences.
#pragma once
#include <cstdint>

// InitPlaceOrderRec leaves every field 0 except UnitPosID (-1) and ProductIndex (1).
struct PlaceOrderRec {
    int32_t SeqId;
    int32_t FeederID;
    int32_t UnitPosID;
    int32_t SubSlot;
    int16_t FdrIdx;
    int16_t InsertOrder;  // shown unsigned
    int16_t HolderNum;
    int16_t ToolNum;
    int16_t ProductIndex;
    int16_t PlaceOdrIdx;
    uint8_t XsPosPick;
    uint8_t XsPosPlace;
    int16_t WaitTimer;
    uint8_t TerminateSeq;
    uint8_t ShuttleNumber;
    int32_t Priority;
};

// InitPlaceSeqRec memsets this struct, so it must stay plain data without strings or virtual
// members; UnitPosID and the four mark indexes start at -1 and ProductIndex at 1.
struct PlaceSeqRec {
    // Fixed 32-byte texts; Ref is passed as a string to reports, so it needs its terminator.
    char Ref[32];
    double PlacePosX;
    double PlacePosY;
    double PlacePosZ;
    double PlaceQ;
    int32_t FeederID;
    int32_t UnitPosID;
    int32_t SubSlot;
    char PlaceBefore[32];
    // CheckUseNozzle tests only the first byte: non-empty marks a stacked placement.
    char StackTarget[32];
    int32_t SeqSkip;
    char MainMark[32];
    char SubMark[32];
    char SubMark1[32];
    char SubMark2[32];
    int32_t SeqId;
    int16_t BoardNum;
    int16_t HolderNum;
    int16_t ToolNum;
    int16_t ProductIndex;
    int16_t CarryMode;
    int16_t InsertOrder;
    int16_t FdrIdx;
    // -1 means no mark index.
    int16_t MainMarkIdx;
    int16_t SubMarkIdx;
    int16_t SubMark1Idx;
    int16_t SubMark2Idx;
    int16_t WaitTimer;
    int16_t TerminateNum;
    int16_t DynSeqNo;
    uint8_t XsPosPick;
    uint8_t XsPosPlace;
    uint8_t TerminateSeq;
    uint8_t ShuttleNumber;
    int32_t AdjoiningFlag;
    double AdjoiningOffset;
    double AdjoiningOffsetZ;
    int32_t Priority;
};

// Both fill *r and return it; r must not be null.
PlaceOrderRec* InitPlaceOrderRec(PlaceOrderRec* r);
PlaceSeqRec* InitPlaceSeqRec(PlaceSeqRec* r);
