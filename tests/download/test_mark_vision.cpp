// The mark steps of the download: what each hands to the vision processor
// (seen through the recorder, which can refuse), the keys it builds, the
// single-mark placements and the panel-edge marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CCooCoreProdProg.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "DRamTestSupport.h"
#include "FixedAnswers.h"
#include "ModuleJobFixture.h"
#include "PartDataFill.h"
#include "VisionSetters.h"

namespace {

using Params = std::vector<std::string>;
using Values = std::vector<double>;

// Runs the mark steps of the production program and checks what each step registers with the
// vision processor and which findings it raises. Mark unit 0 is job area 0; through mark units 2
// and 4 the tests also reach areas 1 and 2. SetUp installs a recorder that appends each
// registration carrying values to `registered` (setter, job area, values) and answers 0 only for
// the setter named in `refuse`. A test can therefore check the values handed over, then set
// `refuse` and see the step return 0. Load must come first: it builds the module job and board
// data and re-initialises `core`. Marks then fills a mark unit, and both helpers clear `found` so
// a test sees only its own step's findings.
struct Registered {
    std::string name;
    int jobArea;
    Values values;
};

// A used mark line; name counting (SetUseFlagByMark) gives it its indexes.
MarkSeqRec Mark(const char* type, int16_t shapeInfo, const char* ref = "", int16_t board = 0, double x = 0,
                double y = 0, const char* name = "")
{
    MarkSeqRec r;
    InitMarkSeqRec(&r);
    // snprintf truncates a text longer than its field and always terminates it, so over-long names
    // are cut rather than overrun.
    std::snprintf(r.Type, sizeof r.Type, "%s", type);
    std::snprintf(r.Ref, sizeof r.Ref, "%s", ref);
    std::snprintf(r.MarkName, sizeof r.MarkName, "%s", name);
    // Shared by every call in the process, so each line built anywhere gets the next SeqId (1, 2,
    // 3, ...) and no two lines share one.
    static int32_t id = 0;
    r.SeqId = ++id;
    r.InsertOrder = 1;
    r.Class = 2;
    r.UseFlag = 1;
    r.ShapeInfoIndex = shapeInfo;
    r.BoardNum = board;
    r.PosX = x;
    r.PosY = y;
    return r;
}

// Square polygon template of a mark's wizard data.
const char kSquare[] =
    "ELEMENT,HEADER-\nUNIVF,A\nELEMENT,ALIGNMENT+\nLINETYPE,X,Y,ANGLE,HS,VF\n0,1,0,90,1,A\n0,0,1,180,1,A\n"
    "0,-1,0,270,1,A\n0,0,-1,0,1,A\n";

class MarkVisionTest : public testmodule::ModuleJobTest {
protected:
    void SetUp() override
    {
        ModuleJobTest::SetUp();
        // A registration with no values is accepted without being recorded, so object-only
        // registrations never show up in `registered`.
        SetVaRecorder([this](const VaRegistration& r) {
            if (r.values.empty()) return 1;
            registered.push_back({r.setter, r.jobArea, r.values});
            // Every other setter is answered 1, so at most one kind of registration is refused at
            // a time.
            return refuse == r.setter ? 0 : 1;
        });
    }
    void TearDown() override
    {
        // The recorder captures `this`; removing it keeps later tests from calling into a
        // destroyed fixture.
        SetVaRecorder({});
        // Units 0, 2 and 4 are the mark units these tests fill (job areas 0, 1 and 2), so each is
        // emptied along with its part data.
        for (int unit : {0, 2, 4}) {
            CUnitCoreMarkSeq::GetInstance(unit)->ClearInsideData();
            partfill::ClearPartData(unit);
        }
        CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({});
        ModuleJobTest::TearDown();
    }

