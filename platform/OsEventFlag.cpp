// OS layer: event flags and waits.
#include "OsInternal.h"
#include "win/Win.h"
#include "zep/KlOsInterface.h"

#include <chrono>
#include <memory>

using zep::os::AutoEvent;

namespace {

// One table slot. state 0 means not created, otherwise OS_FLAG_CLEAR or OS_FLAG_SET. A mode 1 flag
// is cleared inside Satisfy when a wait takes it. A mode 2 flag is cleared after the test, by Wait
// or at the end of OSSetEventFlag. The setter fields feed the release trace.
struct Flag {
    uint8_t state = 0;  // 0 not created, OS_FLAG_CLEAR, OS_FLAG_SET
    uint8_t mode = 0;
    uint16_t setterModule = 0;
    uint16_t setterTask = 0;
    uint32_t value = 0;
};

// An any-wait ends on the first set flag in its list; an all-wait needs every listed flag set at
// once.
constexpr uint32_t kKindAny = 0;
constexpr uint32_t kKindAll = 1;

// Lives on the waiting task's stack for one wait; linked while the task sleeps.
struct Waiter {
    // The caller's id array is only pointed to, so it must stay valid until the wait returns.
    uint32_t count = 0;
    const int16_t* list = nullptr;
    uint16_t task = 0;
    // Stays OS_E_WAIT_PENDING until Satisfy sets 0. After sleeping, Wait reads it under semaphore
    // 1 to learn whether a setter released the wait.
    uint32_t result = OS_E_WAIT_PENDING;
    uint32_t kind = kKindAny;
    // For an any-wait this is the first set flag in list order, and value is that flag's value.
    // For an all-wait it is the last id in the list.
    uint16_t which = 0;
    uint16_t module = 0;
    uint32_t value = 0;
    Waiter* next = nullptr;
    std::shared_ptr<AutoEvent> wake;  // the waiting task's wake event
};

// Guarded by semaphore 1.
Flag g_flags[OS_EVENT_FLAGS];
// OSSetEventFlag uses this to queue each mode 2 flag once. Every entry is false again when that
// function returns.
bool g_pendingClear[OS_EVENT_FLAGS];
// A FIFO of sleeping waiters. Append adds at the tail, so setters test the oldest first. An empty
// list has both pointers null.
Waiter* g_head = nullptr;
Waiter* g_tail = nullptr;

// Drops every flag back to not created and forgets the waiter list without waking anyone.
// OSInitialize and OSShutdown run it through the table hook.
void ClearTable()
{
    for (int i = 0; i < OS_EVENT_FLAGS; ++i) {
        g_flags[i] = Flag{};
        g_pendingClear[i] = false;
    }
    g_head = g_tail = nullptr;
}

// Registration runs during static initialisation; OSCreateEventFlag touches g_hook so that this
// object is referenced.
const bool g_hook = (zep::os::RegisterTableHook(ClearTable), true);

// Semaphore 1, taken without limit. A stop request does not interrupt it: the
// table and the waiter list are never left half changed.
class Sem1 {
public:
    // code_ is 0 once the semaphore is held, otherwise the error from LockObjectUnstoppable.
    // Callers must check code() before touching the table.
    Sem1() : code_(zep::os::LockObjectUnstoppable(OS_SEM_EVENTFLAGS, OS_NO_TIMEOUT)) {}
    ~Sem1() { Release(); }
    uint32_t code() const { return code_; }
    // Unlocks only when held, then poisons code_ so the destructor's second call does nothing. An
    // early Release lets a caller wake tasks or return while no longer holding the table.
    void Release()
    {
        if (code_ == 0) zep::os::UnlockObject(OS_SEM_EVENTFLAGS);
        code_ = OS_E_SYSTEM;
    }

private:
    uint32_t code_;
};

// A thread that is not a task (id -1) is recorded as task 0.
uint16_t TaskIdOrZero()
{
    int id = zep::os::CurrentTaskId();
    return static_cast<uint16_t>(id < 0 ? 0 : id);
}

// Only state and value are reset: the flag stays created and keeps its mode and last setter.
void ClearFlag(Flag& f)
{
    f.state = OS_FLAG_CLEAR;
    f.value = 0;
}

// A list: count 1 to 64, a pointer, ids 0 to 1023 (0xE003); all created (0xE007).
uint32_t CheckList(uint32_t count, const int16_t* ids)
{
    // count and the null pointer are checked before ids is read. The range loop runs before the
    // creation loop, so ids {5, 2000} with 5 not created give OS_E_PARAM.
    if (count < 1 || count > OS_EVENT_LIST_MAX || !ids) return OS_E_PARAM;
    for (uint32_t i = 0; i < count; ++i)
        if (ids[i] < 0 || ids[i] >= OS_EVENT_FLAGS) return OS_E_PARAM;
    for (uint32_t i = 0; i < count; ++i)
        if (g_flags[ids[i]].state == 0) return OS_E_BAD_ID;
    return 0;
}

// The satisfaction test: 0 satisfied, 0xE006 not yet, 0xE007 a flag not created.
uint32_t Satisfy(Waiter& w)
{
    if (w.kind == kKindAny) {
        for (uint32_t i = 0; i < w.count; ++i) {
            const int16_t id = w.list[i];
            Flag& f = g_flags[id];
            if (f.state == 0) return OS_E_BAD_ID;
            if (f.state != OS_FLAG_SET) continue;
            w.which = static_cast<uint16_t>(id);
            w.value = f.value;
            w.result = 0;
            // Clearing here means a later waiter tested in the same OSSetEventFlag pass sees this
            // flag clear and is not released by it.
            if (f.mode == 1) ClearFlag(f);
            OSTraceFlagRelease(w.module, static_cast<uint16_t>(id), f.setterModule, w.task,
                               f.setterTask);
            return 0;
        }
        return OS_E_WAIT_PENDING;
    }
    for (uint32_t i = 0; i < w.count; ++i)
        if (g_flags[w.list[i]].state != OS_FLAG_SET) return OS_E_WAIT_PENDING;
    w.result = 0;
    w.which = static_cast<uint16_t>(w.list[w.count - 1]);
    // Mode 1 flags are cleared only after every flag has been seen set, and one release is traced
    // per listed flag.
    for (uint32_t i = 0; i < w.count; ++i) {
        Flag& f = g_flags[w.list[i]];
        if (f.mode == 1) ClearFlag(f);
        OSTraceFlagRelease(w.module, static_cast<uint16_t>(w.list[i]), f.setterModule, w.task,
                           f.setterTask);
    }
    return 0;
}

// Uses the tail pointer, so no walk is needed.
void Append(Waiter* w)
{
    w->next = nullptr;
    if (g_tail)
        g_tail->next = w;
    else
        g_head = w;
    g_tail = w;
}

// A linear search that does nothing when w is no longer linked, for example after a setter already
// removed it.
void Unlink(Waiter* w)
{
    Waiter* prev = nullptr;
    for (Waiter* p = g_head; p; prev = p, p = p->next)
        if (p == w) {
            if (prev)
                prev->next = w->next;
            else
                g_head = w->next;
            // If w was last, the tail moves to its predecessor, or to null when the list empties.
            if (g_tail == w) g_tail = prev;
            w->next = nullptr;
            return;
        }
}

// Each round takes semaphore 1, checks the list and tests it. If the wait is not yet satisfied,
// the record is linked, the semaphore is dropped and the task sleeps on its wake event. It then
// retakes the semaphore to read result. A setter changes result only under the same semaphore.
int Wait(uint32_t kind, uint16_t module, uint32_t count, const int16_t* ids, uint32_t timeoutMs,
         uint16_t* which, uint32_t* value, ErrRec* err, int report)
{
    using Clock = std::chrono::steady_clock;
    // A deleted task's slot is gone already: its stop request ends it here.
    if (const std::atomic<bool>* stop = zep::os::CurrentStopFlag(); stop && stop->load())
        zep::os::ExitCurrentThread();
    const int task = zep::os::CurrentTaskId();
    // A caller that is not a task has no wake event to sleep on.
    if (task < 0) return OSSetResult(OS_E_SYSTEM, err, report);
    Waiter w;
    w.count = count;
    w.list = ids;
    w.task = static_cast<uint16_t>(task);
    w.kind = kind;
    w.module = module;
    w.wake = zep::os::WakeEventOf(task);
    if (!w.wake) return OSSetResult(OS_E_SYSTEM, err, report);

    const bool forever = timeoutMs == OS_NO_TIMEOUT;
    uint32_t rest = win::ScaleMs(timeoutMs);
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : rest);
    // Only an any-wait with both out pointers gets which and value; every other wait gets just the
    // result.
    auto succeed = [&] {
        if (kind == kKindAny && which && value) {
            *which = w.which;
            *value = w.value;
        }
        return OSSetResult(0, err, report);
    };

