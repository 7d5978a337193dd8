// The download road: identity checks, the job open and its retries, the
// machine-configuration creator's block reads, the close, the pass-through
// and a whole run through JorvStart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreProdProg.h"
#include "CCooProdProg.h"
#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "CheckerFixture.h"
#include "DataUnits.h"
#include "FakeJobServer.h"
#include "FixedAnswers.h"
#include "MachineAnswers.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "JobStore.h"
#include "KncJobApi.h"
#include "win/Win.h"

namespace {

using Lines = std::vector<std::string>;

// A one-module job of a model: the line's model list (with the model's
// machine type), the machine configuration of the side, the board and, when
// asked, the group devices.
testjob::JobBuilder BaseJob(const std::string& model, const char* type = "ZEP", int side = 0, bool groupDevice = false)
{
    testjob::JobBuilder b("J1", "A", model);
    b.Section(15 + side, "MODEL_LIST", "MODEL_LIST.MODEL_LIST",
              {{{"MODEL", "OB-LINE"}, {"TYPE", "ORB"}}, {{"MODEL", model}, {"TYPE", type}}})
        .CleanMachine(17 + side, model)
        .CleanBoard();
    if (groupDevice) b.Section(31, "GROUPDEVICE", "GROUPDEVICE.Top", {{{"GROUP", "top-btm"}, {"SYSMODE", "1"}}});
    return b;
}

CheckJobInfo Job(const char* name, const char* revision, const char* model, int16_t side = 0, int16_t groupFlag = 0,
                 const char* group = "")
{
    CheckJobInfo j{};
    std::snprintf(j.JobName, sizeof j.JobName, "%s", name);
    std::snprintf(j.Revision, sizeof j.Revision, "%s", revision);
    std::snprintf(j.ModelName, sizeof j.ModelName, "%s", model);
    std::snprintf(j.GroupName, sizeof j.GroupName, "%s", group);
    j.Side = side;
    j.GroupFlag = groupFlag;
    j.SourceKind = JOB_SOURCE_HOST;
    return j;
}

// The lines from the report header of code (low 16 bits) on, at most n.
Lines ReportOf(uint32_t code, size_t n)
{
    char header[32];
    std::snprintf(header, sizeof header, "E:Error : 8%07X", code & 0xFFFF);
    const Lines all = testhost::Texts();
    auto at = std::find(all.begin(), all.end(), header);
    if (at == all.end()) return {};
    return Lines(at, at + static_cast<long>(std::min<size_t>(n, static_cast<size_t>(all.end() - at))));
}

// Error boxes raised (none may come from job data).
int g_boxes = 0;
void CountBox(const char*) { ++g_boxes; }

int TraceCount(const std::string& text)
{
    int n = 0;
    for (const std::string& l : ChkTraceMemoryLines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

class DownloadTest : public testhost::CheckerTest {
protected:
    void SetUp() override
    {
        CheckerTest::SetUp();
        engine->SetPairStateForTest(1, 0, 0, 0);  // a direct download reads module 1, as a run leaves it
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        g_boxes = 0;
        win::SetTraceSink(&CountBox);
        testhost::SetStore(&store);
        prog = CCooProdProg::GetInstance(0);
        ASSERT_NE(nullptr, prog);
    }
    void TearDown() override
    {
        testhost::SetStore(nullptr);
        win::SetTraceSink(nullptr);
        SetKncJobApi({});
        win::SetTimeScaleForTest(0);
        CheckerTest::TearDown();
    }
    void AddJob(const testjob::JobBuilder& job)
    {
        std::string error;
        ASSERT_TRUE(job.AddTo(store, &error)) << error;
    }
    int Download(const CheckJobInfo& j, int retryOpen = 1)
    {
        SetJobSource(0, j.SourceKind);
        rec = {};
        return prog->DownloadCurrentProg(1, j.JobName, j.Revision, j.Side, j.GroupFlag, j.GroupName, j.ModelName,
                                         retryOpen, &rec);
    }

    // A check request of the job in lane 1 alone (module 1, job area 0).
    int Run(const CheckJobInfo& j)
    {
        CheckJobInfo jobs[2] = {j, j};
        jobs[1].SourceKind = 0;
        testhost::Clear();
        return JorvStart(jobs);
    }
    // Module 1 only (a line of the other machine type has two modules).
    int RunModule1(const CheckJobInfo& j)
    {
        CheckJobInfoEx ex{};
        ex.Jobs[0] = j;
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = 1;
        testhost::Clear();
        return JorvStartEx(&ex);
    }

    zep::host::JobStore store;
    CCooProdProg* prog = nullptr;
    ErrRec rec;
};

}  // namespace

// ---- Identity ---------------------------------------------------------------------

// Each length fault is reported with the length and the download goes on.
TEST_F(DownloadTest, IdentityLengthsAreReportedAndTheDownloadGoesOn)
{
    const std::string name51(51, 'N'), name52(52, 'N'), rev12(12, 'R'), group64(64, 'G'), model64(64, 'M');
    struct Case {
        CheckJobInfo job;
        uint32_t code;  // 0: nothing reported
        Lines report;
    } cases[] = {
        {Job(name51.c_str(), "A", "M1"), 0, {}},
        {Job(name52.c_str(), "A", "M1"), 0x2102,
         {"E:Error : 80002102", "L:Job name", "L:    Current character count : 52 characters",
          "L:    Character limit : 51 characters or less"}},
        {Job("J", "", "M1"), 0x2103,
         {"E:Error : 80002103", "L:Revision", "L:    Current character count : 0 characters",
          "L:    Permissible limit : 11 characters or less"}},
        {Job("J", rev12.c_str(), "M1"), 0x2103,
         {"E:Error : 80002103", "L:Revision", "L:    Current character count : 12 characters",
          "L:    Permissible limit : 11 characters or less"}},
        {Job("J", "A", "M1", 0, 1, ""), 0x2106,
         {"E:Error : 80002106", "L:Group name", "L:    Current character count : 0 characters",
          "L:    Character limit : 63 characters or less"}},
        {Job("J", "A", "M1", 0, 1, group64.c_str()), 0x2106,
         {"E:Error : 80002106", "L:Group name", "L:    Current character count : 64 characters",
          "L:    Character limit : 63 characters or less"}},
        {Job("J", "A", "M1", 0, 0, group64.c_str()), 0, {}},  // a root job's group name is not looked at
        {Job("J", "A", model64.c_str()), 0x2107,
         {"E:Error : 80002107", "L:Machine model name", "L:    Current character count : 64 characters",
          "L:    Permissible limit : 63 characters or less"}},
    };
    for (const Case& c : cases) {
        store.Clear();
        AddJob(BaseJob(c.job.ModelName));
        ChkTraceReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        EXPECT_EQ(c.code == 0 ? 1 : 0, Run(c.job)) << c.job.JobName << " " << c.job.Revision;
        EXPECT_EQ(1, TraceCount("DownloadCurrentProg OK"));
        if (c.code == 0) {
            for (const std::string& l : testhost::Texts()) EXPECT_NE('E', l[0]) << l;
        } else {
            EXPECT_EQ(c.report, ReportOf(c.code, 4));
        }
    }
    // The program keeps the first 51 characters of a longer name.
    store.Clear();
    AddJob(BaseJob("M1"));
    Run(Job(name52.c_str(), "A", "M1"));
    char name[52] = {};
    ASSERT_EQ(1, prog->GetProgJobName(name, &rec));
    EXPECT_EQ(name51, name);
    EXPECT_EQ(0, g_boxes);
}

// A side or group flag outside 0 and 1 ends the download unreported.
TEST_F(DownloadTest, BadSideOrGroupFlagEndsTheDownloadUnreported)
{
    AddJob(BaseJob("M1"));
    struct Case {
        int16_t side, groupFlag;
        uint32_t code;
    } cases[] = {{2, 0, 0x2104}, {-1, 0, 0x2104}, {0, 2, 0x2105}};
    for (const Case& c : cases) {
        testhost::Clear();
        EXPECT_EQ(0, Download(Job("J", "A", "M1", c.side, c.groupFlag, "G")));
        EXPECT_EQ((0x8637u << 16) + c.code, rec.ErrCode);
        EXPECT_EQ(0, engine->ModuleErrorCount());
        EXPECT_TRUE(testhost::Texts().empty());
        EXPECT_TRUE(testhost::Opens().empty()) << "nothing of the job is read";
    }
}

// ---- A clean download in host mode ------------------------------------------------------

TEST_F(DownloadTest, CleanDownloadFillsTheUnitsAndTheProgramInformation)
{
    AddJob(BaseJob("ZX-LINE", "ZEP", 0, true));
    ASSERT_EQ(1, Run(Job("DEMO", "A1", "ZX-LINE")));
    for (const std::string& l : testhost::Texts()) EXPECT_NE('E', l[0]) << l;
    int downloaded = 0;
    ASSERT_EQ(1, prog->GetProgDownloaded(&downloaded, &rec));
    EXPECT_EQ(1, downloaded);
    EXPECT_EQ(1, prog->IsProgLoaded());

    CCooCoreProdProg* core = CCooCoreProdProg::GetInstance(0);
    ASSERT_NE(nullptr, core);
    char name[52], revision[12], group[64], model[64];
    int16_t side = -1, flag = -1;
    ASSERT_EQ(1, core->GetDownloadJobInfo(name, revision, &side, &flag, group, model, &rec));
    EXPECT_STREQ("DEMO", name);
    EXPECT_STREQ("A1", revision);
    EXPECT_EQ(0, side);
    EXPECT_EQ(0, flag);
    EXPECT_STREQ("", group);
    EXPECT_STREQ("ZX-LINE", model);

    // The job-access layer asks the downloaded job for side and model.
    int16_t hookSide = -1;
    std::string hookModel;
    ASSERT_TRUE(GetJobAccessHooks().downloadJob);
    EXPECT_TRUE(GetJobAccessHooks().downloadJob(0, hookSide, hookModel));
    EXPECT_EQ(0, hookSide);
    EXPECT_EQ("ZX-LINE", hookModel);
    EXPECT_FALSE(GetJobAccessHooks().downloadJob(1, hookSide, hookModel)) << "nothing downloaded in job area 1";

    int16_t machineType = 0;
    ASSERT_EQ(1, CUnitCoreLineConfigData::GetInstance(0)->GetProgMachineType(&machineType, &rec));
    EXPECT_EQ(MACHINE_TYPE_ZEP, machineType);
    char mode[CUnitCoreGroupDeviceData::kModeSize] = {};
    ASSERT_EQ(1, CUnitCoreGroupDeviceData::GetInstance(0)->GetGroupDeviceModeText(mode, &rec));
    EXPECT_STREQ("TOP-BTM", mode);
    int16_t headType = 0;
    ASSERT_EQ(1, CUnitCoreModuleData::GetInstance(0)->GetProgHeadType1(&headType, &rec));
    EXPECT_EQ(7, headType);
    EXPECT_EQ(12, CCooCoreCreMachineConfig::GetInstance(0)->GetHolderCount(0));

    // Clearing forgets the program.
    ASSERT_EQ(1, prog->ClearCurrentProg(1, &rec, 1));
    ASSERT_EQ(1, prog->GetProgDownloaded(&downloaded, &rec));
    EXPECT_EQ(0, downloaded);
    EXPECT_EQ(0, prog->IsProgLoaded());
    EXPECT_EQ(0, core->GetProgJobName(name, &rec));
    EXPECT_EQ(0x2139u, rec.ErrCode);
    EXPECT_FALSE(GetJobAccessHooks().downloadJob(0, hookSide, hookModel));
}

// The creator reads the module's feeders; too many place sequences for the
// module stop the download after the module data.
TEST_F(DownloadTest, FeedersAreReadAndTooManySequencesStopTheDownload)
{
    std::string refs;
    for (int id = 1; id <= 2001; ++id) refs += (id > 1 ? "\t" : "") + std::to_string(id);
    for (const std::string& list : {std::string("1\t2"), refs}) {
        store.Clear();
        AddJob(BaseJob("ZX-LINE").Section(17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP",
                                          {{{"SlotAvailable", "1"}, {"FeederId", "11001"}, {"FeederName", "F8MM"},
                                            {"PartNumber", "P1"}, {"Skip", "0"}, {"RefList", list}}})
                   .PartNumbers({"P1"}));
        const size_t from = ChkTraceMemoryLines().size();
        const int answer = RunModule1(Job("DEMO", "A1", "ZX-LINE"));
        int16_t total = 0;
        ErrRec e;
        ASSERT_EQ(1, CUnitCoreFeederData::GetInstance(0)->GetProgTotalPlaceSeq(&total, &e));
        const std::vector<std::string> all = ChkTraceMemoryLines();
        auto traced = [&](const char* text) {
            return std::any_of(all.begin() + static_cast<long>(from), all.end(),
                               [&](const std::string& l) { return l.find(text) != std::string::npos; });
        };
        if (list == refs) {
            EXPECT_EQ(0, answer);  // the failed download is cleared: no feeders left
            EXPECT_EQ(0, total);
            EXPECT_TRUE(traced("PriMakeMachineData2 PrgNG2_1"));
            EXPECT_FALSE(traced("PriMakeNestData PrgSt"));
        } else {
            EXPECT_EQ(2, total);
            EXPECT_TRUE(traced("CreateFeederData PrgOK"));
        }
    }
}

// A bottom-side job fills the side-0 units of its job area from the bottom
// blocks and keeps its side in the program information.
TEST_F(DownloadTest, BottomSideJobFillsTheSameUnits)
{
    AddJob(BaseJob("ZX-LINE", "ZEP", 1));
    ASSERT_EQ(1, Run(Job("DEMO", "A1", "ZX-LINE", 1)));
    int16_t side = 0;
    ASSERT_EQ(1, CCooCoreProdProg::GetInstance(0)->GetProgSide(&side, &rec));
    EXPECT_EQ(1, side);
    EXPECT_EQ(nullptr, CCooCoreProdProg::Existing(1)) << "no core of side 1 is made";
    int16_t machineType = 0;
    ASSERT_EQ(1, CUnitCoreLineConfigData::GetInstance(0)->GetProgMachineType(&machineType, &rec));
    EXPECT_EQ(MACHINE_TYPE_ZEP, machineType);
    int16_t headType = 0;
    ASSERT_EQ(1, CUnitCoreModuleData::GetInstance(0)->GetProgHeadType1(&headType, &rec));
    EXPECT_EQ(7, headType);
    bool bottomModelList = false;
    for (const testhost::OpenCall& o : testhost::Opens()) {
        EXPECT_NE(15, o.kind) << o.section;
        EXPECT_NE(17, o.kind) << o.section;
        if (o.kind == 16) bottomModelList = true;
    }
    EXPECT_TRUE(bottomModelList);
}

// Every download starts from an emptied program area: the records of the
// job before are given back.
TEST_F(DownloadTest, EachDownloadRecreatesTheProgramArea)
{
    AddJob(BaseJob("ZX-LINE"));
    ASSERT_EQ(1, Run(Job("DEMO", "A1", "ZX-LINE")));
    CPrgAlloc* area = CPrgAlloc::GetInstance(0);
    const uint32_t generation = area->GetGeneration();
    const size_t blocks = area->GetBlockCount();
    EXPECT_LT(0u, blocks);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(1, Run(Job("DEMO", "A1", "ZX-LINE")));
    EXPECT_GT(area->GetGeneration(), generation);
    EXPECT_EQ(blocks, area->GetBlockCount());
}

// The module kind, and with it the item tables, follows the line of each
// download: a module of the other line need not have a module PROCESS
// section, also when a job of this line was checked before it.
TEST_F(DownloadTest, ModuleKindIsDecidedForEveryDownload)
{
    testjob::JobBuilder other = BaseJob("OB-LINE", "ORB");
    other.EraseSection(17, "OB-LINE", "MACHINECONFIG.MODULES.1.PROCESS");
    other.Set(17, "OB-LINE", "MACHINECONFIG.MODULES.1.GENERAL", 0, "HeadType2", "7");  // two heads
    AddJob(BaseJob("ZX-LINE", "ZEP"));
    AddJob(other);
    const CheckJobInfo thisLine = Job("DEMO", "A1", "ZX-LINE"), otherLine = Job("DEMO", "A1", "OB-LINE");
    for (const CheckJobInfo& j : {otherLine, thisLine, otherLine}) {
        SCOPED_TRACE(j.ModelName);
        EXPECT_EQ(1, RunModule1(j));
        EXPECT_EQ(0, engine->RunErrorCount());
        for (const std::string& l : testhost::Texts()) EXPECT_NE('E', l[0]) << l;
    }
}

// The head types of the module choose the device steps: holders per head,
// paint diameters for the dispensing head, tool set-up for the multi-tool
// heads. (A module of this line has no second head type; the other line's has.)
TEST_F(DownloadTest, HeadTypesChooseTheDeviceSteps)
{
    struct Case {
        const char* model;
        const char* head1;
        const char* head2;
        uint16_t holders1, holders2;
        bool paint, toolSetup;
    } cases[] = {
        {"ZX-LINE", "15", "0", 24, 0, false, false}, {"OB-LINE", "2", "13", 8, 8, false, false},
        {"ZX-LINE", "102", "0", 0, 0, true, false},  {"ZX-LINE", "101", "0", 0, 0, false, false},
        {"ZX-LINE", "25", "0", 1, 0, false, true},   {"OB-LINE", "1", "25", 12, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head1) + "/" + c.head2);
        testjob::JobBuilder job =
            BaseJob(c.model, std::strcmp(c.model, "ZX-LINE") == 0 ? "ZEP" : "ORB");
        job.Set(17, c.model, "MACHINECONFIG.MODULES.1.GENERAL", 0, "HeadType1", c.head1)
            .Set(17, c.model, "MACHINECONFIG.MODULES.1.GENERAL", 0, "HeadType2", c.head2);
        store.Clear();
        AddJob(job);
        ChkTraceReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        RunModule1(Job("DEMO", "A1", c.model));
        ASSERT_EQ(1, TraceCount("DownloadCurrentProg OK"));
        const CCooCoreCreMachineConfig* creator = CCooCoreCreMachineConfig::GetInstance(0);
        EXPECT_EQ(c.holders1, creator->GetHolderCount(0));
        EXPECT_EQ(c.holders2, creator->GetHolderCount(1));
        EXPECT_EQ(c.paint ? 1 : 0, TraceCount("HEAD_TYPE_EB"));
        EXPECT_EQ(c.toolSetup ? 0 : 1, TraceCount("PriMakeToolSetupData NotMulti"));
    }
}

// The forwarders answer from the module unit of the unit index.
TEST_F(DownloadTest, ForwardersAskTheModuleOfTheUnitIndex)
{
    struct Case {
        const char* moduleType;
        const char* conveyorType;
        int typeCode;
        int16_t revision;
        int longConveyor;
    } cases[] = {{"501", "2", 501, 4, 0}, {"602", "2", 602, 5, 1}, {"602", "0", 602, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moduleType) + "/" + c.conveyorType);
        testjob::JobBuilder job = BaseJob("ZX-LINE");
        job.Set(17, "ZX-LINE", "MACHINECONFIG.MODULES.1.GENERAL", 0, "ModuleType", c.moduleType)
            .Set(17, "ZX-LINE", "MACHINECONFIG.MODULES.1.GENERAL", 0, "ConveyorType", c.conveyorType);
        store.Clear();
        AddJob(job);
        Run(Job("DEMO", "A1", "ZX-LINE"));
        int typeCode = 0;
        EXPECT_EQ(1, GetModuleTypeCode(0, &typeCode));
        EXPECT_EQ(c.typeCode, typeCode);
        int16_t revision = 0;
        EXPECT_EQ(1, GetModuleRevision(0, 0, &revision, &rec));
        EXPECT_EQ(c.revision, revision);
        EXPECT_EQ(c.longConveyor, IsLongConveyor(0, &rec));
        int moduleNo = 0;
        EXPECT_EQ(1, GetCurModuleNum(&moduleNo));
        EXPECT_EQ(1, moduleNo);
    }
}

