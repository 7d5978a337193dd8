// zepchk: the host stand-in. Loads the checker library, serves job files
// through the host functions and prints the report.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "CheckerExports.h"
#include "CommandLine.h"
#include "HostFunctions.h"
#include "InstallTree.h"
#include "JobFile.h"
#include "JobServer.h"
#include "JobStore.h"
#include "ReportWatch.h"
#include "ZEPChk0480.h"

namespace {

using namespace zep::host;

// Exit codes of the program. kClean is used only when the start answered 1, and kErrors for any
// other answer. kBadInput covers arguments, job files or jobs that cannot be read or served.
// kNoChecker covers a checker or job server that cannot be found, installed, loaded, initialised
// or started, and any exception. kCancelled follows Ctrl-C.
enum Exit { kClean = 0, kErrors = 1, kBadInput = 2, kNoChecker = 3, kIncomplete = 4, kCancelled = 130 };

// Set from the quiet option; it silences Progress only, while Fail always prints.
bool g_quiet = false;

void Progress(const std::string& line)
{
    if (!g_quiet) std::fprintf(stderr, "zepchk: %s\n", line.c_str());
}

void Fail(const std::string& line) { std::fprintf(stderr, "zepchk: %s\n", line.c_str()); }

// Only stores the atomic cancel flag, which the checker reads through UxKncIsCancel.
void OnInterrupt(int) { RequestCancel(); }

void CatchInterrupt()
{
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sa.sa_flags = SA_RESETHAND;  // a second Ctrl-C ends the program
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
}

// One-line summary of an entry for the progress lines. Name "J1", revision "A", side 1, no group
// flag, model "M1" and source kind 2 give "J1 A bottom model M1 (job server)". Source kinds other
// than 1 and 2 give "unused".
std::string Describe(const CheckJobInfo& j)
{
    if (j.SourceKind != 1 && j.SourceKind != 2) return "unused";
    std::string s = std::string(j.JobName) + " " + j.Revision + (j.Side == 0 ? " top" : j.Side == 1 ? " bottom" : " side " + std::to_string(j.Side));
    if (j.GroupFlag == 1) s += " group " + std::string(j.GroupName);
    return s + " model " + j.ModelName + (j.SourceKind == 2 ? " (job server)" : "");
}

// Logs the entries, then calls the start export that matches the request kind and returns its
// answer. Pair and ModuleList pass the two lane entries of req.ex, and Multi wraps req.multi with
// its count in a CheckJobList.
int Start(const Exports& e, CheckRequest& req)
{
    switch (req.start) {
    case StartKind::Pair:
        Progress("JorvStart: lane 1 " + Describe(req.ex.Jobs[0]) + "; lane 2 " + Describe(req.ex.Jobs[1]));
        return e.JorvStart(req.ex.Jobs);
    case StartKind::ModuleList: {
        std::string modules;
        // Modules 2 and 5 give "2,5".
        for (int i = 0; i < req.ex.ModuleCount; ++i)
            modules += (i ? "," : "") + std::to_string(req.ex.Modules[i].ModuleNumber);
        Progress("JorvStartEx: lane 1 " + Describe(req.ex.Jobs[0]) + "; lane 2 " + Describe(req.ex.Jobs[1]) +
                 "; modules " + modules);
        return e.JorvStartEx(&req.ex);
    }
    case StartKind::Multi: {
        std::string jobs;
        for (int i = 0; i < req.multiCount; ++i)
            jobs += (i ? "; " : "") + std::string("job ") + std::to_string(i + 1) + " " + Describe(req.multi[i]);
        Progress("JorvmultiStart: " + jobs);
        CheckJobList list{req.multi, req.multiCount};
        return e.JorvmultiStart(&list);
    }
    }
    return 0;
}

// The lane a request checks when its report names none: the first entry
// that is read from somewhere.
int FirstLane(const CheckRequest& req)
{
    const CheckJobInfo* jobs = req.start == StartKind::Multi ? req.multi : req.ex.Jobs;
    const int count = req.start == StartKind::Multi ? req.multiCount : 2;
    // Entry 1 unused and entry 2 of kind 2 give lane 2; with no entry read from anywhere, 0 tells
    // the watch the lane is unknown.
    for (int i = 0; i < count; ++i)
        if (jobs[i].SourceKind == 1 || jobs[i].SourceKind == 2) return i + 1;
    return 0;
}

std::string Join(const std::vector<std::string>& items)
{
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : ", ") + i;
    return s;
}

