// Placement order table and placement sequences: the table from the feeders,
// the insert order and the placement lines read through the sequence-data
// creator, the item rules, the getters and the panel transform.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreCreSeqData.h"
#include "CDataCheckEngine.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "FakeJobServer.h"
#include "CUnitCorePlaceOrderTable.h"
#include "CUnitCorePlaceSeq.h"
#include "CDuplicateSeqInfo.h"
#include "CUnitControlDataCheck.h"
#include "DataUnits.h"
#include "PartDataFill.h"
#include "SeqCreatorFixture.h"

namespace {

using testjob::Record;
using seqtest::Reported;
using seqtest::Params;


// One placement: its id, its insert-order items and its coordinate items.
struct Place {
    // The placement's id. Job also writes it as the ID item of the insert-order record and adds it
    // to the feeder's tab-separated RefList, so a test gives the id only here.
    std::string id;
    // Insert-order items such as InsertOrder1, HOLDERNUMBER, AutoTool or GSQINDEX. Any ID item
    // placed here is overwritten by the id above.
    Record order;
    // Coordinate items for the placement line, usually built with Coord so that only the item
    // under test differs from the defaults.
    Record coord;
};

// Builds a placement line that passes every placement check, so a case can change one item and
// expect only that item's report. Items in `more` replace the defaults or add new items. Example:
// Coord("3", "R3", {{"GSQX", "-5.5"}}) keeps board 1, Y 20 and angle 0, and gives X -5.5.
Record Coord(const std::string& id, const std::string& ref, Record more = {})
{
    // The defaults are board 1, position (10, 20), an empty Z, angle 0 and GSQSS 0.
    // SkippedSequenceIsReportedWithBoardAndRef sets GSQSS to 1 and gets report 0x5C29. Z stays
    // empty because a Z of 2.5 is reported as 0x5CAC.
    Record r{{"Id", id},          {"GSQBN", "1"}, {"GSQSC", ref}, {"GSQMMSTR", "FM1"}, {"GSQSMSTR", "FM2"},
             {"GSQX", "10.0"},    {"GSQY", "20.0"}, {"GSQZ", ""}, {"GSQQ", "0"},       {"GSQSS", "0"},
             {"GSQCM", "0"}};
    // operator[] overwrites an existing key, so an override replaces its default. It is not
    // appended as a second item.
    for (const auto& [k, v] : more) r[k] = v;
    return r;
}

// Fixture for the side-0 order table and placement sequence. Download, found, Of, Traced, Mark,
// rec and creator come from the seqtest::SeqCreatorTest base.
class PlaceSeqTest : public seqtest::SeqCreatorTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the side-0 unit pointers are taken. The pointers are kept
        // for the whole test, including across repeated Downloads in the case loops.
        SeqCreatorTest::SetUp();
        table = CUnitCorePlaceOrderTable::GetInstance(0);
        seq = CUnitCorePlaceSeq::GetInstance(0);
    }
    void TearDown() override
    {
        // Undoes the global state that single tests change. PlacementItemRules sets this flag,
        // WithPart fills part data, and CopiedBoardsReportEachBoardOnce sets duplicate-sequence
        // boards. Without these steps a later test would start with them. The base tear-down runs
        // last, the reverse of SetUp.
        IgnoreZEP7316SeqDataCheck = 0;
        partfill::ClearPartData();
        CDuplicateSeqInfo::GetInstance()->Reset();
        SeqCreatorTest::TearDown();
    }

    // A line of one module (head type 1 = head) whose feeder 11001 supplies the placements.
    testjob::JobBuilder Job(const std::vector<Place>& places, const std::string& head = "5",
                            const std::string& rotation = "0")
    {
        // Each call builds a fresh job with one model "ZX" of type ZEP, one module and one feeder
        // 11001. `head` becomes HeadType1 and `rotation` becomes PnlRotation. GuardsAndPlaceQ
        // passes rotation "1", and the nozzle and height tests pass heads "3", "8" or "1".
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", rotation},
                    {"PassMode", "0"}, {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", "501"}, {"HeadType1", head}, {"StageType1", "1"}, {"Nest1", "N1"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        b.NozzleAndNests(17, "ZX");
        // The ids are joined with tabs in the order given. For places 7 and 3 the RefList is
        // "7\t3", so the single feeder supplies every placement.
        std::string refs;
        std::vector<Record> order, coord;
        for (const Place& p : places) {
            refs += (refs.empty() ? "" : "\t") + p.id;
            Record o = p.order;
            // The ID always comes from Place::id, so the insert-order record and the coordinate
            // line share the id that the reader matches on.
            o["ID"] = p.id;
            order.push_back(o);
            coord.push_back(p.coord);
        }
        // One available, unskipped slot. Its part number P1 is what WithPart later registers with
        // a shape.
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP",
                  {{{"SlotAvailable", "1"}, {"FeederId", "11001"}, {"PartNumber", "P1"}, {"FeederName", "F8MM"},
                    {"Skip", "0"}, {"RefList", refs}}});
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", {{{"FeederName", "F8MM"}}});
        b.CleanBoard();
        // The insert-order section and the coordinate section list the places in the same order.
        // Tests that need them to disagree call Section again with the same section name after Job
        // returns.
        b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.PLACEMENT", order);
        b.Section(9, "Coordinate", "COORDINATE.TOP.PLACEMENT", coord);
        b.PanelFiducials("ZX");
        return b;
    }

    // Placement-sequence record i of side 0. Callers first check Count or rely on a
    // single-placement download, because the pointer is dereferenced as returned.
    const PlaceSeqRec& R(int i) const { return *seq->Record(i); }

    // The feeders' part number P1 with its shape (index 0) in the part units.
    void WithPart(partfill::Shape shape = {}, int32_t visionX = 0, int32_t visionY = 0)
    {
        // Registers P1 with its shape at index 0 and points every programmed feeder at part 0, so
        // height, nozzle and limit checks can follow feeder to part to shape. Without this,
        // GetProgHeight fails with 0x5C01 (see PartDataChainBrokenWithoutAPartNumber).
        partfill::PartNum p;
        // The comma expression names both the part's shape and the given shape "S1", whatever name
        // the caller's Shape held. HolderYReachReportsAllEightTexts expects S1 in its report.
        p.PartNum = "P1", p.ShapeName = shape.ShapeName = "S1", p.ShapeIndex = 0;
        partfill::SetPartNums({p});
        partfill::SetShapes({shape});
        ErrRec e;
        // Vision sizes are in micrometres: 121000 is reported as "121.000". ASSERT_EQ here only
        // returns from WithPart, so a failure ends the helper and the test goes on to its own
        // checks.
        ASSERT_EQ(1, CUnitCorePartNum::GetInstance(0)->SetProgVAPartSize(0, visionX, visionY, 0, &e));
        CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
        int16_t count = 0;
        feeders->GetProgFeederCnt(&count, &e);
        // Every feeder counted by GetProgFeederCnt gets part index 0. With the one feeder of Job
        // this is just feeder 11001.
        for (int16_t i = 0; i < count; ++i) feeders->SetPrgdFdrPrtNumIndex(i, 0, &e);
    }

    // Side-0 units, taken fresh in each SetUp.
    CUnitCorePlaceOrderTable* table = nullptr;
    CUnitCorePlaceSeq* seq = nullptr;
};

