// zepchk's arguments and the check request built from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommandLine.h"

using namespace zep::host;

namespace {

// Takes the list by value and puts "zepchk" in front, so the vector reads like a full argv and the
// tests' own arguments start at index 1.
bool Parse(std::vector<const char*> args, Options& opt, std::string& error)
{
    args.insert(args.begin(), "zepchk");
    return ParseArguments(static_cast<int>(args.size()), args.data(), opt, error);
}

JobFile File(const char* name, const char* revision, const char* model, int16_t side = 0,
             const char* group = "", const char* line = "")
{
    JobFile f;
    f.fileName = std::string(name) + ".json";
    // GroupFlag is derived from the group text: 1 when a group name is given, 0 for the default
    // "". For example, File("JOB", "A1", "ZX", 1, "GRP", "LINE-1") gives fileName "JOB.json" and
    // groupFlag 1.
    f.job = JobHeader{name, revision, model, side, group, static_cast<int16_t>(*group ? 1 : 0), line};
    return f;
}

bool AllZero(const CheckJobInfo& j)
{
    // A value-initialized static record serves as the reference, so a lane counts as unused only
    // if every byte matches it.
    static const CheckJobInfo zero{};
    return std::memcmp(&j, &zero, sizeof j) == 0;
}

}  // namespace

TEST(ZepchkArguments, AcceptsTheThreeRequestForms)
{
    // The same Options object is reused across three parses, so the checks also expect each parse
    // to replace earlier values rather than add to them; jobFiles goes from 1 to 2 to 3 entries.
    Options o;
    std::string e;
    ASSERT_TRUE(Parse({"a.json"}, o, e)) << e;
    EXPECT_EQ(o.start, StartKind::Pair);
    EXPECT_EQ(o.jobFiles, (std::vector<std::string>{"a.json"}));
    // With no --source given, sourceKind defaults to 1.
    EXPECT_EQ(o.sourceKind, 1);

    // "1,2:3,4" gives three entries. A colon adds a pair position and a bare number gets position
    // 0, so "2:3" becomes number 2 at position 3 and "4" becomes number 4 at position 0.
    ASSERT_TRUE(Parse({"--modules", "1,2:3,4", "a.json", "b.json"}, o, e)) << e;
    EXPECT_EQ(o.start, StartKind::ModuleList);
    ASSERT_EQ(o.modules.size(), 3u);
    EXPECT_EQ(o.modules[1].number, 2);
    EXPECT_EQ(o.modules[1].pairPosition, 3);
    EXPECT_EQ(o.modules[2].number, 4);
    EXPECT_EQ(o.modules[2].pairPosition, 0);
    EXPECT_EQ(o.jobFiles.size(), 2u);

    ASSERT_TRUE(Parse({"--multi", "a", "b", "c"}, o, e)) << e;
    EXPECT_EQ(o.start, StartKind::Multi);
    EXPECT_EQ(o.jobFiles.size(), 3u);
}

TEST(ZepchkArguments, OptionsTakeValuesEitherWay)
{
    Options o;
    std::string e;
    // Options take values both as "--opt value" and "--opt=value". "--group=" yields an empty
    // value, "Bottom" is accepted in mixed case, and "--" ends option parsing so "-odd.json" is
    // kept as a job file.
    ASSERT_TRUE(Parse({"--side", "Bottom", "--source=server", "--job-name", "N", "--group=", "--model", "M",
                       "--line=L", "--revision", "R", "--checker", "/x/c.dll", "--libs=/x", "--install", "/i",
                       "--keep", "-q", "a", "--", "-odd.json"},
                      o, e))
        << e;
    EXPECT_EQ(o.side, 1);
    EXPECT_EQ(o.sourceKind, 2);
    EXPECT_EQ(o.jobName, "N");
    EXPECT_EQ(o.group, "");
    EXPECT_EQ(o.model, "M");
    EXPECT_EQ(o.line, "L");
    EXPECT_EQ(o.revision, "R");
    EXPECT_EQ(o.checkerPath, "/x/c.dll");
    EXPECT_EQ(o.libsDir, "/x");
    EXPECT_EQ(o.installDir, "/i");
    EXPECT_TRUE(o.keep);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.jobFiles, (std::vector<std::string>{"a", "-odd.json"}));
    EXPECT_FALSE(o.help);

    // Help is accepted even though no job file is given.
    ASSERT_TRUE(Parse({"--help"}, o, e)) << e;  // no job file needed
    EXPECT_TRUE(o.help);
}

