// Position limits of the placements: on the panel, within the head's X
// movement, 2D code within reach, holder reach in X and Y, part size per
// holder; the extreme placements of board 1 again on the copied boards.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CDuplicateSeqInfo.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "EngineServices.h"
#include "ModuleRevision.h"
#include "NumericHelpers.h"
#include "TextFormat.h"
#include "Findings.h"

using S = CUnitCorePlaceSeq;

namespace {

std::string Mm(double v) { return FmtText("%5.3f", v); }
int Report(S& unit, Finding::Code code, uint32_t sub, const std::vector<std::string>& texts, ErrRec* rec)
{
    return unit.ReportTexts(code, sub, texts, rec);
}

// Pair-shift code predicates of the movement-range rows.
bool AnyCode(int) { return true; }
// Even and odd pair-shift codes split the paired kind-1 rows into their two shift directions.
bool EvenCode(int c) { return c % 2 == 0; }
bool OddCode(int c) { return c % 2 != 0; }
// Codes 1 and 5 pick one set of paired kind-2 rows and 3 and 7 the other. With revision 0 or 1,
// any other code matches neither, so it falls through to the later kind-2 paired row that sets
// shift, min and max to 0.
bool Code15(int c) { return c == 1 || c == 5; }
bool Code37(int c) { return c == 3 || c == 7; }

// The head's X movement range by module kind, pairing, revision and
// pair-shift code; the first matching row holds. An empty revision list
// matches any revision.
struct RangeRow {
    // The module kind as passed to the steps. For kinds 1 and 2, CheckPlaceSeqLimit has already
    // replaced it with the module type.
    int kind;
    // 0 matches only unpaired production, 1 only paired production, and -1 matches either.
    int paired;
    // Revisions end at kEnd. A list whose first entry is kEnd matches any revision.
    int16_t revisions[8];
    // The pair-shift code from GetEnginePairShiftPos must satisfy this predicate for the row to
    // match.
    bool (*code)(int);
    bool fromOffset;  // shift := base - offset (else 0: not set)
    // min and max bound the X position measured from the panel centre plus the shift, in the same
    // units as the placement positions.
    double base, min, max;
};
// Ends the revision lists in kRangeRows and in kRev47.
constexpr int16_t kEnd = -1;
// Row order matters because the search stops at the first match, so rows with specific revisions
// come before catch-all rows. For example, kind 2, paired, revision 4, code 5 stops at the row
// with base 100 and range -487..47. With revision 9, the same inputs reach the catch-all row with
// range 0..0.
const RangeRow kRangeRows[] = {
    {1, 0, {8, kEnd}, AnyCode, true, 0, -118, 118},
    {1, 0, {kEnd}, AnyCode, true, 0, -125, 125},
    {1, 1, {4, 6, kEnd}, EvenCode, true, -162.5, -117, 117},
    {1, 1, {4, 6, kEnd}, OddCode, true, 162.5, -117, 117},
    {1, 1, {kEnd}, EvenCode, true, -162.5, -165, 125},
    {1, 1, {kEnd}, OddCode, true, 162.5, -125, 165},
    {2, 0, {3, kEnd}, AnyCode, true, -220, -487, 33},
    {2, 0, {2, 4, 5, 6, 7, 49, kEnd}, AnyCode, true, -220, -487, 47},
    {2, 0, {kEnd}, AnyCode, true, -262, -529, 5},
    {2, 1, {0, 1, kEnd}, Code15, true, 58, -529, 5},
    {2, 1, {0, 1, kEnd}, Code37, true, -592, -529, 5},
    {2, 1, {2, 4, 5, 6, 7, 49, kEnd}, Code15, true, 100, -487, 47},
    {2, 1, {2, 4, 5, 6, 7, 49, kEnd}, Code37, true, -550, -487, 47},
    {2, 1, {kEnd}, AnyCode, false, 0, 0, 0},
    {6, -1, {kEnd}, AnyCode, true, -267, -521, -13},
    {7, -1, {kEnd}, AnyCode, true, -267, -521, -13},
};

// An empty list accepts every revision. Otherwise the answer comes from IsModuleRevInList.
bool RevisionMatches(const int16_t* list, int16_t revision)
{
    if (list[0] == kEnd) return true;
    return IsModuleRevInList(revision, list) != 0;
}

// Holder size limits by head type.
enum class SizeMode : uint8_t { Side, Diagonal };
// One table row ties a set of head types, and optionally a tool kind, to the holders it checks and
// the size rule used.
struct HolderSizeLimit {
    // Unused slots stay 0, and the lookup skips them.
    int16_t heads[4];
    int toolKind;  // 0: any
    // a is the side limit compared against both effective part sides in Side mode.
    double a, b;
    int16_t holders[13];  // 1-based, 0 ends
    // Side compares each side of the part. Diagonal compares the diagonal of the part against
    // fixed thresholds inside PriCheckHolderPartSize.
    SizeMode mode;
};
// Heads 20 and 25 appear only with tool kind 3. With any other tool kind they find no row, and
// their part size is not checked.
const HolderSizeLimit kHolderSizeLimits[] = {
    {{1, 7, 9, 12}, 0, 5.0, 5.0, {2, 4, 6, 8, 10, 12}, SizeMode::Side},
    {{20, 25}, 3, 5.0, 5.0, {2, 4, 6, 8, 10, 12}, SizeMode::Side},
    {{26}, 0, 5.0, 5.0, {1, 3, 5, 7, 9, 11}, SizeMode::Side},
    {{2}, 0, 7.5, 7.5, {1, 3, 5, 7}, SizeMode::Side},
    {{15}, 0, 2.61, 2.61, {2, 4, 6, 8, 10, 12}, SizeMode::Side},
    {{4, 6, 16}, 0, 162.0, 32.0, {1}, SizeMode::Diagonal},
    {{8, 17}, 0, 120.0, 32.0, {1, 2}, SizeMode::Diagonal},
};

// A linear scan that returns the first row listing the head whose tool kind is 0 or equal. It
// returns null when no row matches, and PriCheckHolderPartSize then passes the part.
const HolderSizeLimit* PriGetHolderSizeLimit(int16_t head, int toolKind)
{
    for (const HolderSizeLimit& l : kHolderSizeLimits)
        for (int16_t h : l.heads)
            if (h != 0 && h == head && (l.toolKind == 0 || l.toolKind == toolKind)) return &l;
    return nullptr;
}

// Head 15 checks every even holder up to 24.
bool SizeChecked(const HolderSizeLimit& l, int16_t head, int holder)
{
    // Head 15 ignores its holder list. For example, holder 14 is checked even though the list
    // stops at 12.
    if (head == 15) return holder % 2 == 0 && holder >= 2 && holder <= 24;
    for (int16_t h : l.holders)
        if (h != 0 && h == holder) return true;
    return false;
}

// Holder numbers from 100 to 199 read head type 1, and every other number reads head type 2. For
// example, 103 gives 103 - 3 = 100, which selects type 1. Both 205 and 7 select type 2.
int16_t HeadOfHolder(CUnitCoreModuleData* module, int32_t holderNum)
{
    int16_t head = 0;
    ErrRec e;
    // A null module gives head 0. No size-limit row lists head 0, so no size check follows.
    if (!module) return 0;
    if (holderNum - holderNum % 100 == 100)
        module->GetProgHeadType1(&head, &e);
    else
        module->GetProgHeadType2(&head, &e);
    return head;
}

// Rounds millimetres to whole micrometres, with halves rounded up. For example, 12.3456 mm gives
// 12345.6 + 0.5, which floors to 12346.
int32_t Micro(double mm) { return static_cast<int32_t>(std::floor(mm * 1000 + 0.5)); }

// True only while the duplicate-sequence singleton exists and its skip flag is set.
// CheckPlaceSeqLimit sets the flag around the copied-board pass, so the nozzle check and the
// part-size check are skipped there.
bool IsSkipFlag() { return CDuplicateSeqInfo::GetInstance() && CDuplicateSeqInfo::GetInstance()->GetSkipFlag() != 0; }

}  // namespace

