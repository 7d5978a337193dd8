// Checks the production program carries itself: the part-size rules of the
// parts camera as rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "FindingRecorder.h"
#include "PartSizeRules.h"

namespace {

using testhost::Reported;

// Covers two groups of production-program checks. First, the part-size rules of the parts camera:
// partsize::Evaluate is run on built queries, and the row tables are checked for their texts.
// Second, the checks of job area 0: the ProdProgChecks fixture loads a one-module line job with
// Build, reads its line configuration, module, board and optional feeder data into the units, and
// then runs single CCooCoreProdProg steps. SetUp starts recording findings into `found` before any
// test, and TearDown stops it. Tests then change the module record through R() and shape or part
// records through Shape and Part, and compare the reported codes and parameters.
partsize::Query Q(int append, int type, int paired, int camera, int head, int revision, uint32_t x, uint32_t y,
                  double pin = 0)
{
    partsize::Query q;
    q.append = append, q.moduleType = type, q.paired = paired, q.camera = camera, q.head = head;
    // X and Y are sorted into long and short side, so the order the sizes are passed in does not
    // matter.
    q.revision = revision, q.longSide = x > y ? x : y, q.shortSide = x > y ? y : x, q.pinLength = pin;
    return q;
}

TEST(PartSizeRules, FirstMatchingRowDecides)
{
    struct Case {
        partsize::Query q;
        int fits;
        const char* trace;
        // trace is the deciding row's text, or null when the part fits; delegated marks a verdict
        // taken by another rule.
        bool delegated;
    } cases[] = {
        // unpaired K4, appended camera, high resolution, revision 2
        {Q(1, 1, 0, 3, 4, 2, 50000, 40000), 0, "Too Big Parts [K4-8/9] H", false},
        {Q(1, 1, 0, 3, 4, 2, 20000, 6000), 1, nullptr, false},
        {Q(1, 1, 0, 3, 4, 1, 16000, 7001), 0, "Too Big Parts [K4-5] H", false},
        {Q(1, 2, 0, 3, 8, 2, 10001, 1000), 0, "Too Big Parts [K7 W53_HiRes]", false},
        {Q(1, 1, 0, 3, 10, 2, 10001, 1000), 0, "Too Big Parts [K4 Q/Y56_HiRes]", false},
        {Q(1, 1, 0, 3, 4, 2, 57001, 1000), 0, "Too Big Parts [K4 L_Over] H", false},
        {Q(1, 1, 0, 3, 4, 2, 5000, 5000, 0.5), 0, "Too PinLength [Not K4 HiRes]", false},
        // no appended camera
        {Q(0, 1, 0, 1, 4, 2, 35001, 1000), 0, "Too Big Parts [Not AppendV S]", false},
        {Q(0, 1, 0, 0, 4, 2, 45000, 38000), 1, nullptr, false},
        {Q(0, 1, 0, 9, 4, 2, 45000, 38001), 0, "Too Big Parts [Not AppendV N]", false},
        {Q(0, 1, 0, 3, 4, 2, 45000, 38001), 1, nullptr, true},
        // camera 5: standard on the standard heads, wide otherwise
        {Q(0, 1, 0, 5, 4, 2, 46000, 1000), 0, "Too Big Parts [Not AppendV N]", false},
        {Q(0, 1, 0, 5, 1, 2, 74001, 1000), 0, "Too Big Parts [Not Wide]", false},
        {Q(1, 1, 0, 8, 1, 2, 9001, 1000), 0, "Too Big Parts [Not ET69]", false},
        // paired K4
        {Q(1, 1, 1, 3, 4, 2, 9000, 9000, 0.1), 0, "Too PinLength [Not K4+Pair H]", false},
        {Q(1, 1, 1, 3, 4, 2, 10001, 9000), 0, "Too Big Parts [K4+Pair H]", false},
        // ET61 and ET62
        {Q(1, 1, 0, 6, 4, 2, 150001, 1000), 0, "Too Big Parts 1 [K4] ET61", false},
        {Q(1, 1, 0, 10, 4, 2, 75000, 33000), 0, "Too Big Parts 2 [K4] ET61", false},
        {Q(1, 2, 0, 7, 8, 2, 28001, 1000), 0, "Too Big Parts [K4 W53_ET62]", false},
        {Q(1, 2, 0, 11, 4, 2, 49000, 28001), 0, "Too Big Parts [K4] ET62", false},
        {Q(1, 2, 0, 11, 4, 2, 121500, 28000), 1, nullptr, false},
        // K7: the wide gantry heads before the standard camera
        {Q(1, 2, 0, 0, 20, 2, 100001, 1000), 0, "Too Big Parts [WG]", false},
        {Q(1, 2, 0, 0, 4, 2, 180000, 32000), 1, nullptr, false},
        {Q(1, 2, 0, 0, 4, 2, 75000, 32001), 0, "Too Big Parts [K7]", false},
    };
    for (const Case& c : cases) {
        const partsize::Verdict v = partsize::Evaluate(c.q);
        const std::string at = std::to_string(c.q.longSide) + "x" + std::to_string(c.q.shortSide) + " camera " +
                               std::to_string(c.q.camera);
        EXPECT_EQ(c.fits, v.fits) << at;
        EXPECT_EQ(c.delegated, v.delegated) << at;
        // EXPECT_STREQ treats two null pointers as equal, so a null expected trace checks that no
        // row text was given.
        EXPECT_STREQ(c.trace, v.trace) << at;
    }
}

TEST(PartSizeRules, EveryRowIsReachableAndNamed)
{
    for (int i = 0; i < partsize::kRowCount; ++i) {
        const partsize::Row& r = partsize::kRows[i];
        // Rows whose limit is HRImgDivUS or HighRes carry no text of their own; every other row
        // must have one.
        const bool ownRule = r.limit == partsize::Limit::HRImgDivUS || r.limit == partsize::Limit::HighRes;
        EXPECT_EQ(ownRule, r.text == nullptr) << i;
    }
    for (int i = 0; i < partsize::kHighResRowCount; ++i) {
        // Every high-resolution row needs both its K4 and its K7 text.
        EXPECT_NE(nullptr, partsize::kHighResRows[i].textK4);
        EXPECT_NE(nullptr, partsize::kHighResRows[i].textK7);
    }
}

}  // namespace

