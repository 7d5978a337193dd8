/*
 * Finds where the checker is installed: the install folder comes from the ini file under WINDIR,
 * read through the win wrappers and cut to 255 characters, and the library's own file from the
 * dynamic loader's record of this function's address, unless a test has set a name.
 */
#include "InstallPaths.h"

#include <dlfcn.h>

#include "win/Win.h"

namespace {
std::string g_checkerNameOverride;
}

bool ReadInstallFolder(std::string& folder)
{
    std::string windir;
    if (!win::GetEnv("WINDIR", windir)) return false;
    folder = win::GetProfileString("SETUP", "Install", "C:\\KeloMarvo", windir + "\\kelonc.ini");
    if (folder.size() > 255) folder.resize(255);
    return true;
}

bool GetCheckerFileName(std::string& name)
{
    if (!g_checkerNameOverride.empty()) {
        name = g_checkerNameOverride;
        return true;
    }
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&GetCheckerFileName), &info) || !info.dli_fname) return false;
    name = info.dli_fname;
    if (name.size() > 259) name.resize(259);
    return true;
}

void SetCheckerFileNameForTest(const std::string& name) { g_checkerNameOverride = name; }
