// Feeder data: reading FEEDERSETUP and FEEDERAVAIL for the module under
// check, the position and item rules, the sequence table and its limits,
// the special units, the getters with their guards, the part-data stand-ins
// and the reference-list instance of host mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../device/DeviceFixture.h"
#include "CDataCheckEngine.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitFeederData.h"
#include "FindingRecorder.h"
#include "PartDataUnits.h"
#include "PosName.h"
#include "Findings.h"

namespace {

using testhost::Reported;

using testjob::Record;
using Params = std::vector<std::string>;

// One FEEDERSETUP record of a position.
Record Slot(const std::string& feederId, const std::string& part, const std::string& name = "F8MM",
             Record more = {})
{
    // A SlotAvailable given by the caller is kept; otherwise "1" is used, so records are available
    // unless the caller says otherwise.
    more["SlotAvailable"] = more.count("SlotAvailable") ? more["SlotAvailable"] : "1";
    more["FeederId"] = feederId;
    more["PartNumber"] = part;
    // A FeederName in `more` wins over `name` even when it is empty, which lets a test build a
    // record with an empty feeder name.
    if (!more.count("FeederName")) more["FeederName"] = name;
    if (!more.count("Skip")) more["Skip"] = "0";
    return more;
}

Record Avail(const std::string& name, Record more = {})
{
    more["FeederName"] = name;
    return more;
}

struct Line {
    std::string type = "ZEP";
    // Each module type and head settings go into both MODULES.1 and MODULES.2 sections, so both
    // modules share them.
    std::string moduleType = "501";  // type 1, revision 4
    std::string paired = "0";
    std::string panelFlow = "0";
};

class FeederDataTest : public DeviceUnitTest {
protected:
    void SetUp() override
    {
        DeviceUnitTest::SetUp();
        // GetInstance(0) returns the shared feeder unit; Init runs once here, and each Build later
        // only clears its data.
        unit = CUnitCoreFeederData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->Init();
        // Module 1 at pair position 0 is made the module under check before any Build, so
        // CreateFeederData keeps only records of module 1.
        RunModules(1, 0);
        testhost::RecordFindings(found);
    }
    void TearDown() override
    {
        testhost::StopRecordingFindings();
        // Releases any host-job instance a test made, empties the part tables of instances 0 and
        // 1, and resets IgnoreZEP7316SeqDataCheck, which several tests switch on.
        CUnitCoreFeederData::ReleaseHostJobInstance();
        for (int i = 0; i < 2; ++i) {
            CUnitCorePartNum::GetInstance(i)->ClearInsideData();
            CUnitCorePartShape::GetInstance(i)->ClearAllPartShape();
            CUnitCorePartPackage::GetInstance(i)->ClearInsideData();
            CUnitCoreAVLData::GetInstance(i)->ClearInsideData();
        }
        IgnoreZEP7316SeqDataCheck = 0;
        DeviceUnitTest::TearDown();
    }

    // The module under check is `module` (pair position as given).
    void RunModules(int module, int16_t pairPosition)
    {
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = module;
        ex.Modules[0].PairPosition = pairPosition;
        ErrRec e;
        // Running a one-module list sets the module under check and its pair position. The texts
        // it produces are cleared right after, so they never mix with a test's own lines.
        engine->RunModuleList(&ex, &e);
        testhost::Clear();
    }

    testjob::JobBuilder Job(const std::vector<Record>& setup, const std::vector<Record>& avail, const Line& l = {})
    {
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", l.type}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", l.panelFlow}, {"ModuleCount", "2"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        for (const char* m : {"1", "2"}) {
            b.Section(17, "ZX", std::string("MACHINECONFIG.MODULES.") + m + ".GENERAL",
                      {{{"ModuleType", l.moduleType}, {"HeadType1", "1"}, {"StageType1", "1"}, {"Nest1", "N"}}});
            b.Section(17, "ZX", std::string("MACHINECONFIG.MODULES.") + m + ".PROCESS",
                      {{{"PairedModuleProduction", l.paired}, {"PanelStopPosOffsetForPair", "0"}}});
        }
        // A section is written only when its list is non-empty, so an empty availability list
        // leaves FEEDERAVAIL out of the job altogether.
        if (!setup.empty()) b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", setup);
        if (!avail.empty()) b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", avail);
        return b;
    }

    // Loads the job, builds line and module, then the feeder data.
    int Build(const std::vector<Record>& setup, const std::vector<Record>& avail = {Avail("F8MM")},
              const Line& l = {})
    {
        std::string error;
        // The line config and module data are rebuilt from the same job before the feeder data, on
        // fresh units each time.
        EXPECT_TRUE(Job(setup, avail, l).LoadInto(store, &error)) << error;
        ErrRec e;
        CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(0);
        line->Init();
        line->ClearInsideData();
        line->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &e);
        CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(0);
        module->Init();
        module->ClearInsideData();
        module->CreateModuleData(0, Data(17, "ZX", "MACHINECONFIG"), &e);
        unit->ClearInsideData();
        // `found` and `rec` are reset just before CreateFeederData, so both hold only what reading
        // the feeder data reported.
        found.clear();
        rec = {};
        return unit->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &rec);
    }

    std::vector<uint32_t> Codes() const
    {
        std::vector<uint32_t> c;
        for (const Reported& f : found) c.push_back(f.code);
        return c;
    }
    int16_t Count()
    {
        // Starting at -1 shows when a getter writes nothing; a real count is never negative.
        int16_t n = -1;
        ErrRec e;
        unit->GetProgFeederCnt(&n, &e);
        return n;
    }
    int16_t Total()
    {
        int16_t n = -1;
        ErrRec e;
        unit->GetProgTotalPlaceSeq(&n, &e);
        return n;
    }
    static std::string Numbers(int from, int count)
    {
        std::string s;
        // Joins the numbers with tabs, e.g. Numbers(5, 3) gives "5\t6\t7".
        for (int i = 0; i < count; ++i) s += (i ? "\t" : "") + std::to_string(from + i);
        return s;
    }

    CUnitCoreFeederData* unit = nullptr;
    std::vector<Reported> found;
    ErrRec rec;
};

