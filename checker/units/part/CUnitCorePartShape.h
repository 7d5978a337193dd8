// The part shapes of one job area and side: one record per shape name, read
// from the job's PARTSHAPE blocks (generic data, the machine-line override,
// the machine-process combination), judged by the item rows of
// PartShapeRows.h, then read by every other unit through the getters.
// Also the distinct place-deviate marks of the shapes (8 entries).
//
// Every getter runs the guard: a null error record or output is a system
// error 0xEB0001 (sub code Finding::ShapeNullData); no records Finding::ShapeNoData; an index outside the
// shapes Finding::ShapeBadIndex.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "PartShapeRec.h"
#include "PartShapeRows.h"
#include "UnitCore.h"
#include "Findings.h"

struct CoplanarityEditorRec;

constexpr int kMcnPrcCmbFields = 19;
constexpr int kMcnPrcCmbFieldSize = 16;

class CUnitCorePartShape : public UnitCore<CUnitCorePartShape> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePartShape", Finding::ShapeLocalError, 172};
    static constexpr Finding::Code kNullData = Finding::ShapeNullData, kNoData = Finding::ShapeNoData, kIndexCode = Finding::ShapeBadIndex, kAllocCode = Finding::ShapeNoMemory;

    explicit CUnitCorePartShape(int unitIndex) : UnitCore(unitIndex) {}
    int Init() override;

    // ---- The unit --------------------------------------------------------------
    void ClearAllPartShape();
    // The clear of the part-data step (same as ClearAllPartShape); 0.
    int ClearInsideData(int16_t = 0)
    {
        ClearAllPartShape();
        return 0;
    }
    int AllocPartShapeMono(int16_t traceId, int16_t count, ErrRec* rec);
    int SetPartShapeName(int16_t traceId, const char* name, int16_t* index, ErrRec* rec);
    int PartShapeNameOverWrite(int16_t index, const char* name, ErrRec* rec);
    int ExchangePartShapeData(int16_t from, int16_t to, ErrRec* rec);
    int ClearPartShapeData(int16_t index, ErrRec* rec);
    int SetStackPartFlag(int16_t index);
    int16_t GetShapeCount() const;

    // ---- Reading (one shape: generic, override, combination, check) -----------
    int SetGenePrtShpDt(int16_t traceId, int32_t data, int16_t index, ErrRec* rec);
    int SetOverPartShape(int16_t traceId, int32_t data, int16_t index, ErrRec* rec);
    int SetGenePrtShpDt_McnPrcCmb(int16_t traceId, int32_t data, int16_t index, ErrRec* rec);
    int CheckPartShapeItems(int16_t index, ErrRec* rec);
    int CheckTvrItems(int16_t index, ErrRec* rec);
    int CheckPlacePressureMotion(int16_t index, ErrRec* rec);

    // ---- Checks of one shape: findings reported, 1; 0 when the index fails ----
    int CheckPlaceDeviateMarkPosition(int16_t index, ErrRec* rec);
    // 0 also for a kind other than 1, 2, 6, 7 (no code set).
    int CheckPlaceDeviateMarkRange(int16_t index, double panelX, double panelY, double pusherWidth, double placeX,
                                   double placeY, int16_t kind, int32_t paired, ErrRec* rec);
    int CheckPlaceDeviateMarkName(int16_t index, ErrRec* rec);
    int CheckTop2DSetting(int16_t index, ErrRec* rec);
    // 0 with {Finding::ShapeTraceabilityConflict, 0} set and nothing reported when the two are combined.
    int CombinedFuncWithTop2DC(int16_t index, ErrRec* rec);
    int CheckOPMarkRange(int16_t index, ErrRec* rec);
    int CheckPushSeqVisionType(int16_t index, ErrRec* rec);
    int CheckPushSeqFunction(int16_t index, ErrRec* rec);
    int CheckPairModuleTolerance(int16_t index, ErrRec* rec);
    int CheckPinTransSeqPartHeight(int16_t index, ErrRec* rec);
    int CheckPinTransSeqFlux(int16_t index, ErrRec* rec);
    int PriCheckUsePressCtrlNozzle(int16_t index, ErrRec* rec);
    // Allowed offsets of the protrusion check; 3.0 and 0 when the shape cannot be read.
    int GetProtrusionToleranceX(int16_t index, double* out, ErrRec* rec);
    int GetProtrusionToleranceY(int16_t index, double* out, ErrRec* rec);
    // An empty nozzle name takes PENNMA; a diameter of 0 a rectangular tip.
    int CheckNozzleProtrusion(int16_t index, const char* nozzleName, double sizeX, double sizeY, double diameter,
                              ErrRec* rec);
    int CheckPressCtrlNozzlePressure(int16_t index, const char* unitId, ErrRec* rec);
    int CheckVacuumBreakPressCtrl(int16_t index, ErrRec* rec);
    int ReportVacuumBreakHeadError(int16_t index, int16_t headType, int16_t operationType, int16_t control,
                                   ErrRec* rec);
    int ReportVacuumBreakModeError(int16_t index, int16_t control, int16_t mode, ErrRec* rec);
    // The item rule of an item name with (shape, text, pass); 0 also for an
    // unknown name.
    int RunItemRule(const char* item, int16_t index, const char* text, int16_t pass, ErrRec* rec);
    // The rules of MarkInfo record i (0..3): X, Y, name.
    int RunMarkInfoRule(int row, int16_t index, int16_t record, int16_t pass, const char* text, ErrRec* rec);
    // Forgets what was seen of the shape: its reading starts.
    void StartShape(int16_t index);
    // The splitting of one combination line into the 19 fields.
    int PriModuleProcessCmbResolution(const char* line, int32_t length, ErrRec* rec);
    const char* McnPrcCmbField(int i) const { return m_cmb[i]; }

    // ---- Place-deviate marks ---------------------------------------------------
    int AllocPlaceDeviateMarkMono(int16_t traceId, ErrRec* rec);
    int SetPlaceMarkData(int16_t traceId, int32_t data, const char* markName, int16_t* result, ErrRec* rec);
    int CheckPlaceMarkItems(int16_t entry, ErrRec* rec);
    int RunPlaceMarkRule(int row, int16_t entry, const char* text, int16_t pass, ErrRec* rec);
    int GetProgPlaceDeviateMarkCnt(int16_t index, int16_t* count, ErrRec* rec);
    int GetProgPlaceDeviateMarkName(int16_t index, int16_t mark, char* out, ErrRec* rec);
    int ClearPlaceDeviateMarkIdx(int16_t index, ErrRec* rec);
    int SetPlaceDeviateMarkIdx(int16_t index, int16_t mark, int16_t value, ErrRec* rec);
    int ClearPlaceDeviateMarkErr(int16_t index, ErrRec* rec);
    int SetPlaceDeviateMarkErr(int16_t index, int16_t mark, int32_t code, ErrRec* rec);
    int GetProgPlaceDeviateMarkIdx(int16_t index, int16_t mark, int16_t* out, ErrRec* rec);
    int GetProgPlaceDeviateMarkErr(int16_t index, int16_t mark, int32_t* out, ErrRec* rec);
    int GetProgDiffPlaceDeviateMarkName(int16_t* count, ErrRec* rec);
    int GetProgPDMarkColor(int16_t entry, int16_t* out, ErrRec* rec);
    int GetProgPDMarkReadLevel(int16_t entry, int16_t* out, ErrRec* rec);
    int GetProgPDMarkLength(int16_t entry, double* out, ErrRec* rec);
    int GetProgPDMarkWidth(int16_t entry, double* out, ErrRec* rec);
    int GetProgPDMarkShutterSpeed(int16_t entry, int32_t* out, ErrRec* rec);
    int GetProgPDMarkLightingColor(int16_t entry, int32_t* out, ErrRec* rec);
    int GetProgPDMarkLightingPattern(int16_t entry, int32_t* out, ErrRec* rec);

    // ---- Getters ----------------------------------------------------------------
