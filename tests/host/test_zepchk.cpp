// zepchk as a user runs it: exit codes and what goes to standard error.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "JobBuilder.h"
#include "ReportWatch.h"
#include "win/Win.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exit = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Zepchk : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "zep-zepchk-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    Outcome Run(std::vector<std::string> args)
    {
        const pid_t pid = Spawn(std::move(args));
        return Finish(pid);
    }
    // Starts zepchk with args, its output to files of the test's folder.
    pid_t Spawn(std::vector<std::string> args)
    {
        const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        args.insert(args.begin(), ZEPCHK);
        pid_t pid = fork();
        if (pid == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }
    Outcome Finish(pid_t pid)
    {
        const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        int status = 0;
        waitpid(pid, &status, 0);
        Outcome r;
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    fs::path dir_;
};

const std::string kJob = std::string(ZEP_EXAMPLES_DIR) + "/two-module-line.json";
const std::string kDualTop = std::string(ZEP_EXAMPLES_DIR) + "/dual-lane-top.json";
const std::string kDualBottom = std::string(ZEP_EXAMPLES_DIR) + "/dual-lane-bottom.json";

}  // namespace

TEST_F(Zepchk, ACheckerThatCannotInitialiseIsASetUpFailure)
{
    fs::create_directories(dir_ / "empty");
    Outcome r = Run({"--libs", (dir_ / "empty").string(), kJob});
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("could not initialise"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Kncmlapi.dll"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("without errors"), std::string::npos) << r.err;

    r = Run({"-q", "--libs", (dir_ / "empty").string(), kJob});  // the failure is shown even when quiet
    EXPECT_EQ(r.exit, 3);
    EXPECT_NE(r.err.find("Kncmlapi.dll"), std::string::npos) << r.err;

    // Every stand-in installed, but module.ini names another library.
    fs::create_directories(dir_ / "tree/c/KeloMarvo");
    std::ofstream(dir_ / "tree/c/KeloMarvo/module.ini") << "[System]\nMLingualAPI=Common\\Bin\\Nothing.dll\n";
    r = Run({"--install", (dir_ / "tree").string(), kJob});
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("install tree " + (dir_ / "tree").string() + " lacks"), std::string::npos) << r.err;
}

TEST_F(Zepchk, ShowsTheLaneAndModuleBeingChecked)
{
    Outcome r = Run({kDualTop, kDualBottom});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("Data Checker Version : 0480"), std::string::npos);
    for (const char* line : {"checking lane 1, module 1", "checking lane 2, module 1", "checking lane 1, module 2",
                             "checking lane 2, module 2"})
        EXPECT_NE(r.err.find(std::string("zepchk: ") + line + "\n"), std::string::npos) << line << "\n" << r.err;

    r = Run({"-q", kJob});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, "");
}

