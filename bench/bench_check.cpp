// A full host-mode check of a generated job against the floor of any check:
// every record of the job received once through the host's record functions.
//
//   bench_check [--zep-sizes=1,10] [--zep-repetitions=3] [benchmark options]
//
// BM_Check/<n>x runs one JorvStart of the job on both lanes per iteration;
// BM_CheckServer/<n>x the same reading from the stand-in job server through
// ZepBase, with the job-data round trips per run and the fixed start and stop
// (up to the first job-data request, after the last) reported apart;
// BM_Floor/<n>x walks every section of the same job through the record
// functions. Each is measured --zep-repetitions times (3 unless given). After
// the runs a summary gives, as medians of the repetitions with their range,
// check/floor per size with the record-function calls of each, 10x/1x of each,
// job-server mode over host mode, and the peak memory of a check and of a
// walk, each measured in a child process (--zep-peak=check|floor
// --zep-size=N) that builds the job, runs once and exits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CheckerExports.h"
#include "CommandLine.h"
#include "HostFunctions.h"
#include "InstallTree.h"
#include "JobGenerator.h"
#include "JobStore.h"
#include "JobCatalogue.h"
#include "StandinServer.h"
#include "RecordWalk.h"

namespace {

using namespace zep::host;
using zep::bench::JobCounts;

// ---- Options of our own ---------------------------------------------------------

struct Settings {
    std::vector<int> sizes{1, 10};
    int repetitions = 3;
    std::string peak;  // "check" or "floor": the child mode
    int peakSize = 0;
};

bool ParseSizes(const std::string& text, std::vector<int>& out)
{
    out.clear();
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        char* end = nullptr;
        long v = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end || v < 1 || v > zep::bench::kMaxBenchSize) return false;
        out.push_back(static_cast<int>(v));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return !out.empty();
}

// Takes our options out of argv before benchmark::Initialize sees them.
bool TakeSettings(int& argc, char** argv, Settings& s)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--zep-sizes=", 0) == 0) {
            if (!ParseSizes(a.substr(12), s.sizes)) {
                std::fprintf(stderr, "bench_check: --zep-sizes: a list of sizes 1 to %d, e.g. 1,10\n",
                             zep::bench::kMaxBenchSize);
                return false;
            }
        } else if (a.rfind("--zep-repetitions=", 0) == 0) {
            char* end = nullptr;
            const long v = std::strtol(a.c_str() + 18, &end, 10);
            if (a.size() == 18 || *end || v < 1 || v > 99) {
                std::fprintf(stderr, "bench_check: --zep-repetitions: a number 1 to 99\n");
                return false;
            }
            s.repetitions = static_cast<int>(v);
        } else if (a.rfind("--zep-peak=", 0) == 0) {
            s.peak = a.substr(11);
        } else if (a.rfind("--zep-size=", 0) == 0) {
            s.peakSize = std::atoi(a.c_str() + 11);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return true;
}

// ---- The job of a size ----------------------------------------------------------

struct Job {
    JobFile file;
    JobCounts counts;
    JobStore store;
};

std::unique_ptr<Job> MakeJob(int size)
{
    auto job = std::make_unique<Job>();
    std::string error;
    if (!zep::bench::GenerateJob(zep::bench::BuiltInTemplate(), zep::bench::BenchSize(size), job->file, error)) {
        std::fprintf(stderr, "bench_check: %s\n", error.c_str());
        return nullptr;
    }
    job->counts = zep::bench::CountJob(job->file);
    JobFile copy = job->file;
    job->store.Add(std::move(copy));
    return job;
}

// ---- The checker, set up once ---------------------------------------------------

class Checker {
public:
    Checker() = default;
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;
    ~Checker() { Close(); }

    // Ends the checker as a host does before it exits.
    void Close()
    {
        if (opened_) exports_.JorvTerminateDll();
        opened_ = false;
        SetMessageSink({});
    }

