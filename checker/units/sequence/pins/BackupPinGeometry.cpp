/*
 * Constant tables and their lookups for backup pin placement: pin kind by module, capacity,
 * per-kind width profiles, near-conveyor steps, rotation to machine coordinates, and report axis.
 * BackupPinMachinePos yields mx, my, L and D. BackupPinXRange tests these against a profile's
 * widths around the centre. BackupPinYBands, MergePinYBands and BackupPinYBand find a prohibited Y
 * band holding the pin. Millimetre comparisons use the tolerance t, and the edge-field functions
 * compare in whole 0.0001 mm units.
 */
#include "BackupPinGeometry.h"

#include "NumericHelpers.h"
#include "Findings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Differences within 0.00049 mm count as equal in every range and band test below.
constexpr double t = kPinTolerance;

// ---- Pin kind by module kind, type and revision (first row that matches) ----

struct PinKindRow {
    uint32_t moduleKinds;  // bit per module kind
    int16_t moduleType;    // 0: any
    int16_t revisions[3];  // none given: any revision
    int8_t pinKind;
};
constexpr uint32_t Kinds(uint32_t a, uint32_t b) { return (1u << a) | (1u << b); }
// Row order matters: revision-specific rows precede the catch-all row of the same type. Kind 2,
// type 1, revision 6 skips {2,5} and gives pin kind 7; revision 3 reaches the {} row and gives pin
// kind 0. Kinds 6 and 7 give pin kind 3 for any type.
constexpr PinKindRow kPinKinds[] = {
    {Kinds(1, 2), 1, {2, 5}, 4},
    {Kinds(1, 2), 1, {4, 6}, 7},
    {Kinds(1, 2), 1, {8}, 10},
    {Kinds(1, 2), 1, {}, 0},
    {Kinds(1, 2), 2, {1}, 1},
    {Kinds(1, 2), 2, {3}, 6},
    {Kinds(1, 2), 2, {2, 5, 7}, 5},
    {Kinds(1, 2), 2, {4, 6}, 8},
    {Kinds(1, 2), 2, {49}, 9},
    {Kinds(1, 2), 2, {}, 1},
    {Kinds(6, 7), 0, {}, 3},
};

// ---- Capacity by module kind: narrow panel (class 1), wide panel (class 0) ----

struct CapacityRow {
    uint32_t moduleKind;
    int narrow, wide;
};
constexpr CapacityRow kCapacity[] = {{1, 8, 16}, {2, 20, 40}, {6, 22, 22}, {7, 22, 22}};

// ---- Widths and bands by pin kind ----

using S = PinPairSide;
// kind, side, paired selection, paired check, LW, RW, RW 301/305, UL, UR, UW, UW 301/305, P, W2, N,
// band 2 (min D, lo, hi), band 2 single conveyor
constexpr PinKindProfile kProfiles[] = {
    {0, S::Odd, true, true, 104.5, 104.5, 104.5, 53, 58, 214, 214, 20.5, 284, 15, 0, 0, 0, false},
    {4, S::Odd, true, true, 104.5, 104.5, 101.0, 58, 58, 209, 209, 21.5, 282, 15, 280, 291.5, 310.5, false},
    {7, S::Odd, true, true, 103.5, 103.5, 101.0, 59, 59, 207, 204.5, 0, 0, 16, 170, 181.5, 202.5, true},
    {10, S::Odd, true, false, 104.5, 104.5, 104.5, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, false},
    {8, S::OneOrFive, true, false, 244.5, 252.0, 252.0, 0, 0, 0, 0, 0, 0, 16, 170, 181.5, 202.5, false},
    {1, S::OneOrFive, true, true, 244.5, 252.0, 252.0, 73, 80.5, 496.5, 496.5, 0, 0, 15, 0, 0, 0, false},
    {5, S::OneOrFive, true, true, 244.5, 252.0, 252.0, 73, 80.5, 496.5, 496.5, 0, 0, 15, 280, 291.5, 310.5, false},
    {6, S::OneOrFive, false, true, 244.5, 252.0, 252.0, 73, 80.5, 496.5, 496.5, 0, 0, 15, 280, 291.5, 310.5, false},
    {9, S::OneOrFive, true, true, 244.5, 252.0, 252.0, 73, 80.5, 496.5, 496.5, 0, 0, 15, 0, 0, 0, false},
    {3, S::None, false, false, 244.0, 244.0, 244.0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, false},
};

