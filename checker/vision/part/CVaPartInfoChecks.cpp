// The part-level checks of the part vision data.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CVaErrorBuffer.h"
#include "CVaPartInfo.h"
#include "VaRuleChecks.h"

namespace {

// Checks one part's vision data piece by piece: the body, camera and lighting values, the rect,
// poly, arc and bump model tables, the flagged element rows, image data, the type 0 sequence
// parts, special leads, the pin or bright check windows, the bottom 2D window and the 3D
// coplanarity type. Rules run through VaRunRule and the VaDataCheck functions, and findings go
// through VaReportFinding into rec. A return of 0 means a failure that stops the chained caller;
// many checks report a problem and still return 1. Several checks collect a single Finding, where
// a later Set replaces an earlier one, and report it once at the end; the pin and bright checks
// share that last step in FinishPinFinding.
std::string Ld(int64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(v));
    return buf;
}

// Vision types whose coplanarity may be measured in 3D.
const std::vector<int> k3DTypes = {19,  70,  75,  123, 124, 128, 129, 140, 142, 143, 145, 147, 148,
                                   151, 152, 153, 156, 157, 158, 160, 165, 180, 185, 190, 210, 211,
                                   215, 216, 230, 231, 233, 234, 235, 236, 238, 239, 253};

// A rectangle in part coordinates with y growing upward: top is the larger y and bottom the
// smaller.
struct Rect {
    double left, top, right, bottom;
};
// Builds a Rect from two opposite corners given in any order. Example: (10, -5) and (-10, 5) give
// left -10, right 10, top 5, bottom -5.
Rect VaRectFromCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {static_cast<double>(std::min(x1, x2)), static_cast<double>(std::max(y1, y2)),
            static_cast<double>(std::max(x1, x2)), static_cast<double>(std::min(y1, y2))};
}
// The body is centred on the origin, so a window fits when it lies within half the body size on
// every side. Example: a 4000 by 2000 body accepts x from -2000 to 2000 and y from -1000 to 1000;
// the edges count as inside.
bool IsRectInBody(const Rect& r, int32_t sx, int32_t sy)
{
    const double hx = static_cast<uint32_t>(sx) / 2.0, hy = static_cast<uint32_t>(sy) / 2.0;
    return r.left >= -hx && r.right <= hx && r.bottom >= -hy && r.top <= hy;
}
// Points on an edge count as inside.
bool IsPointInRect(double x, double y, const Rect& r)
{
    return x >= r.left && x <= r.right && y >= r.bottom && y <= r.top;
}

// A finding made inside a check and reported at its end.
struct Finding {
    VaFinding::Code code{};
    const char* severity = "E";
    std::string value;
    bool made = false;
    // Each call replaces the whole finding, so when several Sets run only the last one is
    // reported.
    void Set(VaFinding::Code c, const char* s, std::string v = {})
    {
        code = c, severity = s, value = std::move(v), made = true;
    }
};

}  // namespace

// Checks the part-level values in a fixed order and returns 0 at the first VaDataCheck that
// returns nonzero. Only type 0 also gets the sequence and area-select checks.
int CVaPartInfo::CheckPartValues(const char* n, ErrRec* rec)
{
    const uint32_t t = static_cast<uint32_t>(m_visionType);
    if (VaDataCheckVisionType(t, m_status[kStVisionType], n, rec)) return 0;
    if (m_visionType == 0 && VaDataCheckVisionSequence(Sequence(), m_status[kStSequence], n, rec)) return 0;
    if (VaDataCheckBodysize_x(static_cast<uint32_t>(m_bodySizeX), m_status[kStBodySizeX], n, rec)) return 0;
    if (VaDataCheckBodysize_y(static_cast<uint32_t>(m_bodySizeY), m_status[kStBodySizeY], n, rec)) return 0;
    if (VaDataCheckBodysize_tol_x(static_cast<uint32_t>(m_bodySizeTolX), m_status[kStBodySizeTolX], n, rec)) return 0;
    if (VaDataCheckBodysize_tol_y(static_cast<uint32_t>(m_bodySizeTolY), m_status[kStBodySizeTolY], n, rec)) return 0;
    if (VaDataCheckLead_brightness(static_cast<uint32_t>(m_leadBrightness), m_status[kStLeadBrightness], n, rec)) return 0;
    if (VaDataCheckShutterSpeed(static_cast<uint32_t>(m_shutterSpeed), m_status[kStShutterSpeed], n, rec)) return 0;
    if (VaDataCheckLighting(static_cast<uint32_t>(m_lighting), m_status[kStLighting], n, rec)) return 0;
    // Area select needs the sequence string, so it is skipped for a type 0 part without one.
    if (m_visionType == 0 && Sequence() &&
        VaDataCheckAreaSelect(Sequence(), static_cast<uint32_t>(m_shutterSpeed), static_cast<uint32_t>(m_shutterSpeedSecond),
                              static_cast<uint32_t>(m_lighting), static_cast<uint32_t>(m_lightingSecond), n, rec))
        return 0;
    return 1;
}

