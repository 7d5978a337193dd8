// Mark vision data: the mark readers, the mark object with its checks by
// mark type, and the polygon mark shape test.
#include <gtest/gtest.h>

#include <tuple>

#include "CVaMarkInfo.h"
#include "DieMarkFixture.h"
#include "VaArchiveMark.h"
#include "VaPolygonMark.h"

using vatest::DieMarkTest;

namespace {
const char kProcess[] = ".PROCESS";
const char kPdw[] = ".PDW";

// Builds one template edge; without the last two arguments it has line type 0 and vf 2, and
// Square() relies on those defaults.
VaTemplateLine Line(double x, double y, double angle, double hs, int32_t lineType = 0, int32_t vf = 2)
{
    VaTemplateLine l;
    l.x = x, l.y = y, l.angle = angle, l.hs = hs, l.lineType = lineType, l.vf = vf;
    return l;
}
// Only the alignment lines are filled, and every other VaTemplateData field keeps its default;
// CheckPolygonMarkShape gets nothing else here.
VaTemplateData Shape(std::vector<VaTemplateLine> lines)
{
    VaTemplateData t;
    t.alignLines = std::move(lines);
    return t;
}
// Four edges at +x, +y, -x and -y with angles 90, 180, 270 and 0, each with hs 1; the shape test
// expects this square to pass.
std::vector<VaTemplateLine> Square()
{
    return {Line(1, 0, 90, 1), Line(0, 1, 180, 1), Line(-1, 0, 270, 1), Line(0, -1, 0, 1)};
}
// The same four edges as Square(), written as template text: a header part with UNIVF, then an
// alignment part whose column row names each line's fields. "ELEMENT,HEADER-\n" is 16 characters,
// so "UNIVF,A" starts at offset 16, which the polygon test depends on when it edits this text.
const char kSquareText[] =
    "ELEMENT,HEADER-\nUNIVF,A\nELEMENT,ALIGNMENT+\nLINETYPE,X,Y,ANGLE,HS,VF\n0,1,0,90,1,A\n0,0,1,180,1,A\n"
    "0,-1,0,270,1,A\n0,0,-1,0,1,A\n";

// Each request seen by Asking, as kind, block and path, in the order made; it is shared, so a test
// clears it before use.
std::vector<std::tuple<int, std::string, std::string>> g_asked;
// Item reader hook that records the request and returns nullptr, so it supplies no text of its
// own.
const char* Asking(int kind, const char* block, const char* path)
{
    g_asked.emplace_back(kind, block, path);
    return nullptr;
}
}  // namespace

class MarkTest : public DieMarkTest {
protected:
    // Stores an item for mark block M in its GENERIC set, under PROCESS unless another suffix is
    // given.
    void G(const char* item, const std::string& v, const char* suffix = kProcess) { PutMark("M", "GENERIC", suffix, item, v); }
    // ok starts at -1, so a constructor that never writes its status fails the check; the default
    // key is the override set that other items are put under.
    std::unique_ptr<CVaMarkInfo> Make(const char* key = "OVERRIDE_ZEP")
    {
        int ok = -1;
        auto m = std::make_unique<CVaMarkInfo>(1, "M", key, &rec, &ok);
        EXPECT_EQ(1, ok);
        return m;
    }
};

// ---- Readers --------------------------------------------------------------------------

TEST_F(MarkTest, LengthsInTenMicronStepsAndTypes)
{
    // Each text with the micrometre value GetSizeA must give: 0.5 is 500, 0.0049 gives 0, 12.345
    // gives 12350 and -1.234 gives -1220.
    const std::pair<const char*, int32_t> sizes[] = {{"0.5", 500}, {"0.0049", 0}, {"12.345", 12350}, {"-1.234", -1220}};
    for (const auto& [text, um] : sizes) {
        // Clears the stored items so each case reads only its own size and type.
        file = {};
        G("GMKSIZA", text);
        // Hexadecimal text: 0x12 must be read as type 18.
        G("MarkPtn", "0x12");
        int result = 0;
        CVaArchiveMarkInfo r("M", 1, &rec, &result);
        int32_t v = 0;
        EXPECT_EQ(1, r.GetSizeA(&v, &rec));
        EXPECT_EQ(um, v) << text;
        EXPECT_EQ(1, r.GetType(&v, &rec));
        EXPECT_EQ(18, v);
        // GMKSIZB was never stored, so the generic reader answers 0.
        EXPECT_EQ(0, r.GetSizeB(&v, &rec));
        // The override reader of a set with none of the items answers 1, keeps the caller's value
        // 3 and reports through read that nothing was read.
        CVaArchiveMarkInfoOverride o("M", 1, "OVR", &rec, &result);
        v = 3;
        int read = 0;
        EXPECT_EQ(1, o.GetSizeD(&v, &read, &rec));
        EXPECT_EQ(3, v);
        EXPECT_EQ(0, read);
    }
}

