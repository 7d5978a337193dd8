// Parts-camera lighting and soft pick/place checks of the production program.
#include <string>

#include "CCooCoreProdProg.h"
#include "CUnitCoreModuleData.h"
#include "CodeText.h"
#include "PartDataUnits.h"
#include "ProdProgCheckCommon.h"
#include "Findings.h"

using namespace prodprog;

namespace {
// The lighting value that PriChkPartsCameraLP looks for in every part's lighting slots.
constexpr int32_t kSpecialLighting = 256;
}

// Compares one part's lighting slots with value in a fixed order and writes the first matching
// slot's digit: '1' vision lighting, '2' second vision lighting, '3' pin-check lighting only when
// the shape's pin check mode is not 0, '4' bottom 2D check lighting only when the shape does a
// bottom 2D check or trace. It answers 0 with slot untouched when nothing matches or there is no
// parts unit; read errors go to a local record, never rec.
int CCooCoreProdProg::PriCompareLightingPattern(int16_t i, int32_t value, char* slot, ErrRec*)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    if (!parts) return 0;
    ErrRec e;
    int32_t v = -1;
    int16_t shape = -1, mode = 0;
    int32_t check = 0, trace = 0;
    parts->GetProgPartShapeIdx(i, &shape, &e);
    if (parts->GetProgVALighting(i, &v, &e), v == value) return *slot = '1', 1;
    // v goes back to -1 before each read, so a slot whose read fails is not compared with the
    // previous slot's value.
    v = -1;
    if (parts->GetProgVA2ndLighting(i, &v, &e), v == value) return *slot = '2', 1;
    // Without a shapes unit, mode stays 0 and the pin-check slot is never compared.
    if (shapes) shapes->GetProgPinCheckMode(shape, &mode, &e);
    v = -1;
    if (mode != 0 && (parts->GetPinCheckLighting(i, &v, &e), v == value)) return *slot = '3', 1;
    if (shapes) shapes->GetProgDoBottom2DCheck(shape, &check, &e), shapes->GetProgDoBottom2DTrace(shape, &trace, &e);
    v = -1;
    if ((check != 0 || trace != 0) && (parts->GetProgVABottom2DCheckLighting(i, &v, &e), v == value))
        return *slot = '4', 1;
    return 0;
}

// Puts '0' in slot first, then tries parts 0 to total-1 and stops at the first match, storing its
// index. With no parts unit, total stays 0 and the answer is 0 with slot still '0'.
int CCooCoreProdProg::PriSearchLightingPattern(int32_t value, char* slot, int16_t* partIndex, ErrRec* rec)
{
    *slot = '0';
    ChkTrace("PriSearchLightingPattern");
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int16_t total = 0;
    ErrRec e;
    if (parts) parts->GetProgTotalPartNum(&total, &e);
    for (int16_t i = 0; i < total; ++i)
        if (PriCompareLightingPattern(i, value, slot, rec)) {
            ChkTrace("LightingPattern Find!!");
            *partIndex = i;
            return 1;
        }
    ChkTrace("LightingPattern NotFind!!");
    return 0;
}

int CCooCoreProdProg::PriChkPartsCameraLP(int flag, ErrRec* rec)
{
    ChkTrace("PriChkPartsCameraLP");
    // Flag 1 means the next job, which this step passes without looking at the parts.
    if (flag == 1) {
        ChkTrace("Skip NextJob");
        return 1;
    }
    // Two chars so the slot digit can go into the report as a text.
    char slot[2] = {'0', '\0'};
    int16_t partIndex = -1;
    // When no part uses the special lighting there is nothing to check, and the step passes.
    if (!PriSearchLightingPattern(kSpecialLighting, slot, &partIndex, rec)) {
        ChkTrace("Skip NoTarget");
        return 1;
    }
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    ErrRec e;
    int32_t support = 0;
    int16_t camera = -1;
    if (module) module->GetProgSupportKN2(&support, &e), module->GetProgCameraType1(&camera, &e);
    // Only camera type 9 with KN2 support passes silently; a missing module unit leaves camera at
    // -1, so the finding is reported.
    if (camera == 9 && support != 0) return 1;
    char cameraText[64] = {}, shapeName[64] = {};
    GetCameraTypeText(camera, cameraText);
    CUnitCorePartNum::GetInstance(m_index)->GetProgShapName(partIndex, shapeName, &e);
    // ReportFinding answers 1, so this step answers 1 on every path: the finding informs but never
    // stops the chain.
    return ReportFinding(Finding::CapKn2CameraLighting, 0, {cameraText, shapeName, slot, support != 0 ? "Yes" : "No"}, rec);
}

// Clears both used flags first so that every early answer leaves them 0. It passes at once when
// checks are off (noCheck 1) or neither soft pick nor soft place is used; otherwise each part must
// pass the place-head check, and a soft-mode head must also pass both pressure checks. The flags
// take the module's pick and place values only after all parts pass.
int CCooCoreProdProg::PriChkSoftPickPlace(ErrRec* rec)
{
    m_softPickUsed = 0;
    m_softPlaceUsed = 0;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!module) return 0;
    int pick = 0, place = 0, noCheck = 0;
    module->GetSoftPickPlaceUse(&pick, &place, &noCheck, rec);
    if (noCheck == 1 || (pick == 0 && place == 0)) return 1;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int16_t total = 0;
    ErrRec e;
    // parts is dereferenced only inside the loop, which runs only when a parts unit gave a total
    // above 0.
    if (parts) parts->GetProgTotalPartNum(&total, &e);
    for (int16_t i = 0; i < total; ++i) {
        module->CheckSoftPickModeHead(i, rec);
        if (!module->CheckSoftPlaceModeHead(i, rec)) return 0;
        if (module->IsSoftModeHead(i, rec) == 1 &&
            (!parts->CheckSoftPickWithPresSensor(i, rec) || !parts->CheckSoftPlaceWithPlacePressure(i, rec)))
            return 0;
    }
    m_softPickUsed = pick;
    m_softPlaceUsed = place;
    return 1;
}
