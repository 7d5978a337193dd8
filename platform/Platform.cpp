// The platform variant (base process or checker).
#include "zep/Platform.h"

#include <atomic>

namespace {
std::atomic<int> g_variant{kPlatformBase};
}

void PlatformSetVariant(PlatformVariant variant) { g_variant.store(variant); }

PlatformVariant PlatformGetVariant() { return static_cast<PlatformVariant>(g_variant.load()); }
