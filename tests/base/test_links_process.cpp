// The module links of a running ZepBase, with raw sockets playing module 1.
#include "BaseProcess.h"
#include "LinkClient.h"

using basetest::BaseProcess;
using linktest::Bytes;
using linktest::Client;
using linktest::EchoWorks;
using linktest::Words;

namespace {

// Timeout in milliseconds for the start event, process exit and output polling.
constexpr int kMs = 10000;

// A header announcing length bytes, then only sent of them.
Bytes Linked(uint32_t length, size_t sent)
{
    // Fills sent bytes with 0x5A and adds no footer, so sending fewer than length bytes leaves the
    // frame unfinished.
    return linktest::Cat(Words({length, 0, 4, 1, 15}), Bytes(sent, 0x5A));
}

// A ZepBase that has signalled its start.
class LinkProcessTest : public ::testing::Test {
protected:
    // Fails the test, printing the process output, if the start event has not come within kMs.
    void Start()
    {
        ASSERT_TRUE(p.Start(ZEPBASE));
        ASSERT_TRUE(BaseProcess::Came(p.start_, kMs)) << p.Output();
    }
    // Signals exit and expects exit code 0; this is skipped when a test has already reset
    // process_.
    void TearDown() override
    {
        if (p.process_) {
            win::SetEvent(p.exit_);
            EXPECT_EQ(0u, p.Wait(kMs)) << p.Output();
        }
    }
    // Polls every 5 ms, because the process writes its output while the test runs.
    bool OutputHas(const std::string& text, int ms = kMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (p.Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    BaseProcess p{BaseProcess::kAll};
};

}  // namespace

TEST_F(LinkProcessTest, KeepAliveIsEchoedOnBothLinks)
{
    Start();
    Client l0, l1;
    EXPECT_TRUE(EchoWorks(l1, p.port1_, 1));
    EXPECT_TRUE(EchoWorks(l0, p.port0_, 0));
    // One connection a link: the listener is gone after the accept.
    Client extra;
    EXPECT_FALSE(extra.Connect(p.port0_, 200));
}

TEST_F(LinkProcessTest, PeerGoneMidFrame)
{
    Start();
    Client c;
    ASSERT_TRUE(c.Connect(p.port1_));
    // Only 50 of the 100 announced bytes are sent before the close, so the base logs RecSize0 and
    // must accept a new connection on port 1.
    ASSERT_TRUE(c.Send(Linked(100, 50)));
    c.Close();
    EXPECT_TRUE(OutputHas("[Dev:1 Port:1 Err]RecSize0 NG0!!\r\n")) << p.Output();
    EXPECT_TRUE(EchoWorks(c, p.port1_, 1));
}

TEST_F(LinkProcessTest, WrongFooterDropsTheFrameAndTheConnection)
{
    Start();
    Client c;
    ASSERT_TRUE(c.Connect(p.port0_));
    ASSERT_TRUE(c.Send(Words({4, 0, 0, 1, 15, 7, 0xFFFFFFFEu})));
    EXPECT_TRUE(c.ClosedByPeer());
    EXPECT_TRUE(OutputHas("[Dev:1 Port:0 Err]FooterNG!!\r\n")) << p.Output();
    EXPECT_TRUE(EchoWorks(c, p.port0_, 0));
}

TEST_F(LinkProcessTest, OverlongLengthFailsTheLinkAtOnce)
{
    Start();
    // Both lengths are past 0x100000, and the link closes without FooterNG, so the frame is
    // refused on its header alone.
    for (uint32_t length : {0x100001u, 0x80000000u}) {
        SCOPED_TRACE(length);
        Client c;
        ASSERT_TRUE(c.Connect(p.port1_));
        ASSERT_TRUE(c.Send(Words({length, 0, 4, 1, 15})));
        EXPECT_TRUE(c.ClosedByPeer());
        EXPECT_TRUE(EchoWorks(c, p.port1_, 1));
    }
    EXPECT_EQ(std::string::npos, p.Output().find("FooterNG")) << p.Output();
}

TEST_F(LinkProcessTest, KilledBaseClosesTheLinks)
{
    Start();
    Client c;
    ASSERT_TRUE(EchoWorks(c, p.port0_, 0));
    kill(win::ProcessId(p.process_), SIGKILL);
    EXPECT_TRUE(c.ClosedByPeer(2000));
    p.Wait(kMs);
    // Reset so that TearDown does not signal or wait on the killed process.
    p.process_.reset();
}
