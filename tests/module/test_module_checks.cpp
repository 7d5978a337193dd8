// The module checks: head and revision rules, module data consistency, the
// panel and conveyor checks, the head tables; findings read through the
// report observer.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "JobBuilder.h"
#include "ModuleJobFixture.h"
#include "ModuleCheckTables.h"
#include "UnitReadFixture.h"

namespace {

using Items = std::map<std::string, std::string>;
using Codes = std::vector<uint32_t>;
using Params = std::vector<std::string>;

using testmodule::Reported;

// Each test builds module 1 through ModuleJob and LoadModule, then sets fields on R() directly to
// reach one case. It runs one check through unit and reads the codes and parameters reported into
// found.
class ModuleChecks : public testmodule::ModuleJobTest {
protected:
    // Module 1 of a line of four: module items over a clean kind-2 module,
    // process items, the panel size X.
    void Build(const Items& general, const Items& process = {}, const std::string& panelX = "300",
               const std::string& palette = "")
    {
        // The board sections are written so that board data for unit 0 can be created from them.
        // GPBCOPLTH appears only when a palette value is given.
        testjob::JobBuilder b = ModuleJob(general, process);
        Items panel{{"GPBCOX", panelX}, {"GPBCOY", "200"}, {"GPBCOTH", "1.6"}};
        if (!palette.empty()) panel["GPBCOPLTH"] = palette;
        b.Section(8, "BOARD", "BOARD.PANEL", {{panel.begin(), panel.end()}});
        b.Section(8, "BOARD", "BOARD.BOARD", {{{"NO", "1"}, {"X", "1"}, {"Y", "1"}, {"Q", "0"}}});
        ASSERT_NO_FATAL_FAILURE(LoadModule(b));
        ErrRec e;
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(0);
        // Init and ClearInsideData drop board data from any earlier Build in the same test before
        // it is created again.
        board->Init();
        board->ClearInsideData();
        ASSERT_EQ(1, board->CreateBoardData(0, Data(8, "BOARD", "BOARD"), &e));
        // Cleared last, so findings raised while loading or creating the board never count as a
        // check's findings.
        found.clear();
    }
};

TEST_F(ModuleChecks, HeadAndRevisionRules)
{
    struct Case {
        const char* moduleType;  // as the job writes it: sets kind and revision
        int16_t revision;        // 0: as read
        int16_t head;
        int16_t operationType;
        Codes codes;
    } cases[] = {
        {"101", 0, 20, 0, {0x54F2}},  // rule C: kind 1 (the reader refuses 20)
        {"232", 0, 25, 0, {0x54F2}},  // rule C: 49 is outside 5..8
        {"602", 0, 25, 0, {}},
        {"502", 8, 15, 1, {}},
        {"502", 8, 15, 0, {0x54F2}},
        {"302", 0, 4, 0, {}},
        {"101", 0, 13, 0, {0x547D}},  // rule D
        {"102", 0, 21, 0, {0xAB46}},  // rule A
        {"502", 4, 1, 0, {0x54D9, 0x5478}},
        {"902", 0, 4, 0, {0xAB3A}},
    };
    // Each case rebuilds the module, so overrides set for one case never carry into the next. The
    // check returns 1 whether or not it reports.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moduleType) + " head " + std::to_string(c.head));
        Build({{"ModuleType", c.moduleType}});
        // A revision of 0 keeps the value read from ModuleType, and any other value overrides it.
        if (c.revision) R().ModuleRevision = c.revision;
        R().HeadType1 = c.head;
        R().OperationType = c.operationType;
        EXPECT_EQ(1, unit->CheckModuleHeadType(&rec));
        EXPECT_EQ(c.codes, FoundCodes());
        // Every finding except 0xAB46 carries only the module number as its parameter.
        for (const Reported& f : found) {
            if (f.code != 0xAB46) {
                EXPECT_EQ(Params{"1"}, f.params);  // the module number
            }
        }
    }
}

TEST_F(ModuleChecks, RevisionThreeHeadGoesToTheThirdParameter)
{
    // Module 302 with head 6 gives a finding with three parameters: a null first, an empty second
    // and a non-empty third.
    Build({{"ModuleType", "302"}});
    R().HeadType1 = 6;
    EXPECT_EQ(1, unit->CheckModuleHeadType(&rec));
    ASSERT_EQ(Codes{0x54DB}, FoundCodes());
    ASSERT_EQ(3u, found[0].params.size());
    EXPECT_TRUE(found[0].nullFirst);
    EXPECT_EQ("", found[0].params[1]);
    EXPECT_NE("", found[0].params[2]);
}

