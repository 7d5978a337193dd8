// Module-configuration report texts (family 0x54) and the conditional parts
// of the row language they use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "ReportRow.h"

namespace {

using Lines = std::vector<std::string>;

// Twenty spaces, the indent of the bare head type lines in 0x545B and 0x5483.
const std::string kBlank20(20, ' ');

class ModuleReportTest : public testhost::ReportTestBase {
protected:
    void SetUp() override
    {
        ReportTestBase::SetUp();
        Side(0);
    }
    // The side, line and model lines of a "%s" / "    %s" / "        %s" context.
    static Lines Ctx(const char* side = "Top")
    {
        // Matches the three context lines printed after the header for a side, "LINE-1" and
        // "MODEL-A".
        return {std::string("L:") + side, "L:    LINE-1", "L:        MODEL-A"};
    }
    static Lines Join(std::initializer_list<Lines> parts)
    {
        Lines out;
        // Concatenates the parts in order, so the expected lines read top to bottom as printed.
        for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

ReportParams WithCount(ReportParams p, int16_t count)
{
    // Replaces the count taken from the listed parameters. For example, two listed values with a
    // count of 1 make n equal 1.
    p.count = count;
    return p;
}

}  // namespace

TEST_F(ModuleReportTest, RepresentativeRows)
{
    // Each case names the row feature it shows. Examples: an empty tested parameter prints "Null"
    // while an untested one prints nothing; a stored "%%" and a parameter holding "%s" are printed
    // unchanged; 0x5409 prints "Null" even though p1 is given.
    struct Case {
        const char* what;
        uint32_t code, sub;
        ReportParams params;
        Lines lines;
    } cases[] = {
        {"local error", 0x5404, 205, {},
         {"E:Error : 80005404", "L:Local PC processing error", "L:    SubError : 000000CD"}},
        {"plain error, tested parameter empty", 0x540B, 0, {""},
         Join({{"E:Error : 8000540B"}, Ctx(),
               {"L:            Configuration", "L:                Process Options",
                "L:                    Area Tolerance : Null", "L:                    Permissible range : 0.0 to 10.0 mm"}})},
        {"plain error, untested parameter empty", 0x541D, 0, {""},
         Join({{"E:Error : 8000541D"}, Ctx(),
               {"L:            Configuration", "L:                Process Options",
                "L:                    Use Auto Backup Pin : ",
                "L:                    Permissible range : 0 or 1.  Yes : 1, No : 0"}})},
        {"range line sent as loaded", 0x5416, 0, {"12.5"},
         Join({{"E:Error : 80005416"}, Ctx(),
               {"L:            Configuration", "L:                Process Options",
                "L:                    Softlanding Speed : 12.5",
                "L:                    Permissible range : 0.0 to 10.0%%"}})},
        {"text the table lacks", 0x5448, 0, {"3"},
         Join({{"E:Error : 80005448"}, Ctx(),
               {"L:            Configuration", "L:", "L:                    Conveyor Type : 3",
                "L:                    Permissible range : 0 to 2.  Standard : 0, Single S : 1, Extended Conveyor : 2"}})},
        {"item between heading and range", 0x5474, 0, {"FAMILY-7"},
         Join({{"E:Error : 80005474"}, Ctx(),
               {"L:            Configuration", "L:                Process Options",
                "L:                    Prod Family Name : FAMILY-7",
                "L:                    Permissible range : 1 to 24 characters"}})},
        {"fixed item line", 0x5409, 0, {"7", "x"},
         Join({{"E:Error : 80005409"}, Ctx(),
               {"L:            Configuration", "L:                General", "L:                    MachineType : Null",
                "L:                    Permissible range : 1 or 2.  7316 : 1, JUV : 2"}})},
        {"labelled context", 0x5422, 0, {"1", "00012"},
         {"E:Error : 80005422", "L:Top", "L:    Line name(LINE-1)", "L:        Model name(MODEL-A)",
          "L:            Configuration", "L:                Process Options", "L:                    Stage No : 1",
          "L:                    Slot  No : 00012",
          "L:                    The reject parts conveyor for this parts must be existed in the '[Machine "
          "Configuration] - [Feeder Setup] - [Feeder Name]'."}},
        {"quotes in texts", 0x544A, 0, {"QB"},
         Join({{"E:Error : 8000544A"}, Ctx(),
               {"L:            Configuration", "L:                Modules", "L:                    Tray Feeder : QB",
                "L:                    Adapter : None",
                "L:                    \"None\" cannot adaptor kind of tray feeder M be selected.",
                "L:                    Permissible range : \"2inch\", \"3inch\", \"4inch(Standard)\", "
                "\"4inch(Custom)\""}})},
        {"second head given", 0x545B, 0, {"W57", "W56"},
         Join({{"E:Error : 8000545B"}, Ctx(),
               {"L:            Configuration", "L:                Modules", "L:" + kBlank20 + "W57",
                "L:" + kBlank20 + "W56",
                "L:                        Head specified that cannot pickup from a tray feeder."}})},
        {"no second head", 0x5483, 0, {"W57", "NULL"},
         Join({{"E:Error : 80005483"}, Ctx(),
               {"L:            Configuration", "L:                Modules", "L:" + kBlank20 + "W57",
                "L:                        Head specified that cannot pickup from a Single Vibratory Stick "
                "Feeder."}})},
        {"filler without placeholder", 0x5480, 0, {"3"},
         Join({{"E:Error : 80005480"}, Ctx(), {"L:            Configuration", "L:                This device does not support."}})},
        {"counted warning", 0x5465, 0, {"x", "Low", "High"},
         Join({{"W:Warning : 80005465"}, Ctx(),
               {"L:            Configuration", "L:                Process Options",
                "L:                    Conveyance Speed :       Low", "L:                    Speed After Decelerate : High",
                "L:                    It is not possible to raise the speed after deceleration above the standard "
                "panel conveyance speed.",
                "L:                    Disables the speed after deceleration and uses the standard panel conveyance "
                "speed."}})},
        {"blank last line", 0x5451, 0, {"a", "b", "c", "d", "F1"},
         Join({{"E:Error : 80005451", "L:Top", "L:    Line name(LINE-1)", "L:        Model name(MODEL-A)"},
               {"L:            Configuration", "L:                Modules", "L:                    1 - Head Type : a",
                "L:                    2 - Head Type : b", "L:                    1 - Stage Type : c",
                "L:                    2 - Stage Type : d", "L:                FeederSetup",
                "L:                    FeederID : F1",
                "L:                    The above head and device combination cannot be used with Tray Parts .",
                "L:                    Allocate the tray parts to other Module.", "L: "}})},
        {"parameter as its own line", 0x54FD, 0, {"3", "100%% of %s %d"},
         {"E:Error : 800054FD", "L:Top or Bottom", "L:    Line Name(LINE-1)", "L:        Model Name(MODEL-A)",
          "L:            Configuration",
          "L:                 Single Stick Feeder cannot be used on module 3 (incompatible module type).",
          "L:100%% of %s %d"}},
        {"machine type of the job family", 0x5420, 0, {}, {"E:Error : 80005420", "L:Unable to specify machine type."}},
    };
    // Each case compares the whole report, header included.
    for (const Case& c : cases) EXPECT_EQ(c.lines, Report(c.code, c.sub, c.params)) << c.what;
}

TEST_F(ModuleReportTest, HeadTypeRangeLinesAreStoredTexts)
{
    // A head type of "99" still prints the stored range text.
    Lines lines = Report(0x540F, 0, {"99"});
    ASSERT_EQ(9u, lines.size());
    EXPECT_EQ("L:                    Head Type 1 : 99", lines[6]);
    EXPECT_EQ("L:                    Permissible range : 1 to 20 or 101 or 305. None : 0, W73 : 1, W59 : 2, W56 : 3, "
              "W57 : 4, \xEF\xBC\xB1"
              "56 : 5, KQ : 6, W73R : 7, W53 : 8, W73WR : 9, Y56 : 10, ",
              lines[7]);
    EXPECT_EQ("L:                    W56R : 11, Z73 : 12, W59F : 13, WV57 : 14, W36 : 15, W57Q : 16, W53Q : 17, "
              "W56RQ : 18, Y56Q : 19, BG : 20, YN : 101, XW7-75 : 305",
              lines[8]);
}

TEST_F(ModuleReportTest, ContextFollowsTheSide)
{
    auto context = [&] {
        Lines lines = Report(0x5406, 0);
        lines.resize(4);
        return Lines(lines.begin() + 1, lines.end());
    };
    // Side 1 prints "Bottom" on the first context line.
    Side(1);
    EXPECT_EQ(Ctx("Bottom"), context());
    // 0x54FD prints "Top or Bottom" whatever the side.
    EXPECT_EQ("L:Top or Bottom", Report(0x54FD, 0, {"1", ""}).at(1));
    // Restores side 0, showing that the context line follows each new side setting.
    Side(0);
    EXPECT_EQ(Ctx("Top"), context());
}

TEST_F(ModuleReportTest, RejectConveyorHeaderDependsOnTheHead)
{
    const Lines body = Join({Ctx(),
                             {"L:            Configuration", "L:                Process Options",
                              "L:                    Head Type 2 : Reject parts conveyor not suitable.",
                              "L:                    Permissible range : W57, W57Q, W53, W53Q, KQ, BG(R7) : L,M  W56, "
                              "W56R, W56RQ, Q56, Y56, Y56Q, W59F, BG(J6) : M"}});
    // Only p2 equal to exactly "BG(J6)" with a count other than 1 gives a warning header. Extra
    // characters or a count of 1 give an error. The body is the same in every case.
    struct Case {
        ReportParams params;
        const char* header;
    } cases[] = {
        {{"2", "BG(J6)"}, "W:Warning : 8000541C"},
        {{"2", "BG(R7)"}, "E:Error : 8000541C"},
        {{"2", "BG(J6)x"}, "E:Error : 8000541C"},
        {WithCount({"2", "BG(J6)"}, 1), "E:Error : 8000541C"},
    };
    for (const Case& c : cases) {
        const int16_t module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
        Lines expected = Join({{c.header}, body});
        EXPECT_EQ(expected, Report(0x541C, 0, c.params)) << c.params.p[1] << " n=" << c.params.count;
        // The count rises by one whether the header is a warning or an error.
        EXPECT_EQ(module + 1, engine->ModuleErrorCount());  // counted either way
        EXPECT_EQ(run + 1, engine->RunErrorCount());
    }
}

TEST_F(ModuleReportTest, PanelStoppingOffsetBlocks)
{
    // The report opens with the panel size taken from p1, followed by the context and the Modules
    // heading.
    const Lines head = Join({{"E:Error : 80005450", "L:General", "L:    Panel Information", "L:        Size X : 330.0[mm]"},
                             Ctx(), {"L:            Configuration", "L:                Modules"}});
    const Lines offset = {"L:                    Panel Stopping Position Offset : 1.0"};
    const Lines offset2 = {"L:                    Panel Stopping Position Offset2 : 5.0"};
    const Lines fixed = {"L:                    The value which cannot be specified for the current panel size.",
                         "L:                    Correct the value so that it is within the permissible range."};
    const Lines range = {"L:Permissible range for the Panel Stopping Position Offset", "L:    Max. value : 3.0[mm]",
                         "L:    Min. value : 4.0[mm]"};
    const Lines range2 = {"L:Permissible range for the Panel Stopping Position Offset2", "L:    Max. value : 6.0[mm]",
                          "L:    Min. value : 7.0[mm]"};
    // p8 to p10 decide which offset and range blocks appear. "NONE" everywhere gives the first
    // offset only. "LONG" with "VIEW2" gives the second, and with both views gives both. "LONG"
    // with neither view leaves only the fixed lines.
    struct Case {
        const char *p8, *p9, *p10;
        Lines lines;
    } cases[] = {
        {"NONE", "NONE", "NONE", Join({head, offset, fixed, range})},
        {"LONG", "NONE", "VIEW2", Join({head, offset2, fixed, range2})},
        {"LONG", "VIEW1", "VIEW2", Join({head, offset, offset2, fixed, range, range2})},
        {"LONG", "VIEW1", "NONE", Join({head, offset, fixed, range})},
        {"LONGX", "VIEW1x", "VIEW2y", Join({head, offset, offset2, fixed, range, range2})},  // first characters only
        {"LONG", "NONE", "NONE", Join({head, fixed})},
    };
    // The offsets come from p2 and p5, and the maximum and minimum values from p3/p4 and p6/p7.
    for (const Case& c : cases)
        EXPECT_EQ(c.lines, Report(0x5450, 0, {"330.0", "1.0", "3.0", "4.0", "5.0", "6.0", "7.0", c.p8, c.p9, c.p10}))
            << c.p8 << " " << c.p9 << " " << c.p10;
}

TEST_F(ModuleReportTest, CodesWithoutRowsAreSilentButCounted)
{
    // Each of these codes prints nothing but still counts once in each counter.
    for (uint32_t code : {0x5400u, 0x5403u, 0x5405u, 0x548Au, 0x5413u}) {
        const int16_t module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
        EXPECT_TRUE(Report(code, 0, {"x"}).empty()) << std::hex << code;
        EXPECT_EQ(module + 1, engine->ModuleErrorCount()) << std::hex << code;
        EXPECT_EQ(run + 1, engine->RunErrorCount()) << std::hex << code;
    }
    const int16_t run = engine->RunErrorCount();
    // A counted warning adds one to the run count even though it is not an error.
    Report(0x5464, 0);  // counted warning
    EXPECT_EQ(run + 1, engine->RunErrorCount());
}

TEST_F(ModuleReportTest, LongParameterLineIsCut)
{
    const std::string tail(400, 'x');
    Lines lines = Report(0x54FD, 0, {"1", tail.c_str()});
    ASSERT_FALSE(lines.empty());
    // The parameter line keeps kLineSize - 1 characters after its "L:" prefix.
    EXPECT_EQ("L:" + std::string(CDataCheckEngine::kLineSize - 1, 'x'), lines.back());
}

TEST_F(ModuleReportTest, ConditionalHeaderAndWarningRows)
{
    // The first condition that holds chooses the header: "W" gives a warning that lowers the run
    // count, "C" gives a warning that leaves it unchanged, and any other value gives an error
    // header.
    static const ReportRow row = {0x5401, ReportKind::Error,
                                  "?p1 == 'W': header warning / ?p1 == 'C': header counted warning / 450"};
    ErrRec rec{0x5401, 0};
    struct Case {
        const char* p1;
        const char* header;
        // taken is how far the run count should fall for the case. Writing a row directly does not
        // raise the count for an error header.
        int taken;
    } cases[] = {{"W", "W:Warning : 80005401", 1}, {"C", "W:Warning : 80005401", 0}, {"E", "E:Error : 80005401", 0}};
    for (const Case& c : cases) {
        const int16_t run = engine->RunErrorCount();
        // Clears between cases so that Texts holds only this row's output.
        testhost::Clear();
        WriteReportRow(*engine, &rec, {c.p1}, row);
        EXPECT_EQ((Lines{c.header, "L:Local PC processing error"}), testhost::Texts()) << c.p1;
        EXPECT_EQ(run - c.taken, engine->RunErrorCount()) << c.p1;
    }
}

TEST(ReportRows, Conditions)
{
    struct Case {
        const char* condition;
        ReportParams params;
        bool holds;
    } cases[] = {
        {"p2 == 'NULL'", {"a", "NULL"}, true},
        {"p2 == 'NULL'", {"a", "NULLX"}, false},
        {"p2 != 'NULL'", {"a", ""}, true},
        {"p2 != 'NULL'", {"a"}, true},
        {"p1 ^= 'LONG'", {"LONGER"}, true},
        {"p1 ^= 'LONG'", {"LON"}, false},
        {"!p1 ^= 'LONG'", {""}, true},
        {"n >= 2", {"a", "b"}, true},
        {"n >= 2", {"a"}, false},
        {"n < 1", {}, true},
        {"n == 3 & p3 == 'c'", {"a", "b", "c"}, true},
        {"n == 3 & p3 == 'c'", {"a", "b", "d"}, false},
        {"p1 == 'a, b: c & d'", {"a, b: c & d"}, true},
        {"!!p1 == 'x'", {"x"}, true},
    };
    for (const Case& c : cases) {
        std::vector<ReportLine> lines;
        std::string error;
        const std::string spec = std::string("?") + c.condition + ": 12";
        ASSERT_TRUE(ParseReportLines(spec.c_str(), lines, &error)) << spec << ": " << error;
        // A condition and its line make exactly one ReportLine.
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.holds, ConditionHolds(lines[0].when, c.params)) << c.condition;
    }
    // Names may be defined after their use; a named condition negates as a whole.
    std::vector<ReportLine> lines;
    ASSERT_TRUE(ParseReportLines("?!A: 12 / ?A & n > 1: 13 / where A = p1 == 'x' & p2 == 'y'", lines));
    ASSERT_EQ(2u, lines.size());
    // A holds for "x"/"y", so "!A" is false. With "z" as p2, A fails and "!A" holds.
    EXPECT_FALSE(ConditionHolds(lines[0].when, {"x", "y"}));
    EXPECT_TRUE(ConditionHolds(lines[0].when, {"x", "z"}));
    EXPECT_TRUE(ConditionHolds(lines[1].when, {"x", "y"}));
    // A count of 1 fails "n > 1" although A holds.
    EXPECT_FALSE(ConditionHolds(lines[1].when, WithCount({"x", "y"}, 1)));
}

TEST(ReportRows, MalformedConditionsAreRefused)
{
    // Each spec must be refused, for example: an unquoted text value, a name X that no "where"
    // defines, a missing colon, an empty condition or line, "^=" on n, p17, a single "=", a header
    // line after a plain line, an unknown header word, a name defined twice, and "==" in a
    // definition.
    for (const char* spec :
         {"?p2 == NULL: 12", "?X: 12", "?p2 == 'a' 12", "?: 12", "?p2 == 'a':", "?n ^= '2': 12", "?n >= x: 12",
          "?p17 == 'a': 12", "?p1 = 'a': 12", "12 / ?n >= 2: header warning", "?n >= 2: header nonsense",
          "where a = n >= 1 / 12", "where A = n >= 1 / where A = n >= 2 / 12", "where A == n / 12", "p1 <- p2"}) {
        std::vector<ReportLine> lines;
        EXPECT_FALSE(ParseReportLines(spec, lines)) << spec;
    }
}

TEST_F(ModuleReportTest, PartPresenceHeaderFollowsTheSubCode)
{
    const std::string kLast3723 =
        "L:    The part height exceeds that for which the part presence detection function can be used.";
    int16_t module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
    // Sub 23016 gives a counted error.
    EXPECT_EQ((Lines{"E:Error : 80005463", "L:Shape Data : S1", kLast3723}), Report(0x5463, 23016, {"S1"}));
    EXPECT_EQ(module + 1, engine->ModuleErrorCount());
    EXPECT_EQ(run + 1, engine->RunErrorCount());
    module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
    // Any other sub gives a warning that leaves both counters unchanged, while the lines stay the
    // same.
    EXPECT_EQ((Lines{"W:Warning : 80005463", "L:Shape Data : S1", kLast3723}), Report(0x5463, 0, {"S1"}));
    EXPECT_EQ(module, engine->ModuleErrorCount());
    EXPECT_EQ(run, engine->RunErrorCount());
    // 0x54CB with the same sub ends on a longer, revision-specific text.
    EXPECT_EQ("L:    The part height exceeds that for which the part presence detection function can be used for "
              "revision 1 of the Y56 head.",
              Report(0x54CB, 23016, {"S1"}).back());
}

TEST_F(ModuleReportTest, ProtrusionLinesFollowTheSubCodeBits)
{
    const std::string kLeft = "L:                    Protrusion Amount (Left) : 1.0";
    const std::string kRight = "L:                    Protrusion Amount (Right) : 2.0";
    struct Case {
        uint32_t sub;
        bool left, right;
    } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {0, false, false}, {0x30004, false, false}};
    for (const Case& c : cases) {
        const Lines lines = Report(0x54C1, c.sub, {"1.0", "2.0", "300.0", "4.0", "NULL"});
        EXPECT_EQ(c.left, std::find(lines.begin(), lines.end(), kLeft) != lines.end()) << c.sub;
        EXPECT_EQ(c.right, std::find(lines.begin(), lines.end(), kRight) != lines.end()) << c.sub;
        // p5 "NULL" ends the report on the first offset. A real value ends it on "Offset 2".
        EXPECT_EQ("L:                            Panel Stopping Position Offset : 4.0", lines.back()) << c.sub;
    }
    EXPECT_EQ("L:                            Panel Stopping Position Offset 2 : 5.0",
              Report(0x54C1, 0, {"1.0", "2.0", "300.0", "4.0", "5.0"}).back());
}

