// Element, lead and outline geometry: rectangles, outline operations, lead
// validation, overlap tests, lead rows, device centres and the lead
// recognition set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "CVaPartInfo.h"
#include "VaGeometry.h"
#include "VaLeadOverlap.h"
#include "VaLeadRows.h"
#include "VisionFixture.h"
#include "fcChuckBlobCPL.h"
#include "fcDeviceCentre.h"
#include "fcLead.h"

namespace {

// Checks the geometry of vision elements: rectangles and rotated bounds, outline corner distances
// and 3D modes, fcLead validation codes, lead overlap and row collision, lead row expansion,
// device centre offsets, and the lead recognition set-up of fcChuckBlobCPL. El fills one VaElement
// with position, side, lead count, pitch, width, length, kind and flags; kind defaults to 3 and
// flags to 1, and the tests use flags 128 for a repeat row. Out wraps a list into a VaOutline with
// a vision type, body size and 3D mode. Most tests compare an operation with traced numbers, while
// OverlapTestsMatchPairLoops checks the overlap searches against loops over all pairs.
VaElement El(int32_t x, int32_t y, int32_t side, int32_t count, int32_t pitch, int32_t width, int32_t length,
             int32_t kind = 3, int32_t flags = 1)
{
    VaElement e;
    e.posX = x, e.posY = y, e.sideAngle = side, e.leadCount = count, e.leadPitch = pitch;
    e.leadWidth = width, e.leadLength = length, e.kindCode = kind, e.flagWord = flags;
    return e;
}

VaOutline Out(int32_t type, int32_t bx, int32_t by, std::vector<VaElement> t, int16_t mode = 0)
{
    // mode becomes the outline's 3D mode.
    return VaMakeOutline(t.data(), static_cast<uint32_t>(t.size()), type, bx, by, mode);
}

}  // namespace

TEST(VaGeometry, RectanglesAndRotatedBounds)
{
    const VaRect a{0, 0, 100, 100}, b{100, 0, 200, 100};
    // a and b share only the edge at x 100, so they do not overlap and their intersection is the
    // empty rect.
    EXPECT_FALSE(a.Overlaps(b));
    EXPECT_EQ(VaRect{}, a.Intersect(b));
    // Top-bottom rows sharing an edge: width 0, not a candidate pair.
    const VaRect ta{0, 100, 100, 0}, tb{100, 100, 200, 0};
    EXPECT_EQ(0, ta.IntersectTB(tb).Width());
    // Union ignores a rect of zero height or zero width.
    EXPECT_EQ(a, (VaRect{5, 5, 5, 50}).Union(a));
    EXPECT_EQ(a, a.Union(VaRect{5, 5, 50, 5}));
    EXPECT_EQ((VaRect{0, 0, 200, 100}), a.Union(b));
    // Turned by 90 degrees about (10,20), the 1000 by 400 box spans 400 in x (-190 to 210) and
    // 1000 in y (-480 to 520).
    const VaRect r = VaRotatedBoxBounds({10, 20}, VaDegreesToRadians(90), 1000, 400);
    EXPECT_EQ((VaRect{-190, -480, 210, 520}), r);
    EXPECT_EQ(400, r.Width());
    EXPECT_EQ(1000, r.Height());
}

TEST(VaGeometry, CornerDistance)
{
    const VaElement e = El(500, 0, 0, 2, 300, 100, 200);
    const VaOutline o = Out(100, 1000, 600, {e});
    EXPECT_EQ((VaRect{-500, -300, 700, 300}), VaElementRect(o.elements[0]).Union(VaBodyRect(o)));
    double d = -1;
    EXPECT_EQ(0, GetOutlineCornerDistance(&o, 0, 0, &d));
    EXPECT_NEAR(670.8204, d, 1e-4);
    // Measured from (0,0): 600 squared plus 300 squared is 450000.
    EXPECT_EQ(std::sqrt(450000.0), d);
    GetOutlineCornerDistance(&o, -200, 0, &d);
    EXPECT_EQ(std::sqrt(680000.0), d);  // a lead corner wins
    VaElement inward = e;
    inward.kindCode = 5;
    const VaOutline o5 = Out(100, 1000, 600, {inward});
    GetOutlineCornerDistance(&o5, -200, 0, &d);
    // As kind 5 the same lead gives sqrt(580000) instead of sqrt(680000).
    EXPECT_EQ(std::sqrt(580000.0), d);
    // A null outline answers 1 and writes 0.
    EXPECT_EQ(1, GetOutlineCornerDistance(nullptr, 0, 0, &d));
    EXPECT_EQ(0, d);
    // The part's form: the pickup point as offset.
    CVaPartInfo p;
    p.m_visionType = 100, p.m_bodySizeX = 1000, p.m_bodySizeY = 600, p.m_pickupX = -200;
    p.m_elementNum = 1;
    p.m_elements = std::vector<VaElement>{e};
    // A null output answers 0. Otherwise m_pickupX serves as the offset, matching the outline call
    // from -200.
    EXPECT_EQ(0, p.GetPickupCornerDist(nullptr));
    EXPECT_EQ(1, p.GetPickupCornerDist(&d));
    EXPECT_EQ(std::sqrt(680000.0), d);
}

