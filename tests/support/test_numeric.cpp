// Numeric helpers: the edge cases at the rounding boundaries and the operation order.
#include "NumericHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

// Halves move away from zero in both signs; values just short of a half move toward zero.
TEST(NumericHelpers, RoundToDigitsHalvesGoAwayFromZero)
{
    EXPECT_EQ(3.0, RoundToDigits(2.5, 0));
    EXPECT_EQ(-3.0, RoundToDigits(-2.5, 0));
    EXPECT_EQ(2.0, RoundToDigits(2.4999, 0));
    EXPECT_EQ(-2.0, RoundToDigits(-2.4999, 0));
    // (1 + 0.234 + 0.001) in double, in the order the helper adds them.
    EXPECT_DOUBLE_EQ(1.235, RoundToDigits(1.23456, 3));
    // EXPECT_DOUBLE_EQ above allows a few ulps; this exact comparison pins the result to the bits
    // of that sum.
    EXPECT_EQ(1 + 0.234 + 0.001, RoundToDigits(1.23456, 3));
    EXPECT_EQ(1235, RoundToInt1000(RoundToDigits(1.23456, 3)));
    EXPECT_DOUBLE_EQ(-1.235, RoundToDigits(-1.23456, 3));
    EXPECT_EQ(0.0, RoundToDigits(0.0, 3));
}

TEST(NumericHelpers, RoundToDigitsNegativeDigitsDropTheFractionFirst)
{
    EXPECT_EQ(1230.0, RoundToDigits(1234.9, -1));  // 1234 is rounded, not 1234.9
    // 1235 lies exactly halfway between 1230 and 1240 and goes away from zero; -1235.2 becomes
    // -1235 first and goes to -1240 the same way.
    EXPECT_EQ(1240.0, RoundToDigits(1235.0, -1));
    EXPECT_EQ(-1240.0, RoundToDigits(-1235.2, -1));
}

TEST(NumericHelpers, RoundUpAndTrunc)
{
    // RoundUp moves away from zero to the next 0.001 step and Trunc moves toward zero; a value
    // already on a step, like 1.23, is kept.
    EXPECT_DOUBLE_EQ(1.231, RoundUpToDigits(1.2301, 3));
    EXPECT_DOUBLE_EQ(1.23, RoundUpToDigits(1.23, 3));
    EXPECT_DOUBLE_EQ(-1.231, RoundUpToDigits(-1.2301, 3));
    EXPECT_EQ(2.0, RoundUpToDigits(1.0001, 0));
    EXPECT_EQ(1.0, RoundUpToDigits(1.0, 0));
    EXPECT_DOUBLE_EQ(-1.239, TruncToDigits(-1.2399, 3));
    EXPECT_DOUBLE_EQ(1.239, TruncToDigits(1.2399, 3));
    EXPECT_EQ(1230.0, TruncToDigits(1239.9, -1));
    EXPECT_EQ(1240.0, RoundUpToDigits(1231.0, -1));
}

TEST(NumericHelpers, RoundToInt)
{
    EXPECT_EQ(0, RoundToInt(0.4999));
    // -0.5 and 0.5 go to -1 and 1 by the same away-from-zero rule.
    EXPECT_EQ(-1, RoundToInt(-0.5));
    EXPECT_EQ(1, RoundToInt(0.5));
    EXPECT_EQ(0, RoundToInt(0.0));
    EXPECT_EQ(0, RoundToInt(-0.4999));
    EXPECT_EQ(-3, RoundToInt(-2.5));
    EXPECT_EQ(12001, RoundToInt1000(12.0005));
    EXPECT_EQ(-12001, RoundToInt1000(-12.0005));
    EXPECT_EQ(25500, RoundToInt1000(25.5));
    // Out of the 32-bit range the conversion gives 0x80000000, as on x86.
    EXPECT_EQ(std::numeric_limits<int>::min(), RoundToInt(1e12));
    EXPECT_EQ(std::numeric_limits<int>::min(), RoundToInt(std::nan("")));
}

