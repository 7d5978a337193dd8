/*
 * Decides whether the alignment lines of a polygon mark template enclose a measurable shape. Each
 * line becomes an EdgeNode in scaled integer units, held as the polar position of its start, a
 * direction and a length. GetLineNormal gives each node the angle and distance of its line's
 * normal from the origin. FitEdgeCentre solves for the weighted least-squares point nearest to the
 * fitting lines. CheckPolygonMarkShape then compares the span of those lines about that point with
 * the spread of the segment midpoints.
 */
#include "VaPolygonMark.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "VaText.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kFitFlag = 2;  // the A bit of a VF flag code

// An int64 result narrowed as the archives' conversions do: beyond int32 gives INT32_MIN.
int32_t Narrow(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : INT32_MIN; }
int64_t T(double x) { return VaTruncate(x); }

struct Point {
    int64_t x = 0, y = 0;
};

// The start is stored in polar form, so Start() recomputes and truncates the point on each call,
// and End adds the length along the direction.
struct EdgeNode {
    double startAngle = 0;
    int32_t startRadius = 0;
    double direction = 0;
    int32_t length = 0;
    int32_t doubleWeight = 0;
    int32_t fitFlags = 0;
    double centreDistance = 0;
    // Entries of the matrix minus n times n-transposed for the unit normal at alpha, filled in by
    // CheckPolygonMarkShape.
    double normal[4] = {};
    // From GetLineNormal.
    double alpha = 0;
    int64_t distance = 0;

    Point Start() const
    {
        return {T(std::cos(startAngle) * startRadius), T(std::sin(startAngle) * startRadius)};
    }
    Point End() const
    {
        const Point s = Start();
        return {s.x + T(std::cos(direction) * length), s.y + T(std::sin(direction) * length)};
    }
    bool Fits() const { return (fitFlags & kFitFlag) != 0; }
};

// The template point is the segment's midpoint and hs its half length, both scaled by 1 000 000;
// the start lies hs back along the angle. For x = 1, y = 0, hs = 0.5 and angle 90 degrees, the
// start is (1 000 000, -500 000) and the length is 1 000 000.
EdgeNode AddEdgeSegment(const VaTemplateLine& line)
{
    const int64_t x = T(line.x * 1000000.0);
    const int64_t y = T(line.y * 1000000.0);
    const int64_t h = T(line.hs * 1000000.0);
    const double theta = line.angle / 180.0 * kPi;
    const int64_t sx = x - T(std::cos(theta) * static_cast<double>(h));
    const int64_t sy = y - T(std::sin(theta) * static_cast<double>(h));
    EdgeNode n;
    n.startAngle = std::atan2(static_cast<double>(sy), static_cast<double>(sx));
    n.startRadius = VaTruncate(std::hypot(static_cast<double>(sx), static_cast<double>(sy)));
    n.direction = theta;
    // Brings a direction up to one turn outside the range back within -pi to pi.
    if (n.direction < -kPi) n.direction += 2 * kPi;
    else if (n.direction > kPi) n.direction -= 2 * kPi;
    n.length = Narrow(2 * h);
    // Line type 1 counts twice, both in the fit and in the weighted line count.
    n.doubleWeight = line.lineType == 1 ? 1 : 0;
    n.fitFlags = line.vf;
    return n;
}

// Signed distance of P from the line through S in direction theta; positive
// when P lies to the left of it.
int64_t LineSignedDistance(Point p, Point s, double theta)
{
    const double sn = std::sin(theta), cs = std::cos(theta);
    // Near-horizontal and near-vertical directions use the coordinate difference directly instead
    // of dividing by a small sine.
    if (std::fabs(sn) <= 0.001) return cs >= 0.001 ? p.y - s.y : s.y - p.y;
    if (std::fabs(cs) <= 0.001) return sn >= 0.001 ? s.x - p.x : p.x - s.x;
    // Otherwise s.x - shift is the line's x at P's height, and that horizontal gap times the sine
    // is the perpendicular distance.
    const int64_t shift = T(cs * static_cast<double>(s.y - p.y) / sn);
    return VaTruncate(sn * static_cast<double>(s.x - shift - p.x));
}

// Sets alpha, the angle of the normal from the origin toward the line, and distance, the line's
// distance from the origin. Ends within 1 unit in x make the segment count as vertical, and ends
// within 1 unit in y make it horizontal.
void GetLineNormal(EdgeNode& n)
{
    const Point s = n.Start(), e = n.End();
    if (std::llabs(e.x - s.x) <= 1) {
        n.alpha = s.x < 0 ? kPi : 0;
        n.distance = std::llabs(s.x);
        return;
    }
    if (std::llabs(e.y - s.y) <= 1) {
        n.alpha = s.y < 0 ? -kPi / 2 : kPi / 2;
        n.distance = std::llabs(s.y);
        return;
    }
    n.distance = std::llabs(LineSignedDistance({0, 0}, s, n.direction));
    // xi is where the line crosses the x axis; its sign together with that of sin(direction) tells
    // which side of the origin the line passes.
    const double xi = static_cast<double>(s.x) -
                      static_cast<double>(s.y) * static_cast<double>(e.x - s.x) / static_cast<double>(e.y - s.y);
    const double sn = std::sin(n.direction);
    // A line through the origin, or one left open below: any normal will do.
    n.alpha = n.direction + kPi / 2;
    if (sn != 0) {
        if ((xi > 0 && sn > 0) || (xi < 0 && sn < 0)) n.alpha = n.direction - kPi / 2;
        else if ((xi > 0 && sn < 0) || (xi < 0 && sn > 0)) n.alpha = n.direction + kPi / 2;
    } else if (s.y > 0) {
        n.alpha = kPi / 2;
    } else if (s.y < 0) {
        n.alpha = -kPi / 2;
    }
}

