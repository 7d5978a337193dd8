// Shared helpers of the base-process tests: a fresh OS layer with its event
// trace, a private drive root and working folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zep/KlOsInterface.h"
#include "zep/Platform.h"

class BaseTest : public ::testing::Test {
protected:
    // Gives each test its own temporary root holding drive folder "c" and the working folder
    // "work"; ZEP_DRIVE_ROOT points there so mapped Windows paths land inside it.
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zep-base-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
        root_ = tmpl;
        std::filesystem::create_directories(root_ / "c");
        std::filesystem::create_directories(root_ / "work");
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(root_ / "work");
        setenv("ZEP_DRIVE_ROOT", root_.c_str(), 1);
        PlatformSetVariant(kPlatformBase);
        OSShutdown();
        ASSERT_EQ(1, OSInitialize(nullptr, 0));
        OSTraceInit(1024);
    }
    void TearDown() override
    {
        // Shuts the OS layer and leaves "work" before deleting the root, since the working folder
        // lies inside it.
        OSShutdown();
        std::filesystem::current_path(oldCwd_);
        unsetenv("ZEP_DRIVE_ROOT");
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing in teardown.
        std::filesystem::remove_all(root_, ec);
    }

    // Texts of the OS event trace's markers, oldest first (consumes them).
    static std::vector<std::string> Marks()
    {
        std::vector<std::string> out;
        uint8_t rec[64];
        // Reads records until the call returns length 0.
        while (uint32_t len = OSTraceReadRecord(rec, sizeof rec)) {
            // Only 44-byte records whose first byte is 5 are kept; the text is taken from byte 12,
            // and strnlen stops at its first zero or after 30 bytes.
            if (len == 44 && rec[0] == 5)
                out.emplace_back(reinterpret_cast<const char*>(rec + 12),
                                 strnlen(reinterpret_cast<const char*>(rec + 12), 30));
        }
        return out;
    }
    // A file below drive C: ("x/y.txt" is "C:\x\y.txt").
    std::filesystem::path OnC(const std::string& rel) const { return root_ / "c" / rel; }
    void Write(const std::filesystem::path& p, const std::string& text)
    {
        std::filesystem::create_directories(p.parent_path());
        // Creates missing parent folders first; binary mode writes the text byte for byte.
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string Read(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path root_;
    std::filesystem::path oldCwd_;
};