// Each input, install and load failure returns before the checker is initialised; after that,
// finish runs on every path.
int Run(int argc, char** argv)
{
    Options opt;
    std::string error;
    if (!ParseArguments(argc, argv, opt, error)) {
        Fail(error);
        std::fprintf(stderr, "Try 'zepchk --help'.\n");
        return kBadInput;
    }
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return kClean;
    }
    g_quiet = opt.quiet;

    std::vector<JobFile> files(opt.jobFiles.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ReadJobFile(opt.jobFiles[i], files[i], error)) {
            Fail(error);
            return kBadInput;
        }
    }
    CheckRequest request;
    if (!BuildRequest(opt, files, request, error)) {
        Fail(error);
        return kBadInput;
    }

    const std::string here = ProgramFolder();
    const std::string checker = opt.checkerPath.empty() ? here + "/ZEPChk0480.dll" : opt.checkerPath;
    // Checked before any install tree is made, so a wrong path costs nothing.
    if (access(checker.c_str(), R_OK) != 0) {
        Fail("cannot find the checker library " + checker);
        return kNoChecker;
    }

    InstallTree tree;
    std::vector<std::string> missing;
    if (!tree.Create(opt.installDir, checker, opt.libsDir.empty() ? here : opt.libsDir, missing, error)) {
        Fail(error);
        return kNoChecker;
    }
    // Set before any later return, so the tree's destructor leaves the tree in place.
    if (opt.keep) tree.Keep();
    for (const std::string& m : missing) Progress("stand-in library " + m + " not found; not installed");
    if (opt.keep || !tree.Temporary()) Progress("install tree " + tree.Root());

    // Loads the copy in the install tree, not the given path; RTLD_NOW makes unresolved symbols
    // fail here rather than during the run.
    void* lib = dlopen(tree.CheckerPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        Fail("cannot load the checker library: " + std::string(why ? why : tree.CheckerPath()));
        return kNoChecker;
    }
    Exports exports{};
    std::string absent;
    if (!ResolveExports(lib, exports, absent)) {
        Fail("the checker library " + checker + " lacks the export " + absent);
        return kNoChecker;
    }

    // A job-server run reads every job through the base from the stand-in
    // server; the record functions serve nothing then.
    JobServer server;
    if (opt.clientLines && setenv("ZEP_KDM_LINES", "stderr", 1) != 0) {
        Fail("cannot set the environment");
        return kNoChecker;
    }
    // Load runs before Start so the catalogue is full once serving begins. The port is written
    // only after Start, because the server picks a free port then.
    if (opt.sourceKind == 2) {
        if (!server.Load(JobsAsRequested(request, files), error)) {
            Fail(error);
            return kBadInput;
        }
        if (!server.Start(error) || !tree.WriteUserServer(server.Port(), error)) {
            Fail(error);
            return kNoChecker;
        }
        Progress("job server on 127.0.0.1:" + std::to_string(server.Port()));
    }
    JobStore store;
    // In a job-server run the store stays empty, so the record functions find nothing.
    if (opt.sourceKind != 2)
        for (JobFile& f : files) store.Add(std::move(f));
    // Host functions find the store from here on; before this, every record function returns its
    // failure value.
    ServeStore(&store);
    // The flag is cleared before the handler is installed, so a Ctrl-C from here on is not lost.
    ResetCancel();
    CatchInterrupt();

    ReportWatch watch(Progress);
    // Each line is flushed as it comes, so report lines and progress on stderr interleave as they
    // happen.
    SetMessageSink([&watch](MessageKind kind, const char* text) {
        std::fputs(text, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        watch.Line(text, kind == MessageKind::Error);
    });
    // Terminates the checker first, then stops the server and detaches the store and sink. Host
    // calls after that find no store and print straight to stdout.
    auto finish = [&] {
        exports.JorvTerminateDll();
        server.Stop();
        ServeStore(nullptr);
        SetMessageSink({});
        signal(SIGINT, SIG_DFL);
        // The library stays loaded until the process ends: tasks it started
        // may still be winding down.
    };

    // Registered before initialisation, so the checker can look up host functions by name while it
    // initialises.
    exports.KncRegisterToGetAPI(&ResolveHostFunction);
    exports.JorvInitializeDll();
    char version[64] = {};
    exports.JorvGetVersion(version);
    // Ends the version text even when the checker fills all 64 bytes.
    version[sizeof version - 1] = '\0';
    // The watch notes the version line only while no run has begun, which BeginRun below starts.
    if (!watch.VersionSeen()) {
        // Without its version line the checker did not initialise: a start
        // would answer 1 without checking anything.
        finish();
        Fail("the checker could not initialise (it printed no version line): " +
             (!missing.empty() ? "stand-in libraries not found: " + Join(missing)
              : tree.Temporary() && !opt.keep
                  ? std::string("the install tree lacks what kelonc.ini and module.ini name (--keep keeps it to look at)")
                  : "the install tree " + tree.Root() + " lacks what kelonc.ini and module.ini name"));
        return kNoChecker;
    }
    Progress(std::string("checker version ") + version);
    // BeginRun comes before the start so every run line is counted; EndRun after finish closes the
    // last module part.
    watch.BeginRun(FirstLane(request));
    const int answer = Start(exports, request);
    finish();
    watch.EndRun();

    // A cancelled run exits with 130 whatever the checker answered.
    if (CancelRequested()) {
        Progress("cancelled");
        return kCancelled;
    }
    if (answer == 1 && watch.RunLines() == 0) {
        Fail("the checker ran no check: its start answered without a report line (it did not finish "
             "initialising; the lines above say why)");
        return kNoChecker;
    }
    // Checked before the answer, so a run whose job source failed exits with 4 even when it
    // answered 1.
    if (watch.Incomplete()) {
        Progress("run incomplete: its job source failed (the report says how)");
        return kIncomplete;
    }
    // Silent parts ["module 2 of lane 1"] give " (module 2 of lane 1)"; the exit is still kErrors.
    if (answer != 1 && (watch.NoErrorLine() || !watch.Silent().empty())) {
        // Errors the report has no line for: the checker's trace tells them.
        const std::string where = watch.Silent().empty() ? "" : " (" + Join(watch.Silent()) + ")";
        Fail("the check ended with errors for which the report prints no line" + where +
             "; the checker's trace tells which: with [TraceMode] GetTrace=Yes in "
             "Client\\Ini\\ZepDataCheck.ini of an install tree (--install DIR) the checker writes "
             "Client\\Data\\ZepChkTrace00.log, where a failed step shows as NG or ERR lines and a failed "
             "download as \"ProdErr:\" with its code");
    }
    Progress(answer == 1 ? "run ended without errors" : "run ended with errors");
    return answer == 1 ? kClean : kErrors;
}

}  // namespace

// Exceptions from Run print their message, and the install tree is removed as the stack unwinds.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        Fail(e.what());
    } catch (...) {
        Fail("unexpected failure");
    }
    return kNoChecker;
}
