// The client form of the link protocol (the module side's) with a test upper
// layer against test listeners on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Eventually.h"
#include "InstallTree.h"
#include "link/Bmcp.h"
#include "link/CommSocket.h"
#include "link/LinkMailbox.h"
#include "win/Win.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/LoopbackPort.h"
#include "zep/Platform.h"

namespace {

// The lock number guarding the mailboxes; SetUp creates that lock object before the link starts.
constexpr int16_t kBoxLock = 600;
LinkMailboxes g_boxes(kBoxLock);
std::mutex g_mu;
// Indexed by link & 1, one list each for link 0 and link 1.
std::vector<uint32_t> g_states[2];     // notifications per link
std::vector<uint32_t> g_dispatched;    // route kinds of frames handed up

// Records the frame's header word 5 with the module number in the high 16 bits, then frees the
// block. Module 1 and word 4 give 0x10004, as FramesBothWays expects.
int Dispatch(int16_t, MsgBlock* msg, uint32_t module, ErrRec* err)
{
    {
        std::lock_guard<std::mutex> lk(g_mu);
        g_dispatched.push_back(msg->HdrWord(5) | (module << 16));
    }
    return CMM_RelMem(msg, err);
}
void StateChange(uint32_t, uint32_t link, int, uint32_t bits)
{
    std::lock_guard<std::mutex> lk(g_mu);
    // The tests see 0 when a link connects and BMCP_NOTIFY_RECV_NG when it is lost.
    g_states[link & 1].push_back(bits);
}
// These adapters let the link layer use the shared g_boxes; each ignores the error record.
int Create(uint32_t* i, ErrRec*) { return g_boxes.Create(i); }
int PutBox(uint32_t i, MsgBlock* m, ErrRec*) { return g_boxes.Put(i, m); }
int GetBox(uint32_t i, MsgBlock** m, ErrRec*) { return g_boxes.Get(i, m); }

std::vector<uint32_t> States(int link)
{
    std::lock_guard<std::mutex> lk(g_mu);
    return g_states[link];
}

using zeptest::Eventually;

int Listen(uint16_t port)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // SO_REUSEADDR allows binding the fixture's reserved ports while earlier sockets on them may
    // still be in TIME_WAIT.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 4) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// Polls first, so a client that never connects fails the wait after ms instead of blocking in
// accept.
int AcceptWithin(int listener, int ms = 10000)
{
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return -1;
    return accept(listener, nullptr, nullptr);
}

// Each word is written little-endian, so {8} becomes 08 00 00 00.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> b;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return b;
}

bool SendBytes(int s, const std::vector<uint8_t>& b)
{
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE.
    return send(s, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size());
}

bool ClosedByPeer(int s, int ms = 10000)
{
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char c;
    // True on an orderly close (recv gives 0) or an error. Data arriving instead, or a time-out,
    // gives false.
    return recv(s, &c, 1, 0) <= 0;
}

class ClientLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client ini names the two reserved ports the test listens on.
        tree_.Write(tree_.ClientIni() / "ZepBase.ini", "[ZEPBASE]\nPortNumber0=" + std::to_string(port0_) +
                                                           "\nPortNumber1=" + std::to_string(port1_) + "\n");
        CommResetForTest();
        ErrRec err;
        ASSERT_EQ(1, CommStartup(&err));
        win::SetTimeScaleForTest(100);  // the 1 s retry becomes 10 ms
        PlatformSetVariant(kPlatformChecker);
        OSShutdown();
        ASSERT_EQ(1, OSInitialize(&err, 0));
        ASSERT_EQ(1, CMM_Init_Mem(&err));
        ASSERT_EQ(1, OSCreateLockObject(kBoxLock, kBoxLock, &err, 0));
        g_boxes.Clear();
        for (auto& s : g_states) s.clear();
        g_dispatched.clear();
        BmcpSide side{};
        // The module side: a client that connects out and retries every retryMs, scaled down by
        // the time scale.
        side.server = false;
        side.retryMs = 1000;
        side.maxLength = BMCP_MODULE_MAX_LENGTH;
        side.traceNo = 14;
        side.downBase = 0xB0000;
        side.dispatch = Dispatch;
        side.linkStateChange = StateChange;
        side.createMailbox = Create;
        side.putMailbox = PutBox;
        side.getMailbox = GetBox;
        ASSERT_EQ(1, BMCP_SetUp(side, 1, 2, &err));
        // Only this flag lets the link start connecting, so it is set after every mailbox, lock
        // and callback is in place.
        ASSERT_EQ(1, OSSetEventFlag(100, BMCP_FLAG_START, 0, OS_FLAG_OR, &err, 0));
    }
    void TearDown() override
    {
        // Sockets are closed before OSShutdown.
        for (int s : {l0_, l1_, s0_, s1_})
            if (s >= 0) close(s);
        OSShutdown();
        BMCP_ResetForTest();
        PlatformSetVariant(kPlatformBase);
        win::SetTimeScaleForTest(0);
        CommResetForTest();
    }
    // Listens on both ports and takes both connections.
    void Accept()
    {
        l0_ = Listen(port0_);
        l1_ = Listen(port1_);
        ASSERT_GE(l0_, 0);
        ASSERT_GE(l1_, 0);
        s0_ = AcceptWithin(l0_);
        s1_ = AcceptWithin(l1_);
        ASSERT_GE(s0_, 0);
        ASSERT_GE(s1_, 0);
        ASSERT_TRUE(Eventually([] { return !States(0).empty() && !States(1).empty(); }));
    }

    testhost::InstallTree tree_;
    zep::LoopbackPortHold hold0_, hold1_;
    // Member order matters here: hold0_ and hold1_ are declared before these ports, so they
    // already exist when Port is read.
    uint16_t port0_ = hold0_.Port(), port1_ = hold1_.Port();
    int l0_ = -1, l1_ = -1, s0_ = -1, s1_ = -1;
};

}  // namespace

