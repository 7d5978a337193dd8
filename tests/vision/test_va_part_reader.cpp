// The part-shape vision readers: construction and reports, single values,
// absent rules, reads of long items, and the multi-line items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "CDataCheckEngine.h"
#include "CVaArchivePartInfo.h"
#include "CVaArchivePartInfoOverride.h"
#include "CZEPDataCheckIF.h"
#include "VisionFixture.h"

using vatest::VisionTest;

namespace {
const char kInfoBody[] = ".INFORMATION.BODY";
const char kInfoLead[] = ".INFORMATION.LEAD";
const char kLead[] = ".PROCESS.LEAD";
const char kVision[] = ".PROCESS.VISION";
const char kCopla[] = ".PROCESS.COPLANARITY";
const char kPin[] = ".PROCESS.PINCHECK";
const char kVde[] = ".PROCESS.VDE";
const char kPdw[] = ".PROCESS.PDW";
const char k2D[] = ".PROCESS.2DCODECHK";
}  // namespace

// Fixture whose helpers build readers against the shared rec, so each test can check the
// construction result and the error record that later getters fill.
class PartReaderTest : public VisionTest {
protected:
    // Passes shape, 1, rec and a result out-parameter. result starts at -1 so the check also fails
    // if the constructor never writes it; most callers expect 1.
    std::unique_ptr<CVaArchivePartInfo> Generic(const char* shape = "S1", int expected = 1)
    {
        int result = -1;
        auto r = std::make_unique<CVaArchivePartInfo>(shape, 1, &rec, &result);
        EXPECT_EQ(expected, result);
        return r;
    }
    // Builds the reader under the archive key "OVR" and always expects a result of 1, whether or
    // not the block exists.
    std::unique_ptr<CVaArchivePartInfoOverride> Override(const char* shape = "S1")
    {
        int result = -1;
        auto r = std::make_unique<CVaArchivePartInfoOverride>(shape, 1, "OVR", &rec, &result);
        EXPECT_EQ(1, result);
        return r;
    }
    // Runs once per job source. server selects the BlockFound value to expect: 1 on the host, 0 on
    // the server.
    void CheckOverrideWithoutBlock(bool server);
    // A generic list item: header line then data lines.
    void List(const char* suffix, const char* item, const std::string& text) { Put("S1", "GENERIC", suffix, item, text); }

    // Error record handed to every constructor and getter. Tests read ErrCode right after a call
    // and reset it with rec = {} when a later check needs a clean value.
    ErrRec rec;
};

// ---- Construction and reports --------------------------------------------------

TEST_F(PartReaderTest, MissingGenericBlockIsReportedOnceAndEveryItemIsAbsent)
{
    // With no block stored for EVA, the test expects one 80002130 vision line, BlockFound 0, and
    // ErrCode still 0 after construction.
    UseServer();  // no block EVA is stored
    auto r = Generic("EVA");
    EXPECT_EQ(1, VisionLines("80002130"));
    EXPECT_EQ(0, r->BlockFound());
    EXPECT_EQ(0u, rec.ErrCode);
    // A finding whose first text merely begins with E does not count.
    EXPECT_EQ(0, engine->RunErrorCount());

    // v is preset to 7 to show that a failing GetBodySizeX leaves the output untouched while it
    // sets ErrCode to 0xD2.
    int32_t v = 7;
    EXPECT_EQ(0, r->GetBodySizeX(&v, &rec));
    EXPECT_EQ(7, v);
    EXPECT_EQ(0xD2u, rec.ErrCode);
    // Pairs a getter with the value it must hand back when the block is absent. These getters
    // return 1 with the default instead of failing like GetBodySizeX.
    struct Default {
        int (CVaArchivePartInfo::*get)(int32_t*, ErrRec*);
        int32_t value;
    };
    const Default defaults[] = {
        {&CVaArchivePartInfo::GetCoplanarity3DShutterSp, 10000}, {&CVaArchivePartInfo::GetCoplanarity3DTolerance, 100},
        {&CVaArchivePartInfo::GetCoplanarity3DCheckPoint, 15},   {&CVaArchivePartInfo::GetUseSpecialLighting, 1},
        {&CVaArchivePartInfo::GetLeadBrightnessMax, 0},          {&CVaArchivePartInfo::GetEnhancedMode, 0},
    };
    for (const Default& d : defaults) {
        // Preset to -5 so that a getter which returns 1 without writing its output would fail the
        // value check.
        int32_t out = -5;
        EXPECT_EQ(1, ((*r).*d.get)(&out, &rec));
        EXPECT_EQ(d.value, out);
    }
    // These two getters store into members rather than an out-parameter, and both fall back to 30
    // here.
    EXPECT_EQ(1, r->GetLeadCheckArea(&rec));
    EXPECT_EQ(1, r->GetLeadPitchLimit(&rec));
    EXPECT_EQ(30, r->m_leadCheckArea);
    EXPECT_EQ(30, r->m_leadPitchLimit);
    // Returns 0 like GetBodySizeX, but unlike it still writes 0 over the preset 9.
    int32_t offset = 9;
    EXPECT_EQ(0, r->GetVisionOffsetX(&offset, &rec));
    EXPECT_EQ(0, offset);
}