// ---- The steps -------------------------------------------------------------------------

int S::PriCheckPartsPlacingBoard(int kind, int i, LimitPos& p, ErrRec* rec)
{
    // Any kind other than 1, 2, 6 or 7 fails this first step with ModuleNullData. Because of that,
    // the later steps only ever see those four kinds.
    if (kind != 1 && kind != 2 && kind != 6 && kind != 7) {
        ErrSet(rec, Finding::ModuleNullData, 0);
        ChkTraceF("CUnitCoreModuleData %.0f", static_cast<double>(kind));
        return 0;
    }
    double q = 0, pickX = 0, pickY = 0, placeX = 0, placeY = 0;
    // If any offset or angle cannot be read, the step fails without a panel finding of its own.
    if (!GetProgPlacePosQ(i, &q, rec) || !GetProgPickOffsetX(i, &pickX, rec) ||
        !GetProgPickOffsetY(i, &pickY, rec) || !GetProgPlaceOffsetX(i, &placeX, rec) ||
        !GetProgPlaceOffsetY(i, &placeY, rec))
        return 0;
    double ax = 0, ay = 0, bx = 0, by = 0;
    // Both offsets are rotated by the placement angle q. They are then added into p in place, so
    // every later step, and the report, sees the offset-corrected position.
    RotatePoint(pickX, pickY, q, &ax, &ay);
    RotatePoint(placeX, placeY, q, &bx, &by);
    p.X = p.X + ax + bx;
    p.Y = p.Y + ay + by;
    // Both sides are rounded to three digits before comparing. The accepted range is inclusive,
    // from 0 to the panel size.
    const double x = RoundToDigits(p.X, 3), px = RoundToDigits(p.PX, 3);
    if (x > px || x < 0) {
        ChkTrace("PriCheckPartsPlacingBoard");
        ChkTraceF("PartsPosX,PanelSizeX %f %f", p.X, p.PX);
        ChkTraceF("PartsPosXRound,PanelSizeXRound %f %f", x, px);
        return 0;
    }
    const double y = RoundToDigits(p.Y, 3), py = RoundToDigits(p.PY, 3);
    if (y > py || y < 0) {
        ChkTrace("PriCheckPartsPlacingBoard");
        ChkTraceF("PartsPosY,PanelSizeY %f %f", p.Y, p.PY);
        ChkTraceF("PartsPosYRound,PanelSizeYRound %f %f", y, py);
        return 0;
    }
    return 1;
}

