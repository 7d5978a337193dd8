// The checks of one part shape: place-deviate marks, the top 2D-code area,
// MarkInfo positions, push-sequence, pin-transcription and paired-module
// parts, the nozzle protrusion, the pressure-controlled nozzle and the
// vacuum-break pressure control. Each finding is reported, the record
// cleared and the check goes on.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BUnitProdProg.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartShape.h"
#include "ChkTrace.h"
#include "PartCheckText.h"
#include "CodeText.h"
#include "NumericHelpers.h"
#include "PartCheckRounding.h"
#include "PartShapeCheckTables.h"
#include "Findings.h"

namespace {

using partcheck::Fmt;
using partcheck::FmtInt;

// Within [min, max] through the range gate (passes while the range check is off).
bool InRange(double v, double min, double max)
{
    int result = 0;
    BUnitProdProg::CheckRangeDouble(v, min, max, 0, &result);
    return result == 0;
}

// Clamps the stored count to 0..kPlaceDeviateMarkMax, so a negative count runs no loop pass and a
// larger one never indexes past the mark arrays.
int16_t MarkCount(const PartShapeRec& r)
{
    return static_cast<int16_t>(std::clamp<int>(r.PlaceDeviateMarkCnt, 0, kPlaceDeviateMarkMax));
}

}  // namespace

// Validates the index through ChkParamIndex, passing rec in both pointer slots; a null result
// makes each caller return 0 at once.
const PartShapeRec* CUnitCorePartShape::PriCheckTarget(const char* funcName, int16_t index, ErrRec* rec)
{
    return ChkParamIndex(funcName, index, rec, rec);
}

// Unlike the part-number version, this always sets the code on rec. Parameters beyond 16 are
// dropped.
int CUnitCorePartShape::PriReport(Finding::Code code, std::initializer_list<std::string> params, ErrRec* rec)
{
    const char* args[16];
    int16_t n = 0;
    for (const std::string& p : params)
        if (n < 16) args[n++] = p.c_str();
    ErrSet(rec, code, 0);
    return ReportError(n, args, rec);
}

// ---- Place-deviate marks ------------------------------------------------------------

int CUnitCorePartShape::CheckPlaceDeviateMarkPosition(int16_t index, ErrRec* rec)
{
    // Each mark must lie within half the body size on both axes around the centre, with the bounds
    // rounded through MilliByMagnitude; PTPSZBX 4.0 gives about -2.0..2.0. Every mark outside is
    // reported on its own and the loop goes on.
    const PartShapeRec* r = PriCheckTarget("CheckPlaceDeviateMarkPosition", index, rec);
    if (!r) return 0;
    if (r->CheckPlacingDeviations == 0) return 1;
    const double xMax = partround::MilliByMagnitude(r->PTPSZBX / 2), xMin = partround::MilliByMagnitude(-r->PTPSZBX / 2);
    const double yMax = partround::MilliByMagnitude(r->PTPSZBY / 2), yMin = partround::MilliByMagnitude(-r->PTPSZBY / 2);
    for (int16_t m = 0; m < MarkCount(*r); ++m) {
        const double x = r->PlaceDeviateMarkPosX[m], y = r->PlaceDeviateMarkPosY[m];
        if (InRange(x, xMin, xMax) && InRange(y, yMin, yMax)) continue;
        PriReport(Finding::ShapePlacingMarkOutsidePart,
                  {r->ShapeName, Fmt("%3.3fmm", x), Fmt("%3.3fmm", y), Fmt("%3.3fmm", xMin), Fmt("%3.3fmm", xMax),
                   Fmt("%3.3fmm", yMin), Fmt("%3.3fmm", yMax)},
                  rec);
    }
    return 1;
}

