// Part features against the module: LCR, SR direction, multi-bump vision,
// tall parts on the KQ head, vision enhanced mode, transport speed, soft
// pick and place, slow dipping.
#include <algorithm>
#include <cmath>
#include <string>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "ModuleCheckTables.h"
#include "ModuleCheckText.h"
#include "ModuleRevision.h"
#include "NumericHelpers.h"
#include "PartDataUnits.h"

using namespace modulechecks;

namespace {

// ---- Heads of the feature rules ----
enum class FeatureHeads : uint8_t { MultiBump, MultiBumpCamera, TransportSpeed, SoftPickPlaceNone, SoftMode, SoftIs };
// Checks the job's parts, shapes, feeders and placement sequence against the module record
// returned by Rec(), which gives the head type, camera type, module type and revision, and LCR
// unit. Each check gets one job unit through its GetInstance(m_eOwnJobArea) singleton, walks
// parts, shapes, feeders or placement steps in index order, and reports findings through
// PriReportCode. Many checks return 1 whatever they report. CheckLCRParts and the per-part soft
// and dipping checks return PriReportCode's result, and CheckSRParts returns 0 through ErrSet.
// kFeatureHeads, read through In, lists the head or camera codes that support a feature, and
// PartUnits bundles the part and shape units for counting parts and looking up names.
struct FeatureHeadsRow {
    FeatureHeads rule;
    CodeList codes;
};
// In reads the first row whose rule matches. A rule without a row makes In return false, which the
// feature checks treat as an unsupported head or camera.
const FeatureHeadsRow kFeatureHeads[] = {
    {FeatureHeads::MultiBump, {4, 8, 16, 17}},
    {FeatureHeads::MultiBumpCamera, {3, 6, 7, 10, 11}},
    {FeatureHeads::TransportSpeed, {4, 8, 17}},
    {FeatureHeads::SoftPickPlaceNone, {101, 102, 26, 301, 302, 303, 304, 305}},
    {FeatureHeads::SoftMode, {3, 4, 5, 6, 8, 10, 11, 13, 16, 17, 18, 19}},
    {FeatureHeads::SoftIs, {4, 5, 8, 10, 16, 17, 19}},
};
// Finds the rule's row and tests code against its list. For example, In(TransportSpeed, 8) is true
// and In(TransportSpeed, 16) is false.
bool In(FeatureHeads rule, int code)
{
    for (const FeatureHeadsRow& r : kFeatureHeads)
        if (r.rule == rule) return r.codes.Has(code);
    return false;
}

// Pairs the part-number and shape units of one job area, so a check can count parts and resolve a
// part's names in one call.
struct PartUnits {
    CUnitCorePartNum* parts;
    CUnitCorePartShape* shapes;
    int16_t Count() const
    {
        int16_t n = 0;
        ErrRec e;
        // A missing unit or a failed read counts as zero parts, so loops over the parts then run
        // no iterations.
        return parts && parts->GetProgTotalPartNum(&n, &e) ? n : 0;
    }
    // Part number text, shape index and name of part number n.
    bool Names(int n, char* part, int16_t* shape, char* shapeName) const
    {
        // The reads stop at the first failure, so on false the later outputs keep the values they
        // had. Callers that ignore the result report with whatever was filled in, which is empty
        // text when their buffers start zeroed. The shape index read here is the one used for the
        // shape name.
        ErrRec e;
        return parts->GetProgPartNum(n, part, &e) && parts->GetProgPartShapeIdx(n, shape, &e) &&
               shapes->GetProgShapeName(*shape, shapeName, &e);
    }
};

}  // namespace

int CUnitCoreModuleData::GetPartLCRCheckFlag(int n, int* out, ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    int16_t v = 0;
    // Only stored values 0 and 1 are accepted. Any other value, a null out or a failed read
    // returns 0 and leaves *out untouched.
    if (!out || !parts || !parts->GetProgLCRCheck(n, &v, rec) || (v != 0 && v != 1)) return 0;
    *out = v == 1 ? 1 : 0;
    return 1;
}

