// The checks over the glue sequences: glue-check times, the pusher bands,
// dispense parameters against glue-check marks, apply and carrying heights.
#include <cstdio>
#include <string>
#include <vector>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePaintDiameterData.h"
#include "ChkTrace.h"
#include "NumericHelpers.h"
#include "TextFormat.h"
#include "Findings.h"

namespace {


// Reports code with the texts; the record is cleared.
int Report(CUnitCoreGlueSeq& unit, Finding::Code code, const std::vector<std::string>& texts, ErrRec* rec,
           uint32_t sub = 0)
{
    // The sub code defaults to 0. CheckGlueApplyHeight passes the 1-based sequence index as the
    // sub code instead.
    return unit.ReportTexts(code, sub, texts, rec);
}

}  // namespace

using Unit = CUnitCoreGlueSeq;

// Returns 1 only when the module unit exists and the head type was read. On any other path it
// traces and returns 0, and every caller then stops with 0.
int Unit::PriHeadType1(int16_t* head, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (module && module->GetProgHeadType1(head, rec)) return 1;
    ChkTrace("GetProgHeadType1 Err");
    return 0;
}

// Returns 0 only when reading the head type or a glue time fails. Each finding is reported but
// still returns 1. The check is skipped for head type 102 or when there are no sequences.
int Unit::IsOkGlueDataConsistency(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    int16_t head = 0;
    if (!PriHeadType1(&head, rec)) return 0;
    if (head == 102 || m_total == 0) return 1;
    bool found = false;
    int32_t reference = 0;
    // Only Type 2 sequences take part. Their glue times, read already multiplied by 10, must all
    // equal the first one found. Example: times 30, 30, 40 cause a report at the third sequence.
    for (int i = 0; i < m_total; ++i) {
        const GlueSeqRec& r = *m_records.At(i);
        if (r.Type != 2) continue;
        int32_t t = 0;
        if (!GetProgGlueTime(i, &t, rec)) return 0;
        if (!found) {
            found = true;
            reference = t;
        } else if (t != reference) {
            const char* args[] = {"0"};
            ReportRangeError("IsOkGlueDataConsistency", __LINE__, Finding::SeqGlueCheckTimesDiffer, 1, args, rec);
            // Stops at the first mismatch, so any later differing times are not reported.
            return 1;
        }
    }
    // Reached when no sequence has Type 2.
    if (!found) {
        const char* args[] = {"0"};
        ReportRangeError("IsOkGlueDataConsistency", __LINE__, Finding::SeqNoGlueCheck, 1, args, rec);
    }
    return 1;
}

// Every sequence whose Y lies outside the open band between area1MaxY and area2MinY is reported as
// lying in the pusher area. The check still returns 1 after such reports. It returns 0 only when a
// unit is missing or a read fails.
int Unit::ChkGlueSeqInterfere(int32_t area1MaxY, int32_t area2MinY, double pusherWidth, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    if (m_total == 0) {
        ChkTrace("ChkGlueSeqInterfere NoGlueSeq");
        return 1;
    }
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t rotation = 0;
    double idealX = 0;
    if (!boards || !module || !module->GetProgPnlRotation(&rotation, rec) ||
        !boards->GetProgIdealPanelSizeX(&idealX, rec))
        return 0;
    // The parity of the job area selects the side. Side 1 mirrors X in the report below.
    const int side = m_eOwnJobArea % 2;
    char line[64];
    for (int i = 0; i < m_total; ++i) {
        const GlueSeqRec& r = *m_records.At(i);
        double y = 0;
        if (!GetProgGluePosY(i, &y, rec)) return 0;
        // Scales Y by 1000 to compare it with the integer bounds. The small bias keeps float
        // truncation from dropping a unit: 12.3449999 becomes 12345, not 12344.
        const int32_t yu = static_cast<int32_t>((y + 0.0001) * 1000);
        std::snprintf(line, sizeof line, "GluePosY:%ld", static_cast<long>(yu));
        ChkTrace(line);
        std::snprintf(line, sizeof line, "Area1MaxY:%ld", static_cast<long>(area1MaxY));
        ChkTrace(line);
        std::snprintf(line, sizeof line, "Area2MinY:%ld", static_cast<long>(area2MinY));
        ChkTrace(line);
        // The bounds are exclusive, so a Y equal to either bound is still reported.
        if (area1MaxY < yu && yu < area2MinY) continue;
        double bx = 0, by = 0;
        // Board 0 takes no board offset and needs no board reads.
        if (r.BoardNum != 0 &&
            (!boards->GetProgBoardLocX(r.BoardNum, &bx, rec) || !boards->GetProgBoardLocY(r.BoardNum, &by, rec)))
            return 0;
        // Side 1 mirrors X about the ideal panel width: with idealX 200 and PosX + bx 30, the
        // report shows 170. The reported Y is the unrotated PosY + by.
        const double x = side == 0 ? r.PosX + bx : idealX - (r.PosX + bx);
        Report(*this, Finding::SeqGlueInPusherArea,
               {DecText(r.BoardNum), r.Ref, FmtText("%5.3f", x), FmtText("%5.3f", r.PosY + by), FmtText("%4.2f", pusherWidth),
                DecText(rotation * 90) + "[deg]"},
               rec);
    }
    return 1;
}

