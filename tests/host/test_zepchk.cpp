// zepchk as a user runs it: exit codes and what goes to standard error.
#include <gtest/gtest.h>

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

TEST_F(Zepchk, AJobServerRunStartsAndStopsTheBase)
{
    const fs::path tree = dir_ / "tree";
    setenv("ZEP_TIME_SCALE", "100", 1);  // the job opens' retry pauses
    Outcome r = Run({"--install", tree.string(), "--source", "server", kJob});
    EXPECT_NE(r.out.find("Open error"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("71000113"), std::string::npos) << r.out;
    const fs::path install = tree / "c/KeloMarvo";
    EXPECT_TRUE(fs::is_regular_file(install / "Client/Bin/ZepBase"));
    const std::string ini = Slurp(install / "Client/Ini/ZepBase.ini");
    EXPECT_NE(ini.find("PortNumber1="), std::string::npos) << ini;
    EXPECT_TRUE(fs::exists(install / "Client/Data/ZepBase.log"));
    // A second run keeps the ports and starts the base again.
    r = Run({"--install", tree.string(), "--source", "server", kJob});
    EXPECT_EQ(ini, Slurp(install / "Client/Ini/ZepBase.ini"));
    EXPECT_NE(r.out.find("Open error"), std::string::npos) << r.out;
    unsetenv("ZEP_TIME_SCALE");
}
