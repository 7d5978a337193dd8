// Glue, inspection and solder-inspection sequences: read through the
// sequence-data creator's members, the lines moved behind, the count limits,
// the positions and their reachable range, the glue checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreCreSeqData.h"
#include "CDataCheckEngine.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "DataUnits.h"
#include "FakeJobServer.h"
#include "JobAccess.h"
#include "SeqCreatorFixture.h"
#include "Findings.h"

namespace {

using testjob::Record;
using seqtest::Reported;
using seqtest::Params;

// One sequence: its id, its order items and its coordinate line.
struct Seq {
    // Written into the order record's ID item by Job; the coordinate line carries its own Id, so
    // the two must be kept equal by the caller.
    std::string id;
    // Order items such as InsertOrder1; Job adds ModuleNumber 1 when the record has none.
    Record order;
    // An empty record gives the order entry no coordinate line, so the line section ends up
    // shorter than the order section.
    Record line;
};

// Builds an inspection coordinate line: not skipped (GSQSS 0), at X 200.0 and Y 20.0, lighting
// pattern 1, main mark FM1 and sub mark FM2. The items in more replace or add keys; for example
// {{"GSQX", "144.000"}} moves only the X.
Record IspLine(const std::string& id, const std::string& ref, Record more = {})
{
    Record r{{"Id", id},      {"GSQSC", ref},  {"GSQSS", "0"},         {"GSQX", "200.0"},
             {"GSQY", "20.0"}, {"LightingPattern", "1"}, {"GSQMMSTR", "FM1"}, {"GSQSMSTR", "FM2"}};
    // Overrides are applied after the defaults, so any key given in more wins.
    for (const auto& [k, v] : more) r[k] = v;
    return r;
}

// Builds a glue coordinate line on board 0 with type D at X 10.0 and Y 50.0, an empty Z, GlueTime
// 10, HeightOffset 0.5 and marks FM1 and FM2. Overrides in more work as in IspLine.
Record GlueLine(const std::string& id, const std::string& ref, Record more = {})
{
    Record r{{"Id", id},           {"GSQBN", "0"},     {"GSQSC", ref},          {"GSQSS", "0"},
             {"Type", "D"},        {"GSQX", "10.0"},   {"GSQY", "50.0"},        {"GSQZ", ""},
             {"GSQQ", "0"},        {"GlueTime", "10"}, {"ApplyCheck", "0"},     {"GSQMMSTR", "FM1"},
             {"GSQSMSTR", "FM2"},  {"GSQCM", "0"},     {"HeightOffset", "0.5"}, {"OffsetZ", ""}};
    for (const auto& [k, v] : more) r[k] = v;
    return r;
}

// Fixture that builds one-module jobs and downloads them through the sequence-data creator. Each
// test then reads the unit-0 glue, inspection and solder-inspection units kept in the pointers
// below.
class GlueInspectionTest : public seqtest::SeqCreatorTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the unit instances are fetched only after the base fixture
        // has prepared the creator.
        SeqCreatorTest::SetUp();
        glue = CUnitCoreGlueSeq::GetInstance(0);
        isp = CUnitCoreInspectionSeq::GetInstance(0);
        sld = CUnitCoreSolderInspectionSeq::GetInstance(0);
    }
    void TearDown() override
    {
        // Several tests set this global option to 1; resetting it here keeps it from reaching
        // later tests. The reset comes before the base teardown.
        IgnoreZEP7316SeqDataCheck = 0;
        SeqCreatorTest::TearDown();
    }

    // A line of one module: module code, head type 1, the glue or inspection
    // sections of the kind named, panel size and the module's process items.
    testjob::JobBuilder Job(const std::string& kind, const std::vector<Seq>& seqs, const std::string& head,
                            const std::string& moduleType = "501", Record general = {}, Record process = {},
                            const std::string& panelX = "500.0", const std::string& panelY = "300.0")
    {
        // Section 15 lists model ZX of type ZEP, section 17 holds its machine config, section 8
        // holds the board and section 9 holds the coordinates.
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        // Defaults are merged with the caller's general items; SolderAreaOfHead303 passes
        // ConveyorMode 2 and TargetConveyor 1 this way.
        Record g{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}};
        for (const auto& [k, v] : general) g[k] = v;
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL", {g});
        // Process defaults, merged the same way; the glue tests set PnlRotation through process.
        Record p{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"},
                 {"PassMode", "0"}, {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}};
        for (const auto& [k, v] : process) p[k] = v;
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS", {p});
        // The head argument becomes HeadType1 and moduleType becomes ModuleType of module 1; for
        // example, head 101 shows up later as the glue records' HolderNum.
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", moduleType}, {"HeadType1", head}, {"StageType1", "1"}, {"Nest1", "N1"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        b.NozzleAndNests(17, "ZX");
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP",
                  {{{"SlotAvailable", "1"}, {"FeederId", "11001"}, {"PartNumber", "P1"}, {"FeederName", "F8MM"},
                    {"Skip", "0"}, {"RefList", ""}}});
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", {{{"FeederName", "F8MM"}}});
        b.Section(8, "BOARD", "BOARD.PANEL", {{{"GPBCOX", panelX}, {"GPBCOY", panelY}, {"GPBCOTH", "1.6"}}});
        b.Section(8, "BOARD", "BOARD.BOARD", {{{"NO", "1"}, {"X", "10.0"}, {"Y", "10.0"}, {"Q", "0"}}});
        // Order records and coordinate lines are collected apart. Every Seq adds an order record,
        // but only the non-empty lines are added, so tests can make the lines run short.
        std::vector<Record> order, lines;
        for (const Seq& s : seqs) {
            Record o = s.order;
            o["ID"] = s.id;
            // An explicit ModuleNumber in the Seq's order items is kept as given.
            if (!o.count("ModuleNumber")) o["ModuleNumber"] = "1";
            order.push_back(o);
            if (!s.line.empty()) lines.push_back(s.line);
        }
        // The order goes to COORDINATE.TOP.ZX.<kind> and the lines to COORDINATE.TOP.<kind>. The
        // panel fiducials are added between them so that FM1 and FM2, named by the default lines,
        // exist.
        b.Section(9, "Coordinate", "COORDINATE.TOP.ZX." + kind, order);
        b.PanelFiducials("ZX");  // the marks the sequences name
        b.Section(9, "Coordinate", "COORDINATE.TOP." + kind, lines);
        return b;
    }

    // The download from the fake job server, its block faults on the block named.
    StepAnswer DownloadFromServer(const testjob::JobBuilder& job, std::vector<fakejob::BlockFault> faults)
    {
        // Loads the job into the store and points the fake job server at it with the given block
        // faults. It then opens the job, rebuilds the machine config and the sequence data from
        // the handle, and closes the job.
        std::string error;
        // An EXPECT rather than an ASSERT, because the function returns a value; a load failure is
        // recorded and the download still runs.
        EXPECT_TRUE(job.LoadInto(store, &error)) << error;
        // Emptying the fake state first keeps faults from an earlier call out of this one.
        fakejob::S() = {};
        fakejob::S().store = &store;
        fakejob::S().blockFaults = std::move(faults);
        UseServer();
        ErrRec e;
        int32_t handle = 0;
        // The open must succeed and fill handle; every later call here uses that handle.
        EXPECT_EQ(1, JobIfOpen(0, 2, 1, "J1", "A", 1, nullptr, &handle, &e, 0));
        // Clearing both stores first means no records from an earlier download in the same test
        // remain.
        creator->ClearSeqData();
        config->ClearMachineConfig();
        config->CreateMachineConfig(0, -1, 0, "ZX", &e);
        // found and rec are emptied so that they hold only what this download reports.
        found.clear();
        rec = {};
        // The answer is kept and returned only after the close and the reset below.
        const StepAnswer answer = creator->CreateSeqData(handle, -1, 0, "ZX", &rec);
        JobIfClose(handle, &e);
        // Job access goes back to the host source and the fake state is emptied, so the faults act
        // only within this call.
        SetKncJobApi({});
        SetJobSource(0, JOB_SOURCE_HOST);
        fakejob::S() = {};
        return answer;
    }

    // Unit instances fetched in SetUp; they remain valid across the several downloads of one test.
    CUnitCoreGlueSeq* glue = nullptr;
    CUnitCoreInspectionSeq* isp = nullptr;
    CUnitCoreSolderInspectionSeq* sld = nullptr;
};

