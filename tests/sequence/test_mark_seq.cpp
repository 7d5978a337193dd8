// The mark unit: reading the order, mark and priority lines of a job, the
// duplicated boards, the limits of the used marks and of the mark kinds, the
// part data of the mark names and their getters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CDataCheckEngine.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "JobBuilder.h"
#include "SeqCreatorFixture.h"
#include "UnitReadFixture.h"

namespace {

using testjob::Record;
using seqtest::Reported;
using seqtest::Params;

// Order lines carry each mark id's insert order; they are read before the mark lines of kLines.
const char* const kOrder = "COORDINATE.TOP.ZX.MARK";
const char* const kLines = "COORDINATE.TOP.MARK";

// A mark line for `board` with reference `ref`, placed at (10, 20) on its board; tests edit or
// erase single items of it to provoke one finding each.
Record Line(const std::string& id, const std::string& type, const std::string& board, const std::string& ref,
            const std::string& name = "FM")
{
    return {{"Id", id},        {"GSQBN", board}, {"GSQSC", ref}, {"GSQSS", "0"}, {"Type", type},
            {"GSQX", "10.0"},  {"GSQY", "20.0"}, {"MarkName", name}, {"Class", "2"}};
}

// A record already marked used and placed straight into the unit, skipping the reading passes; its
// reference is "M" plus the id, so id 2 gives "M2", as the solder report below expects.
MarkSeqRec Used(const char* type, int16_t board, const char* name, int32_t id, int16_t order = 1)
{
    MarkSeqRec r;
    InitMarkSeqRec(&r);
    CopyItemText(r.Type, sizeof r.Type, type);
    CopyItemText(r.MarkName, sizeof r.MarkName, name);
    std::snprintf(r.Ref, sizeof r.Ref, "M%d", static_cast<int>(id));
    r.BoardNum = board;
    r.SeqId = id;
    r.Class = 2;
    r.InsertOrder = order;
    r.UseFlag = 1;
    return r;
}

// Each test loads a one-module line, then drives the mark unit of side 0 directly and compares the
// findings recorded in `found`.
class MarkSeqTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        CheckModuleOne();
        // The unit and the place unit are shared instances, so both are emptied here;
        // CreateMarkData looks at place sequences, and leftovers from another test would change
        // its report.
        marks = CUnitCoreMarkSeq::GetInstance(0);
        marks->Init();
        marks->ClearInsideData();
        CUnitCorePlaceSeq::GetInstance(0)->ClearInsideData();
        testhost::RecordFindings(found);
    }
    void TearDown() override
    {
        // Recording stops before the data is cleared, so findings from the teardown never reach
        // `found`.
        testhost::StopRecordingFindings();
        marks->ClearInsideData();
        UnitReadTest::TearDown();
    }

    // A line of one module with `boards` boards; the job's mark sections added by add.
    void Load(int boards, const std::function<void(testjob::JobBuilder&)>& add = {}, const char* rotation = "0")
    {
        testjob::JobBuilder b;
        // Panel 250 x 200 in PnlRotation `rotation`; the position tests trace their expected
        // numbers through this size.
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", rotation}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", "501"}, {"HeadType1", "1"}, {"StageType1", "1"}, {"Nest1", "N"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        b.Section(8, "BOARD", "BOARD.PANEL", {{{"GPBCOX", "250.0"}, {"GPBCOY", "200.0"}, {"GPBCOTH", "1.6"}}});
        std::vector<Record> list;
        // Board 2 sits at (100, 50); every other board sits at the origin.
        for (int n = 1; n <= boards; ++n)
            list.push_back({{"NO", std::to_string(n)}, {"X", n == 2 ? "100" : "0"}, {"Y", n == 2 ? "50" : "0"}, {"Q", "0"}});
        b.Section(8, "BOARD", "BOARD.BOARD", list);
        if (add) add(b);
        std::string error;
        ASSERT_TRUE(b.LoadInto(store, &error)) << error;
        // Line, module and board data must exist before marks->Init runs, and the findings of this
        // setup are dropped so each test sees only its own.
        CUnitCoreModuleData* module = nullptr;
        ReadLineAndModule(&module);
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(0);
        board->ClearInsideData();
        ErrRec e;
        board->CreateBoardData(0, Data(8, "BOARD", "BOARD"), &e);
        marks->Init();
        found.clear();
    }
    // Order and mark lines through the unit's passes.
    int Read()
    {
        // The order pass must succeed first; without it the line pass is not run and 0 is
        // returned.
        ErrRec e;
        if (!marks->CreateMarkData(Data(9, "Coordinate", kOrder), &e)) return 0;
        return marks->SetMarkSeqData(Data(9, "Coordinate", kLines), &e);
    }
    // Order lines of ids 1..n.
    static std::vector<Record> Order(int n)
    {
        std::vector<Record> list;
        for (int i = 1; i <= n; ++i) list.push_back({{"ID", std::to_string(i)}, {"InsertOrder1", std::to_string(i)}});
        return list;
    }
    // The first finding with `code`, or nullptr; later findings with the same code are not looked
    // at.
    const Reported* Find(uint32_t code) const
    {
        for (const Reported& f : found)
            if (f.code == code) return &f;
        return nullptr;
    }

    CUnitCoreMarkSeq* marks = nullptr;
    std::vector<Reported> found;
};