int CUnitCoreModuleData::GetShapePinCheckFlag(int s, int* out, ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int16_t v = 0;
    // Any nonzero pin check mode counts as on. Unlike the LCR flag, no stored value is rejected.
    if (!out || !shapes || !shapes->GetProgPinCheckMode(s, &v, rec)) return 0;
    *out = v != 0 ? 1 : 0;
    return 1;
}

int CUnitCoreModuleData::GetShapePushSeqFlag(int s, int* out, ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    uint8_t v = 0;
    // The push sequence value is copied as it is, but only 0 and 1 are allowed. A value of 2 or
    // more returns 0 without writing *out.
    if (!out || !shapes || !shapes->GetProgIsPushSeq(s, &v, rec) || v > 1) return 0;
    *out = v;
    return 1;
}

int CUnitCoreModuleData::CheckLCRParts(ErrRec* rec)
{
    ChkTrace("CheckLCRParts");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckLCRParts");
    // A module with an LCR unit passes every part, so the walk runs only when LCRUnit is 0.
    if (m->LCRUnit != 0) return 1;
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    const int16_t count = u.Count();
    for (int n = 0; n < count; ++n) {
        int flag = 0;
        ErrRec e;
        // Parts whose flag cannot be read are skipped, not failed. Only a flag of exactly 1 needs
        // the LCR unit.
        if (!GetPartLCRCheckFlag(n, &flag, &e) || flag != 1) continue;
        char part[64] = {}, shape[64] = {};
        int16_t s = -1;
        // The lookup's result is ignored, so the finding still goes out, with empty names, when
        // the lookup fails.
        u.Names(n, part, &s, shape);
        ChkTrace(Fmt("!!!PriChkLCRPlc_LCRStand:%X", 0xAB3Cu).c_str());
        // Only the first LCR part is reported. The method returns PriReportCode's result at once
        // and does not look at later parts.
        return PriReportCode(Finding::CapLcrUnitRequired, {part, shape, "No"}, rec);
    }
    return 1;
}

int CUnitCoreModuleData::CheckSRParts(ErrRec* rec)
{
    ChkTrace("CheckSRParts");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckSRParts");
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    const int16_t count = u.Count();
    // The SR direction limit applies only to head type 15 or 26 paired with camera type 9. For any
    // other head or camera, mode stays 0 below and can never trip the check.
    const bool srHead = (m->HeadType1 == 15 || m->HeadType1 == 26) && m->CAMERATYPE1 == 9;
    for (int n = 0; n < count; ++n) {
        int16_t s = -1;
        int pin = 0;
        int32_t mode = 0;
        // Unlike most checks here, a failed read aborts the whole walk with 0.
        if (!u.parts->GetProgPartShapeIdx(n, &s, rec) || !GetShapePinCheckFlag(s, &pin, rec)) return 0;
        if (srHead && !u.parts->GetProgVASRImageMode(n, &mode, rec)) return 0;
        // A shape with pin checking on, placed by an SR head with a nonzero SR image mode, is
        // rejected. The error goes to rec through ErrSet instead of as a finding, and the method
        // returns 0 at the first such part.
        if (pin == 1 && srHead && mode != 0) {
            ChkTraceInt("SR:DirChk_NotSupport", n);
            ErrSet(rec, Finding::ShapePinCheckMode, 0);
            return 0;
        }
    }
    return 1;
}

