// The lane comparisons of the machine-configuration checker over fake lanes:
// preconditions, the lane-value rows, the hand-written comparisons and the
// feeder walks; findings through the report observer, lines from the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CLaneAutoToolCheck.h"
#include "CMachineConfigChecker.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "FindingRecorder.h"
#include "MachineAnswers.h"

namespace {

using testhost::Reported;

// One feeder of a fake lane. FindFeeder matches it by position, kind and sub. FeederText,
// FeederNumber, AvlCount, AvlEntry and PartNumIndexByKey match it by key through ByKey.
struct FakeFeeder {
    int position = 0, kind = 0, sub = 0;
    // Feeder() fills feederId and unitPosId from the position and kind. subSlotId is left at its
    // default, and ByKey can ignore it on its second pass.
    LaneFeederKey key;
    // FeederText answers these per field, and each is cut at 63 characters by Text. The part name
    // is also what links the feeder to a FakePart.
    std::string part, avl, group, name36, name64, pack;
    // seq starts at 1, not 0. FeederNumber answers pin, seq and recog for their fields and tray
    // for every other field.
    int32_t pin = 0, seq = 1, recog = 0, tray = 0;
    // AvlCount answers the size of this list; AvlEntry reads it with at(), so an entry index past
    // the end throws.
    std::vector<std::string> avlEntries;
};

// A part's index in FakeLane::parts is its part-number index; the feeder lookups find it by
// comparing names.
struct FakePart {
    std::string name;
    // SeparateAndReject answers separate and LcrCheck answers lcr, both for the part at that
    // index.
    int32_t separate = 0, lcr = 0;
};

// ShapeName, ShapeHeight and ShapePinLength read these by index with at().
struct FakeShape {
    std::string name;
    double height = 0, pin = 0;
};

// One lane with every value a plain field; a getter named in `failing`
// answers 0 with a unit code.
struct FakeLane final : LaneData {
    // Downloaded() answers this unchanged; SetUp sets lane[2]'s to 0, so by default only two lanes
    // are loaded.
    int32_t downloaded = 1;
    std::string jobName = "JOB", revision = "1";
    // With paletteThick 0, PanelThicknessAbovePalette answers 0 whatever panelThick is.
    double panelX = 300, panelY = 200, panelThick = 1.6, paletteThick = 0;
    // Both fixture lanes start with the same values, so a run with nothing changed reports no
    // finding; each test changes only the fields its comparison reads.
    int32_t moduleCount = 2, moduleType = 2, moduleRevision = 0, moduleKind = 1, paired = 0, head = 4, opType = 0,
            stageType = 2, camera = 0, partsCameraNone = 0, vAdvance = 0, separated = 0, sensor = 0, supports15 = 0,
            sizeNG = 0, rejectTray = 0, slotFree = 1, share = 0, highProd = 0, groupMode = 0, sysMode = 0,
            marks = 0, pins = 0;
    // While squeegeeHi is 0, SqueegeeHeightRange answers 0 and writes neither output, even if
    // squeegeeLo is set.
    double squeegeeHi = 0, squeegeeLo = 0;
    // One value per index that TrayFeederAdapter is asked for; every index is read under the
    // single failing name "Adapter".
    int32_t adapters[5] = {1, 1, 1, 1, 1};
    std::string nest1 = "N1", family = "FAM", groupText, nestUnitId = "U1", toolStation = "None";
    // The size of nicknames is the nest socket total, and the size of toolSocketTypes is the tool
    // socket total. A tool socket past the end of tools reads as an empty name.
    std::vector<std::string> nicknames, tools, toolSocketTypes;
    std::vector<FakeFeeder> feeders;
    std::vector<FakePart> parts;
    std::vector<FakeShape> shapes;
    // segments is value-initialised; the unit infos take LaneUnitInfo's own defaults and are
    // copied out whole.
    LaneSegmentInfo segments{};
    LaneUnitInfo flux, glue, lcr;
    // Keys are the names the getters pass to Value or Fail. These are sometimes shorter than the
    // getter, such as "Paired", "Sensor" or "BackupPins".
    std::set<std::string> failing;
    std::set<int> noNickname;  // sockets whose nest has no nickname (0x5505)

    // Answers 1 only for a listed name, after ErrSet writes ModuleNoRecord with sub 0 into rec.
    // Otherwise it answers 0 and leaves rec as it was.
    int Fail(const char* name, ErrRec* rec)
    {
        if (!failing.count(name)) return 0;
        ErrSet(rec, Finding::ModuleNoRecord, 0);
        return 1;
    }
    // snprintf writes at most size-1 characters plus the terminator, so each getter's size cuts a
    // longer string. For example, NestUnitId keeps 7 characters.
    static void Text(char* out, size_t size, const std::string& s)
    {
        std::snprintf(out, size, "%s", s.c_str());
    }
    // On failure out is not written and the answer is 0; otherwise the value is cast to out's
    // type, so an int member can feed a double output.
    template <class T, class U>
    int Value(const char* name, T* out, U value, ErrRec* rec)
    {
        if (Fail(name, rec)) return 0;
        *out = static_cast<T>(value);
        return 1;
    }
    // The first pass needs all three ids to match. The second ignores subSlotId, so a key that
    // differs only in sub slot still finds the first feeder with that feederId and unitPosId. It
    // returns null when neither pass matches.
    const FakeFeeder* ByKey(const LaneFeederKey& k) const
    {
        for (const FakeFeeder& f : feeders)
            if (f.key.feederId == k.feederId && f.key.unitPosId == k.unitPosId && f.key.subSlotId == k.subSlotId)
                return &f;
        for (const FakeFeeder& f : feeders)
            if (f.key.feederId == k.feederId && f.key.unitPosId == k.unitPosId) return &f;
        return nullptr;
    }

