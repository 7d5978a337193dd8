// The die vision data: pool, generic pass, override pass, merge and checks.
#include "CVaDieInfo.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "CVaDRamAlloc.h"
#include "CVaErrorBuffer.h"
#include "JobAccess.h"
#include "VaBodyRows.h"
#include "VaArchiveDieTvr.h"
#include "VaObjectRead.h"
#include "VaRuleChecks.h"

namespace {

using D = CVaDieInfo;
using B = BVaArchiveDieInfo;
using Row = VaItemReadRow<B, D>;
using Body = VaBodyRows<B, D>;
// Rows carrying this in place of a D::kSt index name no m_status slot, unlike the kGenericLighting
// rows.
constexpr int kNoStatus = VA_NO_STATUS;

// clang-format off
const Row kReserved {&B::GetNoCount, &D::m_reserved, kNoStatus, 0x10010041, false, 0};
// Both offsets report the same code on failure, so the code alone does not tell X from Y.
const Row kOffsets[] = {
    {&B::GetVisionOffsetX, &D::m_visionOffsetX, kNoStatus, 0x10010061, false, 0},
    {&B::GetVisionOffsetY, &D::m_visionOffsetY, kNoStatus, 0x10010061, false, 0},
};
// Read in order; the first failure ends the sequence.
const Row kPinCheck[] = {
    {&B::GetBadMarkReadLevel, &D::m_ccdLevel,      kNoStatus, 0x100500A1, false, 0},
    {&B::GetBadMarkPosX,      &D::m_pinCheckPosX,  kNoStatus, 0x10060048, false, 0},
    {&B::GetBadMarkPosY,      &D::m_pinCheckPosY,  kNoStatus, 0x10060049, false, 0},
    {&B::GetBadMarkScanAreaX, &D::m_pinCheckAreaX, kNoStatus, 0x1006004A, false, 0},
    {&B::GetBadMarkScanAreaY, &D::m_pinCheckAreaY, kNoStatus, 0x1006004B, false, 0},
    {&B::GetBadMarkColor,     &D::m_pinCheckColor, kNoStatus, 0x1006004C, false, 0},
};
// ReadPinCheckData indexes this in step with kPinCheck, so both arrays must keep the same length
// and order.
const char* const kPinCheckTraces[] = {"CCD Level: %ld \n", "lPinCheckPosX: %ld \n", "lPinCheckPosY: %ld \n",
                                       "lPinCheckAreaX: %ld \n", "lPinCheckAreaY: %ld \n", "dwPinCheckColor: %ld \n"};
// Read in both passes; a value of 1 together with vision type 18 makes that pass read acquisition
// positions.
const Row kPartialFlag {&B::GetImagePartialFlag, &D::m_imagePartialFlag, kNoStatus, 0x10010063, false, 0};
// The generic lighting and shutter: 0 on failure, status 1 or 2.
const Row kGenericLighting[] = {
    {&B::GetSelectTopViewLightingColor,   &D::m_genericColour,  D::kStLightingColor,   0, true, 0},
    {&B::GetSelectTopViewLightingPattern, &D::m_genericPattern, D::kStLightingPattern, 0, true, 0},
    {&B::GetSelectShutterSpeed,           &D::m_genericShutter, D::kStShutterSpeed,    0, true, 0},
};
// clang-format on

bool IsModelType(int32_t t) { return t >= 240 && t <= 242; }

// Formats one value into a 128-byte buffer; snprintf truncates any longer text rather than
// overrunning it.
void Trace(const char* format, long value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    ReturnTrue(text);
}

}  // namespace

// The constructor applies this after both passes, and a true answer sets m_elementNum to 0 and
// drops the element table.
bool VaDieForgetsElements(int32_t t)
{
    switch (t) {
    case 10: case 11: case 12: case 13: case 16: case 18: case 30: case 60: case 61: case 62: case 63: case 64:
    case 65: case 66: case 71: case 80: case 249: case 251: case 253: return true;
    default: return false;
    }
}

