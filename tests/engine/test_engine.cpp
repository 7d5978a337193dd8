// The check engine: request decisions, runs, the one-run lock.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>

#include "CheckerFixture.h"
#include "JobBuilder.h"
#include "JobStore.h"
#include "win/Win.h"

namespace {

using Lines = std::vector<std::string>;

// Zero-initialises the request so every field not set here reads as zero, then fills the fixed
// name fields with snprintf, which cuts off a value that is too long and always ends it with a
// terminator. SourceKind is the value the decision tables below vary; side defaults to 0, and side
// 1 prints as BOTTOM.
CheckJobInfo Job(const char* name, int32_t source, int16_t side = 0, const char* rev = "A")
{
    CheckJobInfo j{};
    std::snprintf(j.JobName, sizeof j.JobName, "%s", name);
    std::snprintf(j.Revision, sizeof j.Revision, "%s", rev);
    std::snprintf(j.ModelName, sizeof j.ModelName, "MODEL-A");
    j.Side = side;
    j.SourceKind = source;
    return j;
}

// A job of MODEL-A whose machine configuration passes, on both sides, with
// the given modules.
testjob::JobBuilder CleanJob(std::initializer_list<int> modules = {1})
{
    testjob::JobBuilder b("J1", "A", "MODEL-A");
    // Each side gets its own sections, with the side added to the section number: 15 and 17 for
    // side 0, 16 and 18 for side 1. This lets a request on either side find a passing machine
    // configuration.
    for (int side : {0, 1}) {
        b.Section(15 + side, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "MODEL-A"}, {"TYPE", "ZEP"}}});
        b.CleanMachine(17 + side, "MODEL-A", modules);
    }
    return b.CleanBoard().DualLaneBoard();
}

class EngineTest : public testhost::CheckerTest {
protected:
    // Every test starts with the clean job served, so engine calls find a loaded store unless a
    // test serves another job.
    void SetUp() override
    {
        testhost::CheckerTest::SetUp();
        Serve(CleanJob());
    }
    void TearDown() override
    {
        // The store pointer is cleared before the base teardown, while the store this fixture owns
        // still exists.
        testhost::SetStore(nullptr);
        testhost::CheckerTest::TearDown();
    }
    // A new store is built and loaded first, and only then registered. A later call therefore
    // replaces the job the earlier call served.
    void Serve(const testjob::JobBuilder& job)
    {
        store = std::make_unique<zep::host::JobStore>();
        std::string error;
        ASSERT_TRUE(job.LoadInto(*store, &error)) << error;
        testhost::SetStore(store.get());
    }
    std::unique_ptr<zep::host::JobStore> store;
};

}  // namespace

// Index -1 marks a lane that is not run, and mode counts the kind of pair. For example, sources 1
// and 1 with different names give 0/-1 and mode 1, the same name gives 0/1 and mode 2, and other
// sides give mode 3. Source 2 on either entry sets baseNeeded. Sources 0 and 7 give -1/-1 and mode
// 0.
TEST(EngineDecision, LanePairs)
{
    struct Case {
        CheckJobInfo a, b;
        int32_t i0, i1;
        bool base;
        int16_t mode;
    } cases[] = {
        {Job("J1", 1), Job("J2", 1), 0, -1, false, 1},         // different jobs: lane 1 only
        {Job("J1", 1), Job("j1", 1), 0, 1, false, 2},          // same job (case ignored)
        {Job("J1", 1, 0), Job("J1", 1, 1), 0, 1, false, 3},    // same job, other side
        {Job("J1", 1), Job("J2", 2), 0, 1, true, 3},
        {Job("J1", 2), Job("J2", 2), 0, 1, true, 3},
        {Job("J1", 2), Job("J1", 2), 0, 1, true, 2},
        {Job("J1", 2), Job("J2", 1), 0, 1, true, 3},
        {Job("J1", 2), Job("J2", 0), 0, -1, true, 1},
        {Job("J1", 0), Job("J2", 1), 1, -1, false, 1},
        {Job("J1", 5), Job("J2", 2), 1, -1, true, 1},
        {Job("J1", 0), Job("J2", 7), -1, -1, false, 0},
        {Job("J1", 1, 0, "A"), Job("J1", 1, 0, "B"), 0, -1, false, 1},
    };
    // The pair is copied into a two-entry array, the form DecideLanePair takes. Each failure
    // message names the two source kinds, so the failing row can be told apart.
    for (const Case& c : cases) {
        CheckJobInfo e[2] = {c.a, c.b};
        LaneDecision d = CDataCheckEngine::DecideLanePair(e);
        EXPECT_EQ(c.i0, d.index[0]) << c.a.SourceKind << "/" << c.b.SourceKind;
        EXPECT_EQ(c.i1, d.index[1]) << c.a.SourceKind << "/" << c.b.SourceKind;
        EXPECT_EQ(c.base, d.baseNeeded) << c.a.SourceKind << "/" << c.b.SourceKind;
        EXPECT_EQ(c.mode, d.mode) << c.a.SourceKind << "/" << c.b.SourceKind;
    }
}