TEST_F(ModuleChecks, InnerPalletHeightConflicts)
{
    // Each call rebuilds the module, sets the height with the auto backup pin on, runs the
    // consistency check and keeps only codes 0x54A1 to 0x54A4, so the check's other findings don't
    // affect the comparison.
    auto pallet = [&](double height) {
        Codes c;
        Build({{"ModuleType", "101"}});
        R().InnerPalletHeight = height;
        R().UseAutoBackupPin = 1;
        EXPECT_EQ(1, unit->IsOkModuleDataConsistency(&rec));
        for (const Reported& f : found)
            if (f.code >= 0x54A1 && f.code <= 0x54A4) c.push_back(f.code);
        return c;
    };
    EXPECT_EQ(Codes{}, pallet(0));
    EXPECT_EQ((Codes{0x54A1, 0x54A3}), pallet(1.0));
    // found still holds the findings of the 1.0 call, where 0x54A1 has no parameters.
    for (const Reported& f : found) {
        if (f.code == 0x54A1) {
            EXPECT_TRUE(f.params.empty());
        }
    }
}

TEST_F(ModuleChecks, StopOffsetsWithinTheConveyor)
{
    // A panel X of 400 with a pair offset of 105.0 is accepted. Adding 0.001 gets it reported with
    // ten parameters, which begin with the panel size and the set offset.
    Build({{"ModuleType", "502"}}, {{"PanelStopPosOffsetForPair", "105.0"}}, "400");
    EXPECT_EQ(1, unit->CheckPanelStopPosOffset(&rec));
    EXPECT_TRUE(found.empty());
    R().PanelStopPosOffsetForPair = 105.001;
    EXPECT_EQ(1, unit->CheckPanelStopPosOffset(&rec));
    ASSERT_EQ(Codes{0x5450}, FoundCodes());
    EXPECT_EQ((Params{"400.000", "105.001", "105.000", "-105.000", " 0.000", "105.000", "-105.000", "NONE", "VIEW1",
                      "NONE"}),
              found[0].params);
}

TEST_F(ModuleChecks, DecelerationModuleBeyondTheLine)
{
    Build({});
    // Decelerate module 5 is outside the line of four and is reported as 0x5464.
    R().DecelerateModuleNo = 5;
    R().PnlConveyanceSpd = 2;
    R().PnlConveyanceSpdAfter = 0;
    EXPECT_EQ(1, unit->CheckPanelConvDecel(&rec));
    EXPECT_EQ(Codes{0x5464}, FoundCodes());  // module 5 is not the module under check
    found.clear();
    // Pointing deceleration at module 1 reports 0x5465 instead, with Low and High as its second
    // and third parameters.
    R().DecelerateModuleNo = 1;
    EXPECT_EQ(1, unit->CheckPanelConvDecel(&rec));
    ASSERT_EQ(Codes{0x5465}, FoundCodes());
    EXPECT_EQ("Low", found[0].params[1]);
    EXPECT_EQ("High", found[0].params[2]);
}

TEST_F(ModuleChecks, FineQModeOutOfRangeIsCountedWithoutText)
{
    // The count is taken before Clear and Build. Reading FineQMode 2 must store 0, add exactly one
    // run error and add no text.
    const int before = engine->RunErrorCount();
    testhost::Clear();
    Build({{"FineQMode", "2"}});
    EXPECT_EQ(0, R().FineQMode);
    EXPECT_EQ(before + 1, engine->RunErrorCount());
    EXPECT_TRUE(testhost::Texts().empty());
}

TEST_F(ModuleChecks, HeadPermissionsFollowTheFlagsOfThePlacementUnit)
{
    Build({{"ModuleType", "101"}, {"HeadType1", "1"}});
    EXPECT_EQ(1, unit->ChkDipFluxHead(0, &rec));
    EXPECT_TRUE(found.empty());  // no dipping placement
    // Once the placement flags are set, head 1 gets both codes, while head 15 gets only 0x543A.
    CUnitCorePlaceSeq::GetInstance(0)->SetFlagsForTest(1, 1);
    EXPECT_EQ(1, unit->ChkDipFluxHead(0, &rec));
    EXPECT_EQ(1, unit->ChkStackHead(0, &rec));
    EXPECT_EQ((Codes{0x5439, 0x543A}), FoundCodes());
    found.clear();
    R().HeadType1 = 15;
    EXPECT_EQ(1, unit->ChkDipFluxHead(0, &rec));
    EXPECT_EQ(1, unit->ChkStackHead(0, &rec));
    EXPECT_EQ(Codes{0x543A}, FoundCodes());
}