TEST_F(PartReaderTest, VisionFindingCountsOnlyForSeverityE)
{
    // ErrRec is built with code 0x2130; only the finding texts change between the three reports.
    ErrRec e{0x2130, 0};
    VaFindingBlock block{};
    block.Count = 1;
    // "EX" starts with E but is not exactly E, so the count stays 0.
    block.Texts[0] = "EX";
    ReportVisionError(&e, block);
    EXPECT_EQ(0, engine->RunErrorCount());
    block.Texts[0] = "E";
    ReportVisionError(&e, block);
    EXPECT_EQ(1, engine->RunErrorCount());
    // With Count 0 no text is looked at, so the count stays at 1.
    block.Count = 0;
    ReportVisionError(&e, block);
    EXPECT_EQ(1, engine->RunErrorCount());
}

TEST_F(PartReaderTest, MissingOverrideBlockKeepsEverything)
{
    // One generic item exists, but nothing is ever stored under OVR for either source.
    Put("S1", "GENERIC", kInfoBody, "PTPSZBX", "1");
    for (int source : {JOB_SOURCE_HOST, JOB_SOURCE_SERVER}) {
        // Labels any failure with the source being run.
        SCOPED_TRACE(source);
        // Only the second pass switches to the server, after the host pass has finished.
        if (source == JOB_SOURCE_SERVER) UseServer();  // S1 holds nothing under OVR
        CheckOverrideWithoutBlock(source == JOB_SOURCE_SERVER);
    }
}

void PartReaderTest::CheckOverrideWithoutBlock(bool server)
{
    auto r = Override();
    // A missing override block logs no vision line at all, unlike the generic reader in the test
    // above.
    EXPECT_EQ(0, VisionLines(""));
    EXPECT_EQ(server ? 0 : 1, r->BlockFound());
    int32_t v = 7;
    // Body size, select lighting and 3D shutter speed return 1, while the two shutter-speed
    // selections and 2DDoCheck return 0. None of these six calls changes the preset 7.
    EXPECT_EQ(1, r->GetBodySizeX(&v, &rec));
    EXPECT_EQ(1, r->GetSelectLighting(&v, &rec));
    EXPECT_EQ(1, r->GetCoplanarity3DShutterSp(&v, &rec));
    EXPECT_EQ(0, r->GetSelectShutterSpeed(&v, &rec));
    EXPECT_EQ(0, r->GetSelectShutterSpeedSecond(&v, &rec));
    EXPECT_EQ(0, r->Get2DDoCheck(&v, &rec));
    EXPECT_EQ(7, v);
    // GetReservedItem returns 1 and writes 0.
    EXPECT_EQ(1, r->GetReservedItem(&v, &rec));
    EXPECT_EQ(0, v);
    char text[] = "x";
    char* seq = text;
    // With no block, GetVisionSequence clears the pointer, but GetCoplanarity3DEditor leaves the
    // caller's pointer as it was.
    EXPECT_EQ(1, r->GetVisionSequence(&seq, &rec));
    EXPECT_EQ(nullptr, seq);
    seq = text;
    EXPECT_EQ(1, r->GetCoplanarity3DEditor(&seq, &rec));
    EXPECT_EQ(text, seq);
    // Set by hand to show that the override keeps a member value it could not read.
    r->m_leadCheckArea = 44;
    EXPECT_EQ(1, r->GetLeadCheckArea(&rec));
    EXPECT_EQ(44, r->m_leadCheckArea);
    Va2DCodeArea area;
    area.type = 3;
    EXPECT_EQ(1, r->Get2DType(&area, &rec));
    EXPECT_EQ(3, area.type);
    VaBodyImage image;
    // Returns 1 yet marks the image as missing with camera type -1.
    EXPECT_EQ(1, r->GetBodyImageInfo(&image, 1, 0, &rec));
    EXPECT_EQ(-1, image.cameraType);
}

TEST_F(PartReaderTest, SectionOpenFailureOtherThanAbsentFailsTheReader)
{
    Put("S1", "GENERIC", kInfoBody, "PTPSZBX", "1");
    UseServer();
    { auto ok = Generic(); }
    // Makes opening that section fail with status 0x33. The reader then reports result 0, and
    // ErrCode 0x6E33 carries 0x33 in its low byte.
    fakejob::S().failOpen["GENERIC.INFORMATION.BODY"] = 0x33;  // the first section opened
    Generic("S1", 0);
    EXPECT_EQ(0x6E33u, rec.ErrCode);
}

