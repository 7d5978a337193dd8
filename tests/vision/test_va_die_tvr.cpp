// Die and TVR vision data: the readers' absent rules and lists, and the die,
// TVR and check-direction objects.
#include <gtest/gtest.h>

#include <memory>

#include "CVaDieInfo.h"
#include "CVaMarkInfo.h"
#include "CVaTVRInfo.h"
#include "DieMarkFixture.h"
#include "VaArchiveDieTvr.h"

using vatest::DieMarkTest;

namespace {
// Checks BVaArchiveDieInfo and BVaArchiveTVRInfo readers on the generic and OVERRIDE_ZEP blocks,
// then checks the CVaDieInfo, CVaTVRInfo and CVaTVRDirInfo objects built from them. G and O put
// one item into the generic or override block of D1 through the fixture's Put. Each object reads
// items when it is constructed, so every test writes its items first and builds the object
// afterwards. MakeDie gives CVaDieInfo pointers into a Die whose outputs start at -5 or -1, so an
// output left at that value was never written. Findings and the ErrRec codes show what was
// reported.
const char kBody[] = ".INFORMATION.BODY";
const char kLeadInfo[] = ".INFORMATION.LEAD";
const char kLead[] = ".PROCESS.LEAD";
const char kTvr[] = ".PROCESS.TVR";
// Passed as the override key to every reader and object.
const char kOver[] = "OVERRIDE_ZEP";
}  // namespace

class DieTvrTest : public DieMarkTest {
protected:
    void G(const char* suffix, const char* item, const std::string& v) { Put("D1", "GENERIC", suffix, item, v); }
    void O(const char* suffix, const char* item, const std::string& v) { Put("D1", kOver, suffix, item, v); }

    struct Die {
        // -5 and -1 mark outputs the constructor did not write. first and second receive up to
        // five acquisition positions.
        int32_t shutter = -5, colour = -5, pattern = -5, partial = -5, count = -5;
        int32_t first[5] = {}, second[5] = {};
        int ok = -1;
        std::unique_ptr<CVaDieInfo> info;
    };
    Die MakeDie(int32_t pinCheck = 0)
    {
        Die d;
        // The pin-check flag decides whether the pin-check items are read and judged at all.
        d.info = std::make_unique<CVaDieInfo>(1, "D1", kOver, &d.shutter, &d.colour, &d.pattern, pinCheck, &d.partial,
                                              &d.count, d.first, d.second, &rec, &d.ok);
        return d;
    }
    void PinCheckDie(const char* posX, const char* areaX, bool withPosY = true)
    {
        G(kTvr, "TvrVisionType2", "60");
        G(kBody, "PTPSZBX", "10.0");
        G(kBody, "PTPSZBY", "6.0");
        G(kTvr, "TvrBadMarkReadLevel2", "100");
        G(kTvr, "TvrBadMarkPosX2", posX);
        if (withPosY) G(kTvr, "TvrBadMarkPosY2", "0");
        G(kTvr, "TvrBadMarkScanAreaX2", areaX);
        G(kTvr, "TvrBadMarkScanAreaY2", "2.0");
        G(kTvr, "TvrBadMarkColor2", "1");
    }
};

// ---- Readers ------------------------------------------------------------------------

