// The socket layer on real loopback sockets.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Eventually.h"
#include "InstallTree.h"
#include "link/Bmcp.h"
#include "link/CommSocket.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"

namespace {

// A listener on a free loopback port.
struct Listener {
    int sock = -1;
    uint16_t port = 0;
    Listener()
    {
        ErrRec err;
        // With the last argument 1 the second is a port number, so 0 lets the system pick a free
        // one, which PortOf reads back with getsockname.
        EXPECT_EQ(1, CommSSocket(0, 0, 5, 1, 0, 0, 1, &sock, &err));
        port = PortOf(sock);
    }
    ~Listener() { CommClose(sock); }
    static uint16_t PortOf(int s)
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
};

// A connected pair: client and the accepted server side.
struct Pair {
    // Members are built in order, so the listener exists before the constructor connects to its
    // port; the blocking connect completes before the accept takes it.
    Listener l;
    int client = -1;
    int server = -1;
    Pair()
    {
        ErrRec err;
        EXPECT_EQ(1, CommCSocket(COMM_LOOPBACK, l.port, 0, 0, 1, &client, &err));
        EXPECT_EQ(1, CommAccept(l.sock, 0, nullptr, nullptr, &server, &err));
    }
    // The listener's own destructor closes it afterwards; tests that close server early set it to
    // -1 first.
    ~Pair()
    {
        CommClose(client);
        CommClose(server);
    }
};

}  // namespace

// Swaps reverse byte order and undo themselves when applied twice; CommGet1394Topology returns 1
// and writes 255.
TEST(Sockets, ByteSwaps)
{
    EXPECT_EQ(0x04030201u, CommSwapLong(0x01020304u));
    EXPECT_EQ(0x3412, CommSwapShort(0x1234));
    EXPECT_EQ(0x01020304u, CommSwapLong(CommSwapLong(0x01020304u)));
    uint32_t word = 0;
    EXPECT_EQ(1, CommGet1394Topology(&word, 0));
    EXPECT_EQ(255u, word);
}

// Port index 2 in index mode (last argument 0) and device COMM_DEVICES are refused with
// COMM_E_CALL before any socket is made: s keeps -7, and for the index cases the sub code is 0;
// err starts at {5, 5} to show both fields are written.
TEST(Sockets, BadPortIndexMakesNoSocket)
{
    int s = -7;
    ErrRec err{5, 5};
    EXPECT_EQ(0, CommSSocket(0, 2, 5, 1, 0, 0, 0, &s, &err));
    EXPECT_EQ(COMM_E_CALL, err.ErrCode);
    EXPECT_EQ(0u, err.SubErrCode);
    EXPECT_EQ(-7, s);
    err = {5, 5};
    EXPECT_EQ(0, CommCSocket(0, 2, 0, 0, 0, &s, &err));
    EXPECT_EQ(COMM_E_CALL, err.ErrCode);
    EXPECT_EQ(0u, err.SubErrCode);
    EXPECT_EQ(-7, s);
    err = {5, 5};
    EXPECT_EQ(0, CommCSocket(COMM_DEVICES, 0, 0, 0, 0, &s, &err));  // no such device
    EXPECT_EQ(COMM_E_CALL, err.ErrCode);
    EXPECT_EQ(-7, s);
}

