// The PC-side connections in process: their task runs against a listener of
// the test on loopback; what they report goes to recorders; ticks come from
// TIM_RunTick.
#include "BaseFixture.h"
#include "BaseProcess.h"
#include "Recorders.h"

#include <chrono>
#include <poll.h>
#include <thread>

#include "Kncpc.h"
#include "PcMsg.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/Timer.h"

namespace {

using basetest::Bytes;
using basetest::Eventually;
using basetest::Tick;

// Runs the PC-side connection task in process against a loopback TCP listener. Server plays the
// remote peer, and g_kum and g_kdm record what the task hands to its two neighbours. SetUp brings
// up pools and timers, installs the recorders and starts KNCPC_Task; TearDown shuts the OS layer
// down before removing the recorders. Establish brings channel 0 up through the log-on exchange,
// after which tests feed frames from the Server and check the recorders, advancing time with Tick.
// The recorders are namespace-scope objects because RecordTo takes them as template arguments, and
// SetUp clears both before each test.
basetest::Recorder g_kum, g_kdm;

// Builds a 16-byte frame header with pcmsg::WriteHeader; the field passed as 0 stays zero in every
// header these tests make.
Bytes Header(uint8_t type, uint8_t flags, uint32_t logon, uint32_t length)
{
    Bytes h(16);
    pcmsg::WriteHeader(h.data(), type, flags, logon, 0, length);
    return h;
}

// The server side: one listener, one accepted peer.
class Server {
public:
    // Binding with sin_port left at zero lets the kernel pick a free loopback port, which
    // getsockname then reads back into port_ for the tests to connect to.
    Server()
    {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(listen_, 4);
    }
    ~Server()
    {
        if (peer_ >= 0) close(peer_);
        close(listen_);
    }
    uint16_t Port() const { return port_; }
    // Waits up to ms for a pending connection before accepting, so a connect that never comes
    // fails the test instead of blocking; the accepted socket becomes the one peer_ used by Read,
    // Send and ClosedByPeer.
    bool Accept(int ms = 10000)
    {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        peer_ = accept(listen_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // Collects exactly n bytes over as many recv calls as it takes. A poll timeout, an error or an
    // orderly close in any round returns an empty vector, which callers treat as "nothing
    // arrived". The ms limit applies to each wait, not to the whole read.
    Bytes Read(size_t n, int ms = 10000)
    {
        Bytes b(n);
        size_t off = 0;
        while (off < n) {
            pollfd p{peer_, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) return {};
            ssize_t r = recv(peer_, b.data() + off, n - off, 0);
            if (r <= 0) return {};
            off += static_cast<size_t>(r);
        }
        return b;
    }
    // Loops because send may take only part of the buffer; MSG_NOSIGNAL turns a write to a closed
    // peer into an error return instead of SIGPIPE.
    bool Send(const Bytes& b)
    {
        size_t off = 0;
        while (off < b.size()) {
            ssize_t n = send(peer_, b.data() + off, b.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }
    // Discards whatever the peer still sends until recv reports end of stream or an error, which
    // counts as closed; a peer that stays quiet for ms returns false.
    bool ClosedByPeer(int ms = 10000)
    {
        for (;;) {
            pollfd p{peer_, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) return false;
            char c[4096];
            if (recv(peer_, c, sizeof c, 0) <= 0) return true;
        }
    }
    // Closing our end is how tests make the server go away; peer_ is reset so the destructor does
    // not close it a second time.
    void ClosePeer()
    {
        close(peer_);
        peer_ = -1;
    }

private:
    int listen_ = -1, peer_ = -1;
    uint16_t port_ = 0;
};

// Log-on id the server returns in Establish; frames built by Frame carry it in their header.
constexpr uint32_t kLogon = 0x0000ABCD;

class KncpcTest : public BaseTest {
protected:
    // Pools, timers and the recorder table are all in place before KNCPC_Init, and the task is
    // created last, so it starts against a complete setup; each ASSERT ends SetUp on a zero
    // result.
    void SetUp() override
    {
        BaseTest::SetUp();
        g_kum.Clear();
        g_kdm.Clear();
        ErrRec err;
        ASSERT_EQ(1, CMM_Init_Mem(&err));
        ASSERT_EQ(1, TIM_InitialTimer(&err));
        // Static so the table outlives SetUp; TearDown passes nullptr to detach it again.
        static const KncpcNeighbours rec = {basetest::RecordTo<g_kum>, basetest::RecordTo<g_kdm>};
        KNCPC_SetNeighboursForTest(&rec);
        ASSERT_EQ(1, KNCPC_Init(&err));
        uint16_t id = 0;
        ASSERT_EQ(1, OSCreateTask(1, KNCPC_Task, 0, 98, 8192, &id, &err, 0));
    }
    // OSShutdown comes first so the task has stopped before the recorder table it calls into is
    // removed.
    void TearDown() override
    {
        OSShutdown();
        KNCPC_SetNeighboursForTest(nullptr);
        BaseTest::TearDown();
    }
    // Builds a request for KNCPC_SendMsg. Control word 4 holds 0x7F000001, the loopback address
    // the Server listens on. The little-endian 16-bit value at byte 20 of Data() holds the port,
    // left at 0 when no connect is asked for. The payload is copied into pst_data and us_size is
    // set to its length, which has to fit in 16 bits.
    static MsgBlock* Block(uint8_t code, uint16_t kind, const Bytes& payload, uint16_t port = 0)
    {
        MsgBlock* m = basetest::PcBlock(2, code, kind, 0);
        pcmsg::SetCtlWord(m, 4, 0x7F000001);
        zep::PutLe16(m->Data() + 20, port);
        std::memcpy(m->pst_data, payload.data(), payload.size());
        m->us_size = static_cast<uint16_t>(payload.size());
        return m;
    }
    // Connects channel 0 to the server and answers its log-on with kLogon,
    // followed in the same write by behind.
    void Establish(Server& s, const Bytes& behind = {})
    {
        const Bytes logon = linkHeader_;
        ErrRec e;
        // A kind 1 block with the log-on request header asks for a connect to the Server's port.
        ASSERT_EQ(1, KNCPC_SendMsg(4, Block(0x82, 1, logon, s.Port()), &e));
        ASSERT_TRUE(s.Accept());
        // Connect in progress: the socket is polled after timer 1 (10 ticks).
        ASSERT_TRUE(Eventually([&] {
            // Each round advances one tick and waits 50 ms for the 16-byte log-on request, so the
            // loop ends once the task's connect check has fired and its request has arrived.
            Tick(1);
            return !s.Read(16, 50).empty();
        }));
        // Appending behind puts the extra frames into the same send as the answer, so the task has
        // to split them out of what it reads together with the log-on answer.
        Bytes answer = Header(0x82, 0x03, kLogon, 0);
        answer.insert(answer.end(), behind.begin(), behind.end());
        ASSERT_TRUE(s.Send(answer));
        ASSERT_TRUE(Eventually([] { return g_kum.Count() == 1; }));
        // The first record upward is the log-on result: kind 1, type 1, no error, kLogon, and only
        // the answer header as payload, without the bytes of behind.
        const basetest::Sent r = g_kum[0];
        EXPECT_EQ(1, r.kind);
        EXPECT_EQ(1, r.type);
        EXPECT_EQ(0u, r.Error());
        EXPECT_EQ(kLogon, r.Logon());
        EXPECT_EQ(Header(0x82, 0x03, kLogon, 0), r.payload);
        // Connection 1 established (published after the task's pass).
        EXPECT_TRUE(Eventually([] {
            uint32_t st[30];
            KNCPC_GetStatus(st);
            return st[12] == 3u;
        }));
    }
    // Log-on request header: flags 0x01 and no log-on id.
    Bytes linkHeader_ = Header(0x82, 0x01, 0, 0);
};

// A data frame from the server: a kLogon header, then length body bytes fill, fill+7, fill+14 and
// so on, wrapping at 256. With fill 1 the body starts 1, 8, 15, so frames with different fills
// differ byte for byte.
Bytes Frame(uint8_t flags, uint32_t length, uint8_t fill)
{
    Bytes f = Header(0x82, flags, kLogon, length);
    for (uint32_t i = 0; i < length; ++i) f.push_back(static_cast<uint8_t>(fill + i * 7));
    return f;
}

// Concatenates frames so that a single Send pushes them all at once.
Bytes Joined(const std::vector<Bytes>& frames)
{
    Bytes all;
    for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

// Checks that g_kdm got exactly these frames, in order and each whole with its header; the ASSERT
// on the count stops the loop from indexing past the records.
void ExpectDelivered(const std::vector<Bytes>& frames)
{
    ASSERT_EQ(frames.size(), g_kdm.Count());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], g_kdm[i].payload) << i;
}

// Waits until every block of pool 2 is free again, which shows the task released every buffer it
// held for a frame.
void ExpectPoolFree()
{
    CmmPoolState p{};
    EXPECT_TRUE(Eventually([&p] { return CMM_GetPoolState(2, &p) && p.blocks == p.freeCount; }));
}

}  // namespace

// Checks the 9 by 4 action matrix cell by cell, then the class membership of a few codes, and then
// the name lookup, including its "-1" and "Undefined" results.
TEST(KncpcTables, ActionsAndClasses)
{
    // Actions: 0 none, 1 connect, 2 refuse, 3 close, 4 send, 5 connect wait,
    // 6 idle timer, 7 receive blocks, 8 connect done, 9 send step, 10 log-on
    // answer, 11 receive.
    const uint16_t expected[9][4] = {{1, 2, 2, 2}, {3, 3, 3, 3}, {0, 0, 0, 4}, {0, 5, 0, 0}, {0, 0, 0, 6},
                                     {0, 0, 7, 7}, {0, 8, 9, 9}, {0, 0, 10, 11}, {0, 0, 0, 0}};
    for (int e = 0; e < 9; ++e)
        for (int s = 0; s < 4; ++s) EXPECT_EQ(expected[e][s], KNCPC_MatrixCell(e, s));
    EXPECT_EQ(1, KNCPC_IsCodeOfClass(0x20000, 0x615D));
    EXPECT_EQ(0, KNCPC_IsCodeOfClass(0x20000, 0x6161));
    EXPECT_EQ(1, KNCPC_IsCodeOfClass(0x10000, 0x6167));
    EXPECT_EQ(1, KNCPC_IsCodeOfClass(0x99, 0));
    EXPECT_STREQ("ECODE_DISCONNECTED", KNCPC_ErrorName(0xD80D));
    EXPECT_STREQ("-1", KNCPC_ErrorName(0xFFFFFFFFu));
    EXPECT_STREQ("Undefined", KNCPC_ErrorName(0x1234));
}

// Each case writes a header, overwrites the 16-bit word at byte 2 with word, and asks HeaderGood
// with expected type 0x82 and log-on id 7. The cases with log-on 8 show that the id is only
// compared for data frames.
TEST(KncpcHeader, Checks)
{
    struct {
        uint8_t type, flags;
        uint16_t word;
        uint32_t logon, length;
        bool good;
    } const cases[] = {
        {0x82, 0x03, 0, 0, 0, true},          {0x84, 0x03, 0, 0, 0, false},     // another type byte
        {0x82, 0xC1, 0, 7, 0, false},         {0x82, 0x01, 0, 0, 0, false},     // data and close; log-on request
        {0x82, 0x41, 0x8000, 7, 0, false},    {0x82, 0x43, 0x8000, 7, 0, true},  // bit 15 only for classes 0, 1
        {0x82, 0x43, 0x4000, 7, 0, false},    {0x82, 0x41, 0x2000, 7, 0, false},
        {0x82, 0x43, 0, 7, 0x300000, true},   {0x82, 0x43, 0, 7, 0x300001, false},
        {0x82, 0x43, 0, 8, 0, false},         {0x82, 0x02, 0, 8, 0, true},       // log-on id of data and close only
    };
    for (const auto& c : cases) {
        uint8_t h[16];
        pcmsg::WriteHeader(h, c.type, c.flags, c.logon, 0, c.length);
        zep::PutLe16(h + 2, c.word);
        EXPECT_EQ(c.good, pcmsg::HeaderGood(h, 0x82, 7)) << std::hex << int(c.flags) << " " << c.word;
    }
}

TEST_F(KncpcTest, LogonDataAndKeepAlive)
{
    Server s;
    ASSERT_NO_FATAL_FAILURE(Establish(s));
    // A data message of the largest body reaches the job-data manager.
    Bytes big = Header(0x82, 0x43, kLogon, 0x300000);
    // 0x300000 is the largest body HeaderGood accepts, since 0x300001 fails there; the 20 s wait
    // leaves room for a body of that size.
    big.resize(16 + 0x300000, 0x5A);
    ASSERT_TRUE(s.Send(big));
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 1; }, 20000));
    EXPECT_EQ(4, g_kdm[0].kind);
    EXPECT_EQ(1, g_kdm[0].type);
    EXPECT_EQ(big, g_kdm[0].payload);
    // Message class 0 comes with type 2.
    ASSERT_TRUE(s.Send(Header(0x82, 0x40, kLogon, 0)));
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 2; }));
    EXPECT_EQ(2, g_kdm[1].type);
    // A send goes out as it stands.
    ErrRec e;
    const Bytes data = {1, 2, 3, 4, 5};
    ASSERT_EQ(1, KNCPC_SendMsg(6, Block(0x82, 4, data), &e));
    EXPECT_EQ(data, s.Read(5));
    // After 60 s without a send, a keep-alive.
    // (The task restarts the timer after the send; ticks that come before are lost.)
    Bytes got;
    for (int i = 0; i < 3 && got.empty(); ++i) {
        // Each round of 601 ticks is meant to pass the idle limit. Up to three rounds are tried
        // because ticks given before the task restarts its timer are lost.
        Tick(601);
        got = s.Read(16, 1000);
    }
    const Bytes ka = {0x8F, 0x41, 0, 0, 0xCD, 0xAB, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(ka, got);
    // A second connect is refused; the connection stays.
    ASSERT_EQ(1, KNCPC_SendMsg(4, Block(0x82, 1, Header(0x82, 1, 0, 0), s.Port()), &e));
    // The refusal of the second connect is the second log-on record, carrying error 0x615E.
    ASSERT_TRUE(Eventually([] { return g_kum.Count() == 2; }));
    EXPECT_EQ(0x615Eu, g_kum[1].Error());
    // The server closes: 0x6165.
    s.ClosePeer();
    ASSERT_TRUE(Eventually([] { return g_kum.Count() == 3; }));
    EXPECT_EQ(3, g_kum[2].kind);
    EXPECT_EQ(2, g_kum[2].type);
    EXPECT_EQ(0x6165u, g_kum[2].Error());
    // Read directly rather than eventually: by the time the loss record appears, every pool 2
    // block is expected back.
    CmmPoolState p{};
    CMM_GetPoolState(2, &p);
    EXPECT_EQ(p.blocks, p.freeCount);
}

