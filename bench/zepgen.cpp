// zepgen: writes a generated job as a job file (examples/README.md).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "JobGenerator.h"

namespace {

using zep::bench::JobSize;

const char kUsage[] = R"(Usage: zepgen [options] [-o FILE]

Writes a generated job (bench/job-template.json repeated and numbered) as a
job file for zepchk; standard output unless -o names a file. The boards lie
on a grid over the 250 x 200 mm panel, each board's placements inside its
cell, and the feeders' reference lists take over every placement: within
the limits below a job checks clean from either source.

  --size N           the benchmark's size N (1 to 10): 10 modules, 40
                     feeders and 100 part numbers per module, 2000 x N
                     placements on 10 x N boards (default 1)
  --modules M        modules of the line (1 to 32)
  --feeders F        feeders per module (1 to 45)
  --parts P          part numbers per module (1 to 150, at most 7 per feeder)
  --placements N     placements (at most 2000 per module, 20000 in all)
  --boards B         boards (1 to 2000)
  --seed S           seed of the positions (default 1)
  --faults           plant two module-configuration faults; the check then
                     finds exactly 0x540E on module 1 (ModuleType 503) and
                     0x541A on module 2 (PairedModuleProduction 2), nothing
                     else (exit 1); needs 2 modules or more
  -o FILE            write to FILE
  -h, --help         this text

Exit status: 0 written, 1 the file cannot be written, 2 bad arguments or a
size beyond the limits.
)";

// Accepts only a string that parses whole: "12x" fails because the parse stops at the x, and an
// empty string fails.
bool Int(std::string_view s, long& out)
{
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

int Refuse(const std::string& why)
{
    std::fprintf(stderr, "zepgen: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Starts from the size-1 layout; --size below replaces only placements and boards, so
    // "--modules 4 --size 3" keeps 4 modules with the placements and boards of size 3, in either
    // order.
    JobSize size = zep::bench::BenchSize(1);
    std::string outPath;
    struct Given {
        const char* name;
        int* field;
    };
    long seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--faults") {
            size.faults = true;
            continue;
        }
        // Maps each per-field option to the JobSize member it sets; a repeated option simply
        // overwrites the earlier value.
        const Given fields[] = {{"--modules", &size.modules},       {"--feeders", &size.feedersPerModule},
                                {"--parts", &size.partsPerModule},  {"--placements", &size.placements},
                                {"--boards", &size.boards}};
        // Every other argument takes a value: a trailing one that starts with '-' is reported as
        // needing a value, anything else as unknown.
        if (i + 1 >= argc) return Refuse(arg + (arg[0] == '-' ? " needs a value" : ": unknown argument"));
        const std::string value = argv[++i];
        long v = 0;
        // -o is taken before the numeric parse, so any path is accepted as it stands.
        if (arg == "-o") {
            outPath = value;
            continue;
        }
        // Bounding v to plus or minus 2147483647 keeps the later cast to int in range; each
        // field's own limits are left to CheckSize.
        if (!Int(value, v) || v < -2147483647L || v > 2147483647L) return Refuse(arg + ": not a number: " + value);
        if (arg == "--size") {
            if (v < 1 || v > zep::bench::kMaxBenchSize)
                return Refuse("--size: " + value + " (1 to " + std::to_string(zep::bench::kMaxBenchSize) + ")");
            const JobSize s = zep::bench::BenchSize(static_cast<int>(v));
            size.placements = s.placements;
            size.boards = s.boards;
            continue;
        }
        if (arg == "--seed") {
            seed = v;
            continue;
        }
        bool known = false;
        for (const Given& g : fields)
            if (arg == g.name) {
                *g.field = static_cast<int>(v);
                known = true;
            }
        // An unknown option is reported only after its value has been consumed.
        if (!known) return Refuse("unknown option " + arg);
    }
    // The seed converts modulo 2^32, so -1 becomes 4294967295.
    size.seed = static_cast<uint32_t>(seed);

    std::string error;
    // Limits are checked on the final combination, after every option is applied, so the order of
    // options does not affect the result.
    if (!zep::bench::CheckSize(size, error)) return Refuse(error);
    zep::host::JobFile job;
    if (!zep::bench::GenerateJob(zep::bench::BuiltInTemplate(), size, job, error)) return Refuse(error);
    const std::string text = zep::bench::JobToJson(job);
    if (outPath.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // A failed flush of standard output gives exit 1, like a file that cannot be written.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::ofstream out(outPath, std::ios::binary);
    out << text;
    out.close();
    // The stream state is checked after close, so a failed open, write or close each gives exit 1.
    if (!out) {
        std::fprintf(stderr, "zepgen: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
