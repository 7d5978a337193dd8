// The part-shape unit: the item rules of the three passes, the reading of a
// shape from the job (generic, override, combination), the multi-line items,
// the getters and the place-deviate marks. Findings are read through the
// report observer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CCooCoreCrePartData.h"
#include "CMachineProcessCombinationProxyData.h"
#include "CreatorPartShapes.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceSeq.h"
#include "CUnitPartShape.h"
#include "ChkTrace.h"
#include "FakeJobServer.h"
#include "FindingRecorder.h"
#include "JobBuilder.h"
#include "PartDataUnits.h"
#include "UnitReadFixture.h"

namespace {

using testhost::Reported;

// Part-number records of a unit index as a job would give them: name, shape
// name, and the shape index when one is given.
struct PartRow {
    const char* number;
    const char* shape;
    int16_t shapeIndex = -1;
};

// Rebuilds the part-number unit of a unit index from the rows in order, naming each record,
// copying its shape name and setting its shape index only when the row gives one.
// CalculationPartNum then runs once over all of them.
void SetParts(int unitIndex, std::initializer_list<PartRow> rows)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(unitIndex);
    parts->ClearAllPartNum(0);
    ErrRec e;
    ASSERT_EQ(1, parts->AllocPartNumMono(0, static_cast<int>(rows.size()), &e));
    for (const PartRow& r : rows) {
        int16_t index = -1;
        ASSERT_EQ(1, parts->SetPartNumName(0, r.number, &index, &e));
        // snprintf with the field size cuts a longer shape name and always ends it with a
        // terminator.
        std::snprintf(parts->MutableRecord(index)->ShapeName, sizeof(PartNumRec::ShapeName), "%s", r.shape);
        if (r.shapeIndex >= 0) {
            ASSERT_EQ(1, parts->SetProgPartShapeIdx(index, r.shapeIndex, &e));
        }
    }
    ASSERT_EQ(1, parts->CalculationPartNum(0, &e));
}

using testjob::Record;
using Items = std::vector<std::pair<std::string, std::string>>;

// The shape name used by most tests; every finding of a shape names it as its first parameter.
constexpr const char* kShape = "SHP1";

// Fixture for the shape unit of unit index 0. Findings reported during a test are gathered in
// found, and the unit starts each test with no shape records.
class PartShapeTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        CheckModuleOne();
        testhost::RecordFindings(found, "(null)");
        unit = CUnitCorePartShape::GetInstance(0);
        unit->Init();
        // Cleared after Init, so a test without Shapes has no records at all, which
        // NoRecordsFailsEveryRule and GetterGuard need.
        unit->ClearAllPartShape();
    }
    void TearDown() override
    {
        // Recording stops first. The place-sequence, part-number and AVL units of unit index 0 are
        // then emptied, because several tests fill them and the next test would otherwise see
        // them.
        testhost::StopRecordingFindings();
        CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({});
        CUnitCorePartNum::GetInstance(0)->ClearAllPartNum(0);
        CUnitCoreAVLData::GetInstance(0)->ClearAllAVLData();
        UnitReadTest::TearDown();
    }

    // The machine configuration of a module of this type and head, read into
    // the module unit; the shape blocks of b go along.
    void Load(testjob::JobBuilder& b, const char* moduleType = "502", const char* head = "4",
              const char* lineType = "ZEP", const std::vector<Record>& setup = {})
    {
        if (!setup.empty()) {
            std::vector<Record> avail;
            for (const Record& r : setup) avail.push_back({{"FeederName", r.at("FeederName")}});
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", setup);
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", avail);
        }
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", lineType}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", moduleType}, {"HeadType1", head}, {"StageType1", "2"}, {"Nest1", "N"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        std::string error;
        ASSERT_TRUE(b.LoadInto(store, &error)) << error;
        ErrRec e;
        ASSERT_NO_FATAL_FAILURE(ReadLineAndModule(&module));
        CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
        // The feeder unit is reset on every Load, so feeder indices set before a Load must be set
        // again after it, as ToolTypesOfTheShapesPlacements does.
        feeders->Init();
        feeders->ClearInsideData();
        if (!setup.empty()) {
            ASSERT_EQ(1, feeders->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &e));
        }
        // Findings from reading the configuration are dropped so a test sees only its own.
        found.clear();
    }
    // Allocates one record per name and names them in order, so index i holds names[i]; tests rely
    // on "A" at 0 and "B" at 1.
    void Shapes(std::vector<std::string> names)
    {
        ErrRec e;
        ASSERT_EQ(1, unit->AllocPartShapeMono(0, static_cast<int16_t>(names.size()), &e));
        for (const std::string& n : names) {
            int16_t i = -1;
            ASSERT_EQ(1, unit->SetPartShapeName(0, n.c_str(), &i, &e));
        }
    }
    // Runs the rules of the items in a pass.
    void Give(int16_t shape, const Items& items, int16_t pass = 1)
    {
        for (const auto& [name, text] : items) {
            ASSERT_EQ(1, unit->RunItemRule(name.c_str(), shape, text.c_str(), pass, &rec)) << name;
        }
    }
    // The required items of a shape that passes.
    static Items Clean()
    {
        return {{"PTPSZBX", "1.0"},  {"PTPSZBY", "0.5"},  {"PTPMNH", "0.3"},   {"PTPFPBC", "0"},
                {"PTPTLBX", "0.1"},  {"PTPTLBY", "0.1"},  {"PTPSZAPL", "0"},   {"PTPCRAPO", "0"},
                {"PENCRPLZ", "0"},   {"PTPCRRPT", "0"},   {"PTPCRRCV", "1"},   {"PTPCRDCT", "0"},
                {"PENNMI", "0.7"},   {"PENNMA", "0.9"},   {"PTPVICVT", "10"}};
    }
    // Codes of the findings in the order they were reported.
    std::vector<uint32_t> Codes() const
    {
        std::vector<uint32_t> c;
        for (const Reported& f : found) c.push_back(f.code);
        return c;
    }
    // The items of Clean spread over four generic sections, plus PENSPD1 80, which the reading
    // tests expect after the generic read.
    static void AddClean(testjob::JobBuilder& b, const std::string& shape)
    {
        const std::string g = "PARTSHAPE.GENERIC.";
        b.Section(5, shape, g + "INFORMATION.BODY",
                  {{{"PTPSZBX", "1.0"}, {"PTPSZBY", "0.5"}, {"PTPMNH", "0.3"}, {"PTPFPBC", "0"}, {"PTPTLBX", "0.1"},
                    {"PTPTLBY", "0.1"}}});
        b.Section(5, shape, g + "PROCESS.BODY", {{{"PTPSZAPL", "0"}}});
        b.Section(5, shape, g + "PROCESS.PROCESS",
                  {{{"PTPCRAPO", "0"}, {"PENCRPLZ", "0"}, {"PTPCRRPT", "0"}, {"PTPCRRCV", "1"}, {"PTPCRDCT", "0"},
                    {"PENNMI", "0.7"}, {"PENNMA", "0.9"}, {"PENSPD1", "80"}}});
        b.Section(5, shape, g + "PROCESS.VISION", {{{"PTPVICVT", "10"}}});
    }

    CUnitCorePartShape* unit = nullptr;
    CUnitCoreModuleData* module = nullptr;
    std::vector<Reported> found;
    ErrRec rec;
};

