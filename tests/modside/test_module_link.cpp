// The module side of the link (BMCC_M, keep-alive, announce, COMAPIM and the
// request-queue callbacks) against test listeners playing the base.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BmccModule.h"
#include "CVzbZepModule.h"
#include "ComapiModule.h"
#include "InstallTree.h"
#include "JobApi.h"
#include "JobApiQueues.h"
#include "LinkPeer.h"
#include "ModuleIdRegister.h"
#include "ThreadCount.h"
#include "link/Bmcp.h"
#include "link/Comapi.h"
#include "link/CommSocket.h"
#include "link/MachineIo.h"
#include "win/Win.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"
#include "zep/TrsTrace.h"

namespace {

namespace fs = std::filesystem;
using namespace linkpeer;

// Counts the entries of a directory. Tests only compare one call against another, so any fixed
// share the iteration itself adds cancels out.
int CountEntries(const char* dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}
using threadcount::Threads;
int Fds() { return CountEntries("/proc/self/fd"); }

uint32_t FreeBlocks(uint16_t pool)
{
    // The state is value-initialized, so if the call writes nothing the free count reads 0.
    CmmPoolState s{};
    CMM_GetPoolState(pool, &s);
    return s.freeCount;
}

std::string SysLog()
{
    // Takes the trace syslog buffer only up to its current offset, so tests can search the lines
    // written so far with find.
    return std::string(reinterpret_cast<const char*>(TRS_SysLogBuffer()), TRS_SysLogOffset());
}

void SysLogOn()
{
    // An argv-style command; the count 3 passed below must match the three strings.
    const char* argv[] = {"trs", "-so", "on"};
    TRS_Command(3, argv);
}

// A command-API message of the base: header (big-endian) and data.
Bytes Command(uint8_t type, uint32_t code, uint32_t requestId, const Bytes& data, uint32_t length = 0xFFFFFFFF)
{
    // The header is 60 bytes: a 4-byte lead with the request type in its second byte, a 16-byte
    // destination, a 16-byte source, then six big-endian words (4 + 16 + 16 + 24 = 60).
    Bytes m = {0x40, type, 0, 0};
    // The answer in CommandWithoutApplicationIsAnswered carries these two addresses swapped.
    const Bytes dest = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes src = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Append(m, dest);
    Append(m, src);
    // Pushes the most significant byte first, so 0x11223344 becomes 11 22 33 44.
    auto be = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) m.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    be(0x11223344);  // routing word
    be(code);
    be(requestId);
    be(0);
    be(0);
    // The default 0xFFFFFFFF means the data's own size. Any other value lets a test claim a length
    // the data does not have, as in the case of 11 with 10 bytes.
    be(length == 0xFFFFFFFF ? static_cast<uint32_t>(data.size()) : length);
    Append(m, data);
    return m;
}

// The first word comes from Words, then the data is padded with 0xAB to size. Sizes other than the
// default build the 40- and 42-byte cases that BadRouteThreeDataIsReleased expects to be refused.
Bytes BaseInfo(uint32_t first, size_t size = COMAPI_BASE_INFO_SIZE)
{
    Bytes d = Words({first});
    d.resize(size, 0xAB);
    return Command(130, COMAPI_BASE_INFO, 0, d);
}

class ModuleLinkTest : public ::testing::Test {
protected:
    // Scale 100 puts the first keep-alive, 60 s unscaled, at 0.6 s. QuietLinkTest's scale of 10
    // puts it at 6 s.
    void SetUp() override { Prepare(100); }
    void Prepare(uint32_t scale)
    {
        // PortOf reads the port each listener got. That port is written into ZepBase.ini before
        // the module starts, so the module connects to these two listeners as link 0 and link 1.
        listen_[0] = Listen(0);
        listen_[1] = Listen(0);
        ASSERT_GE(listen_[0], 0);
        ASSERT_GE(listen_[1], 0);
        testhost::InstallTree::Write(tree_.ClientIni() / "ZepBase.ini",
                                     "[ZEPBASE]\nPortNumber0=" + std::to_string(PortOf(listen_[0])) +
                                         "\nPortNumber1=" + std::to_string(PortOf(listen_[1])) + "\n");
        CommResetForTest();
        win::SetTimeScaleForTest(scale);
        PlatformSetVariant(kPlatformChecker);
        // Shuts down any OS state left from an earlier test before initializing afresh.
        OSShutdown();
        ErrRec err;
        ASSERT_EQ(1, OSInitialize(&err, 0));
        // The baseline is taken after OSInitialize, so the OS's own threads count in it. Tests
        // compare Threads() against it after Stop.
        threads_ = threadcount::Baseline();
    }
    void TearDown() override
    {
        // The module is deleted first, while the listeners and the OS it uses still exist.
        Stop();
        for (int& s : listen_)
            if (s >= 0) close(s);
        OSShutdown();
        win::SetTimeScaleForTest(0);
    }

