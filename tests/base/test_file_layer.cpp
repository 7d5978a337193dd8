// The file layer.
#include "BaseFixture.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include "FileIf.h"

namespace {

// These tests call the file layer's C-style API directly. Paths written with drive letters,
// slashes or backslashes are normalised and mapped onto the test's directory tree. Each Kl_ call
// reports failure by its return value, with an error code written through its last argument.
// Several failures also leave a mark that the tests check through Marks(). SetUp initialises the
// layer for each test. Files are prepared and checked through the fixture's Write, Read and OnC
// helpers, so the tests compare what the layer did with what is on disk.
class FileLayerTest : public BaseTest {
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        // Every test starts with the layer initialised. While this initialisation holds its lock,
        // another File_IF_Init fails.
        ASSERT_EQ(1, File_IF_Init(nullptr));
    }
    // Compares each mark whole, by exact equality, not by prefix.
    static bool HasMark(const std::vector<std::string>& marks, const std::string& m)
    {
        for (const std::string& x : marks)
            if (x == m) return true;
        return false;
    }
};

}  // namespace

TEST_F(FileLayerTest, InitFailsWhenTheLockExists)
{
    // This is the second initialisation in the same test, after SetUp's, so it returns 0.
    EXPECT_EQ(0, File_IF_Init(nullptr));
}