TEST_F(Zepchk, AJobServerRunReadsFromItsOwnServerAndPrintsWhatHostModePrints)
{
    const fs::path tree = dir_ / "tree";
    const fs::path install = tree / "c/KeloMarvo";
    fs::create_directories(install / "Client/Ini");
    std::ofstream(install / "Client/Ini/Knccfclt.ini") << "[KNCCFCLT]\nUserHostName=192.0.2.1\nUserPortNumber=1\n";
    setenv("ZEP_TIME_SCALE", "10", 1);
    const Outcome host = Run({"-q", kJob});
    Outcome r = Run({"--install", tree.string(), "--source", "server", kJob});
    EXPECT_EQ(r.exit, host.exit) << r.err;
    EXPECT_EQ(r.out, host.out);
    EXPECT_NE(r.err.find("(job server)"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_regular_file(install / "Client/Bin/ZepBase"));
    const std::string ini = Slurp(install / "Client/Ini/ZepBase.ini");
    EXPECT_NE(ini.find("PortNumber1="), std::string::npos) << ini;
    EXPECT_TRUE(fs::exists(install / "Client/Data/ZepBase.log"));
    // Knccfclt.ini is written afresh, naming the server of this run.
    const std::string user = Slurp(install / "Client/Ini/Knccfclt.ini");
    const size_t at = r.err.find("job server on 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string port = r.err.substr(at + 24, r.err.find('\n', at) - at - 24);
    EXPECT_EQ("[KNCCFCLT]\nUserHostName=127.0.0.1\nUserPortNumber=" + port + "\n", user);

    // The server serves the job under the names the request gives it; a
    // second run keeps the base's ports.
    const Outcome renamed = Run({"-q", "--job-name", "OTHER", "--revision", "R9", kJob});
    EXPECT_NE(renamed.out.find("OTHER"), std::string::npos) << renamed.out;
    r = Run({"-q", "--install", tree.string(), "--source", "server", "--job-name", "OTHER", "--revision", "R9", kJob});
    EXPECT_EQ(r.exit, renamed.exit) << r.err;
    EXPECT_EQ(r.out, renamed.out);
    EXPECT_EQ(ini, Slurp(install / "Client/Ini/ZepBase.ini"));
    unsetenv("ZEP_TIME_SCALE");
}

TEST_F(Zepchk, AJobServerRunServesTheLanesOfOneJobAsOneJob)
{
    setenv("ZEP_TIME_SCALE", "10", 1);
    const Outcome host = Run({"-q", kDualTop, kDualBottom});
    const Outcome r = Run({"-q", "--source", "server", kDualTop, kDualBottom});
    EXPECT_EQ(r.exit, host.exit) << r.err;
    EXPECT_EQ(r.out, host.out);
    unsetenv("ZEP_TIME_SCALE");
}

TEST_F(Zepchk, AJobTheServerCannotSendIsBadInput)
{
    // A section path of 17 components cannot be sent as NC data.
    const fs::path job = dir_ / "deep.json";
    std::ofstream(job) << R"({"job": {"name": "J", "revision": "A", "model": "M"},
        "blocks": [{"kind": 17, "name": "M", "sections": {"A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P.Q": [{"X": "1"}]}}]})";
    const Outcome r = Run({"-q", "--source", "server", job.string()});
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("more than 16 components"), std::string::npos) << r.err;
}

namespace {

// The records of a section of the example job.
nlohmann::json& Records(nlohmann::json& job, int kind, const std::string& block, const std::string& path)
{
    for (nlohmann::json& b : job["blocks"])
        if (b["kind"] == kind && b["name"] == block) return b["sections"][path];
    throw std::runtime_error("no section " + path);
}

}  // namespace

