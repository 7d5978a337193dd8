/*
 * Finds where along X a module works around the panel centre. ModuleProductAreaKind picks the band
 * family from the module kind, the pairing and the revision. ProductAreaBounds then offsets the
 * first matching band from panelX / 2 + offset and clips it to the panel, comparing in whole
 * micrometres.
 */
#include "ProductArea.h"

#include <cmath>

namespace {

bool AnyCode(int) { return true; }
bool Code1Or5(int c) { return c == 1 || c == 5; }
bool Code3Or7(int c) { return c == 3 || c == 7; }
bool OddCode(int c) { return c % 2 != 0; }
bool EvenCode(int c) { return c % 2 == 0; }

// The bands of each kind around the centre, first match by pair code.
struct AreaBand {
    ProductAreaKind kind;
    bool (*matches)(int code);
    double lower, upper;
};
// The first match wins. A K7 pair code of 3 skips the 1-or-5 row and takes 63..597. Standard
// accepts any code.
constexpr AreaBand kBands[] = {
    {ProductAreaKind::Standard, &AnyCode, -267.0, 267.0},
    {ProductAreaKind::K7PairShift, &Code1Or5, -587.0, -53.0},
    {ProductAreaKind::K7PairShift, &Code3Or7, 63.0, 597.0},
    {ProductAreaKind::K4GPairShift, &OddCode, -295.5, -45.5},
    {ProductAreaKind::K4GPairShift, &EvenCode, 45.5, 295.5},
};

}  // namespace

ProductAreaKind ModuleProductAreaKind(uint32_t moduleKind, int32_t paired, int16_t revision)
{
    if (moduleKind == 2 && paired == 1) return ProductAreaKind::K7PairShift;
    if (moduleKind == 1 && paired == 1 && (revision == 4 || revision == 6)) return ProductAreaKind::K4GPairShift;
    return ProductAreaKind::Standard;
}

int ProductAreaBounds(ProductAreaKind kind, double panelX, double offset, int pairCode, double* lower,
                      double* upper)
{
    // Example: panelX 500, offset 10, Standard kind: centre 260, band -7..527, clipped to 0..500.
    const double centre = panelX / 2 + offset;
    int found = 0;
    for (const AreaBand& b : kBands) {
        if (b.kind != kind || !b.matches(pairCode)) continue;
        *lower = centre + b.lower;
        *upper = centre + b.upper;
        found = 1;
        break;
    }
    if (MarkMicro(*lower) < 0) *lower = 0;
    if (MarkMicro(*upper) > MarkMicro(panelX)) *upper = panelX;
    return found;
}

int64_t MarkMicro(double v)
{
    const double m = v * 1000;
    // Example: 1.2345 mm is 1234.5, nudged to 1234.6 and cut to 1234. For -1.2345, trunc is
    // negative, so -1234.5 becomes -1234.6 and is cut to -1234.
    return static_cast<int64_t>(std::trunc(m) >= 0 ? m + 0.1 : m - 0.1);
}

bool InsideMicro(double x, double lower, double upper)
{
    const int64_t v = MarkMicro(x);
    return MarkMicro(lower) <= v && v <= MarkMicro(upper);
}

double RoundToMicro(double v)
{
    return v > 0 ? std::trunc((v + 0.0005) * 1000) / 1000 : std::trunc((v - 0.0005) * 1000) / 1000;
}