TEST_F(FileLayerTest, PathNormalisation)
{
    // Traced cases. Drive a or A becomes C. Slashes become backslashes. A leading separator gets
    // C:. '..' at the drive root stays at the root, so C:\..\..\x\..\..\y ends at C:\y. '.' and a
    // trailing backslash vanish, and doubled backslashes collapse. A relative ..\..\x drops its
    // leading '..' and stays relative.
    struct {
        const char* in;
        const char* out;
    } const cases[] = {
        {"a:\\x\\y.txt", "C:\\x\\y.txt"},
        {"A:/x/y.txt", "C:\\x\\y.txt"},
        {"Abc", "Abc"},
        {"A", "A"},
        {"/Kelo/User/Trace/M1/TrcB", "C:\\Kelo\\User\\Trace\\M1\\TrcB"},
        {"\\Kelo\\x", "C:\\Kelo\\x"},
        {"C:\\..", "C:\\"},
        {"C:\\..\\..\\x\\..\\..\\y", "C:\\y"},
        {"c:x\\.\\y\\..\\z\\", "C:\\x\\z"},
        {"d:\\a\\\\b", "D:\\a\\b"},
        {"..\\..\\x", "x"},
        {".", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(File_IF_NormalisePath(c.in, out)) << c.in;
        EXPECT_EQ(c.out, out) << c.in;
    }
    std::string out;
    // MapDrive alone leaves names without a one-letter drive untouched: "Abc" has no colon, and
    // "ab:" has two letters before it.
    File_IF_MapDrive("Abc", out);
    EXPECT_EQ("Abc", out);
    File_IF_MapDrive("ab:\\x", out);
    EXPECT_EQ("ab:\\x", out);
    // Three paths are refused: a two-letter drive, a drive letter after other parts, and a colon
    // inside a name.
    for (const char* bad : {"ab:\\x", "x\\..\\c:", "C:\\a:b"}) EXPECT_FALSE(File_IF_NormalisePath(bad, out)) << bad;
    // 1027 characters are accepted and 1028 refused, so the length limit lies between them.
    EXPECT_TRUE(File_IF_NormalisePath(std::string(1027, 'x').c_str(), out));
    EXPECT_FALSE(File_IF_NormalisePath(std::string(1028, 'x').c_str(), out));
}

TEST_F(FileLayerTest, NamePatterns)
{
    struct {
        const char* pattern;
        const char* name;
        bool match;
    } const cases[] = {
        {"*.*", "noext", true},   {"*.*", "a.b", true},      {"*", "x", true},
        {"*.TXT", "a.txt", true}, {"*.txt", "a.txt.bak", false}, {"a?c", "ABC", true},
        {"a?c", "ac", false},     {"x*y*z", "xAAyBBz", true}, {"x*y*z", "xAAyBB", false},
        {"MOILOG", "moilog", true}, {"MOILOG.*", "MOILOG.1", true}, {"", "a", false},
    };
    // Matching ignores case. '*' spans any run, dots and the empty run included, so "*.*" also
    // matches a name with no dot. '?' needs exactly one character. An empty pattern matches
    // nothing.
    for (const auto& c : cases)
        EXPECT_EQ(c.match, File_IF_Match(c.pattern, c.name)) << c.pattern << " " << c.name;
}

TEST_F(FileLayerTest, CreateRefusesAnExistingFile)
{
    // An existing file is refused with FILE_E_EXIST: its contents stay and a mark is recorded. A
    // new file given through drive A is created.
    Write(OnC("x/old.txt"), "keep me");
    uint32_t err = 0;
    EXPECT_EQ(nullptr, Kl_create("C:\\x\\old.txt", 0, &err));
    EXPECT_EQ(FILE_E_EXIST, err);
    EXPECT_EQ("keep me", Read(OnC("x/old.txt")));
    EXPECT_TRUE(HasMark(Marks(), "File_IF Kl_create Err"));

    FILE* f = Kl_create("a:\\x\\new.txt", 0, &err);
    ASSERT_NE(nullptr, f);
    // Kl_fwrite returns the count of items written, 3 of size 1, and Kl_fclose returns 1 on
    // success.
    EXPECT_EQ(3u, Kl_fwrite("abc", 1, 3, f, &err));
    EXPECT_EQ(1, Kl_fclose(f, &err));
    EXPECT_EQ("abc", Read(OnC("x/new.txt")));
}

TEST_F(FileLayerTest, DriveAIsDriveC)
{
    Write(OnC("x/y.txt"), "on c");
    uint32_t err = 0;
    FILE* f = Kl_fopen("a:\\x\\y.txt", "r", &err);
    ASSERT_NE(nullptr, f);
    char buf[8] = {};
    EXPECT_EQ(4u, Kl_fread(buf, 1, sizeof buf, f, &err));
    EXPECT_STREQ("on c", buf);
    Kl_fclose(f, &err);

    // A relative name stays relative to the working folder.
    Write(root_ / "work" / "Abc", "here");
    // root_/work serves as the working folder, since the relative open finds the file there.
    f = Kl_fopen("Abc", "r", &err);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(4u, Kl_fread(buf, 1, 4, f, &err));
    Kl_fclose(f, &err);
}

TEST_F(FileLayerTest, ReadAtTheEndFailsWithCodeZero)
{
    Write(OnC("e.bin"), "12");
    uint32_t err = 0;
    FILE* f = Kl_fopen("C:\\e.bin", "r", &err);
    ASSERT_NE(nullptr, f);
    char buf[4];
    // After 2 of 4 requested bytes, a read at the end returns 0 and sets err from 0xFFFF to 0, so
    // end of file carries no error code. Seeking to 1 makes one byte readable again.
    EXPECT_EQ(2u, Kl_fread(buf, 1, 4, f, &err));
    err = 0xFFFF;
    EXPECT_EQ(0u, Kl_fread(buf, 1, 4, f, &err));
    EXPECT_EQ(0u, err);
    EXPECT_EQ(1, Kl_fseek(f, 1, SEEK_SET, &err));
    EXPECT_EQ(1u, Kl_fread(buf, 1, 4, f, &err));
    EXPECT_EQ('2', buf[0]);
    Kl_fclose(f, &err);
}

TEST_F(FileLayerTest, OpenOfMissingFileFails)
{
    uint32_t err = 0;
    // Opening a missing file with "r" gives FILE_E_NOENT and records a mark.
    EXPECT_EQ(nullptr, Kl_fopen("C:\\missing.txt", "r", &err));
    EXPECT_EQ(FILE_E_NOENT, err);
    EXPECT_TRUE(HasMark(Marks(), "File_IF Kl_fopen Err"));
    // "w" becomes "w+b": made, readable and writable.
    FILE* f = Kl_fopen("C:\\made.txt", "w", &err);
    ASSERT_NE(nullptr, f);
    Kl_fclose(f, &err);
    EXPECT_TRUE(std::filesystem::exists(OnC("made.txt")));
}

TEST_F(FileLayerTest, OverlongPathOrModeIsRefused)
{
    uint32_t err = 0;
    // "C:\" plus 1025 characters is 1028 long, the first length NormalisePath refuses. Kl_fopen
    // and Kl_mkdir therefore both fail with FILE_E_INVAL, and a 62-character mode is refused the
    // same way.
    const std::string longPath = "C:\\" + std::string(1025, 'p');
    EXPECT_EQ(nullptr, Kl_fopen(longPath.c_str(), "w", &err));
    EXPECT_EQ(FILE_E_INVAL, err);
    err = 0;
    EXPECT_EQ(nullptr, Kl_fopen("C:\\m.txt", std::string(62, 'r').c_str(), &err));
    EXPECT_EQ(FILE_E_INVAL, err);
    EXPECT_EQ(0, Kl_mkdir(longPath.c_str(), &err));
    EXPECT_EQ(FILE_E_INVAL, err);
}

TEST_F(FileLayerTest, SearchNamesAndTheirEnd)
{
    Write(OnC("s/abcdefghijklmnopqrs.txt"), "12345");  // 23 characters
    Write(OnC("s/b.dat"), "");
    KlSearchRec rec{};
    std::strcpy(rec.caller, "callers own");
    uint32_t err = 0;
    // The search gives the full long name, a short name made of its first 12 characters, size 5
    // and the archive attribute. rec.caller keeps what the caller wrote, and a nonzero handle
    // marks the open search.
    ASSERT_EQ(1, Kl_fsfirst("C:\\s\\*.txt", 0, &rec, &err));
    EXPECT_STREQ("abcdefghijklmnopqrs.txt", rec.longName);
    EXPECT_STREQ("abcdefghijkl", rec.shortName);
    EXPECT_EQ(5u, rec.size);
    EXPECT_EQ(FILE_ATTR_ARCHIVE, rec.attrib);
    EXPECT_STREQ("callers own", rec.caller);
    EXPECT_NE(0u, rec.handle);
    // Only one .txt file exists, so Kl_fsnext ends the search: it returns 0 with FILE_E_NOENT,
    // clears the handle and records a mark.
    EXPECT_EQ(0, Kl_fsnext(&rec, &err));
    EXPECT_EQ(FILE_E_NOENT, err);
    EXPECT_EQ(0u, rec.handle);
    EXPECT_TRUE(HasMark(Marks(), "File_IF Kl_fsnext Err"));

    // Nothing matches: nothing stored.
    KlSearchRec none{};
    EXPECT_EQ(0, Kl_fsfirst("C:\\s\\*.zip", 0, &none, &err));
    EXPECT_EQ(FILE_E_NOENT, err);
    EXPECT_EQ(0u, none.handle);
}

TEST_F(FileLayerTest, TwentyCharacterName)
{
    Write(OnC("t/ABCDEFGHIJKLMNOPQRST"), "");
    KlSearchRec rec{};
    uint32_t err = 0;
    // A 20-character name is returned whole, and its short name is cut to 12 characters like the
    // 23-character one.
    ASSERT_EQ(1, Kl_fsfirst("C:\\t\\*.*", 0, &rec, &err));
    // "." and ".." come first in a folder below the root.
    while (rec.longName[0] == '.') ASSERT_EQ(1, Kl_fsnext(&rec, &err));
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRST", rec.longName);
    EXPECT_EQ(20u, std::strlen(rec.longName));
    EXPECT_STREQ("ABCDEFGHIJKL", rec.shortName);
}

TEST_F(FileLayerTest, SecondSearchOnOneRecordClosesTheFirst)
{
    Write(OnC("f/a1"), "");
    Write(OnC("f/a2"), "");
    KlSearchRec rec{};
    uint32_t err = 0;
    ASSERT_EQ(1, Kl_fsfirst("C:\\f\\a*", 0, &rec, &err));
    // The copy keeps the first search's handle. Starting again on rec gives a new handle, after
    // which the copy's handle finds nothing, while the new search goes on from a1 to a2.
    KlSearchRec first = rec;
    ASSERT_EQ(1, Kl_fsfirst("C:\\f\\a*", 0, &rec, &err));
    EXPECT_NE(first.handle, rec.handle);
    EXPECT_EQ(0, Kl_fsnext(&first, &err));  // its search is gone
    EXPECT_EQ(1, Kl_fsnext(&rec, &err));
    EXPECT_STREQ("a2", rec.longName);
}

TEST_F(FileLayerTest, DriveRootListsNoDotEntries)
{
    Write(OnC("only"), "");
    KlSearchRec rec{};
    uint32_t err = 0;
    ASSERT_EQ(1, Kl_fsfirst("/*.*", 0, &rec, &err));
    EXPECT_STREQ("only", rec.longName);
    EXPECT_EQ(0, Kl_fsnext(&rec, &err));
}

TEST_F(FileLayerTest, TimesArePackedFromLocalTime)
{
    Write(OnC("d/t.txt"), "x");
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 36;
    tm.tm_isdst = -1;
    // mktime reads tm as local time with DST resolved, and utimensat gives the file that time. The
    // search record packs it into two 16-bit words. Time is 13<<11 | 45<<5 | 36/2 = 0x6DB2. Date
    // is (2024-1980)<<9 | 3<<5 | 5 = 0x5865, where month 3 comes from tm_mon 2.
    const time_t t = mktime(&tm);
    timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, OnC("d/t.txt").c_str(), times, 0));
    KlSearchRec rec{};
    uint32_t err = 0;
    ASSERT_EQ(1, Kl_fsfirst("C:\\d\\t.txt", 0, &rec, &err));
    EXPECT_EQ(0x6DB2, rec.time);
    EXPECT_EQ(0x5865, rec.date);
    KlStatRec st{};
    // Kl_fstat finds the file despite the upper-case name and returns mtime unpacked as seconds,
    // with size 1.
    ASSERT_EQ(1, Kl_fstat("C:\\D\\T.TXT", &st, &err));
    EXPECT_EQ(static_cast<uint32_t>(t), st.mtime);
    EXPECT_EQ(1u, st.size);
}

