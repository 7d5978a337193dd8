// Getters, the merge of the exposure values and the derived values of the
// part vision data.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CVaErrorBuffer.h"
#include "CVaPartInfo.h"

namespace {

// Vision types that divide the image.
const std::vector<std::pair<int, int>> kDivisionTypes = {
    {0, 0},     {18, 19},   {70, 70},   {75, 75},   {123, 123}, {128, 128}, {132, 132}, {137, 137},
    {142, 142}, {147, 147}, {152, 153}, {157, 158}, {180, 180}, {185, 185}, {190, 190}, {210, 211},
    {215, 216}, {220, 222}, {225, 231}, {235, 236}, {240, 245}, {252, 252},
};
// Kinds whose position is the outer end of the lead.
const std::vector<int> kEndKinds = {1, 2, 5, 6, 9, 10, 15, 16, 23, 24, 33, 34};
// Types whose part size is the body size.
const std::vector<int> kBodyTypes = {132, 137, 140, 142, 143, 144, 145, 147, 148, 149, 211, 216,
                                     221, 226, 230, 231, 233, 235, 236, 238};
// Only the type 245 branch of GetPartSize uses this list. These kinds extend from the position
// inward, so the row runs from pos - L to pos on side 0.
const std::vector<int> kInwardKinds = {5, 6, 9, 10, 15, 16};

// Linear search; the lists are short.
bool In(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

// A plain substring test: a null string gives 0, and the keyword matches anywhere, including
// inside a longer word.
int HasKeyword(const char* s, const char* keyword) { return s && std::strstr(s, keyword) ? 1 : 0; }
int HasCoarseTypePinInsp(const char* s) { return HasKeyword(s, "CoarseTypePinInsp"); }
int HasFineTypePin(const char* s) { return HasKeyword(s, "FineTypePinAlign") || HasKeyword(s, "FineTypePinCheck"); }
int IsChuckBlobSequence(const char* s)
{
    return HasKeyword(s, "CoarseTypeChuckBlobCPL") || HasKeyword(s, "FineTypeLeadVT19") ||
           HasKeyword(s, "FineTypeChuckBTCPL");
}
int IsBumpSequence(const char* s)
{
    return HasKeyword(s, "CoarseTypeGenBga") || HasKeyword(s, "FineTypeBumpAlign") ||
           HasKeyword(s, "FineTypeBumpCheck");
}
int IsPinSequence(const char* s) { return HasCoarseTypePinInsp(s) || HasFineTypePin(s); }
// A null table gives 0; only the first count entries are searched.
int HasElementType(const VaElement* table, uint32_t count, int32_t type)
{
    if (!table) return 0;
    for (uint32_t i = 0; i < count; ++i)
        if (table[i].elementType == type) return 1;
    return 0;
}
// Returns 1 for -1 through 5 and for 7; for example 6 and 8 both give 0.
int IsRefusedCameraValue(int32_t v) { return (v >= -1 && v <= 5) || v == 7 ? 1 : 0; }

// Both bounds are inclusive. For example {220, 222} makes 221 divide, and {0, 0} makes type 0
// divide.
int32_t CVaPartInfo::GetImageDivisionFlag() const
{
    for (auto [lo, hi] : kDivisionTypes)
        if (m_visionType >= lo && m_visionType <= hi) return 1;
    return 0;
}

void CVaPartInfo::MergeLightingAndShutter(int32_t gl, int32_t ol, int32_t gs, int32_t os, int32_t gl2,
                                          int32_t ol2, int32_t gs2, int32_t os2, int32_t* lightingOut,
                                          int32_t* shutterOut)
{
    // The override wins when it is nonzero, then the generic value, and with both 0 the field
    // keeps its old value. For example g=3, o=0 gives 3, and g=3, o=5 gives 5.
    auto lighting = [](int32_t& field, int32_t g, int32_t o) {
        if (g != 0) field = g;
        if (o != 0) field = o;
    };
    // An override of -1 counts as unset, like 0. For example o=-1, g=400 gives 400, and o=-1, g=0
    // leaves the field unchanged.
    auto shutter = [](int32_t& field, int32_t g, int32_t o) {
        if (o != 0 && o != -1) field = o;
        else if (g != 0) field = g;
    };
    lighting(m_lighting, gl, ol);
    if (lightingOut) *lightingOut = m_lighting;
    m_status[kStLighting] = 0;
    lighting(m_lightingSecond, gl2, ol2);
    m_status[kStLightingSecond] = 0;
    shutter(m_shutterSpeed, gs, os);
    if (shutterOut) *shutterOut = m_shutterSpeed;
    m_status[kStShutterSpeed] = 0;
    shutter(m_shutterSpeedSecond, gs2, os2);
    m_status[kStShutterSpeedSecond] = 0;

    // These run after the merge because each one compares against or copies from the merged
    // m_shutterSpeed and m_lighting.
    SetSpecialLightingMode();
    if (m_2d.reserved != 0) SetBottom2DExposure();
    SetImageMode();

    // The body sizes are read as unsigned, so a negative size becomes huge and fails every size
    // limit below.
    const uint32_t x = static_cast<uint32_t>(m_bodySizeX), y = static_cast<uint32_t>(m_bodySizeY);
    switch (m_visionType) {
    // For example 279 x 100 gives class 1, while 280 x 100 gives 0.
    case 60: m_fineImageClass = x < 280 && y < 280 ? 1 : 0; break;
    // Types 18, 142 and 147 set class 2 only when their test passes; otherwise the class keeps its
    // earlier value instead of being reset to 0.
    case 18:
        if (m_template && m_template->enhancedMode == 1 && x <= 5000 && y <= 5000) m_fineImageClass = 2;
        break;
    case 142:
    case 147:
        if (x <= 5000 && y <= 5000 && m_elements) {
            for (uint32_t i = 0; i < ElementRows(); ++i) {
                const VaElement& e = (*m_elements)[i];
                // A width or length of 0 counts as not given, not as small, so only values from 1
                // to 149 qualify.
                auto small = [](int32_t v) { return v != 0 && v < 150; };
                if ((e.flagWord & 1) && (small(e.leadWidth) || small(e.leadLength))) {
                    m_fineImageClass = 2;
                    break;
                }
            }
        }
        break;
    default: m_fineImageClass = 0; break;
    }
}

void CVaPartInfo::SetImageMode()
{
    const int32_t t = m_visionType;
    auto defaultSecond = [&]() {
        if (m_shutterSpeedSecond == 0) m_shutterSpeedSecond = m_shutterSpeed;
        if (m_lightingSecond == 0) m_lightingSecond = m_lighting;
    };
    // Sets a base mode first; types 210, 215, 244 and 0 replace it below.
    if (t == 241 || t == 242) m_imageMode = 2;
    else if (t == 243 || t == 245) m_imageMode = 1;
    else m_imageMode = 0;
    // The second exposure is defaulted to the first before the comparison, so unset second values
    // give mode 3 rather than 4.
    if (t == 210 || t == 215) {
        defaultSecond();
        m_imageMode = m_shutterSpeedSecond == m_shutterSpeed && m_lightingSecond == m_lighting ? 3 : 4;
    } else if (t == 244) {
        m_imageMode = 5;
    } else if (t == 0) {
        defaultSecond();
        // Pin keywords in the sequence decide the mode before the exposure comparison. Both kinds
        // give 1, coarse only gives 5, fine only gives 2, and neither falls back to 0 or 4.
        const bool p = HasCoarseTypePinInsp(Sequence()), f = HasFineTypePin(Sequence());
        if (p && f) m_imageMode = 1;
        else if (p) m_imageMode = 5;
        else if (f) m_imageMode = 2;
        else m_imageMode = m_shutterSpeedSecond == m_shutterSpeed && m_lightingSecond == m_lighting ? 0 : 4;
    }
}

void CVaPartInfo::SetSpecialLightingMode()
{
    // A zero exposure time or pattern takes the main shutter or lighting value first, so d below
    // compares only values that were actually set.
    if (m_exposureTime == 0) m_exposureTime = m_shutterSpeed;
    if (m_lightingPattern == 0) m_lightingPattern = m_lighting;
    int d = 0;
    // d is 1 only when special lighting is on and its exposure or pattern differs from the main
    // one.
    if (m_useSpecialLighting != 0) d = m_exposureTime != m_shutterSpeed || m_lightingPattern != m_lighting ? 1 : 0;
    else {
        m_exposureTime = m_shutterSpeed;
        m_lightingPattern = m_lighting;
    }
    switch (m_pinCheckMode) {
    case 5:
    case 6:
    case 9:
        if (d) m_specialLightingMode = 2;
        else if (m_visionType == 60 || m_visionType == 66 || m_visionType == 68) m_specialLightingMode = 0;
        else {
            m_specialLightingMode = 1;
            // Low main lighting values with special lighting on force mode 2 and fixed exposure
            // and pattern values, even when d was 0.
            const bool low = (m_lighting >= 0 && m_lighting <= 7) || (m_lighting >= 256 && m_lighting <= 262);
            if (low && m_useSpecialLighting != 0) {
                m_specialLightingMode = 2;
                m_exposureTime = 30000;
                m_lightingPattern = 15;
            }
        }
        break;
    case 8: m_specialLightingMode = d ? 4 : 3; break;
    // Any other pin check mode discards the special values and mirrors the main exposure.
    default:
        m_exposureTime = m_shutterSpeed;
        m_lightingPattern = m_lighting;
        m_specialLightingMode = 0;
        break;
    }
}

void CVaPartInfo::SetBottom2DExposure()
{
    // A reserved value of 0 means no 2D area and nothing is touched. Afterwards it is 1 when the
    // 2D exposure equals the main one and 2 when it differs.
    if (m_2d.reserved == 0) return;
    if (m_2d.shutterSpeed == 0) m_2d.shutterSpeed = m_shutterSpeed;
    if (m_2d.lightingPattern == 0) m_2d.lightingPattern = m_lighting;
    m_2d.reserved = m_2d.shutterSpeed == m_shutterSpeed && m_2d.lightingPattern == m_lighting ? 1 : 2;
}

// Computes a part extent from the element rows or models, depending on the vision type, and stores
// it in m_partSizeX and m_partSizeY. Each output is then raised to at least the body size, and the
// result is traced.
void CVaPartInfo::GetPartSize(uint32_t* outX, uint32_t* outY)
{
    const int32_t t = m_visionType;
    const int32_t X = m_bodySizeX, Y = m_bodySizeY;
    const uint32_t n = ElementRows();
    const VaElement* el = m_elements ? m_elements->data() : nullptr;
    // For types 240 and the default branch the bounds start at 0, so the origin always lies inside
    // the extent.
    int64_t xmax = 0, xmin = 0, ymax = 0, ymin = 0;
    auto widen = [&](int64_t lx, int64_t hx, int64_t ly, int64_t hy) {
        xmax = std::max(xmax, hx);
        xmin = std::min(xmin, lx);
        ymax = std::max(ymax, hy);
        ymin = std::min(ymin, ly);
    };
    auto halfBody = [&]() {
        xmax = std::max<int64_t>(xmax, X / 2);
        xmin = std::min<int64_t>(xmin, -(X / 2));
        ymax = std::max<int64_t>(ymax, Y / 2);
        ymin = std::min<int64_t>(ymin, -(Y / 2));
    };
    auto store = [&](int64_t sx, int64_t sy) {
        m_partSizeX = static_cast<uint32_t>(sx);
        m_partSizeY = static_cast<uint32_t>(sy);
    };

    if (t == 245) {
        // Type 245 starts from the half body on all four sides and only widens from there.
        xmax = X / 2, xmin = -(X / 2), ymax = Y / 2, ymin = -(Y / 2);
        for (uint32_t i = 0; i < n; ++i) {
            const VaElement& e = el[i];
            const int64_t W = e.leadWidth, L = e.leadLength ? e.leadLength : e.leadWidth;
            // h is half the row span. For example 5 leads at pitch 100 and width 40 give 2 * 100 +
            // 20 = 220.
            const int64_t h = static_cast<int64_t>((e.leadCount - 1) * 0.5 * e.leadPitch + 0.5 * W);
            const bool inward = In(kInwardKinds, e.kindCode);
            // A following row flagged 128 is paired with this one and extends it along the lead
            // direction by (count - 1) * pitch. That row is then skipped by the ++i below.
            const bool pair = i + 1 < n && el[i + 1].flagWord == 128;
            const int64_t R = pair ? static_cast<int64_t>(el[i + 1].leadCount - 1) * el[i + 1].leadPitch : 0;
            const int64_t x = e.posX, y = e.posY;
            switch (e.sideAngle) {
            case 0: inward ? widen(x - L, x + R, y - h, y + h) : widen(x, x + L + R, y - h, y + h); break;
            case 180000: inward ? widen(x - R, x + L, y - h, y + h) : widen(x - R - L, x, y - h, y + h); break;
            // A pair on these sides spans X - h .. X + h, as a single row does.
            case 90000: inward ? widen(x - h, x + h, y - L, y + R) : widen(x - h, x + h, y, y + R + L); break;
            case 270000: inward ? widen(x - h, x + h, y - R, y + L) : widen(x - h, x + h, y - R - L, y); break;
            default: break;
            }
            if (pair) ++i;
        }
        // The size is symmetric about the origin, twice the larger magnitude. For example xmax 300
        // and xmin -500 give 1000.
        store(2 * std::max(std::llabs(xmax), std::llabs(xmin)), 2 * std::max(std::llabs(ymax), std::llabs(ymin)));
    } else if (In(kBodyTypes, t) || (n == 0 && t != 240)) {
        store(static_cast<uint32_t>(X), static_cast<uint32_t>(Y));
    } else if (t == 240) {
        for (uint32_t i = 0; i < n; ++i) {
            const VaElement& e = el[i];
            const int64_t x = e.posX, y = e.posY, L = e.leadLength;
            // S is the full row span, lead centre to lead centre plus one lead width.
            const int64_t S = static_cast<int64_t>(e.leadCount - 1) * e.leadPitch + e.leadWidth;
            const bool end = In(kEndKinds, e.kindCode);
            switch (e.sideAngle) {
            case 0:
                if (end) widen(0, x, -S / 2, S / 2);
                else {
                    xmax = std::max(xmax, x + L);
                    xmin = 0, ymax = S / 2, ymin = -S / 2;
                }
                break;
            case 180000:
                if (end) {
                    if (xmin < x) xmin = -x;
                    xmax = std::max<int64_t>(xmax, 0);
                    ymax = std::max(ymax, S / 2), ymin = std::min(ymin, -S / 2);
                } else {
                    xmin = std::min(xmin, x - L);
                    xmax = std::max<int64_t>(xmax, 0);
                    ymax = std::max(ymax, S / 2), ymin = std::min(ymin, -S / 2);
                }
                break;
            case 90000:
                ymax = std::max(ymax, end ? y : y + L);
                ymin = std::min<int64_t>(ymin, 0);
                xmax = std::max(xmax, S / 2), xmin = std::min(xmin, -S / 2);
                break;
            case 270000:
                if (end) {
                    if (ymin < -y) ymin = -y;
                } else if (ymin < y - L) {
                    ymin = y - L;
                }
                ymax = std::max<int64_t>(ymax, 0);
                xmax = std::max(xmax, S / 2), xmin = std::min(xmin, -S / 2);
                break;
            default: break;
            }
        }
        // If the elements left every bound at 0, the first model seeds the bounds instead of
        // widening out from the origin.
        auto allZero = [&]() { return xmax == 0 && xmin == 0 && ymax == 0 && ymin == 0; };
        auto point = [&](int64_t px, int64_t py) { widen(px, px, py, py); };
        if (m_lModels) {
            if (allZero() && !m_lModels->empty()) {
                const VaLModel& f = m_lModels->front();
                xmax = xmin = f.cornerX;
                ymax = ymin = f.cornerY;
            }
            // Each model loop stops at the smaller of the stored count and the vector size.
            for (uint32_t i = 0; i < std::min<size_t>(m_modelNum[kL], m_lModels->size()); ++i) {
                const VaLModel& m = (*m_lModels)[i];
                point(m.topX, m.topY), point(m.cornerX, m.cornerY), point(m.bottomX, m.bottomY);
            }
        }
        if (m_rectModels) {
            if (allZero() && !m_rectModels->empty()) {
                const VaRectModel& f = m_rectModels->front();
                xmax = f.x + f.width, xmin = f.x, ymax = f.y, ymin = f.y - f.height;
            }
            for (uint32_t i = 0; i < std::min<size_t>(m_modelNum[kRect], m_rectModels->size()); ++i) {
                const VaRectModel& m = (*m_rectModels)[i];
                widen(m.x, int64_t{m.x} + m.width, int64_t{m.y} - m.height, m.y);
            }
        }
        if (m_polyPoints)
            for (uint32_t i = 0; i < std::min<size_t>(m_modelNum[kPolyPoint], m_polyPoints->size()); ++i)
                point((*m_polyPoints)[i].x, (*m_polyPoints)[i].y);
        if (m_arcModels)
            for (uint32_t i = 0; i < std::min<size_t>(m_modelNum[kArc], m_arcModels->size()); ++i)
                point((*m_arcModels)[i].centerX, (*m_arcModels)[i].centerY);
        if (m_bumpModels)
            for (uint32_t i = 0; i < std::min<size_t>(m_modelNum[kBump], m_bumpModels->size()); ++i) {
                const VaBumpModel& b = (*m_bumpModels)[i];
                // Half the bump grid span, plus half a radius on each side. For example 4 bumps at
                // pitch 50 give 75, and radius 20 adds 10.
                const int64_t hx = static_cast<uint32_t>((b.countX - 1) * b.pitchX) / 2u;
                const int64_t hy = static_cast<uint32_t>((b.countY - 1) * b.pitchY) / 2u;
                widen(b.xPos - hx - b.radiusX / 2, b.xPos + hx + b.radiusX / 2, b.yPos - hy - b.radiusY / 2,
                      b.yPos + hy + b.radiusY / 2);
            }
        halfBody();
        // The extent is the sum of both magnitudes, so it need not be symmetric.
        store(std::llabs(xmax) + std::llabs(xmin), std::llabs(ymax) + std::llabs(ymin));
    } else {
        for (uint32_t i = 0; i < n; ++i) {
            const VaElement& e = el[i];
            // For end kinds the position already marks the outer end, so no length is added.
            const int64_t x = e.posX, y = e.posY, L = In(kEndKinds, e.kindCode) ? 0 : e.leadLength;
            switch (e.sideAngle) {
            case 0: xmax = std::max(xmax, x + L); break;
            case 180000: xmin = std::min(xmin, x - L); break;
            case 90000: ymax = std::max(ymax, y + L); break;
            case 270000: ymin = std::min(ymin, y - L); break;
            // Rows at any other angle are skipped, including the half-body widening below.
            default: continue;
            }
            // The other three bounds reach at least the half body.
            const int64_t keepXmax = xmax, keepXmin = xmin, keepYmax = ymax, keepYmin = ymin;
            halfBody();
            if (e.sideAngle == 0) xmax = keepXmax;
            if (e.sideAngle == 180000) xmin = keepXmin;
            if (e.sideAngle == 90000) ymax = keepYmax;
            if (e.sideAngle == 270000) ymin = keepYmin;
        }
        int64_t sx = std::llabs(xmax) + std::llabs(xmin), sy = std::llabs(ymax) + std::llabs(ymin);
        if (t == 73 || t == 181) {
            // Types 73 and 181 scale both sizes down by the square root of 2. For example 1414
            // becomes 999 after truncation.
            sx = static_cast<int64_t>(static_cast<double>(sx) / std::sqrt(2.0));
            sy = static_cast<int64_t>(static_cast<double>(sy) / std::sqrt(2.0));
        }
        store(sx, sy);
    }
    // The stored part size keeps the computed value, while the outputs are raised to the body
    // size. A null output pointer is skipped and traced as 0.
    const uint32_t bx = static_cast<uint32_t>(X), by = static_cast<uint32_t>(Y);
    if (outX) *outX = std::max(m_partSizeX, bx);
    if (outY) *outY = std::max(m_partSizeY, by);
    char trace[96];
    std::snprintf(trace, sizeof trace, "PartSizeX: %d , PartSizeY: %d \n", outX ? static_cast<int32_t>(*outX) : 0,
                  outY ? static_cast<int32_t>(*outY) : 0);
    ReturnTrue(trace);
}
