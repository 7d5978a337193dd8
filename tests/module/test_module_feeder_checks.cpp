// The module checks of the special feeders: a module and its feeder set-up
// read from a job, findings read through the report observer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "CheckChain.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "JobBuilder.h"
#include "ModuleJobFixture.h"
#include "UnitReadFixture.h"

namespace {

using Items = std::map<std::string, std::string>;
using testjob::Record;
using Params = std::vector<std::string>;

using testmodule::Reported;

// A FEEDERSETUP record; refs: how many placements it supplies.
Record Slot(int feederId, const std::string& name, int refs = 1, Record more = {})
{
    // The five keys overwrite any the caller set in more, while other keys stay. RefList holds
    // refs numbers, tab-separated, each feederId*10+i+1: Slot(11001, name, 2) gives "110011", a
    // tab, then "110012". With refs 0, RefList is left out.
    more["FeederId"] = std::to_string(feederId);
    more["PartNumber"] = "P1";
    more["FeederName"] = name;
    more["SlotAvailable"] = "1";
    more["Skip"] = "0";
    if (refs > 0) {
        std::string list;
        for (int i = 0; i < refs; ++i) list += (i ? "\t" : "") + std::to_string(feederId * 10 + i + 1);
        more["RefList"] = list;
    }
    return more;
}

class ModuleFeederChecks : public testmodule::ModuleJobTest {
protected:
    ModuleFeederChecks() : ModuleJobTest("(null)") {}
    void TearDown() override
    {
        // Placement records of unit 0 outlive a test, so they are emptied before the base
        // tear-down.
        CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({});
        ModuleJobTest::TearDown();
    }

    // Module 1 with the general items over a kind-2 module, then its feeders.
    void Build(const Items& general, const std::vector<Record>& setup, std::vector<Record> avail = {},
               const char* lineType = "ZEP")
    {
        // Without an explicit list, there is one FEEDERAVAIL record per setup record, naming the
        // same feeder.
        if (avail.empty())
            for (const Record& s : setup) avail.push_back({{"FeederName", s.at("FeederName")}});
        testjob::JobBuilder b = ModuleJob(general, {}, lineType);
        if (!setup.empty()) b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", setup);
        if (!avail.empty()) b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", avail);
        ASSERT_NO_FATAL_FAILURE(LoadModule(b));
        ErrRec e;
        CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
        feeders->Init();
        feeders->ClearInsideData();
        found.clear();
        // With no setup, feeder data is never created, so the checks run over no feeders.
        if (setup.empty()) return;
        ASSERT_EQ(1, feeders->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        int16_t count = 0;
        feeders->GetProgFeederCnt(&count, &e);
        // A feeder count other than the number of setup records fails Build, so no case runs on a
        // partly read set-up.
        ASSERT_EQ(static_cast<int16_t>(setup.size()), count);
        // Cleared again, so findings raised while creating feeder data don't count.
        found.clear();
    }
    std::vector<uint32_t> Codes() const { return FoundCodes(); }
};

using Check = int (CUnitCoreModuleData::*)(ErrRec*);

std::vector<Record> Segments(int n, int used = 1)
{
    std::vector<Record> s;
    // Slots are numbered from 11001 and named QVJDW-8. The first used slots supply one placement
    // and the rest none, so Segments(15) has 15 feeders of which only 11001 supplies.
    for (int i = 0; i < n; ++i) s.push_back(Slot(11001 + i, "QVJDW-8", i < used ? 1 : 0));
    return s;
}

TEST_F(ModuleFeederChecks, SegmentFeederLimits)
{
    struct Case {
        const char* moduleType;
        int16_t stage;
        int segments;
        int used;
        std::vector<uint32_t> codes;
    } cases[] = {
        {"101", 1, 14, 1, {}},
        {"101", 1, 15, 1, {0x5728}},
        {"101", 1, 15, 0, {}},  // no feeder supplies anything
        {"502", 20, 30, 1, {}},
        {"502", 7, 9, 1, {0x5728}},
        {"502", 2, 24, 1, {}},
        {"502", 2, 25, 1, {0x5728}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moduleType) + " segments " + std::to_string(c.segments));
        Build({{"ModuleType", c.moduleType}}, Segments(c.segments, c.used));
        // The stage is set after Build, which rebuilt the module, so no stage carries from one
        // case to the next.
        R().StageType1 = c.stage;
        EXPECT_EQ(1, unit->CheckSegmentFeeder(&rec));
        EXPECT_EQ(c.codes, Codes());
    }
    // Line type OTHER makes the module kind 6, and the check skips it even with 30 segments.
    Build({{"ModuleType", "101"}}, Segments(30), {}, "OTHER");  // kind 6: not checked
    ASSERT_EQ(6, unit->GetModuleKind());
    EXPECT_EQ(1, unit->CheckSegmentFeeder(&rec));
    EXPECT_TRUE(found.empty());
    // Module 101 on stage 1 with 15 segments is reported with the stage model text, the count 15
    // and the limit 14.
    Build({{"ModuleType", "101"}}, Segments(15));
    R().StageType1 = 1;
    unit->CheckSegmentFeeder(&rec);
    ASSERT_EQ(1u, found.size());
    char stage[64] = {};
    GetUnitModelText(1, stage);
    EXPECT_EQ((Params{stage, "15", "14"}), found[0].params);
}

TEST_F(ModuleFeederChecks, RejectConveyorStageKeepsItsSlotsFree)
{
    struct Case {
        int16_t stage;
        int feederId;
        bool reported;
    } cases[] = {
        {202, 11018, true}, {202, 11025, true}, {202, 11017, false}, {202, 11118, false},
        {202, 12018, false}, {2, 11018, false},
    };
    // With stage 202 only feeders 11018 and 11025 are reported here. 11017, 11118 and 12018 pass,
    // and so does 11018 on stage 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " at " + std::to_string(c.feederId));
        Build({}, {Slot(c.feederId, "F8MM", 0)});
        R().StageType1 = c.stage;
        EXPECT_EQ(1, unit->CheckRejectConveyorStage(&rec));
        EXPECT_EQ(c.reported ? std::vector<uint32_t>{0x5459} : std::vector<uint32_t>{}, Codes());
    }
    Build({}, {Slot(11018, "F8MM", 0)});
    R().StageType1 = 202;
    // The finding's single parameter is the model text of stage 202.
    unit->CheckRejectConveyorStage(&rec);
    char stage[64] = {};
    GetUnitModelText(202, stage);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ((Params{stage}), found[0].params);
}