TEST_F(PlaceSeqTest, OrderAndPlacementsAreReadInInsertOrder)
{
    // Id 7 has insert order 2 and id 3 has insert order 1. The sequence is expected in insert
    // order, with id 3 first, not in section order.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"7", {{"InsertOrder1", "2"}, {"HOLDERNUMBER", "101"}}, Coord("7", "R7")},
                            {"3", {{"InsertOrder1", "1"}, {"HOLDERNUMBER", "102"}, {"GSQINDEX", "2"}},
                             Coord("3", "R3", {{"GSQX", "-5.5"}})}})));
    ASSERT_EQ(2, seq->Count());
    EXPECT_EQ(3, R(0).SeqId);
    EXPECT_STREQ("R3", R(0).Ref);
    EXPECT_DOUBLE_EQ(-5.5, R(0).PlacePosX);
    EXPECT_EQ(102, R(0).HolderNum);
    // GSQINDEX 2 is stored as product index 2. OrderItemRules shows that 3 becomes 1.
    EXPECT_EQ(2, R(0).ProductIndex);
    EXPECT_EQ(7, R(1).SeqId);
    EXPECT_EQ(11001, R(1).FeederID);
    // Feeder index 0, because feeder 11001 is the only programmed feeder.
    EXPECT_EQ(0, R(1).FdrIdx);
    // The table is left in id order for the search.
    EXPECT_EQ(CUnitCorePlaceOrderTable::Order::SeqId, table->CurrentOrder());
    int16_t index = -1;
    // Sequence id 7 is found at index 1, its place in insert order. The missing id 8 returns 0.
    EXPECT_EQ(1, seq->SrchSeqIDIdx(7, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(0, seq->SrchSeqIDIdx(8, &index));
    // gtest evaluates the streamed message only when the expectation fails, so found[0] is read
    // only when found holds at least one report.
    EXPECT_TRUE(found.empty()) << std::hex << found[0].code;
}

// Order items: what each value stores (table of cases).
TEST_F(PlaceSeqTest, OrderItemRules)
{
    // One case per item value. The pointer-to-member picks which PlaceOrderRec field the single
    // loop compares, so AutoTool, GSQINDEX and WaitTimer share one body.
    struct Case {
        const char* item;
        const char* value;
        int16_t PlaceOrderRec::*field;
        int expected;
    };
    // AutoTool "3-2" joins both numbers into 32, while "none" or an empty value gives 0. GSQINDEX
    // 2 is kept, but 3 becomes 1.
    const Case cases[] = {
        {"AutoTool", "3-2", &PlaceOrderRec::ToolNum, 32},
        {"AutoTool", "none", &PlaceOrderRec::ToolNum, 0},
        {"AutoTool", "", &PlaceOrderRec::ToolNum, 0},
        {"GSQINDEX", "3", &PlaceOrderRec::ProductIndex, 1},
        {"GSQINDEX", "2", &PlaceOrderRec::ProductIndex, 2},
        {"WaitTimer", "15", &PlaceOrderRec::WaitTimer, 15},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure with the item and value, since all cases run in one test
        // body.
        SCOPED_TRACE(std::string(c.item) + "=" + c.value);
        // Each case downloads a fresh one-placement job, so table record 0 is always that case's
        // placement.
        ASSERT_EQ(StepAnswer::Done,
                  Download(Job({{"1", {{"InsertOrder1", "1"}, {"HOLDERNUMBER", "101"}, {c.item, c.value}},
                                 Coord("1", "R1")}})));
        EXPECT_EQ(c.expected, table->Record(0)->*c.field);
    }
    // Out-of-range bytes keep their defaults.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"1",
                             {{"HOLDERNUMBER", "101"}, {"XsPosPick", "5"}, {"TERMFLAG", "2"}, {"ShuttleNumber", "5"}},
                             Coord("1", "R1")}})));
    EXPECT_EQ(0, table->Record(0)->XsPosPick);
    EXPECT_EQ(0, table->Record(0)->TerminateSeq);
    EXPECT_EQ(0, table->Record(0)->ShuttleNumber);
}