TEST(ZepchkArguments, RejectsBadArgumentsWithAReason)
{
    std::string tooMany = "1";
    // Builds "1,2,...,33", which has 33 entries, one more than the limit of 32.
    for (int i = 2; i <= 33; ++i) tooMany += "," + std::to_string(i);
    const struct {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{}, "no job file given"},
        {{"a", "b", "c"}, "too many job files (3; at most 2"},
        {{"--multi", "a", "b", "c", "d"}, "too many job files (4; at most 3"},
        {{"--bogus", "a"}, "unknown option --bogus"},
        {{"-x", "a"}, "unknown option -x"},
        {{"a", "--model"}, "--model needs a value"},
        {{"--side", "left", "a"}, "--side: expected top, bottom, 0 or 1"},
        {{"--source", "3", "a"}, "--source: expected host, server, 1 or 2"},
        {{"--modules", "1,,2", "a"}, "--modules: bad entry \"\""},
        {{"--modules", "", "a"}, "--modules: bad entry"},
        {{"--modules", "1:x", "a"}, "--modules: bad entry \"1:x\""},
        {{"--modules", "40000", "a"}, "--modules: bad entry \"40000\""},
        {{"--modules", tooMany.c_str(), "a"}, "--modules: more than 32 entries"},
        {{"--modules", "1", "--multi", "a"}, "--modules and --multi cannot be used together"},
        {{"--multi", "--modules=1", "a"}, "--modules and --multi cannot be used together"},
    };
    // Each case must fail and its error must contain the listed text. The job-file limit is 2
    // normally and 3 with --multi, and --modules with --multi is rejected in either order.
    for (const auto& c : cases) {
        Options o;
        std::string e;
        EXPECT_FALSE(Parse(c.args, o, e)) << c.message;
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
    }
}

// A single file fills lane 0 from its header. Lane 1 stays byte-for-byte zero, and ModuleCount
// stays 0 because no module list was requested.
TEST(ZepchkRequest, OneFileFillsLaneOneAndLeavesLaneTwoUnused)
{
    Options o;
    std::string e;
    ASSERT_TRUE(Parse({"a.json"}, o, e));
    CheckRequest r;
    ASSERT_TRUE(BuildRequest(o, {File("JOB", "A1", "ZX", 1, "GRP", "LINE-1")}, r, e)) << e;
    const CheckJobInfo& j = r.ex.Jobs[0];
    EXPECT_STREQ(j.JobName, "JOB");
    EXPECT_STREQ(j.Revision, "A1");
    EXPECT_EQ(j.Side, 1);
    EXPECT_EQ(j.GroupFlag, 1);
    EXPECT_STREQ(j.GroupName, "GRP");
    EXPECT_STREQ(j.ModelName, "ZX");
    EXPECT_STREQ(j.LineName, "LINE-1");
    EXPECT_EQ(j.SourceKind, 1);
    EXPECT_TRUE(AllZero(r.ex.Jobs[1]));
    EXPECT_EQ(r.ex.ModuleCount, 0);
}