// ---- Inspection ----------------------------------------------------------------------------

TEST_F(GlueInspectionTest, BadAndSkippedInspectionLinesGoBehind)
{
    // A 30-character reference; the test expects the inspection unit to refuse this line.
    const std::string longRef(30, 'R');
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("INSPECTION",
                           {{"11", {{"InsertOrder1", "4"}}, IspLine("11", "I11")},
                            {"12", {{"InsertOrder1", "3"}}, IspLine("12", longRef)},
                            {"13", {{"InsertOrder1", "2"}}, IspLine("13", "I13", {{"GSQSS", "1"}})},
                            {"14", {{"InsertOrder1", "1"}}, IspLine("14", "I14")}},
                           "301")));
    // Starting at -1 shows whether the getter wrote the total at all.
    int16_t total = -1;
    ASSERT_EQ(1, isp->GetProgTotalInspectionSeq(&total));
    EXPECT_EQ(2, total);
    ASSERT_EQ(4, isp->RecordCount());
    // The kept records come first in insert order: 14 (order 1), then 11 (order 4).
    EXPECT_EQ(14, isp->Record(0)->SeqId);
    EXPECT_EQ(11, isp->Record(1)->SeqId);
    // The refused and the skipped line both count down from 32767.
    EXPECT_EQ(32767, isp->Record(2)->InsertOrder);
    // Both the refused and the skipped record take 32767, whatever their own InsertOrder1 was (3
    // and 2 here).
    EXPECT_EQ(32767, isp->Record(3)->InsertOrder);
    EXPECT_EQ(1, isp->InvalidCount());
    EXPECT_EQ(1, isp->SkippedCount());
    ASSERT_EQ(1u, Of(0x5C77).size());
    // The refused reference is the finding's only parameter.
    EXPECT_EQ(Params{longRef}, Of(0x5C77)[0].params);
    // After the download the unit is left sorted by insert order.
    EXPECT_EQ(SeqRecOrder::Insert, isp->CurrentOrder());
}