// Only head type 102 is checked. The pass binds each dispense parameter to one glue-check mark. It
// reports a sequence that uses an already bound parameter with a different mark, and then reports
// each sequence whose parameter never got a mark.
int Unit::CheckDispParamGlueMark(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    int16_t head = 0;
    if (!PriHeadType1(&head, rec)) return 0;
    if (head != 102 || m_total == 0) return 1;
    CUnitCorePaintDiameterData* paint = CUnitCorePaintDiameterData::GetInstance(m_eOwnJobArea);
    // Without a paint-diameter unit the check passes.
    if (!paint) return 1;
    // Clears the binding of every parameter in use first, so a binding left over from an earlier
    // run cannot hide a conflict or a missing mark.
    for (int i = 0; i < m_total; ++i) paint->SetProgGlueMarkIndex(m_records.At(i)->PaintDiameterIdx, -1);
    // Read errors are dropped into a local record. A failed read gives an empty name in the
    // report.
    auto name = [&](int16_t index) {
        char t[36] = {};
        ErrRec e;
        paint->GetProgPaintDiameterName(index, t, &e);
        return std::string(t);
    };
    auto markName = [&](const GlueSeqRec& r) {
        char t[32] = {};
        ErrRec e;
        // A negative mark index gives an empty mark name.
        if (r.GMarkIdx >= 0) GetProgGMarkName(r.GMarkIdx, t, &e);
        return std::string(t);
    };
    for (int i = 0; i < m_total; ++i) {
        const GlueSeqRec& r = *m_records.At(i);
        // Sequences with an empty mark name neither bind a parameter nor conflict with one.
        if (!r.MarkName[0]) continue;
        int16_t g = -1;
        paint->GetProgGlueMarkIndex(r.PaintDiameterIdx, &g);
        if (g == r.GMarkIdx) continue;
        // The first named sequence for a parameter binds it to its own mark index.
        if (g == -1) {
            paint->SetProgGlueMarkIndex(r.PaintDiameterIdx, r.GMarkIdx);
            continue;
        }
        // The first earlier sequence whose parameter is bound to g.
        for (int j = 0; j < i; ++j) {
            const GlueSeqRec& o = *m_records.At(j);
            if (!o.MarkName[0] || o.PaintDiameterIdx != r.PaintDiameterIdx || o.GMarkIdx != g) continue;
            Report(*this, Finding::JobGlueMarkKinds,
                   {name(r.PaintDiameterIdx), DecText(o.BoardNum), o.Ref, markName(o), DecText(r.BoardNum), r.Ref, markName(r)},
                   rec);
            // Only one report per conflicting sequence, naming the earliest sequence that holds
            // the binding.
            break;
        }
    }
    // Runs over all sequences, not only named ones. A parameter used by three sequences with no
    // binding therefore gives three reports.
    for (int i = 0; i < m_total; ++i) {
        const GlueSeqRec& r = *m_records.At(i);
        int16_t g = -1;
        paint->GetProgGlueMarkIndex(r.PaintDiameterIdx, &g);
        if (g == -1) Report(*this, Finding::JobGlueMarkMissing, {name(r.PaintDiameterIdx)}, rec);
    }
    return 1;
}

// Only head type 102 is checked. The total height s = PosZ + needle apply height + OffsetZ must
// lie in [-2.5, 20]. Example: PosZ 1, h 18, OffsetZ 2 give 21, which is reported. A failed
// apply-height read leaves h at 0.
int Unit::CheckGlueApplyHeight(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    int16_t head = 0;
    if (!PriHeadType1(&head, rec)) return 0;
    if (head != 102 || m_total == 0) return 1;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    for (int i = 0; i < m_total; ++i) {
        const GlueSeqRec& r = *m_records.At(i);
        double h = 0;
        ErrRec e;
        module->GetProgApplyHeight(PriNeedle(r), &h, &e);
        const double s = r.PosZ + h + r.OffsetZ;
        if (s >= -2.5 && s <= 20) continue;
        Report(*this, Finding::SeqGlueApplyHeight,
               {FmtText("%.3f", h), DecText(r.BoardNum), r.Ref, FmtText("%.3f", r.PosZ), FmtText("%.3f", r.OffsetZ),
                FmtText("%.3f", s)},
               rec, static_cast<uint32_t>(i + 1));
    }
    return 1;
}