TEST(VaGeometry, ThreeDimensionalModes)
{
    struct N {
        int type, mode3D, x, y;
        int rc, mode, outX, outY;
    } n[] = {
        {70, 2, 1000, 1000, 0, 1, 1414, 1414},
        {70, 2, 1000, 400, 0, 1, 989, 989},
        {140, 2, 1000, 400, 0, 0, 1000, 400},
        {100, 2, 1000, 400, 1, 7, 1000, 400},
    };
    for (const N& c : n) {
        SCOPED_TRACE(c.type);
        const VaOutline o = Out(c.type, 0, 0, {El(0, 0, 0, 1, 0, 300, 100)}, int16_t(c.mode3D));
        int32_t x = c.x, y = c.y;
        int16_t mode = 7;
        EXPECT_EQ(c.rc, Get3DCNModeOf(&o, &x, &y, &mode));
        EXPECT_EQ(c.mode, mode);
        EXPECT_EQ(c.outX, x);
        EXPECT_EQ(c.outY, y);
    }
    struct A {
        int type, mode3D, width;
        int rc, mode;
    } a[] = {
        {70, 1, 169, 0, 1}, {70, 1, 170, 0, 0}, {70, 3, 170, 0, 1},
        {145, 2, 170, 0, 1}, {253, 2, 170, 0, 0}, {100, 2, 170, 1, 7},
    };
    for (const A& c : a) {
        SCOPED_TRACE(c.type * 1000 + c.width);
        const VaOutline o = Out(c.type, 0, 0, {El(0, 0, 0, 1, 0, c.width, 100)}, int16_t(c.mode3D));
        int16_t mode = 7;
        EXPECT_EQ(c.rc, Get3DCAcqModeOf(&o, &mode));
        EXPECT_EQ(c.mode, mode);
    }
    // The part's forms: null output 0; the acquisition form answers 1 when the
    // operation answered 0.
    CVaPartInfo p;
    p.m_visionType = 100;
    int16_t mode = 5;
    EXPECT_EQ(0, p.Get3DCAcqMode(nullptr));
    EXPECT_EQ(0, p.Get3DCAcqMode(&mode));
    p.m_visionType = 70;
    // Where the operation answers 0, this form answers 1 and writes the mode.
    EXPECT_EQ(1, p.Get3DCAcqMode(&mode));
    EXPECT_EQ(1, mode);
    // LC offset: a type-19 device; type 135 is in neither class.
    p.m_visionType = 19, p.m_bodySizeX = p.m_bodySizeY = 10000;
    p.m_elementNum = 1;
    p.m_elements = std::vector<VaElement>{El(6000, 0, 0, 3, 500, 200, 1000, 0)};
    int32_t x = 9, y = 9;
    EXPECT_EQ(0, p.Get3DCLCOffset(nullptr, &y));
    EXPECT_EQ(1, p.Get3DCLCOffset(&x, &y));
    // One row of three leads at x 6000 on a 10000 body gives x 1000, the same value as the type-19
    // device centre below.
    EXPECT_EQ(1000, x);
    EXPECT_EQ(0, y);
    const VaOutline o = Out(135, 10000, 10000, {El(6000, 0, 0, 3, 500, 200, 1000, 0)});
    // Type 135 answers 1 and writes 0 to both outputs.
    EXPECT_EQ(1, Get3DCLCOffsetOf(&o, &x, &y));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
}