// ---- Item rules ----------------------------------------------------------------------------

TEST_F(PartShapeTest, RangeRulesShowTheValueAsTheirRowSays)
{
    // Each case gives its items after Clean. The last item names the case; a nonzero code expects
    // one finding whose second parameter is the value as the row formats it, e.g. PTPSZBX "0"
    // shown as "0.00" or "1000.5" shown as "1000".
    struct Case {
        Items items;
        uint32_t code;  // 0: no finding
        const char* shown;
    } cases[] = {
        {{{"PTPSZBX", "0"}}, 0x590B, "0.00"},  // the lower bound is open
        {{{"PTPSZBX", "180"}}, 0, ""},
        {{{"PTPSZBX", "180.01"}}, 0x590B, "180.01"},
        {{{"PTPVIPL", "100.9"}}, 0, ""},  // cut to 100
        {{{"PTPVIPL", "101"}}, 0x5910, "101"},
        {{{"PENFCFD", "1"}, {"SqueegeeHeight", "0.02"}}, 0x5986, "0.020"},
        {{{"PENFCFD", "0"}, {"SqueegeeHeight", "0.02"}}, 0, ""},  // not judged without flux
        {{{"PTPCRRPT", "2"}}, 0x592B, "2"},                        // 0, 1 or 3
        {{{"PTPCRRPT", "3"}}, 0, ""},
        {{{"PTPVIFPC", "5"}, {"PTPFPX1", "0"}, {"PTPFPY1", "0"}, {"PTPFPX2", "0"}, {"PTPFPY2", "0"},
          {"PTPFPCGA", "0"}, {"PTPFPALGforBtmMark", "7"}, {"PTPVIFPL", "1"}},
         0x5937, "7"},
        {{{"PTPVIFPC", "2"}, {"PTPFPX1", "0"}, {"PTPFPY1", "0"}, {"PTPFPX2", "0"}, {"PTPFPY2", "0"},
          {"PTPFPALGforBtmMark", "7"}},
         0, ""},
        {{{"MarkCameraShutterSpeed", "1000.5"}}, 0x59B4, "1000"},
        {{{"TvrRecogPosX", "12.5"}}, 0, ""},
        {{{"TvrRecogPosX", "120"}}, 0x59E5, "120"},
        {{{"TvrScanAreaX", "999"}}, 0, ""},  // never judged
        {{{"PTPCRGRP", "6.6"}}, 0x5949, "6.600"},
        {{{"SoftPickMode", "4"}}, 0xB009, "4.0"},
        {{{"PickupWaitTime", "20.5"}}, 0x59FE, "20.5"},
        {{{"VacuumBreakPressureControl", "2"}}, 0, ""},
        {{{"VacuumBreakPressureControl", "3"}}, 0xB023, "3"},
    };
    for (const Case& c : cases) {
        // A fresh record per case, so no item of an earlier case remains.
        unit->ClearAllPartShape();
        Shapes({kShape});
        Give(0, Clean());
        Give(0, c.items);
        // Findings from the item rules themselves are dropped; only those of CheckPartShapeItems
        // are compared.
        found.clear();
        ASSERT_EQ(1, unit->CheckPartShapeItems(0, &rec));
        const std::string label = c.items.back().first + "=" + c.items.back().second;
        if (c.code == 0) {
            // The message, and so found[0], is built only when the expectation fails, that is when
            // found is not empty.
            EXPECT_TRUE(found.empty()) << label << " gave " << std::hex << found[0].code;
            continue;
        }
        ASSERT_EQ(1u, found.size()) << label;
        EXPECT_EQ(c.code, found[0].code) << label;
        // A shape finding always carries three parameters here: the shape name, the shown value
        // and a third the tests leave unread.
        ASSERT_EQ(3u, found[0].params.size());
        EXPECT_EQ(kShape, found[0].params[0]);
        EXPECT_EQ(c.shown, found[0].params[1]) << label;
    }
}

TEST_F(PartShapeTest, StoredValuesAndSpecialRules)
{
    Shapes({kShape});
    Give(0, Clean());
    // Stored forms: SqueegeeHeight 0.02 is kept as 20.0, PTPCRPRT 7 as 0, PTPPMS 3.9 as 3, and
    // PTPCRAPO 65537 as 1, since 65537 minus 65536 is 1.
    Give(0, {{"PENFCFD", "1"}, {"SqueegeeHeight", "0.02"}, {"PTPVIFPC", "5"}, {"PTPFPALGforBtmMark", "4"},
             {"PTPCRPRT", "7"}, {"PTPPMS", "3.9"}, {"PTPCRAPO", "65537"}});
    const PartShapeRec* r = unit->RecordForTest(0);
    EXPECT_DOUBLE_EQ(20.0, r->SqueegeeHeight);
    EXPECT_EQ(0, r->PTPCRPRT);
    EXPECT_EQ(3, r->PTPPMS);
    EXPECT_EQ(1, r->PTPCRAPO);  // cut to 16 bits
    unit->CheckPartShapeItems(0, &rec);
    // BottomMarkPresent is set only by the item check, here with PTPVIFPC 5 and PTPFPALGforBtmMark
    // 4.
    EXPECT_EQ(1, r->BottomMarkPresent);
}

TEST_F(PartShapeTest, MissingRequiredItemsInCheckOrder)
{
    Shapes({kShape});
    // With no item given, fifteen findings come in this fixed order, each with an empty shown
    // value.
    ASSERT_EQ(1, unit->CheckPartShapeItems(0, &rec));
    const std::vector<uint32_t> expected = {0x590B, 0x590C, 0x5943, 0x590D, 0x590E, 0x590F, 0x5911, 0x5919, 0x5925,
                                            0x592B, 0x592C, 0x5916, 0x5917, 0x590A, 0x592D};
    EXPECT_EQ(expected, Codes());
    for (const Reported& f : found) {
        ASSERT_EQ(3u, f.params.size());
        EXPECT_EQ(kShape, f.params[0]);
        EXPECT_EQ("", f.params[1]);
    }
}

