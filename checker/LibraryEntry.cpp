// Unloading the checker library, or ending the process without
// JorvTerminateDll, stops what the checker started.
//
// The reset is an exit handler of this library, armed at the first export call
// (after every global of the library) and again after every initialisation
// (after the satellites it loaded). Exit handlers run latest first, so the
// last armed one runs while the library's globals, the satellites and what an
// initialisation made still live; it resets, and the earlier ones find nothing
// left to do.
#include <cstdlib>

#include "CheckerReset.h"

namespace {

bool g_armed = false;

void ResetOnUnload()
{
    if (!g_armed) return;
    g_armed = false;
    ZepCheckerReset();
}

void Arm()
{
    g_armed = true;
    std::atexit(&ResetOnUnload);
}

struct Registration {
    Registration() { SetFirstExportHook(&Arm); }
} g_registration;

}  // namespace