int CUnitCoreModuleData::CheckMultiBumpParts(ErrRec* rec)
{
    ChkTrace("CheckMultiBumpParts");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckMultiBumpParts");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    if (!feeders || !u.parts || !u.shapes) return 1;
    ErrRec e;
    int16_t count = 0;
    // A failed feeder count is treated as having no feeders.
    if (!feeders->GetProgFeederCnt(&count, &e)) count = 0;
    for (int16_t f = 0; f < count; ++f) {
        int16_t seqs = 0, n = -1, s = -1;
        int32_t flag = 0;
        // Only feeders with placement sequences are checked.
        if (!feeders->GetProgFdrSeqNum(f, &seqs, &e) || seqs <= 0) continue;
        if (!feeders->GetProgFdrPrtNumIndex(f, &n, &e) || !u.parts->GetProgVAMultiImageFlag(n, &flag, &e)) continue;
        // Only multi-image flags 3 and 4 need multi-bump vision support.
        if (flag != 3 && flag != 4) continue;
        char part[64] = {}, shape[64] = {};
        u.Names(n, part, &s, shape);
        int module = 0;
        // The module number is fetched for each matching feeder. Failing to get it is the only
        // path that returns 0.
        if (!GetCurModuleNum(&module, rec)) return 0;
        const std::string number = Fmt("%d", module);
        // The three tests are independent and their results are ignored. One feeder can therefore
        // raise up to three findings, and a part held by two used feeders is reported twice.
        if (m->ModuleRevision == 0 || m->ModuleRevision == 1)
            PriReportCode(Finding::ModuleVisionModuleType, {part, shape, number.c_str()}, rec);
        if (!In(FeatureHeads::MultiBump, m->HeadType1))
            PriReportCode(Finding::ModuleVisionHeadType,
                          {part, shape, number.c_str(), ("1 - Head Type:" + HeadText(m->HeadType1)).c_str()}, rec);
        if (!In(FeatureHeads::MultiBumpCamera, m->CAMERATYPE1))
            PriReportCode(Finding::ModuleVisionCameraType,
                          {part, shape, number.c_str(),
                           ("1 - Camera Type:" + CodeText<GetCameraTypeText>(m->CAMERATYPE1)).c_str()},
                          rec);
    }
    return 1;
}

// The panel over the pallet (micrometres) when it lowers the tall-part limits; else 0.
static int PanelOverPallet(int unitIndex)
{
    // Failed reads leave both thicknesses at 0, which yields 0.
    double panel = 0, pallet = 0;
    ErrRec e;
    if (CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(unitIndex)) {
        board->GetProgPanelThickness(&panel, &e);
        board->GetProgPaletteThickness(&pallet, &e);
    }
    const int d = RoundToInt1000(panel - pallet);
    // The excess counts only when the pallet has a thickness and the panel is thicker. If
    // RoundToInt1000 scales by 1000, a panel of 1.8 over a pallet of 1.0 gives 800. Any panel at
    // or below the pallet gives 0.
    return RoundToInt1000(pallet) != 0 && d > 0 ? d : 0;
}

int CUnitCoreModuleData::CheckTallPartRotation(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTallPartRotation");
    // Only head type 6 is checked; every other head passes.
    if (m->HeadType1 != 6) return 1;
    // These thicknesses are read here only to print them in the finding. PanelOverPallet reads its
    // own copies for the limit.
    double panel = 0, pallet = 0;
    ErrRec e;
    if (CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea)) {
        board->GetProgPanelThickness(&panel, &e);
        board->GetProgPaletteThickness(&pallet, &e);
    }
    // The body-height limit drops by the panel excess, while the height-plus-pin limit stays at
    // 25400. For example, an excess of 800 makes the limit 24600.
    const int limit = 25400 - PanelOverPallet(m_eOwnJobArea);
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    const int16_t count = u.Count();
    for (int n = 0; n < count; ++n) {
        char part[64] = {}, shape[64] = {};
        int16_t s = -1;
        // Parts whose names or shape cannot be resolved are skipped.
        if (!u.Names(n, part, &s, shape)) continue;
        double height = 0, pin = 0, ox = 0, oy = 0;
        int32_t vx = 0, vy = 0;
        // Failed shape reads leave their values at 0, which makes the part look shorter and
        // smaller than it may be.
        u.shapes->GetProgHeight(s, &height, &e);
        u.shapes->GetProgPinLength(s, &pin, &e);
        u.shapes->GetProgPickOffsetX(s, &ox, &e);
        u.shapes->GetProgPickOffsetY(s, &oy, &e);
        u.parts->GetProgVAPartSizeXY(n, &vx, &vy, &e);
        // A part is tall when its height plus pin length exceeds 25400, or when its body alone
        // exceeds the lowered limit. Shorter parts need no rotation check.
        if (!(RoundToInt1000(height + pin) > 25400 || RoundToInt1000(height) > limit)) continue;
        // The extent on each axis is twice the absolute pick offset plus the vision size. The
        // vision size is kept in thousandths, so it is divided by 1000.
        const double ex = 2 * std::fabs(ox) + vx / 1000.0, ey = 2 * std::fabs(oy) + vy / 1000.0;
        // Takes the diagonal of the extent, rounded like the heights; the r / 1000.0 in the
        // finding shows that r is in thousandths. For example, offsets 2 and 1 with sizes 60000
        // and 40000 give ex 64 and ey 42. The diagonal is then about 76.55, so r is about 76550.
        const int r = RoundToInt1000(std::sqrt(ex * ex + ey * ey));
        // Only a diagonal above 90000 is reported, so the example above passes.
        if (r <= 90000) continue;
        PriReportCode(Finding::ModulePartHeightOver254,
                      {shape, Fmt("%.3f", ex).c_str(), Fmt("%.3f", ey).c_str(), Fmt("%.2f", ox).c_str(),
                       Fmt("%.2f", oy).c_str(), Fmt("%.2f", height).c_str(), Fmt("%.3f", r / 1000.0).c_str(),
                       Fmt("%.1f", pin).c_str(), Fmt("%.1f", panel).c_str(), Fmt("%.1f", pallet).c_str()},
                      rec);
    }
    return 1;
}