TEST_F(FileLayerTest, Attributes)
{
    Write(OnC("a/ro.txt"), "");
    Write(OnC("a/rw.txt"), "");
    std::filesystem::create_directories(OnC("a/dir"));
    // Without owner write the file reads as read-only. A writable file reads as archive and a
    // directory as folder, and a missing path gives FILE_E_NOENT.
    std::filesystem::permissions(OnC("a/ro.txt"), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read);
    struct {
        const char* path;
        uint8_t attrib;
    } const cases[] = {{"C:\\a\\ro.txt", FILE_ATTR_READONLY},
                       {"C:\\a\\rw.txt", FILE_ATTR_ARCHIVE},
                       {"C:\\a\\dir", FILE_ATTR_FOLDER}};
    for (const auto& c : cases) {
        KlStatRec st{};
        uint32_t err = 0;
        ASSERT_EQ(1, Kl_fstat(c.path, &st, &err)) << c.path;
        EXPECT_EQ(c.attrib, st.attrib) << c.path;
    }
    uint32_t err = 0;
    KlStatRec st{};
    EXPECT_EQ(0, Kl_fstat("C:\\a\\none", &st, &err));
    EXPECT_EQ(FILE_E_NOENT, err);
}

TEST_F(FileLayerTest, ChdirOnlyChecksTheFolder)
{
    std::filesystem::create_directories(OnC("Kelo/User"));
    const auto cwd = std::filesystem::current_path();
    uint32_t err = 0;
    // Kl_chdir only checks its target: on success the process's current path is unchanged.
    // Matching ignores case. A missing folder and a plain file both fail with FILE_E_NOENT, and a
    // mark is recorded.
    EXPECT_EQ(1, Kl_chdir("C:\\Kelo\\User", &err));
    EXPECT_EQ(cwd, std::filesystem::current_path());
    EXPECT_EQ(1, Kl_chdir("/kelo/user", &err));  // any case
    EXPECT_EQ(0, Kl_chdir("C:\\Kelo\\Missing", &err));
    EXPECT_EQ(FILE_E_NOENT, err);
    EXPECT_TRUE(HasMark(Marks(), "File_IF Kl_chdir Err"));
    Write(OnC("Kelo/file"), "");
    err = 0;
    EXPECT_EQ(0, Kl_chdir("C:\\Kelo\\file", &err));
    EXPECT_EQ(FILE_E_NOENT, err);
}