// ---- Which records belong to the module -------------------------------------------------

TEST_F(FeederDataTest, OnlyRecordsOfTheModuleWithAPartNumberCount)
{
    // Kept are 11001 and 11007. 21002 is not a record of module 1; 11003 and 11004 have an empty
    // or blank part number; 11005 has SlotAvailable 0; "abc" is not a number.
    ASSERT_EQ(1, Build({Slot("11001", "P1"), Slot("21002", "P2"), Slot("11003", ""), Slot("11004", " "),
                        Slot("11005", "P5", "F8MM", {{"SlotAvailable", "0"}}), Slot("abc", "P6"),
                        Slot("11007", "P7", "F8MM", {{"FeederName", ""}})}));
    EXPECT_EQ(2, Count());  // 11001 and 11007 (an empty feeder name is still there)
    int32_t fid = 0;
    ErrRec e;
    // Records keep their order in the job, so index 1 is 11007.
    EXPECT_EQ(1, unit->GetProgFeederID(1, &fid, &e));
    EXPECT_EQ(11007, fid);
    // 11007 is reported for its empty feeder name.
    EXPECT_EQ(std::vector<uint32_t>{Finding::FeederName}, Codes());
}

TEST_F(FeederDataTest, NoRecordsOfTheModuleLeaveEverythingEmpty)
{
    ASSERT_EQ(1, Build({Slot("21001", "P1")}));
    EXPECT_EQ(0, Count());
    EXPECT_EQ(0, Total());
    int16_t n = -1;
    ErrRec e;
    EXPECT_EQ(1, unit->GetProgTotalAVLName(&n, &e));
    EXPECT_EQ(0, n);
    int32_t fid = 0;
    // With no records, GetProgFeederID(0) fails with FeederNoData rather than a bad-index code.
    EXPECT_EQ(0, unit->GetProgFeederID(0, &fid, &e));
    EXPECT_EQ(Finding::FeederNoData, e.ErrCode);
}

TEST_F(FeederDataTest, PositionOutsideItsHundredIsReportedAndKept)
{
    // Position 321 lies outside the range of unit position 3. The finding names the id, yet the
    // record keeps id 11321, unit position 3 and sub-slot 2.
    ASSERT_EQ(1, Build({Slot("11321", "P1", "T", {{"SubSlot", "2"}, {"TrayDirection", "0"}})}));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(Finding::FeederSetupFeederId, found[0].code);
    EXPECT_EQ(Params{"11321"}, found[0].params);
    int32_t fid = 0, upid = 0, sub = 0;
    ErrRec e;
    unit->GetProgFeederID(0, &fid, &e);
    unit->GetProgUnitPosID(0, &upid, &e);
    unit->GetProgFeederSubSlotID(0, &sub, &e);
    EXPECT_EQ(11321, fid);
    EXPECT_EQ(3, upid);
    EXPECT_EQ(2, sub);
}

// Position and sub-slot are judged each on its own, one finding each; a
// missing UnitPosId of the 900 range reads as 9 (table of cases).
TEST_F(FeederDataTest, PositionRules)
{
    // Each row gives the feeder id, the UnitPosId item ("" for none), the sub-slot, the expected
    // number of findings and the stored unit position (-1 when the record keeps its defaults).
    struct Case {
        const char* feederId;
        const char* unitPosId;  // "" none
        const char* subSlot;
        size_t findings;
        int32_t upid;  // as stored (-1: the record keeps its defaults)
    } cases[] = {
        {"11045", "", "0", 0, 0},   {"11046", "", "0", 1, 0},    {"11310", "", "0", 0, 3},
        {"11406", "", "0", 0, 4},   {"11407", "", "0", 1, 4},    {"11901", "0", "0", 0, 9},
        {"11924", "10", "0", 0, 10}, {"11925", "10", "0", 1, -1}, {"11901", "15", "0", 0, 15},
        {"11902", "16", "0", 1, -1}, {"11940", "12", "0", 0, 12}, {"11001", "", "7", 1, -1},
        {"11901", "", "0", 0, 9},   {"11948", "", "6", 0, 9},    {"11949", "", "0", 1, 9},
        {"11046", "", "7", 2, -1},  {"11925", "10", "-1", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feederId) + " " + c.unitPosId + " " + c.subSlot);
        Record more{{"SubSlot", c.subSlot}, {"TrayDirection", "0"}};
        if (*c.unitPosId) more["UnitPosId"] = c.unitPosId;
        ASSERT_EQ(1, Build({Slot(c.feederId, "P1", "F", more)}));
        ASSERT_EQ(c.findings, found.size());
        for (const auto& f : found) {
            EXPECT_EQ(Finding::FeederSetupFeederId, f.code);
            EXPECT_EQ(Params{c.feederId}, f.params);
        }
        int32_t upid = 0, fid = 0, sub = 0;
        ErrRec e;
        unit->GetProgUnitPosID(0, &upid, &e);
        unit->GetProgFeederID(0, &fid, &e);
        unit->GetProgFeederSubSlotID(0, &sub, &e);
        EXPECT_EQ(c.upid, upid);
        // A refused record keeps its defaults, so its id and sub-slot read 0.
        EXPECT_EQ(c.upid == -1 ? 0 : std::atoi(c.feederId), fid);
        EXPECT_EQ(c.upid == -1 ? 0 : std::atoi(c.subSlot), sub);
    }
}