    int Downloaded() override { return downloaded; }
    // The comma expression writes the text and then answers 1; this getter and the other text
    // getters without a name cannot be made to fail through failing.
    int JobName(char* out, ErrRec*) override { return Text(out, 52, jobName), 1; }
    int Revision(char* out, ErrRec*) override { return Text(out, 12, revision), 1; }
    int PanelSizeX(double* out, ErrRec* rec) override { return Value("PanelSizeX", out, panelX, rec); }
    int PanelSizeY(double* out, ErrRec* rec) override { return Value("PanelSizeY", out, panelY, rec); }
    int Traceability(int32_t* out, ErrRec* rec) override { return Value("Traceability", out, 0, rec); }
    int PanelThickness(double* out, ErrRec* rec) override { return Value("PanelThickness", out, panelThick, rec); }
    int PaletteThickness(double* out, ErrRec* rec) override
    {
        return Value("PaletteThickness", out, paletteThick, rec);
    }
    // The test PartTooHighForDualLanes gives 7.0 - 1.0 = 6.0 here.
    double PanelThicknessAbovePalette() override { return paletteThick == 0 ? 0 : panelThick - paletteThick; }
    int ModuleCount(int32_t* out, ErrRec* rec) override { return Value("ModuleCount", out, moduleCount, rec); }
    int ModuleType(int32_t* out, ErrRec* rec) override { return Value("ModuleType", out, moduleType, rec); }
    int ModuleRevision(int32_t* out, ErrRec* rec) override { return Value("ModuleRevision", out, moduleRevision, rec); }
    int ModuleKind(int32_t* out, ErrRec* rec) override { return Value("ModuleKind", out, moduleKind, rec); }
    // Listed in failing as "Paired", not under the getter's name.
    int PairedProduction(int32_t* out, ErrRec* rec) override { return Value("Paired", out, paired, rec); }
    int HeadType(int, int32_t* out, ErrRec* rec) override { return Value("HeadType", out, head, rec); }
    int OperationType(int32_t* out, ErrRec* rec) override { return Value("OperationType", out, opType, rec); }
    int StageType(int, int32_t* out, ErrRec* rec) override { return Value("StageType", out, stageType, rec); }
    // Only a read that does not fail writes the nest name; a failing read answers 0 with out
    // untouched.
    int Nest1(char* out, ErrRec* rec) override { return Fail("Nest1", rec) ? 0 : (Text(out, 36, nest1), 1); }
    int CameraType(int, int32_t* out, ErrRec* rec) override { return Value("CameraType", out, camera, rec); }
    // These plain-int getters take no ErrRec and cannot fail.
    int PartsCameraNone() override { return partsCameraNone; }
    int VAdvance(int32_t* out, ErrRec* rec) override { return Value("VAdvance", out, vAdvance, rec); }
    int TrayFeederAdapter(int i, int32_t* out, ErrRec* rec) override { return Value("Adapter", out, adapters[i], rec); }
    int FamilyName(char* out, ErrRec*) override { return Text(out, 28, family), 1; }
    int SeparatedRejectBox(int32_t* out, ErrRec* rec) override { return Value("Separated", out, separated, rec); }
    int PanelHeightSensor(int32_t* out, ErrRec* rec) override { return Value("Sensor", out, sensor, rec); }
    int Supports1_5inchParts() override { return supports15; }
    int PanelHeightSensorFlag() override { return sizeNG; }
    int RejectTray(int32_t* out, ErrRec* rec) override { return Value("RejectTray", out, rejectTray, rec); }
    int IsRejectTraySlotFree() override { return slotFree; }
    int ShareHeadNozzles(int32_t* out, ErrRec* rec) override { return Value("Share", out, share, rec); }
    // A socket past the end of tools writes an empty string and still answers 1.
    int ToolName1(int s, char* out, ErrRec*) override
    {
        return Text(out, 36, s < static_cast<int>(tools.size()) ? tools[static_cast<size_t>(s)] : ""), 1;
    }
    int HighProductivityMode(int32_t* out, ErrRec* rec) override { return Value("HighProd", out, highProd, rec); }
    int GroupDeviceMode(int32_t* out, ErrRec* rec) override { return Value("GroupMode", out, groupMode, rec); }
    int GroupDeviceModeText(char* out, ErrRec*) override { return Text(out, 64, groupText), 1; }
    int SysMode(int32_t* out, ErrRec* rec) override { return Value("SysMode", out, sysMode, rec); }
    int NestUnitId(char* out, ErrRec*) override { return Text(out, 8, nestUnitId), 1; }
    // NestSocketTotal is the number of nicknames, so the 300-socket test answers 300 here and the
    // checker must cut it.
    int NestSocketTotal(int32_t* out, ErrRec* rec) override
    {
        return Value("SocketTotal", out, static_cast<int32_t>(nicknames.size()), rec);
    }
    // A socket listed in noNickname sets NestNoNozzle and answers 0 without writing out. Any other
    // socket is read with at(), so one past the nicknames throws.
    int NozzleNickname(int s, char* out, ErrRec* rec) override
    {
        if (noNickname.count(s)) return ErrSet(rec, Finding::NestNoNozzle, 0), 0;
        return Text(out, 16, nicknames.at(static_cast<size_t>(s))), 1;
    }
    int ToolStationNickname(char* out, ErrRec*) override { return Text(out, 36, toolStation), 1; }
    int ToolSocketTotal(int32_t* out, ErrRec* rec) override
    {
        return Value("ToolSockets", out, static_cast<int32_t>(toolSocketTypes.size()), rec);
    }
    int ToolSocketType(int s, char* out, ErrRec*) override
    {
        return Text(out, 24, toolSocketTypes.at(static_cast<size_t>(s))), 1;
    }
    // Never fails; an empty feeder list answers a count of 0.
    int FeederCount(int32_t* out, ErrRec*) override { return *out = static_cast<int32_t>(feeders.size()), 1; }
    int FeederSeqNum(int f, int32_t* out, ErrRec*) override { return *out = feeders.at(size_t(f)).seq, 1; }
    // This is a linear search of parts by the feeder's part name. A name that is not found writes
    // -1 and still answers 1, so with the default empty parts every feeder gets -1.
    int FeederPartNumIndex(int f, int32_t* out, ErrRec*) override
    {
        const std::string& part = feeders.at(static_cast<size_t>(f)).part;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].name == part) return *out = static_cast<int32_t>(i), 1;
        return *out = -1, 1;
    }
    int FeederKeyOf(int f, LaneFeederKey* out, ErrRec*) override { return *out = feeders.at(size_t(f)).key, 1; }
    // Returns the first feeder that matches all three values. With none it sets FeederNotFound,
    // answers 0 and leaves index unwritten.
    int FindFeeder(int position, int kind, int sub, int32_t* index, ErrRec* rec) override
    {
        for (size_t i = 0; i < feeders.size(); ++i)
            if (feeders[i].position == position && feeders[i].kind == kind && feeders[i].sub == sub)
                return *index = static_cast<int32_t>(i), 1;
        ErrSet(rec, Finding::FeederNotFound, 0);
        return 0;
    }
    // An unmatched key answers 0 and leaves out unwritten; a field with no case writes an empty
    // string and answers 1.
    int FeederText(LaneFeederField field, const LaneFeederKey& k, char* out, ErrRec*) override
    {
        const FakeFeeder* f = ByKey(k);
        if (!f) return 0;
        switch (field) {
        case LaneFeederField::PartNumber: Text(out, 64, f->part); break;
        case LaneFeederField::AvlName: Text(out, 64, f->avl); break;
        case LaneFeederField::GroupDevice: Text(out, 64, f->group); break;
        case LaneFeederField::FeederName36: Text(out, 64, f->name36); break;
        case LaneFeederField::FeederName64: Text(out, 64, f->name64); break;
        case LaneFeederField::PackType: Text(out, 64, f->pack); break;
        default: Text(out, 64, ""); break;
        }
        return 1;
    }
    // The chain checks three fields; any other field, including the tray field, reads tray.
    int FeederNumber(LaneFeederField field, const LaneFeederKey& k, int32_t* out, ErrRec*) override
    {
        const FakeFeeder* f = ByKey(k);
        if (!f) return 0;
        *out = field == LaneFeederField::PinTransfer   ? f->pin
               : field == LaneFeederField::SeqNumber   ? f->seq
               : field == LaneFeederField::RecogCode   ? f->recog
                                                       : f->tray;
        return 1;
    }
    // Unlike FeederPartNumIndex, a part name missing from parts answers 0 here instead of writing
    // -1.
    int PartNumIndexByKey(const LaneFeederKey& k, int32_t* out, ErrRec*) override
    {
        const FakeFeeder* f = ByKey(k);
        if (!f) return 0;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].name == f->part) return *out = static_cast<int32_t>(i), 1;
        return 0;
    }
    // An unmatched key still answers 1, with a count of 0.
    int AvlCount(const LaneFeederKey& k, int32_t* out, ErrRec*) override
    {
        const FakeFeeder* f = ByKey(k);
        return *out = f ? static_cast<int32_t>(f->avlEntries.size()) : 0, 1;
    }
    // An unmatched key writes an empty entry; a matched key with an entry past its list throws
    // from at().
    int AvlEntry(const LaneFeederKey& k, int e, char* out, ErrRec*) override
    {
        const FakeFeeder* f = ByKey(k);
        return Text(out, 64, f ? f->avlEntries.at(static_cast<size_t>(e)) : ""), 1;
    }
    int Segments(LaneSegmentInfo* out, ErrRec*) override { return *out = segments, 1; }
    int FluxUnit(LaneUnitInfo* out, ErrRec*) override { return *out = flux, 1; }
    int GlueCheckUnit(LaneUnitInfo* out, ErrRec*) override { return *out = glue, 1; }
    int LcrUnit(LaneUnitInfo* out, ErrRec*) override { return *out = lcr, 1; }
    // Only squeegeeHi decides whether a range exists. SqueegeeHeights sets both to 500 in one lane
    // and 1001 in the other.
    int SqueegeeHeightRange(double* hi, double* lo) override
    {
        if (squeegeeHi == 0) return 0;
        *hi = squeegeeHi;
        *lo = squeegeeLo;
        return 1;
    }
    int TotalPartNum(int32_t* out, ErrRec*) override { return *out = static_cast<int32_t>(parts.size()), 1; }
    // An index outside 0..size-1 sets PartNumBadIndex and answers 0; the text is never written
    // then.
    int PartNumber(int pn, char* out, ErrRec* rec) override
    {
        if (pn < 0 || pn >= static_cast<int>(parts.size())) return ErrSet(rec, Finding::PartNumBadIndex), 0;
        return Text(out, 64, parts[static_cast<size_t>(pn)].name), 1;
    }
    // Not bounds-checked like PartNumber and LcrCheck: at() throws for a bad index, and no ErrRec
    // is set.
    int SeparateAndReject(int pn, int32_t* out, ErrRec*) override
    {
        return *out = parts.at(static_cast<size_t>(pn)).separate, 1;
    }
    int LcrCheck(int pn, int32_t* out, ErrRec* rec) override
    {
        if (pn < 0 || pn >= static_cast<int>(parts.size())) return ErrSet(rec, Finding::PartNumBadIndex), 0;
        return *out = parts[static_cast<size_t>(pn)].lcr, 1;
    }
    int TotalPartShape(int32_t* out, ErrRec*) override { return *out = static_cast<int32_t>(shapes.size()), 1; }
    int ShapeName(int s, char* out, ErrRec*) override { return Text(out, 64, shapes.at(size_t(s)).name), 1; }
    int ShapeHeight(int s, double* out, ErrRec*) override { return *out = shapes.at(size_t(s)).height, 1; }
    int ShapePinLength(int s, double* out, ErrRec*) override { return *out = shapes.at(size_t(s)).pin, 1; }
    int MarkCntSum() override { return marks; }
    // Listed in failing as "BackupPins".
    int BackupPinSeqCnt(int32_t* out, ErrRec* rec) override { return Value("BackupPins", out, pins, rec); }
};

