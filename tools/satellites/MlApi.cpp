// Stand-in multilingual API library "Kncmlapi.dll".
//
// Its answer comes from "Kncmlapi.ini" in the library's own folder:
//   [Language]
//   Answer=1        ; -1, 1, 2 or any other number (default 1)
//   Path=...        ; default: the folder of the checker library + "US.dll"
#include <cstring>
#include <string>

#include "Export.h"
#include "ZepSatellites.h"
#include "win/Win.h"

namespace {

constexpr size_t kMaxPath = 259;

std::string IniFile()
{
    static const char anchor = 0;
    return win::ModuleFolder(&anchor) + "Kncmlapi.ini";
}

// Folder part of a Windows or POSIX path, separator included.
std::string FolderOf(const std::string& path)
{
    size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

}  // namespace

ZEP_SATELLITE_API int mlGetStlPath(const char* checkerPath, char* langPath)
{
    if (!langPath) return -1;
    langPath[0] = '\0';
    try {
        const std::string ini = IniFile();
        const std::string def = FolderOf(checkerPath ? checkerPath : "") + "US.dll";
        std::string path = win::GetProfileString("Language", "Path", def, ini);
        int answer = win::GetPrivateProfileIntA("Language", "Answer", 1, ini.c_str());
        if (path.size() > kMaxPath) path.resize(kMaxPath);
        std::memcpy(langPath, path.c_str(), path.size() + 1);
        return answer;
    } catch (...) {
        langPath[0] = '\0';
        return -1;
    }
}
