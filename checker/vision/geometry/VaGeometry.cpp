/*
 * Computes plane geometry for part outlines: rectangle set operations, an affine transform whose
 * right angles are exact, and bounding boxes for a part's body, its element rows and single leads.
 * VaMakeOutline copies a raw element table into a VaOutline. VaBodyRect, VaElementRect and
 * VaLeadBox turn that outline into low-high rectangles, which GetOutlineCornerDistance unites and
 * measures from an offset centre. The 3D coplanarity queries sort the vision type into class A,
 * class B or type 253, then derive a mode, a centre offset or a 45-degree-turned size from mode3D
 * and the lead widths.
 */
#include "VaGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "fcDeviceCentre.h"
#include "VaRecords.h"

namespace {

bool InRanges(int32_t t, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    for (const auto& [lo, hi] : ranges)
        if (t >= lo && t <= hi) return true;
    return false;
}

// Vision types whose outline is the body alone.
bool BodyOnlyOutline(int32_t t)
{
    return InRanges(t, {{130, 132}, {135, 137}, {140, 149}, {210, 211}, {215, 216}, {221, 221}, {226, 226},
                        {230, 239}});
}

}  // namespace

VaRect VaRect::Intersect(const VaRect& o) const
{
    // When the overlap has no positive width or height, the all-zero rectangle is returned, so
    // edge contact counts as empty: {0,0,1,1} with {1,0,2,1} gives x0 = x1 = 1 and so {}.
    VaRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return {};
    return r;
}

VaRect VaRect::IntersectTB(const VaRect& o) const
{
    // In top-bottom form y0 is the top, so the result takes the lower top and the higher bottom.
    // Unlike Intersect, a zero width or height passes the test here, so callers must reject mere
    // contact themselves.
    VaRect r{std::max(x0, o.x0), std::min(y0, o.y0), std::min(x1, o.x1), std::max(y1, o.y1)};
    if (r.x1 < r.x0 || r.y1 > r.y0) return {};
    return r;
}

bool VaRect::Overlaps(const VaRect& o) const
{
    const VaRect r = Intersect(o);
    return r.x1 - r.x0 > 0 && r.y1 - r.y0 > 0;
}