TEST(Sockets, NonBlockingConnectCompletes)
{
    Listener l;
    int s = -1;
    ErrRec err;
    // A non-blocking connect returns 0 with COMM_E_IN_PROGRESS and EINPROGRESS yet hands out the
    // descriptor; CommConnect then completes it and returns 1.
    EXPECT_EQ(0, CommCSocket(COMM_LOOPBACK, l.port, 1, 0, 1, &s, &err));
    EXPECT_EQ(COMM_E_IN_PROGRESS, err.ErrCode);
    EXPECT_EQ(static_cast<uint32_t>(EINPROGRESS), err.SubErrCode);
    ASSERT_GE(s, 0);
    EXPECT_EQ(1, CommConnect(s, COMM_LOOPBACK, l.port, &err));
    uint32_t peer = 0;
    uint16_t peerPort = 0;
    int server = -1;
    // With 1 as second argument the accept fills in the peer's address and port, here loopback and
    // the client's own local port.
    ASSERT_EQ(1, CommAccept(l.sock, 1, &peer, &peerPort, &server, &err));
    EXPECT_EQ(COMM_LOOPBACK, peer);
    EXPECT_EQ(Listener::PortOf(s), peerPort);

    uint32_t sent = 0, got = 0;
    // Eight zero bytes leave a terminator after the three received, for EXPECT_STREQ.
    char buf[8] = {};
    EXPECT_EQ(1, CommSendData(s, "abc", 3, &sent, &err));
    EXPECT_EQ(3u, sent);
    int ready = 0;
    // Sets ready to 1 once the server end has data.
    ASSERT_EQ(1, CommWaitReady(COMM_WAIT_READ, server, &ready));
    EXPECT_EQ(1, ready);
    EXPECT_EQ(1, CommRecvData(server, buf, sizeof buf, &got, &err));
    EXPECT_EQ(3u, got);
    EXPECT_STREQ("abc", buf);
    CommClose(server);
    CommClose(s);
}

// The listener closes at the end of the block, so nothing listens on its port and a connect is
// refused.
TEST(Sockets, ConnectToNobodyFails)
{
    uint16_t port;
    {
        Listener l;
        port = l.port;
    }
    int s = -1;
    ErrRec err;
    EXPECT_EQ(0, CommCSocket(COMM_LOOPBACK, port, 0, 0, 1, &s, &err));
    EXPECT_EQ(COMM_E_CALL, err.ErrCode);
    EXPECT_EQ(static_cast<uint32_t>(ECONNREFUSED), err.SubErrCode);
    EXPECT_EQ(-1, s);
    // Non-blocking: the refusal comes through CommConnect.
    if (CommCSocket(COMM_LOOPBACK, port, 1, 0, 1, &s, &err) == 0 && s >= 0) {
        EXPECT_EQ(0, CommConnect(s, COMM_LOOPBACK, port, &err));
        EXPECT_EQ(COMM_E_CALL, err.ErrCode);
        EXPECT_EQ(static_cast<uint32_t>(ECONNREFUSED), err.SubErrCode);
        CommClose(s);
    }
}

// The peer's close reads as success with zero bytes, not as an error.
TEST(Sockets, PeerClosedReadsZeroBytes)
{
    Pair p;
    CommClose(p.server);
    p.server = -1;
    char buf[4];
    uint32_t got = 99;
    ErrRec err;
    EXPECT_EQ(1, CommRecvData(p.client, buf, sizeof buf, &got, &err));
    EXPECT_EQ(0u, got);
}

// Sends are retried until one fails; the failure comes back as COMM_E_DATA with EPIPE or
// ECONNRESET and the process keeps running.
TEST(Sockets, SendToVanishedPeerGivesCodeNotSignal)
{
    Pair p;
    CommClose(p.server);
    p.server = -1;
    ErrRec err;
    // The first send may still be taken; the peer's reset fails the next ones.
    EXPECT_TRUE(zeptest::Eventually([&] {
        uint32_t sent = 0;
        return CommSendData(p.client, "x", 1, &sent, &err) == 0;
    }));
    EXPECT_EQ(COMM_E_DATA, err.ErrCode);
    EXPECT_TRUE(err.SubErrCode == EPIPE || err.SubErrCode == ECONNRESET) << err.SubErrCode;
}

// A descriptor of -1 fails with COMM_E_DATA and EBADF.
TEST(Sockets, RecvOnClosedSocketGivesCode)
{
    char buf[4];
    uint32_t got = 0;
    ErrRec err;
    EXPECT_EQ(0, CommRecvData(-1, buf, sizeof buf, &got, &err));
    EXPECT_EQ(COMM_E_DATA, err.ErrCode);
    EXPECT_EQ(static_cast<uint32_t>(EBADF), err.SubErrCode);
}

