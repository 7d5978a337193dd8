#include "CVzbZepModule.h"

#include "BaseStepCode.h"
#include "CVzbThreadMng.h"
#include "ModuleIdRegister.h"
#include "link/CommSocket.h"

namespace {
CVzbZepModule* g_instance = nullptr;
bool g_commStarted = false;
}  // namespace

CVzbZepModule::CVzbZepModule()
{
    if (g_instance) return;
    g_instance = this;
    registered_ = true;
    if (!CVzbThreadMng::GetInstance()) new CVzbThreadMng();
}

CVzbZepModule::~CVzbZepModule()
{
    if (!registered_) return;
    if (CVzbThreadMng* list = CVzbThreadMng::GetInstance()) {
        list->DeleteAll();
        delete list;
    }
    g_instance = nullptr;
}

CVzbZepModule* CVzbZepModule::GetInstance() { return g_instance; }

int CVzbZepModule::Start(ErrRec* rec)
{
    UseModuleIoArea();
    SetModuleIdRegister(1, 1);
    CommStartupOnce(rec);
    if (!StartModulePlatform()) {
        ErrSet(rec, VZB_STEP_PLATFORM);
        return 0;
    }
    return 1;
}

int CommStartupOnce(ErrRec*)
{
    if (!g_commStarted) {
        g_commStarted = true;
        ErrRec ignored;
        CommStartup(&ignored);
    }
    return 1;
}

// Port: the link tasks of the module side are not built yet; the start-up
// checks the register as the link start would.
int StartModulePlatform()
{
    uint32_t module = 0, side = 0;
    return ReadModuleId(&module, &side);
}

void RegisterModuleTask(uint16_t taskId)
{
    if (CVzbThreadMng* list = CVzbThreadMng::GetInstance()) list->Add(taskId);
}
