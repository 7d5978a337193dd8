// The job-data client over the real module links to a fake base that relays
// to the stand-in job server: whole jobs read back, the request queues, link
// failures and the guard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Eventually.h"
#include "BmccModule.h"
#include "CVzbZepModule.h"
#include "FakeBase.h"
#include "InstallTree.h"
#include "JobAccess.h"
#include "JobApi.h"
#include "JobFile.h"
#include "KdmClient.h"
#include "KdmReplyCache.h"
#include "KdmTestSupport.h"
#include "KncJob.h"
#include "KncJobApi.h"
#include "MGRfunc.h"
#include "link/CommSocket.h"
#include "win/Win.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"

namespace {

using zeptest::Eventually;

// Reads the present-error bits that BMCC_ReadPresentErr reports for one route kind. The value
// starts at all ones, so a value the call does not write reads as not ready, and LinksUp keeps
// waiting instead of treating the route as up.
uint32_t RouteBits(uint32_t kind)
{
    uint32_t bits = 0xFFFFFFFF;
    BMCC_ReadPresentErr(0, kind, 0, &bits, nullptr);
    return bits;
}

// The base loads this same file and Job() parses it, so what the server holds and what the tests
// expect both come from one source.
const std::string kExample = std::string(ZEP_EXAMPLES_DIR) + "/two-module-line.json";

// Each test gets a freshly initialised OS layer, a started base and a started module. TearDown
// takes them down again in the reverse order.
class KdmFakeBaseTest : public ::testing::Test {
protected:
    void SetUp() override { Prepare(10); }
    // The order matters. The base loads the job and its two listening ports are written into
    // ZepBase.ini before the module starts, so the module finds the right ports. OSShutdown before
    // OSInitialize clears whatever an earlier test left behind. A failed ASSERT here leaves a
    // fatal failure that gtest sees after SetUp, so the test body is skipped.
    void Prepare(uint32_t scale)
    {
        ASSERT_TRUE(base_.Ok());
        std::string error;
        ASSERT_TRUE(base_.Load(kExample, error)) << error;
        testhost::InstallTree::Write(tree_.ClientIni() / "ZepBase.ini",
                                     "[ZEPBASE]\nPortNumber0=" + std::to_string(base_.Port(0)) +
                                         "\nPortNumber1=" + std::to_string(base_.Port(1)) + "\n");
        // Comm state and the time scale are reset, and the platform is set to the checker variant,
        // before the OS layer comes up, so later steps run under those settings.
        CommResetForTest();
        win::SetTimeScaleForTest(scale);
        PlatformSetVariant(kPlatformChecker);
        OSShutdown();
        ErrRec err;
        ASSERT_EQ(1, OSInitialize(&err, 0));
        base_.Start();
        // The pointer from new is not kept. The module is reached only through GetInstance, both
        // here and in TearDown, which deletes it.
        new CVzbZepModule();
        ErrRec rec;
        ASSERT_EQ(1, CVzbZepModule::GetInstance()->Start(&rec)) << std::hex << rec.ErrCode;
        ASSERT_TRUE(LinksUp());
    }
    // The module is deleted while the base is still running, then the base stops, then the OS
    // layer shuts down. Time scale 0 undoes whatever scale Prepare or a test set.
    void TearDown() override
    {
        delete CVzbZepModule::GetInstance();
        base_.Stop();
        OSShutdown();
        win::SetTimeScaleForTest(0);
    }
    // Polls until the base reports a connection and route kinds 4 and 5 both read zero error bits.
    bool LinksUp()
    {
        return Eventually([&] { return base_.Connected() && RouteBits(4) == 0 && RouteBits(5) == 0; });
    }
    // Opens the example job through KncJobOpen. A header with a group passes 2 and the group name;
    // without one it passes 1 and an empty string. A failed open returns 0, so 0 also means
    // failure, and err holds the reason.
    int32_t Open(ErrRec* err)
    {
        const zep::host::JobHeader& h = Job().job;
        int32_t id = 0;
        const bool group = !h.group.empty();
        if (!kncjob::KncJobOpen(0, 2, 1, h.name.c_str(), h.revision.c_str(), group ? 2 : 1,
                                group ? h.group.c_str() : "", &id, err))
            return 0;
        return id;
    }
    // Parses the job file on first use only; an empty block list is taken to mean not yet parsed.
    // EXPECT is used rather than ASSERT because the function returns a value.
    const zep::host::JobFile& Job()
    {
        if (job_.blocks.empty()) {
            std::string error;
            EXPECT_TRUE(zep::host::ReadJobFile(kExample, job_, error)) << error;
        }
        return job_;
    }

