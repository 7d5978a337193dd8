/*
 * Builds the machine configuration of one unit index from a job. CreateMachineConfig runs the
 * line-config, board, group-device and machine steps in that order. Each step goes through
 * PriReadBlockStep: it reads the side's block, creates its local data, hands that data to a build
 * callback bound to a data unit, and closes it. PriAccessFault judges read and create faults by
 * the step's BlockRead row. The machine step's build creates the module data and then reads names,
 * head types, holder counts and paint diameters from the module unit; Init must run first, or the
 * unbound units make the builds fail.
 */
#include "CCooCoreCreMachineConfig.h"

#include <cstring>
#include <string>

#include "ChkTrace.h"
#include "CreatorUnits.h"
#include "JobAccess.h"
#include "ModuleRevision.h"

// One block read of the creator: where the block is and what each fault gives.
struct CCooCoreCreMachineConfig::BlockRead {
    const char* step;
    int32_t kind[2];          // top, bottom
    const char* block;        // null: the machine model name
    const char* section[2];   // top, bottom
    bool tolerateAbsent;      // an absent block or local data is no error
    uint32_t absentCode;      // a whole ErrCode that also means absent (0: none)
    bool stopOnFault;         // every fault ends the creator
    const char* absentClass;  // class name of the absent-block trace line
    // Creator codes put into ErrCode for a required block that is absent, and for a failed read,
    // create and close.
    uint32_t missing, readFailed, createFailed, closeFailed;
    unsigned absentLine, absentDataLine, readLine, createLine, closeLine;
};

namespace {

using BlockRead = CCooCoreCreMachineConfig::BlockRead;

// step, kinds, block, sections, tolerate absent, absent code, stop on fault, class of the absent trace,
// codes: missing, read, create, close; lines: absent, absent data, read, create, close
const BlockRead kLineConfigRead = {
    "PriMakeLineConfigData", {15, 16}, "MODEL_LIST", {"MODEL_LIST", "MODEL_LIST"}, false, 0, true,
    "CCooCreMachineConfig", 0x2148, 0x2148, 0x2148, 0x2148, 2402, 2471, 2433, 2500, 2562};
// The board block is read but nothing is built from it; its faults are reported without ending the
// creator.
const BlockRead kBoardRead = {
    "PriMakeBoardData", {8, 8}, "BOARD", {"BOARD", "BOARD"}, false, 0, false,
    "CCooCoreCreMachineConfig", 0x212E, 0x210A, 0x210B, 0x210C, 880, 951, 912, 981, 1043};
// Group devices may be absent: a missing block, missing local data or the whole ErrCode 0x6E33 on
// the read clears rec and the step goes on, so the missing code and absent lines are not used.
const BlockRead kGroupDeviceRead = {
    "PriMakeGroupDeviceData", {31, 31}, "GROUPDEVICE", {"GROUPDEVICE.Top", "GROUPDEVICE.Bottom"}, true, 0x6E33,
    false, "CCooCoreCreMachineConfig", 0, 0x215D, 0x215E, 0x215F, 0, 0, 668, 713, 773};
// A null block name makes the read use the model name passed to CreateMachineConfig.
const BlockRead kMachineRead = {
    "PriMakeMachineData", {17, 18}, nullptr, {"MACHINECONFIG", "MACHINECONFIG"}, false, 0, false,
    "CCooCoreCreMachineConfig", 0x212F, 0x210D, 0x210E, 0x210F, 1182, 1250, 1212, 1280, 1349};

// Holders per head-type code.
struct HolderRow {
    int16_t headTypes[6];
    int count;
    uint16_t holders;
};
// For example, head type 13 is in the second row and gets 8 holders; a type in no row gets 0.
const HolderRow kHolderRows[] = {
    {{1, 7, 9, 12, 21, 26}, 6, 12},
    {{2, 13}, 2, 8},
    {{3, 5, 10, 11, 18, 19}, 6, 4},
    {{4, 6, 16, 20, 25}, 5, 1},
    {{8, 17}, 2, 2},
    {{15}, 1, 24},
};

constexpr int16_t kHeadTypeEB = 102;

// Side 1 picks the bottom kind and section, any other side the top.
int SideSlot(int16_t side) { return side == 1 ? 1 : 0; }

}  // namespace

