// The report composer, the row interpreter and the job-level texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "ReportFixture.h"
#include "ReportRow.h"

namespace {

using Lines = std::vector<std::string>;

class ReportTest : public testhost::ReportTestBase {};

}  // namespace

// Each case checks the whole output of one job-level code: the sub-error prints as eight hex
// digits (205 becomes 000000CD), the code gets the 8000 prefix, and an empty third parameter of
// 0x2108 prints as Group Root.
TEST_F(ReportTest, JobLevelRows)
{
    // The code and sub form the error record given to Report; lines lists every output line in
    // order, each tagged E: or L: for its output.
    struct Case {
        uint32_t code, sub;
        ReportParams params;
        Lines lines;
    } cases[] = {
        {0x2108, 205, {"JOB1", "A", ""},
         {"E:Error : 80002108", "L:SubErr: 000000CD", "L:Job server processing error", "L:    Open error",
          "L:    Job name : JOB1", "L:    Revision : A", "L:    Group : Root"}},
        {0x2108, 0, {"J", "B", "GRP"},
         {"E:Error : 80002108", "L:SubErr: 00000000", "L:Job server processing error", "L:    Open error",
          "L:    Job name : J", "L:    Revision : B", "L:    Group : GRP"}},
        {0x210E, 0xD2, {}, {"E:Error : 8000210E", "L:Local PC processing erro", "L:    SubError : 000000D2"}},
        {0x2102, 0, {"53"},
         {"E:Error : 80002102", "L:Job name", "L:    Current character count : 53 characters",
          "L:    Character limit : 51 characters or less"}},
        {0x2130, 0, {"ABC-123", "ABC-123"},
         {"E:Error : 80002130", "L:Part Data : ABC-123", "L:    There is no ABC-123 data in the job server."}},
        {0x2149, 0, {"LIST1", "LIST1"},
         {"E:Error : 80002149", "L:AVL Name : LIST1", "L:There is no LIST1 data in the job server."}},
        {0x2150, 0, {},
         {"E:Error : 80002150", "L:Job structure error",
          "L: No Glue sequence data exists in the [Coordinate] - [Glue] tab settings."}},
        {0x213F, 0x1F, {}, {"E:Error : 8000213F", "L:Fiducial mark allocation error", "L:    SubError : 0000001F"}},
        {0x2148, 0, {}, {"E:Error : 80002148", "L:Unable to specify machine type."}},
    };
    // The code is streamed in hex so that a failing case names the code it checked.
    for (const Case& c : cases) EXPECT_EQ(c.lines, Report(c.code, c.sub, c.params)) << std::hex << c.code;
}

// Among the sides tried, only side 0 prints Top on the second line; side 1 and side 7 both print
// Bottom.
TEST_F(ReportTest, SideLineFollowsTheJob)
{
    Side(1);
    Lines lines = Report(0x2165, 0, {"AP1"});
    // Checks the size before indexing so a short output fails here instead of reading past the
    // end.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("L:Bottom", lines[1]);
    Side(0);
    EXPECT_EQ("L:Top", Report(0x2165, 0, {"AP1"}).at(1));
    Side(7);
    EXPECT_EQ("L:Bottom", Report(0x2165, 0, {"AP1"}).at(1));
}

// Four calls are made, and each adds one to the run count even when it prints nothing, so both
// counters rise by exactly four.
TEST_F(ReportTest, ComposerCountsEveryFinding)
{
    int16_t before = engine->RunErrorCount();
    EXPECT_TRUE(Report(0x215C, 0).empty());        // no writer: counted, silent
    EXPECT_TRUE(Report(0x813E5707, 0).empty());    // multi-lane code without a row, not the feeder family
    EXPECT_TRUE(Report(0x71000111, 0).empty());    // engine code: no family
    Report(0x2109, 1);
    EXPECT_EQ(before + 4, engine->RunErrorCount());
    EXPECT_EQ(4, engine->ModuleErrorCount());
    // A code whose high byte no family takes gives back that byte with a zero low byte: 0x5F25
    // returns 0x5F00.
    ErrRec rec{0x5F25, 0};  // no family takes 0x5F
    EXPECT_EQ(0x5F00, engine->ComposeErrorReport(&rec, {}));
}

