// Checks over the placement sequences: flux dipping and stacking, the
// tall-part nozzle order, part corners in the panel pusher bands and label
// placements on a paired module.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CGroupDeviceCount.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "PosCode.h"
#include "PosName.h"
#include "StrCmpNoCase.h"
#include "TextFormat.h"
#include "Findings.h"

namespace {

// The head model text of a head type, as used in the report texts.
std::string Head(int headType)
{
    char t[64] = {};
    GetHeadModelText(headType, t);
    return t;
}

// Head types CanDipOrStack accepts; on a kind-6 module with two differing heads, a dipped or
// stacked placement that falls to any other head type is reported.
constexpr int16_t kDipOrStackHeads[] = {4, 5, 8, 10, 15, 16, 17, 19};
bool CanDipOrStack(int16_t head)
{
    for (int16_t h : kDipOrStackHeads)
        if (h == head) return true;
    return false;
}

}  // namespace

using S = CUnitCorePlaceSeq;

// Reports code with the texts; the record is cleared.
static int Report(CUnitCorePlaceSeq& unit, Finding::Code code, const std::vector<std::string>& texts, ErrRec* rec)
{
    // The sub-code passed is always 0.
    return unit.ReportTexts(code, 0, texts, rec);
}

// Returns 1 without checking anything when there are no records, and 0 when a part-data lookup
// fails; each exit traces its step name. A first pass collects the dip flag of every sequence. The
// second pass checks the flux unit, the dip part size, the stack and place-before order, the
// head's dip or stack ability, the slow dipping speed and the soft place mode of stacked parts,
// reporting each finding. It recomputes m_dip and m_stack, which GetDipEnable and GetStackEnable
// hand out.
int S::ChkDipStack(int16_t traceId, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    const int n = m_records.Count();
    if (n == 0) {
        ChkTraceReturn(m_traceHandle, traceId, "ChkDipStack PrgOK1");
        return 1;
    }
    auto fail = [&](const char* step) {
        ChkTraceReturn(m_traceHandle, traceId, (std::string("ChkDipStack ") + step).c_str());
        return 0;
    };
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    std::vector<int32_t> dips(static_cast<size_t>(n), 0);
    bool anyDip = false;
    for (int i = 0; i < n; ++i) {
        int16_t shape = -1;
        // Test records take the flag from their description; real records go through the shape
        // index to the shape unit.
        if (const PlaceSeqTestRec* t = TestPart(i)) {
            dips[static_cast<size_t>(i)] = t->DoFlux;
        } else {
            if (!GetProgShpIndex(i, &shape, rec)) return fail("PrgNG1");
            if (!shapes || !shapes->GetProgDoFlux(shape, &dips[static_cast<size_t>(i)], rec)) return fail("PrgNG2");
        }
        anyDip = anyDip || dips[static_cast<size_t>(i)] != 0;
    }
    // Cleared here so that a flag never outlives the records it came from; both are set again
    // below only when a dipped or stacked sequence is found.
    m_dip = 0, m_stack = 0;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    uint32_t kind = 0;
    // Collects the errors of optional lookups so they never reach the caller's record; a failed
    // head lookup leaves that head type 0.
    ErrRec e;
    // The module kind of this job area (not of job area 0).
    if (module) module->GetProgModuleKind(&kind, &e);
    int16_t head1 = 0, head2 = 0;
    if (module) module->GetProgHeadType1(&head1, &e), module->GetProgHeadType2(&head2, &e);
    for (int i = 0; i < n; ++i) {
        const PlaceSeqRec& r = *m_records.At(i);
        const std::string board = DecText(r.BoardNum);
        const bool dip = dips[static_cast<size_t>(i)] != 0;
        // The flux unit is checked once, at the first sequence, and only if some sequence dips:
        // exactly one unit must exist, and on module kinds 6 and 7 its feeder must not be on stage
        // 1. Setting m_dip here turns on the size check for every sequence, not just the dipped
        // ones.
        if (i == 0 && anyDip) {
            FluxUnitInfo info{};
            if (!feeders || !feeders->GetProgFluxUnitInfo(&info, rec)) return fail("PrgNG5");
            if (info.Count != 1) {
                Report(*this, Finding::SeqPlaceFluxUnitCount, {board, r.Ref, DecText(info.Count)}, rec);
            } else if (kind == 6 || kind == 7) {
                int16_t stage = 0;
                GetPosCodeStage(info.Units[0].FeederID, &stage);
                if (stage == 1) Report(*this, Finding::SeqOrbFluxOneSide, {board, r.Ref}, rec);
            }
            m_dip = 1;
        }
        if (m_dip) {
            uint32_t sx = 0, sy = 0;
            int16_t dump = 0;
            if (!GetProgVAPartSizeXY(i, &sx, &sy, rec) || !GetProgDumpPosition(i, &dump, rec)) return fail("PrgNG6");
            // A dipped part, or one with a non-zero dump position, is reported when either vision
            // size exceeds 43500, in the unit that ChkPlaceSeqInterfere divides by 1000.
            if ((dip || dump != 0) && (sx > 43500 || sy > 43500))
                Report(*this, dip ? Finding::SeqDipPartSize : Finding::SeqDipFluxRejectSize, {board, r.Ref}, rec);
        }
        bool stacked = false;
        // A stacked part's target reference must not be placed later on the same board; names
        // compare without case, and only the first later match is reported.
        if (r.StackTarget[0]) {
            m_stack = 1, stacked = true;
            for (int k = i + 1; k < n; ++k) {
                const PlaceSeqRec& o = *m_records.At(k);
                if (o.BoardNum == r.BoardNum && StrCmpNoCase(o.Ref, r.StackTarget) == 0) {
                    Report(*this, Finding::SeqAfterStackTarget, {board, r.Ref, r.StackTarget}, rec);
                    break;
                }
            }
        }
        // The mirror rule: the reference named in PlaceBefore must not already have been placed
        // earlier on the same board.
        if (r.PlaceBefore[0]) {
            for (int k = 0; k < i; ++k) {
                const PlaceSeqRec& o = *m_records.At(k);
                if (o.BoardNum == r.BoardNum && StrCmpNoCase(o.Ref, r.PlaceBefore) == 0) {
                    Report(*this, Finding::SeqBeforePlaceBefore, {board, r.Ref, r.PlaceBefore}, rec);
                    break;
                }
            }
        }
        if ((dip || stacked) && kind == 6 && head1 != head2) {
            // Holder numbers in the 200s map to the second head and all others to the first, e.g.
            // holder 205 gives 2 and so head2.
            const bool able = r.HolderNum / 100 == 2 ? CanDipOrStack(head2) : CanDipOrStack(head1);
            if (!able) {
                if (dip) Report(*this, Finding::SeqHeadNoDipping, {board, r.Ref, Head(head1), Head(head2)}, rec);
                if (stacked) Report(*this, Finding::SeqHeadNoPackageOnPackage, {board, r.Ref, Head(head1), Head(head2)}, rec);
            }
        }
        int16_t shape = -1;
        // Always false for test records, so the slow-speed and soft-place checks below never run
        // on test descriptions.
        const bool haveShape = !TestPart(i) && GetProgShpIndex(i, &shape, &e) && shapes;
        if (dip && (head1 == 20 || head1 == 25)) {
            int32_t tool = 0;
            if (!GetToolKind(i, &tool, rec)) return fail("PrgNG10");
            double speed = 0;
            // Only tool kind 1 on head types 20 and 25 is checked; a speed above 0.3 is reported
            // with one decimal.
            if (tool == 1 && haveShape && shapes->GetProgSlowDippingDownSpeed(shape, &speed, &e) && speed > 0.3) {
                char text[64] = {};
                GetHeadWithOptionText(head1, tool, text);
                Report(*this, Finding::SeqSlowDippingDownSpeed, {board, r.Ref, FmtText("%.1f", speed), text}, rec);
            }
        }
        int16_t soft = 0;
        // The finding names the shape, so a shape stacked in several sequences is reported once
        // per sequence.
        if (stacked && haveShape && shapes->GetProgSoftPlaceMode(shape, &soft, &e) && soft != 0) {
            char name[64] = {};
            shapes->GetProgShapeName(shape, name, &e);
            Report(*this, Finding::ShapeSoftPlaceStacked, {name, DecText(soft)}, rec);
        }
    }
    ChkTraceReturn(m_traceHandle, traceId, "ChkDipStack PrgOK2");
    return 1;
}