    // Starts the module side and takes both links.
    void Start()
    {
        // The pointer is not kept. The instance is reached through GetInstance and freed by Stop.
        new CVzbZepModule();
        ErrRec rec;
        ASSERT_EQ(1, CVzbZepModule::GetInstance()->Start(&rec)) << std::hex << rec.ErrCode;
        AcceptBoth();
    }
    void AcceptBoth()
    {
        for (int link = 0; link < 2; ++link) {
            peer_[link] = AcceptWithin(listen_[link]);
            ASSERT_GE(peer_[link], 0) << link;
        }
        // Both routes of kinds 0 and 1 must read 0 before a test goes on, so no test races the
        // link setup.
        ASSERT_TRUE(Eventually([] { return RouteBits(0) == 0 && RouteBits(1) == 0; }));
    }
    void Stop()
    {
        delete CVzbZepModule::GetInstance();
        for (int& s : peer_)
            if (s >= 0) close(s), s = -1;
    }
    static uint32_t RouteBits(uint32_t kind)
    {
        // Starts all ones so that a call which writes nothing cannot pass for "no bits set".
        uint32_t bits = 0xFFFFFFFF;
        BMCC_ReadPresentErr(0, kind, 0, &bits, nullptr);
        return bits;
    }
    // Reads the two announces (either link may connect first; both go on link 0).
    void TakeAnnounces()
    {
        const Bytes announce = Words({8, 0, 2, 1, 15, 1, 1, 0xFFFFFFFF});
        // Next is used rather than ReadFrame so a keep-alive falling between the two announces is
        // echoed and skipped.
        for (int i = 0; i < 2; ++i) ASSERT_EQ(announce, Next(0)) << i;
    }
    // The next frame of a link other than a keep-alive (those are echoed).
    Bytes Next(int link)
    {
        for (;;) {
            Bytes f = ReadFrame(peer_[link]);
            // A keep-alive is a 28-byte frame whose word at offset 8, the link, is 0 or 1. For {4,
            // 0, 1, 1, 15, 2, 0xFFFFFFFF} the link is 1 and bytes 20–23 hold the count 2, echoed
            // as Frame(1, {2}). The 32-byte announce is returned, not swallowed.
            if (f.size() != 28 || Le32(f, 8) > 1) return f;
            SendBytes(peer_[link], Frame(Le32(f, 8), Bytes(f.begin() + 20, f.begin() + 24)));
        }
    }
    // Sends a command of type 128 and reads link 0's next frame.
    Bytes Ask(uint32_t code, uint32_t requestId)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function and this
        // one returns the frame.
        EXPECT_TRUE(SendBytes(peer_[0], Frame(3, Command(128, code, requestId, {}))));
        return Next(0);
    }

    // The install tree whose client ini directory receives ZepBase.ini.
    testhost::InstallTree tree_;
    // -1 marks an unopened socket, so TearDown closes only real ones.
    int listen_[2] = {-1, -1};
    int peer_[2] = {-1, -1};
    int threads_ = 0;
};

// Pool counts are compared while no keep-alive is under way (the first comes
// after 6 s here).
class QuietLinkTest : public ModuleLinkTest {
protected:
    void SetUp() override { Prepare(10); }
};

TEST_F(ModuleLinkTest, AnnouncesItselfAfterEachConnect)
{
    Start();
    TakeAnnounces();
    // 0x82000000 is the register word that DecodeModuleId turns into module 1 and side 1, matching
    // the two checks below.
    EXPECT_EQ(0x82000000u, ModuleIdRegister());
    EXPECT_EQ(1u, BMCC_OwnModule());
    EXPECT_EQ(1u, BMCC_OwnSide());
}