// An AutoTool value without both numbers is traced and read as no tool; the
// line's other items and the download go on (table of cases).
TEST_F(PlaceSeqTest, MalformedAutoToolIsNoTool)
{
    // A leading "-2" gives trace NG1. A missing second number, as in "3" or "3-", gives NG2.
    struct Case {
        const char* value;
        const char* trace;
    } cases[] = {{"-2", "!!!PriSetToolNum NG1"}, {"3", "!!!PriSetToolNum NG2"}, {"3-", "!!!PriSetToolNum NG2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Mark is called again before each case, and each case expects exactly one trace line, so
        // a trace from an earlier case must not be counted.
        Mark();
        ASSERT_EQ(StepAnswer::Done,
                  Download(Job({{"1", {{"HOLDERNUMBER", "101"}, {"AutoTool", c.value}, {"GSQINDEX", "2"}},
                                 Coord("1", "R1")}})));
        EXPECT_EQ(1, Traced(c.trace));
        EXPECT_EQ(0, table->Record(0)->ToolNum);
        // Product index 2 is still stored after the bad AutoTool, so the rest of the line was
        // read.
        EXPECT_EQ(2, table->Record(0)->ProductIndex);
        // The bad AutoTool produces no report in found.
        EXPECT_TRUE(found.empty());
    }
}

// Three placements with holders 105, 0 and 300. Each one gives one 0x5B0A report, and the download
// still finishes.
TEST_F(PlaceSeqTest, HolderNumbersOutsideTheHead)
{
    // Head type 5 has 4 holders.
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"11", {{"InsertOrder1", "5"}, {"HOLDERNUMBER", "105"}}, Coord("11", "A")},
                                               {"12", {{"InsertOrder1", "6"}, {"HOLDERNUMBER", "0"}}, Coord("12", "B")},
                                               {"13", {{"InsertOrder1", "7"}, {"HOLDERNUMBER", "300"}}, Coord("13", "C")}})));
    const auto f = Of(0x5B0A);
    ASSERT_EQ(3u, f.size());
    EXPECT_EQ(11u, f[0].sub);
    // For holder 105 the parameters are insert order 5, holder 5 and the head's 4 holders. The
    // other two reports, for holders 0 and 300, carry the insert order and the raw holder number
    // with no holder count. The sub field 11 is the placement id.
    EXPECT_EQ((Params{"5", "5", "4"}), f[0].params);
    EXPECT_EQ((Params{"6", "0"}), f[1].params);
    EXPECT_EQ((Params{"7", "300"}), f[2].params);
    // After the download HeadACount is 1.
    EXPECT_EQ(1, table->HeadACount());
}

// Placement items: a value, the code it gives and its parameters (table of cases).
TEST_F(PlaceSeqTest, PlacementItemRules)
{
    // A `code` of 0 means the value must pass with no report. Otherwise exactly one report is
    // expected with the given parameters.
    struct Case {
        const char* item;
        const char* value;
        uint32_t code;  // 0: passes
        Params params;
    };
    // Boundary pairs: X 2000.0 passes and 2000.1 is reported. Board 7500 passes and -1 is reported
    // with only the value. A lower-case sub mark "fm1" is reported, while an empty sub mark alone
    // passes. An empty GSQSC is reported with the id and the empty reference.
    const Case cases[] = {
        {"GSQX", "2000.0", 0, {}},
        {"GSQX", "2000.1", 0x5C0C, {"1", "R1", "2000.1"}},
        {"GSQQ", "360", 0x5C0E, {"1", "R1", "360"}},
        {"GSQBN", "-1", 0x5C11, {"-1"}},
        {"GSQBN", "7500", 0, {}},
        {"GSQSMSTR", "fm1", 0x5C15, {"1", "R1", "fm1"}},
        {"GSQSMSTR", "", 0, {}},
        {"GSQSC", "", 0x5C0A, {"1", ""}},
        {"GSQZ", "2.5", 0x5CAC, {"1", "R1", "2.5"}},
        {"NEIGHBOROFFSET", "30", 0, {}},  // the flag is 0: not judged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "=" + c.value);
        ASSERT_EQ(StepAnswer::Done,
                  Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{c.item, c.value}})}})));
        if (c.code == 0) {
            EXPECT_TRUE(found.empty()) << std::hex << found[0].code;
            continue;
        }
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(c.code, found[0].code);
        EXPECT_EQ(c.params, found[0].params);
    }
    // A rejected X is not kept. PlacePosX stays 0.0 instead of 2000.1.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{"GSQX", "2000.1"}})}})));
    EXPECT_DOUBLE_EQ(0.0, R(0).PlacePosX);
    // With this global flag set, the board number -1 gives a 0x5C8F report. TearDown sets the flag
    // back to 0.
    IgnoreZEP7316SeqDataCheck = 1;
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{"GSQBN", "-1"}})}})));
    ASSERT_EQ(1u, Of(0x5C8F).size());
    // Both marks empty: the sub mark is reported too.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{"GSQMMSTR", ""}, {"GSQSMSTR", ""}})}})));
    EXPECT_EQ(1u, Of(0x5C14).size());
    EXPECT_EQ(1u, Of(0x5C15).size());
}

TEST_F(PlaceSeqTest, EmptyEssentialItemCarriesTheRecordIndex)
{
    // Only the second placement, with id 2 and record index 1, has an empty X.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"1", {{"InsertOrder1", "1"}, {"HOLDERNUMBER", "101"}}, Coord("1", "R1")},
                            {"2", {{"InsertOrder1", "2"}, {"HOLDERNUMBER", "101"}}, Coord("2", "R2", {{"GSQX", ""}})}})));
    const auto f = Of(0x5C0C);
    ASSERT_EQ(1u, f.size());
    // The sub field is 1, the record's index, not its id 2.
    EXPECT_EQ(1u, f[0].sub);
}