TEST_F(PartReaderTest, ServerReportsAndLocalDataOwnership)
{
    Put("S1", "GENERIC", kInfoBody, "PTPSZBX", "1");
    UseServer();
    // Injects a close failure with status 0x44 on data handle 5. It surfaces when the reader is
    // destroyed at the end of the block.
    fakejob::S().blockFaults = {{5, fakejob::Op::Close, 0x44}};
    {
        auto r = Generic();
        EXPECT_EQ(1, r->BlockFound());
        // Makes the read of PTPSZBX fail with 0x35. The getter returns 0 and leaves v at 5, and it
        // reports one 80005905 vision line instead of setting ErrCode.
        fakejob::S().failItem = "PTPSZBX";
        fakejob::S().failItemStatus = 0x35;
        int32_t v = 5;
        EXPECT_EQ(0, r->GetBodySizeX(&v, &rec));
        EXPECT_EQ(5, v);
        EXPECT_EQ(0u, rec.ErrCode);
        EXPECT_EQ(1, VisionLines("80005905"));
        // Cleared so the fault does not reach the reads the destructor or later code may do.
        fakejob::S().failItem.clear();
    }
    // Destroying the reader closed its data exactly once, and the injected close status produced
    // one 80002120 line.
    EXPECT_EQ(1, std::count(fakejob::S().calls.begin(), fakejob::S().calls.end(), "CloseData"));
    EXPECT_EQ(1, VisionLines("80002120"));
    // Faults are cleared before data handle 5 is opened by hand for the adopting constructor.
    fakejob::S().blockFaults.clear();
    int32_t key = 0, data = 0;
    OpenData(5, "S1", "PARTSHAPE.GENERIC", &key, &data);
    {
        int result = 0;
        // This constructor takes a key and a data handle that are already open instead of opening
        // its own.
        CVaArchivePartInfo adopted("S1", 1, key, data, &rec, &result);
        EXPECT_EQ(1, result);
        int32_t v = 0;
        EXPECT_EQ(1, adopted.GetBodySizeX(&v, &rec));
        // The stored "1" is read back as 1000 through the adopted data.
        EXPECT_EQ(1000, v);
    }
    // The adopted data are the caller's: the reader does not close them.
    EXPECT_EQ(1, std::count(fakejob::S().calls.begin(), fakejob::S().calls.end(), "CloseData"));
    { auto r = Override(); }  // S1 holds nothing under OVR
    // The override's missing block adds no 80002130 line.
    EXPECT_EQ(0, VisionLines("80002130"));
}

// ---- Single values -----------------------------------------------------------------

TEST_F(PartReaderTest, ValueConversions)
{
    // One row per getter: section, item, stored text, and the values expected from the generic and
    // the override reader.
    struct Case {
        const char* suffix;
        const char* item;
        const char* text;
        int (BVaArchivePartInfo::*get)(int32_t*, ErrRec*);
        int32_t generic, override;
    };
    // Worked values: "1.234" gives 1234 generic but 1230 override, "-0.126" gives -120, "-0.0126"
    // gives -13, "12" gives 12000, and "0.0125" gives 13. "0x10" and "010" give 16 and 8, so hex
    // and octal prefixes are honoured. "7.9" for the check point gives 7, and "-3" stays -3.
    const Case cases[] = {
        {kPin, "PTPFPX1", "1.234", &BVaArchivePartInfo::GetPinCheckX1, 1234, 1230},
        {kVision, "PTPVINOX", "-0.126", &BVaArchivePartInfo::GetVisionOffsetX, -120, -120},
        {kInfoBody, "PTPSZBX", "-0.0126", &BVaArchivePartInfo::GetBodySizeX, -13, -13},
        {kVision, "AreaSelectShutterSpeed", "12", &BVaArchivePartInfo::GetSelectShutterSpeed, 12000, 12000},
        {kVision, "PTPVICVT", "0x10", &BVaArchivePartInfo::GetVisionType, 16, 16},
        {kInfoBody, "PTPFPBC", "010", &BVaArchivePartInfo::GetBodyPolar, 8, 8},
        {kCopla, "Coplanarity3DTolerance", "0.0125", &BVaArchivePartInfo::GetCoplanarity3DTolerance, 13, 13},
        {kCopla, "Coplanarity3DCheckPoint", "7.9", &BVaArchivePartInfo::GetCoplanarity3DCheckPoint, 7, 7},
        {kPin, "PTPFPALG", "-3", &BVaArchivePartInfo::GetPinCheckAlg, -3, -3},
        {".PROCESS.PROCESS", "PENBLM", "0.123", &BVaArchivePartInfo::GetBacklightY, 120, 120},
        {kVision, "AreaSelectLighting", "-1", &BVaArchivePartInfo::GetSelectLighting, -1, -1},
    };
    for (const Case& c : cases) {
        // The same text is stored under both keys, so any difference in the results comes from the
        // reader type.
        Put("S1", "GENERIC", c.suffix, c.item, c.text);
        Put("S1", "OVR", c.suffix, c.item, c.text);
    }
    auto g = Generic();
    auto o = Override();
    for (const Case& c : cases) {
        int32_t v = 0;
        // Streaming c.item names the failing row in the test output.
        EXPECT_EQ(1, ((*g).*c.get)(&v, &rec)) << c.item;
        EXPECT_EQ(c.generic, v) << c.item;
        EXPECT_EQ(1, ((*o).*c.get)(&v, &rec)) << c.item;
        EXPECT_EQ(c.override, v) << c.item;
    }
}