// The order is fixed: pool, generic pass, override pass, element reset, merge, then rules. The
// override reads on top of the generic values, so a field it cannot read keeps the generic one.
// Outputs are copied after each pass, so the second copy carries any acquisition positions the
// override read.
CVaDieInfo::CVaDieInfo(int32_t job, const char* shapeName, const char* key, int32_t* shutterOut,
                       int32_t* colourOut, int32_t* patternOut, int32_t pinCheckFlag, int32_t* partialOut,
                       int32_t* countOut, int32_t* first, int32_t* second, ErrRec* rec, int* ok)
{
    // Every status stays VA_NOT_READ until a row or getter sets it.
    for (int16_t& s : m_status) s = VA_NOT_READ;
    m_pinCheckFlag = pinCheckFlag;
    // Copying at most sizeof m_name - 1 leaves the zeroed last byte in place, so a name of 128 or
    // more characters is cut to 127 and stays terminated.
    if (shapeName) std::strncpy(m_name, shapeName, sizeof m_name - 1);

    m_pcAlloc = CVaDRamAlloc::GetInstance();
    if (!m_pcAlloc || !m_pcAlloc->CreatePool(rec)) {
        SetVaError(VA_CODE_POOL_FAILED, rec);
        // Nothing was read: the caller's preset flag must not stand.
        if (ok) *ok = 0;
        return;
    }

    {
        // The generic reader lives only in this block, so it is closed before the override reader
        // opens.
        int opened = 0;
        CVaArchiveDieInfo generic(m_name, job, rec, &opened);
        if (!opened) {
            SetVaError(0x10010040, rec);
            if (ok) *ok = 0;
            return;
        }
        ReadGeneric(generic, rec);
    }
    CopyPositionsOut(partialOut, countOut, first, second);
    {
        int opened = 0;
        CVaArchiveDieInfoOverride over(m_name, job, key, rec, &opened);
        // A missing override only records the error; construction goes on with the generic values.
        if (!opened || !over.BlockFound()) SetVaError(0x10010040, rec);
        else ReadOverride(over, rec);
    }
    CopyPositionsOut(partialOut, countOut, first, second);

    Trace("Original VisionType: %ld \n", m_visionType);
    if (VaDieForgetsElements(m_visionType)) {
        m_elementNum = 0;
        m_elements.reset();
    }
    // With solder-paste checking off the lead brightness bounds are zeroed, including when no
    // override pass ran.
    if (m_solderPasteCheck == 0) m_leadBrightnessMax = m_leadBrightnessMin = 0;
    Merge(shutterOut, colourOut, patternOut);
    char text[160];
    std::snprintf(text, sizeof text, "New VisionType: %ld, LightingColor: %ld, LightingPattern: %ld, ShutterSp: %ld  \n",
                  static_cast<long>(m_visionType), static_cast<long>(m_lightingColor),
                  static_cast<long>(m_lightingPattern), static_cast<long>(m_shutterSpeed));
    ReturnTrue(text);
    // ok is set before Check, so a rule finding does not change it.
    if (ok) *ok = 1;
    if (!IsIgnoreVADataCheck()) Check(rec);
}

// Asks the singleton again and deletes the pool whenever an instance exists, whether or not
// CreatePool succeeded.
CVaDieInfo::~CVaDieInfo()
{
    ReturnTrue("m_pcAlloc->DeletePool Start\n");
    int flag = 0;
    m_pcAlloc = CVaDRamAlloc::GetInstance();
    if (m_pcAlloc) m_pcAlloc->DeletePool(&flag);
}

// A count of 10 with an 8-entry table gives 8; with no table the answer is 0.
uint32_t CVaDieInfo::ElementRows() const
{
    if (!m_elements) return 0;
    return m_elementNum < m_elements->size() ? m_elementNum : static_cast<uint32_t>(m_elements->size());
}

