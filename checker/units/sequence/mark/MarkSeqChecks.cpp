// Checks of the fiducial marks: whether the module under check can read every
// mark it uses (camera travel, panel-pusher bands, product areas, height
// sensor), the job-judge marks, the long-conveyor areas and the board
// fiducials of the mark groups.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CDuplicateSeqInfo.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "EngineServices.h"
#include "ModuleRevision.h"
#include "ProductArea.h"
#include "Findings.h"

namespace {

// The first type character in upper case; an empty type gives '\0'.
char Kind(const MarkSeqRec& r) { return static_cast<char>(std::toupper(static_cast<unsigned char>(r.Type[0]))); }
// The '\0' test is needed because strchr also finds the terminator when searching for '\0', so an
// empty type would otherwise match every kind list.
bool IsKind(const MarkSeqRec& r, const char* kinds) { return Kind(r) != '\0' && std::strchr(kinds, Kind(r)); }

// Formats one number with a printf format into 48 characters; snprintf cuts longer output.
std::string F(const char* format, double v)
{
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}
// The decimal text of an integer.
std::string D(long v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", v);
    return text;
}

// Reports code with the texts; the record is cleared.
void Report(BUnitProdProg& unit, ErrRec* rec, Finding::Code code, uint32_t sub, std::initializer_list<std::string> texts)
{
    // At most 16 texts are passed and extra ones are dropped. The pointers stay valid because
    // texts lives for the whole call, ReportError included.
    const char* args[16] = {};
    int16_t n = 0;
    for (const std::string& t : texts)
        if (n < 16) args[n++] = t.c_str();
    // Code and sub code are set on the record before ReportError takes it with the argument count.
    ErrSet(rec, code, sub);
    unit.ReportError(n, args, rec);
}

// The travel reserve of a module: first row that matches.
struct TravelReserve {
    uint32_t kind;            // module kind (after the type for 1 and 2)
    int paired;               // -1 any, else the paired-production switch
    int (*revision)(int16_t); // null: any revision
    bool inspectionHead;      // head 1 of the inspection family, mark not E
    // Subtracted from the panel length P before halving to get the X limits.
    double reserve;
    // Added to both X limits together with offset 1; only the paired kind-2 row uses it (5).
    double extra;
};
// Revision filter that passes revisions 4 and 6 only.
int Rev46(int16_t r) { return r == 4 || r == 6 ? 1 : 0; }
// Rows are tried in order and the first match wins, so a revision-specific row must come before
// the catch-all row of the same kind and paired switch. For example, kind 1 unpaired on revision 8
// skips the first row (revision filter) and takes 236.
constexpr TravelReserve kReserves[] = {
    {1, 0, &IsModuleRev2456, true, 212, 0},
    {1, 0, &IsModuleRev8, false, 236, 0},
    {1, 0, nullptr, false, 250, 0},
    {1, 1, &Rev46, false, 553, 0},
    {1, 1, nullptr, false, 534, 0},
    {2, -1, &IsModuleRev3, false, 520, 0},
    {2, 0, nullptr, false, 534, 0},
    {2, 1, nullptr, false, 1183, 5},
    {6, -1, nullptr, false, 508, 0},
    {7, -1, nullptr, false, 508, 0},
};

// Height-sensor margins: X margin, low Y and high Y margin (W: pusher width).
struct SensorMargin {
    int16_t sensor;
    // x is the margin from each panel end in X (shift production only); yLow and yHigh are the
    // margins from the low and high Y edges.
    double x, yLow, yHigh;
    bool plusWidth;  // the Y margins add the pusher width
    bool strict;     // the mark must lie strictly inside
};
// Sensor 0 has no margins. Sensor 2 adds the pusher width and needs strict inclusion. Example:
// sensor 1 with PY 200 accepts Y from 8 to 195 inclusive.
constexpr SensorMargin kSensorMargins[] = {
    {0, 0, 0, 0, false, false},
    {1, 2, 8, 5, false, false},
    {2, 1, 1, 1, true, true},
};

// The cap of the upper X limit of height sensor 2 (centre c = P / 2).
struct SensorCap {
    uint32_t kind;
    int paired;  // -1 any
    int (*revision)(int16_t);
    double perP;        // factor of P
    double add;         // + constant
    double offsetSign;  // * offset 1
    bool minusUpper;    // - the upper half hu
};
// The first row passing the filters caps the upper X limit. Example: kind 2 unpaired, not revision
// 3, P 300: cap = 300 × 0.5 + 258 = 408, which lowers hi only when smaller.
constexpr SensorCap kSensorCaps[] = {
    {1, 0, &IsModuleRev8, 0.5, 109, 0, false},
    {1, 0, nullptr, 0.5, 116, 0, false},
    {1, 1, nullptr, 0.5, 258, 1, false},
    {2, -1, &IsModuleRev3, 0.5, 251, 0, true},
    {2, 0, nullptr, 0.5, 258, 0, false},
    {2, 1, nullptr, 0.75, 258, -1, false},
};

// The pair zone around the centre: below (V) and above (H).
struct PairZone {
    uint32_t kind;
    int (*revision)(int16_t);
    double below, above;
};
// Kind 2 on any revision, and kind 1 on revisions 4 and 6. The loop keeps scanning, so the last
// matching row wins. Example: P 400 and offset 1 of 2 give a zone from 200 + 2 − 53 = 149 to 200 +
// 2 + 63 = 265.
constexpr PairZone kPairZones[] = {
    {2, nullptr, 53, 63},
    {1, &Rev46, 45.5, 45.5},
};

}  // namespace

// ---- Module inputs --------------------------------------------------------------------------

int CUnitCoreMarkSeq::PriReadCheckInputs(MarkCheckInputs* in, ErrRec* rec)
{
    *in = {};
    // The panel sizes come from the board data of the even area of the pair, so areas 2 and 3 both
    // read area 2. Missing board data leaves P and PY at 0.
    CUnitCoreBoardData* top = CUnitCoreBoardData::GetInstance(m_eOwnJobArea / 2 * 2);
    ErrRec e;
    if (top) {
        top->GetProgPanelSizeX(&in->P, &e);
        top->GetProgPanelSizeY(&in->PY, &e);
    }
    // Without a module unit, 0 is returned with only the panel sizes set. Callers that ignore the
    // return still get zeroed fields.
    if (!m_module) return 0;
    // Offsets, module type, head, conveyor and pair code are read into scratch records. A failure
    // there leaves the field at 0 and does not fail the function; only kind, revision and the
    // paired switch are required.
    m_module->GetProgPanelStopPosOffsetForPair(&in->offset1, &e);
    m_module->GetProgPanelStopPosOffsetForPair2(&in->offset2, &e);
    if (!m_module->GetProgModuleKind(&in->kind, rec) || !m_module->GetProgModuleRevision(&in->revision, rec) ||
        !m_module->GetProgPairedModuleProduction(&in->paired, rec))
        return 0;
    int16_t type = 0;
    m_module->GetProgModuleType(&type, &e);
    in->type = type;
    m_module->GetProgHeadType1(&in->head1, &e);
    int16_t conveyor = 0;
    m_module->GetProgConveyorType(&conveyor, &e);
    // Conveyor type 2 means a long conveyor.
    in->longConveyor = conveyor == 2;
    in->shift = m_module->IsShiftProduction() != 0;
    in->dupMode = m_module->GetDupSeqMode();
    int code = 0;
    // The engine's pair shift position code. Later pair checks test it by parity or against the
    // values 1, 3, 5 and 7.
    GetEnginePairShiftPos(m_eOwnJobArea, &code);
    in->pairCode = code;
    return 1;
}

// ---- Product areas ----------------------------------------------------------------------------

