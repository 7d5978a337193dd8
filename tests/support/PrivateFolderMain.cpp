// The main of every test program: the tests run in a private working folder,
// made afresh and removed at the end, so that what they write (trace files,
// logs, install trees) never lands in the source or build tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    std::string templ = (fs::temp_directory_path() / "zep_test_XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    fs::current_path(templ);
    const int result = RUN_ALL_TESTS();
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(templ, ec);
    return result;
}
