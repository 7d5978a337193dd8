/*
 * Builds a lead recognition set-up from a part's lead data, or reports that none can be built.
 * fcBuildLeadSetup derives blob limits, neighbours and centre weights from all groups, then places
 * each lead of the recognised groups on an x and a y lattice. BuildAxis groups close lattice
 * values into cells, each lead is mapped to its cell with links between the leads of a group, and
 * Project turns the cells into slot tables. Blob filter windows from fcBuildBlobFilters come last.
 * A failed step returns 0 with the record partly filled, and fcChuckBlobCPL::Compute keeps the
 * set-up only when the build succeeds.
 */
#include "fcChuckBlobCPL.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "CVaDRamAlloc.h"
#include "VaGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFar = 1e15;  // lattice positions beyond this fail the set-up

// Bit 0 of flags marks a recognised group; only such groups enter the side count and the lattice.
bool Recognised(const fcLeadElement& e) { return (e.flags & 1) != 0; }

struct SideDir {
    double s, c;
};
SideDir DirOf(int32_t side)
{
    SideDir d;
    // Sides are in thousandths of a degree, so 90000 is 90 degrees.
    VaSinCos(VaDegreesToRadians(side / 1000.0), &d.s, &d.c);
    return d;
}

int32_t SideCount(const fcLeadData& d)
{
    bool seen[4] = {};
    for (const fcLeadElement& e : d.elements) {
        if (!Recognised(e)) continue;
        switch (e.side) {
        case 0: seen[0] = true; break;
        case 90000: seen[1] = true; break;
        case 180000: seen[2] = true; break;
        case 270000: seen[3] = true; break;
        default: break;
        }
    }
    // Distinct cardinal sides among recognised groups, 0 to 4; other angles are ignored, so a part
    // with only diagonal sides counts 0.
    return seen[0] + seen[1] + seen[2] + seen[3];
}

double Overlap(const fcLatticeEntry& a, const fcLatticeEntry& b)
{
    // Positive when the two extents overlap and negative when there is a gap: sizes 10 and 6 at
    // values 0 and 6 give 8 - 6 = 2.
    return (a.size + b.size) / 2 - std::fabs(b.value - a.value);
}

