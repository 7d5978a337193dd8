// The feeder checks: a module and its feeder set-up read from a job, the
// part data filled into the part units, findings read through the report observer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "JobBuilder.h"
#include "ModuleJobFixture.h"
#include "PartDataFill.h"
#include "PartDataUnits.h"
#include "UnitReadFixture.h"

namespace {

using Items = std::map<std::string, std::string>;
using testjob::Record;
using Params = std::vector<std::string>;

using testmodule::Reported;

// Builds one FEEDERSETUP record. FeederId and FeederName always overwrite any value in `more`.
// emplace keeps a caller's PartNumber, SlotAvailable, Skip or RefList and fills the rest. The
// default RefList is feederId * 10 + 1, e.g. 11001 gives "110011".
Record Slot(int feederId, const std::string& name, Record more = {})
{
    more["FeederId"] = std::to_string(feederId);
    more["FeederName"] = name;
    more.emplace("PartNumber", "P1");
    more.emplace("SlotAvailable", "1");
    more.emplace("Skip", "0");
    more.emplace("RefList", std::to_string(feederId * 10 + 1));
    return more;
}

Record Tray(int feederId, const std::string& direction = "0")
{
    Record r = Slot(feederId, "TRAY");
    // Ids whose last three digits are 900 or more get UnitPosId 9. For example, 11901 gives 901
    // and so "9", while 11201 gives 201 and gets no UnitPosId.
    if (feederId % 1000 >= 900) r["UnitPosId"] = "9";
    r["TrayDirection"] = direction;
    return r;
}

class FeederChecks : public testmodule::ModuleJobTest {
protected:
    FeederChecks() : ModuleJobTest("(null)") {}
    void TearDown() override
    {
        // The part-data tables are shared beyond one test, so all four are emptied before the base
        // teardown. Otherwise the next test's Part() would meet records left over from this one.
        partfill::SetPartNums({});
        partfill::SetShapes({});
        partfill::SetPackages({});
        partfill::SetAVLs({});
        ModuleJobTest::TearDown();
    }