// The fixture hands three fake lanes to the checker singleton and records every finding into
// found. Run drives the whole check for a job area. Bind prepares the lanes so a test can call one
// Pri step directly.
class LaneComparisons : public testhost::CheckerTest {
protected:
    // The base SetUp runs first. The lanes are handed over and recording starts before the test
    // uses the singleton. ASSERT_NE ends the test when GetInstance gives nothing.
    void SetUp() override
    {
        CheckerTest::SetUp();
        // Dual production is the default; Triple() loads the third lane again.
        lane[2].downloaded = 0;
        CMachineConfigChecker::SetLanesForTest(&lane[0], &lane[1], &lane[2]);
        testhost::RecordFindings(found);
        checker = CMachineConfigChecker::GetInstance();
        ASSERT_NE(nullptr, checker);
    }
    // Undoes SetUp in reverse. Unbinding the lanes means the singleton keeps no pointers into this
    // fixture's lane array once the fixture is destroyed.
    void TearDown() override
    {
        testhost::StopRecordingFindings();
        CMachineConfigChecker::SetLanesForTest(nullptr, nullptr, nullptr);
        // Puts back the conveyor id that Triple() may have set.
        SetConveyorIdForTest(0);
        CheckerTest::TearDown();
    }
    // The whole check for job area `area`; the answer.
    int Run(int area = 1)
    {
        // -1 shows whether the check wrote done and ok at all; tests compare them to 1 or 0.
        done = -1;
        ok = -1;
        // rec, the findings and the host lines are all cleared, so a test that calls Run twice
        // sees only the second run's output.
        rec = ErrRec{};
        found.clear();
        testhost::Clear();
        // The area comes from the caller; done, ok and rec are written by the check, and the
        // return value is the check's answer.
        return checker->InstructMachineConfigCheck(0, area, 0, &done, &ok, &rec, 1);
    }
    // Binds the lanes for a single step.
    void Bind(int16_t stageType = 0)
    {
        // Unlike Run, Bind leaves the host lines alone and does not reset done or ok.
        found.clear();
        rec = ErrRec{};
        checker->PriBindLaneUnits(1);
        // Steps that branch on stage type see this value; tests pass 4, 7 or 13 to choose a feeder
        // walk.
        checker->SetStageTypeForTest(stageType);
    }
    // Codes come in report order, so comparing with Codes{...} checks both order and count.
    std::vector<uint32_t> FoundCodes() const
    {
        std::vector<uint32_t> c;
        for (const Reported& f : found) c.push_back(f.code);
        return c;
    }
    // Needs an exact match, leading spaces included; several tests accept either 'L' or 'I' for
    // the same text.
    bool HasLine(char kind, const std::string& text) const
    {
        for (const testhost::Line& l : testhost::Lines())
            if (l.kind == kind && l.text == text) return true;
        return false;
    }
    // Both steps are needed: conveyor id 3 together with a loaded lane[2].
    // FixedConveyorStopsJobArea2 loads lane[2] without the id and gets a stop.
    void Triple()
    {
        SetConveyorIdForTest(3);
        lane[2].downloaded = 1;
    }
    // The feederId is derived from the position, and unitPosId comes from the kind: Feeder(12,
    // "P") gives feederId 11012, kind 0, unitPosId 0 and sub 0.
    static FakeFeeder Feeder(int position, const std::string& part, int kind = 0)
    {
        FakeFeeder f;
        f.position = position;
        f.kind = kind;
        f.key.feederId = 11000 + position;
        f.key.unitPosId = kind;
        f.part = part;
        return f;
    }

