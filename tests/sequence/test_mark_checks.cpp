// Checks of the marks: camera travel, product areas, panel-pusher bands,
// job-judge marks, reference resolution and the item checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CUnitCoreFeederData.h"
#include "CUnitCorePartShape.h"
#include "MarkJobFixture.h"
#include "PartDataFill.h"

namespace {

using namespace marktest;

// Fixture over MarkJobTest whose Download also fills part data for part P1. Every check called
// after a Download therefore sees only its own findings.
class MarkCheckTest : public MarkJobTest {
protected:
    void TearDown() override
    {
        // The part tables set in Download are cleared before the base teardown, so they do not
        // reach the next test.
        partfill::ClearPartData();
        MarkJobTest::TearDown();
    }
    // The download, with the one feeder's part data (no precision priority).
    void Download(const testjob::JobBuilder& job, const std::vector<MarkSeqRec>& markRecs)
    {
        // The base download runs first; the part tables are filled after it, and then feeder 0 is
        // tied to part-number index 0.
        MarkJobTest::Download(job, markRecs);
        partfill::PartNum p;
        // Comma operators set all five fields in one statement; P1 points to shape SH and package
        // PK, both at index 0.
        p.PartNum = "P1", p.ShapeName = "SH", p.PackageName = "PK", p.ShapeIndex = 0, p.PackageIndex = 0;
        partfill::SetPartNums({p});
        partfill::Shape s;
        s.ShapeName = "SH";
        partfill::SetShapes({s});
        partfill::Package k;
        k.PackageName = "PK", k.PackType = "Paper";
        partfill::SetPackages({k});
        ErrRec e;
        CUnitCoreFeederData::GetInstance(0)->SetPrgdFdrPrtNumIndex(0, 0, &e);
        // The findings of the download and the part setup are dropped.
        found.clear();
    }
    // Module type 2 in paired production on a panel 1200 mm long.
    static Line PairedType2()
    {
        // Module type 502 with PairedModuleProduction 1 and a 1200 mm panel; the other items keep
        // Line's defaults.
        Line l;
        l.general["ModuleType"] = "502";
        l.process["PairedModuleProduction"] = "1";
        l.panelX = "1200.0";
        return l;
    }
};

// Reserve 1183 and extra 5: the travel is 13.5 to 1196.5 mm (a panel
// longer than the job allows, taken as read).
TEST_F(MarkCheckTest, TravelOfAPairedTypeTwoModule)
{
    // With range checking turned off, the 1200 mm panel is accepted for the download.
    IgnoreRangeCheck = 1;
    // Marks 0.1 mm either side of both travel ends: G1 at 13.4 and G4 at 1196.6 are outside, G2
    // and G3 sit on the ends.
    Download(Job(PairedType2()), {MarkRec("F", 0, "G1", 1, 13.4, 50), MarkRec("F", 0, "G2", 2, 13.5, 50),
                                  MarkRec("F", 0, "G3", 3, 1196.5, 50), MarkRec("F", 0, "G4", 4, 1196.6, 60)});
    ASSERT_EQ(1, marks->CheckMarkSeqLimit(&rec));
    const auto f = Of(0x5E20);
    // Gathers every parameter into one string, which is printed only when the count assertion
    // fails.
    std::string shown;
    for (const Reported& x : f)
        for (const std::string& p : x.params) shown += p + " ";
    ASSERT_EQ(2u, f.size()) << shown;
    // After board, reference, X and Y come the range values; 1196.500 minus 13.500 gives the
    // reserve of 1183.
    EXPECT_EQ((Params{"0", "G1", "13.400", "50.000", "13.500", "0.000", "1196.500", "200.000"}), f[0].params);
    EXPECT_EQ("G4", f[1].params[1]);
    // The two travel findings are all that the check reports.
    EXPECT_EQ(2u, found.size());
}

TEST_F(MarkCheckTest, MarkOutsideThePanelY)
{
    // A Y one thousandth below 0 is refused, while Y 200 on the default panel is accepted.
    Download(Job(), {MarkRec("F", 0, "G1", 1, 100, -0.001), MarkRec("F", 0, "G2", 2, 100, 200)});
    ASSERT_EQ(1, marks->CheckMarkSeqLimit(&rec));
    const auto f = Of(0x5E20);
    ASSERT_EQ(1u, f.size());
    EXPECT_EQ("G1", f[0].params[1]);
}

// Panel X 800, offset 2 = -50: the area of product index 2 is 83 to 617 mm.
TEST_F(MarkCheckTest, ProductAreaInMicrometres)
{
    Line l;
    l.panelX = "800.0";
    l.process["PairedModuleProduction"] = "1";
    l.process["PanelStopPosOffsetForPair2"] = "-50";
    // A sits 0.0004 mm past 617 and is accepted; B sits 0.002 mm past and is refused. The
    // comparison therefore works to whole micrometres.
    Download(Job(l), {MarkRec("F", 0, "A", 1, 617.0004, 10), MarkRec("F", 0, "B", 2, 617.002, 10),
                      MarkRec("F", 0, "C", 3, 83, 10)});
    double min = 0, max = 0;
    EXPECT_EQ(1, marks->IsRangeXProductArea(0, 2, &min, &max, &rec));
    EXPECT_DOUBLE_EQ(83.0, min);
    EXPECT_DOUBLE_EQ(617.0, max);
    // Index 1 is B at 617.002, outside the 83 to 617 area.
    EXPECT_EQ(0, marks->IsRangeXProductArea(1, 2, &min, &max, &rec));
    EXPECT_EQ(1, marks->IsRangeXProductArea(2, 2, &min, &max, &rec));
}

// Panel X 500, offset 1 = 10: 260 - 267 is clipped to 0, 527 to 500.
TEST_F(MarkCheckTest, ProductAreaIsClippedToThePanel)
{
    Line l;
    l.panelX = "500.0";
    l.process["PanelStopPosOffsetForPair"] = "10";
    // A single mark is enough; only the returned bounds are checked.
    Download(Job(l), {MarkRec("F", 0, "A", 1, 0, 10)});
    double min = -1, max = -1;
    EXPECT_EQ(1, marks->IsRangeXProductArea(0, 1, &min, &max, &rec));
    EXPECT_DOUBLE_EQ(0.0, min);
    EXPECT_DOUBLE_EQ(500.0, max);
}

TEST_F(MarkCheckTest, PusherBands)
{
    // A and B are one thousandth apart in Y; S is a mark of type B at Y 180.
    Download(Job(), {MarkRec("F", 0, "A", 1, 10, 20), MarkRec("F", 0, "B", 2, 10, 20.001), MarkRec("B", 0, "S", 3, 10, 180)});
    // The two band values are written in micrometres here (20000 and 180000), and 3.5 appears as
    // the "3.50" parameter.
    ASSERT_EQ(1, marks->ChkMarkSeqInterfere(20000, 180000, 3.5, &rec));
    const auto f = Of(0x5E3B);
    // A at exactly 20.000 and S at 180 are reported, and B at 20.001 is not.
    ASSERT_EQ(2u, f.size());
    // The parameters are board, reference, X, Y, the 3.50 value and an angle text.
    EXPECT_EQ((Params{"0", "A", "10.000", "20.000", "3.50", "0[deg]"}), f[0].params);
    EXPECT_EQ("S", f[1].params[1]);
}

TEST_F(MarkCheckTest, JobJudgeMarks)
{
    struct Case {
        std::vector<MarkSeqRec> marks;
        uint32_t code;
        const char* ref;
    };
    // Takes a copy and sets Decide to 1 on it.
    auto judge = [](MarkSeqRec r) {
        r.Decide = 1;
        return r;
    };
    const Case cases[] = {
        {{judge(MarkRec("B", 0, "S", 1, 10, 10))}, 0, ""},
        {{judge(MarkRec("F", 0, "A", 1, 10, 10)), judge(MarkRec("F", 0, "B", 2, 10, 10))}, 0x5E57, "B"},
        {{judge(MarkRec("L", 0, "A", 1, 10, 10))}, 0x5E58, "A"},
        {{judge(MarkRec("F", 1, "A", 1, 10, 10)), judge(MarkRec("L", 0, "B", 2, 10, 10))}, 0x5E59, "A"},
    };
    for (const Case& c : cases) {
        Download(Job(), c.marks);
        ASSERT_EQ(1, marks->IsCheckReadMarkJobJudge(&rec));
        if (c.code == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(1u, found.size());  // the first finding ends the check
        EXPECT_EQ(c.code, found[0].code);
        EXPECT_EQ(c.ref, found[0].params[1]);
    }
}

// References resolve against the records before the referring one.
TEST_F(MarkCheckTest, ReferenceRules)
{
    // Sets the main and sub mark texts on a copy; the sub text is empty unless given.
    auto refers = [](MarkSeqRec r, const char* main, const char* sub = "") {
        CopyItemText(r.MainMark, sizeof r.MainMark, main);
        CopyItemText(r.SubMark, sizeof r.SubMark, sub);
        return r;
    };
    struct Case {
        const char* name;
        std::vector<MarkSeqRec> marks;
        uint32_t code;  // reported for the last record; 0: resolved
    };
    const Case cases[] = {
        {"nearest earlier Y wins", {MarkRec("F", 0, "G", 1, 0, 0), MarkRec("Y", 0, "G", 2, 0, 0),
                                    refers(MarkRec("F", 1, "L", 3, 0, 0), "G")}, 0x5E1D},
        {"bad marks see board 0 only", {MarkRec("F", 3, "X", 1, 0, 0), refers(MarkRec("B", 3, "S", 2, 0, 0), "X")}, 0x5E07},
        {"sub without main", {MarkRec("F", 0, "G", 1, 0, 0), refers(MarkRec("F", 1, "L", 2, 0, 0), "", "G")}, 0x5E27},
        {"global fiducial names a mark", {MarkRec("F", 0, "G", 1, 0, 0), refers(MarkRec("F", 0, "H", 2, 0, 0), "G")},
         0x5E1E},
        {"later records are not seen", {refers(MarkRec("F", 1, "L", 1, 0, 0), "G"), MarkRec("F", 0, "G", 2, 0, 0),
                                        refers(MarkRec("F", 1, "M", 3, 0, 0), "g")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Download(Job(), c.marks);
        // Resolution is run for reference slot 0; the test expects it to answer 1 even when it
        // reports.
        ASSERT_EQ(1, marks->SetRefMarkIndex(0, &rec));
        const int last = static_cast<int>(c.marks.size()) - 1;
        if (c.code == 0) {
            EXPECT_TRUE(found.empty()) << std::hex << found[0].code;
            EXPECT_EQ(1, marks->Record(last)->RefMarkIndex[0]);
            continue;
        }
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(c.code, found[0].code);
        // The second parameter is the last record's own reference.
        EXPECT_EQ(c.marks[static_cast<size_t>(last)].Ref, found[0].params[1]);
    }
}

// Other units resolve without kind rules, against every mark.
TEST_F(MarkCheckTest, SequencesResolveAgainstAllMarks)
{
    Download(Job(), {MarkRec("F", 0, "G1", 1, 0, 0), MarkRec("F", 2, "L1", 2, 0, 0), MarkRec("Y", 0, "Y1", 3, 0, 0)});
    int16_t a = 0, b = 0, c = 0, d = 0;
    // "y1" finds Y1 at index 2 despite the case, G1 finds index 0, and an empty name gives -1.
    ASSERT_EQ(1, marks->GetRefMarkIndex("G1", "y1", "", "", 2, &a, &b, &c, &d, &rec));
    EXPECT_EQ(0, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(-1, c);
    // L1 is refused with 0x5E07 in rec, but nothing is added to found.
    EXPECT_EQ(0, marks->GetRefMarkIndex("L1", "", "", "", 1, &a, &b, &c, &d, &rec));
    EXPECT_EQ(0x5E07u, rec.ErrCode);
    EXPECT_TRUE(found.empty());
}

TEST_F(MarkCheckTest, BoardFiducialsOutsideEveryGroup)
{
    MarkSeqRec grouped = MarkRec("F", 1, "L2", 2, 0, 0);
    // Only L2 belongs to a group; L3 on board 2, written with lowercase type "f", belongs to none.
    grouped.MarkGroupIndex = 0;
    Download(Job(), {MarkRec("F", 0, "G1", 1, 0, 0), grouped, MarkRec("f", 2, "L3", 3, 0, 0)});
    // The check answers 0 and names only L3 with its board. G1 on board 0 is not reported.
    EXPECT_EQ(0, marks->CheckFMarkGroupIndex(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5E5Cu, found[0].code);
    EXPECT_EQ((Params{"2", "L3"}), found[0].params);
}

}  // namespace

namespace {

// Marks read through the download: the order and mark lines of section MARK.
class MarkDownloadTest : public MarkCheckTest {
protected:
    // One mark line: id, type, board, reference, main mark and position, with optional sub marks
    // that default to empty.
    struct Line {
        std::string id, type, board, ref, main, x, y, sub = "", sub1 = "";
    };
    static testjob::JobBuilder WithMarks(testjob::JobBuilder b, const std::vector<Line>& lines,
                                         const std::string& placementMark)
    {
        std::vector<Record> order, seq;
        int k = 1;
        for (const Line& l : lines) {
            // Insert orders follow the order of the lines, starting at 1.
            order.push_back({{"ID", l.id}, {"InsertOrder1", std::to_string(k++)}});
            // Every line names mark block FMARK and is kept neither skipped nor as a judge mark.
            seq.push_back({{"Id", l.id}, {"Type", l.type}, {"GSQBN", l.board}, {"GSQSC", l.ref},
                           {"MarkName", "FMARK"}, {"GSQMMSTR", l.main}, {"GSQSMSTR", l.sub}, {"GSQSM1STR", l.sub1}, {"GSQX", l.x}, {"GSQY", l.y},
                           {"Class", "1"}, {"GSQSS", "0"}, {"Decide", "0"}});
        }
        b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.MARK", order);
        b.Section(9, "Coordinate", "COORDINATE.TOP.MARK", seq);
        // The first placement record's main mark is set to the given name, so that mark is used.
        b.Set(9, "Coordinate", "COORDINATE.TOP.PLACEMENT", 0, "GSQMMSTR", placementMark);
        b.Section(7, "FMARK", "Mark.GENERIC.PROCESS", {{{"MarkScanArea", "3.0"}}});
        return b;
    }
    // The whole download through the creators, without part data.
    StepAnswer Run(const testjob::JobBuilder& job) { return seqtest::SeqCreatorTest::Download(job); }
};

}  // namespace

// A board fiducial with one reference mark cannot correct a position: 0x213F, 11.
TEST_F(MarkDownloadTest, BoardFiducialWithOneReference)
{
    ASSERT_EQ(StepAnswer::Done,
              Run(WithMarks(Job(), {{"1", "F", "0", "G1", "", "5", "5"}, {"2", "F", "1", "L1", "G1", "20", "20"}},
                            "L1")));
    const auto f = Of(0x213F);
    ASSERT_EQ(1u, f.size());
    EXPECT_EQ(11u, f[0].sub);
    // This finding carries no parameters.
    EXPECT_TRUE(f[0].params.empty());
    // Both marks are used; the placement resolves its mark.
    EXPECT_EQ(2, marks->MarkSeqCnt());
}

// Three references on one vertical line: 32.
TEST_F(MarkDownloadTest, ThreeReferencesOnALine)
{
    // G1, G2 and G3 all have X 5, so L1's three references lie on one vertical line.
    ASSERT_EQ(StepAnswer::Done,
              Run(WithMarks(Job(),
                            {{"1", "F", "0", "G1", "", "5", "5"},
                             {"2", "F", "0", "G2", "", "5", "10"},
                             {"3", "F", "0", "G3", "", "5", "15"},
                             {"4", "F", "1", "L1", "G1", "20", "20", "G2", "G3"}},
                            "L1")));
    const auto f = Of(0x213F);
    ASSERT_EQ(1u, f.size());
    EXPECT_EQ(32u, f[0].sub);
}

// The members of a group share their imaging conditions: the first member
// fixes them, a member that differs in shutter speed, lighting pattern or
// colour is reported with its own values (0x5E5B).
TEST_F(MarkDownloadTest, GroupMembersShareTheirImagingConditions)
{
    struct Case {
        Record second;  // the second member's Mark block items
        Params finding;  // empty: none
    } cases[] = {
        {{{"MarkShutterSpeed", "20"}, {"MarkLightingPattern", "1"}, {"MarkLightingColor", "1"}}, {}},
        {{{"MarkShutterSpeed", "40"}, {"MarkLightingPattern", "1"}, {"MarkLightingColor", "1"}},
         {"1", "L2", "40", "Incident", "Red"}},
        {{{"MarkShutterSpeed", "20"}, {"MarkLightingPattern", "0"}, {"MarkLightingColor", "2"}},
         {"1", "L2", "20", "M/C default", "Blue"}},
        {{{"MarkShutterSpeed", "20"}, {"MarkLightingPattern", "3"}, {"MarkLightingColor", "1"}},
         {"1", "L2", "20", "Incident+Sidelight", "Red"}},
    };
    for (const Case& c : cases) {
        // G1 on board 0 and two board-1 marks, L1 and L2, one millimetre apart in X.
        testjob::JobBuilder job = WithMarks(Job(),
                                            {{"1", "F", "0", "G1", "", "5", "5"},
                                             {"2", "F", "1", "L1", "", "20", "20"},
                                             {"3", "F", "1", "L2", "", "21", "20"}},
                                            "L1");
        // The placement's sub mark is L2, so both group members are used.
        job.Set(9, "Coordinate", "COORDINATE.TOP.PLACEMENT", 0, "GSQSMSTR", "L2");
        // L2 (mark record 2) gets its own block, FMARK2, whose items the case changes.
        job.Set(9, "Coordinate", "COORDINATE.TOP.MARK", 2, "MarkName", "FMARK2");
        Record first{{"MarkScanArea", "3.0"}, {"MarkScanAreaX", "1.0"}, {"MarkScanAreaY", "1.0"},
                     {"MarkShutterSpeed", "20"}, {"MarkLightingPattern", "1"}, {"MarkLightingColor", "1"}};
        job.Section(7, "FMARK", "Mark.GENERIC.PROCESS", {first});
        Record second = first;
        for (const auto& [k, v] : c.second) second[k] = v;
        job.Section(7, "FMARK2", "Mark.GENERIC.PROCESS", {second});
        // A single group, id 1, whose RefList names mark ids 2 and 3 separated by a tab.
        job.Section(9, "Coordinate", "COORDINATE.TOP.ZX.MARKGROUP", {{{"ID", "1"}, {"InsertOrder1", "1"}}});
        job.Section(9, "Coordinate", "COORDINATE.TOP.MARKGROUP",
                    {{{"Id", "1"}, {"GSQX", "30.5"}, {"GSQY", "30.0"}, {"RefList", "2\t3"}}});
        ASSERT_EQ(StepAnswer::Done, Run(job));
        ASSERT_EQ(1, groups->UsedCount());
        found.clear();
        ASSERT_EQ(1, groups->CheckMarkGroupSeq(&rec));
        const auto f = Of(0x5E5B);
        ASSERT_EQ(c.finding.empty() ? 0u : 1u, f.size()) << Codes();
        if (!c.finding.empty()) {
            // The parameters are group, member, shutter speed, pattern text and colour text; for
            // example, pattern 0 shows as "M/C default" and colour 2 as "Blue".
            EXPECT_EQ(c.finding, f[0].params);
        }
    }
}

// A member 3.0 mm from its group with a 1.0 mm scan area is out of the
// camera's reach (3500 > 3250 um); at 2.75 mm it is inside.
TEST_F(MarkDownloadTest, GroupMembersWithinTheCameraReach)
{
    struct Case {
        const char* groupX;
        size_t findings;
    };
    // A quarter millimetre of group X separates the reported case from the accepted one.
    for (const Case& c : {Case{"33.0", 1}, Case{"32.75", 0}}) {
        SCOPED_TRACE(c.groupX);
        testjob::JobBuilder job =
            WithMarks(Job(), {{"1", "F", "0", "G1", "", "5", "5"}, {"2", "F", "1", "L1", "", "20", "20"}}, "L1");
        // A 1.0 mm scan area in X and Y, the value the reach in the comment above depends on.
        job.Section(7, "FMARK", "Mark.GENERIC.PROCESS",
                    {{{"MarkScanArea", "3.0"}, {"MarkScanAreaX", "1.0"}, {"MarkScanAreaY", "1.0"}}});
        job.Section(9, "Coordinate", "COORDINATE.TOP.ZX.MARKGROUP", {{{"ID", "1"}, {"InsertOrder1", "1"}}});
        job.Section(9, "Coordinate", "COORDINATE.TOP.MARKGROUP",
                    {{{"Id", "1"}, {"GSQX", c.groupX}, {"GSQY", "30.0"}, {"RefList", "2"}}});
        ASSERT_EQ(StepAnswer::Done, Run(job));
        ASSERT_EQ(1, groups->UsedCount());
        found.clear();
        ASSERT_EQ(1, groups->CheckMarkGroupSeq(&rec));
        const auto f = Of(0x5E5A);
        ASSERT_EQ(c.findings, f.size());
        if (c.findings) {
            // The finding names the group id and the member's reference.
            EXPECT_EQ((Params{"1", "L1"}), f[0].params);
        }
    }
}