// SelectJobs returns a bitmask of the entries it chose. J1 on sides 0 and 1 gives bits 0 and 2,
// and J2 is left out, so same and base both end up false.
TEST(EngineDecision, SelectJobs)
{
    CheckJobInfo jobs[3] = {Job("J1", 1), Job("J2", 1), Job("J1", 1, 1)};
    CheckJobList list{jobs, 3};
    bool same = false, base = true;
    EXPECT_EQ(0b101u, CDataCheckEngine::SelectJobs(list, &same, &base));
    EXPECT_FALSE(same);
    EXPECT_FALSE(base);
    // Two equal J1 entries of source 2 give bits 0 and 1, with same and base set. The X entry of
    // source 9 is not chosen.
    CheckJobInfo server[3] = {Job("J1", 2), Job("J1", 2), Job("X", 9)};
    CheckJobList list2{server, 3};
    EXPECT_EQ(0b011u, CDataCheckEngine::SelectJobs(list2, &same, &base));
    EXPECT_TRUE(same);
    EXPECT_TRUE(base);
}

// The display names and revisions take the place of the job names in the printed context. Both
// lanes use side 1, so both print BOTTOM.
TEST_F(EngineTest, LanePairPrintsContextModuleAndOk)
{
    CheckJobInfo jobs[2] = {Job("JOB1", 1, 1), Job("JOB1", 1, 1)};
    engine->SetDisplayNames("SHOWN1", "SHOWN2");
    engine->SetDisplayRevisions("R1", "R2");
    ErrRec rec;
    EXPECT_EQ(1, engine->RunLanePair(jobs, &rec));
    Lines lines = testhost::Texts();
    Lines expected = {"L:Lane Number : 1", "L:Job name   : SHOWN1", "L:Revision : R1", "L:Top or Bottom       : BOTTOM",
                      "L:Lane Number : 2", "L:Job name   : SHOWN2", "L:Revision : R2", "L:Top or Bottom       : BOTTOM"};
    // The size is checked before the slice, so that begin plus the expected count stays in range.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(expected, Lines(lines.begin(), lines.begin() + static_cast<long>(expected.size())));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "L:Module Number : 1"));
    // One per lane, then one for the comparisons of the lanes after their title.
    EXPECT_EQ(3, std::count(lines.begin(), lines.end(), "L:OK"));
    const auto title = std::find(lines.begin(), lines.end(), "L:Dual Production Check");
    ASSERT_NE(lines.end(), title);
    // title + 1 is checked against end before it is read.
    ASSERT_NE(lines.end(), title + 1);
    EXPECT_EQ("L:OK", *(title + 1));
}

