// Module checks of the panel handling: panel-edge detection items, warp
// limits, conveyance deceleration, panel pusher width, stop position
// offsets, paired-module and shift production, fixed placement pitch.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CDuplicateSeqInfo.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "Findings.h"
#include "HeightMarks.h"
#include "ChkTrace.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "PartDataUnits.h"
#include "ModuleRevision.h"

using namespace modulechecks;

namespace {

// Converts millimetres to whole micrometres: the value is scaled by 1000, the bias is added, and
// the cast truncates toward zero. For example, 1.2345 with bias 0.5 gives 1234.5 + 0.5 = 1235.0,
// so 1235. Without a bias, 1.2349 gives 1234.
int32_t Trunc1000(double mm, double bias = 0) { return static_cast<int32_t>((mm * 1000) + bias); }

}  // namespace

// Each of the five range checks stores its verdict in the shared out variable. The report lambda
// reads out right after its check, so every check must be followed at once by its own report call.
// Findings reach rec only through ReportRangeError. The method returns 1 whether or not any range
// failed.
int CUnitCoreModuleData::ChkPanelEdgeData(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("ChkPanelEdgeData");
    ChkTrace("ChkPanelEdgeData Start ");
    int out = 0;
    // Reports nothing while out is zero. Otherwise it traces "NG" with the check number n and
    // passes the formatted value as the single message argument.
    auto report = [&](int n, Finding::Code code, const std::string& value) {
        if (out == 0) return;
        ChkTrace(Fmt("ChkPanelEdgeData NG%d", n).c_str());
        const char* args[] = {value.c_str()};
        ReportRangeError("ChkPanelEdgeData", __LINE__, code, 1, args, rec);
    };
    CheckRangeDouble(m->ScanAreaX, 6.5, 9.0, 0, &out);
    report(1, Finding::ModuleScanAreaX, Fmt("%5.3f", m->ScanAreaX));
    CheckRangeDouble(m->ScanAreaY, 5.0, 9.0, 0, &out);
    report(2, Finding::ModuleScanAreaY, Fmt("%5.3f", m->ScanAreaY));
    CheckRangeUInt(static_cast<uint32_t>(m->ShutterSpeed), 0, 1000, 0, &out);
    report(3, Finding::ModuleShutterSpeed, Fmt("%ld", static_cast<long>(static_cast<uint32_t>(m->ShutterSpeed))));
    CheckRangeShort(m->LightingColor, 0, 2, 0, &out);
    report(4, Finding::ModuleColor, Fmt("%d", m->LightingColor));
    CheckRangeShort(m->LightingPattern, 0, 2, 0, &out);
    report(5, Finding::ModulePattern, Fmt("%d", m->LightingPattern));
    ChkTrace("ChkPanelEdgeData Ret ");
    // A failed range does not change the result. Callers must look in rec for findings.
    return 1;
}

// Both parameters are ignored. The method returns 0 when any of the four sequence objects is
// missing or when any limit check fails. It returns 1 when IgnoreRangeCheck is 1 or when all
// checks pass.
int CUnitCoreModuleData::CheckSequencePosLimit(int, ErrRec*)
{
    ChkTrace("Start:CheckSequencePosLimit");
    if (IgnoreRangeCheck == 1) return 1;
    // Rounds the job area down to an even number, because the mark sequence is shared per pair of
    // areas. For example, area 3 gives 3 / 2 * 2 = 2. The other three sequences use the unit's own
    // area.
    const int firstSide = (m_eOwnJobArea / 2) * 2;
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(firstSide);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    CUnitCoreInspectionSeq* inspection = CUnitCoreInspectionSeq::GetInstance(m_eOwnJobArea);
    CUnitCoreSolderInspectionSeq* solder = CUnitCoreSolderInspectionSeq::GetInstance(m_eOwnJobArea);
    if (!marks || !place || !inspection || !solder) return 0;
    ErrRec e;
    // Short-circuit order is mark, place, inspection, solder. The first failure stops the later
    // checks.
    if (!marks->CheckMarkSeqLimit() || !place->CheckPlaceSeqLimit(&e, 0) || !inspection->CheckIspSeqLimit() ||
        !solder->CheckIspSeqLimit())
        return 0;
    // Runs only after all four limit checks pass, and its result is not used.
    marks->CheckBoardHeightMarkRange();
    return 1;
}