// The engine counts the placements that are not skipped (by board, by the
// part number of a skipped feeder, by flag) and compares them with those the
// feeders' reference lists take over: job-server mode counts as host mode.
TEST_F(Zepchk, AJobServerRunCountsTheSkippedPlacementsAsHostMode)
{
    nlohmann::json job = nlohmann::json::parse(std::ifstream(kJob));
    nlohmann::json& boards = Records(job, 8, "BOARD", "BOARD.BOARD");
    nlohmann::json second = boards[0];
    second["NO"] = "2";
    second["BoardSkip"] = "1";
    boards.push_back(second);
    nlohmann::json& placements = Records(job, 9, "COORDINATE", "COORDINATE.TOP.PLACEMENT");
    placements[1]["GSQBN"] = "2";  // on the skipped board
    placements[5]["GSQSS"] = "1";  // skipped by flag
    nlohmann::json& feeders = Records(job, 17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP");
    auto feeder = [&](const char* id) -> nlohmann::json& {
        for (nlohmann::json& f : feeders)
            if (f["FeederId"] == id) return f;
        throw std::runtime_error(std::string("no feeder ") + id);
    };
    feeder("11002")["Skip"] = "1";  // placement 3's part number
    // Placements 1, 4, 5 and those after 6 are left. The example's reference
    // lists take over all of them and 2, 3 and 6; then only those left.
    const struct {
        const char* refLists[3];  // feeders 11001, 11002 and 21002
        bool mismatch;
    } cases[] = {{{"1\t2", "3", "6"}, true}, {{"1", "", ""}, false}};
    setenv("ZEP_TIME_SCALE", "10", 1);
    for (const auto& c : cases) {
        feeder("11001")["RefList"] = c.refLists[0];
        feeder("11002")["RefList"] = c.refLists[1];
        feeder("21002")["RefList"] = c.refLists[2];
        const fs::path file = dir_ / "skips.json";
        std::ofstream(file) << job.dump();
        const Outcome host = Run({"-q", file.string()});
        const Outcome server = Run({"-q", "--source", "server", file.string()});
        EXPECT_EQ(c.mismatch, host.out.find("Error : 71000119") != std::string::npos) << host.out;
        EXPECT_EQ(c.mismatch ? 1 : 0, host.exit);
        EXPECT_EQ(host.exit, server.exit) << server.err;
        EXPECT_EQ(host.out, server.out);
    }
    unsetenv("ZEP_TIME_SCALE");
}

namespace {

// The report without its findings of one code prefix ("Error : 8000DA"): each
// finding runs from its header line to the next header or module line.
std::string WithoutFindings(const std::string& report, const std::string& prefix, int* removed)
{
    std::istringstream in(report);
    std::string out, line;
    bool dropping = false;
    *removed = 0;
    while (std::getline(in, line)) {
        const bool header = line.rfind("Error : ", 0) == 0 || line.rfind("Warning : ", 0) == 0;
        if (header || line.rfind("----", 0) == 0 || line.rfind("Module Number", 0) == 0) {
            dropping = header && line.find(prefix) != std::string::npos;
            if (dropping) ++*removed;
        }
        if (!dropping) out += line + "\n";
    }
    return out;
}

}  // namespace

// The data-check mode file's "IgnoreVADataCheck=Yes" turns off the vision
// data check: the faulty line loses its vision-library finding and nothing else.
TEST_F(Zepchk, IgnoringTheVisionDataCheckDropsOnlyTheVisionFindings)
{
    const std::string job = std::string(ZEP_EXAMPLES_DIR) + "/faulty-line.json";
    const Outcome checked = Run({"-q", job});
    ASSERT_EQ(checked.exit, 1) << checked.err;
    int vision = 0;
    const std::string rest = WithoutFindings(checked.out, " : 8000DA", &vision);
    EXPECT_GT(vision, 0) << checked.out;
    EXPECT_NE(rest.find("Error : 80005"), std::string::npos);

    const fs::path tree = dir_ / "tree";
    fs::create_directories(tree / "c/KeloMarvo/Client/Ini");
    std::ofstream(tree / "c/KeloMarvo/Client/Ini/ZepDataCheck.ini") << "[VADataCheck]\nIgnoreVADataCheck=Yes\n";
    const Outcome ignored = Run({"-q", "--install", tree.string(), job});
    EXPECT_EQ(ignored.exit, 1) << ignored.err;
    int left = 0;
    EXPECT_EQ(WithoutFindings(ignored.out, " : 8000DA", &left), ignored.out);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(ignored.out, rest);
}

namespace {

// The sample jobs as a user checks them: a lane pair (files naming one job,
// one file a side) as its two lanes, top first; every other file alone.
std::vector<std::vector<std::string>> SampleRuns()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(ZEP_EXAMPLES_DIR))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byJob;  // job -> (side, file)
    std::vector<std::string> order;
    for (const fs::path& f : files) {
        const nlohmann::json job = nlohmann::json::parse(std::ifstream(f))["job"];
        const std::string key = job.value("name", "") + "\n" + job.value("revision", "") + "\n" + job.value("group", "");
        if (!byJob.count(key)) order.push_back(key);
        byJob[key].emplace_back(job.value("side", "top"), f.string());
    }
    std::vector<std::vector<std::string>> runs;
    for (const std::string& key : order) {
        auto& sides = byJob[key];
        std::sort(sides.begin(), sides.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (sides.size() == 2 && sides[0].first != sides[1].first) {
            runs.push_back({sides[0].second, sides[1].second});
            continue;
        }
        for (const auto& s : sides) runs.push_back({s.second});
    }
    return runs;
}

std::string Names(const std::vector<std::string>& files)
{
    std::string s;
    for (const std::string& f : files) s += (s.empty() ? "" : " ") + fs::path(f).filename().string();
    return s;
}

bool IsHeader(const std::string& line)
{
    for (const char* kind : {"Error", "Warning"}) {
        const size_t n = std::strlen(kind);
        if (line.compare(0, n, kind) != 0) continue;
        size_t at = n;
        while (at < line.size() && line[at] == ' ') ++at;
        if (line.compare(at, 2, ": ") == 0) return true;
    }
    return false;
}

bool IsContext(const std::string& line)
{
    for (const char* prefix : {"----", "Module Number : ", "Lane Number : ", "Job name", "Revision", "Top or Bottom",
                               "Data Checker Version"})
        if (line.rfind(prefix, 0) == 0) return true;
    return line == "OK";
}

// The findings of a report, each as its lines: from a header line, or from
// another line after the context, to the next header or context line.
std::vector<std::string> Findings(const std::string& report)
{
    std::vector<std::string> out;
    std::istringstream in(report);
    std::string line;
    bool open = false;
    while (std::getline(in, line)) {
        if (IsContext(line)) {
            open = false;
            continue;
        }
        if (IsHeader(line) || !open) {
            out.emplace_back();
            open = true;
        }
        out.back() += line + "\n";
    }
    return out;
}

// Whether zepchk takes the report for a check whose job source failed.
bool SaysTheSourceFailed(const std::string& report)
{
    zep::host::ReportWatch watch;
    watch.BeginRun(1);
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line)) watch.Line(line.c_str());
    return watch.Incomplete();
}