// Checks each rect model's position and size and returns 0 at the first failing rule. The loop
// runs up to the smaller of the declared count and the table size, so a count larger than the
// table never reads past it; with no table there is nothing to check.
int CVaPartInfo::CheckRectModels(const char* n, ErrRec* rec)
{
    if (!m_rectModels) return 1;
    for (size_t i = 0; i < std::min<size_t>(m_modelNum[kRect], m_rectModels->size()); ++i) {
        const VaRectModel& m = (*m_rectModels)[i];
        if (VaRunRule(VaRule::RectPosX, static_cast<uint32_t>(m.x), m.xStatus, 0, 0, n, rec) ||
            VaRunRule(VaRule::RectPosY, static_cast<uint32_t>(m.y), m.yStatus, 0, 0, n, rec) ||
            VaRunRule(VaRule::RectSizeX, static_cast<uint32_t>(m.width), m.widthStatus, 0, 0, n, rec) ||
            VaRunRule(VaRule::RectSizeY, static_cast<uint32_t>(m.height), m.heightStatus, 0, 0, n, rec))
            return 0;
    }
    return 1;
}

// For each polygon, checks its point count and then its points; the first failure returns 0.
int CVaPartInfo::CheckPolyModels(const char* n, ErrRec* rec)
{
    if (!m_polyModels) return 1;
    for (size_t i = 0; i < std::min<size_t>(m_modelNum[kPoly], m_polyModels->size()); ++i) {
        const VaPolyModel& p = (*m_polyModels)[i];
        if (VaRunRule(VaRule::PolyPointCount, static_cast<uint32_t>(p.pointCount), p.pointStatus, 0, 0, n, rec))
            return 0;
        if (p.pointCount != 0 && !CheckPolyPoints(p, n, rec)) return 0;
    }
    return 1;
}

// A polygon's points are the slice of m_polyPoints that starts at firstPoint, clipped to the
// table. Example: firstPoint 10, pointCount 4 and a table of 12 points check points 10 and 11. A
// negative firstPoint checks nothing.
int CVaPartInfo::CheckPolyPoints(const VaPolyModel& poly, const char* n, ErrRec* rec)
{
    if (!m_polyPoints || poly.firstPoint < 0) return 1;
    const size_t end = std::min<size_t>(m_polyPoints->size(), static_cast<size_t>(poly.firstPoint) +
                                                                  static_cast<uint32_t>(poly.pointCount));
    for (size_t i = static_cast<size_t>(poly.firstPoint); i < end; ++i) {
        const VaPolyPoint& q = (*m_polyPoints)[i];
        if (VaRunRule(VaRule::PolyPointX, static_cast<uint32_t>(q.x), q.xStatus, 0, 0, n, rec) ||
            VaRunRule(VaRule::PolyPointY, static_cast<uint32_t>(q.y), q.yStatus, 0, 0, n, rec))
            return 0;
    }
    return 1;
}

int CVaPartInfo::CheckArcModels(const char* n, ErrRec* rec)
{
    if (!m_arcModels) return 1;
    for (size_t i = 0; i < std::min<size_t>(m_modelNum[kArc], m_arcModels->size()); ++i) {
        const VaArcModel& a = (*m_arcModels)[i];
        if (VaRunRule(VaRule::ArcPosX, static_cast<uint32_t>(a.centerX), a.centerXStatus, 0, 0, n, rec) ||
            VaRunRule(VaRule::ArcPosY, static_cast<uint32_t>(a.centerY), a.centerYStatus, 0, 0, n, rec) ||
            VaRunRule(VaRule::ArcSize, static_cast<uint32_t>(a.radius), a.radiusStatus, 0, 0, n, rec))
            return 0;
    }
    return 1;
}