    // Module 1 of a line, a panel of 250.0 x 200.0 mm and what the test adds.
    static testjob::JobBuilder Job(const testmodule::Items& general = {})
    {
        testjob::JobBuilder b = ModuleJob(general);
        b.CleanBoard();
        return b;
    }
    void Load(testjob::JobBuilder b)
    {
        ASSERT_NO_FATAL_FAILURE(LoadModule(b));
        ErrRec e;
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(0);
        board->Init();
        board->ClearInsideData();
        // The board unit is rebuilt from the kind-8 "BOARD" block for each load, so a test that
        // changed the board data does not leak it.
        ASSERT_EQ(1, board->CreateBoardData(0, Data(8, "BOARD", "BOARD"), &e));
        core = CCooCoreProdProg::GetInstance(0);
        core->Init();
        // Findings raised while loading are dropped, so only the step under test is counted.
        found.clear();
        registered.clear();
    }
    // The mark lines into the mark unit of unit, their names counted and the
    // part data of each fiducial and bad-mark name read from its mark block.
    void Marks(int unit, const std::vector<MarkSeqRec>& lines)
    {
        ErrRec e;
        // The unit's pool is created before the mark unit stores records or allocates mark
        // storage.
        CPrgAlloc::GetInstance(unit)->CreatePool(&e);
        CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(unit);
        marks->Init();
        marks->SetRecordsForTest(lines);
        ASSERT_EQ(1, marks->SetUseFlagByMark(0, &e));
        // Fiducial and bad-mark storage is allocated after the names are counted and before any
        // SetFMarkData or SetBSMarkData call fills it.
        ASSERT_EQ(1, marks->AllocFMarkMono(0, &e));
        ASSERT_EQ(1, marks->AllocBSMarkMono(0, &e));
        int16_t n = 0;
        char name[32] = {};
        // n receives the number of distinct fiducial names; each name index k is filled from the
        // kind-7 block of that name.
        marks->GetProgDiffMarkName(&n, &e);
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(1, marks->GetProgMarkName(k, name, &e));
            ASSERT_EQ(1, marks->SetFMarkData(0, Data(7, name, "Mark"), k, &e)) << name;
        }
        // n is reused for the distinct bad-mark names.
        marks->GetProgDiffBSMarkName(&n, &e);
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(1, marks->GetProgBSMarkName(k, name, &e));
            ASSERT_EQ(1, marks->SetBSMarkData(0, Data(7, name, "Mark"), k, &e)) << name;
        }
        found.clear();
    }
    // A bad mark's block with its part data.
    static void BadMarkBlock(testjob::JobBuilder& b, const char* name, const char* length = "1.2345")
    {
        // GMKSIZX and GMKSIZY are sizes in mm; the default X of 1.2345 and the Y of 0.0009 show
        // how fractions of a micrometre are dropped once registered.
        b.Section(7, name, "MARK.GENERIC.PROCESS",
                  {{{"MarkColor", "1"}, {"MarkReadLevel", "30"}, {"MarkScanArea", "1.0"}, {"GMKSIZX", length},
                    {"GMKSIZY", "0.0009"}, {"MarkShutterSpeed", "5"}, {"MarkLightingColor", "6"},
                    {"MarkLightingPattern", "7"}}});
    }
    // One placement "R1" on board 1 whose only mark is the main mark "FM1".
    static void PlaceOnMainMarkOnly()
    {
        PlaceSeqTestRec place;
        place.BoardNum = 1;
        std::snprintf(place.Ref, sizeof place.Ref, "R1");
        CUnitCorePlaceSeq* places = CUnitCorePlaceSeq::GetInstance(0);
        places->SetRecordsForTest({place});
        // Record gives a const view, so the cast writes the main-mark name into the stored
        // placement after the records are set; the field holds 32 characters.
        std::snprintf(const_cast<PlaceSeqRec*>(places->Record(0))->MainMark, 32, "FM1");
    }
    std::vector<Registered> Of(const std::string& name) const
    {
        // Keeps registration order, so tests can index the result by position.
        std::vector<Registered> out;
        for (const Registered& r : registered)
            if (r.name == name) out.push_back(r);
        return out;
    }

    CCooCoreProdProg* core = nullptr;
    std::vector<Registered> registered;
    // Setter name the recorder answers with 0; every other setter gets 1.
    std::string refuse;
};

}  // namespace