void TraceSkippedStep(const char* name) { ChkTrace((std::string(name ? name : "") + " Skipped").c_str()); }

// Answers 1 even when an instance is missing; the steps test each unit for null and fail instead.
int CCooCoreCreMachineConfig::Init()
{
    m_lineConfig = CUnitCoreLineConfigData::GetInstance(m_index);
    m_groupDevice = CUnitCoreGroupDeviceData::GetInstance(m_index);
    m_module = CUnitCoreModuleData::GetInstance(m_index);
    m_paintDiameter = CUnitCorePaintDiameterData::GetInstance(m_index);
    return 1;
}

int CCooCoreCreMachineConfig::ReturnTrueFourArgs(int32_t, int32_t, const void*, ErrRec*) { return 1; }

uint16_t CCooCoreCreMachineConfig::HoldersOfHeadType(int16_t headType)
{
    // The first row holding the type decides; only the first count entries are compared, so a
    // short row's zero padding never matches.
    for (const HolderRow& row : kHolderRows)
        for (int i = 0; i < row.count; ++i)
            if (row.headTypes[i] == headType) return row.holders;
    return 0;
}

// ---- Creation ---------------------------------------------------------------------

int CCooCoreCreMachineConfig::CreateMachineConfig(int16_t traceId, int32_t job, int16_t side, const char* model,
                                                  ErrRec* rec)
{
    ChkTraceStart(m_traceHandle, traceId, "CreateMachineConfig PrgSt");
    // Each failure traces its reason and the NG return line and ends creation with kFailed.
    auto fail = [&](const char* why) {
        ChkTrace(why);
        ChkTraceReturn(m_traceHandle, traceId, "CreateMachineConfig PrgNG");
        return kFailed;
    };
    // Only a fully read and built model list lets creation go on; the board and group-device steps
    // fail only when their unit fails, so their reported or tolerated faults are passed over.
    if (!PriMakeLineConfigData(job, side, model, rec)) return fail("CreateMachineConfig ERR0_1");
    if (!PriMakeBoardData(job, rec)) return fail("CreateMachineConfig ERR1");
    if (!PriMakeGroupDeviceData(job, side, rec)) return fail("CreateMachineConfig ERR0_2");
    const int machine = PriMakeMachineData(job, side, model, rec);
    // A pass-through from the module unit ends creation at once, before the placement order table
    // step.
    if (machine == kPassThrough) return kPassThrough;
    // PriMakeMachineData answers kDone for read, reported, tolerated and stopped steps alike, so
    // only a unit failure gets here.
    if (machine != kDone) return fail("CreateMachineConfig ERR2");
    if (!PriMakePlaceOrderTable(rec)) return fail("CreateMachineConfig ERR3");
    ChkTraceReturn(m_traceHandle, traceId, "CreateMachineConfig PrgOK");
    return kDone;
}

void CCooCoreCreMachineConfig::ClearMachineConfig()
{
    ChkTrace("ClearMachineConfig S");
    // Only the three bound units are emptied; a null unit is passed over and the rest are traced
    // as skipped.
    if (m_lineConfig) m_lineConfig->ClearInsideData(m_traceHandle);
    if (m_groupDevice) m_groupDevice->ClearInsideData(m_traceHandle);
    TraceSkippedStep("CUnitCoreBoardData::ClearInsideData");
    if (m_module) m_module->ClearInsideData(m_traceHandle);
    TraceSkippedStep("CUnitCoreNestData::ClearInsideData");
    TraceSkippedStep("CUnitCoreToolStationSpecData::ClearInsideData");
    TraceSkippedStep("CUnitCoreHolderSetUpData::ClearInsideData");
    TraceSkippedStep("CUnitCoreToolSetUpData::ClearInsideData");
    TraceSkippedStep("CUnitCoreFeederData::ClearInsideData");
    TraceSkippedStep("CUnitCoreNozzleSpecData::ClearInsideData");
    ChkTrace("ClearMachineConfig E");
}

// ---- One block read ------------------------------------------------------------------

