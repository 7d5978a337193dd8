// Reader of the install folder's module.ini (install folder from "WINDIR"'s
// kelonc.ini [SETUP] "Install"). Lives on the stack of one call.
#pragma once
#include <string>

#include "zep/ErrRec.h"

class cVzbModuleIniAccess {
public:
    cVzbModuleIniAccess() = default;
    virtual ~cVzbModuleIniAccess() = default;

    // Missing "WINDIR": step 0x1001; empty [SETUP] "Install": 0x1002.
    int Init(ErrRec* rec);
    // section/key of module.ini; an empty value answers 0 (no step code).
    int ReadPath(const char* section, const char* key, const char* def, std::string& out) const;

    const std::string& InstallFolder() const { return install_; }
    const std::string& IniPath() const { return ini_; }

private:
    std::string ini_;
    std::string install_;
};
