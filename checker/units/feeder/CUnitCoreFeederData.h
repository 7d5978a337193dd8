// The feeder set-up of the module under check: which feeder, tray or special
// unit stands at each position, which part it supplies, which placement
// sequences take from it (FEEDERSETUP, the module's records) and the
// availability data of each feeder name (FEEDERAVAIL); the special units found
// among them; getters by feeder index, by key (UnitPosID, FeederID, SubSlot)
// and through the part-data units of the same index.
//
// Besides the six instances per unit index, one reference-list instance
// (GetHostJobInstance) reads the pair module's set-up for the job-access
// layer in host mode; while it exists every feeder read uses access kind 8,
// heap records and records no special units.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "FeederRec.h"
#include "ItemRow.h"
#include "JobAccess.h"
#include "UnitCore.h"
#include "Findings.h"

class CPrgAlloc;
class CUnitCoreAVLData;
class CUnitCorePartNum;
class CUnitCorePartShape;
class CUnitCorePartPackage;

class CUnitCoreFeederData : public UnitCore<CUnitCoreFeederData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreFeederData", Finding::FeederLocalError, 159};
    static constexpr int kSeqTableSize = 6500;
    static constexpr uint32_t kItemBufferSize = 71500;
    static constexpr int kFeederIdTextSize = 10;
    static constexpr int32_t kRefListItem = 6;  // the FEEDERSETUP item read into the unit's buffer

    explicit CUnitCoreFeederData(int unitIndex);
    ~CUnitCoreFeederData() override;

    // Binds the program area and the part-data units of the index; 1.
    int Init() override;
    // No records, sequence table, totals and special units cleared; 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- The reference-list instance ----
    static CUnitCoreFeederData* GetHostJobInstance(int unitIndex);
    static void ReleaseHostJobInstance();
    static bool HostJobInstanceExists();

    // ---- Reading ----
    // FEEDERSETUP of the current module, then FEEDERAVAIL, then the totals.
    int CreateFeederData(int16_t traceId, int32_t data, ErrRec* rec);
    // FEEDERSETUP of the pair module into this instance, then the totals.
    int CreatePairModuleSeqTbl(int32_t job, ErrRec* rec);
    // 1, or 0 with Finding::FeederPlaceCountOver / Finding::FeederPlaceCountOver2 reported and left in the record.
    int CheckTotalPlaceSeqCount(ErrRec* rec);

    int SetPrgdFdrPrtNumIndex(int16_t feederIndex, int16_t partNumIndex, ErrRec* rec);
    int SetPrgdFdrAVLDataIndex(int16_t feederIndex, int16_t avlIndex, ErrRec* rec);

    // ---- Sequence table and totals ----
    int GetProgFdrSeqID(int n, int32_t* out, ErrRec* rec);
    // Copies the total-place-sequences entries (at most the table).
    int GetPairModuleSeqTbl(int32_t* out, ErrRec* rec);
    int GetProgTotalPlaceSeq(int16_t* out, ErrRec* rec);
    int GetProgTotalAVLName(int16_t* out, ErrRec* rec);
    int GetProgTotalPartNum(int16_t* out, ErrRec* rec);
    int GetProgFeederCnt(int16_t* out, ErrRec* rec);
    int GetProgNGPRejectUnitInfo(NGPRejectUnitInfo* out, ErrRec* rec);
    int GetProgGlueTrialUnitInfo(GlueTrialUnitInfo* out, ErrRec* rec);
    int GetProgFluxUnitInfo(FluxUnitInfo* out, ErrRec* rec);
    int GetProgBeltStickInfo(BeltStickInfo* out, ErrRec* rec);
    int GetProgSegmentInfo(SegmentInfo* out, ErrRec* rec);
    int GetProgLCRCheckUnitInfo(LCRCheckUnitInfo* out, ErrRec* rec);
    const FeederUnitList& GetFeederUnitList() const { return m_feederUnits; }

    // ---- By feeder index ----
    int GetProgFdrSeqNum(int16_t i, int16_t* out, ErrRec* rec);
    int GetProgFeederID(int16_t i, int32_t* out, ErrRec* rec);
    int GetProgUnitPosID(int16_t i, int32_t* out, ErrRec* rec);
    int GetProgFeederSubSlotID(int16_t i, int32_t* out, ErrRec* rec);
    int GetProgFdrPartNum(int16_t i, char* out, ErrRec* rec);
    int GetProgFdrAVLName(int16_t i, char* out, ErrRec* rec);
    int GetProgFeederName(int16_t i, char* out, ErrRec* rec);
    int GetProgTrayDirection(int16_t i, int16_t* out, ErrRec* rec);
    int GetProgFdrGroupDeviceName(int16_t i, char* out, ErrRec* rec);
    int GetProgFdrGroupRelation(int16_t i, int16_t* out, ErrRec* rec);
    int GetProgFeederStyle(int16_t i, char* out, ErrRec* rec);
    int GetProgFdrRecogCode(int16_t i, char* out, ErrRec* rec);
    int GetProgFdrPrtNumIndex(int16_t i, int16_t* out, ErrRec* rec);
    int GetProgShpIndex(int16_t i, int16_t* out, ErrRec* rec);
    int GetProgDoPickupFeederCheck(int16_t i, int32_t* out, ErrRec* rec);
    int GetProgPartNumByFdrIdx(int16_t i, char* out, ErrRec* rec);
    int GetProgShapNameByFdrIdx(int16_t i, char* out, ErrRec* rec);
    int GetProgHeightByFdrIdx(int16_t i, double* out, ErrRec* rec);
    int GetProgPackTypeByFdrIdx(int16_t i, char* out, ErrRec* rec);

    // ---- By key ----
    int GetProgFdrSeqNumByFdrID(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgFdrPartNumByFdrID(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgFdrAVLNameByFdrID(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgFdrPrtNumIndexByFdrID(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    // 0 with a clear record when the feeder has no approved-vendor list.
    int GetProgFdrAVLDataIndexByFdrID(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgFeederNameByFdrID(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgTrayDirectionByFdrID(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgFdrGroupDevNameByFdrID(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgFeederRecogCodeByFdrID(int32_t upid, int32_t fid, int32_t sub, int32_t* out, ErrRec* rec);

    // ---- Through the approved-vendor-list unit ----
    int GetProgAVLName(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetPartNumDataCnt(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetPartNumData(int32_t upid, int32_t fid, int32_t sub, int n, char* out, ErrRec* rec);

    // ---- Through the part-number unit ----
    int GetProgPartNum(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgShapName(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgPackageName(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgDirection(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgBarcodeLabel(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgMaxLength(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgMaxWidth(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgLCRCheck(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgLCRCheckType(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);

    // ---- Through the part-shape unit ----
    int GetProgLength(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgWidth(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgHeight(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgPinLength(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgPickOffsetX(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgPickOffsetY(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgPickOffsetZ(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgDumpPosition(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgNzlMinDiameter(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgNzlMaxDiameter(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgNzlName(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgTrayPickOffsetZ(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgActualPickupBodyHeight(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgDoFlux(int32_t upid, int32_t fid, int32_t sub, int32_t* out, ErrRec* rec);
    int GetProgWideRangeNzlMinMaxSize(int32_t upid, int32_t fid, int32_t sub, double* min, double* max,
                                      ErrRec* rec);
    // 1 even when the shape unit fails (after the trace and Finding::FeederBadParam).
    int GetProgIsPushSeq(int32_t upid, int32_t fid, int32_t sub, uint8_t* out, ErrRec* rec);
    int GetProgIsPinTransSeq(int32_t upid, int32_t fid, int32_t* out, ErrRec* rec);

    // ---- Through the package unit ----
    int GetProgPackType(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgFeedPitch(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgTrayColumnQty(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgTrayRowQty(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgTrayWidth(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgTrayLength(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgTrayColumnPitch(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgTrayRowPitch(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgTrayThickness(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgTray1stPickupPosX(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgTray1stPickupPosY(int32_t upid, int32_t fid, int32_t sub, double* out, ErrRec* rec);
    int GetProgTrayType(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);
    int GetProgAssignFeederIndexingSet(int32_t upid, int32_t fid, int32_t sub, int32_t* out, ErrRec* rec);
    int GetProgDoTrayCollisionCheck(int32_t upid, int32_t fid, int32_t sub, int32_t* out, ErrRec* rec);
    int GetProgTrayInfo(int32_t upid, int32_t fid, int32_t sub, char (*out)[64][64], ErrRec* rec);
    int GetProgBulkCaseType(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec);
    int GetProgNumberOfSlotsOccupied(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec);

    // ---- Searches ----
    int GetProgFeederDataIndex(int16_t stage, int16_t slot, int32_t upid, int32_t sub, int16_t* index, ErrRec* rec);
    int IsPartNumOnUnitPos15Or16(int16_t partNumIndex) const;
    // The report text of a record's position; an index outside the records
    // gives the empty text.
    int GetFeederPosName(int16_t i, char* out);

    // ---- Checks of the positions and the parts (findings reported, record cleared) ----
    int CheckFeederLimit(ErrRec* rec);
    int CheckHexaFeederLimit(ErrRec* rec);
    int CheckSubSlotIndexingSet(ErrRec* rec);
    int CheckFeedPitch(ErrRec* rec);
    int CheckBulkCaseType(ErrRec* rec);
    int CheckGroupDeviceFeeder(ErrRec* rec);
    int CheckTrayThickness(ErrRec* rec);
    // 0 in every case, after reporting each skipped feeder still in use.
    int AreThereAnySeqSkip(ErrRec* rec);
    int CheckSameGroupSingleSide(ErrRec* rec);
    int CheckLCRFeeder(ErrRec* rec);
    int CheckSupplyDirection(ErrRec* rec);
    int PartNumData_Limit_Over(ErrRec* rec);
    int IsOkGlueDataConsistency(ErrRec* rec);
    // 1 with the range of the squeegee heights of the flux parts, 0 when none.
    int GetSqueegeeHeightRange(double* max, double* min, ErrRec* rec);
    int CheckSqueegeeHeightReange(ErrRec* rec);
    int CheckPushSequence(ErrRec* rec);
    int CheckPinTransSeq(int* used, ErrRec* rec);
    int CheckPairModulePartData(ErrRec* rec);
    int CheckRadialFeeder(ErrRec* rec);
    int CheckTrayTVRStrokeRange(int32_t upid, int32_t fid, int32_t sub, double strokeX, double strokeY,
                                ErrRec* rec);
    // The slot centre of a unit position (micrometres); 0 outside the tables.
    static int GetSlotCenterPos(int kind, int revision, int unitPos, double* x, double* y);
    static int GetSlotCenterPos_VAd(int kind, int revision, int unitPos, double* x, double* y);

    // ---- Item rows ----
    static const ItemTable<FeederRec, CUnitCoreFeederData>& SetupItems();
    static const ItemTable<FeederRec, CUnitCoreFeederData>& AvailItems();

    // The sequence limit of GetProgFdrSeqID (module revision, switch).
    int SeqLimit() const;

private:
    using Row = ItemRow<FeederRec, CUnitCoreFeederData>;
    friend struct FeederSpecialUnits;

    FeederRec* Records() const;
    JobIfAccessKind SetupAccessKind() const;
    void PriForget();

    // ---- Reading FEEDERSETUP ----
    int PriCreFdrDt(int32_t job, int moduleNo, ErrRec* rec);
    int PriCountFdrPolyDt(int32_t job, int32_t section, int moduleNo, int16_t* count, ErrRec* rec);
    int PriAllocFdrPolyDt(int16_t count, ErrRec* rec);
    int PriFdrSetupData(int32_t job, int32_t section, int moduleNo, ErrRec* rec);
    int PriIsMyModuleFeeder(int32_t job, int32_t section, int moduleNo, int* mine, int32_t* feederId,
                            int32_t* unitPosId, int32_t* subSlot, ErrRec* rec);
    int PriSetFeederID(FeederRec& r, int32_t feederId, int32_t unitPosId, int32_t subSlot, ErrRec* rec);
    int PriSet1SetupData(int32_t job, int32_t section, FeederRec& r, ErrRec* rec);
    int PriSetFeederName(FeederRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetTrayDirection(FeederRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetRefList(FeederRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetRecogCode(FeederRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    void PriItemParams(const Row& row, FeederRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);
    void PriCountup();

    // ---- Reading FEEDERAVAIL and the special units ----
    int PriFdrAvailDt(int32_t data, ErrRec* rec);
    int PriFdrAvailDt2(int32_t data, int32_t section, ErrRec* rec);
    int PriFdrAvailDt3(int32_t data, int32_t section, ErrRec* rec);
    // Moves to the first record whose FeederName equals name; 1 found, 0 none
    // (the records ended or a move failed; *failed for a failure).
    int PriFindAvailRecord(int32_t data, int32_t section, const char* name, const char* noDataTrace, ErrRec* rec);
    void PriCorrectBeltStickInfo();
    void PriSetFeederUnitInfo(int32_t feederId, int32_t unitPosId, int32_t subSlot, const char* name);
    void PriSetNGPRejectUnitInfo(int32_t type, int32_t feederId, int32_t unitPosId, ErrRec* rec);
    void PriSetGlueTrialUnitInfo(int32_t type, int32_t feederId, int32_t unitPosId, const char* unitName, ErrRec* rec);
    void PriSetGlueCheckUnitInfo(int32_t feederId, int32_t unitPosId);
    void PriSetFluxUnitInfo(int32_t feederId, int32_t unitPosId, const char* name, int32_t number);
    void PriSetBeltStickInfo(int32_t feederId, int32_t unitPosId);
    void PriSetHexaInfo(int32_t feederId, int32_t unitPosId, int32_t number);
    void PriSetLCRCheckUnitInfo(int32_t feederId, int32_t unitPosId, const char* name, ErrRec* rec);

    // ---- Checks ----
    struct ModuleValues;
    // The module's values; 0 when a getter failed (traced with failTrace).
    int PriModuleValues(ModuleValues* out, const char* failTrace);
    int PriReport(Finding::Code code, std::initializer_list<const char*> texts, ErrRec* rec);
    void PriSlotText(const FeederRec& r, int16_t stageType, char* out) const;
    int16_t PriShapeIndex(const FeederRec& r, ErrRec* rec);
    int PriCheckPairModuleFlux(int32_t upid, int32_t fid, int16_t shape, ErrRec* rec);
    int PriTrayStrokeTest(const FeederRec& r, int16_t partNum, double stroke, ErrRec* rec);

    // ---- Guards ----
    FeederRec* ChkParamIdx(const char* funcName, int16_t i, const void* out, ErrRec* rec) const;
    FeederRec* ChkParamKey(const char* funcName, int32_t upid, int32_t fid, int32_t sub, const void* out,
                           ErrRec* rec) const;
    int ChkTotalParam(const char* funcName, const void* out, ErrRec* rec) const;
    // The part-number index of a key's record, or -1 with the record set.
    int16_t PartNumIndexOf(const char* funcName, int32_t upid, int32_t fid, int32_t sub, ErrRec* rec);
    int16_t ShapeIndexOf(const char* funcName, int32_t upid, int32_t fid, int32_t sub, ErrRec* rec);
    int16_t PackageIndexOf(const char* funcName, int32_t upid, int32_t fid, int32_t sub, ErrRec* rec);
    template <class Fn>
    int ViaPartNum(const char* funcName, int32_t upid, int32_t fid, int32_t sub, const void* out, bool trace,
                   ErrRec* rec, Fn fn);
    template <class Fn>
    int ViaShape(const char* funcName, int32_t upid, int32_t fid, int32_t sub, const void* out, ErrRec* rec, Fn fn);
    template <class Fn>
    int ViaPackage(const char* funcName, int32_t upid, int32_t fid, int32_t sub, const void* out, ErrRec* rec,
                   Fn fn);
    CUnitCorePartNum* PartNumUnit();
    CUnitCorePartShape* ShapeUnit();
    CUnitCorePartPackage* PackageUnit();
    CUnitCoreAVLData* AVLUnit();

    bool m_hostJob = false;  // the reference-list instance (heap records)
    char m_curFeederId[kFeederIdTextSize] = {};
    FeederRec* m_pRecords = nullptr;
    std::vector<FeederRec> m_heapRecords;
    CPrgAlloc* m_pPrgArea = nullptr;
    CUnitCoreAVLData* m_pAVL = nullptr;
    CUnitCorePartNum* m_pPartNum = nullptr;
    CUnitCorePartShape* m_pPartShape = nullptr;
    CUnitCorePartPackage* m_pPackage = nullptr;
    int16_t m_count = 0;
    int16_t m_curIndex = 0;  // the record whose items are being read
    std::unique_ptr<int32_t[]> m_seqTable;
    int32_t m_seqPos = 0;  // running table position: may pass the table's end
    int16_t m_totalPlaceSeq = 0;
    int16_t m_totalPartNum = 0;
    int16_t m_totalAVLName = 0;
    NGPRejectUnitInfo m_reject{};
    GlueTrialUnitInfo m_glueTrial{};
    FluxUnitInfo m_flux{};
    FeederUnitList m_feederUnits{};
    BeltStickInfo m_beltStick{};
    SegmentInfo m_hexa{};
    LCRCheckUnitInfo m_lcr{};
    std::unique_ptr<char[]> m_itemBuffer;
    uint32_t m_itemBufferUsed = 0;  // its first bytes that may be non-zero (only item reads write it)
    // The area and its generation when the records were taken.
    const CPrgAlloc* m_pRecordArea = nullptr;
    uint32_t m_recordGeneration = 0;
};
