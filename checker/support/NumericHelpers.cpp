// Numeric helpers. Each expression keeps its operation order as written
// (rounding depends on it); intermediate values are plain doubles.
#include "NumericHelpers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The original converts a double to a 32-bit integer by truncation; out of
// range (and NaN) the x86 conversion yields 0x80000000. That value is kept
// here instead of leaving the conversion undefined.
int32_t TruncToInt32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The double epsilon, 2^-52.
constexpr double kDoubleEpsilon = 2.220446049250313e-16;

// Pi as DegToRad uses it (ten decimals) and as AddScaledSin uses it.
constexpr double kPiTenDecimals = 3.1415926535;
constexpr double kPiFull = 3.141592653589793;

// The three rounding helpers share steps 1 and 2 of RoundToDigits.
struct DigitSplit {
    double b;   // 10^-n
    int32_t i;  // integer part of |x|
    double d;   // the part cut at the digit
    double e;   // what is left below the digit
    double s;   // sign
    bool negN;  // n < 0
};

DigitSplit SplitAtDigits(double x, int n)
{
    DigitSplit r{};
    r.b = std::pow(10.0, -n);
    const double c = std::fabs(x);
    r.i = TruncToInt32(c);
    r.s = (x < 0) ? -1.0 : 1.0;
    r.negN = n < 0;
    if (!r.negN) {
        double e = c - r.i;
        r.d = r.b * std::trunc(e / r.b);
        r.e = e - r.d;
    } else {
        r.d = r.b * std::trunc(r.i / r.b);
        r.e = r.i - r.d;
    }
    return r;
}

}  // namespace

void DegToRad(double deg, double* out)
{
    if (out)
        *out = deg * kPiTenDecimals / 180;
}

void RotatePoint(double x, double y, double angleDeg, double* x2, double* y2)
{
    double r = 0;
    DegToRad(angleDeg, &r);
    const double c = std::cos(r);
    const double s = std::sin(r);
    if (x2)
        *x2 = c * x - s * y;
    if (y2)
        *y2 = s * x + c * y;
}

void GetRotatedExtent(double w, double h, double angleDeg, double* w2, double* h2)
{
    double r = 0;
    DegToRad(angleDeg, &r);
    const double c = std::cos(r);
    const double s = std::sin(r);
    if (w2)
        *w2 = std::fabs(s * h) + std::fabs(c * w);
    if (h2)
        *h2 = std::fabs(s * w) + std::fabs(c * h);
}

double RoundToDigits(double x, int n)
{
    const DigitSplit p = SplitAtDigits(x, n);
    const double f = std::trunc(p.e / p.b + 0.5);
    if (!p.negN)
        return (p.i + p.d + p.b * f) * p.s;
    return (p.d + p.b * f) * p.s;
}

double RoundUpToDigits(double x, int n)
{
    DigitSplit p = SplitAtDigits(x, n);
    if (p.e > 0)
        p.d = p.d + p.b;
    if (!p.negN)
        return (p.i + p.d) * p.s;
    return p.d * p.s;
}

double TruncToDigits(double x, int n)
{
    const DigitSplit p = SplitAtDigits(x, n);
    if (!p.negN)
        return (p.i + p.d) * p.s;
    return p.d * p.s;
}

int RoundToInt(double x)
{
    if (x > 0)
        return TruncToInt32(x + 0.5);
    return TruncToInt32(x - 0.5);
}

int RoundToInt1000(double x)
{
    return RoundToInt(x * 1000);
}

int64_t TruncMilli(double x)
{
    return static_cast<int64_t>(x * 1000 + 0.1);
}

int64_t TruncMilliSigned(double x)
{
    return static_cast<int64_t>(x < 0 ? x * 1000 - 0.1 : x * 1000 + 0.1);
}

int CmpDouble(double a, double b)
{
    if (std::fabs(a - b) <= std::fabs(a) * kDoubleEpsilon)
        return 0;
    return (a - b > 0) ? 1 : -1;
}

int CmpDoubleDigits(double a, double b, int n)
{
    if (std::fabs(a - b) <= std::pow(0.1, n))
        return 0;
    return (a - b > 0) ? 1 : -1;
}

int IsEqualDouble(double a, double b)
{
    return CmpDouble(a, b) == 0 ? 1 : 0;
}

int IsEqualDoubleDigits(double a, double b, int n)
{
    return CmpDoubleDigits(a, b, n) == 0 ? 1 : 0;
}

double NormalizeAngle(double deg)
{
    const double d = deg - 360 * std::trunc(deg / 360);
    if (CmpDouble(0, d) == 1)
        return d + 360;
    return d;
}

void GetQuadrantAngle(double deg, int* out)
{
    const double a = NormalizeAngle(deg);
    int q = 0;
    if (a >= 45 && a < 135)
        q = 90;
    else if (a >= 135 && a < 225)
        q = 180;
    else if (a >= 225 && a < 315)
        q = 270;
    if (out)
        *out = q;
}

void GetOverhangs(double centre, double width, double limit, double* low, double* high)
{
    double lo = width / 2 - centre;
    double hi = centre + width / 2 - limit;
    if (lo < 0)
        lo = 0;
    if (hi < 0)
        hi = 0;
    if (low)
        *low = lo;
    if (high)
        *high = hi;
}

int AddOffsetByAngle(double pos, double dx, double dy, int angle, double* out)
{
    double v = 0;
    switch (angle) {
    case 0: v = pos + dx; break;
    case 90: v = pos - dy; break;
    case 180: v = pos - dx; break;
    case 270: v = pos + dy; break;
    default: return 0;
    }
    if (out)
        *out = v;
    return 1;
}

double AddScaledSin(double a, double b, double angleDeg)
{
    const double s = std::sin(NormalizeAngle(angleDeg) * kPiFull / 180);
    if (IsEqualDoubleDigits(s, 0, 12))
        return a + b * 0;
    return a + b * s;
}

int ReturnZero()
{
    return 0;
}