TEST_F(MarkTest, AbsentItemsGiveNoValue)
{
    using Get = int (BVaArchiveMarkInfo::*)(int32_t*, ErrRec*);
    // Every int32_t getter of the base reader, called through member pointers so one loop checks
    // them all the same way.
    const Get getters[] = {&BVaArchiveMarkInfo::GetType,          &BVaArchiveMarkInfo::GetPolarity,
                           &BVaArchiveMarkInfo::GetCenterColor,   &BVaArchiveMarkInfo::GetSizeA,
                           &BVaArchiveMarkInfo::GetSizeB,         &BVaArchiveMarkInfo::GetSizeC,
                           &BVaArchiveMarkInfo::GetSizeDValue,    &BVaArchiveMarkInfo::GetInnerTolerance,
                           &BVaArchiveMarkInfo::GetOuterTolerance, &BVaArchiveMarkInfo::GetScanAreaX,
                           &BVaArchiveMarkInfo::GetScanAreaY};
    // Only an unrelated item is stored, so the block exists while each getter's item is absent.
    G("MarkReadLevel", "1");
    int result = 0;
    CVaArchiveMarkInfo g("M", 1, &rec, &result);
    CVaArchiveMarkInfoOverride o("M", 1, "OVR", &rec, &result);
    for (Get get : getters) {
        int32_t v = 77;
        // For an absent item the generic reader answers 0 and the override reader answers 1, and
        // both leave v at 77.
        EXPECT_EQ(0, (g.*get)(&v, &rec));
        EXPECT_EQ(1, (o.*get)(&v, &rec));
        EXPECT_EQ(77, v);
    }
    int32_t v = 77;
    // GetNoCount differs: with its item absent it answers 1 and writes 0.
    EXPECT_EQ(1, g.GetNoCount(&v, &rec));
    EXPECT_EQ(0, v);
}