// ---- Panel-edge marks ----

TEST_F(MarkVisionTest, EdgeMarkPositionsAgainstThePanel)
{
    Load(Job());
    struct Case {
        double x, y;
        Params params;
    } cases[] = {
        {250.0, 10.0, {}},
        {0.0, 200.0, {}},
        {-0.01, 10.0, {"  -0.01", "   0.00", " 250.00", "  10.00", "   0.00", " 200.00"}},
        {10.0, 200.5, {"  10.00", "   0.00", " 250.00", " 200.50", "   0.00", " 200.00"}},
    };
    for (const Case& c : cases) {
        found.clear();
        // The sub code set on rec before the call is carried into the finding's sub field, which
        // is checked as 7 below.
        rec.SubErrCode = 7;
        // The panel is 250 x 200 mm; both edge points (250, 10) and (0, 200) count as inside, and
        // the step returns 1 even when it reports.
        EXPECT_EQ(1, core->PriChkPanelEdgeXY(c.x, c.y, &rec)) << c.x;
        if (c.params.empty()) {
            EXPECT_TRUE(found.empty()) << c.x;
            continue;
        }
        ASSERT_EQ(1u, found.size()) << c.x;
        EXPECT_EQ(0x2159u, found[0].code);
        EXPECT_EQ(7u, found[0].sub);
        // Parameters are the X and Y of the mark, then the panel's X range 0 to 250 and Y range 0
        // to 200, each printed 7 wide with two decimals.
        EXPECT_EQ(c.params, found[0].params);
        // The finding does not set an error code on rec.
        EXPECT_EQ(0u, rec.ErrCode);
    }
}

// ---- Fiducial, bad, height and place-deviate marks ----

TEST_F(MarkVisionTest, BadMarksRegisterOncePerShapeInfoIndex)
{
    testjob::JobBuilder b = Job();
    BadMarkBlock(b, "BM0");
    BadMarkBlock(b, "BM1");
    Load(b);
    // BM0 and bm0 count as one name, so the three lines give two names and two registrations.
    Marks(0, {Mark("B", 0, "R1", 1, 0, 0, "BM0"), Mark("b", 0, "R2", 2, 0, 0, "bm0"), Mark("B", 0, "R3", 3, 0, 0, "BM1")});
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(0);
    int16_t names = 0;
    marks->GetProgDiffBSMarkName(&names, &rec);
    ASSERT_EQ(2, names);
    ASSERT_EQ(1, core->PriSetBSMarkData(&rec));
    const std::vector<Registered> bad = Of(vamark::kBadMark);
    ASSERT_EQ(2u, bad.size());
    // The 1.2345 mm X length becomes 1234 micrometres and the 0.0009 mm Y length becomes 0; the
    // second value is the name's key.
    EXPECT_EQ((Values{1, 0, 1234, 0, 1, 30, 5, 6, 7}), bad[0].values);
    EXPECT_EQ(1, bad[1].values[1]);
    EXPECT_EQ(0u, rec.ErrCode);

    // A name that no "B" entry carries any more: logged, the record cleared, the step passes.
    std::snprintf(marks->Record(2)->Type, sizeof marks->Record(2)->Type, "F");
    ChkTraceReset();
    SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    registered.clear();
    EXPECT_EQ(1, core->PriSetBSMarkData(&rec));
    EXPECT_EQ(1u, Of(vamark::kBadMark).size());
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(dramtest::TraceHas("PriSetBSMarkData PrgNG15"));

    // With the bad-mark setter refused, the step fails with 0.
    refuse = vamark::kBadMark;
    EXPECT_EQ(0, core->PriSetBSMarkData(&rec));
}

