// The position checks of the backup pins: machine coordinates, X range,
// prohibited Y bands, distances between pins.
#include <cmath>
#include <cstdio>
#include <vector>

#include "CUnitCoreBackupPinSeq.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartShape.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "Findings.h"

namespace {

// Writes the label, then two to four values as one comma-separated line. A NaN in c or d means
// that value is left out.
void TraceValues(const char* label, double a, double b, double c = NAN, double d = NAN)
{
    ChkTrace(label);
    char line[128];
    if (std::isnan(c))
        std::snprintf(line, sizeof line, "%f,%f", a, b);
    else if (std::isnan(d))
        std::snprintf(line, sizeof line, "%f,%f,%f", a, b, c);
    else
        std::snprintf(line, sizeof line, "%f,%f,%f,%f", a, b, c, d);
    ChkTrace(line);
}

}  // namespace

// Fills the shared m_check for pin n from the board and module data, so it must run before the
// other Pri checks that read m_check. It then converts the pin to machine coordinates, writes them
// back into the record and chains into PriCheckPinPos, which in turn runs the Y check. Returns 0
// when data cannot be read or the pin kind or rotation is unknown.
int CUnitCoreBackupPinSeq::PriFillPinCheckRef(int n, ErrRec* rec)
{
    BackupPinSeqRec& r = *m_records.At(n);
    CheckContext& c = m_check;
    // Resets the context so that deviations and values from the previous pin do not carry over to
    // this one.
    c = CheckContext{};
    c.pin = n;
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (!board || !board->GetProgIdealPanelSizeX(&c.W, rec) || !board->GetProgIdealPanelSizeY(&c.H, rec))
        return ChkTrace("PriFillPinCheckRef:GetProgIdealPanelSize"), 0;
    if (!module || !module->GetProgPnlRotation(&c.rotation, rec)) return ChkTrace("PriFillPinCheckRef:GetPnlRotation"), 0;
    if (!module->GetProgHeadType1(&c.headType1, rec)) return ChkTrace("PriFillPinCheckRef:GetProgHeadType1"), 0;
    if (!module->GetProgPanelStopPosOffsetForPair(&c.pairOffset, rec))
        return ChkTrace("PriFillPinCheckRef:GetPanelStopPosOffsetForPair"), 0;
    if (!module->GetProgPairedModuleProduction(&c.paired, rec))
        return ChkTrace("PriFillPinCheckRef:GetPairedModuleProduction"), 0;
    const PinKindProfile* p = BackupPinProfile(m_pinKind);
    if (!p) {
        ErrSet(rec, Finding::SeqPinBadParam, 0);
        return 0;
    }
    int shift = 0;
    // If shift stays 0, both side rules give side 0.
    GetEnginePairShiftPos(m_eOwnJobArea, &shift);
    c.side = BackupPinPairSide(*p, shift);
    // Pin kinds without paired widths are checked as single modules.
    if (!p->pairedCheck) c.paired = 0;
    // Odd job areas mirror X across the panel width: with W 300 and PosX 40, the check uses 260.
    c.x = m_eOwnJobArea % 2 == 1 ? c.W - r.PosX : r.PosX;
    c.y = r.PosY;
    if (!BackupPinMachinePos(c.rotation, c.x, c.y, c.W, c.H, &c.m)) {
        SetErrorText("PriFillPinCheckRef", __LINE__, Finding::SeqPinBadParam, "impossible value", rec);
        return 0;
    }
    // With a zero panel size, the record's position is cleared and no range check runs. This test
    // comes after the machine conversion, so a bad rotation is still reported first.
    if (c.W == 0 || c.H == 0) {
        r.PosX = r.PosY = 0;
        return 1;
    }
    // The record now holds machine coordinates, and PriCheckPinInterval compares these rewritten
    // positions.
    r.PosX = c.m.mx;
    r.PosY = c.m.my;
    return PriCheckPinPos(rec);
}