int CUnitCoreMarkSeq::PriProductArea(ProductAreaKind kind, int i, int product, double* min, double* max,
                                     ErrRec* rec)
{
    // Inputs are reread on every call, and their result is not checked here.
    MarkCheckInputs in;
    ErrRec e;
    PriReadCheckInputs(&in, &e);
    double x = 0;
    // A failed X read returns 0 with rec set. An X outside the bounds also returns 0, but without
    // a finding in rec.
    if (!GetProgMarkPosX(i, &x, rec)) return 0;
    double lo = 0, hi = 0;
    // Product 1 uses offset 1; any other product uses offset 2. The trace is written only when the
    // K7 pair-shift bounds cannot be computed.
    if (!ProductAreaBounds(kind, in.P, product == 1 ? in.offset1 : in.offset2, in.pairCode, &lo, &hi) &&
        kind == ProductAreaKind::K7PairShift)
        ChkTrace("!!!!! IsRangeX_K7PairShift");
    if (min) *min = lo;
    if (max) *max = hi;
    // The bounds are copied out before this test, so callers can print them whether the mark
    // passes or not.
    if (InsideMicro(x, lo, hi)) return 1;
    if (kind != ProductAreaKind::Standard)
        ChkTraceF(kind == ProductAreaKind::K7PairShift ? "IsRangeX Mark K7PairShift NG %.3f %.3f %.3f"
                                                    : "IsRangeX Mark K4GPairShift NG %.3f %.3f %.3f",
               lo, hi, x);
    return 0;
}

// Standard product-area test of mark i for product 1 or 2; the two variants below differ only in
// the area kind.
int CUnitCoreMarkSeq::IsRangeXProductArea(int i, int product, double* min, double* max, ErrRec* rec)
{
    return PriProductArea(ProductAreaKind::Standard, i, product, min, max, rec);
}

int CUnitCoreMarkSeq::IsRangeXProductArea_K7PairShift(int i, int product, double* min, double* max, ErrRec* rec)
{
    return PriProductArea(ProductAreaKind::K7PairShift, i, product, min, max, rec);
}

int CUnitCoreMarkSeq::IsRangeXProductArea_K4GPairShift(int i, int product, double* min, double* max, ErrRec* rec)
{
    return PriProductArea(ProductAreaKind::K4GPairShift, i, product, min, max, rec);
}

// Picks the area kind from the module's kind, paired switch and revision, then runs the same test.
// The inputs are read twice, here and inside PriProductArea.
int CUnitCoreMarkSeq::PriModuleProductArea(int i, int product, double* min, double* max, ErrRec* rec)
{
    MarkCheckInputs in;
    ErrRec e;
    PriReadCheckInputs(&in, &e);
    return PriProductArea(ModuleProductAreaKind(in.kind, in.paired, in.revision), i, product, min, max, rec);
}

// ---- Movement range ---------------------------------------------------------------------------

int CUnitCoreMarkSeq::CheckMarkSeqLimit(ErrRec* rec)
{
    // Returns 1 except when the report or the duplicate check returns 0. A null rec is replaced by
    // a local record.
    ErrRec local;
    if (!rec) rec = &local;
    // Duplicate-mark extremes are gathered fresh for each check, so earlier entries are cleared
    // first.
    CDuplicateSeqInfo::GetInstance()->Clear();
    MarkCheckInputs in;
    // Unreadable module inputs end the check with 1 and no finding.
    if (!PriReadCheckInputs(&in, rec)) {
        ChkTrace("CheckPlaceSeqLimit ERR");
        ErrClear(rec);
        return 1;
    }
    // Kinds 1 and 2 are replaced by the module type, which must be 1 or 2, so the later table
    // lookups key on the type. Example: kind 2 with type 1 uses the kind-1 rows.
    if (in.kind == 1 || in.kind == 2) {
        if (in.type != 1 && in.type != 2) {
            ChkTrace("ChkPanelSizeX NG4");
            return 1;
        }
        in.kind = static_cast<uint32_t>(in.type);
    }
    if (m_markSeqCnt == 0) return 1;
    int16_t operation = 0, reference = 0;
    double width = 0;
    ErrRec e;
    m_module->GetProgOperationMode(&operation, &e);
    m_module->GetProgReferenceMode(&reference, &e);
    m_module->GetProgPanelPusherWidth(&width, &e);
    // -1 means the part data has not been asked yet. The first E mark in operation mode 2 with
    // reference mode 1 asks once, and a failed ask counts as no correction.
    int correction = -1;  // asked once
    DupExtremes extremes;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        if (operation == 2 && reference == 1 && Kind(r) == 'E') {
            if (correction < 0 && !PriCheckPnlStopPosCorrection(&correction)) correction = 0;
            // Without panel-stop correction in that mode, edge marks are not range-checked.
            if (correction == 0) continue;
        }
        // Height marks are skipped on modules that support 1.5-inch parts.
        if (m_module->IsSupports1_5inchParts() && Kind(r) == 'H') continue;
        double x = 0, y = 0;
        // A position read failure ends the whole check with 1, keeping the finding in rec.
        if (!GetProgMarkPosX(i, &x, rec) || !GetProgMarkPosY(i, &y, rec)) return 1;
        // Duplicated marks are not checked one by one. Only the indexes of their extreme positions
        // are kept, and those are checked after the loop.
        if (r.DupFlag == 1) {
            PriSetSeqExtremes(i, x, y, &extremes);
            continue;
        }
        double min = 0, max = 0;
        // A passing mark continues. Otherwise rec holds the refusal and min and max hold the
        // limits the finding prints.
        if (PriCheckMovementPossibleRange(i, in, width, x, y, &min, &max, rec)) continue;
        if (!PriReportMovement(r, in, width, x, y, min, max, rec)) return 0;
    }
    if (extremes.seen) return PriCheckDupSeqMovementRange(in, width, rec);
    return 1;
}

int CUnitCoreMarkSeq::PriReportMovement(const MarkSeqRec& r, const MarkCheckInputs& in, double width, double x,
                                        double y, double min, double max, ErrRec* rec)
{
    // The code the range check put into rec chooses the texts of the finding.
    const Finding::Code code = Finding::Carried(rec->ErrCode);
    const std::string board = D(r.BoardNum);
    if (code == Finding::MarkPairRefMissing) {
        // Five texts: board, reference, X and the two printed limits.
        Report(*this, rec, code, 0, {board, r.Ref, F("%5.3f", x), F("%5.3f", min), F("%5.3f", max)});
        return 1;
    }
    if (code == Finding::MarkPairNotReadable) {
        // Seven texts, including a fixed 0.000 and the panel length P.
        Report(*this, rec, code, 0,
               {board, r.Ref, F("%5.3f", x), F("%5.3f", 0.0), F("%5.3f", min), F("%5.3f", max), F("%5.3f", in.P)});
        return 1;
    }
    double y1 = 0, y2 = 0;
    // A sub code on a height mark means the height-sensor test failed, so the Y margins of the
    // texts are rebuilt from the sensor. For sensor 2 the X limits move 0.001 inward and the Y
    // margins are width + 1.001, showing the open bounds of its strict test. Example: width 3
    // prints Y limits 4.001 and PY − 4.001.
    if (Kind(r) == 'H' && rec->SubErrCode != 0) {
        int16_t sensor = 0;
        ErrRec e;
        // A failed sensor read reports nothing and returns 0, which ends CheckMarkSeqLimit with 0.
        if (!m_module->GetProgPanelHeightSensor(&sensor, &e)) {
            ChkTrace("!!!!! GetProgPHSensor");
            ErrSet(rec, Finding::ModulePanelHeightSensor, 0);
            return 0;
        }
        if (sensor == 1) {
            y1 = 8, y2 = 5;
        } else if (sensor == 2) {
            min += 0.001, max -= 0.001;
            y1 = y2 = width + 1.001;
        } else {
            ChkTrace("!!!!! UnKnownPHSensorType");
        }
    }
    // Eight texts: board, reference, X, Y, low X, low Y, high X, and PY less the high Y margin.
    // The Y margins stay 0 unless the height branch above ran.
    Report(*this, rec, code, rec->SubErrCode,
           {board, r.Ref, F("%5.3f", x), F("%5.3f", y), F("%5.3f", min), F("%5.3f", y1), F("%5.3f", max),
            F("%5.3f", in.PY - y2)});
    return 1;
}

