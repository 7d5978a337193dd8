/*
 * Builds the machine configuration of one unit index from job blocks. CreateMachineConfig runs
 * five steps in order through RunSteps. Four of them use PriReadBlockStep, which reads the block
 * of the side's kind and section, opens it as local data, hands the data to a unit's creator and
 * closes it, routing each fault by the step's BlockRead row. While the machine block's data are
 * open, PriMakeMachineData2 runs ten further steps on them. Init must run first: every step but
 * the place-order table reaches its unit through the pointers Init fills, and a null unit fails
 * that step.
 */
#include "CCooCoreCreMachineConfig.h"

#include <cstring>
#include <string>

#include "ChkTrace.h"
#include "DataUnits.h"
#include "JobAccess.h"
#include "ModuleRevision.h"
#include "Findings.h"

// One block read of the creator: where the block is and what each fault gives.
struct CCooCoreCreMachineConfig::BlockRead {
    // Step name, traced with the suffixes PrgSt, PrgOK and ERR1 and with the tolerated-absence
    // suffixes, and passed as the reported step name.
    const char* step;
    // Side 1 uses entry 1 and every other side uses entry 0, as SideSlot picks; section works the
    // same way.
    int32_t kind[2];          // top, bottom
    // For a null block, the block name is the build's model, as in kMachineRead.
    const char* block;        // null: the machine model name
    const char* section[2];   // top, bottom
    // When set, the access fault is handled as non-essential. An absent block or absent data then
    // clears the record, and the step continues as Tolerated.
    bool tolerateAbsent;      // an absent block or local data is no error
    // Checked only after a failed block read, alongside the low-byte absent statuses. The group
    // device row counts a whole ErrCode of 0x6E33 as absent.
    uint32_t absentCode;      // a whole ErrCode that also means absent (0: none)
    // When set, a reported fault answers Stopped instead of Reported; of the four rows, only the
    // line-config row sets it.
    bool stopOnFault;         // every fault ends the creator
    const char* absentClass;  // class name of the absent-block trace line
    // Finding codes passed for an absent block, a failed read, a failed local-data creation and a
    // failed close.
    Finding::Code missing, readFailed, createFailed, closeFailed;
    // The absent lines are traced when the fault counts as absent; the read, create and close
    // lines are used for real failures.
    unsigned absentLine, absentDataLine, readLine, createLine, closeLine;
};

namespace {

using BlockRead = CCooCoreCreMachineConfig::BlockRead;

// step, kinds, block, sections, tolerate absent, absent code, stop on fault, class of the absent trace,
// codes: missing, read, create, close; lines: absent, absent data, read, create, close
const BlockRead kLineConfigRead = {
    "PriMakeLineConfigData", {15, 16}, "MODEL_LIST", {"MODEL_LIST", "MODEL_LIST"}, false, 0, true,
    "CCooCreMachineConfig", Finding::JobMachineTypeUnknown, Finding::JobMachineTypeUnknown, Finding::JobMachineTypeUnknown, Finding::JobMachineTypeUnknown, 2402, 2471, 2433, 2500, 2562};
// The board block has the same kind and section on both sides, and its step reads it as side 0
// regardless. Its faults are reported but do not end the creator.
const BlockRead kBoardRead = {
    "PriMakeBoardData", {8, 8}, "BOARD", {"BOARD", "BOARD"}, false, 0, false,
    "CCooCoreCreMachineConfig", Finding::JobNoBoardBlock, Finding::JobBoardRead, Finding::JobBoardCreate, Finding::JobBoardClose, 880, 951, 912, 981, 1043};
// Absent group device data are tolerated, so the NoCode missing code and the absent lines of 0 are
// passed but never used by the non-essential path.
const BlockRead kGroupDeviceRead = {
    "PriMakeGroupDeviceData", {31, 31}, "GROUPDEVICE", {"GROUPDEVICE.Top", "GROUPDEVICE.Bottom"}, true, 0x6E33,
    false, "CCooCoreCreMachineConfig", Finding::NoCode, Finding::JobGroupDeviceRead, Finding::JobGroupDeviceCreate, Finding::JobGroupDeviceClose, 0, 0, 668, 713, 773};
// The block name comes from the build's model, and the opened data feed the ten machine steps.
const BlockRead kMachineRead = {
    "PriMakeMachineData", {17, 18}, nullptr, {"MACHINECONFIG", "MACHINECONFIG"}, false, 0, false,
    "CCooCoreCreMachineConfig", Finding::JobNoMachineConfigBlock, Finding::JobMachineConfigRead, Finding::JobMachineConfigCreate, Finding::JobMachineConfigClose, 1182, 1250, 1212, 1280, 1349};

// Holders per head-type code.
struct HolderRow {
    // Only the first count entries are compared.
    int16_t headTypes[6];
    int count;
    // Holders per head, given for every head type listed in the row.
    uint16_t holders;
};
// The lookup answers the holders of the first row that lists the type, or 0 when no row does; e.g.
// head type 13 gives 8.
const HolderRow kHolderRows[] = {
    {{1, 7, 9, 12, 21, 26}, 6, 12},
    {{2, 13}, 2, 8},
    {{3, 5, 10, 11, 18, 19}, 6, 4},
    {{4, 6, 16, 20, 25}, 5, 1},
    {{8, 17}, 2, 2},
    {{15}, 1, 24},
};

// Only when the first head is of this type are paint diameter data made.
constexpr int16_t kHeadTypeEB = 102;

// Side 1 selects the second kind and section; side 0 and any other value select the first.
int SideSlot(int16_t side) { return side == 1 ? 1 : 0; }

}  // namespace

