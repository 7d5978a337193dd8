// Check engine: requests, the module loop and the context lines.
#include "CDataCheckEngine.h"
#include "EngineTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "BDataCheckIF.h"
#include "CCooProdProg.h"
#include "CDRamAlloc.h"
#include "CSRamAlloc.h"
#include "CUnitFeederData.h"
#include "CUnitModuleData.h"
#include "CUnitSpecialSpecInfo.h"
#include "ChkTrace.h"
#include "JobAccess.h"
#include "KncJobApi.h"
#include "VirtualBase.h"

namespace {

// The one engine that GetInstance creates and DeleteInstance frees; null before the first call and
// after deletion.
CDataCheckEngine* g_engine = nullptr;

void CopyText(char (&dst)[128], const char* src)
{
    // Zero-fills the whole buffer, then copies at most 127 characters, so the text is always
    // terminated. A null source leaves an empty string.
    std::memset(dst, 0, sizeof dst);
    if (src) std::strncpy(dst, src, sizeof dst - 1);
}

// Job names, revisions, group names and skipped part numbers all compare without regard to case.
bool EqualNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// ---- What the engine asks of the data units ----------------------------------
// The placements the downloaded module takes over through its feeders' reference lists.
int32_t PlacementsTakenBy(int area)
{
    // A missing feeder unit or a failed read counts as 0 placements, not as an error.
    CUnitFeederData* feeder = CUnitFeederData::GetInstance(area);
    int16_t total = 0;
    ErrRec rec;
    if (!feeder || !feeder->GetProgTotalPlaceSeq(&total, &rec)) return 0;
    return total;
}
int ModuleTypeOf(int area, int* type)
{
    // Returns 0 and leaves *type untouched when the module unit is missing or its read fails.
    CUnitModuleData* module = CUnitModuleData::GetInstance(area);
    int16_t value = 0;
    ErrRec rec;
    if (!module || !module->GetProgModuleType(&value, &rec)) return 0;
    *type = value;
    return 1;
}
bool ModuleCountOf(int area, int* count)
{
    // Same pattern as ModuleTypeOf; on failure *count keeps its old value.
    CUnitModuleData* module = CUnitModuleData::GetInstance(area);
    int16_t value = 0;
    ErrRec rec;
    if (!module || !module->GetProgModuleCount(&value, &rec)) return false;
    *count = value;
    return true;
}

}  // namespace

// The skipped part numbers are matched case-insensitively, so "ab1" and "AB1" are one entry.
CDataCheckEngine::CDataCheckEngine()
    : m_skippedPartNumbers([](const std::string& a, const std::string& b) { return EqualNoCase(a.c_str(), b.c_str()); })
{
}

CDataCheckEngine* CDataCheckEngine::GetInstance()
{
    // Allocation uses nothrow, so callers must handle a null engine.
    if (!g_engine) g_engine = new (std::nothrow) CDataCheckEngine;
    return g_engine;
}

void CDataCheckEngine::DeleteInstance()
{
    // Deleting runs the destructor, which terminates all programs; resetting to null lets a later
    // GetInstance build a fresh engine.
    delete g_engine;
    g_engine = nullptr;
}

CDataCheckEngine::~CDataCheckEngine()
{
    // Programs are deleted before the skipped part numbers are freed.
    Terminate();
    m_skippedPartNumbers.FreeAll();
}

int CDataCheckEngine::Init(ErrRec* rec)
{
    ErrClear(rec);
    // Taken before binding, so the cancel checks can use it even when binding then fails.
    m_interface = CheckInterfaceInstance();
    CDRamAlloc* dram = CDRamAlloc::GetInstance();
    // Binding is strictly ordered: DRAM pool, then SRAM pool, then one program per lane. Once any
    // step fails, the later steps are skipped.
    bool bound = dram && dram->CreatePool(rec);
    CSRamAlloc* sram = bound ? CSRamAlloc::GetInstance() : nullptr;
    bound = bound && sram && sram->CreatePool(rec);
    for (int area = 0; area < kLanes && bound; ++area) bound = CCooProdProg::GetInstance(area) != nullptr;
    if (!bound) {
        PrintCode(ENGINE_BIND_FAILED, kTextInternalError, false);
        ErrSet(rec, ENGINE_BIND_FAILED);
        return 0;
    }
    // The special specification is optional; without that unit, Init goes on.
    if (CUnitSpecialSpecInfo* spec = CUnitSpecialSpecInfo::GetInstance()) spec->ReadSpecialSpec();
    // Programs are initialised only after every lane's instance is known to exist.
    for (int area = 0; area < kLanes; ++area) CCooProdProg::GetInstance(area)->Init();
    return 1;
}