// Steps 6 to 8 on one axis: cells, splits, positions and sizes.
bool BuildAxis(fcCellAxis* ax, int64_t t, bool splitting)
{
    std::vector<fcLatticeEntry>& v = ax->entries;
    const size_t n = v.size();
    std::vector<size_t> splitBorders;  // entry index that ends a split cell
    int32_t cell = 0;
    for (size_t i = 0; i < n; ++i) {
        v[i].cell = cell;
        if (i + 1 >= n) break;
        const double b = v[i + 1].value - v[i].value;
        // A gap of at most t keeps the next value in the same cell: with t 10, values 0, 5 and 30
        // get cells 0, 0 and 1. With t 0 each distinct value gets a cell of its own.
        if (!(b > double(t))) continue;
        const double d = v[i].size, q = v[i + 1].size;
        const double o = (d + q) / 2 - b;
        // Fails when the overlap is larger than either size, or when the overlapping next value
        // also overlaps the value after it.
        if (o > d || o > q) return false;
        if (o > 0 && i + 2 < n && (v[i + 1].size + v[i + 2].size) / 2 > v[i + 2].value - v[i + 1].value)
            return false;
        // An overlap above a fifth of both sizes reserves an extra cell between the two, so the
        // cell number rises by two here.
        if (splitting && o > d / 5 && o > q / 5) {
            ++cell;  // the cell of the overlapping parts
            splitBorders.push_back(i);
        }
        ++cell;
    }
    // cell holds the last cell number, so an axis with entries has one more cell than that; an
    // empty axis has none.
    ax->cells = n ? cell + 1 : 0;
    // Splits: at each border the overlapping parts go to the cell between.
    std::vector<fcLatticeEntry> parts;
    for (size_t i : splitBorders) {
        const int32_t k = v[i].cell, between = k + 1;
        const fcLatticeEntry first = v[i + 1];
        bool split = false;
        fcLatticeEntry last;
        // Walks back over the entries of cell k; j-- runs before the test, so the first j is i.
        for (size_t j = i + 1; j-- > 0 && v[j].cell == k;) {
            const double o = Overlap(v[j], first);
            if (!(o > v[j].size / 5)) continue;
            // The part is the upper o of the entry: value 0 size 10 against a next value 6 size 6
            // gives o 2, a part at 4 of size 2 (3 to 5), and the entry shrinks to size 8 at -1 (-5
            // to 3).
            fcLatticeEntry part{v[j].value + v[j].size / 2 - o / 2, o, between, -1};
            v[j].size -= o;
            v[j].value -= o / 2;
            v[j].second = between;
            parts.push_back(part);
            last = part;
            split = true;
        }
        if (!split) continue;
        // Entries of the cell after the reserved one give up their lower overlap with the last
        // part carved, which is the lowest one found walking back.
        for (size_t j = i + 1; j < n && v[j].cell == k + 2; ++j) {
            const double o = Overlap(last, v[j]);
            if (!(o > v[j].size / 5)) continue;
            parts.push_back({v[j].value - v[j].size / 2 + o / 2, o, between, -1});
            v[j].size -= o;
            v[j].value += o / 2;
            v[j].second = between;
        }
    }
    // Positions and sizes.
    std::vector<std::vector<const fcLatticeEntry*>> byCell(static_cast<size_t>(ax->cells));
    for (const fcLatticeEntry& e : v) byCell[static_cast<size_t>(e.cell)].push_back(&e);
    for (const fcLatticeEntry& e : parts) byCell[static_cast<size_t>(e.cell)].push_back(&e);
    std::vector<double> pos;
    for (auto& list : byCell) {
        // A reserved split cell that received no part stays empty and fails the axis.
        if (list.empty()) return false;
        std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->value < b->value; });
        const fcLatticeEntry& f = *list.front();
        const fcLatticeEntry& l = *list.back();
        pos.push_back((f.value + l.value) / 2);
        // A cell's size spans from the lower edge of its lowest member to the upper edge of its
        // highest; a single member keeps its own size.
        ax->sizes.push_back(list.size() == 1 ? f.size : (f.size + l.size) / 2 + (l.value - f.value));
    }
    for (size_t c = 0; c + 1 < pos.size(); ++c) {
        ax->gaps.push_back(pos[c + 1] - pos[c]);
        if (c == 0 || ax->gaps.back() < ax->smallestGap) ax->smallestGap = ax->gaps.back();
    }
    // The last entry is the last cell's position, not a gap, so an axis with cells has as many
    // gaps entries as cells; Project reads only the first cells - 1.
    ax->gaps.push_back(pos.empty() ? 0 : pos.back());
    // Parts go after the original entries, so indices below the original count still match the
    // sorted distinct values used in step 9.
    v.insert(v.end(), parts.begin(), parts.end());
    return true;
}

bool AllMultiples(const std::vector<fcLatticeEntry>& v, int64_t t)
{
    for (size_t i = 1; i < v.size(); ++i)
        if (static_cast<int64_t>(v[i].value - v[i - 1].value) % t != 0) return false;
    return true;
}

