/*
 * Answers whether any two leads of a part's element table overlap, in three variants. The first
 * tests leads of distinct, overlapping rows after ExpandDevice has expanded and shifted the rows.
 * The second tests lead boxes with a tolerance added to width or length. The third tests flagged
 * rows plus repeat copies, with both tolerances added. Each variant builds one VaLeadShape per
 * lead and hands the shapes, with a pair predicate, to VaAnyPair, which tests only shapes sharing
 * a grid bucket. Each variant returns 0 before building shapes when the lead total exceeds
 * kVaMaxOverlapLeads.
 */
#include "VaLeadOverlap.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "VaLeadRows.h"
#include "VaRecords.h"

namespace {

// Side number with the sign of the dividend; negative sides place nothing.
int SideNumber(int32_t side) { return (side / 90000) % 4; }

bool CirclesOverlap(const VaLeadShape& a, const VaLeadShape& b)
{
    // Touching circles, whose centre distance equals the sum of the radii, give false.
    return std::hypot(a.cx - b.cx, a.cy - b.cy) - a.r - b.r < 0;
}

// Top-bottom form of a low-high box and back.
VaRect TB(const VaRect& r) { return {r.x0, r.y1, r.x1, r.y0}; }
bool OverlapTB(const VaRect& a, const VaRect& b)
{
    const VaRect r = TB(a).IntersectTB(TB(b));
    // IntersectTB keeps zero-size results, so the != 0 tests are what reject boxes that only
    // touch.
    return r.x1 - r.x0 != 0 && r.y0 - r.y1 != 0;
}

VaLeadShape Circle(double x, double y, double r, uint32_t row)
{
    VaLeadShape s;
    s.round = true;
    s.cx = x;
    s.cy = y;
    s.r = r;
    // The enclosing square gives VaAnyPair its bounds, and it is also what a circle is compared by
    // against a box.
    s.box = {x - r, y - r, x + r, y + r};
    s.row = row;
    return s;
}

VaLeadShape Box(double x, double y, double hx, double hy, uint32_t row)
{
    VaLeadShape s;
    s.cx = x;
    s.cy = y;
    s.box = {x - hx, y - hy, x + hx, y + hy};
    s.row = row;
    return s;
}

int64_t LeadsOf(int32_t count) { return std::max<int64_t>(count, 0); }

}  // namespace

