// The job being processed, as the engine copied it from the check request.
#pragma once
#include <cstdint>

// Job context: copied from the CheckJobInfo being processed.
struct JobContext {
    char JobName[128] = {};
    char Revision[128] = {};
    int16_t Side = 0;
    int16_t GroupFlag = 0;
    char GroupName[128] = {};
    char ModelName[128] = {};
    char LineName[128] = {};
    int32_t SourceKind = 0;
};

// The engine's context of the job being processed.
const JobContext& CurrentJobContext();
