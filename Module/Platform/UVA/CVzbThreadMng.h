// The list of tasks the module side starts (at most 100 ids), so that the stop
// can delete them. A singleton while the module side lives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CVzbThreadMng {
public:
    static constexpr uint32_t kMaxTasks = 100;

    CVzbThreadMng();
    virtual ~CVzbThreadMng();
    CVzbThreadMng(const CVzbThreadMng&) = delete;
    CVzbThreadMng& operator=(const CVzbThreadMng&) = delete;

    static CVzbThreadMng* GetInstance();

    // 0 while busy; else appends the id (a 101st is dropped) and answers 1.
    int Add(uint16_t taskId);
    // 0 while busy; else deletes the recorded tasks, last first, clears the
    // list and answers 1. A task ends at its next wait; WaitEnded waits for it.
    int DeleteAll();
    // Waits until the thread of every task DeleteAll deleted has ended,
    // calling poke between looks (it may wake a task out of a socket call);
    // false when one still runs after ms. The tasks left are waited for again
    // by the next call.
    bool WaitEnded(uint32_t ms, void (*poke)());
    // Tasks deleted whose thread has not been seen to end.
    std::size_t Left() const { return stopping_.size(); }

    uint32_t Count() const { return count_; }
    uint16_t TaskId(uint32_t i) const { return i < count_ ? ids_[i] : 0; }

private:
    uint32_t count_ = 0;
    uint32_t busy_ = 0;
    uint16_t ids_[kMaxTasks] = {};
    std::vector<uint64_t> stopping_;
};