int CUnitCoreModuleData::CheckTallPartPlaceOrder(ErrRec* rec)
{
    // Gives the getters below a record to write to when the caller passes none.
    ErrRec spare;
    if (!rec) rec = &spare;
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTallPartPlaceOrder");
    if (m->HeadType1 != 6) return 1;
    const int d = PanelOverPallet(m_eOwnJobArea);
    // Defines two height classes, each lowered by the panel excess: heights above l1 and heights
    // above l2. Their matching height-plus-pin limits are 25400 and 31800.
    const int l1 = 25400 - d, l2 = 31800 - d;
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    int16_t n = 0;
    // Here any failed read of the sequence aborts the check with 0, after a trace.
    if (!place || !place->GetProgTotalPlaceSeq(&n, rec)) return ChkTrace("!GetProgTotalPlaceSeq"), 0;
    // These hold the indices of the first steps whose height exceeds l1 and l2, and stay -1 until
    // such a step is seen. They are never reset, so the order of the sequence decides which steps
    // count as placed after a tall part.
    int t1 = -1, t2 = -1;
    for (int i = 0; i < n; ++i) {
        double height = 0, z = 0, pin = 0;
        if (!place->GetProgHeight(i, &height, rec)) return ChkTrace("!GetProgHeight"), 0;
        const int e = RoundToInt1000(height);
        bool fresh = false;
        // fresh marks the step that first crosses a class; that step is the tall part itself and
        // skips the order test. Since l2 is above l1, a step above l2 sets both at once.
        if (t1 < 0 && e > l1) t1 = i, fresh = true;
        if (t2 < 0 && e > l2) t2 = i, fresh = true;
        int16_t board = 0;
        char ref[64] = {};
        ErrRec x;
        // The board number and reference only label the findings. They use their own record, so a
        // failure here does not reach rec.
        place->GetProgBoardNum(i, &board, &x);
        place->GetProgRef(i, ref, &x);
        // From the first tall step on, every step, tall or not, must have a place Z that rounds to
        // 0 or below. A positive Z is reported, and the order test is skipped for that step.
        if (t1 >= 0) {
            if (!place->GetProgPlacePosZ(i, &z, rec)) return ChkTrace("!GetPlacePosZ"), 0;
            if (RoundToInt1000(z) > 0) {
                PriReportCode(Finding::SeqPlacePosZRange, {Fmt("%d", board).c_str(), ref, Fmt("%1.3f", z).c_str()}, rec,
                              static_cast<uint32_t>(i));
                continue;
            }
        }
        // Steps before any tall part, and the step that introduced one, are not order-checked.
        if ((t1 < 0 && t2 < 0) || fresh) continue;
        if (!place->GetProgPinLength(i, &pin, rec)) return ChkTrace("!GetProgPinLength"), 0;
        const int s = RoundToInt1000(pin) + e;
        // A later step is restricted when it is short within a class already opened. For example,
        // with no panel excess and heights rounded to thousandths, a first step of height 30 sets
        // t1. A following step of height 5 with pin 1 then has e 5000 and s 6000, both within the
        // limits, so its index is reported.
        if ((t1 >= 0 && s <= 25400 && e <= l1) || (t2 >= 0 && s <= 31800 && e <= l2))
            PriReportCode(Finding::ModulePlaceOrderRestricted,
                          {Fmt("%d", board).c_str(), ref, Fmt("%u", static_cast<unsigned>(i)).c_str()}, rec,
                          static_cast<uint32_t>(i));
    }
    return 1;
}

