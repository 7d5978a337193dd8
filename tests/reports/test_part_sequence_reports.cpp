// Rows of the part, shape, insert-order, sequence and fiducial-mark families
// whose lines depend on the values, the count, the code or the job's names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ReportFixture.h"

namespace {

using Lines = std::vector<std::string>;

class PartSequenceReportTest : public testhost::ReportTestBase {
protected:
    void SetUp() override
    {
        ReportTestBase::SetUp();
        Side(0);
    }
    // The lines from position n on.
    static Lines After(const Lines& lines, size_t n)
    {
        return lines.size() > n ? Lines(lines.begin() + static_cast<long>(n), lines.end()) : Lines{};
    }
    // The job info starts zeroed, and each name goes in through snprintf bounded by its buffer
    // size. An over-long name is cut to the buffer size minus one and stays terminated before the
    // engine takes the context.
    void Names(const std::string& line, const std::string& model)
    {
        CheckJobInfo job{};
        std::snprintf(job.LineName, sizeof job.LineName, "%s", line.c_str());
        std::snprintf(job.ModelName, sizeof job.ModelName, "%s", model.c_str());
        engine->SetContext(job);
    }
    // The report's lines, and whether it left the error counts as they were.
    Lines Counted(uint32_t code, ReportParams params, bool& counted, uint32_t sub = 0)
    {
        // Both counters are read before the report, so the comparison afterwards sees only this
        // report's effect on them.
        const int16_t module = engine->ModuleErrorCount(), run = engine->RunErrorCount();
        Lines lines = Report(code, sub, params);
        // counted is true only when each counter rose by exactly one, for example module 3 and run
        // 5 before, then 4 and 6 after.
        counted = engine->ModuleErrorCount() == module + 1 && engine->RunErrorCount() == run + 1;
        // Any change other than "both up by one" or "both unchanged" fails here, for example only
        // one counter moving or a rise of two. Callers can therefore treat a false counted as
        // "left as they were".
        EXPECT_TRUE(counted || (engine->ModuleErrorCount() == module && engine->RunErrorCount() == run));
        return lines;
    }
};

// Pads the texts with nulls up to ReportParams::kMax, so FromTexts always gets a full array, and
// cuts a longer list down to kMax. The count n is passed separately, so texts beyond n can be
// present yet lie outside the count.
ReportParams Params(int16_t n, std::vector<const char*> texts)
{
    texts.resize(ReportParams::kMax, nullptr);
    return ReportParams::FromTexts(n, texts.data());
}

// Heading for the SH-1 shape process reports; it sits right after the Error or Warning line, which
// is why the tests skip five lines to reach the body.
const Lines kProcessHeading = {"L:Shape Data", "L:    SH-1", "L:        Shape Process", "L:            Process"};

}  // namespace

TEST_F(PartSequenceReportTest, NozzleProtrusionPrintsTheGivenBlocks)
{
    const std::string kKind =
        "L:                The nozzle may be protruding from the part body due to the tolerance. Adjust the tolerance "
        "so the nozzle does not protrude.";
    // The lines start with the error line, then the shared heading, then the kind text, the X
    // block and the maximum diameter.
    Lines expected = {"E:Error : 80005993"};
    expected.insert(expected.end(), kProcessHeading.begin(), kProcessHeading.end());
    expected.insert(expected.end(), {kKind, "L:                Protrusion length in X-direction: 0.150 [mm]",
                                     "L:                OffsetX            : 0.100 [mm]",
                                     "L:                ToleranceX         :   0.00(Default) [mm]", "L:",
                                     "L:                Maximum Diameter: 1.200 [mm]"});
    // p2 and p3 fill the X protrusion and OffsetX. An empty p4 prints ToleranceX as 0.00(Default),
    // and p9 gives the maximum diameter. The Y and nozzle fields are empty, so neither block
    // appears.
    EXPECT_EQ(expected, Report(0x5993, 0, {"SH-1", "0.150", "0.100", "", "", "", "", "", "1.200"}));
    // Left out (null) is the same as empty.
    EXPECT_EQ(expected, Report(0x5993, 0, Params(9, {"SH-1", "0.150", "0.100", nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, "1.200"})));
    // No X block; the Y block with its tolerance; the nozzle block.
    const Lines full =
        Report(0x5993, 0, {"SH-1", "", "", "", "0.2", "0.3", "0.04", "N-7", "9.9", "90", "1.0", "2.0", "3.0"});
    // Skipping five lines drops the error line and the heading. With p2 to p4 empty the X block is
    // gone, p5 to p7 give the Y block, and p8, p10 and p11 to p13 give the nozzle block. Although
    // p9 is 9.9, no Maximum Diameter line appears once a nozzle name is given.
    EXPECT_EQ((Lines{kKind, "L:                Protrusion length in Y-direction: 0.2 [mm]",
                     "L:                OffsetY            : 0.3 [mm]",
                     "L:                ToleranceY         : 0.04 [mm]",
                     "L:", "L:                Nozzle Name     : N-7", "L:                OffsetQ         : 90 [deg]",
                     "L:                (The following data is based on the Nozzle Spec data.)",
                     "L:                Nozzle Diameter : 1.0 [mm]", "L:                Nozzle SizeX    : 2.0 [mm]",
                     "L:                Nozzle SizeY    : 3.0 [mm]"}),
              After(full, 5));
    // 0x5991 shows neither offsets nor tolerances.
    EXPECT_EQ((Lines{"L:                Protrusion length in X-direction: 0.150 [mm]", "L:",
                     "L:                Maximum Diameter: 1.200 [mm]"}),
              After(Report(0x5991, 0, {"SH-1", "0.150", "0.100", "", "", "", "", "", "1.200"}), 6));
}