    // Module 1 (type 2) with the general items, then its feeders; every
    // feeder takes part number 0 unless parts says otherwise.
    void Build(const Items& general, const std::vector<Record>& setup, std::vector<Record> avail = {})
    {
        // Without an explicit availability list, one FEEDERAVAIL record is made per setup record,
        // carrying only its feeder name, so every feeder finds its availability.
        if (avail.empty())
            for (const Record& s : setup) avail.push_back({{"FeederName", s.at("FeederName")}});
        testjob::JobBuilder b = ModuleJob(general);
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", setup);
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", avail);
        ASSERT_NO_FATAL_FAILURE(LoadModule(b));
        // This class declares its own `unit`, which hides the base fixture's member. The qualified
        // name reads the base's module unit before `unit` is pointed at the feeder unit.
        module = ModuleJobTest::unit;
        ErrRec e;
        unit = CUnitCoreFeederData::GetInstance(0);
        // Init and ClearInsideData run before CreateFeederData, so records from an earlier Build
        // in the same test are dropped and not merged.
        unit->Init();
        unit->ClearInsideData();
        ASSERT_EQ(1, unit->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        int16_t count = 0;
        unit->GetProgFeederCnt(&count, &e);
        // The assert requires every setup record given to be kept as a programmed feeder; a record
        // refused while reading would stop the test here.
        ASSERT_EQ(static_cast<int16_t>(setup.size()), count);
        // Every programmed feeder is tied to part-number index 0, the single part that Part()
        // installs.
        for (int16_t i = 0; i < count; ++i) unit->SetPrgdFdrPrtNumIndex(i, 0, &e);
        // Findings raised while reading the job are dropped, so `found` holds only what the check
        // under test reports.
        found.clear();
    }

    // One part number with its shape and package (index 0 of each).
    static void Part(const partfill::Shape& shape, const partfill::Package& package, int16_t direction = 0)
    {
        // Installs one-entry tables. The part number refers to shape 0 and package 0 by index and
        // by name, so lookups by either route reach the same records.
        partfill::PartNum p;
        p.PartNum = "P1";
        p.ShapeIndex = 0;
        p.PackageIndex = 0;
        p.Direction = direction;
        p.ShapeName = shape.ShapeName;
        p.PackageName = package.PackageName;
        partfill::SetPartNums({p});
        partfill::SetShapes({shape});
        partfill::SetPackages({package});
    }
    // The part on a tray 25 thick.
    static void ThickTrayPart()
    {
        partfill::Package thick;
        thick.PackageName = "PKT";
        thick.PackType = "Tray";
        thick.TrayThickness = 25.0;
        Part(partfill::Shape{}, thick);
    }
    std::vector<uint32_t> Codes() const { return FoundCodes(); }

    CUnitCoreModuleData* module = nullptr;
    CUnitCoreFeederData* unit = nullptr;  // the feeder unit; module is the module unit
};

TEST_F(FeederChecks, HexaFeederOnAForbiddenSubSlot)
{
    struct Case {
        int16_t revision, head;
        int slot, sub;
        bool reported;
        const char* text;
    } cases[] = {
        {3, 4, 43, 5, true, "42-6, 43-5, 43-6"},
        {3, 4, 43, 4, false, ""},
        {3, 10, 43, 4, true, "2-1, 2-2, 41-6, 42-5, 42-6, 43-3, 43-4, 43-5, 43-6"},
        {5, 10, 2, 2, true, "2-1, 2-2, 43-5, 43-6"},
        {5, 4, 43, 5, false, ""},
    };
    for (const Case& c : cases) {
        // The feeder id is 11000 + slot, so the case's slot becomes the feeder's slot number, and
        // the sub-slot comes from the extra item.
        Build({}, {Slot(11000 + c.slot, "HEXA-1", {{"SubSlot", std::to_string(c.sub)}})});
        // The module revision and head type are set after Build, so they override what the job
        // read.
        R().ModuleRevision = c.revision;
        R().HeadType1 = c.head;
        EXPECT_EQ(1, unit->CheckHexaFeederLimit(&rec));
        if (!c.reported) {
            EXPECT_TRUE(found.empty()) << c.slot << "-" << c.sub;
            continue;
        }
        ASSERT_EQ(1u, found.size()) << c.slot << "-" << c.sub;
        // Each reported case raises the same code. params[3] names the feeder's slot-sub position,
        // and params[4] lists every forbidden position for that revision and head. Revision 3 with
        // head 4 forbids 42-6, 43-5 and 43-6, so 43-5 is reported and 43-4 is not.
        EXPECT_EQ(0x5731u, found[0].code);
        ASSERT_EQ(5u, found[0].params.size());
        EXPECT_EQ("HEXA-1", found[0].params[2]);
        EXPECT_EQ(std::to_string(c.slot) + "-" + std::to_string(c.sub), found[0].params[3]);
        EXPECT_EQ(c.text, found[0].params[4]);
        // The finding reaches the observer only; the ErrRec passed in keeps code 0 and the check
        // still answers 1.
        EXPECT_EQ(0u, rec.ErrCode);
    }
}

TEST_F(FeederChecks, FeederSlotsOutsideTheRangeOfTheHead)
{
    partfill::Shape shape;
    partfill::Package package;
    Part(shape, package);
    // Feeders sit at slots 1, 20 and 45. With head 19 on revision 5, slots 1 and 45 are reported
    // and slot 20 passes.
    Build({}, {Slot(11001, "F1"), Slot(11020, "F2"), Slot(11045, "F3")});
    R().ModuleType = 2;
    R().ModuleRevision = 5;
    R().HeadType1 = 19;
    EXPECT_EQ(1, unit->CheckFeederLimit(&rec));
    ASSERT_EQ(2u, found.size());
    // The first two parameters are compared with themselves, so only the last four are pinned. The
    // first finding ends with slot 1 and then 2 and 44.
    EXPECT_EQ((Params{found[0].params[0], found[0].params[1], "NULL", "1", "2", "44"}), found[0].params);
    EXPECT_EQ("45", found[1].params[3]);
    // A pin-transcription part is not reported.
    shape.DoPinTransSeq = 1;
    Part(shape, package);
    found.clear();
    // With DoPinTransSeq set on the part's shape, the same out-of-range slots raise nothing.
    EXPECT_EQ(1, unit->CheckFeederLimit(&rec));
    EXPECT_TRUE(found.empty());
    // Head type 4 on a revision other than 3: nothing tested.
    shape.DoPinTransSeq = 0;
    Part(shape, package);
    R().HeadType1 = 4;
    // `found` is already empty from the previous step, so an empty result here shows that head 4
    // on revision 5 is not tested at all.
    EXPECT_EQ(1, unit->CheckFeederLimit(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(FeederChecks, StackedTrayNeedsFreeLevelsBelow)
{
    ThickTrayPart();
    // Level 1 of side A: no levels below at all.
    Build({{"StageType1", "6"}}, {Tray(11901)});
    R().StageType1 = 6;
    EXPECT_EQ(1, unit->CheckTrayThickness(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x572Du, found[0].code);
    // A tray at 11901 sits on level 1 of side A. With no level below it, the 25-thick tray is
    // reported.
    EXPECT_EQ((Params{"A-1", "3", "PackT"}), found[0].params);
    // Level 3 with levels 2 and 1 free passes.
    Build({{"StageType1", "6"}}, {Tray(11905)});
    R().StageType1 = 6;
    EXPECT_EQ(1, unit->CheckTrayThickness(&rec));
    EXPECT_TRUE(found.empty());
    // Level 3 with level 1 taken by an earlier tray.
    Build({{"StageType1", "6"}}, {Tray(11901), Tray(11905)});
    R().StageType1 = 6;
    EXPECT_EQ(1, unit->CheckTrayThickness(&rec));
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ((Params{"A-3", "3", "PackT"}), found[1].params);
}

// Stage type 5 numbers its levels by slot pairs without an end: levels
// beyond the 2 x 24 the check keeps are passed over, never written.
TEST_F(FeederChecks, StackedTrayLevelsBeyondTheTableArePassedOver)
{
    ThickTrayPart();
    Build({{"StageType1", "5"}}, {Tray(11901)});
    R().StageType1 = 5;
    EXPECT_EQ(1, unit->CheckTrayThickness(&rec));
    EXPECT_EQ(std::vector<uint32_t>{0x572D}, Codes());
    // Two slots make one level, so slot 60 is level 30 and slot 99 is level 50, both beyond the 24
    // levels per side that the check keeps.
    for (int id : {11960, 11999}) {  // levels 30 and 50
        SCOPED_TRACE(id);
        // The out-of-table tray is listed first. The result must stay the single level-1 finding
        // of the solo case, so that tray neither raises a finding nor takes a level.
        Build({{"StageType1", "5"}}, {Tray(id), Tray(11901)});
        R().StageType1 = 5;
        EXPECT_EQ(1, unit->CheckTrayThickness(&rec));
        EXPECT_EQ(std::vector<uint32_t>{0x572D}, Codes());  // only level 1 of the tray in range
    }
}

TEST_F(FeederChecks, RadialFeederPitchAndKind)
{
    partfill::Shape shape;
    shape.ShapeName = "RAD";
    shape.Length = 10;
    shape.Width = 12;
    partfill::Package package;
    package.PackageName = "PKR";
    package.PackType = "Radial";
    package.FeedPitch = 26;
    Part(shape, package);
    const std::vector<Record> avail{{{"FeederName", "QVGUZ-12"}, {"FdrRecogCode", "RADIAL_B1"}}};
    // Slot 11010 gives slot 10, which comes back as the first parameter. The availability record
    // gives the feeder the RADIAL_B1 recognition code.
    Build({}, {Slot(11010, "QVGUZ-12")}, avail);
    R().ModuleRevision = 3;
    R().HeadType1 = 4;
    EXPECT_EQ(1, unit->CheckRadialFeeder(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5736u, found[0].code);
    // A feed pitch of 26 on this radial feeder is reported with the pitch printed as "26mm"; a
    // pitch of 15 passes.
    EXPECT_EQ((Params{"10", "PKR", "26mm"}), found[0].params);
    package.FeedPitch = 15;
    Part(shape, package);
    found.clear();
    EXPECT_EQ(1, unit->CheckRadialFeeder(&rec));
    EXPECT_TRUE(found.empty());
    // A radial package on another feeder kind.
    Build({}, {Slot(11010, "F8MM")});
    EXPECT_EQ(1, unit->CheckRadialFeeder(&rec));
    ASSERT_EQ(1u, found.size());
    // A radial package on a feeder without a radial recognition code raises a different code from
    // the pitch finding.
    EXPECT_EQ(0x573Fu, found[0].code);
}

TEST_F(FeederChecks, TvrPartBeyondTheStrokeOfATray)
{
    partfill::Shape shape;
    shape.ShapeName = "TVR1";
    shape.Width = 8;
    shape.Length = 4;
    shape.TvrPickUpUsing = 1;
    partfill::Package package;
    package.PackageName = "PKT";
    package.PackType = "Tray";
    package.TrayColumnQty = 5;
    package.TrayRowQty = 1;
    package.TrayColumnPitch = 12;
    package.Tray1stPickupPosX = 10;
    package.TrayLength = 100;
    package.TrayWidth = 50;
    package.TrayInfo = {"11100"};
    Part(shape, package, 1);
    Build({}, {Tray(11201, "1")});
    R().ModuleType = 2;
    R().ModuleRevision = 3;
    // The tray feeder is given direction "1" and the part direction 1, and VAdvance is 0.
    R().VAdvance = 0;
    // Columns 3 and 4 lie beyond the stroke but hold nothing.
    EXPECT_EQ(1, unit->CheckTrayTVRStrokeRange(2, 11201, 0, 0, 95.0, &rec));
    EXPECT_TRUE(found.empty());
    package.TrayInfo = {"11110"};
    Part(shape, package, 1);
    EXPECT_EQ(1, unit->CheckTrayTVRStrokeRange(2, 11201, 0, 0, 95.0, &rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5745u, found[0].code);
    ASSERT_EQ(12u, found[0].params.size());
    EXPECT_EQ("90", found[0].params[1]);
    EXPECT_EQ("Yes", found[0].params[3]);
    EXPECT_EQ("4", found[0].params[10]);
    EXPECT_EQ("5", found[0].params[11]);
    // Not a TVR part: not tested.
    shape.TvrPickUpUsing = 0;
    Part(shape, package, 1);
    found.clear();
    // The TrayInfo that was reported above raises nothing once TvrPickUpUsing is 0.
    EXPECT_EQ(1, unit->CheckTrayTVRStrokeRange(2, 11201, 0, 0, 95.0, &rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(FeederChecks, SlotCentreTableGuards)
{
    double x = 0, y = 0;
    // GetSlotCenterPos is static and reads fixed tables, so no job needs to be loaded; a valid
    // lookup answers 1 and writes both coordinates.
    EXPECT_EQ(1, CUnitCoreFeederData::GetSlotCenterPos(2, 3, 2, &x, &y));
    EXPECT_DOUBLE_EQ(-436250, x);
    EXPECT_DOUBLE_EQ(-29000, y);
    // Each guarded argument out of range answers 0: a second argument of 9, a first argument of 4,
    // or a third argument of 17.
    EXPECT_EQ(0, CUnitCoreFeederData::GetSlotCenterPos(1, 9, 0, &x, &y));
    EXPECT_EQ(0, CUnitCoreFeederData::GetSlotCenterPos(4, 0, 0, &x, &y));
    EXPECT_EQ(0, CUnitCoreFeederData::GetSlotCenterPos(1, 0, 17, &x, &y));
    // The VAd variant has its own table and gives a different y for its own arguments.
    EXPECT_EQ(1, CUnitCoreFeederData::GetSlotCenterPos_VAd(1, 4, 5, &x, &y));
    EXPECT_DOUBLE_EQ(-102000, y);
}

TEST_F(FeederChecks, SkippedFeedersInUseAnswerZero)
{
    Build({}, {Slot(11001, "F1", {{"Skip", "1"}}), Slot(11002, "F2")});
    // Any feeder in use with Skip 1 makes the check answer 0. The finding names only the skipped
    // feeder's id, 11001, and not 11002.
    EXPECT_EQ(0, unit->AreThereAnySeqSkip(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x571Bu, found[0].code);
    EXPECT_EQ(Params{"11001"}, found[0].params);
}

TEST_F(FeederChecks, SupplyDirectionOfTrays)
{
    partfill::Shape shape;
    partfill::Package package;
    package.PackType = "Tray";
    Part(shape, package, 5);
    Build({}, {Slot(11003, "F1")});
    // A part direction of 5 on a tray package is reported, and params[2] carries the text "135".
    EXPECT_EQ(1, unit->CheckSupplyDirection(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5735u, found[0].code);
    EXPECT_EQ("135", found[0].params[2]);
    package.PackType = "Emboss";
    Part(shape, package, 5);
    found.clear();
    // The same direction on an Emboss package passes, so only tray packages are tested.
    EXPECT_EQ(1, unit->CheckSupplyDirection(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(FeederChecks, SqueegeeHeightSpreadOfFluxParts)
{
    struct Case {
        double high;
        bool reported;
    } cases[] = {{6000, false}, {6001, true}};
    for (const Case& c : cases) {
        partfill::PartNum a, b;
        a.ShapeIndex = 0;
        b.ShapeIndex = 1;
        // Part 0 points at shape 0 and part 1 at shape 1. Both shapes use flux.
        partfill::SetPartNums({a, b});
        partfill::Shape low, high;
        low.DoFlux = high.DoFlux = 1;
        low.SqueegeeHeight = 1000;
        high.SqueegeeHeight = c.high;
        partfill::SetShapes({low, high});
        Build({}, {Slot(11001, "F1")});
        // Heights are printed divided by 1000 with three decimals. A spread of 6000 - 1000 = 5000
        // passes, and 6001 - 1000 = 5001 is reported as "1.000" and "6.001".
        EXPECT_EQ(1, unit->CheckSqueegeeHeightReange(&rec));
        if (!c.reported) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(0x5722u, found[0].code);
        EXPECT_EQ((Params{"1.000", "6.001"}), found[0].params);
    }
}

TEST_F(FeederChecks, PartNumbersOfTheApprovedVendorListsCount)
{
    for (int n : {150, 151}) {
        partfill::AVL list;
        list.AVLName = "L1";
        // The list holds n - 1 names, 149 or 150.
        for (int i = 0; i < n - 1; ++i) list.PartNums.push_back("P" + std::to_string(i));
        partfill::SetAVLs({list});
        Build({}, {Slot(11001, "F1", {{"AVLName", "L1"}}), Slot(11002, "F2")});
        ErrRec e;
        // Ties feeder 0 to list index 0, so the check reaches the list's part numbers.
        ASSERT_EQ(1, unit->SetPrgdFdrAVLDataIndex(0, 0, &e));
        EXPECT_EQ(1, unit->PartNumData_Limit_Over(&rec));
        if (n == 150) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(0x572Fu, found[0].code);
        // With 150 names in the list, the count is reported as 151, one more than the names of the
        // list; the 149-name case passes, so 150 is still allowed.
        EXPECT_EQ(Params{"151"}, found[0].params);
    }
}

TEST_F(FeederChecks, LcrUnitBesideAnLcrFeeder)
{
    const std::vector<Record> avail{{{"FeederName", "F1"}}, {{"FeederName", "LCR-CHK"}, {"FdrAvailStyle", "LCR-UNIT"}}};
    Build({}, {Slot(11001, "F1"), Slot(11010, "LCR-CHK")}, avail);
    // The LCR-UNIT feeder at slot 10 raises nothing while the module record's LCRUnit is unset.
    EXPECT_EQ(1, unit->CheckLCRFeeder(&rec));
    EXPECT_TRUE(found.empty());
    R().LCRUnit = 1;
    // Once LCRUnit is 1, the same feeder is reported by its slot and name.
    EXPECT_EQ(1, unit->CheckLCRFeeder(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5742u, found[0].code);
    EXPECT_EQ((Params{"10", "LCR-CHK"}), found[0].params);
}

TEST_F(FeederChecks, FeederKindsAgainstTheirPackages)
{
    struct Case {
        const char* name;
        const char* recog;
        Record more;
        partfill::Package package;
        std::function<int(CUnitCoreFeederData&, ErrRec*)> check;
        uint32_t code;
        Params params;
    };
    partfill::Package noIndexing;
    noIndexing.PackageName = "PK";
    partfill::Package pitch8 = noIndexing;
    pitch8.FeedPitch = 8;
    pitch8.AssignFeederIndexingSettings = 1;
    partfill::Package tray = noIndexing;
    tray.PackType = "Tray";
    partfill::Package bulk = noIndexing;
    bulk.PackType = "bulk";
    bulk.BulkCaseType = "CASE-B";
    // Each row gives a feeder name, its recognition code, extra setup items, the package, the
    // member check to run, the expected code (0 for none) and its parameters. Rows come in pairs
    // where one changed field moves a case from reported to passing.
    const Case cases[] = {
        {"F8", "", {{"SubSlot", "2"}}, noIndexing, &CUnitCoreFeederData::CheckSubSlotIndexingSet, 0x5732,
         {"    3-2", "F8", "PK"}},
        {"F8", "", {{"SubSlot", "2"}}, pitch8, &CUnitCoreFeederData::CheckSubSlotIndexingSet, 0, {}},
        {"F8", "IDX_A0", {}, pitch8, &CUnitCoreFeederData::CheckFeedPitch, 0x5736, {"3", "PK", "8mm"}},
        {"F8", "IDX_A0", {}, noIndexing, &CUnitCoreFeederData::CheckFeedPitch, 0, {}},
        {"CASE-A", "BULK_B0", {}, tray, &CUnitCoreFeederData::CheckBulkCaseType, 0x573B, {"3", "PK", "Tray"}},
        {"CASE-A", "BULK_B0", {}, bulk, &CUnitCoreFeederData::CheckBulkCaseType, 0x573A,
         {"3", "PK", "Bulk Case type: CASE-B", "Feeder Name: CASE-A"}},
        {"CASE-B", "BULK_B0", {}, bulk, &CUnitCoreFeederData::CheckBulkCaseType, 0, {}},
        {"CASE-B", "BULK_B0", {{"GroupName", "G1"}}, bulk, &CUnitCoreFeederData::CheckGroupDeviceFeeder, 0x573C,
         {"3", "CASE-B"}},
        {"CASE-B", "", {{"GroupName", "G1"}}, bulk, &CUnitCoreFeederData::CheckGroupDeviceFeeder, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.recog + " " + std::to_string(c.code));
        partfill::Shape shape;
        Part(shape, c.package);
        // The one availability record gives the case's feeder its recognition code, so each row
        // controls the code directly.
        Build({}, {Slot(11003, c.name, c.more)}, {{{"FeederName", c.name}, {"FdrRecogCode", c.recog}}});
        // Sub-slot 2 with no indexing settings in the package is reported with the position text "
        // 3-2". pitch8 passes that check but is reported by CheckFeedPitch on the IDX_A0 feeder.
        // The tray and bulk rows raise different codes, and a grouped bulk feeder is reported only
        // when it has a recognition code.
        EXPECT_EQ(1, c.check(*unit, &rec));
        if (c.code == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(c.code, found[0].code);
        EXPECT_EQ(c.params, found[0].params);
    }
}

TEST_F(FeederChecks, PinTranscriptionAndPairModuleParts)
{
    partfill::Shape shape;
    shape.DoFlux = 1;
    shape.DoPinTransSeq = 1;
    partfill::Package package;
    Part(shape, package);
    // HeadType1 10 is set through the job's general items before the feeder data is read.
    Build({{"HeadType1", "10"}}, {Slot(11004, "F1")});
    int used = 0;
    // CheckPinTransSeq writes 1 to `used` because the part's shape asks for pin transcription.
    EXPECT_EQ(1, unit->CheckPinTransSeq(&used, &rec));
    EXPECT_EQ(1, used);
    EXPECT_TRUE(found.empty());  // head 10 transfers pins
    // The same part is reported by CheckPairModulePartData with "4", the slot of feeder 11004.
    EXPECT_EQ(1, unit->CheckPairModulePartData(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0x5730u, found[0].code);
    EXPECT_EQ(Params{"4"}, found[0].params);
    // Without part data the lookups fail.
    partfill::SetShapes({});
    // With no shapes, the check's lookup fails and it answers 0 instead of reporting.
    EXPECT_EQ(0, unit->CheckPairModulePartData(&rec));
}

}  // namespace
