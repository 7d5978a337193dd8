// The module configuration record of one unit and the records of its two
// glue needles, with their initialisers. Plain data, taken from the unit's
// program area: no constructor, no destructor.
#pragma once
#include <cstdint>
#include <type_traits>

// Settings of one glue needle. InitGlueNeedleRec zeroes the record and then fills it from the
// needle set-up rows and then the needle availability rows. InitModuleRec applies that to both
// entries of ModuleRec::GlueNeedle.
struct GlueNeedleRec {
    int16_t Temperature;
    int16_t Pressure;
    int16_t StrokeHeight;
    int32_t NeedleType;  // 1 single, 2 twin
    double NeedleDiameter;
    double NeedleInterval;
    double LowerPositionTimer;
    double UpperPositionTimer;
    // Both names are fixed char buffers. The record is memset to zero before the rows are applied,
    // so a name that no row sets stays empty.
    char NeedleName[32];
    char GlueName[68];
    int16_t LiquidType;
    int16_t PressureDelayTimer;
    int32_t ApplyCheck;
    int16_t CheckInterval;
    double ApplyHeight;
};

// Sizes both tray-feeder adapter arrays. After all row defaults, InitModuleRec sets every entry of
// TrayFeederAdapter2 to 1, so any row value for that array is overwritten.
constexpr int kModuleAdapters = 5;      // MA, MB, MC, LA, LB
constexpr int kModuleToolNames = 4;     // auto-tool names per head
constexpr int kModuleNeedles = 2;
// Byte size of every nest, tool station and auto-tool name buffer, so a terminated name holds at
// most 35 characters.
constexpr int kModuleNameSize = 36;     // nest, tool station and tool names

// Filled in order by InitModuleRec: memset to zero, then the general, process, module general and
// module process rows, then the adapter and needle steps.
struct ModuleRec {
    int32_t PanelFlow;
    int16_t TargetConveyor;
    double AreaTolerance;
    double PitchTolerance;
    int16_t CheckMarkPitchesSameBoards;
    int16_t ModuleCount;
    int16_t PnlRotation;
    int16_t ModuleType;      // 1 K4, 2 K7; code % 100 for a module the run skips
    int16_t ModuleRevision;
    int16_t MachineType;
    int16_t ConveyorMode;
    int16_t NumberOfSlotsOccupiedByStackedBQRParts;
    int16_t HeadType1;
    int16_t HeadType2;
    int16_t StageType1;
    int16_t StageType2;
    int32_t TrayFeederAdapter1[kModuleAdapters];
    int32_t TrayFeederAdapter2[kModuleAdapters];
    int16_t PassMode;
    char ProdFamilyName[28];
    char Nest1[kModuleNameSize];
    char Nest2[kModuleNameSize];
    char Nest3[kModuleNameSize];
    char Nest4[kModuleNameSize];
    char Nest5[kModuleNameSize];
    char Nest6[kModuleNameSize];
    char AuxiliaryUnitId[256];
    char AutotoolStation1[kModuleNameSize];
    char AutotoolStation2[kModuleNameSize];
    // Four name buffers per head, each kModuleNameSize bytes. The first index selects the name and
    // runs 0..3.
    char AutoToolName1[kModuleToolNames][kModuleNameSize];
    char AutoToolName2[kModuleToolNames][kModuleNameSize];
    double SoftlandingSpeed;
    double PostSoftlandingAcceleration;
    char BackupPlateName[28];
    int16_t PnlHtMesurementMode;
    double PnlWarpCheckUpperLimit;
    double PnlWarpCheckLowerLimit;
    int32_t PairedModuleProduction;
    double PanelStopPosOffsetForPair;
    double PanelStopPosOffsetForPair2;
    int16_t UseAutoBackupPin;
    double BackupPinProhibitedAreaY1;
    double BackupPinProhibitedAreaY2;
    int16_t BackupPinsWithNoPartsSpecified;
    // Both needle records are embedded by value, so a byte copy of ModuleRec carries them along.
    // InitModuleRec re-initialises each one after the module rows.
    GlueNeedleRec GlueNeedle[kModuleNeedles];
    double ScanAreaX;
    double ScanAreaY;
    int32_t ShutterSpeed;
    int16_t LightingColor;
    int16_t LightingPattern;
    int16_t Coplanarity1;
    int16_t Coplanarity2;
    int16_t PnlConveyanceSpd;
    int16_t DecelerateModuleNo;
    int16_t PnlConveyanceSpdAfter;
    int16_t PnlClampTorque;
    int16_t BtmSidePartHeight;  // the height class 0..3
    int16_t CAMERATYPE1;
    int16_t CAMERATYPE2;
    int16_t CAMERAPOS1;
    int16_t CAMERAPOS2;
    double PlacedPartsHeight;
    int16_t ConveyorType;
    int16_t PartSensor1;
    int16_t PartSensor2;
    int16_t PartSensorType1;
    int16_t PartSensorType2;
    int16_t DoApplyCheck;
    int16_t PanelHeightSensor;
    int16_t VAdvance;
    int16_t OperationMode;
    int16_t ReferenceMode;
    int32_t RetryPanelEdge;
    double RetryPanelEdgeTolerance;
    int32_t CheckAfterClamp;
    int16_t DoAdvancePickup;
    int32_t PreventRejectPartDropMode;
    int16_t RejectTray;
    double InnerPalletHeight;
    int16_t SeparatedRejectBox;
    int16_t LCRUnit;
    int16_t ShiftProduction;
    int32_t SupportsT68KVKN2Camera;
    int32_t MachineOverhangSubstrateTransfer;
    int32_t ModuleOverhangSubstrateTransfer;
    double AmountOfProtrusionL;
    double AmountOfProtrusionR;
    int32_t PanelStopPosLearnFunc;
    int32_t DipVacuumOffForErrors;
    int16_t FineQMode;
    int16_t DoSkipOnInspectionNG;
    int16_t ForeignObjectDetected;
    double PanelPusherWidth;
    int32_t ShareW56Nozzles;
    int16_t PnlPassSensorSensitivity;
    int16_t Supports1_5inchParts;
    double SolderAreaTolerance;
    double SolderPitchTolerance;
    double SolderQTolerance;
    int16_t HighProductivityMode;
    int16_t OperationType;
    int32_t HighProductivityHead[3];  // flags of the head codes 15, 13, 17
    int16_t TVRStand1;
    int16_t TVRStand2;
    int16_t OptimizePerLane;
    int16_t WRNzlUse;
    int32_t FixPlacementPitch;
};

// Keeps the memset in InitModuleRec and raw byte copies of the record valid. A member with a
// constructor, a virtual function or mixed access would fail the build here.
static_assert(std::is_trivially_copyable_v<ModuleRec> && std::is_standard_layout_v<ModuleRec>);

// Every field 0 or empty, then the defaults; returns rec (null stays null).
ModuleRec* InitModuleRec(ModuleRec* rec);
// All zero.
GlueNeedleRec* InitGlueNeedleRec(GlueNeedleRec* rec);