// The block-update road re-reads changed blocks of the downloaded job only.
TEST_F(DownloadTest, BlockUpdateOfTheDownloadedJob)
{
    JobBlockItem machine;
    machine.name = "ZX-LINE";
    EXPECT_EQ(0, prog->UpdateJobBlockData(&machine, 1, &rec)) << "nothing downloaded yet";
    EXPECT_EQ(1, TraceCount("ProgInfo Err"));

    AddJob(BaseJob("ZX-LINE"));
    ASSERT_EQ(1, Run(Job("DEMO", "A1", "ZX-LINE")));
    struct Case {
        int32_t type;
        const char* name;
        int result;
    } cases[] = {{JobBlockItem::kMachineConfig, "ZX-LINE", 1},
                 {JobBlockItem::kMachineConfig, "zx-line", 0},
                 {7, "ZX-LINE", 0}};
    for (const Case& c : cases) {
        JobBlockItem block;
        block.type = c.type;
        block.name = c.name;
        EXPECT_EQ(c.result, prog->UpdateJobBlockData(&block, 1, &rec)) << c.type << " " << c.name;
        EXPECT_EQ(0, prog->IsBusy());
    }
    EXPECT_EQ(1, TraceCount("Err Differ MachineModel"));
    EXPECT_EQ(1, TraceCount("Err Unknown Block"));
}

