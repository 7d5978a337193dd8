// The stand-in servers over TCP on loopback: log-ons, job data, faults and
// the plays that make them misbehave on purpose.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Eventually.h"
#include "JobData.h"
#include "StandinServer.h"
#include "TestJobs.h"

namespace {

namespace z = zep::standin;
using wire::Bytes;
using wire::Peer;

// Loads the test catalogue before each test, then starts the server on an ephemeral loopback port
// (port 0). jobs_ is declared before server_, so it is built first and destroyed last.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testjobs::Load(jobs_);
        std::string error;
        ASSERT_TRUE(server_.Start("127.0.0.1", 0, error)) << error;
        ASSERT_NE(server_.Port(), 0);
    }

    // Logs a peer on as the user server's client; answers the answer's header.
    Bytes UserLogon(Peer& p, uint16_t seq = 0)
    {
        Bytes h, b;
        EXPECT_TRUE(p.Send(wire::Message(0x80, 0x01, 0, seq, wire::UserLogonItems())));
        EXPECT_TRUE(p.ReadMessage(h, b));
        return wire::Cat(h, b);
    }

    // Logs a peer on to a channel; answers the channel id.
    uint32_t ChannelLogon(Peer& p, uint8_t type)
    {
        Bytes h, b;
        EXPECT_TRUE(p.Send(wire::Message(type, 0x01, 0, 0, wire::ChannelLogonItems())));
        EXPECT_TRUE(p.ReadMessage(h, b));
        EXPECT_EQ(h[1], 0x03);
        return wire::GetLe32(h, 4);
    }

    void Send(Peer& p, uint8_t type, uint32_t id, uint16_t seq, const Bytes& body)
    {
        // Requests go out with class 0x41. Their answers come back as class 0x43, or 0x42 under
        // the ErrorClass play.
        ASSERT_TRUE(p.Send(wire::Message(type, 0x41, id, seq, body)));
    }

    wire::Reply Ask(Peer& p, uint8_t type, uint32_t id, uint16_t seq, const Bytes& body, Bytes* header = nullptr)
    {
        Send(p, type, id, seq, body);
        Bytes h, b;
        EXPECT_TRUE(p.ReadMessage(h, b));
        // A 16-byte header must echo the request's sequence number little-endian in bytes 8 and 9;
        // for example, seq 3 reads back as h[8] == 3 and h[9] == 0.
        if (h.size() == 16) {
            EXPECT_EQ(h[8] | (h[9] << 8), seq);
        }
        if (header) *header = h;
        return wire::ReadReply(b);
    }

    bool ConnectionsDropTo(size_t n)
    {
        // Polls through Eventually because the server drops a connection on its own thread.
        return zeptest::Eventually([&] { return server_.Connections() == n; });
    }

    z::JobCatalogue jobs_;
    z::StandinServer server_{jobs_};
};

TEST_F(ServerTest, UserLogonAnswersTheChannelAddresses)
{
    Peer p(server_.Port());
    const Bytes a = UserLogon(p);
    // 28 bytes means a 16-byte header plus a 12-byte body: header bytes 12 to 15 hold 0x0C, and
    // the body is two 6-byte items.
    ASSERT_EQ(a.size(), 28u);
    EXPECT_EQ(Bytes(a.begin(), a.begin() + 4), (Bytes{0x80, 0x03, 0x00, 0x00}));
    EXPECT_NE(wire::GetLe32(a, 4), 0u);
    EXPECT_EQ(Bytes(a.begin() + 8, a.end()), (Bytes{0x00, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x51, 0x04, 0x01,
                                                    0x00, 0x00, 0x7F, 0x53, 0x04, 0x01, 0x00, 0x00, 0x7F}));
}

