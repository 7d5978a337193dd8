/*
 * Tests child processes started by win::CreateChildProcess with the helper program WIN_CHILD. Exit
 * codes are reported and kept after reaping, and a running child reads as kStillActive. Programs
 * are found by mapped Windows path, output is appended to a log, and missing or non-executable
 * programs give null. ReadAll returns a whole file as one string for the log checks.
 */
#include "TempRoot.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using ProcessTest = TempRoot;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(ProcessTest, ReportsExitCodes)
{
    // 0, 3 and 255 cover zero, an ordinary code and the largest an exit status holds.
    for (uint32_t want : {0u, 3u, 255u}) {
        win::ProcessHandle p = win::CreateChildProcess(WIN_CHILD, {"exit", std::to_string(want)}, "");
        ASSERT_NE(p, nullptr);
        EXPECT_GT(win::ProcessId(p), 0);
        EXPECT_EQ(WaitExit(p), want);
        uint32_t again = 1234;
        // The child was already reaped by WaitExit; asking again must still answer its code.
        EXPECT_TRUE(win::GetExitCodeProcess(p, again));
        EXPECT_EQ(again, want) << "the code stays after reaping";
    }
}

TEST_F(ProcessTest, ChildInheritsOnlyTheStandardDescriptors)
{
    int fds[2];
    // pipe makes descriptors without close-on-exec, so only child creation itself can keep them
    // out of the child.
    ASSERT_EQ(0, pipe(fds));  // inheritable
    // "fds" exits with its count of open descriptors above 2, so exit 0 means neither pipe end nor
    // the log's descriptor reached it beyond the standard three.
    win::ProcessHandle p = win::CreateChildProcess(WIN_CHILD, {"fds", "-"}, root_ + "/fds.log");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(WaitExit(p), 0u);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(ProcessTest, StillActiveUntilKilled)
{
    win::ProcessHandle p = win::CreateChildProcess(WIN_CHILD, {"sleep", "20000"}, "");
    ASSERT_NE(p, nullptr);
    uint32_t code = 0;
    ASSERT_TRUE(win::GetExitCodeProcess(p, code));
    EXPECT_EQ(code, win::kStillActive);
    ASSERT_EQ(kill(win::ProcessId(p), SIGKILL), 0);
    EXPECT_EQ(WaitExit(p), 128u + SIGKILL);
}

TEST_F(ProcessTest, StartsByMappedWindowsPath)
{
    fs::create_directories(root_ + "/c/Bin");
    // The copy's name differs in case from the path asked for below, so starting it depends on
    // case-insensitive mapping.
    fs::copy_file(WIN_CHILD, root_ + "/c/Bin/child.exe");
    win::ProcessHandle p = win::CreateChildProcess("C:\\BIN\\Child.exe", {"exit", "7"}, "");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(WaitExit(p), 7u);
}

TEST_F(ProcessTest, AppendsOutputToLog)
{
    // The log starts with "old\n" so the check can tell appending from truncating.
    const std::string log = Write("log/child.log", "old\n");
    win::ProcessHandle p = win::CreateChildProcess(WIN_CHILD, {"print", "hello"}, log);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(WaitExit(p), 0u);
    const std::string text = ReadAll(log);
    EXPECT_EQ(text.rfind("old\n", 0), 0u) << text;
    EXPECT_NE(text.find("hello\n"), std::string::npos) << text;
    // Standard error goes to the same log as standard output.
    EXPECT_NE(text.find("hello-err\n"), std::string::npos) << text;

    // A log that does not exist yet is created.
    const std::string fresh = root_ + "/log/new.log";
    p = win::CreateChildProcess(WIN_CHILD, {"print", "again"}, fresh);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(WaitExit(p), 0u);
    EXPECT_NE(ReadAll(fresh).find("again\n"), std::string::npos);
}

TEST_F(ProcessTest, UnstartableProgramGivesNull)
{
    const std::string plain = Write("c/Bin/plain.exe", "#!/bin/sh\nexit 0\n");
    // A script without execute permission cannot be started, and neither can a folder.
    chmod(plain.c_str(), 0644);
    for (const char* path : {"C:\\Bin\\missing.exe", "C:\\Bin\\plain.exe", "C:\\Bin"})
        EXPECT_EQ(win::CreateChildProcess(path, {}, ""), nullptr) << path;

    uint32_t code = 0;
    EXPECT_FALSE(win::GetExitCodeProcess(nullptr, code));
}

}  // namespace
