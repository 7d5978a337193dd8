// Drive root and the mapping of Windows paths onto it.
#include "win/Win.h"

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace win {
namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool EqualNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0') return false;
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return b[i] == '\0';
}

// An entry of dir equal to name but for case; the smallest one when several
// match, so the choice does not depend on the directory order. Empty if none.
std::string FindNoCase(const std::string& dir, const std::string& name)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = readdir(d)) {
        if (EqualNoCase(name, e->d_name) && (best.empty() || best > e->d_name)) best = e->d_name;
    }
    closedir(d);
    return best;
}

// Appends the components of rel (slashes only) to base, matching each one
// case-insensitively when the exact spelling is not there.
std::string Resolve(std::string base, const std::string& rel)
{
    bool searching = true;
    size_t pos = 0;
    while (pos < rel.size()) {
        size_t next = rel.find('/', pos);
        if (next == std::string::npos) next = rel.size();
        std::string comp = rel.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty()) continue;

        if (!base.empty() && base.back() != '/') base += '/';
        std::string candidate = base + comp;
        if (searching && comp != "." && comp != ".." && !Exists(candidate)) {
            std::string found = FindNoCase(base, comp);
            if (found.empty()) {
                searching = false;  // nothing below a missing folder can exist
            } else {
                candidate = base + found;
            }
        }
        base = std::move(candidate);
    }
    return base;
}

}  // namespace

std::string DriveRoot()
{
    const char* v = std::getenv("ZEP_DRIVE_ROOT");
    std::string root = (v && *v) ? v : "/var/lib/zep";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::string MapPath(const std::string& winPath)
{
    std::string p = winPath;
    for (char& c : p)
        if (c == '\\') c = '/';

    std::string base;
    std::string rel;
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        base = DriveRoot();
        rel = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(p[0])))) +
              "/" + p.substr(2);
    } else if (!p.empty() && p[0] == '/') {
        base = "/";
        rel = p.substr(1);
    } else {
        rel = p;
    }

    std::string out = Resolve(base, rel);
    if (!p.empty() && p.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

}  // namespace win