// Returns 1 when mark i passes every step below. Otherwise it returns 0 with a code in rec, and
// sets min and max to the X limits to print where a step gives them.
int CUnitCoreMarkSeq::PriCheckMovementPossibleRange(int i, const MarkCheckInputs& in, double width, double x,
                                                    double y, double* min, double* max, ErrRec* rec)
{
    const MarkSeqRec& r = *m_records.At(i);
    // Every refusal sets the code and sub code and returns 0.
    auto refuse = [&](Finding::Code code, uint32_t sub = 0) {
        ErrSet(rec, code, sub);
        return 0;
    };
    // 1. Travel reserve.
    const TravelReserve* reserve = nullptr;
    // An input paired value of 1 matches paired-1 rows; any other value matches paired-0 rows.
    // Rows with -1 take either.
    for (const TravelReserve& t : kReserves) {
        if (t.kind != in.kind || (t.paired >= 0 && t.paired != (in.paired == 1 ? 1 : 0))) continue;
        if (t.revision && !t.revision(in.revision)) continue;
        if (t.inspectionHead && (!IsInspHeadKindA(in.head1) || Kind(r) == 'E')) continue;
        reserve = &t;
        break;
    }
    // A kind with no matching row, such as kind 3, is refused as outside the panel.
    if (!reserve) return refuse(Finding::MarkOutsidePanel);
    // 2., 3. Limits.
    const double h = (in.P - reserve->reserve) / 2;
    // On revision 3 the lower half shrinks by 7 and the upper half grows by 7. Example: P 500 with
    // reserve 250 gives h 125, so min = 125 + offset 1 and max = 500 − 125 + offset 1.
    const bool rev3 = IsModuleRev3(in.revision) != 0;
    const double hl = rev3 ? h - 7 : h, hu = rev3 ? h + 7 : h;
    *min = RoundToMicro(hl + in.offset1 + reserve->extra);
    *max = RoundToMicro(in.P - hu + in.offset1 + reserve->extra);
    // 4. Placement precision priority.
    int precision = 0;
    // A failed precision-priority query is refused with null data.
    if (!m_module->IsAnyPlacePrecisionPriority(&precision, rec)) {
        ChkTrace("!!!!!IsExistPPPSeq");
        return refuse(Finding::MarkNullData);
    }
    // With placement precision priority, F and Y marks need 2.5 of room above the lower limit.
    // Example: min 125 and x 127 fail because 124.5 < 125.
    if (precision && IsKind(r, "FY") && MarkMicro(x - 2.5) < MarkMicro(*min)) {
        ChkTrace("!!!MarkPos RangeOver");
        return refuse(Finding::MarkNoAccuratePosition);
    }
    // 5., 6. Clip, long conveyor, the panel.
    if (MarkMicro(*min) < 0) *min = 0;
    // The limits are clipped to 0..P, and a long conveyor opens the whole panel.
    if (MarkMicro(*max) > MarkMicro(in.P)) *max = in.P;
    if (in.longConveyor) *min = 0, *max = in.P;
    // Both the X limits and the panel's Y extent 0..PY are tested at the micro scale of
    // InsideMicro.
    if (!InsideMicro(x, *min, *max) || !InsideMicro(y, 0, in.PY)) {
        ChkTrace("!!!MarkPos RangeOver");
        ChkTraceF("X,Y,OffsetX,PanelX %.3f %.3f %.3f", x, y, in.offset1);
        ChkTraceF("MinX,MaxX %.3f %.3f", *min, *max);
        return refuse(Finding::MarkOutsidePanel);
    }
    // 7. Board-height marks.
    if (Kind(r) == 'H' && !m_module->IsSupports1_5inchParts()) {
        int16_t sensor = 0;
        ErrRec e;
        const SensorMargin* margin = nullptr;
        // A failed sensor read, or a sensor number with no margin row, is refused with the sensor
        // finding.
        if (!m_module->GetProgPanelHeightSensor(&sensor, &e)) {
            ChkTrace("!!!!! GetProgPHSensor");
            return refuse(Finding::ModulePanelHeightSensor);
        }
        for (const SensorMargin& m : kSensorMargins)
            if (m.sensor == sensor) margin = &m;
        if (!margin) {
            ChkTrace("!!!!! UnKnownPHSensorType");
            return refuse(Finding::ModulePanelHeightSensor);
        }
        // Only sensor 2 adds the pusher width to both Y margins.
        const double y1 = margin->yLow + (margin->plusWidth ? width : 0);
        const double y2 = margin->yHigh + (margin->plusWidth ? width : 0);
        // In shift production the X range is the panel less the sensor's X margin at each end.
        // Otherwise it is a band of 267 around the centre, shifted by offset 2 below and offset 1
        // above. Example: P 600 with zero offsets gives 35 to 558.
        double lo = margin->x, hi = in.P - margin->x;
        if (!in.shift) {
            lo = in.P / 2 - 267 + in.offset2 + 2;
            hi = in.P / 2 + 267 + in.offset1 - 9;
        }
        if (sensor == 2) {
            for (const SensorCap& c : kSensorCaps) {
                if (c.kind != in.kind || (c.paired >= 0 && c.paired != (in.paired == 1 ? 1 : 0))) continue;
                if (c.revision && !c.revision(in.revision)) continue;
                // Kind-2 rows without a revision filter give no cap on a long conveyor. The loop
                // stops at the first row that passes the filters either way.
                if (c.kind == 2 && !c.revision && in.longConveyor) break;
                // Example: kind 1 unpaired, not revision 8, P 300: cap = 150 + 116 = 266.
                const double cap = in.P * c.perP + c.add + c.offsetSign * in.offset1 - (c.minusUpper ? hu : 0);
                if (cap < hi) hi = cap;
                break;
            }
        }
        // Rounded and clipped to the panel in the same way as the movement limits.
        lo = RoundToMicro(lo), hi = RoundToMicro(hi);
        if (MarkMicro(lo) < 0) lo = 0;
        if (MarkMicro(hi) > MarkMicro(in.P)) hi = in.P;
        const int64_t X = MarkMicro(x), Y = MarkMicro(y);
        const int64_t L = MarkMicro(lo), H = MarkMicro(hi), YL = MarkMicro(y1), YH = MarkMicro(in.PY - y2);
        // Sensor 2 needs strict inclusion on both axes; the other sensors accept the bounds
        // themselves.
        const bool inside = margin->strict ? (L < X && X < H && YL < Y && Y < YH)
                                           : (L <= X && X <= H && YL <= Y && Y <= YH);
        // The sensor test's limits are returned for the finding. The sub code marks this refusal
        // for the height branch of PriReportMovement.
        if (!inside) {
            *min = lo, *max = hi;
            ChkTrace("!!!PHMarkPos RangeOver");
            return refuse(Finding::MarkOutsidePanel, Finding::MarkOutsidePanel);
        }
        // In paired production, a sensor-2 mark within 9 below the shifted centre P/2 + offset 1
        // (that point included) is refused. The centre less 9 is given as the upper limit.
        if (sensor == 2 && in.paired == 1) {
            const double q = in.P / 2 + in.offset1;
            if (MarkMicro(q - 9) <= X && X <= MarkMicro(q)) {
                *min = lo, *max = q - 9;
                ChkTrace("!!!PHMarkPos PairLaserRngOver");
                return refuse(Finding::MarkOutsidePanel, Finding::MarkOutsidePanel);
            }
        }
    }
    // 8. The pair zone.
    const PairZone* zone = nullptr;
    for (const PairZone& z : kPairZones)
        if (z.kind == in.kind && in.paired == 1 && (!z.revision || z.revision(in.revision))) zone = &z;
    // With no zone (unpaired or another kind), or in duplicate mode 1, the mark passes here.
    if (!zone || in.dupMode == 1) return 1;
    const double lo1 = RoundToMicro(in.P / 2 + in.offset1 - zone->below);
    const double hi1 = RoundToMicro(in.P / 2 + in.offset1 + zone->above);
    // A directly used mark, or one whose referring marks lie beyond the zone, is tested only
    // against the side the pair reads. Any other mark must stay out of the zone.
    bool sideTest = r.DirectUse == 1;
    if (!sideTest) {
        int beyond = 0;
        // A failed lookup of the referring marks is refused with module null data.
        if (!PriChkRefMarkInPairArea(i, in.pairCode, lo1, hi1, &beyond)) return refuse(Finding::ModuleNullData);
        sideTest = beyond == 1;
    }
    const int side = sideTest ? PriGetPairReadSide(static_cast<int>(in.kind), in.pairCode) : 0;
    const int64_t X = MarkMicro(x);
    // In shift production, marks other than B and L are tested against the zone of each product's
    // offset. The mark is refused only when both tests hit, and the finding prints the largest
    // bounds seen.
    if (in.shift && !IsKind(r, "BL")) {
        int hits = 0;
        double reportLo = 0, reportHi = 0;
        for (int j = 1; j <= 2; ++j) {
            const double offset = j == 1 ? in.offset1 : in.offset2;
            const double lo = RoundToMicro(in.P / 2 + offset - zone->below);
            const double hi = RoundToMicro(in.P / 2 + offset + zone->above);
            bool hit = false;
            if (!sideTest) {
                hit = MarkMicro(lo) < X && X < MarkMicro(hi);
                if (lo > reportLo) reportLo = lo;
                if (hi > reportHi) reportHi = hi;
            } else if (side == 1) {
                // Side 1 hits when X lies above the zone's lower bound.
                hit = X > MarkMicro(lo);
                if (lo > reportHi) reportHi = lo;
            } else if (side == 2) {
                // Side 2 hits when X lies below the zone's upper bound; the high report limit
                // becomes P.
                hit = X < MarkMicro(hi);
                if (hi > reportLo) reportLo = hi;
                reportHi = in.P;
            }
            hits += hit;
        }
        if (hits == 2) {
            *min = reportLo, *max = reportHi;
            return refuse(Finding::MarkPairRefMissing);
        }
        return 1;
    }
    // Outside shift production the single zone of offset 1 decides. A mark strictly inside it
    // cannot be read by the pair. On side 1 the mark must lie at or below the zone start, and on
    // side 2 at or above its end. The readable range is given for the finding.
    if (!sideTest && MarkMicro(lo1) < X && X < MarkMicro(hi1)) {
        *min = lo1, *max = hi1;
        return refuse(Finding::MarkPairNotReadable);
    }
    if (sideTest && side == 1 && X > MarkMicro(lo1)) {
        *min = 0, *max = lo1;
        return refuse(Finding::MarkPairRefMissing);
    }
    if (sideTest && side == 2 && X < MarkMicro(hi1)) {
        *min = hi1, *max = in.P;
        return refuse(Finding::MarkPairRefMissing);
    }
    return 1;
}

