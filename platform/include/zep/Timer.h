// The timer service: one-shot and cyclic timers counted in ticks of
// 100 ms (divided by the time scale, win::TimeScale), 1100 records, one timer
// task that counts the ticks for all timers.
//
// Port: a timer id is the record's index + 1 (1 to 1100), not the record's
// address; 0 is never a timer id.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

constexpr uint32_t TIM_RECORDS = 1100;
constexpr uint32_t TIM_TICK_MS = 100;
constexpr int16_t TIM_TASK_PRIORITY = 97;
constexpr uint32_t TIM_CYCLIC_BIT = 0x80000000u;

// Codes of the service.
constexpr uint32_t TIM_E_PARAM = 24919;       // 0x6157 negative ticks; owner mismatch
constexpr uint32_t TIM_E_NOT_ACTIVE = 24920;  // 0x6158 no active timer with the id
constexpr uint32_t TIM_E_NO_RECORD = 24834;   // 0x6102 no free record (system down)
constexpr uint32_t TIM_E_DAMAGED = 24833;     // 0x6101 lists damaged, tick failed (system down)
constexpr uint32_t TIM_E_EARLY = 24835;       // 0x6103 timer task woken early (system down)

// Called on the timer task, with semaphore 110 held, when the timer runs out:
// (16-bit word, always 0; timer id; argument). 0 keeps the timer run out (it is
// called again on the next tick); non-zero frees a one-shot timer and restarts a
// cyclic one. It must not start or cancel a timer.
using TimCallback = int (*)(uint16_t word, uint32_t timerId, uint32_t arg);

// Creates semaphore 110 (the checker keeps and frees one a previous start
// made) and links all 1100 records into the free list; 1.
int TIM_InitialTimer(ErrRec* err);
// Starts a timer of ticks (cyclic non-zero: cyclic). 24919 for ticks < 0 (out
// id 0); no free record: 24834 and the system down of "TIM Error" (never
// returns).
int TIM_StartTimer(int cyclic, int32_t ticks, TimCallback callback, uint32_t arg, uint16_t owner,
                   uint32_t* timerId, ErrRec* err);
// Base process: stops an active timer of the owner; 24920 not active, 24919
// other owner. The checker has no cancel: 0 with 0xE008, nothing changes.
int TIM_CancelTimer(uint32_t timerId, uint16_t owner, ErrRec* err);
// Base process: out[2] := free (1100 - active), active; 0 when *size < 8, else
// *size := 8. The checker: 0, nothing written.
int TIM_GetStatistics(uint32_t* out, uint32_t* size);
// CMM_SystemDown(0x20000); never returns.
[[noreturn]] void TIM_SystemDown(ErrRec* err);
// Entry of the timer task (created by CMM_KernelInit; the checker's module side
// creates its own): a tick every 100 ms for ever.
void TIM_TimerTask(uint32_t arg);

// ---- Port helpers -----------------------------------------------------------------
// Runs one tick as the timer task does (under semaphore 110); for tests that
// count ticks without sleeping. 1, or 0 with 24833 when the tick failed.
int TIM_RunTick(ErrRec* err);
// Number of active timers.
uint32_t TIM_ActiveCount();
