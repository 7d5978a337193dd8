/*
 * Each setter copies its arguments into a VaRegistration tagged with the setter's name and passes
 * it through Register to the single process-wide recorder that SetVaRecorder installs. With no
 * recorder installed, every registration is accepted. VaSetPartDataWrapper also writes results: it
 * fills the part result from the part object before registering it. FMarkShapeWrapper builds its
 * own mark object, whose address in the registration is valid only while the recorder runs.
 * SetAngleCorrectable reads a mark and registers nothing.
 */
#include "VisionSetters.h"

#include <cstdio>
#include <utility>

#include "BDataCheckIF.h"
#include "CJobAreaManager.h"
#include "CVaMarkInfo.h"
#include "CVaPartInfo.h"
#include "ChkTrace.h"
#include "VaPartRecords.h"

namespace {

// Created on first use and empty until SetVaRecorder is called, so it does not depend on static
// initialisation order.
VaRecorder& Recorder()
{
    static VaRecorder recorder;
    return recorder;
}

// Normalises the recorder's answer: any nonzero value becomes 1 and zero stays 0. An empty
// recorder counts as acceptance, so the result is 1.
int Register(const VaRegistration& r) { return Recorder() ? (Recorder()(r) != 0 ? 1 : 0) : 1; }

}  // namespace

// Replaces any earlier recorder; passing an empty function returns to accepting everything.
void SetVaRecorder(VaRecorder recorder) { Recorder() = std::move(recorder); }
int VaRegister(const VaRegistration& r) { return Register(r); }

int VaSetPartDataWrapper(CVaPartInfo* part, const VaShapeRef* shape, VaPartResult* r, ErrRec*)
{
    // Without a part or a result there is nothing to fill, so it returns 0 and registers nothing.
    if (!part || !r) return 0;
    char line[64];
    std::snprintf(line, sizeof line, "VaSetPartDataWrapper PrgSt %d", static_cast<int>(r->visionId));
    ChkTrace(line);
    r->offsetZ = part->GetOffsetZ();
    uint32_t x = 0, y = 0;
    part->GetPartSize(&x, &y);
    r->sizeX = static_cast<int32_t>(x);
    r->sizeY = static_cast<int32_t>(y);
    part->GetPickupCornerDist(&r->cornerDistSq);
    r->acqMode = part->GetSpecialLightingMode();
    r->imageDivision = part->GetImageDivisionFlag();
    r->imageMode = part->GetImageMode();
    // srImageMode is reset to 0 whatever the part holds.
    r->srImageMode = 0;
    r->bottom2DFlag = part->m_2d.reserved;
    r->bottom2DShutterSpeed = part->m_2d.shutterSpeed;
    r->bottom2DLighting = part->m_2d.lightingPattern;
    r->shutterSpeed2 = static_cast<uint32_t>(part->GetShutterSpeedSecond());
    r->lighting2 = static_cast<uint32_t>(part->GetLightingSecond());
    r->exposureTime = part->GetExposureTime();
    r->lightingPattern = part->GetLightingPattern();
    // Registered only after the result is filled, so the recorder sees the final values.
    VaRegistration reg;
    reg.setter = "VaSetPartDataWrapper";
    reg.shape = shape;
    reg.result = r;
    reg.object = part;
    return Register(reg);
}

int VaSetPartPickupWrapper(int jobArea, int shapeIndex, const CVaPartInfo* part, ErrRec*)
{
    ChkTrace("VaSetPartPickupWrapper PrgSt");
    VaRegistration reg;
    reg.setter = "VaSetPartPickupWrapper";
    reg.jobArea = jobArea;
    reg.shapeIndex = shapeIndex;
    reg.object = part;
    return Register(reg);
}

int VaSetDiePickupToVPWrapper(int jobArea, int shapeIndex, const CVaDieInfo* die, int16_t lightingColor,
                              int16_t lightingPattern, ErrRec*)
{
    ChkTrace("VaSetDiePickupToVPWrapper PrgSt");
    VaRegistration reg;
    reg.setter = "VaSetDiePickupToVPWrapper";
    reg.jobArea = jobArea;
    reg.shapeIndex = shapeIndex;
    reg.object = die;
    reg.lightingColor = lightingColor;
    reg.lightingPattern = lightingPattern;
    return Register(reg);
}

