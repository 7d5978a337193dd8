/*
 * Returns the checker to its state at load and runs a hook for the exports. ZepCheckerReset ends
 * and deletes any interface, then frees the singletons and the job-access, vision and trace state,
 * with OSShutdown last.
 */
#include "CheckerReset.h"

#include "CDRamAlloc.h"
#include "CDataCheckEngine.h"
#include "ChkTrace.h"
#include "CUnitControlDataCheck.h"
#include "CUnitSpecialSpecInfo.h"
#include "CZEPDataCheckIF.h"
#include "CDuplicateSeqInfo.h"
#include "CGroupDeviceCount.h"
#include "JobAccess.h"
#include "DRamInstance.h"
#include "UnitFront.h"
#include "VisionReset.h"
#include "zep/KlOsInterface.h"

void ZepCheckerReset()
{
    // Existing, not GetInstance: a reset never creates an interface just to delete it.
    if (CZEPDataCheckIF* itf = CZEPDataCheckIF::Existing()) {
        itf->TerminateDll();
        delete itf;
    }
    CDataCheckEngine::DeleteInstance();
    CUnitControlDataCheck::Reset();
    CUnitSpecialSpecInfo::DeleteInstance();
    ReleaseDRamObjects();
    ResetFrontSides();
    CDRamAlloc::DeleteInstance();
    CDuplicateSeqInfo::DeleteInstance();
    CGroupDeviceCount::DeleteAll();
    JobAccessReset();
    VisionReset();
    ChkTraceReset();
    OSShutdown();
}

namespace {
void (*g_exportHook)() = nullptr;
bool g_hookRun = false;
}

void SetFirstExportHook(void (*hook)())
{
    g_exportHook = hook;
    g_hookRun = false;
}

void RunFirstExportHook()
{
    // Runs once per arming: SetFirstExportHook clears the flag, and RunExportHookAgain runs the
    // hook whatever the flag says.
    if (g_hookRun) return;
    g_hookRun = true;
    if (void (*hook)() = g_exportHook) hook();
}

void RunExportHookAgain()
{
    g_hookRun = true;
    if (void (*hook)() = g_exportHook) hook();
}