// Whether a finding reports a failed read of the job: the line of a job-access
// code, or a line that says the job source failed.
bool IsAccessFailure(const std::string& finding)
{
    static const std::set<std::string> kAccessLines = {"Job server processing error", "Local PC processing error",
                                                       "Local PC processing erro", "Sampling processing error"};
    std::istringstream in(finding);
    std::string line;
    while (std::getline(in, line))
        if (kAccessLines.count(line)) return true;
    return SaysTheSourceFailed(finding);
}

// Finding by finding, what the server run printed that the host run did not
// and that is no failure of the job access. The finding right before the
// engine's job-access failure line is the step's own report of the failed
// read, which some steps word as a finding about the job.
std::vector<std::string> FindingsOnlyOf(const std::string& server, const std::string& host)
{
    std::multiset<std::string> known;
    for (const std::string& f : Findings(host)) known.insert(f);
    const std::vector<std::string> printed = Findings(server);
    std::vector<std::string> extra;
    for (size_t i = 0; i < printed.size(); ++i) {
        const bool reportsTheRead = i + 1 < printed.size() && printed[i + 1].rfind("Error        : 7100011B", 0) == 0;
        if (!known.count(printed[i]) && !IsAccessFailure(printed[i]) && !reportsTheRead) extra.push_back(printed[i]);
    }
    return extra;
}

// Sets the environment variable for the scope of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Named objects (events, semaphores, lock files) of a drive root in /dev/shm.
std::vector<std::string> NamedObjectsOf(const fs::path& driveRoot)
{
    std::string ns;
    {
        ScopedEnv root("ZEP_DRIVE_ROOT", driveRoot.string());
        ns = win::IpcNamespace();
    }
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev/shm", ec)) {
        const std::string n = e.path().filename().string();
        if (n.find("zep-" + ns + "-") != std::string::npos) found.push_back(n);
    }
    return found;
}

}  // namespace

// Every sample job, a lane pair as its two lanes, prints the same report from
// the job server as from the host's record functions, byte for byte, with the
// same exit code.
TEST_F(Zepchk, EverySampleJobPrintsTheSameReportFromBothSources)
{
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    const auto runs = SampleRuns();
    ASSERT_FALSE(runs.empty());
    for (const std::vector<std::string>& files : runs) {
        SCOPED_TRACE(Names(files));
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), files.begin(), files.end());
        const Outcome host = Run(args);
        args.insert(args.begin() + 1, {"--source", "server"});
        const Outcome server = Run(args);
        EXPECT_EQ(host.exit, server.exit) << server.err;
        EXPECT_EQ(host.out, server.out);
    }
}

