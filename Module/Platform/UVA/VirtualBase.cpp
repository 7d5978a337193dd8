// The base process cannot be started yet: its path is read as the start
// would read it, and the start then fails as a process that cannot be created.
#include "VirtualBase.h"

#include <string>

#include "win/Win.h"

extern "C" int StartVirtualBase(ErrRec* rec)
{
    if (!rec) return 0;
    ErrClear(rec);
    std::string windir;
    if (!win::GetEnv("WINDIR", windir)) {
        ErrSet(rec, 0x1000, 3);
        return 0;
    }
    std::string install = win::GetProfileString("SETUP", "Install", "", windir + "\\kelonc.ini");
    if (install.empty()) {
        ErrSet(rec, 0x1000, 3);
        return 0;
    }
    if (win::GetProfileString("Data Check", "ZEPBASE", "", install + "\\module.ini").empty()) {
        ErrSet(rec, 0x1000, 4);
        return 0;
    }
    ErrSet(rec, 0x2000, 5);
    return 0;
}

extern "C" int StopVirtualBase(ErrRec* rec)
{
    if (!rec) return 0;
    ErrClear(rec);
    return 1;
}
