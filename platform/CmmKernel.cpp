// Kernel start, system down and the console of the base process.
#include "OsInternal.h"
#include "zep/CmmKernel.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/MonitorTask.h"
#include "zep/Platform.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Console text is formatted into a buffer of this size, so vsnprintf cuts longer output to 1023
// characters plus the terminating zero.
constexpr uint32_t kConsoleBuffer = 1024;
// CMM_ConsoleGetLine stops after this many characters, so its buffer must hold kLineMax + 1 bytes.
constexpr int kLineMax = 80;
// Input is polled in slices this long so that a stop request is checked between them.
constexpr int kInputPollMs = 50;

// When a sink is set, it takes all console output and stdout gets none.
std::atomic<CmmConsoleSink> g_sink{nullptr};
// Descriptor 0 is standard input until CMM_SetConsoleInput picks another.
std::atomic<int> g_inputFd{0};
std::atomic<bool> g_inputEnded{false};

// Module error names of the system down, 20 characters each.
constexpr const char* kDownNames[21] = {
    "",              "CMM Error",     "TIM Error",     "COMP Error",    "COMC Error",
    "KNCPC Error",   "KUM Error",     "KDM Error",     "BMCCB Error",   "BMCPB Error",
    "BMCCM Error",   "BMCPM Error",   "COMAPIB Error", "COMAPIM Error", "JOBAPI Error",
    "LINEAPI Error", "MOI Error",     "BIR Error",     "BIM Error",     "GROUPB Error",
    "GROUPM Error",
};

// Waits until the console input has a byte; false when the input failed.
// A task asked to stop ends here.
bool WaitForInput(int fd)
{
    // A poll timeout (r == 0) and an interrupted poll both loop back, so the only exits are input
    // ready, a poll error, or a stop request ending the task inside OSTaskCheckStop.
    for (;;) {
        OSTaskCheckStop();
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, kInputPollMs);
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

}  // namespace

// Indexes above 20 give the empty string rather than reading past the table.
const char* CMM_SystemDownName(uint32_t index) { return index <= 20 ? kDownNames[index] : ""; }

void CMM_SetConsoleSink(CmmConsoleSink sink) { g_sink.store(sink); }

void CMM_SetConsoleInput(int fd)
{
    g_inputFd.store(fd);
    // A new input source clears the ended flag that an earlier source may have set.
    g_inputEnded.store(false);
}

bool CMM_ConsoleInputEnded() { return g_inputEnded.load(); }

// The sink is loaded once per call, so a sink set while a call runs takes effect from the next
// call on.
void CMM_ConsolePrintf(const char* format, ...)
{
    char buf[kConsoleBuffer];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (CmmConsoleSink sink = g_sink.load()) {
        sink(buf);
        return;
    }
    std::fputs(buf, stdout);
    std::fflush(stdout);
}

// Reads one byte at a time. A '\r' is dropped and a '\n' ends the line without being stored. At
// kLineMax characters the call returns, and the rest of that line is left for the next call. A
// zero return with CMM_ConsoleInputEnded() true marks end of input, not an empty line.
int CMM_ConsoleGetLine(char* buffer, int)
{
    const int fd = g_inputFd.load();
    int count = 0;
    while (count < kLineMax) {
        if (!WaitForInput(fd)) {
            g_inputEnded = true;
            break;
        }
        char c = 0;
        ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes is end of file, and any error other than EINTR ends the input the same
        // way.
        if (n <= 0) {
            g_inputEnded = true;
            break;
        }
        if (c == '\n') break;
        if (c == '\r') continue;
        buffer[count++] = c;
    }
    buffer[count] = '\0';
    return count;
}

// Never returns. For example, code 0x00020015 prints the name at index 2 with Err Point 0x0015,
// because the high 16 bits pick the name and the low 16 bits are printed as the point.
void CMM_SystemDown(uint32_t code)
{
    if (!PlatformIsChecker())
        CMM_ConsolePrintf("    %s !! (Err Point:0x%04x)\r\n", CMM_SystemDownName(code >> 16),
                          static_cast<unsigned>(code & 0xFFFF));
    for (;;) {
        OSTaskCheckStop();  // a deleted task (its slot gone already) ends here
        // A thread with no task slot cannot sleep on a wake event, so it sleeps on the plain
        // thread clock.
        if (zep::os::CurrentTaskId() >= 0)
            OSSleep(100000, nullptr, 0);  // a task asked to stop ends here
        else
            std::this_thread::sleep_for(std::chrono::seconds(100));
    }
}

// The steps run in this order: monitor task, trace, message pools, timer, then the timer task. It
// returns 0 at the first failing step and 1 otherwise; mode 1 lets the timer task run at once.
int CMM_KernelInit()
{
    MonitorTask();  // its result is not looked at
    TRS_Init();
    ErrRec err;
    if (!CMM_Init_Mem(&err)) {
        CMM_ConsolePrintf("CMM_Init_Mem() ERROR!!\n");
        return 0;
    }
    if (!TIM_InitialTimer(&err)) {
        CMM_ConsolePrintf("TIM_InitialTimer() ERROR!!\n");
        return 0;
    }
    uint16_t id = 0;
    OSCreateTask(1, TIM_TimerTask, 0, TIM_TASK_PRIORITY, 2048, &id, &err, 1);
    return 1;
}