// Shared by the upper and lower warp checks. It returns 1 without checking when there is no height
// sensor, when measurement mode is 1, when the area (job area / 2) has no height marks, or when a
// thickness cannot be read. It also skips when pallet thickness is not above zero; the !(p > 0)
// form also treats NaN as not above zero.
int CUnitCoreModuleData::PriCheckWarpLimit(bool upper, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck(upper ? "CheckPnlWarpUpperLimit" : "CheckPnlWarpLowerLimit");
    if (m->PanelHeightSensor == 0 || m->PnlHtMesurementMode == 1) return 1;
    if (HeightMarkCountOfArea(m_eOwnJobArea / 2) <= 0) return 1;
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double t = 0, p = 0;
    ErrRec e;
    if (!board || !board->GetProgPanelThickness(&t, &e) || !board->GetProgPaletteThickness(&p, &e) || !(p > 0))
        return 1;
    const double limit = upper ? m->PnlWarpCheckUpperLimit : m->PnlWarpCheckLowerLimit;
    // Panel minus pallet plus the limit, in micrometres rounded by the 0.5 bias. Example: t = 1.6,
    // p = 1.0, upper limit 1.5 gives 2100. That is above 2000, so the upper check reports it. The
    // lower check fails below -2000.
    const int32_t v = Trunc1000(t - p + limit, 0.5);
    if (upper ? v <= 2000 : v >= -2000) return 1;
    const std::string a = Fmt("%5.2f", limit), b = Fmt("%5.2f", t), c = Fmt("%5.2f", p);
    return PriReportCode(upper ? Finding::ModuleWarpUpperLimit : Finding::ModuleWarpLowerLimit,
                         {a.c_str(), b.c_str(), c.c_str()}, rec);
}

int CUnitCoreModuleData::CheckPnlWarpUpperLimit(ErrRec* rec) { return PriCheckWarpLimit(true, rec); }
int CUnitCoreModuleData::CheckPnlWarpLowerLimit(ErrRec* rec) { return PriCheckWarpLimit(false, rec); }

// Returns 1 on every path once the record exists. A deceleration module number of 0 means nothing
// to check. Failing to read the current module number also skips the check silently.
int CUnitCoreModuleData::CheckPanelConvDecel(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckPanelConvDecel");
    if (m->DecelerateModuleNo == 0) {
        ChkTrace("SpDecelModuleNo None.");
        return 1;
    }
    int n = 0;
    if (!GetCurModuleNum(&n, rec)) {
        ChkTrace("PriSetModulelMonoDt PrgNG");
        return 1;
    }
    const std::string stage = UnitText(m->StageType1);
    // An out-of-range number is reported, but the method carries on to the comparison with the
    // current module.
    if (m->DecelerateModuleNo < 0 || m->DecelerateModuleNo > m->ModuleCount) {
        ChkTrace("DecelModuleNo over.");
        PriReportCode(Finding::ModuleDecelerateModuleOver, {stage.c_str()}, rec);
    }
    // The speed comparison is made only on the module named as the decelerating one.
    if (m->DecelerateModuleNo != n) {
        ChkTrace("DecelModuleNo over.");
        return 1;
    }
    // Reports when the speed after the deceleration point is lower than the speed before it.
    if (m->PnlConveyanceSpdAfter < m->PnlConveyanceSpd) {
        const std::string before = SpeedText(m->PnlConveyanceSpd), after = SpeedText(m->PnlConveyanceSpdAfter);
        PriReportCode(Finding::ModuleDecelerateSpeedRaised, {stage.c_str(), before.c_str(), after.c_str()}, rec);
    }
    return 1;
}