// ---- The checks on the units of job area 0 ----

#include <map>
#include <vector>

#include "CCooCoreProdProg.h"
#include "CDataCheckEngine.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "CheckChain.h"
#include "JobBuilder.h"
#include "PartDataFill.h"
#include "UnitReadFixture.h"

namespace {

using Items = std::map<std::string, std::string>;
using Params = std::vector<std::string>;

class ProdProgChecks : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = 1;
        ErrRec e;
        // The engine is given a module list of one module numbered 1 before findings are recorded.
        engine->RunModuleList(&ex, &e);
        // From here on, findings are appended to `found`.
        testhost::RecordFindings(found);
    }
    void TearDown() override
    {
        // Recording stops before `found` is destroyed with the fixture.
        testhost::StopRecordingFindings();
        CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({});
        partfill::ClearPartData();
        UnitReadTest::TearDown();
    }

    // A module with the general items and process items, a panel of the
    // given width, and feeders "<id> <part number> <sequences> [<vendor list>]".
    void Build(const Items& general, const Items& process = {}, const std::string& panelX = "250",
               const std::vector<std::string>& feeders = {})
    {
        Items g{{"ModuleType", "601"}, {"HeadType1", "4"}, {"StageType1", "2"}, {"Nest1", "N"}};
        // Caller items override the defaults key by key; keys the caller does not name keep their
        // defaults.
        for (const auto& [k, v] : general) g[k] = v;
        Items p{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}};
        for (const auto& [k, v] : process) p[k] = v;
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "4"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        // The items go in key order, as the map keeps them.
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL", {{g.begin(), g.end()}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS", {{p.begin(), p.end()}});
        std::vector<testjob::Record> setup, avail;
        for (const std::string& f : feeders) {
            std::istringstream in(f);
            std::string id, part, avl;
            int seqs = 0;
            in >> id >> part >> seqs >> avl;
            std::string list;
            // Each feeder gets seqs references, numbered id x 10 + i and tab-separated: "11001 PA
            // 1" gives "110010".
            for (int i = 0; i < seqs; ++i) list += (i ? "\t" : "") + std::to_string(std::stoi(id) * 10 + i);
            testjob::Record r{{"FeederId", id}, {"PartNumber", part}, {"FeederName", "F8MM"},
                              {"SlotAvailable", "1"}, {"Skip", "0"}, {"RefList", list}};
            if (!avl.empty()) r["AVLName"] = avl;
            setup.push_back(r);
        }
        // Feeder sections are written only when feeders are given, and only then is feeder data
        // read.
        if (!setup.empty()) {
            avail.push_back({{"FeederName", "F8MM"}});
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", setup);
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", avail);
        }
        b.Section(8, "BOARD", "BOARD.PANEL", {{{"GPBCOX", panelX}, {"GPBCOY", "200"}, {"GPBCOTH", "1.6"}}});
        // Board 1 at the panel origin: placements keep their programmed X and Y.
        b.Section(8, "BOARD", "BOARD.BOARD", {{{"NO", "1"}, {"X", "0"}, {"Y", "0"}, {"Q", "0"}}});
        std::string error;
        ASSERT_TRUE(b.LoadInto(store, &error)) << error;
        ErrRec e;
        CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(0);
        line->ClearInsideData();
        line->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &e);
        module = CUnitCoreModuleData::GetInstance(0);
        module->Init();
        module->ClearInsideData();
        // Module data must finish with Done; the line configuration is read first.
        ASSERT_EQ(StepAnswer::Done, module->CreateModuleData(0, Data(17, "ZX", "MACHINECONFIG"), &e));
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(0);
        board->Init();
        board->ClearInsideData();
        ASSERT_EQ(1, board->CreateBoardData(0, Data(8, "BOARD", "BOARD"), &e));
        CUnitCoreFeederData* fdr = CUnitCoreFeederData::GetInstance(0);
        fdr->Init();
        fdr->ClearInsideData();
        if (!feeders.empty()) {
            // A failure prints the error code in hex.
            ASSERT_EQ(1, fdr->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        }
        core = CCooCoreProdProg::GetInstance(0);
        // Findings raised by building are dropped.
        found.clear();
    }
    // Reads the named block and creates local data from it; EXPECT rather than ASSERT lets the
    // caller go on with a handle of 0 after a failure.
    static int32_t Data(int kind, const char* block, const char* subName)
    {
        int32_t b = 0, data = 0;
        ErrRec e;
        EXPECT_EQ(1, JobIfReadBlock(-1, kind, block, subName, &b, &e));
        EXPECT_EQ(1, JobIfLocalCreateData(b, &data, &e));
        return data;
    }
    // The module record is changed in place, so a check sees the new value without the job being
    // read again.
    ModuleRec& R() { return *module->RecordForTest(); }
    std::vector<uint32_t> Codes() const
    {
        std::vector<uint32_t> c;
        for (const Reported& f : found) c.push_back(f.code);
        return c;
    }
    PartShapeRec& Shape(int16_t i) { return *CUnitCorePartShape::GetInstance(0)->MutableRecord(i); }
    PartNumRec& Part(int16_t i) { return *CUnitCorePartNum::GetInstance(0)->MutableRecord(i); }

    CUnitCoreModuleData* module = nullptr;
    CCooCoreProdProg* core = nullptr;
    std::vector<Reported> found;
    ErrRec rec;
};

