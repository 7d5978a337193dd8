#include "CVzbThreadMng.h"

#include "zep/KlOsInterface.h"

namespace {
CVzbThreadMng* g_instance = nullptr;
}

CVzbThreadMng::CVzbThreadMng()
{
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
        OSDeleteTask(static_cast<int16_t>(ids_[i - 1]), &err, 0);
        ids_[i - 1] = 0;
    }
    count_ = 0;
    busy_ = 0;
    return 1;
}