TEST_F(KncpcTest, OverlongBodyOrOtherTypeResetsTheConnection)
{
    // Each bad header gets its own Server and log-on. Either header makes the task report kind 3
    // with 0x615F and close the socket, which the Server sees as end of stream.
    for (const Bytes& bad : {Header(0x82, 0x43, kLogon, 0x300001), Header(0x84, 0x43, kLogon, 0)}) {
        g_kum.Clear();
        Server s;
        ASSERT_NO_FATAL_FAILURE(Establish(s));
        ASSERT_TRUE(s.Send(bad));
        ASSERT_TRUE(Eventually([] { return g_kum.Count() == 2; }));
        EXPECT_EQ(3, g_kum[1].kind);
        EXPECT_EQ(0x615Fu, g_kum[1].Error());
        EXPECT_TRUE(s.ClosedByPeer());
    }
}

TEST_F(KncpcTest, RefusedLogonAndCloseWhileConnecting)
{
    Server s;
    ErrRec e;
    // Code 0x80 this time; no connection is established in this test.
    ASSERT_EQ(1, KNCPC_SendMsg(4, Block(0x80, 1, Header(0x80, 1, 0, 0), s.Port()), &e));
    ASSERT_TRUE(s.Accept());
    ASSERT_TRUE(Eventually([&] {
        Tick(1);
        return !s.Read(16, 50).empty();
    }));
    // A refusal has flags 0x02, no log-on id and a 6-byte body. It goes upward whole with 0x615D,
    // after which the task closes the socket.
    Bytes refusal = Header(0x80, 0x02, 0, 6);
    refusal.insert(refusal.end(), {0x60, 4, 0x34, 0x12, 0, 0});
    ASSERT_TRUE(s.Send(refusal));
    ASSERT_TRUE(Eventually([] { return g_kum.Count() == 1; }));
    EXPECT_EQ(0x615Du, g_kum[0].Error());
    EXPECT_EQ(refusal, g_kum[0].payload);
    EXPECT_TRUE(s.ClosedByPeer());
    // A send on a connection that is not up is dropped without an answer.
    ASSERT_EQ(1, KNCPC_SendMsg(6, Block(0x84, 4, {1}), &e));
    // A close while the connect waits: 0x6164, then the close done.
    Server s2;
    ASSERT_EQ(1, KNCPC_SendMsg(4, Block(0x84, 1, Header(0x84, 1, 0, 0), s2.Port()), &e));
    // Sent right after the connect and before any Accept, so the close lands while the connect
    // still waits. g_kum[0] is the refusal, so the connect's end and the close follow at 1 and 2.
    ASSERT_EQ(1, KNCPC_SendMsg(4, Block(0x84, 2, Header(0x84, 0x81, 0, 0)), &e));
    ASSERT_TRUE(Eventually([] { return g_kum.Count() == 3; }));
    EXPECT_EQ(1, g_kum[1].kind);
    EXPECT_EQ(0x6164u, g_kum[1].Error());
    EXPECT_EQ(2, g_kum[2].kind);
    EXPECT_EQ(0u, g_kum[2].Error());
    EXPECT_EQ(0u, g_kdm.Count());
}