// A sub mark written "fm1" and lighting pattern 4 each raise their own finding, and each finding
// names the reference. The test also requires 0x5C7F to stay absent for this line.
TEST_F(GlueInspectionTest, InspectionItemRules)
{
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("INSPECTION",
                           {{"11", {{"InsertOrder1", "1"}, {"ModuleNumber", "1"}},
                             IspLine("11", "I11", {{"GSQSMSTR", "fm1"}, {"GSQSM1STR", ""}, {"LightingPattern", "4"}})}},
                           "301")));
    ASSERT_EQ(1u, Of(0x5C7E).size());
    EXPECT_EQ((Params{"I11", "fm1"}), Of(0x5C7E)[0].params);
    EXPECT_EQ((Params{"I11", "4"}), Of(0x5C7C)[0].params);
    EXPECT_TRUE(Of(0x5C7F).empty());
}

// Two lines one thousandth of a millimetre apart: 143.999 is reported and 144.000 is accepted, so
// 144.000 is the lowest X in reach for head 301 on this panel.
TEST_F(GlueInspectionTest, InspectionPositionOutOfReach)
{
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("INSPECTION",
                           {{"11", {{"InsertOrder1", "1"}}, IspLine("11", "I11", {{"GSQX", "143.999"}})},
                            {"12", {{"InsertOrder1", "2"}}, IspLine("12", "I12", {{"GSQX", "144.000"}})}},
                           "301")));
    // The download's own findings are dropped, so only the range check's findings are counted.
    found.clear();
    ErrRec e;
    // The check answers 1 even when it reports a position.
    EXPECT_EQ(1, isp->CheckIspSeqLimit(&e));
    ASSERT_EQ(1u, Of(0x5C83).size());
    // The parameters are the reference and the line's X and Y, followed by four range values; the
    // first range value is the 144.000 boundary.
    EXPECT_EQ((Params{"I11", "143.999", "20.000", "144.000", "0.000", "356.000", "602.000"}), Of(0x5C83)[0].params);
}