// The checks that report the head pair: the feeder that starts them, the
// head, the revision and the code.
TEST_F(ModuleFeederChecks, SpecialFeedersAgainstTheHead)
{
    struct Case {
        const char* what;
        std::function<int(CUnitCoreModuleData*, ErrRec*)> check;
        const char* moduleType;
        int16_t revision;  // 0: as read
        int16_t head;
        std::vector<Record> setup;
        std::vector<uint32_t> codes;
    };
    // A member-function pointer fills each std::function, which is then called with the unit as
    // its first argument. QV-72N is reported with head 21 but qv-72n is not.
    const std::vector<Case> cases = {
        {"single vib, head 4", &CUnitCoreModuleData::CheckSingleVibStickFeederByHead, "502", 0, 4,
         {Slot(11001, "qvjmw-jmjd-1")}, {}},
        {"single vib, head 1", &CUnitCoreModuleData::CheckSingleVibStickFeederByHead, "502", 0, 1,
         {Slot(11001, "QVJMW-JMJD-1")}, {0x5483}},
        {"plain feeders, head 1", &CUnitCoreModuleData::CheckSingleVibStickFeederByHead, "502", 0, 1,
         {Slot(11001, "F8MM"), Slot(11002, "QVJMW")}, {}},
        {"single vib unused", &CUnitCoreModuleData::CheckSingleVibStickFeederByHead, "502", 0, 1,
         {Slot(11001, "QVJMW-JMJD-1", 0)}, {}},
        {"hexa, head 4", &CUnitCoreModuleData::CheckHexaFeeder, "502", 0, 4, {Slot(11001, "QV-72N")}, {}},
        {"hexa, head 21", &CUnitCoreModuleData::CheckHexaFeeder, "502", 0, 21, {Slot(11001, "QV-72N")}, {0xAB4A}},
        {"hexa lower case", &CUnitCoreModuleData::CheckHexaFeeder, "502", 0, 21, {Slot(11001, "qv-72n")}, {}},
        {"tray 405, revision 4", &CUnitCoreModuleData::CheckTrayFeederHead, "502", 4, 1, {Slot(11405, "TRAY")}, {}},
        {"tray 405, revision 5", &CUnitCoreModuleData::CheckTrayFeederHead, "502", 5, 1, {Slot(11405, "TRAY")},
         {0x545B}},
        {"feeder slot, revision 5", &CUnitCoreModuleData::CheckTrayFeederHead, "502", 5, 1, {Slot(11005, "F8MM")},
         {}},
        {"stacked tray position, head 1", &CUnitCoreModuleData::CheckStackedTFRestriction, "502", 0, 1,
         {Slot(11901, "F8MM", 1, {{"UnitPosId", "15"}})}, {0x54B2}},
        {"stacked tray position, head 4", &CUnitCoreModuleData::CheckStackedTFRestriction, "502", 0, 4,
         {Slot(11901, "F8MM", 1, {{"UnitPosId", "15"}})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({{"ModuleType", c.moduleType}}, c.setup);
        if (c.revision) R().ModuleRevision = c.revision;
        R().HeadType1 = c.head;
        EXPECT_EQ(1, c.check(unit, &rec));
        EXPECT_EQ(c.codes, Codes());
        // The first finding carries the module number joined to the head model text, with NULL as
        // its second parameter.
        if (!found.empty()) {
            char head[64] = {};
            GetHeadModelText(c.head, head);
            EXPECT_EQ((Params{std::string("1 - Head Type:") + head, "NULL"}), found[0].params);
        }
    }
}

TEST_F(ModuleFeederChecks, StickFeedersOfAutoToolHeadsNeedTheirToolKind)
{
    // Head 20 with the stick feeder at feeder index 1: the tool kind of the first placement
    // decides whether it is reported.
    Build({{"ModuleType", "502"}}, {Slot(11001, "F8MM"), Slot(11002, "QVJMW-JMJD-1")});
    R().HeadType1 = 20;
    PlaceSeqTestRec a, b;
    a.FdrIdx = 1, a.ToolKind = 2;
    b.FdrIdx = 1, b.ToolKind = 1;
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({a, b});  // the first placement decides
    EXPECT_EQ(1, unit->CheckSingleVibStickFeederByHead(&rec));
    EXPECT_EQ(std::vector<uint32_t>{0x5483}, Codes());
    found.clear();
    a.ToolKind = 1;
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({a});
    EXPECT_EQ(1, unit->CheckSingleVibStickFeederByHead(&rec));
    EXPECT_TRUE(found.empty());

    // The chain row runs the check on the placements the unit holds.
    const checkchain::Row& row = checkchain::kRows[81];
    ASSERT_EQ(82, row.step);
    a.ToolKind = 2;
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({a});
    EXPECT_EQ(1, row.check(0, 0, &rec));
    EXPECT_EQ(std::vector<uint32_t>{0x5483}, Codes());
    found.clear();
    a.ToolKind = 1;
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({a, b});
    EXPECT_EQ(1, row.check(0, 0, &rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ModuleFeederChecks, StackedTrayStageOnAnEarlyModule)
{
    // Stage 1001 on module 101 is reported with the module number, while on module 502 it passes.
    Build({{"ModuleType", "101"}}, {Slot(11001, "F8MM")});
    R().StageType1 = 1001;
    EXPECT_EQ(1, unit->CheckStackedTFRestriction(&rec));
    ASSERT_EQ(std::vector<uint32_t>{0x54B3}, Codes());
    EXPECT_EQ(Params{"1"}, found[0].params);
    Build({{"ModuleType", "502"}}, {Slot(11001, "F8MM")});
    R().StageType1 = 1001;
    EXPECT_EQ(1, unit->CheckStackedTFRestriction(&rec));
    EXPECT_TRUE(found.empty());
}

TEST_F(ModuleFeederChecks, WithoutFeedersEveryCheckPasses)
{
    // An empty set-up skips feeder creation, so even stage 202 and head 1 give no finding from any
    // of the nine checks.
    Build({{"ModuleType", "502"}, {"HeadType1", "1"}}, {});
    R().StageType1 = 202;
    for (Check c : {&CUnitCoreModuleData::CheckSingleVibStickFeederByHead, &CUnitCoreModuleData::CheckBeltStickFeeder,
                    &CUnitCoreModuleData::CheckSegmentFeeder, &CUnitCoreModuleData::CheckHexaFeeder,
                    &CUnitCoreModuleData::CheckBulkCaseChangeFeeder, &CUnitCoreModuleData::ChkRadialFeeder,
                    &CUnitCoreModuleData::CheckTrayFeederHead, &CUnitCoreModuleData::CheckStackedTFRestriction,
                    &CUnitCoreModuleData::CheckRejectConveyorStage})
        EXPECT_EQ(1, (unit->*c)(&rec));
    EXPECT_TRUE(found.empty());
}

}  // namespace

namespace {

TEST_F(ModuleFeederChecks, DipFluxHeadFollowsTheFluxUnit)
{
    struct Case {
        const char* recog;
        int16_t head;
        bool reported;
    } cases[] = {
        {"FLUXUNIT_79", 15, false},  // number 121
        {"FLUXUNIT_79", 4, true},
        {"FLUXUNIT_2", 15, true},
        {"FLUXUNIT_2", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.recog) + " head " + std::to_string(c.head));
        // The FEEDERAVAIL record gives feeder FLX its recognition code. FLUXUNIT_79 pairs with
        // head 15 and FLUXUNIT_2 with head 4; the other pairings are reported.
        Build({}, {Slot(11003, "FLX")}, {{{"FeederName", "FLX"}, {"FdrRecogCode", c.recog}}});
        R().HeadType1 = c.head;
        CUnitCorePlaceSeq::GetInstance(0)->SetFlagsForTest(0, 0);
        EXPECT_EQ(1, unit->ChkDipFluxHeadCombi(&rec));
        EXPECT_TRUE(found.empty());  // no placement dips
        CUnitCorePlaceSeq::GetInstance(0)->SetFlagsForTest(1, 0);
        EXPECT_EQ(1, unit->ChkDipFluxHeadCombi(&rec));
        EXPECT_EQ(c.reported ? std::vector<uint32_t>{0xAB43} : std::vector<uint32_t>{}, Codes());
        // The flags are zeroed again because they stay on the shared unit 0 and TearDown does not
        // reset them.
        CUnitCorePlaceSeq::GetInstance(0)->SetFlagsForTest(0, 0);
    }
}

TEST_F(ModuleFeederChecks, ProductIndexMustNotFallInShiftProduction)
{
    // One feeder supplies four placements, and pair offsets of 0 and 10.0 make this shift
    // production.
    Build({}, {Slot(11001, "F8MM", 4)});
    R().PairedModuleProduction = 1;
    R().ShiftProduction = 1;
    R().PanelStopPosOffsetForPair = 0;
    R().PanelStopPosOffsetForPair2 = 10.0;
    ASSERT_EQ(1, unit->IsShiftProduction());
    std::vector<PlaceSeqTestRec> seqs(4);
    // Product indexes alternate 1, 2, 1, 2, and the single finding has parameters 3 and 1.
    const int16_t indexes[] = {1, 2, 1, 2};
    for (int i = 0; i < 4; ++i) seqs[i].ProductIndex = indexes[i];
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest(seqs);
    EXPECT_EQ(1, unit->IsCheckInsertOrderProductIndex(&rec));
    ASSERT_EQ(std::vector<uint32_t>{0x54AE}, Codes());
    EXPECT_EQ((Params{"3", "1"}), found[0].params);
    found.clear();
    CUnitCorePlaceSeq::GetInstance(0)->SetRecordsForTest({});  // nothing readable: nothing found
    EXPECT_EQ(1, unit->IsCheckInsertOrderProductIndex(&rec));
    EXPECT_TRUE(found.empty());
}

}  // namespace

namespace {

TEST_F(ModuleFeederChecks, BeltStickPositionDecidesTheHead)
{
    struct Case {
        int neighbour;
        int16_t head;
        bool reported;
    } cases[] = {{11012, 1, true}, {11012, 4, false}, {11013, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.neighbour) + " head " + std::to_string(c.head));
        // The stick feeder at 11010 supplies nothing. A neighbour at 11012 with head 1 is
        // reported, but head 4 or a neighbour at 11013 is not.
        Build({}, {Slot(11010, "STK", 0), Slot(c.neighbour, "F8MM")},
              {{{"FeederName", "STK"}, {"FdrRecogCode", "STICK_29"}}, {{"FeederName", "F8MM"}}});
        R().HeadType1 = c.head;
        EXPECT_EQ(1, unit->CheckBeltStickFeeder(&rec));
        EXPECT_EQ(c.reported ? std::vector<uint32_t>{0x5487} : std::vector<uint32_t>{}, Codes());
    }
}

}  // namespace
