// zepchk as a user runs it: exit codes and what goes to standard error.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