TEST_F(GlueInspectionTest, InspectionCountLimit)
{
    // An empty inspection job with module type 301 is enough to set the limit used by
    // CheckMaxInspectionSeq.
    ASSERT_EQ(StepAnswer::Done, Download(Job("INSPECTION", {}, "301", "301")));
    ErrRec e;
    // 2001 exceeds the limit of 2000 carried as the finding's parameter, so the check answers 0.
    EXPECT_EQ(0, isp->CheckMaxInspectionSeq(2001, &e));
    ASSERT_EQ(1u, Of(0x5CA2).size());
    EXPECT_EQ(Params{"2000"}, Of(0x5CA2)[0].params);
    EXPECT_EQ(0u, e.ErrCode);  // reported and cleared
    // With the option set, module type 301 accepts 4000. The option stays set for the second
    // download below; TearDown resets it.
    IgnoreZEP7316SeqDataCheck = 1;
    EXPECT_EQ(1, isp->CheckMaxInspectionSeq(4000, &e));
    // Revision 1 with the option: no limit.
    ASSERT_EQ(StepAnswer::Done, Download(Job("INSPECTION", {}, "301", "101")));
    EXPECT_EQ(1, isp->CheckMaxInspectionSeq(9000, &e));
}

// ---- Solder inspection ---------------------------------------------------------------------

TEST_F(GlueInspectionTest, SolderAreaOfHead303)
{
    // ConveyorMode 2 and TargetConveyor 1 are passed as general items, together with a 600 by 300
    // panel, for head 303 on module type 232.
    const Record mode{{"ConveyorMode", "2"}, {"TargetConveyor", "1"}};
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("SolderInspection",
                           {{"11", {{"InsertOrder1", "1"}}, IspLine("11", "S11", {{"GSQY", "274.000"}})},
                            {"12", {{"InsertOrder1", "2"}}, IspLine("12", "S12", {{"GSQY", "274.001"}})}},
                           "303", "232", mode, {}, "600.0", "300.0")));
    int16_t total = 0;
    // The getter's result is not checked; total is asserted instead.
    sld->GetProgTotalSolderInspectionSeq(&total);
    ASSERT_EQ(2, total);
    // Only the findings of the limit check below are counted.
    found.clear();
    ErrRec e;
    EXPECT_EQ(1, sld->CheckIspSeqLimit(&e));
    ASSERT_EQ(1u, Of(0x5CBD).size());
    // Y 274.001 is one thousandth past the reach: S12 is reported and S11 at 274.000 is not.
    EXPECT_EQ("S12", Of(0x5CBD)[0].params[0]);
    // The seventh parameter is the 274.000 bound that S12 exceeds.
    EXPECT_EQ("274.000", Of(0x5CBD)[0].params[6]);
}

// Two downloads in one test. The same default line at Y 20 is refused both on module type 501 and
// on type 502 with a 600 mm panel.
TEST_F(GlueInspectionTest, SolderRefusedOnModuleClassOneAndOtherRevisions)
{
    // Class 1 (module type 1): every position refused.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("SolderInspection", {{"11", {{"InsertOrder1", "1"}}, IspLine("11", "S11")}}, "303", "501")));
    ErrRec e;
    found.clear();
    // The result is ignored; only the number of 0x5CBD findings matters.
    sld->CheckIspSeqLimit(&e);
    EXPECT_EQ(1u, Of(0x5CBD).size());
    // Class 2 of revision 4: refused as well (no area limit but 49's).
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("SolderInspection", {{"11", {{"InsertOrder1", "1"}}, IspLine("11", "S11")}}, "303", "502",
                           {}, {}, "600.0")));
    found.clear();
    sld->CheckIspSeqLimit(&e);
    EXPECT_EQ(1u, Of(0x5CBD).size());
}

// ---- Glue ----------------------------------------------------------------------------------

