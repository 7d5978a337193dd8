// The vision data of the part shapes of a downloaded job, carried into the
// part numbers of each shape: one loader, one filler and one writer, each
// for the parts cameras or the on-the-fly camera.
#include <cstdio>
#include <cstring>
#include <string>

#include "BCooProdProg.h"
#include "CCooCoreProdProg.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartShape.h"
#include "CVaPartInfo.h"
#include "ChkTrace.h"
#include "StrCmpNoCase.h"
#include "VaOverrideKeys.h"
#include "VisionSetters.h"
#include "Findings.h"

namespace {

// Substituted by PriClampAndTrace when the vision data leave the shutter speed at zero.
constexpr uint32_t kDefaultShutterSpeed = 30000;
// Substituted by PriClampAndTrace when the vision data leave the lighting at zero.
constexpr uint32_t kDefaultLighting = 15;
// The size of the shape-name buffers, including the terminator, so names keep at most 63
// characters.
constexpr int kShapeName = 64;

// snprintf always null-terminates and cuts longer names to fit; a null name becomes an empty
// string.
void CopyName(char (&out)[kShapeName], const char* name)
{
    std::snprintf(out, sizeof out, "%s", name ? name : "");
}

// The on-the-fly camera of the machine: present.
int OnTheFlyCameraPresent() { return 1; }

// Whether the part data also serve a mark camera: no.
int PartDataServeMarkCamera() { return 0; }

// ---- The writer's rows -----------------------------------------------------------------

using RowSetter = int (*)(CUnitCorePartNum& parts, int n, const VaPartResult& r, VaCamera camera,
                          const VaCameraList& ids, ErrRec* rec);

// One writer step: its row number, the setter for part number n, and a failure trace for each
// camera kind. A row is skipped for a camera when its setter is null or that camera's trace is
// null.
struct WriterRow {
    int row;
    RowSetter set;          // null: a read of the walk itself (rows 1 and 2)
    const char* partsTrace;
    const char* onTheFlyTrace;  // null: the on-the-fly camera has no such row
};

// The signed micrometre value is reinterpreted as unsigned before it is divided by 1000. For
// example, 12500 gives 12.5, and -1 gives 4294967.295.
double Millimetres(int32_t um) { return static_cast<double>(static_cast<uint32_t>(um)) / 1000.0; }

// PriSetShapeDataFromVA walks this table in order, stopping at the first failing setter. Row n
// sits at index n - 1, and RowTrace depends on that.
constexpr WriterRow kWriterRows[] = {
    {1, nullptr, "PriSetShapeDataFromVA PrgNG1", "NG1:PriSetShapeDataFro_OnThFly"},
    {2, nullptr, "PriSetShapeDataFromVA PrgNG2", "NG2:PriSetShapeDataFro_OnThFly"},
    {3, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         // The maximum size is written in millimetres; row 8 writes the same sizes as raw
         // micrometres.
         return p.SetProgMaxSize(n, Millimetres(r.sizeX), Millimetres(r.sizeY), e);
     }, "PriSetShapeDataFromVA PrgNG3", "NG3:PriSetShapeDataFro_OnThFly"},
    {4, [](CUnitCorePartNum& p, int n, const VaPartResult&, VaCamera c, const VaCameraList& ids, ErrRec* e) {
         // Writes one id per filled slot, bounded by both count and kMax, and stops at the first
         // failed write. Parts cameras and the on-the-fly camera keep separate id stores.
         for (int k = 0; k < ids.count && k < VaCameraList::kMax; ++k) {
             const int ok = c == VaCamera::Parts ? p.SetProgVaPartDataID(n, k, ids.ids[k], e)
                                                 : p.SetProgVaPartDataID_OnTheFly(n, k, ids.ids[k], e);
             if (!ok) return 0;
         }
         return 1;
     }, "PriSetShapeDataFromVA PrgNG4", "NG4:PriSetShapeDataFro_OnThFly"},
    {5, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVAShutterSpeed(n, static_cast<int32_t>(r.shutterSpeed), e);
     }, "PriSetShapeDataFromVA PrgNG5", "NG5:PriSetShapeDataFro_OnThFly"},
    {6, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVALighting(n, static_cast<int32_t>(r.lighting), e);
     }, "PriSetShapeDataFromVA PrgNG6", "NG6:PriSetShapeDataFro_OnThFly"},
    {7, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVAStoredValue1(n, static_cast<double>(r.offsetZ), e);
     }, "PriSetShapeDataFromVA PrgNG7", "NG7:PriSetShapeDataFro_OnThFly"},
    {8, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         // Raw micrometre sizes, together with the squared corner distance, as filled by the
         // vision wrapper or the loader.
         return p.SetProgVAPartSize(n, r.sizeX, r.sizeY, r.cornerDistSq, e);
     }, "PriSetShapeDataFromVA PrgNG8", "NG8:PriSetShapeDataFro_OnThFly"},
    {9, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVADirCheckAcq(n, r.acqMode, e);
     }, "PriSetShapeDataFromVA PrgNG9", "NG9:PriSetShapeDataFro_OnThFly"},
    {10, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgImageDivisionFlag(n, r.imageDivision, e);
     }, "PriSetShapeDataFromVA PrgNG10", "NG10:PriSetShapeDataFro_OFC"},
    {11, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVAMultiImageFlag(n, r.imageMode, e);
     }, "PriSetShapeDataFromVA PrgNG11", "NG11:PriSetShapeDataFro_OFC"},
    {12, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVAStoredValue3(n, r.partType, e);
     }, "PriSetShapeDataFromVA PrgNG12", "NG12:PriSetShapeDataFro_OFC"},
    {13, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVAStoredValue2(n, r.bottom2DFlag, e);
     }, "PriSetShapeDataFromVA PrgNG13", "PriSetShapeDataFromVA PrgNG13"},
    {14, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         // Rows 14 and 15 have no on-the-fly trace, so the bottom 2D lighting and shutter values
         // are written only for parts cameras.
         return p.SetProgVABottom2DCheckLighting(n, r.bottom2DLighting, e);
     }, "PriSetShapeDataFromVA PrgNG14", nullptr},
    {15, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVABottom2DCheckShutterSpeed(n, r.bottom2DShutterSpeed, e);
     }, "PriSetShapeDataFromVA PrgNG15", nullptr},
    {16, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVA2ndShutterSpeed(n, static_cast<int32_t>(r.shutterSpeed2), e);
     }, "PriSetShapeDataFromVA PrgNG16", "NG16:PriSetShapeDataFro_OnThFly"},
    {17, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetProgVA2ndLighting(n, static_cast<int32_t>(r.lighting2), e);
     }, "PriSetShapeDataFromVA PrgNG17", "NG17:PriSetShapeDataFro_OnThFly"},
    {18, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetPinCheckShutterSpeed(n, r.exposureTime, e);
     }, "PriSetShapeDataFromVA PrgNG18", "NG18:PriSetShapeDataFr_OnThFly"},
    {19, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         return p.SetPinCheckLighting(n, r.lightingPattern, e);
     }, "PriSetShapeDataFromVA PrgNG19", "NG19:PriSetShapeDataFr_OnThFly"},
    {20, [](CUnitCorePartNum& p, int n, const VaPartResult& r, VaCamera, const VaCameraList&, ErrRec* e) {
         // The super-resolution image mode is written together with the acquisition mode taken
         // from the same result.
         return p.SetProgVASRImageMode(n, r.srImageMode, r.acqMode, e);
     }, "NG11:PriSetShapeDataFro_OFC", "NG11:PriSetShapeDataFro_OFC"},
};

