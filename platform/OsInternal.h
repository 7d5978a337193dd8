// Internals of the OS layer shared by its source files.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zep::os {

// Auto-reset event: a Set releases one Wait, or the next one when nobody waits.
class AutoEvent {
public:
    enum Result { kSignalled, kTimedOut, kStopped };
    void Set();
    void Reset();
    // Waits up to ms (OS_NO_TIMEOUT: no limit). A set stop flag ends the wait.
    Result Wait(uint32_t ms, const std::atomic<bool>* stop);
    void Interrupt();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

// The calling thread's task id, or -1 when it is not a task.
int CurrentTaskId();
// The wake event of a task slot, created when it has none (null for a bad id).
std::shared_ptr<AutoEvent> WakeEventOf(int taskId);
// Stop flag of the calling task (null for a thread not created by the layer).
const std::atomic<bool>* CurrentStopFlag();
// Ends the calling thread: a task unwinds to its start routine.
[[noreturn]] void ExitCurrentThread();
// Waits on the caller's wake event (ms already scaled). Returns 0 when woken,
// 0xE004 on time-out, 0xE009 when the caller is no task. Ends the caller when
// it is asked to stop.
uint32_t SleepOnWakeEvent(uint32_t ms);

// Takes binary semaphore id as OSLockObject does, but a stop request does not
// end the caller while it waits: for sections that must not be left half done
// (the event-flag table and its waiter list, the OS event trace). ms is not
// scaled. Returns 0, 0xE004 on time-out, 0xE007 for a semaphore not created.
uint32_t LockObjectUnstoppable(int16_t id, uint32_t ms);
// Releases a semaphore: 0, 0xE007 not created, 0xE009 not taken.
uint32_t UnlockObject(int16_t id);

// Hooks run by OSInitialize (clear) and OSShutdown (clear) for the tables of
// the other parts of the layer.
using TableHook = void (*)();
void RegisterTableHook(TableHook hook);

}  // namespace zep::os
