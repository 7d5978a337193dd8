// StartVirtualBase / StopVirtualBase with one-line scripts as the base program
// (each outcome of the start) and with the built ZepBase.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <thread>
#include <vector>

#include "BaseStepCode.h"
#include "BmccModule.h"
#include "CVzbThreadMng.h"
#include "CVzbZepBaseEx.h"
#include "Eventually.h"
#include "JobApi.h"
#include "KncJob.h"
#include "CVzbZepModule.h"
#include "InstallTree.h"
#include "ModuleIdRegister.h"
#include "ThreadCount.h"
#include "VirtualBase.h"
#include "link/Bmcp.h"
#include "link/CommSocket.h"
#include "zep/CmmMsgBlock.h"
#include "win/Win.h"
#include "zep/KlOsInterface.h"
#include "zep/LoopbackPort.h"
#include "zep/Platform.h"

namespace {

namespace fs = std::filesystem;

// Counts open descriptors by listing /proc/self/fd. The listing's own descriptor is counted as
// well, but every call counts it the same way, so two counts can be compared.
int CountFds()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

int CountThreads() { return threadcount::Threads(); }

// Starts with every bit set, so a read that leaves the value unwritten stays nonzero and a wait
// for zero cannot pass by mistake. The tests wait for zero once the base links, and for nonzero
// after it is killed.
uint32_t RouteBits(uint32_t kind)
{
    uint32_t bits = 0xFFFFFFFF;
    BMCC_ReadPresentErr(0, kind, 0, &bits, nullptr);
    return bits;
}

// The status starts zeroed, so a read that fills nothing gives a count of 0 and the keep-alive
// wait goes on polling.
uint32_t Received(uint32_t link)
{
    BmcpDevStatus st{};
    Dev_StatusRead(1, link, &st);
    return st.received;
}

// Signal 0 only probes the process, and ESRCH means it no longer exists. A child that has exited
// but has not been waited for still counts as not reaped. The pid > 0 guard keeps kill away from
// process-group targets.
bool Reaped(int pid) { return pid > 0 && kill(pid, 0) == -1 && errno == ESRCH; }

class VirtualBaseTest : public ::testing::Test {
protected:
    // Shuts the OS layer down before initialising it, so each test starts from a fresh layer
    // whatever the previous test left behind. A failed initialise aborts the test through ASSERT.
    void SetUp() override
    {
        win::SetTimeScaleForTest(100);
        CommResetForTest();
        PlatformSetVariant(kPlatformChecker);
        OSShutdown();
        ASSERT_EQ(1, OSInitialize(nullptr, 0));
    }
    // Stops any base the test left running, then kills the script whose pid a case wrote to the
    // pid file, since a stop never kills a base that keeps running. The time scale goes back to 0
    // last.
    void TearDown() override
    {
        ErrRec rec;
        StopVirtualBase(&rec);
        if (fs::exists(PidFile())) {
            int pid = 0;
            std::ifstream(PidFile()) >> pid;
            if (pid > 0) kill(pid, SIGKILL);
        }
        OSShutdown();
        win::SetTimeScaleForTest(0);
    }

    fs::path PidFile() const { return tree_.Root() / "script.pid"; }
    // The base program is a script of one line after its first.
    void Script(const std::string& line)
    {
        const fs::path p = tree_.Install() / "Client" / "Bin" / "base.sh";
        testhost::InstallTree::Write(p, "#!/bin/sh\n" + line + "\n");
        fs::permissions(p, fs::perms::owner_all);
        SetProgram("Client\\Bin\\base.sh");
    }
    // An empty value writes "ZEPBASE=" with nothing after it, which is the empty-ZEPBASE case.
    void SetProgram(const std::string& value)
    {
        testhost::InstallTree::Write(tree_.Install() / "module.ini", "[Data Check]\nZEPBASE=" + value + "\n");
    }
    // Builds a shell command that runs the quoted WIN_CHILD to set the named event.
    static std::string Set(const char* event) { return std::string("\"") + WIN_CHILD + "\" set " + event; }
    // ZepBase.ini gets the port numbers of the two held loopback ports, one per link, before
    // module.ini is pointed at the copied binary.
    void InstallZepBase()
    {
        fs::create_directories(tree_.Install() / "Client" / "Bin");
        fs::copy_file(ZEPBASE, tree_.Install() / "Client" / "Bin" / "ZepBase");
        testhost::InstallTree::Write(tree_.ClientIni() / "ZepBase.ini",
                                     "[ZEPBASE]\nPortNumber0=" + std::to_string(hold0_.Port()) +
                                         "\nPortNumber1=" + std::to_string(hold1_.Port()) + "\n");
        SetProgram("Client\\Bin\\ZepBase");
    }