// ---- Job server: the open, the block reads, the close ----------------------------------------

class DownloadServerTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        server = {};
        server.store = &store;
        SetKncJobApi(fakejob::Api());
    }
    int ServerDownload(const CheckJobInfo& j, int retryOpen = 1)
    {
        CheckJobInfo s = j;
        s.SourceKind = JOB_SOURCE_SERVER;
        return Download(s, retryOpen);
    }

    fakejob::State& server = fakejob::S();
};

// A busy job server is asked 13 times (12 pauses); one that does not know
// the job, or a download without retries, once. The failed open is reported
// with the job's identity and ends the download.
TEST_F(DownloadServerTest, JobOpenRetries)
{
    win::SetTimeScaleForTest(1000000);
    struct Case {
        uint32_t status;
        int retryOpen;
        int opens;
        const char* sub;
    } cases[] = {
        {0x05, 1, 13, "L:SubErr: 00006E05"},
        {0x33, 1, 1, "L:SubErr: 00006E33"},
        {0x05, 0, 1, "L:SubErr: 00006E05"},
    };
    for (const Case& c : cases) {
        server.openStatus = c.status;
        server.opens = 0;
        testhost::Clear();
        ChkTraceReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        EXPECT_EQ(0, ServerDownload(Job("J1", "A", "M1", 0, 0, ""), c.retryOpen));
        EXPECT_EQ(c.opens, server.opens);
        EXPECT_EQ(c.opens - 1, TraceCount("-----MasterJobOpen RETRY!"));
        EXPECT_EQ(0x86370000u, rec.ErrCode) << "the report took the open's code back";
        EXPECT_EQ(0u, rec.SubErrCode);
        EXPECT_EQ((Lines{"E:Error : 80002108", c.sub, "L:Job server processing error", "L:    Open error",
                         "L:    Job name : J1", "L:    Revision : A", "L:    Group : Root"}),
                  ReportOf(0x2108, 7));
        EXPECT_TRUE(fakejob::Calls("ReadBlock").empty());
    }
    // A group job's report names its group.
    server.openStatus = 0x33;
    testhost::Clear();
    EXPECT_EQ(0, ServerDownload(Job("J1", "A", "M1", 0, 1, "GRP")));
    EXPECT_EQ("L:    Group : GRP", ReportOf(0x2108, 7).back());
    // A host that checks on another thread than it initialised on: the same
    // retries, paused without an error box.
    server.openStatus = 0x05;
    server.opens = 0;
    int result = -1;
    std::thread([&] { result = ServerDownload(Job("J1", "A", "M1")); }).join();
    EXPECT_EQ(0, result);
    EXPECT_EQ(13, server.opens);
    EXPECT_EQ(0, g_boxes);
}

