// Numeric helpers of the checks: rounding at decimal digits,
// millimetres to thousandths, tolerant comparisons, angle normalisation and
// quadrants, rotation of a point and of an extent, small geometric offsets.
//
// All functions are pure: no state, no errors, no trace. Each one keeps its
// operation order exactly as written, since the results at the boundaries
// depend on it; the build must not use -ffast-math or FMA contraction.
#pragma once
#include <cstdint>

// out = deg * 3.1415926535 / 180 (pi to ten decimals, not M_PI).
void DegToRad(double deg, double* out);

// x2 = cos(r)*x - sin(r)*y; y2 = sin(r)*x + cos(r)*y with r = DegToRad(angle).
void RotatePoint(double x, double y, double angleDeg, double* x2, double* y2);

// Width and height of the box that holds a w x h rectangle turned by angleDeg.
void GetRotatedExtent(double w, double h, double angleDeg, double* w2, double* h2);

// Round half away from zero at 10^-n.
double RoundToDigits(double x, int n);
// Round away from zero up to the next multiple of 10^-n.
double RoundUpToDigits(double x, int n);
// Cut toward zero at 10^-n.
double TruncToDigits(double x, int n);

// Nearest integer, halves away from zero: trunc(x + 0.5) for x > 0, else
// trunc(x - 0.5).
int RoundToInt(double x);
// RoundToInt(x * 1000): millimetres to micrometres, degrees to thousandths.
int RoundToInt1000(double x);
// The integer part of x * 1000 + 0.1: millimetres to whole micrometres as
// the size and height checks compare them. The signed form adds the 0.1 in
// the direction of the sign of x.
int64_t TruncMilli(double x);
int64_t TruncMilliSigned(double x);

// 0 when |a - b| <= |a| * 2^-52 (relative to a only); else 1 when a - b > 0,
// -1 otherwise.
int CmpDouble(double a, double b);
// 0 when |a - b| <= pow(0.1, n); else 1 when a - b > 0, -1 otherwise.
int CmpDoubleDigits(double a, double b, int n);
// 1 when CmpDouble gives 0, else 0.
int IsEqualDouble(double a, double b);
// 1 when CmpDoubleDigits gives 0, else 0.
int IsEqualDoubleDigits(double a, double b, int n);

// An angle in [0, 360).
double NormalizeAngle(double deg);
// 90 for [45, 135), 180 for [135, 225), 270 for [225, 315), else 0, of the
// normalised angle.
void GetQuadrantAngle(double deg, int* out);

// low = width/2 - centre, high = centre + width/2 - limit, each at least 0.
void GetOverhangs(double centre, double width, double limit, double* low, double* high);

// angle 0: pos + dx; 90: pos - dy; 180: pos - dx; 270: pos + dy; result 1.
// Any other angle: out untouched, result 0.
int AddOffsetByAngle(double pos, double dx, double dy, int angle, double* out);

// a + b * sin(angle) (full pi here); a + b * 0 when the sine is 0 to 12 digits.
double AddScaledSin(double a, double b, double angleDeg);

// Always 0: the trace handle of every data unit.
int ReturnZero();