// A pusher width of 0 skips the check. A width outside 0..10 only traces and returns 1 without a
// finding. The method returns 0 only when board data or panel size cannot be read.
int CUnitCoreModuleData::ChkInterferePnlPusherWidth(ErrRec*)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("ChkInterferePnlPusherWidth");
    ChkTrace("ChkInterferePnlPusherWidth");
    const double w = m->PanelPusherWidth;
    if (w == 0) {
        ChkTrace("ChkPnlPusherWidth NoDataChk");
        return 1;
    }
    if (w < 0 || w > 10) {
        ChkTrace("ChkPlaceSeqInterfere RangeErr");
        return 1;
    }
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double x = 0, y = 0;
    ErrRec e;
    if (!board || !board->GetProgPanelSizeX(&x, &e)) {
        ChkTrace("!!! GetProgPanelSizeX");
        return 0;
    }
    if (!board->GetProgPanelSizeY(&y, &e)) {
        ChkTrace("!!! GetProgPanelSizeY");
        return 0;
    }
    // The 0.0001 is added before truncation so that values stored as, say, 2.9999999 still count
    // as 3000. Example: w = 3 and panel Y = 100 give band1 = 3000 and band2 = 97000. That is, the
    // first band is the pusher width and the second starts one pusher width before the far edge.
    const int32_t band1 = static_cast<int32_t>((w + 0.0001) * 1000);
    const int32_t band2 = static_cast<int32_t>((y + 0.0001) * 1000) - band1;
    // Rotation only changes the trace labels. The same two bands, taken from panel Y, are passed
    // in either case.
    const bool xBands = m->PnlRotation != 0 && m->PnlRotation != 2;
    ChkTraceInt(xBands ? "Area1XMax:" : "Area1YMax:", band1);
    ChkTraceInt(xBands ? "Area2XMin:" : "Area2YMin:", band2);
    ChkTraceDouble("PanelPusherWidth:", w);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(m_eOwnJobArea);
    // Chained: the mark check runs only if the place check returned true, and the glue check only
    // if both did. The combined result is ignored.
    if (place && place->ChkPlaceSeqInterfere(band1, band2, w) && marks && marks->ChkMarkSeqInterfere(band1, band2, w) &&
        glue)
        glue->ChkGlueSeqInterfere(band1, band2, w);
    return 1;
}

// a is the conveyor length from the stop-offset table, keyed by module kind, type, revision,
// paired flag and long conveyor (ConveyorType 2). The check is skipped when a is 0, when the panel
// size is unavailable, or when the panel is longer than a.
int CUnitCoreModuleData::CheckPanelStopPosOffset(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckPanelStopPosOffset");
    const bool longConveyor = m->ConveyorType == 2;
    const int a = StopOffsetConveyorLength(m_moduleKind, m->ModuleType, m->ModuleRevision, m->PairedModuleProduction,
                                           longConveyor);
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double px = 0;
    ErrRec e;
    if (a == 0 || !board || !board->GetProgPanelSizeX(&px, &e) || a < px) return 1;
    // c is half the free conveyor length, the most a stop offset may move the panel either way.
    // Example: a = 619 and px = 300 give c = 159.5 and d = 159500. An offset of 160 then becomes
    // 160000, which exceeds d and sets over1.
    const double c = (a - px) / 2;
    const int32_t d = Trunc1000(c, 0.1);
    const double o1 = m->PanelStopPosOffsetForPair, o2 = m->PanelStopPosOffsetForPair2;
    // Offsets are compared by absolute value, so a negative offset of the same size is judged the
    // same way.
    const bool over1 = d < Trunc1000(std::fabs(o1), 0.1), over2 = d < Trunc1000(std::fabs(o2), 0.1);
    if (!over1 && !over2) return 1;
    // The ten message arguments are panel size, offset 1, +c, -c, offset 2, +c and -c again, then
    // the conveyor flag and the two flags telling which offset overran.
    const std::string p1 = Fmt("%6.3f", px), p2 = Fmt("%6.3f", o1), p3 = Fmt("%6.3f", c), p4 = Fmt("%6.3f", -c),
                      p5 = Fmt("%6.3f", o2);
    return PriReportCode(Finding::ModulePanelStopValue,
                         {p1.c_str(), p2.c_str(), p3.c_str(), p4.c_str(), p5.c_str(), p3.c_str(), p4.c_str(),
                          longConveyor ? "LONG" : "NONE", over1 ? "VIEW1" : "NONE", over2 ? "VIEW2" : "NONE"},
                         rec);
}

