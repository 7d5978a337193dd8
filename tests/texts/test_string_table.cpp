// The checker's own string table: texts by number, absent numbers, copying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "StringTable.h"

// Each id is compared byte for byte with the lookup, so stored leading spaces, doubled percent
// signs, embedded line feeds and escaped quotes must come back exactly as written.
TEST(StringTable, TextsAsStored)
{
    // One expected entry: the table number and the complete text stored under it, with the raw
    // byte escapes kept as they are.
    struct Case {
        unsigned id;
        const char* text;
    } cases[] = {
        {1, "Job name   : "},
        {12, "Null"},
        {13, "Top"},
        {14, "Bottom"},
        {32, "Root"},
        {43, "Local PC processing erro"},
        {445, "        A fiducial mark for a board other than Board No. 0 is referencing a fiducial\n"
              "mark that is not on Board No. 0."},
        {515, "                    Permissible range : 1 to 20 or 101 or 305. None : 0, W73 : 1, W59 : 2, W56 : 3, "
              "W57 : 4, \xEF\xBC\xB1" "56 : 5, KQ : 6, W73R : 7, W53 : 8, W73WR : 9, Y56 : 10, "},
        {572, "                    Permissible range : 0.0 to 10.0%%"},
        {1373, "            Set to \"0.0mm\" if the setting is NULL. \n"},
        {1757, "                Permissible range : 1 to 100%%."},
        {2780, "    The satellite DLL %s is abnormal, proceeding in English.(DLLPath=%s)"},
        {2784, "    ZEP data checker currently in use."},
        {3434, " "},
        {3688, "        Module %d : %6.2f"},
        {3711, "K7Paired Line Mixed K4 Module"},
        {5317, "                    Not used package direction parts.\"Paper\"and\"Emboss\""},
        {5356, "null"},
        {5820, "\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80"
               "      Cannot specify a setting other than \"None\" for [Stage Type]."},
        {6925, "                VisionType\xE3\x80\x80\xEF\xBC\x9A %s"},
        {7201, "                Permissible range : 0.2 to 2.5mm"},
    };
    // The ASSERT stops at the first absent id before the comparison, because comparing a
    // std::string with a null const char* has undefined behaviour.
    for (const Case& c : cases) {
        const char* text = zep::TextLookup(c.id);
        ASSERT_NE(nullptr, text) << c.id;
        EXPECT_EQ(std::string(c.text), text) << c.id;
    }
}

// The absent list must be non-empty and must hold 549 but not 550. Each listed id looks up as
// null, and TextCopy answers 0 while still writing an empty string.
TEST(StringTable, AbsentNumbersAreMissing)
{
    ASSERT_FALSE(zep::TextsDeclaredAbsent().empty());
    EXPECT_TRUE(zep::TextDeclaredAbsent(549));
    EXPECT_FALSE(zep::TextDeclaredAbsent(550));
    for (unsigned id : zep::TextsDeclaredAbsent()) {
        EXPECT_EQ(nullptr, zep::TextLookup(id)) << id;
        // The buffer is pre-filled with seven 'x' characters, so the empty-string check passes
        // only if TextCopy writes the terminator at buf[0].
        char buf[8] = "xxxxxxx";
        EXPECT_EQ(0, zep::TextCopy(id, buf, sizeof buf)) << id;
        EXPECT_STREQ("", buf) << id;
    }
    // 0 lies below the lowest allowed number and 7202 is one above the highest bound checked in
    // NumbersAscendWithinRange.
    EXPECT_EQ(nullptr, zep::TextLookup(0));
    EXPECT_EQ(nullptr, zep::TextLookup(7202));
}

TEST(StringTable, NumbersAscendWithinRange)
{
    unsigned count = 0;
    // TextNumbers returns the array and writes its length through the pointer; a count of 0 would
    // skip every check, so the count is asserted first.
    const unsigned* numbers = zep::TextNumbers(&count);
    ASSERT_NE(0u, count);
    // Starting previous at 0 makes the strictly-greater check also reject a first number of 0.
    unsigned previous = 0;
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_GE(numbers[i], 1u);
        EXPECT_LE(numbers[i], 7201u);
        EXPECT_GT(numbers[i], previous) << "after " << previous;
        previous = numbers[i];
        const char* text = zep::TextLookup(numbers[i]);
        ASSERT_NE(nullptr, text) << numbers[i];
        // Texts may hold bare line feeds, as ids 445 and 1373 do, but never a carriage return.
        EXPECT_EQ(nullptr, std::strchr(text, '\r')) << numbers[i];
    }
}

