// The checks of the part numbers against their shapes, packages, feeders and module.
#include <gtest/gtest.h>

#include <cstring>

#include "CUnitSpecialSpecInfo.h"
#include "PartCheckFixture.h"
#include "InstallPaths.h"

// The fill rows name only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace partcheckfix;

namespace {

class PartNumChecks : public PartCheckTest {
protected:
    void SetUp() override
    {
        // Every check test starts from a module built with no extra items; OnePart then supplies
        // the shape, package and part under test.
        PartCheckTest::SetUp();
        Build({});
        parts = CUnitCorePartNum::GetInstance(0);
    }
    CUnitCorePartNum* parts = nullptr;
};

TEST_F(PartNumChecks, WaferPartHeight)
{
    struct Case {
        const char* type;
        int32_t flip;
        int16_t shuttle;
        double length, width, height;
        uint32_t code;
        const char* shown;
    };
    // Rows that pass, then rows that fail: with flip side, height 1.0 passes and 1.01 gives
    // 0x5813. With shuttle 2, 6 by 5 at 4.5 passes but width 5.5 gives 0x5812. With shuttle 1,
    // height 4.01 gives 0x5812. Pack type "wafer" in lower case is not checked. The height
    // parameter is printed with two decimals, a leading space and "mm".
    for (const Case& c : {Case{"Wafer", 1, 0, 1, 1, 1.0, 0, ""}, Case{"Wafer", 1, 0, 1, 1, 1.01, 0x5813, " 1.01mm"},
                          Case{"Wafer", 0, 2, 6, 5, 4.5, 0, ""}, Case{"Wafer", 0, 2, 6, 5.5, 4.5, 0x5812, " 4.50mm"},
                          Case{"Wafer", 0, 1, 1, 1, 4.01, 0x5812, " 4.01mm"}, Case{"Wafer", 0, 0, 9, 9, 9, 0, ""},
                          Case{"wafer", 1, 0, 1, 1, 2.0, 0, ""}}) {
        OnePart({.Length = c.length, .Width = c.width, .Height = c.height}, {.PackType = c.type});
        // The comma operator makes these two assignments one statement.
        Shape().DoFlipSide = c.flip, Shape().UseShuttle = c.shuttle;
        found.clear();
        EXPECT_EQ(1, parts->CheckWaferPartHeight(&rec));
        ASSERT_EQ(c.code ? 1u : 0u, found.size()) << c.height << c.type;
        if (c.code) {
            EXPECT_EQ(c.code, found[0].code);
            EXPECT_EQ((Params{"S1", c.shown}), found[0].params);
        }
    }
}

TEST_F(PartNumChecks, WaferFlipSideAndMap)
{
    OnePart({}, {.PackType = "Wafer"});
    // Flip side without a shuttle gives 0x5814. Vision pattern 3 on a package without a wafer map
    // gives 0x5811, shown as "Custom". With a wafer map and a shuttle, neither check reports.
    Shape().DoFlipSide = 1, Shape().UseShuttle = 0, Shape().VisionProcessPattern = 3;
    EXPECT_EQ(1, parts->CheckWaferFlipSideShuttle(&rec));
    EXPECT_EQ(1, parts->CheckWaferMapForCustomDie(&rec));
    ASSERT_EQ((std::vector<uint32_t>{0x5814, 0x5811}), Codes());
    EXPECT_EQ((Params{"S1", "No", "Yes"}), found[0].params);
    EXPECT_EQ((Params{"P1", "S1", "Custom", "K1", "No"}), found[1].params);
    Package().UseWaferMap = 1, Shape().UseShuttle = 1;
    found.clear();
    parts->CheckWaferFlipSideShuttle(&rec);
    parts->CheckWaferMapForCustomDie(&rec);
    EXPECT_TRUE(found.empty());
}

TEST_F(PartNumChecks, TrayStackHeightAndSpecialSwitch)
{
    // Height 2.0, pin 0.5 and a stack of 2 pass. Raising PTPSZAPL to 0.6 gives 0x582E with both
    // values printed to two decimals. A null record makes the call return 0.
    OnePart({.Height = 2.0, .PinLength = 0.5}, {.PackType = "TRAY"});
    Package().TrayStackPartQty = 2;
    EXPECT_EQ(1, parts->IsOkTrayStackPartHeight(&rec));
    EXPECT_TRUE(found.empty());
    Shape().PTPSZAPL = 0.6;
    EXPECT_EQ(1, parts->IsOkTrayStackPartHeight(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x582Eu, found[0].code);
    EXPECT_EQ((Params{"P1", "S1", " 2.00", " 0.60", "K1", "2"}), found[0].params);
    EXPECT_EQ(0, parts->IsOkTrayStackPartHeight(nullptr));

    // Special spec 9, set in the ini beside the checker file, turns the report off. The ini is
    // written again without it so later tests don't inherit the switch.
    SetCheckerFileNameForTest("/opt/x/Client/DataChk/ZEPChk0480.dll");
    tree.Write(tree.DataChk() / "ZEPChk0480.ini", "[Configuration]\nSpecialSpec9=1\n");
    CUnitSpecialSpecInfo::GetInstance()->ReadSpecialSpec();
    found.clear();
    EXPECT_EQ(1, parts->IsOkTrayStackPartHeight(&rec));
    EXPECT_TRUE(found.empty());
    tree.Write(tree.DataChk() / "ZEPChk0480.ini", "[Configuration]\n");
    CUnitSpecialSpecInfo::GetInstance()->ReadSpecialSpec();
}

TEST_F(PartNumChecks, TrayThicknessForSmallParts)
{
    // 32.0 and 32.0004 pass and 32.001 gives 0x5816, so the tolerance lies between 0.0004 and
    // 0.001. The parameters checked next come from the last row, 32.001.
    for (double t : {32.0, 32.0004, 32.001}) {
        OnePart({.Height = 10.0}, {.PackType = "Tray", .TrayThickness = t});
        found.clear();
        EXPECT_EQ(1, parts->CheckLTTrayThicknessByUnder1inch(&rec));
        EXPECT_EQ(t > 32.0005 ? std::vector<uint32_t>{0x5816} : std::vector<uint32_t>{}, Codes()) << t;
    }
    EXPECT_EQ((Params{"P1", "S1", "10.00", " 0.00", "K1", "32.00"}), found[0].params);
    // PTPMNH of 25.401, just above 25.4 mm, stops the report for the same 32.001 tray.
    Shape().PTPMNH = 25.401;
    found.clear();
    parts->CheckLTTrayThicknessByUnder1inch(&rec);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(0, parts->CheckLTTrayThicknessByUnder1inch(nullptr));
}

TEST_F(PartNumChecks, LCRMeasurementRanges)
{
    struct Case {
        int16_t type;
        double value;
        int16_t unit;
        bool reported;
    };
    // The unit is a power of ten: -9 is nano and -6 is micro. Type 1 accepts 1 nF to 1 uF, so 500
    // nF and 1 uF pass while 2 uF and 0.9 nF are reported. Type 0 reports 101 uF but not 100, type
    // 2 reports 0.5 at unit 0 but not 10 at unit 6, and type 3 is not range-checked.
    for (const Case& c : {Case{1, 500, -9, false}, Case{1, 2, -6, true}, Case{1, 1, -6, false}, Case{1, 0.9, -9, true},
                          Case{0, 100, -6, false}, Case{0, 101, -6, true}, Case{2, 10, 6, false}, Case{2, 0.5, 0, true},
                          Case{3, 1e9, 0, false}}) {
        OnePart({}, {.PackType = "Paper"}, {.LCRCheck = 1, .LCRCheckType = c.type});
        Part().LCRCheckNominalValue = c.value, Part().LCRCheckNominalValueUnit = c.unit;
        found.clear();
        EXPECT_EQ(1, parts->CheckAllLCRMeasurementRange(&rec));
        EXPECT_EQ(c.reported ? 1u : 0u, found.size()) << c.type << " " << c.value;
    }
    OnePart({}, {.PackType = "Paper"}, {.LCRCheck = 1, .LCRCheckType = 1});
    Part().LCRCheckNominalValue = 2, Part().LCRCheckNominalValueUnit = -6;
    found.clear();
    parts->CheckAllLCRMeasurementRange(&rec);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x582Fu, found[0].code);
    // The value and the range are right-aligned with four decimals and a bracketed unit. The first
    // parameter is empty.
    EXPECT_EQ((Params{"", "P1", "Capacitor(C)", "  2.0000[uF]", "  1.0000[nF] -   1.0000[uF]"}), found[0].params);
}

TEST_F(PartNumChecks, LCRPartSizes)
{
    Module().LCRUnit = 1;
    struct Case {
        int32_t x, y;
        int16_t electrode;
        double height;
        const char* range;  // empty: passes
    };
    // With LCRUnit 1, 1000 by 500 and 500 by 1000 both pass. Smaller sizes report a range of 0.450
    // to 6.300 mm or 0.750 to 6.000 mm, and so does height 3.1 or electrode type 1 or 7. The range
    // is the sixth parameter.
    for (const Case& c : {Case{1000, 500, 0, 0.3, ""}, Case{400, 300, 0, 0.3, "  0.450[mm] -   6.300[mm]"},
                          Case{300, 700, 0, 0.3, "  0.750[mm] -   6.000[mm]"}, Case{700, 500, 1, 0.3, "  0.750[mm] -   6.000[mm]"},
                          Case{1000, 500, 0, 3.1, "  0.450[mm] -   6.300[mm]"}, Case{700, 500, 7, 0.3, "  0.750[mm] -   6.000[mm]"}, Case{500, 1000, 0, 0.3, ""}}) {
        OnePart({.Height = c.height}, {.PackType = "Paper"}, {.LCRCheck = 1});
        Part().VAPartSizeX = c.x, Part().VAPartSizeY = c.y, Part().LCRCheckElectrodeType = c.electrode;
        found.clear();
        EXPECT_EQ(1, parts->CheckLCRPartsSize(&rec));
        ASSERT_EQ(*c.range ? 1u : 0u, found.size()) << c.x << "x" << c.y;
        if (*c.range) {
            EXPECT_EQ(0x5822u, found[0].code);
            EXPECT_EQ(c.range, found[0].params[5]);
        }
    }
    // With LCRUnit 0, 6001 by 100 is reported with the two sizes shown as 6.001 and 0.100, that
    // is, the stored value divided by 1000.
    Module().LCRUnit = 0;
    OnePart({}, {.PackType = "Paper"}, {.LCRCheck = 1});
    Part().VAPartSizeX = 6001, Part().VAPartSizeY = 100;
    found.clear();
    parts->CheckLCRPartsSize(&rec);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ((Params{"P1", "S1", "  6.001", "  0.100"}), found[0].params);
}

TEST_F(PartNumChecks, SoftPickAndPlace)
{
    OnePart({}, {.PackType = "Paper"});
    // PENCROP 1 with soft pick mode 2 gives 0xB014, and PENCRPLF 100 with soft place mode 1 gives
    // 0xB017. With both set to 0, neither is reported. Index 3, beyond the single part, makes the
    // call return 0.
    Shape().PENCROP = 1, Shape().SoftPickMode = 2, Shape().PENCRPLF = 100, Shape().SoftPlaceMode = 1;
    EXPECT_EQ(1, parts->CheckSoftPickWithPresSensor(0, &rec));
    EXPECT_EQ(1, parts->CheckSoftPlaceWithPlacePressure(0, &rec));
    ASSERT_EQ((std::vector<uint32_t>{0xB014, 0xB017}), Codes());
    EXPECT_EQ((Params{"S1", "2"}), found[0].params);
    Shape().PENCROP = 0, Shape().PENCRPLF = 0;
    found.clear();
    parts->CheckSoftPickWithPresSensor(0, &rec);
    parts->CheckSoftPlaceWithPlacePressure(0, &rec);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(0, parts->CheckSoftPickWithPresSensor(3, &rec));
}

class PartNumFeederChecks : public PartCheckTest {};

TEST_F(PartNumFeederChecks, DumpPositionGoesOnAfterATrayOnTheShuttle)
{
    // P0 Paper (0x580E), P1 a matrix tray on unit position 16 (passed), P2 a matrix tray elsewhere (0x580F).
    Build({}, {Slot(11001, "F0"), Slot(11901, "F1", {{"UnitPosId", "16"}}), Slot(11003, "F2")});
    partfill::SetShapes({{"S1"}});
    partfill::SetPackages({{"KP", "Paper"}, {"KT", "Tray"}});
    partfill::SetPartNums({{"P0", "S1", "KP", "", 0, 0}, {"P1", "S1", "KT", "", 0, 1}, {"P2", "S1", "KT", "", 0, 1}});
    Shape().PTPCRRPT = 3;
    ErrRec e;
    // Links feeder i to part i, so each part has exactly one feeder.
    for (int16_t i = 0; i < 3; ++i) feeders->SetPrgdFdrPrtNumIndex(i, i, &e);
    EXPECT_EQ(1, CUnitCorePartNum::GetInstance(0)->IsOKPartDumpPosition(&rec));
    ASSERT_EQ((std::vector<uint32_t>{0x580E, 0x580F}), Codes());
    EXPECT_EQ((Params{"P0", "S1", "3", "KP", "Paper"}), found[0].params);
    EXPECT_EQ((Params{"P2", "S1", "KT", "Matrix-Dump"}), found[1].params);
}

TEST_F(PartNumFeederChecks, SeparatedRejectBox)
{
    std::vector<testjob::Record> setup;
    for (int i = 0; i < 5; ++i) setup.push_back(Slot(11001 + i, "F" + std::to_string(i)));
    // Five feeders and five parts, all marked SeparateAndReject. Each setting below gives one
    // finding, naming P0 where it names a part: PTPCRRPT 1 gives 0x581C with "4", PTPCRRPT 0 gives
    // 0x581D ("Conveyor"), and a module without the box gives 0x581B ("None").
    Build({{"SeparatedRejectBox", "1"}}, setup);
    partfill::SetShapes({{"S1"}});
    partfill::SetPackages({{"K", "Paper"}});
    std::vector<partfill::PartNum> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({"P" + std::to_string(i), "S1", "K", "", 0, 0});
    partfill::SetPartNums(rows);
    ErrRec e;
    for (int16_t i = 0; i < 5; ++i) {
        feeders->SetPrgdFdrPrtNumIndex(i, i, &e);
        Part(i).SeparateAndReject = 1;
    }
    Shape().PTPCRRPT = 1;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(0);
    EXPECT_EQ(1, parts->CheckSeparatedRejectBoxType(&rec));
    ASSERT_EQ((std::vector<uint32_t>{0x581C}), Codes());
    EXPECT_EQ((Params{"4"}), found[0].params);

    Shape().PTPCRRPT = 0;
    found.clear();
    parts->CheckSeparatedRejectBoxType(&rec);
    ASSERT_EQ((std::vector<uint32_t>{0x581D}), Codes());
    EXPECT_EQ((Params{"P0", "Yes", "S1", "Conveyor"}), found[0].params);

    Module().SeparatedRejectBox = 0;
    found.clear();
    parts->CheckSeparatedRejectBoxType(&rec);
    ASSERT_EQ((std::vector<uint32_t>{0x581B}), Codes());
    EXPECT_EQ((Params{"None", "P0", "Yes"}), found[0].params);
}

TEST_F(PartNumFeederChecks, LCRPartsNeedATape)
{
    Build({}, {Slot(11001, "F0")});
    partfill::SetShapes({{"S1"}});
    partfill::SetPackages({{"K", "Stick"}});
    partfill::SetPartNums({{"P1", "S1", "K", "", 0, 0, 0, 0, 0, 1}});
    // P1 on a Stick package gives 0x5A41 with the pack type and package name. The strcpy replaces
    // the whole type, so the single-character write before it has no effect on the result, and
    // with EMBOSS nothing is reported.
    EXPECT_EQ(1, CUnitCorePartNum::GetInstance(0)->CheckLCRPartsPackType(&rec));
    ASSERT_EQ((std::vector<uint32_t>{0x5A41}), Codes());
    EXPECT_EQ((Params{"Stick", "K"}), found[0].params);
    Package().PackType[0] = 'E';
    std::strcpy(Package().PackType, "EMBOSS");
    found.clear();
    CUnitCorePartNum::GetInstance(0)->CheckLCRPartsPackType(&rec);
    EXPECT_TRUE(found.empty());
}

}  // namespace