TEST_F(ModuleLinkTest, UnansweredKeepAlivesRebuildLink0ThenLink1)
{
    Start();
    TakeAnnounces();
    // The first keep-alive, on link 0, after 60 s (scaled).
    EXPECT_EQ(Words({4, 0, 0, 1, 15, 1, 0xFFFFFFFF}), ReadFrame(peer_[0]));
    ASSERT_TRUE(ClosedByPeer(peer_[0]));
    const auto closed0 = std::chrono::steady_clock::now();
    close(peer_[0]);
    peer_[0] = AcceptWithin(listen_[0]);
    ASSERT_GE(peer_[0], 0);
    // The next one goes on link 1 with the next count; unanswered, link 1 goes too.
    EXPECT_EQ(Words({4, 0, 1, 1, 15, 2, 0xFFFFFFFF}), ReadFrame(peer_[1]));
    ASSERT_TRUE(ClosedByPeer(peer_[1]));
    // Link 1's drop must come after link 0's.
    EXPECT_GT(std::chrono::steady_clock::now(), closed0);
    close(peer_[1]);
    peer_[1] = AcceptWithin(listen_[1]);
    ASSERT_GE(peer_[1], 0);
}

TEST_F(ModuleLinkTest, EchoedKeepAlivesKeepBothLinks)
{
    Start();
    TakeAnnounces();
    for (uint32_t count = 1; count <= 4; ++count) {
        // Keep-alives alternate links: counts 1 and 3 go on link 0, counts 2 and 4 on link 1.
        const int link = (count - 1) % 2;
        Bytes f = ReadFrame(peer_[link]);
        ASSERT_EQ(Words({4, 0, static_cast<uint32_t>(link), 1, 15, count, 0xFFFFFFFF}), f) << count;
        // The echo carries the count back on the same link, the same form Next uses.
        ASSERT_TRUE(SendBytes(peer_[link], Frame(static_cast<uint32_t>(link), Words({count}))));
    }
    // Still the same connections: no link went down.
    EXPECT_EQ(0u, RouteBits(0));
    EXPECT_EQ(0u, RouteBits(1));
    BmcpDevStatus st{};
    ASSERT_EQ(1, Dev_StatusRead(1, 0, &st));
    EXPECT_EQ(1u, st.sndStatus);
}

TEST_F(ModuleLinkTest, BaseInformationIsTakenSilently)
{
    Start();
    TakeAnnounces();
    SysLogOn();
    uint32_t v = 0;
    ErrRec rec;
    // Before any base information arrives, selector 1 fails with COMAPIM_E_NOT_LEARNED.
    EXPECT_EQ(0, COMAPIM_GetLinkInfo(1, &v, &rec));
    EXPECT_EQ(COMAPIM_E_NOT_LEARNED, rec.ErrCode);
    ASSERT_TRUE(SendBytes(peer_[0], Frame(3, BaseInfo(5))));
    // Reception runs in the module's own tasks, so the value is polled.
    ASSERT_TRUE(Eventually([&] { return COMAPIM_GetLinkInfo(1, &v, &rec) == 1; }));
    EXPECT_EQ(5u, v);
    ASSERT_TRUE(SendBytes(peer_[0], Frame(3, BaseInfo(7))));
    uint8_t info[COMAPI_BASE_INFO_SIZE] = {};
    // COMAPIM_BaseInfo gives the latest bytes, while selector 1 keeps the first value learned.
    ASSERT_TRUE(Eventually([&] { return COMAPIM_BaseInfo(info) && info[0] == 7; }));
    EXPECT_EQ(1, COMAPIM_GetLinkInfo(1, &v, &rec));
    EXPECT_EQ(5u, v);  // the first one's value stays
    EXPECT_EQ(1, COMAPIM_GetLinkInfo(2, &v, &rec));
    EXPECT_EQ(1u, v);
    // Selectors 1 and 2 are read here; 3 is refused.
    EXPECT_EQ(0, COMAPIM_GetLinkInfo(3, &v, &rec));
    EXPECT_EQ(COMAPIM_E_SELECTOR, rec.ErrCode);
    EXPECT_EQ(0, COMAPIM_GetLinkInfo(1, nullptr, &rec));
    EXPECT_EQ(COMAPI_E_NO_POINTER, rec.ErrCode);
    EXPECT_EQ("", SysLog());
    // Nothing came back: the next frame on link 0 is the answer to a command.
    const Bytes answer = Ask(0x12340001, 0x00010003);
    // An answer frame is a 20-byte frame header, the 60-byte command header and 4 trailing bytes.
    ASSERT_EQ(20u + 60 + 4, answer.size());
    EXPECT_EQ(3u, Le32(answer, 8));
}

