// The checks of the packages: tray feeders, tape pitches, dump trays, tray
// rows and columns, dump positions and the tray unit.
#include <gtest/gtest.h>

#include <cstring>

#include "CUnitControlDataCheck.h"
#include "PackageCheckTables.h"
#include "PartCheckFixture.h"

// The fill rows name only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace partcheckfix;

namespace {

// Package checks on unit instance 0. TrayFeeder changes the module record after Build, so its
// stage type and adapter replace what the job gave.
class PackageChecks : public PartCheckTest {
protected:
    CUnitCorePartPackage* Unit() { return CUnitCorePartPackage::GetInstance(0); }
    // A tray feeder on position MA of stage 1 (type 11) with its adapter.
    void TrayFeeder(int32_t adapter, const char* direction = "0")
    {
        // One tray feeder, 11401, at unit position 4, with the tray direction of the case.
        Build({}, {Slot(11401, "TF", {{"TrayDirection", direction}, {"UnitPosId", "4"}})});
        Module().StageType1 = 11;
        Module().TrayFeederAdapter1[0] = adapter;
    }
};

TEST_F(PackageChecks, TrayOnAJedecAdapter)
{
    TrayFeeder(0);
    // The tray is 300 wide, 120 long and 14 thick on adapter 0; the finding shows "None" and the
    // pair 0.00 and 13.00.
    OnePart({}, {.PackType = "Tray", .TrayWidth = 300, .TrayLength = 120, .TrayThickness = 14});
    EXPECT_EQ(1, Unit()->PriCheckTraySizeForTrayFeeder(0, &rec));
    ASSERT_EQ((std::vector<uint32_t>{0x5A30}), Codes());
    EXPECT_EQ(65536u + 256u + 1u, found[0].sub);
    EXPECT_EQ((Params{"1", "K1", "MA", "None", "0.00", "13.00"}), found[0].params);

    // The comma operator sets both fields. With length 140 and thickness 10 the code changes to
    // 0x5A2F, which shows two pairs of values.
    Package().TrayLength = 140, Package().TrayThickness = 10;
    found.clear();
    Unit()->PriCheckTraySizeForTrayFeeder(0, &rec);
    ASSERT_EQ((std::vector<uint32_t>{0x5A2F}), Codes());
    EXPECT_EQ((Params{"1", "K1", "MA", "None", "110.00", "136.15", "110.00", "322.85"}), found[0].params);
}

TEST_F(PackageChecks, TrayOnASmallAdapterAndAPaperPackage)
{
    TrayFeeder(1, "1");
    // Adapter 1 with direction 1. The finding shows "2inch" with the pair 50.30 and 51.10.
    OnePart({}, {.PackType = "Tray", .TrayWidth = 51, .TrayLength = 60, .TrayThickness = 4});
    Unit()->PriCheckTraySizeForTrayFeeder(0, &rec);
    ASSERT_EQ((std::vector<uint32_t>{0x5A2E}), Codes());  // turned: along is L = 60
    EXPECT_EQ((Params{"1", "K1", "MA", "2inch", "50.30", "51.10"}), found[0].params);

    // A paper package on the same tray feeder gets 0x5A2D, which shows the package type in place
    // of any sizes.
    std::strcpy(Package().PackType, "Paper");
    found.clear();
    EXPECT_EQ(1, Unit()->PriCheckTraySizeForTrayFeeder(0, &rec));
    ASSERT_EQ((std::vector<uint32_t>{0x5A2D}), Codes());
    EXPECT_EQ(65536u + 256u + 1u, found[0].sub);
    EXPECT_EQ((Params{"1", "K1", "MA", "Paper"}), found[0].params);
}

TEST_F(PackageChecks, TapeWidthAndFeedPitch)
{
    Build({});
    struct Case {
        const char* type;
        const char* width;
        int16_t pitch;
        int32_t assigned;
        bool reported;
    };
    // No case with assigned 0 and no Tray case is reported. Among 12mm Emboss pitches, 80 passes
    // while 2 and 84 are reported.
    for (const Case& c : {Case{"Emboss", "12mm", 2, 1, true}, Case{"Paper", "8mm", 2, 1, false},
                          Case{"paper", "10mm", 4, 1, true}, Case{"Emboss", "12mm", 80, 1, false},
                          Case{"Emboss", "12mm", 84, 1, true}, Case{"Emboss", "4mm", 8, 1, true},
                          Case{"Emboss", "12mm", 2, 0, false}, Case{"Tray", "12mm", 2, 1, false}}) {
        // Each case fills the part again; the tape width is then copied in as text, because it is
        // a character field.
        OnePart({}, {.PackType = c.type, .FeedPitch = c.pitch, .AssignFeederIndexingSettings = c.assigned});
        std::strcpy(Package().TapeWidth, c.width);
        found.clear();
        EXPECT_EQ(1, Unit()->PriCheckFeederWidthPitchForTapeFeeder(0, &rec));
        EXPECT_EQ(c.reported ? 1u : 0u, found.size()) << c.width << " " << c.pitch;
    }
    OnePart({}, {.PackType = "Emboss", .FeedPitch = 2, .AssignFeederIndexingSettings = 1});
    std::strcpy(Package().TapeWidth, "12mm");
    found.clear();
    Unit()->PriCheckFeederWidthPitchForTapeFeeder(0, &rec);
    ASSERT_EQ((std::vector<uint32_t>{0x5A38}), Codes());
    // The finding shows the package name, the width text and the pitch followed by "mm".
    EXPECT_EQ((Params{"K1", "12mm", "2mm"}), found[0].params);
}

TEST_F(PackageChecks, DumpTraySize)
{
    Build({});
    // Of the three packages only A, whose last value is 79.9, is reported; B, with exactly 80,
    // passes.
    partfill::SetPackages({{"A", "Tray", "", 0, 0, 0, 0, 1, 100, 79.9}, {"B", "Tray", "", 0, 0, 0, 0, 1, 100, 80},
                           {"C", "Tray", "", 0, 0, 0, 4, 1, 10, 10}});
    EXPECT_EQ(1, Unit()->CheckDumpTraySize(&rec));
    ASSERT_EQ((std::vector<uint32_t>{0x5A2C}), Codes());
    EXPECT_EQ((Params{"A", "79.90mm", "100.00mm", "80.00mm", "80.00mm"}), found[0].params);
}

TEST_F(PackageChecks, TrayColumnsAndRows)
{
    Build({});
    struct Case {
        int16_t columns, rows;
        double rowPitch, width;
        std::vector<uint32_t> codes;
    };
    // Columns 11 pass and 12 give 0x5A22. Rows 0 give 0x5A24, while rows 12, and rows 201 at pitch
    // 0.1, give 0x5A23.
    for (const Case& c : {Case{11, 5, 10, 100, {}}, Case{12, 5, 10, 100, {0x5A22}}, Case{11, 0, 10, 100, {0x5A24}},
                          Case{11, 12, 10, 100, {0x5A23}}, Case{11, 201, 0.1, 100, {0x5A23}}}) {
        OnePart({}, {.PackType = "Tray", .TrayColumnQty = c.columns, .TrayRowQty = c.rows, .TrayLength = 110,
                     .TrayColumnPitch = 10, .TrayRowPitch = c.rowPitch, .Tray1stPickupPosX = -10});
        Package().TrayWidth = c.width;
        found.clear();
        EXPECT_EQ(1, Unit()->IsOkTrayColumnRowQty(&rec));
        EXPECT_EQ(c.codes, Codes()) << c.columns << " " << c.rows;
    }
    // After the loop, found holds the last case's finding; its fourth parameter is a fixed text
    // rather than the number 201.
    EXPECT_EQ("201以上", found[0].params[3]);
    // IgnoreRangeCheck is global, so it is set back to 0 at once to keep later tests unaffected.
    IgnoreRangeCheck = 1;
    found.clear();
    Unit()->IsOkTrayColumnRowQty(&rec);
    IgnoreRangeCheck = 0;
    EXPECT_TRUE(found.empty());
}

TEST_F(PackageChecks, DumpPositionStoredThenTested)
{
    Build({{"StageType1", "2"}}, {Slot(11101, "F0", {{"UnitPosId", "1"}})});
    OnePart({}, {.PackType = "Tray", .TrayWidth = 100, .TrayLength = 200});
    // With no dump position set, the check stores one, -100 and 50 for this 200 by 100 tray, and
    // reports nothing.
    EXPECT_EQ(1, Unit()->CheckTrayDumpPickupPosXY(&rec));
    EXPECT_TRUE(found.empty());
    EXPECT_DOUBLE_EQ(-100, Package().TrayDumpPosX);
    EXPECT_DOUBLE_EQ(50, Package().TrayDumpPosY);

    // Moving X to -30 puts it outside the area -160 to -40 by 40 to 60, and the finding repeats
    // that area twice.
    Package().TrayDumpPosX = -30;
    Unit()->CheckTrayDumpPickupPosXY(&rec);
    ASSERT_EQ((std::vector<uint32_t>{0x5A2B}), Codes());
    EXPECT_EQ((Params{"K1", "P1", "-30.00mm", "50.00mm", "0", "-160.00mm", "-40.00mm", "40.00mm", "60.00mm",
                      "-160.00mm", "-40.00mm", "40.00mm", "60.00mm"}),
              found[0].params);
}

TEST_F(PackageChecks, DumpAreaCases)
{
    using P = CUnitCorePartPackage;
    struct Case {
        int16_t q;
        int parity;
        int16_t stage;
        double l, w;
        int offset;
        TrayDumpArea area;
    };
    // The first case repeats the area of DumpPositionStoredThenTested. The q 2 case gives the same
    // area as q 0 for these inputs, and q 4 gives all zeros.
    for (const Case& c : {Case{0, 1, 2, 200, 100, 0, {-160, -40, 40, 60}},
                          Case{0, 2, 5, 200, 300, 6, {-160, -40, 141, 180}},
                          Case{1, 1, 2, 320, 320, 6, {-159, -129, 74, 280}},
                          Case{2, 2, 2, 200, 100, 0, {-160, -40, 40, 60}},
                          Case{3, 1, 2, 300, 100, 0, {-180, -135, 40, 60}},
                          Case{3, 2, 2, 320, 100, 6, {-191, -161, 40, 60}},
                          Case{4, 1, 2, 200, 100, 0, {0, 0, 0, 0}}}) {
        const TrayDumpArea a = P::PriGetTrayDumpArea(c.q, c.parity, c.stage, c.l, c.w, c.offset);
        EXPECT_DOUBLE_EQ(c.area.xMin, a.xMin) << c.q;
        EXPECT_DOUBLE_EQ(c.area.xMax, a.xMax) << c.q;
        EXPECT_DOUBLE_EQ(c.area.yMin, a.yMin) << c.q;
        EXPECT_DOUBLE_EQ(c.area.yMax, a.yMax) << c.q;
    }
}

TEST_F(PackageChecks, ThicknessByHead)
{
    struct Case {
        int16_t stage, head;
        int tool;
        double t;
        int ok;
        double limit;
    };
    // Limit 44.0 accepts 44.0004 but not 44.001. The q 25 with tool 3 case and the head 99 case
    // pass even at 99.
    for (const Case& c : {Case{7, 4, 0, 13.6, 0, 13.5}, Case{2, 3, 0, 28.5, 1, 28.5}, Case{2, 8, 0, 32.01, 0, 32.0},
                          Case{2, 6, 0, 44.0004, 1, 44.0}, Case{2, 6, 0, 44.001, 0, 44.0},
                          Case{2, 20, 2, 25.6, 0, 25.5}, Case{2, 25, 3, 99, 1, 0}, Case{2, 99, 0, 99, 1, 0}}) {
        double limit = 0;
        EXPECT_EQ(c.ok, CUnitCorePartPackage::PriCheckTrayThicknessByHead(c.stage, c.head, c.tool, c.t, &limit))
            << c.head;
        // The limit written out is compared only when the check fails.
        if (!c.ok) {
            EXPECT_DOUBLE_EQ(c.limit, limit);
        }
    }
}

TEST_F(PackageChecks, TraySetSizeWithAPartnerSlot)
{
    // Stage type 6 with two feeders on the same unit position 1: F0 holds tray part P1, and F1
    // holds paper part P2.
    Build({{"StageType1", "6"}}, {Slot(11101, "F0", {{"UnitPosId", "1"}}),
                                   Slot(11102, "F1", {{"UnitPosId", "1"}, {"PartNumber", "P2"}})});
    partfill::SetShapes({{"S1"}});
    partfill::SetPackages({{"KT", "Tray", "", 0, 0, 0, 0, 1, 250, 140}, {"KP", "Paper"}});
    partfill::SetPartNums({{"P1", "S1", "KT", "", 0, 0}, {"P2", "S1", "KP", "", 0, 1}});
    ErrRec e;
    // With F1 on P2, the paper part, the set check returns 1; with F1 moved to P1, the tray, it
    // returns 0. On stage type 2 it returns 1.
    feeders->SetPrgdFdrPrtNumIndex(1, 1, &e);
    EXPECT_EQ(1, Unit()->PriCheckDBQRBSetTraySize(6, 1, 0, 140, 250));
    feeders->SetPrgdFdrPrtNumIndex(1, 0, &e);
    EXPECT_EQ(0, Unit()->PriCheckDBQRBSetTraySize(6, 1, 0, 140, 250));
    EXPECT_EQ(1, Unit()->PriCheckDBQRBSetTraySize(2, 1, 0, 140, 250));

    // Through the tray-unit check: 0x5A33 with the position text.
    EXPECT_EQ(1, Unit()->CheckAllTraySizeForTrayUnit(&rec));
    ASSERT_EQ((std::vector<uint32_t>{0x5A33}), Codes());
    EXPECT_EQ((Params{found[0].params[0], "KT", "0.00", "140.00", "250.00"}), found[0].params);
}

TEST_F(PackageChecks, TrayUnitSizesOffTheStage)
{
    struct Case {
        double l, w, t, z;
        uint32_t code;
    };
    // 136 by 300 by 10 at z 0 passes, and each other case changes one or two values and expects
    // one code. For example, width 330 gives 0x5A25 and thickness 13.5 gives 0x5A26.
    for (const Case& c : {Case{136, 300, 10, 0, 0}, Case{136, 330, 10, 0, 0x5A25}, Case{136, 300, 13.5, 0, 0x5A26},
                          Case{136, 300, 5, -6, 0x5A27}, Case{100, 150, 10.5, 0, 0x5A29},
                          Case{100, 210, 5, 0, 0x5A28}, Case{120, 150, 5, 0, 0x5A2A}}) {
        // Each case builds the tray unit feeder 11201 at unit position 2 again, so no state from
        // the case before remains.
        Build({}, {Slot(11201, "TU", {{"UnitPosId", "2"}})});
        OnePart({}, {.PackType = "Tray", .TrayWidth = c.w, .TrayLength = c.l, .TrayThickness = c.t});
        // The field name is used as it stands; it takes the z value of the case.
        Shape().PCCTRPOZ = c.z;
        found.clear();
        EXPECT_EQ(1, Unit()->CheckAllTraySizeForTrayUnit(&rec));
        EXPECT_EQ(c.code ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{}, Codes()) << c.l << " " << c.w;
    }
}

TEST_F(PackageChecks, ShuttleTrayThicknessCutsAtTheTenthMicrometre)
{
    for (double t : {13.0, 13.0008, 13.001}) {
        Build({}, {Slot(11901, "ST", {{"UnitPosId", "16"}})});
        OnePart({}, {.PackType = "Tray", .TrayWidth = 100, .TrayLength = 100, .TrayThickness = t});
        found.clear();
        Unit()->CheckAllTraySizeForTrayUnit(&rec);
        // 13.0 and 13.0008 pass and 13.001 gives 0x5A26; the 13.00085 in the expectation lies
        // between the two.
        EXPECT_EQ(t > 13.00085 ? std::vector<uint32_t>{0x5A26} : std::vector<uint32_t>{}, Codes()) << t;
    }
    Build({}, {Slot(11901, "ST", {{"UnitPosId", "16"}})});
    // A paper package at the same unit position 16 gives 0x5A39 instead of any size finding.
    OnePart({}, {.PackType = "Paper"});
    found.clear();
    Unit()->CheckAllTraySizeForTrayUnit(&rec);
    EXPECT_EQ((std::vector<uint32_t>{0x5A39}), Codes());
}

}  // namespace