// Always returns 1; a failed module or height lookup, or a holder number outside 101..224, only
// traces and ends the check early. Only sequences on head type 3 are considered.
int S::CheckTallPartNozzleOrder(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int16_t head1 = 0, head2 = 0;
    uint32_t kind = 0;
    if (!module || !module->GetProgHeadType1(&head1, &e)) return ChkTrace("fail:GetProgHeadType1()"), 1;
    if (!module->GetProgModuleKind(&kind, &e)) return ChkTrace("fail:GetProgModuleKind()"), 1;
    if ((kind == 6 || kind == 7) && !module->GetProgHeadType2(&head2, &e)) return ChkTrace("fail:GetProgHeadType2()"), 1;
    const int n = m_records.Count();
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const PlaceSeqRec& r = *m_records.At(i);
        if (r.HolderNum < 101 || r.HolderNum > 224) return ChkTrace("fail:GetProgHolderNum()"), 1;
        // Holders 101..200 give (100..199)/100 = 1 and so head1; holders 201..224 give 2 and so
        // head2.
        const int16_t head = (r.HolderNum - 1) / 100 == 1 ? head1 : head2;
        if (head != 3) continue;
        double height = 0;
        if (!GetProgHeight(i, &height, &e)) return 1;
        // A part taller than 9.5 marks the first tall placement. That mark is never reset, so
        // every later non-tall head-3 placement is reported against it, with 1-based sequence
        // positions.
        if (height > 9.5) {
            if (first < 0) {
                first = i;
                ChkTrace("CheckTallPartNozzleOrder TallPart");
            }
        } else if (first >= 0) {
            const PlaceSeqRec& f = *m_records.At(first);
            ErrSet(rec, Finding::SeqAfter917Nozzle, 0);
            Report(*this, Finding::SeqAfter917Nozzle, {DecText(first + 1), DecText(f.BoardNum), f.Ref, DecText(i + 1), DecText(r.BoardNum), r.Ref}, rec);
        }
    }
    return 1;
}

