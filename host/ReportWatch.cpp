#include "ReportWatch.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zep::host {
namespace {

constexpr std::string_view kVersion = "Data Checker Version : ";
constexpr std::string_view kModule = "Module Number : ";
constexpr std::string_view kLane = "Lane Number : ";
// Comparisons of a module's lanes and of a module pair, after the modules'
// own parts, with an "OK" of their own.
constexpr std::string_view kDualCheck = "Dual Production Check";
constexpr std::string_view kPairHeader = "Paired module number : ";

// The report lines that say the check's job source failed, each an error
// line "Error : CODE" (any spaces before the colon) with a code of the table.
// A job that lacks a block, section or item is reported by the codes of its
// failed accesses ("... processing error"); that is a job with faults, not a
// failed source.
struct SourceFailure {
    uint32_t first, last;
};
constexpr SourceFailure kSourceFailures[] = {
    {0x71000111, 0x71000118},  // the base process: busy with another run, not started or not stopped
    {0x7100011B, 0x7100011B},  // the engine: the job source went away during the reads, or a read of its count failed
    {0x80002108, 0x80002108},  // the job server would not open the job
};

bool SourceFailed(std::string_view line)
{
    constexpr std::string_view kError = "Error";
    if (line.substr(0, kError.size()) != kError) return false;
    size_t at = kError.size();
    while (at < line.size() && line[at] == ' ') ++at;
    if (line.substr(at, 2) != ": ") return false;
    const std::string_view hex = line.substr(at + 2);
    uint32_t code = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
    if (ec != std::errc() || end != hex.data() + hex.size() || hex.size() != 8) return false;
    for (const SourceFailure& f : kSourceFailures)
        if (code >= f.first && code <= f.last) return true;
    return false;
}

// The number after prefix when the line is prefix + a whole number.
bool NumberAfter(std::string_view line, std::string_view prefix, int& out)
{
    if (line.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = line.substr(prefix.size());
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    return ec == std::errc() && end == rest.data() + rest.size() && !rest.empty();
}

}  // namespace

void ReportWatch::BeginRun(int defaultLane)
{
    running_ = true;
    incomplete_ = false;
    runLines_ = 0;
    defaultLane_ = defaultLane;
    contextLanes_ = 0;
    contextLane_ = 0;
    module_ = 0;
    errorLines_ = 0;
    partOpen_ = false;
    silent_.clear();
}

void ReportWatch::EndRun()
{
    Close();
    running_ = false;
}

void ReportWatch::Line(const char* text, bool error)
{
    const std::string_view line = text ? text : "";
    if (!running_) {
        if (line.substr(0, kVersion.size()) == kVersion) versionSeen_ = true;
        return;
    }
    ++runLines_;
    if (SourceFailed(line)) incomplete_ = true;
    if (error) {
        ++errorLines_;
        partShown_ = true;
        return;
    }
    if (line == "OK") partShown_ = true;
    if (line == kDualCheck || line.substr(0, kPairHeader.size()) == kPairHeader) Close();
    int n = 0;
    if (NumberAfter(line, kModule, n)) {
        module_ = n;
        // With two lanes or more every module line is followed by its lanes.
        if (contextLanes_ < 2) {
            Begin(contextLanes_ == 1 ? contextLane_ : defaultLane_, n);
        } else {
            Close();
            partLane_ = 0;
        }
    } else if (NumberAfter(line, kLane, n)) {
        if (module_ == 0) {
            ++contextLanes_;
            contextLane_ = n;
        } else if (contextLanes_ >= 2 && n > partLane_) {
            Begin(n, module_);
        }
        // Otherwise a lane line of a finding or of a pair comparison: the
        // lanes of a module come in ascending order.
    }
}

void ReportWatch::Begin(int lane, int module)
{
    Close();
    partOpen_ = true;
    partShown_ = false;
    partLane_ = lane;
    part_ = "module " + std::to_string(module) + (lane > 0 ? " of lane " + std::to_string(lane) : std::string());
    Show(lane, module);
}

void ReportWatch::Close()
{
    if (partOpen_ && !partShown_) silent_.push_back(part_);
    partOpen_ = false;
}

void ReportWatch::Show(int lane, int module)
{
    if (!progress_) return;
    std::string text = "checking ";
    if (lane > 0) text += "lane " + std::to_string(lane) + ", ";
    progress_(text + "module " + std::to_string(module));
}

}  // namespace zep::host
