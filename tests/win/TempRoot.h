// Fixture: a fresh drive root in a temporary folder for each test.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "win/Win.h"

class TempRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zep-win-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        setenv("ZEP_DRIVE_ROOT", root_.c_str(), 1);
    }
    void TearDown() override
    {
        // Named objects of this root left behind.
        const std::string prefix = "zep-" + win::IpcNamespace() + "-";
        std::error_code ec;
        for (const char* dir : {"/dev/shm", "/tmp"}) {
            for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
                const std::string n = e.path().filename().string();
                if (n.rfind(prefix, 0) == 0 || n.rfind("sem." + prefix, 0) == 0)
                    std::filesystem::remove(e.path(), ec);
            }
        }
        unsetenv("ZEP_DRIVE_ROOT");
        std::filesystem::remove_all(root_, ec);
    }

    // Writes a file below the root, creating its folders.
    std::string Write(const std::string& rel, const std::string& text)
    {
        std::filesystem::path p = std::filesystem::path(root_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    std::string root_;
};

// Polls until the child ends; kStillActive if it did not within about 10 s.
inline uint32_t WaitExit(const win::ProcessHandle& p)
{
    uint32_t code = win::kStillActive;
    for (int i = 0; i < 10000; ++i) {
        if (!win::GetExitCodeProcess(p, code)) return 0xDEADu;
        if (code != win::kStillActive) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return code;
}
