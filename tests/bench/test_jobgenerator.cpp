// The generated job of the benchmark: its shape, the template's refusals, and
// the floor walk that must receive every record and item of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "HostFunctions.h"
#include "JobGenerator.h"
#include "JobStore.h"
#include "RecordWalk.h"

using namespace zep::bench;
using zep::host::JobFile;

namespace {

// Three modules with 4 feeders and 6 part numbers each, 50 placements on 4 boards: small enough to
// check record by record.
JobSize Small()
{
    JobSize s;
    s.modules = 3;
    s.feedersPerModule = 4;
    s.partsPerModule = 6;
    s.placements = 50;
    s.boards = 4;
    return s;
}

// A failed generation is recorded through EXPECT_TRUE, but the job is still returned, possibly
// empty.
JobFile Generate(const JobSize& size, const std::string& text = BuiltInTemplate())
{
    JobFile job;
    std::string error;
    EXPECT_TRUE(GenerateJob(text, size, job, error)) << error;
    return job;
}

// The first section with that exact path in any block, or null; several callers dereference the
// result directly.
const zep::host::JobSection* Find(const JobFile& job, const std::string& path)
{
    for (const auto& b : job.blocks)
        for (const auto& s : b.sections)
            if (s.path == path) return &s;
    return nullptr;
}

// The value of the first item with that name, or null; the pointer lives only as long as the
// record.
const char* Item(const zep::host::JobRecord& r, const std::string& name)
{
    for (const auto& [n, v] : r.items)
        if (n == name) return v.c_str();
    return nullptr;
}

// -1 when the item is missing; stod throws if the value is not a number.
double Number(const zep::host::JobRecord& r, const std::string& name)
{
    const char* v = Item(r, name);
    return v ? std::stod(v) : -1;
}

}  // namespace

TEST(JobGenerator, RepeatsEachSectionAsItsTemplateSays)
{
    const JobSize size = Small();
    const JobFile job = Generate(size);
    EXPECT_EQ(job.job.name, "BENCH-3M-50P");
    EXPECT_EQ(job.job.model, "ZX-LINE");
    // Counts follow the sizes: 3 × 6 = 18 feeder set-up records, 3 × 4 = 12 feeder records, 4
    // boards and 50 placements in both placement sections.
    const struct {
        const char* path;
        size_t records;
    } rows[] = {
        {"MACHINECONFIG.GENERAL", 1},
        {"MACHINECONFIG.MODULES.3.GENERAL", 1},
        {"MACHINECONFIG.FEEDERSETUP", 3 * 6},
        {"MACHINECONFIG.FEEDERAVAIL", 3 * 4},
        {"BOARD.BOARD", 4},
        {"COORDINATE.TOP.PLACEMENT", 50},
        {"COORDINATE.TOP.ZX-LINE.PLACEMENT", 50},
    };
    for (const auto& r : rows) {
        const auto* s = Find(job, r.path);
        ASSERT_NE(s, nullptr) << r.path;
        EXPECT_EQ(s->records.size(), r.records) << r.path;
    }
    // Per-module sections exist only up to the module count.
    EXPECT_EQ(Find(job, "MACHINECONFIG.MODULES.4.GENERAL"), nullptr);
    EXPECT_STREQ(Item(Find(job, "MACHINECONFIG.GENERAL")->records[0], "ModuleCount"), "3");

    // Placement 5 (0-based 4): module 2, its second placement, part number 2 on
    // feeder 2 of module 2, board 1.
    const auto& p = Find(job, "COORDINATE.TOP.ZX-LINE.PLACEMENT")->records[4];
    // records[4] is the fifth placement, traced by the comment above.
    EXPECT_STREQ(Item(p, "Id"), "5");
    EXPECT_STREQ(Item(p, "PartNumber"), "PN02-0002");
    EXPECT_STREQ(Item(p, "FeederID"), "21002");
    EXPECT_STREQ(Item(p, "InsertOrder1"), "2");
    EXPECT_STREQ(Item(p, "GSQBN"), "1");
    // Part number 6 of module 1 sits on feeder 2, second sub-slot.
    const auto& slot = Find(job, "MACHINECONFIG.FEEDERSETUP")->records[5];
    // records[5] is module 1's sixth part-number slot.
    EXPECT_STREQ(Item(slot, "PartNumber"), "PN01-0006");
    EXPECT_STREQ(Item(slot, "FeederId"), "11002");
    EXPECT_STREQ(Item(slot, "SubSlot"), "1");

    // One PARTNO, PARTSHAPE and PACKAGE block per part number.
    size_t partBlocks = 0;
    // Each comparison adds 0 or 1; kinds 4, 5 and 6 come once per part number: 3 kinds × 3 modules
    // × 6 parts = 54.
    for (const auto& b : job.blocks) partBlocks += b.kind == 4 || b.kind == 5 || b.kind == 6;
    EXPECT_EQ(partBlocks, 3u * 3 * 6);
}