TEST_F(FileLayerTest, FolderAndNameOperations)
{
    uint32_t err = 0;
    EXPECT_EQ(1, Kl_mkdir("C:\\m", &err));
    EXPECT_EQ(0, Kl_mkdir("C:\\m", &err));
    EXPECT_EQ(FILE_E_EXIST, err);
    Write(OnC("m/a"), "A");
    Write(OnC("m/b"), "B");
    // A rename onto an existing name fails with FILE_E_ACCES and leaves b's content as it was. A
    // rename to a free name moves the file.
    EXPECT_EQ(0, Kl_rename("C:\\m\\a", "C:\\m\\b", &err));  // never replaces
    EXPECT_EQ(FILE_E_ACCES, err);
    EXPECT_EQ("B", Read(OnC("m/b")));
    EXPECT_EQ(1, Kl_rename("C:\\m\\a", "C:\\m\\c", &err));
    EXPECT_EQ("A", Read(OnC("m/c")));
    // rmdir of a non-empty folder fails, and so does remove of a folder. Removing a file already
    // gone gives FILE_E_NOENT. Once the folder is empty, rmdir deletes it.
    EXPECT_EQ(0, Kl_rmdir("C:\\m", &err));  // not empty
    EXPECT_EQ(0, Kl_remove("C:\\m", &err));  // a folder is no file
    EXPECT_EQ(FILE_E_ACCES, err);
    EXPECT_EQ(1, Kl_remove("C:\\m\\b", &err));
    EXPECT_EQ(1, Kl_remove("C:\\m\\c", &err));
    EXPECT_EQ(0, Kl_remove("C:\\m\\c", &err));
    EXPECT_EQ(FILE_E_NOENT, err);
    EXPECT_EQ(1, Kl_rmdir("C:\\m", &err));
    EXPECT_FALSE(std::filesystem::exists(OnC("m")));
}

