// Board data: the panel and board items, the getters and their guards, the
// per-board counters and the board checks of the download and check chain.
#include <gtest/gtest.h>

#include "CDataCheckEngine.h"
#include "CDuplicateSeqInfo.h"
#include "CUnitBoardData.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreMarkSeq.h"
#include "DeviceFixture.h"
#include "FindingRecorder.h"

namespace {

using testjob::Record;

using testhost::Reported;

// Module 1: type and revision as "ModuleType" writes them (revision x 100 + type).
struct ModuleSetup {
    // The module type is written as the text that "ModuleType" holds; the tests below change only
    // this member and conveyorType to pick the module's limits.
    std::string moduleType = "501";  // type 1, revision 4
    std::string pnlRotation = "0";
    std::string paired = "0";
    // An empty conveyorType or panelHeightSensor means Build writes no such item to the module's
    // GENERAL record, so the module reads it as absent.
    std::string conveyorType = "";
    std::string panelHeightSensor = "";
};

// Each test starts with board unit 0 freshly initialised, the host output cleared and every later
// finding collected into `found`; TearDown stops the collection before the base teardown, the
// reverse of SetUp's order.
class BoardDataTest : public DeviceUnitTest {
protected:
    void SetUp() override
    {
        DeviceUnitTest::SetUp();
        unit = CUnitCoreBoardData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->Init();
        CheckModuleOne();
        testhost::Clear();
        // From here on each reported finding is appended to `found`, in report order.
        testhost::RecordFindings(found);
    }
    void TearDown() override
    {
        testhost::StopRecordingFindings();
        DeviceUnitTest::TearDown();
    }

    // Builds the line, the module and the board; the findings of the board only.
    int Build(const std::vector<Record>& panel, const std::vector<Record>& boards, const ModuleSetup& m = {},
              const char* line = "ZEP", bool withPanel = true)
    {
        // The job gets three parts: the model list (kind 15) mapping model ZX to the line type,
        // the machine configuration (kind 17) with one module, and the board data (kind 8).
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", line}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", m.pnlRotation},
                    {"PassMode", "0"}, {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        // The ConveyorType and PanelHeightSensor items are added only when set, so the default
        // ModuleSetup leaves them out of the record.
        Record general{{"ModuleType", m.moduleType}, {"HeadType1", "1"}, {"StageType1", "1"}, {"Nest1", "N"}};
        if (!m.conveyorType.empty()) general["ConveyorType"] = m.conveyorType;
        if (!m.panelHeightSensor.empty()) general["PanelHeightSensor"] = m.panelHeightSensor;
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL", {general});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", m.paired}, {"PanelStopPosOffsetForPair", "0"}}});
        // withPanel false leaves out the BOARD.PANEL section entirely, which differs from writing
        // an empty panel record.
        if (withPanel) b.Section(8, "BOARD", "BOARD.PANEL", panel);
        b.Section(8, "BOARD", "BOARD.BOARD", boards);
        std::string error;
        // A failed load is reported with the builder's error text but does not stop the test, so
        // the creation below runs on whatever was stored.
        EXPECT_TRUE(b.LoadInto(store, &error)) << error;
        ErrRec e;
        // The line configuration and the module data are created before the board data, so the
        // machine type (ZEP or ORB) and the module type are known when the board items are
        // checked.
        CUnitCoreLineConfigData* lineUnit = CUnitCoreLineConfigData::GetInstance(0);
        lineUnit->ClearInsideData();
        lineUnit->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &e);
        CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(0);
        module->Init();
        module->ClearInsideData();
        module->CreateModuleData(0, Data(17, "ZX", "MACHINECONFIG"), &e);
        // Clearing the board unit, `found` and `rec` here means the findings left after the return
        // come only from CreateBoardData, not from the line or module steps above.
        unit->ClearInsideData();
        found.clear();
        rec = {};
        // Returns CreateBoardData's answer; the tests show it is 1 even when items were reported,
        // so findings do not fail the creation.
        return unit->CreateBoardData(0, Data(8, "BOARD", "BOARD"), &rec);
    }
    // `more` is filled first and GPBCOX, GPBCOY and GPBCOTH are then set over it, so a caller
    // cannot override the size or the 1.6 thickness through `more`.
    static std::vector<Record> Panel(const std::string& x, const std::string& y, Record more = {})
    {
        more["GPBCOX"] = x;
        more["GPBCOY"] = y;
        more["GPBCOTH"] = "1.6";
        return {more};
    }
    // BoardSkip "1" marks the board as skipped; the tests below then leave it out of the
    // not-skipped count and of GetNextBoardNum.
    static Record Board(const std::string& no, const std::string& x = "10", const std::string& y = "10",
                        const std::string& skip = "0")
    {
        return {{"NO", no}, {"X", x}, {"Y", y}, {"Q", "0"}, {"BoardSkip", skip}};
    }
    // The codes of `found` in report order, for comparing the whole set of findings at once.
    Codes FoundCodes() const
    {
        Codes c;
        for (const Reported& f : found) c.push_back(f.code);
        return c;
    }

    CUnitCoreBoardData* unit = nullptr;
    std::vector<Reported> found;
    ErrRec rec;
};