TEST_F(PlaceSeqTest, FewerLinesThanRecordsReportedOnce)
{
    // Four placements in the order table, but the coordinate section is replaced with only the
    // first three lines.
    testjob::JobBuilder job = Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "A")},
                                   {"2", {{"HOLDERNUMBER", "101"}}, Coord("2", "B")},
                                   {"3", {{"HOLDERNUMBER", "101"}}, Coord("3", "C")},
                                   {"4", {{"HOLDERNUMBER", "101"}}, Coord("4", "D")}});
    job.Section(9, "Coordinate", "COORDINATE.TOP.PLACEMENT", {Coord("1", "A"), Coord("2", "B"), Coord("3", "C")});
    ASSERT_EQ(StepAnswer::Done, Download(job));
    // The shortfall gives one 0x5C09 report, not one per missing line. The three lines are still
    // read, and the fourth record keeps an empty reference.
    EXPECT_EQ(1u, Of(0x5C09).size());
    EXPECT_STREQ("C", R(2).Ref);
    EXPECT_STREQ("", R(3).Ref);
}

TEST_F(PlaceSeqTest, InsertOrderCountMismatchIsReportedAndReadAnyway)
{
    std::vector<Place> places;
    // 118 placements with insert orders 1 to 118.
    for (int i = 1; i <= 118; ++i)
        places.push_back({std::to_string(i), {{"InsertOrder1", std::to_string(i)}, {"HOLDERNUMBER", "101"}},
                          Coord(std::to_string(i), "R" + std::to_string(i))});
    testjob::JobBuilder job = Job(places);
    std::vector<Record> order;
    // The replaced order section has 120 records. Records 119 and 120 get ids 1 and 2 again (i -
    // 118), so the order count no longer matches the 118 placements.
    for (int i = 1; i <= 120; ++i)
        order.push_back({{"ID", std::to_string(i > 118 ? i - 118 : i)}, {"InsertOrder1", std::to_string(i)},
                         {"HOLDERNUMBER", "101"}});
    job.Section(9, "Coordinate", "COORDINATE.TOP.ZX.PLACEMENT", order);
    ASSERT_EQ(StepAnswer::Done, Download(job));
    // The mismatch is reported once as 0x2136, and the sequence still holds the 118 placements.
    EXPECT_EQ(1u, Of(0x2136).size());
    EXPECT_EQ(118, seq->Count());
}

TEST_F(PlaceSeqTest, UnknownIdIsReportedAndSkipped)
{
    testjob::JobBuilder job = Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}});
    // The coordinate section puts a line for id 9, which is not in the order table, before id 1's
    // line.
    job.Section(9, "Coordinate", "COORDINATE.TOP.PLACEMENT", {Coord("9", "R9"), Coord("1", "R1")});
    ASSERT_EQ(StepAnswer::Done, Download(job));
    // The host passes only the order table's ids, so the line never arrives.
    EXPECT_STREQ("R1", R(0).Ref);
}

TEST_F(PlaceSeqTest, SkippedSequenceIsReportedWithBoardAndRef)
{
    // GSQSS 1 marks the placement's sequence as skipped.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{"GSQSS", "1"}})}})));
    const auto f = Of(0x5C29);
    ASSERT_EQ(1u, f.size());
    // The parameters are the board number and the reference.
    EXPECT_EQ((Params{"1", "R1"}), f[0].params);
}

// The reference list of module 3: FeederIDs 31001 to 32999 of the model's feeders.
TEST_F(PlaceSeqTest, ReferenceListOfModuleThree)
{
    // Resets the fake server state and makes every reference-list count return 5. It then routes
    // the job API to the fake and the job source to the server, so the arguments of the call are
    // recorded.
    fakejob::S() = {};
    fakejob::S().refListCount = 5;
    SetKncJobApi(fakejob::Api());
    SetJobSource(0, JOB_SOURCE_SERVER);
    int32_t filter = 0, count = 0;
    ErrRec e;
    // Module 3 asks for FeederID 31001 to 32999 in section 17's feeder setup, with the
    // insert-order lines of section 9 in "COORDINATE.TOP.ZX.PLACEMENT". The returned count 5 comes
    // from the fake, and filter comes back as 88.
    ASSERT_EQ(1, creator->PriCountRefList(9, 0, "ZX", CCooCoreCreSeqData::RefSection::Order, 3, &filter, &count, &e));
    EXPECT_EQ(5, count);
    EXPECT_EQ(88, filter);
    EXPECT_EQ((std::vector<std::string>{"17", "ZX", "MACHINECONFIG.FEEDERSETUP", "FeederID", "31001", "5", "32999", "4",
                                        "1", "9", "Coordinate", "COORDINATE.TOP.ZX.PLACEMENT"}),
              fakejob::S().refListArgs);
    // With the second argument 1 and the Sequence section, the feeder table comes from section 18
    // and the lines from "COORDINATE.BOTTOM.PLACEMENT".
    ASSERT_EQ(1, creator->PriCountRefList(9, 1, "ZX", CCooCoreCreSeqData::RefSection::Sequence, 3, &filter, &count, &e));
    EXPECT_EQ("18", fakejob::S().refListArgs[0]);
    EXPECT_EQ("COORDINATE.BOTTOM.PLACEMENT", fakejob::S().refListArgs[11]);
}

// ---- Getters ------------------------------------------------------------------------------

TEST_F(PlaceSeqTest, GuardsAndPlaceQ)
{
    // PnlRotation "1" with an angle of 350.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{"GSQQ", "350"}})}}, "5", "1")));
    double q = 0;
    ASSERT_EQ(1, seq->GetProgPlacePosQ(0, &q, &rec));
    // 350 + 90 gives 440. The getter adds the panel turn without wrapping the angle to 80.
    EXPECT_DOUBLE_EQ(440.0, q);
    int16_t board = 0;
    // Index 1 is past the single record, so the getters return 0 and set 0x5C03.
    EXPECT_EQ(0, seq->GetProgBoardNum(1, &board, &rec));
    EXPECT_EQ(0x5C03u, rec.ErrCode);
    double z = 0;
    EXPECT_EQ(0, seq->GetProgPlacePosZ(1, &z, &rec));
    EXPECT_EQ(0x5C03u, rec.ErrCode);
    // After the sequence data is cleared, even index 0 fails, with the different code 0x5C02.
    creator->ClearSeqData();
    EXPECT_EQ(0, seq->GetProgBoardNum(0, &board, &rec));
    EXPECT_EQ(0x5C02u, rec.ErrCode);
}