TEST_F(PartReaderTest, LeadCheckAreaZeroBecomesThirtyInBoth)
{
    // A stored check area of 0 becomes 30 in both readers. The pitch limit of 45 is taken as it
    // stands.
    Put("S1", "GENERIC", kLead, "PTPVILCA", "0");
    Put("S1", "OVR", kLead, "PTPVILCA", "0");
    Put("S1", "GENERIC", kInfoLead, "PTPVIPL", "45");
    auto g = Generic();
    EXPECT_EQ(1, g->GetLeadCheckArea(&rec));
    EXPECT_EQ(1, g->GetLeadPitchLimit(&rec));
    EXPECT_EQ(30, g->m_leadCheckArea);
    EXPECT_EQ(45, g->m_leadPitchLimit);
    g.reset();
    auto o = Override();
    // Preset to 12 to show that the override writes 30 over it rather than keeping the member.
    o->m_leadCheckArea = 12;
    EXPECT_EQ(1, o->GetLeadCheckArea(&rec));
    EXPECT_EQ(30, o->m_leadCheckArea);
}

TEST_F(PartReaderTest, AbsentItemLeavesTheStatusOfTheRead)
{
    // PTPSZBX is stored with empty text, and PTPSZBY is not stored at all.
    Put("S1", "GENERIC", kInfoBody, "PTPSZBX", "");
    auto g = Generic();
    int32_t v = 4;
    // The never-stored item returns 0 and leaves status 97 in ErrCode.
    EXPECT_EQ(0, g->GetBodySizeY(&v, &rec));
    EXPECT_EQ(97u, rec.ErrCode);
    // Reset so the next check sees only the empty-text read, which returns 0 with ErrCode 0 and
    // keeps v at 4.
    rec = {};
    EXPECT_EQ(0, g->GetBodySizeX(&v, &rec));
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_EQ(4, v);
}

TEST_F(PartReaderTest, TwoDCodeAreaFields)
{
    Put("S1", "GENERIC", k2D, "2DUpperLeftX", "1.5");
    Put("S1", "GENERIC", k2D, "2DCameraShutterSpeed", "3");
    Put("S1", "GENERIC", k2D, "2DDoCheck", "1");
    auto g = Generic();
    Va2DCodeArea area;
    // There is no 2DType item, so Get2DType returns 0 and the preset 9 survives. "1.5" becomes
    // 1500 and "3" becomes 3000, while 2DDoCheck is read unscaled.
    area.type = 9;
    EXPECT_EQ(1, g->Get2DUpperLeftX(&area, &rec));
    EXPECT_EQ(1, g->Get2DCameraShutterSpeed(&area, &rec));
    EXPECT_EQ(0, g->Get2DType(&area, &rec));
    EXPECT_EQ(1500, area.upperLeftX);
    EXPECT_EQ(3000, area.shutterSpeed);
    EXPECT_EQ(9, area.type);
    int32_t check = 0;
    EXPECT_EQ(1, g->Get2DDoCheck(&check, &rec));
    EXPECT_EQ(1, check);
}

// ---- Long items --------------------------------------------------------------------

TEST_F(PartReaderTest, ListOf1021CharactersInOnePassLongerInTwo)
{
    // The 15-character header, 1005 ones and a final newline total exactly 1021 characters.
    std::string text = "PGDELSN,PGDELQ\n";
    text += std::string(1021 - text.size() - 1, '1') + "\n";
    ASSERT_EQ(1021u, text.size());
    List(kInfoLead, "ElementInfo", text);
    auto g = Generic();
    // Clears the host counters so that only the getter's record calls are counted, not those made
    // during construction.
    testhost::Clear();
    uint32_t n = 9;
    EXPECT_EQ(1, g->GetElementNum(&n, &rec));
    EXPECT_EQ(1u, n);
    EXPECT_EQ(1, testhost::RecordCalls());

    // One more character needs a second record call and adds a second line. The next read then
    // fits in one call, showing the larger buffer is kept.
    List(kInfoLead, "ElementInfo", text + "2");
    testhost::Clear();
    EXPECT_EQ(1, g->GetElementNum(&n, &rec));
    EXPECT_EQ(2u, n);
    EXPECT_EQ(2, testhost::RecordCalls());
    testhost::Clear();
    EXPECT_EQ(1, g->GetElementNum(&n, &rec));  // the grown buffer is kept
    EXPECT_EQ(1, testhost::RecordCalls());
}

TEST_F(PartReaderTest, ServerTooLongRetriesWithTheNeededLength)
{
    // The header, a 3000-character line and "3" make two data lines. The first server read is too
    // long, so GetItemValue runs twice.
    const std::string text = "PGDELSN\n" + std::string(3000, '2') + "\n3\n";
    List(kInfoLead, "ElementInfo", text);
    UseServer();
    auto g = Generic();
    fakejob::S().calls.clear();
    uint32_t n = 0;
    EXPECT_EQ(1, g->GetElementNum(&n, &rec));
    EXPECT_EQ(2u, n);
    EXPECT_EQ(2u, fakejob::Calls("GetItemValue").size());
}