using Params = std::vector<std::string>;

// On ZEP, X may be up to 1067 and Y up to 1068; on ORB, X only up to 600, so 700 is refused on ORB
// but accepted on ZEP.
TEST_F(BoardDataTest, PanelSizeLimitsFollowTheMachineType)
{
    struct Case {
        const char* line;
        const char* x;
        const char* y;
        Codes codes;
        Params params;
    } cases[] = {
        {"ZEP", "1067.0", "1068.0", {}, {}},
        {"ZEP", "1067.5", "100", {0x530E}, {"1067.5", "0.000", "1067.000"}},
        {"ZEP", "100", "", {0x530F}, {"", "0.000", "1068.000"}},
        {"ORB", "700", "100", {0x530E}, {"700", "0.000", "600.000"}},
        {"ZEP", "700", "100", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + c.x + " x " + c.y);
        EXPECT_EQ(1, Build(Panel(c.x, c.y), {Board("1")}, {}, c.line));
        // ASSERT rather than EXPECT, so found[0] below is only read when the expected number of
        // findings is present.
        ASSERT_EQ(c.codes, FoundCodes());
        if (!c.params.empty()) {
            EXPECT_EQ(c.params, found[0].params);
        }
    }
}

TEST_F(BoardDataTest, PanelItemsKeepTheirDefaultsOnBadValues)
{
    // Only DuplicateSequence "2" is reported; MaxPanelWarpage "3" gives no finding but still reads
    // back as 0.0, Traceability and GPBCO are accepted as written.
    ASSERT_EQ(1, Build(Panel("250", "200", {{"DuplicateSequence", "2"}, {"MaxPanelWarpage", "3"},
                                            {"Traceability", "1"}, {"GPBCO", "4"}}),
                       {Board("1")}));
    EXPECT_EQ(Codes{0x5319}, FoundCodes());
    EXPECT_EQ(Params{"2"}, found[0].params);
    int dup = 0, trace = 0, many = 0;
    double warp = -1;
    ErrRec e;
    ASSERT_EQ(1, unit->GetProgDuplicateSequence(&dup, &e));
    // The refused DuplicateSequence value leaves the default 1.
    EXPECT_EQ(1, dup);
    ASSERT_EQ(1, unit->GetProgMaxPanelWarpage(&warp, &e));
    EXPECT_EQ(0.0, warp);
    ASSERT_EQ(1, unit->GetProgTraceability(&trace, &e));
    EXPECT_EQ(1, trace);
    ASSERT_EQ(1, unit->GetProgManyInOne(&many, &e));
    EXPECT_EQ(4, many);

    // An empty DuplicateSequence gives no finding and also reads back as 1, while a palette
    // thickness of 0.5 is accepted.
    ASSERT_EQ(1, Build(Panel("250", "200", {{"DuplicateSequence", ""}, {"GPBCOPLTH", "0.5"}}), {Board("1")}));
    EXPECT_TRUE(found.empty());
    ASSERT_EQ(1, unit->GetProgDuplicateSequence(&dup, &e));
    EXPECT_EQ(1, dup);
    double palette = 0;
    ASSERT_EQ(1, unit->GetProgPaletteThickness(&palette, &e));
    EXPECT_EQ(0.5, palette);

    ASSERT_EQ(1, Build(Panel("250", "200", {{"GPBCOPLTH", "7"}}), {Board("1")}));
    // A palette thickness of 7 is out of range and reported with 0x5311.
    EXPECT_EQ(Codes{0x5311}, FoundCodes());
}