int CUnitCoreModuleData::CheckVisionEnhancedMode(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckVisionEnhancedMode");
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    const int16_t count = u.Count();
    for (int n = 0; n < count; ++n) {
        char part[64] = {}, shape[64] = {};
        int16_t s = -1;
        int32_t mode = 0;
        int16_t vision = 0;
        ErrRec e;
        // Only parts with a nonzero SR image mode on a shape of vision type 18 use enhanced mode.
        // Parts with failed reads are skipped.
        if (!u.Names(n, part, &s, shape) || !u.parts->GetProgVASRImageMode(n, &mode, &e) ||
            !u.shapes->GetProgVisionType(s, &vision, &e) || mode == 0 || vision != 18)
            continue;
        // Head, camera and module revision are tested separately, so one part can raise up to
        // three findings.
        if (m->HeadType1 != 15)
            PriReportCode(Finding::ShapeEnhancedModeHead, {part, shape, HeadText(m->HeadType1).c_str()}, rec);
        if (m->CAMERATYPE1 != 9)
            PriReportCode(Finding::ShapeEnhancedModeCamera,
                          {part, shape, CodeText<GetCameraTypeText>(m->CAMERATYPE1).c_str()}, rec);
        if (!IsModuleRev5to8or49(m->ModuleRevision))
            PriReportCode(Finding::ShapeEnhancedModeModule,
                          {part, shape, ModuleText(m_moduleKind, m->ModuleRevision).c_str()}, rec);
    }
    return 1;
}

int CUnitCoreModuleData::CheckTransportSpeedType(ErrRec* rec)
{
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckTransportSpeedType");
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    if (!feeders || !place || !u.parts || !u.shapes) return 1;
    ErrRec e;
    int16_t count = 0;
    // A failed count means no feeders, and the check passes.
    if (!feeders->GetProgFeederCnt(&count, &e)) count = 0;
    // Checks one part index and skips shapes whose transport speed type is 0 or unreadable. The
    // lambda reports instead of returning, so a part is checked once for each feeder that lists
    // it.
    auto check = [&](int16_t n) {
        char part[64] = {}, shape[64] = {};
        int16_t s = -1;
        int16_t t = 0;
        if (!u.Names(n, part, &s, shape) || !u.shapes->GetProgTransSpdType(s, &t, &e) || t == 0) return;
        const std::string speed = Fmt("%d", t);
        if (!IsModuleRev5to8or49(m->ModuleRevision))
            PriReportCode(Finding::ShapeTransportTypeModule, {shape, speed.c_str()}, rec);
        int tool = 0;
        place->GetToolKindByPartNumIdx(n, &tool);
        // Heads 20 and 25 accept the feature only when the part's tool kind is 1. tool starts at
        // 0, which is not accepted.
        const bool autoTool = (m->HeadType1 == 20 || m->HeadType1 == 25) && tool == 1;
        if (!In(FeatureHeads::TransportSpeed, m->HeadType1) && !autoTool)
            PriReportCode(Finding::ShapeTransportTypeHead, {shape, speed.c_str()}, rec);
    };
    for (int16_t f = 0; f < count; ++f) {
        int16_t seqs = 0, avl = 0;
        int32_t fid = 0, upid = 0, sub = 0;
        if (!feeders->GetProgFdrSeqNum(f, &seqs, &e) || seqs <= 0) continue;
        feeders->GetProgFeederID(f, &fid, &e);
        feeders->GetProgUnitPosID(f, &upid, &e);
        feeders->GetProgFeederSubSlotID(f, &sub, &e);
        // A feeder slot with a part-number list checks every listed part; otherwise the feeder's
        // single part number is used. Names not found among the job's parts are skipped.
        if (feeders->GetPartNumDataCnt(upid, fid, sub, &avl, &e) && avl > 0) {
            for (int j = 0; j < avl; ++j) {
                char name[64] = {};
                int16_t n = -1;
                if (feeders->GetPartNumData(upid, fid, sub, j, name, &e) && u.parts->FindPartNumIdx(name, &n)) check(n);
            }
        } else {
            char name[64] = {};
            int16_t n = -1;
            if (feeders->GetProgFdrPartNum(f, name, &e) && u.parts->FindPartNumIdx(name, &n)) check(n);
        }
    }
    return 1;
}

