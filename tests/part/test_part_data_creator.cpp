// The part-data creator within a download: lists, part numbers and packages
// in their order, the distinct part numbers, and the job-read faults of each
// block (job server).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CCooCoreCrePartData.h"
#include "CCooProdProg.h"
#include "CDataCheckEngine.h"
#include "CUnitCoreAVLData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "FakeJobServer.h"
#include "FindingRecorder.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "KncJobApi.h"
#include "TestHost.h"

namespace {

using testhost::Reported;

using testjob::Record;

// Builds one feeder-setup row for part `part`: it sets the slot, id, part number, skip and
// reference items, and keeps any other keys the caller passes in `more`, such as AVLName,
// GroupName or TrayDirection. FeederName defaults to "F8MM" only when the caller gave none. The
// `count` test must come before `operator[]`, because `operator[]` would insert an empty name and
// hide the default.
Record Feeder(const std::string& id, const std::string& part, Record more = {})
{
    more["SlotAvailable"] = "1";
    more["FeederId"] = id;
    more["FeederName"] = more.count("FeederName") ? more["FeederName"] : "F8MM";
    more["PartNumber"] = part;
    more["Skip"] = "0";
    more["RefList"] = "";
    return more;
}

// A one-module job with these feeders.
testjob::JobBuilder LineJob(const std::vector<Record>& feeders)
{
    // The job is always "J1", side "A", machine "ZX-LINE". Download passes the same three values
    // to DownloadCurrentProg, so they must change together. The feeders go into the machine's
    // FEEDERSETUP section, and the builder is returned so a test can add part numbers, lists and
    // packages.
    testjob::JobBuilder b("J1", "A", "ZX-LINE");
    b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX-LINE"}, {"TYPE", "ZEP"}}})
        .CleanMachine(17, "ZX-LINE")
        .CleanBoard()
        .Section(17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP", feeders);
    return b;
}

// Renders a list's AvlInfo text: a "Flag,PartNumber" header, then one flagged, quoted row per name
// in the given order. For example, {"P9", "P1"} gives "Flag,PartNumber\n1,\"P9\"\n1,\"P1\"\n".
// That order is the one ListPartNumbersComeFirst expects to see back in the part-number records.
std::string AvlInfo(const std::vector<std::string>& parts)
{
    std::string t = "Flag,PartNumber\n";
    for (const std::string& p : parts) t += "1,\"" + p + "\"\n";
    return t;
}

class PartDataCreatorTest : public testhost::CheckerTest {
protected:
    // The order matters. Module 1 must be listed with the engine before any download checks it.
    // Findings are recorded into `seen` only after the host is cleared, so nothing reported while
    // the fixture is set up reaches a test.
    void SetUp() override
    {
        CheckerTest::SetUp();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        testhost::SetStore(&store);
        prog = CCooProdProg::GetInstance(0);
        ASSERT_NE(nullptr, prog);
        // Module 1 is the module under check.
        CheckJobInfoEx ex{};
        ex.ModuleCount = 1;
        ex.Modules[0].ModuleNumber = 1;
        ErrRec e;
        engine->RunModuleList(&ex, &e);
        testhost::Clear();
        testhost::RecordFindings(seen);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. It also clears the job API, which a server-mode Download
        // installs, so the next test starts in host mode.
        testhost::StopRecordingFindings();
        testhost::SetStore(nullptr);
        SetKncJobApi({});
        CheckerTest::TearDown();
    }
    // Each call starts from an empty store, loads `job` into it and resets `seen` and `rec`, so
    // the findings and error record belong to this download only. With JOB_SOURCE_SERVER, the fake
    // job server reads the same store through the installed API. Returns DownloadCurrentProg's
    // result, which is 1 when the download succeeds in these tests.
    int Download(const testjob::JobBuilder& job, int source = JOB_SOURCE_HOST)
    {
        store.Clear();
        std::string error;
        EXPECT_TRUE(job.AddTo(store, &error)) << error;
        if (source == JOB_SOURCE_SERVER) {
            fakejob::S().store = &store;
            SetKncJobApi(fakejob::Api());
        }
        SetJobSource(0, source);
        seen.clear();
        rec = {};
        return prog->DownloadCurrentProg(1, "J1", "A", 0, 0, "", "ZX-LINE", 1, &rec);
    }
    std::vector<std::string> PartNames()
    {
        // The part-number records in index order, so tests can compare both the distinct names and
        // their order.
        std::vector<std::string> out;
        CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(0);
        for (int n = 0; n < parts->RecordCount(); ++n) out.push_back(parts->GetRecord(n)->PartNum);
        return out;
    }
    int16_t FeederPart(int16_t feeder)
    {
        // Starts at -1, so a feeder whose part index was never set shows up as -1. The getter
        // itself is expected to succeed.
        int16_t n = -1;
        ErrRec e;
        EXPECT_EQ(1, CUnitCoreFeederData::GetInstance(0)->GetProgFdrPrtNumIndex(feeder, &n, &e));
        return n;
    }
    // The findings of the 0x21 family (job reads).
    std::vector<Reported> JobReads() const
    {
        std::vector<Reported> out;
        // Masking with 0xFF00 keeps only the family byte of the low 16 bits, so higher bits of a
        // code don't matter. For example, 0x2149 and 0x2110 are kept, and 0x5808 is not.
        for (const Reported& f : seen)
            if ((f.code & 0xFF00) == 0x2100) out.push_back(f);
        return out;
    }

    // Holds the job of the current Download; in server mode the fake server reads it too.
    zep::host::JobStore store;
    CCooProdProg* prog = nullptr;
    ErrRec rec;
    // The findings reported since the last Download began.
    std::vector<Reported> seen;
};

TEST_F(PartDataCreatorTest, PartNumbersDifferingInCaseAreOne)
{
    // The two feeders name the same part in different case, and only the "ab-1" block exists. Both
    // feeders must map to index 0, and the first spelling is the one stored.
    auto job = LineJob({Feeder("11001", "ab-1"), Feeder("11002", "AB-1")});
    job.PartNumbers({"ab-1"});
    ASSERT_EQ(1, Download(job));
    EXPECT_EQ(std::vector<std::string>{"ab-1"}, PartNames());
    EXPECT_EQ(0, FeederPart(0));
    EXPECT_EQ(0, FeederPart(1));
    EXPECT_EQ(1, CCooCoreCrePartData::GetInstance(0)->CountAllPartNum(&rec));
    // The streamed message is evaluated only when the expectation fails, so `front()` is reached
    // only when `seen` is not empty.
    EXPECT_TRUE(seen.empty()) << std::hex << seen.front().code;
    // The package is read and named by the part number.
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(0);
    // One package record, named after the package that the part-number block gives P1 here, and
    // part 0 points at it through PackageIndex.
    ASSERT_EQ(1, packages->RecordCount());
    EXPECT_STREQ("T8-EMBOSS", packages->GetRecord(0)->PackageName);
    EXPECT_STREQ("Emboss", packages->GetRecord(0)->PackType);
    EXPECT_EQ(0, CUnitCorePartNum::GetInstance(0)->GetRecord(0)->PackageIndex);
}

TEST_F(PartDataCreatorTest, ListPartNumbersComeFirst)
{
    // The second feeder carries a GroupName, which is why list 1 expects the group capacity below
    // and list 0 the plain one.
    auto job = LineJob({Feeder("11001", "P1", {{"AVLName", "L1"}}), Feeder("11002", "P2", {{"AVLName", "L2"},
                                                                                           {"GroupName", "G"}})});
    job.PartNumbers({"P1", "P2", "P9"})
        .Section(11, "L1", "AVL.INFORMATION", {{{"AvlInfo", AvlInfo({"P9", "P1"})}}})
        .Section(11, "L2", "AVL.INFORMATION", {{{"AvlInfo", AvlInfo({"P2"})}}});
    ASSERT_EQ(1, Download(job));
    EXPECT_TRUE(seen.empty()) << std::hex << seen.front().code;
    // P9 is named only by list L1. The names of L1 come first in the list's own order (P9, P1),
    // then L2's (P2). So feeder 0 (P1) gets index 1 and feeder 1 (P2) gets index 2.
    EXPECT_EQ((std::vector<std::string>{"P9", "P1", "P2"}), PartNames());
    EXPECT_EQ(1, FeederPart(0));
    EXPECT_EQ(2, FeederPart(1));
    CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(0);
    ASSERT_EQ(2, lists->GetAVLDataCnt());
    EXPECT_EQ(kAVLCapacity, lists->GetRecord(0)->Capacity);
    EXPECT_EQ(kAVLCapacityGroup, lists->GetRecord(1)->Capacity);
    // L1's entries point at part indexes 0 and 1, which are P9 and P1.
    EXPECT_EQ(0, lists->GetRecord(0)->PartNumIndexes[0]);
    EXPECT_EQ(1, lists->GetRecord(0)->PartNumIndexes[1]);
    // Through the feeder: the list's part names.
    char name[64] = {};
    ErrRec e;
    // The name returned for feeder 11001 is P1, the entry of its list L1 at index 1.
    ASSERT_EQ(1, CUnitCoreFeederData::GetInstance(0)->GetPartNumData(0, 11001, 0, 1, name, &e));
    EXPECT_STREQ("P1", name);
}

TEST_F(PartDataCreatorTest, EmptyPackageNameFailsTheDownload)
{
    auto job = LineJob({Feeder("11001", "P1")});
    // Neither SHAPE nor PACKAGE can be read, so the findings for an empty shape (0x5808) and an
    // empty package (0x5809) are expected. The download result is 0, and the high half of the
    // error code is 0x8637.
    job.TapePackage();  // no PARTNO block: in host mode its items are read empty
    EXPECT_EQ(0, Download(job));
    EXPECT_EQ(0x8637u, rec.ErrCode >> 16);
    std::vector<uint32_t> codes;
    for (const Reported& f : seen) codes.push_back(f.code & 0xFFFF);
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), 0x5808u));
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), 0x5809u));
}