// Checks each bump model's position, size and count, then its pitches and tolerances; the first
// failing rule returns 0.
int CVaPartInfo::CheckBumpModels(const char* n, ErrRec* rec)
{
    if (!m_bumpModels) return 1;
    using R = VaRule;
    for (size_t i = 0; i < std::min<size_t>(m_modelNum[kBump], m_bumpModels->size()); ++i) {
        const VaBumpModel& b = (*m_bumpModels)[i];
        auto run = [&](R r, int32_t v, int16_t st, int32_t extra = 0) {
            return VaRunRule(r, static_cast<uint32_t>(v), st, extra, 0, n, rec) != 0;
        };
        if (run(R::BumpPosX, b.xPos, b.xPosStatus) || run(R::BumpPosY, b.yPos, b.yPosStatus) ||
            run(R::BumpSizeX, b.radiusX, b.radiusXStatus) || run(R::BumpSizeY, b.radiusY, b.radiusYStatus) ||
            run(R::BumpNumX, b.countX, b.countXStatus) || run(R::BumpNumY, b.countY, b.countYStatus))
            return 0;
        // The pitch along an axis is checked only when that axis has more than one bump, with the
        // bump radius as the extra value.
        if (b.countX > 1 && (run(R::BumpPitchX, b.pitchX, b.pitchXStatus, b.radiusX) ||
                             run(R::BumpValueX3, b.pitchLimitX, b.pitchLimitXStatus)))
            return 0;
        // The Y pitch uses radiusX as its extra value when radiusY is 0.
        if (b.countY > 1 && (run(R::BumpPitchY, b.pitchY, b.pitchYStatus, b.radiusY ? b.radiusY : b.radiusX) ||
                             run(R::BumpValueY3, b.pitchLimitY, b.pitchLimitYStatus)))
            return 0;
        // Values 1: the bump radius tolerances; 2: the centre tolerances; 3: the pitch limits.
        if (run(R::BumpValueX1, b.radiusTolX, b.radiusTolXStatus)) return 0;
        // With radiusY 0 the Y radius and Y centre tolerances are not checked.
        if (b.radiusY != 0 && run(R::BumpValueY1, b.radiusTolY, b.radiusTolYStatus)) return 0;
        if (run(R::BumpValueX2, b.centerTolX, b.centerTolXStatus)) return 0;
        if (b.radiusY != 0 && run(R::BumpValueY2, b.centerTolY, b.centerTolYStatus)) return 0;
    }
    return 1;
}

// Requires every row whose flagWord is exactly 1 to match the first such row. Only the first
// difference found is reported, and then the check returns 0.
int CVaPartInfo::CheckUniformElements(const char* n, ErrRec* rec)
{
    const VaElement* ref = nullptr;
    for (uint32_t i = 0; i < ElementRows(); ++i) {
        const VaElement& e = (*m_elements)[i];
        if (e.flagWord != 1) continue;
        if (!ref) {
            ref = &e;
            continue;
        }
        VaFinding::Code code{};
        int64_t v = 0;
        // Fields are compared in the order width, length, width tolerance, length tolerance, side;
        // the first that differs sets the code and value. For the side, sideAngle / 90000 is even
        // for 0 and 180000 and odd for 90000 and 270000, so only rows a quarter turn apart differ,
        // and rows with zero lead length skip that test.
        if (e.leadWidth != ref->leadWidth) code = VaFinding::LeadWidthsDiffer, v = e.leadWidth;
        else if (e.leadLength != ref->leadLength) code = VaFinding::LeadLengthsDiffer, v = e.leadLength;
        else if (e.widthTolerance != ref->widthTolerance) code = VaFinding::WidthTolerancesDiffer, v = e.widthTolerance;
        else if (e.lengthTolerance != ref->lengthTolerance)
            code = VaFinding::LengthTolerancesDiffer, v = e.lengthTolerance;
        else if (e.leadLength != 0 && ((e.sideAngle / 90000) & 1) != ((ref->sideAngle / 90000) & 1)) {
            // The side number as the job writes it.
            const int side = e.sideAngle == 180000 ? 0 : e.sideAngle == 270000 ? 1 : e.sideAngle == 0 ? 2 : 3;
            code = VaFinding::SidesDiffer, v = side;
        }
        if (code) {
            VaReportFinding(code, "E", n, Ld(v).c_str(), rec);
            return 0;
        }
    }
    return 1;
}