// ---- Items ---------------------------------------------------------------------------------------

TEST_F(FeederDataTest, ItemRulesReportWithTheFeederIdText)
{
    struct Case {
        Record more;
        const char* feederId;
        uint32_t code;
        Params params;
    } cases[] = {
        {{{"Skip", ""}}, "11001", Finding::FeederSkip, {"11001", ""}},
        {{{"Skip", "2"}}, "11001", Finding::FeederSkip, {"11001", "2"}},
        {{{"PartNumber", std::string(64, 'P')}}, "11001", Finding::FeederPartNumber, {"11001", std::string(64, 'P')}},
        {{{"AVLName", std::string(64, 'A')}}, "11001", Finding::FeederAvlName, {"11001", std::string(64, 'A')}},
        {{{"FeederName", std::string(33, 'F')}}, "11001", Finding::FeederName, {"11001", std::string(33, 'F')}},
        {{{"GroupName", std::string(64, 'G')}}, "11001", Finding::FeederGroupName, {"11001", std::string(64, 'G')}},
        {{{"GroupRelation", "3"}}, "11001", Finding::FeederGroupRelation, {"11001", "3"}},
        {{{"TrayDirection", "4"}}, "11101", Finding::FeederTrayDirection, {"11101", "4"}},
        {{}, "11101", Finding::FeederTrayDirection, {"11101", ""}},  // a tray needs its direction
        {{{"TrayDirection", "9"}}, "11001", 0, {}},               // slots ignore it
        {{{"RefList", "5\t-7"}}, "11001", Finding::FeederRefList, {"11001", "-7"}},
        {{{"RefList", "12345678901"}}, "11001", Finding::FeederRefList, {"11001", "12345678901"}},
        {{{"RefList", "4294967296"}}, "11001", 0, {}},  // ten digits: an id, read as 2147483647
    };
    for (const Case& c : cases) {
        Record more = c.more;
        // Slot overwrites PartNumber with its argument, so the part is read back from `more` and
        // passed again.
        if (!more.count("PartNumber")) more["PartNumber"] = "P1";
        const std::string part = more["PartNumber"];
        ASSERT_EQ(1, Build({Slot(c.feederId, part, "F8MM", more)}));
        if (c.code == 0) {
            EXPECT_TRUE(found.empty()) << c.feederId;
            continue;
        }
        ASSERT_EQ(1u, found.size()) << std::hex << c.code;
        EXPECT_EQ(c.code, found[0].code);
        EXPECT_EQ(c.params, found[0].params);
    }
}

TEST_F(FeederDataTest, ReferenceListsFillTheTableFeederByFeeder)
{
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"RefList", "5\t7\t9"}}),
                        Slot("11002", "P2", "F8MM", {{"RefList", "11\t4294967297"}})}));
    EXPECT_TRUE(found.empty());
    int16_t n = 0;
    ErrRec e;
    // 11001 carries three ids and 11002 two, so the total is 5.
    EXPECT_EQ(1, unit->GetProgFdrSeqNum(0, &n, &e));
    EXPECT_EQ(3, n);
    EXPECT_EQ(5, Total());
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) {
        int32_t id = 0;
        EXPECT_EQ(1, unit->GetProgFdrSeqID(i, &id, &e));
        ids.push_back(id);
    }
    // An id beyond int32 is the bound, never its low 32 bits (1).
    EXPECT_EQ((std::vector<int32_t>{5, 7, 9, 11, INT32_MAX}), ids);
    int32_t table[5] = {};
    // The table holds the ids in feeder order, so entry 2 is the third id of 11001, which is 9.
    EXPECT_EQ(1, unit->GetPairModuleSeqTbl(table, &e));
    EXPECT_EQ(9, table[2]);
    EXPECT_EQ(1, unit->GetProgFdrSeqNumByFdrID(0, 11002, 0, &n, &e));
    EXPECT_EQ(2, n);
}

TEST_F(FeederDataTest, AFaultyReferenceListCountsNothingButKeepsWhatWasWritten)
{
    // The -7 entry makes the feeder's count 0, but the 5 read before it is already in the table
    // and can still be read at index 0.
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"RefList", "5\t-7"}})}));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(Finding::FeederRefList, found[0].code);
    EXPECT_EQ((Params{"11001", "-7"}), found[0].params);
    int16_t n = -1;
    ErrRec e;
    unit->GetProgFdrSeqNum(0, &n, &e);
    EXPECT_EQ(0, n);
    int32_t id = 0;
    EXPECT_EQ(1, unit->GetProgFdrSeqID(0, &id, &e));
    EXPECT_EQ(5, id);
}

// The table keeps 6500 entries; the counts go on so that the check sees the excess.
TEST_F(FeederDataTest, SequenceTableKeepsItsSizeAndTheCountGoesOn)
{
    // 6000 + 600 = 6600 ids. Numbers starts at 1, so every id equals its index + 1.
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"RefList", Numbers(1, 6000)}}),
                        Slot("11002", "P2", "F8MM", {{"RefList", Numbers(6001, 600)}})}));
    EXPECT_EQ(6600, Total());
    std::vector<int32_t> table(6600, -1);
    ErrRec e;
    EXPECT_EQ(1, unit->GetPairModuleSeqTbl(table.data(), &e));
    EXPECT_EQ(6500, table[6499]);
    EXPECT_EQ(-1, table[6500]);  // nothing copied past the table
    // The count of 6600 goes past the limit, so the check answers 0 with FeederPlaceCountOver even
    // though only 6500 entries were stored.
    EXPECT_EQ(0, unit->CheckTotalPlaceSeqCount(&e));
    EXPECT_EQ(Finding::FeederPlaceCountOver, e.ErrCode);
    int32_t id = 0;
    IgnoreZEP7316SeqDataCheck = 1;  // revision 4: limit 6500
    EXPECT_EQ(1, unit->GetProgFdrSeqID(6499, &id, &e));
    // Index 6500 is one past the last stored entry and is refused with FeederBadParam.
    EXPECT_EQ(0, unit->GetProgFdrSeqID(6500, &id, &e));
    EXPECT_EQ(Finding::FeederBadParam, e.ErrCode);
}

