// The module configuration unit: reading a job's machine configuration into
// the module record (host mode through the test host's store, job-server
// mode through a fake for the missing and failing sections), the item rules,
// the getters and their guards, the predicates and the front.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitModuleData.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "DRamTestSupport.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "JobStore.h"
#include "KncJobApi.h"
#include "ModuleRevision.h"
#include "FakeJobServer.h"
#include "UnitReadFixture.h"
#include "UnitFront.h"
#include "win/Win.h"

namespace {

using Codes = std::vector<uint32_t>;
using Items = std::map<std::string, std::string>;
// Section key ("G", "P", "MG", "MP", "NS", "NA") -> records.
using Job = std::map<std::string, std::vector<Items>>;

// A clean module 1 of type 2 (K7), revision 4, on this machine line.
Job BaseJob()
{
    return {
        {"G", {{{"PanelFlow", "1"}, {"ModuleCount", "2"}, {"ConveyorMode", "1"}, {"TargetConveyor", "0"},
                {"NumberOfSlotsOccupiedByStackedBQRParts", "2"}}}},
        {"P", {{{"AreaTolerance", "1.5"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "1"}, {"PassMode", "0"},
                {"ProdFamilyName", "FAMILY"}, {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "50"},
                {"PnlConveyanceSpd", "2"}, {"PnlClampTorque", "1"}, {"BtmSidePartHeight", "25.4"},
                {"DecelerateModuleNo", "1"}, {"PnlConveyanceSpdAfter", "1"}, {"BackupPinProhibitedAreaY1", "10"},
                {"BackupPinProhibitedAreaY2", "200"}}}},
        {"MG", {{{"ModuleType", "502"}, {"HeadType1", "1"}, {"StageType1", "2"}, {"Nest1", "NEST-A"},
                 {"Autotool1", "J6,J73"}, {"Coplanarity1", "0"}, {"AdapterMA", "2"}}}},
        {"MP", {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0.5"}}}},
    };
}

// Maps a section key to the dotted path it is stored under. Only the module sections use the
// module number, so Path("MG", 3) gives "MACHINECONFIG.MODULES.3.GENERAL". A key it does not know
// is returned unchanged as its own path.
std::string Path(const std::string& key, int module)
{
    const std::string m = "MACHINECONFIG.MODULES." + std::to_string(module);
    if (key == "G") return "MACHINECONFIG.GENERAL";
    if (key == "P") return "MACHINECONFIG.PROCESS";
    if (key == "MG") return m + ".GENERAL";
    if (key == "MP") return m + ".PROCESS";
    if (key == "NS") return "MACHINECONFIG.NEEDLESETUP";
    if (key == "NA") return "MACHINECONFIG.NEEDLEAVAIL";
    return key;
}

// Formats one code with a printf format that expects a single 32-bit value. The 48-byte buffer
// holds every format used here, and snprintf cuts off anything longer.
std::string Hex(const char* format, uint32_t code)
{
    char text[48];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

class ModuleUnitTest : public testhost::UnitReadTest {
protected:
    // The order matters. The base setup runs first, then the error-box counter is zeroed and the
    // trace goes to the counting sink. The fake job server is reset and pointed at the host store,
    // so server-mode builds read the same job as host-mode ones. Last, unit 0 is initialised and
    // the engine is left on module 1.
    void SetUp() override
    {
        UnitReadTest::SetUp();
        dramtest::ErrorBoxes() = 0;
        win::SetTraceSink(&dramtest::CountBox);
        fakejob::S() = {};
        fakejob::S().store = &store;
        unit = CUnitCoreModuleData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->Init();
        SetModuleNo(1);
    }
    void TearDown() override
    {
        // The trace sink is detached before the base teardown, so nothing traced during teardown
        // reaches the counting sink.
        win::SetTraceSink(nullptr);
        UnitReadTest::TearDown();
    }

    // The engine's number of the module under check, as a run leaves it.
    void SetModuleNo(int n)
    {
        // Runs the engine over a list of one module numbered n, which leaves n as the engine's
        // current module. The assert checks that the engine really took it. The host texts are
        // then cleared, as Mark does, so this run's output does not match later Printed checks.
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = static_cast<int16_t>(n);
        ErrRec e;
        engine->RunModuleList(&ex, &e);
        int got = 0;
        engine->GetCurrentModuleNo(&got);
        ASSERT_EQ(n, got);
        testhost::Clear();
    }

    // The job: the model list naming "ZX" as of lineType, and the machine
    // configuration of the top side.
    void Load(const Job& job, int module = 1, const char* lineType = "ZEP")
    {
        // Builds the job text. Section 15 holds a model list with the single model "ZX" of the
        // given line type. Block 17, named ZX, holds each section at its path for the given
        // module. The module number must match the one set with SetModuleNo, or the module
        // sections sit under another number. If loading fails, the error and the whole built text
        // are shown.
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", lineType}}});
        b.Block(17, "ZX");
        for (const auto& [key, records] : job) b.Section(17, "ZX", Path(key, module), records);
        std::string error;
        ASSERT_TRUE(b.LoadInto(store, &error)) << error << "\n" << b.Text();
    }


    // The line's machine type from the model list, then the module; the
    // reports and trace of the module build only.
    StepAnswer Build(bool server = false)
    {
        ErrRec e;
        // The line configuration is built first because the line type from the model list decides
        // which item tables the module build uses (see the ZEP and ORB tests). This is an EXPECT,
        // not an ASSERT, so the module build still runs if it fails.
        CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(0);
        line->ClearInsideData();
        EXPECT_EQ(1, line->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &e));
        unit->ClearInsideData();
        int32_t data = Data(17, "ZX", "MACHINECONFIG");
        // In server mode the fake API and the server source replace the host ones, and the data
        // handle becomes the fake's. The host data handle found above is then unused.
        if (server) {
            SetKncJobApi(fakejob::Api());
            SetJobSource(0, JOB_SOURCE_SERVER);
            data = fakejob::kUnitData;
        }
        // Mark and the reset of rec come right before CreateModuleData. That way Reports, Trace,
        // Printed and rec cover the module build only, not the line build above.
        Mark();
        rec = {};
        const StepAnswer answer = unit->CreateModuleData(0, data, &rec);
        // The API and source go back to host mode before returning. Every later Build and getter
        // then starts from host mode unless it asks for the server again.
        SetKncJobApi({});
        SetJobSource(0, JOB_SOURCE_HOST);
        return answer;
    }

    // Saves the engine's run error count and the current trace length as baselines, then clears
    // the host texts. Reports and Trace count only what comes after this call.
    void Mark()
    {
        errors = engine->RunErrorCount();
        traceFrom = dramtest::TraceBodies().size();
        testhost::Clear();
    }
    int Reports() const { return engine->RunErrorCount() - errors; }
    std::vector<std::string> Trace() const
    {
        auto all = dramtest::TraceBodies();
        // The trace since Mark, taken as the slice of all trace bodies from the saved position.
        return {all.begin() + static_cast<long>(traceFrom), all.end()};
    }
    bool Traced(const std::string& line) const
    {
        for (const std::string& l : Trace())
            if (l == line) return true;
        return false;
    }
    bool Printed(const std::string& line) const
    {
        for (const std::string& l : testhost::Texts())
            if (l == line) return true;
        return false;
    }
    // A finding of this code since Mark: its header, or its code set by the
    // unit's error helpers (codes without report texts print nothing).
    bool Reported(uint32_t code) const
    {
        // A code counts as reported if any one of three forms appears. These are an error header
        // or a warning header with "8" and seven upper-case hex digits, or a trace line with eight
        // lower-case hex digits. For example, 0x540E matches "E:Error : 8000540E" or "  ErrCode
        // = 0000540e".
        return Printed(Hex("E:Error : 8%07" PRIX32, code)) || Printed(Hex("W:Warning : 8%07" PRIX32, code)) ||
               Traced(Hex("  ErrCode   = %08" PRIx32, code));
    }
    // Two checks. The number of new reports must equal the number of codes exactly, so an empty
    // list means nothing was reported. Each listed code must also be found by Reported. The
    // printed texts and the trace are gathered into one dump, shown with any failure.
    void ExpectReports(const Codes& codes, const std::string& what) const
    {
        std::string seen;
        for (const std::string& l : testhost::Texts()) seen += l + "\n";
        for (const std::string& l : Trace()) seen += l + "\n";
        EXPECT_EQ(static_cast<int>(codes.size()), Reports()) << what << "\n" << seen;
        for (uint32_t c : codes) EXPECT_TRUE(Reported(c)) << what << ": " << Hex("%04" PRIX32, c);
    }
    const ModuleRec& R() const
    {
        // When the unit has no record, a static zeroed record is returned instead. Field checks
        // then read zeros rather than dereferencing null.
        static const ModuleRec none{};
        return unit->Record() ? *unit->Record() : none;
    }

    CUnitCoreModuleData* unit = nullptr;
    // The error record passed to the last CreateModuleData. Findings are reported without being
    // left here (the ErrCode checks expect 0), while a failed build leaves its code.
    ErrRec rec;
    int errors = 0;
    size_t traceFrom = 0;
};

}  // namespace

// ---- Reading a whole module ------------------------------------------------------------

TEST_F(ModuleUnitTest, CleanJobFillsTheRecordWithoutFindings)
{
    // BaseJob loads with every item inside its gate, so no finding is expected, and rec keeps a
    // zero ErrCode.
    Load(BaseJob());
    ASSERT_EQ(StepAnswer::Done, Build());
    ExpectReports({}, "clean job");
    EXPECT_EQ(0u, rec.ErrCode);
    const ModuleRec& m = R();
    EXPECT_EQ(1, m.PanelFlow);
    EXPECT_EQ(2, m.ModuleCount);
    EXPECT_EQ(2, m.NumberOfSlotsOccupiedByStackedBQRParts);
    EXPECT_DOUBLE_EQ(1.5, m.AreaTolerance);
    EXPECT_EQ(1, m.PnlRotation);
    EXPECT_STREQ("FAMILY", m.ProdFamilyName);
    EXPECT_EQ(2, m.ModuleType);
    EXPECT_EQ(4, m.ModuleRevision);
    EXPECT_EQ(1, m.HeadType1);
    EXPECT_EQ(2, m.StageType1);
    EXPECT_STREQ("NEST-A", m.Nest1);
    EXPECT_STREQ("J6", m.AutoToolName1[0]);
    EXPECT_STREQ("J73", m.AutoToolName1[1]);
    EXPECT_STREQ("", m.AutoToolName1[2]);
    // The job names only AdapterMA, so the second adapter slot shows its default of 1.
    EXPECT_EQ(2, m.TrayFeederAdapter1[0]);
    EXPECT_EQ(1, m.TrayFeederAdapter1[1]);
    EXPECT_EQ(2, m.PnlConveyanceSpd);
    // A height of 25.4 falls in class 0, above the 13 boundary shown in
    // BottomSidePartHeightClasses.
    EXPECT_EQ(0, m.BtmSidePartHeight);
    EXPECT_DOUBLE_EQ(200.0, m.BackupPinProhibitedAreaY2);
    EXPECT_DOUBLE_EQ(0.5, m.PanelStopPosOffsetForPair);
    // Defaults of items the job leaves out.
    EXPECT_DOUBLE_EQ(9.0, m.ScanAreaX);
    EXPECT_EQ(12, m.ShutterSpeed);
    EXPECT_EQ(1, m.ForeignObjectDetected);
    EXPECT_DOUBLE_EQ(0.2, m.SolderPitchTolerance);
    EXPECT_DOUBLE_EQ(2.5, m.SolderQTolerance);
    EXPECT_EQ(-1, m.OptimizePerLane);
    EXPECT_EQ(1, m.PnlHtMesurementMode);
    EXPECT_DOUBLE_EQ(1.0, m.PnlWarpCheckUpperLimit);
    EXPECT_DOUBLE_EQ(-0.3, m.PnlWarpCheckLowerLimit);
    EXPECT_EQ(MODULE_KIND_THIS_LINE_K7, unit->GetModuleKind());
    EXPECT_TRUE(Traced("Prg MyModuleNo [1]"));
    EXPECT_TRUE(Traced("PriSetGeneMonoDt2 PrgOK"));
    EXPECT_TRUE(Traced("PriSetGlueNeedleData NoYNHead"));
    EXPECT_TRUE(Traced("CreateModuleData PrgOK  Return"));
}

TEST_F(ModuleUnitTest, ModuleTypeCodes)
{
    // Each case gives a module type code, the expected answer, the expected stored type and
    // revision, and the expected findings. For example, "232" should give type 2 with revision 49.
    // "511" gives PassThrough with type 11. Codes the unit does not accept, and the empty code,
    // give 0x540E with type and revision left at 0.
    struct Case {
        const char* code;
        StepAnswer answer;
        int16_t type, revision;
        Codes codes;
    } cases[] = {
        {"232", StepAnswer::Done, 2, 49, {}},
        {"501", StepAnswer::Done, 1, 4, {}},
        {"401", StepAnswer::Done, 1, 4, {}},
        {"602", StepAnswer::Done, 2, 5, {}},
        {"1201", StepAnswer::Done, 1, 8, {}},
        {"511", StepAnswer::PassThrough, 11, 0, {}},
        {"503", StepAnswer::Done, 0, 0, {0x540E}},
        {"1301", StepAnswer::Done, 0, 0, {0x540E}},
        {"521", StepAnswer::Done, 0, 0, {0x540E}},
        {"", StepAnswer::Done, 0, 0, {0x540E}},
    };
    for (const Case& c : cases) {
        Job job = BaseJob();
        job["MG"][0]["ModuleType"] = c.code;
        // The stage follows the expected type: "1" for type 1, "2" for any other. The stage item
        // then fits the module type, and the only finding is the one from the type code.
        job["MG"][0]["StageType1"] = c.type == 1 ? "1" : "2";  // a stage the module type takes
        Load(job);
        EXPECT_EQ(c.answer, Build()) << c.code;
        EXPECT_EQ(c.type, R().ModuleType) << c.code;
        EXPECT_EQ(c.revision, R().ModuleRevision) << c.code;
        // 0x540E is a reported finding: its header is printed.
        if (!c.codes.empty()) {
            EXPECT_TRUE(Printed("E:Error : 8000540E")) << c.code;
        }
        // The PassThrough case skips the report check; SkippedModuleKeepsTheRestAtDefaults covers
        // it.
        if (c.answer != StepAnswer::PassThrough) ExpectReports(c.codes, c.code);
    }
}

TEST_F(ModuleUnitTest, SkippedModuleKeepsTheRestAtDefaults)
{
    Job job = BaseJob();
    // Code 511 makes the build answer PassThrough. Only the module type is stored, and the other
    // module items stay at their defaults.
    job["MG"][0]["ModuleType"] = "511";
    Load(job);
    ASSERT_EQ(StepAnswer::PassThrough, Build());
    EXPECT_EQ(11, R().ModuleType);
    EXPECT_EQ(0, R().HeadType1);
    EXPECT_STREQ("", R().Nest1);
    EXPECT_EQ(0.0, R().PanelStopPosOffsetForPair);  // the module PROCESS section is not read
    // A skipped module gets the plain this-line kind, not the K7 kind of the clean build.
    EXPECT_EQ(MODULE_KIND_THIS_LINE, unit->GetModuleKind());
    EXPECT_TRUE(Traced("SET DATACHK_THROUGH"));
    ExpectReports({}, "skipped");
}

TEST_F(ModuleUnitTest, BottomSidePartHeightClasses)
{
    // The cases pin the class edges. Above 13 gives 0; above 6.5 up to 13 gives 1; above 0 up to
    // 6.5 gives 2; 0 or below gives 3. An absent item takes the traced default of 25.40 mm, so
    // class 0. An empty value is finding 0x5442 and stores 0.
    struct Case {
        const char* height;  // null: item absent
        int16_t cls;
        Codes codes;
    } cases[] = {
        {"13", 1, {}},   {"13.0001", 0, {}}, {"6.5", 2, {}}, {"6.51", 1, {}},
        {"0", 3, {}},    {"-1", 3, {}},      {"0.1", 2, {}}, {nullptr, 0, {}},
        {"", 0, {0x5442}},
    };
    for (const Case& c : cases) {
        Job job = BaseJob();
        if (c.height)
            job["P"][0]["BtmSidePartHeight"] = c.height;
        else
            job["P"][0].erase("BtmSidePartHeight");
        Load(job);
        ASSERT_EQ(StepAnswer::Done, Build());
        const std::string what = c.height ? c.height : "(absent)";
        EXPECT_EQ(c.cls, R().BtmSidePartHeight) << what;
        ExpectReports(c.codes, what);
        // Compares two bools: the default is traced exactly when the item is absent, and never for
        // a value that is present.
        EXPECT_EQ(!c.height, Traced("BtmSidePartHeightDef->25.40mm")) << what;
    }
}

// One item (or a few) changed from the clean job: what is stored and what
// is reported.
TEST_F(ModuleUnitTest, ItemRules)
{
    using Field = std::function<double(const ModuleRec&)>;
    // A null value removes the item from the record instead of setting it.
    struct Change {
        const char* section;
        const char* item;
        const char* value;  // null: absent
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        Field field;
        double expected;
        Codes codes;
    };
    // Every Field returns a double so that one table can compare whole numbers, flags and decimals
    // with EXPECT_DOUBLE_EQ. String fields are compared by their length.
    const Field count = [](const ModuleRec& m) { return m.ModuleCount; };
    const Field torque = [](const ModuleRec& m) { return m.PnlClampTorque; };
    const Field speed = [](const ModuleRec& m) { return m.PnlConveyanceSpd; };
    const Field y2 = [](const ModuleRec& m) { return m.BackupPinProhibitedAreaY2; };
    const Field family = [](const ModuleRec& m) { return static_cast<double>(std::string(m.ProdFamilyName).size()); };
    // Packs the three flags into decimal digits, so flags 1, 0, 1 read as 101.
    const Field heads = [](const ModuleRec& m) {
        return m.HighProductivityHead[0] * 100 + m.HighProductivityHead[1] * 10 + m.HighProductivityHead[2];
    };
    const Field retry = [](const ModuleRec& m) { return m.RetryPanelEdgeTolerance; };
    const Field rotation = [](const ModuleRec& m) { return m.PnlRotation; };
    const Field head1 = [](const ModuleRec& m) { return m.HeadType1; };
    const Field head2 = [](const ModuleRec& m) { return m.HeadType2; };
    const Field stage1 = [](const ModuleRec& m) { return m.StageType1; };
    const Field nest1 = [](const ModuleRec& m) { return static_cast<double>(std::string(m.Nest1).size()); };
    const Field nest3 = [](const ModuleRec& m) { return static_cast<double>(std::string(m.Nest3).size()); };
    // Counts the tool name slots that are not empty.
    const Field tools = [](const ModuleRec& m) {
        int n = 0;
        for (const auto& t : m.AutoToolName1) n += t[0] != '\0';
        return static_cast<double>(n);
    };
    const Field conveyor = [](const ModuleRec& m) { return m.ConveyorType; };
    const Field paired = [](const ModuleRec& m) { return m.PairedModuleProduction; };
    const Field sensor = [](const ModuleRec& m) { return m.PanelHeightSensor; };
    const Field box = [](const ModuleRec& m) { return m.SeparatedRejectBox; };
    const Field adapterMA = [](const ModuleRec& m) { return m.TrayFeederAdapter1[0]; };
    const Field adapterLA = [](const ModuleRec& m) { return m.TrayFeederAdapter1[3]; };
    const Field learn = [](const ModuleRec& m) { return m.PanelStopPosLearnFunc; };
    const Field offset = [](const ModuleRec& m) { return m.PanelStopPosOffsetForPair; };
    // Static, so the pointer from c_str stays valid for the whole case table.
    static const std::string longNest(33, 'N');

    // Each case lists its changes to BaseJob, the field to read, its expected value and the
    // findings. Some rules shown here: ModuleCount is accepted from 1 to 32. Y2 must not be below
    // Y1 and may reach about 624. ProdFamilyName takes at most 24 characters. A value refused with
    // a finding is stored as 0.
    const std::vector<Case> cases = {
        {"ModuleCount 0", {{"G", "ModuleCount", "0"}}, count, 0, {0x540A}},
        {"ModuleCount 33", {{"G", "ModuleCount", "33"}}, count, 0, {0x540A}},
        {"ModuleCount 32", {{"G", "ModuleCount", "32"}}, count, 32, {}},
        {"ModuleCount empty", {{"G", "ModuleCount", ""}}, count, 0, {0x540A}},
        {"PnlClampTorque 1, ConveyorMode 3", {{"G", "ConveyorMode", "3"}}, torque, 0, {0x5441}},
        {"PnlClampTorque 1, ConveyorMode 2", {{"G", "ConveyorMode", "2"}}, torque, 1, {}},
        {"PnlConveyanceSpd absent", {{"P", "PnlConveyanceSpd", nullptr}}, speed, 0, {}},
        {"PnlConveyanceSpd empty", {{"P", "PnlConveyanceSpd", ""}}, speed, 0, {0x5440}},
        {"PnlConveyanceSpd 4", {{"P", "PnlConveyanceSpd", "4"}}, speed, 0, {0x5440}},
        {"Y2 equal to Y1", {{"P", "BackupPinProhibitedAreaY2", "10"}}, y2, 10, {}},
        {"Y2 624.000005", {{"P", "BackupPinProhibitedAreaY2", "624.000005"}}, y2, 624.000005, {}},
        {"Y2 624.1", {{"P", "BackupPinProhibitedAreaY2", "624.1"}}, y2, 0, {0xAB2A}},
        {"Y2 below Y1", {{"P", "BackupPinProhibitedAreaY2", "9.9"}}, y2, 0, {0xAB2A}},
        {"ProdFamilyName 25", {{"P", "ProdFamilyName", "ABCDEFGHIJKLMNOPQRSTUVWXY"}}, family, 0, {0x5474}},
        {"ProdFamilyName 24", {{"P", "ProdFamilyName", "ABCDEFGHIJKLMNOPQRSTUVWX"}}, family, 24, {}},
        {"heads 15 and 17", {{"G", "TargetHeadsHighProductivityMode", "15\t17"}}, heads, 101, {}},
        {"heads 13", {{"G", "TargetHeadsHighProductivityMode", "13"}}, heads, 10, {}},
        {"RetryPanelEdgeTolerance 27.9", {{"P", "RetryPanelEdgeTolerance", "27.9"}}, retry, 27.9, {}},
        {"RetryPanelEdgeTolerance 28", {{"P", "RetryPanelEdgeTolerance", "28"}}, retry, 0, {0x5471}},
        {"RetryPanelEdgeTolerance 1e300", {{"P", "RetryPanelEdgeTolerance", "1e300"}}, retry, 0, {0x5471}},
        {"PnlRotation 5", {{"P", "PnlRotation", "5"}}, rotation, 0, {0x540D}},
        {"PnlRotation absent", {{"P", "PnlRotation", nullptr}}, rotation, 0, {0x540D}},
        {"PanelStopPosLearnFunc 2", {{"P", "PanelStopPosLearnFunc", "2"}}, learn, 0, {}},
        {"HeadType1 20", {{"MG", "HeadType1", "20"}}, head1, 0, {0x540F}},
        {"HeadType1 102", {{"MG", "HeadType1", "102"}}, head1, 102, {}},
        {"HeadType1 303", {{"MG", "HeadType1", "303"}, {"MG", "StageType1", "2"}}, head1, 303, {}},
        {"HeadType1 150", {{"MG", "HeadType1", "150"}}, head1, 0, {0x540F}},
        {"StageType1 3 on K7 revision 7", {{"MG", "ModuleType", "902"}, {"MG", "StageType1", "3"}}, stage1, 0, {0x541E}},
        {"StageType1 3 on K7 revision 5", {{"MG", "ModuleType", "602"}, {"MG", "StageType1", "3"}}, stage1, 3, {}},
        {"StageType1 0 with HeadType1 1", {{"MG", "StageType1", "0"}}, stage1, 0, {0x5411}},
        {"StageType1 0 with HeadType1 303, revision 49",
         {{"MG", "ModuleType", "232"}, {"MG", "HeadType1", "303"}, {"MG", "StageType1", "0"}}, stage1, 0, {}},
        {"Nest1 none", {{"MG", "Nest1", "none"}}, nest1, 0, {0x5419}},
        // Read into 32 bytes: never longer than 31 characters.
        {"Nest1 33 characters", {{"MG", "Nest1", longNest.c_str()}}, nest1, 31, {}},
        {"Nest3 none", {{"MG", "Nest3", "none"}}, nest3, 0, {}},
        {"Autotool1 two commas", {{"MG", "Autotool1", "J6,,j73"}}, tools, 2, {}},
        {"Autotool1 five names", {{"MG", "Autotool1", "J6,J73,Empty,J6,J73"}}, tools, 4, {0xAB05}},
        {"Autotool1 lone comma", {{"MG", "Autotool1", ","}}, tools, 0, {0xAB05}},
        {"Autotool1 unknown name", {{"MG", "Autotool1", "J6,X9"}}, tools, 1, {0xAB05}},
        {"ConveyorType 2 on revision 1", {{"MG", "ModuleType", "102"}, {"MG", "ConveyorType", "2"}}, conveyor, 0, {}},
        {"ConveyorType 1 on revision 5", {{"MG", "ModuleType", "602"}, {"MG", "ConveyorType", "1"}}, conveyor, 0, {}},
        {"ConveyorType 2 on revision 5", {{"MG", "ModuleType", "602"}, {"MG", "ConveyorType", "2"}}, conveyor, 2, {}},
        {"ConveyorType 3 on revision 8",
         {{"MG", "ModuleType", "1201"}, {"MG", "StageType1", "1"}, {"MG", "ConveyorType", "3"}}, conveyor, 0, {}},
        {"ConveyorType on type 1", {{"MG", "ModuleType", "501"}, {"MG", "StageType1", "1"}, {"MG", "ConveyorType", "2"}},
         conveyor, 0, {}},
        {"PairedModuleProduction 1 with ConveyorType 2",
         {{"MG", "ModuleType", "602"}, {"MG", "ConveyorType", "2"}, {"MP", "PairedModuleProduction", "1"}}, paired, 1,
         {0x5460}},
        {"PairedModuleProduction 1 on revision 5", {{"MG", "ModuleType", "602"}, {"MP", "PairedModuleProduction", "1"}},
         paired, 1, {}},
        {"PanelHeightSensor 1 on revision 49", {{"MG", "ModuleType", "232"}, {"MG", "PanelHeightSensor", "1"}}, sensor, 0,
         {0x5468}},
        {"PanelHeightSensor 2 on revision 49", {{"MG", "ModuleType", "232"}, {"MG", "PanelHeightSensor", "2"}}, sensor, 2,
         {}},
        {"SeparatedRejectBox 1, stage 12, coplanarity 2",
         {{"MG", "StageType1", "12"}, {"MG", "Coplanarity1", "2"}, {"MG", "SeparatedRejectBox", "1"}}, box, 1, {0x54B6}},
        {"SeparatedRejectBox 1, stage 3", {{"MG", "StageType1", "3"}, {"MG", "SeparatedRejectBox", "1"}}, box, 0, {}},
        {"AdapterMA 0", {{"MG", "AdapterMA", "0"}}, adapterMA, 1, {0x544A}},
        {"AdapterLA 0", {{"MG", "AdapterLA", "0"}}, adapterLA, 0, {}},
        {"AdapterMA empty", {{"MG", "AdapterMA", ""}}, adapterMA, 1, {}},
        {"stop offset 300.5", {{"MP", "PanelStopPosOffsetForPair", "300.5"}}, offset, 0, {0x541B}},
        {"stop offset empty", {{"MP", "PanelStopPosOffsetForPair", ""}}, offset, 0, {0x541B}},
    };
    // Every case starts again from BaseJob and reloads the store, so no change carries over into
    // the next case.
    for (const Case& c : cases) {
        Job job = BaseJob();
        for (const Change& ch : c.changes) {
            if (ch.value)
                job[ch.section][0][ch.item] = ch.value;
            else
                job[ch.section][0].erase(ch.item);
        }
        Load(job);
        ASSERT_EQ(StepAnswer::Done, Build()) << c.what;
        EXPECT_DOUBLE_EQ(c.expected, c.field(R())) << c.what;
        ExpectReports(c.codes, c.what);
        // Even cases with findings leave rec without an error code; findings are reported, not
        // returned.
        EXPECT_EQ(0u, rec.ErrCode) << c.what;
    }
    // Job data never raises the error box.
    EXPECT_EQ(0, dramtest::ErrorBoxes());
}

// Two values take the unit's internal path, not a finding: an unknown head
// code (an exception block in the trace, the error box, the scan goes on)
// and a tray-feeder adapter outside its gate (stored, the error box, 0x5401
// left in the record).
TEST_F(ModuleUnitTest, UnknownHeadCodeAndAdapterOutsideItsGateAreNoFindings)
{
    // Head code 14 is not in the code table. The first flag stays 0, and 17 later in the same
    // tab-separated list still sets the third flag.
    Job job = BaseJob();
    job["G"][0]["TargetHeadsHighProductivityMode"] = "14\t17";
    Load(job);
    ASSERT_EQ(StepAnswer::Done, Build());
    EXPECT_EQ(0, Reports());
    EXPECT_EQ(1, dramtest::ErrorBoxes());
    EXPECT_EQ(0, R().HighProductivityHead[0]);
    EXPECT_EQ(1, R().HighProductivityHead[2]);
    EXPECT_TRUE(Traced("****** Exception Error ******"));
    EXPECT_EQ(0u, rec.ErrCode);

    struct Case {
        const char* item;
        const char* value;
        int index;
    } cases[] = {{"AdapterMA", "9", 0}, {"AdapterLB", "6", 4}, {"AdapterLA", "-1", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.value);
        // Reset for each case, so every value must raise exactly one error box of its own.
        dramtest::ErrorBoxes() = 0;
        job = BaseJob();
        job["MG"][0][c.item] = c.value;
        Load(job);
        ASSERT_EQ(StepAnswer::Done, Build());
        EXPECT_EQ(0, Reports());
        EXPECT_FALSE(Printed("E:Error : 8000544A"));
        EXPECT_EQ(1, dramtest::ErrorBoxes());
        // The value is stored as given even though it is outside the gate.
        EXPECT_EQ(std::atoi(c.value), R().TrayFeederAdapter1[c.index]);
        // The setter leaves 0x5401 in the record (traced); the next item's read clears it.
        EXPECT_TRUE(Traced(Hex("  ErrCode   = %08" PRIx32, 0x5401)));
    }
}

TEST_F(ModuleUnitTest, ReportsCarryTheValueText)
{
    // Two findings in one build. Each header is followed by an "L:" line naming the item and the
    // value read, for example "ModuleType : 503" and "Tray Feeder : MB".
    Job job = BaseJob();
    job["MG"][0]["ModuleType"] = "503";
    job["MG"][0]["AdapterMB"] = "0";
    Load(job);
    ASSERT_EQ(StepAnswer::Done, Build());
    EXPECT_TRUE(Printed("E:Error : 8000540E"));
    EXPECT_TRUE(Printed("L:                    ModuleType : 503"));
    EXPECT_TRUE(Printed("E:Error : 8000544A"));
    EXPECT_TRUE(Printed("L:                    Tray Feeder : MB"));
}

TEST_F(ModuleUnitTest, IgnoreRangeCheckPassesGatesButNotTheFixedRefusals)
{
    // The range-check switch is set globally for the rest of this test. Some values then pass,
    // such as PnlRotation 5. Others are still refused with their finding, such as HeadType1 20 and
    // 150, HeadType2 102 on the ORB line, and ModuleType 522.
    IgnoreRangeCheck = 1;
    struct Case {
        const char* line;
        const char* section;
        const char* item;
        const char* value;
        Codes codes;
    } cases[] = {
        {"ZEP", "P", "PnlRotation", "5", {}},
        {"ZEP", "MG", "HeadType1", "50", {}},
        {"ZEP", "MG", "HeadType1", "20", {0x540F}},
        {"ZEP", "MG", "HeadType1", "150", {0x540F}},
        {"ORB", "MG", "HeadType2", "102", {0x5410}},
        {"ORB", "MG", "HeadType2", "50", {}},
        {"ZEP", "MG", "ModuleType", "522", {0x540E}},
        {"ZEP", "MG", "StageType1", "999", {}},
    };
    for (const Case& c : cases) {
        Job job = BaseJob();
        // Every case gets a second stage and a second nest, so the only difference between cases
        // is the one changed item.
        job["MG"][0]["StageType2"] = "2";
        job["MG"][0]["Nest2"] = "NEST-B";
        job[c.section][0][c.item] = c.value;
        Load(job, 1, c.line);
        ASSERT_EQ(StepAnswer::Done, Build()) << c.item << " " << c.value;
        ExpectReports(c.codes, std::string(c.item) + " " + c.value);
    }
    // With the switch still on, PanelHeightSensor 1 on a revision-49 module remains a finding.
    Job job = BaseJob();
    job["MG"][0]["ModuleType"] = "232";
    job["MG"][0]["PanelHeightSensor"] = "1";
    Load(job);
    ASSERT_EQ(StepAnswer::Done, Build());
    ExpectReports({0x5468}, "PanelHeightSensor 1 on revision 49");
}

// ---- Sections that are missing or fail ------------------------------------------------------

TEST_F(ModuleUnitTest, MissingGeneralSectionIsOneFindingAndTheRestIsRead)
{
    Job job = BaseJob();
    // Only the server path through the fake is used here. Without GENERAL, that section's items
    // take their defaults (ModuleCount 0, stacked slots 1), while PROCESS and the module section
    // are still read.
    job.erase("G");
    Load(job);
    ASSERT_EQ(StepAnswer::Done, Build(true));
    ExpectReports({0x5406}, "no GENERAL");
    EXPECT_TRUE(Printed("L:                No General data section exists."));
    EXPECT_EQ(0, R().ModuleCount);
    EXPECT_EQ(1, R().NumberOfSlotsOccupiedByStackedBQRParts);
    EXPECT_DOUBLE_EQ(1.5, R().AreaTolerance);
    EXPECT_EQ(2, R().ModuleType);
    EXPECT_EQ(0u, rec.ErrCode);
}

TEST_F(ModuleUnitTest, MissingModuleSectionNamesTheModule)
{
    // The engine module and the job module must both be 3, so the missing section is
    // MODULES.3.GENERAL and the message names No3.
    SetModuleNo(3);
    Job job = BaseJob();
    job.erase("MG");
    Load(job, 3);
    ASSERT_EQ(StepAnswer::Done, Build(true));
    ExpectReports({0x5408}, "no MODULES.3.GENERAL");
    EXPECT_TRUE(Printed("L:                No Modules(No3) data section exists."));
    // Its PROCESS section is not read; the needle step still runs.
    EXPECT_DOUBLE_EQ(0.0, R().PanelStopPosOffsetForPair);
    EXPECT_TRUE(Traced("PriSetGlueNeedleData NoYNHead"));
}

TEST_F(ModuleUnitTest, FailedItemReadIsAJobAccessFindingAndLeavesTheRestAtDefaults)
{
    Load(BaseJob());
    // The fake fails the read of this one item. Items of PROCESS read before it keep their values,
    // items after it take defaults, and the module sections that follow are still read.
    fakejob::S().failItem = "PnlRotation";
    ASSERT_EQ(StepAnswer::Done, Build(true));
    ExpectReports({0x5404}, "failed read");
    EXPECT_TRUE(Printed("L:    SubError : 00006E91"));
    EXPECT_TRUE(Traced("GetItem Err, ItemName: "));
    EXPECT_DOUBLE_EQ(1.0, R().PitchTolerance);       // before the failed item
    EXPECT_EQ(0, R().PnlConveyanceSpd);               // after it: default
    EXPECT_EQ(2, R().ModuleType);                     // the next sections are read
    EXPECT_EQ(0u, rec.ErrCode);
}

TEST_F(ModuleUnitTest, FailedSectionOpenIsAJobAccessFinding)
{
    Load(BaseJob());
    // Opening PROCESS fails with the given sub code. All of PROCESS stays at defaults, and the
    // later sections are still read.
    fakejob::S().failOpen["MACHINECONFIG.PROCESS"] = 0x91;
    ASSERT_EQ(StepAnswer::Done, Build(true));
    ExpectReports({0x5404}, "failed open");
    EXPECT_DOUBLE_EQ(0.0, R().AreaTolerance);
    EXPECT_EQ(2, R().ModuleType);
}

// ---- The two machine lines ------------------------------------------------------------------

TEST_F(ModuleUnitTest, OtherLineReadsItsOwnTables)
{
    Job job = BaseJob();
    job["MG"][0]["HeadType2"] = "5";
    job["MG"][0]["StageType2"] = "2";
    job["MG"][0]["Nest2"] = "NEST-B";
    job.erase("MP");
    // On the ORB line the unit reads another item table. ModuleCount and ModuleType are not in it,
    // so they stay 0, while HeadType2 and Nest2 are read.
    Load(job, 1, "ORB");
    ASSERT_EQ(StepAnswer::Done, Build(true));
    ExpectReports({}, "other line");
    EXPECT_EQ(MODULE_KIND_OTHER_LINE, unit->GetModuleKind());
    EXPECT_EQ(1, R().PanelFlow);
    EXPECT_EQ(0, R().ModuleCount);  // not in the other line's table
    EXPECT_EQ(0, R().ModuleType);   // neither
    EXPECT_EQ(5, R().HeadType2);
    EXPECT_STREQ("NEST-B", R().Nest2);
    EXPECT_EQ(0, R().PnlConveyanceSpd);  // conveyance items take their defaults
    EXPECT_TRUE(Traced("PnlConveyanceSpdDefault->0"));
    int16_t n = 0;
    ErrRec e;
    // Returns 2 although the record's ModuleCount is 0, so this getter does not take the count
    // from that record field.
    EXPECT_EQ(1, unit->GetProgModuleCount(&n, &e));
    EXPECT_EQ(2, n);  // whatever the job says
}

TEST_F(ModuleUnitTest, EachDownloadChoosesTheTablesOfItsOwnLine)
{
    // One unit serves three downloads in a row. Each Build clears the unit, and the line type
    // given to Load picks both the kind and the table. A change of line therefore leaves no values
    // from the line before.
    Job job = BaseJob();
    job["MG"][0]["HeadType2"] = "5";
    Load(job, 1, "ZEP");
    ASSERT_EQ(StepAnswer::Done, Build());
    EXPECT_EQ(MODULE_KIND_THIS_LINE_K7, unit->GetModuleKind());
    EXPECT_EQ(0, R().HeadType2);  // not in this line's table

    Load(job, 1, "ORB");
    ASSERT_EQ(StepAnswer::Done, Build());
    EXPECT_EQ(MODULE_KIND_OTHER_LINE, unit->GetModuleKind());
    EXPECT_EQ(5, R().HeadType2);
    EXPECT_EQ(0, R().ModuleType);

    Load(job, 1, "ZEP");
    ASSERT_EQ(StepAnswer::Done, Build());
    EXPECT_EQ(MODULE_KIND_THIS_LINE_K7, unit->GetModuleKind());
    EXPECT_EQ(2, R().ModuleType);
}

// ---- Glue needles -----------------------------------------------------------------------------

TEST_F(ModuleUnitTest, GlueNeedlesOfTheModule)
{
    // Module 3, with a head code that makes the unit read needle data. The three records named
    // WRONG- must not take a slot, so the records for N1 and N2 fill slots 0 and 1 in their order.
    SetModuleNo(3);
    Job job = BaseJob();
    job["MG"][0]["HeadType1"] = "101";
    job["NS"] = {
        {{"NeedleId", "31002"}, {"NeedleName", "WRONG-UNITS"}},
        {{"NeedleId", "33001"}, {"NeedleName", "WRONG-THOUSANDS"}},
        {{"NeedleId", "41001"}, {"NeedleName", "WRONG-MODULE"}},
        {{"NeedleId", "31001"}, {"NeedleName", "N1"}, {"Temperature", "30"}, {"StrokeHeight", "2"},
         {"LiquidType", "1"}, {"PressureDelayTimer", "150"}, {"ApplyHeight", "1.5"}},
        {{"NeedleId", "32001"}, {"NeedleName", "N2"}, {"Temperature", "50"}, {"LiquidType", "0"},
         {"PressureDelayTimer", "100"}},
    };
    // The availability record named "n1" still applies to the setup needle "N1", so the names are
    // matched without regard to case. N2 is marked "no", which leaves its type and diameter at 0.
    job["NA"] = {
        {{"NeedleName", "n1"}, {"NeedleAvailable", "Yes"}, {"NeedleType", "Single"}, {"NeedleDiameter", "0.5"},
         {"NeedleInterval", "2.0"}},
        {{"NeedleName", "N2"}, {"NeedleAvailable", "no"}, {"NeedleType", "Twin"}, {"NeedleDiameter", "0.5"}},
    };
    Load(job, 3);
    ASSERT_EQ(StepAnswer::Done, Build());
    const GlueNeedleRec& n1 = R().GlueNeedle[0];
    const GlueNeedleRec& n2 = R().GlueNeedle[1];
    EXPECT_STREQ("N1", n1.NeedleName);
    EXPECT_EQ(30, n1.Temperature);
    EXPECT_EQ(2, n1.StrokeHeight);
    EXPECT_EQ(150, n1.PressureDelayTimer);
    EXPECT_DOUBLE_EQ(1.5, n1.ApplyHeight);
    EXPECT_EQ(1, n1.NeedleType);
    EXPECT_DOUBLE_EQ(0.5, n1.NeedleDiameter);
    EXPECT_DOUBLE_EQ(0.0, n1.NeedleInterval);  // a single needle has none
    EXPECT_STREQ("N2", n2.NeedleName);
    EXPECT_EQ(0, n2.Temperature);  // 50: finding 0x5424
    EXPECT_EQ(100, n2.PressureDelayTimer);
    EXPECT_EQ(0, n2.NeedleType);  // not available
    EXPECT_DOUBLE_EQ(0.0, n2.NeedleDiameter);
    ExpectReports({0x5424}, "needles");
    EXPECT_TRUE(Traced("PriSet1NeedleAvail AvailNo"));
    // The output starts at -5 so that only a real write can make it 2.
    int16_t stroke = -5;
    ErrRec e;
    EXPECT_EQ(1, unit->GetProgStrokeHeight(0, &stroke, &e));
    EXPECT_EQ(2, stroke);

    // A negative LiquidType (only with the gates off) leaves PressureDelayTimer unread.
    IgnoreRangeCheck = 1;
    // LiquidType -1 gets past the gates only because the switch is on. PressureDelayTimer is then
    // not read and stays 0, though the job gives 500.
    job["NS"][3]["LiquidType"] = "-1";
    job["NS"][3]["PressureDelayTimer"] = "500";
    Load(job, 3);
    ASSERT_EQ(StepAnswer::Done, Build());
    EXPECT_EQ(-1, R().GlueNeedle[0].LiquidType);
    EXPECT_EQ(0, R().GlueNeedle[0].PressureDelayTimer);
}

TEST_F(ModuleUnitTest, NeedleSectionsAreOptional)
{
    Job job = BaseJob();
    // A head code that does not read needle data. Without NS and NA sections there is no finding,
    // only the "NoDt" trace.
    job["MG"][0]["HeadType1"] = "102";
    Load(job);
    ASSERT_EQ(StepAnswer::Done, Build(true));
    ExpectReports({}, "no needle sections");
    EXPECT_TRUE(Traced("PriSetGlueNeedleSetup NoDt"));
}

// ---- Record lifetime ----------------------------------------------------------------------------

TEST_F(ModuleUnitTest, RecordOfAnEmptiedProgramAreaIsGone)
{
    Load(BaseJob());
    ASSERT_EQ(StepAnswer::Done, Build());
    ASSERT_NE(nullptr, unit->Record());
    ErrRec e;
    CPrgAlloc* area = CPrgAlloc::GetInstance(0);
    // Deleting and recreating the program pool takes away the unit's record. The getter then
    // returns 0 with 0x5402 and leaves the output untouched.
    ASSERT_EQ(1, area->DeletePool(&e));
    ASSERT_EQ(1, area->CreatePool(&e));
    EXPECT_EQ(nullptr, unit->Record());
    int16_t type = -5;
    EXPECT_EQ(0, unit->GetProgModuleType(&type, &e));
    EXPECT_EQ(0x5402u, e.ErrCode);
    EXPECT_EQ(-5, type);
}

TEST_F(ModuleUnitTest, NoProgramMemory)
{
    Load(BaseJob());
    ErrRec e;
    // With the pool deleted before the build, the module record cannot be allocated. The build
    // fails with 0x5403 in rec, unlike findings, which leave rec at 0.
    CPrgAlloc::GetInstance(0)->DeletePool(&e);
    EXPECT_EQ(StepAnswer::Failed, Build());
    EXPECT_EQ(0x5403u, rec.ErrCode);
    EXPECT_TRUE(Traced("PriAllocateMono PrgNG"));
    EXPECT_TRUE(Traced("CreateModuleData PrgNG2  Return"));
}

// ---- Getters, guards and predicates --------------------------------------------------------------

TEST_F(ModuleUnitTest, GetterGuards)
{
    int16_t head = -5;
    ErrRec e;
    // No build has run yet, so there is no record. The getter fails with 0x5402 and SubErrCode 0,
    // traces the null object with the getter's name and the job area, and leaves the output
    // untouched.
    Mark();
    EXPECT_EQ(0, unit->GetProgHeadType1(&head, &e));
    EXPECT_EQ(0x5402u, e.ErrCode);
    EXPECT_EQ(0u, e.SubErrCode);
    EXPECT_EQ(-5, head);
    EXPECT_TRUE(Traced("ChkParam:[Null Data Object]"));
    EXPECT_TRUE(Traced("   GetProgHeadType1"));
    EXPECT_TRUE(Traced("m_eOwnJobArea:0"));

    Load(BaseJob());
    ASSERT_EQ(StepAnswer::Done, Build());
    dramtest::ErrorBoxes() = 0;
    e = {};
    // A null output or a null error record each raise one error box, two in all, and each returns
    // 0.
    EXPECT_EQ(0, unit->GetProgHeadType1(nullptr, &e));
    EXPECT_EQ(0, unit->GetProgHeadType1(&head, nullptr));
    EXPECT_EQ(2, dramtest::ErrorBoxes());  // a caller's fault: exception blocks

    // Needle index 2 is out of range. The getter returns 0, leaves the output untouched and traces
    // EB0008.
    EXPECT_EQ(0, unit->GetProgStrokeHeight(2, &head, &e));
    EXPECT_EQ(-5, head);
    EXPECT_TRUE(Traced("   ERRCODE :   EB0008"));

    int32_t adapter = -5;
    Mark();
    // Adapter index 5 is out of range (slot 4 exists, as AdapterLB shows). The getter fails with
    // 0x5403 and an index-range trace.
    EXPECT_EQ(0, unit->GetProgTrayFeederAdapter1(5, &adapter, &e));
    EXPECT_EQ(0x5403u, e.ErrCode);
    EXPECT_EQ(-5, adapter);
    EXPECT_TRUE(Traced("ChkParam:[Index Range Error]"));
    EXPECT_TRUE(Traced("   Index:[5]"));

    char name[kModuleNameSize];
    e = {};
    EXPECT_EQ(1, unit->GetProgToolName1(1, name, &e));
    EXPECT_STREQ("J73", name);
    EXPECT_EQ(1, unit->GetProgNest1(name, &e));
    EXPECT_STREQ("NEST-A", name);
    int16_t lane = 0;
    EXPECT_EQ(1, unit->GetOptimizePerLane(&lane, &e));
    EXPECT_EQ(-1, lane);
    int code = 0;
    // The answer is the revision, 4, and the code written is the job's 502.
    EXPECT_EQ(4, unit->GetProgModuleTypeCode(&code));
    EXPECT_EQ(502, code);
}

TEST_F(ModuleUnitTest, PartsCameraNoneByRevision)
{
    // Per code, whether the getter reports no parts camera. The cases expect 0 for 102, 1201 and
    // 002, and 1 for the others.
    struct Case {
        const char* code;
        int16_t none;
    } cases[] = {{"102", 0}, {"201", 1}, {"301", 1}, {"501", 1}, {"601", 1},
                 {"701", 1}, {"902", 1}, {"232", 1}, {"1201", 0}, {"002", 0}};
    for (const Case& c : cases) {
        Job job = BaseJob();
        job["MG"][0]["ModuleType"] = c.code;
        // StageType1 is removed, so each code is read with no stage item at all.
        job["MG"][0].erase("StageType1");
        Load(job);
        ASSERT_EQ(StepAnswer::Done, Build()) << c.code;
        int16_t none = -1;
        ErrRec e;
        EXPECT_EQ(1, unit->GetProgPartsCameraNone(&none, &e));
        EXPECT_EQ(c.none, none) << c.code;
    }
}

TEST(ModuleRevision, Predicates)
{
    EXPECT_EQ(1, IsModuleRev5to8or49(49));
    EXPECT_EQ(0, IsModuleRev2to4(5));
    EXPECT_EQ(1, IsModuleRev2to4(3));
    EXPECT_EQ(1, IsModuleRev0or1(0));
    EXPECT_EQ(0, IsModuleRev4or6(5));
    EXPECT_EQ(1, IsModuleRev12578(8));
    EXPECT_EQ(0, IsModuleRev257(4));
    // The walk stops at the end marker or after 12 entries.
    const int16_t longList[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, -1};
    EXPECT_EQ(0, IsModuleRevInList(9, longList));
    // The walk stops at -1, so the 9 after it is never seen. A null list gives 0.
    const int16_t shortList[] = {3, -1, 9};
    EXPECT_EQ(0, IsModuleRevInList(9, shortList));
    EXPECT_EQ(0, IsModuleRevInList(3, nullptr));
    int16_t type = 0, revision = 0;
    // With a null type output the conversion returns 0. Code 1101 converts to type 1 with revision
    // 11.
    EXPECT_EQ(0, ConvertModuleTypeMarvoToMachine(501, nullptr, &revision));
    EXPECT_EQ(1, ConvertModuleTypeMarvoToMachine(1101, &type, &revision));
    EXPECT_EQ(1, type);
    EXPECT_EQ(11, revision);
}

// The module type code written and the answer, by module type and revision:
// known pairs give their code and the revision, another revision of type 1
// or 2 the type itself (also as the answer), another type 0.
TEST_F(ModuleUnitTest, ModuleTypeCodeByTypeAndRevision)
{
    // Each case gives a type and revision, the code expected to be written, and the expected
    // answer. For example, type 2 with revision 49 writes 232 and answers 49. Type 1 with revision
    // 3 is no known pair, so it writes 1 and answers 1. Type 11 with revision 1 writes 0 and
    // answers with the revision, 1.
    struct Case {
        int16_t type, revision;
        int code, answer;
    } cases[] = {{1, 1, 101, 1},  {1, 2, 201, 2},  {1, 4, 501, 4},   {1, 5, 601, 5},   {1, 6, 701, 6},
                 {1, 8, 1201, 8}, {1, 3, 1, 1},    {1, 7, 1, 1},     {1, 49, 1, 1},    {2, 1, 102, 1},
                 {2, 3, 302, 3},  {2, 7, 902, 7},  {2, 49, 232, 49}, {2, 8, 2, 2},     {2, 0, 2, 2},
                 {11, 1, 0, 1},   {12, 4, 0, 4},   {0, 0, 0, 0}};
    // A build runs first so a record exists for RecordForTest to write into. Each case then sets
    // the type and revision directly.
    Load(BaseJob());
    ASSERT_EQ(StepAnswer::Done, Build());
    for (const Case& c : cases) {
        unit->RecordForTest()->ModuleType = c.type;
        unit->RecordForTest()->ModuleRevision = c.revision;
        int code = -1;
        EXPECT_EQ(c.answer, unit->GetProgModuleTypeCode(&code)) << c.type << " " << c.revision;
        EXPECT_EQ(c.code, code) << c.type << " " << c.revision;
    }
}

TEST_F(ModuleUnitTest, PanelEdgeProtrusionKeepsTheLargestSinceZero)
{
    // No build is needed. A non-zero value is kept only when it is larger than the one held, and 0
    // resets a side. So Set(5, 4) then Set(3, 0) leaves L at 5 and R at 0, and Set(0, 2) then
    // gives 0 and 2.
    unit->SetPnlEdgeProtrusion(5, 4);
    unit->SetPnlEdgeProtrusion(3, 0);
    EXPECT_EQ(5, unit->GetPnlEdgeProtrusionL());
    EXPECT_EQ(0, unit->GetPnlEdgeProtrusionR());
    unit->SetPnlEdgeProtrusion(0, 2);
    EXPECT_EQ(0, unit->GetPnlEdgeProtrusionL());
    EXPECT_EQ(2, unit->GetPnlEdgeProtrusionR());
    // Checks the whole trace, not just the part since Mark.
    EXPECT_TRUE(dramtest::TraceHas("SetPnlEdgeProtrusionL0  5"));
}

TEST_F(ModuleUnitTest, HeadTypeMatch)
{
    // ORB line with head 7 in both positions and stage 4 in the second. The same head and station
    // can match for index 1 but not for index 0, as the cases with 7 and 5 show.
    Job job = BaseJob();
    job["MG"][0]["HeadType1"] = "7";
    job["MG"][0]["HeadType2"] = "7";
    job["MG"][0]["StageType2"] = "4";
    Load(job, 1, "ORB");
    ASSERT_EQ(StepAnswer::Done, Build());
    struct Case {
        int index;
        int16_t head, station;
        int match;
    } cases[] = {
        {0, 5, 5, 1},   {0, 5, 4, 0},  {0, 21, 15, 1}, {0, 7, 2, 1},   {0, 12, 12, 1}, {0, 9, 12, 0},
        {0, 3, 3, 1},   {0, 11, 3, 1}, {0, 11, 18, 0}, {0, 8, 4, 1},   {0, 17, 16, 1}, {0, 19, 10, 1},
        {0, 14, 99, 1}, {0, 101, 1, 1}, {1, 7, 5, 1},  {0, 7, 5, 0},   {1, 26, 26, 1}, {1, 26, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, unit->IsHeadTypeMatch(c.index, c.head, c.station))
            << c.index << " " << c.head << " " << c.station;
}

// ---- The front ------------------------------------------------------------------------------------

TEST_F(ModuleUnitTest, FrontForwardsToTheUnitOfTheCurrentSide)
{
    Job job = BaseJob();
    job["MG"][0]["HeadType2"] = "5";
    job["MG"][0]["AdapterMA1"] = "2";
    Load(job, 1, "ORB");
    ASSERT_EQ(StepAnswer::Done, Build());
    // The front keeps its side between calls. Side 0 forwards to unit 0, which holds this build.
    CUnitModuleData* front = CUnitModuleData::GetInstance(0);
    ASSERT_NE(nullptr, front);
    front->SetSide(0);
    ErrRec e;
    int head = -1;
    EXPECT_EQ(1, front->GetProgHeadType(0, &head, &e));
    EXPECT_EQ(1, head);
    EXPECT_EQ(1, front->GetProgHeadType(1, &head, &e));
    EXPECT_EQ(5, head);
    dramtest::ErrorBoxes() = 0;
    // Head index 2 is outside the two positions. The head getter raises an error box, and the
    // stage getter fails with 0x54B9.
    EXPECT_EQ(0, front->GetProgHeadType(2, &head, &e));
    EXPECT_EQ(1, dramtest::ErrorBoxes());
    EXPECT_EQ(0, front->GetProgStageType(2, &head, &e));
    EXPECT_EQ(0x54B9u, e.ErrCode);
    int adapter = -1;
    e = {};
    // The front's (0, 0) adapter gives the AdapterMA1 value from the job, 2.
    EXPECT_EQ(1, front->GetProgTrayFeederAdapter(0, 0, &adapter, &e));
    EXPECT_EQ(2, adapter);
    uint32_t kind = 0;
    EXPECT_EQ(1, front->GetProgModuleKind(&kind, &e));
    EXPECT_EQ(6u, kind);
    int16_t count = 0;
    EXPECT_EQ(1, front->GetProgModuleCount(&count, &e));
    EXPECT_EQ(2, count);
    EXPECT_EQ(1, front->IsModuleRev4or6(6));
    int first = 9;
    // Writes 0 to the value and returns 1.
    EXPECT_EQ(1, front->ClearFirstValue(&first));
    EXPECT_EQ(0, first);

    // Side 1 reads the unit of index 1, which holds nothing.
    front->SetSide(1);
    int16_t type = -1;
    EXPECT_EQ(0, front->GetProgModuleType(&type, &e));
    EXPECT_EQ(0x5402u, e.ErrCode);
    EXPECT_EQ(0, front->GetProgVAdvance());
    // Side 0 is restored, because the front keeps the side it was last given.
    front->SetSide(0);
}

TEST_F(ModuleUnitTest, FrontHighProductivityMode)
{
    // Each case gives a head code, an operation type, a mode, a target head list, and the expected
    // output. The output starts at 7, so 7 means the front left it unwritten, and 1 means it wrote
    // a match.
    struct Case {
        const char* head;
        const char* operation;
        const char* mode;
        const char* heads;
        int out;
    } cases[] = {
        {"15", "1", "1", "", 1}, {"15", "0", "1", "", 7}, {"13", "0", "2", "13", 1},
        {"13", "0", "2", "15", 7}, {"15", "1", "0", "15", 7},
    };
    for (const Case& c : cases) {
        Job job = BaseJob();
        // Code 501 gives a type-1 module, so stage 1 is set to fit it.
        job["MG"][0]["ModuleType"] = "501";
        job["MG"][0]["StageType1"] = "1";
        job["MG"][0]["HeadType1"] = c.head;
        job["MG"][0]["OperationType"] = c.operation;
        job["G"][0]["HighProductivityMode"] = c.mode;
        job["G"][0]["TargetHeadsHighProductivityMode"] = c.heads;
        Load(job);
        ASSERT_EQ(StepAnswer::Done, Build());
        int out = 7;
        ErrRec e;
        EXPECT_EQ(1, CUnitModuleData::GetInstance(0)->IsHighProductivityMode(&out, &e));
        EXPECT_EQ(c.out, out) << c.head << " " << c.operation << " " << c.mode << " " << c.heads;
    }
}