// Returns 0 when the panel rotation lookup fails, any placement getter fails or the rotation is
// outside 0..3. Otherwise it returns 1 and reports each non-skipped sequence with a part corner in
// a pusher band.
int S::ChkPlaceSeqInterfere(int32_t area1MaxY, int32_t area2MinY, double pusherWidth, ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    const int n = m_records.Count();
    if (n == 0) {
        ChkTrace("ChkPlaceSeqInterfere NoPlcSeq");
        return 1;
    }
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t rotation = 0;
    if (!module || !module->GetProgPnlRotation(&rotation, rec)) return ChkTrace("!!! GetProgPnlRotation"), 0;
    // The parity of the job area selects the side; on side 1 the reported X is mirrored across the
    // ideal panel width.
    const int side = m_eOwnJobArea % 2;
    for (int i = 0; i < n; ++i) {
        if (IsSeqSkip(i)) continue;
        const PlaceSeqRec& r = *m_records.At(i);
        double x = 0, y = 0, length = 0, width = 0, q = 0, ox = 0, oy = 0;
        uint32_t sx = 0, sy = 0;
        if (!GetProgPlacePosX(i, &x, rec)) return ChkTrace("!!! GetProgPlacePosX"), 0;
        if (!GetProgPlacePosY(i, &y, rec)) return ChkTrace("!!! GetProgPlacePosY"), 0;
        if (!GetProgLength(i, &length, rec)) return ChkTrace("!!! GetProgLength"), 0;
        if (!GetProgWidth(i, &width, rec)) return ChkTrace("!!! GetProgWidth"), 0;
        if (!GetProgVAPartSizeXY(i, &sx, &sy, rec)) return ChkTrace("!!! GetProgVAPartSizeXY"), 0;
        if (!GetProgPlacePosQ(i, &q, rec)) return ChkTrace("!!! GetProgPlacePosQ"), 0;
        if (!GetProgPlaceOffsetX(i, &ox, rec)) return ChkTrace("!!! GetProgPlaceOffsetX"), 0;
        if (!GetProgPlaceOffsetY(i, &oy, rec)) return ChkTrace("!!! GetProgPlaceOffsetY"), 0;
        // Board position for the report.
        double x0 = x, y0 = y;
        {
            CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
            double bx = 0, by = 0, px = 0;
            ErrRec e;
            // Board 0 takes no board offset; lookup failures leave the offset 0. These values only
            // feed the report text.
            if (r.BoardNum != 0 && boards) boards->GetProgBoardLocX(r.BoardNum, &bx, &e), boards->GetProgBoardLocY(r.BoardNum, &by, &e);
            if (boards) boards->GetProgIdealPanelSizeX(&px, &e);
            x0 = side == 0 ? r.PlacePosX + bx : px - (r.PlacePosX + bx);
            y0 = r.PlacePosY + by;
        }
        double l = 0;
        // The placement offset component that lies along the panel Y axis for each quarter turn of
        // the panel.
        switch (rotation) {
        case 0: l = oy; break;
        case 1: l = ox; break;
        case 2: l = -oy; break;
        case 3: l = -ox; break;
        default: ChkTrace("PnlRotationErr:"); return 0;
        }
        // Half the vision sizes in millimetres and the half diagonal. For example, sx 4000 and sy
        // 3000 give a 2, b 1.5 and radius 2.5.
        const double a = sx / 1000.0 / 2, b = sy / 1000.0 / 2, radius = std::sqrt(a * a + b * b);
        // atan2: a vision size of 0 x 0 gives 0 here, where b / a is 0 / 0.
        const double theta = std::atan2(b, a), qr = q * M_PI / 180.0;
        // The Y offsets of the four corners after turning the part by q degrees. With the sizes
        // above and q 0, theta is about 0.6435 rad and the offsets are 1.5, -1.5, -1.5 and 1.5,
        // that is ±b.
        const double corners[4] = {radius * std::sin(qr + theta), radius * std::sin(qr - theta),
                                   -radius * std::sin(qr + theta), -radius * std::sin(qr - theta)};
        for (double c : corners) {
            // The corner's panel Y in micrometres; the 0.0001 mm is added before the cast
            // truncates.
            const int64_t yc = static_cast<int64_t>((c + y + l + 0.0001) * 1000);
            // Both band limits count as inside: Y at or below the first area's maximum, or at or
            // above the second area's minimum.
            if (yc <= area1MaxY || yc >= area2MinY) {
                Report(*this, Finding::SeqPlaceInPusherArea,
                       {DecText(r.BoardNum), r.Ref, FmtText("%5.3f", x0), FmtText("%5.3f", y0), FmtText("%4.2f", pusherWidth),
                        FmtText("%5.3f", length), FmtText("%5.3f", width), FmtText("%5.2f", ox), FmtText("%5.2f", oy),
                        DecText(rotation * 90) + "[deg]"},
                       rec);
                // One report per sequence, however many corners fall in a band.
                break;
            }
        }
    }
    return 1;
}

