// The rows of the machine configuration sections: one row per item, in the
// order of the section's item list. Rows without an own setter are stored by
// their field, empty rule and gate.
#include "CUnitCoreModuleData.h"
#include "Findings.h"
#include "ModuleItemTables.h"

using namespace moduleitems;

namespace {

using MR = ModuleRec;
using GN = GlueNeedleRec;
using U = CUnitCoreModuleData;
// Short aliases for the two empty-item rules, used in the .empty key of the rows below. A row that
// gives no .empty key takes ItemRow's default for that member.
constexpr auto kMissing = EmptyItem::Missing;
// Of the rows that use kStore, five also set .emptyValue: the two panel warp limits,
// SolderPitchTolerance, SolderQTolerance and PnlHtMesurementMode. The other kStore rows leave
// .emptyValue at ItemRow's default.
constexpr auto kStore = EmptyItem::Store;

}  // namespace

// Builds the machine-wide MACHINECONFIG.GENERAL rows on the first call and returns that same table
// on every later call. C++ initialises a function-local static once, even when several threads
// make the first call together. ModuleCount and TargetHeadsHighProductivityMode have no .field and
// rely on their .own member function alone. Every row except PanelFlow and HighProductivityMode is
// marked ITEM_THIS_LINE.
const ItemTable<ModuleRec, CUnitCoreModuleData>& CUnitCoreModuleData::GeneralItems()
{
    // Each key in a row is a C++20 designated initialiser. Keys must appear in the order ItemRow
    // declares its members, which is the order used throughout this file, and any key left out is
    // default-initialised. Because the array is constexpr, every value must be a constant
    // expression, including the member and member-function pointers.
    // NumberOfSlotsOccupiedByStackedBQRParts starts at 1. OptimizePerLane starts at -1, outside
    // its ItemRange(0, 1) gate, so its starting value differs from any value inside the gate.
    static constexpr ItemRow<ModuleRec, U> kRows[] = {
        {.id = GEN_PANEL_FLOW, .name = "PanelFlow", .setter = "PriSetBoardFlow", .field = &MR::PanelFlow, .empty = kStore},
        {.id = GEN_MODULE_COUNT, .name = "ModuleCount", .setter = "PriSetModuleCount", .lines = ITEM_THIS_LINE, .own = &U::PriSetModuleCount},
        {.id = GEN_CONVEYOR_MODE, .name = "ConveyorMode", .setter = "PriSetConveyorMode", .field = &MR::ConveyorMode, .empty = kStore, .lines = ITEM_THIS_LINE},
        {.id = GEN_TARGET_CONVEYOR, .name = "TargetConveyor", .setter = "PriSetTargetConveyor", .field = &MR::TargetConveyor, .empty = kStore, .lines = ITEM_THIS_LINE},
        {.id = GEN_SLOTS_OCCUPIED, .name = "NumberOfSlotsOccupiedByStackedBQRParts", .setter = "PriSetNumberOfSlotsOccupied", .field = &MR::NumberOfSlotsOccupiedByStackedBQRParts, .init = 1, .empty = kStore, .lines = ITEM_THIS_LINE},
        {.id = GEN_SHARE_W56_NOZZLES, .name = "ShareW56Nozzles", .setter = "PriSetShareW56Nozzles", .field = &MR::ShareW56Nozzles, .gate = ItemRange(0, 1), .code = Finding::ModuleShareW56Nozzles, .lines = ITEM_THIS_LINE},
        {.id = GEN_HIGH_PRODUCTIVITY, .name = "HighProductivityMode", .setter = "PriSetHighProductivityMode", .field = &MR::HighProductivityMode, .gate = ItemRange(0, 2), .code = Finding::CapHighProductivityMode},
        {.id = GEN_WR_NZL_USE, .name = "WRNzlUse", .setter = "PriSetWideRangeNzlMode", .field = &MR::WRNzlUse, .gate = ItemRange(0, 2), .code = Finding::CapWideRangeNozzleUse, .lines = ITEM_THIS_LINE},
        {.id = GEN_OPTIMIZE_PER_LANE, .name = "OptimizePerLane", .setter = "PriSetOptimizePerLane", .field = &MR::OptimizePerLane, .init = -1, .gate = ItemRange(0, 1), .code = Finding::CapOptimizePerLane, .lines = ITEM_THIS_LINE},
        {.id = GEN_TARGET_HEADS_HIGH_PRODUCTIVITY, .name = "TargetHeadsHighProductivityMode", .setter = "PriSetTargetHeadsHighProductivityMode", .lines = ITEM_THIS_LINE, .own = &U::PriSetTargetHeadsHighProductivityMode},
    };
    // The table pairs the section name with the rows and Finding::ModuleNullData, the table code
    // that every table in this file is built with. The bound of kRows is deduced from its
    // initialiser, so adding or removing a row needs no count kept in step here.
    static const ItemTable<ModuleRec, U> kTable{"MACHINECONFIG.GENERAL", kRows, Finding::ModuleNullData};
    // kRows and kTable both have static storage duration. The returned reference therefore stays
    // valid for the rest of the program, and whatever the table keeps of the array never outlives
    // it. Callers all share this one instance.
    return kTable;
}