// What an absent item gives each reader, from the tables of the two blocks:
// generic writes 0 (W) or keeps (K) with its result; the override keeps.
TEST_F(DieTvrTest, EveryGetterFollowsItsAbsentRule)
{
    using DG = int (BVaArchiveDieInfo::*)(int32_t*, ErrRec*);
    using TG = int (BVaArchiveTVRInfo::*)(int32_t*, ErrRec*);
    using DI = BVaArchiveDieInfo;
    using TI = BVaArchiveTVRInfo;
    struct DieCase {
        DG get;
        // writes says whether the generic reader puts 0 into the output of an absent item;
        // otherwise it keeps 77.
        bool writes;
        int generic, over;
    } dieCases[] = {
        {&DI::GetSelectShutterSpeed, true, 0, 0}, {&DI::GetVisionType, false, 0, 1},
        {&DI::GetBodyPolar, false, 0, 1},         {&DI::GetMinNumSeg, false, 0, 1},
        {&DI::GetBacklightX, false, 0, 1},        {&DI::GetBacklightY, false, 0, 1},
        {&DI::GetBodySizeX, false, 0, 1},         {&DI::GetBodySizeTolY, false, 0, 1},
        {&DI::GetPickupX, false, 0, 1},           {&DI::GetPickupY, false, 0, 1},
        {&DI::GetLeadBrightness, false, 0, 1},    {&DI::GetLeadBrightnessMax, true, 1, 1},
        {&DI::GetLeadBrightnessMin, true, 1, 1},  {&DI::GetModelSizeTolX, false, 0, 1},
        {&DI::GetModelSizeTolY, false, 0, 1},     {&DI::GetVisionOffsetX, true, 0, 1},
        {&DI::GetVisionOffsetY, true, 0, 1},      {&DI::GetBadMarkReadLevel, false, 0, 1},
        {&DI::GetBadMarkPosX, false, 0, 1},       {&DI::GetBadMarkScanAreaY, false, 0, 1},
        {&DI::GetBadMarkColor, false, 0, 1},      {&DI::GetSelectTopViewLightingColor, true, 0, 1},
        {&DI::GetSelectTopViewLightingPattern, true, 0, 1}, {&DI::GetSolderPasteCheck, true, 1, 1},
        {&DI::GetImagePartialFlag, false, 0, 0},  {&DI::GetNoCount, true, 1, 1},
    };
    struct TvrCase {
        TG get;
        int generic, over;
    } tvrCases[] = {
        {&TI::GetBodySizeX, 0, 1},        {&TI::GetBodySizeTolX, 0, 1},     {&TI::GetRecogPosX, 0, 1},
        {&TI::GetRecogPosY, 0, 1},        {&TI::GetScanAreaX, 0, 1},        {&TI::GetScanAreaY, 0, 1},
        {&TI::GetSkipMarkReadLevel, 0, 1}, {&TI::GetSkipMarkPosX, 0, 1},    {&TI::GetSkipMarkScanAreaY, 0, 1},
        {&TI::GetSkipMarkColor, 0, 1},    {&TI::GetChkDirPosX, 0, 1},       {&TI::GetChkDirScanAreaY, 0, 1},
    };
    G(kBody, "PTPFPBC", "1");  // the block exists; every item of the cases is absent
    int result = 0;
    // Both readers report into the same result.
    CVaArchiveDieInfo dg("D1", 1, &rec, &result);
    CVaArchiveDieInfoOverride dov("D1", 1, kOver, &rec, &result);
    for (const DieCase& c : dieCases) {
        int32_t v = 77;
        EXPECT_EQ(c.generic, (dg.*c.get)(&v, &rec));
        EXPECT_EQ(c.writes ? 0 : 77, v);
        v = 77;
        EXPECT_EQ(c.over, (dov.*c.get)(&v, &rec));
        // Through the override reader, GetNoCount is the only getter that writes 0.
        EXPECT_EQ(c.get == &DI::GetNoCount ? 0 : 77, v);
    }
    CVaArchiveTVRInfo tg("D1", 1, &rec, &result);
    CVaArchiveTVRInfoOverride tov("D1", 1, kOver, &rec, &result);
    for (const TvrCase& c : tvrCases) {
        int32_t v = 77;
        EXPECT_EQ(c.generic, (tg.*c.get)(&v, &rec));
        // The TVR readers never write an absent item: generic answers 0 and override answers 1.
        EXPECT_EQ(77, v);
        EXPECT_EQ(c.over, (tov.*c.get)(&v, &rec));
        EXPECT_EQ(77, v);
    }
    // The lead check area: generic absent 30; override 0 gives 30, absent keeps 0.
    EXPECT_EQ(1, dg.GetLeadCheckArea(&rec));
    EXPECT_EQ(30, dg.m_leadCheckArea);
    EXPECT_EQ(1, dov.GetLeadCheckArea(&rec));
    EXPECT_EQ(0, dov.m_leadCheckArea);
    // An override value of 0 gives 30, the same as the generic reader's absent value. The new
    // reader is built after the item is written.
    O(kLead, "PTPVILCA", "0");
    CVaArchiveDieInfoOverride dov2("D1", 1, kOver, &rec, &result);
    EXPECT_EQ(1, dov2.GetLeadCheckArea(&rec));
    EXPECT_EQ(30, dov2.m_leadCheckArea);
    // Lists and counts: absent 0 with result 0; the override's empty shutter speed 0 too.
    uint32_t n = 9;
    // An absent element list counts 0 and the call answers 0.
    EXPECT_EQ(0, dg.GetElementNum(&n, &rec));
    EXPECT_EQ(0u, n);
    VaElement e;
    EXPECT_EQ(0, dg.GetLeadGroups(&e, 1, &rec));
    // On the same absent list, the override reader answers 1 where the generic reader answers 0.
    EXPECT_EQ(1, dov.GetLeadGroups(&e, 1, &rec));
    // The template line count answers 1 even with the block's items absent.
    EXPECT_EQ(1, dg.GetTemplateLineNum(&rec));
    O(kTvr, "TvrShutterSpeed2", "");
    CVaArchiveDieInfoOverride dov3("D1", 1, kOver, &rec, &result);
    int32_t v = 5;
    // An empty override shutter speed answers 0 and keeps v at 5.
    EXPECT_EQ(0, dov3.GetSelectShutterSpeed(&v, &rec));
    EXPECT_EQ(5, v);
}