// The fourth parameter is unused, and an unknown kind returns 0. The X limit is the smaller of
// panelX and the camera reach. The reach is the paired column when paired; otherwise it is the
// revision-8 column for module revision 8 and the other column for any other revision. Example:
// kind 1, unpaired, revision 8 and panelX 300 give a limit of 236, so a mark at 5 with placeX 240
// sums to 245 and is reported.
int CUnitCorePartShape::CheckPlaceDeviateMarkRange(int16_t index, double panelX, double panelY, double,
                                                   double placeX, double placeY, int16_t kind, int32_t paired,
                                                   ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckPlaceDeviateMarkRange", index, rec);
    if (!r) return 0;
    if (r->CheckPlacingDeviations == 0) return 1;
    const partcheck::MarkReachRow* row = partcheck::MarkReachOf(kind);
    if (!row) return 0;
    int16_t revision = 0;
    // The module revision is read only when the two unpaired columns differ, which in the table is
    // only kind 1.
    if (!paired && row->revision8 != row->other) {
        ErrRec e;
        CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
        if (module) module->GetProgModuleRevision(&revision, &e);
    }
    const double reach = paired ? row->paired : revision == 8 ? row->revision8 : row->other;
    const double xLimit = std::min(panelX, reach);
    for (int16_t m = 0; m < MarkCount(*r); ++m) {
        const double mx = r->PlaceDeviateMarkPosX[m], my = r->PlaceDeviateMarkPosY[m];
        // The mark offset plus the placing position, rounded through MilliBySignedSum, must lie in
        // 0..xLimit and 0..panelY.
        const double x = partround::MilliBySignedSum(mx + placeX), y = partround::MilliBySignedSum(my + placeY);
        if (InRange(x, 0, xLimit) && InRange(y, 0, panelY)) continue;
        PriReport(Finding::ShapePlacingMarkUnreadable,
                  {r->ShapeName, Fmt("%3.3fmm", mx), Fmt("%3.3fmm", my), Fmt("%3.3fmm", x), Fmt("%3.3fmm", 0.0),
                   Fmt("%3.3fmm", xLimit), Fmt("%3.3fmm", y), Fmt("%3.3fmm", 0.0), Fmt("%3.3fmm", panelY)},
                  rec);
    }
    return 1;
}

// A shape with placing deviations on but no marks is reported once, and the result of that report
// is returned. Otherwise every mark with a non-zero error code is reported with the shape name and
// mark name.
int CUnitCorePartShape::CheckPlaceDeviateMarkName(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckPlaceDeviateMarkName", index, rec);
    if (!r) return 0;
    if (r->CheckPlacingDeviations == 0) return 1;
    if (r->PlaceDeviateMarkCnt <= 0) return PriReport(Finding::ShapeNoPlacingMarks, {r->ShapeName}, rec);
    for (int16_t m = 0; m < MarkCount(*r); ++m) {
        const int32_t code = r->PlaceDeviateMarkErr[m];
        if (code == 0) continue;
        // Only these two codes are set on rec here; any other non-zero code is reported without
        // setting one.
        if (code == Finding::JobPlaceMarkNotBs || code == Finding::JobPlaceMarkUnknown) ErrSet(rec, Finding::Carried(static_cast<uint32_t>(code)), 0);
        const char* args[] = {r->ShapeName, r->PlaceDeviateMarkName[m]};
        ReportError(2, args, rec);
    }
    return 1;
}

// ---- 2D code and MarkInfo marks -------------------------------------------------------