void CUnitCoreModuleData::GetSoftPickPlaceUse(int* pickUsed, int* placeUsed, int* noCheck, ErrRec*)
{
    const ModuleRec* m = Rec();
    // With no module record or any null output, every output is left untouched.
    if (!m || !pickUsed || !placeUsed || !noCheck) return;
    // Heads in the SoftPickPlaceNone list need no check. Only noCheck is written, and the use
    // flags keep the caller's values.
    if (In(FeatureHeads::SoftPickPlaceNone, m->HeadType1)) {
        *noCheck = 1;
        return;
    }
    *noCheck = 0;
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), shapes};
    const int16_t count = u.Count();
    // The flags are only ever set to 1, never cleared, so the caller must start them at 0. One
    // part using soft pick or soft place is enough to set the flag.
    for (int n = 0; n < count; ++n) {
        int16_t s = -1;
        int16_t pick = 0, put = 0;
        ErrRec e;
        if (!u.parts->GetProgPartShapeIdx(n, &s, &e)) continue;
        if (shapes->GetProgSoftPickMode(s, &pick, &e) && pick != 0) *pickUsed = 1;
        if (shapes->GetProgSoftPlaceMode(s, &put, &e) && put != 0) *placeUsed = 1;
    }
}

// Holds the shared body of the soft pick and soft place head checks: it reads the shape's soft
// place mode when place is true, else its soft pick mode. Missing data, an unreadable mode, a mode
// of 0 or a head in the SoftMode list pass with 1. Heads 20 and 25 also pass when the part's tool
// kind is 0, 1 or 2. Since tool starts at 0, a missing sequence unit passes too. Anything else
// returns PriReportCode's result for the place or pick finding.
int CUnitCoreModuleData::PriCheckSoftModeHead(int n, bool place, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    if (!m || !u.parts || !u.shapes) return 1;
    char part[64] = {}, shape[64] = {};
    int16_t s = -1;
    int16_t mode = 0;
    ErrRec e;
    if (!u.Names(n, part, &s, shape)) return 1;
    if (place ? !u.shapes->GetProgSoftPlaceMode(s, &mode, &e) : !u.shapes->GetProgSoftPickMode(s, &mode, &e)) return 1;
    if (mode == 0 || In(FeatureHeads::SoftMode, m->HeadType1)) return 1;
    if (m->HeadType1 == 20 || m->HeadType1 == 25) {
        int tool = 0;
        if (CUnitCorePlaceSeq* seq = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea))
            seq->GetToolKindByPartNumIdx(static_cast<int16_t>(n), &tool);
        if (tool == 0 || tool == 1 || tool == 2) return 1;
    }
    return PriReportCode(place ? Finding::ShapeSoftPlaceHead : Finding::ShapeSoftPickHead,
                         {shape, Fmt("%d", mode).c_str()}, rec);
}