TEST_F(FeederDataTest, TotalSequenceLimitOfTheOtherLine)
{
    Line orb;
    orb.type = "ORB";
    for (int total : {3999, 4000}) {
        // Build empties `found`, and it is emptied again here, so only the check's own finding is
        // counted.
        ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"RefList", Numbers(1, total)}})}, {Avail("F8MM")}, orb));
        found.clear();
        ErrRec e;
        const int answer = unit->CheckTotalPlaceSeqCount(&e);
        if (total == 3999) {
            EXPECT_EQ(1, answer);
            EXPECT_TRUE(found.empty());
        } else {
            EXPECT_EQ(0, answer);
            EXPECT_EQ(Finding::FeederPlaceCountOver, e.ErrCode);
            ASSERT_EQ(1u, found.size());
            EXPECT_EQ(Finding::FeederPlaceCountOver, found[0].code);
            EXPECT_TRUE(found[0].params.empty());
        }
    }
}

TEST_F(FeederDataTest, TotalSequenceLimitsOfThisLine)
{
    struct Case {
        int switchOn;
        int total;
        uint32_t code;
    } cases[] = {{0, 2000, 0}, {0, 2001, Finding::FeederPlaceCountOver}, {1, 6500, 0}, {1, 6501, Finding::FeederPlaceCountOver2}};
    for (const Case& c : cases) {
        IgnoreZEP7316SeqDataCheck = c.switchOn;
        ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"RefList", Numbers(1, c.total)}})}));
        ErrRec e;
        EXPECT_EQ(c.code == 0 ? 1 : 0, unit->CheckTotalPlaceSeqCount(&e)) << c.total;
        EXPECT_EQ(c.code, e.ErrCode);
    }
}

TEST_F(FeederDataTest, OnePartNumberKeepsOneTrayDirection)
{
    // Both records carry part TRAYPART with directions 1 and 2. The finding names the second
    // feeder, 11102, and that record's direction then reads 0.
    ASSERT_EQ(1, Build({Slot("11101", "TRAYPART", "T", {{"TrayDirection", "1"}}),
                        Slot("11102", "TRAYPART", "T", {{"TrayDirection", "2"}})}));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(Finding::FeederNextTrayDirection, found[0].code);
    EXPECT_EQ((Params{"11102", "180", "90"}), found[0].params);
    int16_t d = -1;
    ErrRec e;
    EXPECT_EQ(1, unit->GetProgTrayDirectionByFdrID(1, 11102, 0, &d, &e));
    EXPECT_EQ(0, d);
    // Under IgnoreRangeCheck the direction is kept.
    IgnoreRangeCheck = 1;
    ASSERT_EQ(1, Build({Slot("11101", "TRAYPART", "T", {{"TrayDirection", "1"}}),
                        Slot("11102", "TRAYPART", "T", {{"TrayDirection", "2"}})}));
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(1, unit->GetProgTrayDirectionByFdrID(1, 11102, 0, &d, &e));
    EXPECT_EQ(2, d);
}

TEST_F(FeederDataTest, TotalsCountDistinctPartsAndListNames)
{
    // P1 and p1 count as one part number, so the four feeders hold three. 11002 has no list name,
    // so L1 and L2 make two names.
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"AVLName", "L1"}}), Slot("11002", "p1"),
                        Slot("11003", "P3", "F8MM", {{"AVLName", "L1"}}),
                        Slot("11004", "P4", "F8MM", {{"AVLName", "L2"}})}));
    int16_t parts = 0, lists = 0;
    ErrRec e;
    unit->GetProgTotalPartNum(&parts, &e);
    unit->GetProgTotalAVLName(&lists, &e);
    EXPECT_EQ(3, parts);
    EXPECT_EQ(2, lists);
}

// ---- FEEDERAVAIL -----------------------------------------------------------------------------------

TEST_F(FeederDataTest, AvailabilityByFeederNameIgnoringCase)
{
    // f8mm finds the F8MM record despite the case. NOAVAIL has no record, which raises no finding
    // but is traced, and its recognition number reads 255.
    ASSERT_EQ(1, Build({Slot("11001", "P1", "f8mm"), Slot("11002", "P2", "NOAVAIL")},
                       {Avail("OTHER"), Avail("F8MM", {{"Package", "PKG8"}, {"FeedPitch", "4.0"},
                                                      {"FdrAvailStyle", "TAPE"}, {"FdrRecogCode", "HEXA_1D"}})}));
    EXPECT_TRUE(found.empty());
    char text[64] = {};
    ErrRec e;
    EXPECT_EQ(1, unit->GetProgFeederStyle(0, text, &e));
    EXPECT_STREQ("TAPE", text);
    EXPECT_EQ(1, unit->GetProgFdrRecogCode(0, text, &e));
    // The recognition code is split at the underscore: the text before it is the kind, and the
    // rest is read as hexadecimal, so "1D" gives 0x1D.
    EXPECT_STREQ("HEXA", text);
    int32_t number = 0;
    EXPECT_EQ(1, unit->GetProgFeederRecogCodeByFdrID(0, 11001, 0, &number, &e));
    EXPECT_EQ(0x1D, number);
    EXPECT_EQ(1, unit->GetProgFeederRecogCodeByFdrID(0, 11002, 0, &number, &e));
    EXPECT_EQ(255, number);
    EXPECT_EQ(1, Traced("NoData:PriFdrAvailDt2"));
}