// With nothing to read on a non-blocking socket the receive fails and CommWouldBlock answers 1
// from the error record; after the EBADF failure it answers 0, so callers tell an empty socket
// from a broken one.
TEST(Sockets, NothingToReadIsToldFromFailure)
{
    Pair p;
    fcntl(p.client, F_SETFL, fcntl(p.client, F_GETFL) | O_NONBLOCK);
    char buf[4];
    uint32_t got = 0;
    ErrRec err;
    EXPECT_EQ(0, CommRecvData(p.client, buf, sizeof buf, &got, &err));
    EXPECT_EQ(1, CommWouldBlock(err));
    EXPECT_EQ(0, CommRecvData(-1, buf, sizeof buf, &got, &err));
    EXPECT_EQ(0, CommWouldBlock(err));
}

// Unlike the call-check failures above, a system failure overwrites s with -1.
TEST(Sockets, PortHeldByListenerFailsWithAddressInUse)
{
    Listener l;
    int s = -5;
    ErrRec err;
    EXPECT_EQ(0, CommSSocket(0, l.port, 5, 1, 0, 0, 1, &s, &err));
    EXPECT_EQ(COMM_E_CALL, err.ErrCode);
    EXPECT_EQ(static_cast<uint32_t>(EADDRINUSE), err.SubErrCode);
    EXPECT_EQ(-1, s);
}

TEST(Sockets, ListenAgainOverClosedConnection)
{
    // The server side closes first, so its end waits in TIME_WAIT on the port.
    uint16_t port;
    {
        Pair p;
        port = p.l.port;
        CommClose(p.server);
        p.server = -1;
        char buf[1];
        uint32_t got = 0;
        ErrRec err;
        // Waits until the server's close reaches the client, so the server's end is closed before
        // the client's.
        CommRecvData(p.client, buf, 1, &got, &err);
    }
    int s = -1;
    ErrRec err;
    // Listening on that port again must still succeed; the sub code is printed if not.
    EXPECT_EQ(1, CommSSocket(0, port, 5, 0, 0, 0, 1, &s, &err)) << err.SubErrCode;
    CommClose(s);
}

// Made with address 0, the listener is bound to loopback, not to every interface.
TEST(Sockets, ListenersBindLoopbackByDefault)
{
    Listener l;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(l.sock, reinterpret_cast<sockaddr*>(&a), &len);
    EXPECT_EQ(COMM_LOOPBACK, ntohl(a.sin_addr.s_addr));
}

TEST(Sockets, IndexModeUsesLinkPortsAndDeviceZero)
{
    // Two free ports for the ini file.
    uint16_t ports[2];
    {
        // Two listeners opened and closed at once give two ports that were just free.
        Listener a, b;
        ports[0] = a.port;
        ports[1] = b.port;
    }
    testhost::InstallTree tree;
    tree.Write(tree.ClientIni() / "ZepBase.ini", "[ZEPBASE]\nPortNumber0=" + std::to_string(ports[0]) +
                                                     "\nPortNumber1=" + std::to_string(ports[1]) + "\n");
    // Clears ports kept by an earlier startup, so this one reads the file just written.
    CommResetForTest();
    ErrRec err;
    ASSERT_EQ(1, CommStartup(&err));
    for (int index = 0; index < 2; ++index) {
        int listener = -1, client = -1, server = -1;
        // In index mode the index picks PortNumber0 or PortNumber1, and device 0 connects to that
        // port.
        ASSERT_EQ(1, CommSSocket(0, static_cast<uint16_t>(index), 1, 1, 0, 0, 0, &listener, &err));
        EXPECT_EQ(ports[index], Listener::PortOf(listener));
        EXPECT_EQ(1, CommCSocket(0, static_cast<uint16_t>(index), 0, 0, 0, &client, &err));
        EXPECT_EQ(1, CommAccept(listener, 0, nullptr, nullptr, &server, &err));
        CommClose(server);
        CommClose(client);
        CommClose(listener);
    }
    // Resets again so later tests do not inherit these ports.
    CommResetForTest();
}