// Checks machine X against the pin kind's widths around the centre L / 2 + pair offset. Only range
// findings are traced, not edge ones, but both are reported. The Y bands are checked next unless
// reporting fails.
int CUnitCoreBackupPinSeq::PriCheckPinPos(ErrRec* rec)
{
    CheckContext& c = m_check;
    const PinKindProfile& p = *BackupPinProfile(m_pinKind);
    PinXCheck x{c.m.mx, c.m.my, c.m.L, c.m.D, c.m.L / 2 + c.pairOffset, c.paired != 0, c.side, c.headType1};
    const PinXFinding f = BackupPinXRange(p, x);
    if (f.found) {
        if (f.range) {
            ChkTrace("!!!BPin RangeOver");
            char line[64];
            std::snprintf(line, sizeof line, "%d,%d", c.pin, c.rotation);
            ChkTrace(line);
            // Traces four values when both width and inner distance are set; otherwise three,
            // using whichever is non-zero.
            if (f.inner != 0 && f.width != 0)
                TraceValues(f.trace, c.m.mx, x.centre, f.width, f.inner);
            else
                TraceValues(f.trace, c.m.mx, x.centre, f.width != 0 ? f.width : f.inner);
        }
        c.xDeviation = f.deviation;
        // The check name separates paired from single-module production. The finding code and sign
        // come from the rotation table in PriReportPinDeviation.
        if (!PriReportPinDeviation(c.paired ? "PriPMPinRangeChk" : "PriSMPinRangeChk", false, f.deviation, "", rec))
            return 0;
    }
    return PriPinYRangeChk(rec);
}

// Builds the prohibited Y bands for panel width D, merges overlapping ones and reports the first
// merged band that holds the pin's machine Y.
int CUnitCoreBackupPinSeq::PriPinYRangeChk(ErrRec* rec)
{
    CheckContext& c = m_check;
    const PinKindProfile& p = *BackupPinProfile(m_pinKind);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    double y1 = 0, y2 = 0;
    // Read failures are ignored. y1 and y2 then stay 0 and equal, so no prohibited-area band is
    // built.
    ErrRec e;
    if (module) {
        module->GetBackupPinProhibitedAreaY1(&y1, &e);
        module->GetBackupPinProhibitedAreaY2(&y2, &e);
    }
    PinYBand bands[kPinYBands], merged[kPinYBands];
    BackupPinYBands(p, c.m.D, y1, y2, bands);
    const int count = MergePinYBands(bands, merged);
    // Band 1 always starts at 0, and either band 4 or a joined band 2 always ends at D. A single
    // merged entry therefore spans 0..D, leaving no free Y. That case is reported with the
    // prohibited-area values instead of a pin deviation.
    if (count == 1) {
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%10f", y1);
        std::snprintf(b, sizeof b, "%10f", y2);
        const char* args[] = {a, b};
        SetError("PinYChk_NG", __LINE__, Finding::SeqPinProhibitionArea, UNITERR_RANGE, rec);
        ReportError(2, args, rec);
        return 1;
    }
    const PinYFinding f = BackupPinYBand(merged, count, c.m.my, c.m.D);
    if (!f.found) return 1;
    c.yDeviation = f.deviation;
    // Flag 0 marks a band 2 kept apart from the far band on a single-conveyor kind. It gets its
    // own check name, and pin kind 7 adds a warning argument.
    if (f.flag == 0)
        return PriReportPinDeviation("PriPinYSingleChk_ZEP8G", true, f.deviation,
                                     m_pinKind == 7 ? "warning_ZEP8G" : "", rec);
    return PriReportPinDeviation("PriPinYChk", true, f.deviation, "", rec);
}