TEST_F(PartSequenceReportTest, TransportSpeedZeroIsAWarning)
{
    // The expected warning is built from the header, the shared heading and three value lines; the
    // doubled %% stays literally in the expected text.
    Lines warning = {"W:Warning : 80005928"};
    warning.insert(warning.end(), kProcessHeading.begin(), kProcessHeading.end());
    warning.insert(warning.end(), {"L:                Transport Speed Z : 0",
                                   "L:                Permissible range : 1 to 100%%.",
                                   "L:                In case of 0 %%, it works as 100 %%."});
    bool counted = true;
    // Speed 0 is a warning that leaves both counters as they were. The last line says 0 works as
    // 100 %.
    EXPECT_EQ(warning, Counted(0x5928, {"SH-1", "0"}, counted));
    EXPECT_FALSE(counted);
    // The low 16 bits: 65536 reads 0.
    EXPECT_EQ("W:Warning : 80005928", Counted(0x5928, {"SH-1", "65536"}, counted).at(0));
    EXPECT_FALSE(counted);
    // 150 is outside 1 to 100, so it becomes an error and raises both counters by one.
    Lines error = Counted(0x5928, {"SH-1", "150"}, counted);
    EXPECT_TRUE(counted);
    // The error lines are the warning lines without the final 0-as-100 note. The header and the
    // value line are changed; index 5 is that line, after the header and the four heading lines.
    Lines expected(warning.begin(), warning.end() - 1);
    expected[0] = "E:Error : 80005928";
    expected[5] = "L:                Transport Speed Z : 150";
    EXPECT_EQ(expected, error);
    // 0x5929 with a non-numeric value still starts with a warning line.
    EXPECT_EQ("W:Warning : 80005929", Counted(0x5929, {"SH-1", "abc"}, counted).at(0));
}

TEST_F(PartSequenceReportTest, HolderCountLineOnlyWithThreeParameters)
{
    // With a count of 3, the third text adds a final "Current amount of holders" line, giving 10
    // lines.
    const Lines three = Report(0x5B0A, 0, Params(3, {"12", "7", "4"}));
    ASSERT_EQ(10u, three.size());
    EXPECT_EQ("L:                         Current amount of holders : 4", three.back());
    // The same texts with a count of 2 give 9 lines ending at the range line, so the third text,
    // past the count, is not read.
    const Lines two = Report(0x5B0A, 0, Params(2, {"12", "7", "4"}));
    ASSERT_EQ(9u, two.size());
    EXPECT_EQ("L:                         Permissible range : 1 to number of holders", two.back());
    // An empty second text prints Null as the holder number at index 7.
    EXPECT_EQ("L:                         Holder Number : Null", Report(0x5B0A, 0, Params(3, {"12", "", "4"})).at(7));
}