int CUnitCorePartShape::CheckTop2DSetting(int16_t index, ErrRec* rec)
{
    // Only top-side 2D checks are examined. CheckType 0 is reported, but the check goes on to the
    // code area. Both corners of that area must lie within half the body size on each axis,
    // without rounding, and one report covers any corner outside.
    const PartShapeRec* r = PriCheckTarget("CheckTop2DSetting", index, rec);
    if (!r) return 0;
    if (r->DoCheck2D != 1 || r->Side != 0) return 1;
    if (r->CheckType == 0) PriReport(Finding::Shape2dCodeCombination, {r->ShapeName, FmtInt(r->CheckType), FmtInt(r->Side)}, rec);
    const double xMin = -r->PTPSZBX / 2, xMax = r->PTPSZBX / 2, yMin = -r->PTPSZBY / 2, yMax = r->PTPSZBY / 2;
    if (InRange(r->UpperLeftX2D, xMin, xMax) && InRange(r->UpperLeftY2D, yMin, yMax) &&
        InRange(r->LowerRightX2D, xMin, xMax) && InRange(r->LowerRightY2D, yMin, yMax))
        return 1;
    PriReport(Finding::Shape2dCodeArea,
              {Fmt("%5.3fmm", r->UpperLeftX2D), Fmt("%5.3fmm", r->UpperLeftY2D), Fmt("%5.3fmm", r->LowerRightX2D),
               Fmt("%5.3fmm", r->LowerRightY2D), Fmt("%5.3fmm", xMin), Fmt("%5.3fmm", xMax), Fmt("%5.3fmm", yMin),
               Fmt("%5.3fmm", yMax), r->ShapeName},
              rec);
    return 1;
}

int CUnitCorePartShape::CombinedFuncWithTop2DC(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CombinedFuncWithTop2DC", index, rec);
    if (!r) return 0;
    // Top-side 2D checking together with placing deviations is a conflict: only the code is set
    // and 0 is returned, with no report here.
    if (r->DoCheck2D == 1 && r->Side == 0 && r->CheckPlacingDeviations != 0) {
        ErrSet(rec, Finding::ShapeTraceabilityConflict, 0);
        return 0;
    }
    return 1;
}

// Every MarkInfo slot up to kMarkInfoMax is checked, and a slot at 0,0 passes whenever the body
// sizes are not negative. The side value is 0 when both axes are out, 2 when only X is out and 1
// when only Y is out.
int CUnitCorePartShape::CheckOPMarkRange(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckOPMarkRange", index, rec);
    if (!r) return 0;
    for (int m = 0; m < kMarkInfoMax; ++m) {
        const double x = r->MarkPosX[m], y = r->MarkPosY[m];
        const bool xOk = InRange(x, -r->PTPSZBX / 2, r->PTPSZBX / 2);
        const bool yOk = InRange(y, -r->PTPSZBY / 2, r->PTPSZBY / 2);
        if (xOk && yOk) continue;
        const int side = !xOk && !yOk ? 0 : !xOk ? 2 : 1;
        PriReport(Finding::ShapeMarkOutsidePart, {Fmt("%5.3fmm", x), Fmt("%5.3fmm", y), FmtInt(side), r->ShapeName}, rec);
    }
    return 1;
}

// ---- Push-sequence, pin-transcription and paired-module parts ------------------------

int CUnitCorePartShape::CheckPushSeqVisionType(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckPushSeqVisionType", index, rec);
    if (!r) return 0;
    // Push-sequence shapes need vision type 253; any other value is reported with the shape name.
    if (r->PTPVICVT != 253) PriReport(Finding::ShapePushVisionType, {r->ShapeName, FmtInt(r->PTPVICVT)}, rec);
    return 1;
}

int CUnitCorePartShape::CheckPushSeqFunction(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckPushSeqFunction", index, rec);
    if (!r) return 0;
    // Any one of the three flags set to 1 gives a single report that lists all three.
    if (r->PTPCRPLC == 1 || r->DoScrub == 1 || r->PTPCOC == 1)
        PriReport(Finding::ShapePushFunction, {r->ShapeName, FmtInt(r->PTPCRPLC), FmtInt(r->DoScrub), FmtInt(r->PTPCOC)}, rec);
    return 1;
}