// Builds the machine-wide MACHINECONFIG.PROCESS rows once, in the same way as GeneralItems, and
// returns the same table on each call. ScanAreaX and ScanAreaY start at 9.0, ShutterSpeed at 12
// and ForeignObjectDetected at 1. The warp limits and the solder pitch and Q tolerances start at
// the same number they give as .emptyValue. For example, PnlWarpCheckLowerLimit uses -0.3 for
// both, so an empty item stored under kStore leaves the field where it started.
const ItemTable<ModuleRec, CUnitCoreModuleData>& CUnitCoreModuleData::ProcessItems()
{
    // In this table, every row with a .gate also has a .code, and a row without a gate has no code
    // either. Examples of rows without a gate are BackupPinProhibitedAreaY1, the scan and lighting
    // rows, PlacedPartsHeight and the warp limits. Text fields go through ItemText and are gated
    // by length, so ProdFamilyName allows 0 to 24 characters. Y1 is stored by its field, while its
    // partner Y2 goes through PriSetBackupPinProhibitedAreaY2. The five PriSetConveyanceItem rows
    // each carry their own field, kMissing rule, gate and code. The shared function is identical
    // for all five, so only the row data sets them apart.
    static constexpr ItemRow<ModuleRec, U> kRows[] = {
        {.id = PRC_AREA_TOLERANCE, .name = "AreaTolerance", .setter = "PriSetAreaTolerance", .field = &MR::AreaTolerance, .empty = kMissing, .gate = ItemRange(0, 10.0), .code = Finding::ModuleAreaTolerance},
        {.id = PRC_PITCH_TOLERANCE, .name = "PitchTolerance", .setter = "PriSetPitchTolerance", .field = &MR::PitchTolerance, .empty = kMissing, .gate = ItemRange(0, 10.0), .code = Finding::ModulePitchTolerance},
        {.id = PRC_PNL_ROTATION, .name = "PnlRotation", .setter = "PriSetPnlRotation", .field = &MR::PnlRotation, .empty = kMissing, .gate = ItemRange(0, 3), .code = Finding::ModuleRotation},
        {.id = PRC_PASS_MODE, .name = "PassMode", .setter = "PriSetPassMode", .field = &MR::PassMode, .empty = kMissing, .gate = ItemRange(0, 2), .code = Finding::ModulePassMode},
        {.id = PRC_PROD_FAMILY_NAME, .name = "ProdFamilyName", .setter = "PriSetProdFamilyName", .field = ItemText<&MR::ProdFamilyName>(), .gate = ItemLength(0, 24), .code = Finding::ModuleProdFamilyName},
        {.id = PRC_AUXILIARY_UNIT_ID, .name = "AuxiliaryUnitId", .setter = "PriSetAuxiliaryUnitID", .field = ItemText<&MR::AuxiliaryUnitId>(), .gate = ItemLength(0, 255), .code = Finding::CapAuxiliaryUnitId},
        {.id = PRC_SOFTLANDING_SPEED, .name = "SoftlandingSpeed", .setter = "PriSetSoftLandingSpeed", .field = &MR::SoftlandingSpeed, .empty = kMissing, .gate = ItemRange(0, 10.0), .code = Finding::ModuleSoftlandingSpeed},
        {.id = PRC_POST_SOFTLANDING_ACCELERATION, .name = "PostSoftlandingAcceleration", .setter = "PriSetPostSoftLandingAcceleration", .field = &MR::PostSoftlandingAcceleration, .empty = kMissing, .gate = ItemRange(0, 100.0), .code = Finding::ModuleSoftlandingAcceleration},
        {.id = PRC_BACKUP_PLATE_NAME, .name = "BackupPlateName", .setter = "PriSetBackupPlateName", .field = ItemText<&MR::BackupPlateName>(), .gate = ItemLength(0, 24), .code = Finding::ModuleBackupPlateName},
        {.id = PRC_USE_AUTO_BACKUP_PIN, .name = "UseAutoBackupPin", .setter = "PriSetUseAutoBackupPin", .field = &MR::UseAutoBackupPin, .gate = ItemRange(0, 1), .code = Finding::ModuleUseAutoBackupPin},
        {.id = PRC_BACKUP_PIN_AREA_Y1, .name = "BackupPinProhibitedAreaY1", .setter = "PriSetBackupPinProhibitedAreaY1", .field = &MR::BackupPinProhibitedAreaY1},
        {.id = PRC_BACKUP_PIN_AREA_Y2, .name = "BackupPinProhibitedAreaY2", .setter = "PriSetBackupPinProhibitedAreaY2", .own = &U::PriSetBackupPinProhibitedAreaY2},
        {.id = PRC_SCAN_AREA_X, .name = "ScanAreaX", .setter = "PriSetPanelEdgeScanAreaX", .field = &MR::ScanAreaX, .init = 9.0},
        {.id = PRC_SCAN_AREA_Y, .name = "ScanAreaY", .setter = "PriSetPanelEdgeScanAreaY", .field = &MR::ScanAreaY, .init = 9.0},
        {.id = PRC_SHUTTER_SPEED, .name = "ShutterSpeed", .setter = "PriSetPanelEdgeShutterSpeed", .field = &MR::ShutterSpeed, .init = 12},
        {.id = PRC_LIGHTING_COLOR, .name = "LightingColor", .setter = "PriSetPanelEdgeLightingColor", .field = &MR::LightingColor},
        {.id = PRC_LIGHTING_PATTERN, .name = "LightingPattern", .setter = "PriSetPaneledgeLightingPattern", .field = &MR::LightingPattern},
        {.id = PRC_PNL_CONVEYANCE_SPD, .name = "PnlConveyanceSpd", .setter = "PriSetProgPanelConveyanceSpeed", .field = &MR::PnlConveyanceSpd, .empty = kMissing, .gate = ItemRange(0, 3), .code = Finding::ModuleConveyorSpeed, .own = &U::PriSetConveyanceItem},
        {.id = PRC_PNL_CLAMP_TORQUE, .name = "PnlClampTorque", .setter = "PriSetProgPanelClampTorque", .field = &MR::PnlClampTorque, .empty = kMissing, .gate = ItemRange(0, 1), .code = Finding::ModuleClampTorque, .own = &U::PriSetConveyanceItem},
        {.id = PRC_BTM_SIDE_PART_HEIGHT, .name = "BtmSidePartHeight", .setter = "PriSetProgPanelReversePartsHeight", .field = &MR::BtmSidePartHeight, .empty = kMissing, .gate = ItemRange(0, 4), .code = Finding::ModuleBottomPartHeight, .own = &U::PriSetConveyanceItem},
        {.id = PRC_PLACED_PARTS_HEIGHT, .name = "PlacedPartsHeight", .setter = "PriSetPlacedPartsHeight", .field = &MR::PlacedPartsHeight},
        {.id = PRC_DO_APPLY_CHECK, .name = "DoApplyCheck", .setter = "PriSetDoApplyCheck", .field = &MR::DoApplyCheck, .gate = ItemRange(0, 1), .code = Finding::ModuleDoApplyCheck},
        {.id = PRC_DECELERATE_MODULE_NO, .name = "DecelerateModuleNo", .setter = "PriSetProgPanelConvSpDecelModuleNo", .field = &MR::DecelerateModuleNo, .empty = kMissing, .gate = ItemRange(0, 32), .code = Finding::ModuleDecelerateModule, .own = &U::PriSetConveyanceItem},
        {.id = PRC_PNL_CONVEYANCE_SPD_AFTER, .name = "PnlConveyanceSpdAfter", .setter = "PriSetProgPanelConvDecelSpeed", .field = &MR::PnlConveyanceSpdAfter, .empty = kMissing, .gate = ItemRange(0, 3), .code = Finding::ModuleSpeedAfterDecelerate, .own = &U::PriSetConveyanceItem},
        {.id = PRC_OPERATION_MODE, .name = "OperationMode", .setter = "PriSetOperationMode", .field = &MR::OperationMode, .gate = ItemRange(0, 2), .code = Finding::ModuleOperationMode},
        {.id = PRC_REFERENCE_MODE, .name = "ReferenceMode", .setter = "PriSetReferenceMode", .field = &MR::ReferenceMode, .gate = ItemRange(0, 1), .code = Finding::ModuleReferenceMode},
        {.id = PRC_RETRY_PANEL_EDGE, .name = "RetryPanelEdge", .setter = "PriSetRetryPanelEdge", .field = &MR::RetryPanelEdge, .gate = ItemRange(0, 1), .code = Finding::ModuleRetryPanelEdge},
        {.id = PRC_RETRY_PANEL_EDGE_TOLERANCE, .name = "RetryPanelEdgeTolerance", .setter = "PriSetRetryPanelEdgeTolerance", .own = &U::PriSetRetryPanelEdgeTolerance},
        {.id = PRC_CHECK_AFTER_CLAMP, .name = "CheckAfterClamp", .setter = "PriSetCheckAfterClamp", .field = &MR::CheckAfterClamp, .gate = ItemRange(0, 1), .code = Finding::ModulePanelEdgeAfterClamp},
        {.id = PRC_DO_ADVANCE_PICKUP, .name = "DoAdvancePickup", .setter = "PriSetDoAdvancePickup", .field = &MR::DoAdvancePickup, .gate = ItemRange(0, 1), .code = Finding::ModuleDoAdvancePickup},
        {.id = PRC_REJECT_TRAY, .name = "RejectTray", .setter = "PriSetRejectTray", .field = &MR::RejectTray, .gate = ItemRange(0, 2), .code = Finding::ModuleRejectTray},
        {.id = PRC_INNER_PALLET_HEIGHT, .name = "InnerPalletHeight", .setter = "PriSetInnerPalletHeight", .field = &MR::InnerPalletHeight, .gate = ItemRange(0, 12.0), .code = Finding::ModuleInnerPalletHeight},
        {.id = PRC_OVERHANG_SUBSTRATE_TRANSFER, .name = "OverhangSubstrateTransfer", .setter = "PriSetMachineProtrusionTransferCtrl", .field = &MR::MachineOverhangSubstrateTransfer, .gate = ItemRange(0, 1), .code = Finding::ModuleProtrudingConveyance},
        {.id = PRC_AMOUNT_OF_PROTRUSION_L, .name = "AmountOfProtrusionL", .setter = "PriSetMachineAmountProtrusionL", .field = &MR::AmountOfProtrusionL, .gate = ItemRange(0, 30.0), .code = Finding::ModuleProtrusionLeft},
        {.id = PRC_AMOUNT_OF_PROTRUSION_R, .name = "AmountOfProtrusionR", .setter = "PriSetMachineAmountProtrusionR", .field = &MR::AmountOfProtrusionR, .gate = ItemRange(0, 30.0), .code = Finding::ModuleProtrusionRight},
        {.id = PRC_PNL_WARP_UPPER, .name = "PnlWarpCheckUpperLimit", .setter = "PriSetPnlWarpCheckUpperLimit", .field = &MR::PnlWarpCheckUpperLimit, .init = 1.0, .empty = kStore, .emptyValue = 1.0},
        {.id = PRC_PNL_WARP_LOWER, .name = "PnlWarpCheckLowerLimit", .setter = "PriSetPnlWarpCheckLowerLimit", .field = &MR::PnlWarpCheckLowerLimit, .init = -0.3, .empty = kStore, .emptyValue = -0.3},
        {.id = PRC_DIP_VACUUM_OFF, .name = "DipVacuumOffForErrors", .setter = "PriSetVacuumOffForErrors", .field = &MR::DipVacuumOffForErrors, .gate = ItemRange(0, 1), .code = Finding::ModuleVacuumOffForErrors},
        {.id = PRC_PANEL_PUSHER_WIDTH, .name = "PanelPusherWidth", .setter = "PriSetPanelPusherWidth", .field = &MR::PanelPusherWidth, .empty = kStore},
        {.id = PRC_SKIP_ON_INSPECTION_NG, .name = "DoSkipOnInspectionNG", .setter = "PriSetSkipOnInspectionNG", .field = &MR::DoSkipOnInspectionNG, .gate = ItemRange(0, 2), .code = Finding::ModuleSkipOnInspectionNg},
        {.id = PRC_FOREIGN_OBJECT_DETECTED, .name = "ForeignObjectDetected", .setter = "PriSetForeignObjectDetected", .field = &MR::ForeignObjectDetected, .init = 1, .gate = ItemRange(0, 1), .code = Finding::ModuleForeignObjectDetected},
        {.id = PRC_PASS_SENSOR_SENSITIVITY, .name = "PnlPassSensorSensitivity", .setter = "PriSetPnlPasSensorSensitivity", .field = &MR::PnlPassSensorSensitivity, .gate = ItemRange(0, 3), .code = Finding::ModulePanelPassSensitivity},
        {.id = PRC_SOLDER_AREA_TOLERANCE, .name = "SolderAreaTolerance", .setter = "PriSetSolderAreaTolerance", .field = &MR::SolderAreaTolerance, .empty = kStore, .gate = ItemRange(0, 10.0), .code = Finding::CapSolderAreaTolerance},
        {.id = PRC_SOLDER_PITCH_TOLERANCE, .name = "SolderPitchTolerance", .setter = "PriSetSolderPitchTolerance", .field = &MR::SolderPitchTolerance, .init = 0.2, .empty = kStore, .emptyValue = 0.2, .gate = ItemRange(0, 10.0), .code = Finding::CapSolderPitchTolerance},
        {.id = PRC_SOLDER_Q_TOLERANCE, .name = "SolderQTolerance", .setter = "PriSetSolderQAngleTolerance", .field = &MR::SolderQTolerance, .init = 2.5, .empty = kStore, .emptyValue = 2.5, .gate = ItemRange(0, 15.0), .code = Finding::CapSolderQTolerance},
        {.id = PRC_STOP_POS_LEARN_FUNC, .name = "PanelStopPosLearnFunc", .setter = "PriSetPanelStopPosLearningMode", .own = &U::PriSetPanelStopPosLearningMode},
        {.id = PRC_BACKUP_PINS_NO_PARTS, .name = "BackupPinsWithNoPartsSpecified", .setter = "PriSetK7OnlyGlobalBackupPin", .field = &MR::BackupPinsWithNoPartsSpecified, .empty = kStore, .gate = ItemRange(0, 1), .code = Finding::CapBackupPinsWithNoParts},
        {.id = PRC_PREVENT_REJECT_DROP, .name = "PreventRejectPartDropMode", .setter = "PriSetPreRejectPartDropMode", .field = &MR::PreventRejectPartDropMode, .empty = kStore, .gate = ItemRange(0, 1), .code = Finding::CapPreventRejectDrop},
        {.id = PRC_FIX_PLACEMENT_PITCH, .name = "FixPlacementPitch", .setter = "PriSetFixPlacementPitch", .own = &U::PriSetFixPlacementPitch},
        {.id = PRC_CHECK_MARK_PITCHES, .name = "CheckMarkPitchesSameBoards", .setter = "PriSetCheckMarkPitchesSameBoards", .field = &MR::CheckMarkPitchesSameBoards, .gate = ItemRange(0, 1), .code = Finding::CapMarkPitchSameBoards},
    };
    // The section name holds no %d conversion, unlike the two MACHINECONFIG.MODULES tables.
    // OverhangSubstrateTransfer is also the name of a row in MACHINECONFIG.MODULES.%d.PROCESS.
    // There it writes ModuleOverhangSubstrateTransfer and reports ModuleOverhangTransfer; here it
    // writes MachineOverhangSubstrateTransfer and reports ModuleProtrudingConveyance. Because the
    // sections differ, the shared name does not clash.
    static const ItemTable<ModuleRec, U> kTable{"MACHINECONFIG.PROCESS", kRows, Finding::ModuleNullData};
    return kTable;
}