TEST_F(GlueInspectionTest, GlueLinesReadAndTurned)
{
    // Seq 21 is a line (type "p") with direction 45.9 and insert order 2. Seq 22 keeps type D with
    // GlueTime 25 and insert order 1. PnlRotation is 3.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("GLUE",
                           {{"21", {{"InsertOrder1", "2"}},
                             GlueLine("21", "G21",
                                      {{"Type", "p"}, {"LineLength", "5"}, {"LineDirection", "45.9"},
                                       {"ApplySpd", "10"}})},
                            {"22", {{"InsertOrder1", "1"}}, GlueLine("22", "G22", {{"GlueTime", "25"}})}},
                           "101", "501", {}, {{"PnlRotation", "3"}})));
    int16_t total = 0;
    glue->GetProgTotalGlueSeq(&total);
    ASSERT_EQ(2, total);
    ErrRec e;
    int32_t type = -1, time = 0;
    // Index 1 is seq 21, because the records are ordered by insert order and seq 22 comes first.
    ASSERT_EQ(1, glue->GetProgGlueSeqType(1, &type, &e));
    EXPECT_EQ(3, type);  // "p" is a line
    // The stored direction loses its fraction: 45.9 is kept as 45.0.
    EXPECT_DOUBLE_EQ(45.0, glue->Record(1)->LineDirection);
    double direction = 0;
    ASSERT_EQ(1, glue->GetProgLineDirection(1, &direction, &e));
    // The stored 45 is read back as 315 under PnlRotation 3, which is 45 plus 270.
    EXPECT_DOUBLE_EQ(315.0, direction);
    ASSERT_EQ(1, glue->GetProgGlueTime(0, &time, &e));
    // GlueTime 25 is read back as 250, ten times the job value.
    EXPECT_EQ(250, time);
    // HolderNum takes the 101 that was passed as HeadType1.
    EXPECT_EQ(101, glue->Record(0)->HolderNum);
    // Index 0 holds seq 22 of type D. Unlike the line at index 1, the line-length getter answers 0
    // for it and sets SeqGlueBadIndex in e.
    EXPECT_EQ(0, glue->GetProgLineLength(0, &direction, &e));
    EXPECT_EQ(Finding::SeqGlueBadIndex, e.ErrCode);
    EXPECT_TRUE(found.empty()) << std::hex << found[0].code;
}

TEST_F(GlueInspectionTest, LineDirectionWithRotationOne)
{
    // Uppercase "P" is read as a line as well.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("GLUE",
                           {{"21", {{"InsertOrder1", "1"}},
                             GlueLine("21", "G21",
                                      {{"Type", "P"}, {"LineLength", "5"}, {"LineDirection", "350"}, {"ApplySpd", "1"}})}},
                           "101", "501", {}, {{"PnlRotation", "1"}})));
    double direction = 0;
    ErrRec e;
    ASSERT_EQ(1, glue->GetProgLineDirection(0, &direction, &e));
    // Direction 350 under PnlRotation 1 reads back as 80, which is 350 plus 90 wrapped past 360.
    EXPECT_DOUBLE_EQ(80.0, direction);
}

TEST_F(GlueInspectionTest, GlueCountLimitReadsNothing)
{
    std::vector<Seq> seqs;
    // Order entries with ids 100 to 2100 and insert orders 0 to 2000, all without coordinate
    // lines.
    for (int i = 0; i < 2001; ++i) seqs.push_back({std::to_string(100 + i), {{"InsertOrder1", std::to_string(i)}}, {}});
    ASSERT_EQ(StepAnswer::Done, Download(Job("GLUE", seqs, "101", "301")));
    // One order entry more than the limit is reported, with the limit 2000 as the parameter.
    ASSERT_EQ(1u, Of(0x5CA1).size());
    EXPECT_EQ(Params{"2000"}, Of(0x5CA1)[0].params);
    int16_t total = -1;
    glue->GetProgTotalGlueSeq(&total);
    // Over the limit no glue sequence is read at all; yet rec stays clear and the download still
    // answers Done.
    EXPECT_EQ(0, total);
    EXPECT_EQ(0, glue->RecordCount());
    EXPECT_EQ(0u, rec.ErrCode);
    IgnoreZEP7316SeqDataCheck = 1;
    ErrRec e;
    // With the option set, the same 2001 passes the direct check.
    EXPECT_EQ(1, glue->CheckMaxGlueSequence(2001, &e));
}

