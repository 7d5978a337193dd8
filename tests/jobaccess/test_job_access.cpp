// The job-access layer: host emulation on the test host's job store, the
// job-server paths against a fake job-data client on the same store, and the
// text comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CUnitControlDataCheck.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "FakeJobServer.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "JobStore.h"
#include "KncJobApi.h"

namespace {

using Values = std::vector<std::string>;
using fakejob::Called;

// One Coordinate block with the order and sequence sections of the three
// order kinds, placements, marks and two sections with odd records; the board
// block under its host name; the machine configurations of both sides.
testjob::JobBuilder Job()
{
    // Each of the three order kinds gets two sections. Its order section under ZX has IDs 11 and
    // 13 on module 1 and ID 12 on module 2. Its sequence section has IDs 10 to 13. Counting module
    // 1 therefore finds 2 records, and counting module 2 finds 1.
    testjob::JobBuilder b;
    for (const std::string kind : {"GLUE", "INSPECTION", "SolderInspection"}) {
        b.Section(9, "Coordinate", "COORDINATE.TOP.ZX." + kind,
                  {{{"ID", "11"}, {"ModuleNumber", "1"}}, {{"ID", "12"}, {"ModuleNumber", "2"}},
                   {{"ID", "13"}, {"ModuleNumber", "1"}}});
        b.Section(9, "Coordinate", "COORDINATE.TOP." + kind, {{{"ID", "10"}}, {{"ID", "11"}}, {{"ID", "12"}}, {{"ID", "13"}}});
    }
    // The placement section holds IDs 1 to 4, and its ZX order holds IDs 1 and 3. Marks use the
    // item name "Id". GAP.GLUE's middle record has neither ModuleNumber nor ID, and LONG.GLUE's
    // module number has nine digits. Kinds 17 and 18 hold the feeder set-ups that the tests read
    // for side 0 and side 1.
    b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.PLACEMENT", {{{"ID", "1"}}, {{"ID", "3"}}})
        .Section(9, "Coordinate", "COORDINATE.TOP.PLACEMENT", {{{"ID", "1"}}, {{"ID", "2"}}, {{"ID", "3"}}, {{"ID", "4"}}})
        .Section(9, "Coordinate", "COORDINATE.TOP.ZX.MARK", {{{"Id", "1"}}, {{"Id", "2"}}})
        .Section(9, "Coordinate", "COORDINATE.TOP.EMPTY", {})
        .Section(9, "Coordinate", "COORDINATE.GAP.GLUE",
                 {{{"ModuleNumber", "1"}, {"ID", "5"}}, {{"Other", "x"}}, {{"ModuleNumber", "1"}, {"ID", "6"}}})
        .Section(9, "Coordinate", "COORDINATE.LONG.GLUE", {{{"ModuleNumber", "123456789"}, {"ID", "7"}}})
        .Section(8, "BoardLocation", "BOARD.PANEL", {{{"SizeX", "250.0"}}})
        .Section(8, "BoardLocation", "BOARD.BOARD", {{{"NO", "1"}}, {{"NO", "2"}}})
        .Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL", {{{"ModuleType", "501"}}})
        .Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", {{{"FeederID", "11001"}, {"RefList", "2"}}})
        .Section(18, "ZX", "MACHINECONFIG.FEEDERSETUP",
                 {{{"FeederID", "21001"}, {"RefList", "4"}}, {{"FeederID", "21002"}, {"RefList", "1"}}});
    return b;
}

// Trace lines carry a 14-character prefix before their text. A line matches only when everything
// after that prefix equals body plus the newline.
bool Traced(const std::string& body)
{
    for (const std::string& l : ChkTraceMemoryLines())
        if (l.size() > 14 && l.substr(14) == body + "\n") return true;
    return false;
}

// Base of both modes: a checker on the test host, a job store, empty hooks.
class JobAccessTest : public testhost::CheckerTest {
protected:
    void SetUp() override
    {
        CheckerTest::SetUp();
        std::string error;
        // The job is loaded into the store before the host is pointed at it, and the builder's
        // error text is printed if loading fails.
        ASSERT_TRUE(Job().LoadInto(store, &error)) << error;
        testhost::SetStore(&store);
        // Hooks are emptied before JobAccessReset, so no hook from an earlier test is set when the
        // reset runs.
        GetJobAccessHooks() = {};
        JobAccessReset();
        // Tracing is switched on so tests can look for trace lines with Traced.
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        // Clearing last drops the host calls made during set-up, so RecordCalls and Opens start
        // empty in each test.
        testhost::Clear();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order and also restores the default job-data client table that
        // the server tests replace.
        JobAccessReset();
        GetJobAccessHooks() = {};
        SetKncJobApi({});
        testhost::SetStore(nullptr);
        CheckerTest::TearDown();
    }

    // Moves to the first record and on until a move fails, reading the item of
    // each record; the failed move's ErrCode in *end.
    Values Walk(int32_t data, int32_t section, JobIfAccessKind kind, const char* item, uint32_t* end = nullptr)
    {
        Values out;
        ErrRec e;
        // Moves FIRST and then NEXT until a move answers 0. When the first move already fails, the
        // list is empty and *end holds that failure, such as NO_RECORD for an empty section.
        for (int ok = JobIfLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, &e, kind); ok;
             ok = JobIfLocalMoveRecord(data, section, JOBIF_MOVE_NEXT, 1, &e, kind))
            out.push_back(Item(data, section, item, kind));
        if (end) *end = e.ErrCode;
        return out;
    }
    // Reads one item into a 64-byte buffer and turns a failure into "status N" from JobIfStatus.
    // Expectations can then list read values and failures side by side, e.g. {"5", "status 97",
    // "6"}.
    std::string Item(int32_t data, int32_t section, const char* item, JobIfAccessKind kind)
    {
        char buf[64];
        uint32_t size = sizeof buf;
        int32_t type = 0;
        ErrRec e;
        if (!JobIfLocalGetItemValue(data, section, item, buf, &size, &type, &e, kind))
            return "status " + std::to_string(JobIfStatus(&e));
        return buf;
    }

    zep::host::JobStore store;
};

// ---- Host mode ---------------------------------------------------------------

