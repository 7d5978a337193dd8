// Point arrangement tests: whether the marks of a group can
// serve to correct a board's position. Two marks that coincide, or three or
// four marks on one straight line, cannot.
//
// Every comparison is an exact comparison of doubles, with quotients and
// products formed in the order they are written.
#pragma once

// The points of up to four marks (millimetres): x of points 0..3, then y of
// points 0..3. The caller fills the points it has (two, three or four).
// (The original record has a head in front of the coordinates that these
// tests never read; it has no counterpart here.)
struct MarkPointSet {
    double X[4] = {0, 0, 0, 0};
    double Y[4] = {0, 0, 0, 0};
};

// Result codes of the tests.
enum : int {
    kPointsUsable = 0,     // the arrangement is usable
    kPointsCoincide = 2,   // two coordinates coincide
    kPointsOnLine = 3,     // the points lie on one line
};

// 2 when x1 = x0 and y1 = y0, else 0.
int ChkTwoPointsSame(const MarkPointSet& pts);

// 3 when point 2 lies on the line through points 0 and 1, else 0.
int ChkThreePointsOnLine(const MarkPointSet& pts);

// 2 when x0 = x3, x1 = x2, y0 = y1 or y2 = y3 (tested in this order);
// 3 when all four points lie on one line; else 0.
int ChkFourPointsOnLine(const MarkPointSet& pts);