TEST_F(FeederDataTest, RecognitionCodeSplitsAtTheFirstUnderscore)
{
    struct Case {
        const char* code;
        const char* kind;
        int32_t number;
    } cases[] = {{"STICK_29", "STICK", 41}, {"FLUXUNIT_2", "FLUXUNIT", 2}, {"PLAIN", "PLAIN", 255}, {"", "", 255},
                 {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_1", "ABCDEFGHIJKLMNOPQRSTUVWX", 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(1, Build({Slot("11001", "P1")}, {Avail("F8MM", {{"FdrRecogCode", c.code}})}));
        char text[64] = {};
        int32_t number = 0;
        ErrRec e;
        unit->GetProgFdrRecogCode(0, text, &e);
        unit->GetProgFeederRecogCodeByFdrID(0, 11001, 0, &number, &e);
        EXPECT_STREQ(c.kind, text) << c.code;
        EXPECT_EQ(c.number, number) << c.code;
    }
}

TEST_F(FeederDataTest, MissingOrEmptyAvailabilityIsCounted)
{
    // With no FEEDERAVAIL section, FeederAvailAbsent is reported and the feeder is still counted.
    ASSERT_EQ(1, Build({Slot("11001", "P1")}, {}));
    EXPECT_EQ(std::vector<uint32_t>{Finding::FeederAvailAbsent}, Codes());
    EXPECT_EQ(1, Count());
}

// ---- Special units ------------------------------------------------------------------------------

TEST_F(FeederDataTest, RejectConveyorOnlyOnAFeederSlot)
{
    ASSERT_EQ(1, Build({Slot("11012", "P1", "QVZJW-Conveyor-S"), Slot("11120", "P2", "qvzTW-Conveyor-L",
                                                                        {{"TrayDirection", "0"}})},
                       {Avail("QVZJW-Conveyor-S"), Avail("QVZTW-CONVEYOR-L")}));
    NGPRejectUnitInfo info{};
    ErrRec e;
    // Only the conveyor at 11012, on a feeder slot, is listed, with type 0. The one at 11120 lies
    // in hundred 1 and is not listed.
    EXPECT_EQ(1, unit->GetProgNGPRejectUnitInfo(&info, &e));
    ASSERT_EQ(1, info.Count);
    EXPECT_EQ(0, info.Units[0].ConveyorType);
    EXPECT_EQ(11012, info.Units[0].FeederID);
}

TEST_F(FeederDataTest, FluxBeltStickHexaAndGlueUnits)
{
    ASSERT_EQ(1, Build({Slot("11003", "P1", "FluxUnit1"), Slot("11004", "P2", "FluxUnit1"),
                        Slot("11005", "P3", "FLX", {}), Slot("11010", "P4", "STK"), Slot("11008", "P5", "F8MM"),
                        Slot("11020", "P6", "STK2"), Slot("11030", "P7", "HX"), Slot("11031", "P8", "MX44E"),
                        Slot("11032", "P9", "LZ")},
                       {Avail("FluxUnit1"), Avail("FLX", {{"FdrRecogCode", "FLUXUNIT_2"}}),
                        Avail("STK", {{"FdrRecogCode", "STICK_29"}}), Avail("STK2", {{"FdrRecogCode", "STICK_29"}}),
                        Avail("HX", {{"FdrRecogCode", "HEXA_1D"}}), Avail("MX44E"),
                        Avail("LZ", {{"FdrRecogCode", "LZA_84"}}), Avail("F8MM")}));
    ErrRec e;
    FluxUnitInfo flux{};
    unit->GetProgFluxUnitInfo(&flux, &e);
    // Both FluxUnit1 feeders have no recognition code and read 255; FLX reads 2 from "FLUXUNIT_2".
    ASSERT_EQ(3, flux.Count);
    EXPECT_EQ(255, flux.Units[0].RecogCodeNum);
    EXPECT_EQ(255, flux.Units[1].RecogCodeNum);
    EXPECT_EQ(2, flux.Units[2].RecogCodeNum);
    // The stick at slot 10 has the record at slot 8 near it; the one at 20 only itself... and 10 too.
    BeltStickInfo sticks{};
    unit->GetProgBeltStickInfo(&sticks, &e);
    ASSERT_EQ(2, sticks.Count);
    SegmentInfo hexa{};
    unit->GetProgSegmentInfo(&hexa, &e);
    ASSERT_EQ(1, hexa.Count);
    // "HEXA_1D" reads as 29, the decimal value of 0x1D.
    EXPECT_EQ(29, hexa.Units[0].RecogCodeNum);
    GlueTrialUnitInfo glue{};
    unit->GetProgGlueTrialUnitInfo(&glue, &e);
    ASSERT_EQ(2, glue.Count);
    // MX44E is kept as type 0 under its own name. The LZ feeder with LZA_84 becomes type 1 with
    // the unit name "MJ44E".
    EXPECT_EQ(0, glue.Units[0].Type);
    EXPECT_STREQ("MX44E", glue.Units[0].UnitName);
    EXPECT_EQ(1, glue.Units[1].Type);
    EXPECT_STREQ("MJ44E", glue.Units[1].UnitName);
}

TEST_F(FeederDataTest, BeltStickNeedsARecordNearby)
{
    // The stick feeder itself carries no part number, so only a neighbour keeps it.
    for (const char* neighbour : {"11012", "11013"}) {
        ASSERT_EQ(1, Build({Slot("11010", "", "STK"), Slot(neighbour, "P1")},
                           {Avail("STK", {{"FdrRecogCode", "STICK_29"}}), Avail("F8MM")}));
        BeltStickInfo sticks{};
        ErrRec e;
        unit->GetProgBeltStickInfo(&sticks, &e);
        // A neighbour at 11012, two slots away, keeps the stick; one at 11013 does not.
        EXPECT_EQ(std::string(neighbour) == "11012" ? 1 : 0, sticks.Count) << neighbour;
    }
}

TEST_F(FeederDataTest, SecondLcrCheckUnitIsReported)
{
    // Both "LCR" and "lcrX" count as LCR styles. The second is reported by its slot, 2, and only
    // the first, 11001, is listed.
    ASSERT_EQ(1, Build({Slot("11001", "P1", "LCR1"), Slot("11002", "P2", "LCR2")},
                       {Avail("LCR1", {{"FdrAvailStyle", "LCR"}}), Avail("LCR2", {{"FdrAvailStyle", "lcrX"}})}));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(Finding::FeederOneLcrFeeder, found[0].code);
    EXPECT_EQ(Params{"2"}, found[0].params);
    LCRCheckUnitInfo lcr{};
    ErrRec e;
    unit->GetProgLCRCheckUnitInfo(&lcr, &e);
    EXPECT_EQ(1, lcr.Count);
    EXPECT_EQ(11001, lcr.Units[0].FeederID);
}

TEST_F(FeederDataTest, SixteenthRejectUnitIsReported)
{
    std::vector<Record> setup;
    // Sixteen reject conveyors at 11001 to 11016 raise one finding naming 16; the first fifteen
    // pass.
    for (int i = 1; i <= 16; ++i) setup.push_back(Slot(std::to_string(11000 + i), "P", "QVZJW-Conveyor-S"));
    ASSERT_EQ(1, Build(setup, {Avail("QVZJW-Conveyor-S")}));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(Finding::FeederRejectConveyorCount, found[0].code);
    EXPECT_EQ(Params{"16"}, found[0].params);
}

// More named feeders than the unit list holds are dropped, not written past it.
TEST_F(FeederDataTest, FeederUnitListHoldsItsCapacity)
{
    std::vector<Record> setup;
    for (int i = 1; i <= 80; ++i)
        setup.push_back(Slot(std::to_string(11000 + (i % 45) + 1 + (i > 45 ? 1000 : 0)), "P", "F" + std::to_string(i)));
    ASSERT_EQ(1, Build(setup));
    EXPECT_EQ(kFeederUnitCapacity, unit->GetFeederUnitList().Count);
    EXPECT_EQ(1, Traced("Too many FeederUnit dropped") > 0 ? 1 : 0);
}

// ---- Getters ---------------------------------------------------------------------------------------

TEST_F(FeederDataTest, GuardsOfTheGetters)
{
    ASSERT_EQ(1, Build({Slot("11001", "P1"), Slot("11002", "P2")}));
    int32_t fid = 0;
    ErrRec e;
    // With two records, indices 2 and -1 both lie outside and fail with FeederBadIndex.
    for (int16_t i : {int16_t(2), int16_t(-1)}) {
        e = {};
        EXPECT_EQ(0, unit->GetProgFeederID(i, &fid, &e));
        EXPECT_EQ(Finding::FeederBadIndex, e.ErrCode);
    }
    int16_t index = -1;
    e = {};
    // 11001 exists but has no list index yet. The call answers 0, leaves ErrCode 0 and writes -1,
    // which tells "no list" apart from "not found".
    EXPECT_EQ(0, unit->GetProgFdrAVLDataIndexByFdrID(0, 11001, 0, &index, &e));
    EXPECT_EQ(0u, e.ErrCode);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(0, unit->GetProgFdrAVLDataIndexByFdrID(0, 11009, 0, &index, &e));
    EXPECT_EQ(Finding::FeederNotFound, e.ErrCode);
    e = {};
    // A key of -1 is refused as out of range before any search, with FeederKeyRange rather than
    // FeederNotFound.
    EXPECT_EQ(0, unit->GetProgFdrAVLDataIndexByFdrID(0, -1, 0, &index, &e));
    EXPECT_EQ(Finding::FeederKeyRange, e.ErrCode);
    char text[64];
    EXPECT_EQ(1, unit->GetProgFdrPartNumByFdrID(0, 11002, 0, text, &e));
    EXPECT_STREQ("P2", text);
    EXPECT_EQ(1, unit->GetProgFeederDataIndex(1, 2, 0, 0, &index, &e));
    EXPECT_EQ(1, index);
    e = {};
    // Arguments (1, 2, ...) give index 1, while (2, 2, ...) find no record and fail with
    // FeederNotFound.
    EXPECT_EQ(0, unit->GetProgFeederDataIndex(2, 2, 0, 0, &index, &e));
    EXPECT_EQ(Finding::FeederNotFound, e.ErrCode);
}

// A record whose position was refused keeps the default position and is
// found by it; a negative key that no record holds is still refused.
TEST_F(FeederDataTest, ARefusedPositionIsFoundByTheKeyItKeeps)
{
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"SubSlot", "7"}}), Slot("11002", "P2")}));
    char text[64] = {};
    ErrRec e;
    // The sub-slot 7 record was refused and keeps id 0, so key 0 finds its part P1.
    EXPECT_EQ(1, unit->GetProgFdrPartNumByFdrID(-1, 0, 0, text, &e));
    EXPECT_STREQ("P1", text);
    EXPECT_EQ(0, unit->GetProgFdrPartNumByFdrID(-1, 11001, 0, text, &e));
    EXPECT_EQ(Finding::FeederKeyRange, e.ErrCode);
}

