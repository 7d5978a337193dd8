/*
 * Tests of win named mutexes. A second take of a held name, in the same process or while a child
 * holds it, fails and sets busy. A killed holder's lock can be taken again, and releasing removes
 * the lock file. Threads racing to take and drop one name never overlap, and a child process does
 * not keep the lock's descriptor. LockFiles scans /dev/shm and /tmp for this root's lock files, so
 * each test can check that none are left behind.
 */
#include "TempRoot.h"

#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using MutexTest = TempRoot;

// Files of this root's named objects in the folders the locks may use.
std::vector<std::string> LockFiles()
{
    // The prefix carries this root's IPC namespace, so lock files of other roots in the same
    // folders are not counted.
    const std::string prefix = "zep-" + win::IpcNamespace() + "-";
    std::vector<std::string> found;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields an empty iterator instead of throwing, so
    // both folders are always tried.
    for (const char* dir : {"/dev/shm", "/tmp"})
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            const std::string n = e.path().filename().string();
            // The size check keeps substr from running on names shorter than the ".lock" suffix.
            if (n.rfind(prefix, 0) == 0 && n.size() > 5 && n.substr(n.size() - 5) == ".lock") found.push_back(n);
        }
    return found;
}

TEST_F(MutexTest, SecondLockInSameProcessIsBusy)
{
    bool busy = true;
    win::MutexHandle m = win::TryLockNamedMutex("Single", &busy);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(busy);

    // "Single" is held by m in this same process, so a second take fails and reports busy.
    EXPECT_EQ(win::TryLockNamedMutex("Single", &busy), nullptr);
    EXPECT_TRUE(busy);
    EXPECT_NE(win::TryLockNamedMutex("Other", &busy), nullptr);

    // Dropping the handle releases the lock, and the next take succeeds with busy cleared.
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
    // Waits up to 10 s for the child to signal that it holds "Single"; 0 is the index of the ready
    // event.
    ASSERT_EQ(win::WaitForEvents({ready}, 10000), 0);

    bool busy = false;
    EXPECT_EQ(win::TryLockNamedMutex("Single", &busy), nullptr);
    EXPECT_TRUE(busy);

    // SIGKILL gives the child no chance to release, so the lock can only come back by the dead
    // holder being detected; WaitExit reports 128 plus the signal number.
    ASSERT_EQ(kill(win::ProcessId(p), SIGKILL), 0);
    EXPECT_EQ(WaitExit(p), 128u + SIGKILL);
    // The dead holder's file is taken over and goes with the next release.
    EXPECT_NE(win::TryLockNamedMutex("Single", &busy), nullptr);
    // The handle taken above is a temporary released at the end of its statement, so no lock file
    // may remain.
    EXPECT_TRUE(LockFiles().empty());
}

TEST_F(MutexTest, ReleaseLeavesNoFile)
{
    win::MutexHandle m = win::TryLockNamedMutex("Single");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LockFiles().size(), 1u);
    m.reset();
    EXPECT_TRUE(LockFiles().empty());
}

// Takers that race with holders letting go (and removing the file) never
// hold the lock two at a time.
TEST_F(MutexTest, OneHolderAtATimeWhileFilesComeAndGo)
{
    // holders counts threads inside the lock now, most keeps the highest such count, taken counts
    // successful takes.
    std::atomic<int> holders{0}, most{0}, taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                win::MutexHandle m = win::TryLockNamedMutex("Race");
                if (!m) continue;
                const int now = ++holders;
                int seen = most.load();
                // Raises most to now; a failed exchange reloads seen, and the loop ends once most
                // is at least now.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                ++taken;
                std::this_thread::yield();
                // holders drops before m is released at the end of the iteration, so the count
                // never includes a thread that has let go.
                --holders;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_GT(taken.load(), 0);
    EXPECT_TRUE(LockFiles().empty());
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
    // Polls for up to about 10 s (2000 × 5 ms) until the child's cmdline shows the sleep argument,
    // which appears only after the exec.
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
        // A descriptor can close between listing and reading; its own error code keeps that from
        // throwing and leaves the target empty.
        std::string target = std::filesystem::read_symlink(fd.path(), gone).string();
        EXPECT_EQ(target.find(prefix), std::string::npos) << target;
    }
    EXPECT_FALSE(ec) << ec.message();
    kill(win::ProcessId(p), SIGKILL);
    WaitExit(p);
}

}  // namespace