TEST_F(PartReaderTest, ShortListsAreAbsent)
{
    // A header with a single short line counts as absent: GetElementNum returns 0 and writes 0.
    List(kInfoLead, "ElementInfo", "PGDELSN\n1");
    auto g = Generic();
    uint32_t n = 5;
    EXPECT_EQ(0, g->GetElementNum(&n, &rec));
    EXPECT_EQ(0u, n);
    VaElement e[2];
    e[0].elementType = 4;
    EXPECT_EQ(0, g->GetElementInfo(e, 1, &rec));
    // GetBrightCheckNum below likewise returns 1 and 0 when BrightnessInfo is missing.
    EXPECT_EQ(1, g->GetElementInfoEx(e, 2, &rec));  // no ElementInfoEX: types 0
    EXPECT_EQ(0, e[0].elementType);
    EXPECT_EQ(1, g->GetBrightCheckNum(&n, &rec));
    EXPECT_EQ(0u, n);
}

// ---- Lead groups -------------------------------------------------------------------

TEST_F(PartReaderTest, LeadGroupDerivations)
{
    // Rows 3 and 4 hold only a side number. Sides 0, 1, 2 and 3 are expected to give angles
    // 180000, 270000, 0 and 90000.
    List(kInfoLead, "ElementInfo",
         "PGDELSN,PGDELW,PGDELL,PGDELWT,PGDELLT,PGDELCT,PGDELP,PGDELR\r\n"
         "0,0.2,1.0,0,0,0,1.0,5\r\n"
         "1,0.5,0.333,0,0.05,0,0.5,0\r\n"
         "2,0.333,1.0,0,0,0.02,0,0\r\n"
         "3\r\n"
         "4\r\n");
    // PTPVIPL 40 is stored as the lead pitch limit in the same section.
    List(kInfoLead, "PTPVIPL", "40");
    auto g = Generic();
    uint32_t n = 0;
    ASSERT_EQ(1, g->GetElementNum(&n, &rec));
    ASSERT_EQ(5u, n);
    // Both member statuses are still unread after the count, since only their own getters mark
    // them.
    EXPECT_EQ(VA_NOT_READ, g->m_leadCheckAreaStatus);
    EXPECT_EQ(VA_NOT_READ, g->m_leadPitchLimitStatus);
    // Both getters answer (the check area absent: 30), so their values count as read.
    g->GetLeadCheckArea(&rec);
    g->GetLeadPitchLimit(&rec);
    VaElement e[5];
    // Preset so the test can show that row 4 keeps 12345 while its side status is still marked
    // read.
    e[4].sideAngle = 12345;
    ASSERT_EQ(1, g->GetElementInfo(e, 5, &rec));
    // Row 0 (width 0.2, length 1.0, pitch 1.0) expects tolerances 100 and 300, corner tolerances
    // 60 and 300, and pitch tolerance 400.
    EXPECT_EQ(180000, e[0].sideAngle);
    EXPECT_EQ(100, e[0].widthTolerance);
    EXPECT_EQ(300, e[0].lengthTolerance);
    EXPECT_EQ(60, e[0].cornerTolW);
    EXPECT_EQ(300, e[0].cornerTolL);
    EXPECT_EQ(400, e[0].pitchTolerance);
    EXPECT_EQ(30, e[0].checkArea);
    EXPECT_EQ(5, e[0].flagWord);
    EXPECT_EQ(270000, e[1].sideAngle);
    // Row 1 gives width tolerance 150 from 0.5, and its explicit 0.05 length tolerance gives 50.
    EXPECT_EQ(150, e[1].widthTolerance);
    EXPECT_EQ(50, e[1].lengthTolerance);
    EXPECT_EQ(0, e[2].sideAngle);
    // Row 2's width 0.333 gives 100, and its explicit 0.02 corner tolerance gives 20 on both axes.
    EXPECT_EQ(100, e[2].widthTolerance);
    EXPECT_EQ(20, e[2].cornerTolW);
    EXPECT_EQ(20, e[2].cornerTolL);
    EXPECT_EQ(90000, e[3].sideAngle);
    EXPECT_EQ(12345, e[4].sideAngle);
    EXPECT_EQ(VA_READ, e[4].status[VaElement::kSide]);
    EXPECT_EQ(VA_NOT_READ, e[4].status[VaElement::kWidth]);
    EXPECT_EQ(VA_READ, e[0].status[VaElement::kCheckArea]);
    EXPECT_EQ(VA_READ, e[0].status[VaElement::kPitchTolerance]);
}

TEST_F(PartReaderTest, CornerToleranceFromWidthAndLengthLeftOfIt)
{
    // PGDELCT appears both before and after the width and length columns.
    List(kInfoLead, "ElementInfo", "PGDELCT,PGDELW,PGDELL,PGDELCT\n0,0.333,1.0,0\n");
    auto g = Generic();
    VaElement e[1];
    ASSERT_EQ(1, g->GetElementInfo(e, 1, &rec));
    // The header maps the last PGDELCT too; the first one saw no width yet.
    EXPECT_EQ(99, e[0].cornerTolW);
    EXPECT_EQ(300, e[0].cornerTolL);
}

