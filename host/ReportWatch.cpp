#include "ReportWatch.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace zep::host {
namespace {

constexpr std::string_view kVersion = "Data Checker Version : ";
constexpr std::string_view kModule = "Module Number : ";
constexpr std::string_view kLane = "Lane Number : ";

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