// ---- Near-conveyor zone: Y limit by panel width D (up to, step) ----

struct StepRow {
    double upTo, step;
};
// Example: D 150 falls in the "up to 200" row and gives step 88. Any D above 520 gives kLastStep,
// 488.
constexpr StepRow kSteps[] = {{120, 8}, {200, 88}, {280, 168}, {360, 248}, {440, 328}, {520, 408}};
constexpr double kLastStep = 488;

// ---- Machine coordinates by rotation: value = from, or size - from ----

enum Var : uint8_t { FromX, FromY };
enum Size : uint8_t { Itself, SizeW, SizeH };
struct Term {
    Var from;
    Size less;  // Itself: the value itself
};
struct MachineRow {
    Term mx, my;
    Size L, D;
};
// One row per rotation 0..3. Rotation 1 gives mx = H - y, my = x, L = H and D = W. With W 300, H
// 200 and a pin at (50, 30), that is mx 170, my 50, L 200, D 300.
constexpr MachineRow kMachine[4] = {
    {{FromX, Itself}, {FromY, Itself}, SizeW, SizeH},
    {{FromY, SizeH}, {FromX, Itself}, SizeH, SizeW},
    {{FromX, SizeW}, {FromY, SizeH}, SizeW, SizeH},
    {{FromY, Itself}, {FromX, SizeW}, SizeH, SizeW},
};

// ---- Report axis by rotation: X-range finding, Y-band finding ----

constexpr PinReportAxis kAxis[4][2] = {
    {{Finding::SeqPinMoveX, true, +1}, {Finding::SeqPinSingleConveyorOnly, false, +1}},
    {{Finding::SeqPinSingleConveyorOnly, false, -1}, {Finding::SeqPinMoveX, true, +1}},
    {{Finding::SeqPinMoveX, true, -1}, {Finding::SeqPinSingleConveyorOnly, false, -1}},
    {{Finding::SeqPinSingleConveyorOnly, false, +1}, {Finding::SeqPinMoveX, true, -1}},
};

// Heads 301 and 305 select the RWHeadA and UWHeadA widths.
bool HeadA(int16_t head) { return head == 301 || head == 305; }

}  // namespace

int BackupPinKind(uint32_t moduleKind, int16_t moduleType, int16_t revision)
{
    for (const PinKindRow& r : kPinKinds) {
        // A moduleKind above 31 cannot be a mask bit, so it skips every row and ends in -1.
        if (moduleKind > 31 || !(r.moduleKinds & (1u << moduleKind))) continue;
        if (r.moduleType != 0 && r.moduleType != moduleType) continue;
        const bool any = r.revisions[0] == 0;
        if (any || std::find(std::begin(r.revisions), std::end(r.revisions), revision) != std::end(r.revisions))
            return r.pinKind;
    }
    return -1;
}

// A non-zero specialValue6 forces class 0. Otherwise revisions 4 and 6 use the narrow limit 170
// and others 280: across 200 gives class 0 for revision 4 and class 1 for revision 2.
int BackupPinPanelClass(double across, int16_t revision, int specialValue6)
{
    if (specialValue6 != 0) return 0;
    const double limit = revision == 4 || revision == 6 ? 170.0 : 280.0;
    return across <= limit ? 1 : 0;
}

int BackupPinCapacity(uint32_t moduleKind, int panelClass)
{
    for (const CapacityRow& r : kCapacity)
        if (r.moduleKind == moduleKind) return panelClass == 1 ? r.narrow : r.wide;
    // Module kinds missing from kCapacity give 0 for both classes.
    return 0;
}

const PinKindProfile* BackupPinProfile(int kind)
{
    for (const PinKindProfile& p : kProfiles)
        if (p.kind == kind) return &p;
    return nullptr;
}

int BackupPinPairSide(const PinKindProfile& p, int shiftCode)
{
    switch (p.pairSide) {
    case PinPairSide::Odd: return shiftCode % 2 != 0 ? 1 : 0;
    case PinPairSide::OneOrFive: return shiftCode == 1 || shiftCode == 5 ? 1 : 0;
    case PinPairSide::None: break;
    }
    return 0;
}

double BackupPinNearStep(double D)
{
    for (const StepRow& r : kSteps)
        if (D <= r.upTo) return r.step;
    return kLastStep;
}