TEST_F(PartDataCreatorTest, JobReadFaultsOfTheServer)
{
    using fakejob::Op;
    // One row per fault. `faults` makes the fake server fail a block kind at one operation: 4 for
    // part numbers, 6 for packages, 11 for lists. The injected byte reappears as the low byte of
    // the expected sub code; for example, 0x91 gives 0x6E91. `reads` lists the expected job-read
    // findings in order: two for the two lists, three for P1 to P3, and one for the single
    // package.
    struct Case {
        const char* what;
        std::vector<fakejob::BlockFault> faults;
        const char* erase;  // a block taken away: "4 P1", "6 T8-EMBOSS", "11 L1"
        std::vector<Reported> reads;
        // A part number left unread has no package name, and an empty package
        // name cannot be registered: the download fails.
        int result = 1;
    } const cases[] = {
        {"list absent", {}, "11 L1", {{0x2149, 0, {"L1", "L1"}}}},
        {"list read failed", {{11, Op::Read, 0x91}}, nullptr,
         {{0x2149, 0x6E91, {}}, {0x2149, 0x6E91, {}}}},
        {"list data failed", {{11, Op::Create, 0x07}}, nullptr, {{0x214A, 0x6E07, {}}, {0x214A, 0x6E07, {}}}},
        {"list close failed", {{11, Op::Close, 0x09}}, nullptr, {{0x214B, 0x6E09, {}}, {0x214B, 0x6E09, {}}}},
        {"part number absent", {}, "4 P1", {{0x2130, 0, {"P1", "P1"}}}, 0},
        {"part number read failed", {{4, Op::Read, 0x91}}, nullptr,
         {{0x2110, 0x6E91, {}}, {0x2110, 0x6E91, {}}, {0x2110, 0x6E91, {}}}, 0},
        {"part number data failed", {{4, Op::Create, 0x07}}, nullptr,
         {{0x2111, 0x6E07, {}}, {0x2111, 0x6E07, {}}, {0x2111, 0x6E07, {}}}, 0},
        {"part number close failed", {{4, Op::Close, 0x09}}, nullptr,
         {{0x2112, 0x6E09, {}}, {0x2112, 0x6E09, {}}, {0x2112, 0x6E09, {}}}},
        {"package absent", {}, "6 T8-EMBOSS", {{0x2133, 0, {"T8-EMBOSS", "T8-EMBOSS"}}}},
        {"package read failed", {{6, Op::Read, 0x91}}, nullptr, {{0x2119, 0x6E91, {}}}},
        {"package data failed", {{6, Op::Create, 0x07}}, nullptr, {{0x211A, 0x6E07, {}}}},
        {"package close failed", {{6, Op::Close, 0x09}}, nullptr, {{0x211B, 0x6E09, {}}}},
        // The job source gone (the relay lost its log-on): the first failure
        // is reported, and the download ends with it.
        {"list read, source gone", {{11, Op::Read, 0xB1, "", 0x6184}}, nullptr, {{0x2149, 0x6EB1, {}}}, 0},
        {"part number read, source gone", {{4, Op::Read, 0xB1, "", 0x6184}}, nullptr, {{0x2110, 0x6EB1, {}}}, 0},
        {"package read, source gone", {{6, Op::Read, 0xB1, "", 0x6186}}, nullptr, {{0x2119, 0x6EB1, {}}}, 0},
    };
    // Every case rebuilds the same job. P1 and P3 come through feeders on lists L1 and L2, and P2
    // is named only by L1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto job = LineJob({Feeder("11001", "P1", {{"AVLName", "L1"}}), Feeder("11002", "P3", {{"AVLName", "L2"}})});
        job.PartNumbers({"P1", "P2", "P3"})
            .Section(11, "L1", "AVL.INFORMATION", {{{"AvlInfo", AvlInfo({"P2"})}}})
            .Section(11, "L2", "AVL.INFORMATION", {{{"AvlInfo", AvlInfo({"P3"})}}});
        if (c.erase) {
            int kind = 0;
            char name[32] = {};
            // `%31s` keeps the name within the 32-byte buffer. Both the kind and the name must
            // parse.
            ASSERT_EQ(2, std::sscanf(c.erase, "%d %31s", &kind, name));
            job.EraseBlock(kind, name);
        }
        // Resets the fake server so faults and the call log of the previous case don't carry over.
        fakejob::S() = {};
        fakejob::S().blockFaults = c.faults;
        ASSERT_EQ(c.result, Download(job, JOB_SOURCE_SERVER));
        auto reads = JobReads();
        // The table holds only the low 16 bits of each code.
        for (Reported& f : reads) f.code &= 0xFFFF;
        EXPECT_EQ(c.reads, reads);
        // Every block the download opened must be closed again, even after a failure.
        EXPECT_EQ(0u, fakejob::LeftOpen());
        // Only the three source-gone rows set a sub code. For them, the last finding of all must
        // be the failed read, the source must be marked lost, and the server must have been asked
        // for exactly one block of the failing kind, and last. This shows the download stopped at
        // the first failure.
        if (c.faults.size() == 1 && c.faults[0].sub != 0) {
            // Nothing was found after the failure, and the failed read was
            // the last one asked of the server.
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(c.reads.back().sub, seen.back().sub);
            EXPECT_EQ(c.reads.back().code, seen.back().code & 0xFFFF);
            EXPECT_TRUE(KncJobSourceLost());
            const auto asked = fakejob::Calls("ReadBlock");
            const std::string kind = std::to_string(c.faults[0].kind) + " ";
            ASSERT_FALSE(asked.empty());
            // `rfind(kind, 0) == 0` is a prefix test on the logged call. The trailing space keeps
            // kind "4" from matching a call that begins with another number such as "41".
            EXPECT_EQ(0u, asked.back().rfind(kind, 0)) << asked.back();
            EXPECT_EQ(1, std::count_if(asked.begin(), asked.end(),
                                       [&](const std::string& a) { return a.rfind(kind, 0) == 0; }));
            continue;
        }
        // The failing part-number cases end the download. When a part-number block was erased, the
        // other two of the three part numbers must still have had their PROPERTY section opened.
        if (c.result == 0) {
            // Every other part number was still read.
            if (c.erase) {
                const auto opens = fakejob::Calls("OpenSection");
                EXPECT_EQ(2, std::count(opens.begin(), opens.end(), "PARTNO.PROPERTY"));
            }
            continue;
        }
        // Every other list is still read; P2 is a part number only through list L1.
        const bool listUnread = c.faults.empty() ? std::string(c.erase).rfind("11", 0) == 0
                                                 : c.faults[0].kind == 11 && c.faults[0].op != Op::Close;
        int16_t n = 0;
        ErrRec e;
        // The entry count of list index 1 is 1 when lists are read, including when only L1 was
        // erased. It is 0 when the injected fault hit every list read.
        ASSERT_EQ(1, CUnitCoreAVLData::GetInstance(0)->GetPartNumDataCnt(1, &n, &e));
        EXPECT_EQ(c.faults.empty() || c.faults[0].kind != 11 || c.faults[0].op == Op::Close ? 1 : 0, n);
        // Three part numbers when L1 was read; otherwise P2 is lost, because only L1 names it,
        // leaving P1 and P3.
        EXPECT_EQ(listUnread ? 2 : 3, CUnitCorePartNum::GetInstance(0)->RecordCount());
    }
}