// Looks up a row by its row number, which must be between 1 and the table size. For the on-the-fly
// camera it gives null for rows 14 and 15.
const char* RowTrace(int row, VaCamera camera)
{
    const WriterRow& w = kWriterRows[row - 1];
    return camera == VaCamera::Parts ? w.partsTrace : w.onTheFlyTrace;
}

}  // namespace

// The writer's rows, for the table test: row count and each row's traces.
int VaWriterRowCount() { return static_cast<int>(sizeof kWriterRows / sizeof kWriterRows[0]); }
// The argument is a zero-based table index, not a row number.
int VaWriterRowNumber(int i) { return kWriterRows[i].row; }
const char* VaWriterRowTrace(int i, VaCamera camera) { return RowTrace(kWriterRows[i].row, camera); }

// Ignores its arguments and always succeeds, so the hook step of SetPartShapeToVP never fails.
int CCooCoreProdProg::VisionHook(int, int32_t, ErrRec*) { return 1; }

// A nonzero m_visionKindForTest is used without reading the module data. Only when it is 0 is the
// kind read from the module, and a missing module returns 0.
int CCooCoreProdProg::PriModuleKind(uint32_t* kind, ErrRec* rec)
{
    *kind = m_visionKindForTest;
    if (*kind != 0) return 1;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    return module && module->GetProgModuleKind(kind, rec) ? 1 : 0;
}

