// Module checks of the heads against the parts and feeders the job gives
// them: pin transfer, trays for the auto-tool heads, pin-check parts and the
// cameras, part presence, placed-part deviation and pressure control.
#include <cmath>
#include <string>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCorePlaceSeq.h"
#include "CUnitControlDataCheck.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "NumericHelpers.h"
#include "PartDataUnits.h"
#include "StrCmpNoCase.h"

using namespace modulechecks;

namespace {

// Turns a camera code into its report text through the shared CodeText lookup with
// GetCameraTypeText.
std::string CameraText(int camera) { return CodeText<GetCameraTypeText>(camera); }

// The feeders of the module under check with their sequence counts.
struct Feeders {
    // This may be null. Count then gives 0, so every loop bounded by Count() runs no rounds.
    CUnitCoreFeederData* unit;
    // Count() is called again on every loop test. It returns 0 when the unit is missing or the
    // query fails.
    int16_t Count() const
    {
        int16_t n = 0;
        ErrRec e;
        return unit && unit->GetProgFeederCnt(&n, &e) ? n : 0;
    }
    // Gives 0 when the query fails, which the callers treat as an unused feeder. It dereferences
    // unit without a check, so call it only inside a loop bounded by Count(), where unit is known
    // to be set.
    int16_t SeqCount(int16_t i) const
    {
        int16_t n = 0;
        ErrRec e;
        return unit->GetProgFdrSeqNum(i, &n, &e) ? n : 0;
    }
};

}  // namespace

// ---- Pin transfer ------------------------------------------------------------------

int CUnitCoreModuleData::CheckPinTransferHead(int16_t shapeIndex, int32_t value, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    // Without a module record, the check gives whatever PriNoRecordCheck returns.
    if (!m) return PriNoRecordCheck("CheckPinTransferHead");
    const PermissionRow& row = PermissionOf(Permission::PinTransfer);
    // A head type listed in the pin-transfer permission row passes with no finding.
    if (row.heads.Has(m->HeadType1)) return 1;
    // The buffer is zeroed, so the report carries an empty shape name when the shape unit is
    // missing or the lookup fails.
    char shape[64] = {};
    ErrRec e;
    if (CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea))
        shapes->GetProgShapeName(shapeIndex, shape, &e);
    // Only the low byte of value is shown. For example, 300 (0x12C) prints as "44".
    const std::string low = Fmt("%d", value & 0xFF);
    return PriReportCode(row.code, {shape, low.c_str()}, rec);
}

// ---- Trays for the auto-tool heads -------------------------------------------------

int CUnitCoreModuleData::CheckAutoToolHeadTray(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckAutoToolHeadTray");
    // Only head types 20 and 25 are checked here. Any other head passes.
    if (m->HeadType1 != 20 && m->HeadType1 != 25) return 1;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    ErrRec e;
    if (parts && packages && place && parts->GetProgTotalPartNum(&count, &e)) {
        for (int n = 0; n < count; ++n) {
            int tool = 0;
            int16_t p = -1;
            char type[64] = {}, name[64] = {};
            // tool stays 0 when the lookup fails, so the part is skipped as not being tool kind 3.
            place->GetToolKindByPartNumIdx(static_cast<int16_t>(n), &tool);
            // A finding needs tool kind 3, a readable package index and a package type that
            // matches "Tray" in any case. The first failed read skips the part.
            if (tool != 3 || !parts->GetProgPartPackageIdx(n, &p, &e) || !packages->GetProgPackType(p, type, &e) ||
                StrCmpNoCase(type, "Tray") != 0)
                continue;
            packages->GetProgPackageName(p, name, &e);
            // Each matching part gets its own finding. These findings do not change the return
            // value.
            PriReportCode(Finding::PackageTrayBgHead, {name}, rec);
        }
    }
    // The result comes only from the place unit's own tool-kind check. A missing place unit gives
    // 0 even though the loop was skipped.
    return place && place->CheckToolKindPerPartNum(rec) ? 1 : 0;
}

// ---- Pin-check parts and the cameras -----------------------------------------------