TEST_F(MarkVisionTest, HeightMarkKeysStepByJobArea)
{
    Load(Job());
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(4);
    // No names are counted here; the height step reads the lines as set.
    CPrgAlloc::GetInstance(4)->CreatePool(&rec);
    marks->SetRecordsForTest({Mark("F", 64), Mark("H", 3), Mark("h", 0)});
    CCooCoreProdProg* area2 = CCooCoreProdProg::GetInstance(4);
    // Mark unit 4 is job area 2, as the jobArea checked below shows.
    ASSERT_EQ(1, area2->PriSetHMarkData(&rec));
    const std::vector<Registered> height = Of(vamark::kHeightMark);
    ASSERT_EQ(2u, height.size());
    // The "H" line with shape-info 3 gives 2075 and the "h" line with 0 gives 2072, so the key
    // moves one per shape-info index; the "F" line registers nothing.
    EXPECT_EQ(Values{2075}, height[0].values);
    EXPECT_EQ(2, height[0].jobArea);
    EXPECT_EQ(Values{2072}, height[1].values);
    refuse = vamark::kHeightMark;
    EXPECT_EQ(0, area2->PriSetHMarkData(&rec));
}

TEST_F(MarkVisionTest, PlaceDeviateKeysFollowTheBadMarks)
{
    testjob::JobBuilder b = Job();
    BadMarkBlock(b, "BM0");
    BadMarkBlock(b, "BM1");
    BadMarkBlock(b, "PD0", "2.5");
    BadMarkBlock(b, "PD1");
    // PD0 and PD1 are marked as kind "B" in their property blocks besides their process data.
    b.Section(7, "PD0", "Mark.PROPERTY", {{{"KIND", "B"}}});
    b.Section(7, "PD1", "Mark.PROPERTY", {{{"KIND", "B"}}});
    Load(b);
    // Job area 1: bad-mark keys 8 and 9, place-deviate keys from 10.
    Marks(2, {Mark("B", 0, "R1", 1, 0, 0, "BM0"), Mark("B", 0, "R2", 1, 0, 0, "BM1")});
    ErrRec e;
    // One shape "S" in unit 2 holds the place-deviate marks read below.
    partfill::SetShapes({{.ShapeName = "S"}}, 2);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(2);
    ASSERT_EQ(1, shapes->AllocPlaceDeviateMarkMono(0, &e));
    int16_t entry = -1;
    ASSERT_EQ(1, shapes->SetPlaceMarkData(0, Data(7, "PD0", "Mark"), "PD0", &entry, &e));
    ASSERT_EQ(1, shapes->SetPlaceMarkData(0, Data(7, "PD1", "Mark"), "PD1", &entry, &e));
    CCooCoreProdProg* area1 = CCooCoreProdProg::GetInstance(2);
    area1->Init();
    // Bad marks run first; the place-deviate keys 10 and 11 continue right after their keys 8 and
    // 9.
    ASSERT_EQ(1, area1->PriSetBSMarkData(&rec));
    const std::vector<Registered> bad = Of(vamark::kBadMark);
    ASSERT_EQ(2u, bad.size());
    EXPECT_EQ(8, bad[0].values[1]);
    EXPECT_EQ(9, bad[1].values[1]);
    ASSERT_EQ(1, area1->PriSetPlaceMarkData(&rec));
    const std::vector<Registered> pd = Of(vamark::kPlaceDeviateMark);
    ASSERT_EQ(2u, pd.size());
    // The 2.5 mm length of PD0 becomes 2500 micrometres and its 0.0009 mm Y becomes 0.
    EXPECT_EQ((Values{10, 1, 30, 2500, 0, 5, 6, 7}), pd[0].values);
    EXPECT_EQ(1, pd[0].jobArea);
    EXPECT_EQ(11, pd[1].values[0]);
    refuse = vamark::kPlaceDeviateMark;
    EXPECT_EQ(0, area1->PriSetPlaceMarkData(&rec));
}