TEST_F(PartShapeTest, RangeCheckOffKeepsMissingItems)
{
    Shapes({kShape});
    // Range check off: PTPSZBX 500 passes, but PTPVICVT, the one Clean item left out, is still
    // reported missing.
    IgnoreRangeCheck = 1;
    Give(0, {{"PTPSZBX", "500"}, {"PTPSZBY", "0.5"}, {"PTPMNH", "0.3"}, {"PTPFPBC", "0"}, {"PTPTLBX", "0.1"},
             {"PTPTLBY", "0.1"}, {"PTPSZAPL", "0"}, {"PTPCRAPO", "0"}, {"PENCRPLZ", "0"}, {"PTPCRRPT", "0"},
             {"PTPCRRCV", "1"}, {"PTPCRDCT", "0"}, {"PENNMI", "0.7"}, {"PENNMA", "0.9"}});
    unit->CheckPartShapeItems(0, &rec);
    EXPECT_EQ(std::vector<uint32_t>{0x592D}, Codes());
}

TEST_F(PartShapeTest, SeenFlagsBelongToTheShapeBeingRead)
{
    // A's items, including PTPCRPUX, leave no findings. B gets Clean plus PTPCRAPO 1 and yields
    // three findings, so nothing seen while reading A counts for B.
    Shapes({"A", "B"});
    Give(0, Clean());
    Give(0, {{"PTPCRPUX", "1.0"}});
    unit->CheckPartShapeItems(0, &rec);
    EXPECT_TRUE(found.empty());
    Give(1, Clean());
    Give(1, {{"PTPCRAPO", "1"}});
    unit->CheckPartShapeItems(1, &rec);
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ(0x591Bu, found[0].code);
    EXPECT_EQ("B", found[0].params[0]);
    EXPECT_EQ(0x591Cu, found[1].code);
    EXPECT_EQ(0x591Du, found[2].code);
}

TEST_F(PartShapeTest, NozzleNameOfSixteenIsRefusedNotCut)
{
    Shapes({"A", "B"});
    Items a = Clean();
    // A 16-character name is reported whole and not stored. The 15-character one below is kept and
    // read back into a 16-byte buffer, 15 characters plus the terminator.
    a.push_back({"PENNZN", "NOZZLE-ABCDEFGHI"});  // 16 characters
    Give(0, a);
    unit->CheckPartShapeItems(0, &rec);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5918u, found[0].code);
    EXPECT_EQ("NOZZLE-ABCDEFGHI", found[0].params[1]);
    EXPECT_STREQ("", unit->RecordForTest(0)->PENNZN);

    found.clear();
    Items b = Clean();
    // Without PENNMI and PENNMA the shape still passes the check.
    b.erase(b.begin() + 12, b.begin() + 14);  // no PENNMI, PENNMA
    b.push_back({"PENNZN", "NOZZLE-ABCDEFGH"});
    Give(1, b);
    unit->CheckPartShapeItems(1, &rec);
    EXPECT_TRUE(found.empty());
    char name[16];
    ASSERT_EQ(1, unit->GetProgNzlName(1, name, &rec));
    EXPECT_STREQ("NOZZLE-ABCDEFGH", name);
}

TEST_F(PartShapeTest, PickupRecognitionIsReportedOncePerShape)
{
    Shapes({kShape});
    // The pass-1 value 1 is reported; the empty text of pass 2 adds no second finding for the same
    // shape.
    Give(0, {{"PickupPositionRecognition", "1"}}, 1);
    Give(0, {{"PickupPositionRecognition", ""}}, 2);  // the override's PROCESS.PROCESS
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x598Fu, found[0].code);
    EXPECT_EQ("1", found[0].params[1]);
}

TEST_F(PartShapeTest, NoRecordsFailsEveryRule)
{
    // Without records every rule answers 0 with 0x5901, and so does the item check.
    EXPECT_EQ(0, unit->RunItemRule("PTPSZBX", 0, "1", 1, &rec));
    EXPECT_EQ(0x5901u, rec.ErrCode);
    rec = {};
    EXPECT_EQ(0, unit->CheckPartShapeItems(0, &rec));
}

// ---- Lists -------------------------------------------------------------------------------------

TEST_F(PartShapeTest, MarkInfoList)
{
    Shapes({kShape});
    // The first line is a header. Five mark lines are refused with the count as shown value, and
    // MarkCnt stays 0.
    Give(0, {{"MarkInfo", "H\n1,1,A\n2,2,B\n3,3,C\n4,4,D\n5,5,E\n"}});
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x595Du, found[0].code);
    EXPECT_EQ((std::vector<std::string>{kShape, "5"}), found[0].params);
    EXPECT_EQ(0, unit->RecordForTest(0)->MarkCnt);

    found.clear();
    Give(0, Clean());
    // Three marks are kept, with quotes and the tab around fields removed, so "\"-3\"" becomes
    // -3.0. The item check reports 250.0 shown as "250.00", yet the mark stays stored.
    Give(0, {{"MarkInfo", "H\n1.0,2.0,M1\n250.0,1.0,M2\n\"-3\",\t4,M3"}});
    unit->CheckPartShapeItems(0, &rec);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x595Au, found[0].code);
    EXPECT_EQ("250.00", found[0].params[1]);
    const PartShapeRec* r = unit->RecordForTest(0);
    EXPECT_EQ(3, r->MarkCnt);
    EXPECT_STREQ("M1", r->MarkName[0]);
    EXPECT_STREQ("M2", r->MarkName[1]);
    EXPECT_STREQ("M3", r->MarkName[2]);
    EXPECT_DOUBLE_EQ(-3.0, r->MarkPosX[2]);
}

