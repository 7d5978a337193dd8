// The vision data of the dies of wafer-fed parts and the TVR vision data of
// the part shapes, handed to the vision processor by the download.
#include <cstdio>
#include <string>

#include "CCooCoreProdProg.h"
#include "CUnitCoreAVLData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "CUnitCorePartShape.h"
#include "CVaDieInfo.h"
#include "CVaTVRInfo.h"
#include "ChkTrace.h"
#include "StrCmpNoCase.h"
#include "VaOverrideKeys.h"
#include "VisionSetters.h"
#include "Findings.h"

namespace {
// Registers three kinds of vision data with this unit's (m_index) vision processor: die pick-up
// data for parts in wafer packages, top 2D-code check data of part shapes, and TVR data of shapes.
// PriSetDieUpperVison walks the feeders, expands each one to its vendor-list part numbers or to
// its single part, and hands every part to PriDieOfPart, which skips parts whose package is not a
// wafer. PriTvrShapes drives both TVR modes: it reads a shape's data, registers it, and then
// writes the returned vision id into every part number that uses that shape. A failed getter ends
// a step with 0, while vision data that cannot be read is logged and cleared so the download goes
// on. kName sizes the name buffers handed to the getters.
constexpr int kName = 64;

// A failed getter of the die step: its text, then the step's.
int DieFailed(const char* getter)
{
    // Callers write return DieFailed(...), so the 0 returned here is the step's failure value;
    // both traces go out so the log names the failed getter as well as the step.
    ChkTrace(getter);
    ChkTrace("!!!!!PriSetDieUpperVison");
    return 0;
}

void TraceErrRec(const ErrRec* rec)
{
    // The 48 bytes hold the label plus eight hex digits; each code is widened to unsigned long so
    // that %08lx prints it the same whatever type ErrCode has.
    char line[48];
    std::snprintf(line, sizeof line, "  ErrCode   = %08lx", static_cast<unsigned long>(rec->ErrCode));
    ChkTrace(line);
    std::snprintf(line, sizeof line, "  SubErrCode= %08lx", static_cast<unsigned long>(rec->SubErrCode));
    ChkTrace(line);
}

}  // namespace

// ---- Dies ---------------------------------------------------------------------------------------

