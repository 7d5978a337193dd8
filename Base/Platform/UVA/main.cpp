// ZepBase: the virtual machine base. Runs the start-up and ends with its code.
#include "BaseStartup.h"

#if defined(__SANITIZE_THREAD__)
// ZepBase ends through _exit with its tasks still running. ThreadSanitizer
// holds such an end for atexit_sleep_ms (a second unless set) to let the
// other threads race with the exit handlers, which _exit does not run; the
// starter's wait for the end is shorter than that at a raised time scale.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_options()
{
    return "atexit_sleep_ms=0";
}
#endif

int main() { BaseExit(BaseRun(BaseDefaultSteps())); }