// Picks the first kRangeRows row for this module and writes shift, min and max into p.
// PriCheckMovementPossibleRange2 reuses those values, and CheckPlaceSeqLimit turns them back into
// panel limits for the report.
int S::PriCheckMovementPossibleRange(int kind, int i, LimitPos& p, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    const PlaceSeqRec* r = m_records.At(i);
    if (!module || !r) return 0;
    ErrRec e;
    double offset = 0;
    // The stop offset of the second pair is used only for records of product index 2. All other
    // records use the first pair's offset.
    if (r->ProductIndex == 2)
        module->GetProgPanelStopPosOffsetForPair2(&offset, &e);
    else
        module->GetProgPanelStopPosOffsetForPair(&offset, &e);
    int16_t revision = 0;
    int32_t paired = 0;
    int code = 0;
    module->GetProgModuleRevision(&revision, &e);
    module->GetProgPairedModuleProduction(&paired, &e);
    GetEnginePairShiftPos(m_eOwnJobArea, &code);
    const RangeRow* row = nullptr;
    for (const RangeRow& c : kRangeRows) {
        // The paired count is reduced to 0 or 1 before comparing, and a row with paired -1 skips
        // this test.
        if (c.kind != kind || (c.paired >= 0 && c.paired != (paired != 0 ? 1 : 0))) continue;
        if (!RevisionMatches(c.revisions, revision) || !c.code(code)) continue;
        row = &c;
        break;
    }
    // No row matches only when the kind is outside the table. That cannot happen after the panel
    // step, but the step still fails with ModuleNullData.
    if (!row) {
        ErrSet(rec, Finding::ModuleNullData, 0);
        return 0;
    }
    // For example, a paired kind-1 row with base -162.5 and an offset of 10 gives a shift of
    // -172.5. A row without fromOffset leaves the shift at 0.
    p.shift = row->fromOffset ? row->base - offset : 0;
    p.min = row->min, p.max = row->max;
    int16_t shape = -1;
    int high = 0;
    // A high-accuracy shape raises only the lower bound. For example, -125 becomes -122.5, and the
    // upper bound stays where it was.
    if (GetProgShpIndex(i, &shape, &e) && module->IsHighAccuracyPlacing(shape, &high, &e) && high == 1)
        p.min += 2.5;
    // 0.0001 is added before truncating to three digits, so a value a hair below a step is not cut
    // down. For example, X 200, panel 300 and shift -172.5 give 200 - 150 - 172.5 = -122.5, which
    // lies outside -117..117 and fails.
    const double g = TruncToDigits(p.X - p.PX / 2 + p.shift + 0.0001, 3);
    ChkTraceF("dPlaceDataXShift = %f", g);
    if (g > p.max || g < p.min) {
        ChkTrace("!!!PlacePosX RangeOver");
        ChkTraceF("X,Y,OffsetX,PanelX %f %f %f %f", p.X, p.Y, offset, p.PX);
        ChkTraceF("MinX,MaxX %f %f", p.min, p.max);
        return 0;
    }
    return 1;
}

// Stores the shape name in p.shape for the report. It then checks the 2D code reading position
// against the range set by the previous step, so it relies on running after
// PriCheckMovementPossibleRange.
int S::PriCheckMovementPossibleRange2(int, int i, LimitPos& p, ErrRec* rec)
{
    ErrRec e;
    GetProgShapeName(i, p.shape, &e);
    int32_t top2D = 0;
    // The step passes when the record has no top 2D check, or when that flag cannot be read.
    if (!GetProgDoTop2DCheck(i, &top2D, &e) || top2D == 0) return 1;
    const PlaceSeqRec* r = m_records.At(i);
    double cx = 0, cy = 0, ox = 0, oy = 0;
    if (!r || !Get2DCenter(i, &cx, &cy, rec) || !GetProgPlaceOffsetX(i, &ox, rec) ||
        !GetProgPlaceOffsetY(i, &oy, rec))
        return 0;
    double rx = 0, ry = 0;
    // The 2D centre plus the place offset is rotated by the record's angle. It is then added to
    // the record's place position before PanelTransform applies the board location and the panel
    // rotation.
    RotatePoint(cx + ox, cy + oy, r->PlaceQ, &rx, &ry);
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    double bx = 0, by = 0;
    int16_t rotation = 0;
    // Board 0 keeps location 0,0. Any other board must have a readable location.
    if (p.board != 0 &&
        (!boards || !boards->GetProgBoardLocX(p.board, &bx, rec) || !boards->GetProgBoardLocY(p.board, &by, rec)))
        return 0;
    if (!module || !module->GetProgPnlRotation(&rotation, rec)) return 0;
    if (!PanelTransform(r->PlacePosX + rx, r->PlacePosY + ry, bx, by, rotation, "PriGetRead2DPos", &p.X2D, &p.Y2D,
                        rec))
        return 0;
    // Same formula as the movement step, applied to the transformed 2D position with that step's
    // shift, min and max.
    const double g = TruncToDigits(p.X2D - p.PX / 2 + p.shift + 0.0001, 3);
    if (g > p.max || g < p.min) {
        ChkTrace("!!!2DCodePosX RangeOver");
        return 0;
    }
    return 1;
}