// One part number of a feeder: its die read and registered when its package
// is a wafer. avl: the part came from the feeder's vendor list.
int CCooCoreProdProg::PriDieOfPart(int32_t job, int16_t part, bool avl, ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    // A null unit instance fails without any trace, unlike the getter failures below.
    if (!parts || !packages || !shapes) return 0;
    int16_t shape = -1, package = -1;
    if (!parts->GetProgPartShapeIdx(part, &shape, rec)) return DieFailed("!!!!!GetProgPartShapeIdx");
    if (!parts->GetProgPartPackageIdx(part, &package, rec)) return DieFailed("!!!!!GetProgPartPackageIdx");
    char type[kName] = {};
    if (!packages->GetProgPackType(package, type, rec)) return DieFailed("!!!!!GetProgPackType");
    // Any package type other than Wafer, compared without case, needs no die data: the part counts
    // as done and 1 is returned before any further getter runs.
    if (StrCmpNoCase(type, "Wafer") != 0) return 1;
    int32_t waferMap = 0;
    if (!packages->GetProgUseWaferMap(package, &waferMap, rec)) return DieFailed("!!!!!GetProgUseWaferMap");
    char shapeName[kName] = {};
    if (!parts->GetProgShapName(part, shapeName, rec)) return DieFailed("!!!!!GetProgShapName");
    int16_t colour = 0, pattern = 0;
    // The trailing 1 or 2 in the trace tells whether the part came from a vendor list (1) or
    // straight from the feeder (2).
    if (!shapes->GetProgTopViewLightingColor(shape, &colour, rec))
        return DieFailed(avl ? "!!!!!GetProgTopViewLightingCo1" : "!!!!!GetProgTopViewLightingCo2");
    if (!shapes->GetProgTopViewLightingPattern(shape, &pattern, rec))
        return DieFailed(avl ? "!!!!!GetProgTopViewLightingPa1" : "!!!!!GetProgTopViewLightingPa2");
    uint32_t kind = 0;
    // The module kind selects the die override key; a kind with no key is an internal error,
    // traced with the source line of this check.
    if (!PriModuleKind(&kind, rec)) return DieFailed("!!!!!GetProgModuleKind");
    const char* key = VaOverrideKey(kind, VaData::Die);
    if (!key) {
        ErrSet(rec, Finding::JobInternalError, 0);
        char line[40];
        std::snprintf(line, sizeof line, "CCooCoreProdProg %d", __LINE__);
        return DieFailed(line);
    }
    ChkTrace(avl ? "Regist Die Top View1" : "Regist Die Top View2");
    ChkTrace(shapeName);
    int32_t shutter = 0, dieColour = 0, diePattern = 0, partial = 0, count = 0;
    int32_t first[CVaDieInfo::kPositionsOut] = {}, second[CVaDieInfo::kPositionsOut] = {};
    int ok = 1;
    int registered = 0;
    {
        // The constructor takes pointers to the output values and to ok, which it sets; the object
        // lives only in this block. The lighting colour and pattern registered come from the
        // shape, not from the die outputs.
        CVaDieInfo die(job, shapeName, key, &shutter, &dieColour, &diePattern, waferMap, &partial, &count, first,
                       second, rec, &ok);
        // A die that cannot be read is the vision library's finding; the step goes on.
        if (!ok) ErrClear(rec);
        // m_index / 2 is the value PriSetPartsTop2DInfo traces as the job area; for example, unit
        // 5 gives 2.
        registered = VaSetDiePickupToVPWrapper(m_index / 2, shape, &die, colour, pattern, rec);
    }
    if (!registered) return DieFailed("!!!!!SetDiePickupToVPWrapper");
    return 1;
}

// Visits the feeders in order and returns 0 at the first failure, so later feeders stay
// unregistered; a part on several feeders goes to PriDieOfPart once per feeder.
int CCooCoreProdProg::PriSetDieUpperVison(int32_t job, ErrRec* rec)
{
    ChkTrace("PriSetDieUpperVison PrgSt");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_index);
    CUnitCoreAVLData* avl = CUnitCoreAVLData::GetInstance(m_index);
    if (!feeders || !avl) return 0;
    int16_t feederCount = 0;
    if (!feeders->GetProgFeederCnt(&feederCount, rec)) return DieFailed("!!!!!GetProgFeederCnt");
    for (int16_t h = 0; h < feederCount; ++h) {
        int32_t feederId = 0, unitPos = 0, subSlot = 0;
        if (!feeders->GetProgFeederID(h, &feederId, rec)) return DieFailed("!!!!!GetProgFeederID");
        if (!feeders->GetProgUnitPosID(h, &unitPos, rec)) return DieFailed("!!!!!GetProgUnitPosID");
        if (!feeders->GetProgFeederSubSlotID(h, &subSlot, rec)) return DieFailed("!!!!!GetProgFeederSubSlot");
        int16_t listed = 0;
        if (!feeders->GetPartNumDataCnt(unitPos, feederId, subSlot, &listed, rec))
            return DieFailed("!!!!!GetPartNumDataCnt");
        // A feeder with vendor-list entries takes its parts from that list by name, and its own
        // part index is never read.
        if (listed != 0) {
            int16_t list = -1;
            if (!feeders->GetProgFdrAVLDataIndexByFdrID(unitPos, feederId, subSlot, &list, rec))
                return DieFailed("!!!!!GetProgFdrAVLDataIndexByF");
            for (int16_t g = 0; g < listed; ++g) {
                char name[kName] = {};
                int16_t part = -1;
                if (!avl->GetPartNumData(list, g, name, rec)) return DieFailed("!!!!!GetPartNumData");
                // The name read from the list slot is turned back into a part index within the
                // same list.
                if (!avl->GetAVLPartNumData(list, name, &part, rec)) return DieFailed("!!!!!GetPartNumIndex");
                if (!PriDieOfPart(job, part, true, rec)) return 0;
            }
            continue;
        }
        int16_t part = -1;
        // Without a list the feeder carries one part index; its failure has its own trace and
        // skips DieFailed's step trace.
        if (!feeders->GetProgFdrPrtNumIndex(h, &part, rec)) {
            ChkTrace("!!!!!PriSetDieUpperVison NG5");
            return 0;
        }
        char package[kName] = {};
        ErrRec unused;
        // The package name is read into a local record, so a failed read here neither stops the
        // step nor touches rec.
        feeders->GetProgPackageName(unitPos, feederId, subSlot, package, &unused);
        if (!PriDieOfPart(job, part, false, rec)) return 0;
    }
    ChkTrace("PriSetDieUpperVison PrgOK");
    return 1;
}

