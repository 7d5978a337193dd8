/*
 * Checks FormatText and FormatTextTo, which fill a printf-style format from an array of text
 * parameters taken in order, and FmtText and DecText, which turn numbers into text. Expected
 * results come from hand-written cases and, for numbers, from std::snprintf and std::to_string
 * themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "TextFormat.h"

// Every parameter is text, even for numeric conversions: text that does not read as a number is
// placed as a string in the field's width, so "%5d" with "ab" gives "   ab".
TEST(TextFormat, FillsConversionsInOrder)
{
    struct Case {
        const char* format;
        std::vector<const char*> params;
        const char* expected;
    } cases[] = {
        {"    Module %d : %6.2f", {"3", "1.5"}, "    Module 3 :   1.50"},
        {"%s-%s", {"A", "B"}, "A-B"},
        {"100%% %s", {"x"}, "100% x"},
        {"[%5s][%-5s]", {"ab", "cd"}, "[   ab][cd   ]"},
        {"%ld %lu %08X %x", {"-7", "-1", "255", "255"}, "-7 4294967295 000000FF ff"},
        {"%c%c", {"Yes", ""}, "Y"},
        {"%5.3f", {"2"}, "2.000"},
        {"%d apples", {"many"}, "many apples"},         // text in a number field
        {"%5d|", {"ab"}, "   ab|"},
        {"%s and %s", {"one"}, "one and "},             // missing parameter: empty
        {"%s", {nullptr}, ""},
        {"tail %", {}, "tail %"},
        {"%q stays", {"x"}, "%q stays"},
        {"%n %p", {"1", "2"}, "%n %p"},                  // never interpreted
        {"%i|%d|%d", {" +42 ", "-0", "-9223372036854775808"}, "42|0|-9223372036854775808"},
        {"%d|%s", {"99999999999999999999", "z"}, "99999999999999999999|z"},  // out of range: as text
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatText(c.format, c.params.data(), static_cast<int>(c.params.size())))
            << c.format;
}

TEST(TextFormat, CutsToTheBuffer)
{
    // Eight bytes hold seven characters plus the terminator, and the returned count is those
    // seven; a size of 0 writes nothing and returns 0.
    char buf[8];
    const char* p[] = {"abcdefghij"};
    EXPECT_EQ(7u, FormatTextTo(buf, sizeof buf, "%s", p, 1));
    EXPECT_STREQ("abcdefg", buf);
    EXPECT_EQ(0u, FormatTextTo(buf, 0, "%s", p, 1));
}

TEST(TextFormat, AValueIsCutTo511Characters)
{
    const std::string longText(600, 'a');
    const char* p[] = {longText.c_str(), longText.c_str()};
    // The width 3 of "%-3s" does not lengthen the value: each of the two 600-character parameters
    // comes out as 511 characters.
    EXPECT_EQ(std::string(511, 'a') + "|" + std::string(511, 'a'), FormatText("%s|%-3s", p, 2));
}

TEST(TextFormat, HugeWidthDoesNotOverflow)
{
    const char* p[] = {"1"};
    std::string s = FormatText("%999999d", p, 1);  // width is read up to three digits
    EXPECT_LT(s.size(), 2000u);
}

// The number texts of report parameters are what printf makes of them.
TEST(TextFormat, NumberTextsAreWhatPrintfMakes)
{
    // Hand-picked values cover signed zero, rounding boundaries, a subnormal, both infinities and
    // NaN.
    std::vector<double> values = {0.0,    -0.0,   0.0625, 0.0005, 1.0005, 2.5,    -2.5,  0.125,
                                  1e-7,   -1e-7,  123.4565, 999.9995, 1e15,  -1e300, 1e300, 5e-324,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed 7 makes the random values the same on every run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-20000.0, 20000.0);
    for (int i = 0; i < 2000; ++i) values.push_back(std::round(spread(random) * 8000.0) / 8000.0);  // many ties
    for (int i = 0; i < 2000; ++i) values.push_back(spread(random));
    for (const char* format : {"%.1f", "%.2f", "%.3f", "%3.2f", "%4.2f", "%5.2f", "%5.3f", "%6.3f", "%.0f", "%9.1f"})
        for (double v : values) {
            char want[48];
            std::snprintf(want, sizeof want, format, v);
            // ASSERT stops the test at the first mismatch rather than reporting thousands of them.
            ASSERT_EQ(want, FmtText(format, v)) << format << " " << v;
        }
    for (long v : {0L, -1L, 42L, std::numeric_limits<long>::min(), std::numeric_limits<long>::max()})
        EXPECT_EQ(std::to_string(v), DecText(v));
}
