// The check engine: runs a check request over the modules of the line and
// owns the run's counters and report buffers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "CJobAreaManager.h"
#include "CSimpleList.h"
#include "JobContext.h"
#include "ReportParams.h"
#include "ReportSink.h"
#include "ZEPChk0480.h"
#include "win/Win.h"
#include "zep/ErrRec.h"

class BDataCheckIF;

// Engine codes.
constexpr uint32_t ENGINE_BIND_FAILED = 0x71000110;
constexpr uint32_t ENGINE_IN_USE = 0x71000111;
constexpr uint32_t ENGINE_INTERNAL_ERROR = 0x71000118;
constexpr uint32_t ENGINE_COUNT_MISMATCH = 0x71000119;
constexpr uint32_t ENGINE_ALLOC_FAILED = 0x7100011A;
constexpr uint32_t ENGINE_JOB_API_FAILED = 0x7100011B;

// A fiducial mark of a module's mark data, as the checks between modules
// keep it.
struct PairMarkRec {
    int16_t board = 0;
    char ref[32] = {};
    int32_t seqId = 0;
    int16_t markClass = 0;
    char type[4] = {};
    int16_t reader = 0;  // 1: within the half read by the module of pair side 1
};

// Same mark: sequence id, board number and reference (case ignored).
bool IsSamePairMark(const PairMarkRec& a, const PairMarkRec& b);

// What the checks between modules keep of one module of a job area.
struct PairModuleRec {
    int16_t module = 0;
    CSimpleList<PairMarkRec> marks{IsSamePairMark};
    int32_t flow = 0;
    int32_t paired = 0;
    double stop1 = 0;
    double stop2 = 0;
    int16_t typeCode = 0;  // revision x 100 + module type
    int16_t pairSide = -1;
};

// Outcome of the decision over a lane pair.
struct LaneDecision {
    int32_t index[2] = {-1, -1};
    bool baseNeeded = false;
    int16_t mode = 0;  // 1 one lane, 2 both lanes one job, 3 both lanes different jobs
};

class CDataCheckEngine final : public ReportSink {
public:
    static constexpr int kLanes = CJobAreaManager::kJobAreas;
    static constexpr int kMaxModules = 32;

    static CDataCheckEngine* GetInstance();
    // Destroys the engine (Terminate first) and clears the singleton.
    static void DeleteInstance();

    int Init(ErrRec* rec);
    void Terminate();
    int RunLanePair(CheckJobInfo* entries, ErrRec* rec);
    int RunModuleList(CheckJobInfoEx* request, ErrRec* rec);
    int RunJobList(CheckJobList* list, ErrRec* rec);
    void SetDisplayNames(const char* a, const char* b, const char* c = nullptr);
    void SetDisplayRevisions(const char* a, const char* b, const char* c = nullptr);
    void CountError();
    void GetCurrentModuleNo(int* out) const;
    // *code := the pair position code of the module under check (unit index
    // of its job area). True, with *code left as it was, when the module is
    // of type 2 in paired production after a type-1 module of the run.
    bool PairShiftPos(int unitIndex, int* code) const;
    // PairShiftPos, printing the mixed-line lines when it answers true; the
    // module's own record for the checks between modules asks it once. 1.
    int CheckPairedLineModuleMix(int unitIndex, int* code);
    // Checks between modules (paired-module production).
    int PriGetDataForInterMdlChk(int16_t module, unsigned jobArea, ErrRec* rec);
    int PriAreTherePairProduct(const int32_t* indices);
    int PriPairModuleDataCheck(const int32_t* indices, int16_t mode, ErrRec* rec);
    int PairModuleDataCheckForMEdit(const int32_t* indices, int16_t mode, ErrRec* rec);
    int PriComparePairModules(const PairModuleRec& a, const PairModuleRec& b, ErrRec* rec);
    const CSimpleList<PairModuleRec>& ModuleList(int area) const { return m_moduleLists[area]; }
    CSimpleList<PairModuleRec>& ModuleListForTest(int area) { return m_moduleLists[area]; }
    // The run's module number, explicit pair position and kind counters.
    void SetPairStateForTest(int32_t moduleNo, int32_t pairPosition, int32_t kind1Modules, int32_t kind2Modules)
    {
        m_moduleNo = moduleNo;
        m_pairPosition = pairPosition;
        m_kind1Modules = kind1Modules;
        m_kind2Modules = kind2Modules;
    }
    int IsNotLastCheckedJob(int jobIndex) const;
    void PrintMultiProdCheckTitle();
    void PrintOkIfNoError();
    void ResetModuleErrorCount() { m_moduleErrors = 0; }