// Both values pass through RoundToInt1000 before comparing, so a position equal to the boundary
// after rounding belongs to side 1.
bool BackupPinIsMine(int side, double along, double L, double pairOffset)
{
    const int boundary = RoundToInt1000(L / 2 + pairOffset);
    const int pos = RoundToInt1000(along);
    return side == 1 ? pos <= boundary : pos > boundary;
}

int BackupPinMachinePos(int rotation, double x, double y, double W, double H, PinMachinePos* out)
{
    if (rotation < 0 || rotation > 3 || !out) return 0;
    const MachineRow& r = kMachine[rotation];
    auto size = [&](Size s) { return s == SizeW ? W : s == SizeH ? H : 0.0; };
    auto term = [&](Term k) {
        const double v = k.from == FromX ? x : y;
        return k.less == Itself ? v : size(k.less) - v;
    };
    out->mx = term(r.mx);
    out->my = term(r.my);
    out->L = size(r.L);
    out->D = size(r.D);
    return 1;
}

// For single modules, a pin left of the centre may be up to LW away and one right of it up to RW.
// For paired modules, the pin must lie on its own side between inner and inner + width from the
// centre: P and W2 in the near-conveyor zone, otherwise UL or UR with UW. When a range finding and
// an edge finding coincide, edgeOr returns the one with the larger magnitude.
PinXFinding BackupPinXRange(const PinKindProfile& p, const PinXCheck& c)
{
    const double a = c.centre, mx = c.mx;
    double e = 0;
    bool edge = false;
    // Example: L 500, mx 1 gives e = 1, the move needed to keep the 2 mm end margin. The far-end
    // test, if it also fails, overwrites e.
    if (mx - kPinEdgeMargin < -t) e = kPinEdgeMargin - mx, edge = true;
    if (c.L - kPinEdgeMargin - mx < -t) e = c.L - kPinEdgeMargin - mx, edge = true;
    PinXFinding f;
    auto edgeOr = [&](PinXFinding range) {
        if (range.range && std::fabs(e) < std::fabs(range.deviation)) return range;
        PinXFinding out;
        if (edge) out.found = true, out.deviation = e;
        return out;
    };
    if (!c.paired) {
        const double rw = HeadA(c.headType1) ? p.RWHeadA : p.RW;
        if (mx - a <= t) {
            // Example: centre 250, LW 104.5, mx 140 gives a deviation of 5.5.
            if (a - mx - p.LW > t) f = {true, a - mx - p.LW, true, "PosX,Center,LWidth", p.LW, 0};
        } else if (mx - a - rw > t) {
            f = {true, rw - (mx - a), true, "PosX,Center,RWidth", rw, 0};
        }
        return edgeOr(f);
    }
    // Only kinds with W2 set have a near zone. Example: kind 0, D 150, my 100 is within 88 + 15,
    // so inner is P 20.5 and width is W2 284.
    const bool near = p.W2 > 0 && c.my <= BackupPinNearStep(c.D) + p.N + t;
    const double inner = near ? p.P : c.side == 1 ? p.UL : p.UR;
    const double width = near ? p.W2 : HeadA(c.headType1) ? p.UWHeadA : p.UW;
    const char* outerTrace = near ? "PosX,Center,Width,Pair"
                             : c.side == 1 ? "PosX,Center,UWidth,ULPair"
                                           : "PosX,Center,UWidth,URPair";
    const char* innerTrace = near ? "PosX,Center,Pair" : c.side == 1 ? "PosX,Center,ULPair" : "PosX,Center,URPair";
    // A positive over means the pin lies beyond inner + width on its side. Side 1 measures
    // leftward from the centre. The deviation is positive for side 1 and negative for side 0,
    // pointing back inside.
    const double over = c.side == 1 ? (a - mx) - (inner + width) : (mx - a) - (inner + width);
    if (over > t) f = {true, c.side == 1 ? over : (inner + width) - (mx - a), true, outerTrace, width, inner};
    // An outer or edge finding ends the check, so the inner-distance tests below apply only to a
    // pin that is otherwise in range.
    if (f.found || edge) return edgeOr(f);
    // A side 1 pin must stay at least inner left of the centre, and a side 0 pin at least inner
    // right of it. The deviation is the distance back to that limit.
    if (c.side == 1 && mx - (a - inner) > t) return {true, (a - inner) - mx, true, innerTrace, 0, inner};
    if (c.side != 1 && mx - (a + inner) < -t) return {true, (a + inner) - mx, true, innerTrace, 0, inner};
    return f;
}

