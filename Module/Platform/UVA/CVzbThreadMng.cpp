/*
 * Keeps the ids of the tasks the module side starts and stops them together. Add appends an id.
 * DeleteAll deletes the tasks last first and keeps each task's serial, and WaitEnded polls those
 * serials until their threads end. Add and DeleteAll answer 0 whenever they find busy_ set.
 */
#include "CVzbThreadMng.h"

#include <chrono>

#include "zep/KlOsInterface.h"

namespace {
CVzbThreadMng* g_instance = nullptr;
}

CVzbThreadMng::CVzbThreadMng()
{
    // Only the first object becomes the instance, and only its destructor clears it.
    if (!g_instance) g_instance = this;
}

CVzbThreadMng::~CVzbThreadMng()
{
    if (g_instance == this) g_instance = nullptr;
}

CVzbThreadMng* CVzbThreadMng::GetInstance() { return g_instance; }

int CVzbThreadMng::Add(uint16_t taskId)
{
    if (busy_) return 0;
    busy_ = 1;
    if (count_ < kMaxTasks) ids_[count_++] = taskId;
    busy_ = 0;
    return 1;
}

int CVzbThreadMng::DeleteAll()
{
    if (busy_) return 0;
    busy_ = 1;
    for (uint32_t i = count_; i > 0; --i) {
        ErrRec err;
        const int16_t id = static_cast<int16_t>(ids_[i - 1]);
        // A zero serial is not kept, so WaitEnded does not wait for that task.
        if (const uint64_t serial = OSTaskSerial(id)) stopping_.push_back(serial);
        OSDeleteTask(id, &err, 0);
        ids_[i - 1] = 0;
    }
    count_ = 0;
    busy_ = 0;
    return 1;
}

bool CVzbThreadMng::WaitEnded(uint32_t ms, void (*poke)())
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (poke) poke();
        while (!stopping_.empty() && OSWaitTaskEnded(stopping_.back(), 20)) stopping_.pop_back();
        if (stopping_.empty()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}