TEST_F(MarkTest, HeaderKeysOfMarkTemplates)
{
    // Each header line applied alone, with the fields it must leave. A gain of 0 is stored as 1.0,
    // a negative fail count as 0, and UNIVF,PS as 5 against 7 otherwise. A single LUTINPUT value
    // leaves lutIn[0] at 0.
    struct Case {
        const char* line;
        double gain;
        int32_t measFail, univf, lutIn0;
    } cases[] = {
        {"GAIN,0", 1.0, 0, 7, 0},         {"GAIN,255", 255.0, 0, 7, 0}, {"MEASFAILCOUNT,50", 0, 50, 7, 0},
        {"MEASFAILCOUNT,-1", 0, 0, 7, 0}, {"UNIVF,PS", 0, 0, 5, 0},     {"LUTINPUT,9", 0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        VaTemplateData t;
        int lut = -1;
        VaApplyMarkHeaderLine(c.line, t, &lut);
        EXPECT_EQ(c.gain, t.gain) << c.line;
        EXPECT_EQ(c.measFail, t.measureFailCount) << c.line;
        EXPECT_EQ(c.univf, t.univf) << c.line;
        EXPECT_EQ(c.lutIn0, t.lutIn[0]) << c.line;
    }
    // LUTPOINTNUM says 12 but LUTINPUT carries ten values; the header has two lines, and the
    // alignment part has two data lines after its column row.
    G("PartDataWizard",
      "ELEMENT,HEADER-\nLUTPOINTNUM,12\nLUTINPUT,0,300,-5,1,1,1,1,1,1,1\nELEMENT,ALIGNMENT+\nLINETYPE,X\n0,1\n0,2\n", kPdw);
    int result = 0;
    CVaArchiveMarkInfo r("M", 1, &rec, &result);
    // The line counts are read only after this call, which answers 1 for this text.
    ASSERT_EQ(1, r.GetTemplateLineNum(&rec));
    uint32_t h = 0, a = 0, c = 0;
    r.GetHeaderLineNum(&h, &rec);
    r.GetPosLineNum(&a, &rec);
    r.GetChkLineNum(&c, &rec);
    EXPECT_EQ(2u, h);
    EXPECT_EQ(2u, a);
    VaTemplateData t;
    // The caller sizes alignLines to the reported count before the lines are read into it.
    t.alignLines.resize(a);
    ASSERT_EQ(1, r.GetMarkTemplateLines(&t, h, a, c, &rec));
    // Ten values were given, so the count is 10 and not the stated 12; 300 is stored as 255 and -5
    // as 0.
    EXPECT_EQ(10, t.lutPointCount);
    EXPECT_EQ(0, t.lutIn[0]);
    EXPECT_EQ(255, t.lutIn[1]);
    EXPECT_EQ(0, t.lutIn[2]);
    // The second alignment data line, "0,2", gives x 2.
    EXPECT_EQ(2.0, t.alignLines[1].x);
}

// A second alignment part after an inspection part reads on, but writes no
// more lines than the counts and the tables hold.
TEST_F(MarkTest, TemplateReadingKeepsToItsCounts)
{
    // Two alignment parts with an inspection part between them, six data lines in all.
    G("PartDataWizard",
      "ELEMENT,ALIGNMENT+\nLINETYPE,X\n0,1\n0,2\nELEMENT,INSPECT+\nLINETYPE,X\n0,3\n0,4\n"
      "ELEMENT,ALIGNMENT+\nLINETYPE,X\n0,5\n0,6\n",
      kPdw);
    int result = 0;
    CVaArchiveMarkInfo r("M", 1, &rec, &result);
    r.GetTemplateLineNum(&rec);
    uint32_t a = 0, c = 0;
    r.GetPosLineNum(&a, &rec);
    r.GetChkLineNum(&c, &rec);
    VaTemplateData t;
    t.alignLines.resize(a);
    t.inspectLines.resize(c);
    // Header count 0 is passed because this text has no header part.
    ASSERT_EQ(1, r.GetMarkTemplateLines(&t, 0, a, c, &rec));
    EXPECT_EQ(a, t.alignLines.size());
    // The first entry comes from the first alignment part, "0,1".
    EXPECT_EQ(1.0, t.alignLines[0].x);
    VaTemplateData small;
    small.alignLines.resize(1);
    // Counts of 10 against a table of one: the call still answers 1 and the table keeps its single
    // entry.
    ASSERT_EQ(1, r.GetMarkTemplateLines(&small, 0, 10, 10, &rec));
    EXPECT_EQ(1u, small.alignLines.size());
}

TEST_F(MarkTest, MissingGenericBlockIsReportedOnce)
{
    UseServer();
    int result = 0;
    CVaArchiveMarkInfo r("GONE", 1, &rec, &result);
    // A missing generic block still leaves result 1; the fault is only reported.
    EXPECT_EQ(1, result);
    // One vision line carries 8000213B, and the block name appears in exactly two texts, indented
    // by four spaces.
    EXPECT_EQ(1, VisionLines("8000213B"));
    int named = 0;
    for (const std::string& t : testhost::Texts()) named += t.find("    GONE") != std::string::npos;
    EXPECT_EQ(2, named);
}

// ---- The mark object --------------------------------------------------------------

TEST_F(MarkTest, EmptyKeyReadsTheDefaultOverride)
{
    // The hook sees each item request made while the mark is built; it is removed right after so
    // later reads are not recorded.
    SetVaHostItemReader(&Asking);
    g_asked.clear();
    Make("");
    SetVaHostItemReader(nullptr);
    bool asked = false;
    for (const auto& [kind, block, path] : g_asked)
        asked = asked || (kind == 7 && block == "M" && path == "MARK.OVERRIDE_ZEP.PROCESS.MarkPtn");
    EXPECT_TRUE(asked);
}

TEST_F(MarkTest, ChecksByMarkType)
{
    // Mark type, size A, isolation and centre colour, with the findings expected, each as
    // severity, code, block and values. Size A 0.15 and centre colour 3 give warnings DA52 and
    // DA65. Isolation 0.6 against 0.5 gives error DA5A with both values, and a missing isolation
    // shows 0.50 alone. Type 9 gives none; type 1 gives warning DA58.
    struct Case {
        const char *type, *sizeA, *isolation, *centre;
        std::vector<std::string> findings;
    } cases[] = {
        {"0", "0.15", "0.5", "3", {"W DA52 M 0.15", "W DA65 M 3"}},
        {"0", "1.0", "0.6", "0", {"E DA5A M 0.60 0.50"}},
        {"0", "1.0", "0.5", "3", {}},
        {"9", "0.01", "9", "3", {}},
        {"0", "1.0", nullptr, "0", {"E DA5A M 0.50"}},
        {"1", "0.5", "0.1", "0", {"W DA58 M 0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeA);
        // Both the stored items and the recorded messages are cleared, so Findings holds only this
        // case's results.
        file = {};
        testhost::Clear();
        G("MarkPtn", c.type);
        G("GMKSIZA", c.sizeA);
        if (c.isolation) G("MarkIsolation", c.isolation);
        G("MarkCenterColor", c.centre);
        Make();
        EXPECT_EQ(c.findings, Findings());
    }
    // Size D read by the override only: judged by its value.
    file = {};
    testhost::Clear();
    G("MarkPtn", "0");
    G("GMKSIZA", "1.0");
    // The isolation is stored only in the override set; 0.3 there gives no finding.
    PutMark("M", "OVERRIDE_ZEP", kProcess, "MarkIsolation", "0.3");
    Make();
    EXPECT_TRUE(Findings().empty());
    testhost::Clear();
    // With the check switch set, building the same mark reports nothing.
    IgnoreVADataCheck = 1;
    Make();
    EXPECT_TRUE(Findings().empty());
}

TEST_F(MarkTest, SizeBByTypeAndPolarityInverted)
{
    // The same size B and colour text for types 1 and 2.
    for (const char* type : {"1", "2"}) {
        file = {};
        G("MarkPtn", type);
        G("GMKSIZB", "0.5");
        G("MarkColor", "1");
        auto m = Make();
        // Size B is kept only for type 1: 0.5 becomes 500 there, and type 2 leaves 0.
        EXPECT_EQ(type[0] == '1' ? 500 : 0, m->m_sizeB);
        // A colour text of 1 gives polarity 0.
        EXPECT_EQ(0, m->m_polarity);
    }
    // Read through the server with checks off, polarity is still 0 and rec carries error code
    // 0xD420.
    UseServer();
    IgnoreVADataCheck = 1;
    auto m = Make();
    EXPECT_EQ(0, m->m_polarity);
    EXPECT_EQ(0xD420u, rec.ErrCode);
}

TEST_F(MarkTest, PolygonMarksAndTheirOverride)
{
    // Type 18 with the square template: four position lines, a valid mark and no findings.
    G("MarkPtn", "18");
    G("PartDataWizard", kSquareText, kPdw);
    auto m = Make();
    EXPECT_EQ(4u, m->m_polygonPosLineNum);
    EXPECT_EQ(1, m->IsValidPolygonMark());
    EXPECT_TRUE(Findings().empty());
    // A scan area in the override set leaves the polygon valid.
    PutMark("M", "OVERRIDE_ZEP", kProcess, "MarkScanArea", "5");
    m = Make();
    EXPECT_EQ(1, m->IsValidPolygonMark());

    file = {};
    G("MarkPtn", "18");
    // Replaces the 7 characters "UNIVF,A" at offset 16 with UNIVF,PS; with that header the polygon
    // is invalid.
    G("PartDataWizard", std::string(kSquareText).replace(16, 7, "UNIVF,PS"), kPdw);
    EXPECT_EQ(0, Make()->IsValidPolygonMark());

    file = {};
    testhost::Clear();
    // Type 18 with no template text is invalid and gives error DA62 carrying 0.
    G("MarkPtn", "18");
    m = Make();
    EXPECT_EQ(0, m->IsValidPolygonMark());
    EXPECT_EQ(std::vector<std::string>{"E DA62 M 0"}, Findings());
}

// ---- The polygon shape test -----------------------------------------------------------

TEST(PolygonMarkShape, EdgesAgainstTheirCentre)
{
    auto moved = Square();
    // Shifts the first edge to y 5, which the shape test must refuse.
    moved[0].y = 5;
    auto twoLines = std::vector<VaTemplateLine>{Line(1, 0, 90, 1), Line(0, 1, 180, 1)};
    auto noFit = Square();
    for (VaTemplateLine& l : noFit) l.vf = 5;
    // Each shape with its expected answer, 1 to pass and -1 to refuse. The square and a wide flat
    // rectangle with edges at x ±5 and y ±0.1 pass. A moved edge, only two edges, vf 5 on every
    // edge, and no edges at all are refused.
    const std::pair<std::vector<VaTemplateLine>, int> cases[] = {
        {Square(), 1},
        {moved, -1},
        {{Line(5, 0, 90, 0.1), Line(0, 0.1, 180, 5), Line(-5, 0, 270, 0.1), Line(0, -0.1, 0, 5)}, 1},
        {twoLines, -1},
        {noFit, -1},
        {{}, -1},
    };
    int i = 0;
    for (const auto& [lines, expected] : cases) EXPECT_EQ(expected, CheckPolygonMarkShape(Shape(lines))) << i++;
    // Values beyond the integer range are measured without overflow.
    (void)CheckPolygonMarkShape(Shape({Line(1e12, 0, 90, 1e12), Line(0, -1e12, 180, 1), Line(-1, 0, 1e300, 1)}));
}
