// Unloading the checker library stops what it started.
#include "CheckerReset.h"

namespace {

struct LibraryLife {
    ~LibraryLife() { ZepCheckerReset(); }
};

[[maybe_unused]] LibraryLife g_life;

}  // namespace