int CUnitCorePartShape::CheckPairModuleTolerance(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckPairModuleTolerance", index, rec);
    if (!r) return 0;
    char text[48];
    // X and Y tolerances above 3.0 are reported separately, each with two decimals, so 3.456 shows
    // as "3.46".
    if (r->PTPTLPX > 3.0) {
        std::snprintf(text, sizeof text, "%.*f", 2, r->PTPTLPX);
        PriReport(Finding::ShapeToleranceXRejects, {r->ShapeName, text}, rec);
    }
    if (r->PTPTLPY > 3.0) {
        std::snprintf(text, sizeof text, "%.*f", 2, r->PTPTLPY);
        PriReport(Finding::ShapeToleranceYRejects, {r->ShapeName, text}, rec);
    }
    return 1;
}

int CUnitCorePartShape::CheckPinTransSeqPartHeight(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckPinTransSeqPartHeight", index, rec);
    if (!r) return 0;
    // A part height above 0.005 is reported with two decimals.
    if (r->PTPMNH > 0.005) PriReport(Finding::ShapePinTransferHeight, {r->ShapeName, Fmt("%5.2f", r->PTPMNH)}, rec);
    return 1;
}

int CUnitCorePartShape::CheckPinTransSeqFlux(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckPinTransSeqFlux", index, rec);
    if (!r) return 0;
    // A PENFCFD of 0 is the finding here.
    if (r->PENFCFD == 0) PriReport(Finding::ShapePinTransferFlux, {r->ShapeName, FmtInt(r->PENFCFD)}, rec);
    return 1;
}

// ---- Nozzle protrusion ------------------------------------------------------------------

int CUnitCorePartShape::PriProtrusionTolerance(int16_t index, bool alongX, double* out, ErrRec* rec)
{
    *out = partcheck::kProtrusionToleranceMax;
    // out starts at the 3.0 maximum, so a failed index check leaves it there. For vision types 10,
    // 60 and 66, the body size on the axis picks a band. Examples: 0.8 along X gives 0.35 x 0.8 =
    // 0.28; 0.3 along Y gives 0.5 x 0.3 = 0.15; 12.0 gives 3.6, cut to 3.0. Other vision types
    // keep 3.0.
    const PartShapeRec* r = ChkParamIndex(alongX ? "GetProtrusionToleranceX" : "GetProtrusionToleranceY", index,
                                          out, rec);
    if (!r) return 0;
    *out = partcheck::ProtrusionTolerance(r->PTPVICVT, alongX ? r->PTPSZBX : r->PTPSZBY, alongX);
    return 1;
}

// A null out returns 0 without any lookup.
int CUnitCorePartShape::GetProtrusionToleranceX(int16_t index, double* out, ErrRec* rec)
{
    return out ? PriProtrusionTolerance(index, true, out, rec) : 0;
}

int CUnitCorePartShape::GetProtrusionToleranceY(int16_t index, double* out, ErrRec* rec)
{
    return out ? PriProtrusionTolerance(index, false, out, rec) : 0;
}