int CUnitCoreModuleData::IsShiftProduction() const
{
    const ModuleRec* m = Rec();
    if (!m) return 0;
    if (Trunc1000(m->PanelStopPosOffsetForPair2) == Trunc1000(m->PanelStopPosOffsetForPair)) return 0;
    const bool pairs = (m->ModuleType == 2 && m->PairedModuleProduction == 1) ||
                       (m->ModuleType == 1 && m->PairedModuleProduction != 0 && IsModuleRev4or6(m->ModuleRevision));
    return pairs && m->ShiftProduction == 1 ? 1 : 0;
}

// Applies only to shift production. With flow 0, offset 1 must not be below offset 2; with flow 1,
// the reverse. A finding is reported but the result stays 1.
int CUnitCoreModuleData::IsCheckBoardFlowStateStopPos(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("IsCheckBoardFlowStateStopPos");
    ChkTrace("IsCheckBoardFlowStateStopPos");
    if (!IsShiftProduction()) return 1;
    const int32_t o1 = Trunc1000(m->PanelStopPosOffsetForPair), o2 = Trunc1000(m->PanelStopPosOffsetForPair2);
    if ((m->PanelFlow == 0 && o1 < o2) || (m->PanelFlow == 1 && o2 < o1)) {
        const std::string a = Fmt("%d", static_cast<int>(m->PanelFlow)), b = Fmt("%6.3f", m->PanelStopPosOffsetForPair),
                          c = Fmt("%6.3f", m->PanelStopPosOffsetForPair2);
        PriReportCode(Finding::ModulePanelStopOffsets, {a.c_str(), b.c_str(), c.c_str()}, rec);
    }
    return 1;
}

// Checks only module kinds 1 and 2 with paired production. The conveyor length is 1280 for type 2
// and 619 for type 1 when the revision passes IsModuleRev4or6; any other type returns 1 unchecked.
int CUnitCoreModuleData::IsOkPanelCenterOffsetForPair(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("IsOkPanelCenterOffsetForPair");
    ChkTrace("IsOkPanelCenterOffsetForPair");
    if (m_moduleKind != 1 && m_moduleKind != 2) {
        ChkTraceInt("!! NotZEP", m_moduleKind);
        return 1;
    }
    if (m->PairedModuleProduction == 0) {
        ChkTrace("!! NotK7/K4gPairModuleProduct1");
        return 1;
    }
    const bool type1Rev46 = m->ModuleType == 1 && IsModuleRev4or6(m->ModuleRevision);
    double length = 0;
    if (m->ModuleType == 2)
        length = 1280;
    else if (type1Rev46)
        length = 619;
    else {
        ChkTrace("!! NotK7/K4gPairModuleProduct2");
        return 1;
    }
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    double px = 0;
    ErrRec e;
    if (!board || !board->GetProgPanelSizeX(&px, &e)) {
        ChkTrace("NG1:GetProgPanelSizeX");
        return 0;
    }
    const double g = 0.0;
    const SpeedLimits limits = PanelCenterSpeedLimits(type1Rev46, m->PnlConveyanceSpd);
    const int32_t h = Trunc1000(m->PanelStopPosOffsetForPair + g);
    // Free space per side in micrometres. Panel size is truncated to whole millimetres first, so
    // px = 300.7 counts as 300, giving (1280000 - 300000) / 2 = 490000.
    const int32_t half = (static_cast<int32_t>(length) * 1000 - static_cast<int32_t>(px) * 1000) / 2;
    const int32_t l = m_pnlEdgeProtrusionL, r = m_pnlEdgeProtrusionR;
    // u and v are the margins on the two sides once the edge protrusions are removed and the panel
    // is shifted by the offset. Flow direction swaps which protrusion and which sign apply.
    // Example: flow 0, half = 490000, l = r = 5000, h = 10000 gives u = 475000 and v = 495000.
    const int32_t u = m->PanelFlow == 0 ? half - l - h : half - r + h;
    const int32_t v = m->PanelFlow == 0 ? half - r + h : half - l - h;
    // The minimum margins come from the speed-dependent table. The panel passes only when both
    // sides meet their limit.
    if (u >= limits.limit1 && v >= limits.limit2) return 1;
    const std::string a = Fmt("%6.3f", m->PanelStopPosOffsetForPair + g), b = SpeedText(m->PnlConveyanceSpd);
    return PriReportCode(Finding::ModulePanelMayNotStop, {a.c_str(), b.c_str()}, rec);
}

