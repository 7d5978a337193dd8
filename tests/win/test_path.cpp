/*
 * Tests win::MapPath and win::DriveRoot with the test root as drive root. Drive letters become
 * lower-case folders under it, and mixed or repeated separators collapse to single '/'. Paths
 * without a drive only get '/' separators, and existing entries are matched ignoring case.
 */
#include "TempRoot.h"

#include <filesystem>

namespace {

using PathTest = TempRoot;

TEST_F(PathTest, MapsWindowsPaths)
{
    struct Case {
        const char* in;
        std::string want;  // "@" stands for the drive root
    };
    const Case cases[] = {
        {"C:\\KeloMarvo\\Client\\Ini\\x.ini", "@/c/KeloMarvo/Client/Ini/x.ini"},
        {"D:/Data/a.txt", "@/d/Data/a.txt"},
        {"e:\\Mixed/seps\\f", "@/e/Mixed/seps/f"},
        {"C:\\\\a\\\\\\b//c", "@/c/a/b/c"},
        {"C:", "@/c"},
        {"C:\\", "@/c/"},
        {"C:\\Logs\\", "@/c/Logs/"},
        {"Ini\\x.ini", "Ini/x.ini"},
        {"zep-no-such\\\\a", "zep-no-such/a"},
        {"/tmp/zep-no-such/x", "/tmp/zep-no-such/x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string want = c.want;
        // A leading '@' is replaced by root_, so {"C:", "@/c"} expects root_ + "/c".
        if (!want.empty() && want[0] == '@') want = root_ + want.substr(1);
        EXPECT_EQ(win::MapPath(c.in), want) << c.in;
    }
}

TEST_F(PathTest, MatchesExistingEntriesCaseInsensitively)
{
    Write("c/KeloMarvo/Client/Ini/X.ini", "");
    EXPECT_EQ(win::MapPath("C:\\kelomarvo\\CLIENT\\ini\\x.INI"),
              root_ + "/c/KeloMarvo/Client/Ini/X.ini");
    // Missing parts keep the given spelling so new files can be made.
    EXPECT_EQ(win::MapPath("C:\\KELOMARVO\\New\\f.TXT"), root_ + "/c/KeloMarvo/New/f.TXT");
    // An exact match wins over another spelling.
    Write("c/KeloMarvo/x.ini", "");
    Write("c/KeloMarvo/X.INI", "");
    // Both x.ini and X.INI exist; the exact spelling is chosen over the other.
    EXPECT_EQ(win::MapPath("C:\\KeloMarvo\\X.INI"), root_ + "/c/KeloMarvo/X.INI");
}

TEST_F(PathTest, DriveRootFollowsEnvironment)
{
    EXPECT_EQ(win::DriveRoot(), root_);
    // A trailing '/' on the variable does not double the separator: C:\a still maps to root_/c/a.
    setenv("ZEP_DRIVE_ROOT", (root_ + "/").c_str(), 1);
    EXPECT_EQ(win::MapPath("C:\\a"), root_ + "/c/a");
    unsetenv("ZEP_DRIVE_ROOT");
    // With the variable unset, the fixed default folder is answered.
    EXPECT_EQ(win::DriveRoot(), "/var/lib/zep");
}

}  // namespace
