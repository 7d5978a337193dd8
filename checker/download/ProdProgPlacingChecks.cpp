// 2D, pin-check, pair-module and placing checks of the production program.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CCooCoreProdProg.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "CodeText.h"
#include "ModuleRevision.h"
#include "PartDataUnits.h"
#include "ProdProgCheckCommon.h"
#include "Findings.h"

using namespace prodprog;

namespace {

// Returns the total count of part numbers, or 0 when the unit is absent or the getter fails, so
// loops bounded by it run zero times in those cases.
int16_t PartCount(CUnitCorePartNum* parts)
{
    int16_t total = 0;
    ErrRec e;
    return parts && parts->GetProgTotalPartNum(&total, &e) ? total : 0;
}

// Only head types 4, 8, 16 and 17 pass this test; any other value makes the bottom 2D checks below
// report the head.
bool IsBottom2DHead(int16_t h) { return h == 4 || h == 8 || h == 16 || h == 17; }

// Maps a pin-check mode to its display text; 7 and any value outside 0 to 8 give "Unknown".
const char* PinCheckModeText(int mode)
{
    switch (mode) {
    case 0: return "No Check";
    case 1: return "Mark";
    case 2: return "Cut [Area]";
    case 3: return "Mark 1st";
    case 4: return "Mark 180";
    case 5: return "Bottom Mark";
    case 6: return "Bump";
    case 8: return "Polarity";
    default: return "Unknown";
    }
}

}  // namespace

// For each part number whose shape asks for a bottom 2D check, reports an empty bottom 2D code,
// reports a head type outside the bottom 2D set, and then runs the too-big-parts check. Returns 0
// when the module unit is absent or when the head read or the size check fails, and 1 otherwise.
int CCooCoreProdProg::ChkBottom2DData(ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!module) return 0;
    const int16_t total = PartCount(parts);
    for (int16_t i = 0; i < total; ++i) {
        ErrRec e;
        int16_t shape = -1, head = 0;
        int32_t check = 0;
        // Part numbers are skipped without a report when their shape index cannot be read, when
        // the shape unit is absent, or when the check flag is unreadable or 0. Errors from these
        // reads go to the local record, not to rec.
        if (!parts->GetProgPartShapeIdx(i, &shape, &e) || !shapes || !shapes->GetProgDoBottom2DCheck(shape, &check, &e) ||
            check == 0)
            continue;
        char name[64] = {}, shapeName[64] = {}, code[257] = {};
        parts->GetProgPartNum(i, name, &e);
        parts->GetProgShapName(i, shapeName, &e);
        // Only a successful read that yields an empty code reports; a failed read stays quiet.
        if (parts->GetProgBottom2DCode(i, code, &e) && code[0] == '\0') {
            ChkTrace("ChkBottom2DData PrgNG1");
            ReportFinding(Finding::PartNumNoBottom2dCode, 0, {name}, rec);
        }
        // The head type is read again for every part, and a failed read goes to rec and ends the
        // whole check.
        if (!module->GetProgHeadType1(&head, rec)) return Fail("GetProgHeadType1 Err");
        // Heads 10 and 19 skip both the head report and the too-big-parts check for this part.
        if (head == 10 || head == 19) continue;
        if (!IsBottom2DHead(head)) {
            char model[64] = {};
            GetHeadModelText(head, model);
            ChkTrace("ChkBottom2DData PrgNG2");
            ReportFinding(Finding::ModuleHeadNoBottom2dCode, 0, {name, shapeName, model}, rec);
        }
        // Every other head reaches the size check, including heads that were just reported.
        if (!PriCheckTooBigParts(i, shape, rec)) return Fail("ChkBottom2DData PrgNG3");
    }
    return 1;
}