TEST_F(PartShapeTest, PlaceDeviateMarkList)
{
    Shapes({kShape});
    std::string text = "H\n";
    // Each line is an unread first field, the mark name, then X and Y; line i gives name PMi at X
    // i.5.
    for (int i = 0; i < 11; ++i) text += "x,PM" + std::to_string(i) + "," + std::to_string(i) + ".5,1\n";
    Give(0, {{"CheckPlacingDeviations", "1"}, {"CheckPlacingMark", text}});
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x59F4u, found[0].code);
    // Eleven lines are reported, yet the first ten are kept: count 10, entry 9 named PM9 at 9.5.
    EXPECT_EQ("11", found[0].params[1]);
    int16_t count = 0;
    char name[32];
    ASSERT_EQ(1, unit->GetProgPlaceDeviateMarkCnt(0, &count, &rec));
    EXPECT_EQ(10, count);
    unit->GetProgPlaceDeviateMarkName(0, 9, name, &rec);
    EXPECT_STREQ("PM9", name);
    EXPECT_DOUBLE_EQ(9.5, unit->RecordForTest(0)->PlaceDeviateMarkPosX[9]);

    // With CheckPlacingDeviations 0 the same list leaves no marks.
    Give(0, {{"CheckPlacingDeviations", "0"}, {"CheckPlacingMark", text}});
    unit->GetProgPlaceDeviateMarkCnt(0, &count, &rec);
    EXPECT_EQ(0, count);
}

TEST_F(PartShapeTest, CameraMask)
{
    testjob::JobBuilder b;
    Load(b);
    Shapes({kShape});
    // Camera 0 and camera 3 set bits 0 and 3: 1 + 8 = 9. The pass-2 text that follows leaves the
    // mask unchanged.
    Give(0, {{"MultiCameraInfo", "2\nZEP,0,1\nZEP,3,1\n"}}, 1);
    EXPECT_EQ(9, unit->RecordForTest(0)->CameraMask);
    Give(0, {{"MultiCameraInfo", "1\nZEP,1,1\n"}}, 2);
    EXPECT_EQ(9, unit->RecordForTest(0)->CameraMask);
    int on = 0;
    unit->IsMultiCameraInfoOn(0, 3, &on);
    EXPECT_EQ(1, on);
    unit->IsMultiCameraInfoOn(0, 1, &on);
    EXPECT_EQ(0, on);
    unit->IsMultiCameraInfoOn(0, 2, &on);
    EXPECT_EQ(1, on);
    Give(0, {{"MultiCameraInfo", ""}}, 1);
    // An empty text sets every bit, -1.
    EXPECT_EQ(-1, unit->RecordForTest(0)->CameraMask);
    // Bits past 31 wrap; a negative value is taken as unsigned.
    EXPECT_EQ(static_cast<int32_t>(0x80000001u), CUnitCorePartShape::CameraMaskOf("2\nzep,32,1\nZEP,31,1\n"));
    EXPECT_EQ(0, CUnitCorePartShape::CameraMaskOf("2\nZEP,1,1"));  // a line without its end is not read
}

TEST_F(PartShapeTest, CameraMaskOfTheOtherLineIsAllCameras)
{
    testjob::JobBuilder b;
    Load(b, "101", "4", "OTHER");
    // Module type 101 on the OTHER line gives module kind 6. The mask is then -1 whatever the text
    // names.
    ASSERT_EQ(6, module->GetModuleKind());
    Shapes({kShape});
    Give(0, {{"MultiCameraInfo", "1\nZEP,1,1\n"}}, 2);
    EXPECT_EQ(-1, unit->RecordForTest(0)->CameraMask);
}

// ---- Getters ---------------------------------------------------------------------------------

TEST_F(PartShapeTest, GetterGuard)
{
    double v = 0;
    // No records gives 0x5902, while an index past either end of one record gives 0x5903. A null
    // output or a null error record makes the getter answer 0.
    EXPECT_EQ(0, unit->GetProgLength(0, &v, &rec));
    EXPECT_EQ(0x5902u, rec.ErrCode);
    Shapes({kShape});
    rec = {};
    EXPECT_EQ(0, unit->GetProgLength(1, &v, &rec));
    EXPECT_EQ(0x5903u, rec.ErrCode);
    rec = {};
    EXPECT_EQ(0, unit->GetProgLength(-1, &v, &rec));
    EXPECT_EQ(0x5903u, rec.ErrCode);
    rec = {};
    EXPECT_EQ(0, unit->GetProgLength(0, nullptr, &rec));
    EXPECT_EQ(0, unit->GetProgLength(0, &v, nullptr));
    // With 2DDoCheck 1, Side 1 and CheckType 1, only the bottom 2D trace flag reads 1; the top and
    // bottom 2D checks read 0.
    Give(0, {{"PTPSZBX", "2.5"}, {"2DDoCheck", "1"}, {"Side", "1"}, {"CheckType", "1"}});
    EXPECT_EQ(1, unit->GetProgLength(0, &v, &rec));
    EXPECT_DOUBLE_EQ(2.5, v);
    int32_t flag = -1;
    unit->GetProgDoTop2DCheck(0, &flag, &rec);
    EXPECT_EQ(0, flag);
    unit->GetProgDoBottom2DTrace(0, &flag, &rec);
    EXPECT_EQ(1, flag);
    unit->GetProgDoBottom2DCheck(0, &flag, &rec);
    EXPECT_EQ(0, flag);
    // The front forwards to the unit of the current side.
    char name[64];
    // GetProgShapeName on the CUnitPartShape instance gives the name held by this unit.
    EXPECT_EQ(1, CUnitPartShape::GetInstance(0)->GetProgShapeName(0, name, &rec));
    EXPECT_STREQ(kShape, name);
}

TEST_F(PartShapeTest, WideRangeNozzleSizes)
{
    testjob::JobBuilder b;
    Load(b);
    // Set straight on the module record, since the wide-range sizes are asked for only with this
    // flag.
    module->RecordForTest()->WRNzlUse = 1;
    struct Case {
        const char* length;
        double min, max;
    } cases[] = {{"1.0", 0.6, 1.1}, {"0.5", 0.6, 0.6}, {"0.3", 0, 0}};
    for (const Case& c : cases) {
        unit->ClearAllPartShape();
        Shapes({kShape});
        Give(0, {{"PENNMI", "0.7"}, {"PENNMA", "0.9"}, {"PTPSZBX", c.length}});
        double min = -1, max = -1;
        ASSERT_EQ(1, unit->GetProgWideRangeNzlMinMaxSize(0, 0, &min, &max, &rec));
        EXPECT_DOUBLE_EQ(c.min, min) << c.length;
        EXPECT_DOUBLE_EQ(c.max, max) << c.length;
    }
}