    static LaneDecision DecideLanePair(const CheckJobInfo* entries);
    static bool IsSameJob(const CheckJobInfo& a, const CheckJobInfo& b);
    static bool IsSameJobOtherSide(const CheckJobInfo& a, const CheckJobInfo& b);
    // Job mask of a several-jobs request; allSame and baseNeeded as found.
    static uint32_t SelectJobs(const CheckJobList& list, bool* allSame, bool* baseNeeded);

    // ---- Reports ----
    // Counts the finding and hands it to the writer of its family. Once the
    // job source of a download is lost only the first report of that failure
    // is written: what the download finds after it is drawn from data it never
    // read.
    int ComposeErrorReport(ErrRec* rec, ReportParams params);
    // Sees every finding before it is written (code, sub code, parameters);
    // an empty observer sees none. For tests.
    using ReportObserver = std::function<void(const ErrRec& rec, const ReportParams& params)>;
    static void SetReportObserver(ReportObserver observer);
    char* LineBuffer() override { return m_lineBuffer; }
    char* FormatBuffer() override { return m_formatBuffer; }
    void TakeBackError() override;
    // The job under check, as the report's context lines show it.
    void SetContext(const CheckJobInfo& job);

    BDataCheckIF* Interface() const override { return m_interface; }
    const JobContext& Context() const override { return m_context; }
    int16_t ModuleErrorCount() const { return m_moduleErrors; }
    int16_t RunErrorCount() const { return m_runErrors; }

private:
    CDataCheckEngine();
    ~CDataCheckEngine();

    // One module of the listed entries; answers 0 to end the run.
    int PriOneModuleDataCheck(const CheckJobInfo* entries, const int32_t* indices, int count, int m, int mode,
                              bool lanesPrinted);
    int PriBaseOpen(ErrRec* rec);
    int PriBaseClose(ErrRec* rec);
    void PriCountNotSkippedPlaceSeq(const CheckJobInfo* entries, const int32_t* indices, int count,
                                    bool severalLanes, bool firstOnly);
    // The placements of the job that are not skipped; kCountFailed when a
    // job access failed (reported then).
    static constexpr int kCountFailed = -1;
    int CountNotSkippedHost(const CheckJobInfo& job);
    int CountNotSkippedServer(const CheckJobInfo& job);
    void ReportJobApiFailure();
    void ReportAllocFailure();
    void PrintJobLines(const CheckJobInfo& job, int entryIndex);
    void PrintJobContext(const CheckJobInfo* entries, int mode);
    void PrintModuleHeader(int m);
    void PrintLaneNumber(int n);
    void PrintText(unsigned id);
    void PrintTextWith(unsigned id, const char* const* params, int count);
    void PrintPairHeader(const PairModuleRec& a, const PairModuleRec& b);
    int PriCheckPairMarks(const PairModuleRec& a, const PairModuleRec& b);
    bool PriFindLane2Pair(const CSimpleList<PairModuleRec>& lane2, int16_t mode, const PairModuleRec& first,
                          const PairModuleRec& second, const PairModuleRec*& first2, const PairModuleRec*& second2);
    void PriCheckPair(int16_t mode, const PairModuleRec& first, const PairModuleRec& second,
                      const PairModuleRec* first2, const PairModuleRec* second2, ErrRec* rec);
    void PrintPairCode(uint32_t code);
    void ClearModuleLists();
    void PrintTextWith(unsigned id, const char* param);
    void PrintCode(uint32_t code, unsigned textId, bool warning);
    void StartRun();
    int ModuleLoop(const CheckJobInfo* entries, const int32_t* indices, int count, int mode, bool lanesPrinted);

    BDataCheckIF* m_interface = nullptr;
    JobContext m_context;
    int32_t m_moduleNo = 0;
    char m_lineBuffer[kLineSize] = {};
    char m_formatBuffer[kLineSize] = {};
    char m_displayNames[kLanes][128] = {};
    char m_displayRevisions[kLanes][128] = {};
    int16_t m_moduleErrors = 0;
    int16_t m_runErrors = 0;
    CSimpleList<std::string> m_skippedPartNumbers;
    uint32_t m_jobMask = 0;
    // Per lane of a run: placements taken over by the modules, module count.
    int32_t m_laneTotals[kLanes] = {};
    int32_t m_laneModuleCounts[kLanes] = {};
    int32_t m_moduleCount = 1;
    win::MutexHandle m_baseLock;
    ReportObserver m_observer = nullptr;
    int32_t m_pairPosition = 0;
    int32_t m_kind1Modules = 0;
    int32_t m_kind2Modules = 0;
    CSimpleList<PairModuleRec> m_moduleLists[kLanes] = {
        CSimpleList<PairModuleRec>(SameModule), CSimpleList<PairModuleRec>(SameModule),
        CSimpleList<PairModuleRec>(SameModule)};
    static bool SameModule(const PairModuleRec& a, const PairModuleRec& b) { return a.module == b.module; }
    void* m_observerContext = nullptr;
};
