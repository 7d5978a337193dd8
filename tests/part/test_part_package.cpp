// Packages: items by package type, their rules, the tray information (read
// or filled), names, record moves and the getters' guard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CUnitCorePartPackage.h"
#include "PartFixture.h"

namespace {

using testjob::Record;

// Fixture for the package unit of unit index 0. Each test builds a job, reads the package named
// "PK" through Read, then checks the stored record through R() and the findings collected in seen.
class PackageTest : public PartUnitTest {
protected:
    void SetUp() override
    {
        PartUnitTest::SetUp();
        unit = CUnitCorePartPackage::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->Init();
    }
    // Reads package "PK" of these sections; the answer of SetPartPackDt.
    int Read(const Record& information, const Record& process = {}, const std::string& trayInfo = "-")
    {
        testjob::JobBuilder job;
        job.Section(6, "PK", "PACKAGE.GENERIC.INFORMATION", {information})
            .Section(6, "PK", "PACKAGE.GENERIC.PROCESS", {process});
        // The text "-" means no TRAYINF section at all. An empty trayInfo therefore still yields a
        // section whose TrayInfo item is empty, which TrayInformationOfAMapTray needs for its
        // missing-data finding.
        if (trayInfo != "-") job.Section(6, "PK", "PACKAGE.GENERIC.TRAYINF", {{{"TrayInfo", trayInfo}}});
        Load(job);
        ErrRec e;
        int16_t index = -1;
        // One record is allocated and named "PK" on every call, so the package read always lands
        // at index 0, where R() looks.
        EXPECT_EQ(1, unit->AllocatePartPackage(0, 1, &e));
        EXPECT_EQ(1, unit->SetPartPackName(0, "PK", &index, &e));
        // Cleared after the allocation and the naming, so seen holds only what SetPartPackDt
        // reports.
        seen.clear();
        // The answer is SetPartPackDt's own and a finding does not change it, so tests assert 1
        // even when seen holds a finding.
        return unit->SetPartPackDt(0, Data(6, "PK", "PACKAGE"), 0, &rec);
    }
    // The record at index 0, filled by the latest Read.
    const PackageRec& R() const { return *unit->GetRecord(0); }