// The first duplicated mark sets all four extremes and all four entries (0 max X, 1 min X, 2 max
// Y, 3 min Y). A later mark takes over an entry when it equals or passes the extreme, so among
// equal values the last index wins.
void CUnitCoreMarkSeq::PriSetSeqExtremes(int i, double x, double y, DupExtremes* d)
{
    CDuplicateSeqInfo* info = CDuplicateSeqInfo::GetInstance();
    const int16_t index = static_cast<int16_t>(i);
    if (!d->seen) {
        d->seen = true;
        d->maxX = d->minX = x;
        d->maxY = d->minY = y;
        for (int e = 0; e < 4; ++e) info->SetSeqIndex(e, index);
        return;
    }
    if (x >= d->maxX) d->maxX = x, info->SetSeqIndex(0, index);
    if (x <= d->minX) d->minX = x, info->SetSeqIndex(1, index);
    if (y >= d->maxY) d->maxY = y, info->SetSeqIndex(2, index);
    if (y <= d->minY) d->minY = y, info->SetSeqIndex(3, index);
}

int CUnitCoreMarkSeq::PriCheckDupSeqMovementRange(const MarkCheckInputs& in, double width, ErrRec* rec)
{
    CDuplicateSeqInfo* info = CDuplicateSeqInfo::GetInstance();
    // Reads as many entries as GetDupCheckEntryCnt(1) returns; each is the index of an extreme
    // mark.
    const int entries = GetDupCheckEntryCnt(1);
    for (int e = 0; e < entries; ++e) {
        const int i = info->GetSeqIndex(e);
        double x = 0, y = 0, min = 0, max = 0;
        if (!GetProgMarkPosX(i, &x, rec) || !GetProgMarkPosY(i, &y, rec)) return 1;
        if (PriCheckMovementPossibleRange(i, in, width, x, y, &min, &max, rec)) continue;
        // A zero result of GetErrorCode(19, rec) ends the check with 0.
        if (!GetErrorCode(19, rec)) return 0;
        const MarkSeqRec& r = *m_records.At(i);
        // A board already reported for this check has its record cleared and is not reported
        // again.
        if (info->IsAlreadyReported(1, r.BoardNum, rec)) {
            ErrClear(rec);
            continue;
        }
        info->SetReportedCode(e, rec->ErrCode);
        double bx = 0, by = 0;
        ErrRec b;
        if (m_board) {
            m_board->GetProgBoardLocX(r.BoardNum, &bx, &b);
            m_board->GetProgBoardLocY(r.BoardNum, &by, &b);
        }
        // The finding names the board and its location; the location is 0, 0 when board data is
        // missing or unreadable.
        Report(*this, rec, Finding::Carried(rec->ErrCode), rec->SubErrCode, {D(r.BoardNum), F("%5.3f", bx), F("%5.3f", by)});
    }
    return 1;
}

// ---- Panel-pusher bands -----------------------------------------------------------------------

int CUnitCoreMarkSeq::ChkMarkSeqInterfere(int32_t area1MaxY, int32_t area2MinY, double pusherWidth, ErrRec* rec)
{
    // Returns 0 only when a position, board or module read fails. A null rec is replaced by a
    // local record.
    ErrRec local;
    if (!rec) rec = &local;
    if (m_markSeqCnt == 0) {
        ChkTrace("ChkMarkSeqInterfere NoMarkSeq");
        return 1;
    }
    // Walks m_markLineCnt records, not m_markSeqCnt, and skips missing or unused ones.
    for (int i = 0; i < m_markLineCnt; ++i) {
        const MarkSeqRec* r = m_records.At(i);
        if (!r || !r->UseFlag) continue;
        // F, L, E and H marks are checked, and B marks are checked unless skipped.
        if (!IsKind(*r, "FLEH") && !(Kind(*r) == 'B' && r->Skip != 1)) continue;
        double y = 0;
        if (!GetProgMarkPosY(i, &y, rec)) return 0;
        // Y in thousandths, nudged by 0.0001 before truncation. Example: 12.345 becomes 12345.1,
        // then 12345.
        const int32_t d = static_cast<int32_t>((y + 0.0001) * 1000);
        char line[48];
        std::snprintf(line, sizeof line, "MarkType:%c", r->Type[0]);
        ChkTrace(line);
        ChkTraceInt("MarkPosY:", d);
        ChkTraceInt("Area1MaxY:", area1MaxY);
        ChkTraceInt("Area2MinY:", area2MinY);
        // Marks strictly between the two area limits are clear of the pusher bands; every other
        // mark gives a finding.
        if (d > area1MaxY && d < area2MinY) continue;
        double bx = 0, by = 0, idealX = 0;
        int16_t rotation = 0;
        // Board-0 marks use location 0, 0. Any failed read ends the check with 0.
        if (!m_board || !m_module || (r->BoardNum != 0 && (!m_board->GetProgBoardLocX(r->BoardNum, &bx, rec) ||
                                                           !m_board->GetProgBoardLocY(r->BoardNum, &by, rec))) ||
            !m_board->GetProgIdealPanelSizeX(&idealX, rec) || !m_module->GetProgPnlRotation(&rotation, rec))
            return 0;
        // Odd job areas mirror X against the ideal panel width. Example: ideal 300, mark X 20 on a
        // board at 50 prints 300 − 70 = 230.
        const int side = m_eOwnJobArea % 2;
        const double x = side == 0 ? r->PosX + bx : idealX - (r->PosX + bx);
        char turn[24];
        // Rotation counts quarter turns; for example 3 prints "270[deg]".
        std::snprintf(turn, sizeof turn, "%d[deg]", rotation * 90);
        Report(*this, rec, Finding::MarkInPusherArea, 0,
               {D(r->BoardNum), r->Ref, F("%5.3f", x), F("%5.3f", r->PosY + by), F("%4.2f", pusherWidth), turn});
    }
    return 1;
}

