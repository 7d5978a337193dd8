// ZepBase and the test body as child processes: exit codes and the events.
#include "BaseProcess.h"

#include <fstream>
#include <signal.h>

using basetest::BaseProcess;

namespace {

constexpr int kEndMs = 10000;  // generous; a run takes a fraction of a second

// Reads /proc/<pid>/stat; a missing file means the process is gone, and a zombie counts as gone
// too. The state letter follows ") " after the command name, found with rfind because the name may
// itself hold ')': in "42 (base) Z 1 ..." the character at close + 2 is 'Z'.
bool Gone(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

TEST(ZepBaseProcess, WithoutEventsRunsEveryStepAndEndsWithSix)
{
    // With no events at all, every step runs, the process ends with 6 and prints no "ERROR".
    BaseProcess p(BaseProcess::kNone);
    ASSERT_TRUE(p.Start(ZEPBASE));
    EXPECT_EQ(6u, p.Wait(kEndMs));
    EXPECT_EQ(std::string::npos, p.Output().find("ERROR")) << p.Output();
}

TEST(ZepBaseProcess, ExitEventEndsItWithZero)
{
    BaseProcess p(BaseProcess::kAll);
    ASSERT_TRUE(p.Start(ZEPBASE));
    ASSERT_TRUE(BaseProcess::Came(p.start_, kEndMs));
    // The start event came and the process is still running 50 ms later, waiting for the exit
    // event.
    EXPECT_EQ(win::kStillActive, p.Wait(50));
    const auto set = std::chrono::steady_clock::now();
    ASSERT_TRUE(win::SetEvent(p.exit_));
    EXPECT_EQ(0u, p.Wait(kEndMs));
    // Setting the exit event ends the process with 0 in under a second, without the error event.
    EXPECT_LT(std::chrono::steady_clock::now() - set, std::chrono::seconds(1));
    EXPECT_FALSE(BaseProcess::Came(p.error_, 0));
}

TEST(ZepBaseProcess, NoExitEventEndsWithSixAndErrorExit)
{
    // Start and error events but no exit event: code 6, the error event set and the start event
    // not.
    BaseProcess p(BaseProcess::kStartAndError);
    ASSERT_TRUE(p.Start(ZEPBASE));
    EXPECT_EQ(6u, p.Wait(kEndMs));
    EXPECT_TRUE(BaseProcess::Came(p.error_, 0));
    EXPECT_FALSE(BaseProcess::Came(p.start_, 0));
}

TEST(ZepBaseProcess, FailingStepsGiveTheirCodes)
{
    struct {
        const char* mode;
        uint32_t code;
        const char* line;  // printed; null: no error line
    } const cases[] = {
        {"comm", 1, nullptr},
        {"sem55", 2, nullptr},
        {"comc", 3, "COMC_Root() ERROR!!\n"},
        {"no913", 4, nullptr},
        {"pools", 5, nullptr},
    };
    // Each mode makes one step of the child fail, giving codes 1 to 5 with the error event and no
    // start event; only "comc" prints an error line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        BaseProcess p(BaseProcess::kAll);
        ASSERT_TRUE(p.Start(BASE_CHILD, {c.mode}));
        EXPECT_EQ(c.code, p.Wait(kEndMs));
        EXPECT_TRUE(BaseProcess::Came(p.error_, 0));
        EXPECT_FALSE(BaseProcess::Came(p.start_, 0));
        const std::string out = p.Output();
        if (c.line) {
            EXPECT_NE(std::string::npos, out.find(c.line)) << out;
        } else {
            EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
        }
    }
}

// A link port that another process listens on (a base left over from an
// earlier run): the start ends before its start event, with the error exit
// and code 7, so the checker never links to the other listener.
TEST(ZepBaseProcess, ALinkPortHeldElsewhereEndsTheStartWithSeven)
{
    for (int link = 0; link < 2; ++link) {
        SCOPED_TRACE(link);
        BaseProcess p(BaseProcess::kAll);
        zep::LoopbackPortHold& hold = link == 0 ? p.hold0_ : p.hold1_;
        const uint16_t port = link == 0 ? p.port0_ : p.port1_;
        // Releases the reserved port so the socket below can bind it and listen in the base's
        // place.
        hold.Release();
        const int other = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(other, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(listen(other, 1), 0);
        ASSERT_TRUE(p.Start(ZEPBASE));
        EXPECT_EQ(7u, p.Wait(kEndMs));
        EXPECT_TRUE(BaseProcess::Came(p.error_, 0));
        EXPECT_FALSE(BaseProcess::Came(p.start_, 0));
        // 98 is Linux's EADDRINUSE, reported for the link that could not listen.
        const std::string line = "[Dev:1 Port:" + std::to_string(link) + " Err]CommSSocket Err dwErrorCode = 98\r\n";
        EXPECT_NE(std::string::npos, p.Output().find(line)) << p.Output();
        close(other);
    }
}

TEST(ZepBaseProcess, JobDataManagerFailureStillStarts)
{
    BaseProcess p(BaseProcess::kAll);
    // The "kdm" mode fails the job-data step, yet the start event still comes and the exit event
    // ends it with 0.
    ASSERT_TRUE(p.Start(BASE_CHILD, {"kdm"}));
    ASSERT_TRUE(BaseProcess::Came(p.start_, kEndMs));
    win::SetEvent(p.exit_);
    EXPECT_EQ(0u, p.Wait(kEndMs));
}

TEST(ZepBaseProcess, EndsWhenItsStarterHasGone)
{
    BaseProcess p(BaseProcess::kAll);
    // In "orphan" mode the child starts ZEPBASE, prints its "pid=" and exits 0, leaving the base
    // without its starter.
    ASSERT_TRUE(p.Start(BASE_CHILD, {"orphan", ZEPBASE}));
    ASSERT_EQ(0u, p.Wait(kEndMs)) << p.Output();
    const std::string out = p.Output();
    const size_t at = out.find("pid=");
    ASSERT_NE(std::string::npos, at) << out;
    // atoi reads the digits that follow the four characters of "pid=".
    const int pid = std::atoi(out.c_str() + at + 4);
    ASSERT_GT(pid, 0);
    const bool gone = zeptest::Eventually([pid] { return Gone(pid); });
    // Killed if it is still there, so it does not outlive the test.
    if (!gone) kill(pid, SIGKILL);
    EXPECT_TRUE(gone);
}
