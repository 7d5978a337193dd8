// The roundings of the part checks, one named helper each; the results at
// the boundaries depend on the exact order of operations.
#pragma once
#include <cmath>
#include <cstdint>

namespace partround {

// To 0.001 mm: 0.0005 added to the magnitude, cut, sign kept.
inline double MilliByMagnitude(double v)
{
    const double m = std::trunc((std::fabs(v) + 0.0005) * 1000.0) / 1000.0;
    return v < 0 ? -m : m;
}

// To 0.001 mm: 0.0005 added to the signed value, cut towards zero.
inline double MilliBySignedSum(double v)
{
    return std::trunc((v + 0.0005) * 1000.0) / 1000.0;
}

// Whole micrometres of the protrusion check: int(v * 1000 + 0.5).
inline int64_t MicroHalfUp(double v)
{
    return static_cast<int64_t>(v * 1000.0 + 0.5);
}

// A length shown rounded up to 0.01.
inline double UpToHundredth(double length)
{
    const int64_t k = static_cast<int64_t>(length * 100.0) * 100;
    double shown = static_cast<double>(k) / 10000.0;
    if (k < static_cast<int64_t>(length * 10000.0)) shown += 0.01;
    return shown;
}

// Micrometres cut towards zero: int(v * 1000).
inline int64_t MicroCut(double v)
{
    return static_cast<int64_t>(v * 1000.0);
}

}  // namespace partround
