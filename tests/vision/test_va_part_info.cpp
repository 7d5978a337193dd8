// The part vision data: the two read passes from a job, the derived values,
// the part-level checks and the checks by vision type.
#include <gtest/gtest.h>

#include <string>

#include "CUnitControlDataCheck.h"
#include "CVaPartInfo.h"
#include "VisionFixture.h"

using vatest::VisionTest;

namespace {
// Item suffixes under part S: the body and lead information, and the lead, vision, pin check and
// coplanarity process sets; kOver names the override set.
const char kBody[] = ".INFORMATION.BODY";
const char kLeadInfo[] = ".INFORMATION.LEAD";
const char kLead[] = ".PROCESS.LEAD";
const char kVision[] = ".PROCESS.VISION";
const char kPin[] = ".PROCESS.PINCHECK";
const char kCopla[] = ".PROCESS.COPLANARITY";
const char kOver[] = "OVERRIDE_ZEP";

// An element whose every value passes its rule, read with status 0.
VaElement Element(int32_t side, int32_t leads, int32_t flag = 1, int32_t type = 0)
{
    VaElement e;
    e.sideAngle = side;
    e.leadCount = leads;
    e.kindCode = 3;
    e.flagWord = flag;
    e.leadWidth = 100;
    e.leadLength = 200;
    e.posX = 500;
    e.leadPitch = 300;
    e.widthTolerance = 30;
    e.lengthTolerance = 60;
    e.cornerTolW = 30;
    e.cornerTolL = 60;
    e.elementType = type;
    for (int16_t& s : e.status) s = 0;
    return e;
}

// Keeps only each message's header line, matched by prefix (rfind at position 0 matches only the
// start), so the detail lines starting with L: are dropped.
std::vector<std::string> Headers()
{
    std::vector<std::string> out;
    for (const std::string& t : testhost::Texts())
        if (t.rfind("E:Error", 0) == 0 || t.rfind("W:Warning", 0) == 0) out.push_back(t);
    return out;
}

}  // namespace

class PartInfoTest : public VisionTest {
protected:
    // The check switch is a global; it is reset here so a test that sets it cannot turn checks off
    // for the next test.
    void TearDown() override
    {
        IgnoreVADataCheck = 0;
        VisionTest::TearDown();
    }
    // G writes to part S's GENERIC set and O to its OVERRIDE_ZEP set, both under the given suffix.
    void G(const char* suffix, const char* item, const std::string& v) { Put("S", "GENERIC", suffix, item, v); }
    void O(const char* suffix, const char* item, const std::string& v) { Put("S", kOver, suffix, item, v); }
    // A shape whose part-level values all pass.
    void ValidShape(int type, const char* bodyX = "1", const char* bodyY = "0.6")
    {
        // Millimetre texts: a 1 by 0.6 body with 0.1 tolerances, matching the 1000, 600 and 100
        // micrometres that Valid sets directly.
        G(kVision, "PTPVICVT", std::to_string(type));
        G(kBody, "PTPSZBX", bodyX);
        G(kBody, "PTPSZBY", bodyY);
        G(kBody, "PTPTLBX", "0.1");
        G(kBody, "PTPTLBY", "0.1");
        G(kLead, "PTPVILB", "100");
        G(kLead, "PTPTLCL", "10");
        G(kVision, "AreaSelectLighting", "3");
        G(kVision, "AreaSelectShutterSpeed", "5");
    }
    // Writes every pin check item. The window corners and CCD level default to 0, and the three
    // other algorithm items and CGA are fixed at 0.
    void Pin(const char* mode, const char* alg, const char* x1 = "0", const char* y1 = "0", const char* x2 = "0",
             const char* y2 = "0", const char* ccd = "0")
    {
        G(kPin, "PTPVIFPC", mode);
        G(kPin, "PTPVIFPL", ccd);
        G(kPin, "PTPFPX1", x1);
        G(kPin, "PTPFPY1", y1);
        G(kPin, "PTPFPX2", x2);
        G(kPin, "PTPFPY2", y2);
        G(kPin, "PTPFPALGforBtmMark", alg);
        G(kPin, "PTPFPALGforBump", "0");
        G(kPin, "PTPFPALG", "0");
        G(kPin, "PTPFPCGA", "0");
    }
    int Load(CVaPartInfo& p)
    {
        // result starts at -1 so a load that never reports fails; the -1 arguments and the shutter
        // and lighting outputs go unexamined.
        int result = -1;
        int32_t shutter = 0, lighting = 0;
        p.LoadPartShape(1, "S", kOver, -1, -1, &shutter, &lighting, &rec, &result);
        return result;
    }
    // A part whose part-level values pass.
    void Valid(CVaPartInfo& p, int type)
    {
        // Sets the fields directly, with no read, and zeroes every status as after a clean read.
        p.m_visionType = type;
        p.m_bodySizeX = 1000, p.m_bodySizeY = 600, p.m_bodySizeTolX = p.m_bodySizeTolY = 100;
        p.m_leadBrightness = 100, p.m_shutterSpeed = 5000, p.m_lighting = 3, p.m_minNumSeg = 10;
        for (int16_t& s : p.m_status) s = 0;
    }
    void Elements(CVaPartInfo& p, std::vector<VaElement> e)
    {
        // The count is taken before the move, because e is emptied once it is moved into
        // m_elements.
        p.m_elementNum = static_cast<uint32_t>(e.size());
        p.m_elements = std::move(e);
    }