// Resets visionId to 0 and, only while a block update is busy, takes the on-the-fly id stored in
// this slot for m_updatedPartNumIndex. A failed read leaves 0 and is recorded only in a local
// ErrRec.
void CCooCoreProdProg::GetVaPartDataIdOnUpdate(int slot, VaPartResult* r)
{
    if (!r) return;
    r->visionId = 0;
    if (!m_blockUpdateBusy) return;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int32_t id = 0;
    ErrRec e;
    if (parts && parts->GetProgVaPartDataID_OnTheFly(m_updatedPartNumIndex, slot, &id, &e)) r->visionId = id;
}

// ---- Loader and filler -----------------------------------------------------------------------

// Per camera: the camera id, the vision id, the wrapper, the out id and the
// pick-up recognition. 1 done, 0 failed, -1 the wrapper refused (logged).
int CCooCoreProdProg::PriFillCameras(VaCamera camera, CVaPartInfo* part, int16_t shape,
                                     const VaCameraList& cameras, VaShapeRef* ref, VaPartResult* r,
                                     VaCameraList* ids, const char* key, ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    if (!parts || !shapes) return 0;
    // Logs both codes, copies ErrCode into SubErrCode, records the text and clears rec. The -1
    // result tells callers the failure is already reported, and they then return 1.
    auto logged = [&](Finding::Code code, const char* text) {
        ChkTraceF("  ErrCode   = %08lx", static_cast<unsigned long>(rec->ErrCode));
        ChkTraceF("  SubErrCode= %08lx", static_cast<unsigned long>(rec->SubErrCode));
        rec->SubErrCode = rec->ErrCode;
        SetErrorText("PriVaSetPartData", __LINE__, code, text, rec);
        ErrClear(rec);
        return -1;
    };
    // The count grows only after each camera succeeds, so after a failure ids holds just the
    // cameras already finished.
    ids->count = 0;
    for (int j = 0; j < cameras.count && j < VaCameraList::kMax; ++j) {
        // ref->cameraId is overwritten for each camera; after the loop it holds the last camera's
        // id.
        ref->cameraId = cameras.ids[j];
        if (camera == VaCamera::OnTheFly) {
            GetVaPartDataIdOnUpdate(j, r);
        } else {
            // The parts-camera counterpart of GetVaPartDataIdOnUpdate: it reads the stored id for
            // slot j from the parts-camera store, and uses 0 otherwise.
            r->visionId = 0;
            int32_t id = 0;
            ErrRec e;
            if (m_blockUpdateBusy && parts->GetProgVaPartDataID(m_updatedPartNumIndex, j, &id, &e)) r->visionId = id;
        }
        CVaPartInfo loaded;
        CVaPartInfo* object = part;
        // With a key, the shape is loaded into a local object using the current shutter and
        // lighting, which the load may change. Without a key, the caller's part is used.
        if (key) {
            int32_t shutter = static_cast<int32_t>(r->shutterSpeed), lighting = static_cast<int32_t>(r->lighting);
            int ok = 0;
            loaded.LoadPartShape(ref->job, ref->shapeName, key, -1, -1, &shutter, &lighting, rec, &ok);
            r->shutterSpeed = static_cast<uint32_t>(shutter);
            r->lighting = static_cast<uint32_t>(lighting);
            if (!ok) return logged(Finding::JobVisionReadFailed, "DownLoad Err");
            // The vision library has reported its findings itself.
            ErrClear(rec);
            object = &loaded;
        }
        // The wrapper fills r, including the visionId that is recorded for this slot on the next
        // line.
        if (!VaSetPartDataWrapper(object, ref, r, rec)) return logged(Finding::JobVisionSetFailed, "Va SetError");
        ids->ids[j] = r->visionId;
        ids->count = static_cast<int16_t>(j + 1);
        int32_t recognition = 0;
        if (!shapes->GetProgPickupPositionRecognition(shape, &recognition, rec)) {
            ChkTrace("PriVaSetPartData GetPartsPos");
            return 0;
        }
        // The pickup data are sent only when the shape's recognition flag is 1; m_index / 2 is
        // passed as the wrapper's first argument.
        if (recognition == 1 && !VaSetPartPickupWrapper(m_index / 2, shape, object, rec)) {
            ChkTrace("PriVaSetPartData PartPickup");
            return 0;
        }
    }
    return 1;
}