TEST_F(ServerTest, ChannelLogonAnswersAChannelId)
{
    Peer p(server_.Port());
    ASSERT_TRUE(p.Send(wire::Message(0x82, 0x01, 0, 0, wire::ChannelLogonItems())));
    Bytes h, b;
    ASSERT_TRUE(p.ReadMessage(h, b));
    EXPECT_EQ(Bytes(h.begin(), h.begin() + 4), (Bytes{0x82, 0x03, 0x00, 0x00}));
    EXPECT_NE(wire::GetLe32(h, 4), 0u);
    // The length field at offset 12 is zero, so a channel log-on answer carries no body.
    EXPECT_EQ(Bytes(h.begin() + 8, h.end()), (Bytes{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(b.empty());
}

TEST_F(ServerTest, JobDataOverAChannel)
{
    Peer p(server_.Port());
    const uint32_t ch = ChannelLogon(p, 0x84);
    Bytes h;
    const wire::Reply open = Ask(p, 0x84, ch, 1, testjobs::OpenRequest("CTRL-BOARD", "B2"), &h);
    EXPECT_EQ(Bytes(h.begin(), h.begin() + 4), (Bytes{0x84, 0x43, 0x00, 0x00}));
    EXPECT_EQ(wire::GetLe32(h, 4), ch);
    EXPECT_EQ(h[10], 1);
    const uint32_t id = open.Word(z::kTagDataId);
    const Bytes read = testjobs::ReadBlockRequest(id, 8, "BOARD", "BOARD.BOARD");
    const wire::Reply r = Ask(p, 0x84, ch, 2, read);
    ASSERT_EQ(r.resultWord, 0u);
    // The same answer as the plain handler gives.
    z::JobDataSession s(jobs_);
    const Bytes open2 = testjobs::OpenRequest("CTRL-BOARD", "B2");
    z::HandleJobData(s, open2.data(), open2.size());
    EXPECT_EQ(*r.Find(z::kTagData), *wire::ReadReply(z::HandleJobData(s, read.data(), read.size())).Find(z::kTagData));

    // Jobs belong to their channel.
    Peer other(server_.Port());
    const uint32_t ch2 = ChannelLogon(other, 0x82);
    // Data ids are kept per channel, so the second connection's channel has no job behind the
    // first one's id.
    EXPECT_EQ(Ask(other, 0x82, ch2, 1, read).resultWord, z::kResultNoJob);
    // A keep-alive is ignored; a broken request is refused, the channel stays.
    ASSERT_TRUE(other.Send(wire::Header(0x8F, 0x41, ch2, 0, 0)));
    Bytes broken = read;
    // A byte inside the request body is overwritten so it no longer parses. The server answers
    // kResultMalformed and keeps the connection; the first peer's channel is then shown to still
    // work.
    broken[9 + 1] = 0x60;
    EXPECT_EQ(Ask(other, 0x82, ch2, 2, broken).resultWord, z::kResultMalformed);
    EXPECT_EQ(Ask(p, 0x84, ch, 3, read).resultWord, 0u);
}

TEST_F(ServerTest, BrokenPeersLoseOnlyTheirConnection)
{
    Peer good(server_.Port());
    const uint32_t ch = ChannelLogon(good, 0x82);
    const Bytes open = testjobs::OpenRequest("CTRL-BOARD", "B2");
    ASSERT_EQ(Ask(good, 0x82, ch, 1, open).resultWord, 0u);

    // Each case opens a bad peer that the server must drop, while the good peer's connection and
    // open job survive it.
    struct Case {
        const char* what;
        bool logOn;      // log on to channel 0x84 first
        Bytes bytes;     // then send these
        bool hangUp;     // and close from this side
    };
    // A length field one over 0x300000.
    const Bytes longLogon = wire::Header(0x80, 0x01, 0, 0, 0x300001);
    const Bytes classTwo = wire::Message(0x80, 0x02, 0, 0, wire::UserLogonItems());
    Bytes half = wire::Message(0x84, 0x41, 0, 1, open);
    // A full 16-byte header whose length promises the whole body, but only half the body is sent
    // before hanging up.
    half.resize(16 + open.size() / 2);
    const Case cases[] = {
        {"length above 0x300000", false, longLogon, false},
        {"log-on of class 2", false, classTwo, false},
        {"first message no log-on", false, wire::Message(0x82, 0x41, 0, 1, open), false},
        {"request under another log-on id", true, wire::Message(0x84, 0x41, 0xFFFF, 1, open), false},
        {"a close", true, wire::Header(0x84, 0x81, 0, 0, 0), false},
        {"peer gone after half a header", false, Bytes{0x80, 0x01, 0x00}, true},
        {"peer gone mid-body", true, half, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Peer bad(server_.Port());
            Bytes closeHeader;
            if (c.logOn) {
                const uint32_t id = ChannelLogon(bad, 0x84);
                Bytes b = c.bytes;
                // A close (class 0x81) or a message sent with id 0 is given the bad peer's own
                // channel id. The "another log-on id" case keeps 0xFFFF.
                if (c.bytes[1] == 0x81 || wire::GetLe32(b, 4) == 0) wire::Le32(b, 4, id);  // its own id
                ASSERT_TRUE(bad.Send(b));
            } else {
                ASSERT_TRUE(bad.Send(c.bytes));
            }
            // When the peer hangs up itself there is no server close to wait for, so the drop is
            // seen only through the connection count.
            if (c.hangUp) bad.Shut();
            else EXPECT_TRUE(bad.ClosedByServer());
        }
        // One connection left, the good peer's.
        EXPECT_TRUE(ConnectionsDropTo(1));
        EXPECT_EQ(Ask(good, 0x82, ch, 2, testjobs::ReadBlockRequest(1, 8, "BOARD", "BOARD")).resultWord, 0u);
    }
}

TEST_F(ServerTest, RefusedLogonsCountDown)
{
    // The refusal is used for the first two user log-ons only; the third is accepted. The last
    // field, 0x1234, comes back little-endian in the 6-byte body of the class 0x02 answer.
    server_.AddPlay(z::Play{z::PlayOn::UserLogon, z::PlayAction::Refuse, 2, 0, 0, -1, 0x1234});
    for (int i = 0; i < 3; ++i) {
        Peer p(server_.Port());
        const Bytes a = UserLogon(p, static_cast<uint16_t>(i));
        if (i < 2) {
            EXPECT_EQ(a, wire::Cat(wire::Header(0x80, 0x02, 0, static_cast<uint16_t>(i), 6),
                                   Bytes{0x60, 0x04, 0x34, 0x12, 0x00, 0x00}));
        } else {
            EXPECT_EQ(a[1], 0x03);
        }
    }
    // A channel refused by its type byte only.
    server_.AddPlay(z::Play{z::PlayOn::ChannelLogon, z::PlayAction::Refuse, 1, 0, 0x84, -1, 9});
    Peer c0(server_.Port()), c1(server_.Port());
    ASSERT_TRUE(c1.Send(wire::Message(0x84, 0x01, 0, 0, wire::ChannelLogonItems())));
    Bytes h, b;
    ASSERT_TRUE(c1.ReadMessage(h, b));
    EXPECT_EQ(h[1], 0x02);
    EXPECT_EQ(b, (Bytes{0x60, 0x04, 0x09, 0x00, 0x00, 0x00}));
    EXPECT_NE(ChannelLogon(c0, 0x82), 0u);
    // A malformed log-on is refused as well: no account item.
    ASSERT_TRUE(c1.Send(wire::Message(0x84, 0x01, 0, 1, Bytes{0x50, 0x04, 1, 0, 0, 0x7F})));
    ASSERT_TRUE(c1.ReadMessage(h, b));
    EXPECT_EQ(h[1], 0x02);
    EXPECT_EQ(b, (Bytes{0x60, 0x04, z::kResultMalformed, 0x00, 0x00, 0x00}));
}

TEST_F(ServerTest, PlaysOnAnswers)
{
    Peer p(server_.Port());
    const uint32_t ch = ChannelLogon(p, 0x82);
    const Bytes open = testjobs::OpenRequest("CTRL-BOARD", "B2");
    const Bytes read = testjobs::ReadBlockRequest(1, 17, "ZX-LINE", "MACHINECONFIG");
    ASSERT_EQ(Ask(p, 0x82, ch, 1, open).resultWord, 0u);
    Bytes h, b;

    // Unanswered: the next answer is the next request's.
    server_.AddPlay(z::Play{z::PlayOn::Request, z::PlayAction::Silent, 1, 0, 0, z::kCmdReadBlock});
    Send(p, 0x82, ch, 2, read);
    EXPECT_EQ(Ask(p, 0x82, ch, 3, open).Word(z::kTagDataId), 2u);

    server_.AddPlay(z::Play{z::PlayOn::Request, z::PlayAction::OtherType});
    Send(p, 0x82, ch, 4, read);
    ASSERT_TRUE(p.ReadMessage(h, b));
    EXPECT_EQ(h[0], 0x84);
    EXPECT_EQ(h[1], 0x43);

    server_.AddPlay(z::Play{z::PlayOn::Request, z::PlayAction::ErrorClass});
    Send(p, 0x82, ch, 5, read);
    ASSERT_TRUE(p.ReadMessage(h, b));
    EXPECT_EQ(h[0], 0x82);
    EXPECT_EQ(h[1], 0x42);

    // The answer's header claims 3145729 (0x300001) body bytes, so only its 16-byte header is
    // read.
    server_.AddPlay(z::Play{z::PlayOn::Request, z::PlayAction::HugeLength});
    Send(p, 0x82, ch, 6, read);
    ASSERT_TRUE(p.Read(16, h));
    EXPECT_EQ(wire::GetLe32(h, 12), 3145729u);

    // A fresh peer, since p's stream was last left after the oversized header.
    Peer q(server_.Port());
    const uint32_t ch2 = ChannelLogon(q, 0x82);
    ASSERT_EQ(Ask(q, 0x82, ch2, 1, open).resultWord, 0u);
    server_.AddPlay(z::Play{z::PlayOn::Request, z::PlayAction::CutHalf});
    Send(q, 0x82, ch2, 2, read);
    ASSERT_TRUE(q.Read(16, h));
    const uint32_t length = wire::GetLe32(h, 12);
    // Reads the header and half of the promised body; the server then closes the connection.
    ASSERT_TRUE(q.Read(length / 2, b));
    EXPECT_TRUE(q.ClosedByServer());
}

TEST_F(ServerTest, PlaysOnLogons)
{
    // Unanswered: the connection is not logged on, so a second log-on is answered.
    server_.AddPlay(z::Play{z::PlayOn::UserLogon, z::PlayAction::Silent});
    server_.AddPlay(z::Play{z::PlayOn::UserLogon, z::PlayAction::OtherType});
    // With ErrorClass, the channel log-on is answered as class 0x02, yet the answer still carries
    // a nonzero channel id.
    server_.AddPlay(z::Play{z::PlayOn::ChannelLogon, z::PlayAction::ErrorClass, 1, 0, 0x82});
    Peer p(server_.Port());
    ASSERT_TRUE(p.Send(wire::Message(0x80, 0x01, 0, 1, wire::UserLogonItems())));
    const Bytes a = UserLogon(p, 2);
    EXPECT_EQ(a[0], 0x82);
    EXPECT_EQ(a[1], 0x03);
    EXPECT_EQ(a[8], 2);
    Peer c(server_.Port());
    ASSERT_TRUE(c.Send(wire::Message(0x82, 0x01, 0, 0, wire::ChannelLogonItems())));
    Bytes h, b;
    ASSERT_TRUE(c.ReadMessage(h, b));
    EXPECT_EQ(h[1], 0x02);
    EXPECT_NE(wire::GetLe32(h, 4), 0u);
}

TEST_F(ServerTest, AChannelClosesAfterNRequests)
{
    // The fourth field, 2, lets two requests be answered; the third request makes the server close
    // the channel.
    server_.AddPlay(z::Play{z::PlayOn::Request, z::PlayAction::Close, 1, 2});
    Peer p(server_.Port());
    const uint32_t ch = ChannelLogon(p, 0x82);
    const Bytes open = testjobs::OpenRequest("CTRL-BOARD", "B2");
    EXPECT_EQ(Ask(p, 0x82, ch, 1, open).resultWord, 0u);
    EXPECT_EQ(Ask(p, 0x82, ch, 2, open).resultWord, 0u);
    Send(p, 0x82, ch, 3, open);
    EXPECT_TRUE(p.ClosedByServer());
}

TEST_F(ServerTest, DelayedAnswersHoldUpOnlyTheirConnection)
{
    // A 300 ms delay on requests from 0x82 channels only. The 0x84 channel is answered while the
    // slow answer is still held back.
    server_.AddPlay(z::Play{z::PlayOn::Request, z::PlayAction::Delay, 1, 0, 0x82, -1, 0, 300});
    Peer slow(server_.Port()), fast(server_.Port());
    const uint32_t s = ChannelLogon(slow, 0x82);
    const uint32_t f = ChannelLogon(fast, 0x84);
    const Bytes open = testjobs::OpenRequest("CTRL-BOARD", "B2");
    const auto start = std::chrono::steady_clock::now();
    Send(slow, 0x82, s, 1, open);
    EXPECT_EQ(Ask(fast, 0x84, f, 1, open).resultWord, 0u);
    Bytes h, b;
    ASSERT_TRUE(slow.ReadMessage(h, b));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(ServerTest, EveryMessageIsRecorded)
{
    Peer p(server_.Port());
    UserLogon(p, 5);
    Peer c(server_.Port());
    const uint32_t ch = ChannelLogon(c, 0x84);
    const Bytes open = testjobs::OpenRequest("CTRL-BOARD", "B2");
    Ask(c, 0x84, ch, 1, open);
    ASSERT_TRUE(c.Send(wire::Header(0x8F, 0x41, ch, 0, 0)));
    // Waiting for four recorded messages (user log-on, channel log-on, open, keep-alive) before
    // the bad peer connects fixes their order in the record.
    ASSERT_TRUE(server_.WaitReceived(4, wire::kWaitMs));
    {
        Peer bad(server_.Port());
        ASSERT_TRUE(bad.Send(wire::Header(0x80, 0x01, 0, 0, 0x300001)));
        EXPECT_TRUE(bad.ClosedByServer());
    }
    ASSERT_TRUE(server_.WaitReceived(5, wire::kWaitMs));
    const auto got = server_.ReceivedMessages();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].role, 0x80);
    EXPECT_EQ(got[0].header[8], 5);
    EXPECT_EQ(got[0].body, wire::UserLogonItems());
    EXPECT_EQ(got[1].role, 0x84);
    EXPECT_EQ(got[2].body, open);
    EXPECT_NE(got[2].connection, got[0].connection);
    EXPECT_EQ(got[3].header[0], 0x8F);
    // The oversized header is recorded as refused, and its role is 0 because that connection never
    // logged on.
    EXPECT_TRUE(got[4].refused);
    EXPECT_EQ(got[4].role, 0);
}

TEST(ServerStart, RefusesABadAddressAndStopsCleanly)
{
    z::JobCatalogue jobs;
    z::StandinServer server(jobs);
    std::string error;
    // "localhost" is refused because only a dotted IPv4 address is accepted. The same server
    // object can still start after that.
    EXPECT_FALSE(server.Start("localhost", 0, error));
    EXPECT_EQ(error, "localhost: not an IPv4 address");
    ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;
    Peer p(server.Port());
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(p.Send(Bytes{0x80, 0x01}));  // half a header, then the server stops
    server.Stop();
    EXPECT_TRUE(p.ClosedByServer());
    // A second Stop on a stopped server is expected to return without failing the test.
    server.Stop();
}

}  // namespace