// ---- Placements corrected by a single fiducial mark ----

TEST_F(MarkVisionTest, SingleMarkPlacementsAgainstTheirMark)
{
    struct Case {
        const char* markPtn;
        int16_t fiducialType;
        int16_t revision;
        uint32_t code;
        Params params;
    } cases[] = {
        {"18", 0, 4, 0, {}},
        {"0", 0, 4, 0x5C15, {"1", "R1", ""}},
        {"18", 1, 4, 0x5CA3, {"1", "R1", "", "FM1", "1"}},
        {"18", 0, 1, 0x5C8E, {"1", "R1", "", "K4R"}},
    };
    for (const Case& c : cases) {
        testjob::JobBuilder b = Job({{"ModuleType", "501"}});
        b.Section(7, "FM1", "MARK.GENERIC.PROCESS",
                  {{{"MarkPtn", c.markPtn}, {"GMKSIZA", "1.0"}, {"MarkScanArea", "1.0"},
                    {"FiducialMarkType", std::to_string(c.fiducialType)}}});
        b.Section(7, "FM1", "MARK.GENERIC.PDW", {{{"PartDataWizard", kSquare}}});
        b.Section(7, "FM2", "MARK.GENERIC.PROCESS", {{{"MarkPtn", "0"}, {"MarkScanArea", "1.0"}}});
        Load(b);
        // The revision is set on the module record after loading, so it overrides what the job
        // gave.
        R().ModuleRevision = c.revision;
        PlaceOnMainMarkOnly();
        // FM1 on boards 1 and 2 plus FM2 on board 1; the placement's main mark is FM1.
        Marks(0, {Mark("F", 0, "fm1", 1, 0, 0, "FM1"), Mark("F", 0, "fm1", 2, 0, 0, "FM1"),
                  Mark("F", 0, "FM2", 1, 0, 0, "FM2")});
        found.clear();
        ASSERT_EQ(1, core->PlaceSeqFMarkSetting(-1, &rec)) << c.markPtn;
        std::vector<testhost::Reported> placed;
        for (const testhost::Reported& f : found)
            if (f.code == 0x5C15 || f.code == 0x5CA3 || f.code == 0x5C8E) placed.push_back(f);
        if (!c.code) {
            EXPECT_TRUE(placed.empty()) << c.markPtn;
            continue;
        }
        ASSERT_EQ(1u, placed.size()) << c.code;
        EXPECT_EQ(c.code, placed[0].code);
        EXPECT_EQ(0u, placed[0].sub);
        EXPECT_EQ(c.params, placed[0].params);
    }
}

// A polygon fiducial without position lines is read twice (its vision data,
// then whether it corrects the angle): its finding is reported and counted
// once, and both answers stand.
TEST_F(MarkVisionTest, APolygonMarksFindingIsReportedOnce)
{
    testjob::JobBuilder b = Job({{"ModuleType", "501"}});
    b.Section(7, "FM1", "MARK.GENERIC.PROCESS", {{{"MarkPtn", "18"}, {"MarkScanArea", "1.0"}}});
    Load(b);
    PlaceOnMainMarkOnly();
    Marks(0, {Mark("F", 0, "FM1", 1, 0, 0, "FM1")});
    // Host text lines are cleared so the count below covers only these two calls.
    testhost::Clear();
    const int errors = engine->RunErrorCount();
    ASSERT_EQ(1, core->PriVaSetMarkData(-1, &rec));
    ASSERT_EQ(1, core->PlaceSeqFMarkSetting(-1, &rec));
    const std::vector<std::string> lines = testhost::Texts();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "E:Error : 8000DA62"));
    ASSERT_EQ(1u, found.size());  // not a polygon mark that corrects the angle
    EXPECT_EQ(0x5C15u, found[0].code);
    // Over both calls the engine's run-error count rises by exactly two.
    EXPECT_EQ(errors + 2, engine->RunErrorCount());
}