TEST_F(PartSequenceReportTest, LongNamesGiveWayToWords)
{
    // Text 2406 has 74 bytes: 100 + 86 + 74 - 4 = 256 does not fit, 255 does.
    Names(std::string(100, 'L'), std::string(86, 'M'));
    // At 256 the names do not fit, so the fixed words Line and Model stand in the text where the
    // job names would go.
    EXPECT_EQ("L:            The sequence ID does not exist in Top.Line.Model.Insert Order.Glue.",
              Report(0x5C3E, 0, {"S1"}).at(4));
    // One byte shorter, 255 in total, fits, so both job names are printed in full between Top and
    // Insert Order.
    Names(std::string(100, 'L'), std::string(85, 'M'));
    EXPECT_EQ("L:            The sequence ID does not exist in Top." + std::string(100, 'L') + "." +
                  std::string(85, 'M') + ".Insert Order.Glue.",
              Report(0x5C3E, 0, {"S1"}).at(4));
    // With two 127-byte names, the 0x5C79 text prints "Line name(Line)" and "Model name(Model)" in
    // place of the names.
    Names(std::string(127, 'L'), std::string(127, 'M'));
    EXPECT_EQ("L:            The sequence ID does not exist in Line name(Line).Model name(Model).Insert "
              "Order.Inspection.",
              Report(0x5C79, 0, {"S1"}).at(4));
    // 0x5CB5 uses its own wording in the same case.
    EXPECT_EQ("L:            The next sequence ID does not exist in the line name (Line), model name (Model), insert "
              "order, Solder Inspection.",
              Report(0x5CB5, 0, {"S1"}).at(4));
    // The sequence ID from the first parameter follows on the line after the text.
    EXPECT_EQ("L:            Sequence ID: S1", Report(0x5CB5, 0, {"S1"}).at(5));
}

TEST_F(PartSequenceReportTest, FeatureConflictPrintsEachYes)
{
    // Ten flags with Yes at positions 3 and 7 give the header, the heading, and one line for each
    // Yes; each No prints nothing.
    const Lines lines =
        Report(0x59EA, 0, Params(10, {"No", "No", "Yes", "No", "No", "No", "Yes", "No", "No", "No"}));
    EXPECT_EQ((Lines{"E:Error : 800059EA",
                     "L:Functions which cannot be used at the same time as TVR placement are specified.",
                     "L:    Part bottom surface 2D code reading: Yes", "L:    Custom nozzle claw: Yes"}),
              lines);
    // Only the exact text Yes counts: yes, YES and the null padding print nothing, leaving the two
    // header lines.
    EXPECT_EQ(2u, Report(0x59EA, 0, Params(10, {"yes", "No", "YES"})).size());
    // A text the table leaves out prints an empty line; no parameter beyond the count is read.
    EXPECT_EQ((Lines{"E:Error : 800059EA", lines[1], "L:"}),
              Report(0x59EA, 0, Params(2, {"No", "Yes", "Yes", "Yes"})));
    // Sixteen Yes texts with a count of 16 give 12 lines: the two header lines and ten flag lines.
    EXPECT_EQ(12u, Report(0x59EA, 0, Params(16, std::vector<const char*>(16, "Yes"))).size());
}

TEST_F(PartSequenceReportTest, NullTextsAndSuppliedParameters)
{
    // An empty height prints as "null", while 0x5821 prints "Null or nothing", so each row picks
    // its own wording for an empty value.
    EXPECT_EQ("L:                        Height : null [mm]", Report(0x5816, 0, {"PN", "SH", ""}).at(7));
    EXPECT_EQ("L:            LCR Check Direction: Null or nothing", Report(0x5821, 0, {"PN", ""}).at(4));
    EXPECT_EQ("L:Part number name (PN)", Report(0x599A, 0, Params(3, {nullptr, "PN", "SH"})).at(1));
    EXPECT_EQ("L:AVL name ()", Report(0x599A, 0, Params(3, {"", "PN", "SH"})).at(1));
    EXPECT_EQ(7u, Report(0x599A, 0, Params(3, {nullptr, "PN", "SH"})).size());
    EXPECT_EQ(8u, Report(0x599A, 0, Params(3, {"", "PN", "SH"})).size());
}