TEST_F(DieTvrTest, DieListsKeepTheirOwnRules)
{
    G(kLeadInfo, "ElementInfo", "PGDELX,PGDELW,PGDELL,PGDELWT,PGDELLT\n0.1,0.2,0.25,0,0\n0.1,0.2,0.25,0.05,0.04\n");
    G(kTvr, "TvrImageAcqPosInfo2", "X,Y\n100,200\n300,400\n");
    int result = 0;
    CVaArchiveDieInfo r("D1", 1, &rec, &result);
    uint32_t n = 0;
    ASSERT_EQ(1, r.GetElementNum(&n, &rec));
    ASSERT_EQ(2u, n);
    VaElement e[2];
    ASSERT_EQ(1, r.GetLeadGroups(e, 2, &rec));
    // In the first line both tolerances are 0. The width tolerance stays 0, but the length
    // tolerance comes out 75 from the length of 0.25. In the second line the stated 0.05 and 0.04
    // become 50 and 40.
    EXPECT_EQ(0, e[0].widthTolerance);
    EXPECT_EQ(75, e[0].lengthTolerance);
    EXPECT_EQ(50, e[1].widthTolerance);
    EXPECT_EQ(40, e[1].lengthTolerance);
    ASSERT_EQ(1, r.GetImageAcqPosInfoNum(&n, &rec));
    EXPECT_EQ(2u, n);
    VaAcqPos p[3];
    // The slot past the two lines is prepared before the call and expected to hold xFlag 2
    // afterwards.
    InitAcqPosRecord(&p[2]);
    ASSERT_EQ(1, r.GetImageAcqPosInfo(p, 3, &rec));
    EXPECT_EQ(300, p[1].x);
    EXPECT_EQ(400, p[1].y);
    EXPECT_EQ(0, p[1].yFlag);
    EXPECT_EQ(2, p[2].xFlag);  // no third line
}

TEST_F(DieTvrTest, TvrCountsBothTemplateTexts)
{
    Put("T1", "GENERIC", kTvr, "TvrDirectionMarkInfo",
        "ELEMENT,HEADER-\nFINDRATIO,0.5\nGAIN,2\nELEMENT,ALIGNMENT+\nLINETYPE,X,Y\n0,1,2\n0,3,4\n0,5,6\n");
    int result = 0;
    CVaArchiveTVRInfo r("T1", 1, &rec, &result);
    uint32_t h = 9, a = 9, c = 9;
    // The position counter stays 0 until GetDirMarkTempLineNum fills it.
    EXPECT_EQ(0u, r.m_dwDirMarkPosLineNum);
    ASSERT_EQ(1, r.GetDirMarkTempLineNum(&rec));
    EXPECT_EQ(2u, r.m_dwDirMarkHeaderLineNum);
    // The header element counts 2 lines. The position count is 4, which is the LINETYPE title and
    // three data lines.
    EXPECT_EQ(4u, r.m_dwDirMarkPosLineNum);
    r.GetDirMarkHeaderLineNum(&h, &rec);
    r.GetDirMarkPosLineNum(&a, &rec);
    r.GetDirMarkChkLineNum(&c, &rec);
    EXPECT_EQ(2u, h);
    // The position getter answers 3 data lines, and with no check element the check count is 0.
    EXPECT_EQ(3u, a);
    EXPECT_EQ(0u, c);
    EXPECT_EQ(0u, r.m_posLineNum);  // the top-view counters stay
    VaTemplateData t;
    // alignLines must be sized to the position count before the template lines are filled in.
    t.alignLines.resize(a);
    ASSERT_EQ(1, r.GetTvrDirMarkTemplateLines(&t, h, a, c, &rec));
    EXPECT_EQ(5.0, t.alignLines[2].x);
    EXPECT_EQ(2.0, t.gain);
}