// ---- Board-height marks in paired production ---------------------------------------------

int CUnitCoreMarkSeq::CheckBoardHeightMarkRange(ErrRec* rec)
{
    ErrRec local;
    if (!rec) rec = &local;
    MarkCheckInputs in;
    ErrRec e;
    // Checked only in paired production on kind 1 or 2 when the second height counter is nonzero.
    // Otherwise it returns 1 without a finding.
    if (m_heightMarks[1] == 0 || !PriReadCheckInputs(&in, &e) || in.paired != 1 || (in.kind != 1 && in.kind != 2))
        return 1;
    if (in.type != 1 && in.type != 2) {
        ChkTrace("IlligalModuleType");
        return 1;
    }
    double limit = 0, edge = 0;
    int side = 0;
    if (!PriGetPairReadLimitX(in.type, in.pairCode, &limit, &edge, &side)) {
        ChkTrace("IlligalModuleType");
        return 1;
    }
    // The edge is moved by half the panel length, so edge + mark X compares directly with the
    // limit.
    edge -= in.P / 2;
    int16_t boards = 0;
    // Board numbers run from 1.
    if (!m_board || !m_board->GetProgBoardCnt(&boards, &e) || boards <= 0) return 1;
    int failing[6];
    int n = 0;
    // Collecting stops at six failing boards. The list shows the first five and ",..." when there
    // are six. Example: failures 2, 4, 7, 8, 9, 11 give "2,4,7,8,9,...".
    for (int b = 1; b <= boards && n < 6; ++b)
        if (!IsBoardHeightMarkReadable(b, edge, limit, side)) failing[n++] = b;
    if (n == 0) return 1;
    std::string list = D(failing[0]);
    for (int k = 1; k < n && k < 5; ++k) list += "," + D(failing[k]);
    if (n == 6) list += ",...";
    // The limit is shown relative to the edge, labelled min on side 1 and max otherwise.
    Report(*this, rec, Finding::MarkBoardHeightOutside, 0, {list, F(side == 1 ? "min : %6.3f" : "max : %6.3f", limit - edge)});
    return 1;
}

// A board without placement or glue steps, without board data, or without height marks counts as
// readable. Otherwise one mark on the allowed side suffices: side 0 needs edge + x at most the
// limit, and other sides at least the limit.
int CUnitCoreMarkSeq::IsBoardHeightMarkReadable(int board, double edge, double limit, int side)
{
    ErrRec e;
    int16_t place = 0, glue = 0;
    if (m_board) {
        m_board->GetProgPlaceSeqCount(board, &place, &e);
        m_board->GetProgGlueSeqCount(board, &glue, &e);
    }
    if (place == 0 && glue == 0) return 1;
    int16_t list[36];
    int16_t count = 0;
    if (!GetAllPanelHeightMarkIndex(board, list, &count) || count == 0) return 1;
    for (int k = 0; k < count; ++k) {
        double x = 0;
        if (!GetProgMarkPosX(list[k], &x, &e)) continue;
        if (side == 0 ? limit >= edge + x : limit <= edge + x) return 1;
    }
    return 0;
}

int CUnitCoreMarkSeq::GetAllPanelHeightMarkIndex(int board, int16_t* list, int16_t* count)
{
    // Null outputs are reported as null data, and 0 is returned.
    if (!list || !count) {
        ReportNullError(Finding::MarkNullData, "CUnitCoreMarkSeq", "GetAllPanelHeightMarkIndex", __LINE__);
        return 0;
    }
    int16_t boards = 0;
    ErrRec e;
    if (m_board) m_board->GetProgBoardCnt(&boards, &e);
    // The cap on listed marks: 36 for board 0, then 9 up to 50 boards, 4 up to 250, 2 up to 500,
    // and 1 beyond. The list must therefore hold 36 entries.
    const int most = board == 0 ? 36 : boards <= 50 ? 9 : boards <= 250 ? 4 : boards <= 500 ? 2 : 1;
    *count = 0;
    for (int i = 0; i < m_markSeqCnt && *count < most; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        if (r.UseFlag && r.BoardNum == board && Kind(r) == 'H') list[(*count)++] = static_cast<int16_t>(i);
    }
    return 1;
}

// ---- Job-judge marks --------------------------------------------------------------------------

int CUnitCoreMarkSeq::IsCheckReadMarkJobJudge(ErrRec* rec)
{
    // At most one finding is reported: the first deciding mark that is not F or B, on a board
    // other than 0, or a second deciding mark ends the scan.
    int judges = 0;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        if (r.Decide == 0) continue;
        const Finding::Code code = !IsKind(r, "FB")  ? Finding::MarkDecideType
                                   : r.BoardNum != 0 ? Finding::MarkDecideLocal
                                   : judges > 0      ? Finding::MarkDecideTwice
                                                     : Finding::NoCode;
        // Counted before the test, so any deciding mark, valid or not, makes a later one a second.
        ++judges;
        if (code == Finding::NoCode) continue;
        Report(*this, rec, code, 0, {D(r.BoardNum), r.Ref});
        break;
    }
    return 1;
}

// ---- Long conveyor ------------------------------------------------------------------------------

int CUnitCoreMarkSeq::IsCheckReadMarkLongConveyor(ErrRec* rec)
{
    MarkCheckInputs in;
    ErrRec e;
    // Checked only with a long conveyor. B and L marks must lie in product 1's standard area,
    // except L marks of class 5 on a board other than 0.
    if (!PriReadCheckInputs(&in, &e) || !in.longConveyor) return 1;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        if (!IsKind(r, "BL") || (Kind(r) == 'L' && r.BoardNum != 0 && r.Class == 5)) continue;
        double min = 0, max = 0, x = 0;
        // A position read failure ends the check with 1, keeping the finding in rec.
        if (!GetProgMarkPosX(i, &x, rec)) return 1;
        if (IsRangeXProductArea(i, 1, &min, &max, rec)) continue;
        Report(*this, rec, Finding::MarkOutsideFirstArea, 0,
               {F("%6.3f", x), D(r.BoardNum), r.Ref, F("%6.3f", min), F("%6.3f", max)});
    }
    return 1;
}

