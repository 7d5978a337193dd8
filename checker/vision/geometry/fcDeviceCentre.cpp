/*
 * Computes a device's centre offset as the middle of an axis-aligned box grown over its leads or
 * balls. GetDeviceCentreOffset picks the calculator by vision type: ball types go to fcBallGrid,
 * whose second build serves type 147, type 75 parts that are not regular three-lead parts go to
 * fcLead75, and other lead types go to fcLeadOther. Each one fills its result status and, on
 * success, the centre. Deliver hands the truncated centre to the caller only when both the return
 * code and the status are zero.
 */
#include "fcDeviceCentre.h"

#include <algorithm>
#include <cmath>

#include "VaLeadRows.h"

namespace {

bool In(const std::vector<int32_t>& list, int32_t t) { return std::find(list.begin(), list.end(), t) != list.end(); }

// Axis-aligned box grown point by point.
struct Box {
    bool set = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void Add(double x, double y)
    {
        // The first point sets both corners, so the box never includes a point that was not added.
        if (!set) {
            x0 = x1 = x;
            y0 = y1 = y;
            set = true;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
};

int Finish(fcDeviceInspectResult* r, const Box& b)
{
    r->centreX = (b.x0 + b.x1) * 0.5;
    r->centreY = (b.y0 + b.y1) * 0.5;
    r->status = fcDeviceInspectResult::kOk;
    return 0;
}

int Fail(fcDeviceInspectResult* r, int32_t status)
{
    r->status = status;
    return 1;
}

// Exact sines for the four sides, else from side / 1000 degrees.
void SideSinCos(int32_t side, double* s, double* c)
{
    switch (side) {
    case 0: *s = 0; *c = 1; return;
    case 90000: *s = 1; *c = 0; return;
    case 180000: *s = 0; *c = -1; return;
    case 270000: *s = -1; *c = 0; return;
    default: VaSinCos(VaDegreesToRadians(side / 1000.0), s, c);
    }
}

// Ball j of a row of count balls centred on (x, y).
VaPoint BallOf(const VisionElement& e, int64_t j)
{
    // Integer offsets centre the row: 4 balls at pitch 10 sit at -15, -5, 5 and 15, and 3 at pitch
    // 5 at -5, 0 and 5.
    const int64_t along = -(int64_t{e.pitch} * (int64_t{e.count} - 1)) / 2 + j * e.pitch;
    // Even side quarters lay the row along y, odd ones along x.
    if (VaSideQuarter(e.side) % 2 == 0) return {double(e.x), double(e.y) + double(along)};
    return {double(e.x) + double(along), double(e.y)};
}

}  // namespace

int fcLeadOther::Compute()
{
    const VisionDevice& d = *m_device;
    int sides = 0;
    for (int32_t s : {0, 90000, 180000, 270000})
        for (const VisionElement& e : d.elements)
            if ((e.flags & 1) && e.side == s) {
                ++sides;
                break;
            }
    Box box;
    // With recognised leads on at most one cardinal side, the body outline joins the box.
    if (sides <= 1) {
        box.Add(-d.bodyX / 2.0, -d.bodyY / 2.0);
        box.Add(d.bodyX / 2.0, d.bodyY / 2.0);
    }
    for (const VisionElement& e : d.elements) {
        if (e.flags & 2) continue;
        double s, c;
        SideSinCos(e.side, &s, &c);
        // The half span is divided as integers before conversion: 2 pitches of 5 give 5, 1 pitch
        // of 5 gives 2.
        const double b = double(((int64_t{e.count} - 1) * e.pitch) / 2);
        double ext = e.length != 0 ? e.length : e.width;
        if (VaIsInwardKind(e.kind)) ext = -ext;
        box.Add(e.x - b * s, e.y + b * c);
        // Each group adds the base of its first lead and the tip of its last; inward kinds extend
        // toward the body.
        box.Add(e.x + b * s + ext * c, e.y - b * c + ext * s);
    }
    return Finish(&result, box);
}

int fcLead75::Compute()
{
    m_copy = m_device->elements;
    Box box;
    for (VisionElement& e : m_copy) {
        if (VaIsInwardKind(e.kind)) {
            switch (e.side) {
            // Inward kinds are turned to face the opposite side as kind 3 or 4 by parity; an
            // inward group on a non-cardinal side fails.
            case 0: e.side = 180000; break;
            case 90000: e.side = 270000; break;
            case 180000: e.side = 0; break;
            case 270000: e.side = 90000; break;
            default: return Fail(&result, fcDeviceInspectResult::kFailed);
            }
            e.kind = (e.kind % 2) ? 3 : 4;
        }
        const double x = e.x, y = e.y, l = e.length;
        box.Add(x, y);
        switch (e.side) {
        case 0: box.Add(x + l, y); break;
        case 90000: box.Add(x, y + l); break;
        case 180000: box.Add(x - l, y); break;
        // Any side other than the three above extends toward negative y.
        default: box.Add(x, y - l); break;
        }
    }
    if (!box.set) return Fail(&result, fcDeviceInspectResult::kFailed);
    return Finish(&result, box);
}

int fcBallGrid::Build()
{
    plainBalls.clear();
    otherBalls.clear();
    return m_second ? BuildSecond() : BuildPlain();
}

int fcBallGrid::BuildPlain()
{
    using R = fcDeviceInspectResult;
    if (!m_device) return result.status = R::kNoDevice;
    const std::optional<VisionDevice> x = ExpandDevice(m_device, 1);
    if (!x) return result.status = R::kNoExpansion;
    int64_t plain = 0, other = 0;
    // Balls of elements with flag bit 1 go to otherBalls and take no part in the checks or the
    // box.
    for (const VisionElement& e : x->elements) ((e.flags & 2) ? other : plain) += std::max(e.count, 0);
    if (plain < 2) return result.status = R::kTooFewBalls;
    if (plain + other > kVaMaxBalls) return result.status = R::kNoExpansion;
    for (const VisionElement& e : x->elements)
        for (int64_t j = 0; j < e.count; ++j) ((e.flags & 2) ? otherBalls : plainBalls).push_back(BallOf(e, j));
    std::vector<VaPoint> sorted = plainBalls;
    auto less = [](VaPoint a, VaPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(sorted.begin(), sorted.end(), less);
    // Sorting by x then y makes equal balls adjacent, so one pass finds a repeated position.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].x == sorted[i - 1].x && sorted[i].y == sorted[i - 1].y) return result.status = R::kSameSpot;
    Box box;
    // The box starts at the origin, so the centre covers the balls together with the origin.
    box.Add(0, 0);
    for (VaPoint p : plainBalls) box.Add(p.x, p.y);
    Finish(&result, box);
    return result.status;
}

int fcBallGrid::BuildSecond()
{
    using R = fcDeviceInspectResult;
    if (!m_device) return result.status = R::kNoDevice;
    if (m_device->elements.empty()) return result.status = R::kNoElements;
    std::optional<VisionDevice> x = ExpandDevice(m_device, 0);
    if (!x) return result.status = R::kNoExpansion;
    int64_t total = 0;
    for (VisionElement& e : x->elements) {
        // A zero length takes the width before the width checks run.
        if (e.length == 0) e.length = e.width;
        if (e.width == 0) return result.status = R::kZeroWidth;
        if (e.count > 1 && e.pitch < e.width) return result.status = R::kPitchBelowWidth;
        total += e.count;
    }
    if (total < 1) return result.status = R::kTooFewBalls;
    if (total > kVaMaxBalls) return result.status = R::kNoExpansion;
    Box box;
    for (const VisionElement& e : x->elements) {
        const bool alongY = VaSideQuarter(e.side) % 2 == 0;
        // Halves are taken in integer arithmetic before conversion.
        const double hx = double((alongY ? e.length : e.width) / 2), hy = double((alongY ? e.width : e.length) / 2);
        for (int64_t j = 0; j < e.count; ++j) {
            const VaPoint p = BallOf(e, j);
            plainBalls.push_back(p);
            box.Add(p.x - hx, p.y - hy);
            box.Add(p.x + hx, p.y + hy);
        }
    }
    Finish(&result, box);
    return result.status;
}

bool VaIsCentreLeadType(int32_t t)
{
    static const std::vector<int32_t> kTypes = {19, 75, 105, 125, 126, 127, 128, 129, 155, 156, 157, 158, 225, 227, 240};
    return In(kTypes, t);
}

bool VaIsCentreBallType(int32_t t)
{
    static const std::vector<int32_t> kTypes = {135, 136, 137, 145, 146, 147, 148, 149, 215, 216, 235, 236, 237, 238, 239};
    return In(kTypes, t);
}

bool VaIsRegularThreeLeadPart(const VisionDevice& d)
{
    if (CountDeviceLeads(&d) != 3) return false;
    int64_t lo = 0, hi = 0;
    bool first = true;
    for (const VisionElement& e : d.elements) {
        if (first || e.width < lo) lo = e.width;
        if (first || e.width > hi) hi = e.width;
        first = false;
    }
    // Widths up to twice the narrowest pass: 40 and 80 do, 40 and 81 do not.
    return hi <= 2 * lo;
}

namespace {
int Deliver(const fcDeviceInspectResult& r, int rc, int32_t* x, int32_t* y, int32_t* status)
{
    if (status) *status = r.status;
    // status is written whenever its pointer is given; x and y only on success.
    if (rc != 0 || r.status != 0) return 1;
    *x = VaTruncToInt32(r.centreX);
    *y = VaTruncToInt32(r.centreY);
    return 0;
}
}  // namespace

int GetDeviceCentreOffset(const VisionDevice* d, int32_t* x, int32_t* y, int32_t* status)
{
    if (status) *status = 0;
    if (!d) {
        if (status) *status = fcDeviceInspectResult::kNoDevice;
        return 1;
    }
    if (VaIsCentreBallType(d->visionType)) {
        fcBallGrid grid(d, d->visionType == 147);
        grid.Build();
        return Deliver(grid.result, 0, x, y, status);
    }
    // Types in neither list return 0 with status 0 and leave x and y untouched.
    if (!VaIsCentreLeadType(d->visionType)) return 0;
    if (d->visionType == 75 && !VaIsRegularThreeLeadPart(*d)) {
        fcLead75 lead(d);
        const int rc = lead.Compute();
        return Deliver(lead.result, rc, x, y, status);
    }
    fcLeadOther lead(d);
    const int rc = lead.Compute();
    return Deliver(lead.result, rc, x, y, status);
}