// Builds the MACHINECONFIG.MODULES.%d.GENERAL rows once and returns the same table afterwards.
// Many rows come in numbered pairs: the first row of each pair has no .lines key and the second is
// marked ITEM_OTHER_LINE. Examples are HeadType1 with HeadType2, StageType1 with StageType2, and
// Nest1 with Nest2 to Nest6. Several pairs are asymmetric. PartSensor and PartSensorType go
// through their own functions, while PartSensor2 and PartSensorType2 are stored straight into
// their fields.
const ItemTable<ModuleRec, CUnitCoreModuleData>& CUnitCoreModuleData::ModuleGeneralItems()
{
    // Rows whose .name has no number also give an .otherLineName ending in 1, so the same row has
    // a second spelling, such as CAMERATYPE and CAMERATYPE1 or AdapterMA and AdapterMA1. Nest1 to
    // Nest6 share PriSetNest, and each tool-station pair and autotool pair shares a single
    // function. The five adapter rows write elements 0 to 4 of TrayFeederAdapter1 through
    // ItemElement, all start at 1, and share both the setter text and PriSetTrayFeederAdapter1.
    // Each TVRStand row has a field, kStore, a gate and the shared CapTvrStand code, and still
    // names PriSetTraced as .own.
    static constexpr ItemRow<ModuleRec, U> kRows[] = {
        {.id = MG_MODULE_TYPE, .name = "ModuleType", .setter = "PriSetModuleType", .lines = ITEM_THIS_LINE, .own = &U::PriSetModuleTypeItem},
        {.id = MG_HEAD_TYPE1, .name = "HeadType1", .setter = "PriSetHeadType1", .own = &U::PriSetHeadType1},
        {.id = MG_HEAD_TYPE2, .name = "HeadType2", .setter = "PriSetHeadType2", .lines = ITEM_OTHER_LINE, .own = &U::PriSetHeadType2},
        {.id = MG_STAGE_TYPE1, .name = "StageType1", .setter = "PriSetStageType1", .own = &U::PriSetStageType1},
        {.id = MG_STAGE_TYPE2, .name = "StageType2", .setter = "PriSetStageType2", .lines = ITEM_OTHER_LINE, .own = &U::PriSetStageType2},
        {.id = MG_NEST1, .name = "Nest1", .setter = "PriSetNest1", .own = &U::PriSetNest},
        {.id = MG_NEST2, .name = "Nest2", .setter = "PriSetNest2", .lines = ITEM_OTHER_LINE, .own = &U::PriSetNest},
        {.id = MG_NEST3, .name = "Nest3", .setter = "PriSetNest3", .lines = ITEM_OTHER_LINE, .own = &U::PriSetNest},
        {.id = MG_NEST4, .name = "Nest4", .setter = "PriSetNest4", .lines = ITEM_OTHER_LINE, .own = &U::PriSetNest},
        {.id = MG_NEST5, .name = "Nest5", .setter = "PriSetNest5", .lines = ITEM_OTHER_LINE, .own = &U::PriSetNest},
        {.id = MG_NEST6, .name = "Nest6", .setter = "PriSetNest6", .lines = ITEM_OTHER_LINE, .own = &U::PriSetNest},
        {.id = MG_TOOL_STATION1, .name = "AutotoolStation1", .setter = "PriSetToolStation1", .own = &U::PriSetToolStation},
        {.id = MG_TOOL_STATION2, .name = "AutotoolStation2", .setter = "PriSetToolStation2", .lines = ITEM_OTHER_LINE, .own = &U::PriSetToolStation},
        {.id = MG_AUTO_TOOL1, .name = "Autotool1", .setter = "PriSetAutoTool1", .own = &U::PriSetAutoTool},
        {.id = MG_AUTO_TOOL2, .name = "Autotool2", .setter = "PriSetAutoTool2", .lines = ITEM_OTHER_LINE, .own = &U::PriSetAutoTool},
        {.id = MG_COPLANARITY1, .name = "Coplanarity1", .setter = "PriSetCoplanarity1", .field = &MR::Coplanarity1, .gate = ItemRange(0, 3), .code = Finding::ModuleCoplanarity1},
        {.id = MG_COPLANARITY2, .name = "Coplanarity2", .setter = "PriSetCoplanarity2", .field = &MR::Coplanarity2, .gate = ItemRange(0, 3), .code = Finding::ModuleCoplanarity2, .lines = ITEM_OTHER_LINE},
        {.id = MG_CAMERA_TYPE1, .name = "CAMERATYPE", .setter = "PriSetCameraType1", .field = &MR::CAMERATYPE1, .empty = kStore, .otherLineName = "CAMERATYPE1"},
        {.id = MG_CAMERA_TYPE2, .name = "CAMERATYPE2", .setter = "PriSetCameraType2", .field = &MR::CAMERATYPE2, .empty = kStore, .lines = ITEM_OTHER_LINE},
        {.id = MG_CAMERA_POS1, .name = "CAMERAPOS", .setter = "PriSetCameraPos1", .field = &MR::CAMERAPOS1, .empty = kStore, .otherLineName = "CAMERAPOS1"},
        {.id = MG_CAMERA_POS2, .name = "CAMERAPOS2", .setter = "PriSetCameraPos2", .field = &MR::CAMERAPOS2, .empty = kStore, .lines = ITEM_OTHER_LINE},
        {.id = MG_CONVEYOR_TYPE, .name = "ConveyorType", .setter = "PriSetConveyorType", .lines = ITEM_THIS_LINE, .own = &U::PriSetConveyorType},
        {.id = MG_PART_SENSOR1, .name = "PartSensor", .setter = "PriSetPartSensor1", .otherLineName = "PartSensor1", .own = &U::PriSetPartSensor1},
        {.id = MG_PART_SENSOR2, .name = "PartSensor2", .setter = "PriSetPartSensor2", .field = &MR::PartSensor2, .lines = ITEM_OTHER_LINE},
        {.id = MG_ADAPTER_MA, .name = "AdapterMA", .setter = "PriSetTrayFeederAdapter1", .field = ItemElement<&MR::TrayFeederAdapter1, 0>(), .init = 1, .otherLineName = "AdapterMA1", .own = &U::PriSetTrayFeederAdapter1},
        {.id = MG_ADAPTER_MB, .name = "AdapterMB", .setter = "PriSetTrayFeederAdapter1", .field = ItemElement<&MR::TrayFeederAdapter1, 1>(), .init = 1, .otherLineName = "AdapterMB1", .own = &U::PriSetTrayFeederAdapter1},
        {.id = MG_ADAPTER_MC, .name = "AdapterMC", .setter = "PriSetTrayFeederAdapter1", .field = ItemElement<&MR::TrayFeederAdapter1, 2>(), .init = 1, .otherLineName = "AdapterMC1", .own = &U::PriSetTrayFeederAdapter1},
        {.id = MG_ADAPTER_LA, .name = "AdapterLA", .setter = "PriSetTrayFeederAdapter1", .field = ItemElement<&MR::TrayFeederAdapter1, 3>(), .init = 1, .otherLineName = "AdapterLA1", .own = &U::PriSetTrayFeederAdapter1},
        {.id = MG_ADAPTER_LB, .name = "AdapterLB", .setter = "PriSetTrayFeederAdapter1", .field = ItemElement<&MR::TrayFeederAdapter1, 4>(), .init = 1, .otherLineName = "AdapterLB1", .own = &U::PriSetTrayFeederAdapter1},
        {.id = MG_PART_SENSOR_TYPE1, .name = "PartSensorType", .setter = "PriSetPartSensorType1", .otherLineName = "PartSensorType1", .own = &U::PriSetPartSensorType1},
        {.id = MG_PART_SENSOR_TYPE2, .name = "PartSensorType2", .setter = "PriSetPartSensorType2", .field = &MR::PartSensorType2, .lines = ITEM_OTHER_LINE},
        {.id = MG_PANEL_HEIGHT_SENSOR, .name = "PanelHeightSensor", .setter = "PriSetPanelHeightSensor", .lines = ITEM_THIS_LINE, .own = &U::PriSetPanelHeightSensor},
        {.id = MG_V_ADVANCE, .name = "VAdvance", .setter = "PriSetVAdvance", .field = &MR::VAdvance, .gate = ItemRange(0, 1), .code = Finding::ModuleVAdvance, .lines = ITEM_THIS_LINE},
        {.id = MG_SEPARATED_REJECT_BOX, .name = "SeparatedRejectBox", .setter = "PriSetSeparatedRejectBox", .lines = ITEM_THIS_LINE, .own = &U::PriSetSeparatedRejectBox},
        {.id = MG_SUPPORTS_1_5INCH, .name = "Supports1_5inchParts", .setter = "PriSetSupports1_5inch", .field = &MR::Supports1_5inchParts, .gate = ItemRange(0, 1), .code = Finding::CapSupports15Inch, .lines = ITEM_THIS_LINE},
        {.id = MG_FINE_Q_MODE, .name = "FineQMode", .setter = "PriSetFineQMode", .own = &U::PriSetFineQMode},
        {.id = MG_LCR_UNIT, .name = "LCRUnit", .setter = "PriSetLCRUnit", .field = &MR::LCRUnit, .gate = ItemRange(0, 1), .code = Finding::CapLcrUnit, .lines = ITEM_THIS_LINE},
        {.id = MG_SUPPORT_KN2, .name = "SupportsT68KVKN2Camera", .setter = "PriSetSupportKN2", .field = &MR::SupportsT68KVKN2Camera, .gate = ItemRange(0, 1), .code = Finding::CapKn2Camera, .lines = ITEM_THIS_LINE},
        {.id = MG_SHIFT_PRODUCTION, .name = "ShiftProduction", .setter = "PriSetShiftProduction", .field = &MR::ShiftProduction, .gate = ItemRange(0, 1), .code = Finding::CapShiftProduction, .lines = ITEM_THIS_LINE},
        {.id = MG_TVR_STAND1, .name = "TVRStand", .setter = "PriSetTVRStand1", .field = &MR::TVRStand1, .empty = kStore, .gate = ItemRange(0, 1), .code = Finding::CapTvrStand, .otherLineName = "TVRStand1", .own = &U::PriSetTraced},
        {.id = MG_TVR_STAND2, .name = "TVRStand2", .setter = "PriSetTVRStand2", .field = &MR::TVRStand2, .empty = kStore, .gate = ItemRange(0, 1), .code = Finding::CapTvrStand, .lines = ITEM_OTHER_LINE, .own = &U::PriSetTraced},
        {.id = MG_OPERATION_TYPE, .name = "OperationType", .setter = "PriSetW36OperationType", .field = &MR::OperationType, .gate = ItemRange(0, 1), .code = Finding::CapW36OperationType, .lines = ITEM_THIS_LINE},
    };
    // The section name holds a printf-style %d conversion, which only the two
    // MACHINECONFIG.MODULES tables in this file have. As elsewhere, the table code is
    // Finding::ModuleNullData.
    static const ItemTable<ModuleRec, U> kTable{"MACHINECONFIG.MODULES.%d.GENERAL", kRows, Finding::ModuleNullData};
    return kTable;
}