TEST_F(GlueInspectionTest, GlueOrderWithoutAllCoordinateLinesKeepsNoSequences)
{
    // Four order entries but only three lines; the fourth entry (id 24) has insert order 1 and no
    // line.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("GLUE",
                           {{"21", {{"InsertOrder1", "4"}}, GlueLine("21", "G21")},
                            {"22", {{"InsertOrder1", "3"}}, GlueLine("22", "G22")},
                            {"23", {{"InsertOrder1", "2"}}, GlueLine("23", "G23")},
                            {"24", {{"InsertOrder1", "1"}}, {}}},
                           "101")));
    // The host's join count is the order's count: the lines simply run short.
    EXPECT_TRUE(Of(0x2151).empty());
    ASSERT_EQ(4, glue->RecordCount());
    // Id 24 is first even though it has no line, and LineRead 0 marks it as not read.
    EXPECT_EQ(24, glue->Record(0)->Id);  // the insert order is kept
    EXPECT_EQ(0, glue->Record(0)->LineRead);
    int16_t total = -1;
    glue->GetProgTotalGlueSeq(&total);
    // A missing line leaves the unit with no sequences counted.
    EXPECT_EQ(0, total);
}

TEST_F(GlueInspectionTest, GlueTotalNeverBelowZero)
{
    // Two order records, one line with a bad board: the lines end early and
    // the invalid line must not take the total below 0.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("GLUE",
                           {{"21", {{"InsertOrder1", "1"}}, GlueLine("21", "G21", {{"GSQBN", "9999"}})},
                            {"22", {{"InsertOrder1", "2"}}, {}}},
                           "101")));
    ErrRec e;
    int32_t connected = 0, filter = 0, block = 0, data = 0;
    // Connects the glue line section by Id and returns a filter over it; the three calls below
    // yield local data for the first line, on board 9999.
    ASSERT_EQ(1, JobIfCountBlockConnect(-1, -1, "Id", 9, "Coordinate", "COORDINATE.TOP.GLUE", "Id", &connected,
                                        &filter, &e));
    ASSERT_EQ(1, JobIfReadBlockFilterId(-1, filter, &block, &e));
    ASSERT_EQ(1, JobIfLocalCreateData(block, &data, &e));
    // Findings of the download are dropped, so the 0x5C3B finding comes from the direct add alone.
    found.clear();
    // Adding the bad-board line again still answers 1. It is reported and counted as invalid, and
    // the total is not decremented below 0.
    EXPECT_EQ(1, glue->AddGlueSeqData(0, data, &e));
    JobIfLocalCloseData(data, &e);
    EXPECT_EQ(1u, Of(0x5C3B).size());
    EXPECT_EQ(1, glue->InvalidCount());
    int16_t total = -1;
    glue->GetProgTotalGlueSeq(&total);
    EXPECT_EQ(0, total);
    // The search answers only in id order.
    EXPECT_EQ(SeqRecOrder::Insert, glue->CurrentOrder());
    // While sorted by insert order the search answers 0 for seq 21; after SortBySeqId it answers
    // index 1.
    EXPECT_EQ(0, glue->SrchSeqIDIdx(21, nullptr));
    glue->SortBySeqId();
    EXPECT_EQ(1, glue->SrchSeqIDIdx(21, nullptr));
    // Restores insert order, the order the unit had after the download.
    glue->SortByInsertOrder();
}

TEST_F(GlueInspectionTest, GlueApplyHeightOutOfRange)
{
    // GSQZ 5 gives the line a Z of 5.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("GLUE",
                           {{"21", {{"InsertOrder1", "1"}}, GlueLine("21", "G21", {{"GSQZ", "5"}})}},
                           "101")));
    // The module's apply height of needle 1 for head 102 (module record seam).
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(0);
    ModuleRec* m = module->RecordForTest();
    ASSERT_NE(nullptr, m);
    // The module record is patched after the download, so only the check below sees head 102 and a
    // needle 1 apply height of 16.0.
    m->HeadType1 = 102;
    m->GlueNeedle[0].ApplyHeight = 16.0;
    found.clear();
    ErrRec e;
    EXPECT_EQ(1, glue->CheckGlueApplyHeight(&e));
    ASSERT_EQ(1u, Of(0x5CC5).size());
    EXPECT_EQ(1u, Of(0x5CC5)[0].sub);
    // The parameters carry the apply height 16.000, the board 0, the reference and the line's Z
    // 5.000; the last value, 21.000, equals 16 plus 5.
    EXPECT_EQ((Params{"16.000", "0", "G21", "5.000", "0.000", "21.000"}), Of(0x5CC5)[0].params);
}

