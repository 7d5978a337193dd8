// What a report writer prints through: the check interface (message lines,
// texts), the job under check, the report buffers and the error counters.
// The check engine provides it; writers never include the engine.
#pragma once
#include <cstddef>

#include "BDataCheckIF.h"
#include "JobContext.h"

class ReportSink {
public:
    static constexpr size_t kLineSize = 256;

    // The check interface, or null (every line is then dropped).
    virtual BDataCheckIF* Interface() const = 0;
    // The job under check: side, line name, model name.
    virtual const JobContext& Context() const = 0;
    // Buffers of kLineSize bytes, reused line by line.
    virtual char* LineBuffer() = 0;
    virtual char* FormatBuffer() = 0;
    // A warning takes its count back from both error counters.
    virtual void TakeBackError() = 0;

protected:
    ~ReportSink() = default;
};

// Whether job area `area` (0 to 2) holds a downloaded production program.
// Declared here for the multi-lane titles; the engine defines it.
bool JobAreaHasDownloadedProgram(int area);