    CUnitCorePartPackage* unit = nullptr;
    ErrRec rec;
};

const Record kEmboss = {{"FeederType", "Emboss"}, {"TAPEWIDTH", "8mm"}, {"FeedPitch", "4"}, {"TapeGrooveDepth", "1"}};
const Record kEmbossProcess = {{"TapeDoAdvancedVacuum", "0"}, {"TapeCheckBeforeFeed", "1"}};
// PPCTRCX and PPCTRCY act as the column and row quantities (4 and 3), as the TrayColumnQty and
// TrayInfo checks below show.
const Record kTray = {{"FeederType", "Tray"}, {"PPCTRDX", "100"}, {"PPCTRDY", "120"}, {"PPCTRCPX", "10"},
                      {"PPCTRCPY", "10"}, {"PPCTRCX", "4"},    {"PPCTRCY", "3"},   {"PPCTRTHN", "5"},
                      {"PPCTRFPX", "-10"}, {"PPCTRFPY", "10"}, {"PPCTRTPX", "-50"}, {"PPCTRTPY", "50"},
                      {"PPCTRTPZ", "0"}};

TEST_F(PackageTest, CleanTapeAndTray)
{
    // The width text "8mm" is kept as read, while GetProgTapeWidth gives it as the number 8.
    ASSERT_EQ(1, Read(kEmboss, kEmbossProcess));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_STREQ("8mm", R().TapeWidth);
    EXPECT_EQ(1, R().TapeCheckBeforeFeed);
    int16_t width = 0;
    ErrRec e;
    ASSERT_EQ(1, unit->GetProgTapeWidth(0, &width, &e));
    EXPECT_EQ(8, width);
    // With PPCMNTT "2" the record's TrayType still reads 0.
    ASSERT_EQ(1, Read(kTray, {{"PPCMNTT", "2"}}));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_EQ(0, R().TrayType);
    EXPECT_EQ(1, R().TrayStackPartQty);  // empty: kept
    // Taken from PPCTRFPX of kTray.
    EXPECT_DOUBLE_EQ(-10, R().Tray1stPickupPosX);
}

TEST_F(PackageTest, TypeDecidesWhichItemsCount)
{
    // The feeder type matches regardless of case: "tray" still selects the tray items
    // (TrayColumnQty 4 from PPCTRCX), and PackType keeps the text as given.
    Record tray = kTray;
    tray["FeederType"] = "tray";
    ASSERT_EQ(1, Read(tray, {{"PPCMNTT", "0"}}));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_STREQ("tray", R().PackType);
    EXPECT_EQ(4, R().TrayColumnQty);
    // A paper package passes over the wafer diameter.
    Record paper = {{"FeederType", "Paper"}, {"TAPEWIDTH", "8mm"}, {"FeedPitch", "2"}, {"TapeGrooveDepth", "1"},
                    {"Diameter", "5"}};
    ASSERT_EQ(1, Read(paper, kEmbossProcess));
    EXPECT_EQ(Findings{}, seen);
    // The given diameter 5 is not stored; the record keeps 0.
    EXPECT_EQ(0, R().Diameter);
    // An unknown type is reported; its typed items are neither stored nor judged.
    ASSERT_EQ(1, Read({{"FeederType", "Reel"}, {"TAPEWIDTH", "9mm"}}));
    // The finding carries the package name and the type text as given.
    EXPECT_EQ((Findings{{0x5A09, 0, {"PK", "Reel"}}}), seen);
    EXPECT_STREQ("", R().TapeWidth);
}

// One item at a time is changed on a clean tape or tray package. A nonzero code expects exactly
// one finding carrying the package name and the given value; a zero code expects a clean read.
TEST_F(PackageTest, ItemRules)
{
    struct Case {
        const char* item;
        const char* value;
        bool tray;
        uint32_t code;  // 0: no finding
    } const cases[] = {
        {"TAPEWIDTH", "10mm", false, 0x5A0A}, {"TAPEWIDTH", "", false, 0x5A0A}, {"TAPEWIDTH", "12MM", false, 0},
        {"FeedPitch", "0", false, 0x5A0B},    {"PPCTRFPX", "10", true, 0x5A14},  {"PPCTRFPX", "-10", true, 0},
        {"PPCTRTPX", "", true, 0x5A16},       {"PPCTRTPZ", "13", true, 0x5A18},  {"PPCTRCX", "65", true, 0x5A11},
        {"PartStackQuantity", "", true, 0},   {"PartStackQuantity", "100", true, 0x5A48},
        {"PPCMNTT", "3", true, 0x5A20},       {"PPCMNTT", "7", true, 0},         {"PPCMNPT", "256", false, 0x5A19},
        {"CavityCenterOffsetX", "100", false, 0x5A3F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "=" + c.value);
        Record information = c.tray ? kTray : kEmboss;
        Record process = c.tray ? Record{{"PPCMNTT", "0"}} : kEmbossProcess;
        (std::string(c.item).rfind("PPCMN", 0) == 0 ? process : information)[c.item] = c.value;
        // Only the tray case with value "7" (PPCMNTT "7") gets the TRAYINF text "h,h,1,X1"; every
        // other case has no TRAYINF section.
        ASSERT_EQ(1, Read(information, process, c.tray && std::string(c.value) == "7" ? "h,h,1,X1" : "-"));
        if (c.code)
            EXPECT_EQ((Findings{{c.code, 0, {"PK", c.value}}}), seen);
        else
            EXPECT_EQ(Findings{}, seen);
    }
}

// The gap counts only while DoPairComponents is 1. The value 11 is reported and not stored, so the
// record shows 1; 4 is stored; with pairing off the given 4 is not taken and the record shows 1
// again.
TEST_F(PackageTest, PairedPartSetGap)
{
    Record process = kEmbossProcess;
    process["DoPairComponents"] = "1";
    process["PairedPartSetGap"] = "11";
    ASSERT_EQ(1, Read(kEmboss, process));
    EXPECT_EQ((Findings{{0x5A3C, 0, {"PK", "11"}}}), seen);
    EXPECT_EQ(1, R().PairedPartSetGap);
    process["PairedPartSetGap"] = "4";
    ASSERT_EQ(1, Read(kEmboss, process));
    EXPECT_EQ(4, R().PairedPartSetGap);
    process["DoPairComponents"] = "0";
    ASSERT_EQ(1, Read(kEmboss, process));
    EXPECT_EQ(1, R().PairedPartSetGap);
}

TEST_F(PackageTest, TrayInformationOfAMapTray)
{
    // After two leading tokens the text comes in pairs: a 1-based row number, then an X-prefixed
    // row. Row 1 goes to map[0] and row 3 to map[2]; row 2 is never named and stays empty. The
    // later pair for row 1 leaves "1111" in place.
    ASSERT_EQ(1, Read(kTray, {{"PPCMNTT", "6"}}, "A,B,1,X1111,3,X1010,1,X0000"));
    EXPECT_EQ(Findings{}, seen);
    TrayInfoMap map;
    ErrRec e;
    ASSERT_EQ(1, unit->GetProgTrayInfo(0, &map, &e));
    // strnlen bounds the read to 64 characters, so a row filled to full width is read without a
    // terminator inside it.
    EXPECT_EQ("1111", std::string(map[0], strnlen(map[0], 64)));
    EXPECT_EQ("", std::string(map[1], strnlen(map[1], 64)));
    EXPECT_EQ("1010", std::string(map[2], strnlen(map[2], 64)));
    // Line ends separate tokens; a row is cut to the column quantity.
    ASSERT_EQ(1, Read(kTray, {{"PPCMNTT", "7"}}, "A\r\nB\r\n2\r\nX123456\r\n"));
    // Row 2 lands at TrayInfo[1], its six characters cut to the four columns of kTray.
    EXPECT_STREQ("1234", R().TrayInfo[1]);
    // An empty text is missing data.
    ASSERT_EQ(1, Read(kTray, {{"PPCMNTT", "6"}}, ""));
    EXPECT_EQ((Findings{{0x5A21, 0, {"PK"}}}), seen);
}

// With the range check off, 100 rows and 100 columns pass the item rules. Rows 60 to 100 of 80
// characters each are given, yet TrayInfo[63] (row 64) holds exactly 64; the bound 68 would show a
// longer row. The filled tray (PPCMNTT "4") is cut the same way.
TEST_F(PackageTest, RowsNeverPassTheSixtyFourthRow)
{
    IgnoreRangeCheck = 1;
    Record tray = kTray;
    tray["PPCTRCY"] = "100";
    tray["PPCTRCX"] = "100";
    std::string text = "A,B";
    for (int row = 60; row <= 100; ++row) text += "," + std::to_string(row) + ",X" + std::string(80, '1');
    ASSERT_EQ(1, Read(tray, {{"PPCMNTT", "6"}}, text));
    EXPECT_EQ(std::string(64, '1'), std::string(R().TrayInfo[63], strnlen(R().TrayInfo[63], 68)));
    ASSERT_EQ(1, Read(tray, {{"PPCMNTT", "4"}}));
    EXPECT_EQ(std::string(64, '1'), std::string(R().TrayInfo[63], strnlen(R().TrayInfo[63], 68)));
}

// PPCMNTT "4" fills every cell of the 2 by 3 matrix with "1": rows 0 and 1 get "111" and row 2
// stays empty.
TEST_F(PackageTest, MatrixTrayIsFilled)
{
    Record tray = kTray;
    tray["PPCTRCY"] = "2";
    tray["PPCTRCX"] = "3";
    ASSERT_EQ(1, Read(tray, {{"PPCMNTT", "4"}}));
    EXPECT_STREQ("111", R().TrayInfo[0]);
    EXPECT_STREQ("111", R().TrayInfo[1]);
    EXPECT_STREQ("", R().TrayInfo[2]);
}

TEST_F(PackageTest, DumpPositionZFollowsTheTrayTypeHeld)
{
    Record tray = kTray;
    tray["PPCTRTPZ"] = "20";
    // PPCTRTPZ is judged against the tray type held when the item is read. The repeated
    // SetPartPackDt below reuses the record without a new allocation, so type 4 is already held
    // and 20 passes.
    ASSERT_EQ(1, Read(tray, {{"PPCMNTT", "4"}}));  // tray type 0 while the item is read
    EXPECT_EQ((Findings{{0x5A18, 0, {"PK", "20"}}}), seen);
    // Read again (a block update): tray type 4 is held now.
    seen.clear();
    ASSERT_EQ(1, unit->SetPartPackDt(0, Data(6, "PK", "PACKAGE"), 0, &rec));
    EXPECT_EQ(Findings{}, seen);
}

TEST_F(PackageTest, NamesMovesAndGuard)
{
    ErrRec e;
    int16_t v = 0;
    // Before any allocation a getter fails with 0x5A02.
    EXPECT_EQ(0, unit->GetProgFeedPitch(0, &v, &e));
    EXPECT_EQ(0x5A02u, e.ErrCode);
    ASSERT_EQ(1, unit->AllocatePartPackage(0, 6, &e));
    for (int p = 0; p < 6; ++p) {
        int16_t index = -1;
        ASSERT_EQ(1, unit->SetPartPackName(0, ("PK" + std::to_string(p)).c_str(), &index, &e));
        // Each FeedPitch equals its index, so moves can be traced.
        unit->MutableRecord(p)->FeedPitch = static_cast<int16_t>(p);
    }
    int16_t index = -1;
    // The existing "PK3" matches regardless of case, so its index 3 comes back instead of a new
    // record.
    ASSERT_EQ(1, unit->SetPartPackName(0, "pk3", &index, &e));
    EXPECT_EQ(3, index);
    EXPECT_EQ(0, unit->FindPartPackageIdx("pk3", &index));  // case matters here
    // The exchange moves name and data together: record 5 now holds PK2 with pitch 2.
    ASSERT_EQ(1, unit->ExchangePartPackageData(2, 5, &e));
    EXPECT_STREQ("PK2", unit->GetRecord(5)->PackageName);
    EXPECT_EQ(2, unit->GetRecord(5)->FeedPitch);
    ASSERT_EQ(1, unit->ClearPartPackageData(5, &e));
    EXPECT_STREQ("", unit->GetRecord(5)->PackageName);
    // Clearing empties the name and sets IndexingSpeed back to 1.
    EXPECT_EQ(1, unit->GetRecord(5)->IndexingSpeed);
    ASSERT_EQ(1, unit->PartPackageNameOverwrite(5, "NEW", &e));
    ASSERT_EQ(1, unit->FindPartPackageIdx("NEW", &index));
    EXPECT_EQ(5, index);
    EXPECT_EQ(0, unit->SetPartPackName(0, "", &index, &e));
    EXPECT_EQ(0x5A01u, e.ErrCode);
    // Reset so the next code comes from the next call alone.
    e = {};
    // Index 6 is one past the six records allocated.
    EXPECT_EQ(0, unit->GetProgFeedPitch(6, &v, &e));
    EXPECT_EQ(0x5A03u, e.ErrCode);
}

TEST_F(PackageTest, MissingSectionsThroughTheJobServer)
{
    testjob::JobBuilder job;
    job.Section(6, "PK", "PACKAGE.GENERIC.PROCESS", {{{"PPCMNPT", "3"}}});
    Load(job);
    // In job-server mode, a package with only its PROCESS section gives one finding, yet PPCMNPT 3
    // is still read into FeederOption. The second run, with only INFORMATION, gives a different
    // finding and still stores the tape width.
    UseJobServer();
    ErrRec e;
    int16_t index = -1;
    ASSERT_EQ(1, unit->AllocatePartPackage(0, 1, &e));
    ASSERT_EQ(1, unit->SetPartPackName(0, "PK", &index, &e));
    ASSERT_EQ(1, unit->SetPartPackDt(0, Data(6, "PK", "PACKAGE"), 0, &rec));
    EXPECT_EQ((Findings{{0x5A06, 0, {"PK"}}}), seen);
    EXPECT_EQ(3, R().FeederOption);

    testjob::JobBuilder information;
    information.Section(6, "PK", "PACKAGE.GENERIC.INFORMATION", {kEmboss});
    Load(information);
    ASSERT_EQ(1, unit->AllocatePartPackage(0, 1, &e));
    ASSERT_EQ(1, unit->SetPartPackName(0, "PK", &index, &e));
    ASSERT_EQ(1, unit->SetPartPackDt(0, Data(6, "PK", "PACKAGE"), 0, &rec));
    EXPECT_EQ((Findings{{0x5A07, 0, {"PK"}}}), seen);
    EXPECT_STREQ("8mm", R().TapeWidth);
}

}  // namespace
