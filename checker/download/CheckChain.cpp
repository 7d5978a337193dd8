/*
 * Holds the ordered table of checks run after a download and the runner that walks it for one unit
 * index. Each row carries a step number, a name, how its answer is used, how the chain's flag
 * reaches it, and a function, mostly RunStep bound to a data unit's member check. RunCheckChain
 * validates the table first, then calls the rows in order. A failing tested step ends the chain, a
 * step whose answer is not used has its error cleared, and the chain-result row sets the returned
 * answer. Units are looked up again for each step, so a missing unit makes only that step answer
 * 0.
 */
#include "CheckChain.h"

#include <string>
#include <string_view>
#include <type_traits>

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

// The unit a step runs on: the production program of the unit index, or a data unit.
template <class Unit>
Unit* StepUnit(int unitIndex)
{
    // For the production program an existing core is preferred, and GetInstance is used only when
    // none exists; every other unit comes straight from its own GetInstance, and the caller tests
    // the result for null.
    if constexpr (std::is_same_v<Unit, CCooCoreProdProg>) {
        CCooCoreProdProg* core = CCooCoreProdProg::Existing(unitIndex);
        return core ? core : CCooCoreProdProg::GetInstance(unitIndex);
    } else {
        return Unit::GetInstance(unitIndex);
    }
}

// A step that runs Op of its unit; an operation with an int before the record
// gets the chain's flag there.
template <class Unit, auto Op>
int RunStep(int unitIndex, int flag, ErrRec* rec)
{
    Unit* unit = StepUnit<Unit>(unitIndex);
    // No unit means an answer of 0, which ends the chain on a tested row and is ignored on a
    // not-used one.
    if (!unit) return 0;
    // This is decided at compile time for each instantiation; the runner passes 0 as the flag for
    // every row not marked PassOn, so an operation taking an int sees the caller's flag only on
    // those rows.
    if constexpr (std::is_invocable_v<decltype(Op), Unit&, int, ErrRec*>)
        return (unit->*Op)(flag, rec);
    else
        return (unit->*Op)(rec);
}

// The dip-stack check takes its unit's trace handle.
int ChkDipStack(int unitIndex, int, ErrRec* rec)
{
    CUnitCorePlaceSeq* unit = CUnitCorePlaceSeq::GetInstance(unitIndex);
    // The chain's flag is dropped and the unit's own trace handle goes in its place; a missing
    // unit answers 0.
    return unit ? unit->ChkDipStack(unit->GetTraceHandle(), rec) : 0;
}

// Parts placed before: the flag says whether the job area has neither
// inspection nor solder-inspection sequences; the answer is not used.
int PlacedPartsHeight(int unitIndex, int, ErrRec* rec)
{
    // Without the module data unit the step answers 0 before either sequence total is read.
    CUnitCoreModuleData* unit = CUnitCoreModuleData::GetInstance(unitIndex);
    if (!unit) return 0;
    // Both totals start at 0 and are set back to 0 when their unit or count is missing, so a
    // missing sequence unit counts as having none; any lookup error left in rec is cleared by the
    // runner, because step 50 is not used.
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
    // The flag is 1 only when both totals are 0; for example, 0 inspections and 3 solder
    // inspections give 0.
    return unit->PlacedPartsChk(inspections == 0 && solder == 0 ? 1 : 0, rec);
}

// A step of Unit::Op, named "Unit::Op"; an own step of the production program
// is named by its bare operation.
#define ZEP_CHAIN_STEP(step, use, flag, Unit, Op) {step, #Unit "::" #Op, use, flag, &RunStep<Unit, &Unit::Op>}
// Both macros stringize their names, so step 4 is named "CUnitCoreBoardData::ChkPanelSizeX" and
// step 9 is named just "CheckPlacePartAmountProt"; steps 35 and 131 run production program checks
// through the unit macro, so their names carry the class prefix while they run exactly like own
// steps.
#define ZEP_OWN_STEP(step, use, flag, Op) {step, #Op, use, flag, &RunStep<CCooCoreProdProg, &CCooCoreProdProg::Op>}

}  // namespace