// Only zero values are replaced; nonzero values are kept, and the shape name argument is unused.
void CCooCoreProdProg::PriClampAndTrace(VaPartResult* r, const char*)
{
    if (r->shutterSpeed == 0) {
        ChkTraceF("VAShutterSpeed: %lu => 30000", static_cast<unsigned long>(r->shutterSpeed));
        r->shutterSpeed = kDefaultShutterSpeed;
    }
    if (r->lighting == 0) {
        ChkTraceF("VALighting: %08lx => 15", static_cast<unsigned long>(r->lighting));
        r->lighting = kDefaultLighting;
    }
}

// 1 fits; 0 refused (too big, or a value of the check unread).
int CCooCoreProdProg::PriVisionSizeCheck(VaCamera camera, bool loader, int16_t shape, int flag,
                                         const VaPartResult& r, ErrRec* rec)
{
    // Kinds 1 and 2 use PriIsVisionPartSize. Other kinds use the ORB check with the image mode,
    // except that the loader with the on-the-fly camera passes without a check.
    uint32_t kind = 0;
    if (!PriModuleKind(&kind, rec)) return 0;
    // Signed micrometre sizes are cast to unsigned for the size checks.
    const auto x = static_cast<uint32_t>(r.sizeX), y = static_cast<uint32_t>(r.sizeY);
    if (kind == 1 || kind == 2) return PriIsVisionPartSize(shape, flag, x, y, rec);
    if (loader && camera == VaCamera::OnTheFly) return 1;
    return PriIsVisionPartSizeORB(shape, flag, x, y, r.imageMode, rec);
}

// Traces the sizes, records JobPartTooLarge and reports the shape name. Its callers ignore the
// return value and still return 1.
int CCooCoreProdProg::PriSizeRefused(const VaPartResult& r, const char* shapeName, ErrRec* rec)
{
    ChkTraceF("VAImageDivisionFlag: %ld", static_cast<long>(r.imageDivision));
    ChkTraceF("VAPartSize: %08ld, %08ld", static_cast<long>(r.sizeX), static_cast<long>(r.sizeY));
    SetErrorText("PriVaSetPartData", __LINE__, Finding::JobPartTooLarge, "DownLoad Err", rec);
    ChkTrace("VisionPartSize TooBig");
    const char* texts[] = {shapeName};
    return ReportErrorNG("PriVaSetPartData", 1, texts, rec);
}

// The loader: it takes the shape from the vision library through the override key for the module
// kind. A null key sets an internal error and returns 0.
int CCooCoreProdProg::PriGetShapeDataByVA(VaCamera camera, int16_t shape, const VaCameraList& cameras,
                                          VaShapeRef* ref, VaPartResult* r, VaCameraList* ids, ErrRec* rec)
{
    uint32_t kind = 0;
    if (!PriModuleKind(&kind, rec)) return 0;
    const char* key = VaOverrideKey(kind, VaData::PartShape);
    if (!key) {
        ErrSet(rec, Finding::JobInternalError, 0);
        ChkTraceF("CCooCoreProdProg %d", __LINE__);
        ChkTrace("PriGetShapeDataByVA PrgNG1");
        return 0;
    }
    const int filled = PriFillCameras(camera, nullptr, shape, cameras, ref, r, ids, key, rec);
    // A result of -1, meaning the failure was already reported, ends with success; a result of 0
    // fails.
    if (filled <= 0) return filled < 0 ? 1 : 0;
    ChkTrace(ref->shapeName);
    ChkTraceF("VAShutterSpeed= %lu", static_cast<unsigned long>(r->shutterSpeed));
    ChkTraceF("VALighting= %08lx", static_cast<unsigned long>(r->lighting));
    ChkTraceF("VAOffsetZ= %d", static_cast<int>(r->offsetZ));
    ChkTraceF("dwVAPartType= %ld", static_cast<long>(r->partType));
    PriClampAndTrace(r, ref->shapeName);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    double length = 0, width = 0;
    // If the program's length or width cannot be read, the loader returns success without the size
    // check.
    if (!shapes || !shapes->GetProgLength(shape, &length, rec) || !shapes->GetProgWidth(shape, &width, rec)) return 1;
    // The vision sizes are replaced by the program's dimensions in micrometres, truncated toward
    // zero. For example, a length of 12.5 mm gives 12500.
    r->sizeX = static_cast<int32_t>(length * 1000.0);
    r->sizeY = static_cast<int32_t>(width * 1000.0);
    // The loader always checks with flag 1. A refusal is reported but does not fail the load.
    if (!PriVisionSizeCheck(camera, true, shape, 1, *r, rec)) PriSizeRefused(*r, ref->shapeName, rec);
    return 1;
}

