/*
 * Runs the base process start-up and then waits until it may end. BaseRun records the parent
 * process and installs the monitor, then starts the OS layer and its trace. It then runs the
 * socket and file start-ups, the INIT_AP table and the start flag, makes the main pool, opens the
 * exit event and waits for the links to listen. Each failure sets the error-exit event through
 * Fail and answers its own exit code. Only after all steps pass is the start event set, and the
 * process waits for the exit event or the loss of its parent.
 */
#include "BaseStartup.h"

#include <cstdio>
#include <unistd.h>

#include "BaseMemPool.h"
#include "BaseModules.h"
#include "Comc.h"
#include "Comp.h"
#include "FileIf.h"
#include "Grpb.h"
#include "Moi.h"
#include "Mnt.h"
#include "Monitor.h"
#include "Kdm.h"
#include "Kncpc.h"
#include "Kum.h"
#include "link/Bmcp.h"
#include "link/CommSocket.h"
#include "zep/CmmKernel.h"
#include "zep/OsEventTrace.h"

namespace {

constexpr uint32_t kLinkModuleCount = 20;
constexpr uint16_t kFlagTraceCode = 100;
constexpr int kParentCheckMs = 200;

// Parent pid taken by BaseRun; WaitBaseExitEvent compares against it, so it is meaningful only
// after BaseRun has started.
pid_t g_parent = 0;

// The run-null row, number 11, is where InitAp starts the module tasks, between COMP_CmmRoot and
// BMCC_Init; KDM_Init is run but its result never stops the start.
constexpr InitApStep kInitAp[] = {
    {1, "CMM_KernelInit", [](ErrRec*) { return CMM_KernelInit(); }, nullptr, true},
    {2, "COMAPI_Init", COMAPI_Init, "COMAPI_Init ERROR!!", true},
    {3, "GRPB_Init", GRPB_Init, "GRPB_Init ERROR!!", true},
    {4, "BIR_Init", BIR_Init, "BIR_Init ERROR!!", true},
    {5, "BIRB_Init", BIRB_Init, "BIRB_Init ERROR!!", true},
    {6, "KUM_Init", KUM_Init, "KUM_Init ERROR!!", true},
    {7, "KDM_Init", [](ErrRec*) { return KDM_Init(); }, nullptr, false},
    {8, "COMC_Root", COMC_Root, "COMC_Root() ERROR!!", true},
    {9, "KNCPC_Init", KNCPC_Init, "KNCPC_Init ERROR!!", true},
    {10, "COMP_CmmRoot", COMP_CmmRoot, "COMP_CmmRoot() ERROR!!", true},
    {11, "module tasks", nullptr, nullptr, false},
    {12, "BMCC_Init", [](ErrRec* e) { return BMCC_Init(kLinkModuleCount, e); },
     "BMCC_Init() ERROR!!", true},
};

constexpr BaseTask kTasks[] = {
    {1, "GRPB_Task", GRPB_Task, 4096},
    {2, "BIR_Task", BIR_Task, 8192},
    {3, "KUM_Task", KUM_Task, 8192},
    {4, "KDM_Task", KDM_Task, 4096},
    {5, "COMC_CmdTask", COMC_CmdTask, 4096},
    {6, "COMC_CtlTask", COMC_CtlTask, 8192},
    {7, "MOI_Task", MOI_Task, 8192},
    {8, "KNCPC_Task", KNCPC_Task, 8192},
    {9, "COMP_Task", COMP_Task, 8192},
    {10, "MNT_Task", MNT_Task, 4096},
};

// Every failing exit of BaseRun goes through here, so the error-exit event is set before the code
// is answered.
int Fail(int code)
{
    SetBaseEvent(2);
    return code;
}

}  // namespace

std::span<const InitApStep> InitApSteps() { return kInitAp; }
std::span<const BaseTask> BaseTasks() { return kTasks; }

int StartBaseTasks(std::span<const BaseTask> tasks)
{
    for (const BaseTask& t : tasks) {
        // A task whose module is not built has a null entry and is passed over.
        if (!t.entry) continue;
        uint16_t id = 0;
        OSCreateTask(1, t.entry, 0, BASE_TASK_PRIORITY, t.stack, &id, nullptr, 0);
    }
    return 1;
}

int InitAp(std::span<const InitApStep> steps, std::span<const BaseTask> tasks)
{
    for (const InitApStep& s : steps) {
        ErrRec err;
        // Each step gets a fresh ErrRec, so no step sees an error left by an earlier one.
        int ok = s.run ? s.run(&err) : StartBaseTasks(tasks);
        // Unchecked steps and passing steps go on; the first checked failure prints its message,
        // if any, and stops the rest of the table.
        if (!s.checked || ok) continue;
        if (s.message) CMM_ConsolePrintf("%s\n", s.message);
        return 0;
    }
    return 1;
}

BaseStartSteps BaseDefaultSteps() { return {CommStartup, File_IF_Init, kInitAp, kTasks}; }

void SetBaseEvent(int which)
{
    win::EventHandle e = win::OpenNamedEvent(which == 1 ? VZB_EV_START : VZB_EV_ERREXIT);
    if (e) win::SetEvent(e);
}

int OpenBaseExitEvent(win::EventHandle* handle)
{
    *handle = win::OpenNamedEvent(VZB_EV_EXIT);
    return *handle ? 1 : 0;
}

int WaitBaseExitEvent(win::EventHandle* handle)
{
    if (!handle || !*handle) return 0;
    int result = 0;
    for (;;) {
        // Waits in 200 ms slices, so a vanished parent is noticed within about that time.
        int r = win::WaitForEvents({*handle}, kParentCheckMs);
        if (r == 0) {
            result = 1;
            break;
        }
        // Any result other than the event or a timeout is a failed wait and gives 0.
        if (r != win::kWaitTimeout) break;
        // Reparenting changes getppid, so a differing value means the starting process has ended.
        if (getppid() != g_parent) {  // the starter has gone
            result = 1;
            break;
        }
    }
    // The handle is dropped on every path out of the loop.
    handle->reset();
    return result;
}

int BaseRun(const BaseStartSteps& steps)
{
    // Must come first: WaitBaseExitEvent compares the later parent against this value.
    g_parent = getppid();
    MON_Install();  // the monitor task starts with the kernel
    OSInitialize(nullptr, 0);
    OSTraceInit(1024);
    ErrRec err;
    if (!steps.commStartup(&err)) return Fail(kBaseExitSockets);
    if (!steps.fileInit(nullptr)) return Fail(kBaseExitFiles);
    if (!InitAp(steps.initAp, steps.tasks)) return Fail(kBaseExitModules);
    OSSleep(100, nullptr, 0);
    if (!OSSetEventFlag(kFlagTraceCode, BMCP_START_FLAG, 0, OS_FLAG_OR, &err, 0))
        return Fail(kBaseExitLinkFlag);
    if (!BaseMainPool::GetInstance()->CreatePool(1)) return Fail(kBaseExitPool);
    win::EventHandle exitEvent;
    if (!OpenBaseExitEvent(&exitEvent)) return Fail(kBaseExitEvent);
    // The start is told only once the links listen: a port that another
    // process holds ends the start here, and the checker does not link to
    // whatever listens there.
    if (!BMCP_WaitListening(win::ScaleMs(kBaseListenWaitMs))) return Fail(kBaseExitLinks);
    SetBaseEvent(1);
    return WaitBaseExitEvent(&exitEvent) ? kBaseExitNormal : kBaseExitEvent;
}

void BaseExit(int code)
{
    // _exit skips stdio flushing and static destructors, so buffered console output is written
    // here first.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}
