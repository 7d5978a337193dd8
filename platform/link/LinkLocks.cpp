/*
 * Wraps OS lock, unlock and block release for the link code. A lock is retried without end,
 * logging each failed attempt with the caller's file and line, while a failed unlock or release
 * brings the system down with the caller's code.
 */
#include "link/LinkLocks.h"

#include <cstdio>

#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

void LinkLock(int16_t trace, int16_t lock, const char* file, int line)
{
    while (!OSLockObject(lock, 3000, nullptr, 0)) {
        char text[160];
        std::snprintf(text, sizeof text, "BMCC OSLockObject NG %s %d\n", file, line);
        TRS_WriteSysLog(trace, text);
    }
}

void LinkUnlock(int16_t lock, uint32_t down)
{
    if (!OSUnlockObject(lock, nullptr, 0)) CMM_SystemDown(down);
}

void LinkRelease(MsgBlock* m, uint32_t down)
{
    ErrRec err;
    if (!CMM_RelMem(m, &err)) CMM_SystemDown(down);
}