TEST_F(MarkSeqTest, MarkLinesAreStoredByTheirRulesInIdentifierOrder)
{
    // The order line of id 6 gets insert order 30000, which no longer fits 16 bits; the expected
    // ProcOrder shows it is still ranked after every fiducial.
    Load(2, [](testjob::JobBuilder& b) {
        std::vector<Record> order = Order(6);
        order[5]["InsertOrder1"] = "30000";
        b.Section(9, "Coordinate", kOrder, order);
        // Edge and height lines name a main mark; only the height line keeps it, and neither keeps
        // its mark name, as the wanted table shows.
        Record edge = Line("4", "E", "0", "EDGE");
        edge["GSQMMSTR"] = "GF1";
        Record height = Line("5", "h", "1", "H1");
        height["GSQMMSTR"] = "GF1";
        // The lines are given out of id order and with lower-case types "f" and "h"; they are
        // stored sorted by id and with the types in upper case.
        b.Section(9, "Coordinate", kLines,
                  {Line("6", "N", "1", "N1"), Line("3", "F", "0", "GF1"), Line("1", "f", "1", "BF1"),
                   Line("2", "FX", "2", "X2"), edge, height});
    });
    ASSERT_EQ(1, Read());
    ASSERT_EQ(6, marks->MarkSeqCnt());
    EXPECT_TRUE(found.empty());
    struct Want {
        const char* type;
        int16_t board;
        const char* name;
        const char* main;
        uint32_t order;
    } const want[] = {
        {"F", 1, "FM", "", 8 * 3505 + 1},
        {"FX", 2, "FM", "", 2},
        {"F", 0, "FM", "", 1 * 3505 + 3},
        {"E", 0, "", "", 4},
        {"H", 1, "", "GF1", 10 * 3505 + 5},
        {"N", 1, "FM", "", 11 * 3505 + 30000},  // beyond 16 bits: still after every fiducial
    };
    for (int i = 0; i < 6; ++i) {
        const MarkSeqRec* r = marks->Record(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(i + 1, r->SeqId);
        EXPECT_STREQ(want[i].type, r->Type);
        EXPECT_EQ(want[i].board, r->BoardNum);
        EXPECT_STREQ(want[i].name, r->MarkName);
        EXPECT_STREQ(want[i].main, r->MainMark);
        EXPECT_EQ(want[i].order, r->ProcOrder);
        // No reference marks or label place sequence are bound yet; -1 marks these entries as
        // empty.
        EXPECT_EQ(-1, r->RefMarkIndex[0]);
        EXPECT_EQ(-1, r->LabelPlaceSeqId);
    }
    // Processing order: other kinds, the global fiducial, ..., the on-part mark last.
    for (int i = 0; i < 6; ++i) marks->Record(i)->UseFlag = 1;
    ErrRec e;
    // SetUseFlagByMark reorders the used records by ascending ProcOrder, so the references come
    // out X2 (2), EDGE (4), GF1 (3508), BF1, H1, N1.
    ASSERT_EQ(1, marks->SetUseFlagByMark(0, &e));
    std::vector<std::string> refs;
    for (int i = 0; i < 6; ++i) refs.push_back(marks->Record(i)->Ref);
    EXPECT_EQ((std::vector<std::string>{"X2", "EDGE", "GF1", "BF1", "H1", "N1"}), refs);
}

TEST_F(MarkSeqTest, MissingAndOversizedItemsAreReportedAndReadingGoesOn)
{
    Load(1, [](testjob::JobBuilder& b) {
        b.Section(9, "Coordinate", kOrder, Order(3));
        // Three lines, one fault each: a missing X, an empty skip item and a 30-character stack
        // target.
        Record noX = Line("1", "F", "1", "A");
        noX.erase("GSQX");
        Record noSkip = Line("2", "F", "1", "B");
        noSkip["GSQSS"] = "";
        Record stack = Line("3", "F", "1", "C");
        stack["StackTarget"] = std::string(30, 'S');
        b.Section(9, "Coordinate", kLines, {noX, noSkip, stack});
    });
    ASSERT_EQ(1, Read());
    // A missing item reports 0x5D0D sub 0 and an empty one 0x5D0F sub 1; the oversized text
    // reports 0x5E44 with the text itself and is not stored.
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ(0x5D0Du, found[0].code);
    EXPECT_EQ(0u, found[0].sub);
    EXPECT_EQ((Params{"1", "A", ""}), found[0].params);
    EXPECT_EQ(0x5D0Fu, found[1].code);
    EXPECT_EQ(1u, found[1].sub);
    EXPECT_EQ(0x5E44u, found[2].code);
    EXPECT_EQ((Params{"1", "C", std::string(30, 'S')}), found[2].params);
    EXPECT_STREQ("", marks->Record(2)->StackTarget);
    EXPECT_DOUBLE_EQ(20.0, marks->Record(0)->PosY);  // the line goes on after the report
}

TEST_F(MarkSeqTest, SequencesWithoutMarkLinesReportOnce)
{
    // An empty order section while one place sequence exists gives one 0x5E04 finding, yet the
    // pass still returns 1 and keeps no records.
    Load(1, [](testjob::JobBuilder& b) { b.Section(9, "Coordinate", kOrder, {}); });
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({PlaceSeqTestRec{}});
    ErrRec e;
    EXPECT_EQ(1, marks->CreateMarkData(Data(9, "Coordinate", kOrder), &e));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5E04u, found[0].code);
    EXPECT_EQ((Params{"0"}), found[0].params);
    EXPECT_EQ(0, marks->MarkSeqCnt());
}

