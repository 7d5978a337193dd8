// Shared helpers of the platform tests: a fresh layer per test (OsTest), the
// base variant, captured console output, polling, a private working folder.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "../support/Eventually.h"
#include "OsFixture.h"
#include "zep/CmmKernel.h"
#include "zep/Platform.h"

namespace ptest {

// Console output captured through CMM_SetConsoleSink.
inline std::mutex g_consoleMu;
inline std::string g_console;

inline void CaptureConsole(const char* text)
{
    std::lock_guard<std::mutex> lk(g_consoleMu);
    g_console += text;
}

inline std::string Console()
{
    std::lock_guard<std::mutex> lk(g_consoleMu);
    return g_console;
}

inline void ClearConsole()
{
    std::lock_guard<std::mutex> lk(g_consoleMu);
    g_console.clear();
}

// Polls until cond holds or ms pass.
template <class Cond>
bool Eventually(Cond cond, int ms = 3000)
{
    return zeptest::Eventually(cond, ms);
}

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Makes a private temporary folder the current folder for its lifetime.
class TempCwd {
public:
    TempCwd()
    {
        old_ = std::filesystem::current_path();
        std::string templ = (std::filesystem::temp_directory_path() / "zep_platform_XXXXXX").string();
        char* made = mkdtemp(templ.data());
        EXPECT_NE(nullptr, made);
        dir_ = templ;
        std::filesystem::current_path(dir_);
    }
    ~TempCwd()
    {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

inline std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool FileExists(const std::string& name) { return std::filesystem::exists(name); }

}  // namespace ptest

// A fresh OS layer, the base variant and a captured console for each test.
class PlatformTest : public OsTest {
protected:
    void SetUp() override
    {
        PlatformSetVariant(kPlatformBase);
        ptest::ClearConsole();
        CMM_SetConsoleSink(ptest::CaptureConsole);
        OsTest::SetUp();
    }
    void TearDown() override
    {
        OsTest::TearDown();  // stops the tasks first: they may still print
        CMM_SetConsoleSink(nullptr);
        CMM_SetConsoleInput(0);
        PlatformSetVariant(kPlatformBase);
        win::SetTimeScaleForTest(0);
    }
};
