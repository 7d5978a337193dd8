// The override key under which vision data of a machine line are read, by
// the module kind of the job area and the kind of data.
#pragma once
#include <cstdint>

enum class VaData { PartShape, Die, Tvr };

// The key ("OVERRIDE_ZEP", "OVERRIDE_ORB", "OVERRIDE_ORBUN"); null for a
// module kind of no machine line.
const char* VaOverrideKey(uint32_t moduleKind, VaData data);