// Reports every sequence that SetLabelPlaceSeq flagged, naming its feeder position; always returns
// 1.
int S::CheckPairModuleLabelPlace(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t stageType = 0;
    ErrRec e;
    if (module) module->GetProgStageType1(&stageType, &e);
    for (int i = 0; i < m_records.Count(); ++i) {
        if (!IsLabelPlaceSeq(i)) continue;
        const PlaceSeqRec& r = *m_records.At(i);
        ChkTrace("K4PairModuleProd Label2D Err");
        char pos[64] = {};
        // Stage and slot come from the feeder ID's digits, made zero-based; e.g. 20015 gives stage
        // 2 - 1 = 1 and slot 15 - 1 = 14.
        MakePosName(stageType, static_cast<int16_t>((r.FeederID / 10000) % 10 - 1),
                    static_cast<int16_t>(r.FeederID % 100 - 1), static_cast<int16_t>(r.UnitPosID),
                    static_cast<int16_t>(r.SubSlot), pos, 1);
        Report(*this, Finding::Seq2dCodeLabels, {DecText(r.BoardNum), r.Ref, pos}, rec);
    }
    return 1;
}

// The module's TVR stroke (micrometres) by kind and revision; 1 with or
// without values, 0 for another kind.
int S::GetModuleStroke(int32_t* x, int32_t* y, ErrRec* rec)
{
    *x = 0, *y = 0;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    uint32_t kind = 0;
    int16_t revision = 0, type = 0, advance = 0;
    ErrRec e;
    // A failed lookup returns 1 with both strokes left 0.
    if (!module || !module->GetProgModuleKind(&kind, &e) || !module->GetProgModuleRevision(&revision, &e))
        return ChkTrace("GetModuleStroke NGRevision"), 1;
    // Kinds 1 and 2 are replaced by the module type, so case 3 below is reached only for module
    // kind 3; a type other than 1 or 2 returns 1 with zeros.
    if (kind == 1 || kind == 2) {
        if (!module->GetProgModuleType(&type, &e) || (type != 1 && type != 2)) return ChkTrace("GetModuleStroke NGType"), 1;
        kind = static_cast<uint32_t>(type);
    }
    switch (kind) {
    case 1:
        // Revision 3, or any revision outside these ranges, leaves Y at 0.
        if (revision >= 0 && revision <= 2) *y = -303000;
        else if (revision >= 4 && revision <= 8) *y = -302000;
        else ChkTrace("GetModuleStroke NGRevision");
        // The advance setting overrides the revision value, whatever the revision.
        if (module->GetProgVAdvance(&advance, &e) && advance == 1) *y = -212000;
        return 1;
    case 2:
        // Other revisions return 1 with Y left 0.
        if (revision >= 0 && revision <= 3) *y = -303000;
        else if (revision >= 4 && revision <= 7) *y = -302000;
        return 1;
    case 3:
        if (revision == 1) *y = -302000;
        return 1;
    default:
        ErrSet(rec, Finding::ModuleNullData, 0);
        return 0;
    }
}

