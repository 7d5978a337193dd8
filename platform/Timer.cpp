// The timer service.
#include "OsInternal.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"
#include "zep/Timer.h"

namespace {

constexpr int kNone = -1;

struct Record {
    int next = kNone;       // next record in the active or the free list
    uint32_t reserved = 0;  // not used
    uint32_t id = 0;
    int32_t remaining = 0;
    uint32_t period = 0;    // ticks; TIM_CYCLIC_BIT for a cyclic timer
    TimCallback callback = nullptr;
    uint16_t word = 0;      // handed to the callback; always 0
    uint32_t arg = 0;
    uint16_t owner = 0;
};

// Guarded by semaphore 110.
struct Tables {
    Record rec[TIM_RECORDS];
    int freeFirst = kNone, freeLast = kNone;
    uint32_t inUse = 0;  // records not in the free list
    int activeFirst = kNone, activeLast = kNone;
    uint32_t activeCount = 0;
};

Tables g;

void ResetTables()
{
    for (uint32_t i = 0; i < TIM_RECORDS; ++i) {
        g.rec[i] = Record{};
        g.rec[i].next = i + 1 < TIM_RECORDS ? static_cast<int>(i + 1) : kNone;
    }
    g.freeFirst = 0;
    g.freeLast = TIM_RECORDS - 1;
    g.inUse = 0;
    g.activeFirst = g.activeLast = kNone;
    g.activeCount = 0;
}

void ClearTables()
{
    ResetTables();
    g.freeFirst = g.freeLast = kNone;  // no records until TIM_InitialTimer
}

const bool g_hook = (zep::os::RegisterTableHook(ClearTables), true);

// Semaphore 110, taken in rounds of 10000 ms until it is had; released when
// the holder leaves (also when a stopped task unwinds).
class Sem110 {
public:
    Sem110()
    {
        for (;;) {
            ErrRec e;
            if (OSLockObject(OS_SEM_TIMERS, 10000, &e, 0)) {
                code_ = 0;
                return;
            }
            if (e.ErrCode != OS_E_TIMEOUT) {
                code_ = e.ErrCode;
                return;
            }
        }
    }
    ~Sem110() { Release(); }
    uint32_t code() const { return code_; }
    // 0, or the code of a failed release.
    uint32_t Release()
    {
        if (code_ != 0) return 0;
        code_ = OS_E_SYSTEM;
        ErrRec e;
        return OSUnlockObject(OS_SEM_TIMERS, &e, 0) ? 0 : e.ErrCode;
    }

private:
    uint32_t code_ = OS_E_SYSTEM;
};

// Gives a record back to the end of the free list; false when none is in use.
bool GiveBack(int i)
{
    if (g.inUse == 0) return false;
    --g.inUse;
    g.rec[i].next = kNone;
    if (g.freeLast != kNone)
        g.rec[g.freeLast].next = i;
    else
        g.freeFirst = i;
    g.freeLast = i;
    return true;
}

// Takes record i (its predecessor prev) out of the active list.
void Unlink(int prev, int i)
{
    const int next = g.rec[i].next;
    if (prev == kNone)
        g.activeFirst = next;
    else
        g.rec[prev].next = next;
    if (g.activeLast == i) g.activeLast = prev;
    --g.activeCount;
}

// One tick over the active list; 0 or TIM_E_DAMAGED.
uint32_t Tick()
{
    int prev = kNone;
    for (int i = g.activeFirst; i != kNone;) {
        Record& r = g.rec[i];
        const int next = r.next;
        if (r.remaining >= 1) {
            --r.remaining;
            prev = i;
            i = next;
            continue;
        }
        const int rc = r.callback ? r.callback(r.word, r.id, r.arg) : 1;
        if (rc == 0) {  // stays run out; called again next tick
            prev = i;
        } else if (!(r.period & TIM_CYCLIC_BIT)) {
            Unlink(prev, i);
            if (!GiveBack(i)) return TIM_E_DAMAGED;
        } else {
            r.remaining = static_cast<int32_t>(r.period & ~TIM_CYCLIC_BIT);
            if (r.remaining > 0) --r.remaining;
            prev = i;
        }
        i = next;
    }
    return 0;
}

[[noreturn]] void DownWith(ErrRec* err, uint32_t code)
{
    ErrSet(err, code);
    TIM_SystemDown(err);
}

}  // namespace

