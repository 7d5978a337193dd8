// zepjobsrv: the stand-in user server and job server as a program. Serves the
// given job files until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <vector>

#include "JobCatalogue.h"
#include "StandinServer.h"

namespace {

// 2 for bad arguments or unloadable job files, 1 when the server cannot listen.
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

void Usage(FILE* to)
{
    std::fputs("usage: zepjobsrv JOB.json... [--port N] [--host ADDR]\n"
               "Serves the job files as the user server and the job server on one port\n"
               "(default: a free port on 127.0.0.1) until SIGINT or SIGTERM.\n",
               to);
}

// Accepts one to five decimal digits worth at most 65535, so signs, spaces and overflow are
// rejected; "0" is allowed and asks for a free port.
bool ParsePort(const std::string& s, uint16_t& port)
{
    if (s.empty() || s.size() > 5) return false;
    unsigned long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (v > 65535) return false;
    port = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        // Both options take the next argument as their value, even when it starts with a dash.
        if (a == "--port" || a == "--host") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zepjobsrv: %s needs a value\n", a.c_str());
                return kExitUsage;
            }
            const std::string v = argv[++i];
            if (a == "--host") {
                host = v;
            } else if (!ParsePort(v, port)) {
                std::fprintf(stderr, "zepjobsrv: --port: not a port number: %s\n", v.c_str());
                return kExitUsage;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "zepjobsrv: unknown option %s\n", a.c_str());
            Usage(stderr);
            return kExitUsage;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        Usage(stderr);
        return kExitUsage;
    }

    zep::standin::JobCatalogue jobs;
    for (const std::string& f : files) {
        std::string error;
        // All files load into one catalogue before the server starts; the first failure ends the
        // program.
        if (!jobs.Load(f, error)) {
            std::fprintf(stderr, "zepjobsrv: %s\n", error.c_str());
            return kExitUsage;
        }
    }

    // The signals are taken by sigwait below, in this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before Start creates the loop thread, which inherits the mask, so SIGINT and SIGTERM
    // reach only the sigwait below instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    zep::standin::StandinServer server(jobs);
    std::string error;
    if (!server.Start(host, port, error)) {
        std::fprintf(stderr, "zepjobsrv: cannot listen: %s\n", error.c_str());
        return kExitFailed;
    }
    // Prints the bound port, which differs from --port when that was 0.
    std::printf("listening on %s:%u\n", host.c_str(), static_cast<unsigned>(server.Port()));
    std::fflush(stdout);

    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.Stop();
    std::fprintf(stderr, "zepjobsrv: stopped (%s)\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
    return 0;
}