// Runs only when some row has flag bit 0 together with bit 2 or bit 3. Then every row with bit 0
// must also have bit 2, or bit 3 with zero lead length; otherwise one warning is reported. Always
// returns 1.
int CVaPartInfo::CheckElementFlags(const char* n, ErrRec* rec)
{
    bool applies = false;
    for (uint32_t i = 0; i < ElementRows(); ++i) {
        const int32_t f = (*m_elements)[i].flagWord;
        if ((f & 1) && (f & 0xC)) applies = true;
    }
    if (!applies) return 1;
    int a = 0, b = 0;
    for (uint32_t i = 0; i < ElementRows(); ++i) {
        const VaElement& e = (*m_elements)[i];
        if (!(e.flagWord & 1)) continue;
        ++a;
        // Example: rows with flags 5 and 9, the second with length 0, give a = b = 2 and no
        // warning; a third row with flag 1 makes a = 3 and raises the warning.
        if (((e.flagWord & 8) && e.leadLength == 0) || (e.flagWord & 4)) ++b;
    }
    if (a != b) VaReportFinding(VaFinding::ElementFlagsMismatch, "W", n, nullptr, rec, nullptr, 2);
    return 1;
}

int CVaPartInfo::CheckHasElements(const char* n, ErrRec* rec)
{
    if (m_elementNum == 0) VaReportFinding(VaFinding::ElementCountRefused, "E", n, Ld(m_elementNum).c_str(), rec);
    return 1;
}

int CVaPartInfo::CheckNoElements(const char* n, ErrRec* rec)
{
    if (m_elementNum != 0) VaReportFinding(VaFinding::ElementsNotTaken, "W", n, Ld(m_elementNum).c_str(), rec);
    return 1;
}

// Returns 0 only when VaDataCheckImageData fails. Type 18 with an enhanced mode above 0 also gets
// an error when either body size exceeds 5000, but the check still returns 1.
int CVaPartInfo::CheckImageData(const char* n, ErrRec* rec)
{
    if (VaDataCheckImageData(m_templatePosLineNum, m_visionType, n, rec)) return 0;
    if (m_visionType == 18 && m_template && m_template->enhancedMode > 0 &&
        (static_cast<uint32_t>(m_bodySizeX) > 5000 || static_cast<uint32_t>(m_bodySizeY) > 5000))
        VaReportFinding(VaFinding::EnhancedModeBodyTooLarge, "E", n, Ld(m_template->enhancedMode).c_str(), rec);
    return 1;
}

// Only type 0 is checked, and the result is always 1.
int CVaPartInfo::CheckCameraValue(const char* n, int32_t value, ErrRec* rec)
{
    if (m_visionType == 0 && IsRefusedCameraValue(value)) VaReportFinding(VaFinding::VisionTypeRefused, "E", n, "0", rec);
    return 1;
}

// Matches a type 0 sequence against the rows: a chuck blob sequence needs a type 1 row, otherwise
// a bump sequence needs a type 2 row, and a pin sequence needs a type 3 row. Only one finding is
// reported; the pin test runs last, so its finding replaces an earlier one.
int CVaPartInfo::CheckSequenceElements(const char* n, ErrRec* rec)
{
    const VaElement* table = m_elements ? m_elements->data() : nullptr;
    const uint32_t rows = ElementRows();
    Finding f;
    if (!Sequence()) f.Set(VaFinding::VisionSequenceRefused, "E", "No VisionSequence");
    else if ((IsChuckBlobSequence(Sequence()) && !HasElementType(table, rows, 1)) ||
             (!IsChuckBlobSequence(Sequence()) && IsBumpSequence(Sequence()) && !HasElementType(table, rows, 2)))
        f.Set(VaFinding::ElementCountRefused, "E", Ld(m_elementNum));
    if (IsPinSequence(Sequence()) && !HasElementType(table, rows, 3))
        f.Set(VaFinding::ElementCountRefused, "E", Ld(m_elementNum));
    if (f.made) VaReportFinding(f.code, f.severity, n, f.value.c_str(), rec);
    return 1;
}