int CUnitCoreModuleData::CheckSoftPickModeHead(int n, ErrRec* rec) { return PriCheckSoftModeHead(n, false, rec); }
int CUnitCoreModuleData::CheckSoftPlaceModeHead(int n, ErrRec* rec) { return PriCheckSoftModeHead(n, true, rec); }

// Returns 1 for heads in the SoftIs list, and for heads 20 and 25 only when the part's tool kind
// is 1. Any other head, or a missing record, gives 0.
int CUnitCoreModuleData::IsSoftModeHead(int n, ErrRec*)
{
    const ModuleRec* m = Rec();
    if (!m) return 0;
    if (In(FeatureHeads::SoftIs, m->HeadType1)) return 1;
    if (m->HeadType1 != 20 && m->HeadType1 != 25) return 0;
    int tool = 0;
    if (CUnitCorePlaceSeq* seq = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea))
        seq->GetToolKindByPartNumIdx(static_cast<int16_t>(n), &tool);
    return tool == 1 ? 1 : 0;
}

int CUnitCoreModuleData::CheckSlowDippingHeightHead(int n, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    // Head 15 always passes, before the shape is even read.
    if (!m || !u.parts || !u.shapes || m->HeadType1 == 15) return 1;
    char part[64] = {}, shape[64] = {};
    int16_t s = -1;
    int16_t mode = 0;
    ErrRec e;
    // Only slow dipping height mode 1 is checked; other values and failed reads pass.
    if (!u.Names(n, part, &s, shape) || !u.shapes->GetProgSlowDippingHeightMode(s, &mode, &e) || mode != 1) return 1;
    // Heads 10, 19 and 5 support the mode, and all other heads report.
    if (m->HeadType1 == 10 || m->HeadType1 == 19 || m->HeadType1 == 5) return 1;
    return PriReportCode(Finding::ShapeDippingModeHead, {shape, Fmt("%d", mode).c_str()}, rec);
}

int CUnitCoreModuleData::IsHighAccuracyPlacing(int s, int* out, ErrRec* rec)
{
    if (!out) return 0;
    *out = 0;
    const ModuleRec* m = Rec();
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    int32_t priority = 0;
    if (!m || !shapes || !shapes->GetProgDoPlacePrecisionPriority(s, &priority, rec)) return 0;
    if (priority != 0) *out = PriCanPlaceHighAccuracy() ? 1 : 0;
    return 1;
}

int CUnitCoreModuleData::IsAnyPlacePrecisionPriority(int* out, ErrRec* rec)
{
    if (!out) return 0;
    *out = 0;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    auto fail = [](const char* trace) {
        ChkTrace(trace);
        return 0;
    };
    int16_t count = 0;
    // Every feeder is visited, used or not. Any failed read returns 0 with out still 0, and the
    // first nonzero priority ends the walk with 1.
    if (!feeders || !feeders->GetProgFeederCnt(&count, rec)) return fail("!!!!!GetProgFeederCnt");
    for (int16_t i = 0; i < count; ++i) {
        int16_t n = -1, s = -1;
        int32_t priority = 0;
        if (!feeders->GetProgFdrPrtNumIndex(i, &n, rec)) return fail("!!!!!GetProgFdrPrtNumIndex");
        if (!parts || !parts->GetProgPartShapeIdx(n, &s, rec)) return fail("!!!!!GetProgPartShapeIdx");
        if (!shapes || !shapes->GetProgDoPlacePrecisionPriority(s, &priority, rec))
            return fail("!!!!!GetProgDoPlacePrecisionPriority");
        if (priority != 0) {
            *out = 1;
            return 1;
        }
    }
    return 1;
}

// Needs a revision accepted by IsModuleRev5to8or49. It then needs head 15 on module type 1 or 2,
// or head 19 on module type 2 with camera 9 or 11.
bool CUnitCoreModuleData::PriCanPlaceHighAccuracy() const
{
    const ModuleRec* m = Rec();
    if (!m || !IsModuleRev5to8or49(m->ModuleRevision)) return false;
    const int16_t h = m->HeadType1;
    return (m->ModuleType == 1 && h == 15) || (m->ModuleType == 2 && h == 15) ||
           (m->ModuleType == 2 && h == 19 && (m->CAMERATYPE1 == 9 || m->CAMERATYPE1 == 11));
}