// ---- Top 2D-code check of the part shapes ---------------------------------------------------------

int CCooCoreProdProg::PriSetPartsTop2DInfo(int32_t, ErrRec* rec)
{
    // At most kSlots shapes are registered, under slot numbers 0 to 9 taken from the running count
    // of checked shapes; the job argument is not used.
    constexpr int kSlots = 10;
    ChkTrace("PriSetPartsTop2DInfo PrgSt");
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    int16_t total = 0;
    if (!parts || !shapes || !parts->GetProgTotalPartShape(&total, rec)) {
        ChkTrace("PriSetPartsTop2DInfo PrgNG1");
        return 0;
    }
    // A program with no shapes is a success and has its own trace.
    if (total == 0) {
        ChkTrace("PriSetPartsTop2DInfo PrgOK0");
        return 1;
    }
    int counted = 0;
    for (int16_t i = 0; i < total; ++i) {
        int32_t check = 0;
        if (!shapes->GetProgDoTop2DCheck(i, &check, rec)) {
            ChkTrace("PriSetPartsTop2DInfo PrgNG2");
            return 0;
        }
        // Only a check flag of exactly 1 selects a shape; that shape then takes the next slot
        // number whether or not a slot is still free.
        if (check != 1) continue;
        if (counted < kSlots) {
            int16_t type = 0, colour = 0, pattern = 0;
            double shutter = 0;
            if (!shapes->GetProg2DType(i, &type, rec)) {
                ChkTrace("PriSetPartsTop2DInfo PrgNG3");
                return 0;
            }
            if (!shapes->GetProgMarkCameraShutterSpeed(i, &shutter, rec)) {
                ChkTrace("PriSetPartsTop2DInfo PrgNG4");
                return 0;
            }
            if (!shapes->GetProgMarkCameraLightingColor(i, &colour, rec)) {
                ChkTrace("PriSetPartsTop2DInfo PrgNG5");
                return 0;
            }
            if (!shapes->GetProgMarkCameraLightingPattern(i, &pattern, rec)) {
                ChkTrace("PriVaSetLMarkData PrgNG8");
                return 0;
            }
            const int jobArea = m_index / 2;
            ChkTrace("===== TopParts2DInfo =====");
            ChkTrace2Int("2DIndex,ShapeIdx", counted, i);
            ChkTrace2Int("JobArea,CodeType", jobArea, type);
            ChkTrace2Int("LightColor,LightingPattern", colour, pattern);
            ChkTraceDouble("ShutterSpeed", shutter);
            if (!VaSetTop2DInfoWrapper(counted, i, jobArea, type, colour, pattern, shutter, rec)) {
                ChkTrace("PriVaSetLMarkData PrgNG9");
                return 0;
            }
        }
        // counted keeps growing past kSlots so the report below gives the true number; for
        // example, 12 checked shapes register slots 0 to 9, skip the last two and report 12.
        ++counted;
    }
    if (counted <= kSlots) {
        ChkTrace("PriVaSetLMarkData PrgOK");
        return 1;
    }
    // Too many checked shapes is reported as a finding, then the record is cleared and 1 returned,
    // so the download carries on with the first ten.
    ErrSet(rec, Finding::Shape2dCodeTooMany, 0);
    const std::string count = std::to_string(counted);
    const char* texts[] = {count.c_str()};
    ReportErrorNG("PriSetPartsTop2DInfo", 1, texts, rec);
    ErrClear(rec);
    return 1;
}

