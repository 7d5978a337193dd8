// Backup pins: the geometry tables, and pins read through the sequence-data
// creator with their selection, machine coordinates, position checks,
// distances and insert orders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BackupPinGeometry.h"
#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreCreSeqData.h"
#include "CDataCheckEngine.h"
#include "CUnitBackupPinSeq.h"
#include "CUnitCoreBackupPinSeq.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CheckChain.h"
#include "DataUnits.h"
#include "MarkJobFixture.h"
#include "SeqCreatorFixture.h"

namespace {

using testjob::Record;
using seqtest::Reported;
using seqtest::Params;

// ---- Geometry ---------------------------------------------------------------------------

TEST(BackupPinGeometry, PinKindCapacityAndClass)
{
    struct Case {
        uint32_t kind;
        int16_t type, revision;
        int pinKind;
    };
    const Case cases[] = {{1, 1, 2, 4}, {2, 1, 6, 7}, {1, 1, 8, 10}, {1, 1, 1, 0}, {1, 2, 1, 1}, {1, 2, 3, 6},
                          {2, 2, 7, 5}, {1, 2, 4, 8}, {1, 2, 49, 9}, {1, 2, 9, 1}, {6, 3, 1, 3}, {7, 0, 0, 3},
                          {1, 3, 1, -1}, {3, 1, 1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.pinKind, BackupPinKind(c.kind, c.type, c.revision)) << c.kind << " " << c.type << " " << c.revision;
    EXPECT_EQ(1, BackupPinPanelClass(280.0, 8, 0));
    EXPECT_EQ(0, BackupPinPanelClass(280.01, 8, 0));
    EXPECT_EQ(0, BackupPinPanelClass(171.0, 4, 0));
    EXPECT_EQ(0, BackupPinPanelClass(100.0, 8, 1));
    EXPECT_EQ(8, BackupPinCapacity(1, 1));
    EXPECT_EQ(40, BackupPinCapacity(2, 0));
    EXPECT_EQ(22, BackupPinCapacity(7, 1));
    // Every pin kind a module can have has its profile.
    for (int k : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_NE(nullptr, BackupPinProfile(k)) << k;
    EXPECT_EQ(nullptr, BackupPinProfile(2));
}

TEST(BackupPinGeometry, MachineCoordinatesByRotation)
{
    struct Case {
        int rotation;
        double mx, my, L, D;
    };
    // x 10, y 20 on a panel 300 x 200
    const Case cases[] = {{0, 10, 20, 300, 200}, {1, 180, 10, 200, 300}, {2, 290, 180, 300, 200},
                          {3, 20, 290, 200, 300}};
    for (const Case& c : cases) {
        PinMachinePos m{};
        ASSERT_EQ(1, BackupPinMachinePos(c.rotation, 10, 20, 300, 200, &m));
        EXPECT_DOUBLE_EQ(c.mx, m.mx) << c.rotation;
        EXPECT_DOUBLE_EQ(c.my, m.my) << c.rotation;
        EXPECT_DOUBLE_EQ(c.L, m.L) << c.rotation;
        EXPECT_DOUBLE_EQ(c.D, m.D) << c.rotation;
    }
    PinMachinePos m{};
    EXPECT_EQ(0, BackupPinMachinePos(4, 10, 20, 300, 200, &m));
}

// Paired production: side 1 takes the pins up to the centre plus the stop
// offset, side 0 those beyond it (micrometres, halves away from zero).
TEST(BackupPinGeometry, PairedOwnership)
{
    EXPECT_EQ(1, BackupPinPairSide(*BackupPinProfile(0), 3));
    EXPECT_EQ(0, BackupPinPairSide(*BackupPinProfile(0), 2));
    EXPECT_EQ(1, BackupPinPairSide(*BackupPinProfile(1), 5));
    EXPECT_EQ(0, BackupPinPairSide(*BackupPinProfile(1), 3));
    EXPECT_TRUE(BackupPinIsMine(1, 130.0, 250, 5.0));
    EXPECT_FALSE(BackupPinIsMine(0, 130.0, 250, 5.0));
    EXPECT_TRUE(BackupPinIsMine(1, 130.0004, 250, 5.0));  // the same micrometre
    EXPECT_FALSE(BackupPinIsMine(1, 130.0006, 250, 5.0));
    EXPECT_TRUE(BackupPinIsMine(0, 130.0006, 250, 5.0));
}

TEST(BackupPinGeometry, XRangeFindings)
{
    struct Case {
        int kind;
        bool paired;
        int side;
        double mx, my, L, D;
        bool found;
        double deviation;
    };
    const Case cases[] = {
        {0, false, 0, 10, 100, 250, 200, true, 10.5},       // 20.5 is the left limit
        {0, false, 0, 1, 100, 250, 200, true, 19.5},        // range beats the edge (+1)
        {0, false, 0, 20.5, 100, 250, 200, false, 0},       // exactly on the limit
        {0, false, 0, 20.4996, 100, 250, 200, false, 0},    // within the tolerance
        {0, false, 0, 20.4995, 100, 250, 200, true, 0.0005},
        {0, false, 0, 240, 100, 250, 200, true, -10.5},     // right of 229.5
        {1, true, 0, 250, 300, 400, 400, true, 30.5},       // inside the inner distance 80.5
        {0, true, 0, 680, 50, 700, 400, true, -25.5},       // near zone: beyond a + 20.5 + 284
        {0, true, 1, 300, 380, 700, 400, true, -3},         // general zone side 1: right of a - 53
        {0, true, 1, 300, 300, 700, 400, false, 0},         // near zone side 1: left of a - 20.5
    };
    for (const Case& c : cases) {
        const PinKindProfile* p = BackupPinProfile(c.kind);
        ASSERT_NE(nullptr, p);
        const PinXFinding f = BackupPinXRange(*p, {c.mx, c.my, c.L, c.D, c.L / 2, c.paired, c.side, 5});
        EXPECT_EQ(c.found, f.found) << c.mx;
        if (c.found) {
            EXPECT_NEAR(c.deviation, f.deviation, 1e-9) << c.mx;
        }
    }
}

TEST(BackupPinGeometry, YBandsMergeInOnePass)
{
    // Pin kind 7, 300 mm across, no prohibited area: band 2 apart from the far band warns only.
    const PinKindProfile& k7 = *BackupPinProfile(7);
    PinYBand bands[kPinYBands], merged[kPinYBands];
    BackupPinYBands(k7, 300, 0, 0, bands);
    int n = MergePinYBands(bands, merged);
    ASSERT_EQ(3, n);
    PinYFinding f = BackupPinYBand(merged, n, 190, 300);
    EXPECT_TRUE(f.found);
    EXPECT_DOUBLE_EQ(-8.5, f.deviation);
    EXPECT_EQ(0, f.flag);
    // 200 mm across: band 2 joins the far band, an error.
    BackupPinYBands(k7, 200, 0, 0, bands);
    n = MergePinYBands(bands, merged);
    f = BackupPinYBand(merged, n, 190, 200);
    EXPECT_TRUE(f.found);
    EXPECT_DOUBLE_EQ(-8.5, f.deviation);
    EXPECT_EQ(1, f.flag);
    // Near band: a pin at 0 moves up to N; at the edge of a band it passes.
    f = BackupPinYBand(merged, n, 0, 200);
    EXPECT_DOUBLE_EQ(16.0, f.deviation);
    EXPECT_FALSE(BackupPinYBand(merged, n, 16.0, 200).found);
    // The prohibited area over the whole width leaves one entry.
    BackupPinYBands(*BackupPinProfile(0), 200, 0, 200, bands);
    EXPECT_EQ(1, MergePinYBands(bands, merged));
    // A band joins the first entry it overlaps; entries are not merged again.
    PinYBand in[kPinYBands] = {{20, 30, 1, true}, {0, 15, 1, true}, {14, 21, 0, true}, {}, {}};
    n = MergePinYBands(in, merged);
    ASSERT_EQ(2, n);
    EXPECT_DOUBLE_EQ(14, merged[0].lo);
    EXPECT_DOUBLE_EQ(30, merged[0].hi);
    EXPECT_DOUBLE_EQ(0, merged[1].lo);
    EXPECT_DOUBLE_EQ(15, merged[1].hi);
}

TEST(BackupPinGeometry, ReportAxisFollowsRotation)
{
    const PinReportAxis* x2 = BackupPinReportAxis(2, false);
    const PinReportAxis* y2 = BackupPinReportAxis(2, true);
    EXPECT_EQ(0x5C2Bu, x2->code);
    EXPECT_EQ(-1, x2->sign);
    EXPECT_EQ(0x5C2Eu, y2->code);
    EXPECT_EQ(-1, y2->sign);
    EXPECT_EQ(0x5C2Eu, BackupPinReportAxis(1, false)->code);
    EXPECT_FALSE(BackupPinReportAxis(1, false)->jobX);
    EXPECT_EQ(nullptr, BackupPinReportAxis(-1, true));
}

// ---- Pins read through the creator -----------------------------------------------------------


// One pin line.
struct Pin {
    std::string id, ref, x, y, cls = "0", reflist = "";
};

struct Line {
    std::string moduleType = "101";
    std::string sizeX = "250.0", sizeY = "200.0";
    std::string rotation = "0";
    std::string autoPin = "1";
    std::string y1 = "0", y2 = "0";
    std::vector<Pin> pins;
    std::vector<Record> order;  // pin insert-order lines; none: the section is left out
    bool orderFromPins = true;  // order lines InsertOrder1 = 1, 2, ... when order is empty
    std::string head = "5";
    std::vector<std::string> glueIds;  // glue sequences of module 1
    Record process;                    // further items of the line's process section
};

class BackupPinTest : public seqtest::SeqCreatorTest {
protected:
    void SetUp() override
    {
        SeqCreatorTest::SetUp();
        pins = CUnitCoreBackupPinSeq::GetInstance(0);
    }

    // One module with one placement (id 1) and the pins of the line.
    testjob::JobBuilder Job(const Line& l)
    {
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", l.rotation},
                    {"PassMode", "0"}, {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"},
                    {"UseAutoBackupPin", l.autoPin}, {"BackupPinProhibitedAreaY1", l.y1},
                    {"BackupPinProhibitedAreaY2", l.y2}}});
        for (const auto& [k, v] : l.process) b.Set(17, "ZX", "MACHINECONFIG.PROCESS", 0, k, v);
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", l.moduleType}, {"HeadType1", l.head}, {"StageType1", "1"}, {"Nest1", "N1"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        b.NozzleAndNests(17, "ZX");
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP",
                  {{{"SlotAvailable", "1"}, {"FeederId", "11001"}, {"PartNumber", "P1"}, {"FeederName", "F8MM"},
                    {"Skip", "0"}, {"RefList", "1"}}});
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", {{{"FeederName", "F8MM"}}});
        b.Section(8, "BOARD", "BOARD.PANEL", {{{"GPBCOX", l.sizeX}, {"GPBCOY", l.sizeY}, {"GPBCOTH", "1.6"}}});
        b.Section(8, "BOARD", "BOARD.BOARD", {{{"NO", "1"}, {"X", "10.0"}, {"Y", "10.0"}, {"Q", "0"}}});
        b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.PLACEMENT", {{{"ID", "1"}, {"InsertOrder1", "1"}, {"HOLDERNUMBER", "101"}}});
        b.PanelFiducials("ZX");  // the marks the sequences name
        b.Section(9, "Coordinate", "COORDINATE.TOP.PLACEMENT",
                  {{{"Id", "1"}, {"GSQBN", "1"}, {"GSQSC", "C1"}, {"GSQMMSTR", "FM1"}, {"GSQSMSTR", "FM2"},
                    {"GSQX", "10.0"}, {"GSQY", "20.0"}, {"GSQQ", "0"}, {"GSQSS", "0"}, {"GSQCM", "0"}}});
        std::vector<Record> glueOrder, glueLines;
        for (const std::string& id : l.glueIds) {
            glueOrder.push_back({{"ID", id}, {"InsertOrder1", id}, {"ModuleNumber", "1"}});
            glueLines.push_back({{"Id", id}, {"GSQBN", "0"}, {"GSQSC", "G" + id}, {"GSQSS", "0"}, {"Type", "D"},
                                 {"GSQX", "10.0"}, {"GSQY", "50.0"}, {"GSQZ", ""}, {"GSQQ", "0"}, {"GlueTime", "10"},
                                 {"ApplyCheck", "0"}, {"GSQMMSTR", "FM1"}, {"GSQSMSTR", "FM2"}, {"GSQCM", "0"},
                                 {"HeightOffset", "0.5"}, {"OffsetZ", ""}});
        }
        if (!glueOrder.empty()) {
            b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.GLUE", glueOrder);
            b.Section(9, "Coordinate", "COORDINATE.TOP.GLUE", glueLines);
        }
        std::vector<Record> pinLines, orderLines = l.order;
        int k = 0;
        for (const Pin& p : l.pins) {
            pinLines.push_back({{"Id", p.id}, {"GSQSC", p.ref}, {"Class", p.cls}, {"GSQX", p.x}, {"GSQY", p.y},
                                {"Reflist", p.reflist}});
            if (l.order.empty() && l.orderFromPins)
                orderLines.push_back({{"Id", p.id}, {"InsertOrder1", std::to_string(++k)}});
        }
        if (!pinLines.empty()) b.Section(9, "Coordinate", "COORDINATE.TOP.BACKUPPIN", pinLines);
        if (!orderLines.empty()) b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.BACKUPPIN", orderLines);
        return b;
    }