int S::CheckTVRParts(ErrRec* rec)
{
    // The whole check is skipped while range checks are switched off.
    if (IgnoreRangeCheck) return 1;
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    int16_t feederCount = 0;
    ErrRec e;
    if (!feeders || !module || m_records.Count() == 0 || !feeders->GetProgFeederCnt(&feederCount, &e) ||
        feederCount == 0) {
        ChkTrace("[TVR]!NoSeq or NoFeeder");
        return 1;
    }
    int32_t sx = 0, sy = 0;
    if (!GetModuleStroke(&sx, &sy, rec)) return ChkTrace("[TVR]!GetModuleStroke"), 0;
    // Magnitudes in millimetres; e.g. -302000 gives 302.0.
    const double strokeX = std::abs(sx) / 1000.0, strokeY = std::abs(sy) / 1000.0;
    int16_t stageType = 0;
    module->GetProgStageType1(&stageType, &e);
    // One visit per head, stage and slot.
    bool seen[2][2][67] = {};
    for (int i = 0; i < m_records.Count(); ++i) {
        const PlaceSeqRec& r = *m_records.At(i);
        const int head = r.HolderNum / 100 - 1;
        if (head < 0 || head > 1) continue;
        int32_t fid = 0, upid = -1, sub = 0;
        // The return value is ignored; if the keys are not filled, the unit position stays -1.
        GetFdrKeys(i, &fid, &upid, &sub);
        int16_t stage = -1, slot = -1;
        DecodePosCode(stageType, static_cast<int16_t>(upid), fid, static_cast<int16_t>(sub), &stage, &slot);
        if (stage < 0 || stage > 1 || slot < 0 || slot > 66) continue;
        if (seen[head][stage][slot]) continue;
        seen[head][stage][slot] = true;
        // The first position failing the tray stroke check ends the check with 0, and the failing
        // sequence index goes into SubErrCode.
        if (!feeders->CheckTrayTVRStrokeRange(upid, fid, sub, strokeX, strokeY, rec)) {
            ChkTrace("[TVR]!CheckTrayPickupPosition");
            rec->SubErrCode = static_cast<uint32_t>(i);
            return 0;
        }
    }
    return 1;
}