TEST_F(PartReaderTest, CrLfCountsAsLf)
{
    // The last line has no terminator but still counts, giving two lines.
    List(kInfoLead, "ElementInfo", "PGDELSN,PGDELX\r\n0,1\r\n1,2");
    auto g = Generic();
    uint32_t n = 0;
    EXPECT_EQ(1, g->GetElementNum(&n, &rec));
    EXPECT_EQ(2u, n);
}

// ---- Element models ----------------------------------------------------------------

TEST_F(PartReaderTest, ModelCountsAndLModels)
{
    // "LEVEL1,LEL+" opens the L-model section. The column named NOSUCH matches no field, and
    // "identifer" is the column name as stored.
    List(kVde, "OddFormData",
         "LEVEL1,LEL+\nPOLARITY,identifer,TOPX,NOSUCH,CORNERRADIUS\n1,2,0.5,9,0.1\n3,4,1.5,9\n5,6,2\n");
    auto g = Generic();
    EXPECT_EQ(1, g->GetModelNum(&rec));
    uint32_t n = 0;
    // The first count is 3 and the second call gives 2. There are no rectangle models, so that
    // count is 0.
    EXPECT_EQ(1, g->GetLmodelNum(&n, &rec));
    EXPECT_EQ(3u, n);
    EXPECT_EQ(1, g->GetLmodelNum(&n, &rec));
    EXPECT_EQ(2u, n);
    EXPECT_EQ(1, g->GetRectmodelNum(&n, &rec));
    EXPECT_EQ(0u, n);
    VaLModel m[3];
    ASSERT_EQ(1, g->GetLmodelInfo(m, 3, &rec));
    EXPECT_EQ(1, m[0].polarity);
    EXPECT_EQ(2, m[0].identifier);
    // "0.5" becomes 500 and "0.1" becomes 100. Row 1 has no corner radius, so its status stays
    // unread, and row 2's "2" gives 2000.
    EXPECT_EQ(500, m[0].topX);
    EXPECT_EQ(100, m[0].cornerRadius);
    EXPECT_EQ(VA_READ, m[0].cornerRadiusStatus);
    EXPECT_EQ(VA_NOT_READ, m[1].cornerRadiusStatus);
    EXPECT_EQ(2000, m[2].topX);
    VaRectModel rect[2];
    // With no rectangle section the call still returns 1 but fills nothing.
    EXPECT_EQ(1, g->GetRectmodelInfo(rect, 2, &rec));  // no such block: nothing filled
    EXPECT_EQ(VA_NOT_READ, rect[0].xStatus);
}

TEST_F(PartReaderTest, PolygonPointsCountForTheirPolygon)
{
    // Two polygons with keys 1 and 2. The five point rows use keys 2, 2, 1, 0 and 3.
    List(kVde, "OddFormData",
         "LEVEL2,POLYPOS+\nPOLYKEY,POLARITY\n1,1\n2,0\n"
         "LEVEL2,POLYPOINT+\nPOLYKEY,X,Y\n2,1,1\n2,2,2\n1,0,0\n0,5,5\n3,6,6\n");
    auto g = Generic();
    ASSERT_EQ(1, g->GetModelNum(&rec));
    uint32_t polys = 0, points = 0;
    g->GetPolymodelNum(&polys, &rec);
    g->GetPolyPointNum(&points, &rec);
    EXPECT_EQ(2u, polys);
    // The point count covers all five rows, but each polygon counts only the rows with its key:
    // polygon 1 has 1 and polygon 2 has 2.
    EXPECT_EQ(5u, points);
    VaPolyModel p[2];
    VaPolyPoint pt[5];
    ASSERT_EQ(1, g->GetPolymodelInfo(p, 2, &rec));
    ASSERT_EQ(1, g->GetPolyPointInfo(p, 2, pt, 5, &rec));
    EXPECT_EQ(1, p[0].pointCount);
    EXPECT_EQ(2, p[1].pointCount);
    EXPECT_EQ(VA_READ, p[1].pointStatus);
    EXPECT_EQ(2000, pt[1].x);
}

// ---- Template --------------------------------------------------------------------