TEST_F(ModuleChecks, WarpLimitsAndShiftProduction)
{
    Build({{"ModuleType", "602"}, {"PanelHeightSensor", "2"}}, {}, "300", "0.6");
    R().PnlHtMesurementMode = 0;
    R().PnlWarpCheckUpperLimit = 1.001;
    EXPECT_EQ(1, unit->CheckPnlWarpUpperLimit(&rec));
    EXPECT_TRUE(found.empty());  // no height marks
    // One height mark makes the limit check run. With it, a limit of 1.0 passes and 1.001 is
    // reported with three formatted values.
    CUnitCoreMarkSeq::GetInstance(0)->SetHeightMarkCountsForTest(1, 0);
    R().PnlWarpCheckUpperLimit = 1.0;
    EXPECT_EQ(1, unit->CheckPnlWarpUpperLimit(&rec));
    EXPECT_TRUE(found.empty());  // 2000
    R().PnlWarpCheckUpperLimit = 1.001;
    EXPECT_EQ(1, unit->CheckPnlWarpUpperLimit(&rec));
    ASSERT_EQ(Codes{0x54C9}, FoundCodes());
    EXPECT_EQ((Params{" 1.00", " 1.60", " 0.60"}), found[0].params);
    found.clear();
    R().PairedModuleProduction = 1;
    R().ShiftProduction = 1;
    R().PanelStopPosOffsetForPair = 1.0;
    // Pair offsets of 1.0 and 1.0004 count as equal, so this is not shift production. 1.0 against
    // 2.0 is, and the stop-position check then reports both offsets.
    R().PanelStopPosOffsetForPair2 = 1.0004;
    EXPECT_EQ(0, unit->IsShiftProduction());
    R().PanelStopPosOffsetForPair2 = 2.0;
    EXPECT_EQ(1, unit->IsShiftProduction());
    EXPECT_EQ(1, unit->IsCheckBoardFlowStateStopPos(&rec));
    ASSERT_EQ(Codes{0x54AD}, FoundCodes());
    EXPECT_EQ((Params{"0", " 1.000", " 2.000"}), found[0].params);
}

TEST_F(ModuleChecks, HeadTables)
{
    using modulechecks::GetHeadNozzleCount;
    // Head 25 gives 4 nozzles at index 2 but 0 at index 4, and the unknown head 999 gives 0.
    EXPECT_EQ(12, GetHeadNozzleCount(26, 0));
    EXPECT_EQ(24, GetHeadNozzleCount(15, 0));
    EXPECT_EQ(4, GetHeadNozzleCount(25, 2));
    EXPECT_EQ(0, GetHeadNozzleCount(25, 4));
    EXPECT_EQ(0, GetHeadNozzleCount(999, 0));
    Build({{"HeadType1", "6"}});
    double h = -1;
    unit->GetPartHeightLimit(6, &h, 0);
    EXPECT_DOUBLE_EQ(25.4, h);
    unit->GetPartHeightLimit(20, &h, 3);
    EXPECT_DOUBLE_EQ(3.0, h);
    // h is reset to -1, so the next call shows that an unknown head leaves the output as it was.
    h = -1;
    unit->GetPartHeightLimit(77, &h, 0);
    EXPECT_DOUBLE_EQ(-1, h);  // unknown head: untouched
    double z = 0;
    unit->GetPlaceZStrokeLimit(25, &z, 1);
    EXPECT_DOUBLE_EQ(-40.6, z);
    // PressureLimitsOf gives null for a head without a limits entry, here head 1.
    ASSERT_NE(nullptr, modulechecks::PressureLimitsOf(26));
    EXPECT_EQ(nullptr, modulechecks::PressureLimitsOf(1));
    EXPECT_EQ(610, modulechecks::StopOffsetConveyorLength(2, 2, 4, 0, false));
    EXPECT_EQ(0, modulechecks::StopOffsetConveyorLength(1, 1, 5, 1, false));
    EXPECT_EQ(13770, modulechecks::PanelCenterSpeedLimits(true, 9).limit1);
}

