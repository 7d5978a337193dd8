// OS layer: call convention, tasks and binary semaphores.
#include "OsInternal.h"
#include "zep/KlOsInterface.h"
#include "win/Win.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace zep::os {
namespace {

using Clock = std::chrono::steady_clock;

// Thrown to unwind a task that ends itself or is asked to stop.
struct TaskExitSignal {};

// One per created task, shared by its slot, its live entry and its thread.
struct TaskCtl {
    // Set from Layer::nextSerial, starting at 1, so it still names the task after its slot is
    // reused; 0 means no task.
    uint64_t serial = 0;
    // Once set, the task ends at its next check: the gate, a stoppable lock wait, a sleep or
    // OSTaskCheckStop.
    std::atomic<bool> stop{false};
    bool finished = false;  // the entry is done (guarded by Layer::liveMu)
    // The gate holds the new thread before its entry until released is set by mode 1 or
    // OSResumeTask, or until stop is set.
    std::mutex gateMu;
    std::condition_variable gateCv;
    bool released = false;
    // The lock object the task waits for, if any: its stop request wakes it.
    std::mutex waitMu;
    std::mutex* waitM = nullptr;
    std::condition_variable* waitCv = nullptr;
};

// Null on threads that OSCreateTask did not start, which makes their waits unstoppable.
thread_local TaskCtl* t_ctl = nullptr;

// While the calling task waits on cv (with m), its stop request notifies it
// there.
class StopNotice {
public:
    // on is false for a thread with no stop flag, and then nothing is registered.
    StopNotice(bool on, std::mutex& m, std::condition_variable& cv) : ctl_(on ? t_ctl : nullptr)
    {
        if (!ctl_) return;
        std::lock_guard<std::mutex> g(ctl_->waitMu);
        ctl_->waitM = &m;
        ctl_->waitCv = &cv;
    }
    // The semaphore wait's lock is declared after the notice, so it is released before the notice
    // is cleared.
    ~StopNotice()
    {
        if (!ctl_) return;
        std::lock_guard<std::mutex> g(ctl_->waitMu);
        ctl_->waitM = nullptr;
        ctl_->waitCv = nullptr;
    }
    StopNotice(const StopNotice&) = delete;
    StopNotice& operator=(const StopNotice&) = delete;

private:
    TaskCtl* ctl_;
};

// Slot 0 is never handed out. OSInitialize gives slot 1 to its caller.
struct Slot {
    bool used = false;
    std::thread::id tid;
    uint32_t arg = 0;
    int platformPriority = 0;
    std::shared_ptr<TaskCtl> ctl;  // null for the thread that started the layer
    // Created on first use by WakeEventOf, and kept until the slot is cleared.
    std::shared_ptr<AutoEvent> wake;
};

class BinSem {
public:
    // 0 or OS_E_TIMEOUT; a stop request ends the caller while it waits, unless
    // honourStop is false.
    uint32_t Lock(uint32_t ms, bool honourStop = true)
    {
        {
            // The fast path takes a free semaphore without touching the stop machinery.
            std::lock_guard<std::mutex> lk(m_);
            if (!taken_) {
                taken_ = true;
                return 0;
            }
        }
        // The stop flag is checked on every wake-up, and StopTask notifies cv_ through the notice.
        const std::atomic<bool>* stop = honourStop ? CurrentStopFlag() : nullptr;
        const StopNotice notice(stop != nullptr, m_, cv_);
        std::unique_lock<std::mutex> lk(m_);
        const bool forever = ms == OS_NO_TIMEOUT;
        // OS_NO_TIMEOUT waits with no deadline; any other ms sets a deadline that holds across
        // spurious wake-ups.
        const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : ms);
        while (taken_) {
            if (stop && stop->load()) {
                // m_ is given back before the thread leaves this wait.
                lk.unlock();
                ExitCurrentThread();
            }
            if (forever) {
                cv_.wait(lk);
                continue;
            }
            // Checked before every wait, so ms 0 answers OS_E_TIMEOUT at once when the semaphore
            // is held.
            if (Clock::now() >= deadline) return OS_E_TIMEOUT;
            cv_.wait_until(lk, deadline);
        }
        taken_ = true;
        return 0;
    }
    // Free again, whoever held it (a start that finds the object left over).
    void Reset()
    {
        {
            std::lock_guard<std::mutex> lk(m_);
            taken_ = false;
        }
        cv_.notify_all();
    }
    uint32_t Unlock()
    {
        {
            std::lock_guard<std::mutex> lk(m_);
            // Unlocking a free semaphore is an error and wakes no one.
            if (!taken_) return OS_E_SYSTEM;
            taken_ = false;
        }
        // Every waiter looks: one woken only to end on its stop request would
        // leave the others asleep.
        cv_.notify_all();
        return 0;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool taken_ = false;
};

// A task's thread until it is joined: a task has ended once its thread has.
struct LiveTask {
    std::shared_ptr<TaskCtl> ctl;
    std::thread thread;  // empty while a caller joins it
};

// When both locks are held, mu is taken before liveMu, as in OSCreateTask.
struct Layer {
    std::mutex mu;  // guards the task table and the started flag
    std::array<Slot, OS_TASK_SLOTS> slots;
    // Atomic pointers, so Sem() reads them without taking mu.
    std::array<std::atomic<BinSem*>, OS_LOCK_OBJECTS> sems{};
    bool started = false;
    std::vector<TableHook> hooks;
    // Tasks whose thread has not been joined.
    std::mutex liveMu;
    std::condition_variable liveCv;
    std::vector<LiveTask> live;
    uint64_t nextSerial = 1;
};

Layer& L()
{
    static Layer* layer = new Layer;  // never destroyed: tasks may outlive statics
    return *layer;
}

// Slot 0 passes this check; callers that must refuse it test for 0 themselves.
bool ValidTaskId(int id) { return id >= 0 && id < OS_TASK_SLOTS; }

// -1 when the calling thread has no slot, for example a thread the layer did not start.
int FindSlotOfThread(Layer& l, std::thread::id tid)
{
    for (int i = 1; i < OS_TASK_SLOTS; ++i)
        if (l.slots[i].used && l.slots[i].tid == tid) return i;
    return -1;
}

// The stop flag is set before each notify. Taking and dropping a waiter's mutex first means a task
// that checked the flag and is about to wait cannot miss the notify.
void StopTask(const std::shared_ptr<TaskCtl>& ctl, const std::shared_ptr<AutoEvent>& wake)
{
    if (!ctl) return;
    ctl->stop.store(true);
    {
        std::lock_guard<std::mutex> lk(ctl->gateMu);
    }
    ctl->gateCv.notify_all();
    {
        std::lock_guard<std::mutex> g(ctl->waitMu);
        if (ctl->waitM) {
            { std::lock_guard<std::mutex> lk(*ctl->waitM); }
            ctl->waitCv->notify_all();
        }
    }
    // Wakes a task that sleeps on its wake event without signalling it; the sleep then sees the
    // flag and ends the task.
    if (wake) wake->Interrupt();
}

// A task stopped before it was released never runs its entry. A TaskExitSignal thrown from inside
// the entry unwinds to here.
void TaskMain(std::shared_ptr<TaskCtl> ctl, OSTaskEntry entry, uint32_t arg)
{
    t_ctl = ctl.get();
    {
        std::unique_lock<std::mutex> lk(ctl->gateMu);
        ctl->gateCv.wait(lk, [&] { return ctl->released || ctl->stop.load(); });
    }
    if (!ctl->stop.load()) {
        try {
            entry(arg);
        } catch (const TaskExitSignal&) {
        }
    }
    t_ctl = nullptr;
    Layer& l = L();
    {
        std::lock_guard<std::mutex> lk(l.liveMu);
        // finished is set under liveMu, so joiners that test ToJoin under the same lock see it.
        ctl->finished = true;
        // A task that ends on its own, not asked to stop, lets its thread go:
        // the layer joins only the threads of tasks it stops.
        if (!ctl->stop.load()) {
            const auto it = std::find_if(l.live.begin(), l.live.end(),
                                         [&](const LiveTask& t) { return t.ctl == ctl; });
            if (it != l.live.end() && it->thread.joinable()) {
                it->thread.detach();
                l.live.erase(it);
            }
        }
    }
    // Wakes OSShutdown and OSWaitTaskEnded, which wait on liveCv for tasks to finish.
    l.liveCv.notify_all();
}

// Whether the task's entry is done and nobody joins its thread yet (liveMu held).
bool ToJoin(const LiveTask& t) { return t.ctl->finished && t.thread.joinable(); }

// Joins the threads of the finished tasks that pick accepts and drops them
// from the live list. lk holds liveMu; it is let go while joining.
template <class Pick>
void JoinFinished(Layer& l, std::unique_lock<std::mutex>& lk, Pick pick)
{
    // Moving the thread out leaves the live entry unjoinable, so a concurrent caller of
    // JoinFinished skips it.
    std::vector<std::pair<const TaskCtl*, std::thread>> joining;
    for (LiveTask& t : l.live)
        if (ToJoin(t) && pick(*t.ctl))
            joining.emplace_back(t.ctl.get(), std::move(t.thread));
    if (joining.empty()) return;
    // Joins run without liveMu, so other tasks can still record that they finished.
    lk.unlock();
    for (auto& j : joining) j.second.join();
    lk.lock();
    // Entries are matched by their TaskCtl pointer, because their threads have been moved out.
    std::erase_if(l.live, [&](const LiveTask& t) {
        for (const auto& j : joining)
            if (j.first == t.ctl.get()) return true;
        return false;
    });
    l.liveCv.notify_all();
}

// Null for an id out of range or a semaphore not created.
BinSem* Sem(int id)
{
    if (id < 0 || id >= OS_LOCK_OBJECTS) return nullptr;
    return L().sems[id].load();
}

// Creates semaphores first..last; takes back what it made when it stops part-way.
uint32_t CreateSems(int first, int last)
{
    // For example, with first 3 and last 5 where 5 already exists, the semaphores made for 3 and 4
    // are deleted and OS_E_BAD_ID is returned.
    Layer& l = L();
    for (int id = first; id <= last; ++id) {
        BinSem* expected = nullptr;
        BinSem* fresh = new BinSem;
        if (!l.sems[id].compare_exchange_strong(expected, fresh)) {
            delete fresh;
            for (int back = first; back < id; ++back) delete l.sems[back].exchange(nullptr);
            return OS_E_BAD_ID;
        }
    }
    return 0;
}

}  // namespace