// Works like ChkBottom2DData but is keyed on the shape's trace flag, with no code check and no
// exception for heads 10 and 19. It then counts the traced shapes across the whole shape table.
int CCooCoreProdProg::ChkBottom2DTrace(ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!module) return 0;
    const int16_t total = PartCount(parts);
    for (int16_t i = 0; i < total; ++i) {
        ErrRec e;
        int16_t shape = -1, head = 0;
        int32_t trace = 0;
        if (!parts->GetProgPartShapeIdx(i, &shape, &e) || !shapes || !shapes->GetProgDoBottom2DTrace(shape, &trace, &e) ||
            trace == 0)
            continue;
        if (!module->GetProgHeadType1(&head, rec)) return Fail("GetProgHeadType1 Err");
        if (!IsBottom2DHead(head)) {
            char name[64] = {}, shapeName[64] = {}, model[64] = {};
            parts->GetProgPartNum(i, name, &e);
            parts->GetProgShapName(i, shapeName, &e);
            GetHeadModelText(head, model);
            ChkTrace("ChkBottom2DTrace PrgNG1");
            ReportFinding(Finding::CapHeadNoBottomTraceability, 0, {name, shapeName, model}, rec);
        }
        if (!PriCheckTooBigParts(i, shape, rec)) return Fail("ChkBottom2DTrace PrgNG2");
    }
    // This pass runs over shape indices rather than part numbers, so a shape shared by several
    // part numbers is counted once.
    int16_t shapeCount = 0;
    ErrRec e;
    if (parts) parts->GetProgTotalPartShape(&shapeCount, &e);
    int traced = 0;
    for (int16_t s = 0; s < shapeCount; ++s) {
        int32_t trace = 0;
        if (shapes && shapes->GetProgDoBottom2DTrace(s, &trace, &e) && trace != 0) ++traced;
    }
    // More than ten traced shapes give one finding carrying the count, so 11 shapes give the text
    // "11".
    if (traced > 10) {
        const std::string n = Fmt("%d", traced);
        ReportFinding(Finding::Shape2dCodeTooMany, 0, {n.c_str()}, rec);
    }
    return 1;
}

// Runs the shape unit's Top 2D setting check on each part number's shape. A failure there ends the
// walk with 0, while a failed combined-function check only reports and the walk continues.
int CCooCoreProdProg::PriCheckTop2DDSetting(ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    const int16_t total = PartCount(parts);
    for (int16_t i = 0; i < total; ++i) {
        ErrRec e;
        int16_t shape = -1;
        char name[64] = {}, shapeName[64] = {};
        // The names are read before the shape index so that they are available for the report, and
        // their read errors are ignored.
        parts->GetProgPartNum(i, name, &e);
        parts->GetProgShapName(i, shapeName, &e);
        if (!parts->GetProgPartShapeIdx(i, &shape, &e)) continue;
        CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
        if (!shapes || !shapes->CheckTop2DSetting(shape, rec)) return Fail("PriCheckTop2DDSetting NG");
        // When rec is present, the finding carries the error code that the combined check left in
        // it; without rec, a fixed conflict code is used.
        if (!shapes->CombinedFuncWithTop2DC(shape, rec))
            ReportFinding(rec ? Finding::Carried(rec->ErrCode) : Finding::ShapeTraceabilityConflict, 0, {name, shapeName}, rec);
    }
    return 1;
}

namespace {
// Each part number's shape through one shape check; the first 0 ends it.
int EachPartShape(int unitIndex, int (CUnitCorePartShape::*check)(int16_t, ErrRec*), const char* trace, ErrRec* rec)
{
    // The shape unit is fetched once and used for every part number.
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(unitIndex);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(unitIndex);
    const int16_t total = PartCount(parts);
    for (int16_t i = 0; i < total; ++i) {
        ErrRec e;
        int16_t shape = -1;
        // A part number without a readable shape index is skipped. An empty part list returns 1,
        // and an absent shape unit fails at the first part number that has a shape index.
        if (!parts->GetProgPartShapeIdx(i, &shape, &e)) continue;
        // Calls the shape-unit check through the member pointer; the trace text identifies the
        // calling wrapper.
        if (!shapes || !(shapes->*check)(shape, rec)) return Fail(trace);
    }
    return 1;
}
}  // namespace

// A shape used by several part numbers is checked once for each of them.
int CCooCoreProdProg::PriCheckOPMarkRange(ErrRec* rec)
{
    return EachPartShape(m_index, &CUnitCorePartShape::CheckOPMarkRange, "PriCheckOPMarkRange NG", rec);
}

int CCooCoreProdProg::PriCheckPlaceDeviateMarkName(ErrRec* rec)
{
    return EachPartShape(m_index, &CUnitCorePartShape::CheckPlaceDeviateMarkName, "PriCheckPlaceDeviateMarkName NG", rec);
}

int CCooCoreProdProg::PriCheckPlaceDeviateMarkPosition(ErrRec* rec)
{
    return EachPartShape(m_index, &CUnitCorePartShape::CheckPlaceDeviateMarkPosition,
                         "PriCheckPlaceDeviateMarkPosition NG", rec);
}