TEST_F(KncpcTest, FramesWrittenTogetherAllArriveInOrder)
{
    // Behind the log-on answer: a frame larger than one read, one without
    // body, one that starts in the middle of a read.
    const std::vector<Bytes> frames = {Frame(0x43, 100000, 1), Frame(0x40, 0, 0), Frame(0x43, 3000, 9),
                                       Frame(0x43, 70000, 4)};
    Server s;
    ASSERT_NO_FATAL_FAILURE(Establish(s, Joined(frames)));
    ASSERT_TRUE(Eventually([&frames] { return g_kdm.Count() >= frames.size(); }));
    ExpectDelivered(frames);
    EXPECT_EQ(2, g_kdm[1].type);
    // Only the log-on result went to g_kum, so none of the frames caused an error report.
    EXPECT_EQ(1u, g_kum.Count());
}

TEST_F(KncpcTest, FrameSplitAcrossWritesIsAssembled)
{
    const Bytes frame = Frame(0x43, 9000, 3);
    Server s;
    ASSERT_NO_FATAL_FAILURE(Establish(s));
    // Cuts inside the header, inside the first block and across blocks.
    size_t at = 0;
    // Cuts are cumulative offsets into the 9016-byte frame, 16 header plus 9000 body. 0 to 5 and 5
    // to 16 split the header, 16 to 17 sends one body byte, and the last piece ends at 9016. After
    // each piece the 20 ms pause gives the task time to deliver early if it were going to.
    for (size_t cut : {5u, 16u, 17u, 4100u, 4200u, 9016u}) {
        ASSERT_TRUE(s.Send(Bytes(frame.begin() + at, frame.begin() + cut)));
        at = cut;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The last cut equals the frame size, so only the partial pieces are checked for
        // non-delivery.
        if (cut < frame.size()) {
            EXPECT_EQ(0u, g_kdm.Count()) << cut;
        }
    }
    ASSERT_TRUE(Eventually([] { return g_kdm.Count() == 1; }));
    ExpectDelivered({frame});
    EXPECT_EQ(1u, g_kum.Count());
}