// When both problems hold, only the camera one is reported because its Set comes later; camera
// values 0 and 9 are accepted.
int CVaPartInfo::CheckBodyImage(const char* n, int32_t, int32_t b, ErrRec* rec)
{
    Finding f;
    if (!m_bodyImage || m_bodyImage->byteCount == 0) f.Set(VaFinding::NoBodyImage, "E");
    if (b != 0 && b != 9) f.Set(VaFinding::BodyImageCamera, "E");
    if (f.made) VaReportFinding(f.code, f.severity, n, nullptr, rec, nullptr, 2);
    return 1;
}

// Tests the camera value first, then whether leads, their image data and elements exist, then the
// element totals, then an estimated load; the first problem found is the one reported. Always
// returns 1.
int CVaPartInfo::CheckSpecialLeads(const char* n, int32_t, int32_t b, ErrRec* rec)
{
    Finding f;
    // Both counts are clipped to their table sizes, so a declared count never indexes past a
    // table.
    const uint32_t leads = m_specialLeads ? std::min<size_t>(m_specialLeadNum, m_specialLeads->size()) : 0;
    const uint32_t elements =
        m_specialElements ? std::min<size_t>(m_specialElementNum, m_specialElements->size()) : 0;
    auto noImage = [&]() {
        for (uint32_t i = 0; i < leads; ++i)
            if ((*m_specialLeads)[i].data.empty()) return true;
        return false;
    };
    if (b != 0 && b != 9) f.Set(VaFinding::SpecialLeadCamera, "E");
    else if (leads == 0 || noImage() || elements == 0) f.Set(VaFinding::SpecialLeadsMissing, "E");
    else {
        int64_t total = 0;
        for (uint32_t i = 0; i < elements; ++i) {
            const VaSpecialElement& e = (*m_specialElements)[i];
            total += int64_t{e.numX} * e.numY;
        }
        // An Align sequence needs more than one special lead element in total, a Check sequence at
        // least one.
        if ((total <= 1 && HasKeyword(Sequence(), "FineTypeSpecialLeadAlign")) ||
            (total == 0 && HasKeyword(Sequence(), "FineTypeSpecialLeadCheck")))
            f.Set(VaFinding::SpecialLeadsRefused, "E");
        else {
            double load = 0;
            for (uint32_t i = 0; i < elements && !f.made; ++i) {
                const VaSpecialElement& e = (*m_specialElements)[i];
                // An index that names no special lead is refused, not read.
                if (e.leadIndex < 0 || static_cast<uint32_t>(e.leadIndex) >= leads) {
                    f.Set(VaFinding::SpecialLeadsMissing, "E");
                    break;
                }
                const VaSpecialLead& l = (*m_specialLeads)[static_cast<size_t>(e.leadIndex)];
                const double m = static_cast<double>(e.numX) * e.numY;
                const double o = static_cast<double>(l.sizeX) * l.sizeY;
                // Each element adds a share computed from its element count m and its lead area o.
                // Example: numX = numY = 10 and sizeX = sizeY = 10 give m = o = 100 and a share of
                // 58.27 - 0.32 + 4.46, about 62.41, so 17 such elements push the load past 1000. A
                // negative share counts as 1.
                double share = m * 0.5827373 - o * 0.0032021 + m * o * 0.0004461;
                if (share < 0) share = 1;
                load += share;
            }
            if (!f.made && load > 1000) f.Set(VaFinding::SpecialLeadsRefused, "E");
        }
    }
    if (f.made) VaReportFinding(f.code, f.severity, n, nullptr, rec, nullptr, 2);
    return 1;
}

namespace {
// Steps 5 and 6 shared by the pin and bright checks.
void FinishPinFinding(const CVaPartInfo& p, Finding& f, const char* n, ErrRec* rec)
{
    // Fine image class 1 or 2 together with special lighting mode 2 or 4 replaces any earlier
    // finding but keeps its value text.
    if ((p.m_fineImageClass == 1 || p.m_fineImageClass == 2) &&
        (p.m_specialLightingMode == 2 || p.m_specialLightingMode == 4)) {
        const std::string keep = f.made ? f.value : std::string();
        f.Set(VaFinding::FineImageWithSpecialLighting, "E", keep);
    }
    // The finding goes into rec through SetVaError and is reported as text only when rec exists
    // and its SubErrCode is nonzero afterwards.
    if (f.made) {
        SetVaError(f.code, rec);
        if (rec && rec->SubErrCode != 0) VaReportFinding(f.code, f.severity, n, f.value.c_str(), rec);
    }
}
}  // namespace