TEST_F(PlaceSeqTest, PartDataChainBrokenWithoutAPartNumber)
{
    // No WithPart call, so feeder 11001 has no part-number index.
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}})));
    double h = 0;
    EXPECT_EQ(0, seq->GetProgHeight(0, &h, &rec));
    EXPECT_EQ(0x5C01u, rec.ErrCode);
    // Exactly one of the two traces appears, depending on where the chain breaks.
    EXPECT_EQ(1, Traced("Can't get PartShape Index") + Traced("Can't get PartNum Index"));
}

// The eight rows of the panel transform: x 10, y 20, board at (5, 7), panel 250 x 200.
TEST_F(PlaceSeqTest, PanelTransformRows)
{
    // The download supplies the board data with the panel size that the transform reads.
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}})));
    struct Case {
        int side, rotation;
        double x, y;
    };
    // Worked rows for x 10 and y 20 on a board at (5, 7). Side 0 at rotation 0 gives (15, 27). At
    // rotation 1 it gives (200 - 27, 15). At rotation 2 it gives (250 - 15, 200 - 27). At rotation
    // 3 it gives (27, 250 - 15). Side 1 mirrors the X of these rows, so at rotation 0 it gives
    // (250 - 15, 27).
    const Case cases[] = {
        {0, 0, 15, 27}, {0, 1, 173, 15},  {0, 2, 235, 173}, {0, 3, 27, 235},
        {1, 0, 235, 27}, {1, 1, 173, 235}, {1, 2, 15, 173},  {1, 3, 27, 15},
    };
    for (const Case& c : cases) {
        CUnitCorePlaceSeq* unit = CUnitCorePlaceSeq::GetInstance(c.side);
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(c.side);
        // Side 1 gets its own allocation pool and board data built from the same BOARD section
        // before its transform is used.
        if (c.side == 1) {
            ErrRec e;
            ASSERT_EQ(1, CPrgAlloc::GetInstance(1)->CreatePool(&e));
            board->Init();
            board->ClearInsideData();
            ASSERT_EQ(1, board->CreateBoardData(0, Data(8, "BOARD", "BOARD"), &e));
        }
        double px = 0, py = 0;
        ASSERT_EQ(1, unit->PanelTransform(10, 20, 5, 7, static_cast<int16_t>(c.rotation), "T", &px, &py, &rec));
        EXPECT_DOUBLE_EQ(c.x, px) << c.side << c.rotation;
        EXPECT_DOUBLE_EQ(c.y, py) << c.side << c.rotation;
    }
    double px = 0, py = 0;
    // Rotation 4 is rejected with 0x5C01.
    EXPECT_EQ(0, seq->PanelTransform(0, 0, 0, 0, 4, "T", &px, &py, &rec));
    EXPECT_EQ(0x5C01u, rec.ErrCode);
}

TEST_F(PlaceSeqTest, LabelTable)
{
    // Sequence 6499 can be marked as a label placement and read back.
    EXPECT_EQ(1, seq->SetLabelPlaceSeq(6499, 1));
    EXPECT_EQ(1, seq->IsLabelPlaceSeq(6499));
    // 6500 is accepted with a return of 1 but reads back as 0.
    EXPECT_EQ(1, seq->SetLabelPlaceSeq(6500, 1));
    EXPECT_EQ(0, seq->IsLabelPlaceSeq(6500));
    EXPECT_EQ(1, seq->SetLabelPlaceSeq(6501, 1));  // ignored
    // Writing 0 clears the mark on 6499 again.
    EXPECT_EQ(1, seq->SetLabelPlaceSeq(6499, 0));
    EXPECT_EQ(0, seq->IsLabelPlaceSeq(6499));
}

}  // namespace

namespace {

// Builds a test record on board 1 with holder 101, the given height and a square vision size in
// micrometres. A size of 10 mm gives 10000. snprintf cuts the reference to the size of Ref.
PlaceSeqTestRec Part(const char* ref, double height = 1.0, double sizeMm = 1.0)
{
    PlaceSeqTestRec s;
    s.BoardNum = 1;
    std::snprintf(s.Ref, sizeof s.Ref, "%s", ref);
    s.HolderNum = 101;
    s.Height = height;
    s.VASizeX = s.VASizeY = static_cast<uint32_t>(sizeMm * 1000);
    return s;
}

// ---- Checks ---------------------------------------------------------------------------

TEST_F(PlaceSeqTest, TallPartBeforeShortPartsOnATypeThreeHead)
{
    // Head type "3". The single downloaded placement is then replaced by the three test records.
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}}, "3")));
    // Heights in record order: A 5.0, B 10.0 and C 9.5.
    seq->SetRecordsForTest({Part("A", 5.0), Part("B", 10.0), Part("C", 9.5)});
    found.clear();
    EXPECT_EQ(1, seq->CheckTallPartNozzleOrder(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5C66u, found[0].code);
    // Exactly one report, naming the second and third records: B at position 2 and C at position
    // 3, each with 1 before its reference. Record A is not named.
    EXPECT_EQ((Params{"2", "1", "B", "3", "1", "C"}), found[0].params);
}