TEST(VaGeometry, LeadValidationCodes)
{
    auto clean = [] {
        fcLeadData d;
        // One element that passes every check; each case below changes one thing and expects that
        // check's code.
        d.elements.push_back({0, 2, 3, 50, 1, 100, 200, 0, 0, 300, {}});
        return d;
    };
    struct C {
        const char* what;
        void (*change)(fcLeadData&);
        int code;
    } cases[] = {
        {"clean", [](fcLeadData&) {}, 0},
        {"polarity", [](fcLeadData& d) { d.bodyPolarity = 2; }, 44},
        {"MinNumSeg", [](fcLeadData& d) { d.minNumSeg = 101; }, 46},
        {"flag 0", [](fcLeadData& d) { d.elements[0].flags = 0; }, 35},
        {"continuation", [](fcLeadData& d) { d.elements.push_back({0, 2, 3, 0, 128, 0, 0, 0, 0, 0, {}}); }, 33},
        {"side", [](fcLeadData& d) { d.elements[0].side = 45000; }, 42},
        {"width", [](fcLeadData& d) { d.elements[0].width = 0; }, 36},
        {"length", [](fcLeadData& d) { d.elements[0].length = 0; }, 37},
        {"kind", [](fcLeadData& d) { d.elements[0].kind = 20; }, 32},
        {"ratio", [](fcLeadData& d) { d.elements[0].ratio = 101; }, 45},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.what);
        fcLeadData d = clean();
        c.change(d);
        fcLead lead(&d);
        // The check mask is 251 whatever the data.
        EXPECT_EQ(251u, lead.GetCheckMask());
        EXPECT_EQ(c.code, lead.Validate());
        EXPECT_EQ(c.code, lead.ResultCode());
    }
    fcLead none(nullptr);
    // A null data pointer validates to 2.
    EXPECT_EQ(2, none.Validate());
    // The table: every code once.
    std::set<int32_t> codes;
    // insert gives false for a code seen before, which would fail the check.
    for (const fcLeadRule& r : fcLeadRules()) EXPECT_TRUE(codes.insert(r.code).second) << r.code;
}

TEST(VaGeometry, MarginOverlapAtBothSides)
{
    for (int32_t side : {0, 90000}) {
        SCOPED_TRACE(side);
        VaElement e = El(0, 0, side, 2, 300, 200, 2000);
        e.widthTolerance = 100;  // touching
        // Two leads at pitch 300 with width 200 and tolerance 100 are 300 wide, so they touch
        // without overlapping. At 101 they overlap, and a third argument of 1 answers 0 even then.
        EXPECT_EQ(0, VaCheckLeadMarginOverlap(&e, 1, 0));
        e.widthTolerance = 101;
        EXPECT_EQ(1, VaCheckLeadMarginOverlap(&e, 1, 0));
        EXPECT_EQ(0, VaCheckLeadMarginOverlap(&e, 1, 1));
    }
}

TEST(VaGeometry, RowCollisionOfBallRows)
{
    std::vector<VaElement> t = {El(0, 0, 0, 1, 0, 200, 0), El(220, 60, 90000, 1, 0, 200, 0)};
    // At x 220 the rows touch and answer 0, at 219 they collide, and flag 0 drops the second row.
    EXPECT_EQ(0, VaCheckLeadRowCollision(t.data(), 2, 140, 1000, 1000));  // 200 apart: touching
    t[1].posX = 219;
    EXPECT_EQ(1, VaCheckLeadRowCollision(t.data(), 2, 140, 1000, 1000));
    t[1].flagWord = 0;
    EXPECT_EQ(0, VaCheckLeadRowCollision(t.data(), 2, 140, 1000, 1000));
    // Repeat rows that do not expand: no rows.
    std::vector<VaElement> bad = {El(0, 0, 0, 2, 100, 200, 0, 3, 128)};
    EXPECT_EQ(0, VaCheckLeadRowCollision(bad.data(), 1, 140, 1000, 1000));
}

class VaGeometryReport : public vatest::VisionTest {};