// ---- AutoEvent -------------------------------------------------------------

void AutoEvent::Set()
{
    {
        // A signal stays set until one Wait consumes it, so a Set made before the wait is not
        // lost.
        std::lock_guard<std::mutex> lk(m_);
        signalled_ = true;
    }
    cv_.notify_one();
}

void AutoEvent::Reset()
{
    std::lock_guard<std::mutex> lk(m_);
    signalled_ = false;
}

// Wakes every waiter without setting the signal; each goes back to its checks.
void AutoEvent::Interrupt()
{
    {
        std::lock_guard<std::mutex> lk(m_);
    }
    cv_.notify_all();
}

// The stop flag is checked before the signal, so a stopped task gets kStopped even when a wake-up
// is pending.
AutoEvent::Result AutoEvent::Wait(uint32_t ms, const std::atomic<bool>* stop)
{
    std::unique_lock<std::mutex> lk(m_);
    const bool forever = ms == OS_NO_TIMEOUT;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : ms);
    for (;;) {
        if (stop && stop->load()) return kStopped;
        if (signalled_) {
            signalled_ = false;
            return kSignalled;
        }
        // A stop request interrupts the wait (the task's own wake event).
        if (forever) {
            cv_.wait(lk);
            continue;
        }
        if (Clock::now() >= deadline) return kTimedOut;
        cv_.wait_until(lk, deadline);
    }
}

