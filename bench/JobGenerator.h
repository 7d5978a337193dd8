// Generated jobs for the benchmark and zepgen: a template of one record per
// section (bench/job-template.json) repeated and numbered into a JobFile,
// seeded and deterministic.
//
// The template names, per section, how often its record is repeated ("each"):
//   job        once
//   module     per module m (1..modules)
//   feeder     per feeder f of each module (1..feedersPerModule)
//   slot, part per part number k of each module (1..partsPerModule); part k
//              sits on feeder (k-1) % feeders + 1, sub-slot (k-1) / feeders
//   placement  per placement i (1..placements), spread over the modules in
//              turn, each module's placements over its part numbers, the
//              placements over the boards in turn
//   board      per board b (1..boards)
// and a block may repeat as a whole per part. "{name}" in a block name, a
// section path or a value is replaced by the value of name for the record:
//   model modules boards placements panelX panelY; module moduleType
//   stageType needleId nestId holderId; feeder feederId feederName subSlot;
//   part shape package; placement order board x y q; boardX boardY
// The boards lie on a grid over the panel, the placements of each inside its
// board's cell, so every placement lies on the panel at any size.
// A name the generator does not know, or a repetition it does not know,
// fails the generation (a template mistake never yields a quietly wrong job).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "JobFile.h"

namespace zep::bench {

struct JobSize {
    int modules = 10;
    int feedersPerModule = 40;
    int partsPerModule = 100;
    int placements = 2000;
    int boards = 10;
    uint32_t seed = 1;
    bool faults = false;  // plant the template's faults
};

// Size n of the benchmark: 10 modules, 40 feeders and 100 part numbers per
// module, 2,000 × n placements on 10 × n boards; sizes 1 to kMaxBenchSize.
JobSize BenchSize(int n);
constexpr int kMaxBenchSize = 10;

// The limits within which a generated job checks clean from either source:
// those of the modules the template writes, 1 to 32 modules, at most 2,000
// placements per module, 1 to 45 feeders, 1 to 150 part numbers and at most 7
// per feeder, 1 to 2,000 boards; and at most 20,000 placements, what a job
// server's reply of the placement records takes (so benchmark sizes 1 to 10).
// False with a message beyond them.
bool CheckSize(const JobSize& size, std::string& error);

// The template built into the program.
const char* BuiltInTemplate();

// Generates the job of the template at the size. False with a message when
// the size is refused or the template is malformed.
bool GenerateJob(const std::string& templateText, const JobSize& size, zep::host::JobFile& out,
                 std::string& error);

// What a job holds.
struct JobCounts {
    size_t blocks = 0, sections = 0, records = 0, items = 0;
    bool operator==(const JobCounts&) const = default;
};
JobCounts CountJob(const zep::host::JobFile& job);

// The job as the JSON of a job file (examples/README.md), items in order.
std::string JobToJson(const zep::host::JobFile& job);

}  // namespace zep::bench
