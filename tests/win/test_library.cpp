/*
 * Exercises the win layer's library loading below the drive root. Paths such as C:\Bin\Lang.dll
 * resolve under a lowercase drive folder, with folder names matched regardless of case. Bare names
 * are looked up among loaded libraries, then next to the program, then by the system loader.
 * LoadStringA reads a library's string table, and ModuleFolder maps an address back to its file's
 * folder.
 */
#include "TempRoot.h"

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class LibraryTest : public TempRoot {
protected:
    // The library is freed before the root folder holding its copy is removed; FreeLibrary takes
    // null, which covers tests that load nothing.
    void TearDown() override
    {
        win::FreeLibrary(lib_);
        TempRoot::TearDown();
    }
    win::Library lib_ = nullptr;
};

TEST_F(LibraryTest, LoadsByExactNameFromFolder)
{
    fs::create_directories(root_ + "/c/Bin");
    fs::copy_file(WIN_TESTLIB, root_ + "/c/Bin/Lang.dll");
    lib_ = win::LoadLibraryA("C:\\bin\\Lang.dll");
    ASSERT_NE(lib_, nullptr);

    auto add = reinterpret_cast<int (*)(int, int)>(win::GetProcAddress(lib_, "ZepTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(win::GetProcAddress(lib_, "NoSuchEntry"), nullptr);
    // The folder comes back as it is on disk (Bin, not the asked bin) and with a trailing slash.
    EXPECT_EQ(win::ModuleFolder(reinterpret_cast<const void*>(add)), root_ + "/c/Bin/");
}

TEST_F(LibraryTest, BareNameIsFoundNextToTheProgram)
{
    // The test library is built in the folder of this test program.
    lib_ = win::LoadLibraryA("ZepWinTest.dll");
    ASSERT_NE(lib_, nullptr);
    const std::string programFolder = fs::path(WIN_TESTLIB).parent_path().string() + "/";
    auto add = win::GetProcAddress(lib_, "ZepTestAdd");
    EXPECT_EQ(fs::canonical(win::ModuleFolder(add)), fs::canonical(programFolder));
    static int local = 0;
    EXPECT_EQ(fs::canonical(win::ModuleFolder(&local)), fs::canonical(programFolder));
}

TEST_F(LibraryTest, BareNameFindsTheLoadedLibraryFirst)
{
    // Loaded from another folder under a name the program's folder does not hold.
    fs::create_directories(root_ + "/c/Other");
    fs::copy_file(WIN_TESTLIB, root_ + "/c/Other/Loaded.dll");
    lib_ = win::LoadLibraryA("C:\\Other\\Loaded.dll");
    ASSERT_NE(lib_, nullptr);
    // The bare name matches the file name of the library already loaded from C:\Other, so both
    // handles reach the same code.
    win::Library again = win::LoadLibraryA("Loaded.dll");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(win::GetProcAddress(again, "ZepTestAdd"), win::GetProcAddress(lib_, "ZepTestAdd"));
    win::FreeLibrary(again);
    // Still held by the first load.
    EXPECT_NE(win::GetProcAddress(lib_, "ZepTestAdd"), nullptr);
}

TEST_F(LibraryTest, FailuresGiveNull)
{
    EXPECT_EQ(win::LoadLibraryA("ZepNoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(win::LoadLibraryA("C:\\Bin\\Missing.dll"), nullptr);
    Write("c/Bin/Text.dll", "not a library");
    EXPECT_EQ(win::LoadLibraryA("C:\\Bin\\Text.dll"), nullptr);
    EXPECT_EQ(win::LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(win::GetProcAddress(nullptr, "ZepTestAdd"), nullptr);
    win::FreeLibrary(nullptr);
    char buf[8] = "x";
    EXPECT_EQ(win::LoadStringA(nullptr, 1, buf, sizeof buf), 0);
}

TEST_F(LibraryTest, LoadsStrings)
{
    lib_ = win::LoadLibraryA(WIN_TESTLIB);
    ASSERT_NE(lib_, nullptr);
    struct Case {
        unsigned id;
        int size;
        const char* want;
    };
    const Case cases[] = {
        {1, 32, "Hello"}, {2, 32, "Second text"}, {2, 7, "Second"}, {2, 1, ""}, {7, 32, ""},
    };
    for (const Case& c : cases) {
        char buf[32];
        std::memset(buf, 'X', sizeof buf);
        // The answer is the number of characters copied: the text is cut to size minus one and
        // terminated, so size 7 gives Second and size 1 an empty string; an unknown id gives 0 and
        // an empty buffer.
        EXPECT_EQ(win::LoadStringA(lib_, c.id, buf, c.size), static_cast<int>(std::strlen(c.want)))
            << c.id << "/" << c.size;
        EXPECT_STREQ(buf, c.want) << c.id << "/" << c.size;
    }
    char buf[4] = "abc";
    // A size of 0 writes nothing, not even the terminator, and a null buffer answers 0.
    EXPECT_EQ(win::LoadStringA(lib_, 1, buf, 0), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(win::LoadStringA(lib_, 1, nullptr, 8), 0);
}

TEST_F(LibraryTest, StringsOfALibraryLoadedAgainComeFromTheNewLoad)
{
    fs::create_directories(root_ + "/c/Bin");
    fs::copy_file(WIN_TESTLIB, root_ + "/c/Bin/Lang.dll");
    char buf[32];
    for (int round = 0; round < 3; ++round) {
        // Round 1 loads a library without a string table in between, so rounds 0 and 2 show that
        // Lang.dll freed and loaded again still yields its strings.
        lib_ = win::LoadLibraryA(round == 1 ? "libm.so.6" : "C:\\Bin\\Lang.dll");
        ASSERT_NE(lib_, nullptr);
        std::strcpy(buf, "X");
        EXPECT_EQ(win::LoadStringA(lib_, 1, buf, sizeof buf), round == 1 ? 0 : 5) << round;
        EXPECT_STREQ(buf, round == 1 ? "" : "Hello") << round;
        win::FreeLibrary(lib_);
        lib_ = nullptr;
    }
}

TEST_F(LibraryTest, BareNameFallsBackToLoaderSearch)
{
    // Not next to the program; found by the loader. It has no string table.
    lib_ = win::LoadLibraryA("libm.so.6");
    ASSERT_NE(lib_, nullptr);
    EXPECT_NE(win::GetProcAddress(lib_, "cos"), nullptr);
    char buf[8] = "abc";
    EXPECT_EQ(win::LoadStringA(lib_, 1, buf, sizeof buf), 0);
}

}  // namespace