// ---- Internal services ------------------------------------------------------

int CurrentTaskId()
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    return FindSlotOfThread(l, std::this_thread::get_id());
}

// The event is created on the first request for the slot.
std::shared_ptr<AutoEvent> WakeEventOf(int taskId)
{
    if (!ValidTaskId(taskId)) return nullptr;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    Slot& s = l.slots[taskId];
    if (!s.wake) s.wake = std::make_shared<AutoEvent>();
    return s.wake;
}

// Null outside a task thread, which turns the stop checks in the waits off.
const std::atomic<bool>* CurrentStopFlag() { return t_ctl ? &t_ctl->stop : nullptr; }

// Never returns. A task thread unwinds to TaskMain's catch, and any other thread ends through
// pthread_exit.
void ExitCurrentThread()
{
    if (t_ctl) throw TaskExitSignal{};
    pthread_exit(nullptr);
}

uint32_t SleepOnWakeEvent(uint32_t ms)
{
    // A deleted task's slot is gone already: its stop request ends it here.
    if (t_ctl && t_ctl->stop.load()) ExitCurrentThread();
    // A thread without a slot has no wake event and gets OS_E_SYSTEM.
    int id = CurrentTaskId();
    if (id < 0) return OS_E_SYSTEM;
    std::shared_ptr<AutoEvent> wake = WakeEventOf(id);
    if (!wake) return OS_E_SYSTEM;
    // With ms 0 the thread yields once. The Wait then returns kSignalled for a pending wake-up, or
    // kTimedOut at once.
    if (ms == 0) std::this_thread::yield();
    switch (wake->Wait(ms, CurrentStopFlag())) {
    case AutoEvent::kSignalled: return 0;
    case AutoEvent::kTimedOut: return OS_E_TIMEOUT;
    case AutoEvent::kStopped: break;
    }
    ExitCurrentThread();
}