TEST_F(ReportTest, AliasShowsTheCodeItIsGiven)
{
    // The alias prints its own code, 80005420, with the text that 0x2148 prints in JobLevelRows.
    EXPECT_EQ((Lines{"E:Error : 80005420", "L:Unable to specify machine type."}), Report(0x5420, 0));
}

TEST_F(ReportTest, WarningRowsAndTheNullRule)
{
    static const ReportRow warn = {0x580F, ReportKind::Warning, "2783 / 31 <- p1 (Null) / 31 <- p2"};
    static const ReportRow counted = {0x580F, ReportKind::CountedWarning, "2783 [E]"};
    ErrRec rec{0x580F, 0};
    // The composer counts the code first, so a warning row can be seen to take one back off the
    // run count.
    engine->ComposeErrorReport(&rec, {});  // counted once by the composer
    int16_t run = engine->RunErrorCount();
    // Clears the captured texts so that only the row's own lines are compared.
    testhost::Clear();
    WriteReportRow(*engine, &rec, {"", ""}, warn);
    EXPECT_EQ(run - 1, engine->RunErrorCount());
    // The (Null) rule prints Null for the empty p1, while p2, also empty, prints as empty.
    EXPECT_EQ((Lines{"W:Warning : 8000580F", "L:    Internal data check error.", "L:    Group : Null",
                     "L:    Group : "}),
              testhost::Texts());
    testhost::Clear();
    WriteReportRow(*engine, &rec, {}, counted);
    // The counted warning leaves the run count where the first warning row left it, and its [E]
    // sends the text to the error output.
    EXPECT_EQ(run - 1, engine->RunErrorCount());
    EXPECT_EQ((Lines{"W:Warning : 8000580F", "E:    Internal data check error."}), testhost::Texts());
}

TEST_F(ReportTest, ContextAndLocalErrorRows)
{
    static const ReportRow local = {0x5707, ReportKind::LocalError, "2781 / sub"};
    static const ReportRow ctx = {0x5401, ReportKind::None, "ctx 30 / 13 <- short(p1)"};
    Side(0);
    ErrRec rec{0x5707, 205};
    testhost::Clear();
    // A local error prints the sub-error 205 as 000000CD on its own line.
    WriteReportRow(*engine, &rec, {}, local);
    EXPECT_EQ((Lines{"E:Error : 80005707", "L:    Unable to designate satellite DLL, proceeding in English.",
                     "L:    SubError : 000000CD"}),
              testhost::Texts());
    testhost::Clear();
    WriteReportRow(*engine, &rec, {"00012-3"}, ctx);
    // A row of kind None prints no Error header, only its context lines.
    EXPECT_EQ((Lines{"L:    Revision : Top", "L:    Group : LINE-1", "L:Root", "L:Top"}), testhost::Texts());
}

TEST(ReportRows, ShortSlotForm)
{
    struct Case {
        const char* slot;
        const char* expected;
    } cases[] = {{"00012-3", "12-3"}, {"00002-3", "2"}, {"00012", "12"}, {"000x5", "x5"}, {"0001", ""}, {"", ""}};
    for (const Case& c : cases) {
        char out[8];
        // The output buffer holds 8 characters, which is room for the longest expected result.
        ShortenSlotText(c.slot, out, sizeof out);
        EXPECT_STREQ(c.expected, out) << c.slot;
    }
}

TEST(ReportRows, MalformedSpecsAreRefused)
{
    // The parser must return false for each of these specs, whether the line number is missing or
    // the parameter is one it does not take.
    for (const char* spec : {"abc", "12 <- p17", "12 <- q1", "ctx x", "0", "12 <- short(p)"}) {
        std::vector<ReportLine> lines;
        EXPECT_FALSE(ParseReportLines(spec, lines)) << spec;
    }
}