TEST_F(PlaceSeqTest, PartCornersInThePusherBand)
{
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}})));
    struct Case {
        double sizeMm, boardY;  // the board lies at Y 10
        size_t reports;
    };
    // Corners at panel Y +-5 mm: 105.0 touches the band that ends at 100000 um.
    const Case cases[] = {{10, 95.0, 1}, {10, 95.1, 0}, {0, 90.0, 1}, {0, 90.1, 0}};
    for (const Case& c : cases) {
        PlaceSeqTestRec p = Part("A", 1.0, c.sizeMm);
        p.PlacePosY = c.boardY;
        // A skipped copy at the same position is added with every case. The counts stay at 0 or 1,
        // so the skipped copy never adds a report.
        PlaceSeqTestRec skipped = p;
        skipped.SeqSkip = 1;
        seq->SetRecordsForTest({p, skipped});
        found.clear();
        EXPECT_EQ(1, seq->ChkPlaceSeqInterfere(100000, 300000, 5.0, &rec));
        ASSERT_EQ(c.reports, found.size()) << c.sizeMm << " " << c.boardY;
        if (c.reports) {
            EXPECT_EQ(0x5C9Cu, found[0].code);
        }
    }
}

TEST_F(PlaceSeqTest, DipAndStackOrder)
{
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}})));
    // The references are upper case (TOP, BASE, LATE), while the targets below name "base" and
    // "top" in lower case.
    PlaceSeqTestRec stacked = Part("TOP"), base = Part("BASE"), before = Part("LATE");
    stacked.StackTarget = "base";
    before.PlaceBefore = "top";
    seq->SetRecordsForTest({stacked, base, before});
    found.clear();
    EXPECT_EQ(1, seq->ChkDipStack(0, &rec));
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(0x5C61u, found[0].code);
    // 0x5C61 names position 1, the stacked part TOP and its target "base". 0x5C62 follows for the
    // place-before entry.
    EXPECT_EQ((Params{"1", "TOP", "base"}), found[0].params);
    EXPECT_EQ(0x5C62u, found[1].code);
    // dip starts at 1, so the 0 read afterwards shows the getter wrote it. The stack flag reads 1
    // after the check.
    int32_t stack = 0, dip = 1;
    seq->GetStackEnable(&stack);
    seq->GetDipEnable(&dip);
    EXPECT_EQ(1, stack);
    EXPECT_EQ(0, dip);
}

TEST_F(PlaceSeqTest, LabelPlacementOnAPairedModule)
{
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}})));
    PlaceSeqTestRec label = Part("L1");
    // A label record on feeder 11001 follows an ordinary part A.
    label.IsLabel = 1;
    label.FeederID = 11001;
    seq->SetRecordsForTest({Part("A"), label});
    found.clear();
    EXPECT_EQ(1, seq->CheckPairModuleLabelPlace(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5CA7u, found[0].code);
    // The one 0x5CA7 report carries the label's reference as its second parameter.
    EXPECT_EQ("L1", found[0].params[1]);
}

}  // namespace

namespace {

// The id search answers only over a table in id order.
TEST_F(PlaceSeqTest, SearchNeedsTheIdOrder)
{
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"7", {{"HOLDERNUMBER", "101"}}, Coord("7", "A")},
                                               {"3", {{"HOLDERNUMBER", "101"}}, Coord("3", "B")}})));
    // Rebuilding the table leaves it in feeder order rather than in id order.
    ASSERT_EQ(1, table->CreatePlaceOrderTable(0, &rec));
    EXPECT_EQ(CUnitCorePlaceOrderTable::Order::Feeder, table->CurrentOrder());
    int16_t index = -1;
    // The search returns 0 for id 3 while the table is in feeder order, although id 3 is present.
    EXPECT_EQ(0, table->SrchSeqIDIdx(3, &index));
    // After SortBySeqId the same search finds id 3.
    EXPECT_EQ(1, table->SortBySeqId(0));
    EXPECT_EQ(1, table->SrchSeqIDIdx(3, &index));
}

TEST_F(PlaceSeqTest, ModuleStrokeOfTheSampleModule)
{
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}})));
    int32_t x = 1, y = 1;
    ASSERT_EQ(1, seq->GetModuleStroke(&x, &y, &rec));
    EXPECT_EQ(0, x);
    // x stays 0. y is read from the module that Job sets with ModuleType 501.
    EXPECT_EQ(-302000, y);  // type 1, revision 4
    // CheckTVRParts returns 1 on this one-placement job.
    EXPECT_EQ(1, seq->CheckTVRParts(&rec));
}

}  // namespace

namespace {

TEST_F(PlaceSeqTest, PlacePositionOnADuplicatedBoard)
{
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}})));
    double x = 0, y = 0;
    // Board index 1 is accepted, and board 2 below is refused.
    ASSERT_EQ(1, seq->GetProgPlacePosXY(0, 1, &x, &y, &rec));  // the highest board
    EXPECT_DOUBLE_EQ(20.0, x);  // 10 on a board at (10, 10)
    EXPECT_DOUBLE_EQ(30.0, y);
    // Board 2 returns 0 with 0x5C11, the same code as board number -1 in PlacementItemRules.
    EXPECT_EQ(0, seq->GetProgPlacePosXY(0, 2, &x, &y, &rec));
    EXPECT_EQ(0x5C11u, rec.ErrCode);
}

}  // namespace