TEST_F(GlueInspectionTest, GlueCheckTimesDiffer)
{
    // Two glue-check lines whose mark names differ only in case, with glue times 10 and 12.
    ASSERT_EQ(StepAnswer::Done,
              Download(Job("GLUE",
                           {{"21", {{"InsertOrder1", "1"}}, GlueLine("21", "G21", {{"Type", "G"}, {"MarkName", "GM"}})},
                            {"22", {{"InsertOrder1", "2"}},
                             GlueLine("22", "G22", {{"Type", "G"}, {"MarkName", "gm"}, {"GlueTime", "12"}})}},
                           "101")));
    // Mark names are matched without regard to case, so both records share one mark index.
    EXPECT_EQ(1, glue->Record(1)->GMarkIdx == glue->Record(0)->GMarkIdx);
    int16_t marks = 0;
    glue->GetProgDiffGMarkName(&marks);
    // The two spellings count as one distinct name.
    EXPECT_EQ(1, marks);
    found.clear();
    ErrRec e;
    EXPECT_EQ(1, glue->IsOkGlueDataConsistency(&e));
    // The differing glue times raise 0x5C5D, and 0x5C5C stays absent.
    EXPECT_EQ(1u, Of(0x5C5D).size());
    EXPECT_TRUE(Of(0x5C5C).empty());
}

TEST_F(GlueInspectionTest, NinthGlueCheckMarkNameFindsNoSlot)
{
    std::vector<Seq> seqs;
    // Nine glue-check lines with nine distinct mark names, M1 to M9, in insert order.
    for (int i = 1; i <= 9; ++i) {
        const std::string id = std::to_string(30 + i);
        seqs.push_back({id, {{"InsertOrder1", std::to_string(i)}},
                        GlueLine(id, "G" + id, {{"Type", "G"}, {"MarkName", "M" + std::to_string(i)}})});
    }
    ASSERT_EQ(StepAnswer::Done, Download(Job("GLUE", seqs, "101")));
    int16_t marks = 0;
    glue->GetProgDiffGMarkName(&marks);
    // Only eight names get a slot (indices 0 to 7); the ninth is reported once and its record
    // keeps index -1.
    EXPECT_EQ(8, marks);
    EXPECT_EQ(1u, Of(0x5C50).size());
    EXPECT_EQ(7, glue->Record(7)->GMarkIdx);
    EXPECT_EQ(-1, glue->Record(8)->GMarkIdx);
}