TEST(Sockets, SelectTimesOut)
{
    Pair p;
    fd_set r;
    FD_ZERO(&r);
    FD_SET(p.client, &r);
    timeval tv{0, 1000};
    int ready = -1;
    ErrRec err;
    // A 1 ms select on an idle socket returns 0 with COMM_E_TIMEOUT.
    EXPECT_EQ(0, CommSelect(p.client + 1, &r, nullptr, nullptr, &tv, &ready, 0, &err));
    EXPECT_EQ(COMM_E_TIMEOUT, err.ErrCode);
    uint32_t sent = 0;
    CommSendData(p.server, "z", 1, &sent, &err);
    // select leaves only ready descriptors in a set and may change the timeout, so both are set
    // afresh.
    FD_ZERO(&r);
    FD_SET(p.client, &r);
    tv = {5, 0};
    EXPECT_EQ(1, CommSelect(p.client + 1, &r, nullptr, nullptr, &tv, &ready, 0, &err));
    EXPECT_EQ(1, ready);
}

// Frames written back to back, each in one call, are read whole in turn, also
// when one read of the socket holds several of them.
TEST(LinkFrames, FramesWrittenBackToBackAreReadWholeInTurn)
{
    // Restarts the OS layer and the message block memory BMCP_GetBlocks needs, on the checker
    // platform.
    PlatformSetVariant(kPlatformChecker);
    OSShutdown();
    ErrRec err;
    ASSERT_EQ(1, OSInitialize(&err, 0));
    ASSERT_EQ(1, CMM_Init_Mem(&err));
    Pair p;
    BmcpSendRec out;
    out.hHandle = p.client;
    const uint32_t lengths[] = {10, 5000, 3, 64, 9000};
    for (uint32_t length : lengths) {
        MsgBlock* chain = nullptr;
        ASSERT_TRUE(BMCP_GetBlocks(length, false, &chain));
        // The frame length goes little-endian into the chain's link frame header.
        zep::PutLe32(chain->LinkFrameHeader(), length);
        uint32_t at = 0;
        for (MsgBlock* b = chain; b; b = b->pst_next) {
            // Each block holds the rest of the frame up to its capacity, 64 bytes in pool 1 and
            // CMM_LARGE_DATA otherwise.
            b->us_size = static_cast<uint16_t>(std::min<uint32_t>(length - at, b->us_poolNo == 1 ? 64 : CMM_LARGE_DATA));
            // Byte at frame offset k is (length + k) mod 256, so each frame carries its own
            // pattern for the read side to check.
            for (uint16_t i = 0; i < b->us_size; ++i) b->pst_data[i] = static_cast<uint8_t>(length + at + i);
            at += b->us_size;
        }
        // A write returns 0 on success and leaves the chain to the caller to release; out.sent
        // counts the frames written.
        EXPECT_EQ(0, BMCP_WriteFrame(out, chain));
        CMM_RelMem(chain, &err);
    }
    EXPECT_EQ(std::size(lengths), out.sent.load());
    BmcpRecvRec in;
    in.Connect(p.server);
    MsgBlock* head = nullptr;
    // One header block serves every frame.
    ASSERT_TRUE(BMCP_GetBlocks(CMM_LINK_HDR_SIZE, false, &head));
    for (uint32_t length : lengths) {
        // Each frame takes two reads on the same connection: the header into head, whose first
        // four bytes give the length little-endian, then that many data bytes into a new chain.
        ASSERT_EQ(0, BMCP_ReadFrame(in, in.Connection(), CMM_LINK_HDR_SIZE, head, 0));
        ASSERT_EQ(length, zep::GetLe32(head->pst_data));
        MsgBlock* chain = nullptr;
        ASSERT_TRUE(BMCP_GetBlocks(length, false, &chain));
        ASSERT_EQ(0, BMCP_ReadFrame(in, in.Connection(), length, chain, 1)) << length;
        uint32_t at = 0;
        for (MsgBlock* b = chain; b; b = b->pst_next)
            for (uint16_t i = 0; i < b->us_size; ++i, ++at)
                ASSERT_EQ(static_cast<uint8_t>(length + at), b->pst_data[i]) << length << " at " << at;
        // The used sizes must add up to exactly the frame length.
        EXPECT_EQ(length, at);
        CMM_RelMem(chain, &err);
    }
    CMM_RelMem(head, &err);
    OSShutdown();
}