// The filler: it sends the caller's part object without a key, and the size-check flag follows
// imageDivision, being 1 when it is nonzero.
int CCooCoreProdProg::PriVaSetPartData(VaCamera camera, CVaPartInfo* part, int16_t shape,
                                       const VaCameraList& cameras, VaShapeRef* ref, VaPartResult* r,
                                       VaCameraList* ids, ErrRec* rec)
{
    if (!part) return 0;
    const int filled = PriFillCameras(camera, part, shape, cameras, ref, r, ids, nullptr, rec);
    if (filled <= 0) return filled < 0 ? 1 : 0;
    PriClampAndTrace(r, ref->shapeName);
    if (!PriVisionSizeCheck(camera, false, shape, r->imageDivision != 0 ? 1 : 0, *r, rec))
        PriSizeRefused(*r, ref->shapeName, rec);
    return 1;
}

// ---- Writer -------------------------------------------------------------------------------------

int CCooCoreProdProg::PriSetShapeDataFromVA(VaCamera camera, const VaCameraList& ids, const VaShapeRef* ref,
                                            const VaPartResult* r, ErrRec* rec)
{
    // The writer: it applies every applicable row to each part number whose shape name matches ref
    // case-insensitively, so all matching part numbers are written. An empty part-number list
    // counts as success.
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int16_t total = 0;
    if (!parts || !parts->GetProgTotalPartNum(&total, rec)) {
        ChkTrace(RowTrace(1, camera));
        return 0;
    }
    if (total == 0) {
        ChkTrace(camera == VaCamera::Parts ? "PriSetShapeDataFromVA PrgOK1" : "OK1:PriSetShapeDataFro_OnThFly");
        return 1;
    }
    for (int16_t i = 0; i < total; ++i) {
        char name[kShapeName] = {};
        if (!parts->GetProgShapName(i, name, rec)) {
            ChkTrace(RowTrace(2, camera));
            return 0;
        }
        if (StrCmpNoCase(name, ref->shapeName) != 0) continue;
        for (const WriterRow& row : kWriterRows) {
            const char* trace = camera == VaCamera::Parts ? row.partsTrace : row.onTheFlyTrace;
            if (!row.set || !trace) continue;
            if (!row.set(*parts, i, *r, camera, ids, rec)) {
                ChkTrace(trace);
                return 0;
            }
        }
    }
    return 1;
}

// Both paths return 1, and PartDataServeMarkCamera gives 0, so this step always succeeds without
// writing anything.
int CCooCoreProdProg::PriSetShapeDataToMark(int16_t, int16_t, CVaPartInfo*, VaShapeRef*, VaPartResult*, ErrRec*)
{
    if (!PartDataServeMarkCamera()) return 1;
    return 1;
}

// ---- Entries ------------------------------------------------------------------------------------