void CDataCheckEngine::Terminate() { CCooProdProg::DeleteAll(); }

// ---- Decisions ------------------------------------------------------------------

bool CDataCheckEngine::IsSameJob(const CheckJobInfo& a, const CheckJobInfo& b)
{
    // Names, revisions and group names are compared without case; side and group flag must match
    // exactly.
    return EqualNoCase(a.JobName, b.JobName) && EqualNoCase(a.Revision, b.Revision) && a.Side == b.Side &&
           a.GroupFlag == b.GroupFlag && EqualNoCase(a.GroupName, b.GroupName);
}

bool CDataCheckEngine::IsSameJobOtherSide(const CheckJobInfo& a, const CheckJobInfo& b)
{
    // The same job on the opposite side: the sides must be 0 and 1 in either order, so two entries
    // with side 2 never match.
    return EqualNoCase(a.JobName, b.JobName) && EqualNoCase(a.Revision, b.Revision) &&
           ((a.Side == 0 && b.Side == 1) || (a.Side == 1 && b.Side == 0)) && a.GroupFlag == b.GroupFlag &&
           EqualNoCase(a.GroupName, b.GroupName);
}

LaneDecision CDataCheckEngine::DecideLanePair(const CheckJobInfo* e)
{
    // Only source kinds 1 and 2 take part. baseNeeded is set whenever a kind-2 entry is used. Mode
    // 1 checks one entry, mode 2 checks both entries as the same job, and mode 3 checks both as
    // different jobs.
    LaneDecision d;
    const int32_t a = e[0].SourceKind, b = e[1].SourceKind;
    if (a == 1) {
        d.index[0] = 0;
        d.mode = 1;
        if (b == 2) {
            d.baseNeeded = true;
            d.mode = 3;
            d.index[1] = 1;
        } else if (b == 1) {
            if (IsSameJob(e[0], e[1])) {
                d.mode = 2;
                d.index[1] = 1;
            } else if (IsSameJobOtherSide(e[0], e[1])) {
                d.mode = 3;
                d.index[1] = 1;
            }
        }
    } else if (a == 2) {
        d.baseNeeded = true;
        d.index[0] = 0;
        d.mode = 1;
        if (b == 1) {
            d.mode = 3;
            d.index[1] = 1;
        } else if (b == 2) {
            d.mode = IsSameJob(e[0], e[1]) ? 2 : 3;
            d.index[1] = 1;
        }
    } else if (b == 1 || b == 2) {
        d.index[0] = 1;
        d.baseNeeded = b == 2;
        d.mode = 1;
    }
    return d;
}

uint32_t CDataCheckEngine::SelectJobs(const CheckJobList& list, bool* allSame, bool* baseNeeded)
{
    // Looks at most kLanes entries; p tracks the last selected entry. For example, kinds {1, 1, 2}
    // where entry 1 is a different job (not the other side) and entry 2 differs from entry 0 give
    // mask 5: entries 0 and 2 are selected, with base true and same false.
    uint32_t mask = 0;
    const CheckJobInfo* p = nullptr;
    bool same = true, base = false;
    for (int i = 0; i < list.Count && i < kLanes; ++i) {
        const CheckJobInfo& e = list.Jobs[i];
        bool selected = false;
        if (e.SourceKind == 1) {
            if (!p || IsSameJob(e, *p)) {
                selected = true;
            } else if (p->SourceKind != 1 || IsSameJobOtherSide(e, *p)) {
                selected = true;
                same = false;
            }
        } else if (e.SourceKind == 2) {
            base = true;
            selected = true;
            if (p && !IsSameJob(e, *p)) same = false;
        }
        if (selected) {
            mask |= 1u << i;
            p = &e;
        }
    }
    if (allSame) *allSame = same;
    if (baseNeeded) *baseNeeded = base;
    return mask;
}

// ---- Runs -------------------------------------------------------------------------

namespace {

// The host's answers are kept for the length of one run.
struct KeptAnswers {
    // Begins the host-answer cache for a run and ends it on every return path, including early
    // failures. Copying is deleted so the end call happens exactly once.
    KeptAnswers() { JobAccessBeginCheck(); }
    ~KeptAnswers() { JobAccessEndCheck(); }
    KeptAnswers(const KeptAnswers&) = delete;
    KeptAnswers& operator=(const KeptAnswers&) = delete;
};

}  // namespace