// A null rec is replaced by a local record, so GetErrorCode and the report always have somewhere
// to write.
int CUnitCoreModuleData::DuplicateSeq(int pairFlag, int, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("DuplicateSeq");
    // The paired and long-conveyor cases are checked independently, so both can be reported. Each
    // fetches its error code (7 or 8) into rec and returns 0 only if that fetch fails.
    if (m->PairedModuleProduction == 1 && pairFlag != 0) {
        ChkTrace("!!!DuplicateSeq NG:Pair");
        if (!GetErrorCode(7, rec)) return 0;
        PriReportCode(Finding::Carried(rec->ErrCode), {}, rec);
    }
    if (m->ConveyorType == 2 && IsShiftProduction() == 1) {
        ChkTrace("!!!DuplicateSeq NG:LongConv");
        if (!GetErrorCode(8, rec)) return 0;
        PriReportCode(Finding::Carried(rec->ErrCode), {}, rec);
    }
    ChkTrace("*** Module DuplicateSeqOK");
    return 1;
}

int CUnitCoreModuleData::CheckK4PairModuleHeadType(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckK4PairModuleHeadType");
    // Head types 101 and 102 are rejected with paired production on this module. The method still
    // returns 1.
    if (m->HeadType1 == 101 || m->HeadType1 == 102) {
        ChkTrace("CheckK4PairModuleHeadType Err");
        PriReportCode(Finding::ModuleGluePairedK4, {}, rec);
    }
    return 1;
}

// Reports each part shape for which IsHighAccuracyPlacing succeeds and yields 1. If the shape
// count cannot be read, or either data object is missing, the check is skipped.
int CUnitCoreModuleData::CheckPairKQ(ErrRec* rec)
{
    if (!Rec()) return PriNoRecordCheck("CheckPairKQ");
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    ErrRec e;
    if (!parts || !shapes || !parts->GetProgTotalPartShape(&count, &e)) return 1;
    for (int s = 0; s < count; ++s) {
        int high = 0;
        if (!IsHighAccuracyPlacing(s, &high, &e) || high != 1) continue;
        ChkTrace("!!!!!CheckPairKQ 1");
        // Zero-initialised, so the name is terminated even when the fetch writes nothing.
        char shape[64] = {};
        shapes->GetProgShapeName(static_cast<int16_t>(s), shape, &e);
        PriReportCode(Finding::SeqPairedHighAccuracy, {shape}, rec);
    }
    return 1;
}

namespace {

// Two reference marks, no third or fourth.
bool TwoReferences(const int16_t (&r)[4]) { return r[0] >= 0 && r[1] >= 0 && r[2] < 0 && r[3] < 0; }

}  // namespace

