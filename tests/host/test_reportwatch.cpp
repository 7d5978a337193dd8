// The watch over the checker's report lines: version line, lines of a start,
// and the lane and module shown as progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportWatch.h"

using zep::host::ReportWatch;

namespace {

struct Watched {
    std::vector<std::string> shown;
    ReportWatch watch{[this](const std::string& s) { shown.push_back(s); }};
};

}  // namespace

TEST(ReportWatch, SeesTheVersionLineOnlyBeforeTheRun)
{
    Watched w;
    w.watch.Line("Error : 71000101");
    EXPECT_FALSE(w.watch.VersionSeen());
    w.watch.Line("Data Checker Version : 0480");
    EXPECT_TRUE(w.watch.VersionSeen());
    EXPECT_EQ(w.watch.RunLines(), 0);

    Watched late;
    late.watch.BeginRun(1);
    late.watch.Line("Data Checker Version : 0480");
    EXPECT_FALSE(late.watch.VersionSeen());
    EXPECT_EQ(late.watch.RunLines(), 1);
}

TEST(ReportWatch, ShowsLaneAndModuleAsTheReportGoes)
{
    const std::string dashes = "----------------------------------------";
    const struct {
        const char* what;
        int defaultLane;
        std::vector<std::string> lines;
        std::vector<std::string> shown;
    } cases[] = {
        {"one lane: the request's lane",
         2,
         {"Job name   : A", "Top or Bottom       : TOP", dashes, "Module Number : 1", dashes, "OK", dashes,
          "Module Number : 2", dashes, "Error : 8000540E", "                        Module Number : 7"},
         {"checking lane 2, module 1", "checking lane 2, module 2"}},
        {"two lanes: each module line is followed by its lanes",
         1,
         {"Lane Number : 1", "Job name   : A", "Lane Number : 2", "Job name   : A", dashes, "Module Number : 1",
          dashes, "Lane Number : 1", "OK", "Lane Number : 2", "OK", dashes, "Module Number : 2", dashes,
          "Lane Number : 1"},
         {"checking lane 1, module 1", "checking lane 2, module 1", "checking lane 1, module 2"}},
        {"a job list of one entry names its lane before the modules",
         1,
         {"Lane Number : 3", "Job name   : A", dashes, "Module Number : 1", dashes, "OK"},
         {"checking lane 3, module 1"}},
        {"no lane known",
         0,
         {"Module Number : 4"},
         {"checking module 4"}},
        {"lines that only look alike",
         1,
         {"Module Number : ", "Module Number : 1x", "    Module Number mismatch", "Lane Number : x"},
         {}},
    };
    for (const auto& c : cases) {
        Watched w;
        w.watch.BeginRun(c.defaultLane);
        for (const std::string& l : c.lines) w.watch.Line(l.c_str());
        EXPECT_EQ(w.shown, c.shown) << c.what;
        EXPECT_EQ(w.watch.RunLines(), static_cast<int>(c.lines.size())) << c.what;
    }
}

TEST(ReportWatch, QuietWithoutAProgressFunction)
{
    ReportWatch watch;
    watch.BeginRun(1);
    watch.Line("Module Number : 1");
    watch.Line(nullptr);
    EXPECT_EQ(watch.RunLines(), 2);
}

// A run whose job source failed is incomplete: the engine's line of a source
// gone during the reads, its base process busy, not started or not stopped,
// a job the job server would not open. The reports of failed reads (a job
// that lacks a block, section or item), findings about the job and the other
// engine lines are not.
TEST(ReportWatch, TellsARunWhoseJobSourceFailed)
{
    const struct {
        const char* line;
        bool incomplete;
    } cases[] = {
        {"Error : 71000111", true},
        {"Error : 71000112", true},
        {"Error : 71000118", true},
        {"Error        : 7100011B", true},
        {"Error : 80002108", true},
        {"Job server processing error", false},
        {"Local PC processing error", false},
        {"Local PC processing erro", false},
        {"Sampling processing error", false},
        {"    SubError : 00006ED2", false},
        {"Error : 8000211C", false},
        {"Error : 80005308", false},
        {"Error : 8000210B", false},
        {"    SubError : 00006EB1", false},
        {"Error : 71000119", false},
        {"Error : 7100011C", false},
        {"Error : 71000110", false},
        {"Error : 7100011", false},
        {"Error : 800021080", false},
        {"Warning : 80002108", false},
        {"    Error : 80002108", false},
        {"OK", false},
    };
    for (const auto& c : cases) {
        ReportWatch watch;
        watch.BeginRun(1);
        watch.Line("Module Number : 1");
        watch.Line(c.line);
        watch.Line("OK");
        EXPECT_EQ(watch.Incomplete(), c.incomplete) << c.line;
    }
    ReportWatch before;
    before.Line("Error        : 7100011B");  // not of a run
    before.BeginRun(1);
    EXPECT_FALSE(before.Incomplete());
}

// Each module checked (each lane of a module, with two lanes or more) shows
// "OK" or an error line; the parts that show neither are the errors the
// report has no line for. The comparisons of lanes and of module pairs, and
// the lane lines of findings, are no part of their own.
TEST(ReportWatch, NamesTheModulesWhosePartShowsNeitherOkNorAnError)
{
    const std::string dashes = "----------------------------------------";
    struct Line {
        std::string text;
        bool error = false;
    };
    const Line module1{"Module Number : 1"}, module2{"Module Number : 2"}, lane1{"Lane Number : 1"},
        lane2{"Lane Number : 2"}, ok{"OK"}, error{"Error : 80005721", true}, dual{"Dual Production Check"};
    const struct {
        const char* what;
        std::vector<Line> lines;
        std::vector<std::string> silent;
        bool noErrorLine;
    } cases[] = {
        {"a run that stops at its first module's header", {{dashes}, module1, {dashes}}, {"module 1 of lane 1"}, true},
        {"every module OK", {module1, ok, module2, ok}, {}, true},
        {"a module with findings, then one with neither", {module1, error, {"    Feeder Setup"}, module2}, {"module 2 of lane 1"}, false},
        {"two lanes: the first lane of each module stops",
         {lane1, lane2, module1, lane1, lane2, ok, dual, ok, module2, lane1, lane2, ok, dual, ok},
         {"module 1 of lane 1", "module 2 of lane 1"},
         true},
        {"two lanes: the lane comparison's OK is its own",
         {lane1, lane2, module1, lane1, ok, lane2, dual, ok},
         {"module 1 of lane 2"},
         true},
        {"two lanes: the lane line of the engine's last finding",
         {lane1, lane2, module1, lane1, ok, lane2, ok, dual, ok, {"Error : 71000119", true}, lane1, {"    Placement sequence allocation error."}},
         {},
         false},
        {"a module pair's comparison after the modules",
         {module1, module2, {"Paired module number : 1, 2"}, lane1, ok},
         {"module 1 of lane 1", "module 2 of lane 1"},
         true},
    };
    for (const auto& c : cases) {
        ReportWatch watch;
        watch.BeginRun(1);
        for (const Line& l : c.lines) watch.Line(l.text.c_str(), l.error);
        watch.EndRun();
        EXPECT_EQ(watch.Silent(), c.silent) << c.what;
        EXPECT_EQ(watch.NoErrorLine(), c.noErrorLine) << c.what;
    }
}