// Finds the half extent of the nozzle on each axis and compares it with half the body size in
// three stages. Stage 1 uses it as is, stage 2 adds the absolute pickup offset, and stage 3 also
// adds the placing tolerance, or the protrusion tolerance when that is 0. The first stage in which
// either axis sticks out sets step. The finding code is ShapeNozzleProtrusionCheck plus step.
int CUnitCorePartShape::CheckNozzleProtrusion(int16_t index, const char* nozzleName, double sizeX, double sizeY,
                                              double diameter, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("CheckNozzleProtrusion", index, rec);
    if (!r) return 0;
    if (r->PickupNzlProtrusionChk == 0) return 1;
    // Without a nozzle name, the shape's PENNMA gives the half extent. A named nozzle uses its
    // diameter, or, with diameter 0, the rotated corners of its sizeX by sizeY outline.
    const bool named = nozzleName && *nozzleName;
    const bool rectangular = named && diameter == 0;
    double h[2];
    if (!named) {
        h[0] = h[1] = r->PENNMA / 2;
    } else if (!rectangular) {
        h[0] = h[1] = diameter / 2;
    } else {
        const double q = r->PPENCRPPQ;
        // Folds the angle into 0..90: 120 gives 60, 200 gives 20 and 300 gives 60.
        const double t = q >= 0 && q < 90 ? q : q >= 90 && q < 180 ? 180 - q : q >= 180 && q < 270 ? q - 180 : 360 - q;
        double x = 0, y = 0;
        RotatePoint(sizeX / 2, -sizeY / 2, t, &x, &y);
        h[0] = x;
        RotatePoint(sizeX / 2, sizeY / 2, t, &x, &y);
        h[1] = y;
    }
    const double a[2] = {r->PTPSZBX / 2, r->PTPSZBY / 2};
    const double offset[2] = {std::fabs(r->PTPCRPUX), std::fabs(r->PTPCRPUY)};
    const double placing[2] = {r->PTPTLPX, r->PTPTLPY};
    double length[2] = {0, 0};
    bool out[2] = {false, false};
    int step = 0;
    // Example: PTPSZBX 2.0 gives a 1.0. An unnamed nozzle with PENNMA 1.6 gives h 0.8, which
    // passes stage 1 and becomes 1.1 with a pickup offset of 0.3. Stage 2 then finds 1.0 < 1.1, so
    // out is set for X with length 0.1 and step is 2.
    for (int s = 1; s <= 3 && step == 0; ++s) {
        for (int axis = 0; axis < 2; ++axis) {
            // Both sides are compared after MicroHalfUp, so the test runs on the rounded values.
            if (partround::MicroHalfUp(a[axis]) < partround::MicroHalfUp(h[axis])) {
                out[axis] = true;
                length[axis] = h[axis] - a[axis];
                step = s;
            } else if (s == 1) {
                h[axis] += offset[axis];
            } else if (s == 2) {
                double tol = placing[axis];
                if (tol == 0) PriProtrusionTolerance(index, axis == 0, &tol, rec);
                h[axis] += tol;
            }
        }
    }
    if (step == 0) return 1;
    // Axes that did not stick out report empty texts. A PTPTLPX or PTPTLPY of 0 leaves the
    // tolerance text empty, even though the protrusion tolerance was added in stage 2.
    auto axisTexts = [&](int axis, double pickup, double tolerance) -> std::array<std::string, 3> {
        if (!out[axis]) return {"", "", ""};
        return {Fmt("%6.2f", partround::UpToHundredth(length[axis])), Fmt("%6.2f", pickup),
                tolerance == 0 ? std::string() : Fmt("%4.2f", tolerance)};
    };
    const auto x = axisTexts(0, r->PTPCRPUX, r->PTPTLPX);
    const auto y = axisTexts(1, r->PTPCRPUY, r->PTPTLPY);
    PriReport(Finding::Carried(Finding::ShapeNozzleProtrusionCheck + static_cast<uint32_t>(step)),
              {r->ShapeName, x[0], x[1], x[2], y[0], y[1], y[2], named ? nozzleName : "",
               named ? "" : Fmt("%4.2f", r->PENNMA), rectangular ? Fmt("%5.1f", r->PPENCRPPQ) : "",
               named ? Fmt("%4.2f", diameter) : "", named ? Fmt("%5.2f", sizeX) : "",
               named ? Fmt("%5.2f", sizeY) : ""},
              rec);
    return 1;
}

// ---- Pressure-controlled nozzle -------------------------------------------------------

int CUnitCorePartShape::PriCheckUsePressCtrlNozzle(int16_t index, ErrRec* rec)
{
    const PartShapeRec* r = PriCheckTarget("PriCheckUsePressCtrlNozzle", index, rec);
    if (!r) return 0;
    // Reached when the unit ID has no pressure band; the shape is reported when PENFCFD or
    // StackPartFlag is non-zero.
    if (r->PENFCFD != 0 || r->StackPartFlag != 0) PriReport(Finding::ShapeNoPressureControlNozzle, {r->ShapeName, r->PENNZN}, rec);
    return 1;
}