TEST(NumericHelpers, CmpDoubleIsRelativeToItsFirstArgument)
{
    EXPECT_EQ(-1, CmpDouble(0, 1e-300));  // a = 0: no tolerance
    // Swapped, the first argument 1e-300 scales the tolerance to almost nothing, so it still
    // compares greater.
    EXPECT_EQ(1, CmpDouble(1e-300, 0));
    // A gap of 1e-12 falls inside the tolerance scaled by 1e6, so these compare equal.
    EXPECT_EQ(0, CmpDouble(1e6, 1e6 + 1e-12));
    EXPECT_EQ(0, CmpDouble(0, 0));
    EXPECT_EQ(1, CmpDouble(2, 1));
    EXPECT_EQ(-1, CmpDouble(1, 2));
    EXPECT_EQ(1, IsEqualDouble(1e6, 1e6 + 1e-12));
    EXPECT_EQ(0, IsEqualDouble(0, 1e-300));
}

TEST(NumericHelpers, CmpDoubleDigitsIsAbsolute)
{
    // Here the tolerance is 0.1 to the power of digits, 0.001, not scaled by either value: a gap
    // of 0.0009 is equal, 0.0011 is not.
    EXPECT_EQ(0, CmpDoubleDigits(1.0, 1.0009, 3));
    EXPECT_EQ(-1, CmpDoubleDigits(1.0, 1.0011, 3));
    EXPECT_EQ(1, CmpDoubleDigits(1.0011, 1.0, 3));
    EXPECT_EQ(0, CmpDoubleDigits(5.0, 5.5, 0));  // 0.1^0 = 1
    EXPECT_EQ(1, IsEqualDoubleDigits(1.0, 1.0009, 3));
    EXPECT_EQ(0, IsEqualDoubleDigits(1.0, 1.0011, 3));
}

TEST(NumericHelpers, NormalizeAngle)
{
    // Results fall in [0, 360): whole turns either way go to 0, and -719.5 plus two turns gives
    // 0.5.
    EXPECT_EQ(270.0, NormalizeAngle(-90));
    EXPECT_EQ(0.0, NormalizeAngle(720));
    EXPECT_EQ(359.9, NormalizeAngle(359.9));
    EXPECT_EQ(0.0, NormalizeAngle(-360));
    EXPECT_EQ(0.0, NormalizeAngle(360));
    EXPECT_EQ(90.0, NormalizeAngle(450));
    EXPECT_EQ(0.5, NormalizeAngle(-719.5));
}

TEST(NumericHelpers, GetQuadrantAngle)
{
    int q = -1;
    // Angles snap to the nearest multiple of 90; a boundary at 45, 135, 225 or 315 goes up, 315
    // wrapping to 0, and negative angles are first brought into range.
    GetQuadrantAngle(44.9, &q);
    EXPECT_EQ(0, q);
    GetQuadrantAngle(45, &q);
    EXPECT_EQ(90, q);
    GetQuadrantAngle(134.9, &q);
    EXPECT_EQ(90, q);
    GetQuadrantAngle(135, &q);
    EXPECT_EQ(180, q);
    GetQuadrantAngle(225, &q);
    EXPECT_EQ(270, q);
    GetQuadrantAngle(314.9, &q);
    EXPECT_EQ(270, q);
    GetQuadrantAngle(315, &q);
    EXPECT_EQ(0, q);
    GetQuadrantAngle(-45, &q);
    EXPECT_EQ(0, q);
    GetQuadrantAngle(-90, &q);
    EXPECT_EQ(270, q);
}

TEST(NumericHelpers, DegToRadUsesPiToTenDecimals)
{
    double r = 0;
    DegToRad(180, &r);
    EXPECT_EQ(3.1415926535 * 1.0, r);
    EXPECT_NE(std::numbers::pi, r);
    DegToRad(90, &r);
    EXPECT_EQ(90 * 3.1415926535 / 180, r);
}