TEST_F(MarkSeqTest, PriorityLinesOfTheModuleUnderCheck)
{
    Load(1, [](testjob::JobBuilder& b) {
        b.Section(9, "Coordinate", kOrder, Order(2));
        b.Section(9, "Coordinate", kLines, {Line("1", "F", "1", "A"), Line("2", "F", "1", "B")});
        b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.MARK01",
                  {{{"Id", "1"}, {"InsertOrder1", "7"}, {"XsPosMark", "3"}, {"Priority", "9"}},
                   {{"Id", "2"}, {"InsertOrder1", "2"}, {"XsPosMark", "5"}, {"Priority", "4"}}});
    });
    ASSERT_EQ(1, Read());
    ErrRec e;
    // Priority lines overwrite insert order, XsPosMark and Priority per id, and ProcOrder is
    // recomputed from the new insert order: 8 * 3505 + 7 = 28047.
    ASSERT_EQ(1, marks->SetPriorityMarkData(Data(9, "Coordinate", "COORDINATE.TOP.ZX.MARK01"), &e));
    EXPECT_EQ(7, marks->Record(0)->InsertOrder);
    EXPECT_EQ(3, marks->Record(0)->XsPosMark);
    EXPECT_EQ(9, marks->Record(0)->Priority);
    // An XsPosMark outside 0..4 is not taken and the field stays 0.
    EXPECT_EQ(0, marks->Record(1)->XsPosMark);  // 5 is outside 0..4
    EXPECT_EQ(8u * 3505 + 7, marks->Record(0)->ProcOrder);
}