// step, answer use, flag, operation
const Row kRows[] = {
    ZEP_CHAIN_STEP(1, Use::Tested, Flag::None, CUnitCoreMarkSeq, ChangeSolderMarkToFMark),
    ZEP_CHAIN_STEP(2, Use::Tested, Flag::None, CUnitCoreModuleData, CheckAutoToolStation),
    ZEP_CHAIN_STEP(3, Use::Tested, Flag::None, CUnitCoreModuleData, CheckAutoToolHeadTray),
    ZEP_CHAIN_STEP(4, Use::Tested, Flag::None, CUnitCoreBoardData, ChkPanelSizeX),
    ZEP_CHAIN_STEP(5, Use::Tested, Flag::None, CUnitCoreBoardData, ChkPanelSizeY),
    ZEP_CHAIN_STEP(6, Use::Tested, Flag::None, CUnitCoreBoardData, CheckPanelPaletteThickness),
    ZEP_CHAIN_STEP(7, Use::Tested, Flag::OnlyWith0, CUnitCoreModuleData, CheckPlacePartSizeForHead),
    ZEP_CHAIN_STEP(8, Use::Tested, Flag::None, CUnitCorePartPackage, IsOkTrayColumnRowQty),
    ZEP_OWN_STEP(9, Use::Tested, Flag::None, CheckPlacePartAmountProt),
    ZEP_CHAIN_STEP(10, Use::Tested, Flag::None, CUnitCoreModuleData, CheckTallPartRotation),
    ZEP_CHAIN_STEP(11, Use::Tested, Flag::None, CUnitCoreModuleData, CheckTallPartPlaceOrder),
    ZEP_CHAIN_STEP(12, Use::Tested, Flag::None, CUnitCoreGroupDeviceData, CheckSysModeGroupDevice),
    ZEP_CHAIN_STEP(13, Use::Tested, Flag::None, CUnitCorePartNum, IsOkTrayStackPartHeight),
    ZEP_CHAIN_STEP(14, Use::Tested, Flag::None, CUnitCoreModuleData, CheckStageTypeForModule),
    ZEP_CHAIN_STEP(15, Use::Tested, Flag::None, CUnitCoreModuleData, CheckModuleHeadType),
    ZEP_CHAIN_STEP(16, Use::Tested, Flag::None, CUnitCoreModuleData, CheckConveyorTypeHead),
    ZEP_CHAIN_STEP(17, Use::Tested, Flag::None, CUnitCoreModuleData, CheckConveyorModeHead),
    ZEP_CHAIN_STEP(18, Use::Tested, Flag::None, CUnitCoreModuleData, CheckModuleHeadStageCombi),
    ZEP_CHAIN_STEP(19, Use::Tested, Flag::None, CUnitCoreModuleData, CheckRejectConveyorHeadType),
    ZEP_CHAIN_STEP(20, Use::Tested, Flag::None, CUnitCoreModuleData, ChkNGPRejectUnitPartsSize),
    ZEP_CHAIN_STEP(21, Use::Tested, Flag::None, CUnitCoreModuleData, ChkNGPRejectUnitExist),
    ZEP_CHAIN_STEP(22, Use::Tested, Flag::None, CUnitCoreNestData, CheckHeadSetupNozzleInNest),
    ZEP_CHAIN_STEP(23, Use::Tested, Flag::None, CUnitCoreNestData, CheckToolSetupNozzleInNest),
    ZEP_CHAIN_STEP(24, Use::Tested, Flag::None, CUnitCoreNestData, CheckNestNozzleAvailable),
    ZEP_CHAIN_STEP(25, Use::Tested, Flag::None, CUnitCoreNestData, IsNozzleMatchForHeadType),
    ZEP_CHAIN_STEP(26, Use::Tested, Flag::None, CUnitCorePlaceSeq, CheckUseNozzle),
    ZEP_CHAIN_STEP(27, Use::Tested, Flag::None, CUnitCoreModuleData, CheckNozzleProtrusion),
    ZEP_CHAIN_STEP(28, Use::Tested, Flag::None, CUnitCoreFeederData, CheckFeederLimit),
    ZEP_CHAIN_STEP(29, Use::Tested, Flag::None, CUnitCoreFeederData, CheckHexaFeederLimit),
    ZEP_CHAIN_STEP(30, Use::Tested, Flag::None, CUnitCoreFeederData, CheckSubSlotIndexingSet),
    ZEP_CHAIN_STEP(31, Use::Tested, Flag::None, CUnitCoreFeederData, CheckFeedPitch),
    ZEP_CHAIN_STEP(32, Use::Tested, Flag::OnlyWith0, CUnitCoreModuleData, CheckSequencePosLimit),
    ZEP_CHAIN_STEP(33, Use::Tested, Flag::None, CUnitCorePlaceSeq, CheckPlaceHeightForHead),
    ZEP_CHAIN_STEP(34, Use::NotUsed, Flag::None, CUnitCoreModuleData, IsOkModuleDataConsistency),
    ZEP_CHAIN_STEP(35, Use::NotUsed, Flag::PassOn, CCooCoreProdProg, PriChkPartsCameraLP),
    ZEP_CHAIN_STEP(36, Use::NotUsed, Flag::None, CUnitCoreFeederData, IsOkGlueDataConsistency),
    ZEP_CHAIN_STEP(37, Use::NotUsed, Flag::None, CUnitCoreGlueSeq, IsOkGlueDataConsistency),
    ZEP_CHAIN_STEP(38, Use::Tested, Flag::None, CUnitCoreGlueSeq, IsOKGlueHeight),
    ZEP_CHAIN_STEP(39, Use::Tested, Flag::None, CUnitCoreGlueSeq, CheckDispParamGlueMark),
    ZEP_CHAIN_STEP(40, Use::NotUsed, Flag::None, CUnitCoreModuleData, CheckTemperatureForEBHead),
    ZEP_CHAIN_STEP(41, Use::Tested, Flag::None, CUnitCoreGlueSeq, CheckGlueApplyHeight),
    ZEP_CHAIN_STEP(42, Use::Tested, Flag::None, CUnitCorePartPackage, CheckDumpTraySize),
    ZEP_CHAIN_STEP(43, Use::Tested, Flag::None, CUnitCorePartPackage, CheckTrayDumpPickupPosXY),
    ZEP_CHAIN_STEP(44, Use::Tested, Flag::None, CUnitCorePartNum, IsOKPartDumpPosition),
    {45, "CUnitCorePlaceSeq::ChkDipStack", Use::Tested, Flag::None, ChkDipStack},
    ZEP_CHAIN_STEP(46, Use::Tested, Flag::None, CUnitCoreModuleData, ChkDipFluxHead),
    ZEP_CHAIN_STEP(47, Use::Tested, Flag::None, CUnitCoreModuleData, ChkDipFluxHeadCombi),
    ZEP_CHAIN_STEP(48, Use::Tested, Flag::None, CUnitCoreModuleData, ChkStackHead),
    ZEP_CHAIN_STEP(49, Use::Tested, Flag::None, CUnitCoreNestData, CheckLoadCheckNozzleSize),
    {50, "PlacedPartsHeight", Use::NotUsed, Flag::None, PlacedPartsHeight},
    ZEP_CHAIN_STEP(51, Use::Tested, Flag::PassOn, CUnitCoreModuleData, CheckPinCheckPartsCamera),
    ZEP_CHAIN_STEP(52, Use::Tested, Flag::None, CUnitCorePlaceSeq, CheckTallPartNozzleOrder),
    ZEP_CHAIN_STEP(53, Use::Tested, Flag::None, CUnitCoreModuleData, CheckCoplaParts),
    ZEP_CHAIN_STEP(54, Use::Tested, Flag::None, CUnitCoreModuleData, CheckPanelStopPosOffset),
    ZEP_CHAIN_STEP(55, Use::Tested, Flag::None, CUnitCoreModuleData, IsOkPanelCenterOffsetForPair),
    ZEP_CHAIN_STEP(56, Use::Tested, Flag::None, CUnitCoreModuleData, IsCheckInsertOrderProductIndex),
    ZEP_CHAIN_STEP(57, Use::Tested, Flag::None, CUnitCoreModuleData, IsCheckBoardFlowStateStopPos),
    ZEP_CHAIN_STEP(58, Use::Tested, Flag::None, CUnitCoreMarkSeq, IsCheckReadMarkLongConveyor),
    ZEP_CHAIN_STEP(59, Use::Tested, Flag::None, CUnitCoreMarkSeq, IsCheckEdgeMarkLongConveyor),
    ZEP_CHAIN_STEP(60, Use::Tested, Flag::None, CUnitCoreBackupPinSeq, CheckBackupPinPanelEdge),
    ZEP_CHAIN_STEP(61, Use::Tested, Flag::None, CUnitCoreMarkSeq, IsCheckGFMarkArrangeLConveyor),
    ZEP_CHAIN_STEP(62, Use::Tested, Flag::None, CUnitCorePlaceSeq, CheckPartReferenceFMarkLCon),
    ZEP_CHAIN_STEP(63, Use::Tested, Flag::None, CUnitCorePlaceSeq, SetSumUpGrpDevPlaceSeqBoard),
    ZEP_CHAIN_STEP(64, Use::Tested, Flag::None, CUnitCoreFeederData, CheckSameGroupSingleSide),
    ZEP_CHAIN_STEP(65, Use::Tested, Flag::PassOn, CUnitCoreModuleData, CheckOqtParts),
    ZEP_CHAIN_STEP(66, Use::Tested, Flag::None, CUnitCoreModuleData, CheckPartPresenceHead),
    ZEP_CHAIN_STEP(67, Use::Tested, Flag::None, CUnitCoreModuleData, CheckTrayFeederHead),
    ZEP_CHAIN_STEP(68, Use::Tested, Flag::None, CUnitCoreFeederData, CheckSqueegeeHeightReange),
    ZEP_CHAIN_STEP(69, Use::Tested, Flag::None, CUnitCoreNestData, CheckHolderNozzleInterfere),
    ZEP_CHAIN_STEP(70, Use::Tested, Flag::None, CUnitCoreNestData, CheckUnsupportedNozzle),
    ZEP_CHAIN_STEP(71, Use::Tested, Flag::None, CUnitCoreModuleData, CheckRejectConveyorStage),
    ZEP_CHAIN_STEP(72, Use::Tested, Flag::None, CUnitCoreModuleData, CheckTrayUnitStage),
    ZEP_CHAIN_STEP(73, Use::Tested, Flag::None, CUnitCoreModuleData, CheckNghbrTrayThck),
    ZEP_CHAIN_STEP(74, Use::Tested, Flag::None, CUnitCoreModuleData, CheckStageType8),
    ZEP_CHAIN_STEP(75, Use::Tested, Flag::None, CUnitCorePartNum, CheckWaferMapForCustomDie),
    ZEP_CHAIN_STEP(76, Use::Tested, Flag::None, CUnitCorePartNum, CheckWaferFlipSideShuttle),
    ZEP_CHAIN_STEP(77, Use::Tested, Flag::None, CUnitCorePartNum, CheckWaferPartHeight),
    ZEP_CHAIN_STEP(78, Use::Tested, Flag::None, CUnitCoreModuleData, CheckDoPlacePriority),
    ZEP_CHAIN_STEP(79, Use::Tested, Flag::None, CUnitCoreModuleData, CheckPanelConvDecel),
    ZEP_CHAIN_STEP(80, Use::Tested, Flag::None, CUnitCoreModuleData, CheckRejectTraySlots),
    ZEP_CHAIN_STEP(81, Use::Tested, Flag::None, CUnitCoreModuleData, CheckTrayUnitRejectTray),
    ZEP_CHAIN_STEP(82, Use::Tested, Flag::None, CUnitCoreModuleData, CheckSingleVibStickFeederByHead),
    ZEP_CHAIN_STEP(83, Use::Tested, Flag::None, CUnitCoreModuleData, CheckBeltStickFeeder),
    ZEP_CHAIN_STEP(84, Use::Tested, Flag::None, CUnitCoreModuleData, CheckSegmentFeeder),
    ZEP_CHAIN_STEP(85, Use::Tested, Flag::None, CUnitCoreModuleData, CheckStackedTFRestriction),
    ZEP_CHAIN_STEP(86, Use::Tested, Flag::None, CUnitCoreModuleData, CheckStackPartsTrayRestriction),
    ZEP_CHAIN_STEP(87, Use::Tested, Flag::None, CUnitCoreModuleData, CheckHexaFeeder),
    ZEP_CHAIN_STEP(88, Use::Tested, Flag::None, CUnitCoreModuleData, CheckBulkCaseChangeFeeder),
    ZEP_CHAIN_STEP(89, Use::Tested, Flag::None, CUnitCoreModuleData, CheckVisionEnhancedMode),
    ZEP_CHAIN_STEP(90, Use::Tested, Flag::None, CUnitCoreFeederData, CheckBulkCaseType),
    ZEP_CHAIN_STEP(91, Use::Tested, Flag::None, CUnitCoreFeederData, CheckGroupDeviceFeeder),
    ZEP_OWN_STEP(92, Use::Tested, Flag::None, ChkBottom2DData),
    ZEP_OWN_STEP(93, Use::Tested, Flag::None, ChkBottom2DTrace),
    ZEP_OWN_STEP(94, Use::Tested, Flag::None, PriCheckTop2DDSetting),
    ZEP_OWN_STEP(95, Use::Tested, Flag::None, PriCheckOPMarkRange),
    // A module without a readable nest 1 stops the chain here with Finding::ModuleNullData and no report line.
    ZEP_CHAIN_STEP(96, Use::Tested, Flag::None, CUnitCoreModuleData, SetNestSocketInterfereStatus),
    ZEP_OWN_STEP(97, Use::Tested, Flag::None, PriCheckPinCheckPartSize),
    ZEP_CHAIN_STEP(98, Use::Tested, Flag::None, CUnitCorePartNum, CheckSeparatedRejectBoxType),
    ZEP_CHAIN_STEP(99, Use::Tested, Flag::None, CUnitCoreModuleData, CheckPlaceDeviateHeadType),
    ZEP_OWN_STEP(100, Use::Tested, Flag::None, PriCheckZ73Setting),
    ZEP_CHAIN_STEP(101, Use::Tested, Flag::None, CUnitCoreFeederData, CheckPushSequence),
    ZEP_CHAIN_STEP(102, Use::Tested, Flag::None, CUnitCoreFeederData, PartNumData_Limit_Over),
    ZEP_CHAIN_STEP(103, Use::Tested, Flag::None, CUnitCoreFeederData, CheckTrayThickness),
    ZEP_CHAIN_STEP(104, Use::Tested, Flag::None, CUnitCorePartNum, CheckLTTrayThicknessByUnder1inch),
    ZEP_CHAIN_STEP(105, Use::Tested, Flag::None, CUnitCoreModuleData, CheckPnlWarpUpperLimit),
    ZEP_CHAIN_STEP(106, Use::Tested, Flag::None, CUnitCoreModuleData, CheckPnlWarpLowerLimit),
    ZEP_CHAIN_STEP(107, Use::Tested, Flag::None, CUnitCoreMarkSeq, IsCheck2DCodeLMark),
    ZEP_CHAIN_STEP(108, Use::Tested, Flag::None, CUnitCoreModuleData, CheckMultiBumpParts),
    ZEP_CHAIN_STEP(109, Use::Tested, Flag::None, CUnitCorePartNum, CheckLCRPartsSize),
    ZEP_CHAIN_STEP(110, Use::Tested, Flag::None, CUnitCorePartNum, CheckLCRPartsPackType),
    ZEP_CHAIN_STEP(111, Use::Tested, Flag::None, CUnitCorePartNum, CheckAllLCRMeasurementRange),
    ZEP_CHAIN_STEP(112, Use::Tested, Flag::None, CUnitCoreModuleData, CheckRejectConveyorNeeded),
    ZEP_CHAIN_STEP(113, Use::Tested, Flag::None, CUnitCoreModuleData, ChkInterferePnlPusherWidth),
    ZEP_CHAIN_STEP(114, Use::Tested, Flag::None, CUnitCoreFeederData, CheckSupplyDirection),
    ZEP_CHAIN_STEP(115, Use::Tested, Flag::None, CUnitCoreModuleData, CheckPressureCtrlLimits),
    ZEP_CHAIN_STEP(116, Use::Tested, Flag::None, CUnitCoreModuleData, CheckTVRStand),
    ZEP_CHAIN_STEP(117, Use::Tested, Flag::None, CUnitCoreModuleData, CheckTVRParts),
    ZEP_CHAIN_STEP(118, Use::Tested, Flag::None, CUnitCorePlaceSeq, CheckTVRParts),
    ZEP_CHAIN_STEP(119, Use::Tested, Flag::None, CUnitCoreModuleData, CheckLCRParts),
    ZEP_CHAIN_STEP(120, Use::Tested, Flag::None, CUnitCoreFeederData, CheckLCRFeeder),
    ZEP_CHAIN_STEP(121, Use::Tested, Flag::None, CUnitCoreMarkSeq, IsCheckReadMarkJobJudge),
    ZEP_OWN_STEP(122, Use::Tested, Flag::None, PriChkPairModuleProduct),
    ZEP_OWN_STEP(123, Use::Tested, Flag::None, PriChkPairModuleSoftClamp),
    ZEP_CHAIN_STEP(124, Use::Tested, Flag::None, CUnitCoreMarkGroupSeq, CheckMarkGroupSeq),
    ZEP_OWN_STEP(125, Use::Tested, Flag::None, PriCheckPlaceDeviateMarkName),
    ZEP_OWN_STEP(126, Use::Tested, Flag::None, PriCheckPlaceDeviateMarkRange),
    ZEP_OWN_STEP(127, Use::Tested, Flag::None, PriCheckPlaceDeviateMarkPosition),
    ZEP_CHAIN_STEP(128, Use::Tested, Flag::None, CUnitCoreModuleData, CheckSRParts),
    ZEP_CHAIN_STEP(129, Use::Tested, Flag::None, CUnitCoreModuleData, ChkRadialFeeder),
    ZEP_CHAIN_STEP(130, Use::Tested, Flag::None, CUnitCoreModuleData, CheckFixPlacementPitch),
    ZEP_CHAIN_STEP(131, Use::Tested, Flag::None, CCooCoreProdProg, PriChkSoftPickPlace),
    ZEP_CHAIN_STEP(132, Use::Tested, Flag::None, CUnitCoreModuleData, CheckTransportSpeedType),
    ZEP_OWN_STEP(133, Use::Tested, Flag::None, PriCheckVacuumBreakPressCtrl),
    ZEP_OWN_STEP(134, Use::Tested, Flag::None, PriCheckSlowDippingHeight),
    ZEP_OWN_STEP(135, Use::ChainResult, Flag::None, PriCheckPinTransSeq),
};
#undef ZEP_CHAIN_STEP
#undef ZEP_OWN_STEP
// Counted from the array itself, so adding a row needs no other change as long as its step number
// is one past the previous row's.
const size_t kRowCount = sizeof kRows / sizeof kRows[0];