// Runs the X, Y and size checks on the holder in order. The first failure is traced and returns 0,
// and rec keeps the code set by that sub-check for CheckPlaceSeqLimit to classify.
int S::GetHolderPlacingEnable(int kind, int i, LimitPos& p, ErrRec* rec)
{
    if (!PriCheckHolderPlacingEnable(kind, i, p, rec)) return ChkTrace("!!! X_GetHolderPlacingEnable"), 0;
    if (!PriCheckHolderYRange(kind, i, p, rec)) return ChkTrace("!!! Y_GetHolderPlacingEnable"), 0;
    if (!PriCheckHolderPartSize(kind, i, p, rec)) return ChkTrace("!!! S_GetHolderPlacingEnable"), 0;
    return 1;
}

// Only heads 5, 10 and 19 are checked here. For kinds 1 and 2, lo and hi repeat the movement
// limits, and w is the width of a band at each end where some holders cannot place.
int S::PriCheckHolderPlacingEnable(int kind, int i, LimitPos& p, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    const PlaceSeqRec* r = m_records.At(i);
    if (!module || !r) return 0;
    ErrRec e;
    int16_t head = 0;
    module->GetProgHeadType1(&head, &e);
    if (head != 5 && head != 10 && head != 19) return 1;
    int16_t revision = 0;
    int32_t paired = 0;
    module->GetProgModuleRevision(&revision, &e);
    module->GetProgPairedModuleProduction(&paired, &e);
    double w = 0, lo = 0, hi = 0;
    if (kind == 1) {
        w = 18;
        if (paired == 0) {
            // For unpaired kind 1, revision 8 gives ±118 and any other revision gives ±125.
            lo = revision == 8 ? -118 : -125, hi = -lo;
        } else {
            int code = 0;
            GetEnginePairShiftPos(m_eOwnJobArea, &code);
            // For paired production, revisions 4 and 6 give ±117. Otherwise an odd code gives
            // -165..125 and an even code gives -125..165.
            if (IsModuleRev4or6(revision))
                lo = -117, hi = 117;
            else if (code % 2 != 0)
                lo = -165, hi = 125;
            else
                lo = -125, hi = 165;
        }
    } else if (kind == 2) {
        w = 15;
        static constexpr int16_t kRev47[] = {2, 4, 5, 6, 7, 49, kEnd};
        if (revision == 3)
            lo = -487, hi = 33;
        else if (IsModuleRevInList(revision, kRev47))
            lo = -487, hi = 47;
        else
            lo = -529, hi = 5;
    } else {
        ErrSet(rec, Finding::ModuleNullData, 0);
        return 0;
    }
    // Unlike the movement step, this uses the raw shifted X, with no rounding and no high-accuracy
    // margin.
    const double x = p.X - p.PX / 2 + p.shift;
    const int holder = r->HolderNum % 100;
    // The nozzle check runs before the band test. Its result is ignored, and any finding it has is
    // reported by itself.
    if (!IsSkipFlag()) IsExistNeedNozzleInVQ98Series(i, holder, rec);
    // For example, kind 2 with revision 3 gives lo -487 and w 15. The left band is -487 up to but
    // not including -472, where holders 1 and 4 fail. The right band is above 18 up to 33, where
    // holders 2 and 3 fail. In either band, p.min and p.max are narrowed to that band.
    if (lo <= x && x < lo + w) {
        p.min = lo, p.max = lo + w;
        if (holder == 1 || holder == 4) return SetUnitError(Finding::SeqHolderCannotPlace, rec->ErrCode, rec), 0;
    } else if (hi - w < x && x <= hi) {
        p.min = hi - w, p.max = hi;
        if (holder == 2 || holder == 3) return SetUnitError(Finding::SeqHolderCannotPlace2, rec->ErrCode, rec), 0;
    } else {
        p.min = lo, p.max = hi;
    }
    return 1;
}