// TextCopy returns the number of characters copied, not counting the terminator, and always
// terminates when size is at least 1. For example, "Bottom" (6 characters) with size 6 keeps 5
// characters plus the terminator; with size 1 only the terminator fits.
TEST(StringTable, CopyCutsToTheBuffer)
{
    struct Case {
        unsigned id;
        int size;
        int copied;
        const char* expected;
    } cases[] = {
        {14, 7, 6, "Bottom"},    // exactly fits
        {14, 64, 6, "Bottom"},
        {14, 6, 5, "Botto"},     // one short: last character gives way to the terminator
        {14, 1, 0, ""},
        {1, 5, 4, "Job "},
        {549, 16, 0, ""},        // absent
    };
    for (const Case& c : cases) {
        char buf[64];
        // All 64 bytes are set to 'x', so a missing terminator would let the string check run into
        // the x's and fail.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(c.copied, zep::TextCopy(c.id, buf, c.size)) << c.id << "/" << c.size;
        EXPECT_STREQ(c.expected, buf) << c.id << "/" << c.size;
    }
    // With size 0 nothing may be written, not even a terminator, so "abc" must survive unchanged.
    char untouched[4] = "abc";
    EXPECT_EQ(0, zep::TextCopy(14, untouched, 0));
    EXPECT_STREQ("abc", untouched);
    // A null destination with a non-zero size answers 0.
    EXPECT_EQ(0, zep::TextCopy(14, nullptr, 8));
}

// The file as written: a header of '#' lines, then "number<TAB>text" lines with
// ascending numbers, no leading zeros, no control characters, valid UTF-8.
TEST(StringTable, FileAsWritten)
{
    // The raw table file is returned as one view and walked line by line.
    const std::string_view file = zep::TextTableSource();
    ASSERT_FALSE(file.empty());
    // A final line feed guarantees that find('\n', at) never returns npos inside the loop, so eol
    // - at is a real length and at moves past each line.
    ASSERT_EQ('\n', file.back()) << "the last line ends with a line feed";
    size_t at = 0;
    int lineNo = 0;
    unsigned previous = 0;
    bool inHeader = true;
    while (at < file.size()) {
        const size_t eol = file.find('\n', at);
        const std::string_view line = file.substr(at, eol - at);
        at = eol + 1;
        ++lineNo;
        // Failure messages carry the line number and at most the first 40 characters of the line.
        const std::string where = "line " + std::to_string(lineNo) + ": " + std::string(line.substr(0, 40));
        // '#' lines count as header only before the first data line. After that, a '#' line or an
        // empty line is parsed as data and fails the tab or digit checks.
        if (inHeader && !line.empty() && line[0] == '#') continue;
        inHeader = false;
        const size_t tab = line.find('\t');
        ASSERT_NE(std::string_view::npos, tab) << where;
        // A tab at position 0 means an empty number. The leading-'0' check below rejects leading
        // zeros, and with them the number 0.
        ASSERT_GT(tab, 0u) << where;
        ASSERT_NE('0', line[0]) << where;
        unsigned n = 0;
        // Decimal accumulation, for example "572" becomes 5, then 57, then 572; any non-digit
        // before the tab fails the line.
        for (char c : line.substr(0, tab)) {
            ASSERT_TRUE(c >= '0' && c <= '9') << where;
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        EXPECT_GT(n, previous) << where;
        previous = n;
        // A number present in the file must not also be in the declared-absent list, which ties
        // the file and the list together.
        EXPECT_FALSE(zep::TextDeclaredAbsent(n)) << where << " is declared absent";
        const std::string_view text = line.substr(tab + 1);
        size_t i = 0;
        while (i < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Bytes below 0x20, including tab and carriage return, and 0x7F are rejected, so a
            // text cannot hold a second tab.
            ASSERT_FALSE(c < 0x20 || c == 0x7F) << where << " control character at " << i;
            // The sequence length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2,
            // 1110xxxx gives 3, 11110xxx gives 4. A continuation byte or 0xF8 and above gives 0
            // and is rejected. For example, 0xC5 & 0xE0 equals 0xC0, so the length is 2.
            size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
            // i + len must not pass the text end, which rejects a multibyte sequence cut off by
            // the line end.
            ASSERT_TRUE(len != 0 && i + len <= text.size()) << where << " bad UTF-8 at " << i;
            for (size_t k = 1; k < len; ++k)
                ASSERT_EQ(0x80, static_cast<unsigned char>(text[i + k]) & 0xC0) << where << " bad UTF-8 at " << i;
            i += len;
        }
    }
}