CCooCoreCreMachineConfig::StepResult CCooCoreCreMachineConfig::PriAccessFault(const BlockRead& row, bool absent,
                                                                              unsigned line, uint32_t code,
                                                                              const char* apiName,
                                                                              const char* okTrace, ErrRec* rec)
{
    // A tolerated absence clears rec and counts as success for the step.
    if (absent && row.tolerateAbsent) {
        ErrClear(rec);
        ChkTrace(okTrace);
        return StepResult::Tolerated;
    }
    if (absent) {
        // The row's missing code replaces the access's status, and the trace line carries the
        // class named in the row.
        ErrSet(rec, row.missing, 0);
        ChkTrace((std::string(row.absentClass) + " " + std::to_string(line)).c_str());
        ReportErrorNG(row.step, 0, nullptr, rec);
    } else {
        // Any other fault keeps the access's ErrCode in SubErrCode under the row's code. Both
        // reports clear rec afterwards, so the next step starts with an empty record.
        SetJobApiError(apiName, line, code, rec);
        ReportErrorNGNoArg(row.step, rec);
    }
    return row.stopOnFault ? StepResult::Stopped : StepResult::Reported;
}

template <class Build>
CCooCoreCreMachineConfig::StepResult CCooCoreCreMachineConfig::PriReadBlockStep(const BlockRead& row, int32_t job,
                                                                                int16_t side, const char* model,
                                                                                Build build, ErrRec* rec)
{
    CooTrace(row.step, "PrgSt");
    const int s = SideSlot(side);
    int32_t block = 0;
    if (!JobIfReadBlock(job, row.kind[s], row.block ? row.block : model, row.section[s], &block, rec)) {
        // A block counts as absent by the no-block or no-item status, or when the row names a
        // whole ErrCode that means absent.
        const bool absent = IsAbsentBlock(rec) || (row.absentCode != 0 && rec && rec->ErrCode == row.absentCode);
        // The trace number tells the fault apart: absentLine for a missing block, readLine for a
        // failed read.
        return PriAccessFault(row, absent, absent ? row.absentLine : row.readLine, row.readFailed,
                              "ReadBlock or ReadBlockFilter", (std::string(row.step) + " PrgOK1").c_str(), rec);
    }
    int32_t data = 0;
    if (!JobIfLocalCreateData(block, &data, rec)) {
        const bool absent = IsAbsentData(rec);
        return PriAccessFault(row, absent, absent ? row.absentDataLine : row.createLine, row.createFailed,
                              "KncJobLocalCreateData", (std::string(row.step) + " PrgOK2").c_str(), rec);
    }
    // The local data is closed whatever the build answered; the close writes to its own record, so
    // an error the build left in rec is not overwritten.
    const int built = build(data, rec);
    ErrRec closeRec;
    const int closed = JobIfLocalCloseData(data, &closeRec);
    // A pass-through wins over a close fault, which is then not reported.
    if (built == kPassThrough) return StepResult::PassThrough;
    if (built != kDone) {
        CooTrace(row.step, "ERR1");
        return StepResult::UnitFailed;
    }
    if (!closed) {
        // When rec already holds an error, HandleCloseDataError answers 0 and the step counts as a
        // unit failure; otherwise the close fault is reported under the row's close code.
        if (!HandleCloseDataError(row.step, row.closeLine, row.closeFailed, rec, &closeRec))
            return StepResult::UnitFailed;
        return row.stopOnFault ? StepResult::Stopped : StepResult::Reported;
    }
    CooTrace(row.step, "PrgOK");
    return StepResult::Read;
}

// ---- Steps --------------------------------------------------------------------------

int CCooCoreCreMachineConfig::PriMakeLineConfigData(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    const StepResult r = PriReadBlockStep(
        kLineConfigRead, job, side, model,
        [&](int32_t data, ErrRec* e) {
            if (!m_lineConfig) return kFailed;
            return m_lineConfig->CreateLineConfigData(m_traceHandle, data, model, e) ? kDone : kFailed;
        },
        rec);
    // Anything but a full read fails here, matching the row's stop on every fault.
    return r == StepResult::Read ? 1 : 0;
}