// Head type 102 goes to the jet-head edge check instead. Other heads need each carrying height to
// be at least HeightOffset plus the panel-over-palette thickness.
int Unit::IsOKGlueHeight(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    if (m_total == 0) return 1;
    int16_t head = 0;
    if (!PriHeadType1(&head, rec)) return 0;
    if (head == 102) return PriCheckGlueHeightEB(rec);
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double panel = 0, palette = 0;
    ErrRec e;
    // Without a board unit, or when the reads fail, both thicknesses stay 0 and d becomes 0.
    if (boards) boards->GetProgPanelThickness(&panel, &e), boards->GetProgPaletteThickness(&palette, &e);
    double d = panel - palette;
    // A zero palette thickness, or a panel no thicker than the palette, adds nothing. Example:
    // panel 1.6 and palette 1.0 give d 0.6. Then carrying height 4.0 against HeightOffset 3.5 is
    // reported, because 4.0 < 4.1.
    if (palette == 0 || d <= 0) d = 0;
    for (int i = 0; i < m_total; ++i) {
        const GlueSeqRec& r = *m_records.At(i);
        double c = 0;
        // A failed read stops the check with 0, without any report for the remaining sequences.
        if (!GetProgCarryingHeight(i, &c, rec)) return 0;
        if (c < r.HeightOffset + d)
            Report(*this, Finding::SeqGlueHeightOverStroke,
                   {FmtText("%.2f", c), DecText(r.BoardNum), r.Ref, FmtText("%.2f", r.HeightOffset), FmtText("%.2f", d)}, rec);
    }
    return 1;
}

// Reports sequences whose total height s is below 3.5 while lying within pusher width + 5 of
// either Y edge. Example: with w 3 and H 100, that means Y ≤ 8 or Y ≥ 92. Type 3 lines also have
// their end point checked. Every read error here is ignored.
int Unit::PriCheckGlueHeightEB(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    double w = 3.0, H = 0;
    // Falls back to a 3.0 pusher width when the read fails.
    if (!module->GetProgPanelPusherWidth(&w, &e)) w = 3.0;
    // Uses the real panel size in Y, while the glue positions are converted with the ideal panel
    // size.
    if (boards) boards->GetProgPanelSizeY(&H, &e);
    int16_t rotation = 0;
    module->GetProgPnlRotation(&rotation, &e);
    const std::string deg = DecText(rotation * 90);
    for (int i = 0; i < m_total; ++i) {
        const GlueSeqRec& r = *m_records.At(i);
        double h = 0;
        int32_t a = 0;
        module->GetProgApplyHeight(PriNeedle(r), &h, &e);
        module->GetProgApplyCheck(PriNeedle(r), &a, &e);
        const double s = h + r.PosZ + r.OffsetZ;
        // Type 1 and Type 2 sequences that have an apply check set are skipped entirely, including
        // the line-end check.
        if ((r.Type == 1 || r.Type == 2) && a != 0) continue;
        double x = 0, y = 0;
        GetProgGluePosX(i, &x, &e);
        GetProgGluePosY(i, &y, &e);
        if (w != 0 && (y <= w + 5 || y >= H - w - 5) && s < 3.5)
            Report(*this, Finding::SeqJetHeadPanel,
                   {DecText(r.BoardNum), r.Ref, FmtText("%.2f", x), FmtText("%.2f", y), FmtText("%.2f", s), FmtText("%.2f", w),
                    deg, FmtText("%.2f", 3.5)},
                   rec);
        if (r.Type != 3) continue;
        double length = 0, phi = 0;
        GetProgLineLength(i, &length, &e);
        GetProgLineDirection(i, &phi, &e);
        // The end Y of the line comes from AddScaledSin, applied to the start Y, the line length
        // and the rotated direction.
        const double end = AddScaledSin(y, length, phi);
        char line[48];
        // The trace prints the end Y truncated to a whole number.
        std::snprintf(line, sizeof line, "[EB_Debug]dPosY:%ld", static_cast<long>(end));
        ChkTrace(line);
        // Unlike the point check above, this test is made even when w is 0.
        if ((end <= w + 5 || end >= H - w - 5) && s < 3.5)
            Report(*this, Finding::SeqJetHeadPanelLine,
                   {DecText(r.BoardNum), r.Ref, FmtText("%.2f", x), FmtText("%.2f", y), FmtText("%.2f", length),
                    FmtText("%.2f", phi), FmtText("%.2f", s), FmtText("%.2f", w), deg, FmtText("%.2f", 3.5)},
                   rec);
    }
    return 1;
}