class JobAccessHost : public JobAccessTest {
protected:
    void SetUp() override
    {
        JobAccessTest::SetUp();
        // Host mode for job area 1. In this mode the job handle comes back as -1.
        SetJobSource(1, JOB_SOURCE_HOST);
        ASSERT_EQ(1, JobIfOpen(0, 2, 1, "J", "1", 1, "", &job, &err, 2));
    }
    // sec starts at 7 so the check can see whether the open wrote it: -1 on success, 0 on failure.
    int Open(const char* path, JobIfAccessKind kind)
    {
        int32_t sec = 7;
        int r = JobIfLocalOpenSection(-1, path, &sec, &err, kind);
        EXPECT_EQ(r ? -1 : 0, sec);
        return r;
    }
    // In host mode the data and section handles are both -1.
    int Close(JobIfAccessKind kind) { return JobIfLocalCloseSection(-1, -1, &err, kind); }
    // count starts at -5 so a count that was never written shows. Host mode always gives back
    // filter -1 here.
    int32_t Count(const char* path, const char* item, const char* value)
    {
        int32_t count = -5, filter = 0;
        EXPECT_EQ(1, JobIfCountBlockFilter(job, 9, "Coordinate", path, item, value, 1, nullptr, nullptr, 0, 0, &count,
                                           &filter, &err));
        EXPECT_EQ(-1, filter);
        return count;
    }
    // Counts the records of a Coordinate section against the ZX feeder set-up of kind 17. The
    // tests pass listKind 7, which goes through the placement order hook, and 8, which goes
    // through the pair module's table.
    int32_t RefList(const char* path, int listKind)
    {
        int32_t count = -5, filter = 0;
        JobIfRefListParam p;
        p.job = job;
        p.kind1 = 17;
        p.block1 = "ZX";
        p.path1 = "MACHINECONFIG.FEEDERSETUP";
        p.kind2 = 9;
        p.block2 = "Coordinate";
        p.path2 = path;
        p.count = &count;
        p.filter = &filter;
        p.err = &err;
        p.listKind = listKind;
        EXPECT_EQ(1, JobIfCountRefListId(&p));
        EXPECT_EQ(-1, filter);
        return count;
    }

    int32_t job = 0;
    ErrRec err;
};

// Every handle in host mode is -1. Reading a block or a filter block, creating data and counting
// connections ask the host no record questions and set no error.
TEST_F(JobAccessHost, EveryHandleIsMinusOne)
{
    int32_t block = 0, filter = 0, data = 0;
    EXPECT_EQ(-1, job);
    EXPECT_EQ(1, JobIfReadBlock(job, 9, "Coordinate", "COORDINATE.TOP", &block, &err));
    EXPECT_EQ(-1, block);
    EXPECT_EQ(1, JobIfReadBlockFilterId(job, -1, &block, &err));
    EXPECT_EQ(-1, block);
    EXPECT_EQ(1, JobIfLocalCreateData(block, &data, &err));
    EXPECT_EQ(-1, data);
    EXPECT_EQ(1, JobIfCountBlockConnect(job, filter, "Id", 9, "Coordinate", "COORDINATE.TOP.GLUE", "Id", &data,
                                        &filter, &err));
    EXPECT_EQ(-1, filter);
    EXPECT_EQ(1, JobIfLocalCloseData(-1, &err));
    EXPECT_EQ(1, JobIfClose(job, &err));
    EXPECT_EQ(0u, err.ErrCode);
    EXPECT_EQ(0, testhost::RecordCalls());
}

// Items of a single-record section are read straight by their path under the read block. No
// section is opened on the host and no set is left open, and an absent item answers status 97.
TEST_F(JobAccessHost, SingleRecordItemsAreReadByTheirPath)
{
    int32_t block = 0;
    ASSERT_EQ(1, JobIfReadBlock(job, 17, "ZX", "MACHINECONFIG", &block, &err));
    ASSERT_EQ(1, Open("MACHINECONFIG.MODULES.1.GENERAL", JOBIF_ACCESS_ITEMS));
    EXPECT_TRUE(testhost::Opens().empty());
    EXPECT_EQ("501", Item(-1, -1, "ModuleType", JOBIF_ACCESS_ITEMS));
    EXPECT_EQ("status 97", Item(-1, -1, "HeadType1", JOBIF_ACCESS_ITEMS));
    EXPECT_EQ(1, Close(JOBIF_ACCESS_ITEMS));
    EXPECT_EQ(0u, store.OpenSetCount());
}

TEST_F(JobAccessHost, BoardIsReadFromBoardLocation)
{
    int32_t block = 0;
    // The block is asked for as "board", yet the open recorded on the host is under the
    // BoardLocation block.
    ASSERT_EQ(1, JobIfReadBlock(job, 8, "board", "BOARD", &block, &err));
    ASSERT_EQ(1, Open("BOARD.BOARD", JOBIF_ACCESS_RECORDS));
    ASSERT_EQ(1u, testhost::Opens().size());
    EXPECT_EQ("BoardLocation", testhost::Opens()[0].block);
    EXPECT_EQ("BOARD.BOARD", testhost::Opens()[0].section);
    uint32_t end = 0;
    EXPECT_EQ((Values{"1", "2"}), Walk(-1, -1, JOBIF_ACCESS_RECORDS, "NO", &end));
    // ErrCode holds the status combined with JOBIF_ERR_BASE. JobIfStatus gives the bare status.
    EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_NEXT, end);
    EXPECT_EQ(1, Close(JOBIF_ACCESS_RECORDS));
    ASSERT_EQ(1, Open("BOARD.PANEL", JOBIF_ACCESS_ITEMS));
    EXPECT_EQ("250.0", Item(-1, -1, "SizeX", JOBIF_ACCESS_ITEMS));
}