#define ZEP_SHAPE_GETTER(Name, Type) int Name(int16_t index, Type* out, ErrRec* rec);
#include "PartShapeGetters.inc"
#undef ZEP_SHAPE_GETTER
    int GetProgShapeName(int16_t index, char* out, ErrRec* rec);
    int GetProgNzlName(int16_t index, char* out, ErrRec* rec);
    // The pin-transcription flag widened for callers that hold it in 32 bits.
    int GetProgDoPinTransSeq(int16_t index, int32_t* out, ErrRec* rec);
    int GetProgDoTop2DCheck(int16_t index, int32_t* out, ErrRec* rec);
    int GetProgDoBottom2DCheck(int16_t index, int32_t* out, ErrRec* rec);
    int GetProgDoBottom2DTrace(int16_t index, int32_t* out, ErrRec* rec);
    int Get2DCodeCheckArea(int16_t index, double* ulx, double* uly, double* lrx, double* lry, ErrRec* rec);
    int GetCoplanarityEditor(int16_t index, CoplanarityEditorRec** out, ErrRec* rec);
    int IsMultiCameraInfoOn(int16_t index, int camera, int* result);
    int GetProgWideRangeNzlMinMaxSize(int16_t index, int16_t direction, double* min, double* max, ErrRec* rec);

    // ---- Reports: the pending code with the shape name first; 1 ----------------
    int ReportItemMissing(int16_t index, const char* itemText, const char* text2, ErrRec* rec);
    int ReportItemDouble(int16_t index, double value, int16_t decimals, const char* text, ErrRec* rec);
    int ReportItemLong(int16_t index, int32_t value, const char* text, ErrRec* rec);
    int ReportItemShort(int16_t index, int16_t value, const char* text, ErrRec* rec);

    // ---- Text cutters of the multi-line items ------------------------------------
    // Line count over the first length characters (CR and NUL become LF).
    static void PriGetLineNumOfMarkInfo(int32_t* length, char* text, int16_t* lines);
    static void PriCutOut1LineData(const char* text, char* line, size_t lineSize, int32_t last, int32_t* position);
    static void PriCutOut1ItemData(const char* text, char* item, int32_t* position);
    // The camera mask of a MultiCameraInfo text (module kind aside).
    static int32_t CameraMaskOf(const char* text);

    const PartShapeRec* RecordForTest(int16_t index) const;
    PartShapeRec* MutableRecord(int16_t index) { return Valid(index) ? &Records()[index] : nullptr; }
    const char* OverrideWord() const { return m_overrideWord; }