    // lane[0] prints as Lane 1 and lane[1] as Lane 2, as ModuleCountMismatch's "Lane 1 : 2
    // modules" line shows.
    FakeLane lane[3];
    CMachineConfigChecker* checker = nullptr;
    std::vector<Reported> found;
    int done = -1, ok = -1;
    ErrRec rec;
};

using Codes = std::vector<uint32_t>;
using Texts = std::vector<std::string>;

// With lane[1] not loaded and area 0, the check answers 1 and marks itself done. It prints no host
// line and leaves only the skip in the trace.
TEST_F(LaneComparisons, OneJobAreaSkipsWithoutAWord)
{
    SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    lane[1].downloaded = 0;
    EXPECT_EQ(1, Run(0));
    EXPECT_EQ(1, done);
    EXPECT_TRUE(testhost::Lines().empty());
    const std::vector<std::string> trace = ChkTraceMemoryLines();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& l) {
        return l.find("Skip:InstructMachineConfigCheck") != std::string::npos;
    }));
    // The second argument 0 undoes the trace setting made at the start of the test.
    SetChkTraceMode(CHKTRACE_MODE_ON, 0);
}

// With the default lanes no finding is made, and both the OK line and the title line are printed.
TEST_F(LaneComparisons, CleanLanesPrintOkAndTheDualTitle)
{
    EXPECT_EQ(1, Run());
    EXPECT_EQ(1, ok);
    EXPECT_EQ(1, done);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(HasLine('L', "OK") || HasLine('I', "OK"));
    EXPECT_TRUE(HasLine('L', "Dual Production Check") || HasLine('I', "Dual Production Check"));
}

// One finding with the counts of lane 1 then lane 2; ok stays 1, so this mismatch alone does not
// fail the check.
TEST_F(LaneComparisons, ModuleCountMismatch)
{
    lane[0].moduleCount = 2;
    lane[1].moduleCount = 3;
    EXPECT_EQ(1, Run());
    EXPECT_EQ(Codes{0x9013}, FoundCodes());
    EXPECT_EQ((Texts{"2", "3"}), found[0].params);
    EXPECT_EQ(1, ok);
    EXPECT_TRUE(HasLine('E', "    Module Number mismatch"));
    EXPECT_TRUE(HasLine('L', "        Lane 1 : 2 modules") || HasLine('I', "        Lane 1 : 2 modules"));
}

// A lane 1 count of 0 is not used as the reference, so 0 against 3 reports nothing.
TEST_F(LaneComparisons, ModuleCountReferenceZeroIsNotTaken)
{
    lane[0].moduleCount = 0;
    lane[1].moduleCount = 3;
    Run();
    EXPECT_TRUE(found.empty());
}