    for (;;) {
        Sem1 lock;
        if (lock.code()) return OSSetResult(lock.code(), err, report);
        if (uint32_t code = CheckList(count, ids)) return OSSetResult(code, err, report);
        uint32_t code = Satisfy(w);
        if (code == 0) {
            // Mode-2 flags that the wait took are cleared by the taker.
            for (uint32_t i = 0; i < count; ++i) {
                const int16_t id = ids[i];
                if (kind == kKindAny && id != static_cast<int16_t>(w.which)) continue;
                if (g_flags[id].mode == 2) ClearFlag(g_flags[id]);
                if (kind == kKindAny) break;
            }
            lock.Release();
            return succeed();
        }
        if (code != OS_E_WAIT_PENDING) return OSSetResult(code, err, report);
        // A timeout of 0, or one scaled to 0, polls once and never links the record.
        if (rest == 0) return OSSetResult(OS_E_TIMEOUT, err, report);
        w.result = OS_E_WAIT_PENDING;
        Append(&w);
        lock.Release();

        // The sleep starts after the semaphore is dropped so that a setter can take it. A Set that
        // lands before this Wait stays latched in the auto-reset event and is not lost.
        const AutoEvent::Result slept = w.wake->Wait(rest, zep::os::CurrentStopFlag());

        Sem1 again;
        // A release wins over a stop request or a time-out that raced with it; the mode 2 clearing
        // was already done by the setter.
        if (w.result == 0) {  // a setter released the wait (it unlinked the record)
            again.Release();
            return succeed();
        }
        // The record lives in this frame, so it must leave the list before the function returns or
        // sleeps again.
        Unlink(&w);
        again.Release();
        // The exit comes after the semaphore is released, so a stopped task never holds the table.
        if (slept == AutoEvent::kStopped) zep::os::ExitCurrentThread();
        if (slept == AutoEvent::kTimedOut) return OSSetResult(OS_E_TIMEOUT, err, report);
        // Woken for another reason (a wake-up, a stale signal): wait again for
        // the rest of the time, at least 1 ms.
        if (!forever) {
            // With 100 ms scaled and a wake-up after 40 ms, rest becomes about 60. Once the
            // deadline has passed, rest is 1, so one short sleep precedes the time-out.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                            .count();
            rest = left < 1 ? 1 : static_cast<uint32_t>(left);
        }
    }
}

}  // namespace

