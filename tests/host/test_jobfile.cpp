// Job file reader: the model it builds and the messages for bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "JobFile.h"

using zep::host::JobFile;
using zep::host::ParseJobText;
using zep::host::ReadJobFile;

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// A valid job with the given blocks list.
std::string Job(const std::string& blocks)
{
    // Wraps the caller's text as the "blocks" value of a job with only the three required header
    // fields.
    return R"({"job": {"name": "J", "revision": "R1", "model": "M"}, "blocks": )" + blocks + "}";
}

}  // namespace

TEST(JobFile, ReadsHeaderBlocksSectionsAndRecordsInFileOrder)
{
    // Sections and record items keep their file order ("Z.FIRST" before "A.SECOND"; X, b, A, U),
    // not sorted order. Integers become their decimal text, including -3 and 2^64-1. Side "Bottom"
    // maps to 1, and the presence of "group" sets groupFlag to 1.
    const std::string text = R"({
      "job": {"name": "DEMO", "revision": "A1", "model": "ZX", "side": "Bottom",
              "group": "G1", "line": "L1"},
      "blocks": [
        {"kind": 17, "name": "ZX", "sections": {
           "Z.FIRST": [{"X": "1", "b": 2, "A": -3, "U": 18446744073709551615}, {"X": ""}],
           "A.SECOND": []}},
        {"kind": 4, "name": "PARTNO", "sections": {}}]})";
    JobFile f;
    std::string error;
    ASSERT_TRUE(ParseJobText(text, "t.json", f, error)) << error;

    EXPECT_EQ(f.fileName, "t.json");
    EXPECT_EQ(f.job.name, "DEMO");
    EXPECT_EQ(f.job.revision, "A1");
    EXPECT_EQ(f.job.model, "ZX");
    EXPECT_EQ(f.job.side, 1);
    EXPECT_EQ(f.job.group, "G1");
    EXPECT_EQ(f.job.groupFlag, 1);
    EXPECT_EQ(f.job.line, "L1");

    ASSERT_EQ(f.blocks.size(), 2u);
    EXPECT_EQ(f.blocks[0].kind, 17);
    EXPECT_EQ(f.blocks[0].name, "ZX");
    ASSERT_EQ(f.blocks[0].sections.size(), 2u);
    EXPECT_EQ(f.blocks[0].sections[0].path, "Z.FIRST");
    EXPECT_EQ(f.blocks[0].sections[1].path, "A.SECOND");
    EXPECT_TRUE(f.blocks[0].sections[1].records.empty());
    const auto& recs = f.blocks[0].sections[0].records;
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].items, (Items{{"X", "1"}, {"b", "2"}, {"A", "-3"}, {"U", "18446744073709551615"}}));
    EXPECT_EQ(recs[1].items, (Items{{"X", ""}}));
    EXPECT_EQ(f.blocks[1].kind, 4);
    EXPECT_TRUE(f.blocks[1].sections.empty());
}

TEST(JobFile, OptionalHeaderFieldsHaveDefaultsAndOddValuesPassThrough)
{
    JobFile f;
    std::string error;
    ASSERT_TRUE(ParseJobText(Job("[]"), "t.json", f, error)) << error;
    // Side, group and line are optional. Without them, side is 0, group and line are empty and
    // groupFlag is 0.
    EXPECT_EQ(f.job.side, 0);
    EXPECT_EQ(f.job.group, "");
    EXPECT_EQ(f.job.groupFlag, 0);
    EXPECT_EQ(f.job.line, "");

    // The checker judges these; the reader only passes them on.
    const std::string odd =
        R"({"job": {"name": "", "revision": "R", "model": "M", "side": 7, "group": "G", "groupFlag": 2},
            "blocks": []})";
    // f is reused here. An empty name, side 7 and an explicit groupFlag of 2 are all kept as
    // given.
    ASSERT_TRUE(ParseJobText(odd, "t.json", f, error)) << error;
    EXPECT_EQ(f.job.name, "");
    EXPECT_EQ(f.job.side, 7);
    EXPECT_EQ(f.job.groupFlag, 2);
}

// "what" names the test instance, "text" is the input, and "message" only has to appear somewhere
// in the error.
struct BadCase {
    const char* what;
    std::string text;
    std::string message;  // expected to occur in the error
};

class JobFileRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(JobFileRejects, NamesFileAndPlace)
{
    JobFile f;
    std::string error;
    // Every rejection must start with "t.json: " (rfind at position 0 checks the prefix), contain
    // the expected text, and leave f.blocks empty so no partly read blocks remain.
    EXPECT_FALSE(ParseJobText(GetParam().text, "t.json", f, error));
    EXPECT_EQ(error.rfind("t.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_TRUE(f.blocks.empty());
}

// Opens one block whose section "A.B" takes the value each case appends, and each case also
// supplies the closing brackets. Errors name the path down to the item, for example
// blocks[0].sections["A.B"][0].Pitch. Item names, section names and block names within a kind are
// all compared ignoring case. Decimal item values must be written as text, while integers are
// accepted.
const std::string kSec = R"([{"kind": 17, "name": "M", "sections": {"A.B": )";

INSTANTIATE_TEST_SUITE_P(
    Cases, JobFileRejects,
    ::testing::Values(
        BadCase{"syntax", "{\"job\":\n  tru}", "malformed JSON at byte 14: parse error at line 2, column 6"},
        BadCase{"empty", "", "malformed JSON at byte 1"},
        BadCase{"truncated", Job("[").substr(0, 40), "malformed JSON at byte"},
        BadCase{"bad UTF-8", "{\"job\": \"\xC3\x28\"}", "malformed JSON at byte"},
        BadCase{"overflow", Job("[1e500]"), "malformed JSON: number overflow"},
        BadCase{"too deep", std::string(200, '['), "nested deeper than 64 levels"},
        BadCase{"top", "[]", "expected an object at the top, found array"},
        BadCase{"no job", R"({"blocks": []})", "missing field \"job\""},
        BadCase{"no revision", R"({"job": {"name": "J", "model": "M"}, "blocks": []})",
                "job: missing field \"revision\""},
        BadCase{"no blocks", R"({"job": {"name": "J", "revision": "R", "model": "M"}})",
                "missing field \"blocks\""},
        BadCase{"name type", R"({"job": {"name": 5, "revision": "R", "model": "M"}, "blocks": []})",
                "job.name: expected a text, found number"},
        BadCase{"side text", R"({"job": {"name": "J", "revision": "R", "model": "M", "side": "left"}, "blocks": []})",
                "job.side: expected \"top\", \"bottom\" or a number"},
        BadCase{"side range", R"({"job": {"name": "J", "revision": "R", "model": "M", "side": 40000}, "blocks": []})",
                "job.side: number out of range -32768 to 32767"},
        BadCase{"unknown field", R"({"job": {"name": "J", "revision": "R", "model": "M"}, "blcoks": []})",
                "blcoks: unknown field"},
        BadCase{"repeated key", R"({"job": {"name": "J", "name": "K", "revision": "R", "model": "M"}, "blocks": []})",
                "job.name: field repeated in one object"},
        BadCase{"NUL", R"({"job": {"name": "a\u0000b", "revision": "R", "model": "M"}, "blocks": []})",
                "job.name: a text must not contain a NUL character"},
        BadCase{"blocks type", Job("{}"), "blocks: expected a list of blocks, found object"},
        BadCase{"no kind", Job(R"([{"name": "M", "sections": {}}])"), "blocks[0]: missing field \"kind\""},
        BadCase{"kind text", Job(R"([{"kind": "17", "name": "M", "sections": {}}])"),
                "blocks[0].kind: expected an integer, found string"},
        BadCase{"kind decimal", Job(R"([{"kind": 17.5, "name": "M", "sections": {}}])"),
                "blocks[0].kind: expected an integer, found a decimal number"},
        BadCase{"sections type", Job(R"([{"kind": 17, "name": "M", "sections": []}])"),
                "blocks[0].sections: expected an object of sections"},
        BadCase{"section type", Job(kSec + "{}}}]"), "blocks[0].sections[\"A.B\"]: expected a list of records"},
        BadCase{"record type", Job(kSec + "[{}, 5]}}]"), "blocks[0].sections[\"A.B\"][1]: expected a record"},
        BadCase{"decimal value", Job(kSec + R"([{"Pitch": 1.50}]}}])"),
                "blocks[0].sections[\"A.B\"][0].Pitch: a decimal number must be written as a text"},
        BadCase{"bool value", Job(kSec + R"([{"Skip": true}]}}])"),
                "[0].Skip: expected a text or an integer, found boolean"},
        BadCase{"item case", Job(kSec + R"([{"ID": "1", "Id": "2"}]}}])"),
                "[0].Id: item name repeated (names are compared ignoring case)"},
        BadCase{"empty item name", Job(kSec + R"([{"": "1"}]}}])"), "an item name must not be empty"},
        BadCase{"section case", Job(kSec + R"([], "a.b": []}}])"),
                "blocks[0].sections[\"a.b\"]: section repeated"},
        BadCase{"block case",
                Job(R"([{"kind": 4, "name": "P", "sections": {}}, {"kind": 4, "name": "p", "sections": {}}])"),
                "blocks[1]: block repeated: kind 4 name \"p\""}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        // Test instance names may hold only letters, digits and underscores, so every other
        // character becomes '_', turning "bad UTF-8" into "bad_UTF_8".
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(JobFile, SameBlockNameOfAnotherKindIsAccepted)
{
    // Repeats are judged on kind and name together, so "M" may appear once as kind 17 and once as
    // kind 18.
    JobFile f;
    std::string error;
    EXPECT_TRUE(ParseJobText(Job(R"([{"kind": 17, "name": "M", "sections": {}},
                                     {"kind": 18, "name": "M", "sections": {}}])"),
                             "t.json", f, error))
        << error;
}

TEST(JobFile, ReadFileReportsMissingFilesAndFolders)
{
    JobFile f;
    std::string error;
    // Errors begin with the path exactly as given. A missing path gives "no such file", while the
    // temp folder exists but gives "not a regular file".
    EXPECT_FALSE(ReadJobFile("/nonexistent/job.json", f, error));
    EXPECT_EQ(error, "/nonexistent/job.json: no such file");
    const std::string dir = std::filesystem::temp_directory_path().string();
    EXPECT_FALSE(ReadJobFile(dir, f, error));
    EXPECT_EQ(error, dir + ": not a regular file");
}

TEST(JobFile, ExampleJobIsValid)
{
    JobFile f;
    std::string error;
    // ZEP_EXAMPLES_DIR is a string macro joined to the file name by literal concatenation.
    ASSERT_TRUE(ReadJobFile(ZEP_EXAMPLES_DIR "/two-module-line.json", f, error)) << error;
    bool machineConfig = false;
    // The example must contain a block of kind 17 whose name equals job.model, as the block "ZX"
    // does in the first test.
    for (const auto& b : f.blocks) machineConfig = machineConfig || (b.kind == 17 && b.name == f.job.model);
    EXPECT_TRUE(machineConfig);
}
