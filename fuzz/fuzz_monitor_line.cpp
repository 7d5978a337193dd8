// A console line: split into words; the numbers of dm, sm, swrite and date;
// the cd normaliser; dm, sm with a value and date run on the simulated memory
// with the clock's setter replaced. The working directory stays on the drive
// and within its length; nothing is read or written outside the memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Monitor.h"
#include "zep/CmmKernel.h"
#include "zep/MonitorTask.h"

namespace {

bool OnDrive(const std::string& p)
{
    if (p.compare(0, 2, "A:") != 0 || p.size() > 252 || (p.size() > 2 && p.back() == '/')) return false;
    return p.find("/./") == std::string::npos && p.find("/../") == std::string::npos &&
           p.find("//") == std::string::npos && (p.size() < 3 || p.substr(p.size() - 3) != "/..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 300) return 0;
    static bool once = [] {
        CMM_SetConsoleSink([](const char*) {});
        MON_SetDateSetter([](int, int, int, int, int, int) { return 1; });
        return true;
    }();
    (void)once;
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\0'));
    char buffer[320];
    std::snprintf(buffer, sizeof buffer, "%s", line.c_str());
    const char* argv[17] = {};
    const int argc = MonitorSplit(buffer, argv, 16);
    if (argc < 0 || argc > 16 || argv[argc] != nullptr) std::abort();
    for (int i = 0; i < argc; ++i) {
        uint32_t v = 0;
        MonHexWord(argv[i], &v);
        MON_ParseHex(std::strlen(argv[i]), argv[i]);
        int n[3];
        if (MonNumbers(argv[i], '/', n) > 3) std::abort();
        std::string out;
        if (MonCdPath("A:/w", argv[i], &out) && !OnDrive(out)) std::abort();
        MonPath("A:/w", argv[i], &out);
    }
    if (argc > 0) {
        const std::string c = argv[0];
        if (c == "dm" || (c == "sm" && argc > 2) || c == "date" || c == "bmcptrc" || c == "DST1")
            MON_Dispatch(argc, argv);
    }
    return 0;
}
