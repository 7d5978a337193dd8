// The monitor console task: banner, prompt, line reading and word split; the
// commands of the base process plug in through the hook.
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/MonitorTask.h"
#include "zep/TrsTrace.h"

#include <atomic>
#include <cstring>

namespace {

// OSMapPriority places 126 in its top band, which maps to platform priority -2.
constexpr int16_t kPriority = 126;
constexpr uint32_t kStack = 4096;
constexpr int kMaxWords = 16;
constexpr size_t kLine = 81;  // 80 characters and the terminating zero
constexpr const char* kDefaultBanner =
    "Welcome to Monitor Program. $Revision: 8 $ \r\n\r\nType \"help\" for help.\r\n\r\n";
// Any of these characters separates words; MonitorSplit overwrites each one with a zero.
constexpr const char* kSeparators = " (){};,=\n\r";

std::atomic<MonitorCommandHook> g_commandHook{nullptr};
std::atomic<const char*> g_banner{nullptr};

// Prints the banner once, then prompts, reads a line and runs it, over and over. An empty line is
// run too, and MonitorRunLine ignores it because it has no words.
void MonitorMain(uint32_t)
{
    OSDummy();
    const char* banner = g_banner.load();
    CMM_ConsolePrintf("%s", banner ? banner : kDefaultBanner);
    char line[kLine];
    for (;;) {
        CMM_ConsolePrintf("%s", kMonitorPrompt);
        // sizeof line is 81, which fits CMM_ConsoleGetLine's 80 characters plus the zero it
        // writes.
        int n = CMM_ConsoleGetLine(line, static_cast<int>(sizeof line));
        // Port: a console whose input has ended is read no more (the task ends).
        if (n == 0 && CMM_ConsoleInputEnded()) return;
        MonitorRunLine(line);
    }
}

}  // namespace

int MonitorTask()
{
    uint16_t id = 0;
    // Mode 1 releases the task at once. A null ErrRec with report 0 means a failure only shows in
    // the return value.
    return OSCreateTask(1, MonitorMain, 0, kPriority, kStack, &id, nullptr, 0);
}

void MonitorSetCommandHook(MonitorCommandHook hook) { g_commandHook.store(hook); }

void MonitorSetBanner(const char* banner) { g_banner.store(banner); }

// Splits in place, so line must be writable. argv must hold max + 1 entries for the closing null.
// For example, "set(a,1)" gives "set", "a", "1"; words past max are dropped.
int MonitorSplit(char* line, const char* argv[], int max)
{
    int argc = 0;
    for (char* p = line; *p && argc < max;) {
        while (*p && std::strchr(kSeparators, *p)) *p++ = '\0';
        if (!*p) break;
        argv[argc++] = p;
        while (*p && !std::strchr(kSeparators, *p)) ++p;
    }
    argv[argc] = nullptr;
    return argc;
}

// Returns 1 when the hook or "trs" took the line, and 0 for an empty line or an unknown command.
int MonitorRunLine(const char* line)
{
    char copy[256];
    // The copy gives MonitorSplit a writable line. Input beyond 255 characters is cut off, and a
    // null line counts as empty.
    std::strncpy(copy, line ? line : "", sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    const char* argv[kMaxWords + 1] = {};
    const int argc = MonitorSplit(copy, argv, kMaxWords);
    if (argc == 0) return 0;
    // The hook sees every line first; a nonzero answer means it took the line.
    if (MonitorCommandHook hook = g_commandHook.load())
        if (hook(argc, argv)) return 1;
    if (std::strcmp(argv[0], "trs") == 0) {
        TRS_Command(argc, argv);
        return 1;
    }
    CMM_ConsolePrintf("\r\n Command not found.\r\n");
    return 0;
}