// This pair decides mode 0, yet the run still returns 1 and prints the module 1 header exactly
// once. No check runs, so no OK appears.
TEST_F(EngineTest, NothingToCheckStillShowsModuleOne)
{
    CheckJobInfo jobs[2] = {Job("J1", 0), Job("J2", 7)};
    ErrRec rec;
    EXPECT_EQ(1, engine->RunLanePair(jobs, &rec));
    Lines lines = testhost::Texts();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "L:Module Number : 1"));
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "L:OK"));
}

TEST_F(EngineTest, ModuleListRunsItsEntriesInOrder)
{
    // The modules are served as 2, 4, 7 and requested as 4, 2, 7. The headers must follow the
    // request order, not a sorted order.
    Serve(CleanJob({2, 4, 7}));
    CheckJobInfoEx ex{};
    ex.Jobs[0] = Job("J1", 1);
    ex.ModuleCount = 3;
    ex.Modules[0].ModuleNumber = 4;
    ex.Modules[1].ModuleNumber = 2;
    ex.Modules[2].ModuleNumber = 7;
    ErrRec rec;
    EXPECT_EQ(1, engine->RunModuleList(&ex, &rec));
    Lines headers;
    for (const std::string& l : testhost::Texts())
        if (l.rfind("L:Module Number", 0) == 0) headers.push_back(l);
    EXPECT_EQ((Lines{"L:Module Number : 4", "L:Module Number : 2", "L:Module Number : 7"}), headers);
    // With no modules the run returns 0, but the job context is still printed first.
    ex.ModuleCount = 0;
    testhost::Clear();
    EXPECT_EQ(0, engine->RunModuleList(&ex, &rec));
    EXPECT_EQ("L:Job name   : ", testhost::Texts().at(0).substr(0, 15));
}

TEST_F(EngineTest, CancelBeforeTheFirstModule)
{
    // The cancel flag is raised before the run and cleared right after it. The run still returns 1
    // but stops before any module, leaving three lines.
    testhost::SetCancel(true);
    CheckJobInfo jobs[2] = {Job("J1", 1), Job("J2", 0)};
    ErrRec rec;
    EXPECT_EQ(1, engine->RunLanePair(jobs, &rec));
    testhost::SetCancel(false);
    Lines lines = testhost::Texts();
    EXPECT_EQ(3u, lines.size());  // the job context only
}

TEST_F(EngineTest, JobListPrintsLaneNumbersForSeveralJobs)
{
    // J1 appears on both sides and J3 has source 0, so only the first two entries are checked.
    CheckJobInfo jobs[3] = {Job("J1", 1), Job("J1", 1, 1), Job("J3", 0)};
    CheckJobList list{jobs, 3};
    ErrRec rec;
    EXPECT_EQ(1, engine->RunJobList(&list, &rec));
    Lines lines = testhost::Texts();
    EXPECT_EQ("L:Lane Number : 1", lines.at(0));
    EXPECT_EQ(3, std::count(lines.begin(), lines.end(), "L:OK"));  // two lanes and their comparisons
    // Entry 0 is followed by another checked job, while entry 1 is the last one checked.
    EXPECT_EQ(1, engine->IsNotLastCheckedJob(0));
    EXPECT_EQ(0, engine->IsNotLastCheckedJob(1));
}

TEST_F(EngineTest, ServerRunThatCannotStartTheBaseFails)
{
    // Source 2 needs the base. Here the base cannot start, so the run fails with 0x71000113, an E:
    // line and its message.
    CheckJobInfo jobs[2] = {Job("J1", 2), Job("J2", 0)};
    ErrRec rec;
    EXPECT_EQ(0, engine->RunLanePair(jobs, &rec));
    EXPECT_EQ(0x71000113u, rec.ErrCode);
    EXPECT_EQ((Lines{"E:Error : 71000113", "L:    Internal data check error."}), testhost::Texts());
    // The lock was given back: the next run may take it.
    bool busy = true;
    // Taking the named mutex succeeds, which shows that the failed run released it.
    EXPECT_NE(nullptr, win::TryLockNamedMutex("ZEP_VIRTUAL_BASE_LOCK", &busy));
}