// Formats the job coordinate chosen by the rotation (x, already mirrored for odd job areas, or y)
// and the signed deviation. It then sets the finding and reports four arguments: reference,
// coordinate, deviation and the extra text. Returns 1 when a finding is reported; returns 0 only
// for an unknown rotation.
int CUnitCoreBackupPinSeq::PriReportPinDeviation(const char* name, bool yBand, double deviation, const char* fourth,
                                                 ErrRec* rec)
{
    const CheckContext& c = m_check;
    const PinReportAxis* axis = BackupPinReportAxis(c.rotation, yBand);
    if (!axis) {
        SetErrorText(name, __LINE__, Finding::SeqPinBadParam, "impossible value", rec);
        return 0;
    }
    const BackupPinSeqRec& r = *m_records.At(c.pin);
    char coord[48], dev[48];
    std::snprintf(coord, sizeof coord, "%3.3f", axis->jobX ? c.x : c.y);
    // The sign maps the machine-axis deviation onto the job axis. Example: rotation 2 with an
    // X-range deviation of 1.5 prints -1.500.
    std::snprintf(dev, sizeof dev, "%+3.3f", axis->sign * deviation);
    ChkTrace(r.Ref);
    ChkTrace(coord);
    ChkTrace(dev);
    SetError(name, __LINE__, axis->code, UNITERR_RANGE, rec);
    const char* args[] = {r.Ref, coord, dev, fourth};
    ReportError(4, args, rec);
    return 1;
}

// Compares each pair of pins once and reports every pair closer than 20 mm, using the positions
// rewritten by PriFillPinCheckRef. Returns 0 only for a null rec.
int CUnitCoreBackupPinSeq::PriCheckPinInterval(ErrRec* rec)
{
    if (!rec) {
        ReportSystemError(0xEB0001, Finding::SeqPinBadParam, m_className, "PriCheckPinInterval", SYSERR_EXCEPTION, __LINE__);
        return 0;
    }
    for (int i = 0; i < m_count; ++i) {
        for (int j = i + 1; j < m_count; ++j) {
            const BackupPinSeqRec& a = *m_records.At(i);
            const BackupPinSeqRec& b = *m_records.At(j);
            const double dx = a.PosX - b.PosX, dy = a.PosY - b.PosY;
            // Both sides are cut to whole mm² after adding 0.0001. Pins at (0,0) and (19.99,0)
            // give 399.6002, cut to 399, which is under 400 and reported. Pins at (0,0) and (20,0)
            // give 400 and pass.
            if (static_cast<long long>(dx * dx + dy * dy + 0.0001) >= static_cast<long long>(kPinMinDistanceSq))
                continue;
            SetError("PriCheckPinInterval", __LINE__, Finding::SeqPinRefTwice, UNITERR_RANGE, rec);
            const char* args[] = {a.Ref, b.Ref};
            ReportError(2, args, rec);
        }
    }
    return 1;
}

// Collects as many E/e-type marks as the edge-mark count, with each mark's position and whether it
// lies outside product area 1, then hands them to CheckPanelEdgeMarks. Every early exit returns 1,
// so a missing mark sequence or an unreadable position never counts as an error.
int CUnitCoreBackupPinSeq::CheckBackupPinPanelEdge(ErrRec* rec)
{
    // The job's panel-edge marks, from the first mark until the count of them is seen.
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    const int16_t k = marks ? marks->GetEdgeMarkCount() : 0;
    // Only one or two edge marks are handled; any other count skips the check.
    if (k <= 0 || k > 2) return 1;
    ErrRec e;
    int16_t total = 0;
    if (!marks->GetProgTotalMarkSeq(&total, &e)) return 1;
    std::vector<EdgeMark> edges;
    for (int i = 0; i < total && static_cast<int>(edges.size()) < k; ++i) {
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        if (!marks->GetProgMarkType(i, type, &e) || (type[0] != 'E' && type[0] != 'e')) continue;
        EdgeMark m{};
        if (!marks->GetProgMarkPosX(i, &m.x, &e) || !marks->GetProgMarkPosY(i, &m.y, &e)) {
            ChkTrace("CheckBackupPinPanelEdge MarkPos NG");
            return 1;
        }
        double min = 0, max = 0;
        // A 0 from the product-area test marks the mark as outside. For shift production this
        // later moves the pin by the stop-offset difference.
        m.outsideProductArea = marks->IsRangeXProductArea(i, 1, &min, &max, &e) == 0;
        edges.push_back(m);
    }
    return CheckPanelEdgeMarks(edges, rec);
}