TEST_F(VaGeometryReport, LeadOverlapReportsItsWarning)
{
    // Width 400 with tolerance 100 exactly fills pitch 500 and gives no warning. 120 gives one
    // warning line. CheckLeadOverlap answers 1 both times.
    for (int32_t value : {100, 120}) {
        SCOPED_TRACE(value);
        testhost::Clear();
        CVaPartInfo p;
        VaElement e = El(0, 0, 0, 2, 500, 400, 0);
        e.widthTolerance = value;
        p.m_elementNum = 1;
        p.m_elements = std::vector<VaElement>{e};
        ErrRec rec;
        EXPECT_EQ(1, p.CheckLeadOverlap("SH", &rec));
        std::vector<std::string> headers;
        for (const std::string& t : testhost::Texts())
            if (t.find("8000DA") != std::string::npos) headers.push_back(t);
        if (value == 100) EXPECT_TRUE(headers.empty());
        else EXPECT_EQ((std::vector<std::string>{"W:Warning : 8000DA1E"}), headers);
    }
}

// The bucket search answers as the loops over all pairs do.
TEST(VaGeometry, OverlapTestsMatchPairLoops)
{
    // The fixed seed keeps the 300 rounds repeatable.
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int hits = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<VaElement> t;
        const int n = pick(1, 4);
        for (int i = 0; i < n; ++i) {
            VaElement e = El(pick(-8, 8) * 100, pick(-8, 8) * 100, pick(0, 3) * 90000, pick(1, 4), pick(1, 6) * 100,
                             pick(1, 4) * 100, pick(0, 2) * 100, pick(1, 6), pick(0, 1));
            e.widthTolerance = pick(0, 2) * 50;
            e.lengthTolerance = pick(0, 2) * 50;
            t.push_back(e);
        }
        // Reference: margin overlap over all pairs.
        std::vector<VaRect> boxes;
        // Only elements with flag bit 1 give boxes. Each box is widened by the width tolerance,
        // while the length tolerance is not used.
        for (const VaElement& e : t)
            if (e.flagWord & 1)
                for (int k = 0; k < e.leadCount; ++k)
                    boxes.push_back(VaLeadBox(VaGeomOf(e), k, e.leadWidth + e.widthTolerance, e.leadLength));
        int expected = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].Overlaps(boxes[j])) expected = 1;
        EXPECT_EQ(expected, VaCheckLeadMarginOverlap(t.data(), uint32_t(t.size()), 0)) << round;
        hits += expected;
        // Reference for the generic search: circles.
        std::vector<VaLeadShape> shapes;
        for (int i = 0; i < 12; ++i) {
            VaLeadShape s;
            s.round = true;
            s.cx = pick(-5, 5) * 10, s.cy = pick(-5, 5) * 10, s.r = pick(1, 8) * 5;
            s.box = {s.cx - s.r, s.cy - s.r, s.cx + s.r, s.cy + s.r};
            shapes.push_back(s);
        }
        auto pred = [](const VaLeadShape& a, const VaLeadShape& b) {
            // Circles overlap only when the centres are closer than the sum of the radii, so
            // touching circles count as apart.
            return std::hypot(a.cx - b.cx, a.cy - b.cy) - a.r - b.r < 0;
        };
        bool ref = false;
        for (size_t i = 0; i < shapes.size(); ++i)
            for (size_t j = i + 1; j < shapes.size(); ++j) ref = ref || pred(shapes[i], shapes[j]);
        EXPECT_EQ(ref, VaAnyPair(shapes, pred));
    }
    // Some rounds overlap and some do not, so both answers are exercised.
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 300);
}

TEST(VaGeometry, LargeTablesDoNotStall)
{
    // 999 rows of 999 balls, none touching another row's.
    std::vector<VaElement> t;
    for (int i = 0; i < 999; ++i) t.push_back(El(i * 1000, 0, 0, 999, 1000, 400, 0));
    EXPECT_EQ(0, VaCheckLeadRowCollision(t.data(), uint32_t(t.size()), 140, 1000, 1000));
    EXPECT_EQ(0, VaFindLeadOverlap(t.data(), uint32_t(t.size())));
    // Smaller, with one row 300 from the row before.
    t.resize(200);
    for (VaElement& e : t) e.leadCount = 200;
    // Row 100 at 99300 stands 300 from row 99 at 99000, which is less than the lead width of 400.
    t[100].posX = 99300;
    EXPECT_EQ(1, VaFindLeadOverlap(t.data(), uint32_t(t.size())));
    EXPECT_EQ(1, VaCheckLeadRowCollision(t.data(), uint32_t(t.size()), 140, 1000, 1000));
}