int CUnitCoreMarkSeq::IsCheckEdgeMarkLongConveyor(ErrRec* rec)
{
    MarkCheckInputs in;
    ErrRec e;
    // Checked only with a long conveyor and a nonzero edge-mark counter; at most the first two E
    // marks are taken.
    if (!PriReadCheckInputs(&in, &e) || !in.longConveyor || m_edgeMarks[0] == 0) return 1;
    int edges[2], n = 0;
    for (int i = 0; i < m_markSeqCnt && n < 2; ++i)
        if (Kind(*m_records.At(i)) == 'E') edges[n++] = i;
    // A single edge mark in shift production is reported with "LONG".
    if (n == 1) {
        if (in.shift) Report(*this, rec, Finding::MarkTooManyPanelEdge, 0, {"LONG"});
        return 1;
    }
    // With no E mark found, nothing is checked.
    if (n < 2) return 1;
    double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
    int readable[2][2];
    for (int k = 0; k < 2; ++k) {
        // min1/max1 and min2/max2 end up with the bounds from the second edge mark, and every
        // finding below prints those.
        readable[k][0] = IsRangeXProductArea(edges[k], 1, &min1, &max1, &e);
        readable[k][1] = IsRangeXProductArea(edges[k], 2, &min2, &max2, &e);
    }
    const auto nowhere = [&](int k) {
        const MarkSeqRec& r = *m_records.At(edges[k]);
        double x = 0;
        GetProgMarkPosX(edges[k], &x, &e);
        Report(*this, rec, Finding::MarkPanelEdgeOutOfRange, 0,
               {F("%6.3f", min1), F("%6.3f", max1), F("%6.3f", min2), F("%6.3f", max2), D(r.BoardNum), r.Ref,
                F("%6.3f", x)});
    };
    // The first edge readable in neither area is reported; the second is reported only in shift
    // production. When both edges are readable in the same single area, the edge-outside finding
    // follows.
    if (!readable[0][0] && !readable[0][1]) {
        nowhere(0);
    } else if (!readable[1][0] && !readable[1][1] && in.shift) {
        nowhere(1);
    } else if ((readable[0][0] && !readable[0][1] && readable[1][0] && !readable[1][1]) ||
               (!readable[0][0] && readable[0][1] && !readable[1][0] && readable[1][1])) {
        Report(*this, rec, Finding::MarkPanelEdgeOutside, 0,
               {F("%6.3f", min1), F("%6.3f", max1), F("%6.3f", min2), F("%6.3f", max2)});
    }
    return 1;
}

// ---- Reference marks in a placement's product area ---------------------------------------

int CUnitCoreMarkSeq::CheckRefMarkProductArea(int i, int product, ErrRec* rec)
{
    ChkTrace("CheckRefMarkProductArea");
    const MarkSeqRec* r = m_records.At(i);
    // Only F and B marks below the mark count are checked. Each of their up to four reference
    // marks must lie in the module's product area.
    if (!r || i >= m_markSeqCnt || !IsKind(*r, "FB")) return 1;
    double xs[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const int ref = r->RefMarkIndex[k];
        if (ref == -1) continue;
        ErrRec e;
        if (!GetProgMarkPosX(ref, &xs[k], &e)) continue;
        double min = 0, max = 0;
        if (PriModuleProductArea(ref, product, &min, &max, &e)) continue;
        // xs holds only the references read so far, so later slots print 0.000. Each failing
        // reference gives its own finding; the last text is "MARK" when a fourth reference exists.
        Report(*this, rec, Finding::MarkRefOutsideReadArea, 0,
               {D(r->BoardNum), r->Ref, F("%6.3f", xs[0]), F("%6.3f", xs[1]), F("%6.3f", xs[2]), F("%6.3f", xs[3]),
                F("%6.3f", min), F("%6.3f", max), "NONE", r->RefMarkIndex[3] != -1 ? "MARK" : "NONE"});
    }
    return 1;
}

// ---- Board fiducials of the mark groups -----------------------------------------------------

int CUnitCoreMarkSeq::CheckFMarkGroupIndex(ErrRec* rec)
{
    int reported = 0;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        // Every F mark on a board above 0 without a group index (-1) is reported. Returns 0 when
        // any was reported.
        if (Kind(r) != 'F' || r.BoardNum <= 0 || r.MarkGroupIndex != -1) continue;
        Report(*this, rec, Finding::MarkLocalNotInGroup, 0, {D(r.BoardNum), r.Ref});
        reported = 1;
    }
    return reported ? 0 : 1;
}

// ---- Rules of the pair checks ---------------------------------------------------------------

int CUnitCoreMarkSeq::PriGetPairReadLimitX(int type, int code, double* limit, double* edge, int* side)
{
    // Rows keyed by module type and the pair code under a mask; the limit is shifted by offset 1.
    // Example: type 2 with code 7 gives 7 & 3 = 3, so limit −550 − o, edge −550 and side 1.
    static const struct {
        int type;
        int mask, value;  // code & mask == value
        double limit, edge;
        int side;
    } kLimits[] = {
        {1, 1, 0, 162.5, -162.5, 1},
        {1, 1, 1, -162.5, 162.5, 0},
        {2, 3, 3, -550, -550, 1},
        {2, 3, 1, 100, 100, 0},
    };
    int16_t revision = 0;
    double o = 0;
    ErrRec e;
    if (!m_module || !m_module->GetProgModuleRevision(&revision, &e)) return 0;
    // Only revisions 2 and 4 to 8 have limits. Other revisions, a failed read or no module return
    // 0.
    if (revision != 2 && revision != 4 && revision != 5 && revision != 6 && revision != 7 && revision != 8) return 0;
    m_module->GetProgPanelStopPosOffsetForPair(&o, &e);
    for (const auto& l : kLimits) {
        if (l.type != type || (code & l.mask) != l.value) continue;
        *limit = l.limit - o;
        *edge = l.edge;
        *side = l.side;
        return 1;
    }
    return 0;
}

int CUnitCoreMarkSeq::PriGetPairReadSide(int type, int code)
{
    // Type 2: codes 1 and 5 give side 1, codes 3 and 7 give side 2, and others 0. Type 1: odd
    // codes give 1 and even codes 2. Other types give 0.
    if (type == 2) return code == 1 || code == 5 ? 1 : code == 3 || code == 7 ? 2 : 0;
    if (type == 1) return code % 2 != 0 ? 1 : 2;
    return 0;
}

int CUnitCoreMarkSeq::PriChkRefMarkInPairArea(int m, int code, double bound1, double bound2, int* out)
{
    *out = 0;
    uint32_t kind = 0;
    ErrRec e;
    if (!m_module || !m_module->GetProgModuleKind(&kind, &e)) return 0;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        bool names = false;
        // Finds every mark that lists m among its four references.
        for (int k = 0; k < 4; ++k) names = names || r.RefMarkIndex[k] == m;
        if (!names) continue;
        double x = 0;
        if (!GetProgMarkPosX(i, &x, &e)) return 0;
        const bool low = MarkMicro(x) <= MarkMicro(bound1), high = MarkMicro(x) >= MarkMicro(bound2);
        // Uses the same code split as PriGetPairReadSide, keyed by the module kind. A referring
        // mark at or below bound1 counts on side 1, and one at or above bound2 counts on side 2.
        // Any such mark sets out.
        if (kind == 2 ? (((code == 1 || code == 5) && low) || ((code == 3 || code == 7) && high))
                      : ((code % 2 != 0 && low) || (code % 2 == 0 && high)))
            *out = 1;
    }
    return 1;
}

int CUnitCoreMarkSeq::PriCheckPnlStopPosCorrection(int* out)
{
    *out = 0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int16_t n = 0;
    ErrRec e;
    // Without a placement unit or count, the function returns 1 with out 0.
    if (!m_place || !m_place->GetProgTotalPlaceSeq(&n, &e)) return 1;
    for (int i = 0; i < n; ++i) {
        int16_t shape = -1;
        if (!m_place->GetProgShpIndex(i, &shape, &e)) {
            ChkTrace("PriCheckPnl_GetShapeIdx");
            return 0;
        }
        const PartShapeRec* s = shapes ? shapes->MutableRecord(shape) : nullptr;
        if (!s) {
            ChkTrace("PriCheckPnl_GetFlag");
            return 0;
        }
        // The first placement step whose shape has panel-stop correction sets out. A failed shape
        // index or a missing shape record returns 0.
        if (s->PnlStpPosCorrection) {
            *out = 1;
            return 1;
        }
    }
    return 1;
}

// ---- Global fiducials in shift production ------------------------------------------------

namespace {

// The references of a mark counted against one area.
struct RefCount {
    int present = 0, inside = 0, outside = 0;
    // At least three references inside the area and none outside.
    bool Complete() const { return inside >= 3 && outside == 0; }
};

}  // namespace