    fakebase::FakeBase base_;
    testhost::InstallTree tree_;
    zep::host::JobFile job_;
};

// Walks every block, section, record and item of the example and compares each value read through
// the module with the value in the parsed file.
TEST_F(KdmFakeBaseTest, EveryBlockOfTheExampleReadsBackAsTheHostHoldsIt)
{
    EXPECT_EQ(169, kdm::AreaLock());
    ErrRec err;
    const int32_t file = Open(&err);
    ASSERT_NE(0, file) << std::hex << err.ErrCode;
    size_t items = 0;
    for (const zep::host::JobBlock& block : Job().blocks) {
        int32_t key = 0;
        ASSERT_EQ(1, kncjob::KncJobReadBlock(file, block.kind, block.name.c_str(), "", &key, &err))
            << block.name << std::hex << " " << err.ErrCode;
        int32_t data = 0;
        ASSERT_EQ(1, kncjob::KncJobLocalCreateData(key, &data, &err)) << block.name << std::hex << " " << err.ErrCode;
        for (const zep::host::JobSection& section : block.sections) {
            int32_t sec = 0;
            ASSERT_EQ(1, kncjob::KncJobLocalOpenSection(data, section.path.c_str(), &sec, &err)) << section.path;
            size_t n = 0;
            // Move method 1 takes the first record and 3 each later one. The loop ends on the
            // first failed move, so n counts the records read. For example, a section of 3 records
            // gives moves 1, 3, 3 succeeding and a fourth failing, so n is 3.
            for (int method = 1; kncjob::KncJobLocalMoveRecord(data, sec, method, 1, &err); method = 3, ++n) {
                ASSERT_LT(n, section.records.size()) << section.path;
                for (const auto& [name, value] : section.records[n].items) {
                    char buf[512] = {};
                    // One byte less than the buffer is offered. The value is compared over the
                    // returned size, not up to a terminator.
                    uint32_t size = sizeof buf - 1;
                    int32_t type = 0;
                    ASSERT_EQ(1, kncjob::KncJobLocalGetItemValue(data, sec, name.c_str(), buf, &size, &type, &err))
                        << section.path << " " << name;
                    EXPECT_EQ(value, std::string(buf, size)) << section.path << " " << name;
                    ++items;
                }
            }
            EXPECT_EQ(section.records.size(), n) << section.path;
            ASSERT_EQ(1, kncjob::KncJobLocalCloseSection(data, sec, &err));
        }
        ASSERT_EQ(1, kncjob::KncJobLocalCloseData(data, &err));
    }
    // More than 100 items shows the loops went through real data rather than passing over empty
    // sections.
    EXPECT_GT(items, 100u);
    ASSERT_EQ(1, kncjob::KncJobClose(file, &err)) << std::hex << err.ErrCode;
    // After the close, no reply may remain queued.
    EXPECT_EQ(0u, JOBAPI_QueuedReplies());
}

// The same kind of read through the job-access layer, with both sources set to the server. Only
// machine-configuration blocks are read here.
TEST_F(KdmFakeBaseTest, TheJobAccessLayerReadsTheMachineConfigurationFromTheServer)
{
    JobAccessReset();
    SetJobSource(0, JOB_SOURCE_SERVER);
    SetJobSource(1, JOB_SOURCE_SERVER);
    const zep::host::JobHeader& h = Job().job;
    int32_t job = 0;
    ErrRec err;
    ASSERT_EQ(1, JobIfOpen(0, 2, 1, h.name.c_str(), h.revision.c_str(), h.group.empty() ? 1 : 2, h.group.c_str(), &job,
                           &err, 0))
        << std::hex << err.ErrCode;
    size_t items = 0;
    for (const zep::host::JobBlock& block : Job().blocks) {
        // rfind with position 0 is a prefix test: only blocks whose first section path starts with
        // MACHINECONFIG are read.
        if (block.sections.empty() || block.sections[0].path.rfind("MACHINECONFIG", 0) != 0) continue;
        int32_t key = 0, data = 0;
        ASSERT_EQ(1, JobIfReadBlock(job, block.kind, block.name.c_str(), "", &key, &err)) << std::hex << err.ErrCode;
        ASSERT_EQ(1, JobIfLocalCreateData(key, &data, &err));
        for (const zep::host::JobSection& section : block.sections) {
            int32_t sec = 0;
            ASSERT_EQ(1, JobIfLocalOpenSection(data, section.path.c_str(), &sec, &err, JOBIF_ACCESS_RECORDS));
            size_t n = 0;
            for (int mode = JOBIF_MOVE_FIRST; JobIfLocalMoveRecord(data, sec, mode, 1, &err, JOBIF_ACCESS_RECORDS);
                 mode = JOBIF_MOVE_NEXT, ++n) {
                ASSERT_LT(n, section.records.size());
                for (const auto& [name, value] : section.records[n].items) {
                    char buf[256] = {};
                    // Here the whole buffer is offered, and the value is taken up to its first
                    // zero byte.
                    uint32_t size = sizeof buf;
                    int32_t type = 0;
                    ASSERT_EQ(1, JobIfLocalGetItemValue(data, sec, name.c_str(), buf, &size, &type, &err,
                                                        JOBIF_ACCESS_RECORDS))
                        << section.path << " " << name;
                    EXPECT_EQ(value, std::string(buf)) << section.path << " " << name;
                    ++items;
                }
            }
            // After the loop, err holds the code of the move that ended it. It must be the no-next
            // status, not some other failure that merely stopped the walk early.
            EXPECT_EQ(0x6E00 + JOBIF_ST_NO_NEXT, err.ErrCode) << section.path;
            EXPECT_EQ(section.records.size(), n) << section.path;
            ASSERT_EQ(1, JobIfLocalCloseSection(data, sec, &err, JOBIF_ACCESS_RECORDS));
        }
        ASSERT_EQ(1, JobIfLocalCloseData(data, &err));
    }
    // More than 20 items shows some machine-configuration records were actually read.
    EXPECT_GT(items, 20u);
    ASSERT_EQ(1, JobIfClose(job, &err));
    JobAccessReset();
}

// Checks a filtered count, a read by filter id and a self-join, each relayed to the server.
TEST_F(KdmFakeBaseTest, CountsFilterReadsAndJoinsGoThroughTheRelay)
{
    ErrRec err;
    const int32_t file = Open(&err);
    ASSERT_NE(0, file);
    // The first table of the example with an item to count on.
    const zep::host::JobBlock* block = nullptr;
    const zep::host::JobSection* section = nullptr;
    // The !section test keeps the first match. The comma expression sets block and section
    // together.
    for (const auto& b : Job().blocks)
        for (const auto& s : b.sections)
            if (!section && s.records.size() >= 2 && !s.records[0].items.empty()) block = &b, section = &s;
    ASSERT_NE(nullptr, section);
    const auto& [item, value] = section->records[0].items[0];
    // The expected count is the number of records whose item has the same name and value as the
    // first record's first item. For example, with values A, B, A the count is 2.
    size_t same = 0;
    for (const auto& r : section->records)
        for (const auto& [n, v] : r.items)
            if (n == item && v == value) ++same;
    int32_t count = 0, filter = 0;
    ASSERT_EQ(1, kncjob::KncJobCountBlockFilter(file, block->kind, block->name.c_str(), section->path.c_str(),
                                               item.c_str(), value.c_str(), 1, nullptr, nullptr, 0, 0, &count,
                                               &filter, &err))
        << std::hex << err.ErrCode;
    EXPECT_EQ(static_cast<int32_t>(same), count);
    int32_t key = 0;
    // The filter id returned by the count is read, its data created and closed, and then the id is
    // freed before the join reuses filter.
    ASSERT_EQ(1, kncjob::KncJobReadBlockFilterId(file, filter, &key, &err)) << std::hex << err.ErrCode;
    int32_t data = 0;
    ASSERT_EQ(1, kncjob::KncJobLocalCreateData(key, &data, &err));
    ASSERT_EQ(1, kncjob::KncJobLocalCloseData(data, &err));
    ASSERT_EQ(1, kncjob::KncJobFreeFilterId(file, filter, &err));
    // A join of the section with itself on the item.
    ASSERT_EQ(1, kncjob::KncJobCountBlockConnect(file, block->kind, block->name.c_str(), section->path.c_str(),
                                                item.c_str(), block->kind, block->name.c_str(),
                                                section->path.c_str(), item.c_str(), &count, &filter, &err))
        << std::hex << err.ErrCode;
    // A self-join pairs each matching record at least with itself, so its count is expected to be
    // no smaller than same.
    EXPECT_GE(count, static_cast<int32_t>(same));
    ASSERT_EQ(1, kncjob::KncJobClose(file, &err));
}

// For the open request, two copies of the answer go out first with the 32-bit little-endian field
// at offset 12 raised by one, and then the true answer. Open must take the true one.
TEST_F(KdmFakeBaseTest, RepliesWithAnotherStampAreReleased)
{
    base_.Intercept([this](const fakebase::Bytes& req, int link) {
        fakebase::Bytes stale = base_.Answer(req);
        zep::PutLe32(stale.data() + 12, zep::GetLe32(stale.data() + 12) + 1);
        const fakebase::Bytes good = base_.Answer(req);
        base_.Send(link, 4, stale);
        base_.Send(link, 4, stale);
        base_.Send(link, 4, good);
        return true;
    });
    // The free count of pool 2 is taken before the stale replies arrive. Returning to it
    // afterwards shows their blocks were released.
    CmmPoolState before{};
    CMM_GetPoolState(2, &before);
    ErrRec err;
    const int32_t file = Open(&err);
    EXPECT_EQ(0x01000000, file) << std::hex << err.ErrCode;
    EXPECT_EQ(0u, JOBAPI_QueuedReplies());
    base_.Intercept(nullptr);
    ASSERT_EQ(1, kncjob::KncJobClose(file, &err));
    CmmPoolState after{};
    // Eventually is used because the release is only polled for, not expected at once.
    ASSERT_TRUE(Eventually([&] {
        CMM_GetPoolState(2, &after);
        return after.freeCount == before.freeCount;
    }));
}

// The base drops its links when the request arrives. Open must fail with the link code and a
// nonzero sub code, leave no queued reply and no read area in use. Once the links are back, a new
// open succeeds.
TEST_F(KdmFakeBaseTest, ALinkFailureUnderAWaitingRequestFailsItAndTheNextSucceeds)
{
    base_.Intercept([this](const fakebase::Bytes&, int) {
        base_.DropLinks();
        return true;
    });
    ErrRec err;
    EXPECT_EQ(0, Open(&err));
    EXPECT_EQ(0x6EB1u, err.ErrCode);
    EXPECT_NE(0u, err.SubErrCode);
    EXPECT_EQ(0u, JOBAPI_QueuedReplies());
    EXPECT_EQ(0u, KDMAPI_ReadAreaStateForTest().inUse);
    base_.Intercept(nullptr);
    ASSERT_TRUE(LinksUp());
    const int32_t file = Open(&err);
    EXPECT_EQ(0x01000000, file) << std::hex << err.ErrCode << " " << err.SubErrCode;
    ASSERT_EQ(1, kncjob::KncJobClose(file, &err));
}

// The answer is built and kept but never sent, so Open can end only by its guard.
TEST_F(KdmFakeBaseTest, TheGuardEndsAnUnansweredWaitAndTheLateReplyIsReleased)
{
    // Scale 1000: the 60 s guard takes 60 ms.
    win::SetTimeScaleForTest(1000);
    fakebase::Bytes late;
    base_.Intercept([&](const fakebase::Bytes& req, int) {
        late = base_.Answer(req);
        return true;
    });
    ErrRec err;
    EXPECT_EQ(0, Open(&err));
    EXPECT_EQ(0x6EB1u, err.ErrCode);
    // This sub code separates the guard's end from the link failures above, which only require a
    // nonzero sub code.
    EXPECT_EQ(0xE004u, err.SubErrCode);
    // The next request gets the kept late reply first and then its own answer. Open must ignore
    // the late one and succeed, and the test then runs at the usual scale 10.
    base_.Intercept([&](const fakebase::Bytes& req, int link) {
        base_.Send(link, 4, late);
        base_.Send(link, 4, base_.Answer(req));
        return true;
    });
    win::SetTimeScaleForTest(10);
    const int32_t file = Open(&err);
    EXPECT_EQ(0x01000000, file) << std::hex << err.ErrCode << " " << err.SubErrCode;
    base_.Intercept(nullptr);
    ASSERT_EQ(1, kncjob::KncJobClose(file, &err));
}

TEST_F(KdmFakeBaseTest, AFrameTooLargeForThePoolFailsTheLinkAndTheWaitingRequest)
{
    // Within the link's bound (0x300000) but beyond the 750 blocks the
    // checker receives into.
    base_.Intercept([this](const fakebase::Bytes& req, int link) {
        // The answer is padded with zeros to 0x300000 bytes and sent on the reply kind the request
        // expects.
        fakebase::Bytes huge = base_.Answer(req);
        huge.resize(0x300000, 0);
        base_.Send(link, fakebase::FakeBase::ReplyKind(req), huge);
        return true;
    });
    ErrRec err;
    EXPECT_EQ(0, Open(&err));
    EXPECT_EQ(0x6EB1u, err.ErrCode);
    EXPECT_NE(0u, err.SubErrCode);
    EXPECT_EQ(0u, JOBAPI_QueuedReplies());
    // After this failure the links must come back up and a normal open must succeed.
    base_.Intercept(nullptr);
    ASSERT_TRUE(LinksUp());
    const int32_t file = Open(&err);
    EXPECT_EQ(0x01000000, file) << std::hex << err.ErrCode << " " << err.SubErrCode;
    ASSERT_EQ(1, kncjob::KncJobClose(file, &err));
}

// A block read of the open job through the job-access layer's entry points,
// answered as the base answers it. A failure that says the job source is gone
// makes the source lost: the next read answers the same failure at once,
// without a request. Any other failure leaves the next read to the base.
TEST_F(KdmFakeBaseTest, OnlyAFailureThatSaysTheSourceIsGoneLosesIt)
{
    // Builds an interceptor that answers each request with RelayFailure carrying the given code,
    // on the request's reply kind.
    auto relay = [this](uint32_t code) {
        return [this, code](const fakebase::Bytes& req, int link) {
            base_.Send(link, fakebase::FakeBase::ReplyKind(req), kdmtest::RelayFailure(req, code));
            return true;
        };
    };
    // Each row pairs how the base handles the read with the codes the caller must see and whether
    // the source is then lost.
    const struct {
        const char* what;
        std::function<bool(const fakebase::Bytes&, int)> base;  // null: the fake's own answer
        const char* block;
        uint32_t errCode, subErrCode;  // subErrCode 1: any but 0
        bool gone;
    } cases[] = {
        {"the relay lost its log-on while the read waited", relay(0x6184), "COORDINATE", 0x6EB1, 0x6184, true},
        {"the relay is not logged on", relay(0x6186), "COORDINATE", 0x6EB1, 0x6186, true},
        {"the relay has 255 requests pending", relay(0x6187), "COORDINATE", 0x6EB1, 0x6187, false},
        {"the links fail under the read",
         [this](const fakebase::Bytes&, int) {
             base_.DropLinks();
             return true;
         },
         "COORDINATE", 0x6EB1, 1, true},
        {"the job server after the relay's new log-on",
         [this](const fakebase::Bytes&, int) {
             // Returning false after NewLogon leaves the answer to the base, as the null row does.
             base_.NewLogon();
             return false;
         },
         "COORDINATE", 0x6EB0, 0, true},
        {"the job server lacks the block", nullptr, "NO-SUCH-BLOCK", 0x6EC1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LinksUp());
        // Each row starts with no lost source and a fresh reply cache, so nothing carries over
        // from the row before.
        KncJobForgetLost();
        kdm::BeginReplyCache();  // a check of its own: no block is kept from the rows before
        const zep::host::JobHeader& h = Job().job;
        ErrRec err;
        int32_t file = 0, key = 0;
        ASSERT_EQ(1, KncJobOpen(0, 2, 1, h.name.c_str(), h.revision.c_str(), 1, "", &file, &err))
            << std::hex << err.ErrCode;
        base_.Intercept(c.base);
        // Only this read goes through the row's interceptor. It must fail, and the codes then show
        // which case was met.
        EXPECT_EQ(0, KncJobReadBlock(file, 9, c.block, "", &key, &err));
        base_.Intercept(nullptr);
        EXPECT_EQ(c.errCode, err.ErrCode);
        if (c.subErrCode == 1) EXPECT_NE(0u, err.SubErrCode);
        else EXPECT_EQ(c.subErrCode, err.SubErrCode);
        EXPECT_EQ(c.gone, KncJobSourceLost());
        ASSERT_TRUE(LinksUp());
        // The base's request count before the second read separates the two outcomes. A lost
        // source answers the same codes with no new request; otherwise exactly one request goes
        // out and the COORDINATE read succeeds.
        const int asked = base_.Requests();
        ErrRec next;
        EXPECT_EQ(c.gone ? 0 : 1, KncJobReadBlock(file, 9, "COORDINATE", "", &key, &next));
        EXPECT_EQ(c.gone ? asked : asked + 1, base_.Requests());
        if (c.gone) {
            EXPECT_EQ(err.ErrCode, next.ErrCode);
            EXPECT_EQ(err.SubErrCode, next.SubErrCode);
        }
        KncJobClose(file, &err);
        // After every row, no read area may remain in use.
        EXPECT_EQ(0u, KDMAPI_ReadAreaStateForTest().inUse);
    }
    KncJobForgetLost();
}

// The link refuses a request whose length is not its chain's (an argument
// error) before anything is sent: the queue answers the link's code.
TEST_F(KdmFakeBaseTest, TheLinkRefusesAWrongLengthAsAnArgumentError)
{
    // The chain holds 64 bytes but 65 is given. The refusal must come before sending, so the
    // base's request count stays unchanged.
    MsgBlock* chain = kdmtest::Chain(kdmtest::Bytes(64, 0));
    ASSERT_NE(nullptr, chain);
    const int asked = base_.Requests();
    MsgBlock* reply = nullptr;
    ErrRec err;
    EXPECT_EQ(0, JOBAPI_SendWait(chain, 65, &reply, &err));
    EXPECT_EQ(BMCC_E_PARAM, err.ErrCode);
    EXPECT_EQ(nullptr, reply);
    EXPECT_EQ(asked, base_.Requests());
}

// A job whose block is larger than a reply the checker can receive: the
// server refuses it with 0xB4.
class KdmFakeBaseLargeBlockTest : public KdmFakeBaseTest {
protected:
    // Writes a one-block job whose single ID value is 3,100,000 characters long into the install
    // tree and loads it into the base. Prepare then still loads the example as well.
    void SetUp() override
    {
        const std::filesystem::path job = tree_.Root() / "large.json";
        std::ofstream(job) << R"({"job": {"name": "LARGE", "revision": "A", "model": "M"}, "blocks": [)"
                           << R"({"kind": 9, "name": "COORDINATE", "sections": {"COORDINATE.TOP.PLACEMENT": [{"ID": ")"
                           << std::string(3100000, '7') << R"("}]}}]})";
        std::string error;
        ASSERT_TRUE(base_.Load(job.string(), error)) << error;
        Prepare(10);
    }
};