    testhost::InstallTree tree_;
    // The ports these hold are the ones InstallZepBase writes into ZepBase.ini.
    zep::LoopbackPortHold hold0_, hold1_;
};

// In every outcome here StartVirtualBase returns 0 and leaves neither the base nor the module
// instance behind, so each case starts from nothing. The cases run in order and each one rewrites
// module.ini.
TEST_F(VirtualBaseTest, OutcomesOfTheStart)
{
    struct Case {
        const char* name;
        std::string script;  // empty: module.ini names program
        std::string program;
        uint32_t code, sub;
    } cases[] = {
        {"error exit, exit 1", Set(VZB_EV_ERREXIT_ZEPBASE) + "; exit 1", "", 0x3000, 2},
        {"error exit, exit 3", Set(VZB_EV_ERREXIT_ZEPBASE) + "; exit 3", "", 0x3000, 1},
        {"error exit, exit 0", Set(VZB_EV_ERREXIT_ZEPBASE) + "; exit 0", "", 0x3000, 0},
        {"error exit, exit 9", Set(VZB_EV_ERREXIT_ZEPBASE) + "; exit 9", "", 0x3000, 0x9000},
        {"error exit, never ends",
         "echo $$ > '" + PidFile().string() + "'; " + Set(VZB_EV_ERREXIT_ZEPBASE) + "; exec sleep 60", "", 0x3000,
         6},
        {"no event", "exit 0", "", 0x2000, 6},
        {"missing program", "", "Client\\Bin\\Nothing", 0x2000, 5},
        {"empty ZEPBASE", "", "", 0x1000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Script cases install base.sh; the others keep the old script and point ZEPBASE at their
        // program, which for the last case is empty.
        if (!c.script.empty()) Script(c.script);
        else SetProgram(c.program);
        ErrRec rec;
        EXPECT_EQ(0, StartVirtualBase(&rec));
        EXPECT_EQ(c.code, rec.ErrCode);
        EXPECT_EQ(c.sub, rec.SubErrCode);
        EXPECT_EQ(nullptr, CVzbZepBaseEx::GetInstance());
        EXPECT_EQ(nullptr, CVzbZepModule::GetInstance());
    }
}

TEST_F(VirtualBaseTest, NoWindir)
{
    unsetenv("WINDIR");
    ErrRec rec;
    EXPECT_EQ(0, StartVirtualBase(&rec));
    EXPECT_EQ(0x1000u, rec.ErrCode);
    EXPECT_EQ(3u, rec.SubErrCode);
}

// ErrCode is preset to 5 to show that the stop overwrites it with 0. With a null record, start and
// stop both return 0, while the stop with a record returns 1.
TEST_F(VirtualBaseTest, StopWithNothingStarted)
{
    ErrRec rec;
    rec.ErrCode = 5;
    EXPECT_EQ(1, StopVirtualBase(&rec));
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
    EXPECT_EQ(0, StartVirtualBase(nullptr));
    EXPECT_EQ(0, StopVirtualBase(nullptr));
}

TEST_F(VirtualBaseTest, StartEventThenExitEventEndsTheScript)
{
    // The script sets the start event, then execs WIN_CHILD to wait up to 60000 for the exit
    // event. exec keeps the shell's pid, so the pid the base reports is the process that must be
    // reaped once the stop has run.
    Script(Set(VZB_EV_START_ZEPBASE) + "; exec \"" WIN_CHILD "\" wait " + VZB_EV_EXIT_ZEPBASE + " 60000");
    ErrRec rec;
    ASSERT_EQ(1, StartVirtualBase(&rec));
    ASSERT_NE(nullptr, CVzbZepBaseEx::GetInstance());
    const int pid = CVzbZepBaseEx::GetInstance()->ProcessId();
    EXPECT_EQ(1, StartVirtualBase(&rec));  // running: nothing created
    EXPECT_EQ(pid, CVzbZepBaseEx::GetInstance()->ProcessId());
    EXPECT_EQ(1, StopVirtualBase(&rec));
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_TRUE(Reaped(pid));
}

// A base that is still running after every poll of the stop has not stopped:
// the stop fails (it is never killed).
TEST_F(VirtualBaseTest, ABaseThatIgnoresTheExitEventFailsTheStop)
{
    // Writing $$ before exec gives TearDown the pid of the sleeping process, which this failed
    // stop leaves alive.
    Script("echo $$ > '" + PidFile().string() + "'; " + Set(VZB_EV_START_ZEPBASE) + "; exec sleep 60");
    ErrRec rec;
    ASSERT_EQ(1, StartVirtualBase(&rec));
    const int pid = CVzbZepBaseEx::GetInstance()->ProcessId();
    // The stop returns 0 with 0x4000 and sub-code 7 yet still drops the base instance, while the
    // process lives on.
    EXPECT_EQ(0, StopVirtualBase(&rec));
    EXPECT_EQ(0x4000u, rec.ErrCode);
    EXPECT_EQ(7u, rec.SubErrCode);
    EXPECT_EQ(nullptr, CVzbZepBaseEx::GetInstance());
    EXPECT_FALSE(Reaped(pid));
}

// Two runs show that a start after a full stop links again. Descriptors are counted once before
// both runs and compared after them; threads are checked against the baseline after each run.
TEST_F(VirtualBaseTest, ZepBaseLinksAsModuleOneAndEchoesItsKeepAlives)
{
    win::SetTimeScaleForTest(1);
    InstallZepBase();
    const int fds = CountFds();
    const int threads = threadcount::Baseline();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Each run goes back to scale 1 because the previous run left it at 100.
        win::SetTimeScaleForTest(1);
        ErrRec rec;
        ASSERT_EQ(1, StartVirtualBase(&rec)) << std::hex << rec.ErrCode << " " << rec.SubErrCode;
        const int pid = CVzbZepBaseEx::GetInstance()->ProcessId();
        EXPECT_EQ(0u, kill(pid, 0));
        EXPECT_EQ(0x82000000u, ModuleIdRegister());
        EXPECT_TRUE(zeptest::Eventually([] { return RouteBits(0) == 0 && RouteBits(1) == 0; }, 10000));
        // A second start while it runs creates nothing.
        EXPECT_EQ(1, StartVirtualBase(&rec));
        EXPECT_EQ(pid, CVzbZepBaseEx::GetInstance()->ProcessId());
        // Keep-alives every 0.6 s from now on: the base echoes them on both links.
        win::SetTimeScaleForTest(100);
        EXPECT_TRUE(zeptest::Eventually([] { return Received(0) >= 2 && Received(1) >= 2; }, 20000));
        uint32_t pending = 0;
        for (uint32_t kind = 0; kind < 6; ++kind) {
            // Kinds 0 to 5 are acknowledged one at a time, and each must report nothing pending.
            EXPECT_EQ(1, BMCC_AckLinkState(0, kind, 0, &pending, &rec));
            EXPECT_EQ(0u, pending) << kind;  // no link went down
        }
        EXPECT_EQ(1, StopVirtualBase(&rec));
        EXPECT_EQ(0u, rec.ErrCode);
        EXPECT_EQ(0u, rec.SubErrCode);
        EXPECT_TRUE(Reaped(pid));
        EXPECT_EQ(nullptr, CVzbZepBaseEx::GetInstance());
        EXPECT_TRUE(zeptest::Eventually([&] { return CountThreads() == threads; }, 5000));
    }
    EXPECT_EQ(fds, CountFds());
}

TEST_F(VirtualBaseTest, ZepBaseAnswersJobDataRequestsNotLoggedOnAtOnce)
{
    win::SetTimeScaleForTest(1);
    InstallZepBase();
    ErrRec rec;
    ASSERT_EQ(1, StartVirtualBase(&rec)) << std::hex << rec.ErrCode << " " << rec.SubErrCode;
    // Waits for route 4 to read zero before the request, then times the failing open. It must
    // return with these codes within 10 s and leave no reply queued.
    ASSERT_TRUE(zeptest::Eventually([] { return RouteBits(4) == 0; }, 10000));
    const auto start = std::chrono::steady_clock::now();
    int32_t file = 0;
    EXPECT_EQ(0, kncjob::KncJobOpen(0, 2, 1, "JOB", "1", 1, "", &file, &rec));
    EXPECT_EQ(0x6EB1u, rec.ErrCode);
    EXPECT_EQ(0x6186u, rec.SubErrCode);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(0u, JOBAPI_QueuedReplies());
    EXPECT_EQ(1, StopVirtualBase(&rec));
}

TEST_F(VirtualBaseTest, AModuleStartFailingOnTheCallersThreadStopsTheBase)
{
    win::SetTimeScaleForTest(1);
    InstallZepBase();
    const int threads = threadcount::Baseline();
    // No task slot is left: the module start fails on the caller's thread.
    std::vector<uint16_t> fillers;
    // Creates tasks at priority 98 until creation fails, so no task slot is left when the start
    // runs.
    for (;;) {
        uint16_t id = 0;
        if (!OSCreateTask(0, [](uint32_t) {}, 0, 98, 0, &id, nullptr, 0)) break;
        fillers.push_back(id);
    }
    ErrRec rec;
    EXPECT_EQ(0, StartVirtualBase(&rec));
    EXPECT_EQ(0x1000u, rec.ErrCode);
    EXPECT_EQ(1u, rec.SubErrCode);
    EXPECT_EQ(nullptr, CVzbZepBaseEx::GetInstance());
    EXPECT_EQ(nullptr, CVzbZepModule::GetInstance());
    for (uint16_t id : fillers) {
        // Each filler's serial is read before it is deleted and is then waited on. This frees the
        // slots and lets the thread count fall back to the baseline before the next start.
        const uint64_t serial = OSTaskSerial(static_cast<int16_t>(id));
        OSDeleteTask(static_cast<int16_t>(id), nullptr, 0);
        OSWaitTaskEnded(serial, 10000);
    }
    EXPECT_TRUE(zeptest::Eventually([&] { return CountThreads() == threads; }, 5000));
    // The caller goes on: the next start links.
    ASSERT_EQ(1, StartVirtualBase(&rec)) << std::hex << rec.ErrCode;
    EXPECT_TRUE(zeptest::Eventually([] { return RouteBits(0) == 0 && RouteBits(1) == 0; }, 10000));
    EXPECT_EQ(1, StopVirtualBase(&rec));
}

TEST_F(VirtualBaseTest, KilledZepBaseStopsAtOnce)
{
    win::SetTimeScaleForTest(1);
    InstallZepBase();
    ErrRec rec;
    ASSERT_EQ(1, StartVirtualBase(&rec));
    const int pid = CVzbZepBaseEx::GetInstance()->ProcessId();
    const int threads = CountThreads();
    ASSERT_TRUE(zeptest::Eventually([] { return RouteBits(0) == 0 && RouteBits(1) == 0; }, 10000));
    // SIGKILL gives the base no chance to close its links, and the loop polls until the instance
    // sees that the process is gone.
    kill(pid, SIGKILL);
    while (CVzbZepBaseEx::GetInstance()->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The links go down; a job-data request finds its link not connected.
    EXPECT_TRUE(zeptest::Eventually([] { return RouteBits(4) != 0 && RouteBits(3) != 0; }, 10000));
    MsgBlock* m = nullptr;
    // An 8-byte block is sent on route 4. The send fails with BMCC_E_NOT_CONNECTED, and the test
    // releases the block itself.
    ASSERT_EQ(1, CMM_GetMem(0, 1, 1, &m, &rec));
    m->us_size = 8;
    EXPECT_EQ(0, BMCC_SendMsg(0, m, 8, 0, 4, 1, &rec));
    EXPECT_EQ(BMCC_E_NOT_CONNECTED, rec.ErrCode);
    CMM_RelMem(m, &rec);
    const auto t0 = std::chrono::steady_clock::now();
    // With the process already dead, the stop must finish within 2 s and still reap it.
    EXPECT_EQ(1, StopVirtualBase(&rec));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
    EXPECT_TRUE(Reaped(pid));
    // The thread count may not rise above the snapshot taken after the start. It must then fall
    // below that snapshot as the stop's threads end.
    EXPECT_GT(threads, CountThreads() - 1);
    EXPECT_TRUE(zeptest::Eventually([&] { return CountThreads() < threads; }, 5000));
}

// While true this keeps the task in its yield loop; the test clears it to let the task reach its
// wait.
std::atomic<bool> g_outside{false};
// Counts entries into the task, so the test knows the task runs before it deletes the module.
std::atomic<int> g_entered{0};

// A module-side task busy outside the layer until let go; it then ends at its
// next wait.
void BusyOutsideTheLayer(uint32_t)
{
    ++g_entered;
    while (g_outside) std::this_thread::yield();
    for (;;) OSSleep(OS_NO_TIMEOUT, nullptr, 0);
}

// A module-side task still running after the stop's wait keeps the task list,
// and with it the next stop's wait for it; no module start runs under it.
TEST_F(VirtualBaseTest, AModuleTaskLeftAtTheStopKeepsTheListAndRefusesTheNextStart)
{
    // Shortens the stop's wait for module tasks to 50, so the busy task outlasts it. It is set
    // back to 0 before the last delete.
    SetThreadEndWaitForTest(50);
    g_outside = true;
    g_entered = 0;
    auto* module = new CVzbZepModule();
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, BusyOutsideTheLayer, 0, 98, 0, &id, nullptr, 0));
    // Registering the task makes it one that the module's stop waits for.
    RegisterModuleTask(id);
    const uint64_t serial = OSTaskSerial(static_cast<int16_t>(id));
    ASSERT_TRUE(zeptest::Eventually([] { return g_entered == 1; }, 2000));
    // The task is still in its loop, so the module instance goes while the thread manager stays
    // with one task left.
    delete module;
    EXPECT_EQ(nullptr, CVzbZepModule::GetInstance());
    ASSERT_NE(nullptr, CVzbThreadMng::GetInstance());
    EXPECT_EQ(1u, CVzbThreadMng::GetInstance()->Left());

    module = new CVzbZepModule();
    ErrRec rec;
    // A start made while that list is kept fails at VZB_STEP_PLATFORM, and the task keeps running.
    EXPECT_EQ(0, module->Start(&rec));
    EXPECT_EQ(VZB_STEP_PLATFORM, rec.ErrCode);
    EXPECT_FALSE(OSWaitTaskEnded(serial, 0));

    // Let go, the task ends at its next wait: this stop waits for it and frees
    // the list.
    g_outside = false;
    SetThreadEndWaitForTest(0);
    // This delete waits for the released task and frees the thread manager.
    delete module;
    EXPECT_EQ(nullptr, CVzbThreadMng::GetInstance());
    EXPECT_TRUE(OSWaitTaskEnded(serial, 0));
}

}  // namespace