TEST_F(KncpcTest, PeerGoneMidFrameGivesLossAndCleanStop)
{
    const Bytes frame = Frame(0x43, 6000, 5);
    // The whole frame first, then one cut short in its header or its body.
    for (size_t cut : {8u, 16u, 4500u}) {
        g_kum.Clear();
        g_kdm.Clear();
        Server s;
        ASSERT_NO_FATAL_FAILURE(Establish(s));
        // One whole frame plus a prefix of a second. A cut at 8 stops mid-header, 16 ends right
        // after the header, and 4500 stops inside the body. Only the whole frame may be delivered,
        // and the partial one's buffers must return to the pool.
        Bytes sent = frame;
        sent.insert(sent.end(), frame.begin(), frame.begin() + static_cast<long>(cut));
        ASSERT_TRUE(s.Send(sent));
        s.ClosePeer();
        ASSERT_TRUE(Eventually([] { return g_kum.Count() == 2; })) << cut;
        EXPECT_EQ(3, g_kum[1].kind);
        EXPECT_EQ(2, g_kum[1].type);
        EXPECT_EQ(0x6165u, g_kum[1].Error());
        ExpectDelivered({frame});
        ExpectPoolFree();
        EXPECT_TRUE(Eventually([] {
            uint32_t st[30];
            KNCPC_GetStatus(st);
            return st[12] == 0u;  // connection 1 closed
        })) << cut;
    }
}