// Always returns 1. It only reports SeqHolderNoNozzles when the nest setup has no matching nozzle
// for the holder's parity, and it applies only to nest units whose ID starts with one of the two
// prefixes and whose stage type 1 is not 8.
int S::IsExistNeedNozzleInVQ98Series(int i, int holder, ErrRec* rec)
{
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    const PlaceSeqRec* r = m_records.At(i);
    if (!nest || !module || !feeders || !r) return 1;
    ErrRec e;
    char unitId[16] = {};
    int16_t stage = 0;
    if (!nest->GetProgNestUnitID(0, unitId, &e)) return 1;
    const std::string id(unitId);
    // A unit ID shorter than four characters compares unequal to both prefixes, so the check is
    // skipped.
    if (id.compare(0, 4, "VQ98") != 0 && id.compare(0, 4, "VJ95") != 0) return 1;
    if (module->GetProgStageType1(&stage, &e) && stage == 8) return 1;
    // Holders 1 and 4 take the even sockets, 2 and 3 the odd ones.
    const bool outer = holder == 1 || holder == 4;
    const int skipParity = outer ? 1 : 0;
    int32_t fid = 0, upid = 0, sub = 0;
    GetFdrKeys(i, &fid, &upid, &sub);
    char nozzle[16] = {};
    feeders->GetProgNzlName(upid, fid, sub, nozzle, &e);
    bool found = false;
    // A named nozzle is looked up by name. With no name, the lookup uses the nozzle's diameter
    // range and head type 1.
    if (nozzle[0]) {
        found = nest->IsExistNzlNameInNestSetup(0, nozzle, skipParity) != 0;
    } else {
        double lo = 0, hi = 0;
        int16_t head = 0;
        module->GetProgHeadType1(&head, &e);
        feeders->GetProgNzlMinDiameter(upid, fid, sub, &lo, &e);
        feeders->GetProgNzlMaxDiameter(upid, fid, sub, &hi, &e);
        found = nest->IsExistNzlSizeInNestSetup(0, lo, hi, 0, 0, skipParity, head, 0) != 0;
    }
    if (!found) Report(*this, Finding::SeqHolderNoNozzles, 0, {DecText(r->BoardNum), r->Ref, DecText(r->SeqId)}, rec);
    return 1;
}

// Kinds 6 and 7 pass at once. For each head, positions near the far Y edge are compared in whole
// micrometres, so the integer limits below read as millimetres times 1000.
int S::PriCheckHolderYRange(int kind, int i, LimitPos& p, ErrRec* rec)
{
    if (kind == 6 || kind == 7) return 1;
    if (kind != 1 && kind != 2) {
        ErrSet(rec, Finding::ModuleNullData, 0);
        ChkTrace("!!! YRange:PriCheckHolderPlacingEnable");
        return 0;
    }
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    const PlaceSeqRec* r = m_records.At(i);
    if (!module || !r) return 0;
    ErrRec e;
    int16_t head = 0, revision = 0, mode = 2, target = 0;
    module->GetProgHeadType1(&head, &e);
    module->GetProgModuleRevision(&revision, &e);
    // If a getter fails, the conveyor mode falls back to 2 and the target to 0, which leaves
    // second false.
    if (!module->GetProgConveyorMode(&mode, &e)) mode = 2;
    if (!module->GetProgTargetConveyor(&target, &e)) target = 0;
    const bool second = mode == 2 && target == 1;
    const bool rev7 = revision == 7;
    const int32_t y = Micro(p.Y), py = Micro(p.PY);
    const int holder = r->HolderNum % 100;
    auto fail = [&](Finding::Code code) {
        SetUnitError(code, rec->ErrCode, rec);
        return 0;
    };
    switch (head) {
    case 8:
    case 17: {
        // For example, a 500 mm panel on a revision that is neither 4, 6 nor 7 lets both holders
        // place when y < 493000. Beyond that, a part over 120 mm on either side fails as outside,
        // and otherwise only holder 2 is refused.
        bool both = false;
        if (IsModuleRev4or6(revision))
            both = y < py - 7000;
        else if (py > 607000)
            both = y < (rev7 ? 588000 : 600000);
        else
            both = y < py - (rev7 ? 19000 : 7000);
        if (both) return 1;
        uint32_t sx = 0, sy = 0;
        GetProgVAPartSizeXY(i, &sx, &sy, &e);
        if (sx > 120000 || sy > 120000) {
            ChkTrace(py > 607000 ? "BigPanelSize" : "PanelSize");
            return fail(Finding::SeqPlacePartOutside);
        }
        return holder == 2 ? fail(Finding::SeqPlaceUnreachable) : 1;
    }
    case 13: {
        if (y >= (rev7 ? 588000 : 600000)) return fail(Finding::SeqPlaceUnreachable2);
        if (!second) return 1;
        // For example, on revision 4 on the second conveyor with a 200 mm panel, y ≥ 193000 fails.
        // A panel from 163 mm up to 170 mm fails when y ≥ 163000.
        const int32_t d = IsModuleRev4or6(revision) ? 170000 : 280000, edge = rev7 ? 19000 : 7000;
        if (py >= d) return y >= py - edge ? fail(Finding::SeqPlaceUnreachable2) : 1;
        if (py >= d - edge) return y >= d - edge ? fail(Finding::SeqPlaceUnreachable2) : 1;
        return 1;
    }
    case 15: {
        // Only revisions 49 and 7 are checked for head 15. Revision 7 has the larger Y limit and
        // the smaller edge.
        if (revision != 49 && !rev7) return 1;
        if (y >= (rev7 ? 601000 : 588000)) return fail(Finding::SeqPlaceCoordinates);
        if (!second) return 1;
        const int32_t edge = rev7 ? 6000 : 19000;
        // For example, revision 49 with a 270 mm panel is at least 261 mm, so any y ≥ 261000
        // fails.
        if (py < 280000) return py >= 280000 - edge && y >= 280000 - edge ? fail(Finding::SeqPlaceCoordinates) : 1;
        return y >= py - edge ? fail(Finding::SeqPlaceCoordinates) : 1;
    }
    case 9:
    case 26: {
        if (!rev7) return 1;
        if (y > 599999) return fail(Finding::SeqPlaceCoordinates);
        if (!second) return 1;
        // Panels narrower than 280 mm but wider than 272.999 mm refuse y above 272999.
        if (py < 280000) return py > 272999 && y > 272999 ? fail(Finding::SeqPlaceCoordinates) : 1;
        return y >= py - 7000 ? fail(Finding::SeqPlaceCoordinates) : 1;
    }
    default: return 1;
    }
}