// (duplicated fiducial lines, boards) -> the reserve and its report.
TEST_F(MarkSeqTest, DuplicatedBoardsReserveRecordsUpToTheLimit)
{
    // The reserve is lines times (boards - 1): 5 * 9 = 45, while 20 * 1999 = 39980 is reported
    // with 0x5D23 and the reserve stops at 32000.
    struct Case {
        uint32_t lines;
        int boards;
        uint16_t reserve;
        const char* report;
    } const cases[] = {{5, 10, 45, nullptr}, {20, 2000, 32000, "39980"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boards);
        Load(c.boards, [](testjob::JobBuilder& b) { b.Section(9, "Coordinate", kOrder, Order(2)); });
        marks->ClearInsideData();
        DupSeqMarkWork work;
        InitDupSeqMarkWork(&work);
        ErrRec e;
        ASSERT_EQ(1, marks->DupSeqCntMarkOrderData(Data(9, "Coordinate", kOrder), &work, &e));
        // The fiducial line count is set in the work directly instead of being counted from mark
        // lines.
        work.words[0] = c.lines;
        marks->DuplicateSeqCreateMarkData(Data(9, "Coordinate", kOrder), &work, &e);
        EXPECT_EQ(c.reserve, marks->DupMarkCnt());
        EXPECT_EQ(c.reserve, marks->DupMarkLeft());
        const Reported* f = Find(0x5D23);
        if (!c.report) {
            EXPECT_EQ(nullptr, f);
            // Without a report the reserve is appended behind the two order records as empty
            // records.
            EXPECT_EQ(2 + c.reserve, marks->MarkSeqCnt());
            ASSERT_NE(nullptr, marks->Record(2 + c.reserve - 1));  // the reserve is allocated
            EXPECT_STREQ("", marks->Record(2 + c.reserve - 1)->Type);
        } else {
            ASSERT_NE(nullptr, f);
            EXPECT_EQ((Params{c.report}), f->params);
        }
    }
}

TEST_F(MarkSeqTest, IdentifierPassesResumeAfterAThousandLines)
{
    // With 1500 order lines one call counts at most 1000 ids; the second call, after words[2] and
    // the count are reset, resumes at id 1001 and counts the other 500.
    Load(1, [](testjob::JobBuilder& b) { b.Section(9, "Coordinate", kOrder, Order(1500)); });
    DupSeqMarkWork work;
    InitDupSeqMarkWork(&work);
    ErrRec e;
    const int32_t data = Data(9, "Coordinate", kOrder);
    ASSERT_EQ(1, marks->DupSeqCntMarkOrderData(data, &work, &e));
    EXPECT_EQ(0u, work.words[3]);
    EXPECT_EQ(1000u, work.count);
    EXPECT_EQ(1500, marks->MarkLineCnt());
    work.words[2] = 0;
    ClearCount(&work);
    ASSERT_EQ(1, marks->DupSeqCntMarkOrderData(data, &work, &e));
    EXPECT_EQ(1u, work.words[3]);
    EXPECT_EQ(500u, work.count);
    EXPECT_EQ(1001, work.ids[0]);
}