bool VaAnyPair(const std::vector<VaLeadShape>& shapes,
               const std::function<bool(const VaLeadShape&, const VaLeadShape&)>& pred)
{
    struct Bounds {
        double x0, y0, x1, y1;
    };
    std::vector<Bounds> b;
    b.reserve(shapes.size());
    double cell = 0;
    for (const VaLeadShape& s : shapes) {
        const VaRect& r = s.box;
        Bounds n{std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
        if (s.round) {  // a circle of negative radius still reaches its centre
            n = {std::min(n.x0, s.cx), std::min(n.y0, s.cy), std::max(n.x1, s.cx), std::max(n.y1, s.cy)};
        }
        b.push_back(n);
        if (std::isfinite(n.x1 - n.x0) && std::isfinite(n.y1 - n.y0))
            cell = std::max({cell, n.x1 - n.x0, n.y1 - n.y0});
    }
    // Once the cell is at least twice the largest finite extent, such a shape crosses at most one
    // bucket border per axis, so it lands in at most four buckets. For example, a largest extent
    // of 300 gives a cell of 600, and bounds x 550..700 fall in buckets 0 and 1.
    cell = std::max(2 * cell, 1.0);  // most shapes then lie in one or two buckets
    auto index = [&](double v) {
        const double q = std::floor(v / cell);
        // The quotient is clamped before the cast so that huge coordinates cannot overflow int64.
        return static_cast<int64_t>(std::clamp(q, -1e18, 1e18));
    };
    // Every shape in each bucket its bounds touch, then the pairs of each bucket.
    struct Entry {
        int64_t x, y;
        size_t shape;
        bool operator<(const Entry& o) const { return std::tie(x, y, shape) < std::tie(o.x, o.y, o.shape); }
    };
    std::vector<Entry> entries;
    entries.reserve(shapes.size() * 2);
    for (size_t i = 0; i < shapes.size(); ++i) {
        // A shape with any non-finite bound gets no bucket and is never passed to pred.
        if (!std::isfinite(b[i].x0) || !std::isfinite(b[i].x1) || !std::isfinite(b[i].y0) || !std::isfinite(b[i].y1))
            continue;
        // Shapes of finite extent whose bounds share a point both hold the bucket of that point,
        // so no such pair is missed.
        const int64_t ix0 = index(b[i].x0), ix1 = index(b[i].x1), iy0 = index(b[i].y0), iy1 = index(b[i].y1);
        for (int64_t ix = ix0; ix <= ix1 && ix <= ix0 + 2; ++ix)
            for (int64_t iy = iy0; iy <= iy1 && iy <= iy0 + 2; ++iy) entries.push_back({ix, iy, i});
    }
    // Sorting groups each bucket with its shape indexes rising, so pred sees (lower, higher). A
    // pair sharing several buckets is tested once per shared bucket.
    std::sort(entries.begin(), entries.end());
    int64_t tests = 0;
    // For 1000 shapes the budget stays 4194304, since 32000 is smaller.
    const int64_t budget = std::max<int64_t>(kVaMaxPairTests, 32 * static_cast<int64_t>(shapes.size()));
    for (size_t first = 0; first < entries.size();) {
        size_t end = first + 1;
        while (end < entries.size() && entries[end].x == entries[first].x && entries[end].y == entries[first].y) ++end;
        for (size_t i = first; i < end; ++i) {
            for (size_t j = i + 1; j < end; ++j) {
                if (pred(shapes[entries[i].shape], shapes[entries[j].shape])) return true;
                if (++tests > budget) return false;
            }
        }
        first = end;
    }
    return false;
}

int VaCheckLeadRowCollision(const VaElement* table, uint32_t count, int32_t visionType, int32_t bodyX,
                            int32_t bodyY)
{
    const VaOutline outline = VaMakeOutline(table, count, visionType, bodyX, bodyY, 0);
    const std::optional<VaOutline> rows = ExpandDevice(&outline, 0);
    if (!rows) return 0;
    const std::vector<VaElementGeom>& r = rows->elements;
    // Rows that are left out keep an all-zero rect, and that zero width is what excludes them
    // below.
    std::vector<VaRect> rect(r.size());  // top-bottom
    int64_t leads = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const VaElementGeom& e = r[i];
        const int q = SideNumber(e.side);
        if (!(e.flags & 1) || q < 0) continue;
        const double along = (double(e.count) - 1) * e.pitch + e.width;
        const double across = e.length != 0 ? e.length : e.width;
        // Even side numbers run the row along y. Count 4, pitch 500, width 200 and length 800 give
        // along 1700 and across 800, so x spans ±400 and y spans ±850 about the row point.
        if (q % 2 == 0) rect[i] = {e.x - across / 2, e.y + along / 2, e.x + across / 2, e.y - along / 2};
        else rect[i] = {e.x - along / 2, e.y + across / 2, e.x + along / 2, e.y - across / 2};
        if (rect[i].Width() != 0) leads += LeadsOf(e.count);
    }
    if (leads > kVaMaxOverlapLeads) return 0;
    // Rows are candidates only when their row rectangles overlap with nonzero width and height.
    auto candidate = [&](uint32_t i, uint32_t j) {
        if (rect[i].Width() == 0 || rect[j].Width() == 0) return false;
        const VaRect x = rect[i].IntersectTB(rect[j]);
        return x.Width() != 0 && x.y0 - x.y1 != 0;
    };
    std::vector<VaLeadShape> shapes;
    shapes.reserve(static_cast<size_t>(leads));
    for (size_t i = 0; i < r.size(); ++i) {
        const VaElementGeom& e = r[i];
        if (rect[i].Width() == 0) continue;
        const bool alongY = SideNumber(e.side) % 2 == 0;
        const double span = double(e.pitch) * (double(e.count) - 1);
        for (int64_t k = 0; k < e.count; ++k) {
            // Lead 0 sits at -span/2 here, the reverse order of VaLeadBox, but the positions are
            // the same set.
            const double off = -span / 2 + double(k) * e.pitch;
            const double x = alongY ? e.x : e.x + off, y = alongY ? e.y + off : e.y;
            const uint32_t row = static_cast<uint32_t>(i);
            if (e.length == 0) {
                shapes.push_back(Circle(x, y, e.width / 2.0, row));
            } else {
                const double hAlong = e.width / 2.0, hAcross = e.length / 2.0;
                shapes.push_back(alongY ? Box(x, y, hAcross, hAlong, row) : Box(x, y, hAlong, hAcross, row));
            }
        }
    }
    const bool hit = VaAnyPair(shapes, [&](const VaLeadShape& a, const VaLeadShape& b) {
        // Leads of the same row are never compared, so tight spacing within a row is no collision.
        if (a.row == b.row || !candidate(a.row, b.row)) return false;
        if (a.round && b.round) return CirclesOverlap(a, b);
        return OverlapTB(a.box, b.box);
    });
    return hit ? 1 : 0;
}