TEST_F(FileLayerTest, DotDotStaysOnTheDrive)
{
    Write(root_ / "outside.txt", "secret");
    uint32_t err = 0;
    // '..' cannot climb above C's root, so C:\..\outside.txt names C:\outside.txt inside the
    // drive. Open and remove therefore never reach root_/outside.txt.
    EXPECT_EQ(nullptr, Kl_fopen("C:\\..\\outside.txt", "r", &err));
    EXPECT_EQ(FILE_E_NOENT, err);
    EXPECT_EQ(0, Kl_remove("C:\\..\\..\\outside.txt", &err));
    EXPECT_TRUE(std::filesystem::exists(root_ / "outside.txt"));
}

TEST_F(FileLayerTest, NullStreamIsRefused)
{
    uint32_t err = 0;
    char buf[1];
    // A null stream gives FILE_E_BADF for a read, and Kl_fclose returns 0 for it.
    EXPECT_EQ(0u, Kl_fread(buf, 1, 1, nullptr, &err));
    EXPECT_EQ(FILE_E_BADF, err);
    EXPECT_EQ(0, Kl_fclose(nullptr, &err));
    // The lock was given back each time.
    FILE* f = Kl_fopen("C:\\n.txt", "w", &err);
    ASSERT_NE(nullptr, f);
    Kl_fclose(f, &err);
}