// All or nothing: if any id in the range already exists, the slots this call created are set back
// to not created.
int OSCreateEventFlag(int16_t first, int16_t last, uint8_t mode, ErrRec* err, int report)
{
    (void)g_hook;
    if (first > last || first < 0 || last >= OS_EVENT_FLAGS)
        return OSSetResult(OS_E_PARAM, err, report);
    Sem1 lock;
    if (lock.code()) return OSSetResult(lock.code(), err, report);
    for (int id = first; id <= last; ++id) {
        if (g_flags[id].state != 0) {
            for (int back = first; back < id; ++back) g_flags[back] = Flag{};
            return OSSetResult(OS_E_BAD_ID, err, report);
        }
        g_flags[id] = Flag{};
        g_flags[id].state = OS_FLAG_CLEAR;
        g_flags[id].mode = mode;
    }
    return OSSetResult(0, err, report);
}

// Every slot in the range is recreated whatever its state, so set flags lose their value. Waiters
// stay linked.
int OSCreateOrClearEventFlag(int16_t first, int16_t last, uint8_t mode, ErrRec* err, int report)
{
    if (first > last || first < 0 || last >= OS_EVENT_FLAGS)
        return OSSetResult(OS_E_PARAM, err, report);
    Sem1 lock;
    if (lock.code()) return OSSetResult(lock.code(), err, report);
    for (int id = first; id <= last; ++id) {
        g_flags[id] = Flag{};
        g_flags[id].state = OS_FLAG_CLEAR;
        g_flags[id].mode = mode;
        g_pendingClear[id] = false;
    }
    return OSSetResult(0, err, report);
}