// The creator's block reads: an absent block or local data gives the
// missing-data code, a failed access the step's own code with the status,
// each reported once. The creation goes on, except after the model list;
// without its machine configuration the module has no head type to decide
// the order of the creators, so that download ends after the report.
TEST_F(DownloadServerTest, JobReadFailures)
{
    using fakejob::Op;
    const Lines noMachineConfig = {"E:Error : 8000212F", "L:Job structure error",
                                   "L:    No Machine Configuration data section exists."};
    const Lines allRead = {"15 MODEL_LIST MODEL_LIST", "8 BOARD BOARD", "31 GROUPDEVICE GROUPDEVICE.Top",
                           "17 M1 MACHINECONFIG"};
    // A download that reaches the sequence data reads the mark sections too
    // (without sequences: the order and mark lines once more for the label marks).
    Lines withMarks = allRead;
    for (const char* section : {"M1.MARK", "M1.MARK01", "MARK", "M1.MARK", "MARK"})
        withMarks.push_back(std::string("9 Coordinate COORDINATE.TOP.") + section);
    struct Case {
        const char* what;
        std::vector<fakejob::BlockFault> faults;
        bool dropMachineConfig;
        int result;
        Lines report;  // empty: nothing of the 0x21 family
        Lines reads;
    } cases[] = {
        {"machine configuration absent", {}, true, 0, noMachineConfig, allRead},
        {"machine configuration data absent", {{17, Op::Create, 0xC1}}, false, 0, noMachineConfig, allRead},
        {"machine configuration read failed", {{17, Op::Read, 0x05}}, false, 0,
         {"E:Error : 8000210D", "L:Local PC processing error", "L:    SubError : 00006E05"}, allRead},
        {"machine configuration data failed", {{17, Op::Create, 0x07}}, false, 0,
         {"E:Error : 8000210E", "L:Local PC processing erro", "L:    SubError : 00006E07"}, allRead},
        {"machine configuration close failed", {{17, Op::Close, 0x09}}, false, 1,
         {"E:Error : 8000210F", "L:Local PC processing error", "L:    SubError : 00006E09"}, withMarks},
        {"board absent", {{8, Op::Read, 0x1C1}}, false, 0,
         {"E:Error : 8000212E", "L:Job structure error", "L:    No Board data section exists."}, withMarks},
        {"board data absent", {{8, Op::Create, 0xC1}}, false, 0,
         {"E:Error : 8000212E", "L:Job structure error", "L:    No Board data section exists."}, withMarks},
        {"board read failed", {{8, Op::Read, 0x61 + 0x100}}, false, 0,
         {"E:Error : 8000212E", "L:Job structure error", "L:    No Board data section exists."}, withMarks},
        {"board data failed", {{8, Op::Create, 0x61}}, false, 0,
         {"E:Error : 8000210B", "L:Local PC processing error", "L:    SubError : 00006E61"}, withMarks},
        {"model list absent", {{15, Op::Read, 0xC1}}, false, 0,
         {"E:Error : 80002148", "L:Unable to specify machine type."}, {"15 MODEL_LIST MODEL_LIST"}},
        {"model list failed", {{15, Op::Create, 0x05}}, false, 0,
         {"E:Error : 80002148", "L:Unable to specify machine type."}, {"15 MODEL_LIST MODEL_LIST"}},
        {"model list close failed", {{15, Op::Close, 0x05}}, false, 0,
         {"E:Error : 80002148", "L:Unable to specify machine type."}, {"15 MODEL_LIST MODEL_LIST"}},
        {"group devices absent", {{31, Op::Read, 0xC1}}, false, 1, {}, withMarks},
        {"group devices unknown to the server", {{31, Op::Read, 0x33}}, false, 1, {}, withMarks},
        {"group device data absent", {{31, Op::Create, 0xC1}}, false, 1, {}, withMarks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.Clear();
        testjob::JobBuilder job = BaseJob("M1", "ZEP", 0, true);
        if (c.dropMachineConfig) job.EraseBlock(17, "M1");
        AddJob(job);
        server = {};
        server.store = &store;
        server.blockFaults = c.faults;
        testhost::Clear();
        const int ng1Before = TraceCount("NG1:ProgPanelSizeX"), lastBefore = TraceCount("PriChkPairModuleSoftClamp.");
        EXPECT_EQ(c.result, ServerDownload(Job("J1", "A", "M1")));
        const Lines all = testhost::Texts();
        if (c.report.empty()) {
            for (const std::string& l : all) EXPECT_NE(0u, l.rfind("E:Error : 80002", 0)) << l;
        } else {
            EXPECT_EQ(c.report, ReportOf(std::stoul(c.report[0].substr(10), nullptr, 16), c.report.size()));
            int family = 0;
            for (const std::string& l : all) family += l.rfind("E:Error : 80002", 0) == 0;
            EXPECT_EQ(1, family);
        }
        EXPECT_EQ(c.reads, fakejob::Calls("ReadBlock"));
        EXPECT_EQ(0u, fakejob::LeftOpen()) << "every local data and section is closed";
        EXPECT_EQ(0, g_boxes);
        if (c.result == 0) {
            EXPECT_EQ(0x8637u, rec.ErrCode >> 16);
            // Without a panel record the chain stops at the protrusion check.
            if (c.faults.size() == 1 && c.faults[0].kind == 8) {
                EXPECT_EQ(0x86375302u, rec.ErrCode);
                EXPECT_EQ(ng1Before + 1, TraceCount("NG1:ProgPanelSizeX"));
                EXPECT_EQ(lastBefore, TraceCount("PriChkPairModuleSoftClamp."));
            }
        } else {
            EXPECT_EQ(0u, rec.ErrCode);
        }
    }
}

// A job close that fails after a good download is reported; the checks run.
TEST_F(DownloadServerTest, FailedJobCloseIsReportedAndTheChecksRun)
{
    AddJob(BaseJob("M1"));
    server.closeStatus = 0xDE;
    EXPECT_EQ(1, ServerDownload(Job("J1", "A", "M1")));
    EXPECT_EQ((Lines{"E:Error : 80002109", "L:Job server processing error", "L:    SubError : 00006EDE"}),
              ReportOf(0x2109, 3));
    EXPECT_EQ(1, TraceCount("PriChkPairModuleSoftClamp."));  // the chain ran to its last steps
    EXPECT_EQ(0, TraceCount("UpdateNozzleShapeInfo")) << "no nozzle-shape update after a failed close";
    int downloaded = 0;
    prog->GetProgDownloaded(&downloaded, &rec);
    EXPECT_EQ(1, downloaded);
}

// A module whose type code marks it for skipping passes the download
// without checks: 1, nothing downloaded, the identity kept.
TEST_F(DownloadTest, PassThroughModuleDownloadsWithoutChecks)
{
    AddJob(BaseJob("ZX-LINE")
               .Set(17, "ZX-LINE", "MACHINECONFIG.MODULES.1.GENERAL", 0, "ModuleType", "511"));
    EXPECT_EQ(1, Run(Job("DEMO", "A1", "ZX-LINE")));
    int downloaded = 1;
    prog->GetProgDownloaded(&downloaded, &rec);
    EXPECT_EQ(0, downloaded);
    EXPECT_EQ(1, prog->IsProgLoaded());
    EXPECT_EQ(1, TraceCount("DownloadCurrentProg THROUGH"));
    EXPECT_EQ(0, TraceCount("PriChkPairModuleSoftClamp."));
}

// ---- Tables and fixed answers ---------------------------------------------------------------

TEST(DownloadAnswers, HoldersPerHeadType)
{
    struct Case {
        int16_t headType;
        uint16_t holders;
    } cases[] = {{1, 12}, {26, 12}, {2, 8}, {13, 8}, {3, 4}, {19, 4}, {4, 1}, {25, 1},
                 {8, 2}, {17, 2}, {15, 24}, {0, 0}, {14, 0}, {102, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.holders, CCooCoreCreMachineConfig::HoldersOfHeadType(c.headType)) << c.headType;
}

TEST(DownloadAnswers, FixedAnswers)
{
    int32_t kind = 0, third = 7, info = 9;
    EXPECT_EQ(1, GetModuleInfoStub(0, &kind, &info, &third));
    EXPECT_EQ(1, kind);
    EXPECT_EQ(0, info);
    EXPECT_EQ(0, third);
    int16_t machine = 0;
    EXPECT_EQ(1, GetMachineKind(0, &machine));
    EXPECT_EQ(1, machine);
    int32_t conveyor = 0;
    EXPECT_EQ(1, GetConveyorId(0, &conveyor));
    EXPECT_EQ(2, conveyor);
    double offset = 1.5;
    ClearDoubleValue(0, &offset);
    EXPECT_EQ(0.0, offset);
    char version[8] = "xxxxxxx";
    GetCheckerVersion(version);
    EXPECT_STREQ("0480", version);
}

TEST_F(DownloadTest, ResultClassAndHighestResult)
{
    CCooCoreProdProg* core = CCooCoreProdProg::GetInstance(5);
    ASSERT_NE(nullptr, core);
    EXPECT_EQ(2, core->GetResultClass());
    EXPECT_EQ(0, CCooCoreProdProg::GetInstance(1)->GetResultClass());
    core->SetDataCheckResult(3);
    core->SetDataCheckResult(1);
    EXPECT_EQ(3, core->GetMaxResult());
    EXPECT_EQ(nullptr, CCooCoreProdProg::GetInstance(6));
    EXPECT_EQ(nullptr, CCooProdProg::GetInstance(3));
}

// ---- A whole run ---------------------------------------------------------------------------

TEST_F(DownloadTest, JorvStartDownloadsEachLane)
{
    AddJob(BaseJob("ZX-LINE").DualLaneBoard());
    CheckJobInfo jobs[2] = {Job("J1", "A", "ZX-LINE"), Job("J1", "A", "ZX-LINE")};
    testhost::Clear();
    EXPECT_EQ(1, JorvStart(jobs));
    const Lines lines = testhost::Texts();
    for (const std::string& l : lines) EXPECT_NE('E', l[0]) << l;
    EXPECT_EQ(2, TraceCount("DownloadCurrentProg OK"));
    int downloaded = 0;
    ASSERT_EQ(1, CCooProdProg::GetInstance(1)->GetProgDownloaded(&downloaded, &rec));
    EXPECT_EQ(1, downloaded);
}

// A run forgets the programs of earlier requests: a single-lane request
// after a dual one is never compared with the old lane 2.
TEST_F(DownloadTest, SingleLaneRequestAfterADualOneComparesNothing)
{
    AddJob(BaseJob("ZX-LINE").DualLaneBoard());
    CheckJobInfo dual[2] = {Job("J1", "A", "ZX-LINE"), Job("J1", "A", "ZX-LINE")};
    testhost::Clear();
    EXPECT_EQ(1, JorvStart(dual));
    Lines lines = testhost::Texts();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "L:Dual Production Check"));
    CheckJobInfo single[2] = {Job("J1", "A", "ZX-LINE"), CheckJobInfo{}};
    testhost::Clear();
    EXPECT_EQ(1, JorvStart(single));
    lines = testhost::Texts();
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "L:Dual Production Check"));
    int downloaded = 1;
    ASSERT_EQ(1, CCooProdProg::GetInstance(1)->GetProgDownloaded(&downloaded, &rec));
    EXPECT_EQ(0, downloaded);
}