TEST_F(ModuleChecks, StageAndConveyorCombinations)
{
    // Head 15 on stage 2 of module 232 is accepted. Head 4 on stage 3 gives both combination
    // codes.
    Build({{"ModuleType", "232"}, {"HeadType1", "15"}, {"StageType1", "2"}});
    EXPECT_EQ(1, unit->CheckModuleHeadStageCombi(&rec));
    EXPECT_TRUE(found.empty());
    R().HeadType1 = 4;
    R().StageType1 = 3;
    EXPECT_EQ(1, unit->CheckModuleHeadStageCombi(&rec));
    EXPECT_EQ((Codes{0x54F2, 0x54F3}), FoundCodes());
    found.clear();
    // Stage 20 passes at the revision read from 232, but is reported once the revision is set to
    // 4.
    R().StageType1 = 20;
    EXPECT_EQ(1, unit->CheckStageTypeForModule(&rec));
    EXPECT_TRUE(found.empty());  // 49 takes stage 20
    R().ModuleRevision = 4;
    EXPECT_EQ(1, unit->CheckStageTypeForModule(&rec));
    EXPECT_EQ(Codes{0x5480}, FoundCodes());
    found.clear();
    // Head 21 is reported against conveyor type 2 and against conveyor mode 3. The mode finding
    // names Triple as its second parameter.
    R().HeadType1 = 21;
    R().ConveyorType = 2;
    R().ConveyorMode = 3;
    EXPECT_EQ(1, unit->CheckConveyorTypeHead(&rec));
    EXPECT_EQ(1, unit->CheckConveyorModeHead(&rec));
    ASSERT_EQ((Codes{0xAB47, 0xAB48}), FoundCodes());
    EXPECT_EQ("Triple", found[1].params[1]);
}

TEST_F(ModuleChecks, PanelEdgeItemsOutOfRange)
{
    Build({});
    // Five edge items are set, but only ScanAreaX, ShutterSpeed and LightingPattern are reported,
    // each with its own value as the parameter.
    R().ScanAreaX = 9.5;
    R().ScanAreaY = 5.0;
    R().ShutterSpeed = 1001;
    R().LightingColor = 2;
    R().LightingPattern = 3;
    EXPECT_EQ(1, unit->ChkPanelEdgeData(&rec));
    ASSERT_EQ((Codes{0x542E, 0x5430, 0x5432}), FoundCodes());
    EXPECT_EQ(Params{"9.500"}, found[0].params);
    EXPECT_EQ(Params{"1001"}, found[1].params);
    EXPECT_EQ(Params{"3"}, found[2].params);
}

TEST_F(ModuleChecks, AutoToolStationAndSockets)
{
    Build({{"ModuleType", "602"}, {"HeadType1", "25"}});
    // Both placements use tool kind 2: holder 104 fits and holder 105 is reported. The second
    // finding carries insert order 7 first.
    PlaceSeqTestRec seq;
    seq.ToolKind = 2;
    seq.HolderNum = 105;
    seq.InsertOrder = 7;
    seq.SeqID = 31;
    PlaceSeqTestRec fits = seq;
    fits.HolderNum = 104;
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({fits, seq});
    EXPECT_EQ(1, unit->CheckAutoToolStation(&rec));
    ASSERT_EQ((Codes{0xAB07, 0x5B0A}), FoundCodes());  // no station named
    EXPECT_EQ("1", found[0].params[1]);
    EXPECT_EQ((Params{"7", "5", "4"}), found[1].params);
    found.clear();
    // With head 4 the same placements give no finding.
    R().HeadType1 = 4;
    EXPECT_EQ(1, unit->CheckAutoToolStation(&rec));
    EXPECT_TRUE(found.empty());  // no station, no auto tool head
}

TEST_F(ModuleChecks, FixedPlacementPitchReferences)
{
    Build({{"ModuleType", "602"}});
    R().FixPlacementPitch = 1;
    // Mark index 0 is a part mark with one reference and index 1 is a fiducial; the placements
    // refer to marks by these indexes.
    MarkSeqRec partMark;
    InitMarkSeqRec(&partMark);
    std::snprintf(partMark.Type, sizeof partMark.Type, "N");
    partMark.RefMarkIndex[0] = 0;  // one reference only
    MarkSeqRec fiducial;
    InitMarkSeqRec(&fiducial);
    std::snprintf(fiducial.Type, sizeof fiducial.Type, "F");
    CUnitCoreMarkSeq::GetInstance(0)->SetRecordsForTest({partMark, fiducial});
    PlaceSeqTestRec onPart, two, one;
    onPart.RefMarkIndex[0] = 0;
    onPart.RefMarkIndex[2] = 1;  // passes: the first reference is a part mark
    // two refers to the fiducial twice and one refers to it once. The first finding names board 3
    // and reference R9, both taken from one.
    two.RefMarkIndex[0] = 1;
    two.RefMarkIndex[1] = 1;
    one.RefMarkIndex[0] = 1;
    one.BoardNum = 3;
    std::snprintf(one.Ref, sizeof one.Ref, "R9");
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({onPart, two, one});
    EXPECT_EQ(1, unit->CheckFixPlacementPitch(&rec));
    ASSERT_EQ((Codes{0x216B, 0x2170}), FoundCodes());
    EXPECT_EQ((Params{"3", "R9"}), found[0].params);
    found.clear();
    // At revision 4 both codes give way to 0xAB5E.
    R().ModuleRevision = 4;
    EXPECT_EQ(1, unit->CheckFixPlacementPitch(&rec));
    EXPECT_EQ(Codes{0xAB5E}, FoundCodes());
}