int OSSetEventFlag(uint16_t module, int16_t id, uint32_t value, uint8_t op, ErrRec* err,
                   int report)
{
    // An id that is too large reports OS_E_BAD_ID, while a negative id reports OS_E_PARAM.
    if (id >= OS_EVENT_FLAGS) return OSSetResult(OS_E_BAD_ID, err, report);
    if (id < 0 || op > OS_FLAG_SET_VALUE) return OSSetResult(OS_E_PARAM, err, report);
    const uint16_t task = TaskIdOrZero();
    // The trace is written before the table is checked, so it also records sets of flags that are
    // not created.
    OSTraceFlagSet(module, static_cast<uint16_t>(id), task);

    Sem1 lock;
    if (lock.code()) return OSSetResult(lock.code(), err, report);
    Flag& f = g_flags[id];
    if (f.state == 0) return OSSetResult(OS_E_BAD_ID, err, report);
    // The state becomes set whatever the new value is: an AND with 0 leaves value 0 but the flag
    // set.
    f.state = OS_FLAG_SET;
    f.setterModule = module;
    f.setterTask = task;
    switch (op) {
    case OS_FLAG_OR: f.value |= value; break;
    case OS_FLAG_AND: f.value &= value; break;
    case OS_FLAG_XOR: f.value ^= value; break;
    default: f.value = value; break;
    }

    // Oldest waiter first; each one released is unlinked and woken once the
    // table is free again, so it need not wait for semaphore 1 after waking.
    constexpr int kDeferred = 16;
    // Up to 16 wake events are set after semaphore 1 is released; any further ones are set at once
    // while it is still held.
    std::shared_ptr<AutoEvent> wakes[kDeferred];
    int deferred = 0;
    // The auto-clear flags that released waiters named, each once.
    int16_t toClear[OS_EVENT_FLAGS];
    int clears = 0;
    auto MarkClear = [&](int16_t flag) {
        if (g_pendingClear[flag]) return;
        g_pendingClear[flag] = true;
        toClear[clears++] = flag;
    };
    Waiter* prev = nullptr;
    // Each waiter is tested against the whole table. Mode 2 flags are cleared only after the loop,
    // so two any-waiters on the same mode 2 flag are both released and the flag is cleared once.
    for (Waiter* w = g_head; w;) {
        Waiter* next = w->next;
        if (Satisfy(*w) != 0) {
            prev = w;
            w = next;
            continue;
        }
        if (prev)
            prev->next = next;
        else
            g_head = next;
        if (g_tail == w) g_tail = prev;
        w->next = nullptr;
        if (w->kind == kKindAny) {
            // For an any-waiter, the flag marked is the one this call set, when it is mode 2.
            if (f.mode == 2) MarkClear(id);
        } else {
            for (uint32_t i = 0; i < w->count; ++i)
                if (g_flags[w->list[i]].mode == 2) MarkClear(w->list[i]);
        }
        // After the release the record may leave the waiter's stack: keep
        // only its wake event.
        if (deferred < kDeferred)
            wakes[deferred++] = w->wake;
        else
            w->wake->Set();
        w = next;
    }
    // Runs after every waiter has been tested, and resets the marks for the next call.
    for (int i = 0; i < clears; ++i) {
        ClearFlag(g_flags[toClear[i]]);
        g_pendingClear[toClear[i]] = false;
    }
    lock.Release();
    for (int i = 0; i < deferred; ++i) wakes[i]->Set();
    return OSSetResult(0, err, report);
}