// Three lanes on a conveyor that serves job area 2: the comparisons of the
// last job area carry the triple title.
TEST_F(DownloadTest, ThreeLanesPrintTheTripleTitle)
{
    AddJob(BaseJob("ZX-LINE").DualLaneBoard());
    SetConveyorIdForTest(3);
    CheckJobInfo jobs[3] = {Job("J1", "A", "ZX-LINE"), Job("J1", "A", "ZX-LINE"), Job("J1", "A", "ZX-LINE")};
    CheckJobList list{jobs, 3};
    testhost::Clear();
    EXPECT_EQ(1, JorvmultiStart(&list));
    SetConveyorIdForTest(0);
    const Lines lines = testhost::Texts();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "L:Triple Production Check"));
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "L:Dual Production Check"));
}

TEST_F(DownloadTest, JorvStartEndsAtAJobWithoutItsModel)
{
    AddJob(BaseJob("ZX-LINE"));
    CheckJobInfo jobs[2] = {Job("J1", "A", "NO-SUCH-MODEL"), Job("J1", "A", "NO-SUCH-MODEL")};
    testhost::Clear();
    EXPECT_EQ(0, JorvStart(jobs));
    EXPECT_EQ(0, TraceCount("DownloadCurrentProg OK"));
    EXPECT_EQ(1, TraceCount("CreateMachineConfig ERR0_1"));
}

