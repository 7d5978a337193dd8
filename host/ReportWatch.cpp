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

// The first lines of the reports of a failed job access (one of them is cut
// so in the string table).
constexpr std::string_view kAccessFailures[] = {"Job server processing error", "Local PC processing error",
                                                "Local PC processing erro", "Sampling processing error"};
// Engine codes: another run holds the base (71000111), the base did not start
// or stop (71000112 to 71000118), a job access of the placement count failed.
constexpr uint32_t kBaseFirst = 0x71000111, kBaseLast = 0x71000118, kEngineAccess = 0x7100011B;

// Whether the line is an engine line "Error : CODE" (any spaces before the
// colon) with a code of the base or of a job access.
bool JobSourceCode(std::string_view line)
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
    return (code >= kBaseFirst && code <= kBaseLast) || code == kEngineAccess;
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
}

void ReportWatch::Line(const char* text)
{
    const std::string_view line = text ? text : "";
    if (!running_) {
        if (line.substr(0, kVersion.size()) == kVersion) versionSeen_ = true;
        return;
    }
    ++runLines_;
    for (std::string_view failure : kAccessFailures)
        if (line == failure) incomplete_ = true;
    if (JobSourceCode(line)) incomplete_ = true;
    int n = 0;
    if (NumberAfter(line, kModule, n)) {
        module_ = n;
        // With two lanes or more every module line is followed by its lanes.
        if (contextLanes_ < 2) Show(contextLanes_ == 1 ? contextLane_ : defaultLane_, n);
    } else if (NumberAfter(line, kLane, n)) {
        if (module_ == 0) {
            ++contextLanes_;
            contextLane_ = n;
        } else {
            Show(n, module_);
        }
    }
}

void ReportWatch::Show(int lane, int module)
{
    if (!progress_) return;
    std::string text = "checking ";
    if (lane > 0) text += "lane " + std::to_string(lane) + ", ";
    progress_(text + "module " + std::to_string(module));
}

}  // namespace zep::host