int CUnitCoreModuleData::PriReportPinCheckPart(int n, bool onTheFly, ErrRec* rec)
{
    // m is used without a null check. Both calls come from CheckPinCheckPartsCamera, which has
    // already checked Rec().
    const ModuleRec* m = Rec();
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    const Feeders feeders{CUnitCoreFeederData::GetInstance(m_eOwnJobArea)};
    char part[64] = {}, shape[64] = {};
    ErrRec e;
    if (!parts || !parts->GetProgPartNum(n, part, &e)) return 1;
    parts->GetProgShapName(n, shape, &e);
    int sum = 0;
    // Adds up the sequence counts of every feeder holding this part number, compared without case.
    // For example, feeders 0 and 2 with 3 and 5 sequences give 8.
    for (int16_t i = 0; i < feeders.Count(); ++i) {
        char own[64] = {};
        if (feeders.unit->GetProgFdrPartNum(i, own, &e) && StrCmpNoCase(own, part) == 0) sum += feeders.SeqCount(i);
    }
    // A part that no feeder uses in any sequence gets no finding.
    if (sum == 0) return 1;
    const bool thisLine = m_moduleKind == 1 || m_moduleKind == 2;
    // The on-the-fly variant replaces the camera 1 text and reports ModuleCameraType instead of
    // ModuleSideLightCamera.
    const std::string first = onTheFly ? "On the fly camera" : CameraText(m->CAMERATYPE1);
    // On module kinds 1 and 2 the second camera is shown as "NULL" instead of its text.
    const std::string second = thisLine ? "NULL" : CameraText(m->CAMERATYPE2);
    return PriReportCode(onTheFly ? Finding::ModuleCameraType : Finding::ModuleSideLightCamera,
                         {first.c_str(), second.c_str(), part, shape}, rec);
}

// For each part, the cases are tried in order, and the first one that reports or skips ends that
// part: no multi-camera info, then either camera of type 1 (skip), then multi-image flag 1, 2 or
// 5, then vision type 241–243, then the on-the-fly lighting case. It always returns 1.
int CUnitCoreModuleData::CheckPinCheckPartsCamera(int mode, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckPinCheckPartsCamera");
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    ErrRec e;
    if (!parts || !shapes || !parts->GetProgTotalPartNum(&count, &e)) return 1;
    const bool thisLine = m_moduleKind == 1 || m_moduleKind == 2;
    // On module kinds 1 and 2, a camera 1 code of -1 is looked up as 0.
    const int c1 = thisLine && m->CAMERATYPE1 == -1 ? 0 : m->CAMERATYPE1;
    const bool pinHead = thisLine && (m->HeadType1 == 12 || m->HeadType1 == 21);
    auto pinCheckVision = [](int16_t v) { return v >= 241 && v <= 243; };
    for (int n = 0; n < count; ++n) {
        int16_t s = -1, vision = 0;
        if (!parts->GetProgPartShapeIdx(n, &s, &e)) continue;
        int a = 0, b = 0;
        // a and b start at 0, so a lookup that does not set them counts as having no info.
        shapes->IsMultiCameraInfoOn(s, c1, &a);
        shapes->IsMultiCameraInfoOn(s, m->CAMERATYPE2, &b);
        // On kinds 1 and 2 only camera 1's info counts. On other kinds both cameras must lack it
        // before the part is reported.
        if (!a && (thisLine || !b)) {
            PriReportPinCheckPart(n, false, rec);
            continue;
        }
        // A camera of type 1 on either side ends the checks for this part.
        if (m->CAMERATYPE1 == 1 || m->CAMERATYPE2 == 1) continue;
        int32_t multi = 0;
        if (parts->GetProgVAMultiImageFlag(n, &multi, &e) && (multi == 1 || multi == 2 || multi == 5)) {
            PriReportPinCheckPart(n, false, rec);
            continue;
        }
        shapes->GetProgVisionType(s, &vision, &e);
        if (pinCheckVision(vision)) {
            PriReportPinCheckPart(n, false, rec);
            continue;
        }
        // The on-the-fly case applies only to head types 12 and 21 on kinds 1 and 2, and only with
        // mode 0.
        if (!pinHead || mode != 0) continue;
        int32_t lighting = 0;
        // If the lighting cannot be read there is no report. Lighting values 15 and 1 pass.
        if (parts->GetProgVALighting(n, &lighting, &e) && lighting != 15 && lighting != 1)
            PriReportPinCheckPart(n, true, rec);
    }
    return 1;
}

// ---- Part presence per pickup holder -----------------------------------------------