TEST_F(FeederDataTest, PartDataIndexesAreSetWithinTheirRanges)
{
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"AVLName", "L1"}}), Slot("11002", "P2")}));
    ErrRec e;
    EXPECT_EQ(1, unit->SetPrgdFdrPrtNumIndex(1, 7, &e));
    // Index 2 lies beyond the two records; the value 7 is not checked against anything here.
    EXPECT_EQ(0, unit->SetPrgdFdrPrtNumIndex(2, 7, &e));
    EXPECT_EQ(Finding::FeederBadParam, e.ErrCode);
    int16_t v = 0;
    e = {};
    EXPECT_EQ(1, unit->GetProgFdrPrtNumIndex(1, &v, &e));
    EXPECT_EQ(7, v);
    EXPECT_EQ(1, unit->SetPrgdFdrAVLDataIndex(0, 0, &e));
    // Only one list name exists, so list index 1 is refused.
    EXPECT_EQ(0, unit->SetPrgdFdrAVLDataIndex(0, 1, &e));  // one list name
    EXPECT_EQ(Finding::FeederBadParam, e.ErrCode);
    e = {};
    EXPECT_EQ(1, unit->GetProgFdrAVLDataIndexByFdrID(0, 11001, 0, &v, &e));
    EXPECT_EQ(0, v);
}