// 3505 used marks pass; one more is refused and no names are counted.
TEST_F(MarkSeqTest, UsedMarksAreLimited)
{
    Load(1);
    for (int n : {3505, 3506}) {
        SCOPED_TRACE(n);
        std::vector<MarkSeqRec> recs;
        // The insert order wraps at 3000 so it stays inside int16_t for all 3506 records.
        for (int i = 0; i < n; ++i) recs.push_back(Used("F", 1, "FM", i + 1, static_cast<int16_t>(i % 3000)));
        marks->SetRecordsForTest(recs);
        found.clear();
        ErrRec e;
        EXPECT_EQ(1, marks->SetUseFlagByMark(0, &e));
        int16_t names = -1;
        // GetProgDiffMarkName's return is not checked; `names` is 1 after 3505 used marks and 0
        // once the limit refuses the set.
        marks->GetProgDiffMarkName(&names, &e);
        if (n == 3505) {
            EXPECT_EQ(nullptr, Find(0x5D1E));
            EXPECT_EQ(1, names);
        } else {
            ASSERT_NE(nullptr, Find(0x5D1E));
            EXPECT_TRUE(Find(0x5D1E)->params.empty());
            EXPECT_EQ(0, names);
        }
    }
}

TEST_F(MarkSeqTest, HeightMarksPerBoardFollowTheBoardCount)
{
    // The line has 51 boards; five height marks on board 7 are reported with 0x5E3F and the board
    // number and board count as its first two parameters.
    Load(51);
    std::vector<MarkSeqRec> recs;
    for (int i = 0; i < 5; ++i) recs.push_back(Used("H", 7, "", i + 1));
    recs.push_back(Used("H", 0, "", 6));
    marks->SetRecordsForTest(recs);
    ErrRec e;
    ASSERT_EQ(1, marks->SetUseFlagByMark(0, &e));
    const Reported* f = Find(0x5E3F);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ((Params{"7", "51", "4"}), f->params);
    // The count per board follows the records: 1 on board 0 and 5 on the boards of the line.
    EXPECT_EQ(1, marks->GetHeightMarkCount(0));
    EXPECT_EQ(5, marks->GetHeightMarkCount(1));
}

// An empty name or a full table gives the mark no slot: its part data is missing.
TEST_F(MarkSeqTest, AMarkWithoutANameSlotHasNoPartData)
{
    Load(1);
    // Thirty-four records: a global fiducial, one with an empty name and 32 more names; with "GF"
    // the table holds 32 names, so the empty one and one named mark get no slot.
    std::vector<MarkSeqRec> recs{Used("F", 0, "GF", 1), Used("F", 1, "", 2)};
    for (int i = 0; i < 32; ++i) recs.push_back(Used("F", 1, ("N" + std::to_string(i)).c_str(), 3 + i));
    marks->SetRecordsForTest(recs);
    ErrRec e;
    ASSERT_EQ(1, marks->SetUseFlagByMark(0, &e));
    ASSERT_NE(nullptr, Find(0x5E05));
    ASSERT_NE(nullptr, Find(0x5E06));
    int16_t names = 0;
    marks->GetProgDiffMarkName(&names, &e);
    EXPECT_EQ(32, names);
    // Marks without a name slot keep a negative FNameIndex; their getters then refuse with 0x5E26.
    ASSERT_EQ(1, marks->AllocFMarkMono(0, &e));
    int withoutSlot = 0;
    for (int i = 0; i < marks->MarkSeqCnt(); ++i) {
        if (marks->Record(i)->FNameIndex >= 0) continue;
        ++withoutSlot;
        int16_t type = 0;
        e = {};
        EXPECT_EQ(0, marks->GetProgFiducialMarkType(i, &type, &e));
        EXPECT_EQ(0x5E26u, e.ErrCode);
    }
    EXPECT_EQ(2, withoutSlot);
}