TEST_F(PartShapeTest, RecordOperations)
{
    Shapes({"A", "B"});
    int16_t i = -1;
    // "b" matches B regardless of case and returns index 1.
    ASSERT_EQ(1, unit->SetPartShapeName(0, "b", &i, &rec));
    EXPECT_EQ(1, i);
    // With two records, both already named, a new name has nowhere to go.
    EXPECT_EQ(0, unit->SetPartShapeName(0, "C", &i, &rec));  // all records hold other names
    EXPECT_EQ(0x5901u, rec.ErrCode);
    rec = {};
    Give(1, {{"PENSPD1", "50"}, {"PTPSZBX", "3"}});
    // The exchange moves data and name together: record 0 now holds B and PENSPD1 50.
    ASSERT_EQ(1, unit->ExchangePartShapeData(1, 0, &rec));
    EXPECT_EQ(50, unit->RecordForTest(0)->PENSPD1);
    EXPECT_STREQ("B", unit->RecordForTest(0)->ShapeName);
    ASSERT_EQ(1, unit->PartShapeNameOverWrite(0, "Z", &rec));
    EXPECT_STREQ("Z", unit->RecordForTest(0)->ShapeName);
    // Clearing puts defaults back: PENSPD1 100, PTPSZBX 0, SqueegeeHeight 30.0, and
    // SoftPickDownSpeed 0.
    ASSERT_EQ(1, unit->ClearPartShapeData(0, &rec));
    EXPECT_EQ(100, unit->RecordForTest(0)->PENSPD1);
    EXPECT_DOUBLE_EQ(0.0, unit->RecordForTest(0)->PTPSZBX);
    EXPECT_DOUBLE_EQ(30.0, unit->RecordForTest(0)->SqueegeeHeight);
    EXPECT_DOUBLE_EQ(0.0, unit->RecordForTest(0)->SoftPickDownSpeed);  // the smaller set of defaults
    ASSERT_EQ(1, unit->SetStackPartFlag(1));
    EXPECT_EQ(1, unit->RecordForTest(1)->StackPartFlag);
    // Index 2 is past the two records.
    EXPECT_EQ(0, unit->SetStackPartFlag(2));
}

TEST_F(PartShapeTest, PlacePressureMotion)
{
    Shapes({kShape});
    // PENCRPLF 100 with PTPPMS 2 gives one finding with both values. The second Give changes only
    // PTPPMS, to 0, so PENCRPLF stays 100 and nothing is reported.
    Give(0, {{"PENCRPLF", "100"}, {"PTPPMS", "2"}});
    ASSERT_EQ(1, unit->CheckPlacePressureMotion(0, &rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x59A8u, found[0].code);
    EXPECT_EQ((std::vector<std::string>{kShape, "100", "2"}), found[0].params);
    found.clear();
    Give(0, {{"PTPPMS", "0"}});
    unit->CheckPlacePressureMotion(0, &rec);
    EXPECT_TRUE(found.empty());
}

// ---- Reading from the job ---------------------------------------------------------------------

TEST_F(PartShapeTest, GenericOverrideAndCombination)
{
    testjob::JobBuilder b;
    AddClean(b, kShape);
    b.Section(5, kShape, "PARTSHAPE.OVERRIDE_ZEP.PROCESS.PROCESS", {{{"PENSPD1", "50"}}});
    Load(b);
    int code = 0;
    module->GetProgModuleTypeCode(&code);
    // The start of a combination line for this line type, module type code and head 4, as Load
    // configured.
    const std::string own = "ZEP," + std::to_string(code) + ",4,";
    Shapes({kShape});
    const int32_t generic = Data(5, kShape, "PARTSHAPE.GENERIC");
    ASSERT_EQ(1, unit->SetGenePrtShpDt(0, generic, 0, &rec));
    // 80 is the PENSPD1 of AddClean. The override then sets 50 and leaves the other items as the
    // generic read put them.
    EXPECT_EQ(80, unit->RecordForTest(0)->PENSPD1);
    ASSERT_EQ(1, unit->SetOverPartShape(0, Data(5, kShape, "PARTSHAPE.OVERRIDE_ZEP"), 0, &rec));
    EXPECT_STREQ("OVERRIDE_ZEP", unit->OverrideWord());
    EXPECT_EQ(50, unit->RecordForTest(0)->PENSPD1);
    EXPECT_DOUBLE_EQ(1.0, unit->RecordForTest(0)->PTPSZBX) << "an item the override leaves keeps its value";

    // The combination text is an item of the generic PROCESS.PROCESS.
    store = {};
    testjob::JobBuilder b2;
    AddClean(b2, kShape);
    b2.Set(5, kShape, "PARTSHAPE.GENERIC.PROCESS.PROCESS", 0, "MachineProcessCombination",
           "header\nORB," + std::to_string(code) + ",4,,10\n" + own + ",30,,,,,1\n" + own + ",40\n");
    Load(b2);
    ASSERT_EQ(1, unit->SetGenePrtShpDt_McnPrcCmb(0, Data(5, kShape, "PARTSHAPE.GENERIC"), 0, &rec));
    EXPECT_EQ(30, unit->RecordForTest(0)->PENSPD1);
    EXPECT_EQ(1, unit->RecordForTest(0)->SoftPickMode);
    ASSERT_EQ(1, unit->CheckPartShapeItems(0, &rec));
    EXPECT_TRUE(found.empty()) << std::hex << found[0].code;
}

TEST_F(PartShapeTest, NozzleNameReadWhole)
{
    testjob::JobBuilder b;
    AddClean(b, kShape);
    b.Set(5, kShape, "PARTSHAPE.GENERIC.PROCESS.PROCESS", 0, "PENNZN", "NOZZLE-ABCDEFGHI");  // 16 characters
    Load(b);
    Shapes({kShape});
    ASSERT_EQ(1, unit->SetGenePrtShpDt(0, Data(5, kShape, "PARTSHAPE.GENERIC"), 0, &rec));
    ASSERT_EQ(1, unit->CheckPartShapeItems(0, &rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5918u, found[0].code);
    EXPECT_EQ("NOZZLE-ABCDEFGHI", found[0].params[1]);
    EXPECT_STREQ("", unit->RecordForTest(0)->PENNZN);
}

TEST_F(PartShapeTest, CombinationLines)
{
    testjob::JobBuilder b;
    Load(b);
    ErrRec e;
    // The quoted field keeps its space and loses its quotes.
    ASSERT_EQ(1, unit->PriModuleProcessCmbResolution("ZEP,502,4,\"NZ 1\",30", 20, &e));
    EXPECT_STREQ("NZ 1", unit->McnPrcCmbField(3));
    EXPECT_STREQ("30", unit->McnPrcCmbField(4));
    // A line starting with a comma answers 0 without setting an error code.
    EXPECT_EQ(0, unit->PriModuleProcessCmbResolution(",502,4", 6, &e));
    EXPECT_EQ(0u, e.ErrCode);
    ASSERT_EQ(1, unit->PriModuleProcessCmbResolution("ZEP,502,FIELD-LONGER-THAN-15", 28, &e));
    // A field longer than 15 characters is cut to its first 15.
    EXPECT_STREQ("FIELD-LONGER-TH", unit->McnPrcCmbField(2));

    // A line starting with a comma is passed over, the next one applies.
    Shapes({kShape});
    int code = 0;
    module->GetProgModuleTypeCode(&code);
    const std::string text = "h\n,1,2\nZEP," + std::to_string(code) + ",4,NZ,20\n";
    ASSERT_EQ(1, unit->RunItemRule("PENSPD1", 0, "", 1, &e));
    testjob::JobBuilder b2;
    AddClean(b2, kShape);
    b2.Set(5, kShape, "PARTSHAPE.GENERIC.PROCESS.PROCESS", 0, "MachineProcessCombination", text);
    store = {};
    Load(b2);
    // The line ",1,2" is passed over and the own line gives PENSPD1 20.
    ASSERT_EQ(1, unit->SetGenePrtShpDt_McnPrcCmb(0, Data(5, kShape, "PARTSHAPE.GENERIC"), 0, &e));
    EXPECT_EQ(20, unit->RecordForTest(0)->PENSPD1);
}

TEST_F(PartShapeTest, ToolTypesOfTheShapesPlacements)
{
    // P1 uses shape 0 and P2 shape 1. The feeder slots 11001 and 11002 carry P1 and P2.
    SetParts(0, {{"P1", "", 0}, {"P2", "", 1}});
    testjob::JobBuilder b;
    const Record slot{{"FeederId", "11001"}, {"PartNumber", "P1"}, {"FeederName", "F8MM"},
                      {"SlotAvailable", "1"},  {"Skip", "0"},        {"RefList", "1\t2\t3"}};
    Record other = slot;
    other["FeederId"] = "11002";
    other["PartNumber"] = "P2";
    other["RefList"] = "4";
    Load(b, "502", "20", "ZEP", {slot, other});
    ErrRec e;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(0, 0, &e));
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(1, 1, &e));
    std::vector<PlaceSeqTestRec> seqs(4);
    // Placements at 11001 (P1, shape 0) have kinds 1 and 3, and the one at 11002 (P2, shape 1)
    // kind 2.
    const int32_t kinds[] = {1, 3, 1, 2};
    const int32_t fids[] = {11001, 11001, 99999, 11002};  // 99999: no feeder, passed over
    for (size_t i = 0; i < seqs.size(); ++i) seqs[i].ToolKind = kinds[i], seqs[i].FeederID = fids[i];
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest(seqs);

    CMachineProcessCombinationProxyData proxy;
    // For shape 0 with head 20, kinds 1 and 3 show as tool types 501 and 503. The 502 of shape 1
    // and the head number 20 itself are not counted, so the count is 2.
    ASSERT_EQ(1, proxy.SetToolTypeByPartShapeIdx(0, 20, 0));
    EXPECT_EQ(1, proxy.IsToolTypeUsed(501));
    EXPECT_EQ(0, proxy.IsToolTypeUsed(502));
    EXPECT_EQ(1, proxy.IsToolTypeUsed(503));
    EXPECT_EQ(0, proxy.IsToolTypeUsed(20));
    EXPECT_EQ(2, proxy.CountUsedToolTypes());
    // With head 4 no tool type is counted.
    ASSERT_EQ(1, proxy.SetToolTypeByPartShapeIdx(0, 4, 0));
    EXPECT_EQ(0, proxy.CountUsedToolTypes());

    // A combination line for an auto-tool type then meets more than one tool type.
    Shapes({"S0", "S1"});
    int code = 0;
    module->GetProgModuleTypeCode(&code);
    store = {};
    testjob::JobBuilder b2;
    AddClean(b2, "S0");
    b2.Set(5, "S0", "PARTSHAPE.GENERIC.PROCESS.PROCESS", 0, "MachineProcessCombination",
           "h\nZEP," + std::to_string(code) + ",503,,30\n");
    Load(b2, "502", "25", "ZEP", {slot, other});  // the other auto-tool head: head 1 takes no 20
    // Load reset the feeder unit, so the feeder part-number indices are set again.
    feeders->SetPrgdFdrPrtNumIndex(0, 0, &e);
    feeders->SetPrgdFdrPrtNumIndex(1, 1, &e);
    ASSERT_EQ(1, unit->SetGenePrtShpDt_McnPrcCmb(0, Data(5, "S0", "PARTSHAPE.GENERIC"), 0, &rec))
        << std::hex << rec.ErrCode;
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x59D1u, found[0].code);
    // The finding comes, and PENSPD1 keeps 100 instead of the line's 30.
    EXPECT_EQ(100, unit->RecordForTest(0)->PENSPD1);
}

