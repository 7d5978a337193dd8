// The file layer's path normalisation and name patterns, and the ports'
// decimal conversion, on arbitrary text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FileIf.h"
#include "link/CommSocket.h"

static bool HasDrive(const std::string& p)
{
    return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = text.substr(0, text.find('\0'));

    std::string out;
    if (File_IF_NormalisePath(path.c_str(), out)) {
        // Never longer than the input plus a drive, no "." or ".." left.
        if (out.size() > path.size() + 3) std::abort();
        size_t pos = 0;
        while (pos <= out.size()) {
            size_t end = out.find('\\', pos);
            if (end == std::string::npos) end = out.size();
            const std::string comp = out.substr(pos, end - pos);
            if (comp == "." || comp == "..") std::abort();
            pos = end + 1;
        }
        // Stable once normalised (the added drive can push a path at the
        // limit past it).
        std::string again;
        if (out.size() <= FILE_IF_PATH_MAX &&
            (!File_IF_NormalisePath(out.c_str(), again) || again != out))
            std::abort();
    } else if (path.size() <= FILE_IF_PATH_MAX && path.find(':', HasDrive(path) ? 2 : 0) == std::string::npos) {
        std::abort();
    }

    const size_t cut = path.find('|');
    if (cut != std::string::npos) {
        const std::string pattern = path.substr(0, cut);
        const std::string name = path.substr(cut + 1);
        if (pattern.size() < 64) File_IF_Match(pattern.c_str(), name.c_str());
    }

    uint32_t value = 0;
    if (CommParseDecimal(path.c_str(), 0xFFFF, &value)) {
        if (value > 0xFFFF || std::to_string(value).size() > path.size()) std::abort();
    }
    return 0;
}
