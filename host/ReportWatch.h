// Watches the report lines of a checker while zepchk passes them on: whether
// the checker announced itself when it initialised (its version line), whether
// a start printed anything at all, and which lane and module is being checked
// (from the checker's own "Lane Number" and "Module Number" lines).
//
// A checker that could not initialise prints nothing and its start answers 1
// without a run; the watch is how zepchk tells that from a clean run. It also
// tells a run whose job source failed, from the lines the checker prints as it
// goes: its base process busy, not started or not stopped, the job server
// that would not open a job, the job source gone during the reads. A job that
// lacks data is a job with faults, whatever its report says of the accesses
// that found the lack.
#pragma once
#include <functional>
#include <string>

namespace zep::host {

class ReportWatch {
public:
    // progress receives "checking lane 1, module 2" or "checking module 2".
    using Progress = std::function<void(const std::string&)>;
    explicit ReportWatch(Progress progress = {}) : progress_(std::move(progress)) {}

    // Lines from here on belong to a start; defaultLane is the lane a run
    // checks when its report names none (a single lane), 0 when unknown.
    void BeginRun(int defaultLane);
    // One report line, in the order the checker sends them.
    void Line(const char* text);

    bool VersionSeen() const { return versionSeen_; }
    int RunLines() const { return runLines_; }
    // Whether the run reported that its job source failed.
    bool Incomplete() const { return incomplete_; }

private:
    void Show(int lane, int module);

    Progress progress_;
    bool versionSeen_ = false;
    bool running_ = false;
    bool incomplete_ = false;
    int runLines_ = 0;
    int defaultLane_ = 0;
    int contextLanes_ = 0;  // lane lines before the first module line
    int contextLane_ = 0;
    int module_ = 0;        // 0: no module line yet
};

}  // namespace zep::host