// ---- Required sections (job-server mode) -------------------------------------------------------

TEST_F(PartShapeTest, MissingRequiredSectionsOnTheServer)
{
    testjob::JobBuilder b;
    // Only the LEAD section exists. The fake server is reset and fed from the same store before
    // switching unit index 0 to server mode.
    b.Section(5, kShape, "PARTSHAPE.GENERIC.PROCESS.LEAD", {{{"PTPTLCL", "1"}}});
    Load(b);
    fakejob::S() = {};
    fakejob::S().store = &store;
    SetKncJobApi(fakejob::Api());
    SetJobSource(0, JOB_SOURCE_SERVER);
    Shapes({kShape});
    int32_t block = 0, data = 0;
    ASSERT_EQ(1, JobIfReadBlock(1, 5, kShape, "PARTSHAPE.GENERIC", &block, &rec));
    ASSERT_EQ(1, JobIfLocalCreateData(block, &data, &rec));
    found.clear();
    ASSERT_EQ(1, unit->SetGenePrtShpDt(0, data, 0, &rec));
    // Four findings, each naming only the shape.
    EXPECT_EQ((std::vector<uint32_t>{0x5906, 0x5907, 0x5908, 0x5909}), Codes());
    for (const Reported& f : found) EXPECT_EQ(std::vector<std::string>{kShape}, f.params);
    found.clear();
    ASSERT_EQ(1, unit->SetOverPartShape(0, data, 0, &rec));  // the override misses them all: no report
    EXPECT_TRUE(found.empty());
    // The data handle opened above is closed here.
    JobIfLocalCloseData(data, &rec);
}

// ---- Place-deviate marks -------------------------------------------------------------------