int CUnitCoreModuleData::CheckDoPlacePriority(ErrRec* rec)
{
    ChkTrace("CheckDoPlacePriority");
    const ModuleRec* m = Rec();
    if (!m) return PriNoRecordCheck("CheckDoPlacePriority");
    const PartUnits u{CUnitCorePartNum::GetInstance(m_eOwnJobArea), CUnitCorePartShape::GetInstance(m_eOwnJobArea)};
    if (!u.parts || !u.shapes) return 1;
    // These heads are excused on module type 2 revision 3, and their shapes skip every
    // high-accuracy test.
    static const CodeList revision3Heads{4, 5, 8, 10, 16, 17, 19};
    const int16_t shapesCount = u.shapes->GetShapeCount(), partsCount = u.Count();
    for (int s = 0; s < shapesCount; ++s) {
        int32_t priority = 0;
        ErrRec e;
        // Only a priority of exactly 1 is examined here.
        if (!u.shapes->GetProgDoPlacePrecisionPriority(s, &priority, &e) || priority != 1) continue;
        char shape[64] = {};
        u.shapes->GetProgShapeName(s, shape, &e);
        if (revision3Heads.Has(m->HeadType1) && m->ModuleType == 2 && m->ModuleRevision == 3) continue;
        // A module that cannot place with high accuracy gets one finding per shape, and that shape
        // gets no further tests.
        if (!PriCanPlaceHighAccuracy()) {
            PriReportCode(Finding::ModuleNoHighAccuracy,
                          {ModuleText(m->ModuleType, m->ModuleRevision).c_str(), HeadText(m->HeadType1).c_str(), shape},
                          rec);
            continue;
        }
        int first = -1;
        // Finds the lowest part index that uses this shape; that part's vision size stands for the
        // shape.
        for (int n = 0; n < partsCount && first < 0; ++n) {
            int16_t idx = -1;
            if (u.parts->GetProgPartShapeIdx(n, &idx, &e) && idx == s) first = n;
        }
        if (first < 0) {
            // A shape that has the priority but no part using it is reported with no arguments.
            PriReportCode(Finding::ShapeNotPlaced, {}, rec);
        } else {
            int32_t vx = 0, vy = 0;
            double ox = 0, oy = 0;
            u.parts->GetProgVAPartSizeXY(first, &vx, &vy, &e);
            u.shapes->GetProgPickOffsetX(s, &ox, &e);
            u.shapes->GetProgPickOffsetY(s, &oy, &e);
            // Computes the extent in thousandths: the vision size plus twice the absolute pick
            // offset scaled by 1000. For example, size 10000 with offset 1.5 gives 13000, which is
            // not over the limit. Offset 1.6 gives 13200, which is.
            const int64_t ex = int64_t{vx} + static_cast<int64_t>(2 * std::fabs(ox) * 1000),
                          ey = int64_t{vy} + static_cast<int64_t>(2 * std::fabs(oy) * 1000);
            // The size limit applies only to head 19 with camera 9.
            if (m->HeadType1 == 19 && m->CAMERATYPE1 == 9 && std::max(ex, ey) > 13000)
                PriReportCode(Finding::ShapeNoHighAccuracy, {shape}, rec);
        }
        int32_t tvr = 0;
        int push = 0;
        u.shapes->GetProgTvrPlaceUsing(s, &tvr, &e);
        GetShapePushSeqFlag(s, &push, &e);
        // A shape using TVR placing or push sequence is also reported, independently of the size
        // test, so one shape can get ShapeNoHighAccuracy twice. Failed reads leave both values at
        // 0, which gives no finding.
        if (tvr != 0 || push == 1) PriReportCode(Finding::ShapeNoHighAccuracy, {shape}, rec);
    }
    return 1;
}