TEST_F(FeederDataTest, PartDataThroughThePartUnits)
{
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"AVLName", "L1"}}), Slot("11002", "P2")}));
    ErrRec e;
    char text[64] = {};
    // No part data in a run: 0x5701 with the trace.
    EXPECT_EQ(0, unit->GetProgPartNum(0, 11001, 0, text, &e));
    EXPECT_EQ(Finding::FeederBadParam, e.ErrCode);
    EXPECT_EQ(1, Traced("Can't get PartNum Data"));
    double height = 0;
    e = {};
    EXPECT_EQ(0, unit->GetProgHeight(0, 11001, 0, &height, &e));
    EXPECT_EQ(1, Traced("Can't get PartShape Index"));
    int32_t pin = -1;
    e = {};
    // GetProgIsPinTransSeq answers 1 even though it sets FeederBadParam, so its error must be read
    // from the ErrRec.
    EXPECT_EQ(1, unit->GetProgIsPinTransSeq(0, 11001, &pin, &e));
    EXPECT_EQ(Finding::FeederBadParam, e.ErrCode);
    // Feeder without approved-vendor list.
    e = {};
    EXPECT_EQ(1, unit->GetProgAVLName(0, 11002, 0, text, &e));
    EXPECT_STREQ("", text);
    // 11002 has no list, so its list name reads empty and reading a part number from the list
    // fails.
    EXPECT_EQ(0, unit->GetPartNumData(0, 11002, 0, 0, text, &e));
    EXPECT_EQ(Finding::FeederBadParam, e.ErrCode);

    // Records given by the test.
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(0);
    int16_t index = -1;
    ASSERT_EQ(1, parts->AllocPartNumMono(0, 1, &e));
    ASSERT_EQ(1, parts->SetPartNumName(0, "P1", &index, &e));
    ASSERT_EQ(1, parts->SetProgPartShapeIdx(0, 0, &e));
    ASSERT_EQ(1, parts->SetProgPartPackageIdx(0, 0, &e));
    CUnitCorePartShape* shape = CUnitCorePartShape::GetInstance(0);
    int16_t shapeIndex = -1;
    ASSERT_EQ(1, shape->AllocPartShapeMono(0, 1, &e));
    ASSERT_EQ(1, shape->SetPartShapeName(0, "S1", &shapeIndex, &e));
    // Sets the shape's PTPMNH item to 1.25, which GetProgHeightByFdrIdx later returns as the
    // height.
    ASSERT_EQ(1, shape->RunItemRule("PTPMNH", 0, "1.25", 1, &e));
    ASSERT_EQ(1, shape->RunItemRule("DoPinTranscriptionSeq", 0, "1", 1, &e));
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(0);
    ASSERT_EQ(1, packages->AllocatePartPackage(0, 1, &e));
    ASSERT_EQ(1, packages->SetPartPackName(0, "PK", &index, &e));
    std::strcpy(packages->MutableRecord(0)->PackType, "Tray");
    CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(0);
    ASSERT_EQ(1, lists->AllocAVLDataMono(0, 1, &e));
    ASSERT_EQ(1, lists->SetAVLName(0, "L1", kAVLCapacity, &index, &e));
    // The list text carries the two part numbers P1 and P1B, which GetPartNumDataCnt counts as 2.
    ASSERT_EQ(1, lists->SetAVLInfoText(0, "list\n1,\"P1\"\n1,\"P1B\"\n", &e));
    ASSERT_EQ(1, unit->SetPrgdFdrAVLDataIndex(0, 0, &e));
    e = {};
    EXPECT_EQ(1, unit->GetProgPartNum(0, 11001, 0, text, &e));
    EXPECT_STREQ("P1", text);
    EXPECT_EQ(1, unit->GetProgHeightByFdrIdx(0, &height, &e));
    EXPECT_DOUBLE_EQ(1.25, height);
    EXPECT_EQ(1, unit->GetProgIsPinTransSeq(0, 11001, &pin, &e));
    EXPECT_EQ(1, pin);
    EXPECT_EQ(1, unit->GetProgPackTypeByFdrIdx(0, text, &e));
    EXPECT_STREQ("Tray", text);
    int16_t n = 0;
    EXPECT_EQ(1, unit->GetPartNumDataCnt(0, 11001, 0, &n, &e));
    EXPECT_EQ(2, n);
    EXPECT_EQ(1, unit->GetPartNumData(0, 11001, 0, 1, text, &e));
    EXPECT_STREQ("P1B", text);
    EXPECT_EQ(0u, e.ErrCode);
}

