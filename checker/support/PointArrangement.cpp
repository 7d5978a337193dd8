// Point arrangement tests, step by numbered step. A division by zero (step 3
// of the four-point test when x2 = x0 or x2 = x1) yields an infinity or NaN
// that compares unequal: the test answers as it does for any other unequal
// pair.
#include "PointArrangement.h"

int ChkTwoPointsSame(const MarkPointSet& pts)
{
    const double* x = pts.X;
    const double* y = pts.Y;
    if (x[1] == x[0] && y[1] == y[0])
        return kPointsCoincide;
    return kPointsUsable;
}

int ChkThreePointsOnLine(const MarkPointSet& pts)
{
    const double* x = pts.X;
    const double* y = pts.Y;
    const double dx = x[1] - x[0];
    const double dy = y[1] - y[0];
    // 1. A vertical line through points 0 and 1 with point 2 on it.
    if (dx == 0 && x[2] - x[0] == 0)
        return kPointsOnLine;
    // 2. A horizontal line (also when points 0 and 1 coincide).
    if (dy == 0)
        return (y[2] - y[0] == 0) ? kPointsOnLine : kPointsUsable;
    // 3. Point 2 beside a vertical line.
    if (dx == 0)
        return kPointsUsable;
    // 4. The slope through points 0 and 1 carried to point 2.
    if (y[2] - y[0] == dy / dx * (x[2] - x[0]))
        return kPointsOnLine;
    return kPointsUsable;
}

int ChkFourPointsOnLine(const MarkPointSet& pts)
{
    const double* x = pts.X;
    const double* y = pts.Y;
    // 1. Coinciding coordinates, in this order.
    if (x[0] == x[3])
        return kPointsCoincide;
    if (x[1] == x[2])
        return kPointsCoincide;
    if (y[0] == y[1])
        return kPointsCoincide;
    if (y[2] == y[3])
        return kPointsCoincide;
    // 2. Points 0 and 1 on a vertical line.
    if (x[1] == x[0])
        return kPointsUsable;
    // 3. All four tests must hold exactly.
    const double m = (y[1] - y[0]) / (x[1] - x[0]);
    if (!(y[2] - y[0] == m * (x[2] - x[0])))
        return kPointsUsable;
    if (!(y[3] - y[0] == m * (x[3] - x[0])))
        return kPointsUsable;
    if (!(y[3] - y[0] == (y[2] - y[0]) / (x[2] - x[0]) * (x[3] - x[0])))
        return kPointsUsable;
    if (!(y[3] - y[1] == (y[2] - y[1]) / (x[2] - x[1]) * (x[3] - x[1])))
        return kPointsUsable;
    // 4.
    return kPointsOnLine;
}