TEST_F(MarkSeqTest, PartDataIsCompletedAndCheckedByItsRows)
{
    Load(1, [](testjob::JobBuilder& b) {
        // FM has generic part data and a ZEP override of the shutter speed to 131; LM has a 2D
        // pattern and a cell size of 0.05; NOGEN is a block with no generic process section.
        b.Section(7, "FM", "MARK.GENERIC.PROCESS", {{{"MarkScanArea", "1.0"}, {"MarkShutterSpeed", "20"}}});
        b.Section(7, "FM", "MARK.OVERRIDE_ZEP.PROCESS", {{{"MarkShutterSpeed", "131"}}});
        b.Section(7, "LM", "MARK.GENERIC.PROCESS",
                  {{{"MarkPtn", "2"}, {"MarkCellSize", "0.05"}, {"PnlidMarkScanAreaX", "0"}}});
        b.Block(7, "NOGEN");
    });
    marks->SetRecordsForTest({Used("F", 0, "FM", 1), Used("L", 0, "LM", 2), Used("F", 1, "NOGEN", 3)});
    ErrRec e;
    ASSERT_EQ(1, marks->SetUseFlagByMark(0, &e));
    ASSERT_EQ(1, marks->AllocFMarkMono(0, &e));
    ASSERT_EQ(1, marks->AllocLMarkMono(0, &e));
    char name[32];
    ASSERT_EQ(1, marks->GetProgMarkName(0, name, &e));
    EXPECT_STREQ("FM", name);
    found.clear();
    // The overridden shutter speed 131 is reported once with 0x5E2C, naming the mark, the value
    // and its kind, and the call still returns 1.
    EXPECT_EQ(1, marks->SetFMarkData(0, Data(7, "FM", "Mark"), 0, &e));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5E2Cu, found[0].code);
    EXPECT_EQ((Params{"FM", "131", "Fiducial"}), found[0].params);

    found.clear();
    // The cell size is reported with 0x5E61 in three decimals, "0.050".
    EXPECT_EQ(1, marks->SetLMarkData(0, Data(7, "LM", "Mark"), 0, &e));
    ASSERT_NE(nullptr, Find(0x5E61));
    EXPECT_EQ((Params{"LM", "0.050"}), Find(0x5E61)->params);
    uint32_t code = 9;
    double area = 0;
    ASSERT_EQ(1, marks->GetProg2DCodeType(1, &code, &e));
    // MarkPtn 2 in the part data is read back as code type 1.
    EXPECT_EQ(1u, code);  // QR code
    ASSERT_EQ(1, marks->GetProgMarkScanAreaY(1, "L", &area, &e));
    EXPECT_DOUBLE_EQ(9.0, area);

    found.clear();
    // A block with no part data reports 0x5E10 for the missing mandatory scan area, with an empty
    // value.
    EXPECT_EQ(1, marks->SetFMarkData(0, Data(7, "NOGEN", "Mark"), 1, &e));
    ASSERT_NE(nullptr, Find(0x5E10));  // a block without part data: the mandatory scan area is missing
    EXPECT_EQ((Params{"NOGEN", ""}), Find(0x5E10)->params);
}

TEST_F(MarkSeqTest, SolderMarksBecomeFiducialsByTheirPartData)
{
    Load(1, [](testjob::JobBuilder& b) {
        b.Section(7, "S1", "MARK.GENERIC.PROCESS", {{{"MarkScanArea", "1.0"}, {"FiducialMarkType", "1"}}});
        b.Section(7, "S0", "MARK.GENERIC.PROCESS", {{{"MarkScanArea", "1.0"}, {"FiducialMarkType", "0"}}});
    });
    // Solder marks with FiducialMarkType 1 become fiducials; those with 0 stay solder marks and
    // are reported with 0x5E56 naming id, reference and mark name.
    marks->SetRecordsForTest({Used("Y", 0, "S1", 1), Used("Y", 2, "S0", 2)});
    ErrRec e;
    ASSERT_EQ(1, marks->SetUseFlagByMark(0, &e));
    ASSERT_EQ(1, marks->AllocFMarkMono(0, &e));
    ASSERT_EQ(1, marks->SetFMarkData(0, Data(7, "S1", "Mark"), 0, &e));
    ASSERT_EQ(1, marks->SetFMarkData(0, Data(7, "S0", "Mark"), 1, &e));
    found.clear();
    EXPECT_EQ(1, marks->ChangeSolderMarkToFMark(&e));
    EXPECT_STREQ("F", marks->Record(0)->Type);
    EXPECT_STREQ("Y", marks->Record(1)->Type);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5E56u, found[0].code);
    EXPECT_EQ((Params{"2", "M2", "S0"}), found[0].params);
}