// A stop request does not interrupt this wait.
uint32_t LockObjectUnstoppable(int16_t id, uint32_t ms)
{
    BinSem* s = Sem(id);
    return s ? s->Lock(ms, false) : OS_E_BAD_ID;
}

uint32_t UnlockObject(int16_t id)
{
    BinSem* s = Sem(id);
    return s ? s->Unlock() : OS_E_BAD_ID;
}

// Hooks run without mu held, in OSInitialize after the semaphores are made and in OSShutdown once
// every task has ended.
void RegisterTableHook(TableHook hook)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    l.hooks.push_back(hook);
}

}  // namespace zep::os

using namespace zep::os;

// ---- Call convention ----------------------------------------------------------

int OSSetResult(uint32_t code, ErrRec* err, int report)
{
    // Timeouts are never reported; any other nonzero code goes to OSErrorCall when report is set.
    ErrSet(err, code, 0);
    if (code == 0) return 1;
    if (report && code != OS_E_TIMEOUT) OSErrorCall(err);
    return 0;
}

void OSErrorCall(ErrRec*) { win::ErrorBox("OSErrorCall() called.", "KlOsInterface"); }

void OSDummy() {}

int OSNotSupported0(ErrRec* err, int report) { return OSSetResult(OS_E_NOT_SUPPORTED, err, report); }
int OSNotSupported16(uint16_t, uint16_t, ErrRec* err, int report)
{
    return OSSetResult(OS_E_NOT_SUPPORTED, err, report);
}
int OSNotSupported32(uint32_t, uint32_t, ErrRec* err, int report)
{
    return OSSetResult(OS_E_NOT_SUPPORTED, err, report);
}

// ---- Start and shutdown ----------------------------------------------------------

bool OSIsStarted()
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    return l.started;
}

// started is set only after the slots, semaphores, hooks and pool are ready. A failed pool leaves
// started false, so OSInitialize can be called again.
int OSInitialize(ErrRec* err, int report)
{
    Layer& l = L();
    std::vector<TableHook> hooks;
    {
        std::lock_guard<std::mutex> lk(l.mu);
        if (l.started) return OSSetResult(OS_E_SYSTEM, err, report);
        for (Slot& s : l.slots) s = Slot{};
        // The caller becomes task 1 with no TaskCtl, so it cannot be stopped or resumed.
        l.slots[1].used = true;
        l.slots[1].tid = std::this_thread::get_id();
        hooks = l.hooks;
    }
    // Semaphores left from before are deleted. Only the range OS_SEM_TABLES to OS_SEM_EVENTTRACE
    // is made again here.
    for (auto& s : l.sems) delete s.exchange(nullptr);
    CreateSems(OS_SEM_TABLES, OS_SEM_EVENTTRACE);
    // Hooks run outside mu, so a hook may call layer functions that take it.
    for (TableHook h : hooks) h();
    uint16_t pool = 0;
    ErrRec poolErr;
    if (!OSCreateMemPool(OS_LAYER_POOL_SIZE, 0, &pool, &poolErr, 0))
        return OSSetResult(poolErr.ErrCode, err, report);
    {
        std::lock_guard<std::mutex> lk(l.mu);
        l.started = true;
    }
    return OSSetResult(0, err, report);
}