namespace {

// The feeder set-up record of the example job at FeederId id.
nlohmann::json& Feeder(nlohmann::json& job, const std::string& id)
{
    for (nlohmann::json& f : Records(job, 17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP"))
        if (f["FeederId"] == id) return f;
    throw std::runtime_error("no feeder " + id);
}

}  // namespace

// Jobs of one change to the sample, each at an edge of what the feeders'
// reference lists take over or of how an Id reads, print the same report from
// both sources; the host-mode report shows the finding the change is about.
TEST_F(Zepchk, OneChangeJobsPrintTheSameReportFromBothSources)
{
    struct Case {
        std::string name;
        std::function<void(nlohmann::json&)> change;
        const char* finding;  // a line of the host-mode report
    };
    std::vector<Case> cases = {
        {"a feeder whose slot is not available, its placements still used",
         [](nlohmann::json& j) { Feeder(j, "11001")["SlotAvailable"] = "0"; }, "Error : 71000119"},
        {"a placement whose Id is empty",
         [](nlohmann::json& j) { Records(j, 9, "COORDINATE", "COORDINATE.TOP.PLACEMENT")[0]["Id"] = ""; },
         "Error : 80005C09"},
        {"an insert-order line whose Id is empty",
         [](nlohmann::json& j) { Records(j, 9, "COORDINATE", "COORDINATE.TOP.ZX-LINE.PLACEMENT")[0]["Id"] = ""; },
         "Error : 80002136"},
        {"a reference list that names a negative id",
         [](nlohmann::json& j) { Feeder(j, "11001")["RefList"] = "1\t-2"; }, "Error : 80005710"},
        // Each module of the pair uses the fiducials its partner's placements
        // name (module 2's panel fiducial GF1 lies in module 1's half).
        {"modules 1 and 2 in paired-module production",
         [](nlohmann::json& j) {
             for (const char* m : {"1", "2"}) {
                 const std::string module = std::string("MACHINECONFIG.MODULES.") + m;
                 Records(j, 17, "ZX-LINE", module + ".GENERAL")[0]["ModuleType"] = "601";
                 Records(j, 17, "ZX-LINE", module + ".PROCESS")[0]["PairedModuleProduction"] = "1";
             }
         },
         "Paired module number : 1, 2"},
    };
    // An Id beyond int32 reads as the bound, never as its low 32 bits: no
    // order line or placement of that Id, whatever the source.
    for (const char* id : {"4294967297", "2147483648", "99999999999"}) {
        cases.push_back({std::string("a placement whose Id is ") + id,
                         [id](nlohmann::json& j) { Records(j, 9, "COORDINATE", "COORDINATE.TOP.PLACEMENT")[0]["Id"] = id; },
                         "Error : 80005C09"});
        cases.push_back({std::string("an insert-order line whose Id is ") + id,
                         [id](nlohmann::json& j) {
                             Records(j, 9, "COORDINATE", "COORDINATE.TOP.ZX-LINE.PLACEMENT")[0]["Id"] = id;
                         },
                         "Error : 80002136"});
    }
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json job = nlohmann::json::parse(std::ifstream(kJob));
        c.change(job);
        const fs::path file = dir_ / "changed.json";
        std::ofstream(file) << job.dump();
        const Outcome host = Run({"-q", file.string()});
        const Outcome server = Run({"-q", "--source", "server", file.string()});
        EXPECT_NE(host.out.find(std::string(c.finding) + "\n"), std::string::npos) << host.out;
        EXPECT_EQ(host.exit, server.exit) << server.err;
        EXPECT_EQ(host.out, server.out);
    }
}

// A job that lacks a block or section is a job with faults from either source:
// the sources report the lack in their own words (host mode cannot open the
// record set, its job-access code says 0xD2; the job server answers without
// the section or block), but neither run's job source failed, and both end
// with the exit code of a check that found errors.
TEST_F(Zepchk, AJobThatLacksDataIsAFaultyJobFromBothSources)
{
    using testjob::JobBuilder;
    const struct {
        const char* what;
        std::function<void(JobBuilder&)> lack;
        const char* hostLine;  // the host-mode report's line of the failed access
    } cases[] = {
        {"the placement section", [](JobBuilder& j) { j.EraseSection(9, "COORDINATE", "COORDINATE.TOP.PLACEMENT"); },
         "Sampling processing error"},
        {"the placement-order lines",
         [](JobBuilder& j) { j.EraseSection(9, "COORDINATE", "COORDINATE.TOP.ZX-LINE.PLACEMENT"); },
         "Sampling processing error"},
        {"the coordinate block", [](JobBuilder& j) { j.EraseBlock(9, "COORDINATE"); }, "Sampling processing error"},
        {"the model list", [](JobBuilder& j) { j.EraseBlock(15, "MODEL_LIST"); }, "Local PC processing error"},
    };
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JobBuilder job = JobBuilder::FromFile(kJob);
        c.lack(job);
        const fs::path file = dir_ / "lacking.json";
        std::ofstream(file) << job.Text();
        const Outcome host = Run({"-q", file.string()});
        const Outcome server = Run({"-q", "--source", "server", file.string()});
        const std::string access = std::string(c.hostLine) + "\n    SubError : 00006ED2\n";
        EXPECT_NE(std::string::npos, host.out.find(access)) << host.out;
        EXPECT_EQ(1, host.exit) << host.err;
        EXPECT_EQ(1, server.exit) << server.err;
    }
}

