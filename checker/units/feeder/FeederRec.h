// One feeder position of the module (FEEDERSETUP, completed from
// FEEDERAVAIL) and the blocks of the special units found among them.
#pragma once
#include <cstdint>

struct FeederRec {
    int32_t FeederID;         // "FeederId": module * 10000 + stage * 1000 + position
    int32_t UnitPosID;        // position group; -1 when not known
    int32_t SubSlot;          // "SubSlot"
    char PartNumber[64];      // "PartNumber"
    char AVLName[64];         // "AVLName"
    char FdrAvailStyle[12];   // FEEDERAVAIL "FdrAvailStyle"
    char FeederName[36];      // "FeederName"
    char Package[64];         // FEEDERAVAIL "Package"
    char GroupName[64];       // "GroupName"
    int16_t PrtNumIndex;      // index in the part-number unit
    int16_t AVLDataIndex;     // index in the approved-vendor-list unit; -1 none
    int16_t TrayDirection;    // "TrayDirection": 0..3 = 0, 90, 180, 270 degrees
    int16_t SeqCount;         // entries of the record's "RefList"
    int32_t Skip;             // "Skip"
    double FeedPitch;         // FEEDERAVAIL "FeedPitch"
    double ReelWidth;         // FEEDERAVAIL "ReelWidth"
    int16_t GroupRelation;    // "GroupRelation"
    int32_t RecogCodeNum;     // number part of "FdrRecogCode"; 255 none
    char FdrRecogCode[36];    // kind part of "FdrRecogCode"
};

// UnitPosID -1, AVL data index -1, recognition code number 255; all else 0.
FeederRec* InitFeederPolyRec(FeederRec* rec);

// ---- Special units (each list starts with its count) ----------------------------

constexpr int kFeederUnitCapacity = 67;
constexpr int kSpecialUnitCapacity = 15;
constexpr int kFeederNameSize = 36;

struct FeederUnitList {
    int32_t Count;
    struct Entry {
        int32_t FeederID, UnitPosID, SubSlot;
        char FeederName[kFeederNameSize];
    } Units[kFeederUnitCapacity];
};

// Conveyor types 0 "JW-Conveyor-S", 1 "EW-Conveyor-M", 2 "TW-Conveyor-L",
// 3 "CW-Conveyor-L1.5".
struct NGPRejectUnitInfo {
    int32_t Count;
    struct Entry {
        int32_t ConveyorType, FeederID, UnitPosID;
    } Units[kSpecialUnitCapacity];
};

// Type 0 glue trial unit ("MX44E"), 1 glue check unit ("MJ44E").
struct GlueTrialUnitInfo {
    int32_t Count;
    struct Entry {
        int32_t Type, FeederID, UnitPosID;
        char UnitName[kFeederNameSize];
    } Units[kSpecialUnitCapacity];
};

struct FluxUnitInfo {
    int32_t Count;
    struct Entry {
        int32_t Reserved, FeederID, UnitPosID;
        char FeederName[kFeederNameSize];
        int32_t RecogCodeNum;
    } Units[kSpecialUnitCapacity];
};

struct BeltStickInfo {
    int32_t Count;
    struct Entry {
        int32_t FeederID, UnitPosID;
    } Units[kFeederUnitCapacity];
};

// The hexa feeders (six sub-slots).
struct SegmentInfo {
    int32_t Count;
    struct Entry {
        int32_t FeederID, UnitPosID, RecogCodeNum;
    } Units[kFeederUnitCapacity];
};

struct LCRCheckUnitInfo {
    int32_t Count;
    struct Entry {
        int32_t FeederID, UnitPosID;
        char FeederName[kFeederNameSize];
    } Units[1];
};
