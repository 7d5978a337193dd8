// What the machine-configuration check reads of one job area: the answers of
// the job area's fronts (program, board, module, group device, nest, tool
// station, feeder, part data, marks, backup pins), each 1 or 0 with the
// reason in the record. FrontLaneData answers from the fronts; tests give
// the checker fakes.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"
#include "Findings.h"

// Text sizes of the values compared, terminator included.
constexpr int kLaneNameSize = 64;     // part numbers, AVL and group device names, long feeder names
constexpr int kLaneShortName = 36;    // nest and short feeder names, tool names
constexpr int kLaneNickSize = 16;     // nozzle nicknames
constexpr int kLaneUnitIdSize = 8;    // nozzle changer unit ids
constexpr int kLaneFamilySize = 28;   // production family names
constexpr int kLanePackSize = 24;     // packaging types
constexpr int kLaneSlots = 67;        // per-lane slot tables
constexpr int kLaneSegments = 67;

// A feeder as the keyed getters find it.
struct LaneFeederKey {
    int32_t unitPosId = 0;
    int32_t feederId = 0;
    int32_t subSlotId = 0;
};

// Keyed feeder values read by the feeder walks.
enum class LaneFeederField {
    PartNumber,     // text 64
    BarcodeLabel,   // text 64 (read, not compared)
    AvlName,        // text 64
    GroupDevice,    // text 64
    PinTransfer,    // number
    SeqNumber,      // number
    RecogCode,      // number
    FeederName36,   // text 36
    FeederName64,   // text 64
    PackType,       // text 24
    TrayDirection,  // number
};

// The first unit of a flux, glue-check or LCR-check unit list.
struct LaneUnitInfo {
    int32_t count = 0;
    int32_t posCode = 0;
    int32_t kind = 0;  // location kind (unit position id)
    int32_t type = 0;  // unit type (flux, glue check)
    char name[kLaneShortName] = {};
};

struct LaneSegmentInfo {
    int32_t count = 0;
    struct Entry {
        int32_t posCode = 0;
        int32_t kind = 0;
        int32_t third = 0;
    } seg[kLaneSegments];
};

class LaneData {
public:
    virtual ~LaneData() = default;

    // ---- Production program ----
    // 1 when the job area holds a downloaded program.
    virtual int Downloaded() = 0;
    virtual int JobName(char* out /* 52 */, ErrRec* rec) = 0;
    virtual int Revision(char* out /* 12 */, ErrRec* rec) = 0;

    // ---- Board ----
    virtual int PanelSizeX(double* out, ErrRec* rec) = 0;
    virtual int PanelSizeY(double* out, ErrRec* rec) = 0;
    virtual int Traceability(int32_t* out, ErrRec* rec) = 0;
    virtual int PanelThickness(double* out, ErrRec* rec) = 0;
    virtual int PaletteThickness(double* out, ErrRec* rec) = 0;
    virtual double PanelThicknessAbovePalette() = 0;

    // ---- Module ----
    virtual int ModuleCount(int32_t* out, ErrRec* rec) = 0;
    virtual int ModuleType(int32_t* out, ErrRec* rec) = 0;
    virtual int ModuleRevision(int32_t* out, ErrRec* rec) = 0;
    virtual int ModuleKind(int32_t* out, ErrRec* rec) = 0;
    virtual int PairedProduction(int32_t* out, ErrRec* rec) = 0;
    virtual int HeadType(int head, int32_t* out, ErrRec* rec) = 0;
    virtual int OperationType(int32_t* out, ErrRec* rec) = 0;
    virtual int StageType(int stage, int32_t* out, ErrRec* rec) = 0;
    virtual int Nest1(char* out /* 36 */, ErrRec* rec) = 0;
    virtual int CameraType(int head, int32_t* out, ErrRec* rec) = 0;
    virtual int PartsCameraNone() = 0;
    virtual int VAdvance(int32_t* out, ErrRec* rec) = 0;
    virtual int TrayFeederAdapter(int index, int32_t* out, ErrRec* rec) = 0;
    virtual int FamilyName(char* out /* 28 */, ErrRec* rec) = 0;
    virtual int SeparatedRejectBox(int32_t* out, ErrRec* rec) = 0;
    virtual int PanelHeightSensor(int32_t* out, ErrRec* rec) = 0;
    virtual int Supports1_5inchParts() = 0;
    virtual int PanelHeightSensorFlag() = 0;
    virtual int RejectTray(int32_t* out, ErrRec* rec) = 0;
    virtual int IsRejectTraySlotFree() = 0;
    virtual int ShareHeadNozzles(int32_t* out, ErrRec* rec) = 0;
    virtual int ToolName1(int socket, char* out /* 36 */, ErrRec* rec) = 0;
    virtual int HighProductivityMode(int32_t* out, ErrRec* rec) = 0;