TEST(JobGenerator, IsDeterministicAndSeeded)
{
    JobSize size = Small();
    // The same size gives identical JSON twice; changing only the seed changes the output.
    EXPECT_EQ(JobToJson(Generate(size)), JobToJson(Generate(size)));
    const std::string first = JobToJson(Generate(size));
    size.seed = 2;
    EXPECT_NE(JobToJson(Generate(size)), first);
}

TEST(JobGenerator, WritesAJobFileThatReadsBackTheSame)
{
    const JobFile job = Generate(Small());
    JobFile back;
    std::string error;
    // The written JSON parses back into a job with the same counts and the same text.
    ASSERT_TRUE(zep::host::ParseJobText(JobToJson(job), "generated.json", back, error)) << error;
    EXPECT_EQ(CountJob(back), CountJob(job));
    EXPECT_EQ(JobToJson(back), JobToJson(job));
}

TEST(JobGenerator, PlantsTheTemplatesFaults)
{
    JobSize size = Small();
    size.faults = true;
    const JobFile job = Generate(size);
    // With faults on, module 1 gets ModuleType 503 and modules 2 and 3 get PairedModuleProduction
    // 2 and 0.
    EXPECT_STREQ(Item(Find(job, "MACHINECONFIG.MODULES.1.GENERAL")->records[0], "ModuleType"), "503");
    EXPECT_STREQ(Item(Find(job, "MACHINECONFIG.MODULES.2.PROCESS")->records[0], "PairedModuleProduction"), "2");
    EXPECT_STREQ(Item(Find(job, "MACHINECONFIG.MODULES.3.PROCESS")->records[0], "PairedModuleProduction"), "0");

    size.modules = 1;  // no module 2 to plant in
    JobFile out;
    std::string error;
    // A fault needs module 2, so one module is refused with an error naming "module 2".
    EXPECT_FALSE(GenerateJob(BuiltInTemplate(), size, out, error));
    EXPECT_NE(error.find("module 2"), std::string::npos) << error;
}

