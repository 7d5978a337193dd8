// Helpers the production program's checks share: the units of the index,
// reporting with the record cleared after, number texts.
#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "ChkTrace.h"
#include "EngineServices.h"
#include "ReportParams.h"
#include "zep/ErrRec.h"
#include "Findings.h"

namespace prodprog {

// Sets code and sub code, reports the texts, clears the record; 1.
inline int ReportFinding(Finding::Code code, uint32_t sub, std::initializer_list<const char*> texts, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    ErrSet(rec, code, sub);
    RaiseErrorReport(rec, ReportParams(texts));
    ErrClear(rec);
    return 1;
}

template <class... Args>
std::string Fmt(const char* format, Args... args)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Traces the text and answers 0.
inline int Fail(const char* trace)
{
    ChkTrace(trace);
    return 0;
}

}  // namespace prodprog