void CDataCheckEngine::StartRun()
{
    m_runErrors = 0;
    m_moduleErrors = 0;
    m_moduleNo = 0;
    // Starts at 1, so module 1 always runs; PriOneModuleDataCheck raises it from the lanes' module
    // counts.
    m_moduleCount = 1;
    m_jobMask = 0;
    m_pairPosition = 0;
    m_kind1Modules = 0;
    m_kind2Modules = 0;
    ClearModuleLists();
    // A run forgets the programs of earlier requests: the lane comparisons
    // see only this run's job areas.
    for (int area = 0; area < kLanes; ++area) {
        ErrRec clear;
        if (CCooProdProg* prog = CCooProdProg::GetInstance(area)) prog->ClearCurrentProg(1, &clear, 1);
    }
    // Lanes that never download keep a count of 1, so they never raise the module count.
    for (int i = 0; i < kLanes; ++i) {
        m_laneTotals[i] = 0;
        m_laneModuleCounts[i] = 1;
    }
}

int CDataCheckEngine::ModuleLoop(const CheckJobInfo* entries, const int32_t* indices, int count, int mode,
                                 bool lanesPrinted)
{
    for (int m = 1;; ++m) {
        // A cancel stops the loop with 1; the run's result then depends only on the errors counted
        // so far.
        if (m_interface && m_interface->IsCancel() == 1) return 1;
        m_moduleNo = m;
        PrintModuleHeader(m);
        if (!PriOneModuleDataCheck(entries, indices, count, m, mode, lanesPrinted)) return 0;
        // m_moduleCount is learned while checking module 1. For example, lanes reporting 3 and 5
        // modules run modules 1 to 5.
        if (m >= m_moduleCount) return 1;
    }
}

int CDataCheckEngine::RunLanePair(CheckJobInfo* entries, ErrRec* rec)
{
    // Declared first, so the cache ends only after PriBaseClose has run.
    const KeptAnswers answers;
    ErrClear(rec);
    StartRun();
    if (!entries) return 0;
    LaneDecision d = DecideLanePair(entries);
    if (d.baseNeeded && !PriBaseOpen(rec)) return 0;
    PrintJobContext(entries, d.mode);
    // One entry per non-negative index; index {0, 1} gives 2 and index {1, …} with index[1]
    // negative gives 1.
    int count = d.index[1] >= 0 ? 2 : d.index[0] >= 0 ? 1 : 0;
    int result = ModuleLoop(entries, d.index, count, d.mode, d.mode == 2 || d.mode == 3);
    if (result) {
        PriCountNotSkippedPlaceSeq(entries, d.index, count, d.mode == 3, d.mode == 2);
        ErrRec pairRec;
        // Pair-check errors go to a local record, not to rec; they affect the result only through
        // counted errors.
        if (PriAreTherePairProduct(d.index)) PriPairModuleDataCheck(d.index, d.mode, &pairRec);
    }
    if (d.baseNeeded) PriBaseClose(rec);
    // Succeeds only when the loop finished and no error was counted anywhere in the run.
    return result != 0 && m_runErrors == 0 ? 1 : 0;
}

int CDataCheckEngine::RunModuleList(CheckJobInfoEx* request, ErrRec* rec)
{
    const KeptAnswers answers;
    ErrClear(rec);
    StartRun();
    if (!request) return 0;
    LaneDecision d = DecideLanePair(request->Jobs);
    if (d.baseNeeded && !PriBaseOpen(rec)) return 0;
    PrintJobContext(request->Jobs, d.mode);
    int count = d.index[1] >= 0 ? 2 : d.index[0] >= 0 ? 1 : 0;
    // ModuleCount is clamped to [0, CHECKJOB_MAX_MODULES], so a count of -3 checks nothing and the
    // run returns 0.
    int entries = std::clamp<int>(request->ModuleCount, 0, CHECKJOB_MAX_MODULES);
    int result = entries > 0 ? 1 : 0;  // a list with no entries checks nothing
    for (int i = 0; i < entries && result; ++i) {
        if (m_interface && m_interface->IsCancel() == 1) break;
        // Module numbers come from the request, not from a count of 1 to n.
        m_moduleNo = request->Modules[i].ModuleNumber;
        m_pairPosition = request->Modules[i].PairPosition;
        PrintModuleHeader(m_moduleNo);
        result = PriOneModuleDataCheck(request->Jobs, d.index, count, m_moduleNo, d.mode, d.mode == 2 || d.mode == 3);
    }
    if (result) {
        ErrRec pairRec;
        if (PriAreTherePairProduct(d.index)) PairModuleDataCheckForMEdit(d.index, d.mode, &pairRec);
    }
    if (d.baseNeeded) PriBaseClose(rec);
    return result != 0 && m_runErrors == 0 ? 1 : 0;
}