TEST_F(PartSequenceReportTest, UnitIdLinesByCase)
{
    const std::string unit = "L:                        Unit ID : ";
    const std::string ext = "L:                        Extended Unit ID : ";
    const std::string only = "L:                        Enter only the Nozzle Unit ID or the Extended Nozzle Unit ID.";
    // Each case holds the second and third parameters and the lines expected from index 7 on.
    struct Case {
        const char *p2, *p3;
        Lines tail;
    } cases[] = {
        {"U1", "E1", {unit + "U1", ext + "E1", only}},
        {"U1", "", {unit + "U1", "L:                        Permissible range : 1 to 6 characters"}},
        {"", "E1", {unit + "E1", "L:                        Permissible range : 0 character or 9 characters"}},
        {"", "", {unit + "Null", ext + "Null", only}},
    };
    // When only the third parameter is given, it still prints under the Unit ID label with the
    // 0-or-9-character range. When both or neither are given, the "enter only one" line is
    // printed.
    for (const Case& c : cases) EXPECT_EQ(c.tail, After(Report(0x5217, 0, {"SPEC", c.p2, c.p3}), 7)) << c.p2 << c.p3;
}

TEST_F(PartSequenceReportTest, DefaultItemsWarnWithTheirClosingLine)
{
    bool counted = true;
    // An empty tape depth is a warning that keeps the counters. Its last line keeps a space and
    // newline inside the text.
    const Lines warning = Counted(0x5A0C, {"PKG", ""}, counted);
    EXPECT_FALSE(counted);
    EXPECT_EQ((Lines{"W:Warning : 80005A0C", "L:Package Data", "L:    PKG", "L:        Package Information",
                     "L:            Tape Depth : Null", "L:            Permissible range : 0.0 to 25.5 mm",
                     "L:            Set to \"0.0mm\" if the setting is NULL. \n"}),
              warning);
    // A given value on 0x5A32 is an error of six lines that raises both counters.
    const Lines error = Counted(0x5A32, {"PKG", "7"}, counted);
    EXPECT_TRUE(counted);
    EXPECT_EQ(6u, error.size());
    EXPECT_EQ("E:Error : 80005A32", error[0]);
}