// The glue-check marks' part data come from their Mark blocks after the
// sequences; a missing block is reported and the next name is still read.
TEST_F(GlueInspectionTest, GlueCheckMarkPartData)
{
    const std::vector<Seq> seqs = {
        {"21", {{"InsertOrder1", "1"}}, GlueLine("21", "G21", {{"Type", "G"}, {"MarkName", "GM1"}})},
        {"22", {{"InsertOrder1", "2"}}, GlueLine("22", "G22", {{"Type", "G"}, {"MarkName", "GM2"}})},
    };
    // GMKSIZA is the job item that is read back as MarkDiameter below.
    const Record given{{"MarkColor", "1"}, {"MarkReadLevel", "200"}, {"MarkScanArea", "2.5"}, {"GMKSIZA", "1.5"}};
    testjob::JobBuilder job = Job("GLUE", seqs, "101");
    // Each mark's part data comes from a section-7 block named after the mark.
    job.Section(7, "GM1", "Mark.GENERIC.PROCESS", {given});
    job.Section(7, "GM2", "Mark.GENERIC.PROCESS", {{{"MarkColor", "0"}, {"MarkReadLevel", "7"},
                                                     {"MarkScanArea", "1.0"}, {"GMKSIZA", "0.5"}}});
    // Codes() appends the reported codes to the failure message.
    ASSERT_EQ(StepAnswer::Done, Download(job)) << Codes();
    // Both blocks are complete and within range, so nothing is reported.
    EXPECT_TRUE(found.empty()) << Codes();
    int16_t names = 0;
    glue->GetProgDiffGMarkName(&names);
    ASSERT_EQ(2, names);
    const GlueMarkRec* first = glue->MarkData(0);
    const GlueMarkRec* second = glue->MarkData(1);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(1, first->MarkColor);
    EXPECT_EQ(200, first->MarkReadLevel);
    EXPECT_DOUBLE_EQ(2.5, first->MarkScanArea);
    EXPECT_DOUBLE_EQ(1.5, first->MarkDiameter);
    EXPECT_EQ(7, second->MarkReadLevel);
    EXPECT_DOUBLE_EQ(0.5, second->MarkDiameter);

    // The job server cannot give GM1's block (absent, failed read, failed
    // local data) or close its data: reported, and GM2 is still read. Only an
    // absent block names the mark.
    struct Fault {
        fakejob::Op op;
        uint32_t status;
        uint32_t code;
    } faults[] = {
        {fakejob::Op::Read, JOBIF_ST_NO_BLOCK, 0x213B},
        {fakejob::Op::Read, 0x05, 0x213C},
        {fakejob::Op::Create, 0x05, 0x213D},
        {fakejob::Op::Close, 0x05, 0x213E},
    };
    for (const Fault& f : faults) {
        // The fault hits only the section-7 block of GM1, with the operation and status of the
        // case.
        ASSERT_EQ(StepAnswer::Done, DownloadFromServer(job, {{7, f.op, f.status, "GM1"}})) << f.code;
        // Each fault gives exactly one finding, with the code listed for its case.
        ASSERT_EQ(1u, found.size()) << f.code << Codes();
        EXPECT_EQ(f.code, found[0].code);
        // Only the absent-block case carries parameters, the name GM1 twice; the other three cases
        // carry none.
        EXPECT_EQ((f.code == 0x213B ? Params{"GM1", "GM1"} : Params{}), found[0].params) << f.code;
        ASSERT_NE(nullptr, glue->MarkData(1));
        // Read level 7 is GM2's own value, so GM2 was read after GM1 failed.
        EXPECT_EQ(7, glue->MarkData(1)->MarkReadLevel) << f.code;
    }

    // A value out of range is reported with the mark's name.
    testjob::JobBuilder bad = Job("GLUE", {seqs[0]}, "101");
    Record wide = given;
    // The given record's 2.5 is accepted, while 12.6 is reported.
    wide["MarkScanArea"] = "12.6";
    bad.Section(7, "GM1", "Mark.GENERIC.PROCESS", {wide});
    ASSERT_EQ(StepAnswer::Done, Download(bad));
    ASSERT_EQ(1u, Of(0x5C54).size()) << Codes();
    // The reported value is written with two decimals.
    EXPECT_EQ((Params{"GM1", "12.60"}), Of(0x5C54)[0].params);
}

// The arrangement test walks the glue and inspection sequences after the
// placements: main and sub reference marks on one point give 0x213F, 21.
TEST_F(GlueInspectionTest, GlueAndInspectionReferenceMarksMustCorrect)
{
    // The same check run once on a glue job and once on an inspection job, each with its own head
    // type.
    struct Case {
        const char* kind;
        Seq seq;
        const char* head;
    } cases[] = {
        {"GLUE", {"21", {{"InsertOrder1", "1"}}, GlueLine("21", "G21")}, "101"},
        {"INSPECTION", {"11", {{"InsertOrder1", "1"}}, IspLine("11", "I11")}, "301"},
    };
    for (const Case& c : cases) {
        testjob::JobBuilder together = Job(c.kind, {c.seq}, c.head);
        // Moving the X of mark record 1 to 5.0 puts FM2 on FM1, as the inline comment says.
        together.Set(9, "Coordinate", "COORDINATE.TOP.MARK", 1, "GSQX", "5.0");  // FM2 onto FM1
        ASSERT_EQ(StepAnswer::Done, Download(together)) << c.kind;
        ASSERT_EQ(1u, Of(0x213F).size()) << c.kind << Codes();
        EXPECT_EQ(21u, Of(0x213F)[0].sub);
        // A download without the moved mark must report nothing, which shows that the finding
        // comes from the shared point.
        ASSERT_EQ(StepAnswer::Done, Download(Job(c.kind, {c.seq}, c.head))) << c.kind;
        EXPECT_TRUE(Of(0x213F).empty()) << c.kind << Codes();
    }
}

}  // namespace