int SetPartShape_TVRWrapper(const CVaTVRInfo* tvr, const VaShapeRef* shape, VaPartResult* result, ErrRec*)
{
    ChkTrace("SetPartShape_TVRWrapper");
    VaRegistration reg;
    reg.setter = "SetPartShape_TVRWrapper";
    reg.shape = shape;
    reg.result = result;
    reg.object = tvr;
    return Register(reg);
}

int SetPartShape_TVRDirChkWrapper(const CVaTVRDirInfo* dir, const VaShapeRef* shape, VaPartResult* result,
                                  ErrRec*)
{
    ChkTrace("SetPartShape_TVRDirChkWrapper");
    VaRegistration reg;
    reg.setter = "SetPartShape_TVRDirChkWrapper";
    reg.shape = shape;
    reg.result = result;
    reg.object = dir;
    return Register(reg);
}

int VaSetTop2DInfoWrapper(int index2D, int shapeIndex, int jobArea, int16_t type2D, int16_t lightingColor,
                          int16_t lightingPattern, double shutterSpeed, ErrRec*)
{
    VaRegistration reg;
    reg.setter = "VaSetTop2DInfoWrapper";
    reg.index2D = index2D;
    reg.shapeIndex = shapeIndex;
    reg.jobArea = jobArea;
    reg.type2D = type2D;
    reg.lightingColor = lightingColor;
    reg.lightingPattern = lightingPattern;
    reg.shutterSpeed = shutterSpeed;
    return Register(reg);
}

int NozzleShapeUpdateStub(int32_t, const void* record, int unitIndex, ErrRec*)
{
    VaRegistration reg;
    reg.setter = "NozzleShapeUpdateStub";
    // The job area comes from the unit index rather than from the caller.
    reg.jobArea = GetJobAreaOfUnit(unitIndex);
    reg.object = record;
    return Register(reg);
}

// ---- Mark and panel-edge registrations ----

namespace {
constexpr const char* kMarkOverride = "OVERRIDE_ZEP";
}

int VaRegisterMarkData(const char* registration, int jobArea, std::initializer_list<double> values)
{
    VaRegistration reg;
    reg.setter = registration;
    reg.jobArea = jobArea;
    // The values are copied, so the caller's list need not outlive the call.
    reg.values.assign(values.begin(), values.end());
    return Register(reg);
}

int FMarkShapeWrapper(int32_t, int32_t job, const char* markName, double scanAreaX, double scanAreaY,
                      int32_t shutterSpeed, int32_t lightingColor, int32_t lightingPattern, int16_t solderMethod,
                      int32_t shutterSpeed2, int32_t lightingColor2, int32_t lightingPattern2, int16_t fiducialType,
                      int32_t key, ErrRec* rec)
{
    int ok = 1;
    // ok starts at 1, and the constructor clears it when the read fails. The failure is only
    // traced, and the values are still registered.
    CVaMarkInfo mark(job, markName, kMarkOverride, rec, &ok);
    if (!ok) ChkTrace("False:FMarkShapeWrappere");
    VaRegistration reg;
    reg.setter = vamark::kFiducialMark;
    // The key is job area × 32 + name index, so integer division recovers the area: key 70 gives
    // area 2 (name index 6).
    reg.jobArea = key / 32;
    // Points at the local mark, so a recorder must not keep this pointer past its call.
    reg.object = &mark;
    reg.values = {scanAreaX,
                  scanAreaY,
                  double(shutterSpeed),
                  double(lightingColor),
                  double(lightingPattern),
                  double(solderMethod),
                  double(shutterSpeed2),
                  double(lightingColor2),
                  double(lightingPattern2),
                  double(fiducialType),
                  double(key)};
    return Register(reg);
}

// The mark's vision data was read and its findings reported by
// FMarkShapeWrapper: this read keeps them to itself, in a record of its own.
int SetAngleCorrectable(int32_t, int32_t job, const char* markName, int* out, ErrRec* rec)
{
    int ok = 1;
    // Errors go to a local record first and reach the caller's rec only on failure, so a
    // successful read leaves rec untouched.
    ErrRec scratch;
    QuietVisionReports quiet;
    CVaMarkInfo mark(job, markName, kMarkOverride, &scratch, &ok);
    if (!ok) {
        if (rec) *rec = scratch;
        ChkTrace("NG1:SetAngleCorrectable");
        return 0;
    }
    // Written only after a successful read; a null out is allowed and skipped.
    if (out) *out = mark.IsValidPolygonMark();
    return 1;
}
