/*
 * Reads where the user server is from the client ini file and turns its host name into an IPv4
 * address. ReadUserServerAddress reads UserHostName, resolves it with ResolveHostAddress, then
 * reads UserPortNumber and parses it with 0xFFFF as the upper bound. The caller's address and port
 * are written only after all three steps succeed. An error in any step leaves its code in the
 * record and answers 0.
 */
#include "UserServerAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <string>
#include <strings.h>

#include "link/CommSocket.h"
#include "link/cVzbClientIniAccess.h"

namespace {

// True for "invalid" itself or any name ending in ".invalid", in any letter case, once trailing
// dots are removed. For example "Host.INVALID." becomes "Host.INVALID" and matches, but
// "notinvalid" does not, because the character before the suffix is 't', not '.'.
bool UnderInvalid(const std::string& name)
{
    std::string n = name;
    while (!n.empty() && n.back() == '.') n.pop_back();
    constexpr const char* kTld = "invalid";
    constexpr size_t kLen = 7;
    if (n.size() < kLen || strcasecmp(n.c_str() + n.size() - kLen, kTld) != 0) return false;
    return n.size() == kLen || n[n.size() - kLen - 1] == '.';
}

}  // namespace

int ResolveHostAddress(const char* name, uint32_t* address, ErrRec* err)
{
    if (!name || UnderInvalid(name)) {
        ErrSet(err, KUM_STEP_NO_HOST);
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // A lookup error and an empty result list are both reported as no host.
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list) {
        ErrSet(err, KUM_STEP_NO_HOST);
        return 0;
    }
    // Only the first entry is used; the AF_INET hint makes ai_addr a sockaddr_in.
    const sockaddr_in* a = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
    *address = ntohl(a->sin_addr.s_addr);
    freeaddrinfo(list);
    return 1;
}

int ReadUserServerAddress(uint32_t* address, uint16_t* port, ErrRec* err)
{
    constexpr const char* kFile = "Knccfclt.ini";
    constexpr const char* kSection = "KNCCFCLT";
    cVzbClientIniAccess ini;
    if (!ini.Init(err)) return 0;
    std::string host;
    if (!ini.Read(kFile, kSection, "UserHostName", "", host, err)) return 0;
    uint32_t a = 0;
    if (!ResolveHostAddress(host.c_str(), &a, err)) return 0;
    std::string text;
    uint32_t p = 0;
    // A failed read and a text that does not parse within 0xFFFF are both reported as a bad port.
    if (!ini.Read(kFile, kSection, "UserPortNumber", "53344", text, err) ||
        !CommParseDecimal(text.c_str(), 0xFFFF, &p)) {
        ErrSet(err, KUM_STEP_BAD_PORT);
        return 0;
    }
    *address = a;
    *port = static_cast<uint16_t>(p);
    return 1;
}
