// Helpers shared by the named objects (events, mutexes).
#pragma once
#include <string>

namespace win::detail {

// 64-bit FNV-1a.
unsigned long long Hash64(const std::string& s);

// "zep-<ns>-<name>" with every character outside [A-Za-z0-9._-] turned into
// '_'; long names are cut and end in a hash so they stay unique and legal.
std::string IpcObjectName(const std::string& name);

}  // namespace win::detail