// Unlike the module count, this mismatch sets ok to 0 and prints its code as a warning line.
TEST_F(LaneComparisons, HighProductivityModeDecidesOk)
{
    lane[0].highProd = 1;
    lane[1].highProd = 0;
    EXPECT_EQ(1, Run());
    ASSERT_EQ(Codes{0x857F}, FoundCodes());
    EXPECT_EQ((Texts{"1", "0"}), found[0].params);
    EXPECT_EQ(0, ok);
    EXPECT_TRUE(HasLine('W', "Warning : 857F0000"));
}

TEST_F(LaneComparisons, PanelWidthSum)
{
    struct Case {
        double a, b;
        int32_t type, revision;
        Texts expected;  // empty: no report
    };
    const Case cases[] = {
        {280.00, 280.00, 1, 0, {}},
        {280.00, 280.01, 1, 0, {" 280.00", " 280.01", " 560.00"}},
        {170.00, 170.01, 2, 4, {" 170.00", " 170.01", " 340.00"}},
        {170.00, 170.00, 2, 4, {}},
    };
    for (const Case& c : cases) {
        lane[0].panelY = c.a;
        lane[1].panelY = c.b;
        lane[1].moduleType = lane[0].moduleType = c.type;
        lane[1].moduleRevision = lane[0].moduleRevision = c.revision;
        // Bind clears found and rec before each case, so each case's findings stand alone.
        Bind();
        int stepOk = -1;
        checker->PriCheckPanelWidthSum(1, &stepOk, &rec);
        if (c.expected.empty()) {
            EXPECT_TRUE(found.empty()) << c.b;
        } else {
            ASSERT_EQ(Codes{0x93C8}, FoundCodes()) << c.b;
            EXPECT_EQ(c.expected, found[0].params);
        }
    }
}

// Differing head types alone give no finding. Equal heads with operation types 1 and 2 give
// 0x9016, with one param per lane.
TEST_F(LaneComparisons, HeadTypes)
{
    lane[0].head = 7;
    lane[1].head = 1;
    Bind();
    int stepOk = -1;
    checker->PriCheckHeadType(&stepOk, &rec);
    EXPECT_TRUE(found.empty());
    lane[0].head = lane[1].head = 1;
    lane[0].opType = 1;
    lane[1].opType = 2;
    Bind();
    checker->PriCheckHeadType(&stepOk, &rec);
    ASSERT_EQ(Codes{0x9016}, FoundCodes());
    ASSERT_EQ(2u, found[0].params.size());
    // Only the last six characters of each param are checked.
    EXPECT_TRUE(found[0].params[0].size() > 6 && found[0].params[0].substr(found[0].params[0].size() - 6) == " TypeS");
    EXPECT_TRUE(found[0].params[1].size() > 6 && found[0].params[1].substr(found[0].params[1].size() - 6) == " TypeA");
}

// Different nest names with camera 0 against 5 report nothing while lane 1 has partsCameraNone.
// Camera 2 in lane 2 gives 0x93C6.
TEST_F(LaneComparisons, NestNamesAndCamera)
{
    lane[0].nest1 = "VM78U";
    lane[1].nest1 = "vm75x";
    lane[0].head = lane[1].head = 12;
    lane[0].camera = 0;
    lane[1].camera = 5;
    lane[0].partsCameraNone = 1;
    Run();
    EXPECT_TRUE(found.empty());
    lane[1].camera = 2;
    Run();
    EXPECT_EQ(Codes{0x93C6}, FoundCodes());
}

// The difference at vector index 3 is reported one-based: sub 4 and socket "4" on both sides.
TEST_F(LaneComparisons, NicknamesDifferAtOneSocket)
{
    lane[0].nicknames = {"A", "B", "C", "D", "E"};
    lane[1].nicknames = {"A", "B", "C", "X", "E"};
    Run();
    ASSERT_EQ(Codes{0x901A}, FoundCodes());
    EXPECT_EQ(4u, found[0].sub);
    EXPECT_EQ((Texts{"4", "D", "4", "X"}), found[0].params);
}

// With equal lists the first run reports nothing.
TEST_F(LaneComparisons, FewerSocketsNeverCompareAnEarlierModulesNames)
{
    lane[0].nicknames = {"A", "B", "C"};
    lane[1].nicknames = {"A", "B", "C"};
    Run();
    EXPECT_TRUE(found.empty());
    // Lane 2's sockets 2 and 3 are gone: they compare as empty, not as the
    // names the earlier call read.
    lane[1].nicknames = {"A"};
    Run();
    // One finding per missing socket: the first for socket 2 with an empty lane 2 name, the second
    // with sub 3.
    ASSERT_EQ((Codes{0x901A, 0x901A}), FoundCodes());
    EXPECT_EQ((Texts{"2", "B", "2", ""}), found[0].params);
    EXPECT_EQ(3u, found[1].sub);
}

// Both nests have 300 sockets, but only the first 255 are compared, so only index 254 is reported,
// as sub 255.
TEST_F(LaneComparisons, SocketCountsBeyondANestAreCut)
{
    lane[0].nicknames.assign(300, "N");
    lane[1].nicknames.assign(300, "N");
    lane[1].nicknames[254] = "M";
    lane[1].nicknames[280] = "M";  // beyond the 255 sockets a nest may have
    Run();
    ASSERT_EQ(Codes{0x901A}, FoundCodes());
    EXPECT_EQ(255u, found[0].sub);
}