TEST_F(FeederDataTest, PositionNameOfARecord)
{
    ASSERT_EQ(1, Build({Slot("11012", "P1"), Slot("11003", "P2", "F8MM", {{"SubSlot", "2"}})}));
    char text[kPosNameSize] = {};
    EXPECT_EQ(1, unit->GetFeederPosName(0, text));
    // A record without a sub-slot is named by its slot alone; with sub-slot 2 it is named "3-2".
    EXPECT_STREQ("12", text);
    EXPECT_EQ(1, unit->GetFeederPosName(1, text));
    EXPECT_STREQ("3-2", text);
    // Index 5 is past both records, yet the call answers 1 with empty text.
    EXPECT_EQ(1, unit->GetFeederPosName(5, text));
    EXPECT_STREQ("", text);
}

TEST_F(FeederDataTest, UnitPos15Or16CarriesThePartNumber)
{
    ASSERT_EQ(1, Build({Slot("11901", "P1", "F", {{"UnitPosId", "15"}, {"TrayDirection", "0"}}), Slot("11001", "P2")}));
    ErrRec e;
    unit->SetPrgdFdrPrtNumIndex(0, 4, &e);
    unit->SetPrgdFdrPrtNumIndex(1, 5, &e);
    // Part index 4 belongs to the record at unit position 15, so it answers 1; index 5 belongs to
    // slot 11001 and answers 0.
    EXPECT_EQ(1, unit->IsPartNumOnUnitPos15Or16(4));
    EXPECT_EQ(0, unit->IsPartNumOnUnitPos15Or16(5));
}

TEST_F(FeederDataTest, FrontForwardsToTheCurrentSide)
{
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"RefList", "1\t2"}})}));
    CUnitFeederData* front = CUnitFeederData::GetInstance(0);
    ASSERT_NE(nullptr, front);
    int16_t n = 0;
    ErrRec e;
    // The front unit answers from the core data built above: two ids in the list give 2.
    EXPECT_EQ(1, front->GetProgTotalPlaceSeq(&n, &e));
    EXPECT_EQ(2, n);
}

// ---- The partner module and the reference-list instance -------------------------------------------

TEST_F(FeederDataTest, PartnerModuleOfPairedProduction)
{
    Line paired;
    paired.moduleType = "2";
    paired.paired = "1";
    struct Case {
        const char* flow;
        int16_t position;
        int partner;
    } cases[] = {{"0", 1, 2}, {"0", 2, 0}, {"1", 2, 2}, {"1", 1, 0}};
    for (const Case& c : cases) {
        paired.panelFlow = c.flow;
        // RunModules is called before Build, so the pair position is known when the module data is
        // read.
        RunModules(1, c.position);
        Build({Slot("11001", "P1")}, {Avail("F8MM")}, paired);
        int partner = -1;
        ErrRec e;
        EXPECT_EQ(1, CUnitCoreModuleData::GetInstance(0)->GetProgFellowsLogical(&partner, &e));
        EXPECT_EQ(c.partner, partner) << c.flow << " " << c.position;
    }
    Line single;
    Build({Slot("11001", "P1")}, {Avail("F8MM")}, single);
    int partner = -1;
    ErrRec e;
    // A line without paired production answers 0 and leaves the NotPair trace.
    EXPECT_EQ(0, CUnitCoreModuleData::GetInstance(0)->GetProgFellowsLogical(&partner, &e));
    EXPECT_EQ(1, Traced("GetProgFellowsLogical NotPair"));
}

TEST_F(FeederDataTest, HostModeCountsThePairModulesReferenceList)
{
    Line paired;
    paired.moduleType = "2";
    paired.paired = "1";
    RunModules(1, 1);
    ASSERT_EQ(1, Build({Slot("11001", "P1", "F8MM", {{"RefList", "1\t2"}}),
                        Slot("21001", "P2", "F8MM", {{"RefList", "9\t4"}}),
                        Slot("21002", "P3", "F8MM", {{"RefList", "7"}})},
                       {Avail("F8MM")}, paired));
    // The hook answers every download with side 0 and model ZX, so the host instance reads the
    // same job.
    GetJobAccessHooks().downloadJob = [](int, int16_t& side, std::string& model) {
        side = 0;
        model = "ZX";
        return true;
    };
    InstallFeederJobAccessHooks();
    int32_t count = 0, filter = 0;
    ErrRec e;
    JobIfRefListParam p;
    // Job -1 selects host mode. There, the records of module 2, the partner of module 1 at
    // position 1, are counted: 2 ids from 21001 and 1 from 21002 make 3.
    p.job = -1;
    p.kind2 = 9;
    p.block2 = "COORDINATE";
    p.path2 = "COORDINATE.TOP.PLACEMENT";
    p.count = &count;
    p.filter = &filter;
    p.err = &e;
    p.listKind = 8;
    ASSERT_EQ(1, JobIfCountRefListId(&p)) << std::hex << e.ErrCode;
    EXPECT_EQ(3, count);
    EXPECT_TRUE(CUnitCoreFeederData::HostJobInstanceExists());
    // The regular instance keeps module 1.
    EXPECT_EQ(2, Total());
    // Freeing the filter with job -1 releases the host instance, which then no longer exists.
    EXPECT_EQ(1, JobIfFreeFilterId(-1, -1, &e, 8));
    EXPECT_FALSE(CUnitCoreFeederData::HostJobInstanceExists());
}

}  // namespace