// Skipped during the copied-board pass. The head comes from the holder number's hundreds digit,
// and the size table decides whether this holder is checked at all.
int S::PriCheckHolderPartSize(int, int i, LimitPos&, ErrRec* rec)
{
    if (IsSkipFlag()) return 1;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    const PlaceSeqRec* r = m_records.At(i);
    if (!module || !r) return 0;
    const int holder = r->HolderNum % 100;
    const int16_t head = HeadOfHolder(module, r->HolderNum);
    int32_t toolKind = 0;
    ErrRec e;
    // Only heads 20 and 25 read the tool kind. For every other head the tool kind stays 0.
    if (head == 20 || head == 25) GetToolKind(i, &toolKind, &e);
    const HolderSizeLimit* limit = PriGetHolderSizeLimit(head, toolKind);
    if (!limit || !SizeChecked(*limit, head, holder)) return 1;
    uint32_t sx = 0, sy = 0, diagonal = 0;
    double pickX = 0, pickY = 0;
    GetProgVAPartSizeXY(i, &sx, &sy, &e);
    GetProgPickOffsetX(i, &pickX, &e);
    GetProgPickOffsetY(i, &pickY, &e);
    GetProgVAPartDiagonal(i, &diagonal, &e);
    // The vision sizes are in micrometres. The effective size adds twice the absolute pick offset
    // on each axis. For example, a 4000 size with a 0.3 offset gives 4.6.
    const double vx = sx / 1000.0, vy = sy / 1000.0;
    const double ex = vx + 2 * std::fabs(pickX), ey = vy + 2 * std::fabs(pickY);
    auto fail = [&] {
        SetUnitError(Finding::SeqHolderNotOptimized, rec->ErrCode, rec);
        return 0;
    };
    if (limit->mode == SizeMode::Diagonal) {
        // For example, effective sizes of 90 by 60 give a diagonal of about 108.2. On holder 1 of
        // head type 8 or 17 that exceeds 97.5 and is flagged as large, but it stays under 124.2
        // and passes.
        const double f = std::sqrt(ex * ex + ey * ey);
        int16_t firstHead = 0;
        module->GetProgHeadType1(&firstHead, &e);
        const bool twoHolder = firstHead == 8 || firstHead == 17;
        const double large = twoHolder && holder == 1 ? 97.5 : 166.0;
        if (!(twoHolder && holder == 2) && f > large) {
            // The large-part flag is set on the module even when no finding is reported.
            module->SetLargePartReported(1);
            int16_t sensor = 0;
            module->GetProgPanelHeightSensor(&sensor, &e);
            const int supports = module->IsSupports1_5inchParts();
            if (supports || sensor != 0) {
                // If 1.5-inch parts are supported, that finding wins. Otherwise two-holder heads
                // get the panel-height finding and other heads get the offset finding.
                const Finding::Code code = supports ? Finding::SeqPartSizeSupports : twoHolder ? Finding::SeqPanelHeightPartSize : Finding::SeqPartSizeWithOffset;
                Report(*this, code, 0,
                       {DecText(r->BoardNum), r->Ref, Mm(vx), Mm(vy), Mm(pickX), Mm(pickY), Mm(ex), Mm(ey)}, rec);
            }
        }
        // Only holder 1 of a two-holder head fails here. The large-part report alone never fails
        // the step.
        if (twoHolder && holder == 1 && f > 124.2) return fail();
        return 1;
    }
    const double longSide = std::max(ex, ey), shortSide = std::min(ex, ey);
    switch (head) {
    case 1:
    case 7:
    case 9:
    case 12:
    case 26:
    case 20:
        // The part passes if IsCheckPartSize accepts it or both sides are within a. For example,
        // 4.6 by 3.0 passes the 5.0 limit.
        if (IsCheckPartSize(ex, ey) || (ex <= limit->a && ey <= limit->a)) return 1;
        return ChkTrace("IsCheckPartSize NG"), fail();
    case 25:
        if (IsCheckPartSizeHeadType20(i, longSide, shortSide, diagonal) || IsCheckPartSizeWithPickOffset(i, diagonal))
            return 1;
        return ChkTrace("WGJ73_12 IsCheckPartSize NG"), fail();
    case 15:
        // A refused size is traced; the holder still places it.
        if (!IsCheckPartSizeHeadType15(i, longSide, shortSide, diagonal)) ChkTrace("W36 IsCheckPartSize NG_VR");
        return 1;
    // Among the table's heads, only head 2 reaches this default, with its 7.5 limit on both sides.
    default: return ex <= limit->a && ey <= limit->a ? 1 : fail();
    }
}

