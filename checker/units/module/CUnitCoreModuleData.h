// The module configuration of one job area and side, as it applies to the
// module under check: the machine-wide GENERAL and PROCESS settings, the
// module's own GENERAL and PROCESS settings and its two glue needles, read
// from the job item by item (every item validated as it is stored) into one
// ModuleRec, and handed out through guarded getters.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "Findings.h"
#include "ItemRow.h"
#include "ItemTableReader.h"
#include "ModuleRec.h"
#include "StepAnswer.h"
#include "UnitCore.h"

// Module kinds: 1 this machine line (2 with module type 2), 6 the other
// line; 7, 8, 9 are never produced (read as 6, 1, 2).
constexpr int32_t MODULE_KIND_NONE = 0;
constexpr int32_t MODULE_KIND_THIS_LINE = 1;
constexpr int32_t MODULE_KIND_THIS_LINE_K7 = 2;
constexpr int32_t MODULE_KIND_OTHER_LINE = 6;

// The answer of a setter or section that passes the module through without
// checks; CreateModuleData then answers StepAnswer::PassThrough.
constexpr int MODULE_SKIPPED = static_cast<int>(StepAnswer::PassThrough);

class CUnitCoreModuleData : public UnitCore<CUnitCoreModuleData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreModuleData", Finding::ModuleLocalError, 154};

    explicit CUnitCoreModuleData(int unitIndex);
    int Init() override;

    // Builds the record of the current module from the job's machine
    // configuration: Done, PassThrough (the module's type code marks it as
    // one the run skips) or Failed.
    StepAnswer CreateModuleData(int traceId, int32_t data, ErrRec* rec);
    // Forgets the record and the duplicate-sequence mode; 1.
    int ClearInsideData(int16_t traceHandle = 0);
    // A fresh record from the program area, at its defaults.
    int PriAllocateMono(ErrRec* rec);

    // ---- Guarded getters: 1, or 0 with Finding::ModuleNoRecord (no record) --------------------
    int GetProgBoardFlow(int32_t* out, ErrRec* rec);
    int GetProgModuleCount(int16_t* out, ErrRec* rec);
    int GetProgConveyorMode(int16_t* out, ErrRec* rec);
    int GetOptimizePerLane(int16_t* out, ErrRec* rec);
    int GetProgNumberOfSlotsOccupied(int16_t* out, ErrRec* rec);
    int GetProgTargetConveyor(int16_t* out, ErrRec* rec);
    int GetProgPnlRotation(int16_t* out, ErrRec* rec);
    int GetProgProdFamilyName(char* out, ErrRec* rec);  // 28 bytes
    int GetProgUseAutoBackupPin(int16_t* out, ErrRec* rec);
    int GetProgK7OnlyGlobalBackupPin(int16_t* out, ErrRec* rec);
    int GetBackupPinProhibitedAreaY1(double* out, ErrRec* rec);
    int GetBackupPinProhibitedAreaY2(double* out, ErrRec* rec);
    int GetProgPanelEdgeScanAreaX(double* out, ErrRec* rec);
    int GetProgPanelEdgeScanAreaY(double* out, ErrRec* rec);
    int GetProgPanelEdgeShutterSpeed(uint32_t* out, ErrRec* rec);
    int GetProgPanelEdgeLightingColor(int16_t* out, ErrRec* rec);
    int GetProgPanelEdgeLightingPattern(int16_t* out, ErrRec* rec);
    int GetProgPanelConveyanceSpeed(int16_t* out, ErrRec* rec);
    int GetProgPanelConvSpDecelModule(int16_t* out, ErrRec* rec);
    int GetProgPanelConvDecelSpeed(int16_t* out, ErrRec* rec);
    int GetProgPanelClampTorque(int16_t* out, ErrRec* rec);
    int GetPlacedPartsHeight(double* out, ErrRec* rec);
    int GetProgDoApplyCheck(int16_t* out, ErrRec* rec);
    int GetProgOperationMode(int16_t* out, ErrRec* rec);
    int GetProgReferenceMode(int16_t* out, ErrRec* rec);
    int GetProgRetryPanelEdge(int32_t* out, ErrRec* rec);
    int GetProgRetryPanelEdgeTolerance(double* out, ErrRec* rec);
    int GetProgCheckAfterClamp(int32_t* out, ErrRec* rec);
    int GetProgPanelPusherWidth(double* out, ErrRec* rec);
    int GetProgShareW56Nozzles(int32_t* out, ErrRec* rec);
    int GetProgRejectTray(int16_t* out, ErrRec* rec);
    int GetProgModuleType(int16_t* out, ErrRec* rec);
    int GetProgModuleRevision(int16_t* out, ErrRec* rec);
    int GetProgHeadType1(int16_t* out, ErrRec* rec);
    int GetProgHeadType2(int16_t* out, ErrRec* rec);
    int GetProgStageType1(int16_t* out, ErrRec* rec);
    int GetProgStageType2(int16_t* out, ErrRec* rec);
    // Adapter index 0..4 (MA, MB, MC, LA, LB); another: Finding::ModuleIndexOrMemory.
    int GetProgTrayFeederAdapter1(int index, int32_t* out, ErrRec* rec);
    int GetProgTrayFeederAdapter2(int index, int32_t* out, ErrRec* rec);
    int GetProgNest1(char* out, ErrRec* rec);  // 36 bytes each
    int GetProgNest2(char* out, ErrRec* rec);
    int GetProgNest3(char* out, ErrRec* rec);
    int GetProgNest4(char* out, ErrRec* rec);
    int GetProgNest5(char* out, ErrRec* rec);
    int GetProgNest6(char* out, ErrRec* rec);
    int GetProgToolStation1(char* out, ErrRec* rec);
    int GetProgToolStation2(char* out, ErrRec* rec);
    // Name index 0..3; another: Finding::ModuleIndexOrMemory.
    int GetProgToolName1(int16_t index, char* out, ErrRec* rec);
    int GetProgToolName2(int16_t index, char* out, ErrRec* rec);
    int GetProgCoplanarity1(int16_t* out, ErrRec* rec);
    int GetProgPartSensor1(int16_t* out, ErrRec* rec);
    int GetProgPartSensorType1(int16_t* out, ErrRec* rec);
    int GetProgPanelHeightSensor(int16_t* out, ErrRec* rec);
    int GetProgVAdvance(int16_t* out, ErrRec* rec);
    int GetProgSeparatedRejectBox(int16_t* out, ErrRec* rec);
    int GetProgLCRUnit(int16_t* out, ErrRec* rec);
    int GetProgSupportKN2(int32_t* out, ErrRec* rec);
    int GetProgPartsCameraNone(int16_t* out, ErrRec* rec);
    int GetProgPairedModuleProduction(int32_t* out, ErrRec* rec);
    // The module number of the partner in paired production; 0 when the module is not paired.
    int GetProgFellowsLogical(int* out, ErrRec* rec);
    int GetProgPanelStopPosOffsetForPair(double* out, ErrRec* rec);
    int GetProgPanelStopPosOffsetForPair2(double* out, ErrRec* rec);
    int GetProgModuleKind(uint32_t* out, ErrRec* rec);
    int GetProgCameraType1(int16_t* out, ErrRec* rec);
    int GetProgCameraType2(int16_t* out, ErrRec* rec);
    int GetProgConveyorType(int16_t* out, ErrRec* rec);
    int GetMachineProtrusionTransferCtrl(int32_t* out, ErrRec* rec);
    int GetMachineAmountProtrusionL(double* out, ErrRec* rec);
    int GetMachineAmountProtrusionR(double* out, ErrRec* rec);
    // Needle index 0..1; another: exception block 0xEB0008, out untouched.
    int GetProgStrokeHeight(int needle, int16_t* out, ErrRec* rec);
    int GetProgApplyCheck(int needle, int32_t* out, ErrRec* rec);
    int GetProgApplyHeight(int needle, double* out, ErrRec* rec);
    int GetProgHighProductivityMode(int16_t* out, ErrRec* rec);
    int GetWideRangeNzlMode(int16_t* out, ErrRec* rec);
    int IsHighProductivityW36(int32_t* out, ErrRec* rec);
    int GetProgW36OperationType(int16_t* out, ErrRec* rec);
    // The module type code of module type and revision (ModuleTypeCodeOf);
    // answers as ModuleTypeCodeOf does (0 and 1 without a record).
    int GetProgModuleTypeCode(int* out, ErrRec* rec = nullptr);

    // ---- Unguarded (0 without a record) ----------------------------------------
    int IsSupports1_5inchParts() const;
    int IsPairModule() const;
    void SetDupSeqMode(int32_t mode) { m_dupSeqMode = mode; }
    int32_t GetDupSeqMode() const { return m_dupSeqMode; }
    // Flags the placement unit sets: a placement of product 2 was read; a
    // part over its head's size limit was reported.
    void SetProduct2SeqUsed(int32_t flag) { m_product2SeqUsed = flag; }
    int32_t IsProduct2SeqUsed() const { return m_product2SeqUsed; }
    void SetLargePartReported(int32_t flag) { m_largePartReported = flag; }
    int32_t IsLargePartReported() const { return m_largePartReported; }
    // Keeps the largest amount per side since the last 0.
    void SetPnlEdgeProtrusion(int32_t left, int32_t right);
    int32_t GetPnlEdgeProtrusionL() const { return m_pnlEdgeProtrusionL; }
    int32_t GetPnlEdgeProtrusionR() const { return m_pnlEdgeProtrusionR; }
    // Whether a nozzle station made for stationHead serves the module's head
    // moduleHead (head index 0 or 1).
    int IsHeadTypeMatch(int headIndex, int16_t moduleHead, int16_t stationHead) const;
    // The high-productivity flag of head code 15, 13 or 17; 0 otherwise.
    int32_t GetHighProductivityHeadFlag(int16_t headType) const;

    // The record as the last build left it; null before one, after
    // ClearInsideData or once its program area was emptied.
    const ModuleRec* Record() const { return Rec(); }
    int32_t GetModuleKind() const { return m_moduleKind; }

    // ---- Module checks: 1 go on (findings reported), 0 stop ----
    // Configuration combinations.
    int IsOkModuleDataConsistency(ErrRec* rec);
    int CheckModuleHeadType(ErrRec* rec);
    int CheckModuleHeadStageCombi(ErrRec* rec);
    int CheckStageTypeForModule(ErrRec* rec);
    int CheckConveyorTypeHead(ErrRec* rec);
    int CheckConveyorModeHead(ErrRec* rec);
    // Heads, nozzle stations and auto tools.
    int ChkDipFluxHead(int traceId, ErrRec* rec);
    int ChkStackHead(int traceId, ErrRec* rec);
    int ChkDipFluxHeadCombi(ErrRec* rec);
    int CheckPushHeadType(ErrRec* rec);
    int CheckTemperatureForEBHead(ErrRec* rec);
    int SetNestSocketInterfereStatus(ErrRec* rec);
    int CheckAutoToolStation(ErrRec* rec);
    int CheckHead15OperationType2(ErrRec* rec);
    // Heads against the parts and feeders the job gives them.
    int CheckPinTransferHead(int16_t shapeIndex, int32_t value, ErrRec* rec);
    int CheckAutoToolHeadTray(ErrRec* rec);
    int CheckPinCheckPartsCamera(int mode, ErrRec* rec);
    int CheckPartPresenceHead(ErrRec* rec);
    int CheckPlaceDeviateHeadType(ErrRec* rec);
    int CheckPressureCtrlLimits(ErrRec* rec);
    int CheckNozzleProtrusion(ErrRec* rec);
    // *out := 2 for tool "J6", 3 for "J73", else 0; the getter's result.
    int GetProgToolType(int head, int16_t index, int* out, ErrRec* rec);
    // Head tables; an unknown head leaves out untouched.
    static int GetHeadNozzleCount(int16_t headType, int toolKind);
    void GetPartHeightLimit(int16_t headType, double* out, int toolKind) const;
    void GetPlaceZStrokeLimit(int16_t headType, double* out, int toolKind) const;
    int IsNestUsableByHead1Only(int headIndex);
    int IsNestUsableByBothHeads(int headIndex);
    // Panel, conveyor and paired production.
    int ChkPanelEdgeData(ErrRec* rec);
    int CheckSequencePosLimit(int flag, ErrRec* rec);
    int CheckPnlWarpUpperLimit(ErrRec* rec);
    int CheckPnlWarpLowerLimit(ErrRec* rec);
    int CheckPanelConvDecel(ErrRec* rec);
    int ChkInterferePnlPusherWidth(ErrRec* rec);
    int CheckPanelStopPosOffset(ErrRec* rec);
    int IsShiftProduction() const;
    int IsCheckBoardFlowStateStopPos(ErrRec* rec);
    int IsCheckInsertOrderProductIndex(ErrRec* rec);
    int IsOkPanelCenterOffsetForPair(ErrRec* rec);
    int DuplicateSeq(int pairFlag, int ignored, ErrRec* rec);
    int CheckK4PairModuleHeadType(ErrRec* rec);
    int CheckPairKQ(ErrRec* rec);
    int CheckFixPlacementPitch(ErrRec* rec);
    int32_t GetPartSizeCheckNG() const { return m_partSizeCheckNG; }
    // Special feeders against the head and stage.
    int CheckSingleVibStickFeederByHead(ErrRec* rec);
    int CheckBeltStickFeeder(ErrRec* rec);
    int CheckSegmentFeeder(ErrRec* rec);
    int CheckHexaFeeder(ErrRec* rec);
    int CheckBulkCaseChangeFeeder(ErrRec* rec);
    int ChkRadialFeeder(ErrRec* rec);
    int CheckTrayFeederHead(ErrRec* rec);
    int CheckStackedTFRestriction(ErrRec* rec);
    int CheckRejectConveyorStage(ErrRec* rec);

    // Parts and placements against the module.
    int CheckPlacePartSizeForHead(ErrRec* rec);
    int PlacedPartsChk(int flag, ErrRec* rec);
    int CheckTVRStand(ErrRec* rec);
    int CheckCoplaParts(ErrRec* rec);
    int CheckOqtParts(int flag, ErrRec* rec);
    // Reject conveyors against the heads and the dumped parts.
    int CheckRejectConveyorHeadType(ErrRec* rec);
    int ChkNGPRejectUnitExist(int traceId, ErrRec* rec);
    int ChkNGPRejectUnitPartsSize(int traceId, ErrRec* rec);
    int CheckRejectConveyorNeeded(ErrRec* rec);
    // Part features against the module.
    int GetPartLCRCheckFlag(int partNumIndex, int* out, ErrRec* rec);
    int GetShapePinCheckFlag(int shapeIndex, int* out, ErrRec* rec);
    int GetShapePushSeqFlag(int shapeIndex, int* out, ErrRec* rec);
    int CheckLCRParts(ErrRec* rec);
    int CheckSRParts(ErrRec* rec);
    int CheckMultiBumpParts(ErrRec* rec);
    int CheckTallPartRotation(ErrRec* rec);
    int CheckTallPartPlaceOrder(ErrRec* rec);
    int CheckVisionEnhancedMode(ErrRec* rec);
    int CheckTransportSpeedType(ErrRec* rec);
    int CheckTVRParts(ErrRec* rec);
    int IsHighAccuracyPlacing(int shapeIndex, int* out, ErrRec* rec);
    // *out := 1 when the shape of some feeder's part asks for placement precision priority.
    int IsAnyPlacePrecisionPriority(int* out, ErrRec* rec);
    int CheckDoPlacePriority(ErrRec* rec);
    // Tray units.
    int CheckTrayUnitStage(ErrRec* rec);
    int CheckStageType8(ErrRec* rec);
    int CheckRejectTraySlots(ErrRec* rec);
    // 1 free; 0 occupied, with the occupying FeederID.
    int IsRejectTraySlotFree(int* position, ErrRec* rec);
    int CheckTrayUnitRejectTray(ErrRec* rec);
    int CheckNghbrTrayThck(ErrRec* rec);
    int CheckStackPartsTrayRestriction(ErrRec* rec);
    // Soft pick and place: noCheck := 1 on heads without the feature.
    void GetSoftPickPlaceUse(int* pickUsed, int* placeUsed, int* noCheck, ErrRec* rec);
    int CheckSoftPickModeHead(int partNumIndex, ErrRec* rec);
    int CheckSoftPlaceModeHead(int partNumIndex, ErrRec* rec);
    int IsSoftModeHead(int partNumIndex, ErrRec* rec);
    int CheckSlowDippingHeightHead(int partNumIndex, ErrRec* rec);

    // Tests change the record as the reader would not.
    ModuleRec* RecordForTest() { return Rec(); }

    // ---- The item rows of the sections the unit reads ----
    static const ItemTable<ModuleRec, CUnitCoreModuleData>& GeneralItems();
    static const ItemTable<ModuleRec, CUnitCoreModuleData>& ProcessItems();
    static const ItemTable<ModuleRec, CUnitCoreModuleData>& ModuleGeneralItems();
    static const ItemTable<ModuleRec, CUnitCoreModuleData>& ModuleProcessItems();
    static const ItemTable<GlueNeedleRec, CUnitCoreModuleData>& NeedleSetupItems();
    static const ItemTable<GlueNeedleRec, CUnitCoreModuleData>& NeedleAvailItems();

