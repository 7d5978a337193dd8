// Named auto-reset events on POSIX named semaphores.
//
// The semaphore count is the signal: 0 = reset, 1 = set. SetEvent posts only
// when the count is 0; that check is serialised inside one process, but two
// processes setting the same event at the same instant can both post, and the
// event then wakes two waits instead of one. Callers re-check their state
// after a wake, so a spare wake is harmless where a lost one would not be.
#include "win/Win.h"
#include "Ipc.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <time.h>

namespace win {
namespace {

// One per semaphore name opened in this process, shared by all its handles.
struct Entry {
    std::string semName;
    sem_t* sem = nullptr;
    bool owner = false;  // this process created the name
    int refs = 0;
    std::mutex setLock;
};

struct Registry {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<Entry>> entries;
};

// Never destroyed: handles may outlive static destruction.
Registry& Reg()
{
    static Registry* r = new Registry;
    return *r;
}

std::string SemName(const std::string& name) { return "/" + detail::IpcObjectName(name); }

timespec Deadline(uint32_t ms)
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += ms / 1000;
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

long long MsUntil(const timespec& deadline)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_nsec - now.tv_nsec) / 1000000L;
}

enum class Take { Taken, Empty, Failed };

Take TryTake(sem_t* s)
{
    for (;;) {
        if (sem_trywait(s) == 0) return Take::Taken;
        if (errno == EINTR) continue;
        return errno == EAGAIN ? Take::Empty : Take::Failed;
    }
}

Take TakeUntil(sem_t* s, const timespec& deadline)
{
    for (;;) {
        if (sem_clockwait(s, CLOCK_MONOTONIC, &deadline) == 0) return Take::Taken;
        if (errno == EINTR) continue;
        return errno == ETIMEDOUT ? Take::Empty : Take::Failed;
    }
}

}  // namespace

struct Event {
    Entry* entry;
    explicit Event(Entry* e) : entry(e) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event()
    {
        Registry& r = Reg();
        std::lock_guard<std::mutex> g(r.lock);
        if (--entry->refs > 0) return;
        sem_close(entry->sem);
        if (entry->owner) sem_unlink(entry->semName.c_str());
        r.entries.erase(entry->semName);
    }
};

namespace {

EventHandle Open(const std::string& name, bool create)
{
    const std::string semName = SemName(name);
    Registry& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.entries.find(semName);
    if (it != r.entries.end()) {
        ++it->second->refs;
        return std::make_shared<Event>(it->second.get());
    }

    sem_t* sem = SEM_FAILED;
    bool owner = false;
    if (!create) {
        sem = sem_open(semName.c_str(), 0);
    } else {
        // The name may vanish between the two calls when its owner lets go.
        for (int attempt = 0; attempt < 8 && sem == SEM_FAILED; ++attempt) {
            sem = sem_open(semName.c_str(), O_CREAT | O_EXCL, 0600, 0);
            if (sem != SEM_FAILED) {
                owner = true;
                break;
            }
            if (errno != EEXIST) break;
            sem = sem_open(semName.c_str(), 0);
            if (sem == SEM_FAILED && errno != ENOENT) break;
        }
    }
    if (sem == SEM_FAILED) return nullptr;

    auto e = std::make_unique<Entry>();
    e->semName = semName;
    e->sem = sem;
    e->owner = owner;
    e->refs = 1;
    Entry* raw = e.get();
    r.entries.emplace(semName, std::move(e));
    return std::make_shared<Event>(raw);
}

}  // namespace

EventHandle CreateNamedEvent(const std::string& name) { return Open(name, true); }

EventHandle OpenNamedEvent(const std::string& name) { return Open(name, false); }

bool SetEvent(const EventHandle& e)
{
    if (!e) return false;
    Entry* entry = e->entry;
    std::lock_guard<std::mutex> g(entry->setLock);
    int value = 0;
    if (sem_getvalue(entry->sem, &value) != 0) return false;
    if (value > 0) return true;  // already set
    return sem_post(entry->sem) == 0;
}

int WaitForEvents(const std::vector<EventHandle>& events, uint32_t timeoutMs)
{
    if (events.empty()) return kWaitFailed;
    std::vector<sem_t*> sems;
    sems.reserve(events.size());
    for (const EventHandle& e : events) {
        if (!e) return kWaitFailed;
        sems.push_back(e->entry->sem);
    }

    if (sems.size() == 1) {
        Take t;
        if (timeoutMs == 0) {
            t = TryTake(sems[0]);
        } else if (timeoutMs == kInfinite) {
            while (sem_wait(sems[0]) != 0)
                if (errno != EINTR) return kWaitFailed;
            t = Take::Taken;
        } else {
            t = TakeUntil(sems[0], Deadline(timeoutMs));
        }
        return t == Take::Taken ? 0 : t == Take::Empty ? kWaitTimeout : kWaitFailed;
    }

    // Several: poll them all, lowest index first, then block briefly on the
    // first one so it wakes at once and the others are seen within a slice.
    constexpr long long kSliceMs = 2;
    const timespec deadline = Deadline(timeoutMs == kInfinite ? 0 : timeoutMs);
    for (;;) {
        for (size_t i = 0; i < sems.size(); ++i) {
            Take t = TryTake(sems[i]);
            if (t == Take::Taken) return static_cast<int>(i);
            if (t == Take::Failed) return kWaitFailed;
        }
        long long slice = kSliceMs;
        if (timeoutMs != kInfinite) {
            long long left = MsUntil(deadline);
            if (timeoutMs == 0 || left <= 0) return kWaitTimeout;
            slice = std::min(left, kSliceMs);
        }
        Take t = TakeUntil(sems[0], Deadline(static_cast<uint32_t>(slice)));
        if (t == Take::Taken) return 0;
        if (t == Take::Failed) return kWaitFailed;
    }
}

}  // namespace win
