// Point arrangement tests: the numbered steps' cases, exact comparisons.
#include "PointArrangement.h"

#include <gtest/gtest.h>

namespace {

MarkPointSet Points(std::initializer_list<std::pair<double, double>> pts)
{
    MarkPointSet set;
    int i = 0;
    for (const auto& [x, y] : pts) {
        set.X[i] = x;
        set.Y[i] = y;
        ++i;
    }
    return set;
}

}  // namespace

TEST(PointArrangement, TwoPointsSame)
{
    EXPECT_EQ(2, ChkTwoPointsSame(Points({{1.5, 2.5}, {1.5, 2.5}})));
    EXPECT_EQ(0, ChkTwoPointsSame(Points({{1.5, 2.5}, {1.5, 2.6}})));  // equal x, other y
    EXPECT_EQ(0, ChkTwoPointsSame(Points({{1.5, 2.5}, {1.6, 2.5}})));
}

TEST(PointArrangement, ThreePointsOnLine)
{
    EXPECT_EQ(3, ChkThreePointsOnLine(Points({{0, 0}, {10, 10}, {20, 20}})));
    EXPECT_EQ(0, ChkThreePointsOnLine(Points({{0, 0}, {10, 10}, {20, 21}})));
    // Vertical line.
    EXPECT_EQ(3, ChkThreePointsOnLine(Points({{5, 0}, {5, 10}, {5, 20}})));
    EXPECT_EQ(0, ChkThreePointsOnLine(Points({{5, 0}, {5, 10}, {6, 20}})));
    // Horizontal line.
    EXPECT_EQ(3, ChkThreePointsOnLine(Points({{0, 0}, {10, 0}, {20, 0}})));
    EXPECT_EQ(0, ChkThreePointsOnLine(Points({{0, 0}, {10, 0}, {20, 1}})));
}

TEST(PointArrangement, ThreePointsCoincidingFirstPair)
{
    // Points 0 and 1 coincide: step 1 when x2 = x0, else step 2 decides by y.
    EXPECT_EQ(3, ChkThreePointsOnLine(Points({{1, 1}, {1, 1}, {1, 7}})));
    EXPECT_EQ(3, ChkThreePointsOnLine(Points({{1, 1}, {1, 1}, {9, 1}})));
    EXPECT_EQ(0, ChkThreePointsOnLine(Points({{1, 1}, {1, 1}, {9, 7}})));
}

TEST(PointArrangement, ThreePointsExactComparison)
{
    // 0.1 steps are not exact in binary: the quotient form decides exactly.
    const MarkPointSet p = Points({{0, 0}, {0.1, 0.3}, {0.7, 2.1}});
    const double lhs = 2.1 - 0.0;
    const double rhs = (0.3 - 0.0) / (0.1 - 0.0) * (0.7 - 0.0);
    EXPECT_EQ(lhs == rhs ? 3 : 0, ChkThreePointsOnLine(p));
}

TEST(PointArrangement, FourPointsCoincidingCoordinates)
{
    // x0 = x3 gives 2 even off a line; four points on a vertical line give 2.
    EXPECT_EQ(2, ChkFourPointsOnLine(Points({{1, 0}, {5, 7}, {9, 3}, {1, 100}})));
    EXPECT_EQ(2, ChkFourPointsOnLine(Points({{5, 0}, {5, 10}, {5, 20}, {5, 30}})));
    EXPECT_EQ(2, ChkFourPointsOnLine(Points({{0, 0}, {4, 1}, {4, 2}, {7, 3}})));   // x1 = x2
    EXPECT_EQ(2, ChkFourPointsOnLine(Points({{0, 1}, {4, 1}, {5, 2}, {7, 3}})));   // y0 = y1
    EXPECT_EQ(2, ChkFourPointsOnLine(Points({{0, 1}, {4, 2}, {5, 3}, {7, 3}})));   // y2 = y3
    // A horizontal line: y0 = y1 decides first.
    EXPECT_EQ(2, ChkFourPointsOnLine(Points({{0, 0}, {10, 0}, {20, 0}, {30, 0}})));
}

TEST(PointArrangement, FourPointsOnLine)
{
    EXPECT_EQ(3, ChkFourPointsOnLine(Points({{0, 0}, {10, 10}, {20, 20}, {30, 30}})));
    EXPECT_EQ(0, ChkFourPointsOnLine(Points({{0, 0}, {10, 10}, {20, 20}, {30, 31}})));
    EXPECT_EQ(0, ChkFourPointsOnLine(Points({{0, 0}, {10, 10}, {20, 21}, {30, 30}})));
    // A corner arrangement of four marks is usable.
    EXPECT_EQ(0, ChkFourPointsOnLine(Points({{0, 0}, {100, 5}, {95, 80}, {3, 75}})));
}

TEST(PointArrangement, FourPointsVerticalFirstPair)
{
    // x1 = x0 (with x0 != x3, x1 != x2 and no equal y pair): step 2 gives 0.
    EXPECT_EQ(0, ChkFourPointsOnLine(Points({{3, 0}, {3, 10}, {20, 20}, {30, 30}})));
}

TEST(PointArrangement, FourPointsDivisionByZeroComparesUnequal)
{
    // Point 2 on point 0: the first two tests hold, the third divides 0 by 0
    // and cannot hold.
    EXPECT_EQ(0, ChkFourPointsOnLine(Points({{0, 0}, {10, 10}, {0, 0}, {30, 30}})));
}
