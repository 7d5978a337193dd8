#include "TempRoot.h"

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using MutexTest = TempRoot;

TEST_F(MutexTest, SecondLockInSameProcessIsBusy)
{
    bool busy = true;
    win::MutexHandle m = win::TryLockNamedMutex("Single", &busy);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(busy);

    EXPECT_EQ(win::TryLockNamedMutex("Single", &busy), nullptr);
    EXPECT_TRUE(busy);
    EXPECT_NE(win::TryLockNamedMutex("Other", &busy), nullptr);

    m.reset();
    EXPECT_NE(win::TryLockNamedMutex("Single", &busy), nullptr);
    EXPECT_FALSE(busy);
}

TEST_F(MutexTest, HeldByChildUntilItDies)
{
    win::EventHandle ready = win::CreateNamedEvent("Held");
    ASSERT_NE(ready, nullptr);
    win::ProcessHandle p = win::CreateChildProcess(WIN_CHILD, {"hold", "Single", "Held"}, "");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(win::WaitForEvents({ready}, 10000), 0);

    bool busy = false;
    EXPECT_EQ(win::TryLockNamedMutex("Single", &busy), nullptr);
    EXPECT_TRUE(busy);

    ASSERT_EQ(kill(win::ProcessId(p), SIGKILL), 0);
    EXPECT_EQ(WaitExit(p), 128u + SIGKILL);
    EXPECT_NE(win::TryLockNamedMutex("Single", &busy), nullptr);
}

TEST_F(MutexTest, ChildrenDoNotInheritTheLock)
{
    // An inherited lock file would keep the lock alive after its holder dies.
    win::MutexHandle m = win::TryLockNamedMutex("Parent");
    ASSERT_NE(m, nullptr);
    win::ProcessHandle p = win::CreateChildProcess(WIN_CHILD, {"sleep", "20000"}, "");
    ASSERT_NE(p, nullptr);
    const std::string prefix = "zep-" + win::IpcNamespace() + "-";
    // Until the child has run its program it still holds the parent's
    // close-on-exec descriptors.
    const std::string proc = "/proc/" + std::to_string(win::ProcessId(p));
    bool started = false;
    for (int i = 0; i < 2000 && !started; ++i) {
        std::ifstream cmdline(proc + "/cmdline");
        const std::string args((std::istreambuf_iterator<char>(cmdline)), {});
        started = args.find("20000") != std::string::npos;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(started);
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", ec)) {
        std::error_code gone;
        std::string target = std::filesystem::read_symlink(fd.path(), gone).string();
        EXPECT_EQ(target.find(prefix), std::string::npos) << target;
    }
    EXPECT_FALSE(ec) << ec.message();
    kill(win::ProcessId(p), SIGKILL);
    WaitExit(p);
}

}  // namespace