// A section given without records, or with records that carry no item, is
// read from the job server as a section the job lacks: the same report as
// the job without it, the same exit code as host mode, and no failed item
// read. Without one of a part shape's optional sections both sources check
// clean.
TEST_F(Zepchk, ASectionWithoutItemsReadsFromTheJobServerAsOneTheJobLacks)
{
    const struct {
        int kind;
        const char* block;
        const char* path;
        const char* records;
        bool clean;
    } cases[] = {
        {5, "R-0603-10K", "PARTSHAPE.GENERIC.PROCESS.LEAD", "[]", true},
        {5, "R-0603-10K", "PARTSHAPE.OVERRIDE_ZEP.PROCESS.VISION", "[]", true},
        {5, "R-0603-10K", "PARTSHAPE.OVERRIDE_ZEP.PROCESS.PROCESS", "[]", true},
        {5, "DIE-2020", "PARTSHAPE.GENERIC.PROCESS.DIE", "[]", true},
        {5, "TVR-0805", "PARTSHAPE.GENERIC.PROCESS.TVR", "[{}]", true},
        {5, "IC-QFP64", "PARTSHAPE.GENERIC.PROCESS.VISION", "[]", false},
        {17, "ZX-LINE", "MACHINECONFIG.NESTCONFIG", "[]", false},
        {6, "T8-P4", "PACKAGE.GENERIC.INFORMATION", "[{}]", false},
        {4, "R-0603-10K", "PARTNO.PROPERTY", "[]", false},
        {9, "COORDINATE", "COORDINATE.TOP.PLACEMENT", "[]", false},
    };
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " of " + c.block + " as " + c.records);
        nlohmann::json job = nlohmann::json::parse(std::ifstream(kJob));
        Records(job, c.kind, c.block, c.path) = nlohmann::json::parse(c.records);
        const fs::path file = dir_ / "without-items.json";
        std::ofstream(file) << job.dump();
        const Outcome host = Run({"-q", file.string()});
        const Outcome server = Run({"-q", "--source", "server", file.string()});
        for (nlohmann::json& b : job["blocks"])
            if (b["kind"] == c.kind && b["name"] == c.block) b["sections"].erase(c.path);
        std::ofstream(file) << job.dump();
        const Outcome lacking = Run({"-q", "--source", "server", file.string()});
        EXPECT_EQ(host.exit, server.exit) << server.out;
        EXPECT_EQ(server.out.find("00006ECF"), std::string::npos) << server.out;
        EXPECT_EQ(server.out, lacking.out);
        if (c.clean) {
            EXPECT_EQ(0, host.exit) << host.out;
            EXPECT_EQ(0, server.exit) << server.out;
        }
    }
}

// A run whose errors have no report line (a job without "BOARD.BOARD" stops
// at its first module's header) says so on standard error, quiet or not, and
// where to look; a run whose report shows its errors, or a clean one, does not.
TEST_F(Zepchk, ARunWhoseErrorsHaveNoReportLineSaysSoOnStandardError)
{
    using testjob::JobBuilder;
    const std::string noBoards = (dir_ / "no-boards.json").string();
    std::ofstream(noBoards) << JobBuilder::FromFile(kJob).EraseSection(8, "BOARD", "BOARD.BOARD").Text();
    const std::string said = "zepchk: the check ended with errors for which the report prints no line";
    const struct {
        std::vector<std::string> args;
        int exit;
        const char* modules;  // what the line names; null: no such line
    } cases[] = {
        {{"-q", noBoards}, 1, " (module 1 of lane 1); the checker's trace tells which"},
        {{"-q", "--source", "server", noBoards}, 1, " (module 1 of lane 1); the checker's trace tells which"},
        {{noBoards}, 1, " (module 1 of lane 1)"},
        {{"-q", std::string(ZEP_EXAMPLES_DIR) + "/faulty-line.json"}, 1, nullptr},
        {{"-q", kJob}, 0, nullptr},
    };
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back() + (c.args.size() > 2 ? " from the job server" : ""));
        const Outcome r = Run(c.args);
        EXPECT_EQ(c.exit, r.exit) << r.err;
        if (c.modules) {
            EXPECT_NE(r.err.find(said + c.modules), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("ZepChkTrace00.log"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err.find(said), std::string::npos) << r.err;
        }
    }
}