TEST_F(BoardDataTest, BoardsGiveTheHighestNumberWithItsText)
{
    // The highest number is chosen by value, so "05" counts as 5 and beats "3".
    ASSERT_EQ(1, Build(Panel("250", "200"), {Board("1"), Board("05"), Board("3")}));
    EXPECT_TRUE(found.empty());
    int16_t max = 0, count = 0;
    ErrRec e;
    ASSERT_EQ(1, unit->GetProgMaxBoardNum(&max, &e));
    EXPECT_EQ(5, max);
    // The text of the highest number keeps the leading zero as written.
    EXPECT_STREQ("05", unit->GetMaxBoardNumText());
    ASSERT_EQ(1, unit->GetProgBoardCnt(&count, &e));
    EXPECT_EQ(3, count);

    // Missing board items are reported with the empty value.
    Record noY = Board("2");
    noY.erase("Y");
    // The third record has an empty NO and no BoardSkip item; noY lacks Y.
    ASSERT_EQ(1, Build(Panel("250", "200"), {Board("1"), noY, {{"NO", ""}, {"X", "1"}, {"Y", "1"}, {"Q", "0"}}}));
    // Two findings in this order; the second, for the empty board number, carries the empty text
    // as its param.
    EXPECT_EQ((Codes{0x530D, 0x530B}), FoundCodes());
    EXPECT_EQ(Params{""}, found[1].params);
}

TEST_F(BoardDataTest, GettersGuardTheirParameters)
{
    ErrRec e;
    double v = 0;
    int i = 0;
    // In host mode an absent panel section reads as empty items.
    ASSERT_EQ(1, Build({}, {Board("1")}, {}, "ZEP", false));
    EXPECT_EQ((Codes{0x530E, 0x530F, 0x5310}), FoundCodes());
    // No panel record (a download that read no board block).
    unit->ClearInsideData();
    // After the clear there is no panel record, so each panel getter answers 0 with 0x5302.
    EXPECT_EQ(0, unit->GetProgPanelSizeX(&v, &e));
    EXPECT_EQ(0x5302u, e.ErrCode);
    e = {};
    EXPECT_EQ(0, unit->GetProgManyInOne(&i, &e));
    EXPECT_EQ(0x5302u, e.ErrCode);
    e = {};
    EXPECT_EQ(0, unit->GetProgTraceability(&i, &e));
    EXPECT_EQ(0x5302u, e.ErrCode);
    // The chain's size checks pass without a panel record.
    EXPECT_EQ(1, unit->ChkPanelSizeX(&e));
    EXPECT_EQ(1, unit->ChkPanelSizeY(&e));

    // Boards 1, 3 and 5 are defined and board 3 is skipped; board 2 is not defined.
    ASSERT_EQ(1, Build(Panel("250", "200"), {Board("1", "12.5", "7.5"), Board("3", "1", "1", "1"), Board("5")}));
    struct Case {
        int board;
        uint32_t code;
    } cases[] = {{1, 0}, {-1, 0x5305}, {2, 0x5306}};
    for (const Case& c : cases) {
        e = {};
        EXPECT_EQ(c.code == 0 ? 1 : 0, unit->GetProgBoardLocX(c.board, &v, &e));
        EXPECT_EQ(c.code, e.ErrCode);
    }
    ASSERT_EQ(1, unit->GetProgBoardLocY(1, &v, &e));
    EXPECT_EQ(7.5, v);
    int16_t next = 0;
    // The next board after 1 is 5 because board 3 is skipped; after the last board the answer is
    // -1.
    unit->GetNextBoardNum(1, &next);
    EXPECT_EQ(5, next);
    unit->GetNextBoardNum(5, &next);
    EXPECT_EQ(-1, next);
    // Counts boards 1 and 5, the two not skipped.
    unit->GetProgNotSkipBoardCnt(&next);
    EXPECT_EQ(2, next);
    // Counting succeeds for a defined board, even a skipped one like 3, and answers 0 for the
    // undefined board 4.
    EXPECT_EQ(1, unit->IncrementPlaceSeqCount(3));
    EXPECT_EQ(0, unit->IncrementPlaceSeqCount(4));
    EXPECT_EQ(1, unit->IncrementGlueSeqCount(5));
    int16_t n = 0;
    ASSERT_EQ(1, unit->GetProgPlaceSeqCount(3, &n, &e));
    EXPECT_EQ(1, n);
    ASSERT_EQ(1, unit->GetProgGlueSeqCount(5, &n, &e));
    EXPECT_EQ(1, n);
    // Reading the count of an undefined board such as 9 still answers 1 and gives 0.
    ASSERT_EQ(1, unit->GetProgPlaceSeqCount(9, &n, &e));
    EXPECT_EQ(0, n);
    // A skipped board with sequences.
    found.clear();
    // Board 3 is skipped but got a placing sequence above, so the check answers 0 and reports it
    // with the board number as param.
    EXPECT_EQ(0, unit->AreThereAnySeqSkip(&e));
    EXPECT_EQ(Codes{0x5313}, FoundCodes());
    EXPECT_EQ(Params{"3"}, found[0].params);
}