void CVaDieInfo::ReadGeneric(B& r, ErrRec* rec)
{
    // Tolerances start at 0 so that a non-model type, which skips kModelTolerances, carries no
    // earlier values.
    m_modelSizeTolX = m_modelSizeTolY = 0;
    VaReadRow(*this, r, kReserved, true, rec);
    if (!r.GetVisionType(&m_visionType, VaScratch())) {
        m_status[kStVisionType] = 1;
        SetVaError(0x10010042, rec);
    } else {
        m_status[kStVisionType] = 0;
    }
    VaReadRows(*this, r, kOffsets, true, rec);
    VaReadRows(*this, r, Body::kPolarAndSegments, true, rec);
    // On failure the count becomes 0 and its status stays VA_NOT_READ, so this pass reads no
    // element table.
    if (r.GetElementNum(&m_elementNum, VaScratch())) {
        m_status[kStElementNum] = 0;
    } else {
        m_elementNum = 0;
        SetVaError(0x10010045, rec);
    }
    VaReadRows(*this, r, Body::kBody, true, rec);
    // Model types 240 to 242 read tolerances, elements and model tables here; once the element
    // table exists, the later element read in this pass is skipped.
    if (IsModelType(m_visionType)) {
        VaReadRows(*this, r, Body::kModelTolerances, true, rec);
        if (m_elementNum) ReadElementTable(r, rec);
        ReadModelTables(r, rec);
    }
    // When the reader has no template line count, ReadTemplate calls ClearModelData, which
    // discards the model tables and tolerances read just above.
    ReadTemplate(r, false, rec);
    if (!r.GetLeadCheckArea(VaScratch())) SetVaError(0x1001005E, rec);
    if (!r.GetLeadPitchLimit(VaScratch())) SetVaError(0x1001005F, rec);
    // Kept so that ReadOverride can seed the override reader with the generic lead check area and
    // pitch limit.
    m_leadCheckArea = r.m_leadCheckArea;
    m_leadPitchLimit = r.m_leadPitchLimit;
    if (m_elementNum && !m_elements) ReadElementTable(r, rec);
    if (m_pinCheckFlag == 1) ReadPinCheckData(r, rec);
    VaReadRow(*this, r, kPartialFlag, true, rec);
    if (m_imagePartialFlag == 1 && m_visionType == 18) ReadAcqPositions(r, false, rec);
    // These fill m_genericColour, m_genericPattern and m_genericShutter, which Merge falls back
    // on.
    VaReadRows(*this, r, kGenericLighting, true, rec);
}

