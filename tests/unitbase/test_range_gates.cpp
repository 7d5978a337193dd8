// Range comparisons and the range gates of the data units.
#include <gtest/gtest.h>

#include <functional>

#include "BUnitProdProg.h"
#include "CUnitControlDataCheck.h"
#include "CheckerReset.h"
#include "RangeCompare.h"

namespace {

// Every gate test starts and ends from a reset checker, so globals set by one test do not reach
// the next.
class RangeGateTest : public ::testing::Test {
protected:
    void SetUp() override { ZepCheckerReset(); }
    void TearDown() override { ZepCheckerReset(); }
};

}  // namespace

TEST(RangeCompareTest, WholeNumbersByMode)
{
    // Results: 0 inside, 2 above, 3 below. Mode 0 closes both ends, mode 1 opens both, mode 2
    // opens only the maximum, mode 3 only the minimum. For example, 9 in [5,9] is 0 in mode 0 but
    // 2 in mode 2.
    struct {
        int32_t v, min, max;
        int mode, result;
    } const cases[] = {
        {5, 5, 9, 0, 0}, {9, 5, 9, 0, 0}, {10, 5, 9, 0, 2}, {4, 5, 9, 0, 3},
        {5, 5, 9, 1, 3}, {9, 5, 9, 1, 2}, {6, 5, 9, 1, 0},
        {5, 5, 9, 2, 0}, {9, 5, 9, 2, 2},
        {5, 5, 9, 3, 3}, {9, 5, 9, 3, 0},
        {100, 5, 9, 4, 0}, {100, 5, 9, -1, 0},  // unknown mode
        {7, 9, 5, 0, 2},                        // min > max: the upper bound is tested first
    };
    // All values fit in int8_t, since the largest is 100, so the short and char variants must give
    // identical results.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " [" << c.min << "," << c.max << "] mode " << c.mode);
        EXPECT_EQ(c.result, CmpRangeInt(c.v, c.min, c.max, c.mode));
        EXPECT_EQ(c.result, CmpRangeShort(static_cast<int16_t>(c.v), static_cast<int16_t>(c.min),
                                          static_cast<int16_t>(c.max), c.mode));
        EXPECT_EQ(c.result, CmpRangeChar(static_cast<int8_t>(c.v), static_cast<int8_t>(c.min),
                                         static_cast<int8_t>(c.max), c.mode));
    }
    // Unsigned compares stay unsigned; signed ones stay signed.
    EXPECT_EQ(2, CmpRangeUInt(0xFFFFFFFFu, 0, 10, 0));
    EXPECT_EQ(2, CmpRangeUShort(0xFFFF, 0, 10, 0));
    EXPECT_EQ(3, CmpRangeShort(-1, 0, 10, 0));
    EXPECT_EQ(3, CmpRangeChar(-128, -127, 127, 0));
}

TEST(RangeCompareTest, DoublesWithTolerance)
{
    // A closed bound tolerates a small overshoot, and an open bound rejects values that close to
    // it. The cases place the tolerance between 0.00001 and 0.00002, for example 1.000005 is
    // inside [0,1] in mode 0 while 1.00002 is above.
    struct {
        double v, min, max;
        int mode, result;
    } const cases[] = {
        {1.000005, 0, 1, 0, 0}, {1.000005, 0, 1, 1, 2}, {1.00002, 0, 1, 0, 2},
        {-0.000005, 0, 1, 0, 0}, {-0.00002, 0, 1, 0, 3}, {0.000005, 0, 1, 1, 3},
        {0.99999, 0, 1, 2, 2},  // within the tolerance of an open maximum: outside
        {0.99998, 0, 1, 2, 0}, {-0.000005, 0, 1, 2, 0},
        {0.000005, 0, 1, 3, 3}, {1.000005, 0, 1, 3, 0},
        {50, 0, 1, 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " mode " << c.mode);
        EXPECT_EQ(c.result, CmpRangeDouble(c.v, c.min, c.max, c.mode));
    }
}

TEST(RangeCompareTest, TextLengthsAndLists)
{
    // A length below the minimum gives 3 and above the maximum gives 2; a null text counts as
    // below.
    EXPECT_EQ(3, CmpStrLen("", 1, 10));
    EXPECT_EQ(0, CmpStrLen("a", 1, 1));
    EXPECT_EQ(2, CmpStrLen("abc", 1, 2));
    EXPECT_EQ(3, CmpStrLen(nullptr, 1, 2));

    const int16_t list[] = {1, 5, 9};
    // List misses give 4. Only the first count entries are searched, and a count of 0 finds
    // nothing.
    EXPECT_EQ(0, CmpShortList(9, list, 3));
    EXPECT_EQ(4, CmpShortList(9, list, 2));  // only the first count entries
    EXPECT_EQ(4, CmpShortList(2, list, 3));
    EXPECT_EQ(4, CmpShortList(1, list, 0));

    const char* const names[] = {"Yes", "No", nullptr};
    // Names match whole and ignore case; the list ends at nullptr, and a null list matches
    // nothing.
    EXPECT_EQ(0, CmpStrList("yes", names));
    EXPECT_EQ(0, CmpStrList("NO", names));
    EXPECT_EQ(4, CmpStrList("Ye", names));
    EXPECT_EQ(4, CmpStrList("", names));
    EXPECT_EQ(4, CmpStrList("Yes", nullptr));
}

TEST_F(RangeGateTest, GatesCompareUnlessRangeChecksAreIgnored)
{
    const int16_t shorts[] = {1, 2};
    const char* const texts[] = {"A", nullptr};
    // Each gate called on a value outside its range, with what it answers.
    struct Gate {
        const char* name;
        std::function<void(int*)> call;
        int outside;
    } const gates[] = {
        {"Short", [](int* r) { BUnitProdProg::CheckRangeShort(-5, 0, 10, 0, r); }, 3},
        {"UShort", [](int* r) { BUnitProdProg::CheckRangeUShort(11, 0, 10, 0, r); }, 2},
        {"Int", [](int* r) { BUnitProdProg::CheckRangeInt(5, 5, 9, 1, r); }, 3},
        {"UInt", [](int* r) { BUnitProdProg::CheckRangeUInt(0xFFFFFFFFu, 0, 1, 0, r); }, 2},
        {"Double", [](int* r) { BUnitProdProg::CheckRangeDouble(1e9, 0, 1, 0, r); }, 2},
        {"ShortList", [&](int* r) { BUnitProdProg::CheckInShortList(3, shorts, 2, r); }, 4},
        {"StrLen", [](int* r) { BUnitProdProg::CheckStrLen("", 1, 8, r); }, 3},
        {"StrList", [&](int* r) { BUnitProdProg::CheckInStrList("B", texts, r); }, 4},
    };
    // With IgnoreRangeCheck set every gate writes 0; with it clear each writes its compare result.
    for (int ignore : {0, 1}) {
        IgnoreRangeCheck = ignore;
        for (const Gate& g : gates) {
            int result = -1;
            g.call(&result);
            EXPECT_EQ(ignore ? 0 : g.outside, result) << g.name << " ignore " << ignore;
            g.call(nullptr);  // no result: nothing written, nothing read
        }
    }
    // The global is restored before the final check so the in-range double is judged by a real
    // compare, giving 0.
    IgnoreRangeCheck = 0;
    int result = -1;
    BUnitProdProg::CheckRangeDouble(0.5, 0, 1, 0, &result);
    EXPECT_EQ(0, result);
}