    bool Open()
    {
        const std::string here = ProgramFolder();
        std::vector<std::string> missing;
        std::string error;
        if (!tree_.Create("", here + "/ZEPChk0480.dll", here, missing, error)) return Fail(error);
        for (const std::string& m : missing) std::fprintf(stderr, "bench_check: %s not found\n", m.c_str());
        void* lib = dlopen(tree_.CheckerPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) return Fail(dlerror());
        std::string absent;
        if (!ResolveExports(lib, exports_, absent)) return Fail("the checker lacks " + absent);
        SetMessageSink([this](MessageKind, const char* text) {
            ++lines_;
            if (std::strncmp(text, "Data Checker Version : ", 23) == 0) version_ = true;
        });
        exports_.KncRegisterToGetAPI(&ResolveHostFunction);
        exports_.JorvInitializeDll();
        opened_ = true;
        if (!version_) return Fail("the checker did not initialise (no version line)");
        return true;
    }

    // One check of the job on both lanes; the report lines it printed.
    // sourceKind 2 reads from the job server that Knccfclt.ini names.
    long Check(Job& job, int32_t sourceKind = 1)
    {
        Options opt;
        opt.sourceKind = sourceKind;
        std::vector<JobFile> headers(2);
        headers[0].job = headers[1].job = job.file.job;
        CheckRequest request;
        std::string error;
        if (!BuildRequest(opt, headers, request, error)) {
            std::fprintf(stderr, "bench_check: %s\n", error.c_str());
            return -1;
        }
        ServeStore(&job.store);
        lines_ = 0;
        exports_.JorvStart(request.ex.Jobs);
        ServeStore(nullptr);
        return lines_;
    }

    // Names the job server of job-server checks.
    bool UseServer(uint16_t port)
    {
        std::string error;
        return tree_.WriteUserServer(port, error) || Fail(error);
    }

private:
    bool Fail(const std::string& why)
    {
        std::fprintf(stderr, "bench_check: %s\n", why.c_str());
        return false;
    }

    InstallTree tree_;
    Exports exports_{};
    long lines_ = 0;
    bool version_ = false;
    bool opened_ = false;
};

Checker* g_checker = nullptr;
std::map<int, std::unique_ptr<Job>> g_jobs;
// Record-function calls of the last iteration, by benchmark name.
std::map<std::string, RecordCalls> g_calls;

std::string Name(const char* what, int size) { return std::string(what) + "/" + std::to_string(size) + "x"; }

Job* JobOf(int size)
{
    auto it = g_jobs.find(size);
    if (it == g_jobs.end()) it = g_jobs.emplace(size, MakeJob(size)).first;
    return it->second.get();
}

void BM_Check(benchmark::State& state, int size)
{
    Job* job = JobOf(size);
    if (!job || !g_checker) {
        state.SkipWithError("no job or no checker");
        return;
    }
    long lines = 0;
    RecordCalls calls;
    for (auto _ : state) {
        ResetRecordCalls();
        lines = g_checker->Check(*job);
        calls = RecordCallCounts();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["records"] = static_cast<double>(job->counts.records);
    state.counters["calls"] = static_cast<double>(calls.Total());
    g_calls[Name("BM_Check", size)] = calls;
}

// Arrival times of the messages a stand-in server receives, taken by a thread
// of its own.
class Arrivals {
public:
    explicit Arrivals(const zep::standin::StandinServer& server) : server_(server)
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                if (!server_.WaitReceived(seen_ + 1, 20)) continue;
                std::lock_guard<std::mutex> lock(mu_);
                times_.push_back(std::chrono::steady_clock::now());
                ++seen_;
            }
        });
    }
    ~Arrivals()
    {
        stop_ = true;
        thread_.join();
    }
    // Waits until no message came for 20 ms; the arrivals so far.
    std::vector<std::chrono::steady_clock::time_point> Settled()
    {
        size_t last = static_cast<size_t>(-1);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard<std::mutex> lock(mu_);
            if (times_.size() == last) return times_;
            last = times_.size();
        }
    }