void CVaDieInfo::ReadOverride(B& r, ErrRec* rec)
{
    // Absent override lighting becomes 0 and an absent shutter becomes -1, the values Merge treats
    // as not given.
    if (!r.GetSelectTopViewLightingColor(&m_overrideColour, VaScratch())) m_overrideColour = 0;
    if (!r.GetSelectTopViewLightingPattern(&m_overridePattern, VaScratch())) m_overridePattern = 0;
    if (!r.GetSelectShutterSpeed(&m_overrideShutter, VaScratch())) m_overrideShutter = -1;
    r.m_leadCheckArea = m_leadCheckArea;
    r.m_leadPitchLimit = m_leadPitchLimit;

    VaReadRow(*this, r, kReserved, false, rec);
    // On failure the generic vision type and its status stand.
    if (r.GetVisionType(&m_visionType, VaScratch())) m_status[kStVisionType] = 0;
    else SetVaError(0x10010042, rec);
    VaReadRows(*this, r, kOffsets, false, rec);
    VaReadRows(*this, r, Body::kPolarAndSegments, false, rec);
    uint32_t count = 0;
    // A new count drops the generic table so no entries sized for the old count survive; only
    // model types read it again below.
    if (r.GetElementNum(&count, VaScratch())) {
        m_elementNum = count;
        m_status[kStElementNum] = 0;
        m_elements.reset();
    } else {
        SetVaError(0x10010045, rec);
    }
    VaReadRows(*this, r, Body::kBody, false, rec);
    if (m_solderPasteCheck == 0) m_leadBrightnessMax = m_leadBrightnessMin = 0;
    // Here the template is read before the model tables, so a template-less override clears the
    // models, and only model types then read them again.
    ReadTemplate(r, true, rec);
    if (!r.GetLeadCheckArea(VaScratch())) SetVaError(0x1001005E, rec);
    if (!r.GetLeadPitchLimit(VaScratch())) SetVaError(0x1001005F, rec);
    if (m_pinCheckFlag == 1) ReadPinCheckData(r, rec);
    VaReadRow(*this, r, kPartialFlag, false, rec);
    if (m_imagePartialFlag == 1 && m_visionType == 18) ReadAcqPositions(r, true, rec);
    if (IsModelType(m_visionType)) {
        m_pcAlloc = CVaDRamAlloc::GetInstance();
        VaReadRows(*this, r, Body::kModelTolerances, false, rec);
        if (m_elementNum && !m_elements) ReadElementTable(r, rec);
        ReadModelTables(r, rec);
    }
}

// Replaces any table with m_elementNum value-initialized entries for GetLeadGroups to fill; a
// failed fill keeps those entries and records 0x1001005D.
void CVaDieInfo::ReadElementTable(B& r, ErrRec* rec)
{
    m_elements.emplace(m_elementNum);
    if (!r.GetLeadGroups(m_elements->data(), m_elementNum, VaScratch())) SetVaError(0x1001005D, rec);
}

void CVaDieInfo::ReadModelTables(B& r, ErrRec* rec)
{
    if (!r.GetModelNum(VaScratch())) SetVaError(0x10010053, rec);
    // For each kind, a failed count read becomes 0 with its count code, the old table is always
    // dropped, and a table is read only for a nonzero count.
    auto table = [&](auto& slot, uint32_t& count, int (B::*num)(uint32_t*, ErrRec*), uint32_t countCode,
                     uint32_t tableCode, int kind, VaPolyModel* polys, uint32_t polyCount) {
        uint32_t n = 0;
        if (!(r.*num)(&n, VaScratch())) {
            n = 0;
            SetVaError(countCode, rec);
        }
        count = n;
        slot.reset();
        if (n == 0) return;
        slot.emplace(n);
        if (!r.GetModels(kind, slot->data(), n, polys, polyCount, VaScratch())) SetVaError(tableCode, rec);
    };
    table(m_lModels, m_modelNum[0], &B::GetLModelNum, 0x10010053, 0x10010058, VA_LIST_LEL, nullptr, 0);
    table(m_rectModels, m_modelNum[1], &B::GetRectModelNum, 0x10010054, 0x10010059, VA_LIST_SQUARE, nullptr, 0);
    table(m_polyModels, m_modelNum[2], &B::GetPolyModelNum, 0x10010055, 0x1001005A, VA_LIST_POLYPOS, nullptr, 0);
    VaPolyModel* polys = m_polyModels ? m_polyModels->data() : nullptr;
    const uint32_t polyCount = m_polyModels ? static_cast<uint32_t>(m_polyModels->size()) : 0;
    // Poly points must follow poly models, since GetModels receives the poly model array and its
    // size for this kind.
    table(m_polyPoints, m_modelNum[3], &B::GetPolyPointNum, 0x10010055, 0x1001005A, VA_LIST_POLYPOINT, polys,
          polyCount);
    table(m_arcModels, m_modelNum[4], &B::GetArcModelNum, 0x10010056, 0x1001005B, VA_LIST_ARC, nullptr, 0);
    table(m_bumpModels, m_modelNum[5], &B::GetBumpModelNum, 0x10010057, 0x1001005C, VA_LIST_BUMP, nullptr, 0);
    // Gives each polygon the index of its first point as a running sum; point counts 3, 4 and 2
    // give first points 0, 3 and 7.
    if (m_polyModels) {
        int32_t firstPoint = 0;
        for (VaPolyModel& p : *m_polyModels) {
            p.firstPoint = firstPoint;
            firstPoint += p.pointCount;
        }
    }
}

