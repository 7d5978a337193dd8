// Kernel start, system down, the console and the monitor task.
#include "PlatformFixture.h"

#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

#include "zep/CmmKernel.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/MonitorTask.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

using ptest::Console;
using ptest::Eventually;

namespace {

// Set by the task body on either side of the system-down call; SetUp clears both before each test.
std::atomic<int> g_before{0};
std::atomic<int> g_after{0};

// Task body: the task argument is the system-down code, and nothing after CMM_SystemDown runs.
void GoDown(uint32_t code)
{
    g_before = 1;
    CMM_SystemDown(code);
    g_after = 1;  // never reached
}

// A pipe that stands for the console input.
class ConsolePipe {
public:
    ConsolePipe()
    {
        // The read end becomes the console input; the write end stays with the test so it can feed
        // lines.
        EXPECT_EQ(0, pipe(fd_));
        CMM_SetConsoleInput(fd_[0]);
    }
    ~ConsolePipe()
    {
        // The console input is reset to 0 before the read end is closed.
        CMM_SetConsoleInput(0);
        CloseWriter();
        close(fd_[0]);
    }
    // A short write fails the test, since the readers expect the whole text.
    void Write(const std::string& s) { EXPECT_EQ(static_cast<ssize_t>(s.size()), write(fd_[1], s.data(), s.size())); }
    void CloseWriter()
    {
        // Marks the end as -1, so a second call and the destructor do not close it again; closing
        // it gives the reader end of input.
        if (fd_[1] >= 0) close(fd_[1]);
        fd_[1] = -1;
    }

private:
    int fd_[2] = {-1, -1};
};

class KernelTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        g_before = 0;
        g_after = 0;
        // Clears any hook and banner that an earlier test left set.
        MonitorSetCommandHook(nullptr);
        MonitorSetBanner(nullptr);
    }
    void TearDown() override
    {
        PlatformTest::TearDown();
        input_.reset();  // the tasks that read it have ended
        MonitorSetCommandHook(nullptr);
        MonitorSetBanner(nullptr);
    }
    // The console input of the test: a task may read it until the layer is
    // shut down, so it is closed only after that.
    ConsolePipe& ConsoleInput()
    {
        // Each call replaces any earlier pipe with a new one.
        input_.emplace();
        return *input_;
    }

private:
    std::optional<ConsolePipe> input_;
};

}  // namespace

TEST_F(KernelTest, SystemDownPrintsTheModuleAndStopsTheTask)
{
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, GoDown, 0x20001, 98, 0, &id, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return !Console().empty(); }));
    // The high half of the code (2) picks the module name, and the low half (0x0001) is printed as
    // the error point.
    EXPECT_EQ("    TIM Error !! (Err Point:0x0001)\r\n", Console());
    ptest::SleepMs(30);
    // The task got as far as the call, yet the line after it never ran.
    EXPECT_EQ(1, g_before);
    EXPECT_EQ(0, g_after);
    // The task is still there, asleep; deleting it ends it.
    ErrRec err;
    // Deleting the task still succeeds, so system down left the task in existence.
    EXPECT_EQ(1, OSDeleteTask(static_cast<int16_t>(id), &err, 1));
}

TEST_F(KernelTest, SystemDownNames)
{
    // Code 0 and codes past 20 have no name.
    EXPECT_STREQ("", CMM_SystemDownName(0));
    EXPECT_STREQ("CMM Error", CMM_SystemDownName(1));
    EXPECT_STREQ("COMP Error", CMM_SystemDownName(3));
    EXPECT_STREQ("COMAPIB Error", CMM_SystemDownName(12));
    EXPECT_STREQ("BIR Error", CMM_SystemDownName(17));
    EXPECT_STREQ("GROUPM Error", CMM_SystemDownName(20));
    EXPECT_STREQ("", CMM_SystemDownName(21));
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, GoDown, 0x3ABCD, 98, 0, &id, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return !Console().empty(); }));
    // 0x3ABCD: 3 names COMP, and 0xABCD is printed in lower case.
    EXPECT_EQ("    COMP Error !! (Err Point:0xabcd)\r\n", Console());
}

