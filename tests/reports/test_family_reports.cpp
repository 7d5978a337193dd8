// Rows of the report families whose lines depend on the record or on the
// parameters' values, and codes without a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "ReportRow.h"

namespace {

using Lines = std::vector<std::string>;

// Every test starts on side 0, so context lines print as "Top", followed by the line "LINE-1" and
// the model "MODEL-A" that Side always sets.
class FamilyReportTest : public testhost::ReportTestBase {
protected:
    void SetUp() override
    {
        // The base set-up runs first because Side dereferences engine to install the job context.
        ReportTestBase::SetUp();
        Side(0);
    }
    // Lines from the first one that starts with `from`.
    static Lines From(const Lines& lines, const std::string& from)
    {
        // The match is whole-line equality, not a prefix test, so `from` must be a complete
        // printed line. The slice runs from the first equal line to the end.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == from) return Lines(lines.begin() + static_cast<long>(i), lines.end());
        // With no equal line the result is empty, and the caller's comparison against its
        // non-empty expectation fails.
        return {};
    }
};

// Builds fifteen parameters, p1 to p15, where only p12 and p13 vary. p9, p10, p11, p14 and p15
// carry their own names, so each expected line shows which parameter it printed.
ReportParams PartSize(const char* p12, const char* p13)
{
    return {"B1", "R1", "3.0", "4.0", "p5", "p6", "p7", "p8", "P9", "P10", "P11", p12, p13, "P14", "P15"};
}

}  // namespace