int CUnitCoreMarkSeq::PriReadRefXs(const MarkSeqRec& r, double* xs, ErrRec* rec)
{
    for (int k = 0; k < 4; ++k) {
        xs[k] = 0;
        // Empty slots read as 0. A failed position read returns 0 and leaves the later slots
        // unset.
        if (r.RefMarkIndex[k] != -1 && !GetProgMarkPosX(r.RefMarkIndex[k], &xs[k], rec)) return 0;
    }
    return 1;
}

namespace {

RefCount CountRefs(const MarkSeqRec& r, const double* xs, double min, double max)
{
    RefCount c;
    for (int k = 0; k < 4; ++k) {
        if (r.RefMarkIndex[k] == -1) continue;
        ++c.present;
        // An X of −0.001 or less (truncated thousandths below zero) counts as outside even within
        // the bounds.
        if (static_cast<int64_t>(xs[k] * 1000) < 0 || !InsideMicro(xs[k], min, max))
            ++c.outside;
        else
            ++c.inside;
    }
    return c;
}

// Compares the four reference indexes byte for byte.
bool SameRefs(const int16_t* a, const int16_t* b) { return std::memcmp(a, b, 4 * sizeof(int16_t)) == 0; }

}  // namespace

int CUnitCoreMarkSeq::IsCheckGFMarkArrangeLConveyor(ErrRec* rec)
{
    MarkCheckInputs in;
    ErrRec e;
    // Checked only in shift production outside duplicate mode 1: each product area alone, then
    // both together.
    if (!PriReadCheckInputs(&in, &e) || !in.shift || in.dupMode == 1) return 1;
    PriCheckGFMarkArea(1, rec);
    PriCheckGFMarkArea(2, rec);
    PriCheckGFMarkBothArea(in, rec);
    return 1;
}

int CUnitCoreMarkSeq::PriCheckGFMarkArea(int product, ErrRec* rec)
{
    const int other = product == 1 ? 2 : 1;
    GFRefSet& set = m_gfSets[product - 1];
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        if (!IsKind(r, "FB") || r.DupFlag == 1) continue;
        ErrRec e;
        double min = 0, max = 0;
        // Only marks readable in this product's area and not in the other's are checked here.
        if (PriModuleProductArea(i, other, nullptr, nullptr, &e)) continue;
        if (!PriModuleProductArea(i, product, &min, &max, &e)) continue;
        double xs[4];
        // A reference read failure ends the whole pass with 1.
        if (!PriReadRefXs(r, xs, rec)) return 1;
        const RefCount c = CountRefs(r, xs, min, max);
        if (c.present == 0) continue;
        if (Kind(r) == 'F' && c.Complete()) {
            // The first complete F set is kept in m_gfSets[product − 1]. A later complete F mark
            // with other references gets the board-0 fiducial finding with "LONG".
            if (!set.used) set = {true, {r.RefMarkIndex[0], r.RefMarkIndex[1], r.RefMarkIndex[2], r.RefMarkIndex[3]}};
            if (!SameRefs(set.refs, r.RefMarkIndex)) Report(*this, rec, Finding::FidMarkBoard0Area, 0, {"LONG"});
        } else if (c.outside > 0) {
            Report(*this, rec, Finding::MarkRefOutsideReadArea, 0,
                   {D(r.BoardNum), r.Ref, F("%6.3f", xs[0]), F("%6.3f", xs[1]), F("%6.3f", xs[2]), F("%6.3f", xs[3]),
                    F("%6.3f", min), F("%6.3f", max), "NONE", r.RefMarkIndex[3] != -1 ? "MARK" : "NONE"});
        }
    }
    return 1;
}

int CUnitCoreMarkSeq::PriCheckGFMarkBothArea(const MarkCheckInputs& in, ErrRec* rec)
{
    // With a pair-shift area kind, B marks are left out.
    const bool pairShift = ModuleProductAreaKind(in.kind, in.paired, in.revision) != ProductAreaKind::Standard;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        if (!IsKind(r, "FB") || r.DupFlag == 1 || (pairShift && Kind(r) == 'B')) continue;
        ErrRec e;
        double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
        const int r1 = PriModuleProductArea(i, 1, &min1, &max1, &e);
        const int r2 = PriModuleProductArea(i, 2, &min2, &max2, &e);
        double xs[4];
        if (!PriReadRefXs(r, xs, rec)) return 1;
        const RefCount c1 = CountRefs(r, xs, min1, max1), c2 = CountRefs(r, xs, min2, max2);
        // A mark with references that lies in neither area is outside the panel. The finding
        // prints the wider of the two areas.
        if (!r1 && !r2 && c1.present > 0) {
            double x = 0, y = 0;
            GetProgMarkPosX(i, &x, &e);
            GetProgMarkPosY(i, &y, &e);
            const double low = MarkMicro(min2) < MarkMicro(min1) ? min2 : min1;
            const double high = MarkMicro(max2) > MarkMicro(max1) ? max2 : max1;
            Report(*this, rec, Finding::MarkOutsidePanel, 0,
                   {D(r.BoardNum), r.Ref, F("%6.3f", x), F("%6.3f", y), F("%6.3f", low), F("%6.3f", 0.0),
                    F("%6.3f", high), F("%6.3f", in.PY)});
            continue;
        }
        // Marks in only one area were handled by PriCheckGFMarkArea.
        if (!r1 || !r2) continue;
        bool out1 = false, out2 = false;
        if (Kind(r) == 'F') {
            GFRefSet* sets[2] = {&m_gfSets[0], &m_gfSets[1]};
            const RefCount* counts[2] = {&c1, &c2};
            // A complete F set fills an area's empty reference set. Each complete area flags the
            // mark, and a finding follows when its references match neither set.
            for (int a = 0; a < 2; ++a)
                if (counts[a]->Complete() && !sets[a]->used)
                    *sets[a] = {true, {r.RefMarkIndex[0], r.RefMarkIndex[1], r.RefMarkIndex[2], r.RefMarkIndex[3]}};
            for (int a = 0; a < 2; ++a) {
                if (!counts[a]->Complete()) continue;
                (a == 0 ? out1 : out2) = true;
                if (!SameRefs(sets[0]->refs, r.RefMarkIndex) && !SameRefs(sets[1]->refs, r.RefMarkIndex))
                    Report(*this, rec, Finding::FidMarkBoard0Area, 0, {"LONG"});
            }
        }
        // The reference finding needs references, no complete area, at most three inside each
        // area, and references inside both areas or outside both.
        if (c1.present == 0 || out1 || out2 || c1.inside > 3 || c2.inside > 3) continue;
        if (!((c1.inside > 0 && c2.inside > 0) || (c1.outside > 0 && c2.outside > 0))) continue;
        Report(*this, rec, Finding::MarkRefOutsideReadArea, 0,
               {D(r.BoardNum), r.Ref, F("%6.3f", xs[0]), F("%6.3f", xs[1]), F("%6.3f", xs[2]), F("%6.3f", xs[3]),
                F("%6.3f", min1), F("%6.3f", max1), "2nd", r.RefMarkIndex[3] != -1 ? "MARK" : "NONE",
                F("%6.3f", min2), F("%6.3f", max2)});
    }
    return 1;
}

// ---- 2D-code label marks ------------------------------------------------------------------