// Gives the first fault in row order, or an empty view when every row passes, and a zero count
// passes. For example, steps 1, 2, 4 fail at the third row with "a row out of order", since each
// step must equal its position plus 1.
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
    // A null record is replaced by a local one, so the steps and ErrClear always have somewhere to
    // write, but the caller then sees no error.
    if (!rec) rec = &spare;
    // Cleared before the table check, so a broken table returns 0 with an empty record.
    ErrClear(rec);
    // A broken table runs no step.
    const std::string_view fault = ChainTableFault(rows, count);
    if (!fault.empty()) {
        // The fault is only traced; rec gets no error for it.
        ChkTrace(("RunCheckChain: " + std::string(fault)).c_str());
        return 0;
    }
    // Starts at 1, so a chain with no chain-result row, or with no rows at all, answers 1 when no
    // tested step failed.
    int answer = 1;
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        // Rows flagged OnlyWith0 are skipped entirely, without the onStep call, when the caller's
        // flag is not 0; with flag 1, steps 7 and 32 do not run.
        if (row.flag == Flag::OnlyWith0 && flag != 0) continue;
        // The optional callback sees each row just before it runs, with the caller's context
        // pointer passed through as given.
        if (onStep) onStep(row, context);
        // Only PassOn rows (steps 35, 51 and 65) receive the caller's flag; every other row gets
        // 0.
        const int result = row.check(unitIndex, row.flag == Flag::PassOn ? flag : 0, rec);
        switch (row.use) {
        case Use::Tested:
            // The first failing tested step ends the chain with 0; later rows do not run, and rec
            // keeps that step's error.
            if (result == 0) return 0;
            break;
        case Use::NotUsed:
            // The answer is dropped and any error the step wrote is cleared, so it cannot reach a
            // later step or the caller.
            ErrClear(rec);
            break;
        case Use::ChainResult:
            // The answer becomes 1 for any nonzero result and 0 otherwise, and the step's error
            // stays in rec. Step 135 is the only such row and the last one, so when every tested
            // step passed, its result is what the chain returns.
            answer = result != 0 ? 1 : 0;
            break;
        }
    }
    // Reached only when no tested step failed; the answer is 1 unless the chain-result row
    // answered 0.
    return answer;
}

}  // namespace checkchain