// The checker refuses a placement off the panel; a part (1 x 0.5 mm) that
// overhangs its board's neighbour is a job no one would write.
TEST(JobGenerator, LaysEveryPlacementOnItsOwnBoardInsideThePanel)
{
    // Starts from a default JobSize and applies the change; generic, so each lambda's own type is
    // accepted.
    auto with = [](auto change) {
        JobSize s;
        change(s);
        return s;
    };
    // The smallest and largest bench sizes, one board crowded with placements, and many boards
    // with many placements.
    const JobSize sizes[] = {
        BenchSize(1),
        BenchSize(kMaxBenchSize),
        with([](JobSize& s) { s.boards = 1, s.placements = 2000; }),
        with([](JobSize& s) { s.boards = 3, s.placements = 300; }),
        with([](JobSize& s) { s.boards = 2000, s.placements = 6000, s.seed = 9; }),
        with([](JobSize& s) { s.modules = 32, s.boards = 997, s.placements = 6400; }),
    };
    for (const JobSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.boards) + " boards, " + std::to_string(size.placements) + " placements");
        const JobFile job = Generate(size);
        const auto& panel = Find(job, "BOARD.PANEL")->records.at(0);
        const double panelX = Number(panel, "GPBCOX"), panelY = Number(panel, "GPBCOY");
        EXPECT_DOUBLE_EQ(panelX, 250.0);
        EXPECT_DOUBLE_EQ(panelY, 200.0);
        struct Box {
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        };
        std::vector<std::pair<double, double>> origin;
        // Board origins in table order; GSQBN is 1-based, so board n's origin sits at index n - 1.
        for (const auto& b : Find(job, "BOARD.BOARD")->records) origin.emplace_back(Number(b, "X"), Number(b, "Y"));
        ASSERT_EQ(origin.size(), static_cast<size_t>(size.boards));
        // Where each board's parts lie on the panel, half a part's diagonal around each.
        const double reach = 0.56;
        std::vector<Box> boxes(origin.size());
        size_t off = 0;
        // Placements are relative to their board; reach 0.56 covers half the diagonal of a 1 × 0.5
        // mm part, sqrt(1.25) / 2 ≈ 0.559.
        for (const auto& p : Find(job, "COORDINATE.TOP.PLACEMENT")->records) {
            const int board = static_cast<int>(Number(p, "GSQBN"));
            ASSERT_GE(board, 1);
            ASSERT_LE(board, size.boards);
            const double x = origin[board - 1].first + Number(p, "GSQX");
            const double y = origin[board - 1].second + Number(p, "GSQY");
            // The bool adds 1 for each placement whose reach crosses a panel edge.
            off += x - reach < 0 || x + reach > panelX || y - reach < 0 || y + reach > panelY;
            Box& box = boxes[board - 1];
            // Grows the board's box to take in this placement's reach.
            box = {std::min(box.x0, x - reach), std::min(box.y0, y - reach), std::max(box.x1, x + reach),
                   std::max(box.y1, y + reach)};
        }
        EXPECT_EQ(off, 0u) << "placements off the panel";
        size_t overlaps = 0;
        // Strict comparisons, so boxes that only touch at an edge do not count as overlapping.
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                overlaps += boxes[a].x0 < boxes[b].x1 && boxes[b].x0 < boxes[a].x1 && boxes[a].y0 < boxes[b].y1 &&
                            boxes[b].y0 < boxes[a].y1;
        EXPECT_EQ(overlaps, 0u) << "boards whose parts overlap another's";
    }
}