void BackupPinYBands(const PinKindProfile& p, double D, double y1, double y2, PinYBand bands[kPinYBands])
{
    for (int i = 0; i < kPinYBands; ++i) bands[i] = PinYBand{};
    if (std::fabs(y1 - y2) >= t) bands[0] = {std::max(y1 - 8.5, 0.0), std::min(y2 + 8.5, D), 1, true};
    bands[1] = {0, p.N, 1, true};
    const double far = D - kPinFarBand;
    bool joined = false;
    if (p.band2Hi > 0 && D > p.band2MinD) {
        bands[2] = {p.band2Lo, p.band2Hi, 1, true};
        if (p.band2Hi >= far) {
            bands[2] = {std::min(p.band2Lo, far), D, 1, true};
            joined = true;
        }
    }
    if (!joined) {
        bands[4] = {far, D, 1, true};
        // On single-conveyor kinds, a band 2 kept apart from the far band gets flag 0.
        if (bands[2].used && p.band2Single) bands[2].flag = 0, bands[3].flag = 0;
    }
}

// Example: bands 0..15 and 10..30 join into 0..30. A joined entry keeps flag 0 only if every band
// in it has flag 0.
int MergePinYBands(const PinYBand bands[kPinYBands], PinYBand out[kPinYBands])
{
    int n = 0;
    for (int i = 0; i < kPinYBands; ++i) {
        const PinYBand& b = bands[i];
        if (!b.used) continue;
        bool joined = false;
        for (int k = 0; k < n && !joined; ++k) {
            PinYBand& e = out[k];
            if (b.lo <= e.hi && e.lo <= b.hi) {
                e.lo = std::min(e.lo, b.lo);
                e.hi = std::max(e.hi, b.hi);
                e.flag = e.flag == 1 || b.flag == 1 ? 1 : 0;
                joined = true;
            }
        }
        if (!joined) out[n++] = b;
    }
    for (int k = n; k < kPinYBands; ++k) out[k] = PinYBand{};
    return n;
}

// Returns the first entry holding my, with the deviation that moves the pin out of it. A band
// ending at D pushes toward lo, a band starting at 0 pushes toward hi, and any other band pushes
// to the nearer edge. Band edges count as inside only for a pin exactly at 0 or D. Example: band
// 100..140 with my 130 gives 10.
PinYFinding BackupPinYBand(const PinYBand* entries, int count, double my, double D)
{
    for (int i = 0; i < count; ++i) {
        const PinYBand& e = entries[i];
        double v = 0;
        if (e.lo == my && my == 0) {
            v = e.hi - my;
        } else if (e.hi == my && my == D) {
            v = e.lo - my;
        } else if (e.lo < my && my < e.hi) {
            if (std::fabs(e.hi - D) < t)
                v = e.lo - my;
            else if (std::fabs(e.lo) < t)
                v = e.hi - my;
            else
                v = std::fabs(e.lo - my) < std::fabs(e.hi - my) ? e.lo - my : e.hi - my;
        } else {
            continue;
        }
        return {true, v, e.flag};
    }
    return {};
}

const PinReportAxis* BackupPinReportAxis(int rotation, bool yBand)
{
    if (rotation < 0 || rotation > 3) return nullptr;
    return &kAxis[rotation][yBand ? 1 : 0];
}

// Example: 1.23456 mm is 12345.6 units, cut to 12345. Negative values truncate toward zero.
int64_t BackupPinEdgeUnits(double mm) { return static_cast<int64_t>(mm * 10000.0 + 0.00001); }

// The field is the scan area centred on the mark, widened by 8.3 mm on each side. Example: mark x
// 100 with sx 20 gives 81.7..118.3 mm.
PinEdgeField BackupPinEdgeField(double x, double y, double sx, double sy)
{
    return {BackupPinEdgeUnits(x - sx / 2 - kPinEdgeFieldMargin), BackupPinEdgeUnits(x + sx / 2 + kPinEdgeFieldMargin),
            BackupPinEdgeUnits(y - sy / 2 - kPinEdgeFieldMargin), BackupPinEdgeUnits(y + sy / 2 + kPinEdgeFieldMargin)};
}

// Both ends are included, and pin and field go through the same unit conversion, so equal
// millimetre values compare equal.
bool BackupPinInEdgeField(const PinEdgeField& f, double x, double y)
{
    const int64_t px = BackupPinEdgeUnits(x), py = BackupPinEdgeUnits(y);
    return f.x0 <= px && px <= f.x1 && f.y0 <= py && py <= f.y1;
}
