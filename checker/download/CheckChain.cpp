#include "CheckChain.h"

#include <string>

#include "CCooCoreProdProg.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "DownloadSteps.h"
#include "PartDataStandIns.h"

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

bool PlacementsStandIn(int unitIndex);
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

// The stick feeder checks: auto-tool heads take the tool kind of each
// feeder's placements; while the placement unit holds fewer placements than
// the feeders name, the step traces "<operation> Skipped" for them rather
// than report every stick feeder.
template <int (CUnitCoreModuleData::*Op)(ErrRec*)>
int StickFeederCheckOf(int unitIndex, int, ErrRec* rec)
{
    CUnitCoreModuleData* unit = CUnitCoreModuleData::GetInstance(unitIndex);
    if (!unit) return 0;
    const ModuleRec* m = unit->Record();
    if (m && (m->HeadType1 == 20 || m->HeadType1 == 25) && PlacementsStandIn(unitIndex)) {
        TraceSkippedStep(Op == &CUnitCoreModuleData::CheckBeltStickFeeder
                             ? "CUnitCoreModuleData::CheckBeltStickFeeder"
                             : "CUnitCoreModuleData::CheckSingleVibStickFeederByHead");
        return 1;
    }
    return (unit->*Op)(rec);
}
template <int (CUnitCoreModuleData::*Op)(ErrRec*)>
constexpr Check StickFeederCheck = &StickFeederCheckOf<Op>;

// Checks over placements and part data: when the feeders name more
// placements than the placement unit holds (not all were read), or more part
// numbers than the job's part data holds, such a step traces "<operation>
// Skipped" instead of stopping the chain on a failed getter or reporting from
// empty values.
bool PlacementsStandIn(int unitIndex)
{
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(unitIndex);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(unitIndex);
    int16_t total = 0;
    ErrRec e;
    if (!feeders || !place || !feeders->GetProgTotalPlaceSeq(&total, &e)) return false;
    return total > place->Count();
}
bool PartNumbersStandIn(int unitIndex)
{
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(unitIndex);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(unitIndex);
    int16_t total = 0;
    ErrRec e;
    if (!feeders || !parts || !feeders->GetProgTotalPartNum(&total, &e)) return false;
    return total > parts->RecordCount();
}

const char* OperationOf(Check check);

enum class Needs : uint8_t { Placements, PlacementsIfCopla, PartNumbers, PartsAndPlacements };
template <Needs needs>
bool StandsIn(int unitIndex)
{
    CUnitCoreModuleData* unit = CUnitCoreModuleData::GetInstance(unitIndex);
    const ModuleRec* m = unit ? unit->Record() : nullptr;
    switch (needs) {
    case Needs::Placements: return PlacementsStandIn(unitIndex);
    case Needs::PlacementsIfCopla: return m && m->Coplanarity1 != 0 && PlacementsStandIn(unitIndex);
    case Needs::PartNumbers: return PartNumbersStandIn(unitIndex);
    case Needs::PartsAndPlacements: return PartNumbersStandIn(unitIndex) || PlacementsStandIn(unitIndex);
    }
    return false;
}

template <auto Op, Needs needs, bool withFlag>
int StandInAwareOf(int unitIndex, int flag, ErrRec* rec)
{
    CUnitCoreModuleData* unit = CUnitCoreModuleData::GetInstance(unitIndex);
    if (!unit) return 0;
    if (StandsIn<needs>(unitIndex)) {
        TraceSkippedStep(OperationOf(&StandInAwareOf<Op, needs, withFlag>));
        return 1;
    }
    if constexpr (withFlag)
        return (unit->*Op)(flag, rec);
    else
        return (unit->*Op)(rec);
}
template <int (CUnitCoreModuleData::*Op)(ErrRec*), Needs needs>
constexpr Check ModuleOverParts = &StandInAwareOf<Op, needs, false>;
template <int (CUnitCoreModuleData::*Op)(int, ErrRec*), Needs needs>
constexpr Check ModuleOverPartsWithFlag = &StandInAwareOf<Op, needs, true>;