TEST_F(PartShapeTest, PlaceDeviateMarkData)
{
    testjob::JobBuilder b;
    // BM1 has kind B, a read level of 300 and no GMKSIZY. FM1 has kind F, and NOKIND has no KIND
    // item.
    b.Section(7, "BM1", "Mark.PROPERTY", {{{"KIND", "B"}}});
    b.Section(7, "BM1", "Mark.GENERIC.PROCESS",
              {{{"MarkColor", "1"}, {"MarkReadLevel", "300"}, {"MarkScanArea", "1"}, {"GMKSIZX", "1"},
                {"MarkLightingColor", "2"}}});
    b.Section(7, "FM1", "Mark.PROPERTY", {{{"KIND", "F"}}});
    b.Section(7, "NOKIND", "Mark.PROPERTY", {{{"OTHER", "B"}}});
    Load(b);
    Shapes({kShape});
    ASSERT_EQ(1, unit->AllocPlaceDeviateMarkMono(0, &rec));
    int16_t entry = -1;
    ASSERT_EQ(1, unit->SetPlaceMarkData(0, Data(7, "BM1", "Mark"), "BM1", &entry, &rec));
    EXPECT_EQ(0, entry);
    // Mark findings name the mark: a value out of range, an item missing.
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(0x5E0Fu, found[0].code);
    EXPECT_EQ((std::vector<std::string>{"BM1", "300"}), found[0].params);
    EXPECT_EQ(0x5E12u, found[1].code);  // GMKSIZY missing
    int32_t color = 0;
    unit->GetProgPDMarkLightingColor(0, &color, &rec);
    EXPECT_EQ(2, color);
    found.clear();
    // A known mark name matches regardless of case and returns its entry without reading again.
    ASSERT_EQ(1, unit->SetPlaceMarkData(0, Data(7, "BM1", "Mark"), "bm1", &entry, &rec));  // known: not read again
    EXPECT_EQ(0, entry);
    EXPECT_TRUE(found.empty());
    // FM1 is refused with entry 10 and NOKIND with entry 9.
    EXPECT_EQ(0, unit->SetPlaceMarkData(0, Data(7, "FM1", "Mark"), "FM1", &entry, &rec));
    EXPECT_EQ(10, entry);
    EXPECT_EQ(0, unit->SetPlaceMarkData(0, Data(7, "NOKIND", "Mark"), "NOKIND", &entry, &rec));
    EXPECT_EQ(9, entry);
    int16_t count = 0;
    unit->GetProgDiffPlaceDeviateMarkName(&count, &rec);
    // Only BM1 was taken, so one distinct name.
    EXPECT_EQ(1, count);
}

TEST_F(PartShapeTest, NinthDistinctMarkFails)
{
    testjob::JobBuilder b;
    for (int i = 0; i < 9; ++i) {
        const std::string m = "BM" + std::to_string(i);
        b.Section(7, m, "Mark.PROPERTY", {{{"KIND", "B"}}});
        b.Section(7, m, "Mark.GENERIC.PROCESS",
                  {{{"MarkColor", "1"}, {"MarkReadLevel", "3"}, {"MarkScanArea", "1"}, {"GMKSIZX", "1"},
                    {"GMKSIZY", "1"}}});
    }
    Load(b);
    Shapes({kShape});
    ASSERT_EQ(1, unit->AllocPlaceDeviateMarkMono(0, &rec));
    int16_t entry = -1;
    // Eight distinct B marks are taken without findings; the ninth fails with one finding.
    for (int i = 0; i < 8; ++i) {
        const std::string m = "BM" + std::to_string(i);
        ASSERT_EQ(1, unit->SetPlaceMarkData(0, Data(7, m.c_str(), "Mark"), m.c_str(), &entry, &rec));
    }
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(0, unit->SetPlaceMarkData(0, Data(7, "BM8", "Mark"), "BM8", &entry, &rec));
    EXPECT_EQ(std::vector<uint32_t>{0x5E0B}, Codes());
}

// ---- The creator's shape stage -----------------------------------------------------------------


TEST_F(PartShapeTest, CreatorStageReadsEachShapeOnce)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(0);
    // P2 names "s1", and it gets the same shape index 0 as P1's "S1", so S1 is read once. P3 gets
    // shape 1 for S2.
    SetParts(0, {{"P1", "S1"}, {"P2", "s1"}, {"P3", "S2"}});
    testjob::JobBuilder b;
    AddClean(b, "S1");
    b.Section(5, "S1", "PARTSHAPE.OVERRIDE_ZEP.PROCESS.PROCESS", {{{"PENSPD1", "50"}}});
    b.Set(5, "S1", "PARTSHAPE.GENERIC.PROCESS.PROCESS", 0, "PENCRPLF", "100");
    b.Set(5, "S1", "PARTSHAPE.GENERIC.PROCESS.PROCESS", 0, "PTPPMS", "1");
    Load(b);
    CCooCoreCrePartData* creator = CCooCoreCrePartData::GetInstance(0);
    ASSERT_NE(nullptr, creator);
    ASSERT_EQ(1, PriPrtShpDt(*creator, -1, &rec)) << std::hex << rec.ErrCode;
    int16_t shape = -1;
    parts->GetProgPartShapeIdx(1, &shape, &rec);
    EXPECT_EQ(0, shape);
    parts->GetProgPartShapeIdx(2, &shape, &rec);
    EXPECT_EQ(1, shape);
    // The override of S1 applies, giving PENSPD1 50.
    EXPECT_EQ(50, unit->RecordForTest(0)->PENSPD1);
    // S1 gets its pressure-against-motion finding after its item check; the
    // host serves S2 as an empty block, whose required items are missing.
    ASSERT_EQ(16u, found.size());
    EXPECT_EQ(0x59A8u, found[0].code);
    EXPECT_EQ(0x590Bu, found[1].code);
    EXPECT_EQ("S2", found[1].params[0]);
    // Sixteen findings, one for S1 and fifteen for S2 as in MissingRequiredItemsInCheckOrder; none
    // sets the error code.
    EXPECT_EQ(0u, rec.ErrCode);

    // The job server tells the absent block: reported with its name twice.
    fakejob::S() = {};
    fakejob::S().store = &store;
    SetKncJobApi(fakejob::Api());
    SetJobSource(0, JOB_SOURCE_SERVER);
    found.clear();
    ASSERT_EQ(1, PriPrtShpDt(*creator, 1, &rec)) << std::hex << rec.ErrCode;
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(0x2131u, found.back().code);
    EXPECT_EQ((std::vector<std::string>{"S2", "S2"}), found.back().params);
    // Every block and data the stage opened through the fake server was closed again.
    EXPECT_EQ(0u, fakejob::LeftOpen());
}