TEST_F(FamilyReportTest, PermittedPartSizesFollowTheRuleAndTheHead)
{
    const std::string kX = "L:    Permitted part size in the X-direction : P9 [mm]";
    const std::string kY = "L:    Permitted part size in the Y-direction : P9 [mm]";
    const std::string kLong = "L:    Permitted part size in the long direction  : P10 [mm]";
    const std::string kShort = "L:    Permitted part size in the short direction : P11 [mm]";
    const std::string kDiagonal = "L:    Diagonal size: P14 [mm], and longest side: P15 [mm]";
    // Each case pairs a sub code and the p12/p13 values with the lines expected after the
    // "Permitted part sizes" heading. For example, sub 0 with "ALL"/"Y56" prints the diagonal line
    // before the long/short pair, while "Y56x" prints the X/Y pair instead, because p13 is
    // compared as a whole text. Sub 11 with "NONE"/"Y56" prints no size lines at all.
    struct Case {
        uint32_t sub;
        const char *p12, *p13;
        Lines tail;
    } cases[] = {
        {0, "ALL", "Y56", {kDiagonal, "L:Or", kLong, kShort}},
        {5, "ONE", "NONE", {kX, kY}},
        {0, "ALL", "Y56x", {kX, kY, "L:Or", kLong, kShort}},  // whole text compared
        {1, "NONE", "W73", {kLong, kShort, "L:Or", kDiagonal}},
        {11, "NONE", "Y56", {}},
        {4, "NONE", "Y56", {kDiagonal}},
    };
    for (const Case& c : cases) {
        // All rows share code 0x7102. Only the sub code and the two varying parameters change the
        // tail.
        const Lines lines = Report(0x7102, c.sub, PartSize(c.p12, c.p13));
        // These three lines come before every tail. Lines printed earlier, such as the header and
        // context, are cut off by From and are not compared.
        Lines expected = {"L:            This part size is unsupported", "L:", "L:Permitted part sizes"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        // The failure message names the case by its sub code and both parameters.
        EXPECT_EQ(expected, From(lines, "L:            This part size is unsupported"))
            << c.sub << " " << c.p12 << " " << c.p13;
    }
    // Code 0x7104 with sub 2 prints the X/Y pair from P10 and P11 rather than P9, one parameter
    // later than in 0x7102.
    const Lines offset = Report(0x7104, 2, PartSize("NONE", "NONE"));
    EXPECT_EQ((Lines{"L:Permitted part sizes", "L:    Permitted part size in the X-direction : P10 [mm]",
                     "L:    Permitted part size in the Y-direction : P11 [mm]"}),
              From(offset, "L:Permitted part sizes"));
}

// The holder id is read as a head number from its second character and a holder number from the
// rest. For example, "11005" gives head 1 and holder 5, with leading zeros dropped, and "1200"
// gives head 2 and holder 0. Ids too short for a part leave that part blank.
TEST_F(FamilyReportTest, HolderNumbersFromTheHolderId)
{
    struct Case {
        const char* id;
        const char* line;
    } cases[] = {
        {"11005", "L:                    Head No : 1    Holder No : 5"},
        {"12012", "L:                    Head No : 2    Holder No : 12"},
        {"11", "L:                    Head No : 1    Holder No : "},
        {"1", "L:                    Head No :     Holder No : "},
        {"", "L:                    Head No :     Holder No : "},
        {"1200", "L:                    Head No : 2    Holder No : 0"},
    };
    for (const Case& c : cases) {
        // p2 is supplied but empty, which prints as "Null" on the name line.
        const Lines lines = Report(0x560A, 0, {c.id, ""});
        ASSERT_EQ(9u, lines.size()) << c.id;
        EXPECT_EQ("E:Error : 8000560A", lines[0]);
        EXPECT_EQ(c.line, lines[6]) << c.id;
        EXPECT_EQ("L:                        Name : Null", lines[7]);
    }
    // Even with no parameters supplied, the row prints all nine lines.
    Lines none = Report(0x560A, 0, ReportParams{});
    EXPECT_EQ(9u, none.size());
}

TEST_F(FamilyReportTest, PlainRowsOfTheSmallFamilies)
{
    EXPECT_EQ((Lines{"E:Error : 80004003", "L:AVL", "L:    AVL-7", "L:        No INFORMATION data section exists."}),
              Report(0x4003, 0, {"AVL-7"}));
    EXPECT_EQ((Lines{"E:Error : 8000530B", "L:Tools", "L:    Panelize", "L:        Board No. : Null",
                     "L:        Permissible range : ZEP,ZEP8:0 to 2000. ZEP9:0 to 6000"}),
              Report(0x530B, 0, {""}));
    // p1 and p2 fill the text around "Err:", giving "Group Device Mode Err:7".
    EXPECT_EQ((Lines{"E:Error : 80009904", "L:Group Device", "L:    Group Device Mode Err:7"}),
              Report(0x9904, 0, {"Mode", "7"}));
    // The sub code is printed as eight uppercase hex digits: 205 becomes 000000CD.
    EXPECT_EQ((Lines{"E:Error : 80009902", "L:Local PC processing error", "L:    SubError : 000000CD"}),
              Report(0x9902, 205));
}

TEST_F(FamilyReportTest, CodesWithoutRowsAreSilentButCounted)
{
    // None of these codes has a row. Each must print nothing, yet still count once as a module
    // error and once as a run error.
    for (uint32_t code : {0x4006u, 0x4007u, 0x5318u, 0x5608u, 0x7101u, 0x5306u, 0x5708u, 0x5508u, 0x5E08u, 0xAB02u}) {
        // The counters are read before each report, so every code is checked for exactly one
        // increment.
        const int16_t module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
        EXPECT_TRUE(Report(code, 0, {"x"}).empty()) << std::hex << code;
        EXPECT_EQ(module + 1, engine->ModuleErrorCount()) << std::hex << code;
        EXPECT_EQ(run + 1, engine->RunErrorCount()) << std::hex << code;
    }
}

TEST_F(FamilyReportTest, LongAndMissingParametersAreCut)
{
    const std::string longText(400, 'y');
    const Lines lines = Report(0x9905, 0, {longText.c_str()});
    ASSERT_EQ(4u, lines.size());
    // The text after the two-character "L:" prefix is cut to 255 characters.
    EXPECT_EQ(255u, lines[2].size() - 2);
    // "    SysMode Error:" takes 18 of the 255 characters, leaving 237 of the 400 'y' characters.
    EXPECT_EQ("L:    SysMode Error:" + std::string(255 - 18, 'y'), lines[2]);
    // With no parameters, each placeholder prints as empty text rather than "Null".
    EXPECT_EQ((Lines{"E:Error : 80009906", "L:Group Device", "L:    SysMode:", "L:    Group Device Mode:"}),
              Report(0x9906, 0, ReportParams{}));
}

TEST(ReportRows, ConditionsOnTheRecordAndOnValues)
{
    // p2 is a null pointer and p3 an empty string, with a count of 3. "given" holds for p1 and for
    // the empty p3, but not for the null p2 or for p4, which lies beyond the count.
    ReportParams supplied = {"1", nullptr, ""};
    supplied.count = 3;
    struct Case {
        const char* condition;
        ReportParams params;
        ErrRec rec;
        bool holds;
    } cases[] = {
        {"sub == 23016", {}, {0x5463, 23016}, true},
        {"sub == 0x59E8", {}, {0x5463, 23016}, true},
        {"sub == 23016", {}, {0x5463, 0}, false},
        {"sub != 23016", {}, {0x5463, 0}, true},
        {"sub in 0 3 5", {}, {0x7102, 5}, true},
        {"sub in 0 3 5", {}, {0x7102, 4}, false},
        {"sub bit 0", {}, {0x54C1, 0x30001}, true},
        {"sub bit 1", {}, {0x54C1, 0x30001}, false},
        {"code == 0xAB35", {}, {0xAB35, 0}, true},
        {"code == 0xAB35", {}, {0x1AB35, 0}, false},
        {"int(p1) == 1", {"1"}, {}, true},
        {"int(p1) == 1", {"  +1x"}, {}, true},
        {"int(p1) == 0", {"x"}, {}, true},
        {"int(p1) == 0", {""}, {}, true},
        {"int(p1) >= 1 & int(p1) <= 4", {"5"}, {}, false},
        {"int(p1) == -2", {"-2"}, {}, true},
        {"int16(p1) == 0", {"65536"}, {}, true},
        {"int16(p1) == 0", {"0"}, {}, true},
        {"int16(p1) == 0", {"150"}, {}, false},
        {"int16(p1) == -1", {"65535"}, {}, true},
        {"int16(p1) == 1", {"131073"}, {}, true},
        {"given p1", supplied, {}, true},
        {"given p2", supplied, {}, false},
        {"given p3", supplied, {}, true},
        {"given p4", supplied, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<ReportLine> lines;
        std::string error;
        const std::string spec = std::string("?") + c.condition + ": 12";
        ASSERT_TRUE(ParseReportLines(spec.c_str(), lines, &error)) << spec << ": " << error;
        // The record is passed so that sub and code conditions can be evaluated; value conditions
        // ignore it.
        EXPECT_EQ(c.holds, ConditionHolds(lines[0].when, c.params, &c.rec)) << c.condition;
    }
    // The parser must refuse each of these: a text operator applied to sub, an empty or
    // non-numeric "in" list, bit 32, a code constant wider than 32 bits, the parameter indexes p17
    // and p0, an unclosed parenthesis, an unknown operand "q1", and "<" applied to sub.
    for (const char* spec : {"?sub ^= '1': 12", "?sub in: 12", "?sub in 1 x: 12", "?sub bit 32: 12",
                             "?code == 0x123456789: 12", "?int(p17) == 1: 12", "?int16(p0) == 1: 12",
                             "?int(p1 == 1: 12", "?given q1: 12",
                             "?sub < 3: 12"}) {
        std::vector<ReportLine> lines;
        EXPECT_FALSE(ParseReportLines(spec, lines)) << spec;
    }
}

TEST_F(FamilyReportTest, UncountedErrorAndCodeValue)
{
    // An UncountedError row still prints an error header, but lowers the run error count by one,
    // as checked below.
    static const ReportRow uncounted = {0x5F01, ReportKind::UncountedError, "450"};
    // The "<- codehigh" value prints a warning header carrying the high 16 bits of the code:
    // 0x857F5F01 gives 857F0000.
    static const ReportRow value = {0x5F02, ReportKind::None, "6757 [W] <- codehigh"};
    const int16_t run = engine->RunErrorCount();
    ErrRec rec{0x857F5F01, 0};
    // Clearing first leaves only this row's output in Texts.
    testhost::Clear();
    WriteReportRow(*engine, &rec, {}, uncounted);
    // The error header uses only the low 16 bits of the record's code after the 8000 prefix.
    EXPECT_EQ((Lines{"E:Error : 80005F01", "L:Local PC processing error"}), testhost::Texts());
    EXPECT_EQ(run - 1, engine->RunErrorCount());
    testhost::Clear();
    WriteReportRow(*engine, &rec, {}, value);
    EXPECT_EQ((Lines{"W:Warning : 857F0000"}), testhost::Texts());
}

TEST_F(FamilyReportTest, FeederRows)
{
    // Both codes print the same body and differ only in their header.
    for (uint32_t code : {0x5713u, 0x5723u}) {
        // Slot "00012" prints as 12, and the empty p2 prints as "Null".
        const Lines lines = Report(code, 0, {"00012", ""});
        ASSERT_EQ(9u, lines.size()) << std::hex << code;
        EXPECT_EQ((Lines{code == 0x5713 ? "E:Error : 80005713" : "E:Error : 80005723", "L:Top", "L:    LINE-1",
                         "L:        MODEL-A", "L:            Configuration", "L:                Feeder Setup",
                         "L:                    Slot No : 12", "L:                        Skip : Null",
                         "L:                        Permissible range : 0 or 1.  The feeder is skipped when set to 1."}),
                  lines);
    }
    const std::string headType2 = "L:                    Head Type2 : W57";
    // p3 supplies Head Type2 and p4 is the slot.
    const Lines with = Report(0x5720, 0, {"x", "W56", "W57", "00012", "1", "9"});
    EXPECT_NE(with.end(), std::find(with.begin(), with.end(), headType2));
    // With p3 exactly "NULL", the Head Type2 line is dropped and nothing else changes, so the
    // report is one line shorter.
    const Lines without = Report(0x5720, 0, {"x", "W56", "NULL", "00012", "1", "9"});
    EXPECT_EQ(with.size() - 1, without.size());
    EXPECT_EQ(without.end(), std::find(without.begin(), without.end(), "L:                    Head Type2 : NULL"));

    // In this row the slot is printed as stored, with leading zeros kept.
    const Lines packT = Report(0x572D, 0, {"00012", "3", "PackThick"});
    ASSERT_EQ(10u, packT.size());
    EXPECT_EQ("L:                    Slot : 00012", packT[6]);
    EXPECT_EQ("L:                    There are not enough slots for the tray thickness specified in [Package Data] - "
              "[Part Package Name] - [Package Information] - [Tray Thickness].",
              packT[7]);
    // p3 "Pack" gives seven lines, while "PackThick" and "ConfN" give ten.
    EXPECT_EQ(7u, Report(0x572D, 0, {"00012", "3", "Pack"}).size());
    EXPECT_EQ(10u, Report(0x572D, 0, {"00012", "3", "ConfN"}).size());

    // 0x5745 prints a warning that changes neither counter, while the error 0x5742 adds one to the
    // run count.
    const int16_t module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
    EXPECT_EQ("W:Warning : 80005745", Report(0x5745, 0).at(0));
    EXPECT_EQ(module, engine->ModuleErrorCount());
    EXPECT_EQ(run, engine->RunErrorCount());
    EXPECT_EQ("E:Error : 80005742", Report(0x5742, 0).at(0));
    EXPECT_EQ(run + 1, engine->RunErrorCount());
    Lines squeegee = Report(0x5722, 0);
    // Only the header, the title and the "E:" line that follows are compared.
    squeegee.resize(3);
    EXPECT_EQ((Lines{"E:Error : 80005722", "L:Machine Configuration check", "E:     Squeegee Height Range Over"}),
              squeegee);
}

TEST_F(FamilyReportTest, NestRowsThatChooseTheirLines)
{
    const std::string kHead = "L:                            Head number :2";
    const std::string kNick = "L:                            Nickname :N1";
    const std::string kChanger = "L:                                Nozzle Changer:Please set to C1";
    // With p1, p2 and p3 all given, the report ends with the head, nickname and changer lines.
    const Lines all = Report(0x5530, 0, {"N1", "2", "C1"});
    EXPECT_EQ((Lines{kHead, kNick, kChanger}), Lines(all.end() - 3, all.end()));
    const Lines nickOnly = Report(0x5530, 0, {"N1"});  // p2 and p3 not supplied
    // Leaving out p2 and p3 drops exactly two lines, and the nickname line then ends the report.
    EXPECT_EQ(all.size() - 2, nickOnly.size());
    EXPECT_EQ(kNick, nickOnly.back());
    const Lines emptyGiven = Report(0x5530, 0, {"N1", "", ""});  // supplied, though empty
    // Empty but supplied parameters keep both lines, so the choice depends on whether a parameter
    // is given, not on its text.
    EXPECT_EQ(all.size(), emptyGiven.size());

    // An empty nickname p1 omits the nickname line, so the shape data line comes last.
    const Lines noNick = Report(0x5531, 0, {"", "", "", "", "S5"});
    EXPECT_EQ("L:                        Shape Data : S5", noNick.back());
    EXPECT_EQ("L:                    No nozzle exists to enable production for the this part. Refer to the error code "
              "for details because conditions differ for each head type.",
              noNick[noNick.size() - 2]);
    const Lines nick = Report(0x5531, 0, {"NK", "", "", "", "S5"});
    // With a nickname, one line is added at the end, and it carries a trailing space.
    EXPECT_EQ("L:                            Nickname :NK ", nick.back());
    EXPECT_EQ(noNick.size() + 1, nick.size());

    // A non-empty p2 prints the spec name line; an empty p2 prints the diameter limits from p3 and
    // p4 instead.
    EXPECT_EQ("L:                    Spec Name : SPEC", Report(0x5533, 0, {"S", "SPEC", "1", "2"}).back());
    EXPECT_EQ("L:                   Minimum diameter:1 Maximum diameter:2", Report(0x5533, 0, {"S", "", "1", "2"}).back());
}

TEST_F(FamilyReportTest, MarkRowsThatChooseTheirLines)
{
    EXPECT_EQ("L:            3 fiducial mark sequences are used by this placement module.", Report(0x5E04, 0, {"3"}).at(4));
    // p1 "LONGX" prints two lines more than "LON"; the shorter form ends with the permissible
    // range.
    const Lines two = Report(0x5E1F, 0, {"LONGX"});
    const Lines one = Report(0x5E1F, 0, {"LON"});
    EXPECT_EQ(9u, two.size());
    EXPECT_EQ(7u, one.size());
    EXPECT_EQ("L:            Permissible range : 1 or less", one.back());

    // p9 ("2nd") and p10 ("MARKS") select the two-area form, whose X ranges come from p7/p8 and
    // p11/p12.
    const ReportParams base = {"B", "R", "M", "S", "S1", "S2", "1", "2", "2nd", "MARKS", "3", "4"};
    const Lines both = Report(0x5E2E, 0, base);
    EXPECT_EQ((Lines{"L:                    Sub Mark2 : S2",
                     "L:                    First area possible X-position range: 1 to 2 [mm]",
                     "L:                    Second area possible X-position range: 3 to 4 [mm]"}),
              Lines(both.end() - 3, both.end()));
    ReportParams single = base;
    // The array is zero-based, so p[8] and p[9] are p9 and p10.
    single.p[8] = "1st";
    single.p[9] = "MAR";
    const Lines plain = Report(0x5E2E, 0, single);
    // The single-area form prints "-" for Sub Mark2 and one range line built from p7 and p8.
    EXPECT_EQ((Lines{"L:                    Sub Mark2 : -", "L:                    Possible X-position range: 1 to 2 [mm]"}),
              Lines(plain.end() - 2, plain.end()));

    const int16_t run = engine->RunErrorCount();
    // 0x5E38 warns without counting, while the warning 0x5E3A adds one to the run count.
    EXPECT_EQ("W:Warning : 80005E38", Report(0x5E38, 0).at(0));
    EXPECT_EQ(run, engine->RunErrorCount());
    EXPECT_EQ("W:Warning : 80005E3A", Report(0x5E3A, 0).at(0));
    EXPECT_EQ(run + 1, engine->RunErrorCount());
}

TEST_F(FamilyReportTest, MultiLaneRowsByLaneCount)
{
    // Overrides the parameter count so that the lane count n can differ from the number of
    // supplied parameters.
    auto report = [&](uint32_t code, ReportParams params, int16_t n) {
        params.count = n;
        return Report(code, 0, params);
    };
    const ReportParams modules = {"2", "3", "4"};
    // n = 2 selects the dual title and one line per lane, taking modules from p1 and p2.
    EXPECT_EQ((Lines{"L:Dual production Machine Configuration check", "E:    Module Number mismatch",
                     "L:        Lane 1 : 2 modules", "L:        Lane 2 : 3 modules"}),
              report(0x90130000, modules, 2));
    EXPECT_EQ((Lines{"L:Triple production Machine Configuration check", "E:    Module Number mismatch",
                     "L:        Lane 1 : 2 modules", "L:        Lane 2 : 3 modules", "L:        Lane 3 : 4 modules"}),
              report(0x90130000, modules, 3));
    // n = 5 matches neither form and falls back to the four dual lines.
    EXPECT_EQ(4u, report(0x90130000, modules, 5).size());  // neither: the dual lines

    const ReportParams slots = {"F1", "00012-3", "00005", "00007"};
    // Here n = 4 selects the triple form. Slots lose their leading zeros ("00012-3" becomes
    // "12-3"), while n = 3 gives the six dual lines.
    EXPECT_EQ((Lines{"L:Triple production Machine Configuration check", "L:    Feeder Setup", "E:        Feeder Slot mismatch",
                     "L:            Feeder Name : F1", "L:                Lane 1 Slot : 12-3",
                     "L:                Lane 2 Slot : 5", "L:                Lane 3 Slot : 7"}),
              report(0x83CF0000, slots, 4));
    EXPECT_EQ(6u, report(0x83CF0000, slots, 3).size());

    const ReportParams heights = {"1", "Y", "1", "0", "N", "0", "1", "0", "Y", "1"};
    // n = 10 gives the triple title and a Lane 3 line, while n = 7 gives the dual title.
    const Lines triple = report(0x81320000, heights, 10);
    EXPECT_EQ("L:Triple production Machine Configuration check", triple.front());
    EXPECT_NE(triple.end(), std::find(triple.begin(), triple.end(), "L:        Lane 3 Panel Height Sensor : 0   PartSizeCheck: Y"));
    EXPECT_EQ("L:Dual production Machine Configuration check", report(0x81320000, heights, 7).front());

    // 0x93C5 prints the triple title for n = 3 or 5, yet only two lane lines.
    EXPECT_EQ("L:Triple production Machine Configuration check", report(0x93C50000, {"    1", "    2"}, 3).front());
    EXPECT_EQ("L:Triple production Machine Configuration check", report(0x93C50000, {"    1", "    2"}, 5).front());
    EXPECT_EQ("L:Dual production Machine Configuration check", report(0x93C50000, {"    1", "    2"}, 4).front());
    // Title, two further lines and two lane lines make five, with no third lane.
    EXPECT_EQ(5u, report(0x93C50000, {"    1", "    2"}, 3).size());

    // Lane 2 of 0x83CE only above n = 4; the range form when the second slot is given.
    const ReportParams types = {"00001", "00003", "T1", "00004", "", "T2", "00007", "00008", "T3"};
    // With n = 6, lane 1 shows the range from p1 to p2 and lane 2 shows p4 alone, because p5 is
    // empty.
    const Lines two = report(0x83CE0000, types, 6);
    EXPECT_EQ((Lines{"L:        Lane 1 Slot : 00001 to 00003", "L:            Feeder Name : T1",
                     "L:        Lane 2 Slot : 00004", "L:            Feeder Name : T2"}),
              Lines(two.end() - 4, two.end()));
    // n = 4 stops before lane 2 (five lines), and n = 9 prints nine.
    EXPECT_EQ(5u, report(0x83CE0000, types, 4).size());
    EXPECT_EQ(9u, report(0x83CE0000, types, 9).size());
}

TEST_F(FamilyReportTest, MultiLaneOutputsAndCounters)
{
    // The four reports below, including the warning 0x857F and the silent 0x93CF, each add one to
    // both counters.
    const int16_t module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
    const Lines packaging = Report(0x857A0000, 0, {"1", "2", "3", "4"});
    const Lines warned = Report(0x857D0000, 0, {"1", "2", "3", "4"});
    EXPECT_EQ("E:        Packaging Type mismatch", packaging.at(2));
    // The same text line takes an "E:" prefix under 0x857A and a "W:" prefix under 0x857D.
    EXPECT_EQ("W:        Packaging Type mismatch", warned.at(2));
    const Lines mode = Report(0x857F0000, 0, {"0", "1"});
    // The warning header of 0x857F keeps the full 32-bit code, 857F0000.
    EXPECT_EQ((Lines{"W:Warning : 857F0000", "L:Dual Production Machine Configuration check",
                     "E:    Production mode missmatch", "L:                   Lane 1 High Productivity Mode : 0",
                     "L:                   Lane 2 High Productivity Mode : 1"}),
              mode);
    EXPECT_TRUE(Report(0x93CF0000, 0, {"x"}).empty());  // no row: counted, silent
    EXPECT_EQ(module + 4, engine->ModuleErrorCount());
    EXPECT_EQ(run + 4, engine->RunErrorCount());

    // No program in job area 2 here: the dual title.
    EXPECT_EQ((Lines{"L:Dual production Machine Configuration check", "L:    AVL Data",
                     "E:        Registered AVLPartNumber mismatch", "L:            AVLName         : A1",
                     "L:            AVLPartNumber : PN"}),
              Report(0x93C30000, 0, {"A1", "PN"}));
    // The lane lines of 0x8137 are sent as stored.
    EXPECT_EQ("E:        Lane 1 : %s", Report(0x81370000, 0, {"G1", "G2", "S1", "S2"}).at(2));
}

TEST_F(FamilyReportTest, CapabilityRowsByCodeAndValue)
{
    EXPECT_EQ("L:                Pick", Report(0xAB35, 0, {"W56", "S1", "1", "2", "3"}).at(10));
    EXPECT_EQ("L:                Place", Report(0xAB36, 0, {"W56", "S1", "1", "2", "3"}).at(10));
    const Lines high = Report(0x1AB35, 0, {"W56", "S1", "1", "2", "3"});
    EXPECT_EQ("E:Error : 8000AB35", high.at(0));
    EXPECT_EQ("L:                Place", high.at(10));

    const std::string kVision = "L:                Vision";
    // p3 from 1 to 4 adds two lighting lines, with 1 and 2 sharing the Vision heading. Any other
    // value, including empty text, adds none.
    struct Case {
        const char* p3;
        Lines lighting;
    } cases[] = {
        {"1", {kVision, "L:                    Lighting Pattern 1 : Sidelight 2"}},
        {"2", {kVision, "L:                    Lighting Pattern 2 : Sidelight 2"}},
        {"3", {"L:                Pin Check", "L:                    Lighting Pattern for Pin Check : Sidelight 2"}},
        {"4", {"L:                2D Code Check", "L:                    Lighting Pattern : Sidelight 2"}},
        {"0", {}}, {"5", {}}, {"", {}}, {"x", {}},
    };
    // "x" gives the baseline without lighting lines. Its last two lines follow the lighting block
    // in every case.
    const Lines none = Report(0xAB74, 0, {"C", "S", "x", "No"});
    ASSERT_EQ(13u, none.size());
    for (const Case& c : cases) {
        const Lines lines = Report(0xAB74, 0, {"C", "S", c.p3, "No"});
        // The expected lines are the baseline with the case's lighting lines inserted before its
        // final two lines.
        Lines expected(none.begin(), none.end() - 2);
        expected.insert(expected.end(), c.lighting.begin(), c.lighting.end());
        expected.insert(expected.end(), none.end() - 2, none.end());
        EXPECT_EQ(expected, lines) << c.p3;
    }

    const int16_t module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
    // Twelve codes, 0xAB67 to 0xAB72, are reported in turn.
    for (uint32_t code = 0xAB67; code <= 0xAB72; ++code) {
        const Lines lines = Report(code, 0, {"P1", "P2", "P3", "P4", "P5", "P6"});
        ASSERT_FALSE(lines.empty()) << std::hex << code;
        // The expected header is built from the code. For example, 0xAB6A takes "AB6" and hex
        // digit A from the low nibble, giving "8000AB6A".
        EXPECT_EQ(std::string("E:Error : 8000") + (code < 0xAB70 ? "AB6" : "AB7") + "0123456789ABCDEF"[code & 0xF],
                  lines[0]);
        // Only 0xAB72 is reported under Configuration; the rest fall under Part Data.
        EXPECT_EQ(code == 0xAB72 ? "L:Configuration" : "L:Part Data", lines.at(1)) << std::hex << code;
    }
    EXPECT_EQ("W:Warning : 8000AB3C", Report(0xAB3C, 0).at(0));
    // The counters were read before the loop, so neither the twelve errors nor the warning may
    // change them.
    EXPECT_EQ(module, engine->ModuleErrorCount());
    EXPECT_EQ(run, engine->RunErrorCount());

    const Lines alias = Report(0xAB13, 0, {"PN", "SD", "3", "4"});
    EXPECT_EQ("E:Error : 8000AB13", alias.at(0));
    // 0xAB13 prints the part number as its first body line.
    EXPECT_EQ("L:Part Number : PN", alias.at(1));
    EXPECT_EQ("L:              !!!Dummy Message!!!", Report(0xAB10, 0, {""}).back());
    // 0xAB02 prints nothing at all.
    EXPECT_TRUE(Report(0xAB02, 0).empty());
}

TEST_F(FamilyReportTest, MalformedRowPrintsNothingNotEvenItsHeader)
{
    // "<- q1" names no valid source, so the row fails to parse.
    static const ReportRow broken = {0x5F03, ReportKind::Error, "450 <- q1"};
    ErrRec rec{0x5F03, 0};
    testhost::Clear();
    WriteReportRow(*engine, &rec, {}, broken);
    // A row that fails to parse prints nothing, not even the header that would come before its
    // lines.
    EXPECT_TRUE(testhost::Texts().empty());
}