// Always returns 1. It works only in group device modes 1 and 3, and rebuilds the per-board group
// device counters from the sequences.
int S::SetSumUpGrpDevPlaceSeqBoard(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreGroupDeviceData* devices = CUnitCoreGroupDeviceData::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    ErrRec e;
    int16_t revision = 0;
    if (module) module->GetProgModuleRevision(&revision, &e);
    // Module revisions 2..4 count both sides.
    const int bothSides = revision >= 2 && revision <= 4 ? 1 : 0;
    int mode = 0;
    if (!devices || !devices->GetGroupDeviceMode(&mode, &e) || (mode != 1 && mode != 3)) return 1;
    ChkTrace("SetSumUpGrpDevPlaceSeqBoard");
    // The area number halves the job area, so both sides of one area share the same counters.
    const int area = m_eOwnJobArea / 2;
    int16_t boardCount = 0;
    if (boards) boards->GetProgBoardCnt(&boardCount, &e);
    // Counters of boards 0 through boardCount, both ends included and capped at kBoards, are reset
    // before counting.
    for (int b = 0; b <= boardCount && b < CGroupDeviceCount::kBoards; ++b)
        if (CGroupDeviceCount* t = CGroupDeviceCount::GetInstance(area, b)) *t = CGroupDeviceCount();
    for (int i = 0; feeders && i < m_records.Count(); ++i) {
        const PlaceSeqRec& r = *m_records.At(i);
        if (r.BoardNum == 0) continue;
        int16_t fdr = -1;
        char name[64] = {};
        // Sequences of board 0, or whose feeder has no group device name, are not counted.
        if (!GetFdrIdx(i, &fdr, &e) || !feeders->GetProgFdrGroupDeviceName(fdr, name, &e) || !name[0]) continue;
        const std::string board = DecText(r.BoardNum);
        int16_t relation = 0;
        feeders->GetProgFdrGroupRelation(fdr, &relation, &e);
        // A relation of 0 is reported, but the sequence is still counted below.
        if (relation == 0) {
            SetUnitError(Finding::SeqSingleSideSlaves, 0, rec);
            const char* args[] = {board.c_str(), r.Ref};
            ReportError(2, args, rec);
        }
        int16_t stage = 0, slot = 0;
        ErrRec countRec;
        CGroupDeviceCount* t = CGroupDeviceCount::GetInstance(area, r.BoardNum);
        // A missing feeder factor or counter, or a count that SetGroupDeviceCount refuses, is
        // reported as too many master types in mode 3 and as too many groups otherwise.
        if (!GetProgFeederIDFactor(i, &stage, &slot, &e) || !t ||
            !t->SetGroupDeviceCount(r.ProductIndex, slot, bothSides, &countRec))
            Report(*this, mode == 3 ? Finding::SeqTooManyMasterTypes : Finding::SeqTooManyGroups, {board, r.Ref}, rec);
    }
    return 1;
}

// For every part number the first placement supplied with it fixes the tool
// kind; the first later placement of it with another kind is reported.
int S::CheckToolKindPerPartNum(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    int16_t partCount = 0;
    ErrRec e;
    // Without the part-number unit or its count there is nothing to compare, so the check passes.
    if (!parts || !parts->GetProgTotalPartNum(&partCount, &e)) return 1;
    const int n = m_records.Count();
    auto option = [](int32_t kind) {
        char t[64] = {};
        GetHeadOptionText(kind, t);
        return std::string(t);
    };
    // Every part number scans every sequence, so the cost is part numbers times sequences. A
    // failed tool-kind lookup stops the whole check with 0.
    for (int16_t p = 0; p < partCount; ++p) {
        int first = -1;
        int32_t firstKind = 0;
        for (int i = 0; i < n; ++i) {
            int16_t part = -1;
            if (!GetProgPartNumIdx(i, &part, &e) || part != p) continue;
            int32_t kind = 0;
            if (!GetToolKind(i, &kind, rec)) return 0;
            if (first < 0) {
                first = i, firstKind = kind;
                continue;
            }
            if (kind == firstKind) continue;
            const PlaceSeqRec& f = *m_records.At(first);
            const PlaceSeqRec& r = *m_records.At(i);
            char name[64] = {};
            parts->GetProgPartNum(p, name, &e);
            ErrSet(rec, Finding::InsertOrderSamePartTwoTools, 0);
            Report(*this, Finding::InsertOrderSamePartTwoTools,
                   {DecText(f.BoardNum), f.Ref, option(firstKind), DecText(r.BoardNum), r.Ref, option(kind), name}, rec);
            // At most one report per part number.
            break;
        }
    }
    return 1;
}