// The multi-lane AVL part-number report names a triple run by the program of job area 2.
TEST_F(DownloadTest, AVLPartNumberTitleFollowsTheProgramOfJobArea2)
{
    AddJob(BaseJob("ZX-LINE"));
    auto title = [&] {
        testhost::Clear();
        ErrRec finding{0x93C30000, 0};
        engine->ComposeErrorReport(&finding, {"AVL-1", "PN-1"});
        const std::vector<std::string> lines = testhost::Texts();
        return lines.empty() ? std::string() : lines.front();
    };
    EXPECT_EQ("L:Dual production Machine Configuration check", title());
    CCooProdProg* third = CCooProdProg::GetInstance(2);
    ASSERT_NE(nullptr, third);
    SetConveyorIdForTest(3);  // a conveyor that serves job area 2
    const CheckJobInfo j = Job("J3", "A", "ZX-LINE");
    SetJobSource(2, j.SourceKind);
    ASSERT_EQ(1, third->DownloadCurrentProg(1, j.JobName, j.Revision, j.Side, j.GroupFlag, j.GroupName, j.ModelName, 1,
                                            &rec));
    EXPECT_EQ("L:Triple production Machine Configuration check", title());
    SetConveyorIdForTest(0);
    ASSERT_EQ(1, third->ClearCurrentProg(1, &rec, 1));
    EXPECT_EQ("L:Dual production Machine Configuration check", title());
}