// Builds the MACHINECONFIG.MODULES.%d.PROCESS rows once and returns the same table on each call.
// PanelStopPosOffsetForPair and PanelStopPosOffsetForPair2 share the gate from -300.0 to 300.0 and
// the ModulePanelStopOffset code. Only the first has the kMissing rule, and only the second is
// marked ITEM_THIS_LINE.
const ItemTable<ModuleRec, CUnitCoreModuleData>& CUnitCoreModuleData::ModuleProcessItems()
{
    // PairedModuleProduction has no field and is set through its own function alone.
    // PnlHtMesurementMode starts at 1 and also has an .emptyValue of 1, so an empty item under
    // kStore gives the same number the field starts with.
    static constexpr ItemRow<ModuleRec, U> kRows[] = {
        {.id = MP_PAIRED_MODULE_PRODUCTION, .name = "PairedModuleProduction", .setter = "PriSetPairedModuleProduction", .lines = ITEM_THIS_LINE, .own = &U::PriSetPairedModuleProduction},
        {.id = MP_STOP_POS_OFFSET_FOR_PAIR, .name = "PanelStopPosOffsetForPair", .setter = "PriSetPanelStopPosOffsetForPair", .field = &MR::PanelStopPosOffsetForPair, .empty = kMissing, .gate = ItemRange(-300.0, 300.0), .code = Finding::ModulePanelStopOffset},
        {.id = MP_STOP_POS_OFFSET_FOR_PAIR2, .name = "PanelStopPosOffsetForPair2", .setter = "PriSetPanelStopPosOffsetForPair2", .field = &MR::PanelStopPosOffsetForPair2, .gate = ItemRange(-300.0, 300.0), .code = Finding::ModulePanelStopOffset, .lines = ITEM_THIS_LINE},
        {.id = MP_OVERHANG_SUBSTRATE_TRANSFER, .name = "OverhangSubstrateTransfer", .setter = "PriSetModuleProtrusionTransferCtrl", .field = &MR::ModuleOverhangSubstrateTransfer, .gate = ItemRange(0, 1), .code = Finding::ModuleOverhangTransfer, .lines = ITEM_THIS_LINE},
        {.id = MP_PNL_HT_MESUREMENT_MODE, .name = "PnlHtMesurementMode", .setter = "PriSetPnlHtMesurementMode", .field = &MR::PnlHtMesurementMode, .init = 1, .empty = kStore, .emptyValue = 1, .lines = ITEM_THIS_LINE},
    };
    // This table has the same shape as MODULES.%d.GENERAL: the section name is a %d pattern and
    // the table code is ModuleNullData.
    static const ItemTable<ModuleRec, U> kTable{"MACHINECONFIG.MODULES.%d.PROCESS", kRows, Finding::ModuleNullData};
    return kTable;
}

