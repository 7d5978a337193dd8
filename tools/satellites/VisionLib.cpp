// Stand-in vision-check library "Ospel043b.dll".
//
// VaJorvInitializeDll answers 1 unless "Ospel043b.ini" in the library's own
// folder holds [Init] Answer=0. Findings are printed through the host's log
// line as "Vision : <severity> <code> <name> <value>".
#include <cstdio>
#include <string>

#include "Export.h"
#include "ZepSatellites.h"
#include "win/Win.h"
#include "zep/ErrRec.h"

namespace {

using LogFn = int (*)(void* owner, const char* text);

VaHostResolverFn g_resolver = nullptr;
std::string g_langPath;

const char* Text(const VaFindingBlock& block, int i)
{
    const char* t = block.Texts[i];
    return t ? t : "";
}

}  // namespace

ZEP_SATELLITE_API void VaRegisterToGetAPI(VaHostResolverFn resolver, const char* langPath)
{
    g_resolver = resolver;
    try {
        g_langPath = langPath ? langPath : "";
    } catch (...) {
        g_langPath.clear();
    }
}

ZEP_SATELLITE_API int VaJorvInitializeDll(void)
{
    try {
        static const char anchor = 0;
        const std::string ini = win::ModuleFolder(&anchor) + "Ospel043b.ini";
        return win::GetPrivateProfileIntA("Init", "Answer", 1, ini.c_str()) == 0 ? 0 : 1;
    } catch (...) {
        return 0;
    }
}

ZEP_SATELLITE_API void VaJorvTerminateDll(void)
{
    g_resolver = nullptr;
    g_langPath.clear();
}

ZEP_SATELLITE_API void VaReportErrorToMarvo(ErrRec* rec, VaFindingBlock block)
{
    if (!g_resolver) return;
    auto log = reinterpret_cast<LogFn>(g_resolver("UxKncMsgLogInformation"));
    if (!log) return;
    try {
        const unsigned code = rec ? rec->ErrCode : 0u;
        int n = std::snprintf(nullptr, 0, "Vision : %s %08X %s %s", Text(block, 0), code,
                              Text(block, 1), Text(block, 2));
        if (n < 0) return;
        std::string line(static_cast<size_t>(n), '\0');
        std::snprintf(line.data(), line.size() + 1, "Vision : %s %08X %s %s", Text(block, 0),
                      code, Text(block, 1), Text(block, 2));
        log(nullptr, line.c_str());
    } catch (...) {
    }
}

ZEP_SATELLITE_API const char* VaGetVisionIniData(void)
{
    // The vision conversion text; none yet.
    return "";
}