TEST_F(DieTvrTest, MissingGenericBlockIsReportedOnce)
{
    // With the server in use, the missing GONE block is reported.
    UseServer();
    int result = 0;
    CVaArchiveDieInfo r("GONE", 1, &rec, &result);
    EXPECT_EQ(1, result);
    // One line with this code and two texts naming the part.
    EXPECT_EQ(1, VisionLines("80002130"));
    int named = 0;
    for (const std::string& t : testhost::Texts()) named += t.find("    GONE") != std::string::npos;
    EXPECT_EQ(2, named);
    int32_t v = 3;
    EXPECT_EQ(0, r.GetBodySizeX(&v, &rec));
    CVaArchiveDieInfoOverride o("GONE", 1, kOver, &rec, &result);
    // The override reader for the same part adds no second report and finds no block.
    EXPECT_EQ(1, VisionLines("80002130"));
    EXPECT_EQ(0, o.BlockFound());
}

// ---- The die object ---------------------------------------------------------------

TEST_F(DieTvrTest, PinCheckAreaMustLieInsideTheBody)
{
    struct Case {
        const char *posX, *areaX;
        bool finding;
    } cases[] = {{"0", "2.0", false}, {"4.5", "2.0", true}, {"0", "0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posX + std::string(" ") + c.areaX);
        testhost::Clear();
        PinCheckDie(c.posX, c.areaX);
        Die d = MakeDie(1);
        EXPECT_EQ(1, d.ok);
        if (c.finding) EXPECT_EQ(std::vector<std::string>{"E DA70 D1"}, Findings());
        else EXPECT_TRUE(Findings().empty());
    }
    // Without the flag nothing is read or judged.
    testhost::Clear();
    Die d = MakeDie(0);
    EXPECT_EQ(0, d.info->m_pinCheckPosX);
    EXPECT_TRUE(Findings().empty());
}

TEST_F(DieTvrTest, PinCheckSequenceStopsAtTheFirstMissingItem)
{
    // With TvrBadMarkPosY2 absent, the level read before it is 100, the area after it stays 0, and
    // the same finding is reported.
    PinCheckDie("0", "2.0", false);
    Die d = MakeDie(1);
    EXPECT_EQ(100, d.info->m_ccdLevel);
    EXPECT_EQ(0, d.info->m_pinCheckAreaX);
    EXPECT_EQ(std::vector<std::string>{"E DA70 D1"}, Findings());
}

TEST_F(DieTvrTest, LightingAndShutterMerge)
{
    struct Case {
        const char *generic, *over;
        int32_t shutter;
        std::vector<std::string> findings;
    } cases[] = {
        {nullptr, nullptr, 18000, {}},
        {"5", "0", 18000, {}},
        {"5", nullptr, 5000, {}},
        {nullptr, "2000", 2000000, {"E DA6E D1 2000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shutter);
        // Clearing file and the host texts starts each case with no items and no findings.
        file = {};
        testhost::Clear();
        G(kTvr, "TvrVisionType2", "60");
        if (c.generic) G(kTvr, "TvrShutterSpeed2", c.generic);
        if (c.over) O(kTvr, "TvrShutterSpeed2", c.over);
        Die d = MakeDie();
        EXPECT_EQ(c.shutter, d.shutter);
        EXPECT_EQ(1, d.colour);
        EXPECT_EQ(0, d.pattern);
        EXPECT_EQ(c.findings, Findings());
    }
    G(kTvr, "TvrLightingColor2", "2");
    G(kTvr, "TvrLightingPattern2", "3");
    O(kTvr, "TvrLightingColor2", "4");
    Die d = MakeDie();
    // The override colour 4 beats the generic 2, while the pattern comes from the generic block.
    EXPECT_EQ(4, d.colour);
    EXPECT_EQ(3, d.pattern);
}

TEST_F(DieTvrTest, VisionTypeRulesAndForgottenElements)
{
    G(kTvr, "TvrVisionType2", "60");
    G(kLeadInfo, "ElementInfo", "PGDELX,PGDELQ\n0.1,2\n0.2,2\n");
    Die d = MakeDie();
    // A list whose columns are PGDELX and PGDELQ keeps no element and leaves m_elements empty,
    // without a finding.
    EXPECT_EQ(0u, d.info->m_elementNum);
    EXPECT_FALSE(d.info->m_elements.has_value());
    EXPECT_TRUE(Findings().empty());

    G(kTvr, "TvrVisionType2", "99");
    d = MakeDie();
    // Type 99 is reported with its number.
    EXPECT_EQ(std::vector<std::string>{"E DA6D D1 99"}, Findings());
    testhost::Clear();
    // With the data check ignored, the same die reports nothing and ok is 1.
    IgnoreVADataCheck = 1;
    d = MakeDie();
    EXPECT_EQ(1, d.ok);
    EXPECT_TRUE(Findings().empty());
}

TEST_F(DieTvrTest, SolderPasteAndImageMode)
{
    G(kTvr, "TvrVisionType2", "241");
    G(".PROCESS.SOLDERPASTE", "HighBrightness", "200");
    G(".PROCESS.SOLDERPASTE", "LowBrightness", "20");
    Die d = MakeDie();
    // Type 241 without DoCheck leaves the brightness maximum at 0 and image mode at 2.
    EXPECT_EQ(0, d.info->m_leadBrightnessMax);
    EXPECT_EQ(2, d.info->m_imageMode);
    G(".PROCESS.SOLDERPASTE", "DoCheck", "1");
    G(kTvr, "TvrVisionType2", "243");
    d = MakeDie();
    // With DoCheck 1 and type 243, both brightness values are taken and the mode is 1.
    EXPECT_EQ(200, d.info->m_leadBrightnessMax);
    EXPECT_EQ(20, d.info->m_leadBrightnessMin);
    EXPECT_EQ(1, d.info->m_imageMode);
}

TEST_F(DieTvrTest, AcquisitionPositionsOfAPartialImage)
{
    G(kTvr, "TvrVisionType2", "18");
    G(kTvr, "TvrImagePartialFlag2", "1");
    G(kTvr, "TvrImageAcqPosInfo2", "X,Y\n100,200\n300,400\n500,600\n");
    Die d = MakeDie();
    EXPECT_EQ(1, d.partial);
    EXPECT_EQ(3, d.count);
    // Three positions fill the first three slots, and the other two stay 0.
    EXPECT_EQ((std::vector<int32_t>{100, 300, 500, 0, 0}), std::vector<int32_t>(d.first, d.first + 5));
    EXPECT_EQ((std::vector<int32_t>{200, 400, 600, 0, 0}), std::vector<int32_t>(d.second, d.second + 5));
    EXPECT_EQ(std::vector<std::string>{"E DA6F D1 0 18"}, Findings());

    // More than five: the table keeps all, the outputs stop at five.
    G(kTvr, "TvrImageAcqPosInfo2", "X,Y\n1,1\n2,2\n3,3\n4,4\n5,5\n6,6\n7,7\n");
    // Two alignment lines give two template position lines, and with them no finding remains.
    G(kTvr, "TvrTopViewInfo2", "ELEMENT,ALIGNMENT+\nLINETYPE,X\n0,1\n0,2\n");
    testhost::Clear();
    d = MakeDie();
    EXPECT_EQ(5, d.count);
    EXPECT_EQ(7u, d.info->m_acqPositions->size());
    EXPECT_EQ(5, d.first[4]);
    EXPECT_EQ(2u, d.info->m_templatePosLineNum);
    EXPECT_TRUE(Findings().empty());
}

TEST_F(DieTvrTest, FaultlessDieWithoutOverrideEndsWithTheMissingOverride)
{
    UseServer();
    G(kTvr, "TvrVisionType2", "60");
    G(kBody, "PTPSZBX", "1");
    Die d = MakeDie();
    EXPECT_EQ(1, d.ok);
    // A die with no faults and no override block ends with 0xD440 in both codes, yet ok is 1.
    EXPECT_EQ(0xD440u, rec.ErrCode);
    EXPECT_EQ(0xD440u, rec.SubErrCode);
    // PTPSZBX 1 comes out as 1000.
    EXPECT_EQ(1000, d.info->m_bodySizeX);
}

TEST_F(DieTvrTest, NoPoolWritesOkZero)
{
    // Without a record the pool is not made: nothing is read.
    Die d;
    // Starting at 1 shows that each constructor writes 0.
    d.ok = 1;
    CVaDieInfo die(1, "D1", kOver, &d.shutter, &d.colour, &d.pattern, 0, &d.partial, &d.count, d.first, d.second,
                   nullptr, &d.ok);
    EXPECT_EQ(0, d.ok);
    int ok = 1;
    CVaTVRInfo tvr(1, "D1", kOver, 0, nullptr, &ok);
    EXPECT_EQ(0, ok);
    ok = 1;
    CVaTVRDirInfo dir(1, "D1", kOver, nullptr, &ok);
    EXPECT_EQ(0, ok);
    ok = 1;
    CVaMarkInfo mark(1, "M", kOver, nullptr, &ok);
    EXPECT_EQ(0, ok);
}

// ---- TVR objects ---------------------------------------------------------------------

TEST_F(DieTvrTest, TvrOverrideReplacesOnlyWhatItHolds)
{
    // The generic block supplies every item, and the override holds only TvrRecogPosX.
    Put("T1", "GENERIC", kTvr, "TvrRecogPosX", "1");
    Put("T1", "GENERIC", kTvr, "TvrRecogPosY", "2");
    Put("T1", "GENERIC", kTvr, "TvrScanAreaX", "3");
    Put("T1", "GENERIC", kTvr, "TvrScanAreaY", "4");
    Put("T1", "GENERIC", kTvr, "TvrSkipMarkReadLevel", "9");
    Put("T1", "GENERIC", kTvr, "TvrSkipMarkPosX", "-0.0015");
    Put("T1", kOver, kTvr, "TvrRecogPosX", "7");
    int ok = -1;
    CVaTVRInfo t(1, "T1", kOver, 1, &rec, &ok);
    EXPECT_EQ(1, ok);
    // X 7000 comes from the override. Y 2000 and area Y 4000 come from the generic block. -0.0015
    // comes out as -2.
    EXPECT_EQ(7000, t.m_positionX);
    EXPECT_EQ(2000, t.m_positionY);
    EXPECT_EQ(4000, t.m_scanAreaY);
    EXPECT_EQ(-2, t.m_skipMarkPosX);
    EXPECT_EQ(0, t.m_skipMarkAreaX);  // the sequence stopped at the missing position Y
    // Lighting and shutter fall back to 1, 0 and 18000.
    EXPECT_EQ(1, t.m_lightingColor);
    EXPECT_EQ(0, t.m_lightingPattern);
    EXPECT_EQ(18000, t.m_shutterSpeed);
}

TEST_F(DieTvrTest, TvrRecognitionStopsAtTheFirstMissingItem)
{
    Put("T1", "GENERIC", kTvr, "TvrRecogPosX", "1");
    Put("T1", "GENERIC", kTvr, "TvrScanAreaX", "3");
    int ok = -1;
    CVaTVRInfo t(1, "T1", kOver, 0, &rec, &ok);
    // Without TvrRecogPosY the reading stops, so scan area X stays 0 even though it was written.
    EXPECT_EQ(0xDA49u, rec.ErrCode);
    EXPECT_EQ(0, t.m_scanAreaX);

    Put("T1", "GENERIC", kTvr, "TvrChkDirPosX", "1.5");
    Put("T1", "GENERIC", kTvr, "TvrDirectionMarkInfo", "ELEMENT,ALIGNMENT+\nLINETYPE,X\n0,1\n0,2\n");
    CVaTVRDirInfo dir(1, "T1", kOver, &rec, &ok);
    EXPECT_EQ(1, ok);
    // 1.5 comes out as 1500, and the direction mark template holds its two lines.
    EXPECT_EQ(1500, dir.m_checkDirPosX);
    // rec is not reset, so 0xDA49 is still there.
    EXPECT_EQ(0xDA49u, rec.ErrCode);
    EXPECT_EQ(2u, dir.m_dirMarkPosLineNum);
    ASSERT_TRUE(dir.m_template);
    EXPECT_EQ(2.0, dir.m_template->alignLines[1].x);
}
