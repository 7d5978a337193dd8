// Dynamic libraries: dlopen under Windows names.
#include "win/Win.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>

namespace win {
namespace {

bool HasFolder(const char* name)
{
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return true;
    return std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

std::string ExecutablePath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

using LoadStringFn = int (*)(unsigned, char*, int);

std::atomic<unsigned> g_frees{0};  // libraries freed so far

// The path of a loaded object whose file name is name; empty when none.
std::string LoadedPath(const char* name)
{
    struct Search {
        const char* name;
        std::string path;
    } search{name, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const char* path = info->dlpi_name;
            if (!path || !*path) return 0;
            const char* slash = std::strrchr(path, '/');
            if (std::strcmp(slash ? slash + 1 : path, s->name) != 0) return 0;
            s->path = path;
            return 1;
        },
        &search);
    return search.path;
}

}  // namespace

Library LoadLibraryA(const char* name)
{
    if (!name || !*name) return nullptr;
    if (HasFolder(name)) return dlopen(MapPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);

    // A library of that file name already in the process is the one found.
    const std::string loaded = LoadedPath(name);
    if (!loaded.empty())
        if (void* lib = dlopen(loaded.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) return lib;

    std::string folder = FolderOf(ExecutablePath());
    if (!folder.empty()) {
        std::string local = folder + name;
        if (access(local.c_str(), F_OK) == 0)
            if (void* lib = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL)) return lib;
    }
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(Library lib, const char* name)
{
    if (!lib || !name) return nullptr;
    return dlsym(lib, name);
}

void FreeLibrary(Library lib)
{
    if (!lib) return;
    g_frees.fetch_add(1, std::memory_order_acq_rel);
    dlclose(lib);
}

std::string ModuleFolder(const void* addr)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(addr, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return {};
    // The main program has no name in the loader's list; dladdr then reports
    // argv[0], which need not be a usable path.
    bool mainProgram = !map || !map->l_name || !*map->l_name;
    std::string path = mainProgram ? ExecutablePath() : std::string(info.dli_fname ? info.dli_fname : "");
    return FolderOf(path);
}

int LoadStringA(Library lib, unsigned id, char* buf, int size)
{
    if (!lib || !buf || size <= 0) return 0;
    // The text function of the library asked last on this thread, looked up
    // again after any library was freed.
    thread_local struct {
        Library lib = nullptr;
        unsigned frees = 0;
        LoadStringFn fn = nullptr;
    } last;
    const unsigned frees = g_frees.load(std::memory_order_acquire);
    if (last.lib != lib || last.frees != frees)
        last = {lib, frees, reinterpret_cast<LoadStringFn>(dlsym(lib, "ZepLoadString"))};
    const LoadStringFn fn = last.fn;
    buf[0] = '\0';
    if (!fn) return 0;
    int n = fn(id, buf, size);
    return n < 0 ? 0 : (n >= size ? size - 1 : n);
}

}  // namespace win