// Stops every live task and joins them until waitMs runs out. When all have ended, it runs the
// hooks, clears the slots and deletes every semaphore.
bool OSShutdown(uint32_t waitMs)
{
    Layer& l = L();
    std::vector<TableHook> hooks;
    std::vector<std::shared_ptr<AutoEvent>> wakes;
    {
        std::lock_guard<std::mutex> lk(l.mu);
        for (Slot& s : l.slots)
            if (s.wake) wakes.push_back(s.wake);
        hooks = l.hooks;
    }
    std::size_t left = 0;
    {
        // A task calling this cannot wait for itself: it is left.
        const TaskCtl* self = t_ctl;
        const auto notSelf = [self](const TaskCtl& c) { return &c != self; };
        std::unique_lock<std::mutex> lk(l.liveMu);
        // Waits on the wake events of slots not in the live list are interrupted too.
        for (auto& t : l.live) StopTask(t.ctl, nullptr);
        for (auto& w : wakes) w->Interrupt();
        const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
        const auto anyToJoin = [&] {
            return std::any_of(l.live.begin(), l.live.end(),
                               [&](const LiveTask& t) { return ToJoin(t) && notSelf(*t.ctl); });
        };
        for (;;) {
            JoinFinished(l, lk, notSelf);
            // The calling task stays in live, so a shutdown called from a task never gets left to
            // 0 and returns false.
            left = l.live.size();
            // A task blocked outside the layer cannot be reached.
            if (left == 0 || Clock::now() >= until) break;
            l.liveCv.wait_until(lk, until, [&] { return l.live.empty() || anyToJoin(); });
        }
    }
    if (left) {
        // The tasks left may still use every object of the layer: it stays
        // started as it is, and a later shutdown waits for them again.
        const std::string text = "OSShutdown: " + std::to_string(left) +
                                 (left == 1 ? " task has" : " tasks have") +
                                 " not ended; the layer is kept.";
        win::ErrorBox(text.c_str(), "KlOsInterface");
        return false;
    }
    for (TableHook h : hooks) h();
    {
        std::lock_guard<std::mutex> lk(l.mu);
        for (Slot& s : l.slots) s = Slot{};
        l.started = false;
    }
    for (auto& s : l.sems) delete s.exchange(nullptr);
    return true;
}

// ---- Tasks -----------------------------------------------------------------------

bool OSMapPriority(int16_t priority, int* platformPriority)
{
    // Priorities up to 0 map to 15, 1 to 40 to 2, 41 to 64 to 1, 65 to 80 to 0, 81 to 96 to -1 and
    // 97 to 126 to -2. For example, 50 gives 1; negative values and values above 126 are refused.
    struct Band {
        int16_t upTo;
        int value;
    };
    static constexpr Band kBands[] = {{0, 15}, {40, 2}, {64, 1}, {80, 0}, {96, -1}, {126, -2}};
    if (priority < 0) return false;
    for (const Band& b : kBands)
        if (priority <= b.upTo) {
            if (platformPriority) *platformPriority = b.value;
            return true;
        }
    return false;
}

// Mode 0 leaves the task held at its gate until OSResumeTask; mode 1 releases it at once. Threads
// of tasks that have finished are joined first.
int OSCreateTask(int mode, OSTaskEntry entry, uint32_t arg, int16_t priority, uint32_t,
                 uint16_t* taskId, ErrRec* err, int report)
{
    int platformPriority = 0;
    if ((mode != 0 && mode != 1) || !OSMapPriority(priority, &platformPriority) || !entry)
        return OSSetResult(OS_E_PARAM, err, report);
    Layer& l = L();
    {
        // The threads of tasks that ended on their own are joined here.
        std::unique_lock<std::mutex> lk(l.liveMu);
        JoinFinished(l, lk, [](const TaskCtl&) { return true; });
    }
    auto ctl = std::make_shared<TaskCtl>();
    int id = -1;
    {
        std::lock_guard<std::mutex> lk(l.mu);
        for (int i = 1; i < OS_TASK_SLOTS; ++i)
            if (!l.slots[i].used) {
                id = i;
                break;
            }
        if (id < 0) return OSSetResult(OS_E_NO_SLOT, err, report);
        std::thread::id tid;
        {
            // The live entry is pushed under liveMu, so it exists before the new thread can finish
            // and look for it in TaskMain.
            std::lock_guard<std::mutex> live(l.liveMu);
            std::thread th;
            try {
                th = std::thread(TaskMain, ctl, entry, arg);
            } catch (...) {
                return OSSetResult(OS_E_SYSTEM, err, report);
            }
            tid = th.get_id();
            ctl->serial = l.nextSerial++;
            l.live.push_back(LiveTask{ctl, std::move(th)});
        }
        Slot& s = l.slots[id];
        s = Slot{};
        s.used = true;
        s.tid = tid;
        s.arg = arg;
        s.platformPriority = platformPriority;  // advisory on this platform
        s.ctl = ctl;
    }
    if (taskId) *taskId = static_cast<uint16_t>(id);
    // The release comes after the slot is filled, so the entry already finds its own task id.
    if (mode == 1) {
        std::lock_guard<std::mutex> lk(ctl->gateMu);
        ctl->released = true;
        ctl->gateCv.notify_all();
    }
    return OSSetResult(0, err, report);
}