TEST_F(EngineTest, AnotherRunHoldingTheLock)
{
    // The child takes the named mutex and then signals the event. Waiting up to 10000 ms for index
    // 0 makes sure the lock is held before the run.
    win::EventHandle ready = win::CreateNamedEvent("ENGINE_TEST_READY");
    ASSERT_TRUE(ready);
    win::ProcessHandle child = win::CreateChildProcess(WIN_CHILD, {"hold", "ZEP_VIRTUAL_BASE_LOCK", "ENGINE_TEST_READY"}, "");
    ASSERT_TRUE(child);
    ASSERT_EQ(0, win::WaitForEvents({ready}, 10000));
    CheckJobInfo jobs[2] = {Job("J1", 2), Job("J2", 0)};
    ErrRec rec;
    EXPECT_EQ(0, engine->RunLanePair(jobs, &rec));
    EXPECT_EQ(0x71000111u, rec.ErrCode);
    // A held lock is reported as a W: line rather than an E: line, with code 0x71000111.
    EXPECT_EQ((Lines{"W:Error : 71000111", "L:    ZEP data checker currently in use."}), testhost::Texts());
    // A holder that dies gives the lock back.
    kill(win::ProcessId(child), SIGKILL);
    uint32_t code = win::kStillActive;
    for (int i = 0; i < 500 && code == win::kStillActive; ++i) {
        win::GetExitCodeProcess(child, code);
        usleep(10000);
    }
    bool busy = true;
    EXPECT_NE(nullptr, win::TryLockNamedMutex("ZEP_VIRTUAL_BASE_LOCK", &busy));
}

TEST_F(EngineTest, CountErrorRaisesBothCounters)
{
    // One call raises both the module counter and the run counter by one.
    engine->CountError();
    EXPECT_EQ(1, engine->ModuleErrorCount());
    EXPECT_EQ(1, engine->RunErrorCount());
}

namespace {

// Three placements, ids 1..3, of one module: 2 is skipped by its flag and
// its board, 3 by its part number in the feeder set-up.
testjob::JobBuilder PlacementJob()
{
    using B = testjob::JobBuilder;
    // Feeder row 0 carries part p3 in lower case with Skip 1 and an empty RefList. Board 2 has
    // BoardSkip 1, and placement 2 points at it through GSQBN. Placement 9 has no insert-order
    // row.
    testjob::JobBuilder b("J1", "A", "MODEL-A");
    b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "MODEL-A"}, {"TYPE", "ZEP"}}})
        .CleanMachine(17, "MODEL-A")
        // The nozzle the placed part needs, in the first nest.
        .Section(17, "MODEL-A", "MACHINECONFIG.NESTSETUP", {{{"NestId", "11001"}, {"NCFNAME", "NZ-1"}}})
        .Section(17, "MODEL-A", "MACHINECONFIG.FEEDERSETUP",
                 {{{"SlotAvailable", "1"}, {"FeederId", "11001"}, {"FeederName", "F8MM"}, {"PartNumber", "p3"},
                   {"Skip", "1"}, {"RefList", ""}}})
        .Section(9, "Coordinate", "COORDINATE.TOP.MODEL-A.PLACEMENT",
                 {B::CleanInsertOrder("1", "1"), B::CleanInsertOrder("2", "2"), B::CleanInsertOrder("3", "3")})
        .Section(9, "Coordinate", "COORDINATE.TOP.PLACEMENT",
                 {B::CleanPlacement("1", {{"PartNumber", "P1"}}),
                  B::CleanPlacement("2", {{"GSQBN", "2"}, {"PartNumber", "P2"}, {"GSQSS", "1"}}),
                  B::CleanPlacement("3", {{"PartNumber", "P3"}}),
                  B::CleanPlacement("9", {{"PartNumber", "P9"}, {"GSQSS", "1"}})})
        .PartNumbers({"p3"})
        .PanelFiducials("MODEL-A")
        .CleanBoard()
        .DualLaneBoard()
        .Section(8, "BOARD", "BOARD.BOARD",
                 {{{"NO", "1"}, {"X", "10.0"}, {"Y", "10.0"}, {"Q", "0"}, {"BoardSkip", "0"}},
                  {{"NO", "2"}, {"X", "110.0"}, {"Y", "10.0"}, {"Q", "0"}, {"BoardSkip", "1"}}});
    return b;
}

}  // namespace

