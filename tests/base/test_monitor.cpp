// The monitor console's commands, run line by line as the monitor task runs
// them, with the console captured and a pipe for the lines commands read.
#include "BaseFixture.h"

#include <unistd.h>

#include "Bir.h"
#include "FileIf.h"
#include "Monitor.h"
#include "zep/CmmKernel.h"
#include "zep/MonitorTask.h"

namespace {

// Collects everything the console sink receives.
std::string g_out;
void Capture(const char* text) { g_out += text; }

struct SetCall {
    int y, mo, d, h, mi, s;
};
// Records each call to the date setter, so a test can show the clock is only set for a full, valid
// date.
std::vector<SetCall> g_set;

class MonitorTest : public BaseTest {
protected:
    // The file interface and BIR are set up before MON_Install; the real date setter is replaced
    // so the clock is never changed; the pipe's read end becomes console input so Type can answer
    // interactive commands.
    void SetUp() override
    {
        BaseTest::SetUp();
        ASSERT_EQ(1, File_IF_Init(nullptr));
        ASSERT_EQ(1, BIRB_Init(nullptr));
        g_out.clear();
        g_set.clear();
        CMM_SetConsoleSink(Capture);
        MON_Install();
        MON_SetDateSetter([](int y, int mo, int d, int h, int mi, int s) {
            g_set.push_back({y, mo, d, h, mi, s});
            return 1;
        });
        ASSERT_EQ(0, pipe(fd_));
        CMM_SetConsoleInput(fd_[0]);
    }
    // Restores every hook before the pipe is closed, so no later read uses a closed descriptor.
    void TearDown() override
    {
        MonitorSetCommandHook(nullptr);
        MON_SetDateSetter(nullptr);
        CMM_SetConsoleSink(nullptr);
        CMM_SetConsoleInput(0);
        close(fd_[0]);
        close(fd_[1]);
        BaseTest::TearDown();
    }
    // The console output of one line.
    std::string Run(const std::string& line)
    {
        // Cleared first, so the result holds only this line's output.
        g_out.clear();
        MonitorRunLine(line.c_str());
        return g_out;
    }
    // Text must be written before the Run that reads it; a short write fails the test.
    void Type(const std::string& text) { ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd_[1], text.data(), text.size())); }
    int fd_[2] = {-1, -1};
};

}  // namespace

