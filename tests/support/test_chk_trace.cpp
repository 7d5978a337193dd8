/*
 * Tests the checker trace: it writes nothing while off, each line-forming writer produces an exact
 * text, time slots are filtered, and error blocks are built along with the error-code packing they
 * perform. It also covers the system-error box and the file mode, which rotates five generations,
 * against memory mode, which is flushed at the end. Every test starts and ends with
 * ZepCheckerReset, and the trace sink is cleared on tear-down. Memory lines carry a time-stamp
 * prefix that Bodies strips before comparing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "CheckerReset.h"
#include "ChkTrace.h"
#include "InstallTree.h"
#include "win/Win.h"

namespace {

// Reads the whole file in binary mode; a file that does not exist yields an empty string, which
// MemoryModeWritesAtTheEnd relies on.
std::string Slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Memory lines without their time stamps.
std::vector<std::string> Bodies()
{
    std::vector<std::string> out;
    // Anchored at the start, so only the leading "hh:mm:ss.mmm" plus two spaces is removed and the
    // rest of the body is kept as written.
    static const std::regex stamp(R"(^\d\d:\d\d:\d\d\.\d\d\d  )");
    for (const std::string& l : ChkTraceMemoryLines()) out.push_back(std::regex_replace(l, stamp, ""));
    return out;
}

class ChkTraceTest : public ::testing::Test {
protected:
    // Reset at both ends, so the trace mode, memory lines and file state of one test never reach
    // the next.
    void SetUp() override { ZepCheckerReset(); }
    void TearDown() override
    {
        // Cleared before the reset, so no later test calls into a sink that counts into another
        // test's static.
        win::SetTraceSink(nullptr);
        ZepCheckerReset();
    }
    void MemoryOn() { SetChkTraceMode(CHKTRACE_MODE_ON, 1); }
};

}  // namespace

TEST_F(ChkTraceTest, NothingIsWrittenWhileOff)
{
    // With no mode set, the formatting writers add no line at all.
    ChkTrace("hidden");
    ChkTraceF("hidden %d", 1);
    EXPECT_TRUE(ChkTraceMemoryLines().empty());
    // Before the mode is set, the raw writers record as they are.
    ChkTraceHeader();
    // The header and raw-line writers ignore the mode. The header is stored as a literal
    // placeholder line, and the given text is stored as is, with no stamp and no newline added.
    ChkTraceLine("JorvStart Start");
    EXPECT_EQ((std::vector<std::string>{"hh.mm.ss.msec\n", "JorvStart Start"}), ChkTraceMemoryLines());
}

TEST_F(ChkTraceTest, LineForms)
{
    MemoryOn();
    // ChkTrace3Int breaks the line after the second value ("x=1  2\n3\n"), while ChkTrace3UInt
    // keeps all three values on one line.
    ChkTrace3Int("x=", 1, 2, 3);
    ChkTrace3UInt("x=", 1, 2, 3);
    // Each double is nine characters wide with three decimals. The first two share a line with two
    // spaces between them; each later value gets its own line.
    ChkTrace4Double("d=", 1.5, -2, 3, 4);
    ChkTraceStart(1, 2, "Step");
    ChkTraceReturn(1, 2, "Step");
    // Only the value appears: id 5 is not printed in "-4\n".
    ChkTraceIdInt(5, -4);
    ChkTrace2DoubleOnly(0.25, 1);
    ChkTraceF("Idx:[%ld] %s %5.3f", 7L, "name", 1.5);
    // A 200-character argument comes back as 159 characters plus the newline.
    ChkTraceF("%s", std::string(200, 'a').c_str());  // cut to 159 characters
    EXPECT_EQ((std::vector<std::string>{"x=1  2\n3\n", "x=1  2  3\n",
                                        "d=    1.500     -2.000\n    3.000\n    4.000\n", "Step  Start\n",
                                        "Step  Return\n", "-4\n", "    0.250      1.000\n", "Idx:[7] name 1.500\n",
                                        std::string(159, 'a') + "\n"}),
              Bodies());
    ASSERT_FALSE(ChkTraceMemoryLines().empty());
    // In ECMAScript, [^] matches any character including the newline, which every body ends with.
    EXPECT_TRUE(std::regex_match(ChkTraceMemoryLines()[0], std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d  [^]*)")));
}

TEST_F(ChkTraceTest, TimeSlotsWriteOnlyOnSomeSlots)
{
    MemoryOn();
    // Four calls across slots 2 and 4 must leave exactly one line; the test pins the count, not
    // which call wrote it.
    for (int slot : {2, 4}) {
        ChkTraceTime(0, slot, "KncJob");
        ChkTraceTime(1, slot, "KncJob");
    }
    auto lines = Bodies();
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d+  KncJob\n)"))) << lines[0];
}

TEST_F(ChkTraceTest, ErrorBlocksAndRecords)
{
    MemoryOn();
    // The finding sets the new unit code (0x5701 becomes 0x5707) and the second argument sets the
    // sub code (3). The change is logged as a six-line block.
    ErrRec rec{0x5701, 0};
    SetUnitError(Finding::FeederLocalError, 3, &rec);
    EXPECT_EQ(0x5707u, rec.ErrCode);
    EXPECT_EQ(3u, rec.SubErrCode);
    EXPECT_EQ((std::vector<std::string>{"-------- Unit Error --------\n", "Old UnitErr:0x5701\n",
                                        "Old SubErr:0x00000000\n", "New UnitErr:0x5707\n",
                                        "New SubErr:0x00000003\n", "----------------------------\n"}),
              Bodies());
    rec = {0x5701, 0};
    // KeepUnit puts 0x8574 in the upper 16 bits and keeps the lower 0x5701, giving 0x85745701.
    // SetScenarioError then replaces the whole code, giving 0x81320000.
    SetScenarioErrorKeepUnit(0x8574, 1, &rec);
    EXPECT_EQ(0x85745701u, rec.ErrCode);
    EXPECT_EQ(0x8574u, GetScenarioErr(&rec));
    SetScenarioError(0x8132, 2, &rec);
    EXPECT_EQ(0x81320000u, rec.ErrCode);
    // A null record reads as scenario 0, and the SetUnitError call on null only has to return.
    EXPECT_EQ(0u, GetScenarioErr(nullptr));
    SetUnitError(Finding::FeederLocalError, 1, nullptr);  // nothing
}

TEST_F(ChkTraceTest, SystemErrorBlockAlwaysShowsTheBox)
{
    // Static so that the capture-less lambda, which converts to a plain function pointer, can
    // reach it. It is reset because it outlives each run.
    static int boxes = 0;
    boxes = 0;
    win::SetTraceSink([](const char*) { ++boxes; });
    // The box appears even with the trace off, so the count does not depend on the mode.
    ReportSystemError(0xEB0008, 7, "C:\\src\\frame\\BAlloc.cpp", "CreatePool", SYSERR_APPLICATION, 42);
    EXPECT_EQ(1, boxes);  // shown with the trace off
    MemoryOn();
    ReportSystemError(0xEB000B, 0, "CUnitControlDataCheckWithAVeryLongName", "GetInstance", 7, 12);
    EXPECT_EQ(2, boxes);
    // The file name is cut to 29 characters, the line number and codes are right-aligned, and the
    // error code is printed in hex with no prefix.
    EXPECT_EQ((std::vector<std::string>{"CUnitControlDataCheckWithAVer\n", "GetInstance\n", "line:        12\n",
                                        "   ERRCODE :   EB000B\n", "   SUBERR  :        0\n",
                                        "----------------------------\n"}),
              Bodies());
    // Reset, then memory mode is set again, so that lines[0] is the null-error header rather than
    // an earlier block.
    ChkTraceReset();
    MemoryOn();
    ReportNullError(5, "x\\y\\Unit.cpp", "Get", 1);
    auto lines = Bodies();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("****** Null Error ******\n", lines[0]);
    // The directories and the extension are dropped: "x\\y\\Unit.cpp" gives "Unit".
    EXPECT_EQ("Unit\n", lines[1]);
}

TEST_F(ChkTraceTest, FileModeRotatesFiveGenerations)
{
    // InstallTree supplies the client-data folder, and generations 00 to 04 are seeded with gen0
    // to gen4.
    testhost::InstallTree tree;
    for (int n = 0; n <= 4; ++n)
        testhost::InstallTree::Write(tree.ClientData() / ("ZepChkTrace0" + std::to_string(n) + ".log"),
                                     "gen" + std::to_string(n));
    ChkTraceHeader();
    ChkTraceLine("KncRegisterToGetAPI. 1st call from caller.");
    // Turning on the file mode shifts the generations up by one; the test checks gen0 now in 01
    // and gen3 now in 04.
    SetChkTraceMode(CHKTRACE_MODE_ON | CHKTRACE_MODE_FILE, 1);
    ChkTrace("after");
    EndChkTrace();
    EXPECT_EQ("gen0", Slurp(tree.ClientData() / "ZepChkTrace01.log"));
    EXPECT_EQ("gen3", Slurp(tree.ClientData() / "ZepChkTrace04.log"));
    std::string now = Slurp(tree.ClientData() / "ZepChkTrace00.log");
    // The lines written before the mode was set open the new 00 file with no stamp.
    EXPECT_EQ(0u, now.find("hh.mm.ss.msec\nKncRegisterToGetAPI. 1st call from caller."));
    EXPECT_NE(std::string::npos, now.find("  after\n"));
    // "FileTraceEnd\n" is 13 characters long, so it must be the last line of the file.
    EXPECT_EQ(now.size() - 13, now.rfind("FileTraceEnd\n"));
}

TEST_F(ChkTraceTest, MemoryModeWritesAtTheEnd)
{
    testhost::InstallTree tree;
    // The file flag creates an empty 00. Clearing the on bit goes back to memory, so "kept" waits
    // in memory until EndChkTrace.
    SetChkTraceMode(CHKTRACE_MODE_ON | CHKTRACE_MODE_FILE, 1);  // opens 00
    SetChkTraceMode(CHKTRACE_MODE_FILE, 0);                      // back to memory
    ChkTrace("kept");
    EXPECT_EQ("", Slurp(tree.ClientData() / "ZepChkTrace00.log"));
    EndChkTrace();
    EXPECT_TRUE(ChkTraceMemoryLines().empty());
    std::string file = Slurp(tree.ClientData() / "ZepChkTrace00.log");
    EXPECT_NE(std::string::npos, file.find("  kept\n"));
    EXPECT_NE(std::string::npos, file.find("  MemoryTraceEnd Start. I write trace strings in memory to a file.\n"));
    // 21 is the length of "  MemoryTraceEnd End\n", so that line must close the file; EndChkTrace
    // has also emptied the memory lines.
    EXPECT_EQ(file.size() - 21, file.rfind("  MemoryTraceEnd End\n"));
}