// Checks every placement of each part number's shape against the panel size, the pusher width, the
// passed module kind and the pairing flag. The first read failure or failed check returns 0.
int CCooCoreProdProg::PriCheckPlaceDeviateMarkRange(ErrRec* rec)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCorePlaceSeq* place = CUnitCorePlaceSeq::GetInstance(m_index);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!module || !place) return 0;
    ErrRec e;
    uint32_t kind = 0;
    int16_t type = 0;
    module->GetProgModuleKind(&kind, &e);
    // For kinds 1 and 2, the module type replaces the kind, and a type other than 1 or 2 ends the
    // whole check as passed.
    if (kind == 1 || kind == 2) {
        module->GetProgModuleType(&type, &e);
        if (type != 1 && type != 2) {
            ChkTrace("GetProgModuleType Err");
            return 1;
        }
    }
    // For example, kind 2 with type 1 passes 1, and kind 3 passes 3.
    const int16_t passedKind = kind == 1 || kind == 2 ? type : static_cast<int16_t>(kind);
    int32_t paired = 0;
    double panelX = 0, panelY = 0, pusher = 0;
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_index);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    // Failed reads of the pairing flag and the pusher width are ignored, while a panel size
    // failure returns 0.
    module->GetProgPairedModuleProduction(&paired, &e);
    if (!board || !board->GetProgPanelSizeX(&panelX, rec) || !board->GetProgPanelSizeY(&panelY, rec)) return 0;
    module->GetProgPanelPusherWidth(&pusher, &e);
    const int16_t total = PartCount(parts);
    int16_t seqs = 0;
    place->GetProgTotalPlaceSeq(&seqs, &e);
    // Reads the placing position of sequence s and runs the range check on it. Returns 0 when a
    // position read fails (rec holds the error) or when the check fails (after tracing).
    auto check = [&](int16_t shape, int16_t s) {
        double x = 0, y = 0;
        if (!place->GetProgPlacePosX(s, &x, rec) || !place->GetProgPlacePosY(s, &y, rec)) return 0;
        if (!shapes || !shapes->CheckPlaceDeviateMarkRange(shape, panelX, panelY, pusher, x, y, passedKind, paired, rec)) {
            Fail("PriCheckPlaceDeviateMarkRange NG2");
            return 0;
        }
        return 1;
    };
    // Each part number visits, in order, the placements of its shape. The
    // first one walks them all and keeps each placement's shape; the others
    // take the placements of their shape from that, asking again only for
    // placements whose shape could not be found (the getter traces why).
    std::map<int16_t, std::vector<int16_t>> byShape;
    // Sequences whose shape index could not be read; each later part number asks again about these
    // sequences.
    std::vector<int16_t> unknown;
    // Becomes true once the first part number with a shape index has walked all sequences.
    bool walked = false;
    // Serves as the empty list when no placement has the current part number's shape.
    const std::vector<int16_t> none;
    for (int16_t i = 0; i < total; ++i) {
        int16_t shape = -1;
        if (!parts->GetProgPartShapeIdx(i, &shape, &e)) continue;
        // The first part number with a shape fills byShape and unknown in ascending sequence order
        // and checks its own placements along the way.
        if (!walked) {
            for (int16_t s = 0; s < seqs; ++s) {
                int16_t seqShape = -1;
                if (!place->GetProgShpIndex(s, &seqShape, &e)) {
                    unknown.push_back(s);
                    continue;
                }
                byShape[seqShape].push_back(s);
                if (seqShape == shape && !check(shape, s)) return 0;
            }
            walked = true;
            continue;
        }
        // Two part numbers that share a shape both check that shape's placements.
        auto own = byShape.find(shape);
        const std::vector<int16_t>& mine = own == byShape.end() ? none : own->second;
        size_t a = 0, b = 0;
        // Merges two lists that are both in ascending order, so sequences are checked in order;
        // for example, mine {2,7} and unknown {5} visit 2, 5, 7.
        while (a < mine.size() || b < unknown.size()) {
            // Takes from unknown when mine is used up or when the next unknown sequence is lower.
            const bool again = a == mine.size() || (b < unknown.size() && unknown[b] < mine[a]);
            const int16_t s = again ? unknown[b++] : mine[a++];
            int16_t seqShape = -1;
            // An unknown sequence is checked only when its shape now reads and matches this part
            // number's shape; otherwise it is passed over.
            if (again && (!place->GetProgShpIndex(s, &seqShape, &e) || seqShape != shape)) continue;
            if (!check(shape, s)) return 0;
        }
    }
    return 1;
}