TEST_F(QuietLinkTest, CommandWithoutApplicationIsAnswered)
{
    Start();
    TakeAnnounces();
    SysLogOn();
    // Taken after the links are up, so only blocks used by this command exchange are checked.
    const uint32_t pool2 = FreeBlocks(2);
    const Bytes answer = Ask(0x12340001, 0x00010003);
    ASSERT_EQ(20u + 60 + 4, answer.size());
    // The frame header's first word is the payload length (60) and its third the route kind (3).
    EXPECT_EQ(Words({60, 0, 3, 1, COMAPI_M}), Bytes(answer.begin(), answer.begin() + 20));
    // Type 0x81 (129) is the response type, the same one BadRouteThreeDataIsReleased sends as
    // responses.
    Bytes expect = {0x40, 0x81, 0, 0};
    Append(expect, {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Append(expect, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    // The routing word, the command code and the request id come back unchanged.
    Append(expect, {0x11, 0x22, 0x33, 0x44, 0x12, 0x34, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03});
    Append(expect, {0, 0, 0x70, 0x25, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(expect, Bytes(answer.begin() + 20, answer.begin() + 80));
    EXPECT_NE(SysLog().find("[COMAPI] No AP Found(CommandCode = 0x12340001, RequestID = 0x00010003)"),
              std::string::npos)
        << SysLog();
    // As an asynchronous command: the line, no answer.
    ASSERT_TRUE(SendBytes(peer_[0], Frame(3, Command(130, 0x12340002, 0, {}))));
    const Bytes next = Ask(0x12340003, 0x00010004);
    ASSERT_EQ(20u + 60 + 4, next.size());
    // Byte 43 of the command header is the low byte of the code word, which spans bytes 40–43
    // after 4 + 16 + 16 = 36 lead bytes and the routing word. For 0x12340003 that byte is 0x03.
    EXPECT_EQ(0x03, next[20 + 43]);  // the answer to the third, not to the second
    EXPECT_NE(SysLog().find("CommandCode = 0x12340002"), std::string::npos);
    // A command of more than one block is answered with one block of 60 bytes.
    ASSERT_TRUE(SendBytes(peer_[0], Frame(3, Command(128, 0x12340004, 0x00010005, Bytes(9000, 1)))));
    const Bytes big = Next(0);
    ASSERT_EQ(20u + 60 + 4, big.size());
    // Polled, because the blocks of the 9000-byte command are freed asynchronously.
    EXPECT_TRUE(Eventually([&] { return FreeBlocks(2) == pool2; }));
}

TEST_F(QuietLinkTest, BadRouteThreeDataIsReleased)
{
    Start();
    TakeAnnounces();
    SysLogOn();
    const uint32_t pool1 = FreeBlocks(1), pool2 = FreeBlocks(2);
    struct Case {
        const char* name;
        Bytes frame;
    } cases[] = {
        {"shorter than the header", Frame(3, Bytes(59, 0x40))},
        {"length beyond the data", Frame(3, Command(128, 0x12340001, 1, Bytes(10, 0), 11))},
        {"base information of 40 bytes", Frame(3, BaseInfo(9, 40))},
        {"base information of 42 bytes", Frame(3, BaseInfo(9, 42))},
        {"response index 12", Frame(3, Command(129, 0x12340001, 0x0001000C, {}))},
        {"response generation 0", Frame(3, Command(129, 0x12340001, 0x00000003, {}))},
        {"response nobody waits for", Frame(3, Command(129, 0x12340001, 0x00010003, {}))},
        {"unknown request type", Frame(3, Command(7, 0x12340001, 0, {}))},
        {"route kind 7", Frame(7, Bytes(8, 0))},
        {"route kind 2", Frame(2, Words({1, 1}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SendBytes(peer_[0], c.frame));
        // After each bad frame, a good command must still be answered on link 0 before the pools
        // are checked.
        const Bytes answer = Ask(0x12340001, 0x00010003);  // link 0 still answers
        ASSERT_EQ(20u + 60 + 4, answer.size());
        EXPECT_TRUE(Eventually([&] { return FreeBlocks(1) == pool1 && FreeBlocks(2) == pool2; }));
    }
    uint32_t v = 0;
    ErrRec rec;
    // Neither malformed base-information case may set selector 1.
    EXPECT_EQ(0, COMAPIM_GetLinkInfo(1, &v, &rec));  // no bad base information was learned
    // The request id appears in lowercase hex in the log.
    for (const char* line : {"shorter than its header", "Base information of 40 bytes", "0x0001000c", "EXENOREQTYPE(0x07)",
                             "route kind 7 released"})
        EXPECT_NE(SysLog().find(line), std::string::npos) << line << "\n" << SysLog();
}

TEST_F(QuietLinkTest, ReplyFramesReachTheRequestQueues)
{
    Start();
    TakeAnnounces();
    const uint32_t pool1 = FreeBlocks(1), pool2 = FreeBlocks(2);
    // Route kinds 4 and 5 follow link 1 (see OneRowPerKindOnItsLink), so both replies are sent
    // from link 1's peer.
    ASSERT_TRUE(SendBytes(peer_[1], Frame(4, Bytes(100, 4))));
    ASSERT_TRUE(SendBytes(peer_[1], Frame(5, Bytes(10, 5))));
    auto isSet = [](int16_t flag) {
        uint8_t state = 0, mode = 0;
        uint32_t value = 0;
        OSGetEventFlag(static_cast<uint16_t>(flag), &state, &mode, &value, nullptr, 0);
        return state == OS_FLAG_SET;
    };
    EXPECT_TRUE(Eventually([&] { return isSet(JOBAPI_FLAG_REPLY) && isSet(LINEAPI_FLAG_REPLY); }));
    // The replies wait in their queues until a request takes them.
    EXPECT_EQ(1u, JOBAPI_QueuedReplies());
    EXPECT_EQ(1u, LINEAPI_QueuedReplies());
    MsgBlock* reply = nullptr;
    ErrRec rec;
    ASSERT_EQ(1, JOBAPI_TakeReply(&reply, &rec));
    ASSERT_NE(nullptr, reply);
    // us_size matches the 100 data bytes sent on route 4.
    EXPECT_EQ(100u, reply->us_size);
    EXPECT_EQ(1, CMM_RelMem(reply, &rec));
    ASSERT_EQ(1, LINEAPI_TakeReply(&reply, &rec));
    ASSERT_NE(nullptr, reply);
    EXPECT_EQ(10u, reply->us_size);
    EXPECT_EQ(1, CMM_RelMem(reply, &rec));
    // Both pools return to their earlier counts only after the test releases the two replies
    // itself.
    EXPECT_TRUE(Eventually([&] { return FreeBlocks(1) == pool1 && FreeBlocks(2) == pool2; }));
}

TEST_F(ModuleLinkTest, LinkDownsReachTheirRoutes)
{
    Start();
    TakeAnnounces();
    close(peer_[0]);
    peer_[0] = -1;
    // Closing link 0 must mark route 3, which follows link 0.
    ASSERT_TRUE(Eventually([] { return RouteBits(3) != 0; }));
    ErrRec rec;
    // The call succeeds, but the error code reports that nothing was waiting on the route.
    EXPECT_EQ(1, COMAPIM_LinkDown(0, 0, &rec));
    EXPECT_EQ(COMAPIM_E_NOBODY_WAITS, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
    // Link 0 comes back; routes 4 and 5 follow link 1.
    peer_[0] = AcceptWithin(listen_[0]);
    ASSERT_GE(peer_[0], 0);
    ASSERT_TRUE(Eventually([] { return RouteBits(3) == 0; }));
    // Route 4 follows link 1, so link 0's drop leaves it clear.
    EXPECT_EQ(0u, RouteBits(4));
    close(peer_[1]);
    peer_[1] = -1;
    auto isSet = [](int16_t flag) {
        uint8_t state = 0, mode = 0;
        uint32_t value = 0;
        OSGetEventFlag(static_cast<uint16_t>(flag), &state, &mode, &value, nullptr, 0);
        return state == OS_FLAG_SET;
    };
    // Dropping link 1 aborts both request queues through their flags.
    EXPECT_TRUE(Eventually([&] { return isSet(JOBAPI_FLAG_ABORT) && isSet(LINEAPI_FLAG_ABORT); }));
    uint32_t bits = 0;
    EXPECT_EQ(1, BMCC_AckLinkState(0, 4, 0, &bits, &rec));
    EXPECT_NE(0u, bits);
    MsgBlock* m = nullptr;
    ASSERT_EQ(1, CMM_GetMem(0, 1, 1, &m, &rec));
    m->us_size = 4;
    // Kind 4 is sent on link 1, which is down, so the send fails with BMCC_E_NOT_CONNECTED.
    EXPECT_EQ(0, BMCC_SendMsg(0, m, 4, 0, 4, 0, &rec));
    EXPECT_EQ(BMCC_E_NOT_CONNECTED, rec.ErrCode);
    CMM_RelMem(m, &rec);
}

TEST_F(QuietLinkTest, PeerFaultsCostTheLinkNotTheModule)
{
    Start();
    TakeAnnounces();
    const uint32_t pool1 = FreeBlocks(1), pool2 = FreeBlocks(2);
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"gone mid-header", Bytes(10, 0)},
        {"gone mid-frame", [] {
             Bytes f = Frame(3, Command(128, 0x12340001, 0x00010003, Bytes(5000, 1)));
             f.resize(3000);
             return f;
         }()},
        {"length above 0x300000", Words({0x300001, 1, 3, 0, 2})},
        {"bad footer", [] {
             Bytes f = Frame(3, Command(128, 0x12340001, 0x00010003, {}));
             // Corrupts the last trailing byte.
             f.back() = 0;
             return f;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SendBytes(peer_[0], c.bytes));
        // For the "gone" cases the peer hangs up itself. Otherwise the module must close the link
        // first, then the test closes its end.
        if (std::string(c.name).rfind("gone", 0) == 0) close(peer_[0]);
        else EXPECT_TRUE(ClosedByPeer(peer_[0]));
        if (std::string(c.name).rfind("gone", 0) != 0) close(peer_[0]);
        peer_[0] = AcceptWithin(listen_[0]);
        ASSERT_GE(peer_[0], 0);
        // A fresh announce, then the link answers again.
        EXPECT_EQ(Words({8, 0, 2, 1, 15, 1, 1, 0xFFFFFFFF}), Next(0));
        EXPECT_EQ(20u + 60 + 4, Ask(0x12340001, 0x00010003).size());
        EXPECT_TRUE(Eventually([&] { return FreeBlocks(1) == pool1 && FreeBlocks(2) == pool2; }));
    }
}

TEST_F(ModuleLinkTest, SendChecksItsArguments)
{
    Start();
    TakeAnnounces();
    MsgBlock* m = nullptr;
    ErrRec rec;
    ASSERT_EQ(1, CMM_GetMem(0, 1, 1, &m, &rec));
    m->us_size = 4;
    struct Case {
        uint32_t length, module, kind;
        int completion;
    } cases[] = {{4, 1, 3, 0}, {4, 0, 6, 0}, {5, 0, 3, 0}, {4, 0, 3, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(0, BMCC_SendMsg(0, m, c.length, c.module, c.kind, c.completion, &rec));
        EXPECT_EQ(BMCC_E_PARAM, rec.ErrCode);
    }
    CMM_RelMem(m, &rec);
    // Kind 6 lies past the six route kinds 0–5.
    EXPECT_EQ(0, BMCC_ReadPresentErr(0, 6, 0, nullptr, &rec));
    EXPECT_EQ(0, BMCC_AckLinkState(0, 3, 1, nullptr, &rec));
}

TEST_F(ModuleLinkTest, StartAndStopRepeatLeavingNoThreadOrDescriptor)
{
    // Taken once before the loop, so a descriptor leaked in any of the three runs shows up.
    const int fds = Fds();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Start();
        TakeAnnounces();
        EXPECT_EQ(20u + 60 + 4, Ask(0x12340001, 0x00010003).size());
        Stop();
        EXPECT_TRUE(Eventually([&] { return Threads() == threads_; })) << Threads();
        EXPECT_EQ(fds, Fds());
    }
}

TEST_F(ModuleLinkTest, AFailingStartStepLeavesTheCallerGoingOn)
{
    // Every task of the start fails in turn for want of a slot: the start
    // answers 0 and the stop leaves no thread.
    for (int free = 0; free <= 6; ++free) {
        SCOPED_TRACE(free);
        std::vector<uint16_t> fillers;
        // Creates tasks until creation fails, so every task slot is taken.
        for (;;) {
            uint16_t id = 0;
            ErrRec e;
            if (!OSCreateTask(0, [](uint32_t) {}, 0, 98, 0, &id, &e, 0)) break;
            fillers.push_back(id);
        }
        // Frees 0 to 6 slots, so each start step in turn is the first to find no slot.
        for (int i = 0; i < free; ++i) {
            OSDeleteTask(static_cast<int16_t>(fillers.back()), nullptr, 0);
            fillers.pop_back();
        }
        new CVzbZepModule();
        ErrRec rec;
        EXPECT_EQ(0, CVzbZepModule::GetInstance()->Start(&rec));
        EXPECT_EQ(0x3003u, rec.ErrCode);
        delete CVzbZepModule::GetInstance();
        for (uint16_t id : fillers) {
            // The serial is read before deletion so the task's end can still be awaited.
            const uint64_t serial = OSTaskSerial(static_cast<int16_t>(id));
            OSDeleteTask(static_cast<int16_t>(id), nullptr, 0);
            EXPECT_TRUE(OSWaitTaskEnded(serial, 10000));
        }
        EXPECT_TRUE(Eventually([&] { return Threads() == threads_; })) << Threads() << " " << threads_;
        // The listeners may have taken a connection before the failure.
        for (int link = 0; link < 2; ++link) {
            // A timeout of 0 only takes a connection that is already pending.
            int s = AcceptWithin(listen_[link], 0);
            if (s >= 0) close(s);
        }
    }
    // After all the failed starts, a normal start and announce must still work.
    Start();
    TakeAnnounces();
}

TEST(ModuleRoutes, OneRowPerKindOnItsLink)
{
    // Kinds 0, 2, 3 follow link 0 and 1, 4, 5 link 1; kind 5 is sent on link 0.
    struct Want {
        uint32_t send, follows;
        bool down;
    } const want[BMCC_ROUTE_KINDS] = {{0, 0, false}, {1, 1, false}, {0, 0, false},
                                       {0, 0, true},  {1, 1, true},  {0, 1, true}};
    ASSERT_EQ(BMCC_ROUTE_KINDS, BMCC_ModuleRoutes().size());
    for (uint32_t k = 0; k < BMCC_ROUTE_KINDS; ++k) {
        const BmccModuleRoute& r = BMCC_ModuleRoutes()[k];
        EXPECT_EQ(k, r.kind);
        EXPECT_EQ(want[k].send, r.sendLink) << k;
        EXPECT_EQ(want[k].follows, r.followsLink) << k;
        EXPECT_EQ(want[k].down, r.down != nullptr) << k;
        EXPECT_NE(nullptr, r.receiver) << k;
    }
}

TEST(ModuleIdRegisterInit, UnknownCodesFailTheLinkStart)
{
    PlatformSetVariant(kPlatformChecker);
    OSShutdown();
    ErrRec err;
    ASSERT_EQ(1, OSInitialize(&err, 0));
    // Points the module-id read at the module IO area.
    UseModuleIoArea();
    const int threads = threadcount::Baseline();
    // Both words are rejected by DecodeModuleId: the first has no side, the second has module code
    // 9.
    const uint32_t words[] = {0x02000000, 0x02400000};
    for (uint32_t word : words) {
        uint32_t module = 0, side = 0;
        EXPECT_EQ(0, DecodeModuleId(word, &module, &side));
        // Makes the rejected word the register BMCC_Init reads. The init must then fail without
        // leaving a thread.
        MachineIoUseArea(&word, 1);
        EXPECT_EQ(0, BMCC_Init(20, &err)) << std::hex << word;
        EXPECT_EQ(threads, Threads());
        // Restores the normal area before the next word.
        UseModuleIoArea();
    }
    OSShutdown();
}

}  // namespace