// Checks the pin check window and settings. Mode 0 means no pin check, and any mode other than 5,
// 6 and 8 gets only a warning. Otherwise at most one finding is passed to FinishPinFinding; the
// result is always 1.
int CVaPartInfo::CheckPinCheck(const char* n, ErrRec* rec)
{
    const int32_t mode = m_pinCheckMode, t = m_visionType;
    if (mode == 0) return 1;
    if (mode != 5 && mode != 6 && mode != 8) {
        VaReportFinding(VaFinding::PinCheckMode, "W", n, Ld(mode).c_str(), rec);
        return 1;
    }
    Finding f;
    const std::string modeText = Ld(mode);
    // step34 stops at its first finding. Mode 8 needs a bottom mark of 4 or 5, a window inside the
    // body that does not contain the origin, a nonzero CCD level and no 2D code, and it accepts
    // only types 18, 142, 147 and 252. Modes 5 and 6 check the window orientation, m_cga and the
    // mode's own algorithm value.
    auto step34 = [&]() {
        if (mode == 8) {
            if (m_algBtmMark != 4 && m_algBtmMark != 5) return f.Set(VaFinding::PinCheckBottomMark, "E", Ld(m_algBtmMark));
            const Rect r = VaRectFromCorners(m_pinX1, m_pinY1, m_pinX2, m_pinY2);
            if (!IsRectInBody(r, m_bodySizeX, m_bodySizeY) || IsPointInRect(0, 0, r))
                return f.Set(VaFinding::CheckWindowOutsideBody, "E");
            if (m_ccdLevel == 0) return f.Set(VaFinding::CcdLevel, "E", Ld(m_ccdLevel));
            if (t >= 241 && t <= 244) return f.Set(VaFinding::PinCheckWithType, "E", modeText);
            if (m_2d.reserved != 0) return f.Set(VaFinding::PinCheckWith2DCode, "E");
            if (t == 18 || t == 142 || t == 147 || t == 252) return;
            return f.Set(VaFinding::PinCheckWithType, "E", modeText);
        }
        // The window is expected with x1 <= x2 and y1 >= y2, which matches y growing upward; the
        // reverse is only a warning.
        if (m_pinX1 > m_pinX2 || m_pinY2 > m_pinY1) return f.Set(VaFinding::PinCheckWindow, "W");
        if (m_cga != 0 && m_cga != 1) return f.Set(VaFinding::PinCheckCcga, "E", Ld(m_cga));
        if (mode == 5 && m_algBtmMark != 4 && m_algBtmMark != 5)
            return f.Set(VaFinding::PinCheckBottomMark, "E", Ld(m_algBtmMark));
        if (mode == 6) {
            // Mode 6 is accepted only for types 140, 145 and 230 to 239, and for those m_algBump
            // must be 1 or 2.
            const bool ball = t == 140 || t == 145 || (t >= 230 && t <= 239);
            if (ball && m_algBump != 1 && m_algBump != 2) return f.Set(VaFinding::PinCheckBump, "E", Ld(m_algBump));
            if (!ball) return f.Set(VaFinding::PinCheckMode, "E", modeText);
        }
    };
    // Types 10, 60, 66 and 68 may leave the window all zero when mode is 5, m_algBtmMark is 4 and
    // m_cga is 0: they skip the zero-size window error, and step34 then finds nothing, since 0 > 0
    // is false and the other values pass. Any other zero-width or zero-height window is an error.
    if (t == 0 || t == 210 || t == 215) f.Set(VaFinding::PinCheckWithType, "E", modeText);
    else if ((t == 10 || t == 60 || t == 66 || t == 68) && m_pinX1 == 0 && m_pinY1 == 0 && m_pinX2 == 0 &&
             m_pinY2 == 0 && mode == 5 && m_algBtmMark == 4 && m_cga == 0)
        step34();
    else if (m_pinX1 == m_pinX2 || m_pinY1 == m_pinY2) f.Set(VaFinding::PinCheckWindow, "E");
    else step34();
    FinishPinFinding(*this, f, n, rec);
    return 1;
}