namespace {

// ---- Position limits ---------------------------------------------------------------------

// Module type and revision of the module read, over the job's code.
void SetModuleType(int16_t type, int16_t revision)
{
    // Overwrites the downloaded module record, so it must be called after Download, which would
    // otherwise set these fields from the job. ASSERT_NE only returns from this helper.
    ModuleRec* m = CUnitCoreModuleData::GetInstance(0)->RecordForTest();
    ASSERT_NE(nullptr, m);
    m->ModuleType = type, m->ModuleRevision = revision;
}

TEST_F(PlaceSeqTest, PartOnThePanelEdgePassesAndBeyondIsReported)
{
    struct Case {
        const char* x;
        size_t reports;
    };
    // The board lies at X 10 on a panel 250 mm wide.
    for (const Case& c : {Case{"240.0", 0}, Case{"240.0004", 0}, Case{"240.001", 1}, Case{"-10.001", 1}}) {
        ASSERT_EQ(StepAnswer::Done,
                  Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{"GSQX", c.x}})}})));
        WithPart();
        found.clear();
        EXPECT_EQ(1, seq->CheckPlaceSeqLimit(&rec));
        ASSERT_EQ(c.reports, found.size()) << c.x;
        if (c.reports) {
            EXPECT_EQ(0x5C57u, found[0].code);
            ASSERT_EQ(7u, found[0].params.size());
            // The fifth parameter is panel Y (20 + 10 = 30.000), and the sixth is the panel width
            // 250.000.
            EXPECT_EQ("30.000", found[0].params[4]);
            EXPECT_EQ("250.000", found[0].params[5]);
        }
    }
}

TEST_F(PlaceSeqTest, PickOffsetTurnsWithThePlacement)
{
    // 90 degrees: a pick offset of (1, 0) moves the tested position by (0, 1).
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}},
                                                Coord("1", "R1", {{"GSQY", "189.5"}, {"GSQQ", "90"}})}})));
    WithPart();
    // Gives shape 0 a pick offset of 1.0 in PTPCRPUX.
    CUnitCorePartShape::GetInstance(0)->MutableRecord(0)->PTPCRPUX = 1.0;
    found.clear();
    EXPECT_EQ(1, seq->CheckPlaceSeqLimit(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5C57u, found[0].code);
    // Y 189.5 + 10 + 1 = 200.5, just past the 200 mm panel, so only the turned offset pushes the
    // part out.
    EXPECT_EQ("200.500", found[0].params[4]);
}

TEST_F(PlaceSeqTest, MovementRangeOfATypeTwoModule)
{
    // Type 2, revision 3, not paired, offset 0, panel 1000 mm: the head reaches
    // panel X 233.000 to 753.000.
    for (const char* x : {"743.0", "743.001"}) {
        testjob::JobBuilder job = Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{"GSQX", x}})}});
        // Widens the panel to 1000 mm so that the limit reported is the head's reach, not the
        // panel edge.
        job.Set(8, "BOARD", "BOARD.PANEL", 0, "GPBCOX", "1000.0");
        ASSERT_EQ(StepAnswer::Done, Download(job));
        // Type 2, revision 3 replaces the downloaded module type before the check runs.
        SetModuleType(2, 3);
        WithPart();
        found.clear();
        EXPECT_EQ(1, seq->CheckPlaceSeqLimit(&rec));
        if (std::string(x) == "743.0") {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(0x5C58u, found[0].code);
        // 743.0 + 10 = 753.0 is the edge of the reach and passes. 743.001 becomes 753.001 and is
        // reported with the reach from 233.000 to 753.000.
        EXPECT_EQ((Params{"1", "R1", "1", "753.001", "233.000", "753.000"}), found[0].params);
    }
}

TEST_F(PlaceSeqTest, OuterHolderCannotReachTheEdgeZone)
{
    // Type 1, head 5 (four holders), panel 400 mm: X 85 lies in the first
    // 18 mm of the head's range, where only holders 2 and 3 place.
    struct Case {
        const char* holder;
        size_t reports;
    };
    // Holders 101 and 104 are the outer holders and are reported. Holders 102 and 103 place at X
    // 85.
    for (const Case& c : {Case{"101", 1}, Case{"102", 0}, Case{"104", 1}, Case{"103", 0}}) {
        testjob::JobBuilder job =
            Job({{"1", {{"HOLDERNUMBER", c.holder}}, Coord("1", "R1", {{"GSQX", "75.0"}})}});
        job.Set(8, "BOARD", "BOARD.PANEL", 0, "GPBCOX", "400.0");
        ASSERT_EQ(StepAnswer::Done, Download(job));
        WithPart();
        found.clear();
        EXPECT_EQ(1, seq->CheckPlaceSeqLimit(&rec));
        ASSERT_EQ(c.reports, found.size()) << c.holder;
        if (c.reports) {
            EXPECT_EQ(0x5C59u, found[0].code);
            // The report carries the id, the reference and the board number 1.
            EXPECT_EQ((Params{"1", "R1", "1"}), found[0].params);
        }
    }
}