void CVaDieInfo::ClearModelData()
{
    m_modelSizeTolX = m_modelSizeTolY = 0;
    for (uint32_t& n : m_modelNum) n = 0;
    m_lModels.reset();
    m_rectModels.reset();
    m_polyModels.reset();
    m_polyPoints.reset();
    m_arcModels.reset();
    m_bumpModels.reset();
}

void CVaDieInfo::ReadTemplate(B& r, bool override, ErrRec*)
{
    // Without a template line count, model data are cleared in both passes, while the template and
    // its align count are dropped only in the generic pass.
    if (!r.GetTemplateLineNum(VaScratch())) {
        ClearModelData();
        if (!override) {
            m_template.reset();
            m_templatePosLineNum = 0;
        }
        return;
    }
    uint32_t header = 0, align = 0, inspect = 0;
    r.GetHeaderLineNum(&header, VaScratch());
    r.GetPosLineNum(&align, VaScratch());
    r.GetChkLineNum(&inspect, VaScratch());
    // The generic pass always starts a fresh template; an override reuses the generic one when it
    // exists.
    if (!override || !m_template) {
        m_template = std::make_unique<VaTemplateData>();
        if (!override) m_templatePosLineNum = 0;
    }
    // An override without template lines keeps the generic template.
    if (override && header == 0 && align == 0 && inspect == 0) return;
    // In an override a zero count keeps the generic lines of that kind; with align 0 and inspect 5
    // the align lines and m_templatePosLineNum stay and only the inspect lines are replaced.
    if (align || !override) {
        m_templatePosLineNum = align;
        m_template->alignLines.assign(align, VaTemplateLine{});
    }
    if (inspect || !override) m_template->inspectLines.assign(inspect, VaTemplateLine{});
    r.GetDieTemplateLines(m_template.get(), header, align, inspect, VaScratch());
}

void CVaDieInfo::ReadPinCheckData(B& r, ErrRec* rec)
{
    for (size_t i = 0; i < std::size(kPinCheck); ++i) {
        // The first failing row ends the read, so the later fields keep their values and are not
        // traced.
        if (!VaReadRow(*this, r, kPinCheck[i], false, rec)) return;
        Trace(kPinCheckTraces[i], this->*kPinCheck[i].field);
    }
}

void CVaDieInfo::ReadAcqPositions(B& r, bool override, ErrRec* rec)
{
    uint32_t count = 0;
    // A local ErrRec lets the failure be graded: status 2 when the getter set an error code, 1
    // otherwise.
    ErrRec io;
    if (!r.GetImageAcqPosInfoNum(&count, &io)) {
        SetVaError(0x10010064, rec);
        // A failing override keeps the generic count, positions and status.
        if (!override) {
            m_acqPosCount = 0;
            m_status[kStAcqPosCount] = io.ErrCode ? 2 : 1;
        }
        return;
    }
    m_acqPosCount = count;
    m_status[kStAcqPosCount] = 0;
    // Replaces any earlier table and initializes each record first; a count of 0 skips the getter.
    m_acqPositions.emplace(count);
    for (VaAcqPos& p : *m_acqPositions) InitAcqPosRecord(&p);
    if (count && !r.GetImageAcqPosInfo(m_acqPositions->data(), count, VaScratch())) SetVaError(0x10010064, rec);
    // Only the first five positions are kept for output and the rest are zero; with count 2, slots
    // 0 and 1 get x and y and slots 2 to 4 get 0.
    for (int i = 0; i < kPositionsOut; ++i) {
        const bool held = static_cast<uint32_t>(i) < count;
        m_acqFirst[i] = held ? (*m_acqPositions)[i].x : 0;
        m_acqSecond[i] = held ? (*m_acqPositions)[i].y : 0;
    }
}