int TIM_InitialTimer(ErrRec* err)
{
    (void)g_hook;
    if (PlatformIsChecker())  // a repeated module start keeps the semaphore
        OSCreateOrResetLockObject(OS_SEM_TIMERS, OS_SEM_TIMERS, nullptr, 1);
    else
        OSCreateLockObject(OS_SEM_TIMERS, OS_SEM_TIMERS, nullptr, 1);
    Sem110 lock;
    ResetTables();
    ErrClear(err);
    return 1;
}

int TIM_StartTimer(int cyclic, int32_t ticks, TimCallback callback, uint32_t arg, uint16_t owner,
                   uint32_t* timerId, ErrRec* err)
{
    ErrClear(err);
    if (timerId) *timerId = 0;
    if (ticks < 0) {
        ErrSet(err, TIM_E_PARAM);
        return 0;
    }
    Sem110 lock;
    if (lock.code()) {
        ErrSet(err, lock.code());
        return 0;
    }
    const int i = g.freeFirst;
    if (i == kNone) DownWith(err, TIM_E_NO_RECORD);  // holds semaphore 110 for ever
    g.freeFirst = g.rec[i].next;
    if (g.freeFirst == kNone) g.freeLast = kNone;
    ++g.inUse;
    Record& r = g.rec[i];
    r.next = kNone;
    if (g.activeLast != kNone)
        g.rec[g.activeLast].next = i;
    else
        g.activeFirst = i;
    g.activeLast = i;
    ++g.activeCount;
    r.id = static_cast<uint32_t>(i) + 1;
    r.remaining = ticks;
    r.period = static_cast<uint32_t>(ticks) | (cyclic ? TIM_CYCLIC_BIT : 0);
    r.callback = callback;
    r.word = 0;
    r.arg = arg;
    r.owner = owner;
    if (timerId) *timerId = r.id;
    return 1;
}

int TIM_CancelTimer(uint32_t timerId, uint16_t owner, ErrRec* err)
{
    if (PlatformIsChecker()) {  // the checker has no cancel
        ErrSet(err, OS_E_NOT_SUPPORTED);
        return 0;
    }
    ErrClear(err);
    Sem110 lock;
    if (lock.code()) {
        ErrSet(err, lock.code());
        return 0;
    }
    int prev = kNone;
    int i = g.activeFirst;
    while (i != kNone && g.rec[i].id != timerId) {
        prev = i;
        i = g.rec[i].next;
    }
    if (i == kNone) {
        ErrSet(err, TIM_E_NOT_ACTIVE);
        return 0;
    }
    if (g.rec[i].owner != owner) {
        ErrSet(err, TIM_E_PARAM);
        return 0;
    }
    Unlink(prev, i);
    if (!GiveBack(i)) DownWith(err, TIM_E_DAMAGED);
    return 1;
}

int TIM_GetStatistics(uint32_t* out, uint32_t* size)
{
    if (PlatformIsChecker()) return 0;  // base process only
    if (!out || !size || *size < 8) return 0;
    *size = 8;
    Sem110 lock;
    out[0] = TIM_RECORDS - g.activeCount;
    out[1] = g.activeCount;
    return 1;
}

void TIM_SystemDown(ErrRec*) { CMM_SystemDown(CMM_DOWN_TIM << 16); }

int TIM_RunTick(ErrRec* err)
{
    ErrClear(err);
    Sem110 lock;
    if (lock.code()) {
        ErrSet(err, lock.code());
        return 0;
    }
    uint32_t code = Tick();
    if (lock.Release() != 0 || code != 0) {
        ErrSet(err, TIM_E_DAMAGED);
        return 0;
    }
    return 1;
}

uint32_t TIM_ActiveCount()
{
    Sem110 lock;
    return g.activeCount;
}

void TIM_TimerTask(uint32_t)
{
    OSDummy();
    ErrRec err;
    int woken = OSSleep(TIM_TICK_MS, &err, 0);  // OSSleep divides by the time scale
    for (;;) {
        if (woken == 1) DownWith(&err, TIM_E_EARLY);
        if (!TIM_RunTick(&err)) DownWith(&err, TIM_E_DAMAGED);
        woken = OSSleep(TIM_TICK_MS, &err, 0);
    }
}