// Step 10 on one axis; counts[c]: leads in column (row) c.
bool Project(const fcCellAxis& ax, const std::vector<int32_t>& counts, int64_t step, fcProjection* p)
{
    if (ax.cells == 0) return true;
    std::vector<double> pos(static_cast<size_t>(ax.cells));
    pos[0] = 0;
    for (size_t c = 1; c < pos.size(); ++c) pos[c] = pos[c - 1] + ax.gaps[c - 1];
    // Positions are rebuilt from the gaps with the first cell at 0, and slot 0 starts at the lower
    // edge of the first cell.
    const double origin = pos.front() - ax.sizes.front() / 2;
    const double end = pos.back() + ax.sizes.back() / 2;
    // An extent of 95 with step 10 gives floor(9.5) + 1 = 10 slots.
    const double slots = std::floor((end - origin) / double(step)) + 1;
    if (!(slots >= 1) || slots > double(kFcMaxCells)) return false;
    p->cellNumbers.assign(static_cast<size_t>(slots), 0);
    p->leadCounts.assign(static_cast<size_t>(slots), 0);
    int64_t prevHi = -1;
    for (size_t c = 0; c < pos.size(); ++c) {
        // A cell covers slots lo to hi, those holding its lower and its upper edge.
        int64_t lo = static_cast<int64_t>(std::floor((pos[c] - ax.sizes[c] / 2 - origin) / double(step)));
        int64_t hi = static_cast<int64_t>(std::floor((pos[c] + ax.sizes[c] / 2 - origin) / double(step)));
        lo = std::clamp<int64_t>(lo, 0, int64_t(slots) - 1);
        hi = std::clamp<int64_t>(hi, 0, int64_t(slots) - 1);
        // close: this cell shares fewer than three slots with the slots already covered.
        const bool close = prevHi >= lo && prevHi - lo + 1 < 3;
        for (int64_t s = lo; s <= hi; ++s) {
            const size_t i = static_cast<size_t>(s);
            // On a shared slot a close overlap goes to the cell with more leads, the earlier cell
            // on a tie, while a wider overlap empties the slot; a slot emptied earlier reads 0 and
            // a later cell takes it.
            if (s <= prevHi && p->cellNumbers[i] != 0) {
                if (close && counts[c] > p->leadCounts[i]) {
                    p->cellNumbers[i] = int32_t(c + 1);
                    p->leadCounts[i] = counts[c];
                } else if (!close) {
                    p->cellNumbers[i] = 0;
                    p->leadCounts[i] = 0;
                }
                continue;
            }
            p->cellNumbers[i] = int32_t(c + 1);
            p->leadCounts[i] = counts[c];
        }
        prevHi = std::max(prevHi, hi);
        // first is the first cell with leads, and count spans from it to the latest cell with
        // leads, empty cells included.
        if (counts[c] > 0) {
            if (p->first < 0) p->first = int32_t(c);
            p->count = int32_t(c) - p->first + 1;
        }
    }
    return true;
}

// A lead counted in the columns and rows: its cells and its position.
struct PlacedLead {
    int32_t column, row;
    int64_t x, y;
};

// The shortest distance between neighbouring leads of the first and the last
// occupied line across the axis (rows for x, columns for y), measured along
// the axis; 0 when fewer than 3 lines of the axis (columns for x, rows for y)
// are occupied.
void ShortestNeighbours(const std::vector<PlacedLead>& leads, const std::vector<int32_t>& counts,
                        const fcProjection& across, bool alongX, fcProjection* p)
{
    p->shortest[0] = p->shortest[1] = 0;
    // The guard counts occupied lines of this axis, while the lines scanned come from the other
    // axis's projection.
    if (std::count_if(counts.begin(), counts.end(), [](int32_t n) { return n > 0; }) < 3 || across.first < 0) return;
    const int32_t lines[2] = {across.first, across.first + across.count - 1};
    for (int k = 0; k < 2; ++k) {
        std::vector<int64_t> at;
        for (const PlacedLead& l : leads)
            if ((alongX ? l.row : l.column) == lines[k]) at.push_back(alongX ? l.x : l.y);
        std::sort(at.begin(), at.end());
        for (size_t i = 1; i < at.size(); ++i) {
            const double gap = double(at[i] - at[i - 1]);
            // A line with a single lead leaves its entry at 0.
            if (i == 1 || gap < p->shortest[k]) p->shortest[k] = gap;
        }
    }
}

}  // namespace

