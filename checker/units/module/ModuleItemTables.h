// The item tables of the machine configuration sections and the rules of
// the items that need no setter of their own. Ids are the items' numbers in
// their section's full list; a table of one machine line may skip ids.
#pragma once
#include "ItemTableReader.h"
#include "ModuleRec.h"

namespace moduleitems {

// ---- MACHINECONFIG.GENERAL ----------------------------------------------------
enum GeneralItem : int32_t {
    // Ids are fixed numbers, not positions: kGeneralItems, kGeneralItemsOtherLine and
    // kGeneralRules all key on these values, so changing one renumbers the item in every table
    // that names it.
    GEN_PANEL_FLOW = 1,
    // Module count is listed in kGeneralItems but has no row in kGeneralRules, as with
    // GEN_TARGET_HEADS_HIGH_PRODUCTIVITY.
    GEN_MODULE_COUNT = 2,
    // Id 3 has no enumerator, so the numbering jumps from 2 to 4 and none of the tables below has
    // an entry for it.
    GEN_CONVEYOR_MODE = 4,
    GEN_TARGET_CONVEYOR = 5,
    GEN_SLOTS_OCCUPIED = 6,
    GEN_SHARE_W56_NOZZLES = 7,
    // One of the two items kGeneralItemsOtherLine keeps for kinds 6 and 7; its rule is kKeep and
    // gated to 0..2.
    GEN_HIGH_PRODUCTIVITY = 8,
    // The rule for this item writes field WRNzlUse through setter PriSetWideRangeNzlMode, so the
    // item, setter and field names need not match; the id is what links them.
    GEN_WR_NZL_USE = 9,
    GEN_OPTIMIZE_PER_LANE = 10,
    GEN_TARGET_HEADS_HIGH_PRODUCTIVITY = 11,
};

// Kinds 1, 2, 8, 9.
inline constexpr ItemTableEntry kGeneralItems[] = {
    {GEN_PANEL_FLOW, "PanelFlow"},
    {GEN_MODULE_COUNT, "ModuleCount"},
    {GEN_CONVEYOR_MODE, "ConveyorMode"},
    {GEN_TARGET_CONVEYOR, "TargetConveyor"},
    {GEN_SLOTS_OCCUPIED, "NumberOfSlotsOccupiedByStackedBQRParts"},
    {GEN_SHARE_W56_NOZZLES, "ShareW56Nozzles"},
    {GEN_HIGH_PRODUCTIVITY, "HighProductivityMode"},
    {GEN_WR_NZL_USE, "WRNzlUse"},
    {GEN_OPTIMIZE_PER_LANE, "OptimizePerLane"},
    {GEN_TARGET_HEADS_HIGH_PRODUCTIVITY, "TargetHeadsHighProductivityMode"},
};
// Kinds 6, 7.
inline constexpr ItemTableEntry kGeneralItemsOtherLine[] = {
    {GEN_PANEL_FLOW, "PanelFlow"},
    {GEN_HIGH_PRODUCTIVITY, "HighProductivityMode"},
};

using MR = ModuleRec;
// Short names for the three empty-item modes so each rule row stays on one line.
constexpr auto kKeep = EmptyItem::Keep;
// kMissing appears only in kProcessRules (the first six gated tolerances and modes),
// kModuleProcessRules (PanelStopPosOffsetForPair) and kNeedleAvailRules.
constexpr auto kMissing = EmptyItem::Missing;
// Across every rule table here, only kStore rows carry a nonzero fifth column (1.0 and -0.3 for
// the panel warp limits, 0.2 and 2.5 for two solder tolerances, 1 for PnlHtMesurementMode); kKeep
// and kMissing rows always hold 0 there. Some kStore rows are also gated, so they carry both a
// value for empty and a range.
constexpr auto kStore = EmptyItem::Store;

// {id, setter, field, empty text, value stored when empty, gated, min, max, code}
inline constexpr ItemRule<ModuleRec> kGeneralRules[] = {
    {GEN_PANEL_FLOW, "PriSetBoardFlow", &MR::PanelFlow, kStore, 0, false, 0, 0, 0},
    {GEN_CONVEYOR_MODE, "PriSetConveyorMode", &MR::ConveyorMode, kStore, 0, false, 0, 0, 0},
    {GEN_TARGET_CONVEYOR, "PriSetTargetConveyor", &MR::TargetConveyor, kStore, 0, false, 0, 0, 0},
    {GEN_SLOTS_OCCUPIED, "PriSetNumberOfSlotsOccupied", &MR::NumberOfSlotsOccupiedByStackedBQRParts, kStore, 0, false, 0, 0, 0},
    {GEN_SHARE_W56_NOZZLES, "PriSetShareW56Nozzles", &MR::ShareW56Nozzles, kKeep, 0, true, 0, 1, 0x54E1},
    {GEN_HIGH_PRODUCTIVITY, "PriSetHighProductivityMode", &MR::HighProductivityMode, kKeep, 0, true, 0, 2, 0xAB56},
    {GEN_WR_NZL_USE, "PriSetWideRangeNzlMode", &MR::WRNzlUse, kKeep, 0, true, 0, 2, 0xAB42},
    {GEN_OPTIMIZE_PER_LANE, "PriSetOptimizePerLane", &MR::OptimizePerLane, kKeep, 0, true, 0, 1, 0xAB02},
};

// ---- MACHINECONFIG.PROCESS ----------------------------------------------------
enum ProcessItem : int32_t {
    // From here ids are implicit: each enumerator is one more than the last, starting at 1, and
    // the trailing comments mark every tenth. Inserting or removing an enumerator in the middle
    // shifts every later id and breaks its match with the item's number in the section's full
    // list.
    PRC_AREA_TOLERANCE = 1,
    PRC_PITCH_TOLERANCE,
    PRC_PNL_ROTATION,
    PRC_PASS_MODE,
    PRC_PROD_FAMILY_NAME,
    PRC_AUXILIARY_UNIT_ID,
    PRC_SOFTLANDING_SPEED,
    PRC_POST_SOFTLANDING_ACCELERATION,
    PRC_BACKUP_PLATE_NAME,
    PRC_USE_AUTO_BACKUP_PIN,  // 10
    PRC_BACKUP_PIN_AREA_Y1,
    PRC_BACKUP_PIN_AREA_Y2,
    PRC_SCAN_AREA_X,
    PRC_SCAN_AREA_Y,
    PRC_SHUTTER_SPEED,
    PRC_LIGHTING_COLOR,
    PRC_LIGHTING_PATTERN,
    PRC_PNL_CONVEYANCE_SPD,
    PRC_PNL_CLAMP_TORQUE,
    PRC_BTM_SIDE_PART_HEIGHT,  // 20
    PRC_PLACED_PARTS_HEIGHT,
    PRC_DO_APPLY_CHECK,
    PRC_DECELERATE_MODULE_NO,
    PRC_PNL_CONVEYANCE_SPD_AFTER,
    PRC_OPERATION_MODE,
    PRC_REFERENCE_MODE,
    PRC_RETRY_PANEL_EDGE,
    PRC_RETRY_PANEL_EDGE_TOLERANCE,
    PRC_CHECK_AFTER_CLAMP,
    PRC_DO_ADVANCE_PICKUP,  // 30
    PRC_REJECT_TRAY,
    // The rule for this item writes MR::MachineOverhangSubstrateTransfer, a different field from
    // the one MP_OVERHANG_SUBSTRATE_TRANSFER writes (ModuleOverhangSubstrateTransfer); both are
    // gated 0..1.
    PRC_INNER_PALLET_HEIGHT,
    PRC_OVERHANG_SUBSTRATE_TRANSFER,
    PRC_AMOUNT_OF_PROTRUSION_L,
    PRC_AMOUNT_OF_PROTRUSION_R,
    // The two warp-limit rules are the only kStore rows in this section with nonzero values for
    // empty: 1.0 for the upper limit and -0.3 for the lower, with no range gate on either.
    PRC_PNL_WARP_UPPER,
    PRC_PNL_WARP_LOWER,
    PRC_DIP_VACUUM_OFF,
    PRC_PANEL_PUSHER_WIDTH,
    PRC_SKIP_ON_INSPECTION_NG,  // 40
    PRC_FOREIGN_OBJECT_DETECTED,
    PRC_PASS_SENSOR_SENSITIVITY,
    // The three solder tolerances are kStore and gated at once: SolderQTolerance stores 2.5 when
    // empty and carries the range 0..15.0, while area and pitch use 0..10.0 and store 0 and 0.2.
    PRC_SOLDER_AREA_TOLERANCE,
    PRC_SOLDER_PITCH_TOLERANCE,
    PRC_SOLDER_Q_TOLERANCE,
    PRC_STOP_POS_LEARN_FUNC,
    // This item's setter is PriSetK7OnlyGlobalBackupPin, a name unlike the item's; only the shared
    // id ties the two together.
    PRC_BACKUP_PINS_NO_PARTS,
    PRC_PREVENT_REJECT_DROP,
    // Fix placement pitch has no rule, so id 49 is the last one skipped before the final rule row,
    // CheckMarkPitchesSameBoards.
    PRC_FIX_PLACEMENT_PITCH,
    PRC_CHECK_MARK_PITCHES,  // 50
};

// Every kind.
inline constexpr ItemTableEntry kProcessItems[] = {
    {PRC_AREA_TOLERANCE, "AreaTolerance"},
    {PRC_PITCH_TOLERANCE, "PitchTolerance"},
    {PRC_PNL_ROTATION, "PnlRotation"},
    {PRC_PASS_MODE, "PassMode"},
    {PRC_PROD_FAMILY_NAME, "ProdFamilyName"},
    {PRC_AUXILIARY_UNIT_ID, "AuxiliaryUnitId"},
    {PRC_SOFTLANDING_SPEED, "SoftlandingSpeed"},
    {PRC_POST_SOFTLANDING_ACCELERATION, "PostSoftlandingAcceleration"},
    {PRC_BACKUP_PLATE_NAME, "BackupPlateName"},
    {PRC_USE_AUTO_BACKUP_PIN, "UseAutoBackupPin"},
    {PRC_BACKUP_PIN_AREA_Y1, "BackupPinProhibitedAreaY1"},
    {PRC_BACKUP_PIN_AREA_Y2, "BackupPinProhibitedAreaY2"},
    {PRC_SCAN_AREA_X, "ScanAreaX"},
    {PRC_SCAN_AREA_Y, "ScanAreaY"},
    {PRC_SHUTTER_SPEED, "ShutterSpeed"},
    {PRC_LIGHTING_COLOR, "LightingColor"},
    {PRC_LIGHTING_PATTERN, "LightingPattern"},
    {PRC_PNL_CONVEYANCE_SPD, "PnlConveyanceSpd"},
    {PRC_PNL_CLAMP_TORQUE, "PnlClampTorque"},
    {PRC_BTM_SIDE_PART_HEIGHT, "BtmSidePartHeight"},
    {PRC_PLACED_PARTS_HEIGHT, "PlacedPartsHeight"},
    {PRC_DO_APPLY_CHECK, "DoApplyCheck"},
    {PRC_DECELERATE_MODULE_NO, "DecelerateModuleNo"},
    {PRC_PNL_CONVEYANCE_SPD_AFTER, "PnlConveyanceSpdAfter"},
    {PRC_OPERATION_MODE, "OperationMode"},
    {PRC_REFERENCE_MODE, "ReferenceMode"},
    {PRC_RETRY_PANEL_EDGE, "RetryPanelEdge"},
    {PRC_RETRY_PANEL_EDGE_TOLERANCE, "RetryPanelEdgeTolerance"},
    {PRC_CHECK_AFTER_CLAMP, "CheckAfterClamp"},
    {PRC_DO_ADVANCE_PICKUP, "DoAdvancePickup"},
    {PRC_REJECT_TRAY, "RejectTray"},
    {PRC_INNER_PALLET_HEIGHT, "InnerPalletHeight"},
    {PRC_OVERHANG_SUBSTRATE_TRANSFER, "OverhangSubstrateTransfer"},
    {PRC_AMOUNT_OF_PROTRUSION_L, "AmountOfProtrusionL"},
    {PRC_AMOUNT_OF_PROTRUSION_R, "AmountOfProtrusionR"},
    {PRC_PNL_WARP_UPPER, "PnlWarpCheckUpperLimit"},
    {PRC_PNL_WARP_LOWER, "PnlWarpCheckLowerLimit"},
    {PRC_DIP_VACUUM_OFF, "DipVacuumOffForErrors"},
    {PRC_PANEL_PUSHER_WIDTH, "PanelPusherWidth"},
    {PRC_SKIP_ON_INSPECTION_NG, "DoSkipOnInspectionNG"},
    {PRC_FOREIGN_OBJECT_DETECTED, "ForeignObjectDetected"},
    {PRC_PASS_SENSOR_SENSITIVITY, "PnlPassSensorSensitivity"},
    {PRC_SOLDER_AREA_TOLERANCE, "SolderAreaTolerance"},
    {PRC_SOLDER_PITCH_TOLERANCE, "SolderPitchTolerance"},
    {PRC_SOLDER_Q_TOLERANCE, "SolderQTolerance"},
    {PRC_STOP_POS_LEARN_FUNC, "PanelStopPosLearnFunc"},
    {PRC_BACKUP_PINS_NO_PARTS, "BackupPinsWithNoPartsSpecified"},
    {PRC_PREVENT_REJECT_DROP, "PreventRejectPartDropMode"},
    {PRC_FIX_PLACEMENT_PITCH, "FixPlacementPitch"},
    {PRC_CHECK_MARK_PITCHES, "CheckMarkPitchesSameBoards"},
};

// Rows follow ascending id but skip twelve of the fifty items, among them ProdFamilyName,
// BackupPlateName, the conveyance speeds and clamp torque; such ids simply have no rule. Gated
// rows mix integer ranges for mode-like items (PnlRotation 0..3) with decimal ones for measured
// items (PostSoftlandingAcceleration 0..100.0); ungated rows hold zeros in min, max and code.
inline constexpr ItemRule<ModuleRec> kProcessRules[] = {
    {PRC_AREA_TOLERANCE, "PriSetAreaTolerance", &MR::AreaTolerance, kMissing, 0, true, 0, 10.0, 0x540B},
    {PRC_PITCH_TOLERANCE, "PriSetPitchTolerance", &MR::PitchTolerance, kMissing, 0, true, 0, 10.0, 0x540C},
    {PRC_PNL_ROTATION, "PriSetPnlRotation", &MR::PnlRotation, kMissing, 0, true, 0, 3, 0x540D},
    {PRC_PASS_MODE, "PriSetPassMode", &MR::PassMode, kMissing, 0, true, 0, 2, 0x5415},
    {PRC_SOFTLANDING_SPEED, "PriSetSoftLandingSpeed", &MR::SoftlandingSpeed, kMissing, 0, true, 0, 10.0, 0x5416},
    {PRC_POST_SOFTLANDING_ACCELERATION, "PriSetPostSoftLandingAcceleration", &MR::PostSoftlandingAcceleration, kMissing, 0, true, 0, 100.0, 0x5417},
    {PRC_USE_AUTO_BACKUP_PIN, "PriSetUseAutoBackupPin", &MR::UseAutoBackupPin, kKeep, 0, true, 0, 1, 0x541D},
    {PRC_BACKUP_PIN_AREA_Y1, "PriSetBackupPinProhibitedAreaY1", &MR::BackupPinProhibitedAreaY1, kKeep, 0, false, 0, 0, 0},
    {PRC_SCAN_AREA_X, "PriSetPanelEdgeScanAreaX", &MR::ScanAreaX, kKeep, 0, false, 0, 0, 0},
    {PRC_SCAN_AREA_Y, "PriSetPanelEdgeScanAreaY", &MR::ScanAreaY, kKeep, 0, false, 0, 0, 0},
    {PRC_SHUTTER_SPEED, "PriSetPanelEdgeShutterSpeed", &MR::ShutterSpeed, kKeep, 0, false, 0, 0, 0},
    {PRC_LIGHTING_COLOR, "PriSetPanelEdgeLightingColor", &MR::LightingColor, kKeep, 0, false, 0, 0, 0},
    {PRC_LIGHTING_PATTERN, "PriSetPaneledgeLightingPattern", &MR::LightingPattern, kKeep, 0, false, 0, 0, 0},
    {PRC_PLACED_PARTS_HEIGHT, "PriSetPlacedPartsHeight", &MR::PlacedPartsHeight, kKeep, 0, false, 0, 0, 0},
    {PRC_DO_APPLY_CHECK, "PriSetDoApplyCheck", &MR::DoApplyCheck, kKeep, 0, true, 0, 1, 0x5453},
    {PRC_OPERATION_MODE, "PriSetOperationMode", &MR::OperationMode, kKeep, 0, true, 0, 2, 0x546F},
    {PRC_REFERENCE_MODE, "PriSetReferenceMode", &MR::ReferenceMode, kKeep, 0, true, 0, 1, 0x5473},
    {PRC_RETRY_PANEL_EDGE, "PriSetRetryPanelEdge", &MR::RetryPanelEdge, kKeep, 0, true, 0, 1, 0x5470},
    {PRC_CHECK_AFTER_CLAMP, "PriSetCheckAfterClamp", &MR::CheckAfterClamp, kKeep, 0, true, 0, 1, 0x5472},
    {PRC_DO_ADVANCE_PICKUP, "PriSetDoAdvancePickup", &MR::DoAdvancePickup, kKeep, 0, true, 0, 1, 0x5475},
    {PRC_REJECT_TRAY, "PriSetRejectTray", &MR::RejectTray, kKeep, 0, true, 0, 2, 0x54C3},
    {PRC_INNER_PALLET_HEIGHT, "PriSetInnerPalletHeight", &MR::InnerPalletHeight, kKeep, 0, true, 0, 12.0, 0x54A0},
    {PRC_OVERHANG_SUBSTRATE_TRANSFER, "PriSetMachineProtrusionTransferCtrl", &MR::MachineOverhangSubstrateTransfer, kKeep, 0, true, 0, 1, 0x54BD},
    {PRC_AMOUNT_OF_PROTRUSION_L, "PriSetMachineAmountProtrusionL", &MR::AmountOfProtrusionL, kKeep, 0, true, 0, 30.0, 0x54BF},
    {PRC_AMOUNT_OF_PROTRUSION_R, "PriSetMachineAmountProtrusionR", &MR::AmountOfProtrusionR, kKeep, 0, true, 0, 30.0, 0x54C0},
    {PRC_PNL_WARP_UPPER, "PriSetPnlWarpCheckUpperLimit", &MR::PnlWarpCheckUpperLimit, kStore, 1.0, false, 0, 0, 0},
    {PRC_PNL_WARP_LOWER, "PriSetPnlWarpCheckLowerLimit", &MR::PnlWarpCheckLowerLimit, kStore, -0.3, false, 0, 0, 0},
    {PRC_DIP_VACUUM_OFF, "PriSetVacuumOffForErrors", &MR::DipVacuumOffForErrors, kKeep, 0, true, 0, 1, 0x54CC},
    {PRC_PANEL_PUSHER_WIDTH, "PriSetPanelPusherWidth", &MR::PanelPusherWidth, kStore, 0, false, 0, 0, 0},
    {PRC_SKIP_ON_INSPECTION_NG, "PriSetSkipOnInspectionNG", &MR::DoSkipOnInspectionNG, kKeep, 0, true, 0, 2, 0x54EA},
    {PRC_FOREIGN_OBJECT_DETECTED, "PriSetForeignObjectDetected", &MR::ForeignObjectDetected, kKeep, 0, true, 0, 1, 0x54EB},
    {PRC_PASS_SENSOR_SENSITIVITY, "PriSetPnlPasSensorSensitivity", &MR::PnlPassSensorSensitivity, kKeep, 0, true, 0, 3, 0x54F7},
    {PRC_SOLDER_AREA_TOLERANCE, "PriSetSolderAreaTolerance", &MR::SolderAreaTolerance, kStore, 0, true, 0, 10.0, 0xAB20},
    {PRC_SOLDER_PITCH_TOLERANCE, "PriSetSolderPitchTolerance", &MR::SolderPitchTolerance, kStore, 0.2, true, 0, 10.0, 0xAB21},
    {PRC_SOLDER_Q_TOLERANCE, "PriSetSolderQAngleTolerance", &MR::SolderQTolerance, kStore, 2.5, true, 0, 15.0, 0xAB22},
    {PRC_BACKUP_PINS_NO_PARTS, "PriSetK7OnlyGlobalBackupPin", &MR::BackupPinsWithNoPartsSpecified, kStore, 0, true, 0, 1, 0xAB14},
    {PRC_PREVENT_REJECT_DROP, "PriSetPreRejectPartDropMode", &MR::PreventRejectPartDropMode, kStore, 0, true, 0, 1, 0xAB41},
    {PRC_CHECK_MARK_PITCHES, "PriSetCheckMarkPitchesSameBoards", &MR::CheckMarkPitchesSameBoards, kKeep, 0, true, 0, 1, 0xAB5F},
};

// ---- MACHINECONFIG.MODULES.%d.GENERAL -----------------------------------------
enum ModuleGeneralItem : int32_t {
    // Ids run implicitly from 1 to 42 (MG_OPERATION_TYPE), with trailing comments at 10, 20, 30
    // and 40; the same renumbering hazard holds as in ProcessItem.
    MG_MODULE_TYPE = 1,
    MG_HEAD_TYPE1,
    MG_HEAD_TYPE2,
    MG_STAGE_TYPE1,
    MG_STAGE_TYPE2,
    MG_NEST1,
    MG_NEST2,
    MG_NEST3,
    MG_NEST4,
    MG_NEST5,  // 10
    MG_NEST6,
    MG_TOOL_STATION1,
    MG_TOOL_STATION2,
    MG_AUTO_TOOL1,
    MG_AUTO_TOOL2,
    MG_COPLANARITY1,
    MG_COPLANARITY2,
    // Kinds 1, 2, 8 and 9 read the first camera type under the bare name CAMERATYPE, while kinds 6
    // and 7 read it as CAMERATYPE1 beside CAMERATYPE2. Both tables map to this same id, so one
    // rule serves either spelling. PartSensor, PartSensorType, TVRStand and the adapter names
    // follow the same pattern.
    MG_CAMERA_TYPE1,
    MG_CAMERA_TYPE2,
    MG_CAMERA_POS1,  // 20
    MG_CAMERA_POS2,
    // Like MG_MODULE_TYPE, conveyor type is named only in kModuleGeneralItems; kinds 6 and 7 skip
    // it, as they skip the items from MG_PANEL_HEIGHT_SENSOR on other than fine-Q mode and the TVR
    // stands.
    MG_CONVEYOR_TYPE,
    // Part sensor 2 and its type have kKeep, ungated rules while the first sensor's items have
    // none; kinds 1, 2, 8 and 9 never name the second sensor.
    MG_PART_SENSOR1,
    MG_PART_SENSOR2,
    MG_ADAPTER_MA,
    MG_ADAPTER_MB,
    MG_ADAPTER_MC,
    MG_ADAPTER_LA,
    MG_ADAPTER_LB,
    MG_PART_SENSOR_TYPE1,  // 30
    MG_PART_SENSOR_TYPE2,
    MG_PANEL_HEIGHT_SENSOR,
    MG_V_ADVANCE,
    MG_SEPARATED_REJECT_BOX,
    MG_SUPPORTS_1_5INCH,
    MG_FINE_Q_MODE,
    MG_LCR_UNIT,
    MG_SUPPORT_KN2,
    MG_SHIFT_PRODUCTION,
    MG_TVR_STAND1,  // 40
    MG_TVR_STAND2,
    MG_OPERATION_TYPE,
};

// Kinds 1, 2, 8, 9.
inline constexpr ItemTableEntry kModuleGeneralItems[] = {
    {MG_MODULE_TYPE, "ModuleType"},
    {MG_HEAD_TYPE1, "HeadType1"},
    {MG_STAGE_TYPE1, "StageType1"},
    {MG_NEST1, "Nest1"},
    {MG_TOOL_STATION1, "AutotoolStation1"},
    {MG_AUTO_TOOL1, "Autotool1"},
    {MG_COPLANARITY1, "Coplanarity1"},
    {MG_CAMERA_TYPE1, "CAMERATYPE"},
    {MG_CAMERA_POS1, "CAMERAPOS"},
    {MG_CONVEYOR_TYPE, "ConveyorType"},
    {MG_PART_SENSOR1, "PartSensor"},
    {MG_ADAPTER_MA, "AdapterMA"},
    {MG_ADAPTER_MB, "AdapterMB"},
    {MG_ADAPTER_MC, "AdapterMC"},
    {MG_ADAPTER_LA, "AdapterLA"},
    {MG_ADAPTER_LB, "AdapterLB"},
    {MG_PART_SENSOR_TYPE1, "PartSensorType"},
    {MG_PANEL_HEIGHT_SENSOR, "PanelHeightSensor"},
    {MG_V_ADVANCE, "VAdvance"},
    {MG_SEPARATED_REJECT_BOX, "SeparatedRejectBox"},
    {MG_SUPPORTS_1_5INCH, "Supports1_5inchParts"},
    {MG_FINE_Q_MODE, "FineQMode"},
    {MG_LCR_UNIT, "LCRUnit"},
    {MG_SUPPORT_KN2, "SupportsT68KVKN2Camera"},
    {MG_SHIFT_PRODUCTION, "ShiftProduction"},
    {MG_TVR_STAND1, "TVRStand"},
    {MG_OPERATION_TYPE, "OperationType"},
};
// Kinds 6, 7.
inline constexpr ItemTableEntry kModuleGeneralItemsOtherLine[] = {
    {MG_HEAD_TYPE1, "HeadType1"},
    {MG_HEAD_TYPE2, "HeadType2"},
    {MG_STAGE_TYPE1, "StageType1"},
    {MG_STAGE_TYPE2, "StageType2"},
    {MG_NEST1, "Nest1"},
    {MG_NEST2, "Nest2"},
    {MG_NEST3, "Nest3"},
    {MG_NEST4, "Nest4"},
    {MG_NEST5, "Nest5"},
    {MG_NEST6, "Nest6"},
    {MG_TOOL_STATION1, "AutotoolStation1"},
    {MG_TOOL_STATION2, "AutotoolStation2"},
    {MG_AUTO_TOOL1, "Autotool1"},
    {MG_AUTO_TOOL2, "Autotool2"},
    {MG_COPLANARITY1, "Coplanarity1"},
    {MG_COPLANARITY2, "Coplanarity2"},
    {MG_CAMERA_TYPE1, "CAMERATYPE1"},
    {MG_CAMERA_TYPE2, "CAMERATYPE2"},
    {MG_CAMERA_POS1, "CAMERAPOS1"},
    {MG_CAMERA_POS2, "CAMERAPOS2"},
    {MG_PART_SENSOR1, "PartSensor1"},
    {MG_PART_SENSOR2, "PartSensor2"},
    {MG_ADAPTER_MA, "AdapterMA1"},
    {MG_ADAPTER_MB, "AdapterMB1"},
    {MG_ADAPTER_MC, "AdapterMC1"},
    {MG_ADAPTER_LA, "AdapterLA1"},
    {MG_ADAPTER_LB, "AdapterLB1"},
    {MG_PART_SENSOR_TYPE1, "PartSensorType1"},
    {MG_PART_SENSOR_TYPE2, "PartSensorType2"},
    {MG_FINE_Q_MODE, "FineQMode"},
    {MG_TVR_STAND1, "TVRStand1"},
    {MG_TVR_STAND2, "TVRStand2"},
};

// Only sixteen of the 42 ids have rules. Camera type and position rules are kStore with 0 and no
// gate, the part sensor 2 rules are kKeep with no gate, and both TVR stand rules are kStore yet
// gated 0..1 under one shared code.
inline constexpr ItemRule<ModuleRec> kModuleGeneralRules[] = {
    {MG_COPLANARITY1, "PriSetCoplanarity1", &MR::Coplanarity1, kKeep, 0, true, 0, 3, 0x5434},
    {MG_COPLANARITY2, "PriSetCoplanarity2", &MR::Coplanarity2, kKeep, 0, true, 0, 3, 0x5435},
    {MG_CAMERA_TYPE1, "PriSetCameraType1", &MR::CAMERATYPE1, kStore, 0, false, 0, 0, 0},
    {MG_CAMERA_TYPE2, "PriSetCameraType2", &MR::CAMERATYPE2, kStore, 0, false, 0, 0, 0},
    {MG_CAMERA_POS1, "PriSetCameraPos1", &MR::CAMERAPOS1, kStore, 0, false, 0, 0, 0},
    {MG_CAMERA_POS2, "PriSetCameraPos2", &MR::CAMERAPOS2, kStore, 0, false, 0, 0, 0},
    {MG_PART_SENSOR2, "PriSetPartSensor2", &MR::PartSensor2, kKeep, 0, false, 0, 0, 0},
    {MG_PART_SENSOR_TYPE2, "PriSetPartSensorType2", &MR::PartSensorType2, kKeep, 0, false, 0, 0, 0},
    {MG_V_ADVANCE, "PriSetVAdvance", &MR::VAdvance, kKeep, 0, true, 0, 1, 0x5482},
    {MG_SUPPORTS_1_5INCH, "PriSetSupports1_5inch", &MR::Supports1_5inchParts, kKeep, 0, true, 0, 1, 0xAB1D},
    {MG_LCR_UNIT, "PriSetLCRUnit", &MR::LCRUnit, kKeep, 0, true, 0, 1, 0xAB16},
    {MG_SUPPORT_KN2, "PriSetSupportKN2", &MR::SupportsT68KVKN2Camera, kKeep, 0, true, 0, 1, 0xAB75},
    {MG_SHIFT_PRODUCTION, "PriSetShiftProduction", &MR::ShiftProduction, kKeep, 0, true, 0, 1, 0xAB32},
    {MG_TVR_STAND1, "PriSetTVRStand1", &MR::TVRStand1, kStore, 0, true, 0, 1, 0xAB2B},
    {MG_TVR_STAND2, "PriSetTVRStand2", &MR::TVRStand2, kStore, 0, true, 0, 1, 0xAB2B},
    {MG_OPERATION_TYPE, "PriSetW36OperationType", &MR::OperationType, kKeep, 0, true, 0, 1, 0xAB57},
};

// ---- MACHINECONFIG.MODULES.%d.PROCESS -----------------------------------------
enum ModuleProcessItem : int32_t {
    // Paired module production is in kModuleProcessItems but has no rule; kinds 6 and 7 read only
    // the first stop position offset.
    MP_PAIRED_MODULE_PRODUCTION = 1,
    MP_STOP_POS_OFFSET_FOR_PAIR,
    MP_STOP_POS_OFFSET_FOR_PAIR2,
    MP_OVERHANG_SUBSTRATE_TRANSFER,
    MP_PNL_HT_MESUREMENT_MODE,
};

// Kinds 1, 2.
inline constexpr ItemTableEntry kModuleProcessItems[] = {
    {MP_PAIRED_MODULE_PRODUCTION, "PairedModuleProduction"},
    {MP_STOP_POS_OFFSET_FOR_PAIR, "PanelStopPosOffsetForPair"},
    {MP_STOP_POS_OFFSET_FOR_PAIR2, "PanelStopPosOffsetForPair2"},
    {MP_OVERHANG_SUBSTRATE_TRANSFER, "OverhangSubstrateTransfer"},
    {MP_PNL_HT_MESUREMENT_MODE, "PnlHtMesurementMode"},
};
// Kinds 6, 7.
inline constexpr ItemTableEntry kModuleProcessItemsOtherLine[] = {
    {MP_STOP_POS_OFFSET_FOR_PAIR, "PanelStopPosOffsetForPair"},
};

// Both stop position offsets are gated to -300.0..300.0 under one shared code; the first is
// kMissing and the second kKeep. PnlHtMesurementMode is the only ungated row here and stores 1
// when empty.
inline constexpr ItemRule<ModuleRec> kModuleProcessRules[] = {
    {MP_STOP_POS_OFFSET_FOR_PAIR, "PriSetPanelStopPosOffsetForPair", &MR::PanelStopPosOffsetForPair, kMissing, 0, true, -300.0, 300.0, 0x541B},
    {MP_STOP_POS_OFFSET_FOR_PAIR2, "PriSetPanelStopPosOffsetForPair2", &MR::PanelStopPosOffsetForPair2, kKeep, 0, true, -300.0, 300.0, 0x541B},
    {MP_OVERHANG_SUBSTRATE_TRANSFER, "PriSetModuleProtrusionTransferCtrl", &MR::ModuleOverhangSubstrateTransfer, kKeep, 0, true, 0, 1, 0x54BE},
    {MP_PNL_HT_MESUREMENT_MODE, "PriSetPnlHtMesurementMode", &MR::PnlHtMesurementMode, kStore, 1, false, 0, 0, 0},
};

// ---- MACHINECONFIG.NEEDLESETUP and NEEDLEAVAIL --------------------------------
enum NeedleSetupItem : int32_t {
    // NeedleSetupItem and NeedleAvailItem each number from 1 and both rule tables write
    // GlueNeedleRec fields, so ids overlap: id 3 is NS_PRESSURE in one and NA_NEEDLE_DIAMETER in
    // the other, and an id means nothing without its table.
    NS_NEEDLE_NAME = 1,
    NS_TEMPERATURE,
    NS_PRESSURE,
    NS_GLUE_NAME,
    NS_STROKE_HEIGHT,
    NS_LOWER_POSITION_TIMER,
    NS_UPPER_POSITION_TIMER,
    NS_LIQUID_TYPE,
    NS_PRESSURE_DELAY_TIMER,
    NS_APPLY_CHECK,  // 10
    NS_CHECK_INTERVAL,
    NS_APPLY_HEIGHT,
};

// No kind comment on this table; all twelve ids appear in order.
inline constexpr ItemTableEntry kNeedleSetupItems[] = {
    {NS_NEEDLE_NAME, "NeedleName"},
    {NS_TEMPERATURE, "Temperature"},
    {NS_PRESSURE, "Pressure"},
    {NS_GLUE_NAME, "GlueName"},
    {NS_STROKE_HEIGHT, "StrokeHeight"},
    {NS_LOWER_POSITION_TIMER, "LowerPositionTimer"},
    {NS_UPPER_POSITION_TIMER, "UpperPositionTimer"},
    {NS_LIQUID_TYPE, "LiquidType"},
    {NS_PRESSURE_DELAY_TIMER, "PressureDelayTimer"},
    {NS_APPLY_CHECK, "ApplyCheck"},
    {NS_CHECK_INTERVAL, "CheckInterval"},
    {NS_APPLY_HEIGHT, "ApplyHeight"},
};

using GN = GlueNeedleRec;
// Every row is kKeep and gated, and the two name items have no rule. Lower bounds are not all
// zero: Temperature has 25..45 and ApplyHeight 0.001..5.0, so a zero value lies outside both
// ranges. The three apply-check items share one code.
inline constexpr ItemRule<GlueNeedleRec> kNeedleSetupRules[] = {
    {NS_TEMPERATURE, "PriSetTemperature", &GN::Temperature, kKeep, 0, true, 25, 45, 0x5424},
    {NS_PRESSURE, "PriSetPressure", &GN::Pressure, kKeep, 0, true, 0, 350, 0x5425},
    {NS_STROKE_HEIGHT, "PriSetStrokeHeight", &GN::StrokeHeight, kKeep, 0, true, 0, 3, 0x5427},
    {NS_LOWER_POSITION_TIMER, "PriSetLowerPositionTimer", &GN::LowerPositionTimer, kKeep, 0, true, 0, 0.99, 0x5428},
    {NS_UPPER_POSITION_TIMER, "PriSetUpperPositionTimer", &GN::UpperPositionTimer, kKeep, 0, true, 0, 0.99, 0x5429},
    {NS_LIQUID_TYPE, "PriSetLiquidType", &GN::LiquidType, kKeep, 0, true, 0, 1, 0x54E4},
    {NS_PRESSURE_DELAY_TIMER, "PriSetDelayTime", &GN::PressureDelayTimer, kKeep, 0, true, 0, 200, 0x54E5},
    {NS_APPLY_CHECK, "PriSetApplyCheck", &GN::ApplyCheck, kKeep, 0, true, 0, 1, 0x5401},
    {NS_CHECK_INTERVAL, "PriSetCheckInterval", &GN::CheckInterval, kKeep, 0, true, 0, 1000, 0x5401},
    {NS_APPLY_HEIGHT, "PriSetApplyHeight", &GN::ApplyHeight, kKeep, 0, true, 0.001, 5.0, 0x5401},
};

enum NeedleAvailItem : int32_t {
    NA_NEEDLE_AVAILABLE = 1,
    NA_NEEDLE_TYPE,
    NA_NEEDLE_DIAMETER,
    NA_NEEDLE_INTERVAL,
};

inline constexpr ItemTableEntry kNeedleAvailItems[] = {
    {NA_NEEDLE_AVAILABLE, "NeedleAvailable"},
    {NA_NEEDLE_TYPE, "NeedleType"},
    {NA_NEEDLE_DIAMETER, "NeedleDiameter"},
    {NA_NEEDLE_INTERVAL, "NeedleInterval"},
};

// Only diameter and interval have rules, both kMissing; diameter is gated to 0.2..1.5 and interval
// to 0..3.0. The availability flag and needle type have none.
inline constexpr ItemRule<GlueNeedleRec> kNeedleAvailRules[] = {
    {NA_NEEDLE_DIAMETER, "PriSetNeedleDiameter", &GN::NeedleDiameter, kMissing, 0, true, 0.2, 1.5, 0x542C},
    {NA_NEEDLE_INTERVAL, "PriSetNeedleInterval", &GN::NeedleInterval, kMissing, 0, true, 0, 3.0, 0x542D},
};

}  // namespace moduleitems