int CCooCoreProdProg::PriVaSetPartDataOf(VaCamera camera, int32_t job, int16_t partIndex, ErrRec* rec)
{
    // The prefix of every trace from this entry, chosen by camera kind.
    const std::string op = camera == VaCamera::Parts ? "VaSetPartData2" : "VaSetPartData_OFC";
    auto trace = [&](const char* suffix) { ChkTrace((op + suffix).c_str()); };
    trace(" S");
    VaShapeRef ref;
    VaPartResult r;
    ref.job = job;
    VaCameraList cameras;
    // The parts-camera count is capped at kMax, and zero cameras ends with success. The on-the-fly
    // camera keeps the list's default count.
    if (camera == VaCamera::Parts) {
        int count = 0;
        // The result of CountPartsCameras is not checked; count starts at 0, so an unset count
        // takes the Err1 path.
        CountPartsCameras(&count, nullptr, rec);
        if (count <= 0) {
            trace(" Err1");
            return 1;
        }
        cameras.count = static_cast<int16_t>(count < VaCameraList::kMax ? count : VaCameraList::kMax);
    }
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    int16_t shape = -1;
    // The part number's index is mapped to its shape index, and then to the shape name the loader
    // and writer match on.
    if (!parts || !parts->GetProgPartShapeIdx(partIndex, &shape, rec)) {
        trace(" Err2");
        return 0;
    }
    if (!shapes || !shapes->GetProgShapeName(shape, ref.shapeName, rec)) {
        trace(" Err3");
        return 0;
    }
    VaCameraList ids;
    // The loader must run before the writer, because the writer needs the ids and values that the
    // loader filled.
    if (!PriGetShapeDataByVA(camera, shape, cameras, &ref, &r, &ids, rec)) {
        trace(" Err4");
        return 0;
    }
    if (!PriSetShapeDataFromVA(camera, ids, &ref, &r, rec)) {
        trace(" Err5");
        return 0;
    }
    return 1;
}

int CCooCoreProdProg::VaSetPartData2(int32_t job, int16_t partIndex, ErrRec* rec)
{
    return PriVaSetPartDataOf(VaCamera::Parts, job, partIndex, rec);
}

int CCooCoreProdProg::VaSetPartData_OFC(int32_t job, int16_t partIndex, ErrRec* rec)
{
    return PriVaSetPartDataOf(VaCamera::OnTheFly, job, partIndex, rec);
}

// Starts from a default result, lets ConvertAndCheck adjust shutter and lighting, then runs
// filler, writer, hook and mark steps in order. Having no parts cameras is a success with nothing
// sent.
int CCooCoreProdProg::SetPartShapeToVP(CVaPartInfo* part, int16_t shape, const char* shapeName, int32_t job,
                                       ErrRec* rec)
{
    ChkTrace("SetPartShapeToVP PrgSt");
    VaShapeRef ref;
    VaPartResult r;
    CopyName(ref.shapeName, shapeName);
    ref.job = job;
    int count = 0;
    CountPartsCameras(&count, nullptr, rec);
    if (count <= 0) {
        ChkTrace("SetPartShapeToVP NoCam");
        return 1;
    }
    VaCameraList cameras;
    cameras.count = static_cast<int16_t>(count < VaCameraList::kMax ? count : VaCameraList::kMax);
    int32_t shutter = static_cast<int32_t>(r.shutterSpeed), lighting = static_cast<int32_t>(r.lighting);
    // With a null part the conversion is skipped and converted is 0, so the method fails with
    // PrgNG4.
    const int converted = part && part->ConvertAndCheck(&shutter, &lighting, ref.shapeName, -1, -1, rec);
    r.shutterSpeed = static_cast<uint32_t>(shutter);
    r.lighting = static_cast<uint32_t>(lighting);
    if (!converted) {
        ChkTrace("PriSetPrtShpDt2 PrgNG4");
        return 0;
    }
    // The vision library has reported its findings itself.
    ErrClear(rec);
    VaCameraList ids;
    if (!PriVaSetPartData(VaCamera::Parts, part, shape, cameras, &ref, &r, &ids, rec)) {
        ChkTrace("SetPartShapeToVP PrgNG4");
        return 0;
    }
    if (!PriSetShapeDataFromVA(VaCamera::Parts, ids, &ref, &r, rec)) {
        ChkTrace("SetPartShapeToVP PrgNG5");
        return 0;
    }
    if (!VisionHook(shape, r.visionId, rec)) {
        ChkTrace("SetPartShapeToVP PrgNG6");
        return 0;
    }
    if (!PriSetShapeDataToMark(shape, cameras.count, part, &ref, &r, rec)) {
        ChkTrace("SetPartShapeToVP PrgNG7");
        return 0;
    }
    ChkTrace("SetPartShapeToVP PrgOK");
    return 1;
}

