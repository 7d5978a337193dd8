// Number texts read as a 32-bit C library reads them, and reference lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zep/ItemText.h"

namespace {

// One row: the text, the base, and what a 32-bit strtol and strtoul would return for it.
struct NumberCase {
    const char* text;
    int base;
    int32_t asSigned;     // strtol with a 32-bit long
    uint32_t asUnsigned;  // strtoul with a 32-bit unsigned long
};

// A null text reads as 0. Unsigned reads of a negative number negate modulo 2^32, e.g.
// "-2147483649" gives 4294967296 - 2147483649 = 2147483647. Once the magnitude exceeds 32 bits
// they clamp to 4294967295, while signed reads clamp to INT32_MAX or INT32_MIN.
const NumberCase kNumbers[] = {
    {nullptr, 10, 0, 0u},
    {"", 10, 0, 0u},
    {"abc", 10, 0, 0u},
    {"12abc", 10, 12, 12u},
    {" \t\n-12", 10, -12, 4294967284u},
    {"+7", 10, 7, 7u},
    {"- 5", 10, 0, 0u},
    {"+-5", 10, 0, 0u},
    {"-0", 10, 0, 0u},
    // the bounds
    {"2147483647", 10, INT32_MAX, 2147483647u},
    {"2147483648", 10, INT32_MAX, 2147483648u},
    {"-2147483648", 10, INT32_MIN, 2147483648u},
    {"-2147483649", 10, INT32_MIN, 2147483647u},
    {"4294967295", 10, INT32_MAX, 4294967295u},
    {"4294967296", 10, INT32_MAX, 4294967295u},
    {"4294967297", 10, INT32_MAX, 4294967295u},
    {"-4294967295", 10, INT32_MIN, 1u},
    {"-4294967296", 10, INT32_MIN, 4294967295u},
    {"99999999999", 10, INT32_MAX, 4294967295u},
    {"99999999999999999999", 10, INT32_MAX, 4294967295u},
    {"-99999999999999999999", 10, INT32_MIN, 4294967295u},
    {"000000000000000000000000000042", 10, 42, 42u},
    // bases
    {"0x1A", 10, 0, 0u},
    {"0x1A", 16, 26, 26u},
    {"0X1a", 0, 26, 26u},
    {"1A", 16, 26, 26u},
    {"-0x10", 16, -16, 4294967280u},
    {"0xg", 16, 0, 0u},
    {"ffffffff", 16, INT32_MAX, 4294967295u},
    {"7fffffff", 16, INT32_MAX, 2147483647u},
    {"1FFFFFFFF", 16, INT32_MAX, 4294967295u},
    {"010", 0, 8, 8u},
    {"010", 10, 10, 10u},
    {"089", 0, 0, 0u},
};

}  // namespace

TEST(ItemText, NumbersReadAsA32BitLibraryReadsThem)
{
    // Every row is checked with both readers, and the text and base appear in any failure trace.
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " base " + std::to_string(c.base));
        EXPECT_EQ(c.asSigned, zep::ItemInt(c.text, c.base));
        EXPECT_EQ(c.asUnsigned, zep::ItemUnsigned(c.text, c.base));
    }
}

TEST(ItemText, ReferenceListsTakeIdsUpToTheFirstThatIsNone)
{
    // Each case gives the list text, the ids passed to the callback in order, and the text
    // returned for the id where the walk stopped, empty if it read to the end.
    const struct {
        const char* list;
        std::vector<int32_t> taken;
        const char* refused;
    } cases[] = {
        {"", {}, ""},
        {"5\t7\t9", {5, 7, 9}, ""},
        {"\t8\t\t010\t", {8, 10}, ""},
        {"5\t-7\t9", {5}, "-7"},
        {"1\t12345678901\t2", {1}, "12345678901"},
        {"2147483648\t9999999999", {INT32_MAX, INT32_MAX}, ""},
        {" 3", {3}, ""},
    };
    // Ids are tab-separated and empty fields are skipped. The walk stops at a negative id or at
    // the 11-digit one, while 10-digit ids above INT32_MAX are taken as INT32_MAX.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<int32_t> taken;
        const std::string_view refused = zep::WalkRefList(c.list, [&](int32_t id) { taken.push_back(id); });
        EXPECT_EQ(c.taken, taken);
        EXPECT_EQ(c.refused, refused);
    }
}