TEST(LinkSetUp, TwoLinksAModuleOnly)
{
    ErrRec err;
    // The fixture passes 2 in this position and is accepted; 3 is refused with BMCP_E_LINKS.
    EXPECT_EQ(0, BMCP_SetUp(BmcpSide{}, 1, 3, &err));
    EXPECT_EQ(BMCP_E_LINKS, err.ErrCode);
}

TEST_F(ClientLinkTest, RefusedConnectsAreTriedAgain)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // nobody listens yet
    EXPECT_TRUE(States(0).empty());
    Accept();
    // Refused connects leave no notification; each link reports exactly one 0 once accepted.
    EXPECT_EQ(std::vector<uint32_t>{0}, States(0));
    EXPECT_EQ(std::vector<uint32_t>{0}, States(1));
}

TEST_F(ClientLinkTest, FramesBothWays)
{
    Accept();
    ASSERT_TRUE(SendBytes(s1_, Words({8, 1, 4, 0, 3, 1, 2, 0xFFFFFFFFu})));
    ASSERT_TRUE(Eventually([] {
        std::lock_guard<std::mutex> lk(g_mu);
        return !g_dispatched.empty();
    }));
    EXPECT_EQ((1u << 16) | 4u, g_dispatched[0]);

    MsgBlock* m = nullptr;
    ErrRec err;
    ASSERT_EQ(1, CMM_GetMem(1, 1, 1, &m, &err));
    m->us_size = 4;
    zep::PutLe32(m->pst_data, 0x11223344);
    const auto header = Words({4, 0, 0, 1, 15});
    std::copy(header.begin(), header.end(), m->LinkFrameHeader());
    // With completion requested, the block comes back to the caller, which is why the test frees
    // it. The 28 bytes on s0_ are the 20-byte header, 4 data bytes and the FFFFFFFF end word.
    ASSERT_EQ(1, BMCP_Send(m, 1, 0, 1, 1, &err));  // with completion: back to the caller
    uint8_t got[28];
    ASSERT_EQ(28, recv(s0_, got, sizeof got, MSG_WAITALL));
    EXPECT_EQ(Words({4, 0, 0, 1, 15, 0x11223344, 0xFFFFFFFFu}), std::vector<uint8_t>(got, got + 28));
    EXPECT_EQ(1, CMM_RelMem(m, &err));
    EXPECT_EQ(0, BMCP_Send(m, 2, 0, 0, 0, &err));  // no such module
    EXPECT_EQ(BMCP_E_NOT_CONNECTED, err.ErrCode);
}

TEST_F(ClientLinkTest, ClosedLinkIsConnectedAgain)
{
    Accept();
    // Closing the server side makes link 1 report BMCP_NOTIFY_RECV_NG and then 0 after it connects
    // again. Link 0 is untouched.
    close(s1_);
    s1_ = AcceptWithin(l1_);
    EXPECT_GE(s1_, 0);
    EXPECT_TRUE(Eventually([] { return States(1).size() == 3; }));
    EXPECT_EQ((std::vector<uint32_t>{0, BMCP_NOTIFY_RECV_NG, 0}), States(1));
    EXPECT_EQ(std::vector<uint32_t>{0}, States(0));
}

TEST_F(ClientLinkTest, OverlongHeaderFailsTheLink)
{
    Accept();
    // 0x300001 is over the largest length; 3,072,001 needs a 751st large block.
    for (uint32_t length : {0x300001u, 3072001u}) {
        SCOPED_TRACE(length);
        const size_t before = States(0).size();
        ASSERT_TRUE(SendBytes(s0_, Words({length, 1, 3, 0, 3})));
        EXPECT_TRUE(ClosedByPeer(s0_));
        close(s0_);
        s0_ = AcceptWithin(l0_);
        ASSERT_GE(s0_, 0);
        // Each refused header costs the link its connection and brings it back, so two
        // notifications are added per round.
        EXPECT_TRUE(Eventually([&] { return States(0).size() == before + 2; }));
    }
    CmmPoolState st{};
    CMM_GetPoolState(2, &st);
    // Every block in pool 2 must be free again, so the refused frames left nothing allocated.
    EXPECT_EQ(st.blocks, st.freeCount);
}