// The step answers its last read: a socket without a nickname at the end of
// the last lane gives 0, anywhere else the step goes on and answers 1.
TEST_F(LaneComparisons, NozzleChangerSetupAnswersItsLastRead)
{
    // Each case takes the nickname away from one socket of one lane.
    struct Case {
        int lane, socket, answer;
    };
    // Only {1, 2} reads last from the last lane's last socket, and that read answers 0.
    const Case cases[] = {{1, 2, 0}, {1, 1, 1}, {0, 2, 1}};
    for (const Case& c : cases) {
        lane[0].nicknames = lane[1].nicknames = {"A", "B", "C"};
        lane[0].noNickname.clear();
        lane[1].noNickname.clear();
        lane[c.lane].noNickname = {c.socket};
        Bind();
        int stepOk = -1;
        EXPECT_EQ(c.answer, checker->PriCheckNozzleChangerSetup(&stepOk, &rec)) << c.lane << " " << c.socket;
        ASSERT_EQ(Codes{0x901A}, FoundCodes());  // the empty nickname differs
        // The sub is the socket one-based, such as 3 for socket index 2.
        EXPECT_EQ(static_cast<uint32_t>(c.socket + 1), found[0].sub);
    }
}

// Stage type 0 is common to the lanes for an inspection head of the second
// family on a module of kind 49 (the revision does not decide).
TEST_F(LaneComparisons, StageTypeNoneAsksTheModuleKind)
{
    // Each case sets lane[0] only; lane[1] keeps its defaults.
    struct Case {
        int32_t head, kind, revision;
        int answer;
    };
    // Only head 302 on kind 49 answers 1; revision 49 with kind 1, or kind 49 with head 4, answers
    // 0.
    const Case cases[] = {{302, 49, 0, 1}, {302, 1, 49, 0}, {4, 49, 49, 0}};
    for (const Case& c : cases) {
        lane[0].head = c.head;
        lane[0].moduleKind = c.kind;
        lane[0].moduleRevision = c.revision;
        Bind(0);
        int stepOk = -1;
        EXPECT_EQ(c.answer, checker->PriCheckStageFeederSetup(&stepOk, &rec)) << c.head << " " << c.kind;
        if (c.answer == 0) {
            // The upper 16 bits of ErrCode hold the step's code.
            EXPECT_EQ(0x9011u, rec.ErrCode >> 16);
        }
    }
}

// A tray feeder whose unit position id gives its position no slot: the
// decoder's -1 never indexes the per-lane tables; it is passed over.
TEST_F(LaneComparisons, UndecodableTrayPositionsArePassedOver)
{
    lane[0].feeders = {Feeder(901, "T1", 10)};
    lane[1].feeders = {Feeder(901, "T2", 10)};
    // Setting unitPosId to 0 on every feeder overrides the kind 10 that Feeder() put there.
    for (FakeLane& l : lane)
        for (FakeFeeder& f : l.feeders) f.key.unitPosId = 0;
    Bind(7);
    SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    int stepOk = -1;
    EXPECT_EQ(1, checker->PriCheckTrayFeederSetup(&stepOk, &rec));
    // The parts T1 and T2 still give one 0x901B finding, and the step answers 1.
    EXPECT_EQ(Codes{0x901B}, FoundCodes());
    const std::vector<std::string> trace = ChkTraceMemoryLines();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& l) {
        return l.find("Tray position outside the slot table") != std::string::npos;
    }));
    SetChkTraceMode(CHKTRACE_MODE_ON, 0);
}

// Sensors 1 and 2 with equal mark counts give one 0x83C4 finding with seven params.
TEST_F(LaneComparisons, PanelHeightSensors)
{
    lane[0].sensor = 1;
    lane[1].sensor = 2;
    lane[0].marks = lane[1].marks = 2;
    Run();
    ASSERT_EQ(Codes{0x83C4}, FoundCodes());
    EXPECT_EQ((Texts{"LED", "OK", "0", "ZK7", "OK", "0", "0"}), found[0].params);
    // LED with marks beside no sensor: reported only when a lane's parts are too large.
    lane[1].sensor = 0;
    Run();
    EXPECT_TRUE(found.empty());
    // sizeNG is what PanelHeightSensorFlag answers for lane 1.
    lane[0].sizeNG = 1;
    Run();
    EXPECT_EQ(Codes{0x8132}, FoundCodes());
}

// Both lanes get one flux unit at the same position; only lane 2's type differs.
TEST_F(LaneComparisons, FluxUnits)
{
    LaneUnitInfo unit;
    unit.count = 1;
    unit.posCode = 11005;
    unit.name[0] = 'F';
    lane[0].flux = lane[1].flux = unit;
    lane[1].flux.type = 3;
    Run();
    ASSERT_EQ(Codes{0x8136}, FoundCodes());
    EXPECT_EQ("    5", found[0].params[0]);  // slot index 4, printed + 1
    // Two flux units in one lane: recorded, not reported.
    lane[1].flux = unit;
    // Lane 2 has two units; this is checked on the single step after Bind.
    lane[1].flux.count = 2;
    Bind();
    int stepOk = -1;
    checker->CheckFluxUnit(&stepOk, &rec);
    EXPECT_TRUE(found.empty());
    // The code is left in rec's upper half instead of being reported, and stepOk becomes 0.
    EXPECT_EQ(0x93CCu, rec.ErrCode >> 16);
    EXPECT_EQ(0, stepOk);
}

// Only lane 1 has an LCR unit, and both lanes have a part with lcr 1; lane 2's side is printed as
// "None".
TEST_F(LaneComparisons, LcrUnitInOneLaneOnly)
{
    lane[0].head = lane[1].head = 12;
    lane[0].parts = lane[1].parts = {{"P", 0, 1}};
    lane[0].lcr.count = 1;
    lane[0].lcr.posCode = 11010;
    Run();
    ASSERT_EQ(Codes{0x8572}, FoundCodes());
    EXPECT_EQ("None", found[0].params[2]);
}

// Reject tray 1 against 0 is not reported while lane 2's slot is free.
TEST_F(LaneComparisons, RejectTrays)
{
    lane[0].rejectTray = 1;
    lane[1].rejectTray = 0;
    Run();
    EXPECT_TRUE(found.empty());  // every reject-tray slot is free
    lane[1].slotFree = 0;
    Run();
    ASSERT_EQ(Codes{0x8135}, FoundCodes());
    EXPECT_EQ((Texts{"Yes", "No"}), found[0].params);
    // Value 2 prints as "Yes[ALL Parts]" and gives a different code from the 1-against-0 case.
    lane[1].rejectTray = 2;
    lane[1].slotFree = 1;
    Run();
    ASSERT_EQ(Codes{0x83C3}, FoundCodes());
    EXPECT_EQ((Texts{"Yes", "Yes[ALL Parts]"}), found[0].params);
}