    StepAnswer Download(const Line& l) { return SeqCreatorTest::Download(Job(l)); }

    CUnitCoreBackupPinSeq* pins = nullptr;
};

TEST_F(BackupPinTest, PinsAreTakenInMachineCoordinatesAndInsertOrder)
{
    Line l;
    l.pins = {{"5", "P5", "125.0", "100.0"}, {"9", "P9", "150.0", "50.0"}};
    // The order lines come in the opposite order: each goes to the pin its Id names.
    l.order = {{{"Id", "9"}, {"InsertOrder1", "1"}}, {{"Id", "5"}, {"InsertOrder1", "2"}}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    EXPECT_TRUE(found.empty()) << Codes();
    ASSERT_EQ(2, pins->Count());
    EXPECT_EQ(0, pins->PinKind());
    EXPECT_EQ(8, pins->Capacity());
    EXPECT_EQ(9, pins->Record(0)->Id);
    EXPECT_EQ(1, pins->Record(0)->InsertOrder);
    EXPECT_STREQ("P5", pins->Record(1)->Ref);
    EXPECT_DOUBLE_EQ(125.0, pins->Record(1)->PosX);
    int16_t n = 0;
    EXPECT_EQ(1, CUnitBackupPinSeq::GetInstance(0)->GetProgBackupPinSeqCnt(&n, nullptr));
    EXPECT_EQ(2, n);
}

// Capacity: module type 1, revision 8, 200 mm across holds 8 pins; a ninth
// is reported and no pin is kept.
TEST_F(BackupPinTest, ACapacityOverflowKeepsNoPins)
{
    Line l;
    l.moduleType = "1201";
    for (int i = 0; i < 9; ++i)
        l.pins.push_back({std::to_string(i + 1), "B" + std::to_string(i + 1), std::to_string(25 + 22 * i), "100"});
    ASSERT_EQ(StepAnswer::Done, Download(l));
    EXPECT_EQ(10, pins->PinKind());
    EXPECT_EQ(8, pins->Capacity());
    ASSERT_EQ(1u, Of(0x5C2C).size()) << Codes();
    EXPECT_EQ(Params{"8"}, Of(0x5C2C)[0].params);
    EXPECT_EQ(0, pins->Count());
    l.pins.pop_back();
    ASSERT_EQ(StepAnswer::Done, Download(l));
    EXPECT_TRUE(Of(0x5C2C).empty());
    EXPECT_EQ(8, pins->Count());
}

TEST_F(BackupPinTest, PositionFindings)
{
    struct Case {
        const char* moduleType;
        const char* sizeY;
        const char* x;
        const char* y;
        uint32_t code;
        Params params;
    };
    const Case cases[] = {
        {"101", "200.0", "10.0", "100.0", 0x5C2B, {"R", "10.000", "+10.500", ""}},
        {"101", "200.0", "1.0", "100.0", 0x5C2B, {"R", "1.000", "+19.500", ""}},
        {"501", "300.0", "125.0", "190.0", 0x5C2E, {"R", "190.000", "-8.500", "warning_ZEP8G"}},
        {"501", "200.0", "125.0", "190.0", 0x5C2E, {"R", "190.000", "-8.500", ""}},
        {"101", "200.0", "125.0", "5.0", 0x5C2E, {"R", "5.000", "+10.000", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moduleType) + " " + c.x + "," + c.y);
        Line l;
        l.moduleType = c.moduleType;
        l.sizeY = c.sizeY;
        l.pins = {{"1", "R", c.x, c.y}};
        ASSERT_EQ(StepAnswer::Done, Download(l));
        ASSERT_EQ(1u, found.size()) << Codes();
        EXPECT_EQ(c.code, found[0].code);
        EXPECT_EQ(c.params, found[0].params);
    }
}

TEST_F(BackupPinTest, NoFreeBandIsReported)
{
    Line l;
    l.y1 = "0";
    l.y2 = "200";
    l.pins = {{"1", "R", "125.0", "100.0"}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    ASSERT_EQ(1u, Of(0x5CC6).size()) << Codes();
    EXPECT_EQ((Params{"  0.000000", "200.000000"}), Of(0x5CC6)[0].params);
}

TEST_F(BackupPinTest, PinsCloserThan20mm)
{
    for (const char* y : {"69.99", "70.0"}) {
        Line l;
        l.pins = {{"1", "A", "125.0", "50.0"}, {"2", "B", "125.0", y}};
        ASSERT_EQ(StepAnswer::Done, Download(l));
        if (std::string(y) == "69.99") {
            ASSERT_EQ(1u, Of(0x5C2D).size()) << Codes();
            EXPECT_EQ((Params{"A", "B"}), Of(0x5C2D)[0].params);
        } else {
            EXPECT_TRUE(Of(0x5C2D).empty()) << Codes();
        }
    }
}

// Local pins: taken when their reference list names a sequence of the job area.
TEST_F(BackupPinTest, LocalPinsByReferenceList)
{
    Line l;
    l.pins = {{"1", "L1", "125.0", "50.0", "1", "7\t1"}, {"2", "L2", "125.0", "100.0", "1", "8"},
              {"3", "L3", "125.0", "150.0", "1", "12345678901"}};
    l.orderFromPins = false;
    l.order = {{{"Id", "1"}, {"InsertOrder1", "1"}}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    ASSERT_EQ(1, pins->Count()) << Codes();
    EXPECT_EQ(1, pins->LocalCount());
    EXPECT_STREQ("L1", pins->Record(0)->Ref);
    ASSERT_EQ(1u, Of(0x5C27).size()) << Codes();
    EXPECT_EQ(Params{"12345678901"}, Of(0x5C27)[0].params);
}

// With glue in the job area a pin is taken when any lookup finds one of its
// ids, not only the last; the glue records go back into insert order.
TEST_F(BackupPinTest, LocalPinsFoundByAnyLookup)
{
    Line l;
    l.moduleType = "501";
    l.head = "101";
    l.glueIds = {"22", "21"};
    l.pins = {{"1", "L1", "125.0", "50.0", "1", "1"}, {"2", "L2", "125.0", "100.0", "1", "21"},
              {"3", "L3", "125.0", "150.0", "1", "99"}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(0);
    int16_t g = 0;
    ASSERT_EQ(1, glue->GetProgTotalGlueSeq(&g));
    ASSERT_EQ(2, g);
    EXPECT_EQ(SeqRecOrder::Insert, glue->CurrentOrder());
    ASSERT_EQ(2, pins->Count()) << Codes();
    EXPECT_EQ(2, pins->LocalCount());
    EXPECT_STREQ("L1", pins->Record(0)->Ref);
    EXPECT_STREQ("L2", pins->Record(1)->Ref);
}

TEST_F(BackupPinTest, InsertOrderFaults)
{
    Line l;
    l.pins = {{"1", "A", "125.0", "50.0"}, {"2", "B", "125.0", "100.0"}};
    l.order = {{{"Id", "1"}, {"InsertOrder1", "-3"}}, {{"Id", "2"}, {"InsertOrder1", "2"}}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    // The negative order is reported, and again as never given; the pins stay unsorted.
    ASSERT_EQ(2u, Of(0x5C26).size()) << Codes();
    EXPECT_EQ((Params{"A", "-3"}), Of(0x5C26)[0].params);
    EXPECT_EQ((Params{"A", "-1"}), Of(0x5C26)[1].params);
    EXPECT_EQ(1, pins->Record(0)->Id);
    // No insert-order section: the host finds the block and the pin unit misses the section.
    l.order.clear();
    l.orderFromPins = false;
    ASSERT_EQ(StepAnswer::Done, Download(l));
    EXPECT_EQ(1u, Of(0x5C22).size()) << Codes();
}

// From the job server a missing insert-order section is an absent block:
// 0x2146, where the host's reads give the pin unit an empty section (0x5C22).
// (The fake's placement reads add their own findings: only these two count.)
TEST_F(BackupPinTest, InsertOrderSectionMissingOnTheJobServer)
{
    Line l;
    l.pins = {{"1", "A", "125.0", "50.0"}};
    l.orderFromPins = false;
    fakejob::S().store = &store;
    UseServer();
    EXPECT_EQ(StepAnswer::Done, Download(l)) << Codes();
    ASSERT_EQ(1u, Of(0x2146).size()) << Codes();
    EXPECT_TRUE(Of(0x5C22).empty());
    EXPECT_EQ(0u, fakejob::LeftOpen());
}

TEST_F(BackupPinTest, AutomaticPinsOffOnlyWarns)
{
    Line l;
    l.autoPin = "0";
    l.pins = {{"1", "A", "125.0", "50.0"}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    EXPECT_EQ(1u, Of(0x5C95).size()) << Codes();
    EXPECT_EQ(0, pins->Count());
    l.pins.clear();
    ASSERT_EQ(StepAnswer::Done, Download(l));
    EXPECT_TRUE(found.empty()) << Codes();
}

TEST(BackupPinGeometry, PanelEdgeFieldInTenThousandths)
{
    // Mark at (100, 60), scan area 9 x 9: X 87.2 to 112.8, Y 47.2 to 72.8, bounds included.
    const PinEdgeField f = BackupPinEdgeField(100, 60, 9, 9);
    EXPECT_EQ(872000, f.x0);
    EXPECT_EQ(1128000, f.x1);
    EXPECT_TRUE(BackupPinInEdgeField(f, 87.2, 47.2));
    EXPECT_TRUE(BackupPinInEdgeField(f, 112.8, 72.8));
    EXPECT_FALSE(BackupPinInEdgeField(f, 112.8001, 60));
    EXPECT_FALSE(BackupPinInEdgeField(f, 100, 47.1999));
}

TEST_F(BackupPinTest, PinsInThePanelEdgeField)
{
    Line l;
    l.pins = {{"1", "A", "125.0", "50.0"}};
    l.process = {{"OperationMode", "2"}, {"ReferenceMode", "0"}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    ErrRec e;
    found.clear();
    EXPECT_EQ(1, pins->CheckPanelEdgeMarks({{125, 60, false}}, &e));
    ASSERT_EQ(1u, Of(0x5C9B).size()) << Codes();
    EXPECT_EQ((Params{"A", "125.000", "50.000", "125.000", "60.000", "9.000", "9.000"}), Of(0x5C9B)[0].params);
    found.clear();
    EXPECT_EQ(1, pins->CheckPanelEdgeMarks({{125, 75, false}}, &e));
    // Two marks without shift production, three marks, or another operation mode: nothing to check.
    EXPECT_EQ(1, pins->CheckPanelEdgeMarks({{125, 60, false}, {125, 60, false}}, &e));
    EXPECT_EQ(1, pins->CheckPanelEdgeMarks({{125, 60, false}, {125, 60, false}, {125, 60, false}}, &e));
    l.process = {{"OperationMode", "1"}, {"ReferenceMode", "0"}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    EXPECT_EQ(1, pins->CheckPanelEdgeMarks({{125, 60, false}}, &e));
    EXPECT_TRUE(Of(0x5C9B).empty());
}

// Row 60 of the check chain takes the job's panel-edge marks from the mark
// unit: their positions, walked from the first mark until their count is seen.
TEST_F(BackupPinTest, ChainRowChecksThePanelEdgeMarks)
{
    Line l;
    l.pins = {{"1", "A", "125.0", "50.0"}};
    l.process = {{"OperationMode", "2"}, {"ReferenceMode", "0"}};
    ASSERT_EQ(StepAnswer::Done, Download(l));
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(0);
    const checkchain::Row& row = checkchain::kRows[59];
    ASSERT_EQ(60, row.step);
    ErrRec e;
    found.clear();
    EXPECT_EQ(1, row.check(0, 0, &e));  // no panel-edge mark
    EXPECT_TRUE(found.empty()) << Codes();

    struct Case {
        double x, y;
        const char* type;  // of the edge mark
        bool found;
    } cases[] = {{125, 60, "E", true}, {125, 60, "e", true}, {125, 75, "E", false}, {112.3, 60, "E", true},
                 {112.1, 60, "E", false}};
    for (const Case& c : cases) {
        marks->SetRecordsForTest({marktest::MarkRec("F", 0, "FM1", 901, 125, 50),
                                  marktest::MarkRec(c.type, 0, "EM1", 903, c.x, c.y)});
        marks->SetEdgeMarkCountForTest(1);
        found.clear();
        EXPECT_EQ(1, row.check(0, 0, &e));
        ASSERT_EQ(c.found ? 1u : 0u, Of(0x5C9B).size()) << c.x << " " << c.y << Codes();
        if (c.found) {
            char mx[16];
            std::snprintf(mx, sizeof mx, "%5.3f", c.x);
            EXPECT_EQ((Params{"A", "125.000", "50.000", mx, "60.000", "9.000", "9.000"}), Of(0x5C9B)[0].params);
        }
    }
    // The fiducial under the pin is no panel-edge mark; three edge marks are not checked.
    marks->SetRecordsForTest({marktest::MarkRec("F", 0, "FM1", 901, 125, 50)});
    marks->SetEdgeMarkCountForTest(1);
    found.clear();
    EXPECT_EQ(1, row.check(0, 0, &e));
    EXPECT_TRUE(found.empty()) << Codes();
    marks->SetRecordsForTest({marktest::MarkRec("E", 0, "EM1", 903, 125, 60)});
    marks->SetEdgeMarkCountForTest(3);
    EXPECT_EQ(1, row.check(0, 0, &e));
    EXPECT_TRUE(found.empty()) << Codes();
}

TEST_F(BackupPinTest, CountWithoutOutputIsAnException)
{
    EXPECT_EQ(0, pins->GetProgBackupPinSeqCnt(nullptr));
}

}  // namespace