TEST_F(PartShapeTest, CreatorStageMarksOfPlacingDeviations)
{
    SetParts(0, {{"P1", "S1"}});
    testjob::JobBuilder b;
    AddClean(b, "S1");
    b.Set(5, "S1", "PARTSHAPE.GENERIC.PROCESS.PROCESS", 0, "CheckPlacingDeviations", "1");
    // BM1 is a complete kind-B mark, FM1 has kind F, and NONE has no sections at all.
    b.Set(5, "S1", "PARTSHAPE.GENERIC.PROCESS.PROCESS", 0, "CheckPlacingMark",
          "h\n1,BM1,0.1,0.1\n2,FM1,0,0\n3,NONE,0,0\n");
    b.Section(7, "BM1", "Mark.PROPERTY", {{{"KIND", "B"}}});
    b.Section(7, "BM1", "Mark.GENERIC.PROCESS",
              {{{"MarkColor", "1"}, {"MarkReadLevel", "3"}, {"MarkScanArea", "1"}, {"GMKSIZX", "1"}, {"GMKSIZY", "1"}}});
    b.Section(7, "FM1", "Mark.PROPERTY", {{{"KIND", "F"}}});
    Load(b);
    ASSERT_EQ(1, PriPrtShpDt(*CCooCoreCrePartData::GetInstance(0), -1, &rec)) << std::hex << rec.ErrCode;
    EXPECT_TRUE(found.empty()) << std::hex << found[0].code;  // the codes are reported by the part checks
    int16_t idx = -1;
    int32_t err = -1;
    // Entry 0 (BM1) gets mark index 0 and no error. Entries 1 and 2 keep their own error codes,
    // and entry 2 no mark index.
    unit->GetProgPlaceDeviateMarkIdx(0, 0, &idx, &rec);
    unit->GetProgPlaceDeviateMarkErr(0, 0, &err, &rec);
    EXPECT_EQ(0, idx);
    EXPECT_EQ(0, err);
    unit->GetProgPlaceDeviateMarkErr(0, 1, &err, &rec);
    EXPECT_EQ(0x2169, err);
    unit->GetProgPlaceDeviateMarkErr(0, 2, &err, &rec);
    EXPECT_EQ(0x216A, err);
    unit->GetProgPlaceDeviateMarkIdx(0, 2, &idx, &rec);
    EXPECT_EQ(-1, idx);
}

TEST_F(PartShapeTest, CreatorStageWithoutAnOverrideWordFails)
{
    // Unit index 2: its module was never read, so its kind is none of 1, 2, 6, 7.
    ErrRec e;
    // The pool of unit index 2 is created here, because only unit index 0 is prepared by the
    // fixture.
    ASSERT_EQ(1, CPrgAlloc::GetInstance(2)->CreatePool(&e));
    SetParts(2, {{"P1", "S1"}});
    testjob::JobBuilder b;
    AddClean(b, "S1");
    Load(b);
    CCooCoreCrePartData* creator = CCooCoreCrePartData::GetInstance(2);
    // The stage fails with 0x2101 before any shape is read, so no finding comes.
    EXPECT_EQ(0, PriPrtShpDt(*creator, -1, &rec));
    EXPECT_EQ(0x2101u, rec.ErrCode);
    EXPECT_TRUE(found.empty());
    // TearDown clears only unit index 0, so unit index 2's part numbers are cleared here.
    CUnitCorePartNum::GetInstance(2)->ClearAllPartNum(0);
}

TEST_F(PartShapeTest, CreatorStageRefusesAnEmptyShapeName)
{
    SetParts(0, {{"P1", ""}});
    testjob::JobBuilder b;
    Load(b);
    // A part number with an empty shape name makes the stage fail with 0x5901.
    EXPECT_EQ(0, PriPrtShpDt(*CCooCoreCrePartData::GetInstance(0), -1, &rec));
    EXPECT_EQ(0x5901u, rec.ErrCode);
}

// ---- The tables --------------------------------------------------------------------------------

TEST(PartShapeRows, EveryReadItemHasOneRowAndEveryRowIsRead)
{
    // Every item read, unless dropped, must point to the row found for its name. Each row must be
    // read exactly once.
    std::map<std::string, int> reads;
    for (const ShapeSection& s : PartShapeSections())
        for (const ShapeSectionItem& item : s.items)
            if (!item.dropped) {
                EXPECT_GE(item.row, 0) << item.name;
                EXPECT_EQ(PartShapeRowIndex(item.name), item.row) << item.name;
                ++reads[item.name];
            }
    for (const PartShapeRow& row : PartShapeRows()) {
        EXPECT_EQ(1, reads[row.name]) << row.name << " is read once";
        // A row that does more than store needs a finding code, a display form, and a gate or a
        // special rule. A gate other than None or Length needs a field to judge.
        if (row.need != ShapeNeed::Stored) {
            EXPECT_NE(0u, row.code) << row.name;
            EXPECT_NE(ShapeShow::None, row.show) << row.name;
            EXPECT_TRUE(row.gate != ShapeGate::None || row.special != ShapeSpecial::None) << row.name;
        }
        if (row.gate != ShapeGate::None && row.gate != ShapeGate::Length) {
            EXPECT_FALSE(std::holds_alternative<std::monostate>(row.field)) << row.name;
        }
    }
    // Thirteen sections; the fifth holds 82 items and the last 19.
    EXPECT_EQ(13u, PartShapeSections().size());
    EXPECT_EQ(82u, PartShapeSections()[4].items.size());
    EXPECT_EQ(19u, PartShapeSections()[12].items.size());
}

TEST(PartShapeRows, DefaultsOfANewRecord)
{
    PartShapeRec r;
    // A new record starts from these values, not zero, as InitPartShapeRec sets them.
    InitPartShapeRec(&r);
    EXPECT_EQ(1, r.DoPrerotationForCustomNozzle);
    EXPECT_EQ(100, r.TRANSSPEEDQ);
    EXPECT_EQ(1, r.WRNzlEnable);
    EXPECT_DOUBLE_EQ(6.7, r.PTPCRGRP);
    EXPECT_DOUBLE_EQ(30.0, r.SqueegeeHeightW36);
    EXPECT_DOUBLE_EQ(0.4, r.SlowDippingUpHeightW36);
    EXPECT_EQ(1, r.Side);
    EXPECT_EQ(1, r.MarkCameraLightingColor);
    EXPECT_EQ(0, r.MarkCameraLightingPattern);
}

}  // namespace