// Over the fitting nodes, with weight 2 for double lines, sums the normal matrices and the normals
// scaled by distance, then solves the 2x2 system by Cramer's rule. It fails when the determinant
// or a00 is exactly 0.
bool FitEdgeCentre(const std::vector<EdgeNode>& ring, Point* centre)
{
    double a00 = 0, a01 = 0, a10 = 0, a11 = 0, p = 0, q = 0;
    for (const EdgeNode& n : ring) {
        if (!n.Fits()) continue;
        const double w = n.doubleWeight ? 2 : 1;
        a00 += w * n.normal[0];
        a01 += w * n.normal[1];
        a10 += w * n.normal[2];
        a11 += w * n.normal[3];
        p += w * static_cast<double>(T(static_cast<double>(n.distance) * std::cos(n.alpha)));
        q += w * static_cast<double>(T(static_cast<double>(n.distance) * std::sin(n.alpha)));
    }
    const double det = a11 * a00 - a10 * a01;
    if (det == 0) return false;
    const double y = (p * a10 - a00 * q) / det;
    if (a00 == 0) return false;
    const double x = (-p - y * a01) / a00;
    // The centre is truncated through polar form, the same way the segment starts are.
    const double angle = std::atan2(y, x);
    const int32_t radius = VaTruncate(std::hypot(x, y));
    *centre = {T(std::cos(angle) * radius), T(std::sin(angle) * radius)};
    return true;
}

}  // namespace

int CheckPolygonMarkShape(const VaTemplateData& data)
{
    std::vector<EdgeNode> ring;
    ring.reserve(data.alignLines.size());
    for (const VaTemplateLine& line : data.alignLines) ring.push_back(AddEdgeSegment(line));

    // A shape needs at least one fitting line and a weighted count of 3, where a double line
    // counts 2 and lines that do not fit still count.
    bool anyFit = false;
    int weighted = 0;
    for (const EdgeNode& n : ring) {
        anyFit = anyFit || n.Fits();
        weighted += 1 + (n.doubleWeight ? 1 : 0);
    }
    if (!anyFit || weighted < 3) return -1;

    for (EdgeNode& n : ring) {
        GetLineNormal(n);
        const double c = std::cos(n.alpha), s = std::sin(n.alpha);
        n.normal[0] = -c * c;
        n.normal[1] = -s * c;
        n.normal[2] = -s * c;
        n.normal[3] = -s * s;
    }
    Point centre;
    if (!FitEdgeCentre(ring, &centre)) return -1;
    // Signed distances from the centre are kept only for fitting lines.
    for (EdgeNode& n : ring)
        if (n.Fits()) n.centreDistance = static_cast<double>(LineSignedDistance(centre, n.Start(), n.direction));

    // m is the largest distance from the centre to any segment midpoint, fitting or not; a
    // midpoint is the start plus half the length along the direction.
    int64_t m = 0;
    for (const EdgeNode& n : ring) {
        const Point s = n.Start();
        const int64_t mx = (2 * s.x + T(n.length * std::cos(n.direction))) / 2;
        const int64_t my = (2 * s.y + T(n.length * std::sin(n.direction))) / 2;
        const int64_t d = T(std::hypot(static_cast<double>(mx - centre.x), static_cast<double>(my - centre.y)));
        if (d > m) m = d;
    }

    // The largest distance (a later equal one wins), then the next.
    const EdgeNode* first = nullptr;
    // Starting at -1 lets a fitting line at distance 0 still be chosen.
    int64_t d1 = -1;
    for (const EdgeNode& n : ring) {
        if (!n.Fits()) continue;
        const int64_t v = T(std::fabs(n.centreDistance));
        if (v >= d1) {
            d1 = v;
            first = &n;
        }
    }
    int64_t span = 0;
    // A double line's span is twice its distance; otherwise the largest and the next largest
    // fitting distances are added.
    if (first && first->doubleWeight) {
        span = 2 * d1;
    } else {
        int64_t d2 = 0;
        for (const EdgeNode& n : ring)
            if (n.Fits() && &n != first) {
                const int64_t v = T(std::fabs(n.centreDistance));
                if (v > d2) d2 = v;
            }
        span = d1 + d2;
    }
    const int64_t threshold = T(static_cast<double>(2 * m) * 0.3);
    return span >= threshold ? 1 : -1;
}
