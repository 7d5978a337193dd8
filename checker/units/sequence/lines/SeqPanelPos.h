// Panel coordinates of a sequence point: board coordinates (x, y) of a board
// at (bx, by), ideal panel size (w, h), side 0 top / 1 bottom, rotation 0..3.
#pragma once
#include <cstdint>

// false for another side or rotation.
inline bool SeqPanelPos(int side, int rotation, double x, double y, double bx, double by, double w, double h,
                        double* px, double* py)
{
    if (side < 0 || side > 1 || rotation < 0 || rotation > 3) return false;
    const double X = x + bx, Y = y + by;
    const double WX = w - X, HY = h - Y;
    const double rows[2][4][2] = {
        {{X, Y}, {HY, X}, {WX, HY}, {Y, WX}},
        {{WX, Y}, {HY, WX}, {X, HY}, {Y, X}},
    };
    *px = rows[side][rotation][0];
    *py = rows[side][rotation][1];
    return true;
}
