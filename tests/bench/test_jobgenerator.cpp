// The generated job of the benchmark: its shape, the template's refusals, and
// the floor walk that must receive every record and item of it.
#include <gtest/gtest.h>

#include <string>

#include "HostFunctions.h"
#include "JobGenerator.h"
#include "JobStore.h"
#include "RecordWalk.h"

using namespace zep::bench;
using zep::host::JobFile;

namespace {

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

JobFile Generate(const JobSize& size, const std::string& text = BuiltInTemplate())
{
    JobFile job;
    std::string error;
    EXPECT_TRUE(GenerateJob(text, size, job, error)) << error;
    return job;
}

const zep::host::JobSection* Find(const JobFile& job, const std::string& path)
{
    for (const auto& b : job.blocks)
        for (const auto& s : b.sections)
            if (s.path == path) return &s;
    return nullptr;
}

const char* Item(const zep::host::JobRecord& r, const std::string& name)
{
    for (const auto& [n, v] : r.items)
        if (n == name) return v.c_str();
    return nullptr;
}

}  // namespace

TEST(JobGenerator, RepeatsEachSectionAsItsTemplateSays)
{
    const JobSize size = Small();
    const JobFile job = Generate(size);
    EXPECT_EQ(job.job.name, "BENCH-3M-50P");
    EXPECT_EQ(job.job.model, "ZX-LINE");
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
    EXPECT_EQ(Find(job, "MACHINECONFIG.MODULES.4.GENERAL"), nullptr);
    EXPECT_STREQ(Item(Find(job, "MACHINECONFIG.GENERAL")->records[0], "ModuleCount"), "3");

    // Placement 5 (0-based 4): module 2, its second placement, part number 2 on
    // feeder 2 of module 2, board 1.
    const auto& p = Find(job, "COORDINATE.TOP.ZX-LINE.PLACEMENT")->records[4];
    EXPECT_STREQ(Item(p, "Id"), "5");
    EXPECT_STREQ(Item(p, "PartNumber"), "PN02-0002");
    EXPECT_STREQ(Item(p, "FeederID"), "21002");
    EXPECT_STREQ(Item(p, "InsertOrder1"), "2");
    EXPECT_STREQ(Item(p, "GSQBN"), "1");
    // Part number 6 of module 1 sits on feeder 2, second sub-slot.
    const auto& slot = Find(job, "MACHINECONFIG.FEEDERSETUP")->records[5];
    EXPECT_STREQ(Item(slot, "PartNumber"), "PN01-0006");
    EXPECT_STREQ(Item(slot, "FeederId"), "11002");
    EXPECT_STREQ(Item(slot, "SubSlot"), "1");

    // One PARTNO, PARTSHAPE and PACKAGE block per part number.
    size_t partBlocks = 0;
    for (const auto& b : job.blocks) partBlocks += b.kind == 4 || b.kind == 5 || b.kind == 6;
    EXPECT_EQ(partBlocks, 3u * 3 * 6);
}

TEST(JobGenerator, IsDeterministicAndSeeded)
{
    JobSize size = Small();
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
    ASSERT_TRUE(zep::host::ParseJobText(JobToJson(job), "generated.json", back, error)) << error;
    EXPECT_EQ(CountJob(back), CountJob(job));
    EXPECT_EQ(JobToJson(back), JobToJson(job));
}

TEST(JobGenerator, PlantsTheTemplatesFaults)
{
    JobSize size = Small();
    size.faults = true;
    const JobFile job = Generate(size);
    EXPECT_STREQ(Item(Find(job, "MACHINECONFIG.MODULES.1.GENERAL")->records[0], "ModuleType"), "503");
    EXPECT_STREQ(Item(Find(job, "MACHINECONFIG.MODULES.2.GENERAL")->records[0], "Nest1"), "");
    EXPECT_STREQ(Item(Find(job, "MACHINECONFIG.MODULES.3.GENERAL")->records[0], "Nest1"), "NS-3");

    size.modules = 1;  // no module 2 to plant in
    JobFile out;
    std::string error;
    EXPECT_FALSE(GenerateJob(BuiltInTemplate(), size, out, error));
    EXPECT_NE(error.find("module 2"), std::string::npos) << error;
}

TEST(JobGenerator, RefusesSizesBeyondTheLimits)
{
    auto with = [](auto change) {
        JobSize s = Small();
        change(s);
        return s;
    };
    const struct {
        JobSize size;
        const char* says;
    } cases[] = {
        {with([](JobSize& s) { s.modules = 33; }), "modules: 33"},
        {with([](JobSize& s) { s.modules = 0; }), "modules: 0"},
        {with([](JobSize& s) { s.modules = 1, s.placements = 6001; }), "at most 6000"},
        {with([](JobSize& s) { s.modules = 32, s.placements = 32 * 6000 + 1; }), "at most 6000"},
        {with([](JobSize& s) { s.boards = 6001; }), "boards"},
        {with([](JobSize& s) { s.feedersPerModule = 0; }), "feeders"},
        {with([](JobSize& s) { s.partsPerModule = 0; }), "part numbers"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(CheckSize(c.size, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(CheckSize(with([](JobSize& s) { s.modules = 32, s.placements = 32 * 6000; }), error)) << error;
    EXPECT_TRUE(CheckSize(BenchSize(10), error)) << error;
    EXPECT_FALSE(CheckSize(BenchSize(31), error));
}

TEST(JobGenerator, RefusesATemplateMistake)
{
    const std::string head = R"({"job": {"name": "J", "revision": "A", "model": "{model}"}, "model": "M",
        "moduleTypes": ["601"], "stageTypes": ["1"], "faults": [], "blocks": [)";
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
        EXPECT_NE(error.find("job template"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    JobFile out;
    std::string error;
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
        zep::host::ServeStore(&store);
        JobCounts walked;
        EXPECT_TRUE(WalkRecords(job, &zep::host::ResolveHostFunction, walked));
        zep::host::ServeStore(nullptr);
        EXPECT_EQ(walked, CountJob(job)) << modules << " modules";
        EXPECT_GT(walked.items, walked.records);
        EXPECT_EQ(store.OpenSetCount(), 0u);  // every set closed
    }
}

TEST(RecordWalk, FailsWhenTheHostDoesNotServeTheJob)
{
    const JobFile job = Generate(Small());
    zep::host::ServeStore(nullptr);
    JobCounts walked;
    EXPECT_FALSE(WalkRecords(job, &zep::host::ResolveHostFunction, walked));
    EXPECT_FALSE(WalkRecords(job, [](const char*) -> void* { return nullptr; }, walked));
}