// A job-server run of a job without a fiducial's Mark block or a die's part
// shape reports the vision reader's missing block with the vision library's
// words for it, not with a line that says the number has none.
TEST_F(Zepchk, AJobServerRunWithoutAVisionBlockWordsEveryFinding)
{
    using testjob::JobBuilder;
    const struct {
        const char* what;
        int kind;
        const char* block;
        const char* header;
    } cases[] = {
        {"the fiducial's Mark block", 7, "FID-1", "Error : 8000213B"},
        {"the die's part shape", 5, "DIE-2020", "Error : 80002130"},
    };
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JobBuilder job = JobBuilder::FromFile(kJob);
        job.EraseBlock(c.kind, c.block);
        const fs::path file = dir_ / "lacking.json";
        std::ofstream(file) << job.Text();
        const Outcome server = Run({"-q", "--source", "server", file.string()});
        EXPECT_EQ(1, server.exit) << server.err;
        EXPECT_NE(std::string::npos, server.out.find(std::string(c.header) + "\n")) << server.out;
        EXPECT_EQ(std::string::npos, server.out.find("(No explanation for this number.)")) << server.out;
    }
}

// The job-data client's failure lines (an item or block the job lacks) go to
// its log in the install tree, not to the terminal: a job-server run writes
// there no more than a host-mode run. --client-lines shows the same lines,
// in the same order, on standard error instead.
TEST_F(Zepchk, TheJobDataClientsLinesGoToItsLogNotToTheTerminal)
{
    const std::string job = std::string(ZEP_EXAMPLES_DIR) + "/faulty-line.json";
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    const Outcome host = Run({"-q", job});
    const fs::path tree = dir_ / "tree";
    const Outcome server = Run({"-q", "--install", tree.string(), "--source", "server", job});
    EXPECT_EQ(host.exit, server.exit);
    EXPECT_EQ(host.out, server.out);
    EXPECT_EQ(host.err, server.err);
    const std::string log = Slurp(tree / "c/KeloMarvo/Client/Data/KdmClient.log");
    EXPECT_NE(log.find("[s_GetItemValue][MGRfuncEx:"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("] \xE7\x95\xB0\xE5\xB8\xB8 Item Name don't exist.\n"), std::string::npos);

    const Outcome shown = Run({"-q", "--client-lines", "--source", "server", job});
    EXPECT_EQ(host.out, shown.out);
    EXPECT_TRUE(log == shown.err) << "log: " << log.size() << " bytes, standard error: " << shown.err.size();
}

// The job server goes away in the middle of the reads (it drops the base's
// connection, or leaves a request unanswered until the base's relay gives
// up): the run ends at once, as an incomplete check, and every finding it
// prints is a failure of the job access or one that host mode prints too.
TEST_F(Zepchk, AJobServerGoneInTheMiddleOfTheReadsEndsTheRunAsIncomplete)
{
    const std::string faulty = std::string(ZEP_EXAMPLES_DIR) + "/faulty-line.json";
    const std::string dualTop = std::string(ZEP_EXAMPLES_DIR) + "/dual-lane-faulty-top.json";
    const std::string dualBottom = std::string(ZEP_EXAMPLES_DIR) + "/dual-lane-faulty-bottom.json";
    // The request that meets the fault: the one after the first N of a
    // command (42 block read, 178 count connect, 184 count ref list). The
    // job server sees a block once per check: a read again is answered by
    // the client.
    const struct {
        const char* fault;
        std::vector<std::string> files;
    } cases[] = {
        {"close:0:42", {faulty}},    // module 1's first block read
        {"close:10:42", {faulty}},   // its part data
        {"close:45:42", {faulty}},   // module 2
        {"close:0:184", {faulty}},   // a reference-list count
        {"close:0:178", {faulty}},   // the placement count after the last module
        {"silent:8:42", {faulty}},   // no answer: the base's relay gives up
        {"close:30:42", {dualTop, dualBottom}},  // lane 2 of module 1
        {"close:35:42", {dualTop, dualBottom}},  // lane 1 of module 2
    };
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + Names(c.files));
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const Outcome host = Run(args);
        args.insert(args.begin() + 1, {"--source", "server"});
        ScopedEnv fault("ZEP_JOBSRV_FAULT", c.fault);
        const auto start = std::chrono::steady_clock::now();
        const Outcome server = Run(args);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_EQ(4, server.exit) << server.err;
        EXPECT_TRUE(SaysTheSourceFailed(server.out)) << server.out;
        for (const std::string& f : FindingsOnlyOf(server.out, host.out)) ADD_FAILURE() << "not found by host mode:\n" << f;
    }
}

