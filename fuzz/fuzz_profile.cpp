// libFuzzer target: ini file reading with a fuzzed file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "win/Win.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input becomes an anonymous memory file reached through /proc/self/fd, so the profile
    // reader opens it by path like a file on disk; a short write skips the input.
    int fd = memfd_create("profile", 0);
    if (fd < 0) return 0;
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // An empty name and names with brackets or '=' are asked as well, since these are the
    // characters a profile line itself uses.
    static const char* const kSections[] = {"SETUP", "Data Check", "System", "", "[x]"};
    static const char* const kKeys[] = {"Install", "ZEP", "MLingualAPI", "", "a=b"};
    char out[64];
    for (const char* s : kSections)
        for (const char* k : kKeys) {
            win::GetPrivateProfileStringA(s, k, "def", out, sizeof out, path.c_str());
            // A null default with a one-byte buffer asks for the smallest output the reader can be
            // given.
            win::GetPrivateProfileStringA(s, k, nullptr, out, 1, path.c_str());
            win::GetPrivateProfileIntA(s, k, 7, path.c_str());
        }
    close(fd);
    return 0;
}