private:
    const zep::standin::StandinServer& server_;
    std::mutex mu_;
    std::vector<std::chrono::steady_clock::time_point> times_;
    size_t seen_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_CheckServer(benchmark::State& state, int size)
{
    using Clock = std::chrono::steady_clock;
    Job* job = JobOf(size);
    if (!job || !g_checker) {
        state.SkipWithError("no job or no checker");
        return;
    }
    zep::standin::JobCatalogue jobs;
    std::string error;
    zep::standin::StandinServer server(jobs);
    if (!jobs.Add(job->file, error) || !server.Start("127.0.0.1", 0, error) || !g_checker->UseServer(server.Port())) {
        state.SkipWithError(error.empty() ? "no job server" : error.c_str());
        return;
    }
    Arrivals arrivals(server);
    size_t before = 0;
    long lines = 0, runs = 0;
    double roundTrips = 0, startMs = 0, stopMs = 0;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        lines = g_checker->Check(*job, 2);
        const Clock::time_point end = Clock::now();
        state.PauseTiming();
        // The run's messages: log-ons carry no data flag. The server keeps
        // the latest 10,000; older ones of the run count as requests.
        const std::vector<Clock::time_point> times = arrivals.Settled();
        const std::vector<zep::standin::Received> kept = server.ReceivedMessages();
        const size_t count = times.size() - before;
        const size_t known = std::min(count, kept.size());
        std::vector<bool> data(count, true);
        for (size_t i = 0; i < known; ++i)
            data[count - known + i] = (kept[kept.size() - known + i].header[1] & 0x40) != 0;
        size_t first = count, last = count;
        for (size_t i = 0; i < count; ++i)
            if (data[i]) {
                if (first == count) first = i;
                last = i;
                roundTrips += 1;
            }
        if (first < count) {
            startMs += std::chrono::duration<double, std::milli>(times[before + first] - begin).count();
            stopMs += std::chrono::duration<double, std::milli>(end - times[before + last]).count();
        }
        before = times.size();
        ++runs;
        state.ResumeTiming();
    }
    server.Stop();
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["round_trips"] = runs ? roundTrips / runs : 0;
    state.counters["start_ms"] = runs ? startMs / runs : 0;
    state.counters["stop_ms"] = runs ? stopMs / runs : 0;
}

void BM_Floor(benchmark::State& state, int size)
{
    Job* job = JobOf(size);
    if (!job) {
        state.SkipWithError("no job");
        return;
    }
    ServeStore(&job->store);
    JobCounts walked;
    RecordCalls calls;
    for (auto _ : state) {
        ResetRecordCalls();
        if (!zep::bench::WalkRecords(job->file, &ResolveHostFunction, walked)) {
            state.SkipWithError("a section did not open");
            break;
        }
        calls = RecordCallCounts();
        benchmark::DoNotOptimize(walked);
    }
    ServeStore(nullptr);
    state.counters["records"] = static_cast<double>(walked.records);
    state.counters["items"] = static_cast<double>(walked.items);
    state.counters["calls"] = static_cast<double>(calls.Total());
    g_calls[Name("BM_Floor", size)] = calls;
}

// ---- The summary ------------------------------------------------------------------

// The console reporter, keeping the real time (ms) and the counters of every
// repetition of each benchmark.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const double ms = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(r.time_unit);
            std::string name = r.benchmark_name();  // "BM_Check/1x/repeats:3/real_time"
            if (size_t cut = name.find('/', name.find('/') + 1); cut != std::string::npos) name.erase(cut);
            times[name].push_back(ms);
            for (const auto& [counter, value] : r.counters) counters[name][counter].push_back(value);
        }
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::map<std::string, std::vector<double>>> counters;
};

// Median and range of a benchmark's repetitions; n == 0 when nothing was measured.
struct Spread {
    double median = -1, min = -1, max = -1;
    size_t n = 0;
};

Spread SpreadOf(std::vector<double> v)
{
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    s.n = n;
    return s;
}