// ---- TVR -----------------------------------------------------------------------------------------

// The shapes that use TVR at pick-up (or, direction, check their direction):
// each read, registered and its vision id stored in its part numbers.
int CCooCoreProdProg::PriTvrShapes(int32_t job, bool direction, ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    if (!parts || !shapes) return 0;
    int16_t total = 0;
    if (!parts->GetProgTotalPartShape(&total, rec)) return 0;
    for (int16_t i = 0; i < total; ++i) {
        int32_t used = 0;
        // The direction flag chooses which per-shape flag is read; any nonzero value selects the
        // shape.
        const int read = direction ? shapes->GetProgTvrChkDir(i, &used, rec) : shapes->GetProgTvrPickUpUsing(i, &used, rec);
        if (!read) {
            ChkTrace(direction ? "!!!GetTVRCheckDir" : "!!!GetTVRPickUp");
            return 0;
        }
        if (used == 0) continue;
        // A fresh ref and result for each shape: the job is set here, and the setters fill in the
        // shape name and the vision id.
        VaShapeRef ref;
        VaPartResult r;
        ref.job = job;
        if (direction) {
            // Registration must come first, because the id stored in the part numbers is the one
            // that registration returned in r.
            if (!PriVaSetPartData_TVRDirChk(i, &ref, &r, rec) || !PriSetTVRDirPartDataID(&ref, &r, rec)) return 0;
        } else if (!PriVaSetPartData_TVR(i, &ref, &r, rec) || !PriSetTVRPartDataID(&ref, &r, rec)) {
            return 0;
        }
    }
    return 1;
}

// Entry for the pick-up TVR data; its twin below runs the same walk over the direction-check flag.
int CCooCoreProdProg::PriSetTVRPickUpData(int32_t job, ErrRec* rec) { return PriTvrShapes(job, false, rec); }

int CCooCoreProdProg::PriSetTVRCheckDirData(int32_t job, ErrRec* rec) { return PriTvrShapes(job, true, rec); }

namespace {

// The shape's name and TVR override key into ref/key; 0 on a failed getter
// or a module kind of no machine line.
int TvrShapeAndKey(CCooCoreProdProg& prog, int unitIndex, int16_t shape, VaShapeRef* ref, const char** key,
                   ErrRec* rec)
{
    // The name is written straight into ref->shapeName, which the later steps use both to build
    // the TVR data and to match part numbers.
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(unitIndex);
    if (!shapes || !shapes->GetProgShapeName(shape, ref->shapeName, rec)) {
        ChkTrace("!!!GetShapeName");
        return 0;
    }
    uint32_t kind = 0;
    if (!prog.PriModuleKind(&kind, rec)) {
        ChkTrace("!!!GetModuleKind");
        return 0;
    }
    *key = VaOverrideKey(kind, VaData::Tvr);
    if (!*key) {
        ChkTrace("!!!ModuleKind:Unknown");
        ErrSet(rec, Finding::JobInternalError, 0);
        return 0;
    }
    return 1;
}

}  // namespace