TEST_F(PartSequenceReportTest, LinesChosenByValuesCodeAndSubCode)
{
    // Mark position: "1" leaves out X, "2" leaves out Y.
    EXPECT_EQ(8u, Report(0x59BE, 0, {"1.0", "2.0", "0", "SH"}).size() - 3);
    // Flag 1 leaves only the Y lines from index 5 on; flag 2 puts the X line at index 5.
    const Lines onlyY = Report(0x59BE, 0, {"1.0", "2.0", "1", "SH"});
    EXPECT_EQ((Lines{"L:                MarkInfo.Position Y : 2.0",
                     "L:                The Y-coordinate of the mark exceeds the part width (Y).",
                     "L:                Permissible range: - (Width(Y) / 2) or more and (Width(Y) / 2) or less"}),
              After(onlyY, 5));
    EXPECT_EQ("L:                MarkInfo.Position X : 1.0", Report(0x59BE, 0, {"1.0", "2.0", "2", "SH"}).at(5));
    // Pick for the whole code 0x59F8 and 0x59F9 only; 0x59F9 to 0x59FB print to the error output.
    EXPECT_EQ("L:                Pick", Report(0x59F8, 0, {"SH", "1"}).at(5));
    EXPECT_EQ("L:                Place", Report(0x5926, 0, {"SH", "1"}).at(5));
    EXPECT_EQ("E:                Pick", Report(0x59F9, 0, {"SH", "1"}).at(5));
    EXPECT_EQ("E:                Place", Report(0x59FA, 0, {"SH", "1"}).at(5));
    // Every line of 0x59FB is marked E, the header included.
    for (const std::string& line : Report(0x59FB, 0, {"SH", "1"})) EXPECT_EQ('E', line[0]) << line;
    // The head-specific slow dipping item.
    EXPECT_EQ((Lines{"L:            W36", "L:                Slow Dipping Down Height : 9",
                     "L:                Permissible range : 0.2 to 2.5mm"}),
              After(Report(0xB029, 0, {"SH", "9", "SlowDippingDownHeightW36"}), 5));
    // For an item name with a trailing x, 0xB02A still ends with the 0.0 to 5.0 mm range.
    EXPECT_EQ("L:                Permissible range : 0.0 to 5.0mm",
              Report(0xB02A, 0, {"SH", "9", "SlowDippingUpHeightW36x"}).back());
    // Stopping-position offset and protrusions.
    EXPECT_EQ((Lines{"L:                    Panel Stopping Position Offset 2 : NULL",
                     "L:                    Part protrusion amount from left edge of panel: 1.000",
                     "L:                    Part protrusion amount from right edge of panel: 2.000"}),
              After(Report(0x5C9A, 0x20003, {"1", "R", "300.000", "NULL", "1.000", "2.000"}), 7));
    // With sub code 0 and a numeric offset, the same row gives 8 lines in all. With sub code
    // 0x20003 and a NULL offset, the lines from index 7 are the three checked above.
    EXPECT_EQ(8u, Report(0x5C9A, 0, {"1", "R", "300.000", "5.000", "1.000", "2.000"}).size());
    // Sub marks and the two areas.
    EXPECT_EQ((Lines{"L:                    Sub Mark1 : 5.000", "L:                    Sub Mark2 : -",
                     "L:                    First area possible X-position range: 7 to 8 [mm]",
                     "L:                    Second area possible X-position range: 12 to 13 [mm]"}),
              After(Report(0x5C8B, 0,
                           {"1", "R", "3", "4", "5.000", "6.000", "7", "8", "2nd", "MARK", "NONE", "12", "13"}),
                    9));
    // Backup pin: a given p4 makes a warning with two lines more.
    bool counted = true;
    // An empty p4 makes a seven-line error that raises both counters; a p4 of x makes a warning
    // that keeps them.
    EXPECT_EQ(7u, Counted(0x5C2E, {"R", "1", "2", ""}, counted).size());
    EXPECT_TRUE(counted);
    EXPECT_EQ("W:Warning : 80005C2E", Counted(0x5C2E, {"R", "1", "2", "x"}, counted).at(0));
    EXPECT_FALSE(counted);
    // 0x5C6B with empty first and fifth parameters still gives 12 lines.
    EXPECT_EQ(12u, Report(0x5C6B, 0, {"", "1", "R", "0.5", ""}).size());
    // Fiducial reference area.
    const std::string kFiducial =
        "L:        A Board No. 0 fiducial mark that references a fiducial mark whose Board No. is not 0 is not the ";
    // A four-character parameter ends the text one way and a three-character one the other; the
    // expected wording is kept exactly as the report prints it.
    EXPECT_EQ(kFiducial + "same aera.",
              Report(0x5D22, 0, {"LONG"}).back());
    EXPECT_EQ(kFiducial + "same as in the job.",
              Report(0x5D22, 0, {"LON"}).back());
    // Without parameters: empty board and ref, a Null sequence ID.
    const Lines noParams = Report(0x5D12, 0, {});
    // With no parameters, board and ref print empty and the sequence ID prints Null.
    ASSERT_EQ(7u, noParams.size());
    EXPECT_EQ("L:            Board :     Ref : ", noParams[4]);
    EXPECT_EQ("L:                Sequence ID (internal data) : Null", noParams[5]);
}

TEST_F(PartSequenceReportTest, CodesWithoutARowPrintNothingAndCount)
{
    // None of these codes has a row. The report is empty, yet both counters rise by one.
    for (uint32_t code : {0x5225u, 0x5810u, 0x598Du, 0xB002u, 0x5C8Du, 0x5B03u, 0x5D01u, 0x5A49u}) {
        bool counted = false;
        EXPECT_TRUE(Counted(code, {"P1", "P2"}, counted).empty()) << std::hex << code;
        EXPECT_TRUE(counted) << std::hex << code;
    }
    // Warnings that keep the counters.
    for (uint32_t code : {0x59A8u, 0x59BCu, 0x59BDu}) {
        bool counted = false;
        // These codes print only a warning header, yet still raise both counters.
        EXPECT_EQ("W:Warning : 8000" + std::string(code == 0x59A8 ? "59A8" : code == 0x59BC ? "59BC" : "59BD"),
                  Counted(code, {"P1", "P2"}, counted).at(0));
        EXPECT_TRUE(counted) << std::hex << code;
    }
}
