// The samples with one change each, checked as a host checks them (lane 1
// alone through JorvStart): what the change prints, and that the run goes on
// to the line's last module.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "CheckerFixture.h"
#include "JobAccess.h"
#include "JobFile.h"
#include "JobStore.h"
#include "TestHost.h"

namespace {

using Lines = std::vector<std::string>;
using Doc = nlohmann::ordered_json;

Doc Sample(const std::string& name)
{
    std::ifstream in(std::string(ZEP_EXAMPLES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return Doc::parse(text.str());
}

// Item of the first record of a section whose item `key` is `keyValue`.
void Set(Doc& doc, int kind, const std::string& path, const std::string& key, const std::string& keyValue,
         const std::string& item, const std::string& value)
{
    for (auto& block : doc["blocks"]) {
        if (block.value("kind", 0) != kind || !block["sections"].contains(path)) continue;
        for (auto& record : block["sections"][path]) {
            if (record.value(key, std::string()) == keyValue) {
                record[item] = value;
                return;
            }
        }
    }
    ADD_FAILURE() << path << " has no record with " << key << " " << keyValue;
}

class SampleChange : public testhost::CheckerTest {
protected:
    void SetUp() override
    {
        CheckerTest::SetUp();
        testhost::SetStore(&store);
    }
    void TearDown() override
    {
        testhost::SetStore(nullptr);
        CheckerTest::TearDown();
    }

    // The run's answer; its lines in `lines`.
    int Run(const Doc& doc)
    {
        zep::host::JobFile file;
        std::string error;
        EXPECT_TRUE(zep::host::ParseJobText(doc.dump(), "job.json", file, error)) << error;
        store.Clear();
        store.Add(std::move(file));
        CheckJobInfo jobs[2]{};
        const Doc& job = doc["job"];
        std::snprintf(jobs[0].JobName, sizeof jobs[0].JobName, "%s", job["name"].get<std::string>().c_str());
        std::snprintf(jobs[0].Revision, sizeof jobs[0].Revision, "%s", job["revision"].get<std::string>().c_str());
        std::snprintf(jobs[0].ModelName, sizeof jobs[0].ModelName, "%s", job["model"].get<std::string>().c_str());
        jobs[0].SourceKind = JOB_SOURCE_HOST;
        testhost::Clear();
        const int answer = JorvStart(jobs);
        lines = testhost::Texts();
        return answer;
    }
    // The lines of module n (after its header, up to the next one).
    Lines Module(int n) const
    {
        const std::string header = "L:Module Number : " + std::to_string(n);
        auto from = std::find(lines.begin(), lines.end(), header);
        if (from == lines.end()) return {};
        auto to = std::find_if(from + 1, lines.end(),
                               [](const std::string& l) { return l.rfind("L:Module Number : ", 0) == 0; });
        return Lines(from + 1, to);
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    zep::host::JobStore store;
    Lines lines;
};

}  // namespace

// A paired type-2 module after a type-1 module: the two lines once under
// that module, counted, so no "OK" follows them.
TEST_F(SampleChange, MixedPairedLinePrintsOnceForItsModule)
{
    Doc doc = Sample("paired-module-line.json");
    Set(doc, 17, "MACHINECONFIG.MODULES.2.GENERAL", "ModuleType", "501", "ModuleType", "502");
    EXPECT_EQ(0, Run(doc));
    const Lines two = Module(2);
    EXPECT_EQ(1, std::count(two.begin(), two.end(), "E:Error : 881310000"));
    auto at = std::find(two.begin(), two.end(), "E:Error : 881310000");
    ASSERT_NE(two.end(), at);
    ASSERT_NE(two.end(), at + 1);
    EXPECT_EQ("L:K7Paired Line Mixed K4 Module", *(at + 1));
    EXPECT_EQ(two.end(), std::find(at, two.end(), "L:OK"));
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "L:K7Paired Line Mixed K4 Module"));
}

// A feeder position refused by the reading is reported, and the run goes on
// to the last module (table of cases).
TEST_F(SampleChange, ARangeFindingOfAPositionNeverEndsTheRun)
{
    struct Case {
        const char* feederId;
        std::vector<std::pair<const char*, const char*>> items;
    } cases[] = {
        {"11101", {{"UnitPosId", "-1"}, {"FeederId", "11901"}}},  // taken as it is
        {"11101", {{"UnitPosId", "10"}, {"FeederId", "11925"}}},  // the record keeps its defaults
        {"11001", {{"SubSlot", "7"}}},
        {"21101", {{"SubSlot", "7"}}},  // the wafer of module 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feederId) + " " + c.items.back().second);
        Doc doc = Sample("two-module-line.json");
        for (const auto& [item, value] : c.items)
            Set(doc, 17, "MACHINECONFIG.FEEDERSETUP", "FeederId", c.feederId, item, value);
        EXPECT_EQ(0, Run(doc));
        EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "E:Error : 80005711"));
        const Lines last = Module(3);
        EXPECT_EQ(Lines{"L:OK"}, Lines(last.end() - std::min<long>(1, static_cast<long>(last.size())), last.end()));
    }
}

// Values the reading takes as they are, and the run goes on to the last
// module (table of cases).
TEST_F(SampleChange, ReadingGoesOnToTheLastModule)
{
    struct Case {
        const char* what;
        int kind;
        const char* path;
        const char* key;
        const char* keyValue;
        const char* item;
        const char* value;
    } cases[] = {
        // A tray in the 900 range without "UnitPosId": unit position 9.
        {"tray 11901", 17, "MACHINECONFIG.FEEDERSETUP", "FeederId", "11101", "FeederId", "11901"},
        // "AutoTool" without both numbers: no tool.
        {"AutoTool -2", 9, "COORDINATE.TOP.ZX-LINE.PLACEMENT", "Id", "1", "AutoTool", "-2"},
        {"AutoTool 3", 9, "COORDINATE.TOP.ZX-LINE.PLACEMENT", "Id", "1", "AutoTool", "3"},
        {"AutoTool 3-", 9, "COORDINATE.TOP.ZX-LINE.PLACEMENT", "Id", "1", "AutoTool", "3-"},
        // TVR switches on their low 16 bits: 65537 is 1.
        {"TvrPickUpUsing 65537", 5, "PARTSHAPE.GENERIC.PROCESS.TVR", "TvrPickUpUsing", "1", "TvrPickUpUsing",
         "65537"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc = Sample("two-module-line.json");
        Set(doc, c.kind, c.path, c.key, c.keyValue, c.item, c.value);
        EXPECT_EQ(1, Run(doc));
        EXPECT_FALSE(Has("E:Error : 80005711"));
        const Lines last = Module(3);
        EXPECT_EQ(Lines{"L:OK"}, Lines(last.end() - std::min<long>(1, static_cast<long>(last.size())), last.end()));
    }
}
