// Module checks of parts and placements: the part-size pass, parts placed
// before, coplanarity and part-sensor parts, the TVR stand. Part data and
// placements come from records the tests fill in; findings through the
// report observer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "CheckChain.h"
#include "CodeText.h"
#include "JobBuilder.h"
#include "ModuleJobFixture.h"
#include "ModulePartSizeTables.h"
#include "PartDataFill.h"
#include "PartDataUnits.h"
#include "PosCode.h"
#include "UnitReadFixture.h"

namespace {

using Items = std::map<std::string, std::string>;
using Params = std::vector<std::string>;
using Codes = std::vector<uint32_t>;

// Part data as a test gives it; the Load functions fill the part units of
// job area 0 with it.
struct PartNumRow {
    // Names and labels are copied into fixed char arrays by Put, so text longer than the target
    // array is cut to fit.
    std::string PartNum, ShapeName, PackageName, BarcodeLabel;
    // ShapeIndex and PackageIndex are copied as given; LoadParts does not check that they point at
    // loaded shape or package rows.
    int16_t ShapeIndex = -1, PackageIndex = 0;
    int16_t Direction = 0;
    double MaxLength = 0, MaxWidth = 0;
    int16_t LCRCheck = 0, LCRCheckType = 0;
    // These are micrometres, unlike the millimetre doubles above: 800 here is 0.8 mm and 40000 is
    // 40 mm.
    int32_t VASizeX = 0, VASizeY = 0;  // micrometres
    int32_t Copla3DNarrowLead = 0, UpsideDownCheck = 0, SkewCheck = 0;
    // These are held as int32_t but copied into narrower fields where the record needs it:
    // UpsideDownCheck and UseTVRStand are cast to int16_t in LoadParts.
    int32_t VASRImageMode = 0, VAMultiImageFlag = 0, UseTVRStand = 0;
};

// Shape data under readable names; LoadShapes maps each field onto the shape record's own field
// names, so a new field here does nothing until it is copied there.
struct PartShapeRow {
    std::string ShapeName, NzlName;
    // Millimetres. Length, Width, Height and PinLength become the record's body X, body Y, height
    // and pin length fields.
    double Length = 0, Width = 0, Height = 0, PinLength = 0;
    double PickOffsetX = 0, PickOffsetY = 0, PickOffsetZ = 0, TrayPickOffsetZ = 0, ActualPickupBodyHeight = 0;
    double NzlMinDiameter = 0, NzlMaxDiameter = 0;
    int16_t DumpPosition = 0;
    int32_t DoFlux = 0, DoPickupFdrChk = 0, DoPinTransSeq = 0;
    uint8_t IsPushSeq = 0;
    int32_t PartHeightCheck = 0, PlaceCheck = 0, DoDippingCheck = 0, VisionType = 0;
    int32_t TvrPickUpUsing = 0, TvrPlaceUsing = 0;
    // HeightTolerance is a double here but is truncated to int16_t in the record, so 0.9 becomes
    // 0.
    double HeightTolerance = 0, PickOffsetAngle = 0, AngleTolerance = 0;
    int32_t DoPlacePrecisionPriority = 0, PinCheckMode = 0, SoftPickMode = 0, SoftPlaceMode = 0;
    int32_t SlowDippingHeightMode = 0, TransportSpeedType = 0;
    // DoBottom2DCheck and DoBottom2DTrace do not have fields of their own in the record;
    // LoadShapes turns them into a side, a check type and a check flag.
    int32_t TvrSkipMarkCheck = 0, TvrChkDir = 0, Copla = 0, DoBottom2DCheck = 0, DoBottom2DTrace = 0;
};

// Package data as a test gives it; LoadPackages copies it into package record i of job area 0.
struct PackageRow {
    std::string PackageName, PackType, BulkCaseType;
    // NumberOfSlotsOccupied starts at 1 and the other counts at 0, so a default PackageRow{} takes
    // one slot.
    int16_t FeedPitch = 0, TrayColumnQty = 0, TrayRowQty = 0, TrayType = 0, NumberOfSlotsOccupied = 1;
    double TrayWidth = 0, TrayLength = 0, TrayColumnPitch = 0, TrayRowPitch = 0, TrayThickness = 0;
    double Tray1stPickupPosX = 0, Tray1stPickupPosY = 0;
    int32_t AssignFeederIndexingSettings = 0, DoTrayCollisionCheck = 0, DoPairParts = 0;
};

// Copies text into a fixed array of N chars with snprintf, which cuts longer text to N-1
// characters and always ends it with a null.
template <size_t N>
void Put(char (&out)[N], const std::string& text)
{
    std::snprintf(out, N, "%s", text.c_str());
}

// Replaces every part-number record of job area 0 with rows, in order, so row i becomes record i.
// An empty vector still clears and allocates zero records; TearDown uses that to empty the unit.
void LoadParts(const std::vector<PartNumRow>& rows)
{
    CUnitCorePartNum* unit = CUnitCorePartNum::GetInstance(0);
    // The clear runs before the allocation so that records from the previous Build cannot survive
    // beside the new ones.
    unit->ClearAllPartNum(0);
    ErrRec e;
    // A failed ASSERT leaves only this function, so the caller goes on and the later expectations
    // report the missing data.
    ASSERT_EQ(1, unit->AllocPartNumMono(0, static_cast<int>(rows.size()), &e));
    for (size_t i = 0; i < rows.size(); ++i) {
        const PartNumRow& w = rows[i];
        PartNumRec* r = unit->MutableRecord(static_cast<int>(i));
        ASSERT_NE(nullptr, r);
        // Comma expressions only group the copies on one line; each Put runs in order, as a
        // separate statement would.
        Put(r->PartNum, w.PartNum), Put(r->ShapeName, w.ShapeName), Put(r->PackageName, w.PackageName);
        Put(r->BarcodeLabel, w.BarcodeLabel);
        r->ShapeIndex = w.ShapeIndex, r->PackageIndex = w.PackageIndex, r->Direction = w.Direction;
        r->MaxLength = w.MaxLength, r->MaxWidth = w.MaxWidth;
        r->LCRCheck = w.LCRCheck, r->LCRCheckType = w.LCRCheckType;
        // The micrometre sizes go straight into the part record's VA size fields without any unit
        // change.
        r->VAPartSizeX = w.VASizeX, r->VAPartSizeY = w.VASizeY;
        r->CoplaNarrowLeadMode3D = w.Copla3DNarrowLead;
        r->UpsideDownCheck = static_cast<int16_t>(w.UpsideDownCheck), r->SkewCheck = w.SkewCheck;
        r->SRImageMode = w.VASRImageMode, r->MultiImageFlag = w.VAMultiImageFlag;
        r->UseTVRStand = static_cast<int16_t>(w.UseTVRStand);
    }
}

// Replaces the shape records of job area 0 with rows, so row i becomes shape index i, which is
// what PartNumRow::ShapeIndex refers to.
void LoadShapes(const std::vector<PartShapeRow>& rows)
{
    CUnitCorePartShape* unit = CUnitCorePartShape::GetInstance(0);
    unit->ClearAllPartShape();
    // An empty list stops after the clear and never reaches the allocation, so LoadShapes({}) only
    // empties the unit.
    if (rows.empty()) return;
    ErrRec e;
    ASSERT_EQ(1, unit->AllocPartShapeMono(0, static_cast<int16_t>(rows.size()), &e));
    for (size_t i = 0; i < rows.size(); ++i) {
        const PartShapeRow& w = rows[i];
        // The test accessor returns a const record; the cast is what lets this loader fill it in.
        auto* r = const_cast<PartShapeRec*>(unit->RecordForTest(static_cast<int16_t>(i)));
        ASSERT_NE(nullptr, r);
        Put(r->ShapeName, w.ShapeName), Put(r->PENNZN, w.NzlName);
        r->PTPSZBX = w.Length, r->PTPSZBY = w.Width, r->PTPMNH = w.Height, r->PTPSZAPL = w.PinLength;
        r->PTPCRPUX = w.PickOffsetX, r->PTPCRPUY = w.PickOffsetY, r->PTPCRPUZ = w.PickOffsetZ;
        r->PCCTRPOZ = w.TrayPickOffsetZ, r->PTPCRCLH = w.ActualPickupBodyHeight;
        r->PENNMI = w.NzlMinDiameter, r->PENNMA = w.NzlMaxDiameter;
        r->PTPCRRPT = w.DumpPosition, r->PENFCFD = w.DoFlux, r->DoPickupFdrChk = w.DoPickupFdrChk;
        r->DoPinTranscriptionSeq = static_cast<uint8_t>(w.DoPinTransSeq), r->IsPushSequence = w.IsPushSeq;
        r->AUTOHEIGHTCHK = w.PartHeightCheck, r->PTPCRPLC = w.PlaceCheck, r->DoDippingCheck = w.DoDippingCheck;
        r->PTPVICVT = static_cast<int16_t>(w.VisionType);
        r->TvrPickUpUsing = w.TvrPickUpUsing, r->TvrPlaceUsing = w.TvrPlaceUsing;
        // Truncates toward zero: a tolerance of 1.7 is stored as 1.
        r->PARTHEIGHTTOL = static_cast<int16_t>(w.HeightTolerance);
        r->PPENCRPPQ = w.PickOffsetAngle, r->PTPTLPQ = w.AngleTolerance;
        r->DoPlacePrecisionPriority = w.DoPlacePrecisionPriority;
        r->PTPVIFPC = static_cast<int16_t>(w.PinCheckMode);
        r->SoftPickMode = static_cast<int16_t>(w.SoftPickMode), r->SoftPlaceMode = static_cast<int16_t>(w.SoftPlaceMode);
        r->SlowDippingHeightMode = static_cast<int16_t>(w.SlowDippingHeightMode);
        r->TRANSSPEEDTYP = static_cast<int16_t>(w.TransportSpeedType);
        r->TvrSkipMarkCheck = w.TvrSkipMarkCheck, r->TvrChkDir = w.TvrChkDir, r->PTPCOC = w.Copla;
        // The bottom 2D fields are set only when one of the two switches is on; otherwise the
        // record keeps its zeroed defaults. Trace wins over check: trace 2 with check 1 gives
        // CheckType 1 and DoCheck2D 2, while check 1 alone gives CheckType 0 and DoCheck2D 1.
        if (w.DoBottom2DCheck || w.DoBottom2DTrace) {
            r->Side = 1;
            r->CheckType = w.DoBottom2DTrace ? 1 : 0;
            r->DoCheck2D = w.DoBottom2DTrace ? w.DoBottom2DTrace : w.DoBottom2DCheck;
        }
    }
}

// Allocates rows.size() package records and fills record i from row i. Unlike the other two
// loaders it clears nothing before allocating, and an empty list still reaches the allocation.
void LoadPackages(const std::vector<PackageRow>& rows)
{
    CUnitCorePartPackage* unit = CUnitCorePartPackage::GetInstance(0);
    ErrRec e;
    ASSERT_EQ(1, unit->AllocatePartPackage(0, static_cast<int>(rows.size()), &e));
    for (size_t i = 0; i < rows.size(); ++i) {
        const PackageRow& w = rows[i];
        PackageRec* r = unit->MutableRecord(static_cast<int>(i));
        ASSERT_NE(nullptr, r);
        Put(r->PackageName, w.PackageName), Put(r->PackType, w.PackType), Put(r->BulkCaseType, w.BulkCaseType);
        r->FeedPitch = w.FeedPitch, r->TrayColumnQty = w.TrayColumnQty, r->TrayRowQty = w.TrayRowQty;
        r->TrayType = w.TrayType, r->NumberOfSlotsOccupied = w.NumberOfSlotsOccupied;
        r->TrayWidth = w.TrayWidth, r->TrayLength = w.TrayLength, r->TrayColumnPitch = w.TrayColumnPitch;
        r->TrayRowPitch = w.TrayRowPitch, r->TrayThickness = w.TrayThickness;
        r->Tray1stPickupPosX = w.Tray1stPickupPosX, r->Tray1stPickupPosY = w.Tray1stPickupPosY;
        r->AssignFeederIndexingSettings = w.AssignFeederIndexingSettings;
        r->DoTrayCollisionCheck = w.DoTrayCollisionCheck, r->DoPairComponents = w.DoPairParts;
    }
}

using testmodule::Reported;

PlaceSeqTestRec Part(double sizeX, double sizeY, double height = 0.5, int32_t holder = 101)
{
    PlaceSeqTestRec s;
    // Adding 0.5 before the cast rounds to the nearest micrometre instead of truncating, so a size
    // such as 12.1 cannot come out one micrometre short.
    s.VASizeX = static_cast<uint32_t>(sizeX * 1000 + 0.5);
    s.VASizeY = static_cast<uint32_t>(sizeY * 1000 + 0.5);
    s.Height = height;
    s.HolderNum = holder;
    s.BoardNum = 1;
    std::snprintf(s.Ref, sizeof s.Ref, "R1");
    s.PartNum = "PN1";
    s.ShapeName = "SH1";
    return s;
}

// Fixture for the module part checks. Build loads a module job and the board and feeder data, then
// installs the placements. Part data is loaded separately with the Load functions, after Build.
// The members placeFeederId, placeAVLName and manyInOne are read by Build, so they must be set
// before it is called.
class ModulePartChecks : public testmodule::ModuleJobTest {
protected:
    // Empties the placement, part, shape and package units before the base teardown, so no test
    // inherits another test's records through these per-area instances.
    void TearDown() override
    {
        CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({});
        LoadParts({});
        LoadShapes({});
        LoadPackages({});
        ModuleJobTest::TearDown();
    }