// "dm 1001" is unaligned, "dm 10000 1" and "dm FFFFFFFC 8" fall outside the simulated memory, and
// "dm 1000 6" prints four words a row with their characters, then two; a date with no time prints
// nothing and never reaches the setter.
TEST_F(MonitorTest, CommandsAndTheirLines)
{
    const struct {
        const char* line;
        const char* out;
    } cases[] = {
        {"DST1", "\r\n Command not found.\r\n"},
        {"dm 1001", "Address Err\r\n"},
        {"dm 1000 6",
         "00001000 00000000 00000000 00000000 00000000 ................\r\n00001010 00000000 00000000 \r\n"},
        {"dm 10000 1", "Address Err\r\n"},
        {"dm FFFFFFFC 8", "Address Err\r\n"},
        {"date 2024/1/2", ""},
        {"date 2024/1 10:00:00", "Usage: date [YYYY/MM/DD HH:MM:SS]\r\n"},
        {"dst1 9 0", "DevId Err\r\n"},
        {"dst1 1 16", "portId Err\r\n"},
        {"twrite", "twrite: Parameter Error\r\n"},
        {"twrite f", "Trace Write[f] start...\r\nEnd\r\n"},
        {"twrite NULL", "Trace Write[] start...\r\nTrace Write Error[0x00006197:0x00000000]\r\nEnd\r\n"},
        {"swrite f 0x10", "swrite: Parameter Error\r\n"},
        {"swrite f 0x1g 20", "Trace Write[f] start...\r\nEnd\r\n"},
        {"systime 1", "Usage: systime\r\n"},
        {"bmcptrc on", "BMCP TRACE ON\r\n"},
        {"bmcptrc off", "BMCP TRACE OFF\r\n"},
        {"bmcptrc x", ""},
        {"cat", "Usage: cat file\r\n"},
        {"cat nothing", "Error(E902):Kl_fstat\r\n"},
        {"del", "Usage: del file\r\n"},
        {"rm nothing", "Error(E902):Kl_remove\r\n"},
        {"rmdir", "Usage: rmdir directory\r\n"},
        {"mkdir", "Usage: mkdir directory\r\n"},
        {"rename a", "File Open Error\r\n"},
        {"1394", ""},
        {"pwd", "A:\r\n"},
        {"cd ..", "A:\r\n"},
        {"cd /nowhere", "Error(E902):chdir\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, Run(c.line)) << c.line;
    EXPECT_TRUE(g_set.empty());
    // A non-hex character counts as digit 0, so "1g" reads as 0x10.
    EXPECT_EQ(0u, MON_ParseHex(2, "1g") & 0xF);
}

TEST_F(MonitorTest, EventSetsTheFlagAndSystimeShowsTheClock)
{
    ASSERT_EQ(1, OSCreateEventFlag(500, 500, 1, nullptr, 0));
    uint8_t state = 0, mode = 0;
    uint32_t value = 7;
    // No number, 1024 or -1 leave flag 500 clear; only "event 500" sets it, with value 0.
    EXPECT_EQ("", Run("event"));
    EXPECT_EQ("", Run("event 1024"));
    EXPECT_EQ("", Run("event -1"));
    ASSERT_EQ(1, OSGetEventFlag(500, &state, &mode, &value, nullptr, 0));
    EXPECT_EQ(OS_FLAG_CLEAR, state);
    EXPECT_EQ("", Run("event 500"));
    ASSERT_EQ(1, OSGetEventFlag(500, &state, &mode, &value, nullptr, 0));
    EXPECT_EQ(OS_FLAG_SET, state);
    EXPECT_EQ(0u, value);

    uint32_t before = 0, after = 0, high = 0;
    OSGetSystemTime(&before, &high, nullptr, 0);
    const std::string line = Run("systime");
    OSGetSystemTime(&after, &high, nullptr, 0);
    ASSERT_GE(line.size(), 9u);
    EXPECT_EQ("[msec]\r\n", line.substr(line.size() - 8));
    const uint32_t shown = static_cast<uint32_t>(std::stoll(line));
    // Compared as signed 32-bit values, so the shown time must lie between the two readings.
    EXPECT_LE(static_cast<int32_t>(before), static_cast<int32_t>(shown));
    EXPECT_LE(static_cast<int32_t>(shown), static_cast<int32_t>(after));
}

TEST_F(MonitorTest, MemoryIsSimulated)
{
    // The word is stored little-endian, so 0x41424344 dumps as "DCBA".
    EXPECT_EQ("00000010 00000000 -> 41424344\r\n", Run("sm 10 41424344"));
    EXPECT_EQ("00000010 41424344 00000000 00000000 00000000 DCBA............\r\n\r\n", Run("dm 10 4"));
    // dm goes on where it stopped.
    EXPECT_EQ(0u, Run("dm").find("00000020 "));
    EXPECT_EQ("Address Err\r\n", Run("sm 2 1"));
    EXPECT_EQ("0000FFFC 00000000 -> 00000001\r\n", Run("sm FFFC 1"));
    EXPECT_EQ("Address Err\r\n", Run("sm 10000 1"));
    // Interactive: a value, a blank step of 2 bytes, the end.
    Type("5\n \n.\n");
    // After a value the address advances by 4 (0x24), a blank line steps 2 (0x26), and "." ends.
    EXPECT_EQ("00000020 00000000 -> 00000024 00000000 -> 00000026 00000000 -> ", Run("sm 20"));
    EXPECT_EQ(5u, MON_Memory()[0x20]);
    Type("zz\n");
    EXPECT_EQ("00000030 00000000 -> \r\n Invalid argument.\r\n", Run("sm 30"));
    Type("40\n.\n");
    // Only the 11-character prompt of the address-less sm is compared; "sm 41" is unaligned.
    EXPECT_EQ("Address -> Address Err\r\n", Run("sm").substr(0, 11) + Run("sm 41"));
}

// Paths are resolved against the working directory and never leave drive A: "cd ../../.." from /x
// stops at the root, and mkdir of an existing directory gives E905.
TEST_F(MonitorTest, FileShellStaysOnTheDrive)
{
    EXPECT_EQ("", Run("mkdir x"));
    EXPECT_EQ("A:/x\r\n", Run("cd /x/./y/.."));
    EXPECT_EQ("A:/x\r\n", Run("pwd"));
    EXPECT_EQ("Error(E905):Kl_mkdir\r\n", Run("mkdir /x"));
    EXPECT_EQ("A:\r\n", Run("cd ../../.."));
    EXPECT_TRUE(std::filesystem::is_directory(OnC("x")));
    Write(OnC("x/f.txt"), std::string("ABCDEFGHIJKLMNOPQR\n", 19));
    EXPECT_EQ("A:/x\r\n", Run("cd x"));
    const std::string ls = Run("ls");
    // A listing ends with the E902 from Kl_fsnext once no entries are left.
    EXPECT_NE(std::string::npos, ls.find("         19\t     \tf.txt\r\nError(E902):Kl_fsnext\r\n")) << ls;
    EXPECT_EQ(0u, ls.find(" 20")) << ls;
    EXPECT_EQ(0u, Run("dir /").find(" ")) << "the root lists x";
    EXPECT_NE(std::string::npos, Run("dir /").find("\t<DIR>\tx\r\n"));
    // cat dumps 16 bytes a row with their characters; the newline shows as '.'.
    EXPECT_EQ("\r\n           0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F\r\n"
              "00000000  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  : ABCDEFGHIJKLMNOP\r\n"
              "00000010  51 52 0A                                         : QR.\r\n\r\n",
              Run("cat f.txt"));
    EXPECT_EQ("", Run("rename f.txt /g.txt"));
    EXPECT_TRUE(std::filesystem::exists(OnC("g.txt")));
    EXPECT_EQ("", Run("del A:/g.txt"));
    EXPECT_EQ("A:\r\n", Run("cd /"));
    EXPECT_EQ("", Run("rmdir x"));
    // A path longer than its 255 bytes is refused as a bad name.
    // (Words come from lines of 80 characters; the working directory and a
    // name together can pass the limit.)
    const std::string longName(300, 'n');
    // Calls MON_Dispatch directly to pass a 300-character word that an 80-character line could not
    // hold; each command refuses it with E901, creates nothing and leaves the working directory
    // unchanged.
    auto runWords = [](const char* command, const std::string& word) {
        const char* argv[] = {command, word.c_str(), nullptr};
        g_out.clear();
        MON_Dispatch(2, argv);
        return g_out;
    };
    EXPECT_EQ("Error(E901):Kl_mkdir\r\n", runWords("mkdir", longName));
    EXPECT_EQ("Error(E901):chdir\r\n", runWords("cd", longName));
    EXPECT_EQ("Error(E901):Kl_fsfirst\r\n", runWords("ls", longName));
    EXPECT_FALSE(std::filesystem::exists(OnC(longName.substr(0, 200))));
    EXPECT_EQ("A:\r\n", Run("pwd"));
}

TEST_F(MonitorTest, LongCatAsksForMore)
{
    // 480 bytes make 30 rows; 'q' at the first -more- stops the dump after the row at 0x160.
    Write(OnC("big.bin"), std::string(16 * 30, 'z'));
    Type("q\n");
    const std::string out = Run("cat /big.bin");
    EXPECT_NE(std::string::npos, out.find("00000160  7A"));
    EXPECT_EQ(std::string::npos, out.find("00000170  7A")) << "ended at the first -more-";
    EXPECT_NE(std::string::npos, out.find(" -more- "));
}

TEST_F(MonitorTest, DateGoesThroughTheSetter)
{
    EXPECT_EQ("", Run("date 2024/01/02 03:04:05"));
    ASSERT_EQ(1u, g_set.size());
    EXPECT_EQ(2024, g_set[0].y);
    EXPECT_EQ(5, g_set[0].s);
    MON_SetDateSetter([](int, int, int, int, int, int) { return 0; });
    EXPECT_EQ("OSSetDate Error!\r\n", Run("date 2024/1/2 3:4:5"));
    const std::string now = Run("date");
    // YYYY/MM/DD HH:MM:SS plus CRLF is 10 + 1 + 8 + 2 = 21 characters.
    ASSERT_EQ(21u, now.size()) << now;
    EXPECT_EQ('/', now[4]);
}

TEST_F(MonitorTest, HelpAndLineSplit)
{
    const std::string help = Run("help");
    EXPECT_EQ(0u, help.find("Usage of ZEP monitor\r\n\r\n  dm       - dump memory(32bit) \r\n"));
    EXPECT_NE(std::string::npos, help.find("             0xF0000000 [ connection_Close ]\r\n"));
    const std::string last = "  help     - show help \r\n\r\n";
    EXPECT_EQ(help.size() - last.size(), help.find(last));
    // Parentheses, semicolons, '=' and commas split words just as spaces do.
    EXPECT_EQ("A:\r\n", Run("cd(..);"));
    EXPECT_EQ("00000000 00000000 \r\n", Run("dm=0,1"));
}

TEST(MonitorPieces, CdNormaliser)
{
    const struct {
        const char* wd;
        const char* arg;
        const char* out;
    } cases[] = {
        {"A:", "..", "A:"},         {"A:", "/x/./y/..", "A:/x"}, {"A:/a/b", "../c", "A:/a/c"},
        {"A:/a", nullptr, "A:/a"},  {"A:/a", "A:/b//c/", "A:/b/c"}, {"A:", "/../../x", "A:/x"},
        {"A:", "A:..", "A:/A:.."},
    };
    for (const auto& c : cases) {
        std::string out;
        // A null argument keeps the directory, ".." at the root stays at the root, doubled and
        // trailing slashes are dropped, and "A:.." is taken as a name.
        ASSERT_TRUE(MonCdPath(c.wd, c.arg, &out)) << c.arg;
        EXPECT_EQ(c.out, out) << c.arg;
    }
    std::string out;
    EXPECT_FALSE(MonCdPath("A:", std::string(260, 'q').c_str(), &out));
    int n[3];
    // Counts the numbers split by the separator, at most three; a leading separator gives 0.
    EXPECT_EQ(2, MonNumbers("2024/1", '/', n));
    EXPECT_EQ(3, MonNumbers("1/2/3/4", '/', n));
    EXPECT_EQ(0, MonNumbers("/1", '/', n));
    EXPECT_EQ(0xABCu, MON_ParseHex(3, "aBc"));
    // Reads the first n characters, with a non-hex character counted as 0: "12x3" gives 0x1203.
    EXPECT_EQ(0x1203u, MON_ParseHex(4, "12x3"));
}