int fcBuildLeadSetup(const fcLeadData& d, double scale, fcLeadSetup* r)
{
    const std::vector<fcLeadElement>& g = d.elements;
    int64_t totalLeads = 0;
    for (const fcLeadElement& e : g) totalLeads += std::max(e.count, 0);
    // Negative counts add nothing; too many leads fail before any table is allocated.
    if (totalLeads > kFcMaxSetupLeads) return 0;

    // 1. Algorithm, defaults, cell count.
    const int32_t sides = SideCount(d);
    r->algorithm = sides == 4 ? 4369 : sides == 2 ? 4370 : 4385;
    r->groupCount = d.elementCount;
    // Two cells per lead and per group; step 9 doubles this when any lead spans a split.
    r->cellCount = static_cast<int32_t>(2 * totalLeads + 2 * int64_t{d.elementCount});
    r->mode = r->params[8] ? 3 : 0;
    const bool splitting = r->params[6] != 0;

    // 2. Blob limits.
    double maxArea = 0, minArea = 0, maxDim = 0;
    for (size_t i = 0; i < g.size(); ++i) {
        const double w = g[i].width, l = g[i].length;
        // A zero length is taken as a round lead of diameter width, pi w squared over 4.
        const double area = l != 0 ? w * l : w * w * kPi * 0.25;
        const double dim = std::max(w, l);
        if (i == 0 || area > maxArea) maxArea = area;
        if (i == 0 || area < minArea) minArea = area;
        if (i == 0 || dim > maxDim) maxDim = dim;
    }
    // Areas reach pixels through scale squared and a percentage in params: with params[4] at 300,
    // a 100 by 200 lead at scale 0.038 gives 20000 x 0.001444 x 3 = 86.6, truncated to 86.
    r->largestBlobArea = VaTruncToInt32(scale * scale * maxArea * r->params[4] / 100);
    r->smallestBlobArea = VaTruncToInt32(scale * scale * minArea * r->params[5] / 100);
    r->largestLeadSize = VaTruncToInt32(scale * 2 * maxDim);
    r->evenKind = !g.empty() && g[0].kind % 2 == 0;

    // Neighbours of the two- and four-side algorithms.
    if (r->algorithm == 4369 || r->algorithm == 4370) {
        bool any = false;
        for (size_t i = 0; i < g.size(); ++i) {
            int32_t found = -1;
            // Groups on sides 0 and 180000 are matched on y, those on 90000 and 270000 on x; any
            // other side gets -1.
            const bool alongY = g[i].side == 0 || g[i].side == 180000;
            const bool alongX = g[i].side == 90000 || g[i].side == 270000;
            for (size_t j = 0; j < g.size() && found < 0 && (alongX || alongY); ++j) {
                if (j == i || g[j].count != g[i].count) continue;
                const bool parallel = alongY ? (g[j].side == 0 || g[j].side == 180000)
                                             : (g[j].side == 90000 || g[j].side == 270000);
                const double diff = alongY ? double(g[j].y) - g[i].y : double(g[j].x) - g[i].x;
                // The first other group with the same lead count on a parallel side whose
                // coordinate differs by less than a quarter of this group's pitch becomes the
                // neighbour.
                if (parallel && std::fabs(diff) < g[i].pitch / 4.0) found = int32_t(j);
            }
            r->neighbours.push_back(found);
            any = any || found >= 0;
        }
        if (!any) r->neighbours.clear();
    }

    // 3. Centre weights from the measuring points.
    int64_t points = 0, middle = 0;
    for (const fcLeadElement& e : g) {
        const SideDir dir = DirOf(e.side);
        const double sign = VaIsInwardKind(e.kind) ? -1 : 1;
        // The measuring point lies (100 - ratio) percent of the length out from the group
        // position; inward kinds reach the other way.
        const double reach = sign * double(e.length) * (100.0 - e.ratio) / 100;
        const double b = double(e.pitch) * (double(e.count) - 1) / 2;
        for (int64_t k = 0; k < e.count; ++k) {
            // Leads spread symmetrically about the group position: 3 leads at pitch 50 sit at -50,
            // 0 and 50.
            const double along = double(k) * e.pitch - b;
            const double x = e.x + reach * dir.c - along * dir.s;
            const double y = e.y + reach * dir.s + along * dir.c;
            ++points;
            // A point is central inside the box reaching a sixth of the body size either side of
            // the origin.
            if (std::fabs(x) <= d.bodyX / 6.0 && std::fabs(y) <= d.bodyY / 6.0) ++middle;
        }
    }
    // points / 18 is integer division: with 36 points, 3 central points exceed 2 and give 0.5.
    const double weight = middle > points / 18 ? 0.5 : 0.95;
    r->centreWeights[0] = r->centreWeights[1] = weight;

    // 4. Lattice of the recognised groups.
    std::map<int64_t, double> xs, ys;
    struct Lead {
        size_t group;
        int64_t x, y;
    };
    std::vector<Lead> leads;
    int64_t pitchSum = 0, multi = 0;
    for (size_t i = 0; i < g.size(); ++i) {
        const fcLeadElement& e = g[i];
        if (!Recognised(e)) continue;
        const SideDir dir = DirOf(e.side);
        // Half the length, or half the width for a zero length, puts the lattice point at the
        // middle of the lead.
        double v = (e.length != 0 ? e.length : e.width) / 2.0;
        if (VaIsInwardKind(e.kind)) v = -v;
        const double b = double(e.pitch) * (double(e.count) - 1) / 2;
        // Side 0 at (1000, 0) with length 200 and 3 leads at pitch 50 puts the first lead at
        // (1100, -50), stepping by (0, 50).
        const double fx = std::round(e.x + v * dir.c + b * dir.s), fy = std::round(e.y + v * dir.s - b * dir.c);
        if (!(std::fabs(fx) < kFar && std::fabs(fy) < kFar)) return 0;  // no grid holds it
        const int64_t x0 = static_cast<int64_t>(fx), y0 = static_cast<int64_t>(fy);
        const int64_t stepX = static_cast<int64_t>(-dir.s) * e.pitch, stepY = static_cast<int64_t>(dir.c) * e.pitch;
        const bool alongX = dir.s != 0;  // sides 90000 and 270000
        const double l = e.length != 0 ? e.length : e.width;
        const double sizeX = alongX ? e.width : l, sizeY = alongX ? l : e.width;
        for (int64_t k = 0; k < e.count; ++k) {
            const Lead lead{i, x0 + k * stepX, y0 + k * stepY};
            // emplace keeps the size of the first lead seen at a value; the maps give sorted
            // distinct values.
            xs.emplace(lead.x, sizeX);
            ys.emplace(lead.y, sizeY);
            leads.push_back(lead);
        }
        if (e.count > 1) {
            pitchSum += e.pitch;
            ++multi;
        }
    }
    for (auto& [value, size] : xs) r->x.entries.push_back({double(value), size, 0, -1});
    for (auto& [value, size] : ys) r->y.entries.push_back({double(value), size, 0, -1});

    // 5. Cell step; without a multi-lead group each value is a cell of its own.
    int64_t t = multi ? static_cast<int64_t>(std::trunc(double(pitchSum) / double(multi) / 3)) : 0;
    // When every difference on either axis is a multiple of t, t drops by one so that differences
    // of exactly t exceed it: t 10 with x values 0, 10 and 20 becomes 9 and gives three cells.
    if (t != 0 && (AllMultiples(r->x.entries, t) || AllMultiples(r->y.entries, t))) --t;
    r->cellStep = t;

    // 6.-8. Cells per axis.
    const size_t nx0 = r->x.entries.size(), ny0 = r->y.entries.size();
    if (!BuildAxis(&r->x, t, splitting) || !BuildAxis(&r->y, t, splitting)) return 0;
    const int64_t nx = r->x.cells, ny = r->y.cells;
    if (nx * ny > kFcMaxCells) return 0;

    // 9. Cell map and links.
    // Entries were moved by splits; find them by their original order.
    std::vector<int64_t> xValues, yValues;
    for (auto& kv : xs) xValues.push_back(kv.first);
    for (auto& kv : ys) yValues.push_back(kv.first);
    r->cellMap.assign(static_cast<size_t>(nx * ny), -1);
    r->linkMap.assign(static_cast<size_t>(nx * ny), 0);
    r->firstCell.assign(g.size(), -1);
    std::vector<int32_t> columnLeads(static_cast<size_t>(nx), 0), rowLeads(static_cast<size_t>(ny), 0);
    std::vector<PlacedLead> placed;
    bool spans = false;
    int64_t previousCell = -1;
    size_t previousGroup = SIZE_MAX;
    for (const Lead& lead : leads) {
        // The lead's index among the sorted distinct values is its entry index, since split parts
        // were appended after them.
        const size_t xi = static_cast<size_t>(std::lower_bound(xValues.begin(), xValues.end(), lead.x) - xValues.begin());
        const size_t yi = static_cast<size_t>(std::lower_bound(yValues.begin(), yValues.end(), lead.y) - yValues.begin());
        if (xi >= nx0 || yi >= ny0) return 0;
        const fcLatticeEntry& ex = r->x.entries[xi];
        const fcLatticeEntry& ey = r->y.entries[yi];
        // Cells are numbered row by row: column plus row times the column count.
        const int64_t cell = ex.cell + int64_t{ey.cell} * nx;
        int32_t& slot = r->cellMap[static_cast<size_t>(cell)];
        // Two leads falling in one cell fail the set-up.
        if (slot != -1) return 0;
        // Flag bit 1 leaves a group out only for vision types 152 and 157; its cells read -2 and
        // its leads stay out of the column and row counts.
        const bool leftOut = (g[lead.group].flags & 2) && (d.visionType == 152 || d.visionType == 157);
        slot = leftOut ? -2 : 0;
        if (!leftOut) {
            ++columnLeads[static_cast<size_t>(ex.cell)];
            ++rowLeads[static_cast<size_t>(ey.cell)];
            placed.push_back({ex.cell, ey.cell, lead.x, lead.y});
        }
        int64_t second = -1;
        auto mark = [&](int64_t c) {
            // A cell shared through a split part takes this lead's mark unless already set; second
            // keeps the first such cell.
            if (r->cellMap[static_cast<size_t>(c)] == -1) r->cellMap[static_cast<size_t>(c)] = slot;
            if (second < 0) second = c;
        };
        if (ex.second >= 0) {
            mark(ex.second + int64_t{ey.cell} * nx);
            ++r->x.spanning;
        }
        if (ey.second >= 0) {
            mark(ex.cell + int64_t{ey.second} * nx);
            ++r->y.spanning;
        }
        if (ex.second >= 0 && ey.second >= 0) mark(ex.second + int64_t{ey.second} * nx);
        if (second >= 0) spans = true;
        // The upper half holds 1 + the second cell, 0 without one; the lower half starts at
        // 0xFFFF, the end of the chain.
        r->linkMap[static_cast<size_t>(cell)] =
            (second >= 0 ? static_cast<uint32_t>(second + 1) << 16 : 0u) | 0xFFFFu;
        if (lead.group == previousGroup && previousCell >= 0) {
            uint32_t& link = r->linkMap[static_cast<size_t>(previousCell)];
            // Leads of a group are consecutive, so the previous lead's lower half is rewritten to
            // point here; only the low 16 bits of the cell index are kept.
            link = (link & 0xFFFF0000u) | (static_cast<uint32_t>(cell) & 0xFFFFu);
        } else {
            r->firstCell[lead.group] = static_cast<int32_t>(cell);
        }
        previousGroup = lead.group;
        previousCell = cell;
    }
    if (spans) r->cellCount *= 2;

    // 10. Projection step and tables.
    auto axisStep = [](const fcCellAxis& ax) -> int64_t {
        if (ax.cells <= 0) return INT64_MAX;
        // A one-cell axis steps a quarter of its size, otherwise a sixth of its smallest gap: a
        // gap of 60 gives 10.
        if (ax.cells == 1 || ax.smallestGap < 1) return static_cast<int64_t>(ax.sizes.front() / 4);
        return static_cast<int64_t>(ax.smallestGap / 6);
    };
    const int64_t step = std::min(axisStep(r->x), axisStep(r->y));
    r->projectionStep = step == INT64_MAX ? 0 : step;
    // A zero step, including the case with no cells on either axis, fails the set-up.
    if (r->projectionStep <= 0) return 0;
    if (!Project(r->x, columnLeads, step, &r->px) || !Project(r->y, rowLeads, step, &r->py)) return 0;
    ShortestNeighbours(placed, columnLeads, r->py, true, &r->px);
    ShortestNeighbours(placed, rowLeads, r->px, false, &r->py);

    // 11. Blob filter windows: the set-up stands without them.
    r->filters = fcBuildBlobFilters(d, scale, r->params[9]);
    return 1;
}