// Runs only when fixed placement pitch is on. An unsupported revision is reported once and ends
// the check. Otherwise, every placement, glue and inspection entry, and every mark entry of type
// 'N', must reference exactly two marks. Entries whose references cannot be read are skipped, and
// a missing sequence object skips that sequence.
int CUnitCoreModuleData::CheckFixPlacementPitch(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckFixPlacementPitch");
    if (m->FixPlacementPitch == 0) return 1;
    if (!IsModuleRev5to8or49(m->ModuleRevision) && !IsModuleRev3(m->ModuleRevision))
        return PriReportCode(Finding::CapFixPitchNotSupported, {}, rec);
    ErrRec e;
    // r, ref and board are reused by every loop and overwritten for each entry.
    int16_t r[4];
    char ref[32];
    int16_t board = 0;
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    // A negative index, a missing mark sequence or an unreadable type all count as not a part
    // mark.
    auto isPartMark = [&](int16_t i) {
        char type[CUnitCoreMarkSeq::kTypeSize] = {};
        return marks && i >= 0 && marks->GetProgMarkType(i, type, &e) && type[0] == 'N';
    };
    if (CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea)) {
        int16_t count = 0;
        place->GetProgTotalPlaceSeq(&count);
        for (int i = 0; i < count; ++i) {
            if (!place->GetProgRefMarkIndex(i, &r[0], &r[1], &r[2], &r[3], &e)) continue;
            // A placement whose first reference is a part mark is exempt from the two-reference
            // rule.
            if (isPartMark(r[0]) || TwoReferences(r)) continue;
            place->GetProgBoardNum(i, &board, &e);
            place->GetProgRef(i, ref, &e);
            const std::string b = Fmt("%d", board);
            // Placement, glue and inspection findings carry the 1-based sequence number (i + 1);
            // mark findings do not.
            PriReportCode(Finding::JobFixPitchPlacementRefs, {b.c_str(), ref}, rec, static_cast<uint32_t>(i + 1));
        }
    }
    if (marks) {
        int16_t count = 0;
        marks->GetProgTotalMarkSeq(&count, &e);
        for (int i = 0; i < count; ++i) {
            char type[CUnitCoreMarkSeq::kTypeSize] = {};
            if (!marks->GetProgMarkType(i, type, &e) || type[0] != 'N') continue;
            if (!marks->GetProgRefMarkIndex(i, &r[0], &r[1], &r[2], &r[3], &e) || TwoReferences(r)) continue;
            marks->GetProgBoardNum(i, &board, &e);
            marks->GetProgRef(i, ref, &e);
            const std::string b = Fmt("%d", board);
            PriReportCode(Finding::JobFixPitchOnPartRefs, {b.c_str(), ref}, rec);
        }
    }
    if (CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(m_eOwnJobArea)) {
        int16_t count = 0;
        glue->GetProgTotalGlueSeq(&count);
        for (int i = 0; i < count; ++i) {
            if (!glue->GetProgRefMarkIndex(i, &r[0], &r[1], &r[2], &r[3], &e) || TwoReferences(r)) continue;
            glue->GetProgBoardNum(i, &board, &e);
            glue->GetProgRef(i, ref, &e);
            const std::string b = Fmt("%d", board);
            PriReportCode(Finding::JobFixPitchGlueRefs, {b.c_str(), ref}, rec, static_cast<uint32_t>(i + 1));
        }
    }
    if (CUnitCoreInspectionSeq* inspection = CUnitCoreInspectionSeq::GetInstance(m_eOwnJobArea)) {
        int16_t count = 0;
        inspection->GetProgTotalInspectionSeq(&count);
        for (int i = 0; i < count; ++i) {
            if (!inspection->GetProgRefMarkIndex(i, &r[0], &r[1], &r[2], &r[3], &e) || TwoReferences(r)) continue;
            inspection->GetProgRef(i, ref, &e);
            PriReportCode(Finding::JobFixPitchInspectionRefs, {ref}, rec, static_cast<uint32_t>(i + 1));
        }
    }
    return 1;
}

int CUnitCoreModuleData::IsCheckInsertOrderProductIndex(ErrRec* rec)
{
    if (!Rec()) return PriNoRecordCheck("IsCheckInsertOrderProductIndex");
    ChkTrace("IsCheckInsertOrderProductIndex");
    // Applies only to shift production. The placement count is taken from the feeder data, while
    // the indices are read from the placement sequence.
    if (!IsShiftProduction()) return 1;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    int16_t total = 0;
    ErrRec e;
    if (!feeders || !place || !feeders->GetProgTotalPlaceSeq(&total, &e) || total <= 1) return 1;
    // A placement whose index cannot be read is passed over.
    for (int i = 0; i + 1 < total; ++i) {
        // Product indices must never decrease from one placement to the next. Only the first
        // decrease is reported, and the method then returns at once.
        int16_t a = 0, b = 0;
        if (!place->GetProgProductIndex(i, &a, &e) || !place->GetProgProductIndex(i + 1, &b, &e)) continue;
        if (b >= a) continue;
        // The position is the 1-based number of the later placement. Example: indices 1, 1, 2, 1
        // stop at i = 2, reporting position "4" and index "1".
        const std::string at = Fmt("%d", i + 2), index = Fmt("%d", b);
        return PriReportCode(Finding::ModuleProductionPosition, {at.c_str(), index.c_str()}, rec);
    }
    return 1;
}