TEST(ZepchkRequest, OptionsOverrideEveryEntry)
{
    Options o;
    std::string e;
    // Command-line values replace the header fields in every lane. An empty --group gives
    // GroupFlag 0 even though both files name "G", and "top" gives side 0.
    ASSERT_TRUE(Parse({"--job-name", "X", "--group", "", "--side", "top", "--source", "server", "--line", "L2",
                       "a", "b"},
                      o, e));
    CheckRequest r;
    ASSERT_TRUE(BuildRequest(o, {File("A", "1", "M1", 1, "G"), File("B", "2", "M2", 1, "G")}, r, e)) << e;
    for (const CheckJobInfo& j : r.ex.Jobs) {
        EXPECT_STREQ(j.JobName, "X");
        EXPECT_EQ(j.GroupFlag, 0);
        EXPECT_STREQ(j.GroupName, "");
        EXPECT_EQ(j.Side, 0);
        EXPECT_STREQ(j.LineName, "L2");
        EXPECT_EQ(j.SourceKind, 2);
    }
    // Model and revision still come from each file, so the two lanes differ there.
    EXPECT_STREQ(r.ex.Jobs[0].ModelName, "M1");  // not overridden: from each file
    EXPECT_STREQ(r.ex.Jobs[1].Revision, "2");
}

TEST(ZepchkRequest, ModuleListAndMultiFillTheirRecords)
{
    Options o;
    std::string e;
    // "3:2,1" fills Modules[0] with 3 at position 2 and Modules[1] with 1 at position 0, giving
    // ModuleCount 2.
    ASSERT_TRUE(Parse({"--modules", "3:2,1", "a"}, o, e));
    CheckRequest r;
    ASSERT_TRUE(BuildRequest(o, {File("A", "1", "M")}, r, e)) << e;
    EXPECT_EQ(r.start, StartKind::ModuleList);
    EXPECT_EQ(r.ex.ModuleCount, 2);
    EXPECT_EQ(r.ex.Modules[0].ModuleNumber, 3);
    EXPECT_EQ(r.ex.Modules[0].PairPosition, 2);
    EXPECT_EQ(r.ex.Modules[1].ModuleNumber, 1);
    EXPECT_EQ(r.ex.Modules[1].PairPosition, 0);
    EXPECT_STREQ(r.ex.Jobs[0].JobName, "A");

    ASSERT_TRUE(Parse({"--multi", "a", "b", "c"}, o, e));
    // In the multi form, the jobs go to r.multi with multiCount 3 instead of ex.Jobs. SourceKind
    // keeps its default 1 in every entry.
    ASSERT_TRUE(BuildRequest(o, {File("A", "1", "M"), File("B", "1", "M"), File("C", "1", "M")}, r, e)) << e;
    EXPECT_EQ(r.start, StartKind::Multi);
    EXPECT_EQ(r.multiCount, 3);
    EXPECT_STREQ(r.multi[0].JobName, "A");
    EXPECT_STREQ(r.multi[2].JobName, "C");
    EXPECT_EQ(r.multi[2].SourceKind, 1);
}

TEST(ZepchkRequest, TextsMustFitTheirFields)
{
    Options o;
    std::string e;
    CheckRequest r;
    // The limit is 127 characters, so 127 passes and 128 fails.
    const std::string fits(127, 'N');
    const std::string tooLong(128, 'N');
    ASSERT_TRUE(Parse({"a"}, o, e));
    EXPECT_TRUE(BuildRequest(o, {File(fits.c_str(), "1", "M")}, r, e)) << e;
    EXPECT_EQ(std::string(r.ex.Jobs[0].JobName), fits);

    JobFile f = File("A", "1", "M");
    f.job.name = tooLong;
    EXPECT_FALSE(BuildRequest(o, {f}, r, e));
    // A text taken from a file is reported with the file name and field path.
    EXPECT_EQ(e, "A.json: job.name is too long (128 characters; at most 127)");

    ASSERT_TRUE(Parse({"--model", tooLong.c_str(), "a"}, o, e));
    EXPECT_FALSE(BuildRequest(o, {File("A", "1", "M")}, r, e));
    // A text taken from an option is reported by the option name, with no file prefix.
    EXPECT_EQ(e, "--model is too long (128 characters; at most 127)");
}