TEST(LinkFrames, BytesHeldFromAClosedConnectionAreNotTheNextOnesOnTheSameNumbers)
{
    PlatformSetVariant(kPlatformChecker);
    OSShutdown();
    ErrRec err;
    ASSERT_EQ(1, OSInitialize(&err, 0));
    ASSERT_EQ(1, CMM_Init_Mem(&err));
    // Frame bytes: a header of length n, n data bytes and the footer.
    auto frame = [](uint32_t n) {
        // Header, data rounded up to four bytes, four-byte footer: n = 77 gives CMM_LINK_HDR_SIZE
        // + 80 + 4 bytes, all data zero.
        std::vector<uint8_t> f(CMM_LINK_HDR_SIZE + (n + 3) / 4 * 4 + 4, 0);
        zep::PutLe32(f.data(), n);
        zep::PutLe32(f.data() + f.size() - 4, BMCP_FOOTER);
        return f;
    };
    MsgBlock* head = nullptr;
    ASSERT_TRUE(BMCP_GetBlocks(CMM_LINK_HDR_SIZE, false, &head));
    // Reads a frame of the record's connection as its receive task does.
    auto readFrame = [&](BmcpRecvRec& rec, uint32_t* length) {
        const BmcpConn conn = rec.Connection();
        if (BMCP_ReadFrame(rec, conn, CMM_LINK_HDR_SIZE, head, 0)) return false;
        *length = zep::GetLe32(head->pst_data);
        MsgBlock* chain = nullptr;
        if (*length > 64 || !BMCP_GetBlocks(*length, false, &chain)) return true;
        const bool read = BMCP_ReadFrame(rec, conn, *length, chain, 1) == 0;
        CMM_RelMem(chain, &err);
        return read;
    };
    BmcpRecvRec rec;
    int a[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, a));
    rec.Connect(a[0]);
    // Connection A: a whole 10-byte frame and the first 12 bytes of a 77-byte one.
    std::vector<uint8_t> bytes = frame(10);
    const std::vector<uint8_t> next = frame(77);
    // These 12 bytes start with the length 77 and stay unread after the 10-byte frame.
    bytes.insert(bytes.end(), next.begin(), next.begin() + 12);
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), send(a[1], bytes.data(), bytes.size(), 0));
    uint32_t length = 0;
    ASSERT_TRUE(readFrame(rec, &length));
    EXPECT_EQ(10u, length);
    // The send side closes A; B comes on the same descriptor numbers.
    EXPECT_EQ(a[0], rec.Disconnect());
    // Closing both ends frees the numbers, so the next pair gets the same ones, which the assert
    // checks.
    close(a[0]);
    close(a[1]);
    int b[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, b));
    ASSERT_EQ(a[0], b[0]);
    rec.Connect(b[0]);
    bytes = frame(10);
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), send(b[1], bytes.data(), bytes.size(), 0));
    // Reading 10 shows none of A's leftover bytes were taken for B; had they been, the header
    // would give 77.
    ASSERT_TRUE(readFrame(rec, &length));
    EXPECT_EQ(10u, length);
    close(b[0]);
    close(b[1]);
    CMM_RelMem(head, &err);
    OSShutdown();
}