// ---- The check -----------------------------------------------------------------------------

namespace {

// The steps in their order, the finding of each and its check type on a
// copied board (0: by the holder step's code).
enum class Params : uint8_t { Panel, Movement, Code2D, Holder };
// step runs the check, code is the finding for a failed placement, params selects the report
// texts, and dupType is the check type on a copied board.
struct LimitStep {
    int (S::*step)(int, int, S::LimitPos&, ErrRec*);
    Finding::Code code;
    Params params;
    int dupType;
};
// The order is required: the panel step adds the offsets into p.X and p.Y, and the movement step
// sets the shift and range that the 2D step reuses.
const LimitStep kLimitSteps[] = {
    {&S::PriCheckPartsPlacingBoard, Finding::SeqPlaceOutsidePanel, Params::Panel, 12},
    {&S::PriCheckMovementPossibleRange, Finding::SeqPlaceOutsideRange, Params::Movement, 13},
    {&S::PriCheckMovementPossibleRange2, Finding::SeqPart2dCodeUnreadable, Params::Code2D, 13},
    {&S::GetHolderPlacingEnable, Finding::NoCode, Params::Holder, 0},
};

// Holder codes on a copied board: the check type, 0 for none.
int HolderDupType(uint32_t code)
{
    // Only the low 16 bits of the code are compared, so sub-code bits above them do not matter.
    switch (code & 0xFFFFu) {
    case Finding::SeqHolderCannotPlace:
    case Finding::SeqHolderCannotPlace2: return 14;
    case Finding::SeqPlaceUnreachable: return 15;
    case Finding::SeqPlacePartOutside: return 16;
    case Finding::SeqPlaceUnreachable2: return 17;
    default: return 0;
    }
}

}  // namespace