TEST_F(KernelTest, TheCheckersSystemDownPrintsNothing)
{
    // In the checker variant, system down still never returns but prints nothing.
    PlatformSetVariant(kPlatformChecker);
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, GoDown, 0x20001, 98, 0, &id, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_before == 1; }));
    ptest::SleepMs(50);
    EXPECT_EQ("", Console());
    EXPECT_EQ(0, g_after);
}

TEST_F(KernelTest, ConsolePrintfCutsAt1023Characters)
{
    std::string big(2000, 'x');
    CMM_ConsolePrintf("%s", big.c_str());
    // Of 2000 characters only the first 1023 reach the console.
    EXPECT_EQ(std::string(1023, 'x'), Console());
}

TEST_F(KernelTest, ConsoleGetLineReadsLinesOfAtMostEighty)
{
    ConsolePipe& in = ConsoleInput();
    in.Write("abc\r\n" + std::string(100, 'y') + "\nlast");
    in.CloseWriter();
    char buf[81];
    // The "\r\n" ending is dropped, so "abc" reads as 3 characters.
    EXPECT_EQ(3, CMM_ConsoleGetLine(buf, 0));
    EXPECT_STREQ("abc", buf);
    // A 100-character line gives its first 80; the other 20 are left unread.
    EXPECT_EQ(80, CMM_ConsoleGetLine(buf, 0));
    EXPECT_EQ(std::string(80, 'y'), buf);
    // The remaining 20 y's come back from GetChar, and the next GetLine gives "last", not an empty
    // line.
    EXPECT_EQ(20, CMM_ConsoleGetChar(buf, 81));
    EXPECT_FALSE(CMM_ConsoleInputEnded());
    // The last line needs no newline; input counts as ended only once it has been read.
    EXPECT_EQ(4, CMM_ConsoleGetLine(buf, 0));
    EXPECT_STREQ("last", buf);
    EXPECT_TRUE(CMM_ConsoleInputEnded());
    // After the end, a read answers 0 and leaves an empty string.
    EXPECT_EQ(0, CMM_ConsoleGetLine(buf, 0));
    EXPECT_STREQ("", buf);
}

TEST_F(KernelTest, MonitorRunsTrsAndHandsOtherCommandsToTheHook)
{
    TRS_Init();
    // The option letter and value are accepted in upper case.
    EXPECT_EQ(1, MonitorRunLine("trs -O ON"));
    EXPECT_EQ("trace : ON \r\n", Console());
    EXPECT_EQ(TRS_MODE_ON, TRS_TraceMode());
    EXPECT_EQ(0, MonitorRunLine("help"));
    // Without a hook, an unknown command answers 0 and prints "Command not found.".
    EXPECT_EQ("trace : ON \r\n\r\n Command not found.\r\n", Console());
    // A line of separators only holds no command.
    EXPECT_EQ(0, MonitorRunLine(" = ,; "));
    static std::string seen;
    seen.clear();
    MonitorSetCommandHook([](int argc, const char* const argv[]) {
        for (int i = 0; i < argc; ++i) seen += std::string(argv[i]) + "|";
        return std::string(argv[0]) == "help" ? 1 : 0;
    });
    // Parentheses, commas, spaces and semicolons all split words, so the hook sees help, me and
    // now.
    EXPECT_EQ(1, MonitorRunLine("help(me, now);"));
    EXPECT_EQ("help|me|now|", seen);
    // trs is handled by the monitor even with a hook set.
    EXPECT_EQ(1, MonitorRunLine("trs -so disp"));
    EXPECT_EQ(TRS_MODE_DISP, TRS_SysLogMode());
}

TEST_F(KernelTest, MonitorTaskPrintsTheBannerAndPromptAndReadsCommands)
{
    ConsolePipe& in = ConsoleInput();
    TRS_Init();
    MonitorSetBanner("BANNER\r\n");
    ASSERT_EQ(1, MonitorTask());
    // The banner is printed once, then the prompt.
    ASSERT_TRUE(Eventually([] { return Console() == "BANNER\r\nMON > "; }));
    in.Write("trs -o disp\n");
    // The command's output comes first, then the prompt again.
    ASSERT_TRUE(Eventually([] { return Console() == "BANNER\r\nMON > trace : ON (disp)\r\nMON > "; }));
    EXPECT_EQ(TRS_MODE_DISP, TRS_TraceMode());
    // At the end of input the task stops reading.
    in.CloseWriter();
    ASSERT_TRUE(Eventually([] { return CMM_ConsoleInputEnded(); }));
}