// Builds the MACHINECONFIG.NEEDLESETUP rows once. These rows describe GlueNeedleRec rather than
// ModuleRec, so every .field names a GlueNeedleRec member through GN. Each .own still names a
// CUnitCoreModuleData function, as the row type ItemRow<GlueNeedleRec, U> has U as its second
// argument.
const ItemTable<GlueNeedleRec, CUnitCoreModuleData>& CUnitCoreModuleData::NeedleSetupItems()
{
    // None of these rows sets .init, .empty or .lines, so those keys take ItemRow's defaults.
    // ApplyHeight's gate starts at 0.001, so a height of zero lies outside it, while every other
    // gate here except Temperature's starts at zero. Temperature is held to 25 through 45.
    // ApplyCheck, CheckInterval and ApplyHeight report Finding::ModuleNullData, the same code the
    // table itself is built with, rather than a code of their own.
    static constexpr ItemRow<GlueNeedleRec, U> kRows[] = {
        {.id = NS_NEEDLE_NAME, .name = "NeedleName", .setter = "PriSetNeedleName", .own = &U::PriSetNeedleName},
        {.id = NS_TEMPERATURE, .name = "Temperature", .setter = "PriSetTemperature", .field = &GN::Temperature, .gate = ItemRange(25, 45), .code = Finding::ModuleHeadTemperature},
        {.id = NS_PRESSURE, .name = "Pressure", .setter = "PriSetPressure", .field = &GN::Pressure, .gate = ItemRange(0, 350), .code = Finding::ModuleHeadPressure},
        {.id = NS_GLUE_NAME, .name = "GlueName", .setter = "PriSetGlueName", .field = ItemText<&GN::GlueName>(), .gate = ItemLength(0, 64), .code = Finding::ModuleGlueName},
        {.id = NS_STROKE_HEIGHT, .name = "StrokeHeight", .setter = "PriSetStrokeHeight", .field = &GN::StrokeHeight, .gate = ItemRange(0, 3), .code = Finding::ModuleStrokeHeight},
        {.id = NS_LOWER_POSITION_TIMER, .name = "LowerPositionTimer", .setter = "PriSetLowerPositionTimer", .field = &GN::LowerPositionTimer, .gate = ItemRange(0, 0.99), .code = Finding::ModuleLowerPositionTimer},
        {.id = NS_UPPER_POSITION_TIMER, .name = "UpperPositionTimer", .setter = "PriSetUpperPositionTimer", .field = &GN::UpperPositionTimer, .gate = ItemRange(0, 0.99), .code = Finding::ModuleUpperPositionTimer},
        {.id = NS_LIQUID_TYPE, .name = "LiquidType", .setter = "PriSetLiquidType", .field = &GN::LiquidType, .gate = ItemRange(0, 1), .code = Finding::ModuleLiquidType},
        {.id = NS_PRESSURE_DELAY_TIMER, .name = "PressureDelayTimer", .setter = "PriSetDelayTime", .field = &GN::PressureDelayTimer, .gate = ItemRange(0, 200), .code = Finding::ModulePressureDelayTimer},
        {.id = NS_APPLY_CHECK, .name = "ApplyCheck", .setter = "PriSetApplyCheck", .field = &GN::ApplyCheck, .gate = ItemRange(0, 1), .code = Finding::ModuleNullData},
        {.id = NS_CHECK_INTERVAL, .name = "CheckInterval", .setter = "PriSetCheckInterval", .field = &GN::CheckInterval, .gate = ItemRange(0, 1000), .code = Finding::ModuleNullData},
        {.id = NS_APPLY_HEIGHT, .name = "ApplyHeight", .setter = "PriSetApplyHeight", .field = &GN::ApplyHeight, .gate = ItemRange(0.001, 5.0), .code = Finding::ModuleNullData},
    };
    // Both GlueNeedleRec tables, this one and NEEDLEAVAIL, use a fixed section name with no %d.
    // The table's record type must match the row type declared above.
    static const ItemTable<GlueNeedleRec, U> kTable{"MACHINECONFIG.NEEDLESETUP", kRows, Finding::ModuleNullData};
    return kTable;
}