TEST(VaLeadRows, ExpansionAndCounts)
{
    // The repeat row copies the 4-lead row three times at pitch 1000, giving 3 rows and 12 leads.
    VaOutline d = Out(140, 0, 0, {El(0, 0, 0, 4, 500, 300, 800), El(0, 0, 0, 3, 1000, 0, 0, 3, 128)});
    EXPECT_EQ(3, CountExpandedElements(&d));
    EXPECT_EQ(12, CountDeviceLeads(&d));
    std::vector<VisionElement> rows;
    ExpandElementRows(&d, &rows);
    ASSERT_EQ(3u, rows.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(1000 * i, rows[i].x);
        EXPECT_EQ(4, rows[i].count);
    }
    const VaOutline one = Out(140, 0, 0, {El(0, 0, 180000, 1, 0, 300, 800)});
    // For one lead on side 180000, mode 0 gives x -400, mode 1 gives -150 and mode 2 gives 0.
    EXPECT_EQ(-400, ExpandDevice(&one, 0)->elements[0].x);
    EXPECT_EQ(-150, ExpandDevice(&one, 1)->elements[0].x);
    EXPECT_EQ(0, ExpandDevice(&one, 2)->elements[0].x);
    // A repeat first, two repeats in a row, or a repeat of count 0 expand to nothing: both counts
    // are 0 and no device is made.
    for (auto bad : {std::vector<VaElement>{El(0, 0, 0, 3, 1000, 0, 0, 3, 128)},
                     std::vector<VaElement>{El(0, 0, 0, 4, 5, 3, 8), El(0, 0, 0, 2, 9, 0, 0, 3, 128),
                                            El(0, 0, 0, 2, 9, 0, 0, 3, 128)},
                     std::vector<VaElement>{El(0, 0, 0, 4, 5, 3, 8), El(0, 0, 0, 0, 9, 0, 0, 3, 128)}}) {
        const VaOutline b = Out(140, 0, 0, bad);
        EXPECT_EQ(0, CountExpandedElements(&b));
        EXPECT_EQ(0, CountDeviceLeads(&b));
        EXPECT_FALSE(ExpandDevice(&b, 0));
    }
    EXPECT_FALSE(ExpandDevice(nullptr, 0));
}

TEST(VaDeviceCentre, ByVisionType)
{
    int32_t x = 0, y = 0, status = -1;
    // Type 19: one side only, the body box is included.
    VaOutline d = Out(19, 10000, 10000, {El(6000, 0, 0, 3, 500, 200, 1000, 0)});
    // Three leads at x 6000 on a 10000 body give x 1000.
    EXPECT_EQ(0, GetDeviceCentreOffset(&d, &x, &y, &status));
    EXPECT_EQ(1000, x);
    EXPECT_EQ(0, y);
    // Type 135 with a repeat row.
    d = Out(135, 0, 0, {El(-500, 0, 0, 2, 1000, 300, 0), El(0, 0, 0, 2, 1000, 0, 0, 3, 128)});
    EXPECT_EQ(0, GetDeviceCentreOffset(&d, &x, &y));
    EXPECT_EQ(150, x);
    EXPECT_EQ(0, y);
    // Type 147: pitch below width.
    x = y = 0;
    d = Out(147, 0, 0, {El(0, 0, 0, 2, 400, 500, 0)});
    // Pitch 400 under width 500 answers 1 with status 47 and leaves x as it was.
    EXPECT_EQ(1, GetDeviceCentreOffset(&d, &x, &y, &status));
    EXPECT_EQ(47, status);
    EXPECT_EQ(0, x);
    // Type 18: nothing computed.
    d = Out(18, 0, 0, {El(6000, 0, 0, 3, 500, 200, 1000)});
    x = y = 5;
    EXPECT_EQ(0, GetDeviceCentreOffset(&d, &x, &y));
    EXPECT_EQ(5, x);
    // Type 75: not regular (700 > 2 x 300) takes the fcLead75 box.
    d = Out(75, 3000, 1400, {El(0, -700, 270000, 2, 1900, 300, 500), El(500, 700, 90000, 1, 0, 700, 800)});
    EXPECT_FALSE(VaIsRegularThreeLeadPart(d));
    EXPECT_EQ(0, GetDeviceCentreOffset(&d, &x, &y));
    EXPECT_EQ(250, x);
    EXPECT_EQ(150, y);
    // At 600 the width is no more than 2 × 300, so the part is regular; x drops to 0 while y stays
    // 150.
    d.elements[1].width = 600;
    EXPECT_TRUE(VaIsRegularThreeLeadPart(d));
    EXPECT_EQ(0, GetDeviceCentreOffset(&d, &x, &y));
    EXPECT_EQ(0, x);
    EXPECT_EQ(150, y);
    // Statuses of the ball grids.
    struct S {
        int type;
        std::vector<VaElement> t;
        int status;
    } cases[] = {
        {135, {El(0, 0, 0, 1, 0, 300, 0)}, 35},
        {135, {El(0, 0, 0, 2, 0, 300, 0)}, 39},
        {135, {El(0, 0, 0, 2, 0, 300, 0, 3, 128)}, 34},
        {147, {}, 41},
        {147, {El(0, 0, 0, 2, 400, 0, 300)}, 36},
        {147, {El(0, 0, 0, 0, 400, 300, 0)}, 35},
    };
    for (const S& c : cases) {
        SCOPED_TRACE(c.status);
        const VaOutline o = Out(c.type, 0, 0, c.t);
        x = y = 0;
        // Each grid case answers 1 with its status and leaves x at 0.
        EXPECT_EQ(1, GetDeviceCentreOffset(&o, &x, &y, &status));
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(0, x);
    }
    // A null outline gives status 2.
    EXPECT_EQ(1, GetDeviceCentreOffset(nullptr, &x, &y, &status));
    EXPECT_EQ(2, status);
}