TEST_F(PartReaderTest, TemplateCountsAndHeader)
{
    // The HEADER- section holds six key/value lines, ALIGNMENT+ has only its column line, and
    // INSPECT+ has two data lines.
    List(kPdw, "PartDataWizard",
         "ELEMENT,HEADER-\nFINDRATIO,0.75\nGAIN,2.5\nFINDFAILCOUNT,51\nMEASFAILCOUNT,50\nCONTRAST,12\n"
         "BRIGHTNESSOFS,9\nELEMENT,ALIGNMENT+\nLINETYPE,X,VF,FINDLINE\n"
         "ELEMENT,INSPECT+\nLINETYPE,X,VF,FINDLINE\n3,1.5,PA,NOT\n4,2.5,S,P\n");
    auto g = Generic();
    ASSERT_EQ(1, g->GetTemplateLineNum(&rec));
    // a is preset to 9 to show it is overwritten with 0 for the empty alignment section.
    uint32_t h = 0, a = 9, i = 0;
    g->GetHeaderLineNum(&h, &rec);
    g->GetPosLineNum(&a, &rec);
    g->GetChkLineNum(&i, &rec);
    EXPECT_EQ(6u, h);
    EXPECT_EQ(0u, a);
    EXPECT_EQ(2u, i);
    VaTemplateData t;
    // The caller sizes inspectLines to the counted lines before GetTemplateInfo fills them.
    t.inspectLines.resize(i);
    ASSERT_EQ(1, g->GetTemplateInfo(&t, h, a, i, &rec));
    EXPECT_DOUBLE_EQ(0.75, t.findRatio);
    // The stored gain 2.5 reads as 1.0 and FINDFAILCOUNT 51 reads as 0, while MEASFAILCOUNT 50 is
    // kept and BRIGHTNESSOFS 9 reads as 0.
    EXPECT_DOUBLE_EQ(1.0, t.gain);
    EXPECT_EQ(0, t.findFailCount);
    EXPECT_EQ(50, t.measureFailCount);
    EXPECT_EQ(12u, t.contrast);
    EXPECT_EQ(0, t.brightnessOffset);
    EXPECT_EQ(7, t.univf);
    EXPECT_EQ(3, t.inspectLines[0].lineType);
    EXPECT_DOUBLE_EQ(2.5, t.inspectLines[1].x);
    // VF "PA" gives 6, and FINDLINE "NOT" and "P" give 32 and 4.
    EXPECT_EQ(6, t.inspectLines[0].vf);
    EXPECT_EQ(32, t.inspectLines[0].findLine);
    EXPECT_EQ(4, t.inspectLines[1].findLine);
}

// ---- Bright-check areas, coplanarity and images --------------------------------------

TEST_F(PartReaderTest, BrightCheckAreas)
{
    // Row 8 has only Id and Polarity. It gets camera type 9 and an unread CCD level, and a[2],
    // which has no row, keeps camera type 0.
    List(kPin, "BrightnessInfo", "Id,Polarity,CCDLevel,UpperLeftX\n7,1,200,0.5\n8,0\n");
    auto g = Generic();
    uint32_t n = 0;
    ASSERT_EQ(1, g->GetBrightCheckNum(&n, &rec));
    ASSERT_EQ(2u, n);
    VaBrightArea a[3];
    ASSERT_EQ(1, g->GetBrightCheckInfo(a, 3, &rec));
    EXPECT_EQ(200, a[0].ccdLevel);
    EXPECT_EQ(500, a[0].upperLeftX);
    EXPECT_EQ(9, a[1].cameraType);
    EXPECT_EQ(VA_NOT_READ, a[1].ccdLevelStatus);
    EXPECT_EQ(0, a[2].cameraType);
}

TEST_F(PartReaderTest, CoplanarityDoNotInspectList)
{
    // The first line, TITLE, comes before the column line. Sides 1 and 3 give 270000 and 90000,
    // and 0.5 and 0.65 scale to 500 and 650.
    List(kCopla, "Coplanarity3DEditor", "TITLE\nPGDELSN,PGDELQ,PGDELX,PGDELP\n1,4,0.5,0.65\n3,2,1,0.5");
    auto g = Generic();
    char* text = nullptr;
    ASSERT_EQ(1, g->GetCoplanarity3DEditor(&text, &rec));
    ASSERT_NE(nullptr, text);
    uint32_t n = 0;
    ASSERT_EQ(1, g->GetCoplaDontInspNum(text, &n, &rec));
    ASSERT_EQ(2u, n);
    VaCompactElement c[2];
    ASSERT_EQ(1, g->GetCoplaDontInspInfo(n, text, c, &rec));
    EXPECT_EQ(270000, c[0].sideAngle);
    EXPECT_EQ(4, c[0].leadCount);
    EXPECT_EQ(500, c[0].posX);
    EXPECT_EQ(650, c[0].leadPitch);
    EXPECT_EQ(90000, c[1].sideAngle);
    // Text with no line break returns 1 with a count of 0.
    char oneLine[16] = "TITLE ONLY";
    EXPECT_EQ(1, g->GetCoplaDontInspNum(oneLine, &n, &rec));
    EXPECT_EQ(0u, n);
}

TEST_F(PartReaderTest, BodyImageByCameraType)
{
    // The first row has camera type 9 and the second camera type 0.
    List(kVision, "BodyImageInfo",
         "CAMERATYPE,BODYIMAGESIZEX,BODYIMAGESIZEY,BODYIMAGEDATA\n9,2,3,\"QUJD\"\n0,4,5,\"QQ==\"\n");
    auto g = Generic();
    uint32_t n = 0;
    ASSERT_EQ(1, g->GetBodyImageNum(&n, &rec));
    ASSERT_EQ(2u, n);
    VaBodyImage image;
    // Asking for camera type 0 among both rows picks the type-0 row, with size 4 and one data
    // byte.
    ASSERT_EQ(1, g->GetBodyImageInfo(&image, n, 0, &rec));
    EXPECT_EQ(0, image.cameraType);
    EXPECT_EQ(4, image.sizeX);
    EXPECT_EQ(1, image.byteCount);
    EXPECT_EQ('A', image.data[0]);
    VaBodyImage five;
    // No row has camera type 5, so the call returns 0 and sets camera type -1.
    EXPECT_EQ(0, g->GetBodyImageInfo(&five, n, 5, &rec));
    EXPECT_EQ(-1, five.cameraType);
    VaBodyImage nine;
    // With a count of 1 only the first row is examined.
    ASSERT_EQ(1, g->GetBodyImageInfo(&nine, 1, 0, &rec));  // only the 9 line: taken as 0/9
    EXPECT_EQ(9, nine.cameraType);
    EXPECT_EQ(3, nine.byteCount);
}