// ---- Panel-edge mark step ----

TEST_F(MarkVisionTest, EdgeMarksPerConveyor)
{
    Load(Job());
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(0);
    // Four lines: "E" at X 10, an "F" line, "e" at X 250 and "E" at X 500.
    const std::vector<MarkSeqRec> three = {Mark("E", 0, "", 0, 10.0, 5.0), Mark("F", 0), Mark("e", 0, "", 0, 250.0, 5.0),
                                           Mark("E", 0, "", 0, 500.0, 5.0)};
    struct Case {
        int16_t conveyor, count;
        int step;
        std::vector<double> parts;  // product-area part of each registration (-1: not looked at)
    } cases[] = {
        {1, 1, 1, {0}},
        {1, 2, 0, {}},
        {2, 2, 1, {-1, -1, -1}},
        {2, 3, 0, {}},
        {1, 0, 1, {}},
    };
    for (const Case& c : cases) {
        R().ConveyorType = c.conveyor;
        marks->SetRecordsForTest(three);
        marks->SetEdgeMarkCountForTest(c.count);
        registered.clear();
        found.clear();
        EXPECT_EQ(c.step, core->PriSetEMarkData(&rec)) << c.conveyor << " " << c.count;
        const std::vector<Registered> edges = Of(vamark::kPanelEdge);
        ASSERT_EQ(c.parts.size(), edges.size());
        for (size_t k = 0; k < edges.size(); ++k) {
            // Parts of -1 are not compared.
            if (c.parts[k] < 0) continue;
            EXPECT_EQ(c.parts[k], edges[k].values[2]) << k;
        }
    }
    // The registration's values: positions and lengths in micrometres.
    R().ConveyorType = 1;
    marks->SetRecordsForTest({Mark("E", 0, "", 0, 250.0, 0.0005)});
    marks->SetEdgeMarkCountForTest(1);
    registered.clear();
    ASSERT_EQ(1, core->PriSetEMarkData(&rec));
    ASSERT_EQ(1u, Of(vamark::kPanelEdge).size());
    const Values v = Of(vamark::kPanelEdge)[0].values;
    EXPECT_EQ(1, v[0]);  // the module under check
    // X of 250 mm becomes 250000 micrometres; the Y of 0.0005 mm gives 0.
    EXPECT_EQ(250000, v[3]);
    EXPECT_EQ(0, v[4]);
    EXPECT_EQ(250000, v[10]);
    EXPECT_TRUE(found.empty());
    refuse = vamark::kPanelEdge;
    EXPECT_EQ(0, core->PriSetEMarkData(&rec));
}

// On a long conveyor each panel-edge mark takes the first product area that
// holds its X (counted from 0); a mark in neither area takes part 0.
TEST_F(MarkVisionTest, LongConveyorEdgeMarksTakeTheirProductAreaPart)
{
    Load(Job());
    R().ConveyorType = 2;
    // Panel 250: area 1 is 0 to 92, area 2 is 158 to 250.
    R().PanelStopPosOffsetForPair = -300.0;
    R().PanelStopPosOffsetForPair2 = 300.0;
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(0);
    marks->SetRecordsForTest({Mark("E", 0, "", 0, 200.0, 5.0), Mark("e", 0, "", 0, 50.0, 5.0),
                              Mark("E", 0, "", 0, 125.0, 5.0)});
    marks->SetEdgeMarkCountForTest(2);
    ErrRec e;
    double lo = 0, hi = 0;
    // Each query answers 0 yet fills the bounds checked next: area 1 ends at 92 mm and area 2
    // starts at 158 mm.
    EXPECT_EQ(0, marks->IsRangeXProductArea(2, 1, &lo, &hi, &e));
    EXPECT_DOUBLE_EQ(92.0, hi);
    EXPECT_EQ(0, marks->IsRangeXProductArea(2, 2, &lo, &hi, &e));
    EXPECT_DOUBLE_EQ(158.0, lo);
    registered.clear();
    ASSERT_EQ(1, core->PriSetEMarkData(&rec));
    const std::vector<Registered> edges = Of(vamark::kPanelEdge);
    ASSERT_EQ(3u, edges.size());
    // X 200 lies in area 2, giving part 1; X 50 lies in area 1, giving part 0; X 125 lies between
    // them and gets part 0.
    EXPECT_EQ(1, edges[0].values[2]);  // area 2
    EXPECT_EQ(0, edges[1].values[2]);  // area 1
    EXPECT_EQ(0, edges[2].values[2]);  // neither
    EXPECT_EQ(200000, edges[0].values[3]);
    EXPECT_EQ(125000, edges[2].values[3]);
}

