/*
 * Locates the install folder from the Windows folder's kelonc.ini and derives module.ini inside
 * it. ReadPath reads from the path Init stores, so Init must succeed first.
 */
#include "cVzbModuleIniAccess.h"

#include "link/cVzbClientIniAccess.h"
#include "win/Win.h"

int cVzbModuleIniAccess::Init(ErrRec* rec)
{
    std::string windir;
    if (!win::GetEnv("WINDIR", windir)) {
        ErrSet(rec, VZB_STEP_NO_WINDIR);
        return 0;
    }
    install_ = win::GetProfileString("SETUP", "Install", "", windir + "\\kelonc.ini");
    if (install_.empty()) {
        ErrSet(rec, VZB_STEP_NO_INSTALL);
        return 0;
    }
    ini_ = install_ + "\\module.ini";
    return 1;
}

int cVzbModuleIniAccess::ReadPath(const char* section, const char* key, const char* def,
                                  std::string& out) const
{
    // A missing key answers def; only an empty def, or an empty stored value, makes this answer 0.
    out = win::GetProfileString(section, key, def, ini_);
    return out.empty() ? 0 : 1;
}