namespace {
fcLeadElement Group(int32_t x, int32_t y, int32_t side, int32_t count, int32_t pitch)
{
    // Only position, side, count and pitch vary; the other fields are fixed.
    return {side, count, 1, 0, 1, 300, 1000, x, y, pitch, {}};
}
fcLeadData FourSides()
{
    fcLeadData d;
    d.visionType = 128;
    d.bodyX = d.bodyY = 10000;
    d.elements = {Group(5000, 0, 0, 4, 1000), Group(0, 5000, 90000, 4, 1000), Group(-5000, 0, 180000, 4, 1000),
                  Group(0, -5000, 270000, 4, 1000)};
    d.elementCount = 4;
    return d;
}
}  // namespace

class VaLeadSetup : public vatest::VisionTest {};

TEST_F(VaLeadSetup, ComputeResults)
{
    fcLeadData d = FourSides();
    fcChuckBlobCPL four(&d);
    ASSERT_EQ(0, four.Compute());
    const fcLeadSetup& s = *four.Result()->setup;
    // Four sides give algorithm 4369, cell step 333, 6 by 6 cells and 40 cells in all.
    EXPECT_EQ(4369, s.algorithm);
    EXPECT_EQ(333, s.cellStep);
    EXPECT_EQ(6, s.x.cells);
    EXPECT_EQ(6, s.y.cells);
    EXPECT_EQ(2 * (16 + 4), s.cellCount);
    EXPECT_EQ(0.95, s.centreWeights[0]);
    EXPECT_GT(s.projectionStep, 0);
    // Filter windows of type 9: the four like groups share three windows.
    ASSERT_NE(nullptr, s.filters);
    EXPECT_EQ(684, s.filters->largest);
    // The four like groups share three filter windows, and the first is used 8 times.
    ASSERT_EQ(3u, s.filters->windows.size());
    EXPECT_EQ(95, s.filters->windows[0].first);
    EXPECT_EQ(5, s.filters->windows[0].second);
    EXPECT_EQ(8, s.filters->windows[0].uses);
    EXPECT_EQ(65, s.filters->windows[1].first);
    EXPECT_EQ(29, s.filters->windows[2].first);
    EXPECT_EQ(0, s.filters->referenceGroup);
    EXPECT_DOUBLE_EQ(std::tan(5 * kVaDegToRad), s.filters->records[0].tangent);
    EXPECT_EQ(nullptr, fcBuildBlobFilters(d, 0.038, 8));

    d.elements.erase(d.elements.begin() + 3);
    d.elements.erase(d.elements.begin() + 1);
    fcChuckBlobCPL two(&d);
    ASSERT_EQ(0, two.Compute());
    // With two opposite sides left, the algorithm becomes 4370.
    EXPECT_EQ(4370, two.Result()->setup->algorithm);

    fcLeadData row;
    row.bodyX = row.bodyY = 10000;
    row.elements = {Group(0, 0, 0, 10, 500)};
    fcChuckBlobCPL single(&row);
    ASSERT_EQ(0, single.Compute());
    // One column of ten leads at pitch 500 gives algorithm 4385, step 165 and 1 by 10 cells.
    EXPECT_EQ(4385, single.Result()->setup->algorithm);
    EXPECT_EQ(165, single.Result()->setup->cellStep);
    EXPECT_EQ(1, single.Result()->setup->x.cells);
    EXPECT_EQ(10, single.Result()->setup->y.cells);

    fcLeadData twice = FourSides();
    twice.elements.push_back(twice.elements[0]);
    fcChuckBlobCPL same(&twice);
    // A group given twice gives 42 from Compute and code 1.
    EXPECT_EQ(42, same.Compute());
    EXPECT_EQ(1, same.Result()->code);

    fcLeadData bad = FourSides();
    bad.elements[2].ratio = 101;
    fcChuckBlobCPL invalid(&bad);
    // An invalid ratio gives the validation code 45 and no set-up.
    EXPECT_EQ(45, invalid.Compute());
    EXPECT_EQ(45, invalid.Result()->code);
    EXPECT_EQ(nullptr, invalid.Result()->setup);

    fcChuckBlobCPL none(nullptr);
    // Null data gives 2.
    EXPECT_EQ(2, none.Compute());
}