// On module type 1, pin counts 8 and 9 give params "8", "9", "8".
TEST_F(LaneComparisons, BackupPins)
{
    lane[0].moduleType = lane[1].moduleType = 1;
    lane[0].pins = 8;
    lane[1].pins = 9;
    Run();
    ASSERT_EQ(Codes{0x93C9}, FoundCodes());
    EXPECT_EQ((Texts{"    8", "    9", "    8"}), found[0].params);
    lane[0].pins = 9;
    // Even with both lanes at 9 pins, the run reports 0x93C9 twice.
    Run();
    EXPECT_EQ((Codes{0x93C9, 0x93C9}), FoundCodes());
}

// Heights print divided by 1000 to three places: 500 becomes "0.500" and 1001 becomes "1.001". A
// lane 2 value of 1000 against 500 is not reported.
TEST_F(LaneComparisons, SqueegeeHeights)
{
    lane[0].squeegeeHi = lane[0].squeegeeLo = 500;
    lane[1].squeegeeHi = lane[1].squeegeeLo = 1001;
    Run();
    ASSERT_EQ(Codes{0x93CE}, FoundCodes());
    EXPECT_EQ((Texts{"0.500", "1.001"}), found[0].params);
    lane[1].squeegeeHi = lane[1].squeegeeLo = 1000;
    Run();
    EXPECT_TRUE(found.empty());
}

// Only lane 1 has a shape; its 20.0 height with panel 7.0 over palette 1.0 gives one 0x813C
// finding.
TEST_F(LaneComparisons, PartTooHighForDualLanes)
{
    lane[0].shapes = {{"SHP", 20.0, 0.0}};
    lane[0].panelThick = 7.0;
    lane[0].paletteThick = 1.0;
    Run();
    ASSERT_EQ(Codes{0x813C}, FoundCodes());
    EXPECT_EQ((Texts{"1", "SHP", "20.00", "0.0", "7.00", "1.00"}), found[0].params);
}

// The auto-tool step is a second singleton that reads the lanes through the bound checker; names
// differ only at the third socket.
TEST_F(LaneComparisons, AutoToolNamesDifferAtASocket)
{
    lane[0].head = 20;
    lane[1].head = 25;
    lane[0].toolStation = lane[1].toolStation = "ST";
    lane[1].toolSocketTypes = {"Tool", "Tool", "Tool"};
    lane[0].tools = {"T1", "T2", "T3"};
    lane[1].tools = {"T1", "T2", "T9"};
    Bind();
    int stepOk = -1;
    CLaneAutoToolCheck::GetInstance()->CheckAutoToolDiff(*checker, &stepOk, &rec);
    ASSERT_EQ(Codes{0x8575}, FoundCodes());
    EXPECT_EQ(3u, found[0].sub);
    EXPECT_EQ("3", found[0].params[1]);
    // Params 1 and 3 both hold the one-based socket "3".
    EXPECT_EQ("3", found[0].params[3]);
}

// Stage type 1 with position 12 holding P in lane 1 and Q in lane 2 gives four params: the
// position, then the two parts at indexes 1 and 3.
TEST_F(LaneComparisons, PartAtASlotDiffers)
{
    lane[0].stageType = lane[1].stageType = 1;
    lane[0].feeders = {Feeder(12, "P")};
    lane[1].feeders = {Feeder(12, "Q")};
    Run();
    ASSERT_EQ(Codes{0x901B}, FoundCodes());
    EXPECT_EQ(0x00101200u, found[0].sub);
    ASSERT_EQ(4u, found[0].params.size());
    EXPECT_EQ("   12", found[0].params[0]);
    EXPECT_EQ("P", found[0].params[1]);
    EXPECT_EQ("Q", found[0].params[3]);
}

// Positions 5 and 6 against 5 and 7 give 0x93C5 with "1" and "2". Single feeders at 5 and at 9
// give nothing.
TEST_F(LaneComparisons, FeederLayout)
{
    lane[0].stageType = lane[1].stageType = 1;
    lane[0].feeders = {Feeder(5, "P"), Feeder(6, "P")};
    lane[1].feeders = {Feeder(5, "P"), Feeder(7, "P")};
    Run();
    ASSERT_EQ(Codes{0x93C5}, FoundCodes());
    EXPECT_EQ((Texts{"    1", "    2"}), found[0].params);
    lane[0].feeders = {Feeder(5, "P")};
    lane[1].feeders = {Feeder(9, "P")};
    Run();
    EXPECT_TRUE(found.empty());
}

// The slot at 12 is compared and reported, then the step stops at the kind-3 trays with 0 and the
// code and sub left in rec.
TEST_F(LaneComparisons, StageType13ComparesSlotsThenStopsAtTheTrays)
{
    lane[0].feeders = {Feeder(12, "P"), Feeder(301, "T1", 3)};
    lane[1].feeders = {Feeder(12, "Q"), Feeder(301, "T2", 3)};
    Bind(13);
    int stepOk = -1;
    EXPECT_EQ(0, checker->PriCheckStageFeederSetup(&stepOk, &rec));
    EXPECT_EQ(Codes{0x901B}, FoundCodes());
    EXPECT_EQ(0x9011u, rec.ErrCode >> 16);
    EXPECT_EQ(5882u, rec.SubErrCode);
}

// Differing parts at 205 give 0x901B. Equal parts at 305 with tray 0 against 2 give 0x901D; each
// finding's sub is its position.
TEST_F(LaneComparisons, TraysOfStageType4)
{
    lane[0].feeders = {Feeder(205, "T1", 2), Feeder(305, "T3", 3)};
    lane[1].feeders = {Feeder(205, "T2", 2), Feeder(305, "T3", 3)};
    lane[1].feeders[1].tray = 2;
    Bind(4);
    int stepOk = -1;
    EXPECT_EQ(1, checker->PriCheckTrayFeederSetup(&stepOk, &rec));
    EXPECT_EQ((Codes{0x901B, 0x901D}), FoundCodes());
    EXPECT_EQ(205u, found[0].sub);
    EXPECT_EQ(305u, found[1].sub);
}