TEST_F(ModuleReportTest, ChosenClosingLines)
{
    // Only the exact upper-case "NULL" in p2 drops a line; "null" and an empty p2 keep nine lines.
    EXPECT_EQ(8u, Report(0x5487, 0, {"W57", "NULL"}).size());
    EXPECT_EQ(9u, Report(0x5487, 0, {"W57", "null"}).size());
    EXPECT_EQ(9u, Report(0x5487, 0, {"W57", ""}).size());
    const std::string larger = Report(0x54AD, 0, {"0", "1", "2"}).back();
    // p1 "0" chooses a different closing line than "1"; an empty p1 gives the same line as "1".
    EXPECT_NE(larger, Report(0x54AD, 0, {"1", "1", "2"}).back());
    EXPECT_EQ(Report(0x54AD, 0, {"", "1", "2"}).back(), Report(0x54AD, 0, {"1", "1", "2"}).back());
    EXPECT_EQ(8u, Report(0x545C, 0, {"W56", "NULL", "B", "R", "P", "S", "1"}).size());
    EXPECT_EQ(9u, Report(0x54A5, 0, {"C1", "C2", "PN", "SD"}).size());  // stops after the first camera line
    // With p2 "NULL", 0x5447 prints eleven lines.
    EXPECT_EQ(11u, Report(0x5447, 0, {"C1", "NULL", "PN", "SD"}).size());
}
