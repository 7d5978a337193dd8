// The lock, unlock and release of a link side (the base's or the module's
// link layer); a side differs only in the trace id of its system-log lines and
// the system-down codes it names.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"

// Locks lock, waiting 3000 ms at a time; each failed wait writes
// "BMCC OSLockObject NG <file> <line>" to the system log of trace.
void LinkLock(int16_t trace, int16_t lock, const char* file, int line);
// Unlocks lock; a failure is system down with down.
void LinkUnlock(int16_t lock, uint32_t down);
// Releases the chain m; a failure (a null chain too) is system down with down.
void LinkRelease(MsgBlock* m, uint32_t down);