TEST_F(VaLeadSetup, SingleLeadGroupsHaveNoCellStep)
{
    // No group of more than one lead: each distinct value is a cell.
    fcLeadData d;
    d.bodyX = d.bodyY = 10000;
    d.elements = {Group(3000, 0, 0, 1, 0), Group(-3000, 0, 180000, 1, 0), Group(0, 3000, 90000, 1, 0)};
    fcChuckBlobCPL lead(&d);
    ASSERT_EQ(0, lead.Compute());
    EXPECT_EQ(0, lead.Result()->setup->cellStep);
    // Leads at x 3000, -3000 and 0 give three x cells; y values of 0 and 3000 give two.
    EXPECT_EQ(3, lead.Result()->setup->x.cells);
    EXPECT_EQ(2, lead.Result()->setup->y.cells);
}

// The shortest lead distance of the first and the last occupied row (along
// x) and column (along y); 0 with fewer than 3 occupied columns (rows).
TEST_F(VaLeadSetup, ShortestLeadDistancesOfTheOuterRowsAndColumns)
{
    struct Case {
        const char* name;
        std::vector<fcLeadElement> groups;
        double x[2], y[2];
    } cases[] = {
        {"four sides", FourSides().elements, {1000, 1000}, {1000, 1000}},
        // Rows at y -5500 (pitch 2000) and 5500 (pitch 1000): seven columns, two rows.
        {"two rows", {Group(0, 5000, 90000, 4, 1000), Group(0, -5000, 270000, 3, 2000)}, {2000, 1000}, {0, 0}},
        // One column of ten leads.
        {"one column", {Group(0, 0, 0, 10, 500)}, {0, 0}, {500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fcLeadData d;
        d.visionType = 128;
        d.bodyX = d.bodyY = 10000;
        d.elements = c.groups;
        d.elementCount = static_cast<int32_t>(c.groups.size());
        fcLeadSetup s;
        // fcBuildLeadSetup answers 1 on success, whereas Compute answers 0.
        ASSERT_EQ(1, fcBuildLeadSetup(d, 0.038, &s));
        EXPECT_EQ(c.x[0], s.px.shortest[0]);
        EXPECT_EQ(c.x[1], s.px.shortest[1]);
        EXPECT_EQ(c.y[0], s.py.shortest[0]);
        EXPECT_EQ(c.y[1], s.py.shortest[1]);
    }
}

TEST_F(VaLeadSetup, CentreWeights)
{
    // 36 points, 3 of them in the middle ninth: 0.5; with 2: 0.95.
    for (int middle : {3, 2}) {
        fcLeadData d;
        d.bodyX = d.bodyY = 60000;
        d.elements = {Group(20000, 0, 0, 36 - middle, 1000), Group(0, 0, 0, middle, 1000)};
        d.elements[0].ratio = d.elements[1].ratio = 100;  // measuring at the base
        fcLeadSetup s;
        fcBuildLeadSetup(d, 0.038, &s);
        EXPECT_EQ(middle == 3 ? 0.5 : 0.95, s.centreWeights[0]) << middle;
    }
}