TEST_F(JobAccessHost, UnfilteredMovesAndTheirStatuses)
{
    int32_t block = 0;
    ASSERT_EQ(1, JobIfReadBlock(job, 9, "Coordinate", "COORDINATE.TOP", &block, &err));
    // Only the last part of the name is appended to the read block's path, so "X.PLACEMENT" under
    // "COORDINATE.TOP" opens COORDINATE.TOP.PLACEMENT.
    ASSERT_EQ(1, Open("X.PLACEMENT", JOBIF_ACCESS_RECORDS));
    EXPECT_EQ("COORDINATE.TOP.PLACEMENT", testhost::Opens().back().section);
    EXPECT_EQ(1, JobIfLocalMoveRecord(-1, -1, JOBIF_MOVE_LAST, 1, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_EQ("4", Item(-1, -1, "ID", JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(0, JobIfLocalMoveRecord(-1, -1, JOBIF_MOVE_NEXT, 1, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(JOBIF_ST_NO_NEXT, JobIfStatus(&err));
    // Move mode 4 is not a mode the layer accepts, so the move fails.
    EXPECT_EQ(0, JobIfLocalMoveRecord(-1, -1, 4, 1, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(1, Close(JOBIF_ACCESS_RECORDS));

    // An empty section: first and last find no record.
    ASSERT_EQ(1, Open("X.EMPTY", JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(0, JobIfLocalMoveRecord(-1, -1, JOBIF_MOVE_FIRST, 1, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_RECORD, err.ErrCode);
    // Cleared so the code checked next comes from the LAST move alone.
    err = {};
    EXPECT_EQ(0, JobIfLocalMoveRecord(-1, -1, JOBIF_MOVE_LAST, 1, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(JOBIF_ST_NO_RECORD, JobIfStatus(&err));
    EXPECT_EQ(1, Close(JOBIF_ACCESS_RECORDS));

    // An absent section leaves nothing open.
    EXPECT_EQ(0, Open("X.NOSUCH", JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(JOBIF_ST_NO_SECTION, JobIfStatus(&err));
    EXPECT_EQ(0u, store.OpenSetCount());
}

// With the sub-name kind, the section opened is the read block's path itself, and the name MARK is
// not appended.
TEST_F(JobAccessHost, MarksOpenTheBlockSubName)
{
    int32_t block = 0;
    ASSERT_EQ(1, JobIfReadBlock(job, 9, "Coordinate", "COORDINATE.TOP.ZX.MARK", &block, &err));
    ASSERT_EQ(1, Open("MARK", JOBIF_ACCESS_SUB_NAME));
    EXPECT_EQ("COORDINATE.TOP.ZX.MARK", testhost::Opens().back().section);
    EXPECT_EQ((Values{"1", "2"}), Walk(-1, -1, JOBIF_ACCESS_SUB_NAME, "Id"));
    EXPECT_EQ(1, Close(JOBIF_ACCESS_SUB_NAME));
    EXPECT_EQ(0u, store.OpenSetCount());
}

// The count opens the mark set and leaves it on its first record, so an item reads without any
// open. Only JobIfFreeFilterId closes the set.
TEST_F(JobAccessHost, MarkCountLeavesTheSetOnItsFirstRecordUntilTheFree)
{
    EXPECT_EQ(2, Count("COORDINATE.TOP.ZX.MARK", "Id", "0"));
    EXPECT_EQ(1u, store.OpenSetCount());
    EXPECT_EQ("1", Item(-1, -1, "Id", JOBIF_ACCESS_SUB_NAME));
    EXPECT_EQ(1, JobIfFreeFilterId(job, -1, &err, 7));
    EXPECT_EQ(0u, store.OpenSetCount());
}

TEST_F(JobAccessHost, PlacementsPassThroughTheOrderTable)
{
    // The hook acts as the placement order table: only area 1 with IDs 2 and 4 passes, so 2 of the
    // 4 placement records are counted and walked.
    GetJobAccessHooks().placeOrderHasId = [](int area, int32_t id) { return area == 1 && (id == 2 || id == 4); };
    EXPECT_EQ(2, RefList("COORDINATE.TOP.PLACEMENT", 7));
    ASSERT_EQ(1, Open("PLACEMENT", JOBIF_ACCESS_PLACE_ORDER));
    EXPECT_EQ("COORDINATE.TOP.PLACEMENT", testhost::Opens().back().section);
    uint32_t end = 0;
    EXPECT_EQ((Values{"2", "4"}), Walk(-1, -1, JOBIF_ACCESS_PLACE_ORDER, "ID", &end));
    EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_NEXT, end);
    EXPECT_EQ(1, Close(JOBIF_ACCESS_PLACE_ORDER));
    EXPECT_EQ(1, JobIfFreeFilterId(job, -1, &err, 7));

    // Without a placement order table no record passes.
    GetJobAccessHooks().placeOrderHasId = nullptr;
    EXPECT_EQ(0, RefList("COORDINATE.TOP.PLACEMENT", 7));
    ASSERT_EQ(1, Open("PLACEMENT", JOBIF_ACCESS_PLACE_ORDER));
    EXPECT_EQ(Values{}, Walk(-1, -1, JOBIF_ACCESS_PLACE_ORDER, "ID", &end));
    EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_RECORD, end);
}

// Within one check the layer asks the host a question once: the filter item
// of a record, an item of a record (absent ones too). The same view walked, counted or read again answers the same with
// fewer record calls. Outside a check every walk asks again.
TEST_F(JobAccessHost, WithinACheckTheHostIsAskedEachQuestionOnce)
{
    GetJobAccessHooks().placeOrderHasId = [](int, int32_t id) { return id == 2 || id == 4; };
    struct View {
        const char* name;
        std::function<void()> read;
    };
    // Three views: a filtered glue order walk, the placement order walk, and an unfiltered section
    // read by two items.
    const View views[] = {
        {"glue order of module 2",
         [&] {
             EXPECT_EQ(1, Count("COORDINATE.TOP.ZX.GLUE", "ModuleNumber", "2"));
             ASSERT_EQ(1, Open("GLUE", JOBIF_ACCESS_GLUE_MODULE));
             uint32_t end = 0;
             EXPECT_EQ(Values{"12"}, Walk(-1, -1, JOBIF_ACCESS_GLUE_MODULE, "ID", &end));
             EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_NEXT, end);
             // Past the last passing record: no item, and no next record either way.
             EXPECT_EQ("status " + std::to_string(JOBIF_ST_NO_ITEM), Item(-1, -1, "ID", JOBIF_ACCESS_GLUE_MODULE));
             // A plain record move from the same place also fails, with NO_NEXT.
             EXPECT_EQ(0, JobIfLocalMoveRecord(-1, -1, JOBIF_MOVE_NEXT, 1, &err, JOBIF_ACCESS_RECORDS));
             EXPECT_EQ(JOBIF_ST_NO_NEXT, JobIfStatus(&err));
             EXPECT_EQ(1, Close(JOBIF_ACCESS_GLUE_MODULE));
         }},
        {"placements in the order table",
         [&] {
             EXPECT_EQ(2, RefList("COORDINATE.TOP.PLACEMENT", 7));
             ASSERT_EQ(1, Open("PLACEMENT", JOBIF_ACCESS_PLACE_ORDER));
             EXPECT_EQ((Values{"2", "4"}), Walk(-1, -1, JOBIF_ACCESS_PLACE_ORDER, "ID"));
             EXPECT_EQ(1, Close(JOBIF_ACCESS_PLACE_ORDER));
         }},
        {"a search of a section's records by an item",
         [&] {
             int32_t block = 0;
             ASSERT_EQ(1, JobIfReadBlock(job, 9, "Coordinate", "COORDINATE", &block, &err));
             ASSERT_EQ(1, Open("COORDINATE.GAP.GLUE", JOBIF_ACCESS_RECORDS));
             // Two rounds within one read. Each round walks the ID and then the ModuleNumber of
             // every record, including the gap record that has neither.
             for (int round = 0; round < 2; ++round) {
                 EXPECT_EQ((Values{"5", "status " + std::to_string(JOBIF_ST_NO_ITEM), "6"}),
                           Walk(-1, -1, JOBIF_ACCESS_RECORDS, "ID"));
                 EXPECT_EQ((Values{"1", "status " + std::to_string(JOBIF_ST_NO_ITEM), "1"}),
                           Walk(-1, -1, JOBIF_ACCESS_RECORDS, "ModuleNumber"));
             }
             EXPECT_EQ(1, Close(JOBIF_ACCESS_RECORDS));
         }},
    };
    for (const View& v : views) {
        // Each view is read outside a check and then inside one. Each mode reads the view twice
        // and keeps the host record calls of each read.
        for (const bool inCheck : {false, true}) {
            SCOPED_TRACE(std::string(v.name) + (inCheck ? ", in a check" : ""));
            if (inCheck) JobAccessBeginCheck();
            int calls[2] = {};
            for (int& c : calls) {
                testhost::Clear();
                v.read();
                // Frees the filter set of the view's count, so no set stays open between reads.
                EXPECT_EQ(1, JobIfFreeFilterId(job, -1, &err, 7));
                c = testhost::RecordCalls();
            }
            if (inCheck) JobAccessEndCheck();
            EXPECT_EQ(0u, store.OpenSetCount());
            // Within a check the second read reuses earlier answers and asks the host less.
            // Outside a check both reads ask the same.
            if (inCheck)
                EXPECT_LT(calls[1], calls[0]);
            else
                EXPECT_EQ(calls[1], calls[0]);
        }
    }
}

TEST_F(JobAccessHost, PlacementPathIsExtendedByTheName)
{
    // The section opened for the placement-order kind depends on the counted path. A path already
    // ending in the name, in any case, is opened as it is. "COORDINATE.TOP" plus "PLACEMENT" is
    // extended. A full dotted path given as the name leaves the counted path unextended.
    struct Case {
        const char* counted;
        const char* name;
        const char* opened;
    } const cases[] = {
        {"COORDINATE.TOP.PLACEMENT", "PLACEMENT", "COORDINATE.TOP.PLACEMENT"},
        {"COORDINATE.TOP.placement", "PLACEMENT", "COORDINATE.TOP.placement"},
        {"COORDINATE.TOP", "PLACEMENT", "COORDINATE.TOP.PLACEMENT"},
        {"COORDINATE.TOP", "COORDINATE.TOP.PLACEMENT", "COORDINATE.TOP"},
    };
    for (const Case& c : cases) {
        int32_t count = 0, filter = 0;
        ASSERT_EQ(1, JobIfCountBlockConnect(job, -1, "Id", 9, "Coordinate", c.counted, "Id", &count, &filter, &err));
        // The answers of Open and Close are not checked here; only the section name recorded on
        // the host is.
        Open(c.name, JOBIF_ACCESS_PLACE_ORDER);
        EXPECT_EQ(c.opened, testhost::Opens().back().section) << c.counted << " + " << c.name;
        Close(JOBIF_ACCESS_PLACE_ORDER);
    }
}

// Order and sequence views of glue, inspection and solder inspection.
struct OrderKinds {
    const char* name;
    JobIfAccessKind orderKind;
    JobIfAccessKind seqKind;
    SeqOrderKind seq;
};
const OrderKinds kOrderKinds[] = {
    {"GLUE", JOBIF_ACCESS_GLUE_MODULE, JOBIF_ACCESS_GLUE_ORDER, SeqOrderKind::Glue},
    {"INSPECTION", JOBIF_ACCESS_INSPECTION_MODULE, JOBIF_ACCESS_INSPECTION_ORDER, SeqOrderKind::Inspection},
    {"SolderInspection", JOBIF_ACCESS_SOLDER_MODULE, JOBIF_ACCESS_SOLDER_ORDER, SeqOrderKind::SolderInspection},
};

TEST_F(JobAccessHost, OrderAndSequenceViews)
{
    for (const OrderKinds& k : kOrderKinds) {
        SCOPED_TRACE(k.name);
        std::vector<int> asked;
        // Records area * 10 + unit for each question and passes IDs 11 and 13 of this kind only.
        // Area 1 with unit -1 gives 9, and area 1 with unit 3 gives 13.
        GetJobAccessHooks().seqOrderHasId = [&](SeqOrderKind kind, int area, int unit, int32_t id) {
            asked.push_back(area * 10 + unit);
            return kind == k.seq && (id == 11 || id == 13);
        };
        const std::string order = std::string("COORDINATE.TOP.ZX.") + k.name;
        // Module 1 in the order section covers IDs 11 and 13.
        EXPECT_EQ(2, Count(order.c_str(), "ModuleNumber", "1"));
        ASSERT_EQ(1, Open(k.name, k.orderKind));
        EXPECT_EQ(order, testhost::Opens().back().section);
        uint32_t end = 0;
        EXPECT_EQ((Values{"11", "13"}), Walk(-1, -1, k.orderKind, "ID", &end));
        EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_NEXT, end);
        EXPECT_EQ(1, Close(k.orderKind));

        const std::string seq = std::string("COORDINATE.TOP.") + k.name;
        int32_t count = 0, filter = 0;
        // The sequence section has IDs 10 to 13 and the hook passes 11 and 13, so the count is 2.
        ASSERT_EQ(1, JobIfCountBlockConnect(job, -1, "Id", 9, "Coordinate", seq.c_str(), "Id", &count, &filter, &err));
        EXPECT_EQ(2, count);
        ASSERT_EQ(1, Open(k.name, k.seqKind));
        EXPECT_EQ(seq, testhost::Opens().back().section);
        EXPECT_EQ((Values{"11", "13"}), Walk(-1, -1, k.seqKind, "ID", &end));
        EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_NEXT, end);
        EXPECT_EQ(10 - 1, asked.at(0));  // job area 1 through its front
        EXPECT_EQ(1, Close(k.seqKind));
        // Two frees, one for the module count and one for the connection count. After them no set
        // is open.
        EXPECT_EQ(1, JobIfFreeFilterId(job, -1, &err, 7));
        EXPECT_EQ(1, JobIfFreeFilterId(job, -1, &err, 7));
        EXPECT_EQ(0u, store.OpenSetCount());
    }
}

// The middle record of GAP.GLUE has no ModuleNumber, so the count fails with NO_ITEM. It leaves
// count at -5 and closes the set it opened.
TEST_F(JobAccessHost, CountOverARecordWithoutTheItemFails)
{
    int32_t count = -5, filter = 0;
    EXPECT_EQ(0, JobIfCountBlockFilter(job, 9, "Coordinate", "COORDINATE.GAP.GLUE", "ModuleNumber", "1", 1, nullptr,
                                       nullptr, 0, 0, &count, &filter, &err));
    EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_ITEM, err.ErrCode);
    EXPECT_EQ(-5, count);
    EXPECT_EQ(0u, store.OpenSetCount());
    // An empty or absent section.
    err = {};
    // An empty section counts 0 and succeeds, while an absent one fails with NO_SECTION.
    EXPECT_EQ(0, Count("COORDINATE.TOP.EMPTY", "ModuleNumber", "1"));
    EXPECT_EQ(0, JobIfCountBlockFilter(job, 9, "Coordinate", "COORDINATE.TOP.NOSUCH", "ModuleNumber", "1", 1, nullptr,
                                       nullptr, 0, 0, &count, &filter, &err));
    EXPECT_EQ(JOBIF_ST_NO_SECTION, JobIfStatus(&err));
}

TEST_F(JobAccessHost, FilteredMoveOverARecordWithoutTheFilterItem)
{
    // The count and filter outputs may be null.
    ASSERT_EQ(1, JobIfCountBlockConnect(job, -1, "Id", 9, "Coordinate", "COORDINATE.GAP.GLUE", "Id", nullptr,
                                        nullptr, &err));
    ASSERT_EQ(1, Open("GAP", JOBIF_ACCESS_GLUE_MODULE));
    // Module number 0 (nothing counted): no record passes until the one without the item.
    uint32_t end = 0;
    EXPECT_EQ(Values{}, Walk(-1, -1, JOBIF_ACCESS_GLUE_MODULE, "ID", &end));
    EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_RECORD, end);
    // Mode 2 is no filtered move.
    EXPECT_EQ(0, JobIfLocalMoveRecord(-1, -1, JOBIF_MOVE_LAST, 1, &err, JOBIF_ACCESS_GLUE_MODULE));
    EXPECT_EQ(JOBIF_ST_BAD_ARGUMENT, JobIfStatus(&err));
}

// Without a downloadJob hook, the feeder set-up follows the engine's job under check. Model ZX on
// the default side reads kind 17, which holds one feeder.
TEST_F(JobAccessHost, FeederSetupOfTheDownloadedJob)
{
    // The job under check of the engine: top side.
    CheckJobInfo info{};
    std::strcpy(info.ModelName, "ZX");
    engine->SetContext(info);
    ASSERT_EQ(1, Open("FEEDERSETUP", JOBIF_ACCESS_FEEDER_SETUP));
    EXPECT_EQ(17, testhost::Opens().back().kind);
    EXPECT_EQ((Values{"11001"}), Walk(-1, -1, JOBIF_ACCESS_FEEDER_SETUP, "FeederID"));
    EXPECT_EQ(1, Close(JOBIF_ACCESS_FEEDER_SETUP));

    // The download's own job: bottom side.
    GetJobAccessHooks().downloadJob = [](int area, int16_t& side, std::string& model) {
        side = 1;
        model = area == 1 ? "ZX" : "?";
        return true;
    };
    ASSERT_EQ(1, Open("FEEDERSETUP", JOBIF_ACCESS_FEEDER_SETUP));
    const testhost::OpenCall& o = testhost::Opens().back();
    EXPECT_EQ(18, o.kind);
    EXPECT_EQ("ZX", o.block);
    EXPECT_EQ("MACHINECONFIG.FEEDERSETUP", o.section);
    EXPECT_EQ(1, o.side);
    EXPECT_EQ("ZX", o.model);
    EXPECT_EQ((Values{"21001", "21002"}), Walk(-1, -1, JOBIF_ACCESS_FEEDER_SETUP, "FeederID"));
    EXPECT_EQ(1, Close(JOBIF_ACCESS_FEEDER_SETUP));
    EXPECT_EQ(0u, store.OpenSetCount());
}

// The paired module's placements: the feeder unit reads the pair's feeder
// set-up through the layer (access kind 8) while the reference list is built.
TEST_F(JobAccessHost, PairModuleReferenceList)
{
    // releaseHostJob adds up the areas it releases, so the total shows when the hook runs and for
    // which area.
    int released = 0;
    GetJobAccessHooks().downloadJob = [](int, int16_t& side, std::string& model) {
        side = 1;
        model = "ZX";
        return true;
    };
    // Reads the pair's feeder set-up through its own data handle -2. With the download on side 1
    // this is kind 18, giving RefList values 4 and 1; adding 3 makes the table {4, 1, 3}.
    GetJobAccessHooks().pairModuleSeqTable = [this](int area, std::vector<int32_t>& ids, ErrRec* e) {
        EXPECT_EQ(1, area);
        int32_t sec = 0;
        if (!JobIfLocalOpenSection(-2, "MACHINECONFIG.FEEDERSETUP", &sec, e, JOBIF_ACCESS_FEEDER_SETUP)) return 0;
        for (const std::string& v : Walk(-2, sec, JOBIF_ACCESS_FEEDER_SETUP, "RefList")) ids.push_back(std::stoi(v));
        ids.push_back(3);
        return JobIfLocalCloseSection(-2, sec, e, JOBIF_ACCESS_FEEDER_SETUP);
    };
    GetJobAccessHooks().releaseHostJob = [&](int area) { released += area; };

    // Of placements 1 to 4, IDs 1, 3 and 4 are in the table, so the count is 3.
    EXPECT_EQ(3, RefList("COORDINATE.TOP.PLACEMENT", 8));
    ASSERT_EQ(1, Open("PLACEMENT", JOBIF_ACCESS_PLACE_ORDER));
    EXPECT_EQ("COORDINATE.TOP.PLACEMENT", testhost::Opens().back().section);
    uint32_t end = 0;
    // The records pass in the section's order, not in the table's order.
    EXPECT_EQ((Values{"1", "3", "4"}), Walk(-1, -1, JOBIF_ACCESS_REF_LIST, "ID", &end));
    EXPECT_EQ(JOBIF_ERR_BASE | JOBIF_ST_NO_NEXT, end);
    EXPECT_EQ(1, Close(JOBIF_ACCESS_PLACE_ORDER));
    // The host job is released only when the filter is freed, and then for area 1.
    EXPECT_EQ(0, released);
    EXPECT_EQ(1, JobIfFreeFilterId(job, -1, &err, 8));
    EXPECT_EQ(1, released);
    EXPECT_EQ(0u, store.OpenSetCount());

    // A failing table fails the count with its status.
    GetJobAccessHooks().pairModuleSeqTable = [](int, std::vector<int32_t>&, ErrRec* e) {
        ErrSet(e, Finding::FeederBadParam);
        return 0;
    };
    JobIfRefListParam p;
    p.job = job;
    p.err = &err;
    p.listKind = 8;
    EXPECT_EQ(0, JobIfCountRefListId(&p));
    EXPECT_EQ(0x5701u, err.ErrCode);
}

TEST_F(JobAccessHost, ItemValueIsCutToTheBuffer)
{
    int32_t block = 0;
    ASSERT_EQ(1, JobIfReadBlock(job, 9, "Coordinate", "COORDINATE.LONG", &block, &err));
    ASSERT_EQ(1, Open("X.GLUE", JOBIF_ACCESS_RECORDS));
    ASSERT_EQ(1, JobIfLocalMoveRecord(-1, -1, JOBIF_MOVE_FIRST, 1, &err, JOBIF_ACCESS_RECORDS));
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // A size of 4 takes three characters and the terminator. size becomes 3, the length without
    // the terminator, and buf[4] keeps its 'x'.
    uint32_t size = 4;
    int32_t type = 0;
    EXPECT_EQ(1, JobIfLocalGetItemValue(-1, -1, "ModuleNumber", buf, &size, &type, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_STREQ("123", buf);
    EXPECT_EQ(3u, size);
    EXPECT_EQ('x', buf[4]);
    // No buffer, no size, or a size of 0.
    size = 0;
    EXPECT_EQ(0, JobIfLocalGetItemValue(-1, -1, "ModuleNumber", buf, &size, &type, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(0, JobIfLocalGetItemValue(-1, -1, "ModuleNumber", nullptr, &size, &type, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(0, JobIfLocalGetItemValue(-1, -1, "ModuleNumber", buf, nullptr, &type, &err, JOBIF_ACCESS_RECORDS));
    EXPECT_EQ(JOBIF_ST_BAD_ARGUMENT, JobIfStatus(&err));
    // A null item name answers like an absent item.
    EXPECT_EQ("status 97", Item(-1, -1, nullptr, JOBIF_ACCESS_RECORDS));
}

TEST_F(JobAccessHost, UnknownAccessKindOpensNothing)
{
    // Access kind 7 is not a known kind, so the open fails with BAD_ARGUMENT before the host is
    // asked anything.
    EXPECT_EQ(0, Open("PLACEMENT", static_cast<JobIfAccessKind>(7)));
    EXPECT_EQ(JOBIF_ST_BAD_ARGUMENT, JobIfStatus(&err));
    EXPECT_TRUE(testhost::Opens().empty());
}

// ---- Job-server mode -------------------------------------------------------------

// ---- Null handles in both modes ------------------------------------------------

class JobAccessNullHandles : public JobAccessTest, public ::testing::WithParamInterface<int> {};

TEST_P(JobAccessNullHandles, AnswerOneWithoutTouchingAnything)
{
    // Runs for both job sources, each with the fake client in place so any call through it would
    // be seen.
    SetJobSource(0, GetParam());
    fakejob::S() = {};
    fakejob::S().store = &store;
    SetKncJobApi(fakejob::Api());
    char buf[4] = "abc";
    uint32_t size = sizeof buf;
    int32_t out = 42, type = 0;
    // Each operation with a zero handle answers 1. Operations taking two handles try zero in each
    // position; adding the two answers and subtracting 1 gives 1 only when both answered 1.
    const std::vector<std::function<int(ErrRec*)>> ops = {
        [&](ErrRec* e) { return JobIfClose(0, e); },
        [&](ErrRec* e) { return JobIfReadBlock(0, 9, "Coordinate", "COORDINATE", &out, e); },
        [&](ErrRec* e) {
            return JobIfCountBlockFilter(0, 9, "Coordinate", "COORDINATE.TOP.ZX.GLUE", "ModuleNumber", "1", 1, nullptr,
                                         nullptr, 0, 0, &out, &out, e);
        },
        [&](ErrRec* e) { return JobIfCountBlockConnect(0, 1, "Id", 9, "C", "P", "Id", &out, &out, e); },
        [&](ErrRec* e) { return JobIfReadBlockFilterId(0, 1, &out, e); },
        [&](ErrRec* e) { return JobIfFreeFilterId(0, 1, e, 8); },
        [&](ErrRec* e) {
            JobIfRefListParam p;
            p.count = &out;
            p.err = e;
            return JobIfCountRefListId(&p);
        },
        [&](ErrRec* e) { return JobIfLocalCreateData(0, &out, e); },
        [&](ErrRec* e) { return JobIfLocalCloseData(0, e); },
        [&](ErrRec* e) { return JobIfLocalOpenSection(0, "PLACEMENT", &out, e, JOBIF_ACCESS_RECORDS); },
        [&](ErrRec* e) { return JobIfLocalCloseSection(0, -1, e, JOBIF_ACCESS_RECORDS) + JobIfLocalCloseSection(-1, 0, e, JOBIF_ACCESS_RECORDS) - 1; },
        [&](ErrRec* e) { return JobIfLocalMoveRecord(0, -1, 1, 1, e, JOBIF_ACCESS_RECORDS) + JobIfLocalMoveRecord(-1, 0, 1, 1, e, JOBIF_ACCESS_GLUE_MODULE) - 1; },
        [&](ErrRec* e) {
            return JobIfLocalGetItemValue(0, -1, "ID", buf, &size, &type, e, JOBIF_ACCESS_ITEMS) +
                   JobIfLocalGetItemValue(-1, 0, "ID", buf, &size, &type, e, JOBIF_ACCESS_RECORDS) - 1;
        },
    };
    for (size_t i = 0; i < ops.size(); ++i) {
        // A preset error that must survive every operation unchanged.
        ErrRec e{0x1234, 0x5678};
        EXPECT_EQ(1, ops[i](&e)) << "operation " << i;
        EXPECT_EQ(0x1234u, e.ErrCode) << "operation " << i;
        EXPECT_EQ(0x5678u, e.SubErrCode) << "operation " << i;
    }
    // No output was written, the buffer was not touched, and no client call or host record call
    // was made.
    EXPECT_EQ(42, out);
    EXPECT_STREQ("abc", buf);
    EXPECT_TRUE(fakejob::S().calls.empty());
    EXPECT_EQ(0, testhost::RecordCalls());
}

INSTANTIATE_TEST_SUITE_P(Sources, JobAccessNullHandles, ::testing::Values(JOB_SOURCE_HOST, JOB_SOURCE_SERVER));

class JobAccessServer : public JobAccessTest {
protected:
    void SetUp() override
    {
        // Server mode for job area 1, against the fake client reading the same store.
        JobAccessTest::SetUp();
        fakejob::S() = {};
        fakejob::S().store = &store;
        SetKncJobApi(fakejob::Api());
        SetJobSource(1, JOB_SOURCE_SERVER);
        ASSERT_EQ(1, JobIfOpen(0, 2, 1, "J", "1", 1, "", &job, &err, 3));
    }
    // The order count of a glue, inspection or solder-inspection order section.
    int OrderCount(const std::string& path, const char* value, int32_t* count, int32_t* filter)
    {
        return JobIfCountBlockFilter(job, 9, "Coordinate", path.c_str(), "ModuleNumber", value, 1, nullptr, nullptr,
                                     0, 0, count, filter, &err);
    }

    int32_t job = 0;
    ErrRec err;
};

TEST_F(JobAccessServer, OpenIsTracedAndTimed)
{
    // The job handle is the fake client's. The open is recorded once and traced at its start and
    // its end.
    EXPECT_EQ(0x01000000, job);
    EXPECT_EQ((std::vector<std::string>{"Open J 1 211"}), fakejob::S().calls);
    EXPECT_TRUE(Traced("KncJobOpen Start"));
    EXPECT_TRUE(Traced("KncJobOpen End"));
    int32_t block = 0;
    ASSERT_EQ(1, JobIfReadBlock(job, 9, "Coordinate", "COORDINATE.TOP.PLACEMENT", &block, &err));
    bool timed = false;
    // A timed call leaves a trace line that ends in two spaces and the call name.
    for (const std::string& l : ChkTraceMemoryLines())
        timed = timed || (l.size() > 18 && l.substr(l.size() - 18) == "  KncJobReadBlock\n");
    EXPECT_TRUE(timed);
    // A block the job server lacks.
    EXPECT_EQ(0, JobIfReadBlock(job, 9, "Coordinate", "COORDINATE.NOSUCH", &block, &err));
    EXPECT_EQ(JOBIF_ST_NO_BLOCK, JobIfStatus(&err));
}

// Counts of marks and of ZX placements go to the job server unchanged. The count 5 and filter 77
// it answers come back as they are, as do 4 and 88 for the reference list.
TEST_F(JobAccessServer, MarkAndPlacementCountsGoToTheJobServer)
{
    for (const char* path : {"COORDINATE.TOP.ZX.MARK", "COORDINATE.TOP.ZX.PLACEMENT"}) {
        int32_t count = 0, filter = 0;
        EXPECT_EQ(1, OrderCount(path, "0", &count, &filter));
        EXPECT_EQ(5, count);
        EXPECT_EQ(77, filter);
        EXPECT_TRUE(Called(std::string("CountBlockFilter ") + path));
    }
    EXPECT_TRUE(Traced("KncJobCountBlockFilter Start"));
    EXPECT_TRUE(Traced("KncJobCountBlockFilter End"));
    int32_t block = 0;
    EXPECT_EQ(1, JobIfReadBlockFilterId(job, 77, &block, &err));
    EXPECT_EQ(1, JobIfFreeFilterId(job, 77, &err, 7));
    EXPECT_TRUE(Called("ReadBlockFilterId 77"));
    EXPECT_TRUE(Called("FreeFilterId 77"));

    int32_t count = 0, filter = 0;
    JobIfRefListParam p;
    p.job = job;
    p.path2 = "COORDINATE.TOP.PLACEMENT";
    p.count = &count;
    p.filter = &filter;
    p.err = &err;
    p.listKind = 8;
    EXPECT_EQ(1, JobIfCountRefListId(&p));
    EXPECT_EQ(4, count);
    EXPECT_EQ(88, filter);
}

TEST_F(JobAccessServer, OrderAndSequenceViews)
{
    for (const OrderKinds& k : kOrderKinds) {
        SCOPED_TRACE(k.name);
        fakejob::S().calls.clear();
        std::vector<int> asked;
        GetJobAccessHooks().seqOrderHasId = [&](SeqOrderKind kind, int area, int unit, int32_t id) {
            asked.push_back(area * 10 + unit);
            return kind == k.seq && (id == 11 || id == 13);
        };
        const std::string order = std::string("COORDINATE.TOP.ZX.") + k.name;
        int32_t count = 0, filter = 0;
        // The order count is made by the layer itself. It finds the 2 module-1 records, answers
        // the filter JOBIF_ORDER_FILTER, and keeps the local data it opened for the walk.
        ASSERT_EQ(1, OrderCount(order, "1", &count, &filter));
        EXPECT_EQ(2, count);
        EXPECT_EQ(JOBIF_ORDER_FILTER, filter);
        EXPECT_TRUE(Called(std::string("OpenSection ") + k.name));
        EXPECT_FALSE(Called("CloseData"));  // the data are kept

        int32_t block = 0, data = 0, sec = 0;
        // Reading the order filter gives the kept block. Creating data from that block gives back
        // the fake's last data rather than new data.
        ASSERT_EQ(1, JobIfReadBlockFilterId(job, filter, &block, &err));
        EXPECT_EQ(JOBIF_KEPT_BLOCK, block);
        ASSERT_EQ(1, JobIfLocalCreateData(block, &data, &err));
        EXPECT_EQ(fakejob::S().lastData, data);
        ASSERT_EQ(1, JobIfLocalOpenSection(data, k.name, &sec, &err, k.orderKind));
        uint32_t end = 0;
        EXPECT_EQ((Values{"11", "13"}), Walk(data, sec, k.orderKind, "ID", &end));
        // In server mode the failed move's ErrCode is 0x6E00 plus the status, not JOBIF_ERR_BASE
        // combined with it.
        EXPECT_EQ(0x6E00 + JOBIF_ST_NO_NEXT, end);
        ASSERT_EQ(1, JobIfLocalCloseSection(data, sec, &err, k.orderKind));
        ASSERT_EQ(1, JobIfLocalCloseData(data, &err));

        const std::string seq = std::string("COORDINATE.TOP.") + k.name;
        int32_t filter2 = 0;
        // The connection count over the sequence section yields JOBIF_CONNECT_FILTER. Reading that
        // filter's block issues a plain ReadBlock of the sequence path on the fake.
        ASSERT_EQ(1, JobIfCountBlockConnect(job, filter, "Id", 9, "Coordinate", seq.c_str(), "Id", &count, &filter2,
                                            &err));
        EXPECT_EQ(2, count);
        EXPECT_EQ(JOBIF_CONNECT_FILTER, filter2);
        ASSERT_EQ(1, JobIfReadBlockFilterId(job, filter2, &block, &err));
        EXPECT_EQ("ReadBlock 9 Coordinate " + seq, fakejob::S().calls.back());
        ASSERT_EQ(1, JobIfLocalCreateData(block, &data, &err));
        ASSERT_EQ(1, JobIfLocalOpenSection(data, k.name, &sec, &err, k.seqKind));
        EXPECT_EQ((Values{"11", "13"}), Walk(data, sec, k.seqKind, "ID", &end));
        EXPECT_EQ(0x6E00 + JOBIF_ST_NO_NEXT, end);
        EXPECT_EQ(13, asked.at(0));  // job area 1, unit index 3 given to the open
        ASSERT_EQ(1, JobIfLocalCloseSection(data, sec, &err, k.seqKind));
        ASSERT_EQ(1, JobIfLocalCloseData(data, &err));
        EXPECT_EQ(1, JobIfFreeFilterId(job, filter2, &err, 7));
        EXPECT_EQ(1, JobIfFreeFilterId(job, filter, &err, 7));
        // Neither local filter reaches the job server: no recorded call begins with FreeFilterId.
        for (const std::string& c : fakejob::S().calls) EXPECT_NE(0u, c.rfind("FreeFilterId", 0)) << c;
        EXPECT_EQ(0u, fakejob::LeftOpen());
    }
}

// No record has module number 9, so the count is 0 and the data are closed at once. Creating data
// from the filter then gives 0, and opening a section on data 0 answers 1 without a client call or
// an error.
TEST_F(JobAccessServer, OrderCountOfZeroClosesItsDataAtOnce)
{
    int32_t count = -1, filter = 0, block = 0, data = 7, sec = 0;
    ASSERT_EQ(1, OrderCount("COORDINATE.TOP.ZX.GLUE", "9", &count, &filter));
    EXPECT_EQ(0, count);
    EXPECT_TRUE(Called("CloseData"));
    EXPECT_EQ(0u, fakejob::LeftOpen());
    ASSERT_EQ(1, JobIfReadBlockFilterId(job, filter, &block, &err));
    ASSERT_EQ(1, JobIfLocalCreateData(block, &data, &err));
    EXPECT_EQ(0, data);
    const size_t calls = fakejob::S().calls.size();
    EXPECT_EQ(1, JobIfLocalOpenSection(data, "GLUE", &sec, &err, JOBIF_ACCESS_GLUE_MODULE));
    EXPECT_EQ(calls, fakejob::S().calls.size());
    EXPECT_EQ(0u, err.ErrCode);
}

// Each failure traces the failing counter and the step that failed, and leaves nothing open in the
// fake. The nine-digit module number fails with status 0xD4.
TEST_F(JobAccessServer, OrderCountFailuresLeaveNoLocalData)
{
    struct Case {
        const char* path;
        const char* value;
        const char* step;
        uint32_t status;
    } const cases[] = {
        {"COORDINATE.TOP.ZX.NOSUCH", "1", "KncJobReadBlock Error", JOBIF_ST_NO_BLOCK},
        {"COORDINATE.TOP.EMPTY", "1", "KncJobLocalOpenSection Error", JOBIF_ST_NO_SECTION},
        {"COORDINATE.GAP.GLUE", "1", "s_CountSameModuleNumRecInGlueOrder", JOBIF_ST_NO_ITEM},
        {"COORDINATE.LONG.GLUE", "1", "s_CountSameModuleNumRecInGlueOrder", 0xD4},
    };
    for (const Case& c : cases) {
        // The trace is reset for each case, so Traced sees only this case's lines.
        ChkTraceReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        int32_t count = -1, filter = 0;
        EXPECT_EQ(0, OrderCount(c.path, c.value, &count, &filter)) << c.path;
        EXPECT_EQ(c.status, JobIfStatus(&err)) << c.path;
        EXPECT_TRUE(Traced("!!!!! s_CountGlueOrderRecord")) << c.path;
        EXPECT_TRUE(Traced(c.step)) << c.path;
        EXPECT_EQ(0u, fakejob::LeftOpen()) << c.path;
    }
}

// A filtered glue walk reads each record's filter item through the job server. The gap record
// without that item stops the walk with NO_RECORD, and the failed item read is traced.
TEST_F(JobAccessServer, FilteredMoveOverARecordWithoutTheFilterItem)
{
    int32_t block = 0, data = 0, sec = 0;
    ASSERT_EQ(1, JobIfReadBlock(job, 9, "Coordinate", "COORDINATE.GAP.GLUE", &block, &err));
    ASSERT_EQ(1, JobIfLocalCreateData(block, &data, &err));
    ASSERT_EQ(1, JobIfLocalOpenSection(data, "GLUE", &sec, &err, JOBIF_ACCESS_GLUE_MODULE));
    uint32_t end = 0;
    EXPECT_EQ(Values{}, Walk(data, sec, JOBIF_ACCESS_GLUE_MODULE, "ID", &end));
    EXPECT_EQ(0x6E00 + JOBIF_ST_NO_RECORD, end);
    EXPECT_TRUE(Traced("FilteredMoveBegin"));
    EXPECT_TRUE(Traced("!!!!! JobLocalGetItemValue"));
    EXPECT_EQ(0, JobIfLocalMoveRecord(data, sec, JOBIF_MOVE_LAST, 1, &err, JOBIF_ACCESS_GLUE_MODULE));
    EXPECT_EQ(JOBIF_ST_BAD_ARGUMENT, JobIfStatus(&err));
    // Other kinds move as the job server moves.
    EXPECT_EQ((Values{"5", "status 97", "6"}), Walk(data, sec, JOBIF_ACCESS_RECORDS, "ID", &end));
    EXPECT_EQ(0x6E00 + JOBIF_ST_NO_NEXT, end);
    ASSERT_EQ(1, JobIfLocalCloseSection(data, sec, &err, JOBIF_ACCESS_GLUE_MODULE));
    ASSERT_EQ(1, JobIfLocalCloseData(data, &err));
}

TEST_F(JobAccessServer, TheClientAnswersBeforeItsStartAndAnEmptyEntryFails)
{
    // The default table is the job-data client, not started in this program.
    SetKncJobApi({});
    int32_t handle = 0;
    EXPECT_EQ(0, JobIfOpen(0, 2, 1, "J", "1", 1, "", &handle, &err, 0));
    EXPECT_EQ(0x6E92u, err.ErrCode);
    err = {};
    EXPECT_EQ(0, JobIfLocalMoveRecord(1, 1, JOBIF_MOVE_FIRST, 1, &err, JOBIF_ACCESS_SOLDER_MODULE));
    EXPECT_EQ(0x6E92u, err.ErrCode);
    // A table whose Open entry is null fails the open with KNCJOB_NO_CLIENT.
    KncJobApi empty;
    empty.Open = nullptr;
    SetKncJobApi(empty);
    err = {};
    EXPECT_EQ(0, JobIfOpen(0, 2, 1, "J", "1", 1, "", &handle, &err, 0));
    EXPECT_EQ(KNCJOB_NO_CLIENT, err.ErrCode);
    SetKncJobApi({});
}

// ---- Switches and texts ----------------------------------------------------------

TEST(JobAccessSwitches, VisionSourceAndSwitch)
{
    std::vector<int> kinds;
    SetVaJobSource(2);  // no reader yet: nothing
    GetJobAccessHooks().setVaArchiveSource = [&](int k) { kinds.push_back(k); };
    SetVaJobSource(2);
    SetVaJobSource(1);
    GetJobAccessHooks() = {};
    EXPECT_EQ((std::vector<int>{2, 1}), kinds);

    const int32_t saved = IgnoreVADataCheck;
    IgnoreVADataCheck = 1;
    EXPECT_EQ(1, IsIgnoreVADataCheck());
    IgnoreVADataCheck = 0;
    EXPECT_EQ(0, IsIgnoreVADataCheck());
    IgnoreVADataCheck = saved;
}

// Null compares as an empty text. The sign follows the first differing upper-cased characters, and
// a text that is a prefix of the other sorts first.
TEST(StrCmpNoCase, ComparesInUpperCase)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } const cases[] = {
        {"Feeder", "FEEDER", 0}, {"abc", "abd", -1}, {"abd", "ABC", 1}, {"ab", "abc", -1},
        {"", "", 0},             {nullptr, "", 0},   {"a", nullptr, 1}, {"a_", "A[", 1},  // '_' > '['
    };
    for (const Case& c : cases) {
        const int r = StrCmpNoCase(c.a, c.b);
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
    // The result is the difference of the upper-cased characters, so 'C' - 'D' gives -1.
    EXPECT_EQ('C' - 'D', StrCmpNoCase("abc", "ABD"));
}

// Add answers true only for a text that no earlier text equals under StrCmpNoCase. "CHIP-0603"
// repeats the first text, null repeats "", and the second "a_" repeats the sixth.
TEST(StrCmpNoCase, DistinctTextsAreTheOnesNoEarlierTextEquals)
{
    const char* texts[] = {"Chip-0603", "CHIP-0603", "chip-0604", "", nullptr, "a_", "A[", "a_"};
    const bool fresh[] = {true, false, true, true, false, true, true, false};
    DistinctNoCase seen;
    for (size_t i = 0; i < std::size(texts); ++i) {
        bool earlier = false;
        for (size_t j = 0; j < i; ++j) earlier = earlier || StrCmpNoCase(texts[j], texts[i]) == 0;
        // Each expected flag is first checked against StrCmpNoCase over the earlier texts and then
        // against Add.
        EXPECT_EQ(!earlier, fresh[i]) << i;  // the table agrees with the comparison
        EXPECT_EQ(fresh[i], seen.Add(texts[i])) << i;
    }
}

// Compares at most n characters and stops when a ends. A prefix a of b compares equal, a b that
// ends first does not, and a null a compares equal.
TEST(StrCmpNoCase, FirstNCharactersStoppingAtTheEndOfA)
{
    EXPECT_EQ(0, StrNCmpNoCase("MARKgroup", "markGROUPS", 9));
    EXPECT_EQ(0, StrNCmpNoCase("MARK", "markgroup", 9));  // a ends first
    EXPECT_EQ(0, StrNCmpNoCase("MARKX", "marky", 4));
    EXPECT_NE(0, StrNCmpNoCase("MARKX", "marky", 5));
    EXPECT_NE(0, StrNCmpNoCase("MARKGROUP", "mark", 9));  // b ends first
    EXPECT_EQ(0, StrNCmpNoCase(nullptr, "x", 3));
}

}  // namespace