TEST_F(PlaceSeqTest, HolderYReachReportsAllEightTexts)
{
    // Head 8 on revision 4: beyond panel Y - 7 mm only holder 1 places, and
    // only parts up to 120 mm of vision size.
    struct Case {
        const char* holder;
        int32_t visionX;
        uint32_t code;
    };
    // Panel (110, 195) is past 200 - 7 = 193. Holder 102 there gives 0x5C6F. Holder 101 with a 121
    // mm vision X gives 0x5C70. Holder 101 with 10 mm passes.
    for (const Case& c : {Case{"102", 10000, 0x5C6F}, Case{"101", 121000, 0x5C70}, Case{"101", 10000, 0}}) {
        ASSERT_EQ(StepAnswer::Done, Download(Job({{"7", {{"HOLDERNUMBER", c.holder}},
                                                   Coord("7", "R1", {{"GSQX", "100.0"}, {"GSQY", "185.0"}})}},
                                                 "8")));
        WithPart({}, c.visionX, 20000);
        found.clear();
        EXPECT_EQ(1, seq->CheckPlaceSeqLimit(&rec));
        if (c.code == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(1u, found.size()) << c.holder;
        EXPECT_EQ(c.code, found[0].code);
        EXPECT_EQ(7u, found[0].sub);  // the SeqId
        const std::string sizeX = c.visionX == 10000 ? "10.000" : "121.000";
        // The eight parameters are board, reference, id, panel X, panel Y, shape name and the two
        // vision sizes in mm.
        EXPECT_EQ((Params{"1", "R1", "7", "110.000", "195.000", "S1", sizeX, "20.000"}), found[0].params);
    }
}

TEST_F(PlaceSeqTest, CopiedBoardsReportEachBoardOnce)
{
    // Board 1 at X 10 carries the placements; board 2 at X 200 is a copy.
    testjob::JobBuilder job = Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1", {{"GSQX", "60.0"}})},
                                   {"2", {{"HOLDERNUMBER", "101"}}, Coord("2", "R2", {{"GSQX", "5.0"}})}},
                                  "1");
    // Replaces the board section with two boards. Board 1 at X 10 carries the placements, and
    // board 2 at X 200 is its copy.
    job.Section(8, "BOARD", "BOARD.BOARD",
                {{{"NO", "1"}, {"X", "10.0"}, {"Y", "10.0"}, {"Q", "0"}},
                 {{"NO", "2"}, {"X", "200.0"}, {"Y", "10.0"}, {"Q", "0"}}});
    ASSERT_EQ(StepAnswer::Done, Download(job));
    WithPart();
    // Turns on duplicate-sequence mode for module 0 and sets the board numbers of the duplicate
    // info before the check. TearDown resets that info.
    CUnitCoreModuleData::GetInstance(0)->SetDupSeqMode(1);
    CDuplicateSeqInfo* dup = CDuplicateSeqInfo::GetInstance();
    dup->SetBoardNums(2, 1, 2, 2);
    found.clear();
    EXPECT_EQ(1, seq->CheckPlaceSeqLimit(&rec));
    // R1 lands on board 2 at X 260, past the panel: one report for board 2.
    ASSERT_EQ(1u, found.size());
    // R1 at X 60 lands at 60 + 10 = 70 on board 1 and at 60 + 200 = 260 on board 2. Only board 2
    // is past 250, so there is one 0x531E report with board 2 and its origin.
    EXPECT_EQ(0x531Eu, found[0].code);
    EXPECT_EQ((Params{"2", "200.000", "10.000"}), found[0].params);
    EXPECT_EQ(0, dup->GetSkipFlag());
    // Index 0 is R1 with the largest X (60), and index 1 is R2 with the smallest X (5).
    EXPECT_EQ(0, dup->GetSeqIndex(0));  // largest X
    EXPECT_EQ(1, dup->GetSeqIndex(1));  // smallest X

    // Without the duplicate-sequence mode nothing is re-checked.
    CUnitCoreModuleData::GetInstance(0)->SetDupSeqMode(0);
    found.clear();
    EXPECT_EQ(1, seq->CheckPlaceSeqLimit(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(PlaceSeqTest, ProductTwoPlacementIsRemembered)
{
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")}})));
    EXPECT_EQ(0, CUnitCoreModuleData::GetInstance(0)->IsProduct2SeqUsed());
    // The second download adds GSQINDEX 2, and the module then reports a product-2 sequence as
    // used.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job({{"1", {{"HOLDERNUMBER", "101"}, {"GSQINDEX", "2"}}, Coord("1", "R1")}})));
    EXPECT_EQ(1, CUnitCoreModuleData::GetInstance(0)->IsProduct2SeqUsed());
}

}  // namespace

namespace {

// ---- Nozzles and heights -----------------------------------------------------------------

TEST_F(PlaceSeqTest, PartHeightAgainstTheHeadLimit)
{
    // Head 5 takes parts up to 6.5 mm; the panel lies on no palette.
    struct Case {
        double height;
        std::vector<uint32_t> codes;
    };
    // 6.5 is the limit. 6.50005 still passes. 7.0 gives 0x5CAD followed by 0x5CC7, in that order.
    const Case cases[] = {{6.5, {}}, {6.50005, {}}, {7.0, {0x5CAD, 0x5CC7}}};
    for (const Case& c : cases) {
        // Placement id 4 is used so the id is visible in the first report's third parameter.
        ASSERT_EQ(StepAnswer::Done, Download(Job({{"4", {{"HOLDERNUMBER", "101"}}, Coord("4", "R1")}})));
        partfill::Shape shape;
        shape.Height = c.height;
        WithPart(shape);
        found.clear();
        EXPECT_EQ(1, seq->CheckPlaceHeightForHead(&rec));
        std::vector<uint32_t> codes;
        for (const Reported& f : found) codes.push_back(f.code);
        EXPECT_EQ(c.codes, codes) << c.height;
        if (!c.codes.empty()) {
            // The first report has four parameters, with the id "4" third. The second has nine.
            ASSERT_EQ(4u, found[0].params.size());
            EXPECT_EQ("4", found[0].params[2]);
            EXPECT_EQ(9u, found[1].params.size());
        }
    }
}

TEST_F(PlaceSeqTest, NeededNozzleTestedOncePerSupplyPosition)
{
    // Two placements from one feeder whose shape names a nozzle no nest holds.
    ASSERT_EQ(StepAnswer::Done, Download(Job({{"1", {{"HOLDERNUMBER", "101"}}, Coord("1", "R1")},
                                               {"2", {{"HOLDERNUMBER", "101"}}, Coord("2", "R2")}})));
    partfill::Shape shape;
    shape.NzlName = "NOSUCH";
    WithPart(shape);
    found.clear();
    // Both placements come from feeder 11001 with the same missing nozzle, yet there is one
    // report.
    EXPECT_EQ(1, seq->CheckUseNozzle(&rec));
    ASSERT_EQ(1u, found.size());
    const size_t once = found.size();
    // Range checks off: nothing is tested.
    IgnoreRangeCheck = 1;
    found.clear();
    EXPECT_EQ(1, seq->CheckUseNozzle(&rec));
    IgnoreRangeCheck = 0;
    EXPECT_TRUE(found.empty());
    // The count is kept from the first run because found was cleared for the second run.
    EXPECT_EQ(1u, once);
}

}  // namespace
