// A host that checks one job and ends without JorvTerminateDll, as a host that
// crashes or forgets would: the checker must still end cleanly with it.
// host_without_terminate CHECKER LIBS_DIR JOB_FILE
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "CheckerExports.h"
#include "CommandLine.h"
#include "HostFunctions.h"
#include "InstallTree.h"
#include "JobFile.h"
#include "JobStore.h"

using namespace zep::host;

namespace {
InstallTree* g_tree = nullptr;
int g_lines = 0;
// Registered before the checker loads, so it runs after the checker's own
// exit handlers.
void RemoveTree() { g_tree->Remove(); }
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    std::string error;
    std::vector<JobFile> files(1);
    if (!ReadJobFile(argv[3], files[0], error)) return 2;
    Options opt;
    opt.jobFiles.push_back(argv[3]);
    CheckRequest request;
    if (!BuildRequest(opt, files, request, error)) return 2;

    // Kept to the end of the process, as a host's own state would be.
    g_tree = new InstallTree;
    std::vector<std::string> missing;
    if (!g_tree->Create("", argv[1], argv[2], missing, error)) return 3;
    std::atexit(&RemoveTree);
    void* lib = dlopen(g_tree->CheckerPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    Exports e{};
    if (!lib || !ResolveExports(lib, e, error)) return 3;
    auto* store = new JobStore;
    store->Add(std::move(files[0]));
    ServeStore(store);
    SetMessageSink([](MessageKind, const char*) { ++g_lines; });

    e.KncRegisterToGetAPI(&ResolveHostFunction);
    e.JorvInitializeDll();
    e.JorvStart(request.ex.Jobs);
    std::printf("%d lines\n", g_lines);
    return g_lines > 0 ? 0 : 1;
}