namespace {

// The pid of the child of parent that runs program name; 0 when there is none.
pid_t ChildNamed(pid_t parent, const std::string& name)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string stat = Slurp(e.path() / "stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || stat.substr(open + 1, close - open - 1) != name)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) return static_cast<pid_t>(std::atoi(e.path().filename().c_str()));
    }
    return 0;
}

}  // namespace

// The base ends in the middle of the reads (killed while the server holds a
// block read back): the run ends as incomplete, and every finding it prints
// is a failure of the job access or one that host mode prints too.
TEST_F(Zepchk, ABaseEndedInTheMiddleOfTheReadsEndsTheRunAsIncomplete)
{
    const std::string job = std::string(ZEP_EXAMPLES_DIR) + "/faulty-line.json";
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    const Outcome host = Run({"-q", job});
    // The ninth block read waits for its answer until the base's relay gives
    // up (5 s at this scale); the base is ended before that.
    ScopedEnv fault("ZEP_JOBSRV_FAULT", "silent:8:42");
    const auto start = std::chrono::steady_clock::now();
    const pid_t zepchk = Spawn({"-q", "--source", "server", job});
    pid_t base = 0;
    while (base == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        if (Slurp(dir_ / "out.txt").find("Module Number : 1") != std::string::npos) base = ChildNamed(zepchk, "ZepBase");
        if (base == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(0, base) << Slurp(dir_ / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    kill(base, SIGKILL);
    const Outcome server = Finish(zepchk);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(4, server.exit) << server.err;
    EXPECT_TRUE(SaysTheSourceFailed(server.out)) << server.out;
    for (const std::string& f : FindingsOnlyOf(server.out, host.out)) ADD_FAILURE() << "not found by host mode:\n" << f;
}

// A base left over on the link ports of an install tree (started here, as a
// crashed host would leave it): the new run's base cannot listen there, says
// so before its start, and the run ends at once as incomplete instead of
// talking to the old base. Nothing of the runs stays in /dev/shm.
TEST_F(Zepchk, AStaleBaseOnTheLinkPortsEndsTheRunAtOnce)
{
    const fs::path tree = dir_ / "tree";
    ScopedEnv scale("ZEP_TIME_SCALE", "10");
    const Outcome first = Run({"-q", "--install", tree.string(), "--source", "server", kJob});
    ASSERT_EQ(0, first.exit) << first.err;
    EXPECT_EQ(std::vector<std::string>{}, NamedObjectsOf(tree));

    const fs::path absolute = fs::absolute(tree).lexically_normal();
    win::ProcessHandle stale;
    {
        ScopedEnv root("ZEP_DRIVE_ROOT", absolute.string());
        ScopedEnv windir("WINDIR", "C:\\Windows");
        win::EventHandle started = win::CreateNamedEvent("VZB_EV_START_ZEPBASE");
        win::EventHandle failed = win::CreateNamedEvent("VZB_EV_ERREXIT_ZEPBASE");
        win::EventHandle exit = win::CreateNamedEvent("VZB_EV_EXIT_ZEPBASE");
        ASSERT_TRUE(started && failed && exit);
        stale = win::CreateChildProcess((absolute / "c/KeloMarvo/Client/Bin/ZepBase").string(), {},
                                        (dir_ / "stale.log").string());
        ASSERT_NE(nullptr, stale);
        ASSERT_EQ(0, win::WaitForEvents({started}, 10000)) << Slurp(dir_ / "stale.log");

        const auto start = std::chrono::steady_clock::now();
        const Outcome r = Run({"-q", "--install", tree.string(), "--source", "server", kJob});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(4, r.exit) << r.err;
        EXPECT_NE(std::string::npos, r.out.find("Error : 71000118")) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("Open error")) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("Module Number")) << r.out;

        win::SetEvent(exit);
        uint32_t code = win::kStillActive;
        for (int i = 0; i < 1000 && code == win::kStillActive; ++i) {
            win::GetExitCodeProcess(stale, code);
            if (code == win::kStillActive) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (code == win::kStillActive) kill(win::ProcessId(stale), SIGKILL);
        EXPECT_EQ(0u, code);
    }
    EXPECT_EQ(std::vector<std::string>{}, NamedObjectsOf(tree));
}
