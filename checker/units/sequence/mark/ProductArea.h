// The product areas of a panel position: where along X a module reads marks
// and places parts at product index 1 or 2, by the module's pair-shift mode.
#pragma once
#include <cstdint>

enum class ProductAreaKind : uint8_t {
    Standard,      // centre +- 267
    K7PairShift,   // by the pair position code: left or right of the centre
    K4GPairShift,  // odd or even pair position code
};

// The kind a module works with: K7 for module kind 2 in paired production,
// K4g for kind 1 in paired production with revision 4 or 6, else standard.
ProductAreaKind ModuleProductAreaKind(uint32_t moduleKind, int32_t paired, int16_t revision);

// The area of panel X size panelX with the stop offset of the product index:
// centre panelX / 2 + offset. 1 with *lower, *upper set and clipped to the
// panel; 0 when the kind has no band for the pair code (the bounds are left
// as given, then clipped).
int ProductAreaBounds(ProductAreaKind kind, double panelX, double offset, int pairCode, double* lower,
                      double* upper);

// Millimetres to whole micrometres as the mark checks compare them:
// trunc(v * 1000 + 0.1), or - 0.1 for a negative value.
int64_t MarkMicro(double v);
// lower <= x <= upper in those micrometres.
bool InsideMicro(double x, double lower, double upper);
// Half away from zero to the micrometre, in millimetres.
double RoundToMicro(double v);