const std::vector<fcFilterRecord>& fcFilterRecords()
{
    // clang-format off
    static const std::vector<fcFilterRecord> kRecords = {
        {.filterType = 9, .w0 = 1, .w1 = 0, .w2 = 1, .w3 = 1, .w4 = 1, .w5 = 3, .d6 = 0.5, .w8 = 3, .d9 = 0.4,
         .w11 = 3, .d12 = 0.5, .minLeads = 3, .angleFlag = 1, .angle = 5.0, .tangent = 0, .w20 = 1, .w21 = 0,
         .w22 = 1, .w23 = 1, .nearest = 1, .w25 = 2323},
    };
    // clang-format on
    return kRecords;
}

namespace {

int32_t Round(double v) { return VaTruncToInt32(std::round(v)); }

// Direction flag of a kind (windows A and C); -1: the group has no direction.
int32_t DirectionOf(int32_t kind)
{
    // Kind 3 gives 0, kind 4 gives 1 and kind 23 gives 1.
    if (kind == 11 || kind == 12) return -1;
    const bool odd = kind % 2 != 0;
    if (kind == 23 || kind == 24 || kind == 33 || kind == 34) return odd ? 1 : 0;
    return odd ? 0 : 1;
}

void AddWindow(fcBlobFilterSet* set, size_t capacity, fcBlobWindow w)
{
    for (fcBlobWindow& c : set->windows) {
        // A window with the same edge flag and direction whose first and second each differ by at
        // most 1 absorbs the new one as an extra use.
        if (c.edge == w.edge && c.direction == w.direction && std::abs(int64_t{c.first} - w.first) <= 1 &&
            std::abs(int64_t{c.second} - w.second) < 2) {
            ++c.uses;
            return;
        }
    }
    // Past capacity a new window is dropped.
    if (set->windows.size() < capacity) set->windows.push_back(w);
}

}  // namespace