private:
    using MRow = ItemRow<ModuleRec, CUnitCoreModuleData>;
    using NRow = ItemRow<GlueNeedleRec, CUnitCoreModuleData>;
    ModuleRec* Rec() const;
    int16_t LineMachineType() const;
    bool KindIsOtherLine() const { return m_moduleKind == 6 || m_moduleKind == 7; }

    // ---- Reading steps ----
    int PriSetGeneMonoDt(int32_t data, ErrRec* rec);
    int PriSetGeneMonoDt2(int32_t data, int32_t section, ErrRec* rec);
    int PriSetProcMonoDt(int32_t data, ErrRec* rec);
    int PriSetProcMono2(int32_t data, int32_t section, ErrRec* rec);
    int PriSetModulelMonoDt(int32_t data, ErrRec* rec);
    int PriSetMdlMonoDt2(int32_t data, int32_t section, ErrRec* rec);
    int PriSetMdlMonoDt3(int32_t data, int32_t section, ErrRec* rec);
    int PriSetGlueNeedleData(int32_t data, ErrRec* rec);
    int PriSetGlueNeedleSetup(int32_t data, int moduleNo, ErrRec* rec);
    int PriSetMyNeedleSetupDt(int moduleNo, int32_t data, int32_t section, ErrRec* rec);
    int PriSet1NeedleSetupRec(int32_t data, int32_t section, int needle, ErrRec* rec);
    int PriSetGlueNeedleAvail(int32_t data, ErrRec* rec);
    int PriSetMyNeedleAvailDt(int32_t data, int32_t section, ErrRec* rec);
    int PriMatchNeedleAvail(int32_t data, int32_t section, const char* needleName, ErrRec* rec);
    int PriSet1NeedleAvailRec(int32_t data, int32_t section, int needle, ErrRec* rec);
    // Reads one machine section through its table reader (GENERAL, PROCESS).
    int PriReadMachineSection(int32_t data, const char* path, const char* step, Finding::Code missingCode,
                              int (CUnitCoreModuleData::*reader)(int32_t, int32_t, ErrRec*), ErrRec* rec);
    // The line of the module kind (ITEM_THIS_LINE, ITEM_OTHER_LINE), 0 for a kind outside both.
    uint8_t ItemLine() const;

    // ---- Item dispatch: the row of the id ----
    int PriSetGeneralItem(int32_t id, const char* value, int found, ErrRec* rec);
    int PriSetProcessItem(int32_t id, const char* value, int found, ErrRec* rec);
    int PriSetModuleGeneralItem(int32_t id, const char* value, int found, ErrRec* rec);
    int PriSetModuleProcessItem(int32_t id, const char* value, int found, ErrRec* rec);
    int PriSetNeedleSetupItem(int needle, int32_t id, const char* value, ErrRec* rec);
    int PriSetNeedleAvailItem(int needle, int32_t id, const char* value, ErrRec* rec);

    // ---- Reports of the module checks ----
    // ErrCode := code, SubErrCode := sub; composes the report with the texts
    // (null: an empty slot), clears the record; 1.
    int PriReportCode(Finding::Code code, std::initializer_list<const char*> texts, ErrRec* rec, uint32_t sub = 0);
    // The code already set, with the number of the module under check; 0
    // when the number cannot be had.
    int PriErrorModuleHeadConb(ErrRec* rec);
    int PriErrorModuleW59FConbination(ErrRec* rec);
    // A check without a module record: traced, it passes.
    int PriNoRecordCheck(const char* check);
    // Code set, then reported with the module number.
    int PriReportModuleNumber(Finding::Code code, ErrRec* rec);
    int PriIsHeadTypeNotNoneIfItHasPlaceSeq(ErrRec* rec);
    int PriIsNestMatchForHeadType(ErrRec* rec);
    int PriHeadFitsNest(int headIndex, int position);
    int PriCheckInnerPalletHeight(ErrRec* rec);
    int PriCheck1_5inchSupport(ErrRec* rec);
    int PriCheckToolSocket(ErrRec* rec);
    int PriSetSocketStatus(int position, double pitch, ErrRec* rec);
    int PriCheckHeadPermission(int permission, const char* name, ErrRec* rec);
    // Pick and place pressure of a pressure-controlled shape against the head's limits.
    void PriCheckShapePressure(int16_t shape, double lowest, double highest, ErrRec* rec);
    // A pin-check part placed by some feeder against the cameras; 1.
    int PriReportPinCheckPart(int partNum, bool onTheFly, ErrRec* rec);
    int PriCheckWarpLimit(bool upper, ErrRec* rec);
    // The code set, reported with the head pair; 1.
    int PriReportHeadPair(Finding::Code code, ErrRec* rec);
    int CheckSingleVibStickFeeder(ErrRec* rec);
    int CheckSingleVibStickFeederforWG(ErrRec* rec);
    int CheckBeltStickFeederHeadType(ErrRec* rec);
    int CheckBeltStickFeederforWG(ErrRec* rec);

    int PriCheckSoftModeHead(int partNumIndex, bool place, ErrRec* rec);
    bool PriCanPlaceHighAccuracy() const;
    int PriCheckRBHeadTrayInterfere(ErrRec* rec);
    bool PriFeederDips(int16_t feeder) const;

    // SetError Finding::ModuleNullData "Null Data Object" for a step without a record; 0.
    int PriNoRecord(const char* setter, ErrRec* rec);

    // ---- Own setters of the rows: the guarded record, the row, the value ----
    // A row's rule, after tracing the setter's name.
    int PriSetTraced(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetModuleCount(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetTargetHeadsHighProductivityMode(ModuleRec& m, const MRow& row, const char* value, int found,
                                              ErrRec* rec);
    int PriSetBackupPinProhibitedAreaY2(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    // The conveyance items: absent (or on the other line) 0, else missing, gate and store.
    int PriSetConveyanceItem(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetRetryPanelEdgeTolerance(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetPanelStopPosLearningMode(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetFixPlacementPitch(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetModuleTypeItem(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetModuleType(ModuleRec& m, const char* value, ErrRec* rec);  // 0 go on, 5 skip, -1 failed
    int PriSetHeadType1(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetHeadType2(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetStageType1(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetStageType2(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriIsStageTypeAllowed(int16_t stageType) const;
    int PriSetNest(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetToolStation(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetAutoTool(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetConveyorType(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetPartSensor1(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetPartSensorType1(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetTrayFeederAdapter1(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetPanelHeightSensor(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetSeparatedRejectBox(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriCheckSeparatedRejectBoxType(int16_t value, ErrRec* rec);
    int PriSetFineQMode(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetPairedModuleProduction(ModuleRec& m, const MRow& row, const char* value, int found, ErrRec* rec);
    int PriSetNeedleName(GlueNeedleRec& n, const NRow& row, const char* value, int found, ErrRec* rec);
    int PriSetNeedleType(GlueNeedleRec& n, const NRow& row, const char* value, int found, ErrRec* rec);
    int PriSetNeedleAvailable(GlueNeedleRec& n, const NRow& row, const char* value, int found, ErrRec* rec);

    // ---- Getter guards ----
    // 1 when rec and out are given and the unit has a record.
    int ChkParam(const char* getter, const void* out, ErrRec* rec) const;
    template <class T, class F>
    int GetField(const char* getter, F ModuleRec::*field, T* out, ErrRec* rec) const;
    template <size_t N>
    int GetText(const char* getter, char (ModuleRec::*field)[N], char* out, ErrRec* rec) const;
    int ChkIndex(const char* getter, int index, int count, ErrRec* rec) const;
    int ChkNeedle(const char* getter, int needle) const;

    ModuleRec* m_record = nullptr;
    CPrgAlloc* m_prgArea = nullptr;
    int32_t m_moduleKind = MODULE_KIND_NONE;
    int32_t m_dupSeqMode = 0;
    int32_t m_product2SeqUsed = 0;
    int32_t m_largePartReported = 0;
    int32_t m_pnlEdgeProtrusionL = 0;
    int32_t m_pnlEdgeProtrusionR = 0;
    int32_t m_partSizeCheckNG = 0;
    uint32_t m_recordGeneration = 0;
};
