// Stand-in vision-check library "Ospel043b.dll".
//
// VaJorvInitializeDll answers 1 unless "Ospel043b.ini" in the library's own
// folder holds [Init] Answer=0. VaGetVisionIniData answers the file that the
// same ini's [Conversion] Text= names (in the same folder), else a text that
// switches the conversion off. VaReportErrorToMarvo prints a finding through
// the host's functions: the header through the error or warning function,
// then the message text (VisionMessages.txt, built in) and the finding's
// texts through the log function.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Export.h"
#include "ZepSatellites.h"
#include "win/Win.h"
#include "zep/ErrRec.h"

extern const unsigned char kVisionMessagesData[];
extern const unsigned long kVisionMessagesData_size;

namespace {

using MsgFn = int (*)(void* owner, const char* text);

VaHostResolverFn g_resolver = nullptr;
std::string g_langPath;
std::string g_conversion;

const char kConversionOff[] = "ZEP,0\r\n";
const char kNoText[] = "    (No explanation for this number.)";

std::string Folder()
{
    static const char anchor = 0;
    return win::ModuleFolder(&anchor);
}

MsgFn Host(const char* name) { return g_resolver ? reinterpret_cast<MsgFn>(g_resolver(name)) : nullptr; }

void Send(MsgFn fn, const std::string& text)
{
    if (fn) fn(nullptr, text.c_str());
}

// The text of a message number from the built-in table; empty when none.
std::string MessageText(unsigned number)
{
    const char* p = reinterpret_cast<const char*>(kVisionMessagesData);
    const char* end = p + kVisionMessagesData_size;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!eol) eol = end;
        const std::string line(p, static_cast<size_t>(eol - p));
        p = eol + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        if (std::strtoul(line.substr(0, tab).c_str(), nullptr, 16) == number) return "    " + line.substr(tab + 1);
    }
    return {};
}

std::string Hex(const char* format, unsigned value)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

const char* Text(const VaFindingBlock& block, int i)
{
    return i < block.Count && block.Texts[i] ? block.Texts[i] : nullptr;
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
        const std::string ini = Folder() + "Ospel043b.ini";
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
    try {
        const unsigned code = rec ? rec->ErrCode : 0u;
        const unsigned number = code & 0xFFFFu;
        const char* severity = Text(block, 0);
        const bool warning = severity && std::strcmp(severity, "W") == 0;
        const bool finding = severity && (warning || std::strcmp(severity, "E") == 0);
        MsgFn log = Host("UxKncMsgLogInformation");
        if (warning) Send(Host("UxKncMsgWarning"), Hex("Warning : 8%07X", number));
        else Send(Host("UxKncMsgError"), Hex("Error : 8%07X", number));
        const std::string text = MessageText(number);
        Send(log, text.empty() ? kNoText : text);
        if (finding) {
            if (const char* name = Text(block, 1)) Send(log, std::string("    Name : ") + name);
            if (const char* value = Text(block, 2); value && *value) Send(log, std::string("    Value : ") + value);
            if (const char* limit = Text(block, 3)) Send(log, std::string("    Limit : ") + limit);
            return;
        }
        // A report of the vision archives: the detail and its texts.
        Send(log, Hex("    SubError : %08X", rec ? rec->SubErrCode : 0u));
        for (int i = 0; i < block.Count && i < 10; ++i)
            if (block.Texts[i]) Send(log, std::string("    ") + block.Texts[i]);
    } catch (...) {
    }
}

ZEP_SATELLITE_API const char* VaGetVisionIniData(void)
{
    try {
        const std::string folder = Folder();
        const std::string ini = folder + "Ospel043b.ini";
        char name[260] = {};
        win::GetPrivateProfileStringA("Conversion", "Text", "", name, sizeof name, ini.c_str());
        if (name[0]) {
            std::ifstream in(folder + name, std::ios::binary);
            if (in) {
                std::ostringstream all;
                all << in.rdbuf();
                g_conversion = all.str();
                return g_conversion.c_str();
            }
        }
    } catch (...) {
    }
    return kConversionOff;
}