int CCooCoreProdProg::SetPartShapeToVP_OnTheFly(CVaPartInfo* part, int16_t shape, const char* shapeName,
                                                ErrRec* rec)
{
    ChkTrace("SetPartShapeToVP_OnTheFly");
    VaShapeRef ref;
    VaPartResult r;
    CopyName(ref.shapeName, shapeName);
    if (!OnTheFlyCameraPresent()) {
        ChkTrace("OK1:PriVaSetPartData_OnTheFly");
        return 1;
    }
    int16_t index = -1;
    // GetPartNumIdx fails when no part number has this shape name, so an unknown name ends here.
    if (!GetPartNumIdx(ref.shapeName, &index, rec)) {
        ChkTrace("NG1:SetPartShapeToVP_OFC");
        return 0;
    }
    // index is -1 only when the program has no part numbers; r then keeps its default shutter and
    // lighting.
    if (index != -1) {
        CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
        int32_t shutter = 0, lighting = 0;
        if (!parts->GetProgVAShutterSpeed(index, &shutter, rec)) {
            ChkTrace("NG1-1:SetPartShapeToVP_OFC");
            return 0;
        }
        if (!parts->GetProgVALighting(index, &lighting, rec)) {
            ChkTrace("NG1-2:SetPartShapeToVP_OFC");
            return 0;
        }
        r.shutterSpeed = static_cast<uint32_t>(shutter);
        r.lighting = static_cast<uint32_t>(lighting);
    }
    VaCameraList cameras;
    // The on-the-fly path always uses a single camera slot.
    cameras.count = 1;
    VaCameraList ids;
    if (!PriVaSetPartData(VaCamera::OnTheFly, part, shape, cameras, &ref, &r, &ids, rec)) {
        ChkTrace("NG2:SetPartShapeToVP_OnTheFly");
        return 0;
    }
    if (!PriSetShapeDataFromVA(VaCamera::OnTheFly, ids, &ref, &r, rec)) {
        ChkTrace("NG3:SetPartShapeToVP_OnTheFly");
        return 0;
    }
    return 1;
}

// Runs only the mark step, with a camera count of 0; the result is that step's result.
int CCooCoreProdProg::SetPartShapeToVPForPAM(CVaPartInfo* part, int16_t shape, const char* shapeName, ErrRec* rec)
{
    ChkTrace("SetPartShapeToVPForPAM PrgSt");
    VaShapeRef ref;
    VaPartResult r;
    CopyName(ref.shapeName, shapeName);
    const int ok = PriSetShapeDataToMark(shape, 0, part, &ref, &r, rec);
    ChkTrace(ok ? "SetPartShapeToVPForPAM PrgOK" : "SetPartShapeToVPForPAM PrgNG");
    return ok;
}

// Returns the first part number whose shape name matches case-insensitively. It gives 1 with -1 on
// an empty list, and 0 when the list cannot be read or nothing matches.
int CCooCoreProdProg::GetPartNumIdx(const char* shapeName, int16_t* out, ErrRec* rec)
{
    if (!out) return 0;
    *out = -1;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int16_t total = 0;
    if (!parts || !parts->GetProgTotalPartNum(&total, rec)) {
        ChkTrace("NG1:GetPartNumIdx");
        return 0;
    }
    if (total == 0) {
        ChkTrace("OK1:GetPartNumIdx");
        return 1;
    }
    for (int16_t i = 0; i < total; ++i) {
        char name[kShapeName] = {};
        if (!parts->GetProgShapName(i, name, rec)) {
            ChkTrace("NG2:GetPartNumIdx");
            return 0;
        }
        if (StrCmpNoCase(name, shapeName ? shapeName : "") == 0) {
            *out = i;
            return 1;
        }
    }
    ChkTrace("NG3:GetPartNumIdx");
    return 0;
}