// Runs for pin check mode 9. Each bright area is checked in turn until the first finding, and mode
// 9 with no areas is an error. Always returns 1.
int CVaPartInfo::CheckBrightCheck(const char* n, ErrRec* rec)
{
    const int32_t t = m_visionType;
    Finding f;
    const uint32_t areas = m_brightAreas ? std::min<size_t>(m_brightCheckNum, m_brightAreas->size()) : 0;
    if (t == 210 || t == 215 || (t >= 241 && t <= 245)) f.Set(VaFinding::PinCheckWithType, "E", Ld(m_pinCheckMode));
    else {
        if (m_pinCheckMode != 9 || areas) {
            for (uint32_t i = 0; i < areas && !f.made; ++i) {
                const VaBrightArea& a = (*m_brightAreas)[i];
                // Corners are normalised before the body test, so an inverted window inside the
                // body passes that test and is then reported by the last test as a warning.
                if (a.upperLeftX == a.lowerRightX || a.upperLeftY == a.lowerRightY) f.Set(VaFinding::PinCheckWindow, "E");
                else if (!IsRectInBody(VaRectFromCorners(a.upperLeftX, a.upperLeftY, a.lowerRightX, a.lowerRightY),
                                       m_bodySizeX, m_bodySizeY))
                    f.Set(VaFinding::CheckWindowOutsideBody, "W");
                else if (a.ccdLevel == 0 || a.ccdLevel == 255) f.Set(VaFinding::CcdLevel, "E", Ld(m_ccdLevel));
                else if (a.lowerRightX < a.upperLeftX || a.upperLeftY < a.lowerRightY)
                    f.Set(VaFinding::PinCheckWindow, "W");
            }
        }
        if (m_pinCheckMode == 9 && areas == 0) f.Set(VaFinding::CheckWindowOutsideBody, "E", Ld(areas));
    }
    FinishPinFinding(*this, f, n, rec);
    return 1;
}

// Runs only when m_2d.reserved is nonzero. Types 0, 210 and 215 are refused, a zero-size window is
// an error, and an inverted one (x reversed or y growing downward) is a warning.
int CVaPartInfo::CheckBottom2D(const char* n, ErrRec* rec)
{
    if (m_2d.reserved == 0) return 1;
    const int32_t t = m_visionType;
    Finding f;
    if (t == 0 || t == 210 || t == 215) f.Set(VaFinding::Bottom2DWithType, "E");
    else if (m_2d.upperLeftX == m_2d.lowerRightX || m_2d.upperLeftY == m_2d.lowerRightY)
        f.Set(VaFinding::Bottom2DWindow, "E");
    else if (m_2d.upperLeftX > m_2d.lowerRightX || m_2d.lowerRightY > m_2d.upperLeftY)
        f.Set(VaFinding::Bottom2DWindow, "W");
    // Same reporting rule as FinishPinFinding, but with an empty value.
    if (f.made) {
        SetVaError(f.code, rec);
        if (rec && rec->SubErrCode != 0) VaReportFinding(f.code, f.severity, n, "", rec);
    }
    return 1;
}

// A type outside k3DTypes is reported with its number in the value text. Each don't-inspect entry
// must name an existing element; the first one that does not is reported once and ends the check.
// Always returns 1.
int CVaPartInfo::Check3DCVisionType(const char* n, ErrRec* rec)
{
    if (std::find(k3DTypes.begin(), k3DTypes.end(), m_visionType) == k3DTypes.end()) {
        char value[48];
        std::snprintf(value, sizeof value, "Vision Type : %d", m_visionType);
        VaReportFinding(VaFinding::Coplanarity3DWithType, "E", n, value, rec);
    }
    if (m_elements && m_dontInspect) {
        const uint32_t count = std::min<size_t>(m_dontInspectNum, m_dontInspect->size());
        for (uint32_t i = 0; i < count; ++i)
            if (!FindElement(m_elements->data(), ElementRows(), (*m_dontInspect)[i], nullptr)) {
                VaReportFinding(VaFinding::DontInspectUnknownElement, "E", n, nullptr, rec, nullptr, 2);
                return 1;
            }
    }
    return 1;
}
