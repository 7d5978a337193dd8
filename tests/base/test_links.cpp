// The base side of the module links in process, with raw sockets as module 1.
#include "LinkFixture.h"

#include "BaseModules.h"

using linktest::Bytes;
using linktest::Cat;
using linktest::Client;
using linktest::Eventually;
using linktest::Words;

namespace {

// A route-3 user that counts its notifications and, when asked, acknowledges.
std::atomic<int> g_downs{0}, g_ups{0};
// Holds the bits that the last acknowledgement made inside CountDown returned, so a test can check
// why the link went down.
std::atomic<uint32_t> g_downBits{0};
// When false, CountDown only counts and leaves the down unacknowledged.
std::atomic<bool> g_acks{true};

// Counts a link down and, if g_acks is set, acknowledges it at once through BMCC_AckLinkState for
// route 3 with the module it was given, keeping the returned bits (BMCC_RECV_NG after a bad
// footer, BMCC_HEALTHCHECK_NG after silence).
int CountDown(int16_t, uint32_t module, ErrRec* err)
{
    ++g_downs;
    if (g_acks) {
        uint32_t bits = 0;
        BMCC_AckLinkState(3, 3, module, &bits, err);
        g_downBits = bits;
    }
    return 1;
}
int CountUp(int16_t, uint32_t, ErrRec*)
{
    ++g_ups;
    return 1;
}

// Zeroes the counters and installs route user 3 with its down and up pointing here; each test that
// uses it calls it before StartBase, so the first up is counted.
void UseCountingUser(bool acks)
{
    g_downs = 0;
    g_ups = 0;
    g_downBits = 0;
    g_acks = acks;
    // A copy of the installed entry, so its kind, links and receiver stay as they are and only the
    // two handlers change.
    BmccRouteUser u = BMCC_RouteUsers()[3];
    u.down = CountDown;
    u.up = CountUp;
    BMCC_SetRouteUserForTest(u);
}

}  // namespace

TEST(RouteUsers, TableFollowsTheLinks)
{
    // Row k is route kind k; for example, kind 4 sends on and follows link 1 with a down handler
    // only, while kind 5 sends on link 1 but follows link 0 and has both handlers.
    struct {
        uint32_t sendLink, followsLink;
        bool down, up;
    } const expected[] = {
        {0, 0, false, false}, {1, 1, false, false}, {0, 0, false, false},
        {0, 0, true, true},   {1, 1, true, false},  {1, 0, true, true},
    };
    auto users = BMCC_RouteUsers();
    ASSERT_EQ(6u, users.size());
    for (uint32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(k, users[k].kind);
        EXPECT_EQ(expected[k].sendLink, users[k].sendLink);
        EXPECT_EQ(expected[k].followsLink, users[k].followsLink);
        EXPECT_NE(nullptr, users[k].receiver);
        EXPECT_EQ(expected[k].down, users[k].down != nullptr);
        EXPECT_EQ(expected[k].up, users[k].up != nullptr);
    }
}