TEST_F(EngineTest, PlacementsTheModulesDidNotTakeOverAreReported)
{
    // The feeder is skipped and has no reference list, so no placement is taken over.
    Serve(PlacementJob());
    // Part numbers are compared with case ignored: one placement is left,
    // none taken over.
    CheckJobInfo jobs[2] = {Job("J1", 1), Job("J1", 1)};
    ErrRec rec;
    // The run fails and prints 71000119 only once, yet the run counter reaches 2. Counting is
    // therefore separate from what mode 2 shows.
    EXPECT_EQ(0, engine->RunLanePair(jobs, &rec));
    Lines lines = testhost::Texts();
    auto at = std::find(lines.begin(), lines.end(), "E:Error : 71000119");
    ASSERT_NE(lines.end(), at);
    // Mode 2 (one job in both lanes): only the first difference is shown, no lane line.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "E:Error : 71000119"));
    // at + 2 is checked before the message at + 1 is read.
    ASSERT_LT(at + 2, lines.end());
    EXPECT_EQ("L:    Placement sequence allocation error.", *(at + 1));
    EXPECT_EQ(2, engine->RunErrorCount());
}

// The feeders' reference lists take over the unskipped placements.
TEST_F(EngineTest, PlacementsOnTheFeedersReferenceListsAreTakenOver)
{
    // Row 0 of the feeder set-up is unskipped and given RefList "1\t3", tab-separated placement
    // ids 1 and 3. Placement 2 stays skipped by its flag and its board.
    Serve(PlacementJob()
              .Set(17, "MODEL-A", "MACHINECONFIG.FEEDERSETUP", 0, "Skip", "0")
              .Set(17, "MODEL-A", "MACHINECONFIG.FEEDERSETUP", 0, "RefList", "1\t3"));
    CheckJobInfo jobs[2] = {Job("J1", 1), Job("J1", 1)};
    ErrRec rec;
    EXPECT_EQ(1, engine->RunLanePair(jobs, &rec));
    Lines lines = testhost::Texts();
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "E:Error : 71000119"));
    EXPECT_EQ(0, engine->RunErrorCount());
}

TEST_F(EngineTest, TempJobRequestsShowTheDisplayEntries)
{
    // The run entries decide what is checked, while the display entries only supply the printed
    // name and revision, here SHOWN-1 and R9.
    CheckJobInfo run[2] = {Job("J1", 1), Job("J2", 0)};
    CheckJobInfo display[2] = {Job("SHOWN-1", 0, 0, "R9"), Job("SHOWN-2", 0)};
    EXPECT_EQ(1, JorvStartTempJob(run, display));
    Lines lines = testhost::Texts();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("L:Job name   : SHOWN-1", lines[0]);
    EXPECT_EQ("L:Revision : R9", lines[1]);
    CheckJobInfoEx ex{};
    ex.Jobs[0] = run[0];
    ex.ModuleCount = 1;
    ex.Modules[0].ModuleNumber = 1;
    testhost::Clear();
    EXPECT_EQ(1, JorvStartExTempJob(&ex, display));
    EXPECT_EQ("L:Job name   : SHOWN-1", testhost::Texts().at(0));
    // A null run array returns 0.
    EXPECT_EQ(0, JorvStartTempJob(nullptr, display));
}