// Reports each pin inside the scan field of any edge mark. This runs only with automatic backup
// pins and operation mode 2, in reference mode 0, or in mode 1 when some part shape has
// stop-position correction 1. Two marks require shift production. Every path returns 1, and
// findings go to rec.
int CUnitCoreBackupPinSeq::CheckPanelEdgeMarks(const std::vector<EdgeMark>& marks, ErrRec* rec)
{
    const size_t k = marks.size();
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (k == 0 || k > 2 || !module) return 1;
    const int shift = module->IsShiftProduction();
    if (k == 2 && shift != 1) return 1;
    ErrRec e;
    double delta = 0;
    if (shift == 1) {
        double first = 0, second = 0;
        if (!module->GetProgPanelStopPosOffsetForPair(&first, &e) ||
            !module->GetProgPanelStopPosOffsetForPair2(&second, &e))
            return 1;
        // Example: stop offsets of 10 and 250 give a delta of 240, the distance between the two
        // stop positions.
        delta = second - first;
    }
    int16_t automatic = 0, operation = 0, reference = 0;
    if (!module->GetProgUseAutoBackupPin(&automatic, &e) || !module->GetProgOperationMode(&operation, &e) ||
        !module->GetProgReferenceMode(&reference, &e))
        return 1;
    if (automatic != 1 || operation != 2) return 1;
    if (reference == 1) {
        bool corrected = false;
        CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
        CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
        int16_t n = 0;
        if (parts && shapes && parts->GetProgTotalPartShape(&n, &e)) {
            for (int16_t i = 0; i < n && !corrected; ++i) {
                int32_t c = 0;
                corrected = shapes->GetProgPnlStpPosCorrection(i, &c, &e) && c == 1;
            }
        }
        if (!corrected) return 1;
    } else if (reference != 0) {
        return 1;
    }
    double sx = 0, sy = 0;
    if (!module->GetProgPanelEdgeScanAreaX(&sx, &e) || !module->GetProgPanelEdgeScanAreaY(&sy, &e)) return 1;
    uint32_t kind = 0;
    int32_t paired = 0;
    int16_t revision = 0;
    module->GetProgModuleKind(&kind, &e);
    module->GetProgPairedModuleProduction(&paired, &e);
    module->GetProgModuleRevision(&revision, &e);
    // The same module kinds that ModuleProductAreaKind maps to K7 or K4g pair shift, here also
    // requiring shift production, test each pin at both stop positions.
    const bool secondX = shift == 1 && paired == 1 && (kind == 2 || (kind == 1 && (revision == 4 || revision == 6)));
    for (int i = 0; i < Count(); ++i) {
        const BackupPinSeqRec& pin = *m_records.At(i);
        for (const EdgeMark& m : marks) {
            const PinEdgeField f = BackupPinEdgeField(m.x, m.y, sx, sy);
            double x = pin.PosX;
            // Other shift-production modules test one position: shifted by delta when the mark
            // lies outside the product area, otherwise as stored.
            if (shift == 1 && !secondX && m.outsideProductArea) x += delta;
            const bool inside = BackupPinInEdgeField(f, x, pin.PosY) ||
                                (secondX && BackupPinInEdgeField(f, pin.PosX + delta, pin.PosY));
            if (!inside) continue;
            char v[6][32];
            const double values[6] = {pin.PosX, pin.PosY, m.x, m.y, sx, sy};
            for (int j = 0; j < 6; ++j) std::snprintf(v[j], sizeof v[j], "%5.3f", values[j]);
            SetError("CheckBackupPinPanelEdge", __LINE__, Finding::SeqPinInPanelEdgeView, UNITERR_RANGE, rec);
            const char* args[] = {pin.Ref, v[0], v[1], v[2], v[3], v[4], v[5]};
            ReportError(7, args, rec);
        }
    }
    return 1;
}