using C = CCooCoreCreMachineConfig;

// RunSteps runs these in this order, and a failed row traces its failure text, which names the
// step that ended the creation. The place-order step reads no block and runs last, after the
// machine block's data are closed.
const C::Step C::kSteps[5] = {
    {"PriMakeLineConfigData", &C::PriMakeLineConfigData, "CreateMachineConfig ERR0_1"},
    {"PriMakeBoardData", &C::PriMakeBoardData, "CreateMachineConfig ERR1"},
    {"PriMakeGroupDeviceData", &C::PriMakeGroupDeviceData, "CreateMachineConfig ERR0_2"},
    {"PriMakeMachineData", &C::PriMakeMachineData, "CreateMachineConfig ERR2"},
    {"CreatePlaceOrderTable", &C::PriMakePlaceOrderTable, "CreateMachineConfig ERR3"},
};

// All of these share the machine block's open data through MachineBuild::data. The nest,
// tool-station, holder, paint and tool steps read names or head types from the module unit and
// come after CreateModuleData in the list. The holder and paint steps share one failure trace.
const C::Step C::kMachineSteps[10] = {
    {"CreateFeederData", &C::PriMakeFeederData, "PriMakeMachineData2 PrgNG1"},
    {"CreateModuleData", &C::PriMakeModuleData, "PriMakeMachineData2 PrgNG2"},
    {"CheckTotalPlaceSeqCount", &C::PriCheckTotalPlaceSeqCount, "PriMakeMachineData2 PrgNG2_1"},
    {"CheckMaxBoardNum", &C::PriCheckMaxBoardNum, "PriMakeMachineData2 PrgNG2_2"},
    {"CreNozzleSpecData", &C::PriMakeNozzleSpecData, "PriMakeMachineData2 PrgNG3"},
    {"PriMakeNestData", &C::PriMakeNestData, "PriMakeMachineData2 PrgNG4"},
    {"PriMakeToolStationSpecData", &C::PriMakeToolStationSpecData, "PriMakeMachineData2 PrgNG5"},
    {"PriMakeHldSetupData", &C::PriMakeHldSetupData, "PriMakeMachineData2 PrgNG6"},
    {"PriMakePaintDiameter", &C::PriMakePaintDiameter, "PriMakeMachineData2 PrgNG6"},
    {"PriMakeToolSetupData", &C::PriMakeToolSetupData, "PriMakeMachineData2 PrgNG7"},
};

// Any pointer may be null when the index has no such unit, and each step tests its pointer before
// use. The answer is always 1.
int CCooCoreCreMachineConfig::Init()
{
    m_lineConfig = UnitOf<CUnitCoreLineConfigData>(m_index);
    m_groupDevice = UnitOf<CUnitCoreGroupDeviceData>(m_index);
    m_board = UnitOf<CUnitCoreBoardData>(m_index);
    m_module = UnitOf<CUnitCoreModuleData>(m_index);
    m_paintDiameter = UnitOf<CUnitCorePaintDiameterData>(m_index);
    m_nozzleSpec = UnitOf<CUnitCoreNozzleSpecData>(m_index);
    m_holderSetup = UnitOf<CUnitCoreHolderSetUpData>(m_index);
    m_nest = UnitOf<CUnitCoreNestData>(m_index);
    m_toolStation = UnitOf<CUnitCoreToolStationSpecData>(m_index);
    m_toolSetup = UnitOf<CUnitCoreToolSetUpData>(m_index);
    m_feeder = UnitOf<CUnitCoreFeederData>(m_index);
    return 1;
}