TEST(JobGenerator, RefusesSizesBeyondTheLimits)
{
    auto with = [](auto change) {
        JobSize s = Small();
        change(s);
        return s;
    };
    // Limits checked: 1 to 32 modules, at most 2000 placements per module and 20000 in all (32 ×
    // 2000 would allow more), at most 2000 boards, 1 to 45 feeders, part numbers from 1 up to 150
    // at 45 feeders, and at most 7 per feeder (2 feeders allow 14, not 15).
    const struct {
        JobSize size;
        const char* says;
    } cases[] = {
        {with([](JobSize& s) { s.modules = 33; }), "modules: 33"},
        {with([](JobSize& s) { s.modules = 0; }), "modules: 0"},
        {with([](JobSize& s) { s.modules = 1, s.placements = 2001; }), "at most 2000"},
        {with([](JobSize& s) { s.modules = 5, s.placements = 5 * 2000 + 1; }), "at most 2000"},
        {with([](JobSize& s) { s.modules = 32, s.placements = 20001; }), "0 to 20000"},
        {with([](JobSize& s) { s.placements = -1; }), "placements: -1"},
        {with([](JobSize& s) { s.boards = 2001; }), "boards"},
        {with([](JobSize& s) { s.feedersPerModule = 0; }), "feeders"},
        {with([](JobSize& s) { s.feedersPerModule = 46; }), "feeders"},
        {with([](JobSize& s) { s.partsPerModule = 0; }), "part numbers"},
        {with([](JobSize& s) { s.feedersPerModule = 45, s.partsPerModule = 151; }), "part numbers"},
        {with([](JobSize& s) { s.feedersPerModule = 2, s.partsPerModule = 15; }), "at most 7 per feeder"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(CheckSize(c.size, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The edges themselves are accepted: 32 modules with 20000 placements and 2000 boards, and 14
    // part numbers on 2 feeders.
    std::string error;
    EXPECT_TRUE(CheckSize(with([](JobSize& s) { s.modules = 32, s.placements = 20000, s.boards = 2000; }), error))
        << error;
    EXPECT_TRUE(CheckSize(with([](JobSize& s) { s.feedersPerModule = 2, s.partsPerModule = 14; }), error)) << error;
    EXPECT_TRUE(CheckSize(BenchSize(kMaxBenchSize), error)) << error;
    // kMaxBenchSize is the largest bench size accepted; one more is refused.
    EXPECT_FALSE(CheckSize(BenchSize(kMaxBenchSize + 1), error));
}

TEST(JobGenerator, RefusesATemplateMistake)
{
    // A minimal valid template up to the block list; each case appends one block and closes the
    // list and the object.
    const std::string head = R"({"job": {"name": "J", "revision": "A", "model": "{model}"}, "model": "M",
        "moduleTypes": ["601"], "stageTypes": ["1"], "faults": [], "blocks": [)";
    // Refused: an unknown placeholder, {placement} in a job-level section, an unknown "each",
    // {module} in a path not repeated per module, a non-text value, an unclosed brace, a missing
    // "each", a non-object record, and a part block repeated per board.
    const struct {
        const char* blocks;
        const char* says;
    } cases[] = {
        {R"({"kind": 17, "name": "{model}", "sections": {"A.B": {"each": "job", "record": {"X": "{nosuch}"}}}})",
         "{nosuch}"},
        {R"({"kind": 17, "name": "{model}", "sections": {"A.B": {"each": "job", "record": {"X": "{placement}"}}}})",
         "{placement}"},
        {R"({"kind": 17, "name": "{model}", "sections": {"A.B": {"each": "day", "record": {"X": "1"}}}})", "day"},
        {R"({"kind": 17, "name": "{model}", "sections": {"A.{module}": {"each": "job", "record": {"X": "1"}}}})",
         "per module"},
        {R"({"kind": 17, "name": "{model}", "sections": {"A.B": {"each": "job", "record": {"X": 1}}}})", "a text"},
        {R"({"kind": 17, "name": "{model}", "sections": {"A.B": {"each": "job", "record": {"X": "{open"}}}})",
         "unclosed"},
        {R"({"kind": 17, "name": "{model}", "sections": {"A.B": {"record": {"X": "1"}}}})", "each"},
        {R"({"kind": 17, "name": "{model}", "sections": {"A.B": {"each": "job", "records": [{"X": "1"}, 2]}}})",
         "record objects"},
        {R"({"kind": 4, "name": "{part}", "each": "board", "sections": {}})", "per board"},
    };
    for (const auto& c : cases) {
        JobFile out;
        std::string error;
        EXPECT_FALSE(GenerateJob(head + c.blocks + "]}", Small(), out, error)) << c.blocks;
        // Every template mistake is reported as a "job template" error that names the fault.
        EXPECT_NE(error.find("job template"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    JobFile out;
    std::string error;
    // Text that does not parse as JSON is reported as "malformed".
    EXPECT_FALSE(GenerateJob("{", Small(), out, error));
    EXPECT_NE(error.find("malformed"), std::string::npos) << error;
}

TEST(RecordWalk, ReceivesEveryRecordAndItemOfTheJob)
{
    for (int modules : {1, 3}) {
        JobSize size = Small();
        size.modules = modules;
        const JobFile job = Generate(size);
        zep::host::JobStore store;
        store.Add(job);
        // Serves the store through ResolveHostFunction for the walk, then stops serving it, since
        // the store lives only in this loop body.
        zep::host::ServeStore(&store);
        JobCounts walked;
        EXPECT_TRUE(WalkRecords(job, &zep::host::ResolveHostFunction, walked));
        zep::host::ServeStore(nullptr);
        // The walk must receive exactly what CountJob counts, and must close every set it opened.
        EXPECT_EQ(walked, CountJob(job)) << modules << " modules";
        EXPECT_GT(walked.items, walked.records);
        EXPECT_EQ(store.OpenSetCount(), 0u);  // every set closed
    }
}

TEST(RecordWalk, FailsWhenTheHostDoesNotServeTheJob)
{
    const JobFile job = Generate(Small());
    // Nothing served, or a resolver that finds no function, both make the walk fail.
    zep::host::ServeStore(nullptr);
    JobCounts walked;
    EXPECT_FALSE(WalkRecords(job, &zep::host::ResolveHostFunction, walked));
    EXPECT_FALSE(WalkRecords(job, [](const char*) -> void* { return nullptr; }, walked));
}