    // Shared within a test; it is reset with ErrRec{} where a test reads its codes after earlier
    // calls.
    ErrRec rec;
};

// ---- Loading ---------------------------------------------------------------------

TEST_F(PartInfoTest, PinCheckWindowDefaultsFromTheBody)
{
    // Body size and CCD text, with the window corners in micrometres and the CCD level expected
    // when every corner item is 0. A 4.8 by 2.4 body gives corners ±600; a 1 by 3 body gives ±250
    // by ±375. A CCD level of 0 or 256 becomes 190, while 100 is kept.
    struct Case {
        const char *bodyX, *bodyY, *ccd;
        int32_t x1, y1, x2, y2, ccdAfter;
    } cases[] = {
        {"4.8", "2.4", "0", -600, 600, 600, -600, 190},
        {"1", "3", "256", -250, 375, 250, -375, 190},
        {"1", "3", "100", -250, 375, 250, -375, 100},
    };
    // Checks are off, so Load answers 1 whatever the values.
    IgnoreVADataCheck = 1;
    for (const Case& c : cases) {
        ValidShape(60, c.bodyX, c.bodyY);
        Pin("5", "4", "0", "0", "0", "0", c.ccd);
        CVaPartInfo p;
        // Cleared per case because Load writes its codes to rec.
        rec = ErrRec{};
        EXPECT_EQ(1, Load(p));
        EXPECT_EQ(c.x1, p.m_pinX1);
        EXPECT_EQ(c.y1, p.m_pinY1);
        EXPECT_EQ(c.x2, p.m_pinX2);
        EXPECT_EQ(c.y2, p.m_pinY2);
        EXPECT_EQ(c.ccdAfter, p.m_ccdLevel);
    }
    // Equal X values are refused, and the values after the window are not read.
    Pin("5", "4", "0.1", "0.2", "0.1", "-0.2", "100");
    // Set to 1 here, yet m_cga stays 0 below.
    G(kPin, "PTPFPCGA", "1");
    CVaPartInfo p;
    EXPECT_EQ(1, Load(p));
    // The first corner is still read: 0.1 becomes 100.
    EXPECT_EQ(100, p.m_pinX1);
    EXPECT_EQ(0, p.m_cga);
    rec = ErrRec{};
    // Run alone, the window check answers 0 and puts 0xD4AB in both codes.
    EXPECT_EQ(0, p.CheckPinCheckWindow(&rec));
    EXPECT_EQ(0xD4ABu, rec.ErrCode);
    EXPECT_EQ(0xD4ABu, rec.SubErrCode);
}

TEST_F(PartInfoTest, OverrideElements)
{
    IgnoreVADataCheck = 1;
    ValidShape(70);
    // One generic element: a column row and one data line, read as lead count 3 and side angle 0.
    G(kLeadInfo, "ElementInfo", "PGDELSN,PGDELQ,PGDELPP,PGDELX,PGDELW,PGDELL,PGDELP,PGDELR\n2,3,3,0.5,0.1,0.2,0.3,S\n");
    // The override vision type gives the override set content, while the set still has no
    // ElementInfo of its own.
    O(kVision, "PTPVICVT", "70");
    {
        CVaPartInfo p;
        ASSERT_EQ(1, Load(p));
        ASSERT_EQ(1u, p.m_elementNum);  // no override ElementInfo: the generic ones
        ASSERT_TRUE(p.m_elements);
        EXPECT_EQ(3, (*p.m_elements)[0].leadCount);
        EXPECT_EQ(0, (*p.m_elements)[0].sideAngle);
    }
    // An override ElementInfo holding only its column row.
    O(kLeadInfo, "ElementInfo", "PGDELSN,PGDELQ,PGDELPP\n");
    {
        CVaPartInfo p;
        ASSERT_EQ(1, Load(p));
        EXPECT_EQ(0u, p.m_elementNum);  // the override's header only: none
        // With no data lines, m_elements holds no table at all.
        EXPECT_FALSE(p.m_elements);
    }
}