std::string Format(const char* format, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// "  123.45 (120.00-130.00)", or a dash when nothing was measured.
std::string Shown(const Spread& s)
{
    if (!s.n) return "  -";
    return Format("%10.2f", s.median) + " (" + Format("%.2f", s.min) + "-" + Format("%.2f", s.max) + ")";
}

// Peak resident memory (kB) of a child that runs one check or one walk. A
// child starts with the peak of its parent at the fork, so the children are
// run while this process is still small, before any job is built.
long PeakOf(const char* mode, int size)
{
    const std::string self = "/proc/self/exe";
    const std::string a1 = std::string("--zep-peak=") + mode, a2 = "--zep-size=" + std::to_string(size);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execl(self.c_str(), "bench_check", a1.c_str(), a2.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

struct Peak {
    long check = -1, floor = -1;  // kB; -1: the child failed
};

void PrintSummary(const SummaryReporter& rep, const std::vector<int>& sizes, const std::map<int, Peak>& peaks)
{
    auto time = [&](const std::string& name) {
        auto it = rep.times.find(name);
        return it == rep.times.end() ? Spread{} : SpreadOf(it->second);
    };
    auto counter = [&](const std::string& name, const char* what) {
        auto it = rep.counters.find(name);
        if (it == rep.counters.end()) return Spread{};
        auto c = it->second.find(what);
        return c == it->second.end() ? Spread{} : SpreadOf(c->second);
    };
    size_t most = 0;
    for (const auto& [name, v] : rep.times) most = std::max(most, v.size());
    // Growth: at most 1.1 times the growth of the job (11 for 10x/1x).
    constexpr double kAimCheckFloor = 1.5, kAimGrowthPerSize = 1.1;
    std::printf("\nSummary (real time, ms: median of %zu runs, min-max)\n", most);
    bool any = false;
    for (int n : sizes) {
        const Spread c = time(Name("BM_Check", n)), f = time(Name("BM_Floor", n));
        if (!c.n && !f.n) continue;
        any = true;
        std::printf("  %2dx  check %s  floor %s", n, Shown(c).c_str(), Shown(f).c_str());
        if (c.n && f.n && f.median > 0)
            std::printf("  check/floor %7.2f (aim at most %.1f: %s)", c.median / f.median, kAimCheckFloor,
                        c.median / f.median <= kAimCheckFloor ? "met" : "not met");
        std::printf("\n");
        // How far the check is from asking for each record once.
        const auto cc = g_calls.find(Name("BM_Check", n)), fc = g_calls.find(Name("BM_Floor", n));
        if (cc != g_calls.end() && fc != g_calls.end()) {
            const uint64_t check = cc->second.Total(), floor = fc->second.Total();
            std::printf("       record-function calls  check %llu  floor %llu", static_cast<unsigned long long>(check),
                        static_cast<unsigned long long>(floor));
            if (floor) std::printf("  check/floor %.2f", static_cast<double>(check) / floor);
            std::printf("\n");
            for (const auto& [what, k] : {std::pair{"check", cc->second}, std::pair{"floor", fc->second}})
                std::printf("         %s: ReadSimpleItem %llu, MOpen %llu, MClose %llu, MFirst %llu, MLast %llu, "
                            "MNext %llu, MGetRecord %llu, MGetValue %llu\n",
                            what, static_cast<unsigned long long>(k.readSimpleItem),
                            static_cast<unsigned long long>(k.open), static_cast<unsigned long long>(k.close),
                            static_cast<unsigned long long>(k.first), static_cast<unsigned long long>(k.last),
                            static_cast<unsigned long long>(k.next), static_cast<unsigned long long>(k.getRecord),
                            static_cast<unsigned long long>(k.getValue));
        }
    }
    const int lo = *std::min_element(sizes.begin(), sizes.end());
    const int hi = *std::max_element(sizes.begin(), sizes.end());
    if (lo < hi) {
        for (const char* what : {"BM_Check", "BM_Floor"}) {
            const Spread a = time(Name(what, lo)), b = time(Name(what, hi));
            const double aim = kAimGrowthPerSize * hi / lo;
            if (a.n && b.n && a.median > 0)
                std::printf("  %s %dx/%dx %7.2f (aim at most %.1f: %s)\n", what + 3, hi, lo, b.median / a.median, aim,
                            b.median / a.median <= aim ? "met" : "not met");
        }
    }
    // Job-server mode: within twice host mode once the fixed start and stop
    // (the base's spawn, its module start and log-on pauses, the stop's polls)
    // are set apart.
    constexpr double kAimServerHost = 2.0;
    for (int n : sizes) {
        const std::string name = Name("BM_CheckServer", n);
        const Spread sv = time(name), c = time(Name("BM_Check", n));
        if (!sv.n) continue;
        any = true;
        const double start = counter(name, "start_ms").median, stop = counter(name, "stop_ms").median;
        const double fixed = start + stop;
        std::printf("  %2dx  server %s  of it fixed start %.2f, stop %.2f  round trips per run %.0f\n", n,
                    Shown(sv).c_str(), start, stop, counter(name, "round_trips").median);
        if (c.n && c.median > 0)
            std::printf("       server/host %7.2f  without the fixed part %7.2f (aim at most %.1f: %s)\n",
                        sv.median / c.median, (sv.median - fixed) / c.median, kAimServerHost,
                        (sv.median - fixed) / c.median <= kAimServerHost ? "met" : "not met");
    }
    if (!any) {
        std::printf("  nothing measured\n");
        return;
    }
    // The checker's own share: at most its emulated areas (4.25 MB of DRAM,
    // 0.9 MB of SRAM, six 4 MB program areas) plus 20 MB.
    constexpr double kAimShareMB = 4.25 + 0.9 + 6 * 4.0 + 20.0;
    std::printf("Peak memory (MB)\n");
    for (int n : sizes) {
        if (!time(Name("BM_Check", n)).n && !time(Name("BM_Floor", n)).n) continue;
        const long c = peaks.at(n).check, f = peaks.at(n).floor;
        if (c < 0 || f < 0) {
            std::printf("  %2dx  a child run failed\n", n);
            continue;
        }
        const double share = (c - f) / 1024.0;
        std::printf("  %2dx  check %8.1f  floor %8.1f  checker's share %7.1f (aim at most %.2f: %s)\n", n, c / 1024.0,
                    f / 1024.0, share, kAimShareMB, share <= kAimShareMB ? "met" : "not met");
    }
}

// Child mode: build the job, run once, exit.
int RunPeakChild(const Settings& s)
{
    Job* job = JobOf(s.peakSize);
    if (!job) return 1;
    if (s.peak == "floor") {
        ServeStore(&job->store);
        JobCounts walked;
        return zep::bench::WalkRecords(job->file, &ResolveHostFunction, walked) ? 0 : 1;
    }
    if (s.peak != "check") return 2;
    Checker checker;
    if (!checker.Open()) return 1;
    const long lines = checker.Check(*job);
    checker.Close();
    return lines >= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!TakeSettings(argc, argv, settings)) return 2;
    if (!settings.peak.empty()) return RunPeakChild(settings);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    std::map<int, Peak> peaks;
    for (int n : settings.sizes) peaks[n] = Peak{PeakOf("check", n), PeakOf("floor", n)};

    // Jobs, store and install tree are made here, outside the timed runs.
    Checker checker;
    if (checker.Open()) g_checker = &checker;
    for (int n : settings.sizes) {
        if (!JobOf(n)) return 2;
        benchmark::RegisterBenchmark(Name("BM_Check", n).c_str(), BM_Check, n)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(settings.repetitions)
            ->UseRealTime();
        benchmark::RegisterBenchmark(Name("BM_CheckServer", n).c_str(), BM_CheckServer, n)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(settings.repetitions)
            ->UseRealTime();
        benchmark::RegisterBenchmark(Name("BM_Floor", n).c_str(), BM_Floor, n)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(settings.repetitions)
            ->UseRealTime();
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_checker = nullptr;
    checker.Close();
    PrintSummary(reporter, settings.sizes, peaks);
    benchmark::Shutdown();
    return 0;
}