int VaCheckLeadMarginOverlap(const VaElement* table, uint32_t count, int selector)
{
    int64_t leads = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (table[i].flagWord & 1) leads += LeadsOf(table[i].leadCount);
    if (leads > kVaMaxOverlapLeads) return 0;
    std::vector<VaLeadShape> shapes;
    shapes.reserve(static_cast<size_t>(leads));
    for (uint32_t i = 0; i < count; ++i) {
        const VaElement& t = table[i];
        if (!(t.flagWord & 1)) continue;
        const VaElementGeom e = VaGeomOf(t);
        // Selector 0 widens the box and selector 1 lengthens it; any other selector keeps the
        // plain sizes. Repeat rows are not expanded here.
        const double w = selector == 0 ? double(e.width) + t.widthTolerance : e.width;
        const double l = selector == 1 ? double(e.length) + t.lengthTolerance : e.length;
        for (int64_t k = 0; k < e.count; ++k) {
            VaLeadShape s;
            s.box = VaLeadBox(e, k, w, l);
            s.row = i;
            shapes.push_back(s);
        }
    }
    // The predicate has no row test, so leads of one row overlap once the widened width passes the
    // pitch. For example, pitch 500 with width 400 plus tolerance 150 gives boxes 550 wide whose
    // centres are 500 apart.
    const bool hit =
        VaAnyPair(shapes, [](const VaLeadShape& a, const VaLeadShape& b) { return a.box.Overlaps(b.box); });
    return hit ? 1 : 0;
}

int VaFindLeadOverlap(const VaElement* table, uint32_t count)
{
    struct Row {
        VaElement e;  // reference point, side, count, pitch, width, length, values 2 and 3
        int64_t dx = 0, dy = 0;
    };
    std::vector<Row> rows;
    int64_t leads = 0;
    for (uint32_t n = count; n-- > 0;) {
        const VaElement& e = table[n];
        // The n > 0 test keeps table[n - 1] in range, so a repeat row at index 0 adds no copies.
        if ((e.flagWord & 0x80) && n > 0) {
            const VaElement& before = table[n - 1];
            const int q = SideNumber(before.sideAngle);
            // Copy m of the row before moves m pitches along that row's side. With leadCount 3,
            // pitch 2000 and side 90000, copies land at dy = 2000 and dy = 4000.
            for (int64_t m = 1; m < e.leadCount; ++m) {
                const int64_t d = m * int64_t{e.leadPitch};
                Row row{before};
                if (q == 0) row.dx = d;
                else if (q == 1) row.dy = d;
                else if (q == 2) row.dx = -d;
                else if (q == 3) row.dy = -d;
                rows.push_back(row);
                leads += LeadsOf(before.leadCount);
                if (leads > kVaMaxOverlapLeads) return 0;
            }
        }
        // A repeat row whose flag bit 0 is also set is added itself as well.
        if (e.flagWord & 1) {
            rows.push_back(Row{e});
            leads += LeadsOf(e.leadCount);
            if (leads > kVaMaxOverlapLeads) return 0;
        }
    }
    std::vector<VaLeadShape> shapes;
    shapes.reserve(static_cast<size_t>(leads));
    for (size_t i = 0; i < rows.size(); ++i) {
        const VaElement& e = rows[i].e;
        const int q = SideNumber(e.sideAngle);
        const double rx = double(e.posX) + double(rows[i].dx), ry = double(e.posY) + double(rows[i].dy);
        const double span = double(e.leadPitch) * (double(e.leadCount) - 1);
        const double out = (e.leadLength != 0 ? e.leadLength : e.leadWidth) / 2.0;
        // Both tolerances are added here, whereas the margin test adds only one, chosen by its
        // selector.
        const double w = double(e.leadWidth) + e.widthTolerance, l = double(e.leadLength) + e.lengthTolerance;
        for (int64_t k = 0; k < e.leadCount; ++k) {
            const double along = span / 2 - double(e.leadPitch) * double(k);
            double x = 0, y = 0;
            switch (q) {
            case 0: x = rx + out; y = ry + along; break;
            case 1: x = rx + along; y = ry + out; break;
            case 2: x = rx - out; y = ry + along; break;
            case 3: x = rx + along; y = ry - out; break;
            default: break;
            }
            const uint32_t row = static_cast<uint32_t>(i);
            if (e.leadLength == 0) shapes.push_back(Circle(x, y, w / 2, row));
            else if (q == 1 || q == 3) shapes.push_back(Box(x, y, w / 2, l / 2, row));
            else shapes.push_back(Box(x, y, l / 2, w / 2, row));
        }
    }
    const bool hit = VaAnyPair(shapes, [](const VaLeadShape& a, const VaLeadShape& b) {
        if (a.round && b.round) return CirclesOverlap(a, b);
        return a.box.Overlaps(b.box);
    });
    return hit ? 1 : 0;
}