// A slot with no TaskCtl, such as the starter's, is accepted and nothing happens.
int OSResumeTask(int16_t taskId, ErrRec* err, int report)
{
    if (!ValidTaskId(taskId)) return OSSetResult(OS_E_BAD_ID, err, report);
    Layer& l = L();
    std::shared_ptr<TaskCtl> ctl;
    {
        std::lock_guard<std::mutex> lk(l.mu);
        if (!l.slots[taskId].used) return OSSetResult(OS_E_BAD_ID, err, report);
        ctl = l.slots[taskId].ctl;
    }
    if (ctl) {
        std::lock_guard<std::mutex> lk(ctl->gateMu);
        ctl->released = true;
        ctl->gateCv.notify_all();
    }
    return OSSetResult(0, err, report);
}

uint64_t OSTaskSerial(int16_t taskId)
{
    if (!ValidTaskId(taskId)) return 0;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    const Slot& s = l.slots[taskId];
    return s.used && s.ctl ? s.ctl->serial : 0;
}

// True as soon as no live entry has this serial. That includes a task that ended by itself and was
// detached, and a serial that never existed.
bool OSWaitTaskEnded(uint64_t serial, uint32_t ms)
{
    Layer& l = L();
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    const auto mine = [serial](const TaskCtl& c) { return c.serial == serial; };
    std::unique_lock<std::mutex> lk(l.liveMu);
    for (;;) {
        JoinFinished(l, lk, mine);
        const bool running =
            std::any_of(l.live.begin(), l.live.end(), [&](const LiveTask& t) { return mine(*t.ctl); });
        // Still running after the time: it stays asked to stop, a later wait
        // or OSShutdown joins it.
        if (!running) return true;
        if (Clock::now() >= until) return false;
        l.liveCv.wait_until(lk, until);
    }
}

// Asks the task of a slot to stop and frees the slot. Answers false when the
// slot's thread cannot be stopped (the thread that started the layer).
static bool StopAndFree(int id, bool freeAnyway, bool* self)
{
    Layer& l = L();
    std::shared_ptr<TaskCtl> ctl;
    std::shared_ptr<AutoEvent> wake;
    bool stoppable;
    {
        std::lock_guard<std::mutex> lk(l.mu);
        Slot& s = l.slots[id];
        *self = s.tid == std::this_thread::get_id();
        ctl = s.ctl;
        wake = s.wake;
        stoppable = ctl != nullptr;
        // freeAnyway clears the slot even when it has no stoppable task, which is what
        // OSDeleteTask needs.
        if (stoppable || freeAnyway) s = Slot{};
    }
    if (!*self) StopTask(ctl, wake);
    return stoppable;
}

// Deleting the starter's slot frees it but returns OS_E_SYSTEM. A task that deletes itself does
// not return.
int OSDeleteTask(int16_t taskId, ErrRec* err, int report)
{
    if (taskId == 0 || !ValidTaskId(taskId)) return OSSetResult(OS_E_BAD_ID, err, report);
    {
        Layer& l = L();
        std::lock_guard<std::mutex> lk(l.mu);
        if (!l.slots[taskId].used) return OSSetResult(OS_E_BAD_ID, err, report);
    }
    bool self = false;
    bool stopped = StopAndFree(taskId, true, &self);
    if (self && stopped) ExitCurrentThread();
    return OSSetResult(stopped ? 0 : OS_E_SYSTEM, err, report);
}