// ---- Label marks ----

// Each label line hands its shape-info index, 2D code type, scan area in
// micrometres, shutter speed and lighting to the vision processor; a refusal
// ends the step with 0.
TEST_F(MarkVisionTest, LabelMarksRegisterTheirReadingConditions)
{
    testjob::JobBuilder b = Job();
    b.Section(7, "LM", "MARK.GENERIC.PROCESS",
              {{{"MarkPtn", "2"}, {"MarkCellSize", "0.5"}, {"PnlidMarkScanAreaX", "4.5"},
                {"PnlidMarkScanAreaY", "3.2505"}, {"MarkShutterSpeed", "100"}, {"MarkLightingColor", "2"},
                {"MarkLightingPattern", "3"}}});
    Load(b);
    std::vector<VaLabelMark> labels;
    // Shadows the fixture's `refuse`; this test answers with its own recorder.
    bool refuse = false;
    SetVaRecorder([&](const VaRegistration& r) {
        // Only registrations from that setter carrying an object are captured; the rest are
        // answered 1 untouched.
        if (std::string(r.setter) != "NozzleShapeUpdateStub" || !r.object) return 1;
        labels.push_back(*static_cast<const VaLabelMark*>(r.object));
        return refuse ? 0 : 1;
    });
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(0);
    ErrRec e;
    // The "L" line follows an "F" line; its name LM is filled at label index 0 after the label
    // storage is allocated.
    marks->SetRecordsForTest({Mark("F", 0, "F1", 0, 5.0, 5.0, "FM"), Mark("L", 0, "L1", 0, 20.0, 10.0, "LM")});
    ASSERT_EQ(1, marks->SetUseFlagByMark(0, &e));
    ASSERT_EQ(1, marks->AllocLMarkMono(0, &e));
    ASSERT_EQ(1, marks->SetLMarkData(0, Data(7, "LM", "Mark"), 0, &e));
    ASSERT_EQ(1, core->PriVaSetLMarkData(&rec));
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(0, labels[0].shapeInfoIndex);
    EXPECT_EQ(1u, labels[0].codeType);  // MarkPtn 2, stored less one
    EXPECT_EQ(4500, labels[0].scanAreaX);
    EXPECT_EQ(3250, labels[0].scanAreaY);  // the fraction of a micrometre cut off
    EXPECT_EQ(100, labels[0].shutterSpeed);
    EXPECT_EQ(2, labels[0].lightingColor);
    EXPECT_EQ(3, labels[0].lightingPattern);
    refuse = true;
    EXPECT_EQ(0, core->PriVaSetLMarkData(&rec));
}

// ---- Glue-check marks ----

GlueSeqRec Glue(int32_t type, const char* mark, int16_t applyCheck = 0)
{
    GlueSeqRec r;
    InitGlueSeqRec(&r);
    r.Type = type;
    r.ApplyCheck = applyCheck;
    std::snprintf(r.MarkName, sizeof r.MarkName, "%s", mark);
    return r;
}