TEST_F(ModuleChecks, PairedProductionChecks)
{
    Build({{"ModuleType", "502"}}, {{"PairedModuleProduction", "1"}}, "400");
    ASSERT_EQ(1, R().PairedModuleProduction);
    // Only the call with 0 as first argument reports 0x54E6.
    EXPECT_EQ(1, unit->DuplicateSeq(1, 0, &rec));
    EXPECT_EQ(1, unit->DuplicateSeq(0, 0, &rec));
    EXPECT_EQ(Codes{0x54E6}, FoundCodes());
    found.clear();
    // 1280 mm conveyor, panel 400: 440 mm on each side, speed 0 asks 58.29 mm.
    R().PanelStopPosOffsetForPair = 381.0;
    EXPECT_EQ(1, unit->IsOkPanelCenterOffsetForPair(&rec));
    EXPECT_TRUE(found.empty());
    R().PanelStopPosOffsetForPair = 382.0;
    EXPECT_EQ(1, unit->IsOkPanelCenterOffsetForPair(&rec));
    ASSERT_EQ(Codes{0x54E0}, FoundCodes());
    EXPECT_EQ("382.000", found[0].params[0]);
    found.clear();
    // Head 102 makes the pair-head check report 0x54E2.
    R().HeadType1 = 102;
    EXPECT_EQ(1, unit->CheckK4PairModuleHeadType(&rec));
    EXPECT_EQ(Codes{0x54E2}, FoundCodes());
}

TEST_F(ModuleChecks, HeadFifteenWithOperationTypeTwo)
{
    // Module 601 with head 15 and operation type 2 passes. Turning on high productivity mode gives
    // 0xAB79, and revision 6 without it gives 0xAB7A.
    Build({{"ModuleType", "601"}});
    R().HeadType1 = 15;
    R().OperationType = 2;
    EXPECT_EQ(1, unit->CheckHead15OperationType2(&rec));
    EXPECT_TRUE(found.empty());  // kind 1 of revision 5
    R().HighProductivityMode = 1;
    EXPECT_EQ(1, unit->CheckHead15OperationType2(&rec));
    EXPECT_EQ(Codes{0xAB79}, FoundCodes());
    found.clear();
    R().HighProductivityMode = 0;
    R().ModuleRevision = 6;
    EXPECT_EQ(1, unit->CheckHead15OperationType2(&rec));
    EXPECT_EQ(Codes{0xAB7A}, FoundCodes());
    int type = -1;
    // With no tool name the call still returns 1 and sets type to 0.
    EXPECT_EQ(1, unit->GetProgToolType(0, 0, &type, &rec));
    EXPECT_EQ(0, type);  // no tool name
}

// Without a module record a check traces and passes; it never reads one.
TEST_F(ModuleChecks, ChecksWithoutARecordPass)
{
    // Build is never called here, so instance 1 has no record. Each check returns 1 with no
    // finding, and IsShiftProduction gives 0.
    CUnitCoreModuleData* fresh = CUnitCoreModuleData::GetInstance(1);
    ASSERT_NE(nullptr, fresh);
    ASSERT_EQ(nullptr, fresh->Record());
    EXPECT_EQ(1, fresh->CheckModuleHeadType(&rec));
    EXPECT_EQ(1, fresh->IsOkModuleDataConsistency(&rec));
    EXPECT_EQ(1, fresh->CheckPanelStopPosOffset(&rec));
    EXPECT_EQ(1, fresh->CheckFixPlacementPitch(&rec));
    EXPECT_EQ(0, fresh->IsShiftProduction());
    EXPECT_TRUE(found.empty());
}

}  // namespace