TEST_F(PartInfoTest, DontInspectListClearsTheElementsItNames)
{
    // The editor's text ends without a line feed: counting its lines adds one
    // to a copy that must have room for it.
    IgnoreVADataCheck = 1;
    ValidShape(70);
    const std::string header = "PGDELSN,PGDELQ,PGDELPP,PGDELX,PGDELW,PGDELL,PGDELP,PGDELR\n";
    // Two elements; the second's values match the don't-inspect line below.
    G(kLeadInfo, "ElementInfo", header + "2,3,3,0.5,0.1,0.2,0.3,S\n4,2,3,0.5,0.1,0.2,0.3,S\n");
    // A title line, the column row and one data line, with no final line feed.
    G(kCopla, "Coplanarity3DEditor", "DontInspectList\n" + header + "4,2,3,0.5,0.1,0.2,0.3,S");
    CVaPartInfo p;
    ASSERT_EQ(1, Load(p));
    ASSERT_EQ(1u, p.m_dontInspectNum);
    ASSERT_TRUE(p.m_elements);
    ASSERT_EQ(2u, p.m_elements->size());
    // Only the element the list names has its one field cleared to 0.
    EXPECT_EQ(1, (*p.m_elements)[0].one);
    EXPECT_EQ(0, (*p.m_elements)[1].one);
}

TEST_F(PartInfoTest, OverridePinCheckModeNineReadsAreasAndKeepsTheMode)
{
    IgnoreVADataCheck = 1;
    ValidShape(70);
    Pin("5", "4", "-0.1", "0.1", "0.1", "-0.1", "100");
    // Mode 9 in the override set, with a brightness area table of one row.
    O(kPin, "PTPVIFPC", "9");
    O(kPin, "BrightnessInfo", "UpperLeftX,UpperLeftY,LowerRightX,LowerRightY,Polarity,CCDLevel\n-0.1,0.1,0.1,-0.1,0,100\n");
    CVaPartInfo p;
    ASSERT_EQ(1, Load(p));
    // The areas are read, but the mode stays at the generic 5.
    EXPECT_EQ(5, p.m_pinCheckMode);
    EXPECT_EQ(1u, p.m_brightCheckNum);
    ASSERT_TRUE(p.m_brightAreas);
    // The row's last column, 100, is its CCD level.
    EXPECT_EQ(100, (*p.m_brightAreas)[0].ccdLevel);
}

TEST_F(PartInfoTest, ReadsOnTheCallersBlocks)
{
    // Opens part S once and clears the recorded job calls, so any block read by the two passes
    // below would show up.
    UseServer();
    G(kVision, "PTPVICVT", "70");
    G(kBody, "PTPSZBX", "2");
    G(kVision, "AreaSelectLighting", "4");
    Put("S", "OVR", kBody, "PTPSZBX", "3");
    Put("S", "OVR", kVision, "AreaSelectLighting", "6");
    int32_t key = 0, data = 0;
    OpenData(5, "S", "PARTSHAPE", &key, &data);
    fakejob::S().calls.clear();
    CVaPartInfo p;
    // The generic pass reads through the key and data handles it is given: type 70, body 2 as
    // 2000, and lighting 4 recorded in m_last.
    ASSERT_EQ(1, p.ReadGenericData(1, key, data, "S", -1, &rec));
    EXPECT_EQ(70, p.m_visionType);
    EXPECT_EQ(2000, p.m_bodySizeX);
    EXPECT_EQ(4, p.m_last.genericLighting);
    ASSERT_EQ(1, p.ReadOverrideData(1, key, data, "S", "OVR", &rec));
    // The override pass opened no block of its own either.
    EXPECT_TRUE(fakejob::Calls("ReadBlock").empty());
    EXPECT_EQ(3000, p.m_bodySizeX);
    EXPECT_EQ(6, p.m_last.overrideLighting);
    int32_t shutter = 0, lighting = 0;
    IgnoreVADataCheck = 1;
    // The merge takes the override lighting 6 over the generic 4.
    EXPECT_EQ(1, p.ConvertAndCheck(&shutter, &lighting, "S", -1, -1, &rec));
    EXPECT_EQ(6, lighting);
}

