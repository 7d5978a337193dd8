// The vision steps of a download: the part vision data of the shapes, the
// die and TVR vision data, and the part-data block updates, each driven
// from a job in the in-memory job store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "CCooCoreCrePartData.h"
#include "CCooCoreProdProg.h"
#include "CCooProdProg.h"
#include "CDataCheckEngine.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartShape.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "FakeJobServer.h"
#include "FindingRecorder.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "JobFile.h"
#include "JobStore.h"
#include "TestHost.h"
#include "VaPartRecords.h"
#include "VisionSetters.h"

namespace {

using testhost::Reported;

using testjob::Record;

// Builds one feeder-setup record on top of `more`: the six fixed keys are always written over it,
// so extra keys a caller passes (such as "AVLName") survive, but a caller's own "FeederId" or
// "PartNumber" is replaced by the arguments.
Record Feeder(const std::string& id, const std::string& part, Record more = {})
{
    more["SlotAvailable"] = "1";
    more["FeederId"] = id;
    more["FeederName"] = "F8MM";
    more["PartNumber"] = part;
    more["Skip"] = "0";
    more["RefList"] = "";
    return more;
}

// Part numbers "<part>:<shape>[:<package>]" on feeders 11001, 11002, ...
// Other feeders in place of those when given.
testjob::JobBuilder PartsJob(const std::vector<std::string>& parts, const char* type = "ZEP",
                             const std::vector<Record>& otherFeeders = {})
{
    // Job "J1" revision "A" for model "ZX-LINE", the same three values that Download later passes
    // to DownloadCurrentProg, so the download finds this job in the store.
    testjob::JobBuilder b("J1", "A", "ZX-LINE");
    // The model list gives the model the requested TYPE; the chained calls add a clean machine
    // configuration under kind 17, a clean board and a tape package, which every part's default
    // package "T8-EMBOSS" relies on.
    b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX-LINE"}, {"TYPE", type}}})
        .CleanMachine(17, "ZX-LINE")
        .CleanBoard()
        .TapePackage();
    std::vector<Record> feeders;
    std::vector<std::string> shapes;
    for (const std::string& p : parts) {
        // `a` is the first colon and `z` the second. For "P1:S1:W1": a is 2, z is 5, part "P1",
        // shape "S1" (length z - a - 1 = 2), package "W1". For "P1:S1" z is npos, so the shape
        // runs to the end and the package defaults to "T8-EMBOSS".
        const size_t a = p.find(':'), z = p.find(':', a + 1);
        const std::string part = p.substr(0, a);
        const std::string shape = p.substr(a + 1, z == std::string::npos ? std::string::npos : z - a - 1);
        const std::string package = z == std::string::npos ? "T8-EMBOSS" : p.substr(z + 1);
        b.Section(4, part, "PARTNO.PROPERTY", {{{"SHAPE", shape}, {"PACKAGE", package}}});
        b.Section(4, part, "PARTNO.INFORMATION", {{{"PMAPP", "1"}, {"PMADC", "0"}}});
        // Shapes are compared without regard to letter case, so "S1" and "s1" share one shape
        // section and only the first spelling gets CleanPartShape; the on-the-fly test depends on
        // "P3:s1" landing on shape S1.
        const bool known = std::any_of(shapes.begin(), shapes.end(),
                                       [&](const std::string& s) { return strcasecmp(s.c_str(), shape.c_str()) == 0; });
        if (!known) {
            shapes.push_back(shape);
            b.CleanPartShape(shape);
        }
        // Feeder ids follow the part order from 11001: the third part sits on feeder 11003.
        feeders.push_back(Feeder(std::to_string(11001 + feeders.size()), part));
    }
    // A non-empty `otherFeeders` replaces the generated feeder list entirely; the part-number and
    // shape sections are still written for every entry of `parts`.
    b.Section(17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP", otherFeeders.empty() ? feeders : otherFeeders);
    return b;
}

// Runs each test against one module (number 1) and records every finding and vision registration,
// so a test can download a built job and then call single vision steps on the core program.
class VisionStepsTest : public testhost::CheckerTest {
protected:
    // The module list is run once in SetUp with one module numbered 1; the recorder keeps each
    // setter name and any part result, and answers 0 only for the setter named in `refuse`, which
    // is how a refused registration is simulated.
    void SetUp() override
    {
        CheckerTest::SetUp();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        testhost::SetStore(&store);
        prog = CCooProdProg::GetInstance(0);
        ASSERT_NE(nullptr, prog);
        // Zero-initialised so every module slot other than the first stays empty.
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = 1;
        ErrRec e;
        engine->RunModuleList(&ex, &e);
        testhost::RecordFindings(seen);
        SetVaRecorder([this](const VaRegistration& r) {
            registered.push_back(r.setter);
            if (r.result) results.push_back(*r.result);
            return refuse == r.setter ? 0 : 1;
        });
    }
    // Undoes SetUp and Download in the opposite direction: recorder and findings first, then the
    // store, then the job sources back to host and the job-server API emptied, so no test leaves
    // the fake server installed.
    void TearDown() override
    {
        SetVaRecorder({});
        testhost::StopRecordingFindings();
        testhost::SetStore(nullptr);
        SetVaJobSource(JOB_SOURCE_HOST);
        SetKncJobApi({});
        CheckerTest::TearDown();
    }
    // Refills the store with `job` alone, points both job sources at `source`, empties every
    // recording and downloads; `core` and `parts` are only taken after the download, so they are
    // null until the first call.
    int Download(const testjob::JobBuilder& job, int source = JOB_SOURCE_HOST)
    {
        store.Clear();
        std::string error;
        EXPECT_TRUE(job.AddTo(store, &error)) << error;
        // Only a server download needs the fake job server, which reads from this same store.
        if (source == JOB_SOURCE_SERVER) {
            fakejob::S().store = &store;
            SetKncJobApi(fakejob::Api());
        }
        SetJobSource(0, source);
        SetVaJobSource(source);
        seen.clear();
        registered.clear();
        results.clear();
        rec = {};
        const int r = prog->DownloadCurrentProg(1, "J1", "A", 0, 0, "", "ZX-LINE", 1, &rec);
        core = CCooCoreProdProg::GetInstance(0);
        parts = CUnitCorePartNum::GetInstance(0);
        return r;
    }
    // The trace memory emptied, tracing on.
    static void FreshTrace()
    {
        ChkTraceReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    }
    // Counts trace lines containing `text` anywhere, each line at most once.
    static int Traced(const std::string& text)
    {
        int n = 0;
        for (const std::string& l : ChkTraceMemoryLines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    // Reads one value of part number `n` through a getter given as a member pointer; -1 stays if
    // the getter writes nothing, and the getter must answer 1.
    int32_t Value(int (CUnitCorePartNum::*get)(int, int32_t*, ErrRec*), int n)
    {
        int32_t v = -1;
        ErrRec e;
        EXPECT_EQ(1, (parts->*get)(n, &v, &e));
        return v;
    }
    int Registered(const std::string& setter) const
    {
        return static_cast<int>(std::count(registered.begin(), registered.end(), setter));
    }
    // Shape names in program order, each read into a zeroed 64-byte buffer.
    std::vector<std::string> ShapeNames()
    {
        std::vector<std::string> out;
        int16_t n = 0;
        ErrRec e;
        parts->GetProgTotalPartShape(&n, &e);
        for (int16_t i = 0; i < n; ++i) {
            char name[64] = {};
            CUnitCorePartShape::GetInstance(0)->GetProgShapeName(i, name, &e);
            out.push_back(name);
        }
        return out;
    }
    // The shape index of part number `n`, or -1 if the getter writes nothing.
    int16_t ShapeOf(int n)
    {
        int16_t s = -1;
        ErrRec e;
        parts->GetProgPartShapeIdx(n, &s, &e);
        return s;
    }

    zep::host::JobStore store;
    CCooProdProg* prog = nullptr;
    CCooCoreProdProg* core = nullptr;
    CUnitCorePartNum* parts = nullptr;
    ErrRec rec;
    std::vector<Reported> seen;
    std::vector<std::string> registered;
    std::vector<VaPartResult> results;
    // The setter name whose registrations the recorder answers with 0.
    std::string refuse;
};

}  // namespace

// The writer's rows in order; the on-the-fly camera has no rows 14 and 15
// and spells its traces three ways.
TEST(VisionWriterRows, RowsInOrderWithTheirTraces)
{
    // The writer has 20 rows, numbered 1 to 20 in table order.
    ASSERT_EQ(20, VaWriterRowCount());
    for (int i = 0; i < VaWriterRowCount(); ++i) {
        const int row = VaWriterRowNumber(i);
        EXPECT_EQ(i + 1, row);
        const std::string parts = VaWriterRowTrace(i, VaCamera::Parts);
        const char* fly = VaWriterRowTrace(i, VaCamera::OnTheFly);
        // Row 20 has one trace, the same for both cameras.
        if (row == 20) {
            EXPECT_EQ("NG11:PriSetShapeDataFro_OFC", parts);
            EXPECT_STREQ("NG11:PriSetShapeDataFro_OFC", fly);
            continue;
        }
        EXPECT_EQ("PriSetShapeDataFromVA PrgNG" + std::to_string(row), parts);
        // Rows 14 and 15 give a null on-the-fly trace.
        if (row == 14 || row == 15) {
            EXPECT_EQ(nullptr, fly);
            continue;
        }
        ASSERT_NE(nullptr, fly);
        const std::string n = "NG" + std::to_string(row) + ":";
        // Row 13 reuses the parts-camera text, rows 10 to 12 end in "Fro_OFC", rows 18 and 19 in
        // "Fr_OnThFly", all others in "Fro_OnThFly"; row 5, for example, expects
        // "NG5:PriSetShapeDataFro_OnThFly".
        const std::string expected = row == 13                ? "PriSetShapeDataFromVA PrgNG13"
                                     : row >= 10 && row <= 12 ? n + "PriSetShapeDataFro_OFC"
                                     : row >= 18              ? n + "PriSetShapeDataFr_OnThFly"
                                                              : n + "PriSetShapeDataFro_OnThFly";
        EXPECT_EQ(expected, fly) << row;
    }
}

// With no camera the on-the-fly writer gives every part number of the shape,
// one naming it in other letter case included, the body size and the
// default shutter speed and lighting; the fraction of a micrometre is cut.
TEST_F(VisionStepsTest, OnTheFlyWithoutCameraWritesTheBodyAndTheDefaults)
{
    // Lengths are millimetres and sizes micrometres: 10.0 mm gives 10000, 5.25 mm gives 5250, and
    // 0.0009 mm is 0.9 micrometre, cut to 0, while the maximum length also reads 0.0.
    struct Case {
        const char* length;
        const char* width;
        int32_t x, y;
        double maxX, maxY;
    } cases[] = {{"10.0", "5.25", 10000, 5250, 10.0, 5.25}, {"0.0009", "5.25", 0, 5250, 0.0, 5.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // P1, P2 and P3 ("s1" in lower case) share shape S1; P4 on S4 is the shape that must stay
        // untouched.
        auto job = PartsJob({"P1:S1", "P2:S1", "P3:s1", "P4:S4"});
        job.Set(5, "S1", "PARTSHAPE.GENERIC.INFORMATION.BODY", 0, "PTPSZBX", c.length)
            .Set(5, "S1", "PARTSHAPE.GENERIC.INFORMATION.BODY", 0, "PTPSZBY", c.width);
        ASSERT_EQ(1, Download(job));
        FreshTrace();
        ASSERT_EQ(1, core->VaSetPartData_OFC(-1, 0, &rec));
        // Each default is traced once, although three part numbers receive it.
        EXPECT_EQ(1, Traced("VAShutterSpeed: 0 => 30000"));
        EXPECT_EQ(1, Traced("VALighting: 00000000 => 15"));
        // Part numbers 0 to 2 are P1 to P3 in builder order.
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(30000, Value(&CUnitCorePartNum::GetProgVAShutterSpeed, n)) << n;
            EXPECT_EQ(15, Value(&CUnitCorePartNum::GetProgVALighting, n)) << n;
            int32_t x = -1, y = -1, id = -1;
            double maxX = -1, maxY = -1;
            ErrRec e;
            ASSERT_EQ(1, parts->GetProgVAPartSizeXY(n, &x, &y, &e));
            EXPECT_EQ(c.x, x);
            EXPECT_EQ(c.y, y);
            ASSERT_EQ(1, parts->GetProgMaxLength(n, &maxX, &e));
            ASSERT_EQ(1, parts->GetProgMaxWidth(n, &maxY, &e));
            EXPECT_DOUBLE_EQ(c.maxX, maxX);
            EXPECT_DOUBLE_EQ(c.maxY, maxY);
            ASSERT_EQ(1, parts->GetProgVaPartDataID_OnTheFly(n, 0, &id, &e));
            EXPECT_EQ(0, id);
        }
        // Part number 3 is P4, whose shape S4 keeps its own size.
        int32_t x = -1, y = -1;
        ErrRec e;
        ASSERT_EQ(1, parts->GetProgVAPartSizeXY(3, &x, &y, &e));
        EXPECT_NE(c.x == 0 ? 1 : c.x, x) << "another shape keeps its own values";
    }
}

// Camera type 2 takes a body of 10 x 20 mm and reports one of 12 x 30 mm
// as too large for its shape; the loader still answers 1 with a clear record.
TEST_F(VisionStepsTest, PartTooLargeForTheCameraIsReported)
{
    // Camera type 2 accepts the 10 x 20 mm body and reports the 12 x 30 mm one.
    struct Case {
        const char* length;
        const char* width;
        bool reported;
    } cases[] = {{"10.0", "20.0", false}, {"12.0", "30.0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto job = PartsJob({"P1:S1"});
        job.Set(5, "S1", "PARTSHAPE.GENERIC.INFORMATION.BODY", 0, "PTPSZBX", c.length)
            .Set(5, "S1", "PARTSHAPE.GENERIC.INFORMATION.BODY", 0, "PTPSZBY", c.width)
            .Set(17, "ZX-LINE", "MACHINECONFIG.MODULES.1.GENERAL", 0, "CAMERATYPE", "2");
        ASSERT_EQ(1, Download(job));
        // The module record is set to type 1 and camera type 2 after the download, so the size
        // check runs against this camera whatever the download stored.
        CUnitCoreModuleData::GetInstance(0)->RecordForTest()->ModuleType = 1;
        CUnitCoreModuleData::GetInstance(0)->RecordForTest()->CAMERATYPE1 = 2;
        seen.clear();
        testhost::Clear();
        ASSERT_EQ(1, core->VaSetPartData2(-1, 0, &rec));
        EXPECT_EQ(0u, rec.ErrCode);
        EXPECT_EQ(0u, rec.SubErrCode);
        const auto texts = testhost::Texts();
        // The error header appears only in the reported case, with one finding of code 0x2147
        // whose single parameter is the shape name.
        const bool header = std::find(texts.begin(), texts.end(), "E:Error : 80002147") != texts.end();
        EXPECT_EQ(c.reported, header);
        if (!c.reported) continue;
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(0x2147u, seen[0].code);
        EXPECT_EQ(std::vector<std::string>{"S1"}, seen[0].params);
        bool shape = false, tooLarge = false;
        for (const std::string& t : texts) {
            shape |= t.find("Shape Data : S1") != std::string::npos;
            tooLarge |= t.find("    The part size for S1 is too large") != std::string::npos;
        }
        EXPECT_TRUE(shape);
        EXPECT_TRUE(tooLarge);
    }
}

// A vision read that fails (the job server refuses a section) is logged as 0x2137 only: the record is cleared,
// the loader answers 1 and no size is checked.
TEST_F(VisionStepsTest, FailedVisionReadIsLoggedAndChecksNoSize)
{
    auto job = PartsJob({"P1:S1"});
    // The fake server state is reset before the download; only afterwards is opening the body
    // section made to fail with 0x91, so the download passes and the next vision read fails.
    fakejob::S() = {};
    ASSERT_EQ(1, Download(job, JOB_SOURCE_SERVER));
    fakejob::S().failOpen["GENERIC.INFORMATION.BODY"] = 0x91;
    FreshTrace();
    ASSERT_EQ(1, core->VaSetPartData2(1, 0, &rec));
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
    EXPECT_GE(Traced("!!!!! PriVaSetPartData"), 1);
    EXPECT_GE(Traced("00002137"), 1);
    // No "PartSizeChk" trace shows the size check was skipped after the failed read.
    EXPECT_EQ(0, Traced("PartSizeChk"));
}

// A module kind of no machine line fails every loader and the die and TVR
// steps with {0x2101, 0}.
TEST_F(VisionStepsTest, ModuleKindOfNoLineFailsTheLoaders)
{
    auto job = PartsJob({"P1:S1"});
    ASSERT_EQ(1, Download(job));
    // Kind 3 belongs to no line, so both camera loaders answer 0 with {0x2101, 0}.
    core->SetVisionModuleKindForTest(3);
    for (int camera = 0; camera < 2; ++camera) {
        rec = {};
        const int r = camera == 0 ? core->VaSetPartData2(-1, 0, &rec) : core->VaSetPartData_OFC(-1, 0, &rec);
        EXPECT_EQ(0, r);
        EXPECT_EQ(0x2101u, rec.ErrCode);
        EXPECT_EQ(0u, rec.SubErrCode);
    }
    // TVR pick-up and check-direction are switched on for shape 0 before the two TVR steps run.
    CUnitCorePartShape::GetInstance(0)->MutableRecord(0)->TvrPickUpUsing = 1;
    CUnitCorePartShape::GetInstance(0)->MutableRecord(0)->TvrChkDir = 1;
    rec = {};
    EXPECT_EQ(0, core->PriSetTVRPickUpData(-1, &rec));
    EXPECT_EQ(0x2101u, rec.ErrCode);
    rec = {};
    EXPECT_EQ(0, core->PriSetTVRCheckDirData(-1, &rec));
    EXPECT_EQ(0x2101u, rec.ErrCode);
    // The unknown-kind trace is expected exactly twice across all four failing calls.
    EXPECT_EQ(2, Traced("!!!ModuleKind:Unknown"));
}

// A refused registration is logged as 0x2138 and the loader goes on.
TEST_F(VisionStepsTest, RefusedPartDataIsLogged)
{
    ASSERT_EQ(1, Download(PartsJob({"P1:S1"})));
    // Only part-data registrations are refused; the loader still answers 1 with a zero error code
    // and logs 0x2138.
    refuse = "VaSetPartDataWrapper";
    FreshTrace();
    ASSERT_EQ(1, core->VaSetPartData2(-1, 0, &rec));
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_GE(Traced("00002138"), 1);
}

// On a kind-6 module TVR data are read under OVERRIDE_ORBUN and dies under
// OVERRIDE_ORB.
TEST_F(VisionStepsTest, ReadPathsOfTheOtherLine)
{
    // Both parts sit on package W1, which the kind-6 section below declares a wafer.
    auto job = PartsJob({"P1:S1:W1", "P2:S1:W1"});
    job.Section(6, "W1", "PACKAGE.GENERIC.INFORMATION", {{{"FeederType", "Wafer"}}});
    // After the host download the fake server is installed over the same store and both sources
    // switch to it, so every later read lands in `fakejob::S().calls`.
    Download(job);
    core->SetVisionModuleKindForTest(6);
    CUnitCorePartShape::GetInstance(0)->MutableRecord(0)->TvrPickUpUsing = 1;
    fakejob::S() = {};
    fakejob::S().store = &store;
    SetKncJobApi(fakejob::Api());
    SetJobSource(0, JOB_SOURCE_SERVER);
    SetVaJobSource(JOB_SOURCE_SERVER);
    // Counts ReadBlock and OpenSection calls whose first match of `key` ends the call or is
    // followed by '.', so "OVERRIDE_ORB" does not count "OVERRIDE_ORBUN", whose next character is
    // 'U'.
    auto keysRead = [](const char* key) {
        int n = 0;
        for (const std::string& c : fakejob::S().calls)
            if (c.rfind("ReadBlock", 0) == 0 || c.rfind("OpenSection", 0) == 0) {
                const size_t at = c.find(key);
                // The bool adds 0 or 1.
                n += at != std::string::npos && (c.size() == at + std::strlen(key) || c[at + std::strlen(key)] == '.');
            }
        return n;
    };
    ASSERT_EQ(1, core->PriSetTVRPickUpData(1, &rec));
    EXPECT_GE(keysRead("OVERRIDE_ORBUN"), 1);
    EXPECT_EQ(0, keysRead("OVERRIDE_ORB"));
    // Cleared so the die reads are counted apart from the TVR reads.
    fakejob::S().calls.clear();
    ASSERT_EQ(1, core->PriSetDieUpperVison(1, &rec));
    EXPECT_GE(keysRead("OVERRIDE_ORB"), 1);
    EXPECT_EQ(0, keysRead("OVERRIDE_ORBUN"));
}

// Dies of wafer packages only: an AVL feeder of three part numbers, two on
// wafer packages, reads two dies.
TEST_F(VisionStepsTest, DiesOfTheWaferPartsOfAnAVLFeeder)
{
    // One AVL feeder 11001 carrying list "L1" replaces the three generated feeders; P3 sits on
    // tray package "TR".
    auto job = PartsJob({"P1:S1:W1", "P2:S2:W2", "P3:S3:TR"}, "ZEP", {Feeder("11001", "P1", {{"AVLName", "L1"}})});
    // "WAFER" and "Wafer" must both count as wafer packages for two dies to be read.
    job.Section(6, "W1", "PACKAGE.GENERIC.INFORMATION", {{{"FeederType", "WAFER"}}})
        .Section(6, "W2", "PACKAGE.GENERIC.INFORMATION", {{{"FeederType", "Wafer"}}})
        .TrayPackage("TR");
    // The AVL list names all three part numbers with flag 1.
    job.Section(11, "L1", "AVL.INFORMATION", {{{"AvlInfo", "Flag,PartNumber\n1,\"P1\"\n1,\"P2\"\n1,\"P3\"\n"}}});
    Download(job);
    FreshTrace();
    registered.clear();
    rec = {};
    // Two dies: P1 and P2 on wafer packages; P3 on the tray gives none.
    ASSERT_EQ(1, core->PriSetDieUpperVison(-1, &rec));
    EXPECT_EQ(2, Traced("Regist Die Top View1"));
    EXPECT_EQ(2, Registered("VaSetDiePickupToVPWrapper"));
}

// ---- Block updates ------------------------------------------------------------------------

// A part number moved to another shape: kept, to a stored one, to a new one;
// a flag word set reads nothing.
TEST_F(VisionStepsTest, PartNumberUpdateRelinksItsShape)
{
    // With P0 moved to S1, shape S0 is left unused: the list becomes S2, S1 and the indexes of P0,
    // P1, P2 become 1, 1, 0. A new S9 takes S0's place at index 0. Flag 1 answers 0 and changes
    // nothing.
    struct Case {
        const char* newShape;
        int32_t flag;
        const char* trace;
        std::vector<std::string> shapes;
        std::vector<int16_t> index;  // shape index of P0, P1, P2
        int result;
    } cases[] = {
        {"S0", 0, "DynAVL:SamePart", {"S0", "S1", "S2"}, {0, 1, 2}, 1},
        {"S1", 0, "DynAVL:NotSamePart", {"S2", "S1"}, {1, 1, 0}, 1},
        {"S9", 0, "DynAVL:NotUsePart", {"S9", "S1", "S2"}, {0, 1, 2}, 1},
        {"S9", 1, nullptr, {"S0", "S1", "S2"}, {0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.newShape) + " flag " + std::to_string(c.flag));
        auto job = PartsJob({"P0:S0", "P1:S1", "P2:S2"});
        ASSERT_EQ(1, Download(job));
        // The job is edited after the download and the store refilled, so the update reads the
        // changed part number.
        job.Set(4, "P0", "PARTNO.PROPERTY", 0, "SHAPE", c.newShape);
        // The new shape S9 needs its own shape section to be found.
        if (std::string(c.newShape) == "S9") job.CleanPartShape("S9");
        store.Clear();
        std::string error;
        ASSERT_TRUE(job.AddTo(store, &error)) << error;
        FreshTrace();
        // The block names part number P0; `number2` carries the flag word.
        JobBlockItem block;
        block.type = JobBlockItem::kPartNumber;
        block.name = "P0";
        block.number2 = c.flag;
        EXPECT_EQ(c.result, prog->UpdateJobBlockData(&block, 1, &rec));
        if (c.trace) {
            EXPECT_EQ(1, Traced(c.trace));
        } else {
            EXPECT_EQ(1, Traced("Err Update PartNumberBlock"));
            EXPECT_EQ(0, Traced("---- Part Number ----"));
        }
        EXPECT_EQ(c.shapes, ShapeNames());
        for (int n = 0; n < 3; ++n) EXPECT_EQ(c.index[n], ShapeOf(n)) << n;
        // A successful update registers the shape's vision data again.
        if (c.result == 1) {
            EXPECT_GE(Traced("VaSetPartData2 S"), 1);
        }
    }
}

// The relinking reads of a part-number update take the override section of
// the module's line: PARTSHAPE.OVERRIDE_ORB on a kind-6 module.
TEST_F(VisionStepsTest, RelinkingReadsTakeTheOverrideOfTheLine)
{
    auto job = PartsJob({"P0:S0", "P1:S1"});
    fakejob::S() = {};
    ASSERT_EQ(1, Download(job, JOB_SOURCE_SERVER));
    // The handle is opened directly because UpdatePartNumData takes an open handle; calls are
    // cleared after the open so only the update's reads are searched.
    core->SetVisionModuleKindForTest(6);
    int32_t handle = 0;
    ErrRec e;
    ASSERT_EQ(1, JobIfOpen(0, 2, 1, "J1", "A", 1, nullptr, &handle, &e, 0));
    fakejob::S().calls.clear();
    JobBlockItem block;
    block.type = JobBlockItem::kPartNumber;
    block.name = "P0";
    ASSERT_EQ(1, CCooCoreCrePartData::Existing(0)->UpdatePartNumData(handle, 0, block, &rec));
    const auto reads = fakejob::Calls("ReadBlock");
    // On kind 6 the shape is read from PARTSHAPE.OVERRIDE_ORB and never from
    // PARTSHAPE.OVERRIDE_ZEP, although the model's type is "ZEP".
    EXPECT_NE(reads.end(), std::find(reads.begin(), reads.end(), "5 S0 PARTSHAPE.OVERRIDE_ORB"));
    EXPECT_EQ(reads.end(), std::find(reads.begin(), reads.end(), "5 S0 PARTSHAPE.OVERRIDE_ZEP"));
    JobIfClose(handle, &e);
}

// The top 2D-code check: the first ten shapes are registered (2D index 0 to
// 9); an eleventh is only counted and reported as 0x59AB with the count.
TEST_F(VisionStepsTest, TopTwoDCodeShapesBeyondTenAreReported)
{
    // Ten shapes with the check are all registered; an eleventh is counted and reported.
    for (int shapesWithCheck : {10, 11}) {
        SCOPED_TRACE(shapesWithCheck);
        std::vector<std::string> list;
        for (int i = 0; i < 12; ++i) list.push_back("P" + std::to_string(i) + ":S" + std::to_string(i));
        ASSERT_EQ(1, Download(PartsJob(list)));
        // All twelve shapes on side 0, the first `shapesWithCheck` of them with the 2D check on.
        for (int16_t i = 0; i < 12; ++i) {
            PartShapeRec* r = CUnitCorePartShape::GetInstance(0)->MutableRecord(i);
            r->Side = 0;
            r->DoCheck2D = i < shapesWithCheck ? 1 : 0;
        }
        std::vector<int> indices;
        // This recorder replaces the fixture's for the rest of the test; TearDown clears it.
        SetVaRecorder([&](const VaRegistration& r) {
            if (std::string(r.setter) == "VaSetTop2DInfoWrapper") indices.push_back(r.index2D);
            return 1;
        });
        seen.clear();
        rec = {};
        ASSERT_EQ(1, core->PriSetPartsTop2DInfo(-1, &rec));
        // Both runs register indexes 0 to 9 and no more.
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), indices);
        EXPECT_EQ(0u, rec.ErrCode);
        if (shapesWithCheck == 10) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(0x59ABu, seen[0].code);
        // The one parameter is the count of checked shapes, "11".
        EXPECT_EQ(std::vector<std::string>{"11"}, seen[0].params);
    }
}

// ---- A whole run ------------------------------------------------------------------

// The passing line in host mode: every shape's vision values reach the vision
// processor (the override's exposure over the generic one, the lead part's
// outline from its elements) and the run stays clean.
class ShapeVisionRun : public testhost::CheckerTest {
protected:
    // The store is installed in the test body, not in SetUp, and removed here.
    void TearDown() override
    {
        SetVaRecorder({});
        testhost::SetStore(nullptr);
        CheckerTest::TearDown();
    }
    zep::host::JobStore store;
};

TEST_F(ShapeVisionRun, PassingLineHandsEveryShapeToTheVisionProcessor)
{
    zep::host::JobFile file;
    std::string error;
    ASSERT_TRUE(zep::host::ReadJobFile(ZEP_EXAMPLES_DIR "/two-module-line.json", file, error)) << error;
    store.Add(std::move(file));
    testhost::SetStore(&store);
    struct Handed {
        std::string shape;
        VaPartResult result;
    };
    std::vector<Handed> handed;
    SetVaRecorder([&](const VaRegistration& r) {
        if (std::string(r.setter) == "VaSetPartDataWrapper" && r.shape && r.result)
            handed.push_back({r.shape->shapeName, *r.result});
        return 1;
    });
    ChkTraceReset();
    SetChkTraceMode(CHKTRACE_MODE_ON, 1);

    CheckJobInfo jobs[2] = {};
    std::snprintf(jobs[0].JobName, sizeof jobs[0].JobName, "CTRL-BOARD");
    std::snprintf(jobs[0].Revision, sizeof jobs[0].Revision, "B2");
    std::snprintf(jobs[0].ModelName, sizeof jobs[0].ModelName, "ZX-LINE");
    jobs[0].SourceKind = 1;
    testhost::Clear();
    EXPECT_EQ(1, JorvStart(jobs));
    // The run ends with no run error and no text line starting with 'E'.
    EXPECT_EQ(0, engine->RunErrorCount());
    for (const std::string& l : testhost::Texts()) EXPECT_NE('E', l[0]) << l;

    // Expected body sizes in micrometres; IC-QFP64 gets its size from the outline of its lead
    // rows.
    struct Shape {
        const char* name;
        int32_t sizeX, sizeY;  // micrometres
    } shapes[] = {{"R-0603-10K", 1600, 800},
                  {"C-1005-100N", 1600, 800},
                  {"C-1005-100N-B", 1600, 800},
                  {"IC-QFP64", 6500, 6500},  // the lead rows' outline
                  {"L-2520-1U", 2500, 2000}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        int n = 0;
        for (const Handed& h : handed) {
            if (h.shape != s.name) continue;
            ++n;
            // Every hand-over carries shutter speed 25000 and lighting 5, the override's exposure.
            EXPECT_EQ(25000u, h.result.shutterSpeed);
            EXPECT_EQ(5u, h.result.lighting);
            EXPECT_EQ(s.sizeX, h.result.sizeX);
            EXPECT_EQ(s.sizeY, h.result.sizeY);
        }
        // Each module's download: both parts cameras and the on-the-fly camera.
        EXPECT_GT(n, 0);
        // Each module's download hands a shape over three times, so the count is a multiple of 3.
        EXPECT_EQ(0, n % 3);
    }
    // Every hand-over ran, and none fell back on the default shutter speed or lighting.
    int handOvers = 0;
    // Counts successful hand-overs and fails on any line tracing a fallback to the default shutter
    // speed or lighting.
    for (const std::string& l : ChkTraceMemoryLines()) {
        if (l.find("SetPartShapeToVP PrgOK") != std::string::npos) ++handOvers;
        EXPECT_EQ(std::string::npos, l.find("VAShutterSpeed: ")) << l;
        EXPECT_EQ(std::string::npos, l.find("VALighting: ")) << l;
    }
    EXPECT_GT(handOvers, 0);
}
