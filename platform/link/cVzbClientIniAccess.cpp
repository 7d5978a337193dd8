/*
 * Finds the install directory from SETUP/Install in kelonc.ini of the WINDIR directory, then reads
 * keys from ini files in its Client\Ini folder. Init must succeed before Read, because Read builds
 * its path from what Init found. Read treats an empty result, even the default, as
 * VZB_STEP_NO_VALUE, and its length is bounded by kReadBuffer.
 */
#include "link/cVzbClientIniAccess.h"

#include <vector>

#include "win/Win.h"

int cVzbClientIniAccess::Init(ErrRec* rec)
{
    std::string windir;
    if (!win::GetEnv("WINDIR", windir)) {
        ErrSet(rec, VZB_STEP_NO_WINDIR);
        return 0;
    }
    std::string install = win::GetProfileString("SETUP", "Install", "", windir + "\\kelonc.ini");
    if (install.empty()) {
        ErrSet(rec, VZB_STEP_NO_INSTALL);
        return 0;
    }
    install_ = install;
    client_ = install + "\\Client\\Ini\\";
    return 1;
}

int cVzbClientIniAccess::Read(const char* file, const char* section, const char* key,
                              const char* def, std::string& out, ErrRec* rec) const
{
    std::vector<char> buf(kReadBuffer, '\0');
    const std::string path = client_ + (file ? file : "");
    uint32_t n = win::GetPrivateProfileStringA(section, key, def ? def : "", buf.data(),
                                               kReadBuffer, path.c_str());
    if (n == 0) {
        ErrSet(rec, VZB_STEP_NO_VALUE);
        return 0;
    }
    out.assign(buf.data(), n);
    return 1;
}