int OSWaitAnyEvent(uint16_t module, uint32_t count, const int16_t* ids, uint32_t timeoutMs,
                   uint16_t* which, uint32_t* value, ErrRec* err, int report)
{
    return Wait(kKindAny, module, count, ids, timeoutMs, which, value, err, report);
}

int OSWaitAllEvent(uint16_t module, uint32_t count, const int16_t* ids, uint32_t timeoutMs,
                   ErrRec* err, int report)
{
    return Wait(kKindAll, module, count, ids, timeoutMs, nullptr, nullptr, err, report);
}

// id is unsigned, so only the upper bound needs checking.
int OSGetEventFlag(uint16_t id, uint8_t* state, uint8_t* mode, uint32_t* value, ErrRec* err,
                   int report)
{
    if (!state || !mode || !value || id >= OS_EVENT_FLAGS)
        return OSSetResult(OS_E_PARAM, err, report);
    Sem1 lock;
    if (lock.code()) return OSSetResult(lock.code(), err, report);
    const Flag& f = g_flags[id];
    if (f.state == 0) return OSSetResult(OS_E_BAD_ID, err, report);
    *state = f.state;
    *mode = f.mode;
    *value = f.value;
    return OSSetResult(0, err, report);
}

// Goes through the list path, so a flag that is not created gives OS_E_BAD_ID.
int OSClearEventFlag(uint16_t id, ErrRec* err, int report)
{
    if (id >= OS_EVENT_FLAGS) return OSSetResult(OS_E_PARAM, err, report);
    const int16_t list[1] = {static_cast<int16_t>(id)};
    return OSClearEventFlags(1, list, err, report);
}

// Only set flags are cleared; waiters are neither woken nor unlinked.
int OSClearEventFlags(uint32_t count, const int16_t* ids, ErrRec* err, int report)
{
    Sem1 lock;
    if (lock.code()) return OSSetResult(lock.code(), err, report);
    if (uint32_t code = CheckList(count, ids)) return OSSetResult(code, err, report);
    for (uint32_t i = 0; i < count; ++i)
        if (g_flags[ids[i]].state == OS_FLAG_SET) ClearFlag(g_flags[ids[i]]);
    return OSSetResult(0, err, report);
}

int OSSetEventFlagMode(uint32_t count, const int16_t* ids, uint8_t mode, ErrRec* err, int report)
{
    // Modes 0 to 2 are accepted; mode 0 is cleared by neither path.
    if (mode > 2) return OSSetResult(OS_E_PARAM, err, report);
    Sem1 lock;
    if (lock.code()) return OSSetResult(lock.code(), err, report);
    if (uint32_t code = CheckList(count, ids)) return OSSetResult(code, err, report);
    for (uint32_t i = 0; i < count; ++i) g_flags[ids[i]].mode = mode;
    return OSSetResult(0, err, report);
}

int OSEventFlagWaiters()
{
    Sem1 lock;
    // A failed lock also reads as 0 waiters.
    if (lock.code()) return 0;
    int n = 0;
    for (Waiter* w = g_head; w; w = w->next) ++n;
    return n;
}
