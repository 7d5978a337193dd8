// The exports of a loaded ZEPChk0480, resolved by name as any host does.
#pragma once
#include <string>

#include "ZEPChk0480.h"

namespace zep::host {

struct Exports {
    decltype(&::KncRegisterToGetAPI) KncRegisterToGetAPI;
    decltype(&::JorvInitializeDll) JorvInitializeDll;
    decltype(&::JorvTerminateDll) JorvTerminateDll;
    decltype(&::JorvStart) JorvStart;
    decltype(&::JorvStartTempJob) JorvStartTempJob;
    decltype(&::JorvStartEx) JorvStartEx;
    decltype(&::JorvStartExTempJob) JorvStartExTempJob;
    decltype(&::JorvmultiStart) JorvmultiStart;
    decltype(&::JorvGetVersion) JorvGetVersion;
    decltype(&::JorvDisplayWarning) JorvDisplayWarning;
    decltype(&::JorvDisplayWarning2) JorvDisplayWarning2;
};

// Fills e from a library handle of dlopen. False when an export is absent;
// missing then names the first one.
bool ResolveExports(void* lib, Exports& e, std::string& missing);

}  // namespace zep::host