int CUnitCoreModuleData::CheckPartPresenceHead(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckPartPresenceHead");
    // A head type listed in the part-presence permission row passes with no finding.
    if (PermissionOf(Permission::PartPresence).heads.Has(m->HeadType1)) return 1;
    const Feeders feeders{CUnitCoreFeederData::GetInstance(m_eOwnJobArea)};
    const std::string head = HeadText(m->HeadType1);
    for (int16_t i = 0; i < feeders.Count(); ++i) {
        // Feeders with no sequences are skipped before anything is read.
        if (feeders.SeqCount(i) <= 0) continue;
        char type[64] = {};
        // A failed package-type read stops the whole check with 0, leaving the caller's rec
        // filled.
        if (!feeders.unit->GetProgPackTypeByFdrIdx(i, type, rec)) return 0;
        // Only "Paper" and "Emboss" packages, in any case, are checked.
        if (StrCmpNoCase(type, "Paper") != 0 && StrCmpNoCase(type, "Emboss") != 0) continue;
        int32_t pickupCheck = 0;
        ErrRec e;
        // A failed read of the pickup-check flag skips the feeder. It does not fail the check.
        if (!feeders.unit->GetProgDoPickupFeederCheck(i, &pickupCheck, &e) || pickupCheck == 0) continue;
        double h = 0;
        if (!feeders.unit->GetProgHeightByFdrIdx(i, &h, rec)) return 0;
        char part[64] = {}, shape[64] = {};
        feeders.unit->GetProgPartNumByFdrIdx(i, part, &e);
        feeders.unit->GetProgShapNameByFdrIdx(i, shape, &e);
        // The height is scaled by 1000, and the +0.1 guards against the truncation dropping a
        // unit. For example, 0.08 gives 80.1, then 80, so the per-holder finding is reported.
        // 0.079 gives 79, so the height finding is reported instead.
        if (static_cast<int64_t>(h * 1000 + 0.1) >= 80)
            PriReportCode(Finding::ModulePresencePerHolder, {part, shape, head.c_str()}, rec);
        else
            PriReportCode(Finding::ModulePresenceHeight, {shape}, rec);
    }
    return 1;
}

// ---- Placed-part deviation ---------------------------------------------------------

int CUnitCoreModuleData::CheckPlaceDeviateHeadType(ErrRec* rec)
{
    // Stops at the first feeder whose shape asks for a placing-deviation check the head is not
    // permitted for. It returns that single report's result, so later feeders are not examined.
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckPlaceDeviateHeadType");
    const Feeders feeders{CUnitCoreFeederData::GetInstance(m_eOwnJobArea)};
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    // Traces which read failed and gives 0. Every read failure below ends the whole check this
    // way.
    auto fail = [](const char* trace) {
        ChkTrace(trace);
        return 0;
    };
    for (int16_t i = 0; i < feeders.Count(); ++i) {
        int16_t seq = 0, n = -1, s = -1;
        int32_t setting = 0;
        if (!feeders.unit->GetProgFdrSeqNum(i, &seq, rec)) return fail("!!!!!GetProgFdrSeqNum");
        if (seq <= 0) continue;
        if (!feeders.unit->GetProgFdrPrtNumIndex(i, &n, rec)) return fail("!!!!!GetProgFdrPrtNumIndex");
        // A missing part-number unit is treated like a failed read.
        if (!parts || !parts->GetProgPartShapeIdx(n, &s, rec)) return fail("!!!!!GetProgPartShapeIndex");
        if (!shapes || !shapes->GetCheckPlacingDeviations(s, &setting, rec)) return fail("!!!!!GetCheckPlacingDeviations");
        // Setting 0 means no deviation check. 1 selects the ReCheck permission row, and any other
        // nonzero value selects Recovery.
        if (setting == 0) continue;
        const Permission p = setting == 1 ? Permission::PlaceDeviateReCheck : Permission::PlaceDeviateRecovery;
        const PermissionRow& row = PermissionOf(p);
        if (row.heads.Has(m->HeadType1)) continue;
        const std::string head = HeadText(m->HeadType1);
        return PriReportCode(row.code, {head.c_str(), setting == 1 ? "ReCheck" : "Recovery"}, rec);
    }
    return 1;
}

// ---- Pressure control --------------------------------------------------------------

void CUnitCoreModuleData::PriCheckShapePressure(int16_t s, double lowest, double highest, ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int32_t control = 0;
    ErrRec e;
    // Nothing happens unless the shape's pressure control is on. A missing unit or a failed read
    // also ends it silently.
    if (!shapes || !shapes->GetLHeadPressureCtrl(s, &control, &e) || control == 0) return;
    char shape[64] = {};
    shapes->GetProgShapeName(s, shape, &e);
    // Rec() is dereferenced unchecked. The only caller, CheckPressureCtrlLimits, has already
    // checked it.
    const std::string head = HeadText(Rec()->HeadType1);
    // The bounds are shown as whole numbers: the lower one rounded up, the upper one truncated.
    // For example, 1.2 and 9.8 show as "2" and "9".
    const std::string low = Fmt("%d", static_cast<int>(std::ceil(lowest))), high = Fmt("%d", static_cast<int>(highest));
    struct Pressure {
        int (CUnitCorePartShape::*getter)(int16_t, int16_t*, ErrRec*);
        const char* trace;
        Finding::Code code;
    };
    // Pick pressure and place pressure are checked through member-function pointers. Each one has
    // its own trace and finding code, so both can be reported for one shape.
    static const Pressure kPressures[] = {
        {&CUnitCorePartShape::GetProgPickPressure, "LimitOver PickPressure", Finding::CapPressureHeadRange},
        {&CUnitCorePartShape::GetProgPlacePressure, "LimitOver PlacePressure", Finding::CapPressureHeadRangeHigh},
    };
    for (const Pressure& p : kPressures) {
        int16_t v = 0;
        if (!(shapes->*p.getter)(s, &v, &e)) continue;
        int out = 0;
        // A nonzero out marks the value as outside [lowest, highest]. A pressure that cannot be
        // read is skipped before this point.
        BUnitProdProg::CheckRangeDouble(v, lowest, highest, 0, &out);
        if (out == 0) continue;
        ChkTrace(p.trace);
        const std::string value = Fmt("%d", v);
        PriReportCode(p.code, {head.c_str(), shape, value.c_str(), low.c_str(), high.c_str()}, rec);
    }
}

