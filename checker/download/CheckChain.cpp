#include "CheckChain.h"

#include <string>
#include <string_view>

#include "CCooCoreProdProg.h"
#include "CUnitCoreBackupPinSeq.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreMarkGroupSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "PartDataUnits.h"
#include "Findings.h"

namespace checkchain {
namespace {

template <class Unit, int (Unit::*Op)(ErrRec*)>
int UnitCheck(int unitIndex, int, ErrRec* rec)
{
    Unit* unit = Unit::GetInstance(unitIndex);
    return unit ? (unit->*Op)(rec) : 0;
}

constexpr Check ChkPanelSizeX = &UnitCheck<CUnitCoreBoardData, &CUnitCoreBoardData::ChkPanelSizeX>;
constexpr Check ChkPanelSizeY = &UnitCheck<CUnitCoreBoardData, &CUnitCoreBoardData::ChkPanelSizeY>;
constexpr Check CheckPanelPaletteThickness =
    &UnitCheck<CUnitCoreBoardData, &CUnitCoreBoardData::CheckPanelPaletteThickness>;
constexpr Check CheckSysModeGroupDevice =
    &UnitCheck<CUnitCoreGroupDeviceData, &CUnitCoreGroupDeviceData::CheckSysModeGroupDevice>;

// A module check with the chain's flag or a trace id before the record.
template <int (CUnitCoreModuleData::*Op)(int, ErrRec*)>
int ModuleFlagCheck(int unitIndex, int flag, ErrRec* rec)
{
    CUnitCoreModuleData* unit = CUnitCoreModuleData::GetInstance(unitIndex);
    return unit ? (unit->*Op)(flag, rec) : 0;
}

template <int (CUnitCoreModuleData::*Op)(ErrRec*)>
constexpr Check Module = &UnitCheck<CUnitCoreModuleData, Op>;
template <int (CUnitCoreModuleData::*Op)(int, ErrRec*)>
constexpr Check ModuleWithFlag = &ModuleFlagCheck<Op>;
using M = CUnitCoreModuleData;

template <int (CUnitCoreFeederData::*Op)(ErrRec*)>
constexpr Check Feeder = &UnitCheck<CUnitCoreFeederData, Op>;
using F = CUnitCoreFeederData;
template <int (CUnitCoreNestData::*Op)(ErrRec*)>
constexpr Check Nest = &UnitCheck<CUnitCoreNestData, Op>;
using N = CUnitCoreNestData;
template <int (CUnitCoreGlueSeq::*Op)(ErrRec*)>
constexpr Check Glue = &UnitCheck<CUnitCoreGlueSeq, Op>;
using G = CUnitCoreGlueSeq;

// Checks of the placement sequences.
int ChkDipStack(int unitIndex, int, ErrRec* rec)
{
    CUnitCorePlaceSeq* unit = CUnitCorePlaceSeq::GetInstance(unitIndex);
    return unit ? unit->ChkDipStack(unit->GetTraceHandle(), rec) : 0;
}
constexpr Check CheckTallPartNozzleOrder =
    &UnitCheck<CUnitCorePlaceSeq, &CUnitCorePlaceSeq::CheckTallPartNozzleOrder>;
constexpr Check SetSumUpGrpDevPlaceSeqBoard =
    &UnitCheck<CUnitCorePlaceSeq, &CUnitCorePlaceSeq::SetSumUpGrpDevPlaceSeqBoard>;
constexpr Check CheckTVRParts = &UnitCheck<CUnitCorePlaceSeq, &CUnitCorePlaceSeq::CheckTVRParts>;
constexpr Check CheckUseNozzle = &UnitCheck<CUnitCorePlaceSeq, &CUnitCorePlaceSeq::CheckUseNozzle>;
constexpr Check CheckPlaceHeightForHead =
    &UnitCheck<CUnitCorePlaceSeq, &CUnitCorePlaceSeq::CheckPlaceHeightForHead>;
constexpr Check CheckPartReferenceFMarkLCon =
    &UnitCheck<CUnitCorePlaceSeq, &CUnitCorePlaceSeq::CheckPartReferenceFMarkLCon>;

// Checks of the marks and the mark groups.
template <int (CUnitCoreMarkSeq::*Op)(ErrRec*)>
constexpr Check Mark = &UnitCheck<CUnitCoreMarkSeq, Op>;
using MS = CUnitCoreMarkSeq;
constexpr Check CheckBackupPinPanelEdge =
    &UnitCheck<CUnitCoreBackupPinSeq, &CUnitCoreBackupPinSeq::CheckBackupPinPanelEdge>;
constexpr Check CheckMarkGroupSeq = &UnitCheck<CUnitCoreMarkGroupSeq, &CUnitCoreMarkGroupSeq::CheckMarkGroupSeq>;

// Parts placed before: the flag says whether the job area has neither
// inspection nor solder-inspection sequences; the answer is not used.
int PlacedPartsHeight(int unitIndex, int, ErrRec* rec)
{
    CUnitCoreModuleData* unit = CUnitCoreModuleData::GetInstance(unitIndex);
    if (!unit) return 0;
    int16_t inspections = 0, solder = 0;
    CUnitCoreInspectionSeq* isp = CUnitCoreInspectionSeq::GetInstance(unitIndex);
    if (!isp || !isp->GetProgTotalInspectionSeq(&inspections, rec)) {
        ChkTrace("!!!!! PlacedPartsHeight:IspSeq");
        inspections = 0;
    }
    CUnitCoreSolderInspectionSeq* sld = CUnitCoreSolderInspectionSeq::GetInstance(unitIndex);
    if (!sld || !sld->GetProgTotalSolderInspectionSeq(&solder, rec)) {
        ChkTrace("!!!!! PlacedPartsHeight:SISeq");
        solder = 0;
    }
    return unit->PlacedPartsChk(inspections == 0 && solder == 0 ? 1 : 0, rec);
}

template <int (CUnitCorePartNum::*Op)(ErrRec*)>
constexpr Check PartNum = &UnitCheck<CUnitCorePartNum, Op>;
using PN = CUnitCorePartNum;
template <int (CUnitCorePartPackage::*Op)(ErrRec*)>
constexpr Check Package = &UnitCheck<CUnitCorePartPackage, Op>;
using PK = CUnitCorePartPackage;
// A check the production program of the unit index carries itself.
template <int (CCooCoreProdProg::*Op)(ErrRec*)>
int CoreCheckOf(int unitIndex, int, ErrRec* rec)
{
    CCooCoreProdProg* core = CCooCoreProdProg::Existing(unitIndex);
    if (!core) core = CCooCoreProdProg::GetInstance(unitIndex);
    return core ? (core->*Op)(rec) : 0;
}
template <int (CCooCoreProdProg::*Op)(ErrRec*)>
constexpr Check Core = &CoreCheckOf<Op>;
using P = CCooCoreProdProg;

int PartsCameraLP(int unitIndex, int flag, ErrRec* rec)
{
    CCooCoreProdProg* core = CCooCoreProdProg::Existing(unitIndex);
    if (!core) core = CCooCoreProdProg::GetInstance(unitIndex);
    return core ? core->PriChkPartsCameraLP(flag, rec) : 0;
}

}  // namespace

// step, operation, answer use, flag, check
const Row kRows[] = {
    {1, "CUnitCoreMarkSeq::ChangeSolderMarkToFMark", Use::Tested, Flag::None, Mark<&MS::ChangeSolderMarkToFMark>},
    {2, "CUnitCoreModuleData::CheckAutoToolStation", Use::Tested, Flag::None, Module<&M::CheckAutoToolStation>},
    {3, "CUnitCoreModuleData::CheckAutoToolHeadTray", Use::Tested, Flag::None, Module<&M::CheckAutoToolHeadTray>},
    {4, "CUnitCoreBoardData::ChkPanelSizeX", Use::Tested, Flag::None, ChkPanelSizeX},
    {5, "CUnitCoreBoardData::ChkPanelSizeY", Use::Tested, Flag::None, ChkPanelSizeY},
    {6, "CUnitCoreBoardData::CheckPanelPaletteThickness", Use::Tested, Flag::None, CheckPanelPaletteThickness},
    {7, "CUnitCoreModuleData::CheckPlacePartSizeForHead", Use::Tested, Flag::OnlyWith0, Module<&M::CheckPlacePartSizeForHead>},
    {8, "CUnitCorePartPackage::IsOkTrayColumnRowQty", Use::Tested, Flag::None, Package<&PK::IsOkTrayColumnRowQty>},
    {9, "CheckPlacePartAmountProt", Use::Tested, Flag::None, Core<&P::CheckPlacePartAmountProt>},
    {10, "CUnitCoreModuleData::CheckTallPartRotation", Use::Tested, Flag::None, Module<&M::CheckTallPartRotation>},
    {11, "CUnitCoreModuleData::CheckTallPartPlaceOrder", Use::Tested, Flag::None, Module<&M::CheckTallPartPlaceOrder>},
    {12, "CUnitCoreGroupDeviceData::CheckSysModeGroupDevice", Use::Tested, Flag::None, CheckSysModeGroupDevice},
    {13, "CUnitCorePartNum::IsOkTrayStackPartHeight", Use::Tested, Flag::None, PartNum<&PN::IsOkTrayStackPartHeight>},
    {14, "CUnitCoreModuleData::CheckStageTypeForModule", Use::Tested, Flag::None, Module<&M::CheckStageTypeForModule>},
    {15, "CUnitCoreModuleData::CheckModuleHeadType", Use::Tested, Flag::None, Module<&M::CheckModuleHeadType>},
    {16, "CUnitCoreModuleData::CheckConveyorTypeHead", Use::Tested, Flag::None, Module<&M::CheckConveyorTypeHead>},
    {17, "CUnitCoreModuleData::CheckConveyorModeHead", Use::Tested, Flag::None, Module<&M::CheckConveyorModeHead>},
    {18, "CUnitCoreModuleData::CheckModuleHeadStageCombi", Use::Tested, Flag::None, Module<&M::CheckModuleHeadStageCombi>},
    {19, "CUnitCoreModuleData::CheckRejectConveyorHeadType", Use::Tested, Flag::None, Module<&M::CheckRejectConveyorHeadType>},
    {20, "CUnitCoreModuleData::ChkNGPRejectUnitPartsSize", Use::Tested, Flag::None, ModuleWithFlag<&M::ChkNGPRejectUnitPartsSize>},
    {21, "CUnitCoreModuleData::ChkNGPRejectUnitExist", Use::Tested, Flag::None, ModuleWithFlag<&M::ChkNGPRejectUnitExist>},
    {22, "CUnitCoreNestData::CheckHeadSetupNozzleInNest", Use::Tested, Flag::None, Nest<&N::CheckHeadSetupNozzleInNest>},
    {23, "CUnitCoreNestData::CheckToolSetupNozzleInNest", Use::Tested, Flag::None, Nest<&N::CheckToolSetupNozzleInNest>},
    {24, "CUnitCoreNestData::CheckNestNozzleAvailable", Use::Tested, Flag::None, Nest<&N::CheckNestNozzleAvailable>},
    {25, "CUnitCoreNestData::IsNozzleMatchForHeadType", Use::Tested, Flag::None, Nest<&N::IsNozzleMatchForHeadType>},
    {26, "CUnitCorePlaceSeq::CheckUseNozzle", Use::Tested, Flag::None, CheckUseNozzle},
    {27, "CUnitCoreModuleData::CheckNozzleProtrusion", Use::Tested, Flag::None, Module<&M::CheckNozzleProtrusion>},
    {28, "CUnitCoreFeederData::CheckFeederLimit", Use::Tested, Flag::None, Feeder<&F::CheckFeederLimit>},
    {29, "CUnitCoreFeederData::CheckHexaFeederLimit", Use::Tested, Flag::None, Feeder<&F::CheckHexaFeederLimit>},
    {30, "CUnitCoreFeederData::CheckSubSlotIndexingSet", Use::Tested, Flag::None, Feeder<&F::CheckSubSlotIndexingSet>},
    {31, "CUnitCoreFeederData::CheckFeedPitch", Use::Tested, Flag::None, Feeder<&F::CheckFeedPitch>},
    {32, "CUnitCoreModuleData::CheckSequencePosLimit", Use::Tested, Flag::OnlyWith0, ModuleWithFlag<&M::CheckSequencePosLimit>},
    {33, "CUnitCorePlaceSeq::CheckPlaceHeightForHead", Use::Tested, Flag::None, CheckPlaceHeightForHead},
    {34, "CUnitCoreModuleData::IsOkModuleDataConsistency", Use::NotUsed, Flag::None, Module<&M::IsOkModuleDataConsistency>},
    {35, "CCooCoreProdProg::PriChkPartsCameraLP", Use::NotUsed, Flag::PassOn, &PartsCameraLP},
    {36, "CUnitCoreFeederData::IsOkGlueDataConsistency", Use::NotUsed, Flag::None, Feeder<&F::IsOkGlueDataConsistency>},
    {37, "CUnitCoreGlueSeq::IsOkGlueDataConsistency", Use::NotUsed, Flag::None, Glue<&G::IsOkGlueDataConsistency>},
    {38, "CUnitCoreGlueSeq::IsOKGlueHeight", Use::Tested, Flag::None, Glue<&G::IsOKGlueHeight>},
    {39, "CUnitCoreGlueSeq::CheckDispParamGlueMark", Use::Tested, Flag::None, Glue<&G::CheckDispParamGlueMark>},
    {40, "CUnitCoreModuleData::CheckTemperatureForEBHead", Use::NotUsed, Flag::None, Module<&M::CheckTemperatureForEBHead>},
    {41, "CUnitCoreGlueSeq::CheckGlueApplyHeight", Use::Tested, Flag::None, Glue<&G::CheckGlueApplyHeight>},
    {42, "CUnitCorePartPackage::CheckDumpTraySize", Use::Tested, Flag::None, Package<&PK::CheckDumpTraySize>},
    {43, "CUnitCorePartPackage::CheckTrayDumpPickupPosXY", Use::Tested, Flag::None, Package<&PK::CheckTrayDumpPickupPosXY>},
    {44, "CUnitCorePartNum::IsOKPartDumpPosition", Use::Tested, Flag::None, PartNum<&PN::IsOKPartDumpPosition>},
    {45, "CUnitCorePlaceSeq::ChkDipStack", Use::Tested, Flag::None, ChkDipStack},
    {46, "CUnitCoreModuleData::ChkDipFluxHead", Use::Tested, Flag::None, ModuleWithFlag<&M::ChkDipFluxHead>},
    {47, "CUnitCoreModuleData::ChkDipFluxHeadCombi", Use::Tested, Flag::None, Module<&M::ChkDipFluxHeadCombi>},
    {48, "CUnitCoreModuleData::ChkStackHead", Use::Tested, Flag::None, ModuleWithFlag<&M::ChkStackHead>},
    {49, "CUnitCoreNestData::CheckLoadCheckNozzleSize", Use::Tested, Flag::None, Nest<&N::CheckLoadCheckNozzleSize>},
    {50, "PlacedPartsHeight", Use::NotUsed, Flag::None, PlacedPartsHeight},
    {51, "CUnitCoreModuleData::CheckPinCheckPartsCamera", Use::Tested, Flag::PassOn, ModuleWithFlag<&M::CheckPinCheckPartsCamera>},
    {52, "CUnitCorePlaceSeq::CheckTallPartNozzleOrder", Use::Tested, Flag::None, CheckTallPartNozzleOrder},
    {53, "CUnitCoreModuleData::CheckCoplaParts", Use::Tested, Flag::None, Module<&M::CheckCoplaParts>},
    {54, "CUnitCoreModuleData::CheckPanelStopPosOffset", Use::Tested, Flag::None, Module<&M::CheckPanelStopPosOffset>},
    {55, "CUnitCoreModuleData::IsOkPanelCenterOffsetForPair", Use::Tested, Flag::None, Module<&M::IsOkPanelCenterOffsetForPair>},
    {56, "CUnitCoreModuleData::IsCheckInsertOrderProductIndex", Use::Tested, Flag::None, Module<&M::IsCheckInsertOrderProductIndex>},
    {57, "CUnitCoreModuleData::IsCheckBoardFlowStateStopPos", Use::Tested, Flag::None, Module<&M::IsCheckBoardFlowStateStopPos>},
    {58, "CUnitCoreMarkSeq::IsCheckReadMarkLongConveyor", Use::Tested, Flag::None, Mark<&MS::IsCheckReadMarkLongConveyor>},
    {59, "CUnitCoreMarkSeq::IsCheckEdgeMarkLongConveyor", Use::Tested, Flag::None, Mark<&MS::IsCheckEdgeMarkLongConveyor>},
    {60, "CUnitCoreBackupPinSeq::CheckBackupPinPanelEdge", Use::Tested, Flag::None, CheckBackupPinPanelEdge},
    {61, "CUnitCoreMarkSeq::IsCheckGFMarkArrangeLConveyor", Use::Tested, Flag::None, Mark<&MS::IsCheckGFMarkArrangeLConveyor>},
    {62, "CUnitCorePlaceSeq::CheckPartReferenceFMarkLCon", Use::Tested, Flag::None, CheckPartReferenceFMarkLCon},
    {63, "CUnitCorePlaceSeq::SetSumUpGrpDevPlaceSeqBoard", Use::Tested, Flag::None, SetSumUpGrpDevPlaceSeqBoard},
    {64, "CUnitCoreFeederData::CheckSameGroupSingleSide", Use::Tested, Flag::None, Feeder<&F::CheckSameGroupSingleSide>},
    {65, "CUnitCoreModuleData::CheckOqtParts", Use::Tested, Flag::PassOn, ModuleWithFlag<&M::CheckOqtParts>},
    {66, "CUnitCoreModuleData::CheckPartPresenceHead", Use::Tested, Flag::None, Module<&M::CheckPartPresenceHead>},
    {67, "CUnitCoreModuleData::CheckTrayFeederHead", Use::Tested, Flag::None, Module<&M::CheckTrayFeederHead>},
    {68, "CUnitCoreFeederData::CheckSqueegeeHeightReange", Use::Tested, Flag::None, Feeder<&F::CheckSqueegeeHeightReange>},
    {69, "CUnitCoreNestData::CheckHolderNozzleInterfere", Use::Tested, Flag::None, Nest<&N::CheckHolderNozzleInterfere>},
    {70, "CUnitCoreNestData::CheckUnsupportedNozzle", Use::Tested, Flag::None, Nest<&N::CheckUnsupportedNozzle>},
    {71, "CUnitCoreModuleData::CheckRejectConveyorStage", Use::Tested, Flag::None, Module<&M::CheckRejectConveyorStage>},
    {72, "CUnitCoreModuleData::CheckTrayUnitStage", Use::Tested, Flag::None, Module<&M::CheckTrayUnitStage>},
    {73, "CUnitCoreModuleData::CheckNghbrTrayThck", Use::Tested, Flag::None, Module<&M::CheckNghbrTrayThck>},
    {74, "CUnitCoreModuleData::CheckStageType8", Use::Tested, Flag::None, Module<&M::CheckStageType8>},
    {75, "CUnitCorePartNum::CheckWaferMapForCustomDie", Use::Tested, Flag::None, PartNum<&PN::CheckWaferMapForCustomDie>},
    {76, "CUnitCorePartNum::CheckWaferFlipSideShuttle", Use::Tested, Flag::None, PartNum<&PN::CheckWaferFlipSideShuttle>},
    {77, "CUnitCorePartNum::CheckWaferPartHeight", Use::Tested, Flag::None, PartNum<&PN::CheckWaferPartHeight>},
    {78, "CUnitCoreModuleData::CheckDoPlacePriority", Use::Tested, Flag::None, Module<&M::CheckDoPlacePriority>},
    {79, "CUnitCoreModuleData::CheckPanelConvDecel", Use::Tested, Flag::None, Module<&M::CheckPanelConvDecel>},
    {80, "CUnitCoreModuleData::CheckRejectTraySlots", Use::Tested, Flag::None, Module<&M::CheckRejectTraySlots>},
    {81, "CUnitCoreModuleData::CheckTrayUnitRejectTray", Use::Tested, Flag::None, Module<&M::CheckTrayUnitRejectTray>},
    {82, "CUnitCoreModuleData::CheckSingleVibStickFeederByHead", Use::Tested, Flag::None, Module<&M::CheckSingleVibStickFeederByHead>},
    {83, "CUnitCoreModuleData::CheckBeltStickFeeder", Use::Tested, Flag::None, Module<&M::CheckBeltStickFeeder>},
    {84, "CUnitCoreModuleData::CheckSegmentFeeder", Use::Tested, Flag::None, Module<&M::CheckSegmentFeeder>},
    {85, "CUnitCoreModuleData::CheckStackedTFRestriction", Use::Tested, Flag::None, Module<&M::CheckStackedTFRestriction>},
    {86, "CUnitCoreModuleData::CheckStackPartsTrayRestriction", Use::Tested, Flag::None, Module<&M::CheckStackPartsTrayRestriction>},
    {87, "CUnitCoreModuleData::CheckHexaFeeder", Use::Tested, Flag::None, Module<&M::CheckHexaFeeder>},
    {88, "CUnitCoreModuleData::CheckBulkCaseChangeFeeder", Use::Tested, Flag::None, Module<&M::CheckBulkCaseChangeFeeder>},
    {89, "CUnitCoreModuleData::CheckVisionEnhancedMode", Use::Tested, Flag::None, Module<&M::CheckVisionEnhancedMode>},
    {90, "CUnitCoreFeederData::CheckBulkCaseType", Use::Tested, Flag::None, Feeder<&F::CheckBulkCaseType>},
    {91, "CUnitCoreFeederData::CheckGroupDeviceFeeder", Use::Tested, Flag::None, Feeder<&F::CheckGroupDeviceFeeder>},
    {92, "ChkBottom2DData", Use::Tested, Flag::None, Core<&P::ChkBottom2DData>},
    {93, "ChkBottom2DTrace", Use::Tested, Flag::None, Core<&P::ChkBottom2DTrace>},
    {94, "PriCheckTop2DDSetting", Use::Tested, Flag::None, Core<&P::PriCheckTop2DDSetting>},
    {95, "PriCheckOPMarkRange", Use::Tested, Flag::None, Core<&P::PriCheckOPMarkRange>},
    // A module without a readable nest 1 stops the chain here with Finding::ModuleNullData and no report line.
    {96, "CUnitCoreModuleData::SetNestSocketInterfereStatus", Use::Tested, Flag::None, Module<&M::SetNestSocketInterfereStatus>},
    {97, "PriCheckPinCheckPartSize", Use::Tested, Flag::None, Core<&P::PriCheckPinCheckPartSize>},
    {98, "CUnitCorePartNum::CheckSeparatedRejectBoxType", Use::Tested, Flag::None, PartNum<&PN::CheckSeparatedRejectBoxType>},
    {99, "CUnitCoreModuleData::CheckPlaceDeviateHeadType", Use::Tested, Flag::None, Module<&M::CheckPlaceDeviateHeadType>},
    {100, "PriCheckZ73Setting", Use::Tested, Flag::None, Core<&P::PriCheckZ73Setting>},
    {101, "CUnitCoreFeederData::CheckPushSequence", Use::Tested, Flag::None, Feeder<&F::CheckPushSequence>},
    {102, "CUnitCoreFeederData::PartNumData_Limit_Over", Use::Tested, Flag::None, Feeder<&F::PartNumData_Limit_Over>},
    {103, "CUnitCoreFeederData::CheckTrayThickness", Use::Tested, Flag::None, Feeder<&F::CheckTrayThickness>},
    {104, "CUnitCorePartNum::CheckLTTrayThicknessByUnder1inch", Use::Tested, Flag::None, PartNum<&PN::CheckLTTrayThicknessByUnder1inch>},
    {105, "CUnitCoreModuleData::CheckPnlWarpUpperLimit", Use::Tested, Flag::None, Module<&M::CheckPnlWarpUpperLimit>},
    {106, "CUnitCoreModuleData::CheckPnlWarpLowerLimit", Use::Tested, Flag::None, Module<&M::CheckPnlWarpLowerLimit>},
    {107, "CUnitCoreMarkSeq::IsCheck2DCodeLMark", Use::Tested, Flag::None, Mark<&MS::IsCheck2DCodeLMark>},
    {108, "CUnitCoreModuleData::CheckMultiBumpParts", Use::Tested, Flag::None, Module<&M::CheckMultiBumpParts>},
    {109, "CUnitCorePartNum::CheckLCRPartsSize", Use::Tested, Flag::None, PartNum<&PN::CheckLCRPartsSize>},
    {110, "CUnitCorePartNum::CheckLCRPartsPackType", Use::Tested, Flag::None, PartNum<&PN::CheckLCRPartsPackType>},
    {111, "CUnitCorePartNum::CheckAllLCRMeasurementRange", Use::Tested, Flag::None, PartNum<&PN::CheckAllLCRMeasurementRange>},
    {112, "CUnitCoreModuleData::CheckRejectConveyorNeeded", Use::Tested, Flag::None, Module<&M::CheckRejectConveyorNeeded>},
    {113, "CUnitCoreModuleData::ChkInterferePnlPusherWidth", Use::Tested, Flag::None, Module<&M::ChkInterferePnlPusherWidth>},
    {114, "CUnitCoreFeederData::CheckSupplyDirection", Use::Tested, Flag::None, Feeder<&F::CheckSupplyDirection>},
    {115, "CUnitCoreModuleData::CheckPressureCtrlLimits", Use::Tested, Flag::None, Module<&M::CheckPressureCtrlLimits>},
    {116, "CUnitCoreModuleData::CheckTVRStand", Use::Tested, Flag::None, Module<&M::CheckTVRStand>},
    {117, "CUnitCoreModuleData::CheckTVRParts", Use::Tested, Flag::None, Module<&M::CheckTVRParts>},
    {118, "CUnitCorePlaceSeq::CheckTVRParts", Use::Tested, Flag::None, CheckTVRParts},
    {119, "CUnitCoreModuleData::CheckLCRParts", Use::Tested, Flag::None, Module<&M::CheckLCRParts>},
    {120, "CUnitCoreFeederData::CheckLCRFeeder", Use::Tested, Flag::None, Feeder<&F::CheckLCRFeeder>},
    {121, "CUnitCoreMarkSeq::IsCheckReadMarkJobJudge", Use::Tested, Flag::None, Mark<&MS::IsCheckReadMarkJobJudge>},
    {122, "PriChkPairModuleProduct", Use::Tested, Flag::None, Core<&P::PriChkPairModuleProduct>},
    {123, "PriChkPairModuleSoftClamp", Use::Tested, Flag::None, Core<&P::PriChkPairModuleSoftClamp>},
    {124, "CUnitCoreMarkGroupSeq::CheckMarkGroupSeq", Use::Tested, Flag::None, CheckMarkGroupSeq},
    {125, "PriCheckPlaceDeviateMarkName", Use::Tested, Flag::None, Core<&P::PriCheckPlaceDeviateMarkName>},
    {126, "PriCheckPlaceDeviateMarkRange", Use::Tested, Flag::None, Core<&P::PriCheckPlaceDeviateMarkRange>},
    {127, "PriCheckPlaceDeviateMarkPosition", Use::Tested, Flag::None, Core<&P::PriCheckPlaceDeviateMarkPosition>},
    {128, "CUnitCoreModuleData::CheckSRParts", Use::Tested, Flag::None, Module<&M::CheckSRParts>},
    {129, "CUnitCoreModuleData::ChkRadialFeeder", Use::Tested, Flag::None, Module<&M::ChkRadialFeeder>},
    {130, "CUnitCoreModuleData::CheckFixPlacementPitch", Use::Tested, Flag::None, Module<&M::CheckFixPlacementPitch>},
    {131, "CCooCoreProdProg::PriChkSoftPickPlace", Use::Tested, Flag::None, Core<&P::PriChkSoftPickPlace>},
    {132, "CUnitCoreModuleData::CheckTransportSpeedType", Use::Tested, Flag::None, Module<&M::CheckTransportSpeedType>},
    {133, "PriCheckVacuumBreakPressCtrl", Use::Tested, Flag::None, Core<&P::PriCheckVacuumBreakPressCtrl>},
    {134, "PriCheckSlowDippingHeight", Use::Tested, Flag::None, Core<&P::PriCheckSlowDippingHeight>},
    {135, "PriCheckPinTransSeq", Use::ChainResult, Flag::None, Core<&P::PriCheckPinTransSeq>},
};
const size_t kRowCount = sizeof kRows / sizeof kRows[0];

std::string_view ChainTableFault(const Row* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!rows[i].operation || !*rows[i].operation) return "a row without an operation";
        if (!rows[i].check) return "a row without a check";
        if (rows[i].step != static_cast<int>(i) + 1) return "a row out of order";
    }
    return "";
}

int RunCheckChain(const Row* rows, size_t count, int unitIndex, int flag, ErrRec* rec,
                  void (*onStep)(const Row&, void*), void* context)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    ErrClear(rec);
    // A broken table runs no step.
    const std::string_view fault = ChainTableFault(rows, count);
    if (!fault.empty()) {
        ChkTrace(("RunCheckChain: " + std::string(fault)).c_str());
        return 0;
    }
    int answer = 1;
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        if (row.flag == Flag::OnlyWith0 && flag != 0) continue;
        if (onStep) onStep(row, context);
        const int result = row.check(unitIndex, row.flag == Flag::PassOn ? flag : 0, rec);
        switch (row.use) {
        case Use::Tested:
            if (result == 0) return 0;
            break;
        case Use::NotUsed:
            ErrClear(rec);
            break;
        case Use::ChainResult:
            answer = result != 0 ? 1 : 0;
            break;
        }
    }
    return answer;
}

}  // namespace checkchain