TEST_F(KncpcTest, FramesHeldWhileBuffersLackGoOnWithoutNewData)
{
    Server s;
    ASSERT_NO_FATAL_FAILURE(Establish(s));
    CmmPoolState p{};
    ASSERT_TRUE(CMM_GetPoolState(2, &p));
    MsgBlock* all = nullptr;
    ErrRec e;
    // Takes every free block of pool 2, so the task finds no buffer for the incoming frames.
    ASSERT_EQ(1, CMM_GetMemEx(0, 2, p.freeCount, &all, &e));
    const std::vector<Bytes> frames = {Frame(0x43, 5000, 2), Frame(0x43, 10, 6), Frame(0x40, 0, 0)};
    ASSERT_TRUE(s.Send(Joined(frames)));
    // With the pool empty, 50 ms must pass with nothing delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(0u, g_kdm.Count());
    ASSERT_EQ(1, CMM_RelMem(all, &e));
    // The retry timer gives the buffer; the rest comes from what was read.
    for (int i = 0; i < 5 && g_kdm.Count() < frames.size(); ++i) {
        // Up to five rounds of 30 ticks, each followed by a 500 ms wait for all three frames. The
        // socket gets no new data, so only ticks can move the task on. The result of Eventually is
        // ignored and ExpectDelivered judges.
        Tick(30);
        Eventually([&frames] { return g_kdm.Count() == frames.size(); }, 500);
    }
    ExpectDelivered(frames);
    EXPECT_EQ(1u, g_kum.Count());
}