// Copies the parts-camera id in this slot from part number a to part number b. The slot must be
// below kMax.
int CCooCoreProdProg::VaUpdatePartData(int slot, int16_t a, int16_t b, ErrRec* rec)
{
    ChkTrace2Int("VaUpdatePartData S", a, b);
    if (slot < 0 || slot >= VaCameraList::kMax) {
        ChkTrace("VaUpdatePartData Err1");
        return 0;
    }
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int32_t id = 0;
    if (!parts || !parts->GetProgVaPartDataID(a, slot, &id, rec)) {
        ChkTrace("VaUpdatePartData Err2");
        return 0;
    }
    if (!parts->SetProgVaPartDataID(b, slot, id, rec)) {
        ChkTrace("VaUpdatePartData Err4");
        return 0;
    }
    return 1;
}

// The same copy between part numbers a and b, using the on-the-fly id store.
int CCooCoreProdProg::VaUpdatePartData_OnTheFly(int slot, int16_t a, int16_t b, ErrRec* rec)
{
    ChkTrace2Int("VaUpdatePartData_OnTheFly S", a, b);
    if (slot < 0 || slot >= VaCameraList::kMax) {
        ChkTrace("VaUpdatePartData_OFC Err1");
        return 0;
    }
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int32_t id = 0;
    if (!parts || !parts->GetProgVaPartDataID_OnTheFly(a, slot, &id, rec)) {
        ChkTrace("VaUpdatePartData_OFC Err2");
        return 0;
    }
    if (!parts->SetProgVaPartDataID_OnTheFly(b, slot, id, rec)) {
        ChkTrace("VaUpdatePartData_OFC Err4");
        return 0;
    }
    return 1;
}

// ---- 3D coplanarity -----------------------------------------------------------------------------

int CCooCoreProdProg::SetPartShapeToVP3D(CVaPartInfo* part, int16_t shape, const char* shapeName, ErrRec* rec)
{
    // Writes 3D coplanarity data only when the shape's copla value is nonzero, the module's
    // coplanarity unit is 2 or 3, and the part passes Check3DCVisionType. Otherwise it returns 1
    // with nothing written, and a missing object returns 0.
    ChkTrace("SetPartShapeToVP 3D");
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!shapes || !module || !part) return 0;
    int32_t copla = 0;
    int16_t unit = 0;
    if (!shapes->GetProgCopla(shape, &copla, rec)) return 0;
    if (copla == 0) return 1;
    if (!module->GetProgCoplanarity1(&unit, rec)) return 0;
    if (unit != 2 && unit != 3) return 1;
    if (!part->Check3DCVisionType(shapeName, rec)) return 1;
    int32_t x = 0, y = 0, nx = 0, ny = 0;
    int16_t acq = 0, nMode = 0;
    part->Get3DCLCOffset(&x, &y);
    part->Get3DCAcqMode(&acq);
    part->Get3DCNMode(&nx, &ny, &nMode);
    ChkTraceInt("[3DC]AcqMode:", acq);
    ChkTraceInt("[3DC]NMode:", nMode);
    ChkTrace2Double("[3DC]LCOffset X,Y:", static_cast<double>(x), static_cast<double>(y));
    // The id is always 0, and the modes become 0 or 1, so an acquisition mode of 2 is written as
    // 0. The writer's result is not checked.
    PriSetShapeDataFrom3D(shapeName, 0, acq == 1 ? 1 : 0, nMode == 1 ? 1 : 0, static_cast<double>(x),
                          static_cast<double>(y), rec);
    ChkTrace("SetPartShapeToVP 3DOK");
    return 1;
}

// Writes to every part number whose shape name matches and stops at the first failed read or
// write.
int CCooCoreProdProg::PriSetShapeDataFrom3D(const char* shapeName, int32_t id, int32_t acqMode, int32_t nMode,
                                            double offsetX, double offsetY, ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    int16_t total = 0;
    if (!parts || !parts->GetProgTotalPartNum(&total, rec)) return 0;
    for (int16_t i = 0; i < total; ++i) {
        char name[kShapeName] = {};
        if (!parts->GetProgShapName(i, name, rec)) return 0;
        if (StrCmpNoCase(name, shapeName ? shapeName : "") != 0) continue;
        if (!parts->SetProg3DCoplaID(i, id, rec) || !parts->SetProg3DCoplaValue(i, acqMode, rec) ||
            !parts->Set3DCoplaNarrowLeadMode(i, nMode, rec) || !parts->SetProg3DCoplaSize(i, offsetX, offsetY, rec))
            return 0;
    }
    return 1;
}