int CCooCoreCreMachineConfig::ReturnTrueFourArgs(int32_t, int32_t, const void*, ErrRec*) { return 1; }

// A linear search over kHolderRows; a type listed in no row gives 0.
uint16_t CCooCoreCreMachineConfig::HoldersOfHeadType(int16_t headType)
{
    for (const HolderRow& row : kHolderRows)
        for (int i = 0; i < row.count; ++i)
            if (row.headTypes[i] == headType) return row.holders;
    return 0;
}

// ---- Creation ---------------------------------------------------------------------

StepAnswer CCooCoreCreMachineConfig::CreateMachineConfig(int16_t traceId, int32_t job, int16_t side,
                                                         const char* model, ErrRec* rec)
{
    // m_traceHandle opens the trace that ChkTraceReturn closes with PrgOK or PrgNG.
    ChkTraceStart(m_traceHandle, traceId, "CreateMachineConfig PrgSt");
    MachineBuild build;
    build.job = job;
    build.side = side;
    build.model = model;
    const StepAnswer answer = RunSteps(*this, kSteps, build, rec);
    // PassThrough returns before the closing trace. Every other answer is traced as PrgOK only
    // when it is Done.
    if (answer == StepAnswer::PassThrough) return answer;
    ChkTraceReturn(m_traceHandle, traceId,
                   answer == StepAnswer::Done ? "CreateMachineConfig PrgOK" : "CreateMachineConfig PrgNG");
    return answer;
}

void CCooCoreCreMachineConfig::ClearMachineConfig()
{
    ChkTrace("ClearMachineConfig S");
    // Only units whose clear kind is MachineConfig are cleared; the other units in kDataUnits keep
    // their data.
    for (const DataUnitRow& unit : kDataUnits) {
        if (unit.clear == UnitClear::MachineConfig) unit.clearInside(m_index, m_traceHandle);
    }
    ChkTrace("ClearMachineConfig E");
}

// ---- One block read ------------------------------------------------------------------

template <class Build>
CCooCoreCreMachineConfig::StepResult CCooCoreCreMachineConfig::PriReadBlockStep(const BlockRead& row,
                                                                                const MachineBuild& b, Build build,
                                                                                ErrRec* rec)
{
    CooTrace(row.step, "PrgSt");
    // A fault of the access: tolerated (an absent block where the row allows
    // it) or reported; the row says whether a reported fault ends the creator.
    auto fault = [&](bool absent, const char* apiName, unsigned line, Finding::Code code, const char* okSuffix) {
        const std::string okTrace = std::string(row.step) + okSuffix;
        // The essential flag is the inverse of tolerateAbsent. The tolerated trace is the step
        // name plus okSuffix, e.g. "PriMakeGroupDeviceData PrgOK1" for an absent group device
        // block.
        HandleAccessError(absent, apiName, row.tolerateAbsent ? 0 : 1, row.step, line, row.missing, code, 0,
                          nullptr, rec, row.absentClass, okTrace.c_str());
        // The result is Tolerated only when the fault is absent and the row allows absence; any
        // other fault is Stopped or Reported as the row says.
        if (absent && row.tolerateAbsent) return StepResult::Tolerated;
        return row.stopOnFault ? StepResult::Stopped : StepResult::Reported;
    };
    const int s = SideSlot(b.side);
    int32_t block = 0;
    if (!JobIfReadBlock(b.job, row.kind[s], row.block ? row.block : b.model, row.section[s], &block, rec)) {
        // The read counts as absent either for a low-byte status of kCooStNoBlock or kCooStNoItem,
        // or for a whole ErrCode equal to the row's absentCode when that code is not 0.
        const bool absent = IsAbsentBlock(rec) || (row.absentCode != 0 && rec && rec->ErrCode == row.absentCode);
        return fault(absent, "ReadBlock or ReadBlockFilter", absent ? row.absentLine : row.readLine,
                     row.readFailed, " PrgOK1");
    }
    int32_t data = 0;
    if (!JobIfLocalCreateData(block, &data, rec)) {
        // For local data, only kCooStNoBlock counts as absent, and the row's absentCode is not
        // checked.
        const bool absent = IsAbsentData(rec);
        return fault(absent, "KncJobLocalCreateData", absent ? row.absentDataLine : row.createLine,
                     row.createFailed, " PrgOK2");
    }
    const StepAnswer built = build(data, rec);
    // The close always runs, whatever the build answered. It uses its own record, so the build's
    // findings in rec are not overwritten by the close status.
    ErrRec closeRec;
    const int closed = JobIfLocalCloseData(data, &closeRec);
    // A PassThrough from the build passes on even when the close failed.
    if (built == StepAnswer::PassThrough) return StepResult::PassThrough;
    if (built != StepAnswer::Done) {
        CooTrace(row.step, "ERR1");
        return StepResult::UnitFailed;
    }
    // If the close fails after a good build, HandleCloseDataError answers 0 when rec already holds
    // a finding, and that counts as a unit failure. Otherwise the close is reported under
    // closeFailed.
    if (!closed) {
        if (!HandleCloseDataError(row.step, row.closeLine, row.closeFailed, rec, &closeRec))
            return StepResult::UnitFailed;
        return row.stopOnFault ? StepResult::Stopped : StepResult::Reported;
    }
    CooTrace(row.step, "PrgOK");
    return StepResult::Read;
}