// Runs the steps on every readable placement and reports the first failure of each. In
// duplicate-sequence mode it also tracks the board-1 placements with extreme X and Y, then runs
// them again on each copied board.
int S::CheckPlaceSeqLimit(ErrRec* rec, int)
{
    ErrRec spare;
    // A null rec is replaced by a local record, so the steps always have one to write into.
    if (!rec) rec = &spare;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CDuplicateSeqInfo* dup = CDuplicateSeqInfo::GetInstance();
    if (!feeders || !module || !boards || !dup) return 0;
    ErrRec e;
    int16_t total = 0;
    if (!feeders->GetProgTotalPlaceSeq(&total, &e) || total <= 0) return 1;
    // Never past the records read.
    const int n = std::min<int>(total, Count());
    uint32_t moduleKind = 0;
    module->GetProgModuleKind(&moduleKind, &e);
    int kind = static_cast<int>(moduleKind);
    dup->Clear();
    int16_t type = 0;
    if (!module->GetProgModuleType(&type, &e)) return ChkTrace("CheckPlaceSeqLimit ERR"), 1;
    // For kinds 1 and 2, the module type takes the place of the kind. A type other than 1 or 2
    // ends the check with 1 before any placement is checked.
    if (kind == 1 || kind == 2) {
        if (type != 1 && type != 2) return ChkTrace("ChkPanelSizeX NG4"), 1;
        kind = type;
    }
    LimitPos base;
    // If the panel size cannot be read, the check passes without checking any placement.
    if (!boards->GetProgPanelSizeX(&base.PX, &e) || !boards->GetProgPanelSizeY(&base.PY, &e))
        return ChkTrace("CheckPlaceSeqLimit ERR"), 1;

    // Runs the steps on p; 1 when all pass, else 0 with the failing step.
    auto runSteps = [&](int i, LimitPos& p, const LimitStep** failed) {
        for (const LimitStep& s : kLimitSteps) {
            ErrClear(rec);
            if (!(this->*s.step)(kind, i, p, rec)) {
                *failed = &s;
                return 0;
            }
        }
        return 1;
    };

    bool tracked = false;
    double maxX = 0, minX = 0, maxY = 0, minY = 0;
    for (int i = 0; i < n; ++i) {
        const PlaceSeqRec& r = *m_records.At(i);
        LimitPos p;
        p.PX = base.PX, p.PY = base.PY, p.board = r.BoardNum;
        // A record whose position cannot be read is neither checked nor tracked.
        if (!GetProgPlacePosX(i, &p.X, &e) || !GetProgPlacePosY(i, &p.Y, &e)) continue;
        // The first board-1 record seeds every entry. After that, >= and <= let later ties win.
        // For example, X values 10, 30 and 30 at indices 0, 1 and 2 leave entry 0 on index 2 and
        // entry 1 on index 0.
        if (module->GetDupSeqMode() == 1 && r.BoardNum == 1) {
            const int16_t seq = static_cast<int16_t>(i);
            if (!tracked) {
                for (int k = 0; k < CDuplicateSeqInfo::kEntries; ++k) dup->SetSeqIndex(k, seq);
                maxX = minX = p.X, maxY = minY = p.Y;
                tracked = true;
            } else {
                if (p.X >= maxX) dup->SetSeqIndex(0, seq), maxX = p.X;
                if (p.X <= minX) dup->SetSeqIndex(1, seq), minX = p.X;
                if (p.Y >= maxY) dup->SetSeqIndex(2, seq), maxY = p.Y;
                if (p.Y <= minY) dup->SetSeqIndex(3, seq), minY = p.Y;
            }
        }
        const LimitStep* failed = nullptr;
        if (runSteps(i, p, &failed)) continue;
        const std::string board = DecText(r.BoardNum), id = DecText(r.SeqId);
        // Converts the range back into panel X and clips it to the panel. For example, a panel of
        // 300, range -117..117 and shift -172.5 give lower 205.5 and upper 300.
        const double lower = std::max(0.0, p.PX / 2 + p.min - p.shift);
        const double upper = std::min(p.PX, p.PX / 2 + p.max - p.shift);
        switch (failed->params) {
        case Params::Panel:
            Report(*this, failed->code, 0, {board, r.Ref, id, Mm(p.X), Mm(p.Y), Mm(p.PX), Mm(p.PY)}, rec);
            break;
        case Params::Movement:
            Report(*this, failed->code, 0, {board, r.Ref, id, Mm(p.X), Mm(lower), Mm(upper)}, rec);
            break;
        case Params::Code2D:
            Report(*this, failed->code, 0, {board, r.Ref, id, p.shape, Mm(p.X2D), Mm(lower), Mm(upper)}, rec);
            break;
        case Params::Holder: {
            // The low 16 bits decide which texts go with the report. The full code and the sub
            // code are passed on.
            const Finding::Code code = Finding::Carried(rec->ErrCode & 0xFFFFu);
            if (code == Finding::SeqHolderCannotPlace || code == Finding::SeqHolderCannotPlace2 || code == Finding::SeqHolderNotOptimized) {
                Report(*this, Finding::Carried(rec->ErrCode), rec->SubErrCode, {board, r.Ref, id}, rec);
            } else if (code == Finding::SeqPlaceUnreachable || code == Finding::SeqPlacePartOutside || code == Finding::SeqPlaceUnreachable2 || code == Finding::SeqPlaceCoordinates) {
                // All eight texts: the vision size Y is the eighth.
                uint32_t sx = 0, sy = 0;
                char shape[64] = {};
                GetProgShapeName(i, shape, &e);
                GetProgVAPartSizeXY(i, &sx, &sy, &e);
                // These findings carry the sequence ID as their sub code.
                Report(*this, Finding::Carried(rec->ErrCode), static_cast<uint32_t>(r.SeqId),
                       {board, r.Ref, id, Mm(p.X), Mm(p.Y), shape, Mm(sx / 1000.0), Mm(sy / 1000.0)}, rec);
            } else if (code == Finding::SeqPartSizeWithOffset || code == Finding::SeqPanelHeightPartSize || code == Finding::SeqPartSizeSupports) {
                // A size finding stops the whole check with 0, skipping the remaining records and
                // the copied-board pass.
                return 0;
            } else {
                // Any other holder code is dropped, and nothing is reported for this record.
                ErrClear(rec);
            }
            break;
        }
        }
    }
    // Without board-1 records in duplicate-sequence mode there is nothing to repeat.
    if (!tracked) return 1;

    // The extreme placements of board 1 on the copied boards.
    dup->SetSkipFlag(1);
    int answer = 1;
    // The first failure of GetErrorCode sets answer to 0 and ends the loop.
    for (int entry = 0; entry < GetDupCheckEntryCnt(0) && answer; ++entry) {
        const int16_t d = dup->GetBoardNum(entry), seq = dup->GetSeqIndex(entry);
        if (d < 0) continue;
        LimitPos p;
        p.PX = base.PX, p.PY = base.PY, p.board = d;
        // Reads the same sequence index's position on copied board d. If the position cannot be
        // read, the entry is skipped.
        if (!GetProgPlacePosXY(seq, d, &p.X, &p.Y, &e)) continue;
        const LimitStep* failed = nullptr;
        if (runSteps(seq, p, &failed)) continue;
        // Holder failures take their type from the code they set. A type of 0 means the failure is
        // not reported on copied boards.
        const int type = failed->dupType != 0 ? failed->dupType : HolderDupType(rec->ErrCode);
        if (type == 0) {
            ErrClear(rec);
            continue;
        }
        if (!GetErrorCode(type, rec)) {
            answer = 0;
            break;
        }
        // Once the board already has a report, later entries for it are cleared instead of
        // reported again.
        if (dup->IsAlreadyReported(0, d, rec)) {
            ErrClear(rec);
            continue;
        }
        dup->SetReportedCode(entry, rec->ErrCode);
        double bx = 0, by = 0;
        boards->GetProgBoardLocX(d, &bx, &e);
        boards->GetProgBoardLocY(d, &by, &e);
        // The copied board is reported by its number and location, not by the placement.
        Report(*this, Finding::Carried(rec->ErrCode), 0, {DecText(d), Mm(bx), Mm(by)}, rec);
    }
    dup->SetSkipFlag(0);
    return answer;
}
