// Where the checker is installed: the install folder and the library's own file.
#pragma once
#include <string>

// The checker library's own full file name; false when it cannot be had.
bool GetCheckerFileName(std::string& name);
// Replaces the name GetCheckerFileName reports (tests); empty restores it.
void SetCheckerFileNameForTest(const std::string& name);
// The install folder: [SETUP] "Install" of WINDIR\kelonc.ini, default
// "C:\KeloMarvo"; false when WINDIR is not set.
bool ReadInstallFolder(std::string& folder);