TEST_F(PartReaderTest, SpecialLeadsAndElementsByCameraType)
{
    // A request for camera type 0 expects the camera-9 rows with lead indexes 1 and 4. The index-3
    // row is left out, so the count becomes 2.
    List(kVision, "SpecialLeadInfo",
         "CAMERATYPE,LEADINDEX,SPECIALLEADIMAGESIZEX,SPECIALLEADIMAGESIZEY,SPECIALLEADIMAGEDATA\n"
         "9,1,2,2,\"QUJD\"\n1,2,2,2,\"QUJD\"\n9,3,2,2,\"Q!==\"\n9,4,1,1,\"QQ==\"\n");
    List(kVision, "SpecialElementInfo", "CAMERATYPE,LEADINDEX,LIKELIHOOD_LIMIT,POSITION_X\n9,5,0.5,1.25\n1,6,0,0\n");
    auto g = Generic();
    VaSpecialLead leads[4];
    uint32_t count = 4;
    ASSERT_EQ(1, g->GetSpecialLeadInfo(leads, &count, 0, &rec));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(1, leads[0].leadIndex);
    EXPECT_EQ(4, leads[1].leadIndex);
    EXPECT_EQ(1, leads[1].byteCount);
    VaSpecialElement elements[2];
    count = 2;
    // Camera type 1 takes the row with index 6. Camera type 0 takes the camera-9 row, where 1.25
    // becomes 1250 and 0.5 stays a double.
    ASSERT_EQ(1, g->GetSpecialElementInfo(elements, &count, 1, &rec));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(6, elements[0].leadIndex);
    count = 2;
    ASSERT_EQ(1, g->GetSpecialElementInfo(elements, &count, 0, &rec));
    EXPECT_EQ(5, elements[0].leadIndex);
    EXPECT_DOUBLE_EQ(0.5, elements[0].likelihoodLimit);
    EXPECT_EQ(1250, elements[0].posX);
    auto o = Override();
    count = 4;
    // The override has no such item, so it returns 1 and leaves the caller's count of 4.
    EXPECT_EQ(1, o->GetSpecialLeadInfo(leads, &count, 0, &rec));
    EXPECT_EQ(4u, count);
}

TEST_F(PartReaderTest, KeyAndOverrideFlag)
{
    auto g = Generic();
    EXPECT_STREQ("GENERIC", g->Key());
    EXPECT_EQ(0, g->IsOverride());
    // SetArchiveKey replaces the key that Key reports.
    EXPECT_EQ(1, g->SetArchiveKey("OTHER"));
    EXPECT_STREQ("OTHER", g->Key());
    EXPECT_EQ(1, Override()->IsOverride());
}

TEST_F(PartReaderTest, TextItemsAndElementTypes)
{
    List(kVision, "VisionSequence", "STEP1\r\nSTEP2\r\n");
    // The rows are "3,1", "4" and ",7"; a fourth element has no row.
    List(kInfoLead, "ElementInfoEX", "ELEMENTTYPE,OTHER\n3,1\n4\n,7\n");
    auto g = Generic();
    char* text = nullptr;
    ASSERT_EQ(1, g->GetVisionSequence(&text, &rec));
    ASSERT_NE(nullptr, text);
    // The sequence text is returned as stored, with its CRLF pairs.
    EXPECT_STREQ("STEP1\r\nSTEP2\r\n", text);
    VaElement e[4];
    e[3].elementType = 8;
    ASSERT_EQ(1, g->GetElementInfoEx(e, 4, &rec));
    EXPECT_EQ(0, e[0].elementType);  // a token in another column sets 0
    EXPECT_EQ(4, e[1].elementType);
    // The empty element-type field in ",7" also gives 0.
    EXPECT_EQ(0, e[2].elementType);
    EXPECT_EQ(VA_READ, e[1].status[VaElement::kElementType]);
    EXPECT_EQ(8, e[3].elementType);  // no line left for it
}

TEST_F(PartReaderTest, ListOfLineFeedsOnlyCountsNoLines)
{
    // Twelve line feeds and nothing else count as zero lines, and the call still returns 1.
    List(kInfoLead, "ElementInfo", std::string(12, '\n'));
    auto g = Generic();
    uint32_t n = 9;
    EXPECT_EQ(1, g->GetElementNum(&n, &rec));
    EXPECT_EQ(0u, n);
}