// A read of the large block must fail with 0x6EB4, both through the module's entry points and
// through the job-access layer.
TEST_F(KdmFakeBaseLargeBlockTest, TheServersTooLargeReachesTheCallerAs6EB4)
{
    ErrRec err;
    int32_t file = 0;
    ASSERT_EQ(1, kncjob::KncJobOpen(0, 2, 1, "LARGE", "A", 1, "", &file, &err)) << std::hex << err.ErrCode;
    int32_t key = 0;
    EXPECT_EQ(0, kncjob::KncJobReadBlock(file, 9, "COORDINATE", "", &key, &err));
    EXPECT_EQ(0x6EB4u, err.ErrCode);
    ASSERT_EQ(1, kncjob::KncJobClose(file, &err));
    // Through the job-access layer as the units read.
    JobAccessReset();
    SetJobSource(0, JOB_SOURCE_SERVER);
    int32_t job = 0;
    ASSERT_EQ(1, JobIfOpen(0, 2, 1, "LARGE", "A", 1, "", &job, &err, 0)) << std::hex << err.ErrCode;
    EXPECT_EQ(0, JobIfReadBlock(job, 9, "COORDINATE", "", &key, &err));
    EXPECT_EQ(0x6EB4u, err.ErrCode);
    EXPECT_EQ(1, JobIfClose(job, &err));
    JobAccessReset();
}

// Needs no fixture; it brings the OS layer up itself. A range of 956 to 958 holds three flags and
// 958 to 958 holds one; both are refused with 0x70000002. 956 to 957 holds two and is accepted.
TEST(JobApiQueues, TheFlagRangeMustHoldTwoFlags)
{
    PlatformSetVariant(kPlatformChecker);
    OSShutdown();
    ErrRec err;
    ASSERT_EQ(1, OSInitialize(&err, 0));
    EXPECT_EQ(0, JOBAPI_Init(956, 958, &err));
    EXPECT_EQ(0x70000002u, err.ErrCode);
    EXPECT_EQ(0, LINEAPI_Init(958, 958, &err));
    EXPECT_EQ(0x70000002u, err.ErrCode);
    EXPECT_EQ(1, JOBAPI_Init(956, 957, &err));
    OSShutdown();
}

}  // namespace