    // ---- Group device ----
    virtual int GroupDeviceMode(int32_t* out, ErrRec* rec) = 0;
    virtual int GroupDeviceModeText(char* out /* 64 */, ErrRec* rec) = 0;
    virtual int SysMode(int32_t* out, ErrRec* rec) = 0;

    // ---- Nest and tool station (position 0) ----
    virtual int NestUnitId(char* out /* 8 */, ErrRec* rec) = 0;
    virtual int NestSocketTotal(int32_t* out, ErrRec* rec) = 0;
    virtual int NozzleNickname(int socket, char* out /* 16 */, ErrRec* rec) = 0;
    virtual int ToolStationNickname(char* out /* 36 */, ErrRec* rec) = 0;
    virtual int ToolSocketTotal(int32_t* out, ErrRec* rec) = 0;
    virtual int ToolSocketType(int socket, char* out /* 24 */, ErrRec* rec) = 0;

    // ---- Feeders ----
    virtual int FeederCount(int32_t* out, ErrRec* rec) = 0;
    virtual int FeederSeqNum(int f, int32_t* out, ErrRec* rec) = 0;
    virtual int FeederPartNumIndex(int f, int32_t* out, ErrRec* rec) = 0;
    virtual int FeederKeyOf(int f, LaneFeederKey* out, ErrRec* rec) = 0;
    // The feeder at (position, location kind, sub position): its index, or 0
    // with the unit's Finding::FeederNotFound when there is none.
    virtual int FindFeeder(int position, int kind, int sub, int32_t* index, ErrRec* rec) = 0;
    virtual int FeederText(LaneFeederField field, const LaneFeederKey& key, char* out /* 64 */, ErrRec* rec) = 0;
    virtual int FeederNumber(LaneFeederField field, const LaneFeederKey& key, int32_t* out, ErrRec* rec) = 0;
    virtual int PartNumIndexByKey(const LaneFeederKey& key, int32_t* out, ErrRec* rec) = 0;
    virtual int AvlCount(const LaneFeederKey& key, int32_t* out, ErrRec* rec) = 0;
    virtual int AvlEntry(const LaneFeederKey& key, int e, char* out /* 64 */, ErrRec* rec) = 0;
    virtual int Segments(LaneSegmentInfo* out, ErrRec* rec) = 0;
    virtual int FluxUnit(LaneUnitInfo* out, ErrRec* rec) = 0;
    virtual int GlueCheckUnit(LaneUnitInfo* out, ErrRec* rec) = 0;
    virtual int LcrUnit(LaneUnitInfo* out, ErrRec* rec) = 0;
    // Highest and lowest squeegee height of dipped parts in micrometres; 0
    // when no part is dipped with one.
    virtual int SqueegeeHeightRange(double* highest, double* lowest) = 0;

    // ---- Part data ----
    virtual int TotalPartNum(int32_t* out, ErrRec* rec) = 0;
    virtual int PartNumber(int pn, char* out /* 64 */, ErrRec* rec) = 0;
    virtual int SeparateAndReject(int pn, int32_t* out, ErrRec* rec) = 0;
    virtual int LcrCheck(int pn, int32_t* out, ErrRec* rec) = 0;
    virtual int TotalPartShape(int32_t* out, ErrRec* rec) = 0;
    virtual int ShapeName(int s, char* out /* 64 */, ErrRec* rec) = 0;
    virtual int ShapeHeight(int s, double* out, ErrRec* rec) = 0;
    virtual int ShapePinLength(int s, double* out, ErrRec* rec) = 0;

    // ---- Sequences ----
    virtual int MarkCntSum() = 0;
    virtual int BackupPinSeqCnt(int32_t* out, ErrRec* rec) = 0;
};
