// Shared by the tests of memory areas and data units: a clean checker with
// the trace in memory, the error boxes counted, and the DRAM area's pool.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "CDRamAlloc.h"
#include "CheckerReset.h"
#include "ChkTrace.h"
#include "win/Win.h"

namespace dramtest {

inline int& ErrorBoxes()
{
    static int n = 0;
    return n;
}

inline void CountBox(const char*) { ++ErrorBoxes(); }

// Trace lines in memory without their time stamps.
inline std::vector<std::string> TraceBodies()
{
    static const std::regex stamp(R"(^\d\d:\d\d:\d\d\.\d\d\d  )");
    std::vector<std::string> out;
    for (const std::string& l : ChkTraceMemoryLines()) {
        std::string body = std::regex_replace(l, stamp, "");
        if (!body.empty() && body.back() == '\n') body.pop_back();
        out.push_back(body);
    }
    return out;
}

inline bool TraceHas(const std::string& line)
{
    auto lines = TraceBodies();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Trace on (memory), error boxes counted; the DRAM pool made unless told.
inline void Begin(bool dramPool = true)
{
    ZepCheckerReset();
    ErrorBoxes() = 0;
    win::SetTraceSink(&CountBox);
    SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    if (dramPool) {
        ErrRec rec;
        ASSERT_EQ(1, CDRamAlloc::GetInstance()->CreatePool(&rec));
        ASSERT_GE(CDRamAlloc::GetInstance()->GetPoolId(), 0);
    }
}

inline void End()
{
    win::SetTraceSink(nullptr);
    ZepCheckerReset();
}

}  // namespace dramtest
