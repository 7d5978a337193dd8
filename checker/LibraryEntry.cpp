// Unloading the checker library stops what it started.
//
// The object that resets the checker is made at the first call of an export,
// after every global of the library: it is destroyed before them, so the reset
// still finds the tables it clears.
#include "CheckerReset.h"

namespace {

struct LibraryLife {
    ~LibraryLife() { ZepCheckerReset(); }
};

void StartLife() { static LibraryLife life; }

struct Registration {
    Registration() { SetFirstExportHook(&StartLife); }
} g_registration;

}  // namespace
