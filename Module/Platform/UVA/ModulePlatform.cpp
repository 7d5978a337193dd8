// The module side's platform start-up, in its order, each failing step
// printing its message.
#include <cstdint>

#include "BmccModule.h"
#include "CVzbZepModule.h"
#include "ComapiModule.h"
#include "JobApiQueues.h"
#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

namespace {

// Prints the message as a console line and yields 0, so each failing step can return through it in
// one statement.
int Failed(const char* message)
{
    CMM_ConsolePrintf("%s\n", message);
    return 0;
}

// Trace, memory and timer come up before the timer task is created; the new task's id is then
// registered with RegisterModuleTask.
int StartModuleKernel()
{
    TRS_Init();
    ErrRec err;
    if (!CMM_Init_Mem(&err)) return Failed("CMM_Init_Mem() ERROR!!");
    if (!TIM_InitialTimer(&err)) return Failed("TIM_InitialTimer() ERROR!!");
    uint16_t id = 0;
    if (!OSCreateTask(1, TIM_TimerTask, 0, TIM_TASK_PRIORITY, 2048, &id, &err, 0))
        return Failed("TIM_TimerTask() ERROR!!");
    RegisterModuleTask(id);
    return 1;
}

}  // namespace

// Stops at the first failing step without undoing earlier ones. JobApiStart and LineApiStart give
// no result and are not checked.
int StartModulePlatform()
{
    if (!StartModuleKernel()) return 0;
    ErrRec err;
    if (!COMAPI_Init(&err)) return Failed("COMAPI_Init() ERROR!!");
    if (!BIM_Init(&err)) return Failed("BIM_Init() ERROR!!");
    if (!BaseFileInit(&err)) return Failed("BaseFileInit() ERROR!!");
    JobApiStart();
    LineApiStart();
    if (!BMCC_Init(20, &err)) return Failed("BMCC_Init() ERROR!!");
    return 1;
}
