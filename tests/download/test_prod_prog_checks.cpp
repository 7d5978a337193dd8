// Checks the production program carries itself: the part-size rules of the
// parts camera as rows.
#include <gtest/gtest.h>

#include <string>

#include "PartSizeRules.h"

namespace {

partsize::Query Q(int append, int type, int paired, int camera, int head, int revision, uint32_t x, uint32_t y,
                  double pin = 0)
{
    partsize::Query q;
    q.append = append, q.moduleType = type, q.paired = paired, q.camera = camera, q.head = head;
    q.revision = revision, q.longSide = x > y ? x : y, q.shortSide = x > y ? y : x, q.pinLength = pin;
    return q;
}

TEST(PartSizeRules, FirstMatchingRowDecides)
{
    struct Case {
        partsize::Query q;
        int fits;
        const char* trace;
        bool delegated;
    } cases[] = {
        // unpaired K4, appended camera, high resolution, revision 2
        {Q(1, 1, 0, 3, 4, 2, 50000, 40000), 0, "Too Big Parts [K4-8/9] H", false},
        {Q(1, 1, 0, 3, 4, 2, 20000, 6000), 1, nullptr, false},
        {Q(1, 1, 0, 3, 4, 1, 16000, 7001), 0, "Too Big Parts [K4-5] H", false},
        {Q(1, 2, 0, 3, 8, 2, 10001, 1000), 0, "Too Big Parts [K7 W53_HiRes]", false},
        {Q(1, 1, 0, 3, 10, 2, 10001, 1000), 0, "Too Big Parts [K4 Q/Y56_HiRes]", false},
        {Q(1, 1, 0, 3, 4, 2, 57001, 1000), 0, "Too Big Parts [K4 L_Over] H", false},
        {Q(1, 1, 0, 3, 4, 2, 5000, 5000, 0.5), 0, "Too PinLength [Not K4 HiRes]", false},
        // no appended camera
        {Q(0, 1, 0, 1, 4, 2, 35001, 1000), 0, "Too Big Parts [Not AppendV S]", false},
        {Q(0, 1, 0, 0, 4, 2, 45000, 38000), 1, nullptr, false},
        {Q(0, 1, 0, 9, 4, 2, 45000, 38001), 0, "Too Big Parts [Not AppendV N]", false},
        {Q(0, 1, 0, 3, 4, 2, 45000, 38001), 1, nullptr, true},
        // camera 5: standard on the standard heads, wide otherwise
        {Q(0, 1, 0, 5, 4, 2, 46000, 1000), 0, "Too Big Parts [Not AppendV N]", false},
        {Q(0, 1, 0, 5, 1, 2, 74001, 1000), 0, "Too Big Parts [Not Wide]", false},
        {Q(1, 1, 0, 8, 1, 2, 9001, 1000), 0, "Too Big Parts [Not ET69]", false},
        // paired K4
        {Q(1, 1, 1, 3, 4, 2, 9000, 9000, 0.1), 0, "Too PinLength [Not K4+Pair H]", false},
        {Q(1, 1, 1, 3, 4, 2, 10001, 9000), 0, "Too Big Parts [K4+Pair H]", false},
        // ET61 and ET62
        {Q(1, 1, 0, 6, 4, 2, 150001, 1000), 0, "Too Big Parts 1 [K4] ET61", false},
        {Q(1, 1, 0, 10, 4, 2, 75000, 33000), 0, "Too Big Parts 2 [K4] ET61", false},
        {Q(1, 2, 0, 7, 8, 2, 28001, 1000), 0, "Too Big Parts [K4 W53_ET62]", false},
        {Q(1, 2, 0, 11, 4, 2, 49000, 28001), 0, "Too Big Parts [K4] ET62", false},
        {Q(1, 2, 0, 11, 4, 2, 121500, 28000), 1, nullptr, false},
        // K7: the wide gantry heads before the standard camera
        {Q(1, 2, 0, 0, 20, 2, 100001, 1000), 0, "Too Big Parts [WG]", false},
        {Q(1, 2, 0, 0, 4, 2, 180000, 32000), 1, nullptr, false},
        {Q(1, 2, 0, 0, 4, 2, 75000, 32001), 0, "Too Big Parts [K7]", false},
    };
    for (const Case& c : cases) {
        const partsize::Verdict v = partsize::Evaluate(c.q);
        const std::string at = std::to_string(c.q.longSide) + "x" + std::to_string(c.q.shortSide) + " camera " +
                               std::to_string(c.q.camera);
        EXPECT_EQ(c.fits, v.fits) << at;
        EXPECT_EQ(c.delegated, v.delegated) << at;
        EXPECT_STREQ(c.trace, v.trace) << at;
    }
}

TEST(PartSizeRules, EveryRowIsReachableAndNamed)
{
    for (int i = 0; i < partsize::kRowCount; ++i) {
        const partsize::Row& r = partsize::kRows[i];
        const bool ownRule = r.limit == partsize::Limit::HRImgDivUS || r.limit == partsize::Limit::HighRes;
        EXPECT_EQ(ownRule, r.text == nullptr) << i;
    }
    for (int i = 0; i < partsize::kHighResRowCount; ++i) {
        EXPECT_NE(nullptr, partsize::kHighResRows[i].textK4);
        EXPECT_NE(nullptr, partsize::kHighResRows[i].textK7);
    }
}

}  // namespace