    // A kind-2 module with the general items, a panel of 1.6 mm on a palette
    // (none when empty), and one feeder supplying the placements.
    void Build(const Items& general, const std::vector<PlaceSeqTestRec>& placements = {},
               const std::string& palette = "", const char* lineType = "ZEP", const std::string& panel = "1.6",
               const std::vector<std::string>& conveyors = {})
    {
        // The general items become the module's own settings. The line type changes the module
        // kind: the TVR stand test gets kind 6 from "OTHER".
        testjob::JobBuilder b = ModuleJob(general, {}, lineType);
        std::vector<testjob::Record> setup, avail;
        if (!placements.empty()) {
            std::string list;
            // The reference list is tab-separated, numbered from 110011 upwards: three placements
            // give "110011\t110012\t110013".
            for (size_t i = 0; i < placements.size(); ++i) list += (i ? "\t" : "") + std::to_string(110011 + i);
            // Every placement is supplied by this single feeder, whose id tests can change through
            // placeFeederId before calling Build.
            setup.push_back({{"FeederId", placeFeederId}, {"PartNumber", "PN1"}, {"FeederName", "F8MM"},
                             {"SlotAvailable", "1"}, {"Skip", "0"}, {"RefList", list}});
            if (!placeAVLName.empty()) setup.back()["AVLName"] = placeAVLName;
            avail.push_back({{"FeederName", "F8MM"}});
        }
        // Reject conveyors: "<FeederId> <name>".
        for (const std::string& c : conveyors) {
            // Splits at the first space: "11040 QVZJW-Conveyor-S" gives id "11040" and name
            // "QVZJW-Conveyor-S".
            const std::string id = c.substr(0, c.find(' ')), name = c.substr(c.find(' ') + 1);
            setup.push_back({{"FeederId", id}, {"PartNumber", "PN1"}, {"FeederName", name}, {"SlotAvailable", "1"},
                             {"Skip", "0"}});
            avail.push_back({{"FeederName", name}});
        }
        // The two feeder sections are written only when there is a feeder, so a job with no
        // placements and no conveyors has no feeder configuration at all.
        if (!setup.empty()) {
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", setup);
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", avail);
        }
        // The panel is 300 by 200 with the given thickness. The palette thickness and the
        // many-in-one value are added only when set, so an empty string leaves the item out rather
        // than writing an empty value.
        Items pnl{{"GPBCOX", "300"}, {"GPBCOY", "200"}, {"GPBCOTH", panel}};
        if (!palette.empty()) pnl["GPBCOPLTH"] = palette;
        if (!manyInOne.empty()) pnl["GPBCO"] = manyInOne;
        b.Section(8, "BOARD", "BOARD.PANEL", {{pnl.begin(), pnl.end()}});
        b.Section(8, "BOARD", "BOARD.BOARD", {{{"NO", "1"}, {"X", "1"}, {"Y", "1"}, {"Q", "0"}}});
        ASSERT_NO_FATAL_FAILURE(LoadModule(b));
        ErrRec e;
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(0);
        // Board data is rebuilt from the freshly loaded job each time, so a Build inside a loop
        // never sees the previous case's panel or palette.
        board->Init();
        board->ClearInsideData();
        ASSERT_EQ(1, board->CreateBoardData(0, Data(8, "BOARD", "BOARD"), &e));
        CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
        feeders->Init();
        feeders->ClearInsideData();
        // CreateFeederData runs only when the job has a feeder section. If it fails, the error
        // code is printed in hex to help identify the cause.
        if (!placements.empty() || !conveyors.empty()) {
            ASSERT_EQ(1, feeders->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        }
        // The placements are installed after the feeder data, and found is cleared last, so
        // findings produced while loading are not counted by the checks that follow.
        CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest(placements);
        found.clear();
    }

    // Read by Build; the reject-tray test changes it to the id that decodes to slot 11.
    std::string placeFeederId = "11001";  // the feeder that supplies the placements
    std::string placeAVLName;             // its approved-vendor list when not empty
    // Added to the panel as GPBCO; the syringe-order test sets it to "1" and it then stays set for
    // the rest of that test's Builds.
    std::string manyInOne;                // the panel's many-in-one value when not empty
};

// ---- Parts placed before ----

TEST_F(ModulePartChecks, PlacedPartsHeightAgainstTheHead)
{
    // Each case sets the head type, the placed-parts height and the palette, then passes flag to
    // PlacedPartsChk. limitText is the limit text expected in the third finding parameter.
    struct Case {
        const char* head;
        double height;
        std::string palette;
        int flag;
        bool reported;
        const char* limitText;
    } cases[] = {
        {"1", 3.0, "", 0, false, ""},
        {"1", 3.001, "", 0, true, "3.0"},
        {"1", 2.6, "0.8", 0, false, ""},   // 1.6 on 0.8: limit 2.6
        {"1", 2.601, "0.8", 0, true, "2.6"},
        {"3", 9.5, "", 0, false, ""},
        {"301", 20.001, "", 0, true, "20.0"},
        {"301", 25.4, "", 1, false, ""},  // without inspections: 25.4
        {"4", 25.401, "", 0, true, "25.4"},
    };
    // Build runs again for every case, which resets the board and clears found, so each case is
    // judged on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " " + std::to_string(c.height));
        Build({{"HeadType1", c.head}}, {}, c.palette);
        // The height is set after Build, so it overrides whatever the job's general items loaded.
        R().PlacedPartsHeight = c.height;
        EXPECT_EQ(1, unit->PlacedPartsChk(c.flag, &rec));
        // PlacedPartsChk returns 1 in every case; a height over the limit is shown only by a
        // finding, not by the return value.
        EXPECT_EQ(c.reported ? Codes{0x5443} : Codes{}, FoundCodes());
        if (c.reported && !found.empty()) {
            EXPECT_EQ(c.limitText, found[0].params[2]);
        }
    }
    // The limit is formatted with one decimal ("3.0") while the height keeps its given digits
    // ("3.001"). The middle parameter is the head's model text.
    Build({{"HeadType1", "1"}});
    R().PlacedPartsHeight = 3.001;
    unit->PlacedPartsChk(0, &rec);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ((Params{"3.001", "W73 HEAD", "3.0"}), found[0].params);
}

TEST_F(ModulePartChecks, PlacedPartsOnTheAutoToolHead)
{
    // The heights differ so that tool kind 3 sees both a low and a high part, while tool kind 7
    // stands for a kind the check does not know.
    PlaceSeqTestRec low = Part(1, 1, 2.0), high = Part(1, 1, 4.0), unknown = Part(1, 1, 1.0);
    low.ToolKind = 3, high.ToolKind = 3, unknown.ToolKind = 7;
    Build({{"HeadType1", "25"}}, {low, high});
    // With low before high, one finding names board 1, reference R1 and board 1 again, and the
    // call still returns 1.
    EXPECT_EQ(1, unit->PlacedPartsChk(0, &rec));
    ASSERT_EQ(Codes{0x54A9}, FoundCodes());
    EXPECT_EQ((Params{"1", "R1", "1"}), found[0].params);
    // An unknown tool kind makes the check fail outright: it returns 0 instead of reporting a
    // finding.
    Build({{"HeadType1", "25"}}, {low, unknown});
    EXPECT_EQ(0, unit->PlacedPartsChk(0, &rec));
}

// ---- The part-size pass ----

TEST_F(ModulePartChecks, HeightAgainstTheHeadAndThePanelShare)
{
    // A 3.2 mm part on head 1 is reported with the head's limit "3.000" in parameter 6, and the
    // record's SubErrCode stays 0.
    Build({{"HeadType1", "1"}}, {Part(1, 0.5, 3.2)});
    EXPECT_EQ(1, unit->CheckPlacePartSizeForHead(&rec));
    ASSERT_EQ(Codes{0x7103}, FoundCodes());
    EXPECT_EQ("3.000", found[0].params[6]);
    EXPECT_EQ(0u, rec.SubErrCode);

    // With a 1.0 mm palette the two heights are judged through the panel share: parameter 5
    // carries "3.100" and parameter 6 the head limit "3.000".
    Build({{"HeadType1", "1"}}, {Part(1, 0.5, 2.7), Part(1, 0.5, 2.8)}, "1.0");
    EXPECT_EQ(1, unit->CheckPlacePartSizeForHead(&rec));
    ASSERT_EQ(Codes{0x7105}, FoundCodes());
    EXPECT_EQ("3.100", found[0].params[5]);
    EXPECT_EQ("3.000", found[0].params[6]);

    // Head 21 allows only 1.000 mm, so a 1.5 mm part is over its limit.
    Build({{"HeadType1", "21"}}, {Part(1, 0.5, 1.5)});
    unit->CheckPlacePartSizeForHead(&rec);
    ASSERT_EQ(Codes{0x7103}, FoundCodes());
    EXPECT_EQ("1.000", found[0].params[6]);
}

TEST_F(ModulePartChecks, SizeByCameraClass)
{
    // Each case places one part of size x by y on the given head with the given camera class and
    // holder; reported says whether one size finding (0x7102 or 0x7104) is expected.
    struct Case {
        const char* head;
        int16_t camera;
        double x, y;
        int32_t holder;
        bool reported;
    } cases[] = {
        {"4", 0, 100, 30, 101, false},     {"4", 0, 100, 33, 101, true},  {"4", 0, 181, 10, 101, true},
        {"4", 1, 150, 35, 101, false},     {"4", 1, 150.001, 10, 101, true},
        {"2", 0, 11.9, 1, 102, false},     {"2", 0, 12.1, 1, 102, true},  {"2", 0, 7.6, 1, 101, true},
        {"8", 3, 12, 5, 101, false},  // 0x5485 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " " + std::to_string(c.x) + " x " + std::to_string(c.y));
        Build({{"HeadType1", c.head}}, {Part(c.x, c.y, 0.5, c.holder)});
        // ModuleRevision is set to 5 for every case because the head-8 case expects only 0x5485
        // and must not also get a size finding.
        R().CAMERATYPE1 = c.camera;
        R().ModuleRevision = 5;
        EXPECT_EQ(1, unit->CheckPlacePartSizeForHead(&rec));
        Codes size;
        // Only the two size codes are counted here, because other findings may appear beside them.
        for (const Reported& f : found)
            if (f.code == 0x7102 || f.code == 0x7104) size.push_back(f.code);
        EXPECT_EQ(c.reported ? 1u : 0u, size.size());
        // Each finding carries the camera class as its sub code, whatever its own code is.
        for (const Reported& f : found) EXPECT_EQ(static_cast<uint32_t>(c.camera), f.sub);
    }
    // Head 4, camera 0: 100 x 33 is over the width and 181 x 10 over the length. Both findings
    // show the limits 180.000 and 32.000, right-aligned in ten places.
    Build({{"HeadType1", "4"}}, {Part(100, 33), Part(181, 10)});
    unit->CheckPlacePartSizeForHead(&rec);
    ASSERT_EQ((Codes{0x7102, 0x7102}), FoundCodes());
    for (const Reported& f : found) {
        ASSERT_EQ(15u, f.params.size());
        EXPECT_EQ("   180.000", f.params[9]);
        EXPECT_EQ("    32.000", f.params[10]);
        EXPECT_EQ("ALL", f.params[11]);
        EXPECT_EQ("NONE", f.params[12]);
    }
    // With revision 2 the head-8, camera-3 placement still gives only 0x5485, the same as with
    // revision 5 in the table.
    Build({{"HeadType1", "8"}}, {Part(12, 5)});
    R().CAMERATYPE1 = 3;
    R().ModuleRevision = 2;
    unit->CheckPlacePartSizeForHead(&rec);
    EXPECT_EQ(Codes{0x5485}, FoundCodes());
    // Camera 8 on a kind-2 module: nothing is tested.
    Build({{"HeadType1", "4"}}, {Part(300, 300)});
    R().CAMERATYPE1 = 8;
    EXPECT_EQ(1, unit->CheckPlacePartSizeForHead(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ModulePartChecks, AutoToolKindsSetTheLimits)
{
    // tool1 is a 70 x 30 mm part 25.0 mm tall; tool4 is 1 x 1 mm at the default 0.5 mm height.
    PlaceSeqTestRec tool1 = Part(70, 30, 25.0), tool4 = Part(1, 1);
    tool1.ToolKind = 1, tool4.ToolKind = 4;
    Build({{"HeadType1", "25"}}, {tool1, tool4}, "0.8");
    EXPECT_EQ(1, unit->CheckPlacePartSizeForHead(&rec));
    // Tool kind 1 passes at 25.0 mm whatever the palette; tool kind 4 sets L'
    // and the height limit to 0: the second part fails both.
    EXPECT_EQ((Codes{0x7105, 0x7102}), FoundCodes());
    Build({{"HeadType1", "25"}}, {tool1});
    // Emptying the placements after Build leaves the feeder's reference list pointing at
    // placements that no longer exist, and the pass returns 0.
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({});  // the tool kind cannot be read
    EXPECT_EQ(0, unit->CheckPlacePartSizeForHead(&rec));
}

TEST_F(ModulePartChecks, FurtherPlacementChecks)
{
    // Collects only 0x54FF findings, because the 120 x 120 part also gets a size finding from head
    // 4.
    auto diagonalFindings = [this] {
        Codes c;
        for (const Reported& f : found)
            if (f.code == 0x54FF) c.push_back(f.code);
        return c;
    };
    PlaceSeqTestRec offset = Part(120, 120);  // too large for the head too (0x7102)
    Build({{"HeadType1", "4"}}, {offset});
    unit->CheckPlacePartSizeForHead(&rec);
    EXPECT_EQ(Codes{}, diagonalFindings());
    // The same part with a 10 mm pick-up offset in X is reported for its diagonal, while with no
    // offset it is not.
    offset.PickOffsetX = 10;
    Build({{"HeadType1", "4"}}, {offset});
    unit->CheckPlacePartSizeForHead(&rec);
    EXPECT_EQ(Codes{0x54FF}, diagonalFindings());

    PlaceSeqTestRec diagonal = Part(27, 10);
    // Direction 5 is shown as "135" in parameter 1. Parameter 6 is "26.800", a value below the 27
    // mm length of the part.
    diagonal.Direction = 5;
    Build({{"HeadType1", "4"}}, {diagonal});
    R().CAMERATYPE1 = 0;
    unit->CheckPlacePartSizeForHead(&rec);
    ASSERT_EQ(Codes{0xAB24}, FoundCodes());
    EXPECT_EQ("135", found[0].params[1]);
    EXPECT_EQ("26.800", found[0].params[6]);

    // A finding that clears the whole record does not lose the camera class
    // that the next placement's size report carries.
    PlaceSeqTestRec large = Part(151, 10);
    Build({{"HeadType1", "4"}}, {diagonal, large});
    R().CAMERATYPE1 = 1;
    unit->CheckPlacePartSizeForHead(&rec);
    ASSERT_EQ((Codes{0xAB24, 0x7102}), FoundCodes());
    EXPECT_EQ(1u, found[1].sub);
    EXPECT_EQ(0u, rec.SubErrCode);

    // Head 8, camera class 2, revision 5, direction 4, 20 x 5 mm: a pick-up offset of 9.0 passes
    // and 9.5 is reported as 0xAB25.
    PlaceSeqTestRec w53 = Part(20, 5);
    w53.Direction = 4;
    w53.PickOffsetX = 9.0;
    Build({{"HeadType1", "8"}}, {w53});
    R().CAMERATYPE1 = 2;
    R().ModuleRevision = 5;
    unit->CheckPlacePartSizeForHead(&rec);
    EXPECT_EQ(Codes{}, FoundCodes());
    w53.PickOffsetX = 9.5;
    Build({{"HeadType1", "8"}}, {w53});
    R().CAMERATYPE1 = 2;
    R().ModuleRevision = 5;
    unit->CheckPlacePartSizeForHead(&rec);
    EXPECT_EQ(Codes{0xAB25}, FoundCodes());
}

TEST_F(ModulePartChecks, PairPartsStopThePass)
{
    // A 1.6 x 0.8 pair part passes on head 8 with no finding at all.
    PlaceSeqTestRec pair = Part(1.6, 0.8);
    pair.DoPairParts = 1;
    Build({{"HeadType1", "8"}}, {pair});
    EXPECT_EQ(1, unit->CheckPlacePartSizeForHead(&rec));
    EXPECT_TRUE(found.empty());

    // A 1.5 x 0.8 pair part ends the pass: it returns 0 after one finding, and the 1.6 x 0.8
    // placement after it is not reported.
    PlaceSeqTestRec small = Part(1.5, 0.8);
    small.DoPairParts = 1;
    Build({{"HeadType1", "8"}}, {small, pair});
    EXPECT_EQ(0, unit->CheckPlacePartSizeForHead(&rec));
    ASSERT_EQ(Codes{0x545A}, FoundCodes());
    // The finding names the head text W53, the text NULL, board 1, reference R1, part PN1, shape
    // SH1 and 0.
    EXPECT_EQ((Params{"W53", "NULL", "1", "R1", "PN1", "SH1", "0"}), found[0].params);

    // Each copy changes one thing from a pair part: holder 301 and coplanarity each give a finding
    // that stops the pass with 0, while a skipped placement is passed over and the pass returns 1.
    PlaceSeqTestRec stage3 = pair, copla = pair, skipped = small;
    stage3.HolderNum = 301;
    copla.Copla = 1;
    skipped.SeqSkip = 1;
    for (const auto& [s, code] : std::vector<std::pair<PlaceSeqTestRec, Codes>>{
             {stage3, {0x545A}}, {copla, {0x545C}}, {skipped, {}}}) {
        Build({{"HeadType1", "8"}}, {s});
        // The expected return follows the findings: 0 whenever the case reports a code, 1 when it
        // reports none.
        EXPECT_EQ(code.empty() ? 1 : 0, unit->CheckPlacePartSizeForHead(&rec));
        EXPECT_EQ(code, FoundCodes());
    }
}

TEST_F(ModulePartChecks, SizeTablesCoverEveryClass)
{
    using namespace modulechecks;
    // Covers every class from -1 to 12 against a spread of head types; SizeReportOf must give a
    // row whose p12 is set for each pair, with no gap in the table.
    for (int cls = -1; cls <= 12; ++cls)
        for (int16_t head : {0, 1, 4, 5, 8, 10, 20, 25}) {
            const SizeReportRow& r = SizeReportOf(cls, head, 1);
            EXPECT_NE(nullptr, r.p12);
        }
    // The last row of each size table takes whatever is left.
    EXPECT_TRUE(SizeRowMatches(kClassSizeRows[kClassSizeRowCount - 1], 12, 99, 9));
    EXPECT_TRUE(SizeRowMatches(kHeadSizeRows[kHeadSizeRowCount - 1], 0, 99, 9));
    // HeadPartLimitsOf has limits for these heads only; heads 0, 14, 101, 102 and 301 get null,
    // which callers must handle.
    for (int16_t head : {1, 2, 3, 4, 5, 6, 10, 13, 15, 21}) EXPECT_NE(nullptr, HeadPartLimitsOf(head)) << head;
    for (int16_t head : {0, 14, 101, 102, 301}) EXPECT_EQ(nullptr, HeadPartLimitsOf(head)) << head;
}

// ---- Coplanarity parts ----

TEST_F(ModulePartChecks, CoplanaritySensorPartSize)
{
    // Makes a coplanarity placement of the given size on the default holder.
    auto copla = [](double x, double y) {
        PlaceSeqTestRec s = Part(x, y);
        s.Copla = 1;
        return s;
    };
    struct Case {
        double x, y;
        bool reported;
    } cases[] = {{40, 40, false}, {70, 32, false}, {70, 33, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        Build({{"HeadType1", "4"}, {"Coplanarity1", "1"}}, {copla(c.x, c.y)});
        R().ModuleRevision = 2;
        R().CAMERATYPE1 = 0;
        EXPECT_EQ(1, unit->CheckCoplaParts(&rec));
        // An empty editor block is out of range in its own items (0x595F..); the size is 0x544D.
        EXPECT_EQ(c.reported, FoundCodes().back() == 0x544D);
    }
    // found still holds the 70 x 33 case, which is the last one in the table.
    const Reported& f = found.back();
    ASSERT_EQ(9u, f.params.size());
    // The sensor finding prints sizes with two decimals, unlike the three of the part-size pass.
    EXPECT_EQ("70.00", f.params[2]);
    EXPECT_EQ("1 - HeadType:W57", f.params[4]);
    EXPECT_EQ("Coplanarity:Sensor", f.params[8]);
}

TEST_F(ModulePartChecks, CoplanarityModuleChecks)
{
    // No coplanarity part: only the revision.
    Build({{"HeadType1", "13"}, {"Coplanarity1", "2"}}, {Part(1, 1)});
    R().ModuleRevision = 2;
    // With no coplanarity part, revision 2 gives 0xAB11 and nothing else.
    EXPECT_EQ(1, unit->CheckCoplaParts(&rec));
    EXPECT_EQ(Codes{0xAB11}, FoundCodes());
    // 3D unit, head 4, stage 6: 140 x 30 passes, with offset X 6 it does not.
    PlaceSeqTestRec p = Part(140, 30);
    p.Copla = 1;
    // Head 4, 3D coplanarity unit, stage 6, with nest vx47k: a 140 x 30 part with no offset
    // passes.
    Build({{"HeadType1", "4"}, {"Coplanarity1", "2"}, {"Nest1", "vx47k"}}, {p});
    R().ModuleRevision = 5;
    R().StageType1 = 6;
    EXPECT_EQ(1, unit->CheckCoplaParts(&rec));
    EXPECT_EQ(Codes{}, FoundCodes());
    // A 6 mm X offset, flux and another nest each add their own finding, in the order 0xAB13,
    // 0x544F, 0x546C.
    p.PickOffsetX = 6;
    p.DoFlux = 1;
    Build({{"HeadType1", "4"}, {"Coplanarity1", "2"}, {"Nest1", "OTHER"}}, {p});
    R().ModuleRevision = 5;
    R().StageType1 = 6;
    EXPECT_EQ(1, unit->CheckCoplaParts(&rec));
    EXPECT_EQ((Codes{0xAB13, 0x544F, 0x546C}), FoundCodes());
    // The auto-tool head with tool kind 3.
    PlaceSeqTestRec tool = Part(1, 1);
    // Only ModuleRevision is set after Build here, because the auto-tool finding depends on the
    // tool kind.
    tool.Copla = 1, tool.ToolKind = 3;
    Build({{"HeadType1", "25"}, {"Coplanarity1", "2"}}, {tool});
    R().ModuleRevision = 5;
    unit->CheckCoplaParts(&rec);
    ASSERT_EQ(Codes{0xAB0A}, FoundCodes());
    EXPECT_EQ("AutoTool Type:J73", found[0].params[1]);
}

// ---- Part-sensor parts ----

class ModuleOqtChecks : public ModulePartChecks {
protected:
    // Loads one part number and one shape, in that order, after Build; the part's ShapeIndex 0
    // points at that shape.
    void Parts(const PartNumRow& part, const PartShapeRow& shape)
    {
        LoadParts({part});
        LoadShapes({shape});
    }
    // Part PN1 on shape index 0; every other field keeps its PartNumRow default.
    static PartNumRow Number()
    {
        PartNumRow p;
        p.PartNum = "PN1";
        p.ShapeIndex = 0;
        return p;
    }
    // Shape SH1, 1 x 1 mm, of the given height; every other field keeps its default.
    static PartShapeRow Shape(double height)
    {
        PartShapeRow s;
        s.ShapeName = "SH1";
        s.Height = height;
        s.Length = s.Width = 1.0;
        return s;
    }
};

TEST_F(ModuleOqtChecks, UpsideDownPositionOnTheSmallHead)
{
    PartNumRow part = Number();
    // VASizeX 800 is 0.8 mm, the width used to judge the upside-down position.
    part.UpsideDownCheck = 1;
    part.VASizeX = 800;
    PartShapeRow shape = Shape(0.3);
    // On head 21 a pick-up X offset of 0.16 mm is reported and 0.15 mm is not.
    for (const auto& [offset, codes] : std::vector<std::pair<double, Codes>>{{0.16, {0x546A}}, {0.15, {}}}) {
        // Build comes before Parts on every pass, so the freshly loaded part data meets a freshly
        // built job.
        Build({{"HeadType1", "21"}, {"PartSensor", "1"}});
        shape.PickOffsetX = offset;
        Parts(part, shape);
        EXPECT_EQ(1, unit->CheckOqtParts(0, &rec));
        EXPECT_EQ(codes, FoundCodes()) << offset;
    }
    // An upside-down check on a head that cannot do it names both heads.
    Build({{"HeadType1", "3"}, {"PartSensor", "1"}});
    Parts(part, shape);
    unit->CheckOqtParts(0, &rec);
    // The finding names head text W56 first and the part number in parameter 4.
    ASSERT_EQ(Codes{0x546B}, FoundCodes());
    EXPECT_EQ("W56", found[0].params[0]);
    EXPECT_EQ("PN1", found[0].params[4]);
}

TEST_F(ModuleOqtChecks, ExistingPartHeights)
{
    struct Case {
        const char* head;
        double height;
        int tvr;
        Codes codes;
        uint32_t sub;
    } cases[] = {
        {"13", 0.04, 0, {0x5463}, 0},      {"13", 0.04, 1, {0x5463}, 0x59E8}, {"3", 0.4, 0, {0x5463}, 0},
        {"3", 0.45, 0, {}, 0},             {"4", 0.01, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " " + std::to_string(c.height));
        Build({{"HeadType1", c.head}, {"PartSensor", "1"}});
        PartShapeRow shape = Shape(c.height);
        shape.PlaceCheck = 1;
        // Both TVR switches are set together from one value, so tvr 1 means pick-up and placement
        // both through the TVR.
        shape.TvrPickUpUsing = shape.TvrPlaceUsing = c.tvr;
        Parts(Number(), shape);
        EXPECT_EQ(1, unit->CheckOqtParts(0, &rec));
        EXPECT_EQ(c.codes, FoundCodes());
        // The sub code is checked only on the first finding, and only when there is one.
        if (!found.empty()) {
            EXPECT_EQ(c.sub, found[0].sub);
        }
    }
}

TEST_F(ModuleOqtChecks, OffsetDiagonalOfTheSyringeHead)
{
    // 40 x 40 mm: b^2 + c^2 passes 2^31; the sum is exact and above the limit.
    PartNumRow part = Number();
    part.VASizeX = part.VASizeY = 40000;
    PartShapeRow shape = Shape(0.3);
    shape.PlaceCheck = 1;
    Build({{"HeadType1", "13"}, {"PartSensor", "1"}});
    Parts(part, shape);
    EXPECT_EQ(1, unit->CheckOqtParts(0, &rec));
    EXPECT_EQ(Codes{0x547E}, FoundCodes());
    // 11000 squared twice is 242,000,000, well inside 32 bits, and the check passes.
    part.VASizeX = part.VASizeY = 11000;  // both within 12 mm
    Build({{"HeadType1", "13"}, {"PartSensor", "1"}});
    Parts(part, shape);
    unit->CheckOqtParts(0, &rec);
    EXPECT_EQ(Codes{}, FoundCodes());
}

TEST_F(ModuleOqtChecks, SyringeOrderAfterATallPart)
{
    PartNumRow part = Number();
    part.UpsideDownCheck = 1;
    PartShapeRow shape = Shape(0.3);
    // Tall 7.0 mm then low 2.0 mm: the low placement after the tall one is reported.
    PlaceSeqTestRec tall = Part(1, 1, 7.0), low = Part(1, 1, 2.0);
    Build({{"HeadType1", "13"}, {"PartSensor", "1"}}, {tall, low});
    Parts(part, shape);
    EXPECT_EQ(1, unit->CheckOqtParts(0, &rec));
    ASSERT_EQ(Codes{0x547F}, FoundCodes());
    // Parameters: board 1, reference R1, board 1, and the place of the low placement, here 2.
    EXPECT_EQ((Params{"1", "R1", "1", "2"}), found[0].params);
    // By board: a board number outside the table is passed over.
    manyInOne = "1";
    tall.BoardNum = low.BoardNum = 7500;
    Build({{"HeadType1", "13"}, {"PartSensor", "1"}}, {tall, low});
    Parts(part, shape);
    // With board 7500 the pair is passed over: no finding, and the call still returns 1.
    EXPECT_EQ(1, unit->CheckOqtParts(0, &rec));
    EXPECT_EQ(Codes{}, FoundCodes());
    // Each board on its own.
    PlaceSeqTestRec low2 = low;
    // Order tall (board 1), low (board 2), low2 (board 1): only low2 shares the tall part's board,
    // so the finding names place 3 and not place 2.
    tall.BoardNum = 1, low.BoardNum = 2, low2.BoardNum = 1;
    Build({{"HeadType1", "13"}, {"PartSensor", "1"}}, {tall, low, low2});
    Parts(part, shape);
    EXPECT_EQ(1, unit->CheckOqtParts(0, &rec));
    ASSERT_EQ(Codes{0x547F}, FoundCodes());
    EXPECT_EQ((Params{"1", "R1", "1", "3"}), found[0].params);
    // Board -1 is passed over like 7500.
    tall.BoardNum = low.BoardNum = -1;
    Build({{"HeadType1", "13"}, {"PartSensor", "1"}}, {tall, low});
    Parts(part, shape);
    EXPECT_EQ(1, unit->CheckOqtParts(0, &rec));
    EXPECT_EQ(Codes{}, FoundCodes());
}

// ---- Reject conveyors ----

TEST_F(ModulePartChecks, RejectConveyorForTheHead)
{
    // Dump position 0 on feeder index 0 for both placements, with one small "S" conveyor fitted.
    PlaceSeqTestRec dumped = Part(10, 10);
    dumped.DumpPosition = 0;
    dumped.FdrIdx = 0;
    Build({{"HeadType1", "4"}}, {dumped, dumped}, "", "ZEP", "1.6", {"11040 QVZJW-Conveyor-S"});
    EXPECT_EQ(1, unit->CheckRejectConveyorHeadType(&rec));
    // One finding for each placement, not one per job: two placements give two 0x541C.
    ASSERT_EQ((Codes{0x541C, 0x541C}), FoundCodes());
    EXPECT_EQ((Params{"1", "W57"}), found[0].params);
    // The "M" conveyor is accepted for head 4, so the same placement passes.
    Build({{"HeadType1", "4"}}, {dumped}, "", "ZEP", "1.6", {"11040 QVZEW-Conveyor-M"});
    unit->CheckRejectConveyorHeadType(&rec);
    EXPECT_EQ(Codes{}, FoundCodes());
}

TEST_F(ModulePartChecks, DumpedPartsAgainstTheConveyorSizes)
{
    PlaceSeqTestRec part = Part(10, 10);
    // Conveyor "L": a part 100 x 70 mm, 20 mm high with 4 mm pins passes; with 6 mm pins it is
    // reported.
    part.MaxLength = 100, part.MaxWidth = 70, part.Height = 20, part.PinLength = 4, part.FdrIdx = 0;
    Build({{"HeadType1", "8"}}, {part}, "", "ZEP", "1.6", {"11040 QVZTW-Conveyor-L"});
    EXPECT_EQ(1, unit->ChkNGPRejectUnitPartsSize(0, &rec));
    EXPECT_EQ(Codes{}, FoundCodes());
    part.PinLength = 6;
    Build({{"HeadType1", "8"}}, {part}, "", "ZEP", "1.6", {"11040 QVZTW-Conveyor-L"});
    unit->ChkNGPRejectUnitPartsSize(0, &rec);
    EXPECT_EQ(Codes{0x5422}, FoundCodes());
    // Conveyor "L1.5" accepts the same part with 6 mm pins.
    Build({{"HeadType1", "8"}}, {part}, "", "ZEP", "1.6", {"11040 QVZCW-Conveyor-L1.5"});
    unit->ChkNGPRejectUnitPartsSize(0, &rec);
    EXPECT_EQ(Codes{}, FoundCodes());
    // A part above 2147 mm: its length in millionths does not fit 32 bits.
    part.MaxLength = 3000, part.MaxWidth = 10, part.PinLength = 0;
    Build({{"HeadType1", "8"}}, {part}, "", "ZEP", "1.6", {"11040 QVZCW-Conveyor-L1.5"});
    unit->ChkNGPRejectUnitPartsSize(0, &rec);
    EXPECT_EQ(Codes{0x5422}, FoundCodes());
}

TEST_F(ModulePartChecks, RejectConveyorOnTheStage)
{
    // Each case fits the listed conveyors to a stage type; codes holds the findings expected from
    // ChkNGPRejectUnitExist.
    struct Case {
        int16_t stage;
        std::vector<std::string> conveyors;
        Codes codes;
    } cases[] = {
        {4, {"11040 QVZTW-Conveyor-L", "11041 QVZJW-Conveyor-S"}, {0x5436}},
        {4, {"11041 QVZJW-Conveyor-S"}, {}},
        {4, {}, {0x5436}},
        {202, {"11041 QVZEW-Conveyor-M"}, {}},
        {202, {}, {0x5436}},
        {2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        Build({{"HeadType1", "4"}}, {}, "", "ZEP", "1.6", c.conveyors);
        // The stage is set after Build, so it overrides the stage from the job's general items.
        R().StageType1 = c.stage;
        EXPECT_EQ(1, unit->ChkNGPRejectUnitExist(0, &rec));
        EXPECT_EQ(c.codes, FoundCodes());
    }
}

// ---- Part features ----

class ModuleFeatureChecks : public ModulePartChecks {
protected:
    // Loads several part numbers and shapes at once; each part's ShapeIndex must fall within the
    // shapes given.
    void Parts(std::vector<PartNumRow> parts, std::vector<PartShapeRow> shapes)
    {
        LoadParts(std::move(parts));
        LoadShapes(std::move(shapes));
    }
    // A part number of the given name on the given shape index, every other field at its default.
    static PartNumRow Number(const char* name, int16_t shape)
    {
        PartNumRow p;
        p.PartNum = name;
        p.ShapeIndex = shape;
        return p;
    }
};

TEST_F(ModuleFeatureChecks, LCRPartsWithoutTheUnit)
{
    std::vector<PartNumRow> parts;
    // Part A has no LCR check; B, C and D have it, all on the one shape.
    for (const char* n : {"A", "B", "C", "D"}) {
        parts.push_back(Number(n, 0));
        parts.back().LCRCheck = n[0] == 'A' ? 0 : 1;
    }
    PartShapeRow shape;
    shape.ShapeName = "SH";
    Build({{"HeadType1", "4"}});
    Parts(parts, {shape});
    EXPECT_EQ(1, unit->CheckLCRParts(&rec));
    ASSERT_EQ(Codes{0xAB3C}, FoundCodes());
    // Only B is reported, the first with the check on, giving the part, its shape and "No" for the
    // module's LCR unit.
    EXPECT_EQ((Params{"B", "SH", "No"}), found[0].params);
}

TEST_F(ModuleFeatureChecks, SRDirectionStopsTheChainUnreported)
{
    // SR image mode with pin check mode 2, on head 15 with camera class 9.
    PartNumRow part = Number("A", 0);
    part.VASRImageMode = 1;
    PartShapeRow shape;
    shape.PinCheckMode = 2;
    Build({{"HeadType1", "15"}});
    R().CAMERATYPE1 = 9;
    Parts({part}, {shape});
    // The call returns 0 and leaves 0x5931 in the low 16 bits of the error code, without any
    // reported finding.
    EXPECT_EQ(0, unit->CheckSRParts(&rec));
    EXPECT_EQ(0x5931u, rec.ErrCode & 0xFFFF);
    EXPECT_TRUE(found.empty());
    R().CAMERATYPE1 = 3;
    // The record still holds the previous error, so it is cleared first; with camera class 3 the
    // same part then returns 1.
    ErrClear(&rec);
    EXPECT_EQ(1, unit->CheckSRParts(&rec));
}

TEST_F(ModuleFeatureChecks, TallPartsOnTheKQHead)
{
    // 20 mm body and 6 mm leads is tall; rotation diameter over 90 mm is reported.
    PartNumRow part = Number("A", 0);
    // 80 x 50 mm: its diagonal is the square root of 6400 + 2500 = 8900, about 94.3 mm, over the
    // 90 mm rotation diameter.
    part.VASizeX = 80000, part.VASizeY = 50000;
    PartShapeRow shape;
    shape.Height = 20, shape.PinLength = 6;
    Build({{"HeadType1", "6"}});
    Parts({part}, {shape});
    EXPECT_EQ(1, unit->CheckTallPartRotation(&rec));
    // The code is written as 0xA7 + 0x5400, which is 0x54A7.
    EXPECT_EQ(Codes{0xA7 + 0x5400}, FoundCodes());
    // 20 + 5 = 25.0 mm is not tall, while 20 + 6 = 26 was.
    shape.PinLength = 5;  // 25.0: not tall
    Build({{"HeadType1", "6"}});
    Parts({part}, {shape});
    unit->CheckTallPartRotation(&rec);
    EXPECT_EQ(Codes{}, FoundCodes());

    // Placement order tall, low, tall: the low one; a low one at Z 0.5 is 0x5CC2 instead.
    PlaceSeqTestRec tall = Part(1, 1, 26), low = Part(1, 1, 5);
    Build({{"HeadType1", "6"}}, {tall, low, tall});
    EXPECT_EQ(1, unit->CheckTallPartPlaceOrder(&rec));
    // The finding for the low placement carries sub code 1.
    ASSERT_EQ(Codes{0x54A9}, FoundCodes());
    EXPECT_EQ(1u, found[0].sub);
    // The same low placement with a place Z of 0.5 mm gets 0x5CC2 instead of 0x54A9.
    low.PlacePosZ = 0.5;
    Build({{"HeadType1", "6"}}, {tall, low, tall});
    unit->CheckTallPartPlaceOrder(&rec);
    EXPECT_EQ(Codes{0x5CC2}, FoundCodes());
}

TEST_F(ModuleFeatureChecks, PlacePriorityNeedsAHighAccuracyModule)
{
    PartNumRow part = Number("A", 0);
    // A 12 x 12 mm part on a shape with place precision priority and a 0.6 mm X pick-up offset, on
    // head 19, module type 2, revision 5, camera class 9.
    part.VASizeX = part.VASizeY = 12000;
    PartShapeRow shape;
    shape.ShapeName = "SH";
    shape.DoPlacePrecisionPriority = 1;
    shape.PickOffsetX = 0.6;
    Build({{"HeadType1", "19"}});
    R().ModuleType = 2, R().ModuleRevision = 5, R().CAMERATYPE1 = 9;
    Parts({part}, {shape});
    EXPECT_EQ(1, unit->CheckDoPlacePriority(&rec));
    EXPECT_EQ(Codes{0x59FC}, FoundCodes());
    // No Build runs here, so found is cleared by hand to compare only the second call.
    R().CAMERATYPE1 = 3;  // cannot place with high accuracy
    found.clear();
    unit->CheckDoPlacePriority(&rec);
    ASSERT_EQ(Codes{0x5461}, FoundCodes());
    EXPECT_EQ("SH", found[0].params[2]);
    // High starts at -1 so the test can show the call writes 0 to it.
    int high = -1;
    EXPECT_EQ(1, unit->IsHighAccuracyPlacing(0, &high, &rec));
    EXPECT_EQ(0, high);
}

TEST_F(ModuleFeatureChecks, SoftPickAndSlowDipping)
{
    PartShapeRow shape;
    shape.ShapeName = "SH";
    // SoftPickMode 2 and slow dipping height mode 1 on head 1.
    shape.SoftPickMode = 2;
    shape.SlowDippingHeightMode = 1;
    Build({{"HeadType1", "1"}});
    Parts({Number("A", 0)}, {shape});
    // noCheck starts at 5 to prove GetSoftPickPlaceUse writes it; after the call pick, place and
    // noCheck are 1, 0 and 0.
    int pick = 0, place = 0, noCheck = 5;
    unit->GetSoftPickPlaceUse(&pick, &place, &noCheck, &rec);
    EXPECT_EQ((std::vector<int>{1, 0, 0}), (std::vector<int>{pick, place, noCheck}));
    EXPECT_EQ(1, unit->CheckSoftPickModeHead(0, &rec));
    EXPECT_EQ(1, unit->CheckSoftPlaceModeHead(0, &rec));
    EXPECT_EQ(1, unit->CheckSlowDippingHeightHead(0, &rec));
    // All three checks return 1. Only the soft pick mode (0xB013) and slow dipping (0xB02B) checks
    // report; soft place mode is 0 and gives nothing.
    EXPECT_EQ((Codes{0xB013, 0xB02B}), FoundCodes());
    // The soft pick finding names the shape and its mode "2".
    EXPECT_EQ((Params{"SH", "2"}), found[0].params);
    EXPECT_EQ(0, unit->IsSoftModeHead(0, &rec));
    // Head 26 makes GetSoftPickPlaceUse set noCheck to 1.
    R().HeadType1 = 26;
    unit->GetSoftPickPlaceUse(&pick, &place, &noCheck, &rec);
    EXPECT_EQ(1, noCheck);
    // Head 4 is a soft-mode head, while head 1 was not.
    R().HeadType1 = 4;
    EXPECT_EQ(1, unit->IsSoftModeHead(0, &rec));
}

TEST_F(ModuleFeatureChecks, TVRPartCombinationsAndHeads)
{
    PartShapeRow shape;
    shape.ShapeName = "SH";
    shape.Length = shape.Width = 5;
    shape.TvrSkipMarkCheck = 1, shape.TvrPlaceUsing = 1;  // index 3
    Build({{"HeadType1", "12"}, {"TVRStand", "1"}});
    Parts({Number("A", 0)}, {shape});
    // A default package row, so part A's PackageIndex 0 points at an existing package.
    LoadPackages({PackageRow{}});
    EXPECT_EQ(1, unit->CheckTVRParts(&rec));
    ASSERT_EQ(Codes{0x59E9}, FoundCodes());
    // The finding lists the shape and then "No", "Yes", "Yes", "No" for the TVR switches of the
    // combination.
    EXPECT_EQ((Params{"SH", "No", "Yes", "Yes", "No"}), found[0].params);

    // Pick-up and placement through the TVR with a place check, on head 12 with a part sensor, is
    // accepted.
    shape.TvrSkipMarkCheck = 0, shape.TvrPickUpUsing = 1;  // TVR placement
    shape.PlaceCheck = 1;
    Build({{"HeadType1", "12"}, {"TVRStand", "1"}, {"PartSensor", "1"}});
    Parts({Number("A", 0)}, {shape});
    unit->CheckTVRParts(&rec);
    EXPECT_EQ(Codes{}, FoundCodes());
    // The same shape on head 4 is reported, with the head text "W57" in parameter 2.
    Build({{"HeadType1", "4"}, {"TVRStand", "1"}, {"PartSensor", "1"}});
    Parts({Number("A", 0)}, {shape});
    unit->CheckTVRParts(&rec);
    ASSERT_EQ(Codes{0xAB2F}, FoundCodes());
    EXPECT_EQ("W57", found[0].params[2]);
    // A label placement anywhere in the job.
    PlaceSeqTestRec labelSeq = Part(1, 1);
    labelSeq.IsLabel = 1;
    // A label placement in the job is reported for the same TVR shape, with "Yes" in parameter 7.
    Build({{"HeadType1", "12"}, {"TVRStand", "1"}, {"PartSensor", "1"}}, {labelSeq});
    Parts({Number("A", 0)}, {shape});
    unit->CheckTVRParts(&rec);
    ASSERT_EQ(Codes{0x59EA}, FoundCodes());
    EXPECT_EQ("Yes", found[0].params[7]);
    // Direction check with supply direction 6.
    shape.TvrPickUpUsing = shape.TvrPlaceUsing = 0, shape.TvrChkDir = 1;
    PartNumRow part = Number("A", 0);
    part.Direction = 6;
    Build({{"HeadType1", "4"}});
    Parts({part}, {shape});
    unit->CheckTVRParts(&rec);
    ASSERT_EQ(Codes{0xAB28}, FoundCodes());
    EXPECT_EQ("225", found[0].params[1]);
}

// Each TVR switch counts by its low 16 bits: 65537 is 1 and 65536 is 0, so
// the walk goes on and judges the combination (table of cases).
TEST_F(ModuleFeatureChecks, TVRSwitchesCountByTheirLow16Bits)
{
    struct Case {
        // A pointer to one int32_t field of PartShapeRow, so each case sets a different TVR switch
        // to its value.
        int32_t PartShapeRow::*field;
        int32_t value;
        const char* head;
        Codes codes;
    } cases[] = {
        {&PartShapeRow::TvrPickUpUsing, 65537, "12", {0xAB3D}},  // pickup alone, a head that cannot
        {&PartShapeRow::TvrSkipMarkCheck, 65537, "12", {}},
        {&PartShapeRow::TvrPlaceUsing, 65537, "12", {}},
        {&PartShapeRow::TvrChkDir, 65537, "13", {0xAB3E}},  // direction check, a head that cannot
        {&PartShapeRow::TvrChkDir, 65536, "13", {}},
    };
    for (const Case& c : cases) {
        PartShapeRow shape;
        shape.ShapeName = "SH";
        shape.Length = shape.Width = 5;
        // The value goes into the chosen field of a default shape; every other TVR switch stays 0.
        shape.*c.field = c.value;
        Build({{"HeadType1", c.head}});
        Parts({Number("A", 0)}, {shape});
        LoadPackages({PackageRow{}});
        EXPECT_EQ(1, unit->CheckTVRParts(&rec)) << c.value;
        EXPECT_EQ(c.codes, FoundCodes()) << c.value;
    }
}

// ---- Tray units ----

TEST_F(ModulePartChecks, RejectTraySlotKeptFree)
{
    // Finds which id from 11901 to 11924 DecodePosCodeType7 places in slot 11; the loop stops at
    // the first match, and the ASSERT after it fails if none decodes to 11.
    int32_t slot11 = 0;
    for (int32_t id = 11901; id <= 11924 && !slot11; ++id) {
        int16_t slot = -1;
        DecodePosCodeType7(7, 10, id, 0, nullptr, &slot);
        if (slot == 11) slot11 = id;
    }
    ASSERT_NE(0, slot11);
    // The placements' feeder then sits in slot 11, which the reject-tray setting keeps free.
    placeFeederId = std::to_string(slot11);
    Build({{"HeadType1", "4"}, {"StageType1", "7"}}, {Part(1, 1)});
    // The stage must come from the general item StageType1 "7" for the tray-slot decoding to
    // apply.
    ASSERT_EQ(7, R().StageType1);
    R().RejectTray = 2;
    int position = 0;
    // IsRejectTraySlotFree returns 0 and writes the feeder's id to position.
    EXPECT_EQ(0, unit->IsRejectTraySlotFree(&position, &rec));
    EXPECT_EQ(slot11, position);
    // The front-side module data set to side 0 must give the same answer as the unit.
    CUnitModuleData* front = CUnitModuleData::GetInstance(0);
    ASSERT_NE(nullptr, front);
    front->SetSide(0);
    position = 0;
    EXPECT_EQ(0, front->IsRejectTraySlotFree(&position, &rec));
    EXPECT_EQ(slot11, position);
    EXPECT_EQ(1, unit->CheckRejectTraySlots(&rec));
    ASSERT_EQ(Codes{0x5484}, FoundCodes());
    // The finding's parameter 1 is "Yes[ALL Parts]".
    EXPECT_EQ("Yes[ALL Parts]", found[0].params[1]);
}

TEST_F(ModulePartChecks, HeadReachesIntoTheNeighbouringTray)
{
    // The gap is 86 less the first pick-up X: 66.0 leaves 20.0 and passes, while 66.01 leaves
    // 19.99 and is reported as 0x545F.
    for (const auto& [firstX, codes] : std::vector<std::pair<double, Codes>>{{66.01, {0x545F}}, {66.0, {}}}) {
        SCOPED_TRACE(firstX);
        // A second feeder, "F8MM-2", is fitted as id 11002 through the conveyor list, beside the
        // placements' own feeder 11001.
        Build({{"HeadType1", "4"}}, {Part(1, 1)}, "", "ZEP", "1.6", {"11002 F8MM-2"});
        R().StageType1 = 7;
        PartNumRow part;
        part.PartNum = "PN1";
        part.ShapeIndex = 0;
        LoadParts({part});
        // A default shape is enough, because only the tray package is judged.
        LoadShapes({PartShapeRow{}});
        PackageRow tray;
        tray.PackType = "Tray";
        tray.DoTrayCollisionCheck = 1;
        tray.TrayLength = tray.TrayWidth = 100;
        tray.Tray1stPickupPosX = firstX;  // gap 86 less the first pick-up X
        LoadPackages({tray});
        EXPECT_EQ(1, unit->CheckTrayUnitStage(&rec));
        EXPECT_EQ(codes, FoundCodes());
    }
}

TEST_F(ModulePartChecks, RejectConveyorNeededStopsTheChain)
{
    // With an LCR unit, an autotool station and dump position 1, a 45.0 mm part returns 1, and
    // 45.001 mm returns 0.
    for (const auto& [length, answer] : std::vector<std::pair<double, int>>{{45.0, 1}, {45.001, 0}}) {
        SCOPED_TRACE(length);
        Build({{"HeadType1", "4"}}, {Part(1, 1)});
        R().LCRUnit = 1;
        // snprintf within the field's own size keeps the station name inside the record's array.
        std::snprintf(R().AutotoolStation1, sizeof R().AutotoolStation1, "AT-1");
        PartNumRow part;
        part.PartNum = "PN1";
        part.ShapeName = "SH1";
        part.ShapeIndex = 0;
        part.MaxLength = length, part.MaxWidth = 10;
        LoadParts({part});
        PartShapeRow shape;
        shape.ShapeName = "SH1";
        shape.DumpPosition = 1;
        LoadShapes({shape});
        EXPECT_EQ(answer, unit->CheckRejectConveyorNeeded(&rec));
        if (answer == 0) {
            ASSERT_EQ(Codes{0xAB77}, FoundCodes());
            EXPECT_EQ((Params{"AutoTool Station:", "AT-1", "LCR Unit:Yes", "Stage Type:UZ58", "PN1", "SH1", "45.001", "10.000"}),
                      found[0].params);
            // The check returns 0 with a finding, but leaves the error code at 0, so no error is
            // recorded.
            EXPECT_EQ(0u, rec.ErrCode);
        } else {
            EXPECT_EQ(Codes{}, FoundCodes());
        }
    }
}

TEST_F(ModulePartChecks, StackedPartOffTheTrayStage)
{
    // A stacked part of two, package PK, placed twice, on stage 20.
    PlaceSeqTestRec stacked = Part(1, 1);
    stacked.StackPartQty = 2;
    stacked.PackageName = "PK";
    Build({{"HeadType1", "8"}}, {stacked, stacked});
    R().StageType1 = 20;
    EXPECT_EQ(1, unit->CheckStackPartsTrayRestriction(&rec));
    // Two placements of the same stacked part give one finding, and its parameter 2 is the stack
    // quantity "2".
    ASSERT_EQ(Codes{0xAB59}, FoundCodes());
    EXPECT_EQ("2", found[0].params[2]);
}

// ---- TVR stand ----

TEST_F(ModulePartChecks, TVRStandNeedsTheModuleAndStage)
{
    // Module type 101 with a TVR stand: on stage 2 it is reported as 0xAB2C, naming the stage
    // "Standard".
    Build({{"ModuleType", "101"}, {"TVRStand", "1"}});
    R().StageType1 = 2;
    EXPECT_EQ(1, unit->CheckTVRStand(&rec));
    ASSERT_EQ(Codes{0xAB2C}, FoundCodes());
    EXPECT_EQ("Standard", found[0].params[1]);
    R().StageType1 = 1;
    // No Build runs in between, so found is cleared by hand before the second call.
    found.clear();
    unit->CheckTVRStand(&rec);
    // On stage 1 a second code, 0xAB2D, follows 0xAB2C.
    EXPECT_EQ((Codes{0xAB2C, 0xAB2D}), FoundCodes());
    // Line type "OTHER" gives module kind 6. With TVRStand1 set as well, 0xAB2C is reported twice.
    Build({{"ModuleType", "101"}, {"TVRStand1", "1"}, {"StageType1", "2"}}, {}, "", "OTHER");
    ASSERT_EQ(6, unit->GetModuleKind());
    R().TVRStand1 = 1;
    unit->CheckTVRStand(&rec);
    const Codes codes = FoundCodes();
    EXPECT_EQ(2, std::count(codes.begin(), codes.end(), 0xAB2Cu));
}

// ---- The chain's row ----

// Row 7 runs the part-size check on the placements the unit holds: with
// none that the feeders name, the offsets cannot be read and the chain stops.
TEST_F(ModulePartChecks, ChainRowRunsThePartSizeCheck)
{
    Build({{"HeadType1", "4"}}, {Part(1, 1)});
    // kRows is indexed by step minus one, so index 6 must be step 7.
    const checkchain::Row& sizeRow = checkchain::kRows[6];
    ASSERT_EQ(7, sizeRow.step);
    EXPECT_EQ(1, sizeRow.check(0, 0, &rec));
    // The feeder's references are left without placements, so the row now returns 0.
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({});
    EXPECT_EQ(0, sizeRow.check(0, 0, &rec));
}

// ---- Heads against the parts and feeders ----

// One feeder (index 0) supplying the placements with part "PN1" of shape
// "SH" in a package of the given type.
class ModuleHeadPartChecks : public ModulePartChecks {
protected:
    // Part data filled through partfill is cleared before the base teardown empties the units.
    void TearDown() override
    {
        partfill::ClearPartData();
        ModulePartChecks::TearDown();
    }
    // Fills one part PN1 of shape SH and package PK of the given type and height, and points
    // feeder 0 at part index 0. It returns shape record 0 by reference, so a test can change the
    // shape after Build and the checks see it.
    PartShapeRec& Fill(const std::string& packType = "Paper", double height = 0.5)
    {
        partfill::PartNum p;
        p.PartNum = "PN1", p.ShapeName = "SH", p.PackageName = "PK", p.ShapeIndex = 0, p.PackageIndex = 0;
        partfill::SetPartNums({p});
        partfill::Shape s;
        s.ShapeName = "SH", s.Height = height;
        partfill::SetShapes({s});
        partfill::Package k;
        k.PackageName = "PK", k.PackType = packType;
        partfill::SetPackages({k});
        ErrRec e;
        CUnitCoreFeederData::GetInstance(0)->SetPrgdFdrPrtNumIndex(0, 0, &e);
        return *CUnitCorePartShape::GetInstance(0)->MutableRecord(0);
    }
    // The head is given as text, as in the general items, and is turned into a number for
    // GetHeadModelText; the zeroed buffer keeps the text terminated.
    static std::string HeadText(const char* head)
    {
        char text[kCodeTextSize] = {};
        GetHeadModelText(std::atoi(head), text);
        return text;
    }
    static std::string CameraText(int camera)
    {
        char text[kCodeTextSize] = {};
        GetCameraTypeText(camera, text);
        return text;
    }
};

TEST_F(ModuleHeadPartChecks, PinTransferNeedsItsHeads)
{
    // Heads 10, 19 and 5 allow pin transfer, so no finding is expected.
    for (const char* head : {"10", "19", "5"}) {
        Build({{"HeadType1", head}});
        Fill();
        EXPECT_EQ(1, unit->CheckPinTransferHead(0, 0x103, &rec));
        EXPECT_TRUE(found.empty()) << head;
    }
    Build({{"HeadType1", "4"}});
    Fill();
    EXPECT_EQ(1, unit->CheckPinTransferHead(0, 0x103, &rec));
    ASSERT_EQ(Codes{0xB02C}, FoundCodes());
    // The finding names the shape and "3".
    EXPECT_EQ((Params{"SH", "3"}), found[0].params);

    // The feeder check of pin-transfer parts goes through it.
    Build({{"HeadType1", "4"}}, {Part(1, 1)});
    PartShapeRec& pinShape = Fill();
    // DoPinTranscriptionSeq is set in the returned shape record itself, so the feeder check sees
    // it without another Fill.
    pinShape.DoPinTranscriptionSeq = 1;
    pinShape.PTPMNH = 0, pinShape.PENFCFD = 1;  // height and flux fit pin transcription
    int used = 0;
    // CheckPinTransSeq counts the feeder's pin-transfer part in used and reports through the same
    // head check, this time with "1".
    EXPECT_EQ(1, CUnitCoreFeederData::GetInstance(0)->CheckPinTransSeq(&used, &rec));
    EXPECT_EQ(1, used);
    ASSERT_EQ(Codes{0xB02C}, FoundCodes());
    EXPECT_EQ((Params{"SH", "1"}), found[0].params);
}

TEST_F(ModuleHeadPartChecks, PairedProductionOfHighAccuracyShapes)
{
    Build({{"HeadType1", "15"}});
    R().ModuleType = 2, R().ModuleRevision = 5;
    partfill::PartNum a, b;
    a.PartNum = "A", a.ShapeName = "PLAIN", a.ShapeIndex = 0;
    b.PartNum = "B", b.ShapeName = "PRECISE", b.ShapeIndex = 1;
    partfill::SetPartNums({a, b});
    partfill::Shape plain, precise;
    plain.ShapeName = "PLAIN", precise.ShapeName = "PRECISE";
    partfill::SetShapes({plain, precise});
    // Only shape index 1 has place precision priority, so only PRECISE is named.
    CUnitCorePartShape::GetInstance(0)->MutableRecord(1)->DoPlacePrecisionPriority = 1;
    EXPECT_EQ(1, unit->CheckPairKQ(&rec));
    ASSERT_EQ(Codes{0x5CCA}, FoundCodes());
    EXPECT_EQ(Params{"PRECISE"}, found[0].params);
    found.clear();
    // Changing the head after Build is enough to stop the finding.
    R().HeadType1 = 4;  // no high-accuracy placing on this head
    EXPECT_EQ(1, unit->CheckPairKQ(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ModuleHeadPartChecks, AnyPlacePrecisionPriorityOverTheFeeders)
{
    Build({{"HeadType1", "4"}}, {Part(1, 1)});
    int out = -1;
    // Before Fill the part data is missing: the call returns 0 and still writes 0 to out.
    EXPECT_EQ(0, unit->IsAnyPlacePrecisionPriority(&out, &rec));  // no part data yet
    EXPECT_EQ(0, out);
    PartShapeRec& shape = Fill();
    // The failure above left an error in the record, so it is cleared before the next call.
    ErrClear(&rec);
    EXPECT_EQ(1, unit->IsAnyPlacePrecisionPriority(&out, &rec));
    EXPECT_EQ(0, out);
    // The shape reference from Fill is the live record, so setting the flag changes the next
    // answer.
    shape.DoPlacePrecisionPriority = 1;
    EXPECT_EQ(1, unit->IsAnyPlacePrecisionPriority(&out, &rec));
    EXPECT_EQ(1, out);
}

TEST_F(ModuleHeadPartChecks, PlacedPartDeviationByHead)
{
    struct Case {
        const char* head;
        int32_t setting;
        const char* reported;  // null: passes
    } cases[] = {
        {"17", 1, nullptr}, {"17", 2, "Recovery"}, {"18", 2, nullptr}, {"4", 1, nullptr},
        {"1", 1, "ReCheck"}, {"1", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " " + std::to_string(c.setting));
        Build({{"HeadType1", c.head}}, {Part(1, 1)});
        // Fill runs after Build, and its returned shape gets the deviation setting for the case.
        Fill().CheckPlacingDeviations = c.setting;
        EXPECT_EQ(1, unit->CheckPlaceDeviateHeadType(&rec));
        if (!c.reported) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(Codes{0xAB62}, FoundCodes());
        EXPECT_EQ((Params{HeadText(c.head), c.reported}), found[0].params);
    }
    // With the part data cleared and no Fill, the feeder's part cannot be read and the check
    // returns 0.
    partfill::ClearPartData();
    Build({{"HeadType1", "1"}}, {Part(1, 1)});  // the feeder's part cannot be read
    EXPECT_EQ(0, unit->CheckPlaceDeviateHeadType(&rec));
}

TEST_F(ModuleHeadPartChecks, PartPresenceOnPaperAndEmbossedTape)
{
    struct Case {
        const char* head;
        const char* pack;
        double height;
        int32_t pickupCheck;
        uint32_t code;  // 0: nothing
    } cases[] = {
        {"4", "Paper", 0.079, 1, 0x5463}, {"4", "emboss", 0.080, 1, 0x54C6}, {"4", "Paper", 0.5, 0, 0},
        {"4", "Stick", 0.5, 1, 0},        {"10", "Paper", 0.5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " " + c.pack + " " + std::to_string(c.height));
        Build({{"HeadType1", c.head}}, {Part(1, 1)});
        Fill(c.pack, c.height).DoPickupFdrChk = c.pickupCheck;
        EXPECT_EQ(1, unit->CheckPartPresenceHead(&rec));
        EXPECT_EQ(c.code ? Codes{c.code} : Codes{}, FoundCodes());
    }
    Build({{"HeadType1", "4"}}, {Part(1, 1)});
    Fill("Paper", 0.079).DoPickupFdrChk = 1;
    unit->CheckPartPresenceHead(&rec);
    ASSERT_EQ(1u, found.size());
    // The height finding names only the shape.
    EXPECT_EQ(Params{"SH"}, found[0].params);
    Build({{"HeadType1", "4"}}, {Part(1, 1)});
    // At 0.08 mm on paper the other code is used, naming the part, the shape and the head text.
    Fill("Paper", 0.08).DoPickupFdrChk = 1;
    unit->CheckPartPresenceHead(&rec);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ((Params{"PN1", "SH", HeadText("4")}), found[0].params);
    partfill::ClearPartData();
    // Without part data there is no package to read, and the check returns 0.
    Build({{"HeadType1", "4"}}, {Part(1, 1)});  // no package to read
    EXPECT_EQ(0, unit->CheckPartPresenceHead(&rec));
}

TEST_F(ModuleHeadPartChecks, PressureLimitsOfTheLargeHead)
{
    struct Case {
        const char* head;
        int16_t pick, place;
        Codes codes;
    } cases[] = {
        {"26", 51, 204, {}},
        {"26", 50, 204, {0xAB35}},
        {"26", 51, 205, {0xAB36}},
        {"4", 1, 1000, {}},  // no limits for the head
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " " + std::to_string(c.pick) + " " + std::to_string(c.place));
        Build({{"HeadType1", c.head}}, {Part(1, 1)});
        PartShapeRec& shape = Fill();
        // PENCRPLF is the place pressure in this check.
        shape.LHeadPressureControl = 1, shape.PickPressure = c.pick, shape.PENCRPLF = c.place;
        EXPECT_EQ(1, unit->CheckPressureCtrlLimits(&rec));
        EXPECT_EQ(c.codes, FoundCodes());
    }
    Build({{"HeadType1", "26"}}, {Part(1, 1)});
    PartShapeRec& shape = Fill();
    shape.LHeadPressureControl = 1, shape.PickPressure = 50, shape.PENCRPLF = 100;
    unit->CheckPressureCtrlLimits(&rec);
    ASSERT_EQ(1u, found.size());
    // Parameters: the head text, the shape, the value 50, and the limits 51 and 204.
    EXPECT_EQ((Params{HeadText("26"), "SH", "50", "51", "204"}), found[0].params);
    // Turning pressure control off in the same record removes the finding without another Fill.
    shape.LHeadPressureControl = 0;  // not pressure controlled
    found.clear();
    unit->CheckPressureCtrlLimits(&rec);
    EXPECT_TRUE(found.empty());
}

// A feeder with approved-vendor alternatives: the shapes of the alternatives
// are tested, not the shape of the feeder's own part number.
TEST_F(ModuleHeadPartChecks, PressureOfTheVendorAlternatives)
{
    // Build reads placeAVLName, so the feeder record carries list L1.
    placeAVLName = "L1";
    Build({{"HeadType1", "26"}}, {Part(1, 1)});
    partfill::PartNum own, a1, a2;
    own.PartNum = "PN1", own.ShapeName = "SH", own.ShapeIndex = 0;
    a1.PartNum = "A1", a1.ShapeName = "ALT1", a1.ShapeIndex = 1;
    a2.PartNum = "A2", a2.ShapeName = "ALT2", a2.ShapeIndex = 2;
    partfill::SetPartNums({own, a1, a2});
    partfill::Shape sh, alt1, alt2;
    sh.ShapeName = "SH", alt1.ShapeName = "ALT1", alt2.ShapeName = "ALT2";
    partfill::SetShapes({sh, alt1, alt2});
    // Pick pressures by shape index: SH 1, ALT1 60, ALT2 300.
    const int16_t picks[] = {1, 60, 300};
    for (int16_t s = 0; s < 3; ++s) {
        PartShapeRec* r = CUnitCorePartShape::GetInstance(0)->MutableRecord(s);
        r->LHeadPressureControl = 1, r->PickPressure = picks[s], r->PENCRPLF = 100;
    }
    partfill::AVL list;
    list.AVLName = "L1", list.PartNums = {"A1", "A2"};
    partfill::SetAVLs({list});
    ErrRec e;
    CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(0);
    // The list's two cursors point at part indexes 1 and 2, that is A1 and A2.
    ASSERT_EQ(1, lists->SetAVLPartNumIdxAtCursor({0, 0}, 1, &e));
    ASSERT_EQ(1, lists->SetAVLPartNumIdxAtCursor({0, 1}, 2, &e));
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
    // Feeder 0 gets part PN1 and the first AVL list.
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(0, 0, &e));
    ASSERT_EQ(1, feeders->SetPrgdFdrAVLDataIndex(0, 0, &e));
    EXPECT_EQ(1, unit->CheckPressureCtrlLimits(&rec));
    // SH with pick pressure 1 is not reported because only the alternatives are judged; of those
    // ALT1 at 60 passes and ALT2 at 300 is reported.
    ASSERT_EQ(Codes{0xAB35}, FoundCodes());
    EXPECT_EQ("ALT2", found[0].params[1]);
}

// The shape's own nozzle size when it names no nozzle; a named nozzle the
// nozzle data lack ends the check; range checks off pass over everything.
TEST_F(ModuleHeadPartChecks, NozzleProtrusionOverTheFeedersShapes)
{
    Build({{"HeadType1", "26"}}, {Part(1, 1)});
    PartShapeRec& shape = Fill();
    // No named nozzle, a nozzle size of 1.0 and a 0.6 x 0.3 mm body, with the protrusion check on.
    shape.PickupNzlProtrusionChk = 1, shape.PENNMA = 1.0, shape.PTPSZBX = 0.6, shape.PTPSZBY = 0.3;
    EXPECT_EQ(1, unit->CheckNozzleProtrusion(&rec));
    EXPECT_EQ(Codes{0x5991}, FoundCodes());

    found.clear();
    // IgnoreRangeCheck is set back to 0 right after the call, because it would otherwise also
    // affect the checks that follow.
    IgnoreRangeCheck = 1;
    EXPECT_EQ(1, unit->CheckNozzleProtrusion(&rec));
    IgnoreRangeCheck = 0;
    EXPECT_TRUE(found.empty());

    // A name the nozzle data lack ends the check with 0.
    std::snprintf(shape.PENNZN, sizeof shape.PENNZN, "%s", "NZ-UNKNOWN");
    EXPECT_EQ(0, unit->CheckNozzleProtrusion(&rec));

    // With the protrusion check off, the unknown nozzle name is passed over and the call returns
    // 1.
    shape.PickupNzlProtrusionChk = 0;
    EXPECT_EQ(1, unit->CheckNozzleProtrusion(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ModuleHeadPartChecks, PinCheckPartsAgainstTheCameras)
{
    struct Case {
        const char* head;
        int16_t camera1;
        int32_t mask;  // cameras the shape allows
        int16_t vision;
        int32_t lighting;
        int mode;
        uint32_t code;  // 0: nothing
    } cases[] = {
        {"4", 3, 0, 0, 0, 0, 0x5447},            // camera 3 not allowed
        {"4", 3, 1 << 3, 0, 0, 0, 0},            // allowed, no pin check
        {"4", 3, 1 << 3, 242, 0, 0, 0x5447},     // pin-check vision
        {"4", 1, 1 << 1, 242, 0, 0, 0},          // side light: next part
        {"12", 3, 1 << 3, 0, 3, 0, 0x54A5},      // on the fly
        {"12", 3, 1 << 3, 0, 15, 0, 0},
        {"12", 3, 1 << 3, 0, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " camera " + std::to_string(c.camera1) + " vision " +
                     std::to_string(c.vision));
        Build({{"HeadType1", c.head}}, {Part(1, 1)});
        // Camera 2 is set to -1 so only camera 1 is fitted.
        R().CAMERATYPE1 = c.camera1, R().CAMERATYPE2 = -1;
        PartShapeRec& shape = Fill();
        shape.CameraMask = c.mask, shape.PTPVICVT = c.vision;
        ErrRec e;
        // The lighting is set on part 0, the part the feeder places.
        CUnitCorePartNum::GetInstance(0)->SetProgVALighting(0, c.lighting, &e);
        EXPECT_EQ(1, unit->CheckPinCheckPartsCamera(c.mode, &rec));
        EXPECT_EQ(c.code ? Codes{c.code} : Codes{}, FoundCodes());
        if (c.code && !found.empty()) {
            // On-the-fly findings begin with the fixed text; the others begin with camera 1's
            // text.
            const std::string first = c.code == 0x54A5 ? "On the fly camera" : CameraText(c.camera1);
            EXPECT_EQ((Params{first, "NULL", "PN1", "SH"}), found[0].params);
        }
    }
    // A part no feeder places is not reported.
    Build({{"HeadType1", "4"}});
    R().CAMERATYPE1 = 3;
    Fill();
    EXPECT_EQ(1, unit->CheckPinCheckPartsCamera(0, &rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ModuleHeadPartChecks, TraysOfTheAutoToolHead)
{
    PlaceSeqTestRec tool3 = Part(1, 1), tool2 = Part(1, 1);
    tool3.ToolKind = 3, tool3.PartNumIdx = 0, tool2.ToolKind = 2, tool2.PartNumIdx = 0;
    Build({{"HeadType1", "25"}}, {tool3});
    // Tool kind 3 on a package of type "tray" in lower case gives 0x5A3E naming package PK.
    Fill("tray");
    EXPECT_EQ(1, unit->CheckAutoToolHeadTray(&rec));
    ASSERT_EQ(Codes{0x5A3E}, FoundCodes());
    EXPECT_EQ(Params{"PK"}, found[0].params);
    // Tool kind 2 on a "Tray" package passes, and so does tool kind 3 on head 4.
    Build({{"HeadType1", "25"}}, {tool2});
    Fill("Tray");
    EXPECT_EQ(1, unit->CheckAutoToolHeadTray(&rec));
    EXPECT_TRUE(found.empty());
    Build({{"HeadType1", "4"}}, {tool3});
    Fill("Tray");
    EXPECT_EQ(1, unit->CheckAutoToolHeadTray(&rec));
    EXPECT_TRUE(found.empty());

    // One part number placed with two tool kinds: the first later placement
    // with another kind is reported once, against the first placement.
    PlaceSeqTestRec a = tool2, b = tool3, c = tool3;
    // Three placements of PN1: R1 with tool kind 2 on board 1, then R2 and R3 with tool kind 3 on
    // boards 2 and 3.
    std::snprintf(a.Ref, sizeof a.Ref, "R1"), std::snprintf(b.Ref, sizeof b.Ref, "R2"), std::snprintf(c.Ref, sizeof c.Ref, "R3");
    a.BoardNum = 1, b.BoardNum = 2, c.BoardNum = 3;
    Build({{"HeadType1", "25"}}, {a, b, c});
    Fill("Paper");
    EXPECT_EQ(1, unit->CheckAutoToolHeadTray(&rec));
    ASSERT_EQ(Codes{0x5B0F}, FoundCodes());
    // The expected tool texts come from GetHeadOptionText, so the test does not rely on their
    // wording.
    char two[64] = {}, three[64] = {};
    GetHeadOptionText(2, two), GetHeadOptionText(3, three);
    // Parameters: board, reference and tool text of the first placement, then those of R2, then
    // the part number; R3 is not reported.
    EXPECT_EQ((Params{"1", "R1", two, "2", "R2", three, "PN1"}), found[0].params);
}

// The rows run on the part data the job holds.
TEST_F(ModuleHeadPartChecks, ChainRowsRunOnThePartData)
{
    struct Row {
        int step;
        uint32_t code;
        std::function<void(PartShapeRec&)> fault;
    };
    // Each row names a chain step, the code it must report, and a change to the freshly filled
    // shape that brings that code about.
    const Row rows[] = {
        {66, 0x54C6, [](PartShapeRec& s) { s.DoPickupFdrChk = 1; }},
        {99, 0xAB62, [](PartShapeRec& s) { s.CheckPlacingDeviations = 1; }},
        {115, 0xAB35, [](PartShapeRec& s) { s.LHeadPressureControl = 1, s.PickPressure = 1, s.PENCRPLF = 100; }},
        {51, 0x5447, [](PartShapeRec&) {}},
        {27, 0x5991, [](PartShapeRec& s) { s.PickupNzlProtrusionChk = 1, s.PENNMA = 1.0, s.PTPSZBX = 0.6, s.PTPSZBY = 0.3; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        // Steps are numbered from 1, so step n is kRows[n - 1]; the ASSERT proves the table keeps
        // that order.
        const checkchain::Row& row = checkchain::kRows[r.step - 1];
        ASSERT_EQ(r.step, row.step);
        ASSERT_NE(nullptr, row.check);
        // The part data is cleared before each row, so no change made for one row is left over for
        // the next.
        partfill::ClearPartData();
        Build({{"HeadType1", "26"}}, {Part(1, 1)});
        R().CAMERATYPE1 = 3;
        // The fault is applied to the shape returned by Fill, after Build and the camera setting.
        r.fault(Fill());
        EXPECT_EQ(1, row.check(0, 0, &rec));
        EXPECT_EQ(Codes{r.code}, FoundCodes());
    }
    // Step 3 checks the auto-tool trays: tool kind 3 on a "Tray" package gives 0x5A3E.
    const checkchain::Row& trays = checkchain::kRows[2];
    ASSERT_EQ(3, trays.step);
    PlaceSeqTestRec tool3 = Part(1, 1);
    tool3.ToolKind = 3, tool3.PartNumIdx = 0;
    Build({{"HeadType1", "25"}}, {tool3});
    Fill("Tray");
    // The placement is installed again after Fill, and the row then reports 0x5A3E on it.
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({tool3});
    EXPECT_EQ(1, trays.check(0, 0, &rec));
    EXPECT_EQ(Codes{0x5A3E}, FoundCodes());
}

}  // namespace
