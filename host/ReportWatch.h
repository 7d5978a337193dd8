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
//
// Each module checked (each lane of a module, with two lanes or more) ends
// its part of the report with "OK" or shows its errors; one whose part shows
// neither had errors that the report prints no line for. The comparison of
// a module's lanes ("Dual Production Check") or of a module pair ends that
// part; a lane line that does not follow the module's lanes in ascending
// order is part of a finding or of such a comparison.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace zep::host {

class ReportWatch {
public:
    // progress receives "checking lane 1, module 2" or "checking module 2".
    using Progress = std::function<void(const std::string&)>;
    explicit ReportWatch(Progress progress = {}) : progress_(std::move(progress)) {}

    // Lines from here on belong to a start; defaultLane is the lane a run
    // checks when its report names none (a single lane), 0 when unknown.
    void BeginRun(int defaultLane);
    // One report line, in the order the checker sends them; error: sent as
    // an error line.
    void Line(const char* text, bool error = false);
    // The start has answered.
    void EndRun();

    bool VersionSeen() const { return versionSeen_; }
    int RunLines() const { return runLines_; }
    // Whether the run reported that its job source failed.
    bool Incomplete() const { return incomplete_; }
    // After EndRun: whether the run printed no error line at all, and the
    // modules ("module 2 of lane 1", "module 3") whose part of the report shows
    // neither "OK" nor an error line.
    bool NoErrorLine() const { return errorLines_ == 0; }
    const std::vector<std::string>& Silent() const { return silent_; }

private:
    void Show(int lane, int module);
    void Begin(int lane, int module);
    void Close();

    Progress progress_;
    bool versionSeen_ = false;
    bool running_ = false;
    bool incomplete_ = false;
    int runLines_ = 0;
    int defaultLane_ = 0;
    int contextLanes_ = 0;  // lane lines before the first module line
    int contextLane_ = 0;
    int module_ = 0;        // 0: no module line yet
    int errorLines_ = 0;
    // The module (and lane) whose part of the report is being read.
    bool partOpen_ = false;
    bool partShown_ = false;  // "OK" or an error line
    int partLane_ = 0;
    std::string part_;
    std::vector<std::string> silent_;
};

}  // namespace zep::host