int CUnitCoreModuleData::CheckPressureCtrlLimits(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckPressureCtrlLimits");
    // Head types with no pressure-limit row pass with no finding.
    const PressureRow* row = PressureLimitsOf(m->HeadType1);
    if (!row) return 1;
    const Feeders feeders{CUnitCoreFeederData::GetInstance(m_eOwnJobArea)};
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(m_eOwnJobArea);
    for (int16_t i = 0; i < feeders.Count(); ++i) {
        if (feeders.SeqCount(i) <= 0) continue;
        int32_t upid = 0, fid = 0, sub = 0;
        int16_t alternatives = 0, list = -1, s = -1;
        ErrRec e;
        // A feeder whose unit position, feeder ID or sub-slot ID cannot be read is skipped.
        if (!feeders.unit->GetProgUnitPosID(i, &upid, &e) || !feeders.unit->GetProgFeederID(i, &fid, &e) ||
            !feeders.unit->GetProgFeederSubSlotID(i, &sub, &e))
            continue;
        // When the feeder has alternate part entries, each listed part's shape is checked instead
        // of the feeder's own shape. The continue at the end skips the feeder-shape check.
        if (feeders.unit->GetPartNumDataCnt(upid, fid, sub, &alternatives, &e) && alternatives > 0 && lists && parts &&
            feeders.unit->GetProgFdrAVLDataIndexByFdrID(upid, fid, sub, &list, &e)) {
            for (int j = 0; j < alternatives; ++j) {
                int16_t n = -1;
                // An entry whose part number or shape index cannot be read is skipped. The other
                // entries are still checked.
                if (lists->GetAVLPartNumDataByIdx(list, j, &n, &e) && parts->GetProgPartShapeIdx(n, &s, &e))
                    PriCheckShapePressure(s, row->lowest, row->highest, rec);
            }
            continue;
        }
        if (feeders.unit->GetProgShpIndex(i, &s, &e)) PriCheckShapePressure(s, row->lowest, row->highest, rec);
    }
    return 1;
}

int CUnitCoreModuleData::CheckNozzleProtrusion(ErrRec* rec)
{
    // When IgnoreRangeCheck is 1, the whole check is skipped and passes.
    if (IgnoreRangeCheck == 1) return 1;
    const Feeders feeders{CUnitCoreFeederData::GetInstance(m_eOwnJobArea)};
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCoreNozzleSpecData* nozzles = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    for (int16_t i = 0; i < feeders.Count(); ++i) {
        if (feeders.SeqCount(i) <= 0) continue;
        int16_t s = -1;
        int32_t check = 0;
        // A missing shape unit fails only when some feeder has sequences.
        if (!feeders.unit->GetProgShpIndex(i, &s, rec) || !shapes) return 0;
        if (!shapes->GetProgNozzleProtrusionCheck(s, &check, rec)) return 0;
        if (check == 0) continue;
        char name[kNzlNameSize] = {};
        if (!shapes->GetProgNzlName(s, name, rec)) {
            ChkTrace("!GetProgNzlName");
            return 0;
        }
        double diameter = 0, sizeX = 0, sizeY = 0;
        // An empty nozzle name skips the spec lookup, so the diameter and sizes stay 0 for the
        // protrusion check. A named nozzle must be found, or the check fails with 0.
        if (name[0] != '\0' && (!nozzles || !nozzles->GetProgNzlDiameter(name, &diameter, &sizeX, &sizeY, rec))) {
            ChkTrace("!GetProgNzlDiameter");
            return 0;
        }
        // The first failing feeder ends the check with 0. The OK trace below is reached only when
        // every used feeder passes.
        if (!shapes->CheckNozzleProtrusion(s, name, sizeX, sizeY, diameter, rec)) return 0;
    }
    ChkTrace("CheckNozzleProtrusion:OK");
    return 1;
}