TEST_F(MarkSeqTest, GettersRefuseIndexesAtOrBeyondTheCount)
{
    Load(1);
    marks->SetRecordsForTest({Used("F", 0, "FM", 1)});
    ErrRec e;
    int16_t r[4];
    EXPECT_EQ(1, marks->GetProgRefMarkIndex(0, &r[0], &r[1], &r[2], &r[3], &e));
    // Index 1 equals the count of one record, so the getter refuses it with 0x5E03.
    EXPECT_EQ(0, marks->GetProgRefMarkIndex(1, &r[0], &r[1], &r[2], &r[3], &e));
    EXPECT_EQ(0x5E03u, e.ErrCode);
    double x = 0;
    e = {};
    ASSERT_EQ(1, marks->GetProgMarkPosX(0, &x, &e));
    // A mark at its record's initial position on board 0 under rotation 0 reads back at 0.0.
    EXPECT_DOUBLE_EQ(0.0, x);
    // No jog-judge mark is set up here, so the index is -1.
    EXPECT_EQ(-1, marks->GetJogJudgeMarkIndex());
}

// The used board-1 fiducial is copied to every further board, in board order.
TEST_F(MarkSeqTest, UsedBoardOneFiducialsAreCopiedForDuplicatedBoards)
{
    Load(3, [](testjob::JobBuilder& b) {
        b.Section(9, "Coordinate", kOrder, Order(2));
        b.Section(9, "Coordinate", kLines, {Line("1", "F", "1", "BF"), Line("2", "F", "0", "GF")});
    });
    // The module's duplicated-sequence mode is shared state; it is set back to 0 at the end so
    // later tests run without it.
    CUnitCoreModuleData::GetInstance(0)->SetDupSeqMode(1);
    DupSeqMarkWork work;
    InitDupSeqMarkWork(&work);
    ErrRec e;
    const int32_t order = Data(9, "Coordinate", kOrder);
    ASSERT_EQ(1, marks->DupSeqCntMarkOrderData(order, &work, &e));
    // Only the used board-1 fiducial line is counted for copying; the global fiducial on board 0
    // is not.
    ASSERT_EQ(1, marks->DupSeqCountMarkSeqData(Data(9, "Coordinate", kLines), &work, &e));
    EXPECT_EQ(1u, work.words[0]);  // the board-1 fiducial line
    ASSERT_EQ(1, marks->DuplicateSeqCreateMarkData(order, &work, &e));
    ASSERT_EQ(1, marks->SetMarkSeqData(Data(9, "Coordinate", kLines), &e));
    // Three boards leave one counted line times (3 - 1) boards, a reserve of 2 records and 4
    // records in all.
    EXPECT_EQ(2, marks->DupMarkCnt());
    EXPECT_EQ(4, marks->MarkSeqCnt());
    for (int i = 0; i < 2; ++i) marks->Record(i)->UseFlag = 1;
    // Setting the use flags fills the reserve with copies of BF for boards 2 and 3, after the
    // original, each copy with DupFlag 1.
    ASSERT_EQ(1, marks->SetUseFlagByMark(0, &e));
    EXPECT_EQ(1, marks->DupMarksBuilt());
    std::vector<std::pair<std::string, int>> seen;
    for (int i = 0; i < marks->MarkSeqCnt(); ++i)
        seen.emplace_back(marks->Record(i)->Ref, marks->Record(i)->BoardNum);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"GF", 0}, {"BF", 1}, {"BF", 2}, {"BF", 3}}), seen);
    EXPECT_EQ(1, marks->Record(3)->DupFlag);
    CUnitCoreModuleData::GetInstance(0)->SetDupSeqMode(0);
}

