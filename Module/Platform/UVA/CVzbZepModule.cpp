#include "CVzbZepModule.h"

#include <chrono>
#include <string>
#include <thread>

#include "BaseStepCode.h"
#include "CVzbThreadMng.h"
#include "KdmClient.h"
#include "KdmReplyCache.h"
#include "ModuleIdRegister.h"
#include "cVzbModuleIniAccess.h"
#include "link/Bmcp.h"
#include "link/CommSocket.h"
#include "win/Win.h"
#include "zep/KlOsInterface.h"

namespace {

CVzbZepModule* g_instance = nullptr;
// Longest wait for the module side's threads at the stop (real time).
constexpr uint32_t kThreadEndMs = 10000;
uint32_t g_threadEndMs = kThreadEndMs;

void SleepScaled(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(win::ScaleMs(ms))); }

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
        // Threads are never killed: every task is asked to stop, the link
        // sockets are shut down so that none stays in a socket call, and the
        // objects go only once every thread has ended.
        list->DeleteAll();
        if (list->WaitEnded(g_threadEndMs, BMCP_ShutdownSockets)) {
            BMCP_CloseSockets();
            delete list;
        } else {
            const std::size_t left = list->Left();
            const std::string text = std::to_string(left) + (left == 1 ? " task has" : " tasks have") +
                                     " not ended; the link sockets and the task list are kept.";
            win::ErrorBox(text.c_str(), "CVzbZepModule");
        }
    }
    kdm::EndReplyCache();
    kdm::CloseLog();
    g_instance = nullptr;
}

CVzbZepModule* CVzbZepModule::GetInstance() { return g_instance; }

int CVzbZepModule::Start(ErrRec* rec)
{
    // A task of an earlier module side that has not ended may still use the
    // platform's objects: the start-up does not run under it.
    if (CVzbThreadMng* list = CVzbThreadMng::GetInstance(); list && !list->WaitEnded(0, nullptr)) {
        ErrSet(rec, VZB_STEP_PLATFORM);
        return 0;
    }
    // While the module side runs, the job-data client's lines go to the log
    // of the install tree, and the answers of its block reads are kept.
    cVzbModuleIniAccess ini;
    ErrRec noIni;
    if (ini.Init(&noIni)) kdm::OpenLog(win::MapPath(ini.InstallFolder() + "\\" + kdm::kLogFile));
    kdm::BeginReplyCache();
    UseModuleIoArea();
    SetModuleIdRegister(1, 1);
    CommStartupOnce(rec);
    if (!StartModulePlatform()) {
        ErrSet(rec, VZB_STEP_PLATFORM);
        return 0;
    }
    SleepScaled(100);
    // The start request of the module-side link: both links connect.
    ErrRec flag;
    const int started = OSSetEventFlag(100, BMCP_FLAG_START, 0, OS_FLAG_OR, &flag, 1);
    SleepScaled(4000);
    ErrClear(rec);  // a failed flag operation records no step code
    return started;
}

// CommStartup itself runs once (until a test resets it).
int CommStartupOnce(ErrRec*)
{
    ErrRec ignored;
    CommStartup(&ignored);
    return 1;
}

void RegisterModuleTask(uint16_t taskId)
{
    if (CVzbThreadMng* list = CVzbThreadMng::GetInstance()) list->Add(taskId);
}

void SetThreadEndWaitForTest(uint32_t ms) { g_threadEndMs = ms ? ms : kThreadEndMs; }