// Reports a bump pin-check mode (6) on the shape and an acquisition-times value of 2 on the part,
// with the mode text in the second report. avlName is null on the single-part-number feeder path.
// The function always returns 1.
int CCooCoreProdProg::PriReportPinCheckMode(int16_t partIndex, int16_t shape, const char* avlName,
                                            const char* partNum, const char* shapeName, ErrRec* rec)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_index);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    ErrRec e;
    int16_t mode = 0;
    if (shapes && shapes->GetProgPinCheckMode(shape, &mode, &e) && mode == 6)
        ReportFinding(Finding::ShapePinCheckBumpZ73, 0, {avlName, partNum, shapeName}, rec);
    // If the mode read failed and left mode at 0, the second report shows "No Check".
    int32_t times = 0;
    if (parts && parts->GetProgVADirCheckAcqTimes(partIndex, &times, &e) && times == 2)
        ReportFinding(Finding::ShapePinCheckIncidentLight, 0, {avlName, partNum, shapeName, PinCheckModeText(mode)}, rec);
    return 1;
}

// Only heads 12 and 21 are checked; any other head returns 1 at once. Each feeder with placing
// sequences reports the pin-check settings of every part number it feeds.
int CCooCoreProdProg::PriCheckZ73Setting(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_index);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    CUnitCoreAVLData* avl = CUnitCoreAVLData::GetInstance(m_index);
    int16_t head = 0;
    if (!module || !module->GetProgHeadType1(&head, rec)) return Fail("GetProgHeadType1 Err");
    if (head != 12 && head != 21) return 1;
    if (!feeders || !parts) return 0;
    ErrRec e;
    int16_t count = 0;
    feeders->GetProgFeederCnt(&count, &e);
    for (int16_t i = 0; i < count; ++i) {
        int16_t seqs = 0;
        // Feeders whose sequence count is 0 or unreadable are skipped.
        if (!feeders->GetProgFdrSeqNum(i, &seqs, &e) || seqs == 0) continue;
        int32_t fid = 0, upid = 0, sub = 0;
        if (!feeders->GetProgFeederID(i, &fid, rec)) return Fail("PriCheckZ73Setting NG0");
        if (!feeders->GetProgUnitPosID(i, &upid, rec)) return Fail("PriCheckZ73Setting NG1");
        if (!feeders->GetProgFeederSubSlotID(i, &sub, rec)) return Fail("PriCheckZ73Setting NG7");
        int16_t members = 0;
        // A feeder with part-number data is resolved through its AVL entry, giving one report per
        // member. Otherwise the feeder's own single part number is used.
        if (feeders->GetPartNumDataCnt(upid, fid, sub, &members, &e) && members > 0) {
            int16_t a = -1;
            char avlName[64] = {};
            if (!feeders->GetProgFdrAVLDataIndexByFdrID(upid, fid, sub, &a, rec) || !avl ||
                !avl->GetProgAVLName(a, avlName, rec))
                return Fail("PriCheckZ73Setting NG6");
            for (int16_t j = 0; j < members; ++j) {
                char partNum[64] = {}, shapeName[64] = {};
                int16_t partIndex = -1, shape = -1;
                const char* ng = nullptr;
                // The first failing lookup chooses the trace text, and any failure ends the whole
                // check with 0.
                if (!avl->GetPartNumData(a, j, partNum, rec)) ng = "!!!!!GetPartNumData";
                else if (!avl->GetAVLPartNumData(a, partNum, &partIndex, rec)) ng = "!!!!!GetPartNumIndex";
                else if (!parts->GetProgShapName(partIndex, shapeName, rec)) ng = "!!!!!GetProgShapName";
                else if (!parts->GetProgPartShapeIdx(partIndex, &shape, rec)) ng = "!!!!!GetProgPartShapeIdx";
                if (ng) {
                    ChkTrace(ng);
                    return Fail("!!!!!PriCheckZ73Setting");
                }
                // The result is not tested because PriReportPinCheckMode always returns 1.
                PriReportPinCheckMode(partIndex, shape, avlName, partNum, shapeName, rec);
            }
            continue;
        }
        char partNum[64] = {}, shapeName[64] = {};
        int16_t partIndex = -1, shape = -1;
        // Each of these lookups writes its error to rec and ends the check with its own trace.
        if (!feeders->GetProgPartNum(upid, fid, sub, partNum, rec)) return Fail("PriCheckZ73Setting NG2");
        if (!feeders->GetProgShapName(upid, fid, sub, shapeName, rec)) return Fail("PriCheckZ73Setting NG3");
        if (!feeders->GetProgFdrPrtNumIndexByFdrID(upid, fid, sub, &partIndex, rec))
            return Fail("PriCheckZ73Setting NG4");
        if (!parts->GetProgPartShapeIdx(partIndex, &shape, rec)) return Fail("PriCheckZ73Setting NG5");
        PriReportPinCheckMode(partIndex, shape, nullptr, partNum, shapeName, rec);
    }
    return 1;
}