// Board 2 at (100, 50) on a panel of 250 x 200, mark at (10, 20) on the board.
TEST_F(MarkSeqTest, PanelCoordinatesFollowTheRotation)
{
    struct Case {
        const char* rotation;
        double x, y;
    } const cases[] = {{"0", 110, 70}, {"1", 130, 110}, {"2", 140, 130}, {"3", 70, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Load(2, {}, c.rotation);
        MarkSeqRec r = Used("F", 2, "FM", 1);
        r.PosX = 10;
        r.PosY = 20;
        marks->SetRecordsForTest({r});
        ErrRec e;
        double x = 0, y = 0;
        ASSERT_EQ(1, marks->GetProgMarkPosX(0, &x, &e));
        ASSERT_EQ(1, marks->GetProgMarkPosY(0, &y, &e));
        EXPECT_DOUBLE_EQ(c.x, x);
        EXPECT_DOUBLE_EQ(c.y, y);
    }
}

// A reference list fills at most the 7500 entries of the board list: further
// entries are passed over, nothing is written behind it; ids that name no
// mark are skipped; an entry over 10 characters ends the list (0x5D12).
TEST_F(MarkSeqTest, ReferenceListFillsAtMostTheBoardList)
{
    Load(1);
    // Mark id 5 lies on board 3 and id 6 on board 4; each list entry is replaced by its mark's
    // board number.
    marks->SetRecordsForTest({Used("F", 3, "FM", 5), Used("F", 4, "FM", 6)});
    std::string many;
    // kBoards + 100 alternating entries and a final 9; `boards` gets one more slot than kBoards,
    // filled with -7, to show nothing is written past the list.
    for (int i = 0; i < CUnitCoreMarkSeq::kBoards + 100; ++i) many += i % 2 ? "6\t" : "5\t";
    many += "9";
    std::vector<int16_t> boards(CUnitCoreMarkSeq::kBoards + 1, -7);
    int count = 0;
    ErrRec e;
    ASSERT_EQ(1, marks->PriSetRefList(many.c_str(), boards.data(), &count, &e));
    EXPECT_EQ(CUnitCoreMarkSeq::kBoards, count);
    EXPECT_EQ(3, boards[0]);
    EXPECT_EQ(4, boards[CUnitCoreMarkSeq::kBoards - 1]);
    EXPECT_EQ(-7, boards[CUnitCoreMarkSeq::kBoards]);
    EXPECT_TRUE(found.empty());

    struct Case {
        const char* text;
        std::vector<int16_t> boards;
        bool refused;
    } cases[] = {
        {"", {}, false},
        {"6\t7\t5", {4, 3}, false},
        {"5\t12345678901\t6", {3}, true},
        {"-5\t6", {}, true},
        {"6\t-5", {4}, false},  // the last entry may be negative: it names no mark
    };
    for (const Case& c : cases) {
        found.clear();
        // The slots are filled with -7 again so that the 0 written right after the last entry is
        // seen in every case, even when the list is empty.
        std::fill(boards.begin(), boards.end(), -7);
        ASSERT_EQ(1, marks->PriSetRefList(c.text, boards.data(), &count, &e)) << c.text;
        EXPECT_EQ(std::vector<int16_t>(boards.begin(), boards.begin() + count), c.boards) << c.text;
        EXPECT_EQ(0, boards[count]) << c.text;
        EXPECT_EQ(c.refused ? 1u : 0u, found.size()) << c.text;
        if (c.refused) {
            EXPECT_EQ(0x5D12u, found[0].code);
            EXPECT_TRUE(found[0].params.empty());
        }
    }
}

}  // namespace
