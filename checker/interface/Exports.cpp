// The exported functions: each forwards to the check interface.
#include "CZEPDataCheckIF.h"
#include "CheckerReset.h"
#include "ChkTrace.h"
#include "ZEPChk0480.h"

namespace {

// Runs a start operation between its two trace lines; 1 without an interface.
template <class Fn>
int Traced(const char* start, const char* end, Fn fn)
{
    ChkTraceLine(start);
    CZEPDataCheckIF* itf = CZEPDataCheckIF::GetInstance();
    // Without an interface the result is 1, and the end line is still traced.
    int result = itf ? fn(itf) : 1;
    ChkTraceLine(end);
    return result;
}

}  // namespace

extern "C" {

ZEPCHK_API void KncRegisterToGetAPI(KncResolverFn resolver)
{
    // Every export runs the hook before anything else, so whichever export is called first
    // triggers it.
    RunFirstExportHook();
    ChkTraceHeader();
    ChkTraceLine("KncRegisterToGetAPI. 1st call from caller.");
    // GetInstance creates the interface on this call if none exists; when creation fails, no
    // resolver is set.
    if (CZEPDataCheckIF* itf = CZEPDataCheckIF::GetInstance()) itf->SetResolver(resolver);
}

ZEPCHK_API int JorvInitializeDll(void)
{
    RunFirstExportHook();
    // InitializeDll's result is kept and returned only after the hook has run again, whether or
    // not it succeeded.
    int result = Traced("JorvInitializeDll Start. I load satelite dll and make my classes.", "JorvInitializeDll End.",
                        [](CZEPDataCheckIF* itf) { return itf->InitializeDll(); });
    // The satellites loaded now end before an exit handler armed earlier.
    RunExportHookAgain();
    return result;
}

ZEPCHK_API void JorvTerminateDll(void)
{
    RunFirstExportHook();
    ChkTraceLine("JorvTerminateDll Start. I Free satelite dll and delete my classes.");
    if (CZEPDataCheckIF* itf = CZEPDataCheckIF::GetInstance()) {
        itf->TerminateDll();
        // Deleted after TerminateDll; the next export's GetInstance creates a new interface.
        delete itf;
    }
    ChkTraceLine("JorvTerminateDll End");
    // EndChkTrace follows the end line, so that line still reaches the trace.
    EndChkTrace();
}

ZEPCHK_API int JorvStart(CheckJobInfo* jobs)
{
    RunFirstExportHook();
    // jobs is captured by reference; Traced calls the lambda before returning, so the reference
    // stays valid.
    return Traced("JorvStart Start", "JorvStart End", [&](CZEPDataCheckIF* itf) { return itf->Start(jobs); });
}

ZEPCHK_API int JorvStartTempJob(CheckJobInfo* run, CheckJobInfo* display)
{
    RunFirstExportHook();
    return Traced("JorvStartTempJob Start", "JorvStartTempJob End",
                  [&](CZEPDataCheckIF* itf) { return itf->StartTempJob(run, display); });
}

ZEPCHK_API int JorvStartEx(CheckJobInfoEx* request)
{
    RunFirstExportHook();
    return Traced("JorvStartEx Start", "JorvStartEx End",
                  [&](CZEPDataCheckIF* itf) { return itf->StartEx(request); });
}

ZEPCHK_API int JorvStartExTempJob(CheckJobInfoEx* run, CheckJobInfo* display)
{
    RunFirstExportHook();
    return Traced("JorvStartExTempJob Start", "JorvStartExTempJob End",
                  [&](CZEPDataCheckIF* itf) { return itf->StartExTempJob(run, display); });
}

ZEPCHK_API int JorvmultiStart(CheckJobList* list)
{
    RunFirstExportHook();
    // multiStart is traced with the same lines as JorvStart.
    return Traced("JorvStart Start", "JorvStart End", [&](CZEPDataCheckIF* itf) { return itf->multiStart(list); });
}

ZEPCHK_API void JorvGetVersion(char* buffer)
{
    RunFirstExportHook();
    // Even this query creates the interface through GetInstance when none exists.
    if (CZEPDataCheckIF* itf = CZEPDataCheckIF::GetInstance()) itf->GetVersion(buffer);
}

ZEPCHK_API void JorvDisplayWarning(uint32_t a)
{
    RunFirstExportHook();
    // Both warning methods have empty bodies in the interface, yet the call still creates it.
    if (CZEPDataCheckIF* itf = CZEPDataCheckIF::GetInstance()) itf->DisplayWarning(a);
}

ZEPCHK_API void JorvDisplayWarning2(uint32_t a, uint32_t b)
{
    RunFirstExportHook();
    if (CZEPDataCheckIF* itf = CZEPDataCheckIF::GetInstance()) itf->DisplayWarning2(a, b);
}

}  // extern "C"