void CVaDieInfo::CopyPositionsOut(int32_t* partialOut, int32_t* countOut, int32_t* first, int32_t* second) const
{
    if (partialOut) *partialOut = m_imagePartialFlag;
    // The caller's arrays must hold kPositionsOut entries; a count of 7 reports 5 and copies 5.
    const uint32_t n = m_acqPosCount < kPositionsOut ? m_acqPosCount : kPositionsOut;
    if (countOut) *countOut = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
        if (first) first[i] = m_acqFirst[i];
        if (second) second[i] = m_acqSecond[i];
    }
}

void CVaDieInfo::Merge(int32_t* shutterOut, int32_t* colourOut, int32_t* patternOut)
{
    // A nonzero override wins, then a nonzero generic value, and otherwise the fallback is 1 for
    // colour and 0 for pattern.
    m_lightingColor = m_overrideColour ? m_overrideColour : (m_genericColour ? m_genericColour : 1);
    m_lightingPattern = m_overridePattern ? m_overridePattern : (m_genericPattern ? m_genericPattern : 0);
    // An override shutter of -1 means absent, and a resulting 0 becomes 18000, so generic 0 with
    // no override gives 18000.
    m_shutterSpeed = m_overrideShutter == -1 ? m_genericShutter : m_overrideShutter;
    if (m_shutterSpeed == 0) m_shutterSpeed = 18000;
    if (shutterOut) *shutterOut = m_shutterSpeed;
    if (colourOut) *colourOut = m_lightingColor;
    if (patternOut) *patternOut = m_lightingPattern;
    // The merged values count as read even when neither pass supplied them.
    m_status[kStShutterSpeed] = m_status[kStLightingColor] = m_status[kStLightingPattern] = 0;
    // Types 241 and 242 give mode 2, types 243 and 245 give 1, and all others give 0.
    m_imageMode = (m_visionType == 241 || m_visionType == 242) ? 2
                  : (m_visionType == 243 || m_visionType == 245) ? 1
                                                                  : 0;
}

void CVaDieInfo::Check(ErrRec* rec)
{
    // Type 253 skips every rule and the pin-check test.
    if (m_visionType == 253) return;
    VaRunRule(VaRule::DieVisionType, static_cast<uint32_t>(m_visionType), m_status[kStVisionType], 0, 0, m_name,
              rec);
    VaRunRule(VaRule::DieShutterSpeed, static_cast<uint32_t>(m_shutterSpeed), m_status[kStShutterSpeed], 0, 0,
              m_name, rec);
    if (m_visionType == 18)
        VaRunRule(VaRule::DieImageData, m_templatePosLineNum, 0, m_visionType, 0, m_name, rec);
    if (m_pinCheckFlag != 1) return;
    // Both boxes are centred on the body origin. A body of 1000 by 800 gives half sizes 500 and
    // 400, so a pin check at X 450 with width 200 reaches 550 and is reported; any zero-width or
    // zero-height area is reported as well.
    const double hx = m_bodySizeX / 2.0, hy = m_bodySizeY / 2.0;
    const double ax = m_pinCheckAreaX / 2.0, ay = m_pinCheckAreaY / 2.0;
    const bool inside = m_pinCheckAreaX != 0 && m_pinCheckAreaY != 0 && m_pinCheckPosX - ax >= -hx &&
                        m_pinCheckPosY - ay >= -hy && m_pinCheckPosX + ax <= hx && m_pinCheckPosY + ay <= hy;
    if (!inside) VaReportFinding(VaFinding::DiePinCheckOutsideBody, "E", m_name, "", rec);
}