int CUnitCoreMarkSeq::IsCheck2DCodeLMark(ErrRec* rec)
{
    int module = 0;
    GetEngineModuleNo(&module);
    MarkCheckInputs in;
    ErrRec e;
    PriReadCheckInputs(&in, &e);
    // Module 1, or module 2 in paired production; only then is a label without a placement step
    // checked.
    const bool firstModule = module == 1 || (module == 2 && in.paired == 1);
    for (int i = 0; i < m_markSeqCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        if (Kind(r) != 'L') continue;
        // Only L marks of class 5 with a reference are checked.
        if (r.Class != 5) {
            ChkTraceInt("LMark Type Unmatch", r.Class);
            continue;
        }
        if (!r.Ref[0]) continue;
        // -1 means no placement step is linked to the label.
        if (r.LabelPlaceSeqId == -1) {
            ChkTrace("IsCheck2DCodeLMark No LMarkSeq");
            Report(*this, rec, Finding::MarkNoPanelIdInRefs2, 0, {D(r.BoardNum), r.Ref});
            continue;
        }
        int16_t p = -1;
        // A linked id with no placement step goes to the no-step check on the first module only.
        if (!m_place || !m_place->SrchSeqIDIdx(r.LabelPlaceSeqId, &p)) {
            if (firstModule && !PriChk2DLabelNoPlaceSeq(i, in.paired, rec)) return 0;
            continue;
        }
        ChkTraceInt("[2DLavel]lLabelPlaceSeqID", r.LabelPlaceSeqId);
        if (!PriChk2DLabelPackType(i, p, rec) || !PriChk2DLabelTopCheck(i, p, rec) ||
            !PriChk2DLabelBoardNum(i, p, rec) || !PriChk2DLabelInsertOrder(i, p, rec))
            return 0;
        if (in.paired == 1 && !PriCheckLMarkReadModule(i, rec)) return 0;
        // In duplicate mode 1, GetErrorCode(2, rec) decides whether a finding naming the step's
        // board is reported.
        if (in.dupMode == 1) {
            int16_t board = 0;
            m_place->GetProgBoardNum(p, &board, &e);
            if (!GetErrorCode(2, rec)) continue;
            Report(*this, rec, Finding::Carried(rec->ErrCode), 0, {D(board)});
        } else if (in.shift && !PriCheck2DCodeLMarkArea(i, p, rec)) {
            return 0;
        }
    }
    return 1;
}

int CUnitCoreMarkSeq::PriChk2DLabelPackType(int m, int p, ErrRec* rec)
{
    const MarkSeqRec& r = *m_records.At(m);
    char type[64] = {}, name[64] = {};
    ErrRec e;
    // Only a readable pack type equal to "Bulk" gives a finding.
    if (!m_place->GetProgPackType(p, type, &e) || std::strcmp(type, "Bulk") != 0) return 1;
    m_place->GetProgPackageName(p, name, &e);
    Report(*this, rec, Finding::MarkPanelIdBulk, 0, {D(r.BoardNum), r.Ref, name, type});
    return 1;
}

int CUnitCoreMarkSeq::PriChk2DLabelTopCheck(int m, int p, ErrRec* rec)
{
    const MarkSeqRec& r = *m_records.At(m);
    int32_t top = 0;
    ErrRec e;
    // Reported when the top 2D check is 1 or cannot be read.
    if (m_place->GetProgDoTop2DCheck(p, &top, &e) && top != 1) return 1;
    char shape[64] = {};
    m_place->GetProgShapeName(p, shape, &e);
    Report(*this, rec, Finding::MarkPart2dCode, 0, {D(r.BoardNum), r.Ref, shape});
    return 1;
}

int CUnitCoreMarkSeq::PriChk2DLabelBoardNum(int m, int p, ErrRec* rec)
{
    const MarkSeqRec& r = *m_records.At(m);
    int16_t board = 0;
    ErrRec e;
    // Reported when the step's board differs from the mark's or cannot be read.
    if (m_place->GetProgBoardNum(p, &board, &e) && board == r.BoardNum) return 1;
    char ref[32] = {};
    m_place->GetProgRef(p, ref, &e);
    Report(*this, rec, Finding::MarkPanelIdBoardNumber, 0, {D(r.BoardNum), r.Ref, D(board), ref});
    return 1;
}

int CUnitCoreMarkSeq::PriChk2DLabelInsertOrder(int m, int p, ErrRec* rec)
{
    // Only global label marks (board 0) need insert order 1; a failed read also reports.
    if (m_records.At(m)->BoardNum != 0) return 1;
    uint16_t order = 0;
    ErrRec e;
    if (m_place->GetProgInsertOrder(p, &order, &e) && order == 1) return 1;
    Report(*this, rec, Finding::MarkPanelIdOrder, 0, {D(order)});
    return 1;
}

int CUnitCoreMarkSeq::PriChk2DLabelNoPlaceSeq(int m, int32_t paired, ErrRec* rec)
{
    const MarkSeqRec& r = *m_records.At(m);
    // Only global label marks are reported; in paired production the finding carries no texts.
    if (r.BoardNum != 0) return 1;
    if (paired == 1)
        Report(*this, rec, Finding::MarkPairedPanelIdMissing, 0, {});
    else
        Report(*this, rec, Finding::MarkNoPanelIdInRefs, 0, {D(r.BoardNum), r.Ref});
    return 1;
}

int CUnitCoreMarkSeq::IsLMarkReadByMyModule(int m, int* readable, ErrRec* rec)
{
    if (!readable || !rec) {
        ReportNullError(Finding::MarkNullData, m_className, "IsLMarkReadByMyModule", __LINE__);
        return 0;
    }
    MarkCheckInputs in;
    double x = 0;
    if (!PriReadCheckInputs(&in, rec) || !GetProgMarkPosX(m, &x, rec)) return 0;
    int side = -1;
    // Side 1 is kind 1 with an odd code, or kind 2 with a code other than 3 and 7. Side 0 covers
    // the rest of those kinds, and other kinds return 0.
    if (in.kind == 1) side = in.pairCode % 2 != 0 ? 1 : 0;
    if (in.kind == 2) side = in.pairCode == 3 || in.pairCode == 7 ? 0 : 1;
    if (side < 0) return 0;
    // Side 1 reads marks at or below the centre P/2 + offset 1, and side 0 at or above it, in
    // truncated ten-thousandths. Example: P 400 and offset 2 give centre 202, so x 150 is readable
    // on side 1.
    const int64_t c = static_cast<int64_t>((in.P / 2 + in.offset1) * 10000);
    const int64_t v = static_cast<int64_t>(x * 10000);
    *readable = side == 1 ? v <= c : v >= c;
    char line[64];
    std::snprintf(line, sizeof line, "Ret:IsLMarkReadByMyModule %d %d", m, *readable);
    ChkTrace(line);
    return 1;
}

int CUnitCoreMarkSeq::PriCheckLMarkReadModule(int m, ErrRec* rec)
{
    int readable = 0;
    ErrRec e;
    // A failed test counts as not readable and reports the mark's position.
    if (IsLMarkReadByMyModule(m, &readable, &e) && readable) return 1;
    const MarkSeqRec& r = *m_records.At(m);
    double x = 0, y = 0;
    GetProgMarkPosX(m, &x, &e);
    GetProgMarkPosY(m, &y, &e);
    Report(*this, rec, Finding::MarkPanelIdModules, 0, {D(r.BoardNum), r.Ref, F("%6.3f", x), F("%6.3f", y)});
    return 1;
}

int CUnitCoreMarkSeq::PriCheck2DCodeLMarkArea(int m, int p, ErrRec* rec)
{
    int16_t product = 1;
    ErrRec e;
    // The product stays 1 when the step's product index cannot be read.
    m_place->GetProgProductIndex(p, &product, &e);
    double min = 0, max = 0;
    if (PriModuleProductArea(m, product, &min, &max, &e)) return 1;
    const MarkSeqRec& r = *m_records.At(m);
    char line[96];
    std::snprintf(line, sizeof line, "2DCodeLMark AREA_UNMATCH %d %d %ld %ld", m, product,
                  static_cast<long>(MarkMicro(min)), static_cast<long>(MarkMicro(max)));
    ChkTrace(line);
    int16_t board = 0;
    char ref[32] = {};
    m_place->GetProgBoardNum(p, &board, &e);
    m_place->GetProgRef(p, ref, &e);
    Report(*this, rec, Finding::MarkPanelIdReadArea, 0, {D(r.BoardNum), r.Ref, D(board), ref});
    return 1;
}