int CDataCheckEngine::RunJobList(CheckJobList* list, ErrRec* rec)
{
    const KeptAnswers answers;
    ErrClear(rec);
    StartRun();
    // A non-zero count with no job array is refused before any base is opened.
    if (!list || (list->Count > 0 && !list->Jobs)) return 0;
    bool allSame = true, baseNeeded = false;
    m_jobMask = SelectJobs(*list, &allSame, &baseNeeded);
    if (baseNeeded && !PriBaseOpen(rec)) return 0;
    int32_t indices[kLanes];
    int count = 0;
    // Selected lanes are listed in ascending order; mask 5 gives indices {0, 2}.
    for (int i = 0; i < kLanes; ++i)
        if (m_jobMask & (1u << i)) indices[count++] = i;
    for (int k = 0; k < count; ++k) {
        PrintLaneNumber(indices[k] + 1);
        PrintJobLines(list->Jobs[indices[k]], indices[k]);
    }
    int result = ModuleLoop(list->Jobs, indices, count, 0, count > 1);
    // allSame is passed on only here; lane-pair runs derive it from the mode instead.
    if (result) PriCountNotSkippedPlaceSeq(list->Jobs, indices, count, count > 1, allSame);
    if (baseNeeded) PriBaseClose(rec);
    return result != 0 && m_runErrors == 0 ? 1 : 0;
}

int CDataCheckEngine::PriOneModuleDataCheck(const CheckJobInfo* entries, const int32_t* indices, int count, int m,
                                            int, bool lanesPrinted)
{
    ChkTraceInt("PriOneModuleDataCheck. My module num:", m);
    // A lane pair uses job areas 0 and 1 by position; a job list area i for entry i.
    const bool list = m_jobMask != 0;
    auto areaOf = [&](int k) { return list ? indices[k] : (k == 0 ? 0 : 1); };
    // Each module starts from empty programs: the selected areas in a job list, or areas 0 and 1
    // for a printed lane pair.
    if (lanesPrinted || (list && count > 0)) {
        for (int k = 0; k < (list ? count : 2); ++k) {
            ErrRec clear;
            if (CCooProdProg* prog = CCooProdProg::GetInstance(list ? areaOf(k) : k)) prog->ClearCurrentProg(1, &clear, 1);
        }
    }
    bool kind1 = false, kind2 = false;
    // Stops at the first negative index, so an unused second slot ends the loop.
    for (int k = 0; k < count && indices[k] >= 0; ++k) {
        if (m_interface && m_interface->IsCancel() == 1) return 0;
        const int area = areaOf(k);
        const CheckJobInfo& job = entries[indices[k]];
        // The job source and context must be set before the download, which reads the job through
        // them.
        SetJobSource(area, job.SourceKind);
        SetVaJobSource(job.SourceKind);
        SetContext(job);
        if (lanesPrinted) PrintLaneNumber(indices[k] + 1);
        m_moduleErrors = 0;
        CCooProdProg* prog = CCooProdProg::GetInstance(area);
        ErrRec rec;
        const int downloaded = prog && prog->DownloadCurrentProg(1, job.JobName, job.Revision, job.Side,
                                                                 job.GroupFlag, job.GroupName, job.ModelName, 1, &rec);
        if (KncJobSourceLost()) {
            // The download ended when its job source went, after the step's
            // own report of the failed read (some steps report it as a
            // finding about the job): the engine's job-access failure line
            // tells the host that the check is incomplete.
            ReportJobApiFailure();
            return 0;
        }
        if (!downloaded) return 0;
        // Accumulated over all modules of the run, per job area.
        m_laneTotals[area] += PlacementsTakenBy(area);
        int type = 0;
        if (!ModuleTypeOf(area, &type)) return 0;
        // Only the last digit of a positive type counts (12 gives 2). Each kind counter rises at
        // most once per module, however many lanes have that kind.
        if (type > 0) type %= 10;
        if (type == 2 && !kind2) {
            kind2 = true;
            ++m_kind2Modules;
        }
        if (type == 1 && !kind1) {
            kind1 = true;
            ++m_kind1Modules;
        }
        ErrRec pairRec;
        // A failure to gather the inter-module data aborts this module and the run.
        if (!PriGetDataForInterMdlChk(static_cast<int16_t>(m), static_cast<unsigned>(area), &pairRec)) return 0;
        int moduleCount = 0;
        // Read only for module 1 and clamped to [1, kMaxModules].
        if (m == 1 && ModuleCountOf(area, &moduleCount))
            m_laneModuleCounts[area] = std::clamp(moduleCount, 1, kMaxModules);
        PrintOkIfNoError();
    }
    if (m == 1)
        for (int area = 0; area < kLanes; ++area) m_moduleCount = std::max(m_moduleCount, m_laneModuleCounts[area]);
    return 1;
}

