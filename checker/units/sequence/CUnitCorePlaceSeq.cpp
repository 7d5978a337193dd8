/*
 * Size predicates for the part-size checks: each returns 1 when the part fits and 0 otherwise,
 * comparing TruncMilli results or a given diagonal with fixed integer limits.
 */
#include "CUnitCorePlaceSeq.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "NumericHelpers.h"

int CUnitCorePlaceSeq::IsCheckPartSize(double a, double b)
{
    const double longSide = std::max(a, b), shortSide = std::min(a, b);
    const double diagonal = std::sqrt(longSide * longSide + shortSide * shortSide);
    return TruncMilli(diagonal) <= 7600 && TruncMilli(longSide) <= 6000 ? 1 : 0;
}

int CUnitCorePlaceSeq::IsCheckPartSizeHeadType10(double a, double b)
{
    const int64_t longSide = TruncMilli(std::max(a, b)), shortSide = TruncMilli(std::min(a, b));
    // Squared integer sides avoid the square root; e.g. long 16000 and short 14000 give 452000000,
    // which is at most 462250000 (21500 squared), so 1.
    return longSide * longSide + shortSide * shortSide <= 462250000 && longSide <= 16000 ? 1 : 0;
}

int CUnitCorePlaceSeq::IsCheckPartSizeHeadType15(int, double longSide, double, uint32_t diagonal) const
{
    // i and shortSide are unused: above 3200 fails, up to 2610 passes, and between them only a
    // diagonal up to 3690 passes.
    if (TruncMilli(longSide) > 3200) return 0;
    return TruncMilli(longSide) <= 2610 || diagonal <= 3690 ? 1 : 0;
}

int CUnitCorePlaceSeq::IsCheckPartSizeHeadType20(int, double longSide, double shortSide, uint32_t diagonal) const
{
    if (TruncMilli(longSide) <= 5000 && TruncMilli(shortSide) <= 5000) return 1;
    return diagonal <= 7600 && TruncMilli(longSide) <= 6000 ? 1 : 0;
}

int CUnitCorePlaceSeq::IsCheckPartSizeWithPickOffset(int i, uint32_t diagonal)
{
    ErrRec e;
    uint32_t sx = 0, sy = 0;
    double ox = 0, oy = 0;
    if (!GetProgVAPartSizeXY(i, &sx, &sy, &e) || !GetProgPickOffsetX(i, &ox, &e) || !GetProgPickOffsetY(i, &oy, &e))
        return 0;
    // Each offset counts twice, once per side, and is added to the vision size divided by 1000;
    // e.g. ox 0.5 and sx 7000 give 8.0.
    const int64_t x = TruncMilli(2 * std::fabs(ox) + sx / 1000.0), y = TruncMilli(2 * std::fabs(oy) + sy / 1000.0);
    if (x <= 7500 && y <= 7500) return 1;
    // y must stay within 7500 either way; only x may exceed it, and then only if the diagonal is
    // at most 10600.
    return diagonal <= 10600 && y <= 7500 ? 1 : 0;
}