std::unique_ptr<fcBlobFilterSet> fcBuildBlobFilters(const fcLeadData& d, double scale, int32_t filterType)
{
    const std::vector<fcFilterRecord>& records = fcFilterRecords();
    const auto rec = std::find_if(records.begin(), records.end(),
                                  [&](const fcFilterRecord& f) { return f.filterType == filterType; });
    if (rec == records.end()) return nullptr;
    auto set = std::make_unique<fcBlobFilterSet>();
    // Both records get a copy of the matching row with its tangent filled in.
    for (fcFilterRecord& f : set->records) {
        f = *rec;
        f.tangent = std::tan(VaDegreesToRadians(f.angle));
    }
    // Outline of the lead tips.
    double x0 = -d.bodyX / 2.0, x1 = d.bodyX / 2.0, y0 = -d.bodyY / 2.0, y1 = d.bodyY / 2.0;
    for (const fcLeadElement& e : d.elements) {
        const double reach = e.length != 0 ? e.length : e.width;
        switch (e.side) {
        // Each cardinal side pushes the matching edge of the body outline out to its lead tips;
        // other sides leave it as it is.
        case 0: x1 = std::max(x1, e.x + reach); break;
        case 90000: y1 = std::max(y1, e.y + reach); break;
        case 180000: x0 = std::min(x0, e.x - reach); break;
        case 270000: y0 = std::min(y0, e.y - reach); break;
        default: break;
        }
    }
    // One and a half times the larger outline dimension, in pixels.
    set->largest = Round(std::max(x1 - x0, y1 - y0) * scale * 1.5);
    const size_t capacity = d.elements.size() * 4 + 4;
    for (const fcLeadElement& e : d.elements) {
        // Groups without leads or with no flag set make no windows.
        if (e.count == 0 || e.flags == 0) continue;
        const double l = scale * (e.length != 0 ? e.length : e.width), w = scale * e.width, p = scale * e.pitch;
        const bool wide = e.kind == 1 || e.kind == 2;
        const int32_t direction = DirectionOf(e.kind);
        const int32_t plain = e.kind % 2 == 0 ? 1 : 0;
        auto make = [&](bool edge, int32_t dir, double first, double second, double half) {
            fcBlobWindow win;
            win.edge = edge;
            win.direction = dir;
            // first is held between smallestFirst and largest, largest winning when it is the
            // smaller; second is held at or above smallestSecond.
            win.first = std::min(std::max(Round(first), set->smallestFirst), set->largest);
            win.second = std::max(Round(second), set->smallestSecond);
            win.halfLength = edge ? half : 0;
            AddWindow(set.get(), capacity, win);
        };
        // For several leads the first size is two pitches less one width.
        const double bFirst = e.count > 1 ? 2 * p - w : w * (wide ? 2.5 : 3);
        // Directed kinds add two windows, and each group adds two edge windows with the plain
        // flag; near-equal ones merge in AddWindow.
        if (direction >= 0) make(wide, direction, l * (wide ? 2.5 : 1.2), w * (wide ? 0.3 : 0.75), l / 2);
        make(true, plain, bFirst, wide ? l * 0.3 : 7, w / 2);
        if (direction >= 0) make(wide, direction, l * (wide ? 2.5 : 0.6), w * (wide ? 0.3 : 0.75), l / 2);
        make(true, plain, w * (wide ? 2.5 : 3), wide ? l * 0.3 : 7, w / 2);
    }
    // The reference group.
    int32_t best = -1;
    if (rec->nearest == 1) {
        double bestDist = 0;
        for (size_t i = 0; i < d.elements.size(); ++i) {
            const fcLeadElement& e = d.elements[i];
            // Only recognised groups with more than minLeads leads are candidates; the one nearest
            // the origin by squared distance wins, ties going to more leads.
            if (!(e.flags & 1) || e.count <= rec->minLeads) continue;
            const double dist = double(e.x) * e.x + double(e.y) * e.y;
            if (best < 0 || dist < bestDist || (dist == bestDist && e.count > d.elements[size_t(best)].count)) {
                best = int32_t(i);
                bestDist = dist;
            }
        }
    }
    // Without such a candidate the recognised group with most leads is taken, the first of equals;
    // with no recognised group the reference stays -1.
    if (best < 0) {
        for (size_t i = 0; i < d.elements.size(); ++i)
            if ((d.elements[i].flags & 1) && (best < 0 || d.elements[i].count > d.elements[size_t(best)].count))
                best = int32_t(i);
    }
    set->referenceGroup = best;
    return set;
}

int fcChuckBlobCPL::Compute()
{
    if (!m_data) return 2;
    // The old result goes before any check, so a failed call leaves no set-up from an earlier one.
    m_holder.reset();
    if (!CVaDRamAlloc::GetInstance()) return 1;
    m_holder = std::make_unique<fcChuckBlobResult>();
    const int code = Validate();
    // A positive validation code is stored and returned unchanged.
    if (code > 0) {
        m_holder->code = code;
        return code;
    }
    auto setup = std::make_unique<fcLeadSetup>();
    // The set-up is built at a fixed scale of 0.038 pixels per micrometre.
    if (!fcBuildLeadSetup(*m_data, 0.038, setup.get())) {
        // A failed build records code 1 in the holder but returns 42, and the partial set-up is
        // discarded.
        m_holder->code = 1;
        return 42;
    }
    m_holder->setup = std::move(setup);
    return 0;
}

int fcChuckBlobCPL::FreeResult()
{
    m_holder.reset();
    return 0;
}
