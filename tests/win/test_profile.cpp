/*
 * Tests the INI readers GetPrivateProfileStringA, GetProfileString and GetPrivateProfileIntA. The
 * fixture file has CRLF and LF lines, a repeated section, comments, quotes and padding.
 * ProfileTest writes it under the drive root on each SetUp and names it by a Windows path in
 * another case, so every lookup also goes through path mapping.
 */
#include "TempRoot.h"

#include <cstring>

namespace {

class ProfileTest : public TempRoot {
protected:
    void SetUp() override
    {
        TempRoot::SetUp();
        // The second [General] adds Late but does not replace Name, and "[ Ports ]" is found as
        // "Ports".
        Write("c/KeloMarvo/Ini/Test.ini",
              "; leading comment\r\n"
              "[General]\r\n"
              "  Name = Station 7 \t\r\n"
              "Quoted=\"  padded  \"\r\n"
              "Single='x'\r\n"
              "Lone=\"half\r\n"
              "Empty=\r\n"
              "#Hidden=1\r\n"
              ";Hidden2=1\r\n"
              "Equals=a=b\r\n"
              "Number=42abc\r\n"
              "Negative= -17\r\n"
              "Plus=+5\r\n"
              "Word=abc\r\n"
              "[ Ports ]\n"
              "COM=3\n"
              "Name=ports\n"
              "[General]\n"
              "Name=second\n"
              "Late=found\n");
    }
    // Differs in case from the written file name, which mapping must resolve.
    const char* kFile = "C:\\KeloMarvo\\Ini\\test.INI";
};

TEST_F(ProfileTest, ReadsValues)
{
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* want;
    };
    const Case cases[] = {
        {"General", "Name", "d", "Station 7"},
        {"GENERAL", "name", "d", "Station 7"},
        {"General", "Quoted", "d", "  padded  "},
        {"General", "Single", "d", "x"},
        {"General", "Lone", "d", "\"half"},
        {"General", "Empty", "d", ""},
        {"General", "Hidden", "d", "d"},
        {"General", "#Hidden", "d", "d"},
        {"General", "Hidden2", "d", "d"},
        {"General", "Equals", "d", "a=b"},
        {"ports", "com", "d", "3"},
        {"Ports", "Name", "d", "ports"},
        {"General", "Late", "d", "found"},
        {"General", "COM", "def  ", "def"},
        {"Missing", "Name", "fallback", "fallback"},
        {"General", "Missing", nullptr, ""},
    };
    for (const Case& c : cases) {
        char buf[64];
        // Filling with 'X' shows whether a terminator was written.
        std::memset(buf, 'X', sizeof buf);
        uint32_t n = win::GetPrivateProfileStringA(c.section, c.key, c.def, buf, sizeof buf, kFile);
        EXPECT_STREQ(buf, c.want) << c.section << "/" << c.key;
        // The answer is the length copied, without the terminator.
        EXPECT_EQ(n, std::strlen(c.want)) << c.section << "/" << c.key;
    }
    EXPECT_EQ(win::GetProfileString("general", "NAME", "d", kFile), "Station 7");
    // Trailing whitespace of the default is trimmed, as in the "def  " case.
    EXPECT_EQ(win::GetProfileString("General", "None", "d \t", kFile), "d");
}

TEST_F(ProfileTest, CutsToBufferSize)
{
    struct Case {
        uint32_t size;
        const char* want;
    };
    // With size N at most N-1 characters and a zero are written: size 9 gives the 8 characters
    // "Station ", and size 1 only the zero.
    const Case cases[] = {{1, ""}, {2, "S"}, {9, "Station "}, {10, "Station 7"}, {11, "Station 7"}};
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, 'X', sizeof buf);
        uint32_t n = win::GetPrivateProfileStringA("General", "Name", "", buf, c.size, kFile);
        EXPECT_EQ(n, std::strlen(c.want)) << c.size;
        EXPECT_STREQ(buf, c.want) << c.size;
        // buf[size] is the first byte outside the given size and must stay 'X'.
        EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer, size " << c.size;
    }
    char buf[4] = {'X', 'X', 'X', 'X'};
    // Size 0 writes nothing at all, not even a terminator.
    EXPECT_EQ(win::GetPrivateProfileStringA("General", "Name", "", buf, 0, kFile), 0u);
    EXPECT_EQ(buf[0], 'X');
}

TEST_F(ProfileTest, MissingFileGivesDefault)
{
    char buf[16];
    EXPECT_EQ(win::GetPrivateProfileStringA("General", "Name", "dflt", buf, sizeof buf,
                                            "C:\\KeloMarvo\\Ini\\none.ini"),
              4u);
    EXPECT_STREQ(buf, "dflt");
    EXPECT_EQ(win::GetPrivateProfileIntA("General", "Number", 9, "C:\\none.ini"), 9);
}

TEST_F(ProfileTest, SkipsByteOrderMark)
{
    // The three bytes before "[Top]" are a UTF-8 byte order mark and must not become part of the
    // section line.
    Write("c/bom.ini", "\xEF\xBB\xBF[Top]\nKey=v\n");
    EXPECT_EQ(win::GetProfileString("Top", "Key", "d", "C:\\bom.ini"), "v");
}

TEST_F(ProfileTest, ReadsIntegers)
{
    struct Case {
        const char* key;
        int want;
    };
    const Case cases[] = {
        {"Number", 42}, {"Negative", -17}, {"Plus", 5}, {"Word", -1}, {"Empty", -1}, {"None", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::GetPrivateProfileIntA("General", c.key, -1, kFile), c.want) << c.key;
}

}  // namespace