private:
    PartShapeRec* Records() const;
    const PartShapeRec* ChkParamIndex(const char* funcName, int16_t index, const void* out, ErrRec* rec) const;
    bool Valid(int16_t index) const;
    int NoRecords(const char* funcName, ErrRec* rec);
    int PriRunRow(size_t row, int16_t index, const char* text, int16_t pass, ErrRec* rec);
    int PriReportRange(const PartShapeRow& row, int16_t index, double value, const char* held, ErrRec* rec);
    int PriSpecialStore(const PartShapeRow& row, int16_t index, const char* text, int16_t pass, ErrRec* rec);
    int PriSetPartShapeData(int32_t data, int16_t index, int16_t pass, ErrRec* rec);
    int PriReadSection(const ShapeSection& s, int32_t data, int16_t index, int16_t pass, ErrRec* rec);
    int PriSetGetProcMark(const char* text, int16_t index, int16_t pass, ErrRec* rec);
    int PriSetPlaceDeviateInformation(int16_t index, const char* text, ErrRec* rec);
    int PriSetMultiCameraInfo(int16_t index, const char* text, int16_t pass, ErrRec* rec);
    int PriModuleProcessCmbRcdGet(int16_t index, const char* text, ErrRec* rec);
    int PriPlaceDeviateMarkExist(const char* name, int32_t* exists, int16_t* entry, ErrRec* rec);
    int SetPlaceBSMarkData(int32_t data, int16_t entry, ErrRec* rec);
    int PriSetMarkProc(int32_t data, int16_t entry, const char* path, int16_t pass, ErrRec* rec);
    int PriOverrideWord(ErrRec* rec);
    uint32_t ModuleKind() const;
    const PartShapeRec* PriCheckTarget(const char* funcName, int16_t index, ErrRec* rec);
    int PriReport(Finding::Code code, std::initializer_list<std::string> params, ErrRec* rec);
    int PriProtrusionTolerance(int16_t index, bool alongX, double* out, ErrRec* rec);

    PartShapeRec* m_records = nullptr;
    CoplanarityEditorRec* m_copla = nullptr;
    PlaceMarkEntry* m_markTable = nullptr;
    uint32_t m_generation = 0;
    int16_t m_count = 0;
    char m_sectionPath[64] = {};
    char m_overrideWord[32] = {};
    char m_cmb[kMcnPrcCmbFields][kMcnPrcCmbFieldSize] = {};
    int16_t m_markCount = 0;
    char m_markNames[kPlaceMarkTableSize][kPlaceMarkNameSize] = {};

    // What was seen of the shape being read (reset when its reading starts).
    int16_t m_seenShape = -1;
    std::vector<uint8_t> m_seen;
    std::vector<std::string> m_held;
    uint8_t m_markInfoSeen[kMarkInfoMax][3] = {};
    std::string m_markInfoName[kMarkInfoMax];
    bool m_pickupReported = false;
    uint8_t m_placeMarkSeen[kPlaceMarkTableSize][8] = {};
};