int OSExitTask(int16_t taskId, ErrRec* err, int report)
{
    Layer& l = L();
    // 0 means the calling thread: its slot, if it has one, is cleared, and then the thread ends.
    if (taskId == 0) {
        {
            std::lock_guard<std::mutex> lk(l.mu);
            int id = FindSlotOfThread(l, std::this_thread::get_id());
            if (id > 0) l.slots[id] = Slot{};
        }
        ExitCurrentThread();
    }
    if (!ValidTaskId(taskId)) return OSSetResult(OS_E_BAD_ID, err, report);
    {
        std::lock_guard<std::mutex> lk(l.mu);
        // An unused slot answers OS_E_NOT_CREATED, while OSDeleteTask answers OS_E_BAD_ID for the
        // same case.
        if (!l.slots[taskId].used) return OSSetResult(OS_E_NOT_CREATED, err, report);
    }
    bool self = false;
    bool stopped = StopAndFree(taskId, false, &self);
    if (self && stopped) ExitCurrentThread();
    return OSSetResult(stopped ? 0 : OS_E_SYSTEM, err, report);
}

int OSGetTaskId(uint16_t* taskId, ErrRec* err, int report)
{
    if (!taskId) return OSSetResult(OS_E_PARAM, err, report);
    int id = CurrentTaskId();
    if (id < 0) return OSSetResult(OS_E_SYSTEM, err, report);
    *taskId = static_cast<uint16_t>(id);
    return OSSetResult(0, err, report);
}

// The time is converted by win::ScaleMs before sleeping. Returns 1 when woken by OSWakeupTask and
// 0 with OS_E_TIMEOUT otherwise.
int OSSleep(uint32_t ms, ErrRec* err, int report)
{
    return OSSetResult(SleepOnWakeEvent(win::ScaleMs(ms)), err, report);
}

// 0 names the calling task. A wake-up sent while the task is not sleeping ends its next sleep at
// once.
int OSWakeupTask(int16_t taskId, ErrRec* err, int report)
{
    int id = taskId;
    if (id == 0) {
        id = CurrentTaskId();
        if (id < 0) return OSSetResult(OS_E_SYSTEM, err, report);
    }
    if (!ValidTaskId(id)) return OSSetResult(OS_E_BAD_ID, err, report);
    WakeEventOf(id)->Set();
    return OSSetResult(0, err, report);
}

bool OSTaskStopRequested() { return t_ctl && t_ctl->stop.load(); }

void OSTaskCheckStop()
{
    if (OSTaskStopRequested()) ExitCurrentThread();
}

// ---- Binary semaphores --------------------------------------------------------------

int OSCreateLockObject(int16_t first, int16_t last, ErrRec* err, int report)
{
    // If any semaphore in the range exists already, none is created.
    if (first > last || first < 0 || last >= OS_LOCK_OBJECTS)
        return OSSetResult(OS_E_PARAM, err, report);
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    return OSSetResult(CreateSems(first, last), err, report);
}

// Existing semaphores are freed and their waiters woken; missing ones are created. Semaphores
// handled before a failure stay as they are.
int OSCreateOrResetLockObject(int16_t first, int16_t last, ErrRec* err, int report)
{
    if (first > last || first < 0 || last >= OS_LOCK_OBJECTS)
        return OSSetResult(OS_E_PARAM, err, report);
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    for (int id = first; id <= last; ++id) {
        if (BinSem* s = l.sems[id].load()) {
            s->Reset();
            continue;
        }
        if (uint32_t code = CreateSems(id, id)) return OSSetResult(code, err, report);
    }
    return OSSetResult(0, err, report);
}

// A task asked to stop while it waits here ends inside the wait.
int OSLockObject(int16_t id, uint32_t timeoutMs, ErrRec* err, int report)
{
    BinSem* s = Sem(id);
    if (!s) return OSSetResult(OS_E_BAD_ID, err, report);
    return OSSetResult(s->Lock(win::ScaleMs(timeoutMs)), err, report);
}

// Unlocking a semaphore that is not held gives OS_E_SYSTEM.
int OSUnlockObject(int16_t id, ErrRec* err, int report)
{
    BinSem* s = Sem(id);
    if (!s) return OSSetResult(OS_E_BAD_ID, err, report);
    return OSSetResult(s->Unlock(), err, report);
}
