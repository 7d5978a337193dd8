// The two entries of the part-data creation: load a shape by name, and
// convert and check a shape already read.
#include <cstdio>

#include "CVaConvert.h"
#include "CVaDRamAlloc.h"
#include "CVaErrorBuffer.h"
#include "CVaPartInfo.h"
#include "JobAccess.h"

namespace {

// Vision types that forget their elements before the conversion.
bool ForgetsElements(int32_t t)
{
    // Only the vision types listed here return true; both entry points below then drop the element
    // count and table before the conversion table runs.
    switch (t) {
    case 10: case 11: case 12: case 13: case 16: case 18: case 30: case 60: case 61: case 62: case 63:
    case 64: case 65: case 66: case 68: case 71: case 80: case 81: case 249: case 251: return true;
    default: return false;
    }
}

}  // namespace

// Returns every loaded table, count, size and mode to zero or empty so that a reused object keeps
// nothing from the shape read before it.
void CVaPartInfo::ResetForLoad()
{
    m_2d = Va2DCodeArea{};
    m_tablesBuilt = 0;
    for (uint32_t& n : m_modelNum) n = 0;
    m_elementNum = 0;
    m_elements.reset();
    m_lModels.reset();
    m_rectModels.reset();
    m_polyModels.reset();
    m_polyPoints.reset();
    m_arcModels.reset();
    m_bumpModels.reset();
    m_template.reset();
    m_bodyImage.reset();
    m_specialLeadNum = m_specialElementNum = 0;
    m_specialLeads.reset();
    m_specialElements.reset();
    m_partSizeX = m_partSizeY = 0;
    m_imageMode = m_fineImageClass = m_specialLightingMode = 0;
    m_templatePosLineNum = 0;
    m_pinCheckMode = m_ccdLevel = m_pinX1 = m_pinY1 = m_pinX2 = m_pinY2 = 0;
    m_algBtmMark = m_algBump = m_alg = m_cga = 0;
    m_useSpecialLighting = m_exposureTime = m_lightingPattern = 0;
    m_shutterSpeedSecond = m_lightingSecond = 0;
    m_copla.clear();
    m_3dShutterSpeed = m_3dTolerance = m_3dCheckPoint = m_3dCheckArea = 0;
    m_dontInspectNum = 0;
    m_dontInspect.reset();
    m_3dTiltTolerance = 0;
    // Each status slot starts at 2; MergeLightingAndShutter later sets the lighting and shutter
    // slots to 0 once their values are merged.
    for (int16_t& s : m_status) s = 2;
}

// Always returns this; the outcome goes to *result: 0 when the pool, the generic read or the
// override read fails, otherwise the result of CheckByVisionType, or 1 when the data check is
// ignored.
CVaPartInfo* CVaPartInfo::LoadPartShape(int32_t job, const char* shape, const char* key, int32_t a, int32_t b,
                                        int32_t* shutterOut, int32_t* lightingOut, ErrRec* rec, int* result)
{
    // The reset comes before the pool check so that a failed load still leaves a cleared object
    // behind.
    ResetForLoad();
    m_pcAlloc = CVaDRamAlloc::GetInstance();
    if (!m_pcAlloc || !m_pcAlloc->CreatePool(rec)) {
        SetVaError(VA_CODE_POOL_FAILED, rec);
        // Without a pool nothing was read.
        if (result) *result = 0;
        return this;
    }
    int loaded = 1;
    // A null table only skips PDConvert below; loading and merging go on without it.
    CVaConvert* table = CVaConvert::GetInstance(&loaded, rec);
    VaLastReadValues last;
    // The generic reader gets pointers into the local last, and four of these six fields are
    // passed to MergeLightingAndShutter later.
    int32_t* cells[6] = {&last.leadCheckArea, &last.leadPitchLimit, &last.genericLighting,
                         &last.genericShutterSpeed, &last.genericLightingSecond, &last.genericShutterSpeedSecond};
    if (!ReadGenericArchive(job, shape, b, cells, rec)) {
        if (result) *result = 0;
        return this;
    }
    // The lead check area and pitch limit are passed to the override read, so the generic read has
    // to run first.
    int32_t* in[2] = {&last.leadCheckArea, &last.leadPitchLimit};
    int32_t* out[4] = {&last.overrideLighting, &last.overrideShutterSpeed, &last.overrideLightingSecond,
                       &last.overrideShutterSpeedSecond};
    if (!ReadOverrideArchive(job, shape, in, out, key, rec)) {
        if (result) *result = 0;
        return this;
    }
    // Cleared before PDConvert so that the conversion sees no elements for these types.
    if (ForgetsElements(m_visionType)) {
        m_elementNum = 0;
        m_elements.reset();
    }
    // With the solder paste check off, both brightness bounds become 0.
    if (m_solderPasteCheck == 0) m_leadBrightnessMax = m_leadBrightnessMin = 0;
    if (table) table->PDConvert(this, m_visionType, rec);
    if (result) *result = 1;
    // Runs after PDConvert and pairs each generic value with its override for lighting, shutter
    // and their second values.
    MergeLightingAndShutter(last.genericLighting, last.overrideLighting, last.genericShutterSpeed,
                            last.overrideShutterSpeed, last.genericLightingSecond, last.overrideLightingSecond,
                            last.genericShutterSpeedSecond, last.overrideShutterSpeedSecond, lightingOut,
                            shutterOut);
    if (result) *result = 1;
    // When the data check is ignored, *result stays 1.
    if (!IsIgnoreVADataCheck()) {
        const int checked = CheckByVisionType(shape, a, b, rec);
        if (result) *result = checked;
    }
    return this;
}

// Repeats the second half of LoadPartShape on data already held: no reset and no archive reads,
// and the exposure values come from m_last. Returns 1 when the data check is ignored, otherwise
// the check's result.
int CVaPartInfo::ConvertAndCheck(int32_t* shutterOut, int32_t* lightingOut, const char* name, int32_t a,
                                 int32_t b, ErrRec* rec)
{
    int loaded = 1;
    CVaConvert* table = CVaConvert::GetInstance(&loaded, rec);
    if (ForgetsElements(m_visionType)) {
        m_elementNum = 0;
        m_elements.reset();
    }
    if (table) table->PDConvert(this, m_visionType, rec);
    const VaLastReadValues& last = m_last;
    MergeLightingAndShutter(last.genericLighting, last.overrideLighting, last.genericShutterSpeed,
                            last.overrideShutterSpeed, last.genericLightingSecond, last.overrideLightingSecond,
                            last.genericShutterSpeedSecond, last.overrideShutterSpeedSecond, lightingOut,
                            shutterOut);
    if (IsIgnoreVADataCheck()) return 1;
    return CheckByVisionType(name, a, b, rec);
}