// Registers one shape's TVR pick-up data, built from the shape's skip-mark flag and the TVR
// override key.
int CCooCoreProdProg::PriVaSetPartData_TVR(int16_t shape, VaShapeRef* ref, VaPartResult* r, ErrRec* rec)
{
    const char* key = nullptr;
    if (!TvrShapeAndKey(*this, m_index, shape, ref, &key, rec)) return 0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    int32_t skipMark = 0;
    if (!shapes->GetProgTvrSkipMarkCheck(shape, &skipMark, rec)) return 0;
    int ok = 1;
    CVaTVRInfo tvr(ref->job, ref->shapeName, key, skipMark, rec, &ok);
    // A TVR record that cannot be read is not fatal: its codes are traced, ErrCode is kept as
    // SubErrCode, a read-failed finding is written, the record is cleared and 1 is returned so the
    // other shapes go on.
    if (!ok) {
        TraceErrRec(rec);
        rec->SubErrCode = rec->ErrCode;
        SetErrorText("CVaTVRInfo", __LINE__, Finding::JobVisionReadFailed, "DownLoad Err", rec);
        ErrClear(rec);
        return 1;
    }
    // A failing setter, unlike a failing read, stops the walk with 0 after a set-failed finding.
    if (!SetPartShape_TVRWrapper(&tvr, ref, r, rec)) {
        SetErrorText("PriVaSetPartData_TVR", __LINE__, Finding::JobVisionSetFailed, "Va SetError", rec);
        ChkTrace("!!!PriVaSetPartData_TVR");
        return 0;
    }
    ChkTrace2Int("TVR ShapeIdx,PartID", shape, r->visionId);
    return 1;
}

// Same flow as the pick-up variant but with the direction-check record, which takes no skip-mark
// flag; its error texts are the pick-up ones.
int CCooCoreProdProg::PriVaSetPartData_TVRDirChk(int16_t shape, VaShapeRef* ref, VaPartResult* r, ErrRec* rec)
{
    const char* key = nullptr;
    if (!TvrShapeAndKey(*this, m_index, shape, ref, &key, rec)) return 0;
    int ok = 1;
    CVaTVRDirInfo dir(ref->job, ref->shapeName, key, rec, &ok);
    if (!ok) {
        TraceErrRec(rec);
        rec->SubErrCode = rec->ErrCode;
        SetErrorText("CVaTVRInfo", __LINE__, Finding::JobVisionReadFailed, "DownLoad Err", rec);
        ErrClear(rec);
        return 1;
    }
    if (!SetPartShape_TVRDirChkWrapper(&dir, ref, r, rec)) {
        SetErrorText("PriVaSetPartData_TVR", __LINE__, Finding::JobVisionSetFailed, "Va SetError", rec);
        ChkTrace("!!!PriVaSetPartData_TVR");
        return 0;
    }
    ChkTrace2Int("TVRDirChk ShapeIdx,PartID", shape, r->visionId);
    return 1;
}

namespace {

// Writes one vision id, through store, into every part number whose shape name equals
// ref->shapeName without case; no match still returns 1, and the first failed read or store
// returns 0.
template <class Store>
int StoreTvrId(int unitIndex, const VaShapeRef* ref, ErrRec* rec, Store store)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(unitIndex);
    int16_t total = 0;
    if (!parts || !parts->GetProgTotalPartNum(&total, rec)) return 0;
    for (int16_t i = 0; i < total; ++i) {
        char name[kName] = {};
        if (!parts->GetProgShapName(i, name, rec)) return 0;
        if (StrCmpNoCase(name, ref->shapeName) == 0 && !store(*parts, i)) return 0;
    }
    return 1;
}

}  // namespace

int CCooCoreProdProg::PriSetTVRPartDataID(const VaShapeRef* ref, const VaPartResult* r, ErrRec* rec)
{
    // The lambda captures r and rec by reference and stores the pick-up id for each matching part
    // number.
    return StoreTvrId(m_index, ref, rec,
                      [&](CUnitCorePartNum& p, int16_t i) { return p.SetProgVaPartDataID_TVR(i, r->visionId, rec); });
}

int CCooCoreProdProg::PriSetTVRDirPartDataID(const VaShapeRef* ref, const VaPartResult* r, ErrRec* rec)
{
    return StoreTvrId(m_index, ref, rec, [&](CUnitCorePartNum& p, int16_t i) {
        return p.SetProgVaPartDataID_TVRDir(i, r->visionId, rec);
    });
}