TEST_F(MarkVisionTest, GlueMarksRegisterOncePerName)
{
    Load(Job());
    CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(0);
    // GM1 and gm1 share a name, GM2 appears with types 0 and 1, and one line has no name.
    const std::vector<GlueSeqRec> seqs = {Glue(2, "GM1"), Glue(2, "gm1"), Glue(0, "GM2"), Glue(2, ""),
                                          Glue(1, "GM2")};
    struct Case {
        int16_t head, doApply, apply;
        std::vector<Values> values;
    } cases[] = {
        {4, 0, 0, {{1, 0, 0, 0}}},
        {4, 1, 1, {{1, 0, 0, 0}, {1, 2, 1, 0}}},
        {102, 0, 0, {{1, 0, 0, 0}, {1, 2, 1, 0}}},
    };
    for (const Case& c : cases) {
        R().HeadType1 = c.head;
        R().DoApplyCheck = c.doApply;
        std::vector<GlueSeqRec> recs = seqs;
        // Every line gets the same ApplyCheck for the case.
        for (GlueSeqRec& g : recs) g.ApplyCheck = c.apply;
        glue->SetRecordsForTest(recs);
        registered.clear();
        ASSERT_EQ(1, core->PriSetGMarkData(&rec)) << c.head;
        std::vector<Values> got;
        for (const Registered& r : Of(vamark::kGlueMark)) got.push_back(r.values);
        EXPECT_EQ(c.values, got) << c.head;
    }
    refuse = vamark::kGlueMark;
    EXPECT_EQ(0, core->PriSetGMarkData(&rec));
    // TearDown leaves the glue unit alone, so its records are emptied here.
    glue->SetRecordsForTest({});
}

TEST_F(MarkVisionTest, GlueRegistryWithoutNamesRefusesAQuery)
{
    Load(Job());
    CUnitCoreGlueSeq::GetInstance(0)->SetRecordsForTest({});
    int already = -1;
    // With no glue names, a query for key 0 without an output succeeds.
    ASSERT_EQ(1, core->PriIsAlreadyRegistered(0, 0, nullptr, &rec));
    // Any other query fails with 0x2101 and leaves the output untouched.
    EXPECT_EQ(0, core->PriIsAlreadyRegistered(1, 3, &already, &rec));
    EXPECT_EQ(0x2101u, rec.ErrCode);
    EXPECT_EQ(-1, already);
}

TEST_F(MarkVisionTest, FiducialNamesNeedAFiducialEntry)
{
    testjob::JobBuilder b = Job();
    b.Section(7, "FM1", "MARK.GENERIC.PROCESS", {{{"MarkPtn", "0"}, {"GMKSIZA", "1.0"}, {"MarkScanArea", "1.0"}}});
    Load(b);
    Marks(0, {Mark("F", 0, "R1", 1, 0, 0, "FM1")});
    EXPECT_EQ(1, core->PriVaSetMarkData(-1, &rec));
    // The name registers under its key (job area x 32 + name index); a refusal fails the step.
    ASSERT_EQ(1u, Of(vamark::kFiducialMark).size());
    EXPECT_EQ(0, Of(vamark::kFiducialMark)[0].jobArea);
    // The last value handed over for FM1 is 0.
    EXPECT_EQ(0.0, Of(vamark::kFiducialMark)[0].values.back());
    refuse = vamark::kFiducialMark;
    ChkTraceReset();
    SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    EXPECT_EQ(0, core->PriVaSetMarkData(-1, &rec));
    EXPECT_TRUE(dramtest::TraceHas("PriVaSetMarkData PrgNG5"));
    // Cleared so the next failure comes from the mark letter alone.
    refuse.clear();
    // Only a lower-case "y" entry carries the name: not a fiducial letter.
    std::snprintf(CUnitCoreMarkSeq::GetInstance(0)->Record(0)->Type, 4, "y");
    ChkTraceReset();
    SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    EXPECT_EQ(0, core->PriVaSetMarkData(-1, &rec));
    EXPECT_TRUE(dramtest::TraceHas("PriVaSetMarkData PrgNG3-3"));
}