int CCooCoreCreMachineConfig::PriMakeBoardData(int32_t job, ErrRec* rec)
{
    const StepResult r = PriReadBlockStep(
        kBoardRead, job, 0, nullptr,
        [](int32_t, ErrRec*) {
            TraceSkippedStep("CreateBoardData");
            return kDone;
        },
        rec);
    // The build always succeeds, so this step fails only when a close fault meets an error already
    // in rec.
    return r == StepResult::UnitFailed ? 0 : 1;
}

int CCooCoreCreMachineConfig::PriMakeGroupDeviceData(int32_t job, int16_t side, ErrRec* rec)
{
    const StepResult r = PriReadBlockStep(
        kGroupDeviceRead, job, side, nullptr,
        [&](int32_t data, ErrRec* e) {
            if (!m_groupDevice) return kFailed;
            return m_groupDevice->CreateGroupDeviceData(m_traceHandle, data, side, e) ? kDone : kFailed;
        },
        rec);
    return r == StepResult::UnitFailed ? 0 : 1;
}

int CCooCoreCreMachineConfig::PriMakeMachineData(int32_t job, int16_t side, const char* model, ErrRec* rec)
{
    const StepResult r = PriReadBlockStep(
        kMachineRead, job, side, model, [&](int32_t data, ErrRec* e) { return PriMakeMachineData2(data, e); }, rec);
    if (r == StepResult::PassThrough) return kPassThrough;
    if (r == StepResult::UnitFailed) {
        ChkTrace("PriMakeMachineData PrgNG5");
        return kFailed;
    }
    return kDone;
}

int CCooCoreCreMachineConfig::PriMakeMachineData2(int32_t data, ErrRec* rec)
{
    ChkTrace("PriMakeMachineData2 PrgSt");
    auto fail = [](const char* why) {
        ChkTrace(why);
        return kFailed;
    };
    TraceSkippedStep("CreateFeederData");
    if (!m_module) return fail("PriMakeMachineData2 PrgNG2");
    // The module unit answers 0 for success and 5 for pass-through, which is passed up unchanged;
    // anything else fails.
    const int module = m_module->CreateModuleData(m_traceHandle, data, rec);
    if (module == kPassThrough) return kPassThrough;
    if (module != 0) return fail("PriMakeMachineData2 PrgNG2");
    TraceSkippedStep("CheckTotalPlaceSeqCount");
    TraceSkippedStep("CheckMaxBoardNum");
    TraceSkippedStep("CreNozzleSpecData");
    // The following reads take their values from the module unit, so they must come after
    // CreateModuleData; the holder and paint-diameter failures share the trace PrgNG6.
    if (!PriMakeNestData(data, rec)) return fail("PriMakeMachineData2 PrgNG4");
    if (!PriMakeToolStationSpecData(data, rec)) return fail("PriMakeMachineData2 PrgNG5");
    if (!PriMakeHldSetupData(data, rec)) return fail("PriMakeMachineData2 PrgNG6");
    if (!PriMakePaintDiameter(data, rec)) return fail("PriMakeMachineData2 PrgNG6");
    if (!PriMakeToolSetupData(data, rec)) return fail("PriMakeMachineData2 PrgNG7");
    ChkTrace("PriMakeMachineData2 PrgOK");
    return kDone;
}

int CCooCoreCreMachineConfig::PriMakePlaceOrderTable(ErrRec*)
{
    TraceSkippedStep("CreatePlaceOrderTable");
    return 1;
}

// A text getter of the module unit.
using ModuleTextGetter = int (*)(CUnitCoreModuleData&, char*, ErrRec*);