TEST(NumericHelpers, RotatePointAndExtent)
{
    double x = 0, y = 0;
    RotatePoint(1, 0, 90, &x, &y);
    const double r = 90 * 3.1415926535 / 180;
    // Expected values are x cos - y sin and x sin + y cos with the same ten-decimal radians, so
    // they match bit for bit.
    EXPECT_EQ(std::cos(r) * 1 - std::sin(r) * 0, x);
    EXPECT_EQ(std::sin(r) * 1 + std::cos(r) * 0, y);
    EXPECT_NEAR(0.0, x, 1e-9);  // pi to ten decimals: not exactly 0
    EXPECT_NE(0.0, x);
    EXPECT_NEAR(1.0, y, 1e-15);

    RotatePoint(3, 4, 0, &x, &y);
    EXPECT_EQ(3.0, x);
    EXPECT_EQ(4.0, y);

    double w = 0, h = 0;
    // A 10 by 4 box turned 90 degrees needs 4 by 10; a 10 by 10 square at 45 degrees needs a width
    // of 10√2, about 14.14.
    GetRotatedExtent(10, 4, 90, &w, &h);
    EXPECT_NEAR(4.0, w, 1e-9);
    EXPECT_NEAR(10.0, h, 1e-9);
    GetRotatedExtent(10, 4, 0, &w, &h);
    EXPECT_EQ(10.0, w);
    EXPECT_EQ(4.0, h);
    GetRotatedExtent(10, 10, 45, &w, &h);
    EXPECT_NEAR(10 * std::sqrt(2.0), w, 1e-9);
}

TEST(NumericHelpers, GetOverhangs)
{
    double low = -1, high = -1;
    // The figures fit a span of 20 centred on the first argument: 5 gives -5..15, 95 gives 85..105
    // against the limit 100, and 50 gives 40..60.
    GetOverhangs(5, 20, 100, &low, &high);  // sticks out 5 below 0
    EXPECT_EQ(5.0, low);
    EXPECT_EQ(0.0, high);
    GetOverhangs(95, 20, 100, &low, &high);
    EXPECT_EQ(0.0, low);
    EXPECT_EQ(5.0, high);
    GetOverhangs(50, 20, 100, &low, &high);
    EXPECT_EQ(0.0, low);
    EXPECT_EQ(0.0, high);
}

TEST(NumericHelpers, AddOffsetByAngle)
{
    double out = 42;
    // Only right angles are accepted: 0 adds the second argument, 90 subtracts the third, 180
    // subtracts the second and 270 adds the third, giving 12, 7, 8 and 13 from 10.
    EXPECT_EQ(1, AddOffsetByAngle(10, 2, 3, 0, &out));
    EXPECT_EQ(12.0, out);
    EXPECT_EQ(1, AddOffsetByAngle(10, 2, 3, 90, &out));
    EXPECT_EQ(7.0, out);
    EXPECT_EQ(1, AddOffsetByAngle(10, 2, 3, 180, &out));
    EXPECT_EQ(8.0, out);
    EXPECT_EQ(1, AddOffsetByAngle(10, 2, 3, 270, &out));
    EXPECT_EQ(13.0, out);
    out = 42;
    EXPECT_EQ(0, AddOffsetByAngle(10, 2, 3, 45, &out));
    EXPECT_EQ(42.0, out);
    // -90 is not mapped to 270, so like 45 it returns 0 and leaves out untouched.
    EXPECT_EQ(0, AddOffsetByAngle(10, 2, 3, -90, &out));
    EXPECT_EQ(42.0, out);
}

TEST(NumericHelpers, AddScaledSin)
{
    EXPECT_EQ(5.0, AddScaledSin(5, 2, 180));  // sin(pi) treated as 0
    EXPECT_EQ(5.0, AddScaledSin(5, 2, 0));
    EXPECT_EQ(5.0, AddScaledSin(5, 2, 360));
    EXPECT_EQ(7.0, AddScaledSin(5, 2, 90));
    EXPECT_EQ(3.0, AddScaledSin(5, 2, 270));
    EXPECT_EQ(3.0, AddScaledSin(5, 2, -90));
    // This case expects full double-precision pi, unlike the ten-decimal value DegToRad uses.
    EXPECT_EQ(5.0 + 2 * std::sin(30 * 3.141592653589793 / 180), AddScaledSin(5, 2, 30));
}

TEST(NumericHelpers, ReturnZero)
{
    EXPECT_EQ(0, ReturnZero());
}
