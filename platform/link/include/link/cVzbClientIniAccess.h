// Reader of the ini files in the client folder: the install folder (kelonc.ini
// [SETUP] Install, in the Windows folder) followed by "\Client\Ini\".
//
//   cVzbClientIniAccess ini;
//   ErrRec rec;
//   if (ini.Init(&rec) && ini.Read("ZepBase.ini", "ZEPBASE", "PortNumber0", "", out, &rec)) ...
//
// Results are 1 or 0 with the step code in the record's first word.
#pragma once
#include <cstdint>
#include <string>

#include "zep/ErrRec.h"

// Step codes of the ini reading.
constexpr uint32_t VZB_STEP_NO_WINDIR = 0x1001;
constexpr uint32_t VZB_STEP_NO_INSTALL = 0x1002;
constexpr uint32_t VZB_STEP_NO_VALUE = 0x1004;

class cVzbClientIniAccess {
public:
    static constexpr uint32_t kReadBuffer = 1024;

    cVzbClientIniAccess() = default;
    virtual ~cVzbClientIniAccess() = default;

    // Reads "WINDIR" (missing: 0x1001) and [SETUP] "Install" of its kelonc.ini
    // (empty: 0x1002); keeps the install and client folders.
    int Init(ErrRec* rec);
    // Reads section/key of the client folder's file into out (at most 1023
    // characters). An empty result records 0x1004 and answers 0.
    int Read(const char* file, const char* section, const char* key, const char* def,
             std::string& out, ErrRec* rec) const;

    const std::string& InstallFolder() const { return install_; }
    const std::string& ClientFolder() const { return client_; }

private:
    // Port: the folders are not limited to 260 characters and never cut.
    std::string install_;
    std::string client_;
};
