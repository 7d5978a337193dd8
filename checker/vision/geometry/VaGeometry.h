// Element, lead and outline geometry of a part shape: rectangles, the
// rotation transform, the outline of a part (body and element rows) and the
// boxes of single leads. Lengths in micrometres, sides in thousandths of a
// degree; the geometry itself is computed in doubles.
//
// One outline type serves every caller: VaOutline (also VisionDevice) holds
// the header and a vector of VaElementGeom (also VisionElement) records, made
// by VaMakeOutline from a part's element table with every field filled.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

struct VaElement;

// Rectangle; each operation names its convention (low-high: y0 <= y1;
// top-bottom: y0 >= y1). The empty rectangle is all zeros.
struct VaRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    VaRect Intersect(const VaRect& o) const;    // low-high
    VaRect IntersectTB(const VaRect& o) const;  // top-bottom
    bool Overlaps(const VaRect& o) const;       // low-high, strictly positive area
    VaRect Union(const VaRect& o) const;        // low-high; a side of 0 counts as absent
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
    bool operator==(const VaRect&) const = default;
};

struct VaPoint {
    double x = 0, y = 0;
};

// Affine transform: out x = a11 x + a12 y + tx, out y = a21 x + a22 y + ty.
struct VaTransform {
    double tx = 0, ty = 0;
    double a11 = 1, a12 = 0, a21 = 0, a22 = 1;
    double d = 1;  // determinant

    // Angles in radians; the four right angles take exact sines and cosines.
    void Set(const double* theta1, const double* theta2, double s1, double s2);
    VaPoint Apply(VaPoint p) const;
};

// Truncated towards zero, held to the int32 range.
int32_t VaTruncToInt32(double v);

constexpr double kVaDegToRad = 0.017453292519943295;
double VaDegreesToRadians(double deg);
// Sine and cosine with the right angles (any multiple of pi/2) exact.
void VaSinCos(double rad, double* s, double* c);
// An angle record set from degrees.
inline void SetAngleFromDegrees(double* angle, double degrees) { *angle = degrees * kVaDegToRad; }
// The affine transform of a point (also ApplyAffine2D).
void ApplyAffine2D(const VaTransform& t, VaPoint* out, VaPoint p);

// Bounds (low-high) of a w x h box about centre turned by angle: the corners
// (-w/2, +h/2) and (+w/2, -h/2) turned and moved; exact for the right angles.
VaRect VaRotatedBoxBounds(VaPoint centre, double angle, double w, double h);
int VaRotatedBoxBounds(VaPoint centre, double angle, double w, double h, VaRect* out);

// One element row: ten 32-bit words.
struct VaElementGeom {
    int32_t x = 0, y = 0, side = 0, count = 0, kind = 0, flags = 0;
    int32_t width = 0, length = 0, pitch = 0, elementType = 0;
    bool operator==(const VaElementGeom&) const = default;
};
using VisionElement = VaElementGeom;

// The outline of a part: header and its element rows.
struct VaOutline {
    int32_t visionType = 0;
    int32_t bodyX = 0, bodyY = 0;
    int16_t mode3D = 0;  // 3D coplanarity measurement mode
    std::vector<VaElementGeom> elements;
    uint32_t ElementCount() const { return static_cast<uint32_t>(elements.size()); }
};
using VisionDevice = VaOutline;

// The outline of a part's element table (count rows read, no more).
VaOutline VaMakeOutline(const VaElement* table, uint32_t count, int32_t visionType, int32_t bodyX,
                        int32_t bodyY, int16_t mode3D);
VaElementGeom VaGeomOf(const VaElement& e);

// Kind codes whose leads point back from their reference point.
bool VaIsInwardKind(int32_t kind);

// Body rectangle (low-high), centred on the origin.
VaRect VaBodyRect(const VaOutline& o);
// Element rectangle (low-high) of one row; a side other than the four right
// angles (side / 1000) gives the zero-size rectangle at the reference point.
VaRect VaElementRect(const VaElementGeom& e);

// Lead k of a row by the lead-box rule: its bounds (low-high) for a box
// `length` across and `width` along the row, turned by the side. A side other
// than the four exact values puts the box at the origin, unturned.
VaRect VaLeadBox(const VaElementGeom& e, int64_t k, double width, double length);

// Vision-type classes of 3D coplanarity.
bool Is3DCTypeClassA(int32_t type);
bool Is3DCTypeClassB(int32_t type);

// Outline operations; a null outline gives 1.
int GetOutlineCornerDistance(const VaOutline* o, double a, double b, double* out);
int Get3DCAcqModeOf(const VaOutline* o, int16_t* mode);
int Get3DCLCOffsetOf(const VaOutline* o, int32_t* x, int32_t* y);
int Get3DCNModeOf(const VaOutline* o, int32_t* sizeX, int32_t* sizeY, int16_t* mode);