// ---- One run at a time ------------------------------------------------------------

int CDataCheckEngine::PriBaseOpen(ErrRec* rec)
{
    ChkTraceLine("PriBaseOpen. I run virtual base process.");
    bool busy = false;
    // A system-wide named mutex lets only one run use the virtual base at a time. The lock is held
    // until PriBaseClose or a failed start.
    m_baseLock = win::TryLockNamedMutex("ZEP_VIRTUAL_BASE_LOCK", &busy);
    if (!m_baseLock) {
        if (busy) {
            PrintCode(ENGINE_IN_USE, kTextInUse, true);
            ErrSet(rec, ENGINE_IN_USE);
        } else {
            ErrSet(rec, ENGINE_INTERNAL_ERROR);
        }
        return 0;
    }
    ErrRec start;
    if (StartVirtualBase(&start)) {
        ChkTraceLine("PriBaseOpen. Virtual base is running.");
        return 1;
    }
    // The lock is released before reporting, so another run can try again.
    m_baseLock.reset();
    struct Row {
        uint32_t phase, reason, code;
    };
    static const Row kMap[] = {
        {0x1000, 1, 0x71000112}, {0x2000, 5, 0x71000113}, {0x2000, 6, 0x71000114},
        {0x3000, 1, 0x71000116}, {0x3000, 2, 0x71000115},
    };
    uint32_t code = ENGINE_INTERNAL_ERROR;
    // Unmatched phase and reason pairs keep the internal-error code; a later matching row would
    // override an earlier one.
    for (const Row& r : kMap)
        if (r.phase == start.ErrCode && r.reason == start.SubErrCode) code = r.code;
    PrintCode(code, kTextInternalError, false);
    ErrSet(rec, code);
    ErrRec stop;
    // Stop is attempted even after a failed start, and its own result is ignored.
    StopVirtualBase(&stop);
    return 0;
}

int CDataCheckEngine::PriBaseClose(ErrRec* rec)
{
    ErrRec stop;
    // The lock is released whether or not the stop succeeded.
    int stopped = StopVirtualBase(&stop);
    m_baseLock.reset();
    if (!stopped) {
        // One particular phase and reason pair maps to its own code; any other failure is an
        // internal error.
        uint32_t code = (stop.ErrCode == 0x4000 && stop.SubErrCode == 7) ? 0x71000117 : ENGINE_INTERNAL_ERROR;
        PrintCode(code, kTextInternalError, false);
        ErrSet(rec, code);
    }
    return stopped;
}

// ---- Small things ------------------------------------------------------------------

void CDataCheckEngine::SetDisplayNames(const char* a, const char* b, const char* c)
{
    CopyText(m_displayNames[0], a);
    CopyText(m_displayNames[1], b);
    CopyText(m_displayNames[2], c);
}

void CDataCheckEngine::SetDisplayRevisions(const char* a, const char* b, const char* c)
{
    CopyText(m_displayRevisions[0], a);
    CopyText(m_displayRevisions[1], b);
    CopyText(m_displayRevisions[2], c);
}

void CDataCheckEngine::CountError()
{
    // m_moduleErrors is reset for each lane in PriOneModuleDataCheck, while m_runErrors lasts the
    // whole run and decides its result.
    ++m_moduleErrors;
    ++m_runErrors;
}

void CDataCheckEngine::GetCurrentModuleNo(int* out) const
{
    if (out) *out = m_moduleNo;
}

int CDataCheckEngine::IsNotLastCheckedJob(int jobIndex) const
{
    // Finds the highest selected lane. With mask 5 the last lane is 2, so job index 0 gives 1. An
    // empty mask gives 0.
    for (int i = kLanes - 1; i >= 0; --i)
        if (m_jobMask & (1u << i)) return jobIndex != i ? 1 : 0;
    return 0;
}

void CDataCheckEngine::PrintMultiProdCheckTitle()
{
    // The triple title is used when job area 2 holds a downloaded program; otherwise the dual
    // title.
    PrintText(JobAreaHasDownloadedProgram(2) ? kTextTripleTitle : kTextDualTitle);
}

bool JobAreaHasDownloadedProgram(int area)
{
    // Stays 0 when the area has no program or the read fails, so either case counts as not
    // downloaded.
    int downloaded = 0;
    ErrRec rec;
    if (CCooProdProg* prog = CCooProdProg::GetInstance(area)) prog->GetProgDownloaded(&downloaded, &rec);
    return downloaded == 1;
}
