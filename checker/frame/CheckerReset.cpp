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
void (*g_firstExportHook)() = nullptr;
}

void SetFirstExportHook(void (*hook)()) { g_firstExportHook = hook; }

void RunFirstExportHook()
{
    if (void (*hook)() = g_firstExportHook) {
        g_firstExportHook = nullptr;
        hook();
    }
}