// Kind 1 with pairing 1 and a revision other than 4 or 6 runs the head-type, feeder part-data and
// label-placing checks in that order. Any nonzero pairing also requires CheckPairKQ, and the first
// failure returns 0.
int CCooCoreProdProg::PriChkPairModuleProduct(ErrRec* rec)
{
    ChkTrace("PriChkPairModuleProduct.");
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_index);
    if (!module || !feeders) return 0;
    uint32_t kind = 0;
    int32_t paired = 0;
    int16_t revision = 0;
    // A failure of any of these three reads returns 0 before any check runs.
    if (!module->GetProgModuleKind(&kind, rec) || !module->GetProgPairedModuleProduction(&paired, rec) ||
        !module->GetProgModuleRevision(&revision, rec))
        return 0;
    if (kind == 1 && paired == 1 && revision != 4 && revision != 6) {
        if (!module->CheckK4PairModuleHeadType(rec)) return 0;
        if (!feeders->CheckPairModulePartData(rec)) return 0;
        CUnitCorePlaceSeq* placements = CUnitCorePlaceSeq::GetInstance(m_index);
        if (!placements || !placements->CheckPairModuleLabelPlace(rec)) return 0;
    }
    if (paired != 0 && !module->CheckPairKQ(rec)) return 0;
    return 1;
}

// Reports the soft clamp torque finding only when the revision passes IsModuleRev5to8or49 and both
// the pairing flag and the torque setting are 1. Read failures are ignored, and the function
// returns 1 unless the module unit is absent.
int CCooCoreProdProg::PriChkPairModuleSoftClamp(ErrRec* rec)
{
    ChkTrace("PriChkPairModuleSoftClamp.");
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!module) return 0;
    ErrRec e;
    int16_t revision = 0, torque = 0;
    int32_t paired = 0;
    module->GetProgModuleRevision(&revision, &e);
    module->GetProgPairedModuleProduction(&paired, &e);
    module->GetProgPanelClampTorque(&torque, &e);
    if (IsModuleRev5to8or49(revision) && paired == 1 && torque == 1) ReportFinding(Finding::CapClampTorque, 0, {"Soft"}, rec);
    return 1;
}

// The module must first pass CheckHead15OperationType2; after that, each shape index 0 to shapes-1
// is checked, and the first failure returns 0.
int CCooCoreProdProg::PriCheckVacuumBreakPressCtrl(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!module || !module->CheckHead15OperationType2(rec)) return 0;
    int16_t shapes = 0;
    ErrRec e;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_index);
    // An absent part unit leaves the shape count at 0, so the loop does nothing and the function
    // returns 1.
    if (parts) parts->GetProgTotalPartShape(&shapes, &e);
    for (int16_t s = 0; s < shapes; ++s)
        if (!CUnitCorePartShape::GetInstance(m_index)->CheckVacuumBreakPressCtrl(s, rec)) return 0;
    return 1;
}

// Runs the module's slow dipping height check for each part-number index; an absent part unit
// gives a count of 0 and a result of 1.
int CCooCoreProdProg::PriCheckSlowDippingHeight(ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_index);
    if (!module) return 0;
    const int16_t total = PartCount(CUnitCorePartNum::GetInstance(m_index));
    for (int16_t i = 0; i < total; ++i)
        if (!module->CheckSlowDippingHeightHead(i, rec)) return 0;
    return 1;
}

int CCooCoreProdProg::PriCheckPinTransSeq(ErrRec* rec)
{
    // The stored value is cleared first, so a failed or absent feeder check leaves it at 0; only a
    // passing check stores the count it found.
    SetPinTransSeqUsed(0);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_index);
    int used = 0;
    if (!feeders || !feeders->CheckPinTransSeq(&used, rec)) return 0;
    SetPinTransSeqUsed(used);
    return 1;
}