int CUnitCorePartShape::CheckPressCtrlNozzlePressure(int16_t index, const char* unitId, ErrRec* rec)
{
    // Only unit IDs that start with 'B' and have U to Z as their second character have a band. U
    // and V give 357.0..581.4, W and X give 561.0..795.6, and Y and Z give 775.2..999.6. A null ID
    // or any other ID falls back to the check above.
    const partcheck::PressureBand* band =
        unitId && unitId[0] == 'B' ? partcheck::PressureBandOf(unitId[1]) : nullptr;
    if (!band) return PriCheckUsePressCtrlNozzle(index, rec);
    const PartShapeRec* r = PriCheckTarget("CheckPressCtrlNozzlePressure", index, rec);
    if (!r) return 0;
    const double p = r->PENCRPLF;
    // A pressure of 0 passes; otherwise the bounds are inclusive. With a W unit, 800 is over 795.6
    // and is reported.
    if (p == 0 || (p >= band->low && p <= band->high)) return 1;
    PriReport(Finding::ShapeNoPressureNozzle, {r->ShapeName, r->PENNZN, FmtInt(r->PENCRPLF)}, rec);
    return 1;
}

// ---- Vacuum-break pressure control ----------------------------------------------------

int CUnitCorePartShape::ReportVacuumBreakHeadError(int16_t index, int16_t headType, int16_t operationType,
                                                   int16_t control, ErrRec* rec)
{
    char head[kCodeTextSize] = {}, type[kCodeTextSize] = {}, mode[kCodeTextSize] = {};
    GetHeadModelText(headType, head);
    GetPressureCtrlTypeText(operationType, type);
    GetAutoManualText(control, mode);
    // An invalid index gives an empty shape name; the four texts go to ReportError in head, type,
    // name, mode order.
    const char* name = Valid(index) ? Records()[index].ShapeName : "";
    const char* args[] = {head, type, name, mode};
    return ReportError(4, args, rec);
}

// The shape name goes third: the report's shape line reads it there.
int CUnitCorePartShape::ReportVacuumBreakModeError(int16_t index, int16_t control, int16_t mode, ErrRec* rec)
{
    // An invalid index gives an empty shape name here too.
    char manual[kCodeTextSize] = {}, breakText[kCodeTextSize] = {};
    GetAutoManualText(control, manual);
    GetVacuumBreakText(mode, breakText);
    const char* name = Valid(index) ? Records()[index].ShapeName : "";
    const char* args[] = {manual, breakText, name};
    return ReportError(3, args, rec);
}

int CUnitCorePartShape::CheckVacuumBreakPressCtrl(int16_t index, ErrRec* rec)
{
    // Failed reads of the module or the shape leave 0. With head type 15 and operation type 2,
    // control 1 with mode 0 and control 2 with mode 2 are mode findings, and anything else passes.
    // With any other head or operation, every non-zero control is a head finding; for example,
    // head 15 with operation 1 and control 1. The result is always 1.
    int16_t head = 0, operation = 0, control = 0, mode = 0;
    ErrRec e;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    if (module) {
        if (!module->GetProgHeadType1(&head, &e)) head = 0;
        if (!module->GetProgW36OperationType(&operation, &e)) operation = 0;
    }
    if (!GetProgVacuumBreakPressureControl(index, &control, &e)) control = 0;
    if (!GetProgVacuumBreakPressureMode(index, &mode, &e)) mode = 0;
    if (head == 15 && operation == 2) {
        if ((control == 1 && mode == 0) || (control == 2 && mode == 2)) {
            SetUnitError(Finding::ShapeVacuumBreakModeControl, 0, rec);
            ReportVacuumBreakModeError(index, control, mode, rec);
        }
        return 1;
    }
    if (control != 0) {
        SetUnitError(Finding::ShapeVacuumBreakHead, 0, rec);
        ReportVacuumBreakHeadError(index, head, operation, control, rec);
    }
    return 1;
}