// The walk of stage type 4 moves to the second range only when position 211
// holds no feeder; a feeder there keeps it on the first range's kind.
TEST_F(LaneComparisons, TrayWalkMovesOnOnlyPastAnEmptyPosition)
{
    // The feeders at 211 hold different parts, so 211 is the position reported; the differing
    // parts at 305 are not reported.
    lane[0].feeders = {Feeder(211, "T1", 2), Feeder(305, "T3", 3)};
    lane[1].feeders = {Feeder(211, "T2", 2), Feeder(305, "T4", 3)};
    Bind(4);
    int stepOk = -1;
    EXPECT_EQ(1, checker->PriCheckTrayFeederSetup(&stepOk, &rec));
    ASSERT_EQ(Codes{0x901B}, FoundCodes());
    EXPECT_EQ(211u, found[0].sub);
    // Position 211 empty in both lanes: the second range is compared.
    lane[0].feeders.erase(lane[0].feeders.begin());
    lane[1].feeders.erase(lane[1].feeders.begin());
    Bind(4);
    EXPECT_EQ(1, checker->PriCheckTrayFeederSetup(&stepOk, &rec));
    ASSERT_EQ(Codes{0x901B}, FoundCodes());
    EXPECT_EQ(305u, found[0].sub);
}

// Lists of three and four entries give 0x93C4 with both counts. Lists of equal length give 0x93C3
// with the list name and lane 1's first differing entry, "B".
TEST_F(LaneComparisons, AvlCounts)
{
    lane[0].stageType = lane[1].stageType = 1;
    lane[0].feeders = {Feeder(12, "P")};
    lane[1].feeders = {Feeder(12, "P")};
    lane[0].feeders[0].avl = lane[1].feeders[0].avl = "AVL1";
    lane[0].feeders[0].avlEntries = {"A", "B", "C"};
    lane[1].feeders[0].avlEntries = {"A", "B", "C", "D"};
    Run();
    ASSERT_EQ(Codes{0x93C4}, FoundCodes());
    EXPECT_EQ((Texts{"AVL1", "    3", "    4"}), found[0].params);
    lane[1].feeders[0].avlEntries = {"A", "X", "C"};
    Run();
    ASSERT_EQ(Codes{0x93C3}, FoundCodes());
    EXPECT_EQ((Texts{"AVL1", "B"}), found[0].params);
}

// In three-lane mode the one finding carries one param per lane, in lane order.
TEST_F(LaneComparisons, VAdvanceReadsEveryLaneFirst)
{
    Triple();
    lane[0].vAdvance = 0;
    lane[1].vAdvance = 1;
    lane[2].vAdvance = 1;
    EXPECT_EQ(1, Run(2));
    ASSERT_EQ(Codes{0x8138}, FoundCodes());
    ASSERT_EQ(3u, found[0].params.size());
    EXPECT_EQ((Texts{"No", "Yes", "Yes"}), found[0].params);
}

// Lane 2 loaded without Triple()'s conveyor id stops area 2: the answer is 0, done is 0, the code
// and sub are in rec, and nothing is printed.
TEST_F(LaneComparisons, FixedConveyorStopsJobArea2)
{
    lane[2].downloaded = 1;
    EXPECT_EQ(0, Run(2));
    EXPECT_EQ(0, done);
    EXPECT_EQ(0x8577u, rec.ErrCode >> 16);
    EXPECT_EQ(3u, rec.SubErrCode);
    EXPECT_TRUE(testhost::Lines().empty());
}

// Paired production in both lanes on module type 2 gives 0x93CF, and the check still answers 1 and
// is marked done.
TEST_F(LaneComparisons, PairedProductionOnModuleType2IsCountedSilently)
{
    lane[1].paired = 1;
    lane[0].paired = 1;
    lane[1].moduleType = 2;
    EXPECT_EQ(1, Run());
    EXPECT_EQ(Codes{0x93CF}, FoundCodes());
    EXPECT_EQ(1, done);
}

// A failed ModuleCount read in lane 1 leaves the step's code in the upper half of ErrCode and the
// fake's unit code in the lower half.
TEST_F(LaneComparisons, ReadFailureKeepsTheUnitCode)
{
    lane[0].failing = {"ModuleCount"};
    Bind();
    int stepOk = -1;
    checker->PriCheckModuleCount(&stepOk, &rec);
    EXPECT_EQ((0x9011u << 16) | 0x5402u, rec.ErrCode);
    EXPECT_EQ(2371u, rec.SubErrCode);
}

// Every row's name and code must be unique, both functions must be set, and looking a row up by
// its name must give back that same row.
TEST_F(LaneComparisons, RowsAreWellFormed)
{
    std::set<std::string> names;
    std::set<uint32_t> codes;
    for (int i = 0; i < CMachineConfigChecker::kLaneValueRowCount; ++i) {
        const LaneValueRow& row = CMachineConfigChecker::kLaneValueRows[i];
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(codes.insert(row.code).second) << row.name;
        EXPECT_NE(nullptr, row.get) << row.name;
        EXPECT_NE(nullptr, row.text) << row.name;
        EXPECT_EQ(&row, CMachineConfigChecker::Row(row.name));
    }
}

// Cancel is set before the run and cleared right after, so TearDown and later tests are not
// cancelled. The run answers 0, and the title line is never printed.
TEST_F(LaneComparisons, HostCancelBeforeTheComparisons)
{
    testhost::SetCancel(true);
    EXPECT_EQ(0, Run());
    testhost::SetCancel(false);
    EXPECT_EQ(0, done);
    EXPECT_FALSE(HasLine('L', "Dual Production Check") || HasLine('I', "Dual Production Check"));
}

}  // namespace