TEST_F(BoardDataTest, PanelRotationExchangesTheSizes)
{
    ModuleSetup m;
    m.pnlRotation = "1";
    // PnlRotation "1" is set on the machine's PROCESS record.
    ASSERT_EQ(1, Build(Panel("250", "100"), {Board("1")}, m));
    double x = 0, y = 0, ideal = 0;
    ErrRec e;
    ASSERT_EQ(1, unit->GetProgPanelSizeX(&x, &e));
    ASSERT_EQ(1, unit->GetProgPanelSizeY(&y, &e));
    ASSERT_EQ(1, unit->GetProgIdealPanelSizeX(&ideal, &e));
    // The getters give the sizes exchanged (X 100, Y 250), while the ideal X keeps the size as
    // written.
    EXPECT_EQ(100.0, x);
    EXPECT_EQ(250.0, y);
    EXPECT_EQ(250.0, ideal);
    // Type 1, revision 4: X up to 305, Y up to 380; the check of X sees 100.
    EXPECT_EQ(1, unit->ChkPanelSizeX(&e));
    // Neither the creation nor the check reported anything.
    EXPECT_TRUE(found.empty());
}

TEST_F(BoardDataTest, ChainChecksThePanelSizeAgainstTheModule)
{
    struct Case {
        const char* moduleType;
        const char* conveyor;
        const char* x;
        const char* y;
        Codes codes;
        Params params;
    } cases[] = {
        {"602", "2", "800.0", "100", {}, {}},
        {"602", "2", "800.01", "100", {0x530E}, {"800.010", "0.000", "800.000"}},
        {"232", "", "700", "100", {0x530E}, {"700.000", "0.000", "610.000"}},
        {"501", "", "305.0", "380.0", {}, {}},
        {"501", "", "305.5", "381", {0x530E, 0x530F}, {"305.500", "0.000", "305.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moduleType) + " " + c.x + " x " + c.y);
        ModuleSetup m;
        m.moduleType = c.moduleType;
        m.conveyorType = c.conveyor;
        ASSERT_EQ(1, Build(Panel(c.x, c.y), {Board("1")}, m));
        // These sizes pass the line's limits during Build, so each finding counted below comes
        // from the chain's ChkPanelSizeX and ChkPanelSizeY.
        ASSERT_TRUE(found.empty());
        ErrRec e;
        EXPECT_EQ(1, unit->ChkPanelSizeX(&e));
        EXPECT_EQ(1, unit->ChkPanelSizeY(&e));
        ASSERT_EQ(c.codes, FoundCodes());
        if (!c.params.empty()) {
            EXPECT_EQ(c.params, found[0].params);
        }
    }
    // `found` still holds the last case's findings; the Y finding is formatted with two decimals
    // and the lower limit padded, unlike the three decimals of X.
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ((Params{"381.00", " 0.00", "380.00"}), found[1].params);
}

TEST_F(BoardDataTest, HighestBoardNumberLimitFollowsTheRevision)
{
    struct Case {
        const char* moduleType;
        const char* no;
        Codes codes;
    } cases[] = {{"501", "2000", {}}, {"501", "2001", {0x530B}}, {"601", "6000", {}}, {"601", "6001", {0x530B}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moduleType) + " " + c.no);
        ModuleSetup m;
        m.moduleType = c.moduleType;
        ASSERT_EQ(1, Build(Panel("250", "200"), {Board(c.no)}, m));
        ErrRec e;
        EXPECT_EQ(1, unit->CheckMaxBoardNum(&e));
        ASSERT_EQ(c.codes, FoundCodes());
        if (!c.codes.empty()) {
            EXPECT_EQ(Params{c.no}, found[0].params);
        }
    }
}

TEST_F(BoardDataTest, DuplicateSequenceCheck)
{
    ErrRec e;
    int mode = -1;
    // Switch empty: nothing to do.
    ASSERT_EQ(1, Build(Panel("250", "200"), {Board("1"), Board("2")}));
    EXPECT_EQ(1, unit->CheckDuplicateSeq(&mode, &e));
    EXPECT_EQ(2, mode);

    const Record dup0{{"DuplicateSequence", "0"}};
    // Board 1 at (10, 10), board 2 at (100, 5), board 3 at (50, 60); only board 1 gets placing
    // sequences.
    ASSERT_EQ(1, Build(Panel("250", "200", dup0), {Board("1"), Board("2", "100", "5"), Board("3", "50", "60")}));
    for (int i = 0; i < 10; ++i) unit->IncrementPlaceSeqCount(1);
    EXPECT_EQ(1, unit->CheckDuplicateSeq(&mode, &e));
    // DuplicateSequence "0" gives mode 0, and the check finds nothing with ten sequences on board
    // 1 only.
    EXPECT_EQ(0, mode);
    EXPECT_TRUE(found.empty());
    CDuplicateSeqInfo* info = CDuplicateSeqInfo::GetInstance();
    EXPECT_EQ(2, info->GetBoardNum(0));  // largest X
    EXPECT_EQ(3, info->GetBoardNum(1));  // smallest X
    EXPECT_EQ(3, info->GetBoardNum(2));  // largest Y
    EXPECT_EQ(2, info->GetBoardNum(3));  // smallest Y

    // One sequence on board 2 after the first check makes the second check report 0x5CA8 with that
    // board's number.
    unit->IncrementPlaceSeqCount(2);
    EXPECT_EQ(1, unit->CheckDuplicateSeq(&mode, &e));
    EXPECT_EQ(Codes{0x5CA8}, FoundCodes());
    EXPECT_EQ(Params{"2"}, found[0].params);

    std::vector<Record> boards;
    // 3201 boards, each from Board() at (10, 10), with ten sequences counted on board 1.
    for (int i = 1; i <= 3201; ++i) boards.push_back(Board(std::to_string(i)));
    ASSERT_EQ(1, Build(Panel("250", "200", dup0), boards));
    for (int i = 0; i < 10; ++i) unit->IncrementPlaceSeqCount(1);
    EXPECT_EQ(1, unit->CheckDuplicateSeq(&mode, &e));
    EXPECT_EQ(Codes{0x5CA9}, FoundCodes());
    // The first param equals 3201 boards times 10 sequences, reported against the limit 32000.
    EXPECT_EQ((Params{"32010", "32000"}), found[0].params);
}

TEST_F(BoardDataTest, PaletteThicknessWithHeightMarks)
{
    ModuleSetup m;
    m.moduleType = "602";
    ErrRec e;
    // The GPBCOTH given here is overwritten by Panel with the same 1.6.
    ASSERT_EQ(1, Build(Panel("250", "200", {{"GPBCOTH", "1.6"}, {"GPBCOPLTH", "3.7"}}), {Board("1")}, m));
    EXPECT_EQ(1, unit->CheckPanelPaletteThickness(&e));
    EXPECT_TRUE(found.empty());  // no height marks
    CUnitBoardData* front = CUnitBoardData::GetInstance(0);
    ASSERT_NE(nullptr, front);
    // The value kept in board unit 0 is the panel thickness minus the palette thickness, 1.6 - 3.7
    // = -2.1; EXPECT_NEAR allows for the rounding of the subtraction.
    EXPECT_NEAR(1.6 - 3.7, front->GetPanelThicknessAbovePalette(), 1e-9);
}

// Thickness above the palette beyond 2.000 mm, with the panel height sensor
// and height marks in the job area's mark data.
TEST_F(BoardDataTest, PaletteThicknessDifferenceWithHeightMarks)
{
    ModuleSetup m;
    m.moduleType = "602";
    // PanelHeightSensor "2" is written to the module's GENERAL record.
    m.panelHeightSensor = "2";
    ErrRec e;
    ASSERT_EQ(1, Build(Panel("250", "200", {{"GPBCOPLTH", "3.7"}}), {Board("1")}, m));
    EXPECT_EQ(1, unit->CheckPanelPaletteThickness(&e));
    // Even with the sensor set, no finding while the mark data has no height marks.
    EXPECT_TRUE(found.empty());  // no height marks
    // Gives the mark data of area 0 height marks, so the next check compares the thickness.
    CUnitCoreMarkSeq::GetInstance(0)->SetHeightMarkCountsForTest(0, 1);
    EXPECT_EQ(1, unit->CheckPanelPaletteThickness(&e));
    ASSERT_EQ(Codes{0x5316}, FoundCodes());
    // 1.6 - 3.7 = -2.10 is beyond 2.000 and reported with two decimals.
    EXPECT_EQ(Params{"-2.10"}, found[0].params);

    found.clear();
    ASSERT_EQ(1, Build(Panel("250", "200", {{"GPBCOPLTH", "3.6"}}), {Board("1")}, m));
    EXPECT_EQ(1, unit->CheckPanelPaletteThickness(&e));
    // 1.6 - 3.6 = -2.000 sits on the limit and is not reported.
    EXPECT_TRUE(found.empty());  // -2.000 is within
}

}  // namespace