PlaceSeqTestRec Placed(const char* part, double x, double q = 0, int16_t board = 1)
{
    PlaceSeqTestRec s;
    s.PartNum = part;
    // The one part number and shape of these tests resolve to index 0.
    s.PartNumIdx = s.ShpIdx = std::string(part) == "NONE" ? -1 : 0;
    s.PlacePosX = x;
    s.PlaceQ = q;
    s.BoardNum = board;
    // The reference follows the board number: board 1 gives "R1".
    std::snprintf(s.Ref, sizeof s.Ref, "R%d", board);
    return s;
}

TEST_F(ProdProgChecks, MachineProtrusionAmountsAgainstTheRoomBesideThePanel)
{
    Build({}, {{"AmountOfProtrusionL", "30.0"}});
    ASSERT_EQ(1, R().ModuleType);
    // Build reads the 601 module type as type 1; the protrusion is set on the record as well.
    R().AmountOfProtrusionL = 30.0;
    EXPECT_EQ(1, core->CheckPlacePartAmountProt(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x54C1u, found[0].code);
    EXPECT_EQ(0x00010001u, found[0].sub);
    // 30 mm on the left exceeds the room beside the 250 mm panel; the module keeps it as 30000
    // micrometres.
    EXPECT_EQ((Params{"30.000", "0.000", "250.000", "0.000", "NULL"}), found[0].params);
    EXPECT_EQ(30000, module->GetPnlEdgeProtrusionL());
    // Within the room (27.5 mm): nothing.
    found.clear();
    R().AmountOfProtrusionL = 27.5;
    EXPECT_EQ(1, core->CheckPlacePartAmountProt(&rec));
    EXPECT_TRUE(found.empty());
    // A stop offset beyond the margin leaves a negative room.
    R().AmountOfProtrusionL = 0.1;
    R().PanelStopPosOffsetForPair = 30.0;
    // A 30 mm stop offset leaves less room than even 0.1 mm.
    EXPECT_EQ(1, core->CheckPlacePartAmountProt(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x54C1u, found[0].code);
    found.clear();
    R().PanelStopPosOffsetForPair = 0;
    // Paired production on a type-2 module is exempt.
    R().AmountOfProtrusionL = 30.0;
    R().ModuleType = 2;
    R().PairedModuleProduction = 1;
    EXPECT_EQ(1, core->CheckPlacePartAmountProt(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ProdProgChecks, PlacedPartsOverThePanelEdge)
{
    Build({});
    // A part 60 mm long placed at X 2 reaches 28 mm beyond the panel's left edge (30 - 2), which
    // is the 28.000 reported.
    partfill::SetShapes({{.ShapeName = "S60", .Length = 60.0, .Width = 1.0}});
    partfill::SetPartNums({{.PartNum = "P60", .ShapeName = "S60", .ShapeIndex = 0}});
    Shape(0).Protrusion = 1;
    R().MachineOverhangSubstrateTransfer = 1;
    struct Case {
        double x;
        std::vector<uint32_t> codes;
        const char* left;
    } cases[] = {
        {2.0, {0x5C9A}, "28.000"},
        {30.0 - 0.0004 - 27.5, {}, nullptr},  // inside the room either way
    };
    for (const Case& c : cases) {
        found.clear();
        CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({Placed("P60", c.x)});
        EXPECT_EQ(1, core->CheckPlacePartAmountProt(&rec));
        EXPECT_EQ(c.codes, Codes()) << c.x;
        if (c.left) {
            EXPECT_EQ(0x00010001u, found[0].sub);
            EXPECT_EQ((Params{"1", "R1", "250.000", "0.000", c.left, "0.000", ""}), found[0].params);
        }
    }
    // Overhangs are rounded to whole micrometres.
    struct Round {
        double over;
        int32_t micrometres;
    } rounds[] = {{0.0004, 0}, {0.0005, 1}};
    for (const Round& r : rounds) {
        // The stored protrusion is reset so each round reads the value from its own check.
        module->SetPnlEdgeProtrusion(0, 0);
        // An overhang of 0.0004 mm rounds down to 0 micrometres and 0.0005 mm rounds up to 1.
        Shape(0).PTPSZBX = 2 * r.over;
        CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({Placed("P60", 0.0)});
        EXPECT_EQ(1, core->CheckPlacePartAmountProt(&rec));
        EXPECT_EQ(r.micrometres, module->GetPnlEdgeProtrusionL()) << r.over;
    }
    // A placement the part unit does not know stops the check.
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({Placed("NONE", 2.0)});
    // The "NONE" placement has part-number and shape index -1, so the check returns 0.
    EXPECT_EQ(0, core->CheckPlacePartAmountProt(&rec));
}

TEST_F(ProdProgChecks, WithoutAPanelRecordTheChainStopsAtTheProtrusionCheck)
{
    Build({});
    // Without the panel record, the chain of checks fails.
    CUnitCoreBoardData::GetInstance(0)->ClearInsideData();
    std::vector<int> steps;
    ErrRec r;
    EXPECT_EQ(0, checkchain::RunCheckChain(
                     checkchain::kRows, checkchain::kRowCount, 0, 0, &r,
                     [](const checkchain::Row& row, void* c) { static_cast<std::vector<int>*>(c)->push_back(row.step); },
                     &steps));
    ASSERT_FALSE(steps.empty());
    // The last step run is 9, the protrusion check.
    EXPECT_EQ(9, steps.back());
    // Only the low 16 bits of the error code are compared.
    EXPECT_EQ(0x5302u, r.ErrCode & 0xFFFF);
}

TEST_F(ProdProgChecks, PinCheckPartsAgainstTheCamera)
{
    Build({{"ModuleType", "101"}}, {}, "250", {"11001 PA 1", "11002 PB 1"});
    // The module record is set to type 1, revision 1 after Build.
    R().ModuleType = 1, R().ModuleRevision = 1;
    partfill::SetShapes({{.ShapeName = "SA"}, {.ShapeName = "SB"}});
    partfill::SetPartNums({{.PartNum = "PA", .ShapeName = "SA", .ShapeIndex = 0},
                           {.PartNum = "PB", .ShapeName = "SB", .ShapeIndex = 1}});
    for (int16_t i = 0; i < 2; ++i) {
        Shape(i).PTPVIFPC = 8, Shape(i).PPENCRPPQ = 1.5, Shape(i).PTPVICVT = 241;
        Part(i).MultiImageFlag = 0;
    }
    EXPECT_EQ(1, core->PriCheckPinCheckPartSize(&rec));
    // Each of the two parts raises the same three codes in the same order, PA before PB.
    EXPECT_EQ((std::vector<uint32_t>{0x54B8, 0x599D, 0x5994, 0x54B8, 0x599D, 0x5994}), Codes());
    ASSERT_EQ(6u, found.size());
    EXPECT_EQ((Params{"PA", "SA", "K4R"}), found[0].params);
    // 1.5 is printed five wide with two decimals.
    EXPECT_EQ((Params{"SA", "8", " 1.50"}), found[1].params);
    EXPECT_EQ((Params{"SB"}), found[5].params);
}

TEST_F(ProdProgChecks, BottomTwoDTraceShapesAreCounted)
{
    Build({{"HeadType1", "4"}});
    for (int n : {10, 11}) {
        std::vector<partfill::Shape> shapes(static_cast<size_t>(n));
        std::vector<partfill::PartNum> parts(static_cast<size_t>(n));
        for (int16_t i = 0; i < n; ++i) {
            parts[static_cast<size_t>(i)].ShapeIndex = i;
            parts[static_cast<size_t>(i)].ShapeName = "SHAPE" + std::to_string(i);
        }
        partfill::SetShapes(shapes);
        partfill::SetPartNums(parts);
        // Every shape is bottom side, check type 1 and checked in 2D.
        for (int16_t i = 0; i < n; ++i) Shape(i).Side = 1, Shape(i).CheckType = 1, Shape(i).DoCheck2D = 1;
        found.clear();
        EXPECT_EQ(1, core->ChkBottom2DTrace(&rec));
        if (n == 10) {
            // Ten such shapes pass; an eleventh raises 0x59AB with the count 11.
            EXPECT_TRUE(found.empty());
        } else {
            ASSERT_EQ(1u, found.size());
            EXPECT_EQ(0x59ABu, found[0].code);
            EXPECT_EQ((Params{"11"}), found[0].params);
        }
    }
}

TEST_F(ProdProgChecks, SoftClampInPairedProduction)
{
    Build({});
    R().ModuleRevision = 5, R().PairedModuleProduction = 1, R().PnlClampTorque = 1;
    EXPECT_EQ(1, core->PriChkPairModuleSoftClamp(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0xAB10u, found[0].code);
    EXPECT_EQ((Params{"Soft"}), found[0].params);
    found.clear();
    R().PnlClampTorque = 0;
    // With torque 0 the soft-clamp check is silent.
    EXPECT_EQ(1, core->PriChkPairModuleSoftClamp(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ProdProgChecks, SpecialLightingNeedsTheCapableCamera)
{
    Build({});
    partfill::SetShapes({{.ShapeName = "SL"}});
    partfill::SetPartNums({{.PartNum = "PL", .ShapeName = "SL", .ShapeIndex = 0}});
    struct Case {
        int32_t second, pin;
        int16_t mode, camera;
        int32_t support;
        std::vector<uint32_t> codes;
        Params params;
    } cases[] = {
        {256, 0, 0, 3, 0, {0xAB74}, {"", "SL", "2", "No"}},
        {256, 0, 0, 3, 1, {0xAB74}, {"", "SL", "2", "Yes"}},
        {256, 0, 0, 9, 1, {}, {}},
        {0, 256, 0, 3, 0, {}, {}},  // pin-check lighting without a pin-check mode
        {0, 256, 8, 3, 0, {0xAB74}, {"", "SL", "3", "No"}},
    };
    for (const Case& c : cases) {
        found.clear();
        Part(0).VA2ndLighting = c.second, Part(0).PinCheckLighting = c.pin;
        Shape(0).PTPVIFPC = c.mode;
        R().CAMERATYPE1 = c.camera, R().SupportsT68KVKN2Camera = c.support;
        EXPECT_EQ(1, core->PriChkPartsCameraLP(0, &rec));
        EXPECT_EQ(c.codes, Codes());
        if (!c.codes.empty()) {
            // The first parameter is not compared.
            ASSERT_EQ(4u, found[0].params.size());
            EXPECT_EQ(c.params[1], found[0].params[1]);
            EXPECT_EQ(c.params[2], found[0].params[2]);
            EXPECT_EQ(c.params[3], found[0].params[3]);
        }
    }
}

TEST_F(ProdProgChecks, SoftPickAndPlaceUnusedLeavesTheFlags)
{
    Build({});
    EXPECT_EQ(1, core->PriChkSoftPickPlace(&rec));
    // With no part using soft pick or place, both flags stay 0.
    EXPECT_EQ(0, core->SoftPickUsed());
    EXPECT_EQ(0, core->SoftPlaceUsed());
}

TEST_F(ProdProgChecks, VisionPartSizeOfTheModule)
{
    Build({{"HeadType1", "1"}});
    partfill::SetShapes({{.ShapeName = "SV"}});
    // A pick offset of 0.0125 mm counts as 12 micrometres on each side.
    Shape(0).PTPCRPUX = 0.0125, Shape(0).PTPCRPUY = 0.0125;
    struct Case {
        int16_t camera;
        uint32_t x, y;
        int fits;
    } cases[] = {
        {2, 10000, 20000, 1}, {2, 12000, 30000, 0}, {2, 13000, 13000, 0},
        // each pick offset adds 2 x 12 micrometres
        {0, 73976, 33000, 1}, {0, 73977, 33000, 0},
    };
    for (const Case& c : cases) {
        R().CAMERATYPE1 = c.camera;
        EXPECT_EQ(c.fits, core->PriIsVisionPartSize(0, 1, c.x, c.y, &rec)) << c.x << "x" << c.y;
    }
    // A module type other than 1 and 2 passes without further reading.
    R().ModuleType = 3;
    // Sizes of 500000 pass on a module type 3.
    EXPECT_EQ(1, core->PriIsVisionPartSize(0, 1, 500000, 500000, &rec));
}

TEST_F(ProdProgChecks, PinCheckModeReports)
{
    Build({{"HeadType1", "12"}});
    partfill::SetShapes({{.ShapeName = "SZ"}});
    partfill::SetPartNums({{.PartNum = "PZ", .ShapeName = "SZ", .ShapeIndex = 0}});
    struct Case {
        int16_t mode;
        int32_t acquisitions;
        const char* avl;
        std::vector<uint32_t> codes;
        const char* text;
    } cases[] = {
        {6, 1, "AVL1", {0x599A}, nullptr},
        {6, 2, nullptr, {0x599A, 0x599B}, "Bump"},
        {7, 2, "AVL1", {0x599B}, "Unknown"},
        {0, 1, nullptr, {}, nullptr},
    };
    for (const Case& c : cases) {
        found.clear();
        Shape(0).PTPVIFPC = c.mode;
        Part(0).VADirCheckAcq = c.acquisitions;
        EXPECT_EQ(1, core->PriReportPinCheckMode(0, 0, c.avl, "PZ", "SZ", &rec));
        EXPECT_EQ(c.codes, Codes()) << c.mode;
        for (const Reported& f : found) {
            // The first text is null exactly when no list name is given.
            EXPECT_EQ(c.avl == nullptr, f.nullFirst);
            EXPECT_EQ("PZ", f.params[1]);
        }
        if (c.text) {
            EXPECT_EQ(c.text, found.back().params[3]);
        }
    }
}

}  // namespace

namespace {

// Head 12: each member of a feeder's approved vendor list is reported with
// the list's name, a plain feeder's part with a null first text.
TEST_F(ProdProgChecks, PinCheckModeOfEveryListMemberOnAHeadTwelve)
{
    Build({{"HeadType1", "12"}}, {}, "250", {"11001 PA 1 AVL1", "11002 PC 1"});
    partfill::SetShapes({{.ShapeName = "SA"}, {.ShapeName = "SB"}, {.ShapeName = "SC"}});
    partfill::SetPartNums({{.PartNum = "PA", .ShapeName = "SA", .ShapeIndex = 0},
                           {.PartNum = "PB", .ShapeName = "SB", .ShapeIndex = 1},
                           {.PartNum = "PC", .ShapeName = "SC", .ShapeIndex = 2}});
    partfill::SetAVLs({{.AVLName = "AVL1", .PartNums = {"PA", "PB"}}});
    for (int16_t i = 0; i < 3; ++i) Shape(i).PTPVIFPC = 6;
    ErrRec e;
    // The members' part-number indexes, as the part-data reader links them.
    CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(0);
    // The list members PA and PB are linked to part-number indexes 0 and 1.
    ASSERT_EQ(1, lists->SetAVLPartNumIdxAtCursor({0, 0}, 0, &e));
    ASSERT_EQ(1, lists->SetAVLPartNumIdxAtCursor({0, 1}, 1, &e));
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
    // Feeder 0 is tied to list 0 and part 0; feeder 1 is tied to part index 2.
    ASSERT_EQ(1, feeders->SetPrgdFdrAVLDataIndex(0, 0, &e));
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(0, 0, &e));
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(1, 2, &e));
    EXPECT_EQ(1, core->PriCheckZ73Setting(&rec));
    // Two findings for AVL1's members come first, then one for PC on the plain feeder.
    ASSERT_EQ((std::vector<uint32_t>{0x599A, 0x599A, 0x599A}), Codes());
    EXPECT_EQ((Params{"AVL1", "PA", "SA"}), found[0].params);
    EXPECT_EQ((Params{"AVL1", "PB", "SB"}), found[1].params);
    EXPECT_TRUE(found[2].nullFirst);
    EXPECT_EQ("PC", found[2].params[1]);
}

// The place-deviate mark range: each part number in turn, over the placements
// of its shape in their order (a shape shared by two part numbers is checked
// for each of them).
TEST_F(ProdProgChecks, PlaceDeviateMarkRangeWalksEachPartsPlacementsInOrder)
{
    Build({});
    partfill::SetShapes({{.ShapeName = "SA", .Length = 2.0, .Width = 1.0},
                         {.ShapeName = "SB", .Length = 2.0, .Width = 1.0}});
    partfill::SetPartNums({{.PartNum = "PA", .ShapeName = "SA", .ShapeIndex = 0},
                           {.PartNum = "PB", .ShapeName = "SB", .ShapeIndex = 1},
                           {.PartNum = "PC", .ShapeName = "SA", .ShapeIndex = 0}});
    for (int16_t i = 0; i < 2; ++i) {
        Shape(i).CheckPlacingDeviations = 1;
        Shape(i).PlaceDeviateMarkCnt = 1;
        Shape(i).PlaceDeviateMarkPosX[0] = -10.0;  // left of the panel from every placement
        Shape(i).PlaceDeviateMarkPosY[0] = 1.0;
    }
    auto placed = [](double x, int16_t shape) {
        PlaceSeqTestRec s = Placed("P", x);
        s.ShpIdx = shape;
        return s;
    };
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest(
        {placed(1, 1), placed(2, 0), placed(3, -1), placed(4, 0), placed(5, 1), placed(6, 0)});
    EXPECT_EQ(1, core->PriCheckPlaceDeviateMarkRange(&rec));
    std::vector<std::string> visits;
    for (const testhost::Reported& f : found) {
        ASSERT_EQ(0x59F6u, f.code);
        visits.push_back(f.params[0] + " " + f.params[3]);
    }
    // The reported value rises with the placement's X: SA at 2, 4 and 6 gives -7.999, -5.999 and
    // -3.999. PC shares SA and repeats its three values.
    EXPECT_EQ((std::vector<std::string>{"SA -7.999mm", "SA -5.999mm", "SA -3.999mm",   // PA
                                        "SB -8.999mm", "SB -4.999mm",                  // PB
                                        "SA -7.999mm", "SA -5.999mm", "SA -3.999mm"}),  // PC
              visits);
}

// The shape steps reach the part-shape unit's own checks and report through them.
TEST_F(ProdProgChecks, ShapeStepsRunThePartShapeChecks)
{
    Build({});
    partfill::SetShapes({{.ShapeName = "S1", .Length = 2.0, .Width = 1.0}});
    partfill::SetPartNums({{.PartNum = "P1", .ShapeName = "S1", .ShapeIndex = 0}});
    Shape(0).CheckPlacingDeviations = 1, Shape(0).PlaceDeviateMarkCnt = 0;
    EXPECT_EQ(1, core->PriCheckPlaceDeviateMarkName(&rec));
    // Deviation checking with no marks raises 0x59F3.
    EXPECT_EQ(std::vector<uint32_t>{0x59F3}, Codes());

    found.clear();
    // A top-side 2D check of type 0.
    Shape(0).DoCheck2D = 1, Shape(0).Side = 0, Shape(0).CheckType = 0;
    EXPECT_EQ(1, core->PriCheckTop2DDSetting(&rec));
    ASSERT_EQ((std::vector<uint32_t>{0x59AA, 0xB008}), Codes());  // the shape's own finding, then the combination
    EXPECT_EQ((Params{"P1", "S1"}), found.back().params);
}

}  // namespace
