// Namespace and names of the objects shared between processes.
#include "Ipc.h"
#include "win/Win.h"

#include <cstdio>
#include <unistd.h>

namespace win {
namespace detail {

unsigned long long Hash64(const std::string& s)
{
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string IpcObjectName(const std::string& name)
{
    std::string clean;
    clean.reserve(name.size());
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        clean += ok ? c : '_';
    }
    // Semaphore names allow about 250 characters, file names 255.
    constexpr size_t kMaxClean = 180;
    if (clean.size() > kMaxClean) {
        char tail[24];
        // The hash covers the raw name, not the cleaned one, so names that differ only in replaced
        // characters or past the cut still get different tails.
        std::snprintf(tail, sizeof tail, "-%016llx", Hash64(name));
        // A 200-character name keeps 163 characters plus the 17 of "-" and 16 hex digits, exactly
        // 180.
        clean.resize(kMaxClean - 17);
        clean += tail;
    }
    return "zep-" + IpcNamespace() + "-" + clean;
}

}  // namespace detail

std::string IpcNamespace()
{
    // Each drive root and user id yields its own namespace, so separate installs or users never
    // share objects.
    std::string key = DriveRoot() + '\n' + std::to_string(static_cast<unsigned long>(getuid()));
    char buf[16];
    // Only the low 32 bits are kept, giving exactly 8 hex digits.
    std::snprintf(buf, sizeof buf, "%08llx", detail::Hash64(key) & 0xFFFFFFFFull);
    return buf;
}

}  // namespace win
