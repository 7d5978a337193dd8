// The road of a job-data request through a running ZepBase: a raw socket plays
// module 1 on both links and sends route-4 requests byte for byte; the stand-in
// user and job server runs in this process on loopback.
#include "BaseProcess.h"
#include "LinkClient.h"
#include "StandinServer.h"
#include "TestJobs.h"

#include "zep/ByteOrder.h"

using basetest::BaseProcess;
using linktest::Bytes;
using linktest::Client;
using linktest::Words;
namespace z = zep::standin;

namespace {

constexpr int kMs = 20000;

// A route-4 request of module 1: the 48-byte front, then the request tail.
Bytes RequestFrame(const Bytes& tail, uint32_t stamp, uint16_t channel = 0)
{
    Bytes data(48, 0);
    zep::PutLe16(data.data(), channel);
    zep::PutLe32(data.data() + 8, 1);
    zep::PutLe32(data.data() + 12, stamp);
    data.insert(data.end(), tail.begin(), tail.end());
    Bytes f = linktest::Cat(Words({static_cast<uint32_t>(data.size()), 0, 4, 1, 15}), data);
    f.resize(f.size() + (4 - data.size() % 4) % 4, 0);
    return linktest::Cat(f, Words({0xFFFFFFFFu}));
}

// The data of the next frame of route kind 4 or 5 (keep-alives and others skipped).
Bytes ReadReply(Client& c, uint32_t* kind, int ms = kMs)
{
    for (;;) {
        Bytes h = c.Read(20, ms);
        if (h.size() != 20) return {};
        const uint32_t n = zep::GetLe32(h.data());
        *kind = zep::GetLe32(h.data() + 8);
        Bytes rest = c.Read(n + (4 - n % 4) % 4 + 4, ms);
        if (rest.empty()) return {};
        rest.resize(n);
        if (*kind == 4 || *kind == 5) return rest;
    }
}

class RelayProcessTest : public ::testing::Test {
protected:
    void SetUp() override { testjobs::Load(jobs_); }
    void Start()
    {
        std::string error;
        ASSERT_TRUE(server_.Start("127.0.0.1", 0, error)) << error;
        p.tree_.Write(p.tree_.ClientIni() / "Knccfclt.ini",
                      "[KNCCFCLT]\nUserHostName=127.0.0.1\nUserPortNumber=" + std::to_string(server_.Port()) + "\n");
        setenv("ZEP_TIME_SCALE", "10", 1);
        ASSERT_TRUE(p.Start(BASE_CHILD, {"syslog"}));
        unsetenv("ZEP_TIME_SCALE");
        ASSERT_TRUE(BaseProcess::Came(p.start_, kMs)) << p.Output();
        ASSERT_TRUE(link0_.Connect(p.port0_));
        ASSERT_TRUE(link1_.Connect(p.port1_));
    }
    void TearDown() override
    {
        if (p.process_) {
            win::SetEvent(p.exit_);
            EXPECT_EQ(0u, p.Wait(kMs)) << p.Output();
        }
        server_.Stop();
    }
    // Both channels logged on (the user server and two channel log-ons seen).
    bool ChannelsUp(size_t more = 0)
    {
        return server_.WaitReceived(3 + more, kMs);
    }
    std::string SysLog() const
    {
        std::ifstream in(p.tree_.Root() / "TRS_SysLog.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Sends a request until the channel answers it (the log-ons take a
    // moment); the refusals 0x6186 met before are counted in notLoggedOn_.
    Bytes AskOnceUp(const Bytes& request, uint32_t stamp, uint16_t channel = 0, uint32_t* kind = nullptr)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            EXPECT_TRUE(link1_.Send(RequestFrame(request, stamp, channel)));
            uint32_t k = 0;
            Bytes r = ReadReply(link1_, &k);
            if (kind) *kind = k;
            if (r.size() != 32 || zep::GetLe32(r.data() + 16) != 0x6186) return r;
            ++notLoggedOn_;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    Bytes OpenOnceUp(uint32_t stamp, uint16_t channel = 0, uint32_t* kind = nullptr)
    {
        return AskOnceUp(testjobs::OpenRequest("CTRL-BOARD", "B2"), stamp, channel, kind);
    }
    std::vector<z::Received> OnChannel(uint8_t type) const
    {
        std::vector<z::Received> out;
        for (const z::Received& r : server_.ReceivedMessages())
            if (r.role == type && (r.header[1] & 0x40)) out.push_back(r);
        return out;
    }

    z::JobCatalogue jobs_;
    z::StandinServer server_{jobs_};
    BaseProcess p{BaseProcess::kAll};
    Client link0_, link1_;
    int notLoggedOn_ = 0;
};

}  // namespace

TEST_F(RelayProcessTest, OpenTravelsToTheJobServerAndBack)
{
    Start();
    const Bytes r = OpenOnceUp(0xCAFE0001);
    ASSERT_GT(r.size(), 57u) << p.Output() << SysLog() << " server saw " << server_.ReceivedMessages().size();
    const Bytes front = {0x82, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0xFE, 0xCA};
    EXPECT_EQ(front, Bytes(r.begin(), r.begin() + 16));
    EXPECT_EQ(Bytes(16, 0), Bytes(r.begin() + 16, r.begin() + 32));
    EXPECT_EQ(0x82, r[32]);
    EXPECT_EQ(3, r[33] & 3);
    EXPECT_EQ(17, r[48]);
    EXPECT_EQ(0, r[52]);
    EXPECT_EQ(0x98, r[57]);

    const auto got = OnChannel(0x82);
    ASSERT_FALSE(got.empty());
    const z::Received& q = got.back();
    const Bytes open = testjobs::OpenRequest("CTRL-BOARD", "B2");
    EXPECT_EQ(0x82, q.header[0]);
    EXPECT_EQ(0x41, q.header[1]);
    EXPECT_EQ(0, q.header[2]);
    EXPECT_EQ(open.size(), zep::GetLe32(q.header.data() + 12));
    EXPECT_EQ(1, q.header[10]);
    EXPECT_EQ(open, q.body);
    // The reply's job-server message is the one the server sent: its log-on id is the channel's.
    EXPECT_EQ(Bytes(q.header.begin() + 4, q.header.begin() + 8), Bytes(r.begin() + 36, r.begin() + 40));

    // The log-on of the user server and of the channel, as the stand-in took them.
    bool user = false, channel = false;
    for (const z::Received& m : server_.ReceivedMessages()) {
        if (m.role == 0x80 && m.header[1] == 0x01) {
            user = true;
            const Bytes items = {0x33, 11, 'z', 'e', 'p', 'b', 'a', 's', 'e', 'u', 's', 'e', 'r',
                                 0x40, 14, 'z', 'e', 'p', 'b', 'a', 's', 'e', 'l', 'o', 'g', 'o', 'n', 'i', 'd'};
            EXPECT_EQ(items, m.body);
        }
        if (m.role == 0x82 && m.header[1] == 0x01) {
            channel = true;
            const Bytes items = {0x33, 11, 'z', 'e', 'p', 'b', 'a', 's', 'e', 'u', 's', 'e', 'r', 0x50, 4, 1, 0, 0, 0x7F};
            EXPECT_EQ(items, m.body);
        }
    }
    EXPECT_TRUE(user);
    EXPECT_TRUE(channel);
}

// The channel's connection is cut while a read waits: the read gets 0x6184.
// 20 s (scaled) later the channel is logged on again; the job opened before
// is gone with the old log-on, so a read of it is answered by the job server
// as a job it does not know (0xB0), and a new open succeeds.
TEST_F(RelayProcessTest, ChannelCutMidReplyAnswersTheWaitingRequestAndLogsOnAgain)
{
    Start();
    const Bytes opened = OpenOnceUp(1);
    ASSERT_GE(opened.size(), 66u) << p.Output();
    ASSERT_EQ(0x98, opened[57]);
    const uint32_t dataId = zep::GetLe32(opened.data() + 62);
    z::Play cut;
    cut.on = z::PlayOn::Request;
    cut.action = z::PlayAction::CutHalf;
    cut.channel = 0x82;
    server_.AddPlay(cut);
    const Bytes read = testjobs::ReadBlockRequest(dataId, 9, "CTRL-BOARD", "PLACEMENT");
    ASSERT_TRUE(link1_.Send(RequestFrame(read, 2)));
    uint32_t kind = 0;
    Bytes r = ReadReply(link1_, &kind);
    ASSERT_EQ(32u, r.size());
    EXPECT_EQ(0x6184u, zep::GetLe32(r.data() + 16));
    EXPECT_EQ(2u, zep::GetLe32(r.data() + 12));
    r = AskOnceUp(read, 4);
    ASSERT_EQ(57u, r.size()) << p.Output();  // a refusal: the head alone
    EXPECT_EQ(0u, zep::GetLe32(r.data() + 16));
    EXPECT_EQ(3, r[33] & 3);
    EXPECT_EQ(42, r[48]);
    EXPECT_EQ(0xB0, r[52]);
    r = OpenOnceUp(3);
    ASSERT_GT(r.size(), 57u) << p.Output();
    EXPECT_NE(std::string::npos, SysLog().find("[KDM] LAN Error Logon Now"));
}

TEST_F(RelayProcessTest, UnansweredRequestTimesOutAndHugeBodyResetsTheChannel)
{
    Start();
    ASSERT_GT(OpenOnceUp(1).size(), 57u) << p.Output();
    z::Play silent;
    silent.on = z::PlayOn::Request;
    silent.action = z::PlayAction::Silent;
    silent.command = 42;
    server_.AddPlay(silent);
    ASSERT_TRUE(link1_.Send(RequestFrame(testjobs::ReadBlockRequest(1, 9, "CTRL-BOARD", "PLACEMENT"), 7)));
    uint32_t kind = 0;
    Bytes r = ReadReply(link1_, &kind);
    ASSERT_EQ(32u, r.size());
    EXPECT_EQ(0x6185u, zep::GetLe32(r.data() + 16));

    server_.ClearPlays();
    z::Play huge;
    huge.on = z::PlayOn::Request;
    huge.action = z::PlayAction::HugeLength;
    server_.AddPlay(huge);
    ASSERT_TRUE(link1_.Send(RequestFrame(testjobs::ReadBlockRequest(1, 9, "CTRL-BOARD", "PLACEMENT"), 8)));
    r = ReadReply(link1_, &kind);
    ASSERT_EQ(32u, r.size());
    EXPECT_EQ(0x6184u, zep::GetLe32(r.data() + 16));
    EXPECT_EQ(8u, zep::GetLe32(r.data() + 12));
}

TEST_F(RelayProcessTest, RequestsBeforeAnyLogonGetNotLoggedOn)
{
    // A user server that refuses every log-on.
    z::Play refuse;
    refuse.on = z::PlayOn::UserLogon;
    refuse.action = z::PlayAction::Refuse;
    refuse.times = -1;
    refuse.errorWord = 0x1234;
    server_.AddPlay(refuse);
    Start();
    ASSERT_TRUE(server_.WaitReceived(2, kMs));
    ASSERT_TRUE(link1_.Send(RequestFrame(testjobs::OpenRequest("CTRL-BOARD", "B2"), 9)));
    uint32_t kind = 0;
    const Bytes r = ReadReply(link1_, &kind);
    ASSERT_EQ(32u, r.size());
    EXPECT_EQ(0x6186u, zep::GetLe32(r.data() + 16));
    EXPECT_EQ(4u, kind);
}

TEST_F(RelayProcessTest, ChannelOneOpensAfterItsBusyRefusalAndAnswersOnRouteFive)
{
    Start();
    uint32_t kind = 0;
    const Bytes r = OpenOnceUp(0x33, 1, &kind);
    ASSERT_GT(r.size(), 57u) << p.Output();
    EXPECT_EQ(5u, kind);
    EXPECT_EQ(0x84, r[0]);
    EXPECT_EQ(0x84, r[32]);
    EXPECT_FALSE(OnChannel(0x84).empty());
    EXPECT_TRUE(OnChannel(0x82).empty());
}

TEST_F(RelayProcessTest, RefusedLogonsGiveNotLoggedOnUntilOneSucceeds)
{
    z::Play refuse;
    refuse.on = z::PlayOn::UserLogon;
    refuse.action = z::PlayAction::Refuse;
    refuse.times = 3;
    server_.AddPlay(refuse);
    Start();
    const Bytes r = OpenOnceUp(0x44);
    ASSERT_GT(r.size(), 57u) << p.Output();
    EXPECT_GT(notLoggedOn_, 0);
    EXPECT_EQ(0, r[52]);
}