// Builds the MACHINECONFIG.NEEDLEAVAIL rows once and, like NeedleSetupItems, works on
// GlueNeedleRec. NeedleAvailable and NeedleType have no field and depend on their own functions.
// NeedleDiameter and NeedleInterval are stored by field under the kMissing rule.
const ItemTable<GlueNeedleRec, CUnitCoreModuleData>& CUnitCoreModuleData::NeedleAvailItems()
{
    // The .setter text need not match the name of the .own function. Here NeedleAvailable gives
    // "PriSet1NeedleAvail" but points at PriSetNeedleAvailable, just as Nest2 gives "PriSetNest2"
    // and points at PriSetNest. NeedleDiameter's gate starts at 0.2, so a zero diameter falls
    // outside it, whereas NeedleInterval's gate starts at 0 and admits zero.
    static constexpr ItemRow<GlueNeedleRec, U> kRows[] = {
        {.id = NA_NEEDLE_AVAILABLE, .name = "NeedleAvailable", .setter = "PriSet1NeedleAvail", .own = &U::PriSetNeedleAvailable},
        {.id = NA_NEEDLE_TYPE, .name = "NeedleType", .setter = "PriSetNeedleType", .own = &U::PriSetNeedleType},
        {.id = NA_NEEDLE_DIAMETER, .name = "NeedleDiameter", .setter = "PriSetNeedleDiameter", .field = &GN::NeedleDiameter, .empty = kMissing, .gate = ItemRange(0.2, 1.5), .code = Finding::ModuleNeedleDiameter},
        {.id = NA_NEEDLE_INTERVAL, .name = "NeedleInterval", .setter = "PriSetNeedleInterval", .field = &GN::NeedleInterval, .empty = kMissing, .gate = ItemRange(0, 3.0), .code = Finding::ModuleNeedleInterval},
    };
    // None of the four rows in this table sets .lines or .otherLineName. As in every table here,
    // the table code is Finding::ModuleNullData.
    static const ItemTable<GlueNeedleRec, U> kTable{"MACHINECONFIG.NEEDLEAVAIL", kRows, Finding::ModuleNullData};
    return kTable;
}