TEST_F(KernelTest, MonitorTaskWaitingForInputEndsWhenDeleted)
{
    ConsoleInput();
    ASSERT_EQ(1, MonitorTask());
    ASSERT_TRUE(Eventually([] { return Console().find("MON >") != std::string::npos; }));
    ErrRec err;
    // Deleting the task while it waits for input must not block shutdown.
    EXPECT_EQ(1, OSDeleteTask(2, &err, 1));  // the first task created
    auto t0 = std::chrono::steady_clock::now();
    OSShutdown();  // returns once the task is gone
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // The layer is started again so that TearDown has one to shut down.
    ASSERT_EQ(1, OSInitialize(nullptr, 0));
}

TEST_F(KernelTest, KernelInitStartsEverything)
{
    ConsolePipe& in = ConsoleInput();
    win::SetTimeScaleForTest(20);
    ASSERT_EQ(1, CMM_KernelInit());
    // The monitor task (id 2) and the timer task (id 3).
    ASSERT_TRUE(Eventually([] { return Console().find("MON >") != std::string::npos; }));
    // Pools.
    MsgBlock* b = nullptr;
    ErrRec err;
    // Taking and releasing a block works only if kernel start set up the pools.
    ASSERT_EQ(1, CMM_GetMem(1, 2, 2000, &b, &err));
    ASSERT_EQ(1, CMM_RelMem(b, &err));
    // Timers tick.
    static std::atomic<int> fired{0};
    fired = 0;
    uint32_t id = 0;
    ASSERT_EQ(1, TIM_StartTimer(0, 2, [](uint16_t, uint32_t, uint32_t) { ++fired; return 1; }, 0, 1,
                                &id, &err));
    ASSERT_TRUE(Eventually([] { return fired == 1; }));
    // The communication trace is set up and off; the monitor switches it.
    EXPECT_EQ(TRS_MODE_OFF, TRS_TraceMode());
    in.Write("trs -o on\n");
    ASSERT_TRUE(Eventually([] { return TRS_TraceMode() == TRS_MODE_ON; }));
    ErrRec sem;
    // The trace semaphore already exists after kernel start, so creating it again fails with
    // OS_E_BAD_ID.
    EXPECT_EQ(0, OSCreateLockObject(OS_SEM_COMMTRACE, OS_SEM_COMMTRACE, &sem, 0));
    EXPECT_EQ(OS_E_BAD_ID, sem.ErrCode);
}

TEST_F(KernelTest, KernelInitReportsAFailedPoolStart)
{
    ConsoleInput();
    // Creating the message-block semaphore first makes the pool start fail.
    ASSERT_EQ(1, OSCreateLockObject(OS_SEM_MSGBLOCKS, OS_SEM_MSGBLOCKS, nullptr, 1));
    // Kernel start then answers 0 and prints the name of the step that failed.
    EXPECT_EQ(0, CMM_KernelInit());
    ASSERT_TRUE(Eventually([] { return Console().find("ERROR") != std::string::npos; }));
    EXPECT_NE(std::string::npos, Console().find("CMM_Init_Mem() ERROR!!\n"));
}

TEST_F(KernelTest, KernelInitReportsAFailedTimerStart)
{
    // TIM_InitialTimer always answers 1 (a semaphore that exists only brings
    // up the error box), so the kernel start goes on.
    ConsoleInput();
    ASSERT_EQ(1, OSCreateLockObject(OS_SEM_TIMERS, OS_SEM_TIMERS, nullptr, 1));
    EXPECT_EQ(1, CMM_KernelInit());
    EXPECT_EQ(std::string::npos, Console().find("TIM_InitialTimer() ERROR!!"));
    // The failure reaches the trace sink exactly once, and no console line is printed for it.
    EXPECT_EQ(1, g_errorReports);
}
