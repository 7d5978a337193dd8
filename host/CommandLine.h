// zepchk's arguments and the check request built from them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "JobFile.h"
#include "ZEPChk0480.h"

namespace zep::host {

enum class StartKind {
    Pair,        // JorvStart: one job file per lane
    ModuleList,  // JorvStartEx: the lanes and an explicit module list
    Multi,       // JorvmultiStart: up to three jobs
};

struct ModuleArg {
    int16_t number = 0;
    int16_t pairPosition = 0;
};

struct Options {
    bool help = false;
    bool quiet = false;
    StartKind start = StartKind::Pair;
    std::vector<std::string> jobFiles;
    std::vector<ModuleArg> modules;
    // Override the job files' headers, for every entry.
    std::optional<std::string> jobName, revision, group, model, line;
    std::optional<int16_t> side;
    int32_t sourceKind = 1;   // 1 host record functions, 2 job server
    std::string checkerPath;  // empty: ZEPChk0480.dll next to zepchk
    std::string libsDir;      // folder of the stand-in libraries; empty: next to zepchk
    std::string installDir;   // empty: a temporary tree
    bool keep = false;        // keep the temporary tree
    bool clientLines = false; // the job-data client's lines on standard error, not in its log
};

// Parses argv[1..argc-1]. False with a one-line message on a bad argument.
bool ParseArguments(int argc, const char* const argv[], Options& out, std::string& error);

// The text of zepchk --help.
const char* UsageText();

struct CheckRequest {
    StartKind start = StartKind::Pair;
    CheckJobInfoEx ex{};         // Jobs: the lanes (Pair, ModuleList); Modules: ModuleList
    CheckJobInfo multi[3]{};     // Multi
    int32_t multiCount = 0;
};

// Fills the request from the job files (in argument order) and the overrides.
// False with a message when a text does not fit its field.
bool BuildRequest(const Options& opt, const std::vector<JobFile>& files, CheckRequest& out,
                  std::string& error);

}  // namespace zep::host