// Parts placed before: the flag says whether the job area has neither
// inspection nor solder-inspection sequences; the answer is not used.
int PlacedPartsHeight(int unitIndex, int, ErrRec* rec)
{
    CUnitCoreModuleData* unit = CUnitCoreModuleData::GetInstance(unitIndex);
    if (!unit) return 0;
    const ModuleRec* m = unit->Record();
    if (m && (m->HeadType1 == 20 || m->HeadType1 == 25) && PlacementsStandIn(unitIndex)) {
        TraceSkippedStep("CUnitCoreModuleData::PlacedPartsChk");
        return 1;
    }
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

// The sub-slot check counts a package it cannot read as one without
// indexing settings: without package data it would report every sub-slot
// feeder, so the step traces "<operation> Skipped" while the package unit
// holds no packages.
int SubSlotIndexingCheck(int unitIndex, int, ErrRec* rec)
{
    CUnitCoreFeederData* unit = CUnitCoreFeederData::GetInstance(unitIndex);
    if (!unit) return 0;
    if (!unit->HasPackageData()) {
        TraceSkippedStep("CUnitCoreFeederData::CheckSubSlotIndexingSet");
        return 1;
    }
    return unit->CheckSubSlotIndexingSet(rec);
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

// step, operation, answer use, flag, check (null: not landed yet)
const Row kRows[] = {
    {1, "CUnitCoreMarkSeq::ChangeSolderMarkToFMark", Use::Tested, Flag::None, nullptr},
    {2, "CUnitCoreModuleData::CheckAutoToolStation", Use::Tested, Flag::None, Module<&M::CheckAutoToolStation>},
    {3, "CUnitCoreModuleData::CheckAutoToolHeadTray", Use::Tested, Flag::None, ModuleOverParts<&M::CheckAutoToolHeadTray, Needs::PartsAndPlacements>},
    {4, "CUnitCoreBoardData::ChkPanelSizeX", Use::Tested, Flag::None, ChkPanelSizeX},
    {5, "CUnitCoreBoardData::ChkPanelSizeY", Use::Tested, Flag::None, ChkPanelSizeY},
    {6, "CUnitCoreBoardData::CheckPanelPaletteThickness", Use::Tested, Flag::None, CheckPanelPaletteThickness},
    {7, "CUnitCoreModuleData::CheckPlacePartSizeForHead", Use::Tested, Flag::OnlyWith0, ModuleOverParts<&M::CheckPlacePartSizeForHead, Needs::Placements>},
    {8, "CUnitCorePartPackage::IsOkTrayColumnRowQty", Use::Tested, Flag::None, Package<&PK::IsOkTrayColumnRowQty>},
    {9, "CheckPlacePartAmountProt", Use::Tested, Flag::None, Core<&P::CheckPlacePartAmountProt>},
    {10, "CUnitCoreModuleData::CheckTallPartRotation", Use::Tested, Flag::None, ModuleOverParts<&M::CheckTallPartRotation, Needs::PartNumbers>},
    {11, "CUnitCoreModuleData::CheckTallPartPlaceOrder", Use::Tested, Flag::None, ModuleOverParts<&M::CheckTallPartPlaceOrder, Needs::Placements>},
    {12, "CUnitCoreGroupDeviceData::CheckSysModeGroupDevice", Use::Tested, Flag::None, CheckSysModeGroupDevice},
    {13, "CUnitCorePartNum::IsOkTrayStackPartHeight", Use::Tested, Flag::None, PartNum<&PN::IsOkTrayStackPartHeight>},
    {14, "CUnitCoreModuleData::CheckStageTypeForModule", Use::Tested, Flag::None, Module<&M::CheckStageTypeForModule>},
    {15, "CUnitCoreModuleData::CheckModuleHeadType", Use::Tested, Flag::None, Module<&M::CheckModuleHeadType>},
    {16, "CUnitCoreModuleData::CheckConveyorTypeHead", Use::Tested, Flag::None, Module<&M::CheckConveyorTypeHead>},
    {17, "CUnitCoreModuleData::CheckConveyorModeHead", Use::Tested, Flag::None, Module<&M::CheckConveyorModeHead>},
    {18, "CUnitCoreModuleData::CheckModuleHeadStageCombi", Use::Tested, Flag::None, Module<&M::CheckModuleHeadStageCombi>},
    {19, "CUnitCoreModuleData::CheckRejectConveyorHeadType", Use::Tested, Flag::None, ModuleOverParts<&M::CheckRejectConveyorHeadType, Needs::Placements>},
    {20, "CUnitCoreModuleData::ChkNGPRejectUnitPartsSize", Use::Tested, Flag::None, ModuleOverPartsWithFlag<&M::ChkNGPRejectUnitPartsSize, Needs::Placements>},
    {21, "CUnitCoreModuleData::ChkNGPRejectUnitExist", Use::Tested, Flag::None, ModuleWithFlag<&M::ChkNGPRejectUnitExist>},
    {22, "CUnitCoreNestData::CheckHeadSetupNozzleInNest", Use::Tested, Flag::None, Nest<&N::CheckHeadSetupNozzleInNest>},
    {23, "CUnitCoreNestData::CheckToolSetupNozzleInNest", Use::Tested, Flag::None, Nest<&N::CheckToolSetupNozzleInNest>},
    {24, "CUnitCoreNestData::CheckNestNozzleAvailable", Use::Tested, Flag::None, Nest<&N::CheckNestNozzleAvailable>},
    {25, "CUnitCoreNestData::IsNozzleMatchForHeadType", Use::Tested, Flag::None, Nest<&N::IsNozzleMatchForHeadType>},
    {26, "CUnitCorePlaceSeq::CheckUseNozzle", Use::Tested, Flag::None, nullptr},
    {27, "CUnitCoreModuleData::CheckNozzleProtrusion", Use::Tested, Flag::None, ModuleOverParts<&M::CheckNozzleProtrusion, Needs::PartNumbers>},
    {28, "CUnitCoreFeederData::CheckFeederLimit", Use::Tested, Flag::None, Feeder<&F::CheckFeederLimit>},
    {29, "CUnitCoreFeederData::CheckHexaFeederLimit", Use::Tested, Flag::None, Feeder<&F::CheckHexaFeederLimit>},
    {30, "CUnitCoreFeederData::CheckSubSlotIndexingSet", Use::Tested, Flag::None, &SubSlotIndexingCheck},
    {31, "CUnitCoreFeederData::CheckFeedPitch", Use::Tested, Flag::None, Feeder<&F::CheckFeedPitch>},
    {32, "CUnitCoreModuleData::CheckSequencePosLimit", Use::Tested, Flag::OnlyWith0, ModuleWithFlag<&M::CheckSequencePosLimit>},
    {33, "CUnitCorePlaceSeq::CheckPlaceHeightForHead", Use::Tested, Flag::None, nullptr},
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
    {51, "CUnitCoreModuleData::CheckPinCheckPartsCamera", Use::Tested, Flag::PassOn, ModuleOverPartsWithFlag<&M::CheckPinCheckPartsCamera, Needs::PartNumbers>},
    {52, "CUnitCorePlaceSeq::CheckTallPartNozzleOrder", Use::Tested, Flag::None, CheckTallPartNozzleOrder},
    {53, "CUnitCoreModuleData::CheckCoplaParts", Use::Tested, Flag::None, ModuleOverParts<&M::CheckCoplaParts, Needs::PlacementsIfCopla>},
    {54, "CUnitCoreModuleData::CheckPanelStopPosOffset", Use::Tested, Flag::None, Module<&M::CheckPanelStopPosOffset>},
    {55, "CUnitCoreModuleData::IsOkPanelCenterOffsetForPair", Use::Tested, Flag::None, Module<&M::IsOkPanelCenterOffsetForPair>},
    {56, "CUnitCoreModuleData::IsCheckInsertOrderProductIndex", Use::Tested, Flag::None, Module<&M::IsCheckInsertOrderProductIndex>},
    {57, "CUnitCoreModuleData::IsCheckBoardFlowStateStopPos", Use::Tested, Flag::None, Module<&M::IsCheckBoardFlowStateStopPos>},
    {58, "CUnitCoreMarkSeq::IsCheckReadMarkLongConveyor", Use::Tested, Flag::None, nullptr},
    {59, "CUnitCoreMarkSeq::IsCheckEdgeMarkLongConveyor", Use::Tested, Flag::None, nullptr},
    {60, "CUnitCoreBackupPinSeq::CheckBackupPinPanelEdge", Use::Tested, Flag::None, nullptr},
    {61, "CUnitCoreMarkSeq::IsCheckGFMarkArrangeLConveyor", Use::Tested, Flag::None, nullptr},
    {62, "CUnitCorePlaceSeq::CheckPartReferenceFMarkLCon", Use::Tested, Flag::None, nullptr},
    {63, "CUnitCorePlaceSeq::SetSumUpGrpDevPlaceSeqBoard", Use::Tested, Flag::None, SetSumUpGrpDevPlaceSeqBoard},
    {64, "CUnitCoreFeederData::CheckSameGroupSingleSide", Use::Tested, Flag::None, Feeder<&F::CheckSameGroupSingleSide>},
    {65, "CUnitCoreModuleData::CheckOqtParts", Use::Tested, Flag::PassOn, ModuleOverPartsWithFlag<&M::CheckOqtParts, Needs::PartNumbers>},
    {66, "CUnitCoreModuleData::CheckPartPresenceHead", Use::Tested, Flag::None, ModuleOverParts<&M::CheckPartPresenceHead, Needs::PartNumbers>},
    {67, "CUnitCoreModuleData::CheckTrayFeederHead", Use::Tested, Flag::None, Module<&M::CheckTrayFeederHead>},
    {68, "CUnitCoreFeederData::CheckSqueegeeHeightReange", Use::Tested, Flag::None, Feeder<&F::CheckSqueegeeHeightReange>},
    {69, "CUnitCoreNestData::CheckHolderNozzleInterfere", Use::Tested, Flag::None, Nest<&N::CheckHolderNozzleInterfere>},
    {70, "CUnitCoreNestData::CheckUnsupportedNozzle", Use::Tested, Flag::None, Nest<&N::CheckUnsupportedNozzle>},
    {71, "CUnitCoreModuleData::CheckRejectConveyorStage", Use::Tested, Flag::None, Module<&M::CheckRejectConveyorStage>},
    {72, "CUnitCoreModuleData::CheckTrayUnitStage", Use::Tested, Flag::None, ModuleOverParts<&M::CheckTrayUnitStage, Needs::PartNumbers>},
    {73, "CUnitCoreModuleData::CheckNghbrTrayThck", Use::Tested, Flag::None, ModuleOverParts<&M::CheckNghbrTrayThck, Needs::PartNumbers>},
    {74, "CUnitCoreModuleData::CheckStageType8", Use::Tested, Flag::None, ModuleOverParts<&M::CheckStageType8, Needs::PartsAndPlacements>},
    {75, "CUnitCorePartNum::CheckWaferMapForCustomDie", Use::Tested, Flag::None, PartNum<&PN::CheckWaferMapForCustomDie>},
    {76, "CUnitCorePartNum::CheckWaferFlipSideShuttle", Use::Tested, Flag::None, PartNum<&PN::CheckWaferFlipSideShuttle>},
    {77, "CUnitCorePartNum::CheckWaferPartHeight", Use::Tested, Flag::None, PartNum<&PN::CheckWaferPartHeight>},
    {78, "CUnitCoreModuleData::CheckDoPlacePriority", Use::Tested, Flag::None, ModuleOverParts<&M::CheckDoPlacePriority, Needs::PartNumbers>},
    {79, "CUnitCoreModuleData::CheckPanelConvDecel", Use::Tested, Flag::None, Module<&M::CheckPanelConvDecel>},
    {80, "CUnitCoreModuleData::CheckRejectTraySlots", Use::Tested, Flag::None, Module<&M::CheckRejectTraySlots>},
    {81, "CUnitCoreModuleData::CheckTrayUnitRejectTray", Use::Tested, Flag::None, ModuleOverParts<&M::CheckTrayUnitRejectTray, Needs::PartNumbers>},
    {82, "CUnitCoreModuleData::CheckSingleVibStickFeederByHead", Use::Tested, Flag::None, StickFeederCheck<&M::CheckSingleVibStickFeederByHead>},
    {83, "CUnitCoreModuleData::CheckBeltStickFeeder", Use::Tested, Flag::None, StickFeederCheck<&M::CheckBeltStickFeeder>},
    {84, "CUnitCoreModuleData::CheckSegmentFeeder", Use::Tested, Flag::None, Module<&M::CheckSegmentFeeder>},
    {85, "CUnitCoreModuleData::CheckStackedTFRestriction", Use::Tested, Flag::None, Module<&M::CheckStackedTFRestriction>},
    {86, "CUnitCoreModuleData::CheckStackPartsTrayRestriction", Use::Tested, Flag::None, ModuleOverParts<&M::CheckStackPartsTrayRestriction, Needs::Placements>},
    {87, "CUnitCoreModuleData::CheckHexaFeeder", Use::Tested, Flag::None, Module<&M::CheckHexaFeeder>},
    {88, "CUnitCoreModuleData::CheckBulkCaseChangeFeeder", Use::Tested, Flag::None, Module<&M::CheckBulkCaseChangeFeeder>},
    {89, "CUnitCoreModuleData::CheckVisionEnhancedMode", Use::Tested, Flag::None, ModuleOverParts<&M::CheckVisionEnhancedMode, Needs::PartNumbers>},
    {90, "CUnitCoreFeederData::CheckBulkCaseType", Use::Tested, Flag::None, Feeder<&F::CheckBulkCaseType>},
    {91, "CUnitCoreFeederData::CheckGroupDeviceFeeder", Use::Tested, Flag::None, Feeder<&F::CheckGroupDeviceFeeder>},
    {92, "ChkBottom2DData", Use::Tested, Flag::None, Core<&P::ChkBottom2DData>},
    {93, "ChkBottom2DTrace", Use::Tested, Flag::None, Core<&P::ChkBottom2DTrace>},
    {94, "PriCheckTop2DDSetting", Use::Tested, Flag::None, Core<&P::PriCheckTop2DDSetting>},
    {95, "PriCheckOPMarkRange", Use::Tested, Flag::None, Core<&P::PriCheckOPMarkRange>},
    // Built (SetNestSocketInterfereStatus) but held back: a job area without nest data at
    // position 0 would stop the chain with 0x5401 and no report line.
    {96, "CUnitCoreModuleData::SetNestSocketInterfereStatus", Use::Tested, Flag::None, Module<&M::SetNestSocketInterfereStatus>},
    {97, "PriCheckPinCheckPartSize", Use::Tested, Flag::None, Core<&P::PriCheckPinCheckPartSize>},
    {98, "CUnitCorePartNum::CheckSeparatedRejectBoxType", Use::Tested, Flag::None, PartNum<&PN::CheckSeparatedRejectBoxType>},
    {99, "CUnitCoreModuleData::CheckPlaceDeviateHeadType", Use::Tested, Flag::None, ModuleOverParts<&M::CheckPlaceDeviateHeadType, Needs::PartNumbers>},
    {100, "PriCheckZ73Setting", Use::Tested, Flag::None, Core<&P::PriCheckZ73Setting>},
    {101, "CUnitCoreFeederData::CheckPushSequence", Use::Tested, Flag::None, Feeder<&F::CheckPushSequence>},
    {102, "CUnitCoreFeederData::PartNumData_Limit_Over", Use::Tested, Flag::None, Feeder<&F::PartNumData_Limit_Over>},
    {103, "CUnitCoreFeederData::CheckTrayThickness", Use::Tested, Flag::None, Feeder<&F::CheckTrayThickness>},
    {104, "CUnitCorePartNum::CheckLTTrayThicknessByUnder1inch", Use::Tested, Flag::None, PartNum<&PN::CheckLTTrayThicknessByUnder1inch>},
    {105, "CUnitCoreModuleData::CheckPnlWarpUpperLimit", Use::Tested, Flag::None, Module<&M::CheckPnlWarpUpperLimit>},
    {106, "CUnitCoreModuleData::CheckPnlWarpLowerLimit", Use::Tested, Flag::None, Module<&M::CheckPnlWarpLowerLimit>},
    {107, "CUnitCoreMarkSeq::IsCheck2DCodeLMark", Use::Tested, Flag::None, nullptr},
    {108, "CUnitCoreModuleData::CheckMultiBumpParts", Use::Tested, Flag::None, ModuleOverParts<&M::CheckMultiBumpParts, Needs::PartNumbers>},
    {109, "CUnitCorePartNum::CheckLCRPartsSize", Use::Tested, Flag::None, PartNum<&PN::CheckLCRPartsSize>},
    {110, "CUnitCorePartNum::CheckLCRPartsPackType", Use::Tested, Flag::None, PartNum<&PN::CheckLCRPartsPackType>},
    {111, "CUnitCorePartNum::CheckAllLCRMeasurementRange", Use::Tested, Flag::None, PartNum<&PN::CheckAllLCRMeasurementRange>},
    {112, "CUnitCoreModuleData::CheckRejectConveyorNeeded", Use::Tested, Flag::None, ModuleOverParts<&M::CheckRejectConveyorNeeded, Needs::PartNumbers>},
    {113, "CUnitCoreModuleData::ChkInterferePnlPusherWidth", Use::Tested, Flag::None, Module<&M::ChkInterferePnlPusherWidth>},
    {114, "CUnitCoreFeederData::CheckSupplyDirection", Use::Tested, Flag::None, Feeder<&F::CheckSupplyDirection>},
    {115, "CUnitCoreModuleData::CheckPressureCtrlLimits", Use::Tested, Flag::None, ModuleOverParts<&M::CheckPressureCtrlLimits, Needs::PartNumbers>},
    {116, "CUnitCoreModuleData::CheckTVRStand", Use::Tested, Flag::None, Module<&M::CheckTVRStand>},
    {117, "CUnitCoreModuleData::CheckTVRParts", Use::Tested, Flag::None, ModuleOverParts<&M::CheckTVRParts, Needs::PartNumbers>},
    {118, "CUnitCorePlaceSeq::CheckTVRParts", Use::Tested, Flag::None, CheckTVRParts},
    {119, "CUnitCoreModuleData::CheckLCRParts", Use::Tested, Flag::None, ModuleOverParts<&M::CheckLCRParts, Needs::PartNumbers>},
    {120, "CUnitCoreFeederData::CheckLCRFeeder", Use::Tested, Flag::None, Feeder<&F::CheckLCRFeeder>},
    {121, "CUnitCoreMarkSeq::IsCheckReadMarkJobJudge", Use::Tested, Flag::None, nullptr},
    {122, "PriChkPairModuleProduct", Use::Tested, Flag::None, Core<&P::PriChkPairModuleProduct>},
    {123, "PriChkPairModuleSoftClamp", Use::Tested, Flag::None, Core<&P::PriChkPairModuleSoftClamp>},
    {124, "CUnitCoreMarkGroupSeq::CheckMarkGroupSeq", Use::Tested, Flag::None, nullptr},
    {125, "PriCheckPlaceDeviateMarkName", Use::Tested, Flag::None, Core<&P::PriCheckPlaceDeviateMarkName>},
    {126, "PriCheckPlaceDeviateMarkRange", Use::Tested, Flag::None, Core<&P::PriCheckPlaceDeviateMarkRange>},
    {127, "PriCheckPlaceDeviateMarkPosition", Use::Tested, Flag::None, Core<&P::PriCheckPlaceDeviateMarkPosition>},
    {128, "CUnitCoreModuleData::CheckSRParts", Use::Tested, Flag::None, ModuleOverParts<&M::CheckSRParts, Needs::PartNumbers>},
    {129, "CUnitCoreModuleData::ChkRadialFeeder", Use::Tested, Flag::None, Module<&M::ChkRadialFeeder>},
    {130, "CUnitCoreModuleData::CheckFixPlacementPitch", Use::Tested, Flag::None, Module<&M::CheckFixPlacementPitch>},
    {131, "CCooCoreProdProg::PriChkSoftPickPlace", Use::Tested, Flag::None, Core<&P::PriChkSoftPickPlace>},
    {132, "CUnitCoreModuleData::CheckTransportSpeedType", Use::Tested, Flag::None, ModuleOverParts<&M::CheckTransportSpeedType, Needs::PartNumbers>},
    {133, "PriCheckVacuumBreakPressCtrl", Use::Tested, Flag::None, Core<&P::PriCheckVacuumBreakPressCtrl>},
    {134, "PriCheckSlowDippingHeight", Use::Tested, Flag::None, Core<&P::PriCheckSlowDippingHeight>},
    {135, "PriCheckPinTransSeq", Use::ChainResult, Flag::None, Core<&P::PriCheckPinTransSeq>},
};
const size_t kRowCount = sizeof kRows / sizeof kRows[0];

namespace {
const char* OperationOf(Check check)
{
    for (size_t i = 0; i < kRowCount; ++i)
        if (kRows[i].check == check) return kRows[i].operation;
    return "check";
}
}  // namespace

int RunCheckChain(const Row* rows, size_t count, int unitIndex, int flag, ErrRec* rec,
                  void (*onStep)(const Row&, void*), void* context)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    ErrClear(rec);
    int answer = 1;
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        if (row.flag == Flag::OnlyWith0 && flag != 0) continue;
        if (onStep) onStep(row, context);
        int result = 1;
        if (row.check)
            result = row.check(unitIndex, row.flag == Flag::PassOn ? flag : 0, rec);
        else
            TraceSkippedStep(row.operation);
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