int CCooCoreCreMachineConfig::PriGetNestName(ErrRec* rec)
{
    // Cleared first, so after a failure the names after the failing one stay empty, and a null
    // module leaves all of them empty.
    std::memset(m_nestNames, 0, sizeof m_nestNames);
    // Entry i calls the module's nest getter i+1 into slot i, a 36-character buffer.
    static const ModuleTextGetter kGetters[] = {
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest1(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest2(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest3(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest4(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest5(o, e); },
        [](CUnitCoreModuleData& u, char* o, ErrRec* e) { return u.GetProgNest6(o, e); },
    };
    if (!m_module) return 0;
    for (int i = 0; i < 6; ++i) {
        if (!kGetters[i](*m_module, m_nestNames[i], rec)) {
            // The suffix is the 1-based nest position, PrgNG1 to PrgNG6.
            ChkTrace(("PriGetNestName PrgNG" + std::to_string(i + 1)).c_str());
            return 0;
        }
    }
    return 1;
}

int CCooCoreCreMachineConfig::PriMakeNestData(int32_t, ErrRec* rec)
{
    ChkTrace("PriMakeNestData PrgSt");
    if (!PriGetNestName(rec)) {
        ChkTrace("PriMakeNestData ERR1");
        return 0;
    }
    TraceSkippedStep("CreateNestData");
    ChkTrace("PriMakeNestData PrgOK");
    return 1;
}

int CCooCoreCreMachineConfig::PriGetToolStationName(ErrRec* rec)
{
    // Works like the nest names, for the two tool stations.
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

int CCooCoreCreMachineConfig::PriMakeToolStationSpecData(int32_t, ErrRec* rec)
{
    ChkTrace("PriMakeToolStationSpecData PrgSt");
    if (!PriGetToolStationName(rec)) {
        ChkTrace("PriMakeToolStationSpecData ERR1");
        return 0;
    }
    TraceSkippedStep("CreateToolStationSpecData");
    ChkTrace("PriMakeToolStationSpecData PrgOK");
    return 1;
}

int CCooCoreCreMachineConfig::PriGetHeadType(int head, int16_t* out, ErrRec* rec)
{
    *out = 0;
    if (!m_module) return 0;
    // Head 0 reads the type of head position 1; any other value reads position 2.
    return head == 0 ? m_module->GetProgHeadType1(out, rec) : m_module->GetProgHeadType2(out, rec);
}

int CCooCoreCreMachineConfig::PriMakeHldSetupData(int32_t, ErrRec* rec)
{
    ChkTrace("PriMakeHldSetupData PrgSt");
    // Both counts are reset, so a failure on the second head leaves the first head's count and 0
    // for the second.
    m_holderCount[0] = m_holderCount[1] = 0;
    for (int head = 0; head < 2; ++head) {
        int16_t headType = 0;
        if (!PriGetHeadType(head, &headType, rec)) {
            ChkTrace(head == 0 ? "PriMakeHldSetupData ERR1" : "PriMakeHldSetupData ERR2");
            return 0;
        }
        // Head type 0 keeps 0 holders without a lookup; types 13 and 4, for example, give 8 and 1
        // holders.
        if (headType != 0) m_holderCount[head] = HoldersOfHeadType(headType);
    }
    ChkTrace2Int("PriMakeHldSetupData Holders", m_holderCount[0], m_holderCount[1]);
    TraceSkippedStep("CreateHolderSetupData");
    ChkTrace("PriMakeHldSetupData PrgOK");
    return 1;
}

int CCooCoreCreMachineConfig::PriMakePaintDiameter(int32_t data, ErrRec* rec)
{
    int16_t headType = 0;
    if (!PriGetHeadType(0, &headType, rec)) {
        ChkTrace("PriMakePaintDiameter ERR1");
        return 0;
    }
    // Only the type of head position 1 decides; any other type needs no paint diameters and
    // succeeds.
    if (headType != kHeadTypeEB) return 1;
    ChkTrace("HEAD_TYPE_EB");
    // For that head type, a missing paint-diameter unit is a failure.
    if (!m_paintDiameter || !m_paintDiameter->CrePaintDiameterData(m_traceHandle, data, rec)) {
        ChkTrace("PriMakePaintDiameter ERR2");
        return 0;
    }
    return 1;
}

int CCooCoreCreMachineConfig::PriMakeToolSetupData(int32_t, ErrRec* rec)
{
    int16_t headType = 0;
    if (!PriGetHeadType(0, &headType, rec)) {
        ChkTrace("PriMakeToolSetupData ERR1");
        return 0;
    }
    // Only failing to read the head type fails; both multi-tool answers give 1.
    if (!IsMultiToolHead(headType)) {
        ChkTrace("PriMakeToolSetupData NotMulti");
        return 1;
    }
    TraceSkippedStep("CreateToolSetupData");
    return 1;
}