VaRect VaRect::Union(const VaRect& o) const
{
    // Only an exactly zero side marks a box absent, so the default rectangle acts as the identity
    // when a union is built up from it.
    const bool absent = Width() == 0 || Height() == 0;
    const bool otherAbsent = o.Width() == 0 || o.Height() == 0;
    if (absent && otherAbsent) return {};
    if (absent) return o;
    if (otherAbsent) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

double VaDegreesToRadians(double deg) { return deg * kVaDegToRad; }

void VaSinCos(double rad, double* s, double* c)
{
    // A multiple of pi/2, however it was computed (degrees x factor or pi/2).
    const double quarter = rad / (M_PI / 2);
    const double k = std::nearbyint(quarter);
    if (std::fabs(quarter - k) < 1e-12 && std::fabs(k) < 1e9) {
        static const double kSin[4] = {0, 1, 0, -1};
        static const double kCos[4] = {1, 0, -1, 0};
        // The double modulo maps negative quarter counts into 0..3: for -pi/2, k = -1 gives (-1 %
        // 4 + 4) % 4 = 3, so sin -1 and cos 0.
        const int q = static_cast<int>(((static_cast<int64_t>(k) % 4) + 4) % 4);
        *s = kSin[q];
        *c = kCos[q];
        return;
    }
    *s = std::sin(rad);
    *c = std::cos(rad);
}

void VaTransform::Set(const double* theta1, const double* theta2, double s1, double s2)
{
    double sin1, cos1, sin2, cos2;
    VaSinCos(*theta1, &sin1, &cos1);
    VaSinCos(*theta2, &sin2, &cos2);
    // theta1 and s1 give the image of the x axis and theta2 and s2 that of the y axis. Equal
    // angles with unit scales make a pure rotation with d = 1. tx and ty are left as they were.
    a11 = s1 * cos1;
    a12 = -s2 * sin2;
    a21 = s1 * sin1;
    a22 = s2 * cos2;
    d = a11 * a22 - a21 * a12;
}

VaPoint VaTransform::Apply(VaPoint p) const { return {a11 * p.x + a12 * p.y + tx, a21 * p.x + a22 * p.y + ty}; }

void ApplyAffine2D(const VaTransform& t, VaPoint* out, VaPoint p) { *out = t.Apply(p); }

VaRect VaRotatedBoxBounds(VaPoint centre, double angle, double w, double h)
{
    VaTransform t;
    t.Set(&angle, &angle, 1, 1);
    t.tx = centre.x;
    t.ty = centre.y;
    // Only two diagonal corners are turned. For centre (0,0), angle pi/2, w = 4, h = 2, the corner
    // (-2,1) goes to (-1,-2) and (2,-1) goes to (1,2), giving {-1,-2,1,2}: the same box with width
    // and height swapped.
    const VaPoint p = t.Apply({-w / 2, h / 2});
    const VaPoint q = t.Apply({w / 2, -h / 2});
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

int VaRotatedBoxBounds(VaPoint centre, double angle, double w, double h, VaRect* out)
{
    *out = VaRotatedBoxBounds(centre, angle, w, h);
    return 0;
}

int32_t VaTruncToInt32(double v)
{
    // NaN, the only value unequal to itself, maps to 0. Values in range truncate toward zero, so
    // -2.7 gives -2.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

VaElementGeom VaGeomOf(const VaElement& e)
{
    return {e.posX,      e.posY,       e.sideAngle, e.leadCount, e.kindCode,
            e.flagWord,  e.leadWidth,  e.leadLength, e.leadPitch, e.elementType};
}

VaOutline VaMakeOutline(const VaElement* table, uint32_t count, int32_t visionType, int32_t bodyX,
                        int32_t bodyY, int16_t mode3D)
{
    VaOutline o;
    o.visionType = visionType;
    o.bodyX = bodyX;
    o.bodyY = bodyY;
    o.mode3D = mode3D;
    if (table) {
        o.elements.reserve(count);
        for (uint32_t i = 0; i < count; ++i) o.elements.push_back(VaGeomOf(table[i]));
    }
    return o;
}

bool VaIsInwardKind(int32_t kind)
{
    switch (kind) {
    case 5: case 6: case 9: case 10: case 15: case 16: return true;
    default: return false;
    }
}

VaRect VaBodyRect(const VaOutline& o)
{
    return {-double(o.bodyX) / 2, -double(o.bodyY) / 2, double(o.bodyX) / 2, double(o.bodyY) / 2};
}

VaRect VaElementRect(const VaElementGeom& e)
{
    const double x = e.x, y = e.y;
    // half spans from the centre of the first lead to the centre of the last, plus one lead width.
    // For count 3, pitch 500 and width 200: (2*500 + 200)/2 = 600.
    const double half = ((double(e.count) - 1) * e.pitch + e.width) / 2;
    const double across = e.length != 0 ? e.length : e.width;
    const double dir = VaIsInwardKind(e.kind) ? -1 : 1;
    auto span = [](double a, double b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    // Integer division makes each case cover a whole degree, so side 90500 also lands in case 90.
    switch (e.side / 1000) {
    case 0: {
        auto [lo, hi] = span(x, x + dir * across);
        return {lo, y - half, hi, y + half};
    }
    case 90: {
        auto [lo, hi] = span(y, y + dir * across);
        return {x - half, lo, x + half, hi};
    }
    case 180: {
        auto [lo, hi] = span(x, x - dir * across);
        return {lo, y - half, hi, y + half};
    }
    case 270: {
        auto [lo, hi] = span(y, y - dir * across);
        return {x - half, lo, x + half, hi};
    }
    default: return {x, y, x, y};
    }
}

VaRect VaLeadBox(const VaElementGeom& e, int64_t k, double width, double length)
{
    const double span = double(e.pitch) * (double(e.count) - 1);
    // Lead 0 sits at +span/2 and each further lead one pitch lower: for count 3 and pitch 500 the
    // offsets are 500, 0 and -500.
    const double along = span / 2 - double(e.pitch) * double(k);
    // The centre uses the row's own length, and the width and length arguments only size the box,
    // so a widened box keeps its centre.
    const double h = VaIsInwardKind(e.kind) ? -e.length / 2.0 : e.length / 2.0;
    VaPoint c;
    int quarter;
    switch (e.side) {
    case 0: c = {e.x + h, e.y + along}; quarter = 0; break;
    case 90000: c = {e.x + along, e.y + h}; quarter = 1; break;
    case 180000: c = {e.x - h, e.y + along}; quarter = 2; break;
    case 270000: c = {e.x + along, e.y - h}; quarter = 3; break;
    default: return VaRotatedBoxBounds({0, 0}, 0, length, width);
    }
    return VaRotatedBoxBounds(c, VaDegreesToRadians(90.0 * quarter), length, width);
}

bool Is3DCTypeClassA(int32_t t)
{
    static const int32_t kTypes[] = {19, 70, 75, 123, 124, 128, 129, 151, 152, 153, 156, 157, 158, 160, 165, 180, 185, 190};
    return std::find(std::begin(kTypes), std::end(kTypes), t) != std::end(kTypes);
}

bool Is3DCTypeClassB(int32_t t)
{
    static const int32_t kTypes[] = {140, 142, 143, 145, 147, 148, 210, 215, 230, 231, 233, 234, 235, 236, 238, 239};
    return std::find(std::begin(kTypes), std::end(kTypes), t) != std::end(kTypes);
}

namespace {
bool Is3DCType(int32_t t) { return Is3DCTypeClassA(t) || Is3DCTypeClassB(t) || t == 253; }

bool HasNarrowLead(const VaOutline& o)
{
    for (const VaElementGeom& e : o.elements)
        if (e.width >= 1 && e.width <= 169) return true;
    return false;
}

double Sq(double v) { return v * v; }

void CornersMax(VaPoint c, const VaRect& r, double* m)
{
    for (double x : {r.x0, r.x1})
        for (double y : {r.y0, r.y1}) *m = std::max(*m, Sq(x - c.x) + Sq(y - c.y));
}
}  // namespace

int GetOutlineCornerDistance(const VaOutline* o, double a, double b, double* out)
{
    if (!o) {
        if (out) *out = 0;
        return 1;
    }
    const VaRect body = VaBodyRect(*o);
    const bool withLeads = !BodyOnlyOutline(o->visionType) && !o->elements.empty();
    VaRect u = body;
    if (withLeads) {
        VaRect rows;
        // rows starts all-zero, which Union treats as absent, so the first element rectangle is
        // taken as it is.
        for (const VaElementGeom& e : o->elements) rows = rows.Union(VaElementRect(e));
        u = rows.Union(body);
    }
    const VaPoint c{(u.x0 + u.x1) / 2 + a, (u.y0 + u.y1) / 2 + b};
    double m = 0;
    // m keeps the largest squared corner distance. With a 1000 x 600 body, no leads and a = b = 0,
    // m = 500^2 + 300^2 = 340000, giving about 583.1.
    CornersMax(c, body, &m);
    if (withLeads) {
        for (const VaElementGeom& e : o->elements) {
            // Leads past the count of any real part add nothing new to a
            // distance bound by their row: the first and last lead suffice.
            const int64_t n = e.count;
            for (int64_t k = 0; k < n; ++k) {
                // The loop jumps from the second lead to the last, so only k = 0 and k = n - 1 are
                // measured. n = 2 tests both leads and n = 1 only the first.
                if (k == 1 && n > 2) k = n - 1;
                CornersMax(c, VaLeadBox(e, k, e.width, e.length), &m);
            }
        }
    }
    *out = std::sqrt(m);
    return 0;
}

int Get3DCAcqModeOf(const VaOutline* o, int16_t* mode)
{
    if (!o || !Is3DCType(o->visionType)) return 1;
    *mode = o->mode3D;
    // The mode3D test comes before the class A test, so a class A type with mode3D 0 or 3 gets 1
    // whatever its lead widths.
    if (*mode == 0 || *mode == 3 || Is3DCTypeClassB(o->visionType)) {
        *mode = 1;
        return 0;
    }
    if (Is3DCTypeClassA(o->visionType)) {
        *mode = HasNarrowLead(*o) ? 1 : 0;
        return 0;
    }
    *mode = 0;
    return 0;
}

int Get3DCLCOffsetOf(const VaOutline* o, int32_t* x, int32_t* y)
{
    *x = 0;
    *y = 0;
    if (!o || !Is3DCType(o->visionType)) return 1;
    // The return value of GetDeviceCentreOffset is not checked; once the type check passes, the
    // result is 0.
    GetDeviceCentreOffset(o, x, y);
    return 0;
}

int Get3DCNModeOf(const VaOutline* o, int32_t* sizeX, int32_t* sizeY, int16_t* mode)
{
    if (!o || !Is3DCType(o->visionType)) return 1;
    *mode = 0;
    const bool classA = Is3DCTypeClassA(o->visionType);
    // mode3D 2 or 3 admits any class A type. Other mode3D values need class A and also a lead of
    // width 1 to 169.
    if (o->mode3D == 2 || o->mode3D == 3) {
        if (!classA) return 0;
    } else if (!classA || !HasNarrowLead(*o)) {
        return 0;
    }
    *mode = 1;
    VaTransform t;
    const double angle = M_PI / 4;
    t.Set(&angle, &angle, 1, 1);
    // sizeX and sizeY are read as the input size, then replaced by its bounds turned 45 degrees.
    // For 1000 x 1000 both become 1414, from about 1414.2 truncated.
    const double w = *sizeX, h = *sizeY;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for (VaPoint p : {VaPoint{-w / 2, -h / 2}, VaPoint{w / 2, -h / 2}, VaPoint{w / 2, h / 2}, VaPoint{-w / 2, h / 2}}) {
        const VaPoint q = t.Apply(p);
        if (first || q.x < x0) x0 = q.x;
        if (first || q.x > x1) x1 = q.x;
        if (first || q.y < y0) y0 = q.y;
        if (first || q.y > y1) y1 = q.y;
        first = false;
    }
    *sizeX = VaTruncToInt32(x1 - x0);
    *sizeY = VaTruncToInt32(y1 - y0);
    return 0;
}