TEST_F(PartDataCreatorTest, StripTapeAdapterSetsTheTrayQuantities)
{
    // PPCTRCPY "4" must give 22 tray rows and "0" must give 1. Both give 1 column, on a
    // stage-type-11 module with AdapterMA 5 and a TRAY feeder whose FeedPitch is 4.0.
    for (const char* pitch : {"4", "0"}) {
        SCOPED_TRACE(pitch);
        auto job = LineJob({Feeder("11401", "IC1", {{"FeederName", "TRAY-A"}, {"TrayDirection", "0"}})});
        job.Set(17, "ZX-LINE", "MACHINECONFIG.MODULES.1.GENERAL", 0, "StageType1", "11")
            .Set(17, "ZX-LINE", "MACHINECONFIG.MODULES.1.GENERAL", 0, "AdapterMA", "5")
            .Section(17, "ZX-LINE", "MACHINECONFIG.FEEDERAVAIL",
                     {{{"FeederName", "TRAY-A"}, {"FeedPitch", "4.0"}, {"FdrAvailStyle", "TRAY"}}})
            .PartNumber("IC1", "TRAY-1")
            .TrayPackage("TRAY-1")
            .Set(6, "TRAY-1", "PACKAGE.GENERIC.INFORMATION", 0, "PPCTRCPY", pitch);
        ASSERT_EQ(1, Download(job));
        int16_t rows = 0, columns = 0;
        ErrRec e;
        CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(0);
        ASSERT_EQ(1, packages->GetProgTrayRowQty(0, &rows, &e));
        ASSERT_EQ(1, packages->GetProgTrayColumnQty(0, &columns, &e));
        EXPECT_EQ(std::string(pitch) == "4" ? 22 : 1, rows);
        EXPECT_EQ(1, columns);
    }
}

}  // namespace
