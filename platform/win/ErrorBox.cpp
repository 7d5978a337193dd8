// The error box: a line on standard error and on the trace sink.
#include "win/Win.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace win {
namespace {
std::atomic<TraceSink> g_sink{nullptr};
}

void SetTraceSink(TraceSink sink) { g_sink.store(sink); }

void ErrorBox(const char* text, const char* caption)
{
    std::string line = std::string(caption ? caption : "") + ": " + (text ? text : "");
    if (TraceSink s = g_sink.load()) s(line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace win