TEST_F(PartInfoTest, FineImageClass)
{
    // Vision type, body size and lead width, with the class MergeLightingAndShutter derives. Type
    // 60 gives 1 for 279 by 279 and 0 at 280 wide. Type 142 gives 2 for 5000 by 5000 with width
    // 149, and 0 at width 150 or at 5001 wide. Type 70 gives 0.
    struct Case {
        int type;
        int32_t x, y, width;
        int32_t cls;
    } cases[] = {
        {60, 279, 279, 0, 1}, {60, 280, 100, 0, 0}, {142, 5000, 5000, 149, 2}, {142, 5000, 5000, 150, 0},
        {142, 5001, 100, 149, 0}, {70, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        CVaPartInfo p;
        p.m_visionType = c.type;
        p.m_bodySizeX = c.x, p.m_bodySizeY = c.y;
        VaElement e = Element(0, 1);
        e.leadWidth = c.width;
        e.leadLength = 0;
        Elements(p, {e});
        // Lighting 3, shutter 5000 and null outputs: the call is made only for the
        // m_fineImageClass it sets.
        p.MergeLightingAndShutter(3, 0, 5000, -1, 0, 0, 0, -1, nullptr, nullptr);
        EXPECT_EQ(c.cls, p.m_fineImageClass) << c.type << " " << c.x << "x" << c.y;
    }
}

// ---- Derived values ------------------------------------------------------------------

TEST_F(PartInfoTest, PartSize)
{
    // Vision type and element kind, with the stored part size and the size handed back. Type 100
    // with kind 3 at position 700 stores and returns 1400 by 600, and kind 5 gives 1200. Type 73
    // stores 989 by 424 yet returns the 1000 by 600 body. Type 140 keeps the body.
    struct Case {
        int type;
        int32_t kind;
        uint32_t storedX, storedY, outX, outY;
    } cases[] = {
        {100, 3, 1400, 600, 1400, 600},
        {100, 5, 1200, 600, 1200, 600},
        {73, 3, 989, 424, 1000, 600},
        {140, 3, 1000, 600, 1000, 600},
    };
    for (const Case& c : cases) {
        CVaPartInfo p;
        p.m_visionType = c.type;
        p.m_bodySizeX = 1000, p.m_bodySizeY = 600;
        VaElement e = Element(0, 1);
        e.kindCode = c.kind;
        e.posX = 700;
        Elements(p, {e});
        uint32_t x = 0, y = 0;
        p.GetPartSize(&x, &y);
        EXPECT_EQ(c.storedX, p.m_partSizeX) << c.type;
        EXPECT_EQ(c.storedY, p.m_partSizeY) << c.type;
        EXPECT_EQ(c.outX, x);
        EXPECT_EQ(c.outY, y);
    }
    // With no elements, type 245 returns the body size.
    CVaPartInfo p;
    p.m_visionType = 245;
    p.m_bodySizeX = 1000, p.m_bodySizeY = 600;
    uint32_t x = 0, y = 0;
    p.GetPartSize(&x, &y);
    EXPECT_EQ(1000u, x);
    EXPECT_EQ(600u, y);
    // A count past the table reads only the table.
    p.m_visionType = 100;
    Elements(p, {Element(0, 1)});
    // The count says 5 with one element stored; the width comes from that element alone, 1200 as
    // for one default element.
    p.m_elementNum = 5;
    p.GetPartSize(&x, &y);
    EXPECT_EQ(1200u, x);
}

TEST_F(PartInfoTest, SpecialLightingAndImageModes)
{
    // Lighting value with the special mode, exposure and pattern expected. Lighting 3 gives mode
    // 2, exposure 30000 in place of the 5000 shutter, and pattern 15. Lighting 20 gives mode 1,
    // keeps 5000 and uses 20 as the pattern.
    struct Case {
        int32_t lighting, mode, exposure, pattern;
    } cases[] = {{3, 2, 30000, 15}, {20, 1, 5000, 20}};
    for (const Case& c : cases) {
        CVaPartInfo p;
        p.m_visionType = 100;
        p.m_pinCheckMode = 5;
        p.m_useSpecialLighting = 1;
        p.MergeLightingAndShutter(c.lighting, 0, 5000, -1, 0, 0, 0, -1, nullptr, nullptr);
        EXPECT_EQ(c.mode, p.GetSpecialLightingMode());
        EXPECT_EQ(c.exposure, p.GetExposureTime());
        EXPECT_EQ(c.pattern, p.GetLightingPattern());
    }
    CVaPartInfo p;
    // Type 210 uses a second image: mode 3, with the second shutter and lighting equal to the
    // first.
    p.m_visionType = 210;
    int32_t lighting = 0, shutter = 0;
    p.MergeLightingAndShutter(3, 0, 5000, -1, 0, 0, 0, -1, &lighting, &shutter);
    EXPECT_EQ(3, p.GetImageMode());
    EXPECT_EQ(5000, p.GetShutterSpeedSecond());
    EXPECT_EQ(3, p.GetLightingSecond());
    EXPECT_EQ(3, lighting);
    EXPECT_EQ(5000, shutter);
    // The override wins; an override shutter of -1 or 0 is not given.
    p.MergeLightingAndShutter(3, 7, 5000, 9000, 0, 0, 0, -1, &lighting, &shutter);
    EXPECT_EQ(7, lighting);
    EXPECT_EQ(9000, shutter);
    // Generic and override lighting of 0 leave the lighting output at its previous 7, while the
    // generic shutter 4000 is used because the override is -1.
    p.MergeLightingAndShutter(0, 0, 4000, -1, 0, 0, 0, -1, &lighting, &shutter);
    EXPECT_EQ(7, lighting);
    EXPECT_EQ(4000, shutter);
}

TEST_F(PartInfoTest, SpecialLeads)
{
    CVaPartInfo p;
    Valid(p, 0);
    p.m_sequence = "VS<CoarseTypeMSA><FineTypeSpecialLeadCheck>";
    VaSpecialLead lead;
    // One 30 by 30 special lead and one 2 by 2 element; with camera 0 the check answers 1 with no
    // headers.
    lead.sizeX = lead.sizeY = 30;
    lead.data = {1};
    p.m_specialLeads = std::vector<VaSpecialLead>{lead};
    p.m_specialLeadNum = 1;
    VaSpecialElement e;
    e.numX = e.numY = 2;
    p.m_specialElements = std::vector<VaSpecialElement>{e};
    p.m_specialElementNum = 1;
    EXPECT_EQ(1, p.CheckSpecialLeads("S", -1, 0, &rec));
    EXPECT_TRUE(Headers().empty());
    // A lead index that names no special lead.
    (*p.m_specialElements)[0].leadIndex = 1;
    // Camera 9, with the element pointing past the single lead.
    p.CheckSpecialLeads("S", -1, 9, &rec);
    EXPECT_EQ((std::vector<std::string>{"E:Error : 8000DA7D"}), Headers());
    // The value every caller passes refuses the camera.
    testhost::Clear();
    p.CheckSpecialLeads("S", -1, -1, &rec);
    EXPECT_EQ((std::vector<std::string>{"E:Error : 8000DA7E"}), Headers());
}

// ---- Checks by vision type -----------------------------------------------------------

TEST_F(PartInfoTest, FewLeadRows)
{
    {
        // Type 180 with 7 leads on one element gives warning DA40 and adds no run error.
        CVaPartInfo p;
        Valid(p, 180);
        Elements(p, {Element(0, 7)});
        p.CheckByVisionType("SH", -1, -1, &rec);
        EXPECT_EQ((std::vector<std::string>{"W:Warning : 8000DA40"}), Headers());
        EXPECT_EQ(0, engine->RunErrorCount());
    }
    testhost::Clear();
    CVaPartInfo p;
    Valid(p, 180);
    // With 9 leads the finding is an error: four lines (header, fixed reason, name and value) and
    // one run error.
    Elements(p, {Element(0, 9)});
    p.CheckByVisionType("SH", -1, -1, &rec);
    const std::vector<std::string> lines = testhost::Texts();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("E:Error : 8000DA40", lines[0]);
    EXPECT_EQ("L:    The lead count of this vision type is out of range.", lines[1]);
    EXPECT_EQ("L:    Name : SH", lines[2]);
    EXPECT_EQ("L:    Value : 9", lines[3]);
    EXPECT_EQ(1, engine->RunErrorCount());
}

TEST_F(PartInfoTest, RowsByType)
{
    // Vision type and elements, with the findings and the value line that ends the message. A
    // single element gives error DA3D for type 70 and DA3E for 211. Elements with flag 0 pass for
    // 253 and 160. A first element flagged 128 on type 140 gives warning DA3E showing 128.
    struct Case {
        int type;
        std::vector<VaElement> elements;
        std::vector<std::string> headers;
        std::string value;
    } cases[] = {
        {70, {Element(0, 1)}, {"E:Error : 8000DA3D"}, "1"},
        {211, {Element(0, 1)}, {"E:Error : 8000DA3E"}, "1"},
        {253, {Element(0, 1, 0)}, {}, ""},
        {160, {Element(0, 1, 0)}, {}, ""},
        {140, {Element(0, 1, 128), Element(0, 2)}, {"W:Warning : 8000DA3E"}, "128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        testhost::Clear();
        CVaPartInfo p;
        Valid(p, c.type);
        Elements(p, c.elements);
        // CheckByVisionType answers 1 whatever it finds.
        EXPECT_EQ(1, p.CheckByVisionType("SH", -1, -1, &rec));
        EXPECT_EQ(c.headers, Headers());
        if (!c.value.empty()) {
            // One vision message with the 8000 prefix, with its value line as the last text.
            EXPECT_EQ(1, VisionLines("8000"));
            EXPECT_EQ("L:    Value : " + c.value, testhost::Texts().back());
        }
    }
    // A ball table that opens with a continuation: the later findings of the
    // call are warnings; a rule check keeps its own severity.
    testhost::Clear();
    CVaPartInfo p;
    Valid(p, 211);
    // A lead width of 0 fails a rule check of its own.
    VaElement bad = Element(0, 1);
    bad.leadWidth = 0;
    Elements(p, {Element(0, 1, 128), bad});
    // Called directly, it gives warning DA3E for the continuation, error DA18 for the width rule,
    // and a second warning DA3E.
    p.CheckBallRows("SH", &rec);
    EXPECT_EQ((std::vector<std::string>{"W:Warning : 8000DA3E", "E:Error : 8000DA18", "W:Warning : 8000DA3E"}),
              Headers());
}

TEST_F(PartInfoTest, PinCheckModelsWithoutModelsOrFlaggedElements)
{
    CVaPartInfo p;
    Valid(p, 240);
    // Type 240 with one flag-0 element and no models: the check answers 0 with error DA17.
    Elements(p, {Element(0, 1, 0)});
    EXPECT_EQ(0, p.CheckPinCheckModels("SH", &rec));
    EXPECT_EQ((std::vector<std::string>{"E:Error : 8000DA17"}), Headers());
}

TEST_F(PartInfoTest, LoadedShapeIsCheckedUnlessTheOptionSaysNo)
{
    ValidShape(180);
    // One element with 9 leads, over the limit for type 180, and tolerances given so that no other
    // rule fails.
    G(kLeadInfo, "ElementInfo",
      "PGDELSN,PGDELQ,PGDELPP,PGDELX,PGDELW,PGDELL,PGDELP,PGDELR,PGDELWT,PGDELLT,PGDELCT\n"
      "2,9,3,0.5,0.1,0.2,0.3,S,0.03,0.06,0.03\n");
    G(kLeadInfo, "ElementInfoEX", "ELEMENTTYPE\n0\n");
    // Checks off first, then on; only the second load reports DA40, and both loads answer 1.
    for (int ignore : {1, 0}) {
        IgnoreVADataCheck = ignore;
        testhost::Clear();
        CVaPartInfo p;
        EXPECT_EQ(1, Load(p));
        EXPECT_EQ(180, p.GetVisionType());
        EXPECT_EQ(ignore ? 0 : 1, VisionLines("8000DA40")) << testing::PrintToString(testhost::Texts());
    }
}

TEST_F(PartInfoTest, Check3DCVisionType)
{
    CVaPartInfo p;
    Valid(p, 71);
    // Type 71 is refused with error DA66, which is one vision line.
    p.Check3DCVisionType("SH", &rec);
    EXPECT_EQ((std::vector<std::string>{"E:Error : 8000DA66"}), Headers());
    EXPECT_EQ(1, VisionLines("8000DA66"));
    testhost::Clear();
    Valid(p, 70);
    Elements(p, {Element(0, 1)});
    // A don't-inspect entry with 2 leads names no element of the table, whose only element has 1
    // lead: error DA69.
    p.m_dontInspect = std::vector<VaCompactElement>{VaCompactOf(Element(0, 2))};
    p.m_dontInspectNum = 1;
    p.Check3DCVisionType("SH", &rec);
    EXPECT_EQ((std::vector<std::string>{"E:Error : 8000DA69"}), Headers());
}

TEST_F(PartInfoTest, CameraValueRefusesEveryTypeZeroPart)
{
    CVaPartInfo p;
    Valid(p, 0);
    // Type 0 puts 0xDA01 in rec even with every part value passing.
    p.CheckCameraValue("SH", -1, &rec);
    EXPECT_EQ(0xDA01u, rec.ErrCode);
}

TEST_F(PartInfoTest, TypeTables)
{
    // No type from -1 to 299 is named by more than one dispatch row, and each listed type is named
    // by exactly one.
    for (int t = -1; t < 300; ++t) EXPECT_LE(VaDispatchRowsNaming(t), 1) << t;
    for (int t : {240, 60, 180, 70, 140, 160, 18, 19, 170, 210, 211, 0}) EXPECT_EQ(1, VaDispatchRowsNaming(t)) << t;
    // Type and its image division flag: 0, 18, 225, 231, 245 and 252 give 1; 20, 232 and 253 give
    // 0.
    struct Case {
        int type, flag;
    } cases[] = {{0, 1}, {18, 1}, {20, 0}, {225, 1}, {231, 1}, {232, 0}, {245, 1}, {252, 1}, {253, 0}};
    for (const Case& c : cases) {
        CVaPartInfo p;
        p.m_visionType = c.type;
        EXPECT_EQ(c.flag, p.GetImageDivisionFlag()) << c.type;
    }
}

TEST_F(PartInfoTest, PinCheckAndBottom2D)
{
    // Type, mode, window corners in micrometres, algorithms, CGA, CCD level, fine class and
    // special mode, with the headers expected. Mode 0 passes and mode 7 on type 70 warns DA43.
    // Equal X corners are error DA47 and swapped corners a warning DA47. Type 0 with mode 5 and
    // type 70 with mode 8 give error DA63.
    struct Case {
        int type, mode;
        int32_t x1, y1, x2, y2, alg, bump, cga, ccd, fine, special;
        std::vector<std::string> headers;
    } cases[] = {
        {70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
        {70, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {"W:Warning : 8000DA43"}},
        {0, 5, -100, 100, 100, -100, 4, 0, 0, 100, 0, 0, {"E:Error : 8000DA63"}},
        {70, 5, 100, 100, 100, -100, 4, 0, 0, 100, 0, 0, {"E:Error : 8000DA47"}},
        {70, 5, -100, 100, 100, -100, 4, 0, 0, 100, 0, 0, {}},
        {60, 5, 0, 0, 0, 0, 4, 0, 0, 100, 0, 0, {}},
        {70, 5, 100, 100, -100, -100, 4, 0, 0, 100, 0, 0, {"W:Warning : 8000DA47"}},
        {70, 5, -100, 100, 100, -100, 3, 0, 0, 100, 0, 0, {"E:Error : 8000DA45"}},
        {70, 5, -100, 100, 100, -100, 4, 0, 2, 100, 0, 0, {"E:Error : 8000DA44"}},
        {70, 6, -100, 100, 100, -100, 4, 0, 0, 100, 0, 0, {"E:Error : 8000DA43"}},
        {140, 6, -100, 100, 100, -100, 4, 0, 0, 100, 0, 0, {"E:Error : 8000DA46"}},
        {140, 6, -100, 100, 100, -100, 4, 1, 0, 100, 0, 0, {}},
        {18, 8, 100, 200, 300, 100, 4, 0, 0, 100, 0, 0, {}},
        {70, 8, 100, 200, 300, 100, 4, 0, 0, 100, 0, 0, {"E:Error : 8000DA63"}},
        {18, 8, -100, 200, 300, -100, 4, 0, 0, 100, 0, 0, {"E:Error : 8000DA4E"}},
        {18, 8, 100, 200, 300, 100, 4, 0, 0, 0, 0, 0, {"E:Error : 8000DA4F"}},
        {70, 5, -100, 100, 100, -100, 3, 0, 0, 100, 1, 2, {"E:Error : 8000DA6B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " mode " << c.mode);
        testhost::Clear();
        CVaPartInfo p;
        Valid(p, c.type);
        p.m_pinCheckMode = c.mode;
        p.m_pinX1 = c.x1, p.m_pinY1 = c.y1, p.m_pinX2 = c.x2, p.m_pinY2 = c.y2;
        p.m_algBtmMark = c.alg, p.m_algBump = c.bump, p.m_cga = c.cga, p.m_ccdLevel = c.ccd;
        p.m_fineImageClass = c.fine, p.m_specialLightingMode = c.special;
        // Every case answers 1. Algorithm 3 gives DA45, or DA6B with fine class 1 and special mode
        // 2. CGA 2 gives DA44. Type 140 in mode 6 gives DA46 with bump algorithm 0 and passes with
        // 1. In mode 8 a negative corner gives DA4E and CCD level 0 gives DA4F.
        EXPECT_EQ(1, p.CheckPinCheck("SH", &rec));
        EXPECT_EQ(c.headers, Headers());
    }
    struct Case2D {
        int type;
        int32_t x1, y1, x2, y2;
        std::vector<std::string> headers;
    } cases2D[] = {
        {0, -1, 1, 1, -1, {"E:Error : 8000DA64"}},
        {70, 1, 1, 1, -1, {"E:Error : 8000DA4D"}},
        {70, 1, 1, -1, -1, {"W:Warning : 8000DA4D"}},
        {70, -1, 1, 1, -1, {}},
    };
    for (const Case2D& c : cases2D) {
        testhost::Clear();
        CVaPartInfo p;
        Valid(p, c.type);
        // A 2D code area with the given corners. Type 0 gives error DA64, equal X corners error
        // DA4D, and swapped X corners a warning DA4D.
        p.m_2d = Va2DCodeArea{c.x1, c.y1, c.x2, c.y2, 0, 1, 0, 0};
        EXPECT_EQ(1, p.CheckBottom2D("SH", &rec));
        EXPECT_EQ(c.headers, Headers()) << c.type;
    }
}

TEST_F(PartInfoTest, ModelChecks)
{
    CVaPartInfo p;
    // Type 241 with model tolerances of 100.
    Valid(p, 241);
    p.m_modelSizeTolX = p.m_modelSizeTolY = 100;
    EXPECT_EQ(0, p.CheckPinCheckModels("SH", &rec));  // no models
    EXPECT_EQ((std::vector<std::string>{"E:Error : 8000DA76"}), Headers());
    testhost::Clear();
    VaRectModel r;
    // A 1 by 100 rect model, counted through its kRect slot, with one element of type 2 and 2
    // leads; it must give error DA38.
    r.x = 0, r.y = 0, r.width = 1, r.height = 100;
    r.xStatus = r.yStatus = r.widthStatus = r.heightStatus = 0;
    p.m_rectModels = std::vector<VaRectModel>{r};
    p.m_modelNum[CVaPartInfo::kRect] = 1;
    Elements(p, {Element(0, 2, 1, 2)});
    // The rule checks go on after a finding, so the detail check answers 1.
    EXPECT_EQ(1, p.CheckPinCheckModels("SH", &rec));
    EXPECT_EQ((std::vector<std::string>{"E:Error : 8000DA38"}), Headers());
}

TEST_F(PartInfoTest, ReadStatusesOfTheGenericPass)
{
    IgnoreVADataCheck = 1;
    G(kBody, "PTPSZBX", "2");
    G(kLead, "PTPTLCL", "5");
    CVaPartInfo p;
    VaLastReadValues last;
    // The six cells the generic pass fills, in order: lead check area, pitch limit, then the
    // generic lighting and shutter values, first and second.
    int32_t* cells[6] = {&last.leadCheckArea, &last.leadPitchLimit, &last.genericLighting,
                         &last.genericShutterSpeed, &last.genericLightingSecond, &last.genericShutterSpeedSecond};
    // Only body X and PTPTLCL are stored, so most reads fail.
    EXPECT_EQ(1, p.ReadGenericArchive(1, "S", -1, cells, &rec));
    EXPECT_EQ(-1, p.GetVisionType());  // missing: the failure value, status 1 or 2
    EXPECT_NE(0, p.m_status[CVaPartInfo::kStVisionType]);
    EXPECT_EQ(0, p.m_status[CVaPartInfo::kStBodySizeX]);
    EXPECT_EQ(2000, p.m_bodySizeX);
    EXPECT_NE(0, p.m_status[CVaPartInfo::kStBodySizeY]);  // 1 or 2 by what the reader left
    EXPECT_EQ(0, p.m_status[CVaPartInfo::kStMinNumSeg]);
    // PTPTLCL's value 5 lands in m_minNumSeg.
    EXPECT_EQ(5, p.m_minNumSeg);
    // The unused status slot is 2 after this pass.
    EXPECT_EQ(2, p.m_status[CVaPartInfo::kStUnused]);
    EXPECT_NE(0, p.m_status[CVaPartInfo::kStLighting]);
    // Lighting was not read, so its cell keeps 0.
    EXPECT_EQ(0, last.genericLighting);
    EXPECT_STREQ("S", p.m_name);
    // An override reader answers 1 for what its sub-block lacks: read.
    int32_t* in[2] = {cells[0], cells[1]};
    int32_t* out[4] = {&last.overrideLighting, &last.overrideShutterSpeed, &last.overrideLightingSecond,
                       &last.overrideShutterSpeedSecond};
    // The override pass takes the first two cells as inputs and fills four override cells.
    EXPECT_EQ(1, p.ReadOverrideArchive(1, "S", in, out, kOver, &rec));
    EXPECT_EQ(-1, p.GetVisionType());
    // The override pass clears the vision type status to 0, though the type stays -1.
    EXPECT_EQ(0, p.m_status[CVaPartInfo::kStVisionType]);
}