// ---- Steps --------------------------------------------------------------------------

StepAnswer CCooCoreCreMachineConfig::PriMakeLineConfigData(const MachineBuild& b, ErrRec* rec)
{
    const StepResult r = PriReadBlockStep(
        kLineConfigRead, b,
        [&](int32_t data, ErrRec* e) {
            if (!m_lineConfig) return StepAnswer::Failed;
            return StepAnswerOf(m_lineConfig->CreateLineConfigData(m_traceHandle, data, b.model, e));
        },
        rec);
    // Every result but Read fails this step, so a tolerated or reported fault also ends the
    // creator, as does PassThrough.
    return r == StepResult::Read ? StepAnswer::Done : StepAnswer::Failed;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeBoardData(const MachineBuild& b, ErrRec* rec)
{
    // The board block is always read as the top side. Only a unit failure fails the step: a failed
    // read, creation or close is reported and the creation continues.
    MachineBuild top = b;
    top.side = 0;
    const StepResult r = PriReadBlockStep(
        kBoardRead, top,
        [&](int32_t data, ErrRec* e) {
            if (!m_board) return StepAnswer::Failed;
            return StepAnswerOf(m_board->CreateBoardData(m_traceHandle, data, e));
        },
        rec);
    return r == StepResult::UnitFailed ? StepAnswer::Failed : StepAnswer::Done;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeGroupDeviceData(const MachineBuild& b, ErrRec* rec)
{
    const StepResult r = PriReadBlockStep(
        kGroupDeviceRead, b,
        [&](int32_t data, ErrRec* e) {
            if (!m_groupDevice) return StepAnswer::Failed;
            // The side is passed to the unit, and an absent block is tolerated, leaving the unit
            // uncalled.
            return StepAnswerOf(m_groupDevice->CreateGroupDeviceData(m_traceHandle, data, b.side, e));
        },
        rec);
    return r == StepResult::UnitFailed ? StepAnswer::Failed : StepAnswer::Done;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeMachineData(const MachineBuild& b, ErrRec* rec)
{
    const StepResult r = PriReadBlockStep(
        kMachineRead, b,
        [&](int32_t data, ErrRec* e) {
            // The copy carries the open data handle into the ten machine steps. They all run
            // before PriReadBlockStep closes the data.
            MachineBuild inner = b;
            inner.data = data;
            return PriMakeMachineData2(inner, e);
        },
        rec);
    if (r == StepResult::PassThrough) return StepAnswer::PassThrough;
    // UnitFailed also covers a failure of any of the ten machine steps, because
    // PriMakeMachineData2 answering Failed reaches PriReadBlockStep as a build other than Done.
    if (r == StepResult::UnitFailed) {
        ChkTrace("PriMakeMachineData PrgNG5");
        return StepAnswer::Failed;
    }
    return StepAnswer::Done;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeMachineData2(const MachineBuild& b, ErrRec* rec)
{
    ChkTrace("PriMakeMachineData2 PrgSt");
    // The answer is returned unchanged, PassThrough included; PrgOK is traced only for Done.
    const StepAnswer answer = RunSteps(*this, kMachineSteps, b, rec);
    if (answer == StepAnswer::Done) ChkTrace("PriMakeMachineData2 PrgOK");
    return answer;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeFeederData(const MachineBuild& b, ErrRec* rec)
{
    return m_feeder && m_feeder->CreateFeederData(m_traceHandle, b.data, rec) ? StepAnswer::Done : StepAnswer::Failed;
}

StepAnswer CCooCoreCreMachineConfig::PriMakePlaceOrderTable(const MachineBuild&, ErrRec* rec)
{
    CUnitCorePlaceOrderTable* table = UnitOf<CUnitCorePlaceOrderTable>(m_index);
    return table && table->CreatePlaceOrderTable(m_traceHandle, rec) ? StepAnswer::Done : StepAnswer::Failed;
}

StepAnswer CCooCoreCreMachineConfig::PriCheckTotalPlaceSeqCount(const MachineBuild&, ErrRec* rec)
{
    return m_feeder && m_feeder->CheckTotalPlaceSeqCount(rec) ? StepAnswer::Done : StepAnswer::Failed;
}

StepAnswer CCooCoreCreMachineConfig::PriCheckMaxBoardNum(const MachineBuild&, ErrRec* rec)
{
    return m_board && m_board->CheckMaxBoardNum(rec) ? StepAnswer::Done : StepAnswer::Failed;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeModuleData(const MachineBuild& b, ErrRec* rec)
{
    // The unit's StepAnswer is returned as is, so this step can answer PassThrough.
    return m_module ? m_module->CreateModuleData(m_traceHandle, b.data, rec) : StepAnswer::Failed;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeNozzleSpecData(const MachineBuild& b, ErrRec* rec)
{
    return m_nozzleSpec && m_nozzleSpec->CreNozzleSpecData(m_traceHandle, b.data, rec) ? StepAnswer::Done
                                                                                       : StepAnswer::Failed;
}

// A text getter of the module unit.
using ModuleTextGetter = int (*)(CUnitCoreModuleData&, char*, ErrRec*);

int CCooCoreCreMachineConfig::PriGetNestName(ErrRec* rec)
{
    // The names are cleared first, so no name from an earlier build survives.
    std::memset(m_nestNames, 0, sizeof m_nestNames);
    // The getter table lets the six reads run in one loop: entry i calls GetProgNest of i+1. The
    // first failure is traced PrgNG1 to PrgNG6 and stops the reads.
    static const ModuleTextGetter kGetters[] = {
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest1(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest2(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest3(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest4(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest5(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest6(o, e); },
    };
    // Without the module unit, the names stay empty and the answer is 0.
    if (!m_module) return 0;
    for (int i = 0; i < 6; ++i) {
        if (!kGetters[i](*m_module, m_nestNames[i], rec)) {
            ChkTrace(("PriGetNestName PrgNG" + std::to_string(i + 1)).c_str());
            return 0;
        }
    }
    return 1;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeNestData(const MachineBuild& b, ErrRec* rec)
{
    ChkTrace("PriMakeNestData PrgSt");
    if (!PriGetNestName(rec)) {
        ChkTrace("PriMakeNestData ERR1");
        return StepAnswer::Failed;
    }
    if (!m_nest || !m_nest->CreateNestData(m_traceHandle, m_nestNames, b.data, rec)) {
        ChkTrace("PriMakeNestData ERR2");
        return StepAnswer::Failed;
    }
    ChkTrace("PriMakeNestData PrgOK");
    return StepAnswer::Done;
}

int CCooCoreCreMachineConfig::PriGetToolStationName(ErrRec* rec)
{
    // Same pattern as the nest names, with two tool-station names traced PrgNG1 and PrgNG2.
    std::memset(m_toolStationNames, 0, sizeof m_toolStationNames);
    static const ModuleTextGetter kGetters[] = {
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgToolStation1(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgToolStation2(o, e); },
    };
    if (!m_module) return 0;
    for (int i = 0; i < 2; ++i) {
        if (!kGetters[i](*m_module, m_toolStationNames[i], rec)) {
            ChkTrace(("PriGetToolStationName PrgNG" + std::to_string(i + 1)).c_str());
            return 0;
        }
    }
    return 1;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeToolStationSpecData(const MachineBuild& b, ErrRec* rec)
{
    ChkTrace("PriMakeToolStationSpecData PrgSt");
    if (!PriGetToolStationName(rec)) {
        ChkTrace("PriMakeToolStationSpecData ERR1");
        return StepAnswer::Failed;
    }
    if (!m_toolStation ||
        !m_toolStation->CreateToolStationSpecData(m_traceHandle, m_toolStationNames, b.data, rec)) {
        ChkTrace("PriMakeToolStationSpecData ERR2");
        return StepAnswer::Failed;
    }
    ChkTrace("PriMakeToolStationSpecData PrgOK");
    return StepAnswer::Done;
}

// *out is set to 0 first, so a missing unit leaves 0. Head 0 reads head type 1, and any other head
// reads head type 2.
int CCooCoreCreMachineConfig::PriGetHeadType(int head, int16_t* out, ErrRec* rec)
{
    *out = 0;
    if (!m_module) return 0;
    return head == 0 ? m_module->GetProgHeadType1(out, rec) : m_module->GetProgHeadType2(out, rec);
}

StepAnswer CCooCoreCreMachineConfig::PriMakeHldSetupData(const MachineBuild& b, ErrRec* rec)
{
    ChkTrace("PriMakeHldSetupData PrgSt");
    // The counts are reset on each build. A head type of 0, or a type listed in no row, leaves 0
    // holders; e.g. head type 2 gives 8.
    m_holderCount[0] = m_holderCount[1] = 0;
    for (int head = 0; head < 2; ++head) {
        int16_t headType = 0;
        if (!PriGetHeadType(head, &headType, rec)) {
            ChkTrace(head == 0 ? "PriMakeHldSetupData ERR1" : "PriMakeHldSetupData ERR2");
            return StepAnswer::Failed;
        }
        if (headType != 0) m_holderCount[head] = HoldersOfHeadType(headType);
    }
    ChkTrace2Int("PriMakeHldSetupData Holders", m_holderCount[0], m_holderCount[1]);
    // The two counts go to the holder setup unit together with the machine block's open data.
    if (!m_holderSetup || !m_holderSetup->CreateHolderSetupData(m_traceHandle, m_holderCount, b.data, rec)) {
        ChkTrace("PriMakeHldSetupData ERR3");
        return StepAnswer::Failed;
    }
    ChkTrace("PriMakeHldSetupData PrgOK");
    return StepAnswer::Done;
}

StepAnswer CCooCoreCreMachineConfig::PriMakePaintDiameter(const MachineBuild& b, ErrRec* rec)
{
    int16_t headType = 0;
    if (!PriGetHeadType(0, &headType, rec)) {
        ChkTrace("PriMakePaintDiameter ERR1");
        return StepAnswer::Failed;
    }
    // For any other head type, no paint diameter data are made and the step succeeds.
    if (headType != kHeadTypeEB) return StepAnswer::Done;
    ChkTrace("HEAD_TYPE_EB");
    if (!m_paintDiameter || !m_paintDiameter->CrePaintDiameterData(m_traceHandle, b.data, rec)) {
        ChkTrace("PriMakePaintDiameter ERR2");
        return StepAnswer::Failed;
    }
    return StepAnswer::Done;
}

StepAnswer CCooCoreCreMachineConfig::PriMakeToolSetupData(const MachineBuild& b, ErrRec* rec)
{
    int16_t headType = 0;
    if (!PriGetHeadType(0, &headType, rec)) {
        ChkTrace("PriMakeToolSetupData ERR1");
        return StepAnswer::Failed;
    }
    // A head that is not multi-tool gets no tool setup data, and the step succeeds.
    if (!IsMultiToolHead(headType)) {
        ChkTrace("PriMakeToolSetupData NotMulti");
        return StepAnswer::Done;
    }
    if (!m_toolSetup || !m_toolSetup->CreateToolSetupData(m_traceHandle, b.data, rec)) {
        ChkTrace("PriMakeToolSetupData ERR2");
        return StepAnswer::Failed;
    }
    return StepAnswer::Done;
}