// Each frame is five 32-bit header words (the data length, the call's fourth and fifth arguments,
// 0, the first argument), the data padded with zeros to a multiple of 4, then the footer
// 0xFFFFFFFF: 3 bytes take one pad byte, 4 take none, and no data gives 24 bytes.
TEST_F(LinkTest, FramesAsWritten)
{
    StartBase();
    Client c;
    ASSERT_TRUE(Link(c, 0));
    struct {
        Bytes data;
        Bytes wire;
    } const cases[] = {
        {{0xAA, 0xBB, 0xCC}, Cat(Words({3, 1, 3, 0, 6}), {0xAA, 0xBB, 0xCC, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {{1, 2, 3, 4}, Cat(Words({4, 1, 3, 0, 6}), {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF})},
        {{}, Words({0, 1, 3, 0, 6, 0xFFFFFFFFu})},
    };
    for (const auto& k : cases) {
        ErrRec err;
        MsgBlock* m = Chain(k.data, 6);
        ASSERT_EQ(1, BMCC_SendMsg(6, m, static_cast<uint32_t>(k.data.size()), 1, 3, 0, &err));
        EXPECT_EQ(k.wire, c.Read(k.wire.size()));
    }
    // 5000 bytes in two large blocks: header and 4096, then 904, then the footer.
    Bytes big(5000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    // Sampled before Chain draws from pool 2, so the count can only come back to this value once
    // both blocks are given back.
    const uint32_t freeBefore = FreeBlocks(2);
    MsgBlock* m = Chain(big, 6);
    // The chain splits at 4096 bytes, leaving 904 bytes in the second block.
    ASSERT_NE(nullptr, m->pst_next);
    EXPECT_EQ(4096, m->us_size);
    ErrRec err;
    ASSERT_EQ(1, BMCC_SendMsg(6, m, 5000, 1, 3, 0, &err));
    // 5000 is a multiple of 4, so there is no padding: 20 header bytes, 5000 data bytes and a
    // 4-byte footer make 5024.
    EXPECT_EQ(Cat(Cat(Words({5000, 1, 3, 0, 6}), big), Words({0xFFFFFFFFu})), c.Read(5024));
    EXPECT_TRUE(Eventually([&] { return FreeBlocks(2) == freeBefore; }));  // released after the write
}

// Every refused call returns 0 and sets ErrCode: a length that differs from the chain (96 against
// 100), module 9, route kind 6 (past the six kinds) or a last argument of 2 give BMCC_E_PARAM, and
// a route whose link or module has no connection gives BMCC_E_NOT_CONNECTED.
TEST_F(LinkTest, SendChecksItsArguments)
{
    StartBase();
    ErrRec err;
    MsgBlock* m = Chain(Bytes(100, 1), 6);
    EXPECT_EQ(0, BMCC_SendMsg(6, m, 96, 1, 3, 0, &err));
    EXPECT_EQ(BMCC_E_PARAM, err.ErrCode);
    EXPECT_EQ(0, BMCC_SendMsg(6, m, 100, 9, 3, 0, &err));
    EXPECT_EQ(BMCC_E_PARAM, err.ErrCode);
    EXPECT_EQ(0, BMCC_SendMsg(6, m, 100, 1, 6, 0, &err));
    EXPECT_EQ(BMCC_E_PARAM, err.ErrCode);
    EXPECT_EQ(0, BMCC_SendMsg(6, m, 100, 1, 3, 2, &err));
    EXPECT_EQ(BMCC_E_PARAM, err.ErrCode);
    EXPECT_EQ(0, BMCC_SendMsg(6, m, 100, 1, 4, 0, &err));  // link 1 not connected
    EXPECT_EQ(BMCC_E_NOT_CONNECTED, err.ErrCode);
    EXPECT_EQ(0, BMCC_SendMsg(6, m, 100, 2, 3, 0, &err));  // no link for module 2
    EXPECT_EQ(BMCC_E_NOT_CONNECTED, err.ErrCode);
    EXPECT_EQ(1, CMM_RelMem(m, &err));  // still the caller's
}

// With a last argument of 1, the chain is written but stays with the caller; two data bytes take
// two pad bytes, so 20 + 4 + 4 = 28.
TEST_F(LinkTest, SendWithCompletion)
{
    StartBase();
    Client c;
    ASSERT_TRUE(Link(c, 1));
    ErrRec err;
    MsgBlock* m = Chain({9, 9}, 3);
    ASSERT_EQ(1, BMCC_SendMsg(3, m, 2, 1, 4, 1, &err));
    EXPECT_EQ(Cat(Words({2, 1, 4, 0, 3}), {9, 9, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), c.Read(28));
    EXPECT_EQ(1, CMM_RelMem(m, &err));  // back with the caller
}

TEST_F(LinkTest, EchoAnnounceAndRouteFive)
{
    StartBase();
    Client l0, l1;
    ASSERT_TRUE(Link(l1, 1));
    ASSERT_TRUE(Eventually([] { return BMCC_KeepAliveRecord(1, 1).state == 0; }));
    ASSERT_TRUE(l1.Send(linktest::KeepAlive(1, 7)));
    EXPECT_EQ(linktest::Echoed(1, 7), l1.Read(28));
    // The echo leaves the count within one of BMCC_KEEPALIVE_COUNT, which allows a single tick
    // between the echo and this read.
    EXPECT_GE(BMCC_KeepAliveRecord(1, 1).count, BMCC_KEEPALIVE_COUNT - 1);

    ASSERT_TRUE(Link(l0, 0));
    // Both pools are sampled here, so the final check shows that every block taken to receive the
    // frames below was released, including the refused ones.
    const uint32_t small = FreeBlocks(1), large = FreeBlocks(2);
    // An 8-byte announce on route kind 2 carrying 1 and 1, which sets module 1 as present with
    // number 1 and code 1.
    ASSERT_TRUE(l0.Send(Words({8, 0, 2, 1, 15, 1, 1, 0xFFFFFFFFu})));
    EXPECT_TRUE(Eventually([&] { return BIR_Module(1).present == 1; }));
    EXPECT_EQ(1, BIR_Module(1).number);
    EXPECT_EQ(1, BIR_Module(1).code);
    // An announce of fewer than 8 bytes is released without effect.
    ASSERT_TRUE(l0.Send(Words({4, 0, 2, 1, 15, 7, 0xFFFFFFFFu})));
    // 100 bytes of route kind 5 arrive on link 1; 100 is a multiple of 4, so there is no padding
    // before the footer.
    ASSERT_TRUE(l1.Send(Cat(Words({100, 0, 5, 1, 15}), Cat(Bytes(100, 3), Words({0xFFFFFFFFu})))));
    ASSERT_TRUE(l0.Send(Words({4, 0, 9, 1, 15, 5, 0xFFFFFFFFu})));  // no such route kind
    ASSERT_TRUE(l1.Send(linktest::KeepAlive(1, 8)));  // both links read on
    EXPECT_EQ(linktest::Echoed(1, 8), l1.Read(28));
    EXPECT_TRUE(l0.Send(linktest::KeepAlive(0, 9)));
    EXPECT_EQ(linktest::Echoed(0, 9), l0.Read(28));
    // Still 1, because the short announce changed nothing.
    EXPECT_EQ(1, BIR_Module(1).code);
    EXPECT_TRUE(Eventually([&] { return FreeBlocks(1) == small && FreeBlocks(2) == large; }));
}

// A bad footer (0xFFFFFFFE) makes the base close link 0 and log FooterNG, and route user 3 gets
// exactly one down, with BMCC_RECV_NG as its reason; linking again brings a second up without a
// second down.
TEST_F(LinkTest, RouteUserSeesOneDownAndOneUp)
{
    UseCountingUser(true);
    StartBase();
    Client c;
    ASSERT_TRUE(Link(c, 0));
    EXPECT_TRUE(Eventually([] { return g_ups == 1; }));
    ASSERT_TRUE(c.Send(Words({4, 0, 0, 1, 15, 7, 0xFFFFFFFEu})));
    EXPECT_TRUE(c.ClosedByPeer());
    EXPECT_TRUE(Eventually([] { return g_downs == 1; }));
    EXPECT_EQ(BMCC_RECV_NG, g_downBits.load());
    EXPECT_NE(std::string::npos, linktest::Console().find("[Dev:1 Port:0 Err]FooterNG!!\r\n"));
    ASSERT_TRUE(Link(c, 0));
    EXPECT_TRUE(Eventually([] { return g_ups == 2; }));
    EXPECT_EQ(1, g_downs.load());
}

// While a down is unacknowledged, two further closes and reconnects bring no further down or up;
// the late acknowledgement returns the first reason, and because the link is up by then, it also
// delivers the pending up.
TEST_F(LinkTest, UnacknowledgedDownGetsNoSecondDown)
{
    UseCountingUser(false);
    StartBase();
    Client c;
    ASSERT_TRUE(Link(c, 0));
    ASSERT_TRUE(Eventually([] { return g_ups == 1; }));
    for (int round = 0; round < 2; ++round) {
        c.Close();
        ASSERT_TRUE(Eventually([] { return Present(0) != 0; }));
        ASSERT_TRUE(Link(c, 0));
    }
    EXPECT_EQ(1, g_downs.load());
    EXPECT_EQ(1, g_ups.load());
    uint32_t bits = 0;
    ErrRec err;
    ASSERT_EQ(1, BMCC_AckLinkState(3, 3, 1, &bits, &err));
    EXPECT_EQ(BMCC_RECV_NG, bits);
    EXPECT_EQ(2, g_ups.load());  // the link is up: its up comes with the acknowledgement
    // Route kind 6 is past the table, so the acknowledgement is refused.
    EXPECT_EQ(0, BMCC_AckLinkState(3, 6, 1, &bits, &err));
    EXPECT_EQ(BMCC_E_PARAM, err.ErrCode);
}

TEST_F(LinkTest, KeepAliveSupervision)
{
    UseCountingUser(true);
    // At scale 100 a timer tick is 1 ms, so the 600 supervision ticks of 10
    // timer ticks take 6 s; each sleep overshoots on a loaded machine.
    StartBase(100);
    Client c;
    ASSERT_TRUE(Link(c, 0));
    // Echoes well inside the time keep the link.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(c.Send(linktest::KeepAlive(0, static_cast<uint32_t>(i))));
        ASSERT_EQ(linktest::Echoed(0, static_cast<uint32_t>(i)), c.Read(28));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(0, g_downs.load());
    // Silence: the base closes the link once and listens again.
    EXPECT_TRUE(c.ClosedByPeer(30000));
    EXPECT_TRUE(Eventually([] { return g_downs == 1; }));
    EXPECT_EQ(BMCC_HEALTHCHECK_NG, g_downBits.load());
    ASSERT_TRUE(Link(c, 0));
    EXPECT_TRUE(Eventually([] { return g_ups == 2; }));
}

// A link down posted with 12345 does not touch the live connection: the link still echoes and
// Present(0) stays 0.
TEST_F(LinkTest, StaleLinkDownDoesNothing)
{
    StartBase();
    Client c;
    ASSERT_TRUE(Link(c, 0));
    BMCP_PostLinkDown(1, 0, 12345);
    ASSERT_TRUE(c.Send(linktest::KeepAlive(0, 1)));
    EXPECT_EQ(linktest::Echoed(0, 1), c.Read(28));
    EXPECT_EQ(0u, Present(0));
}

TEST_F(LinkTest, StatusBlockAndDeviceStatus)
{
    StartBase();
    Client c;
    ASSERT_TRUE(Link(c, 0));
    uint8_t buf[256];
    // A 255-byte buffer is refused; the status needs the full 256 bytes.
    EXPECT_EQ(0, BMCP_GetStatus(buf, 255));
    ASSERT_EQ(1, BMCP_GetStatus(buf, sizeof buf));
    EXPECT_EQ(1u, zep::GetLe32(buf));
    EXPECT_EQ(0u, zep::GetLe32(buf + 4));
    EXPECT_EQ((1u << 16) | 1u, zep::GetLe32(buf + 8));  // link 0: SND_OK, REC_OK
    EXPECT_EQ(0u, zep::GetLe32(buf + 16));              // route 0 connected
    EXPECT_EQ(BMCC_CONNECTION_CLOSE, zep::GetLe32(buf + 28));  // route 1 not yet
    EXPECT_EQ(2u, zep::GetLe32(buf + 32));
    EXPECT_EQ(0u, zep::GetLe32(buf + 40));
    EXPECT_EQ(BMCC_CONNECTION_CLOSE, zep::GetLe32(buf + 48));
    BmcpDevStatus st{};
    ASSERT_EQ(1, Dev_StatusRead(1, 0, &st));
    EXPECT_EQ(static_cast<uint32_t>(BMCP_SND_OK), st.sndStatus);
    // Device 1 port 0 reads back SND_OK; device 2 has no status.
    EXPECT_EQ(0, Dev_StatusRead(2, 0, &st));
}

// The pool holds 100 mailboxes, six of which the links take; index ends as the last one created,
// delivery is first in first out, an empty mailbox still succeeds with a null block, and index 100
// is out of range.
TEST_F(LinkTest, Mailboxes)
{
    StartBase();
    uint32_t index = 0, count = 0;
    ErrRec err;
    while (BMCC_CreateMailbox(&index, &err)) ++count;
    EXPECT_EQ(100u - 6u, count);  // six are the links'
    MsgBlock* a = Chain({1}, 1);
    MsgBlock* b = Chain({2}, 1);
    EXPECT_EQ(1, BMCC_PutMailbox(index, a, &err));
    EXPECT_EQ(1, BMCC_PutMailbox(index, b, &err));
    MsgBlock* got = nullptr;
    EXPECT_EQ(1, BMCC_GetMailbox(index, &got, &err));
    EXPECT_EQ(a, got);
    EXPECT_EQ(1, BMCC_GetMailbox(index, &got, &err));
    EXPECT_EQ(b, got);
    EXPECT_EQ(1, BMCC_GetMailbox(index, &got, &err));
    EXPECT_EQ(nullptr, got);
    EXPECT_EQ(0, BMCC_PutMailbox(100, a, &err));
    EXPECT_EQ(BMCC_E_PARAM, err.ErrCode);
    // The mailbox blocks were handed back by Get, so the caller frees them.
    CMM_RelMem(a, &err);
    CMM_RelMem(b, &err);
}
