// The nozzles and heights the placements demand of the module: needed
// nozzles per supply position, part height against the head, the nozzle
// for the height and the placing stroke.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreAVLData.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCorePartShape.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "NumericHelpers.h"
#include "PosCode.h"
#include "TextFormat.h"
#include "Findings.h"

using S = CUnitCorePlaceSeq;

namespace {

// GetHeadModelText writes into a zero-filled 64-byte buffer, which becomes the returned string.
std::string Head(int headType)
{
    char t[64] = {};
    GetHeadModelText(headType, t);
    return t;
}

// Passes the texts to the unit's ReportTexts with 0 as its second argument; both callers in this
// file ignore the result.
int Report(S& unit, Finding::Code code, const std::vector<std::string>& texts, ErrRec* rec)
{
    return unit.ReportTexts(code, 0, texts, rec);
}

// The highest part (um) a nozzle of that length (um) takes on the height heads.
struct NozzleHeightRow {
    uint32_t length, height;
};
// Looked up by exact nozzle length in PriCheckNozzleForHeight, e.g. an 18000 um nozzle takes parts
// up to 25400 um; a length not listed falls back to the nozzle spec.
constexpr NozzleHeightRow kNozzleHeights[] = {
    {8500, 13000}, {15500, 9500}, {18000, 25400}, {21500, 4000}, {26000, 17400},
};

// PriCheckNozzleForHeight tests the same three head types inline.
bool IsHeightHead(int16_t head) { return head == 3 || head == 8 || head == 17; }

}  // namespace

// Walks the first n placements and checks each distinct supply position once: the nozzle data of
// the feeder's part list, the needed nozzle in the nest, and, on heads 20 and 25, the
// press-control nozzle pressure. It returns 0 when a unit instance is missing, a count cannot be
// read, a tool kind fails or the part-list nozzle check fails. It returns 1 otherwise, including
// when range checks are ignored or there is nothing to check.
int S::CheckUseNozzle(ErrRec* rec)
{
    if (IgnoreRangeCheck) return 1;
    // A local record stands in when the caller passes none, so the checks below can always write
    // findings to rec.
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(m_eOwnJobArea);
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    if (!feeders || !module || !nest || !shapes || !lists || !spec) return 0;
    // e collects lookup errors that are never reported; findings go to rec.
    ErrRec e;
    int16_t total = 0, feederCount = 0;
    if (!feeders->GetProgTotalPlaceSeq(&total, &e)) return ChkTrace("!GetProgTotalPlaceSeq"), 0;
    if (!feeders->GetProgFeederCnt(&feederCount, &e)) return ChkTrace("!GetProgFeederCnt"), 0;
    // Only placements present both in the program and in the table are checked, e.g. a total of
    // 120 with 100 records gives n = 100.
    const int n = std::min<int>(total, Count());
    if (n <= 0 || feederCount == 0) return ChkTrace("!NoSeq or NoFeeder"), 1;
    int16_t head1 = 0, head2 = 0, stageType = 0;
    // The return values of these reads are not checked; the variables start at 0.
    module->GetProgHeadType1(&head1, &e);
    module->GetProgHeadType2(&head2, &e);
    module->GetProgStageType1(&stageType, &e);
    const auto multiTool = [](int16_t h) { return h == 20 || h == 25; };
    // Shapes of stacked parts.
    if (multiTool(head1)) {
        // First pass: on a multi-tool first head, each placement with a non-empty StackTarget
        // marks its shape as stacked; a shape index that cannot be read ends the whole method with
        // 1, before any supply check.
        for (int i = 0; i < n; ++i) {
            if (!m_records.At(i)->StackTarget[0]) continue;
            int16_t shape = -1;
            if (!GetProgShpIndex(i, &shape, &e)) return 1;
            shapes->SetStackPartFlag(shape);
        }
    }
    // One flag per holder (2), stage (2) and slot (0..66), so only the first placement that uses a
    // supply position has it checked.
    bool seen[2][2][67] = {};
    for (int i = 0; i < n; ++i) {
        int32_t holder = 0;
        // A placement whose holder cannot be read is skipped, not failed.
        if (!GetProgHolderNum(i, &holder, &e)) {
            ChkTrace("!GetProgHolderNum");
            continue;
        }
        // Holders 100..199 use the first head; every other holder number uses the second.
        const int16_t head = holder / 100 == 1 ? head1 : head2;
        int32_t toolKind = 0;
        if (!GetToolKind(i, &toolKind, rec)) return 0;
        int32_t fid = 0, upid = -1, sub = 0;
        GetFdrKeys(i, &fid, &upid, &sub);
        int16_t stage = -1, slot = -1;
        DecodePosCode(stageType, static_cast<int16_t>(upid), fid, static_cast<int16_t>(sub), &stage, &slot);
        // h is 0 for holders 100..199 and 1 for 200..299; positions outside the flag array are
        // skipped and never checked.
        const int h = holder / 100 - 1;
        if (h < 0 || h > 1 || stage < 0 || stage > 1 || slot < 0 || slot > 66) continue;
        if (seen[h][stage][slot]) continue;
        seen[h][stage][slot] = true;
        int16_t list = -1, listed = 0;
        // Runs only when the feeder has a part-list index and at least one listed part number;
        // apart from the tool kind, this is the only supply check that ends the method with 0.
        if (feeders->GetProgFdrAVLDataIndexByFdrID(upid, fid, sub, &list, &e) &&
            feeders->GetPartNumDataCnt(upid, fid, sub, &listed, &e) && listed > 0 &&
            !lists->IsCheckAVLNozzleData(head, upid, fid, sub, list, rec))
            return ChkTrace("!IsCheckAVLNozzleData"), 0;
        int16_t part = -1;
        // The return value of IsExistNeedNozzle is not used.
        if (feeders->GetProgFdrPrtNumIndexByFdrID(upid, fid, sub, &part, &e))
            nest->IsExistNeedNozzle(head, toolKind, part, rec);
        // The shape's nozzle name gives the unit ID for the pressure check; if the shape or the
        // name cannot be read, the check is skipped.
        if (multiTool(head)) {
            int16_t shape = -1;
            char nozzle[16] = {}, unitId[16] = {};
            if (GetProgShpIndex(i, &shape, &e) && shapes->GetProgNzlName(shape, nozzle, &e)) {
                spec->GetProgUnitID(nozzle, unitId, &e);
                shapes->CheckPressCtrlNozzlePressure(shape, unitId, rec);
            }
        }
    }
    return 1;
}

// The highest part (um) the named nozzle takes; 0 with no value for an
// empty name; -1 when the nozzle data do not know it.
static int HighestByNozzleSpec(CUnitCoreNozzleSpecData* spec, int16_t head, const char* nozzle, uint32_t* out)
{
    if (!nozzle[0]) return 0;
    ErrRec e;
    int type = 0, socket = 0, length = 0;
    // Any of the three reads failing makes the nozzle unknown.
    if (!spec->GetNozzleType(nozzle, &type, &e) || !spec->GetProgSocketType(nozzle, &socket, &e) ||
        !spec->GetProgNozzleLength(nozzle, &length, &e)) {
        ChkTrace("!!! PriGetNozzlePartHeight");
        return -1;
    }
    // Other sockets follow a fixed rule: 25400 um below a length of 18000 um, else 43400 minus the
    // length, floored at 0; e.g. 20000 gives 23400 and 45000 gives 0.
    if (socket != 1 && socket != 2) {
        *out = length < 18000 ? 25400u : static_cast<uint32_t>(std::max(0, 43400 - length));
        return 1;
    }
    // Sockets 1 and 2 take the limit from the nest data by head, length and chuck depth; the short
    // limit is not used, and the depth read is not checked.
    int depth = 0;
    spec->GetProgChuckDepth(nozzle, &depth, &e);
    uint32_t limit = 0, shortLimit = 0;
    CUnitCoreNestData::GetChuckPartHeightLimit(head, static_cast<uint32_t>(length), static_cast<uint32_t>(depth),
                                                &limit, &shortLimit);
    *out = limit;
    return 1;
}

// Decides whether some nozzle takes a part of height (mm) for placement i. It first tries the
// feeder's nozzle by the length table or the nozzle spec, then, only with no nozzle named on a
// height head, a nest nozzle. A negative height passes, and an unknown nozzle fails.
int S::PriCheckNozzleForHeight(int i, int16_t head, double height, ErrRec*)
{
    if (height < 0) return 1;
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    if (!nest || !feeders || !spec) return 0;
    // Converts mm to um with rounding, e.g. 12.3456 mm gives 12346 um.
    const uint32_t needed = static_cast<uint32_t>(height * 1000 + 0.5);
    ErrRec e;
    int32_t fid = 0, upid = -1, sub = 0;
    GetFdrKeys(i, &fid, &upid, &sub);
    char nozzle[16] = {};
    feeders->GetProgNzlName(upid, fid, sub, nozzle, &e);
    int16_t part = -1;
    uint32_t length = 0;
    // length stays 0 when the part index cannot be read, and 0 matches no table row.
    if (feeders->GetProgFdrPrtNumIndexByFdrID(upid, fid, sub, &part, &e))
        nest->CheckPartHeightByNozzle(head, part, &length, &e);
    uint32_t highest = 0;
    int have = 0;
    for (const NozzleHeightRow& r : kNozzleHeights)
        if (r.length == length) highest = r.height, have = 1;
    // Without a table match the spec decides; have is 0 for an empty name and -1 for a nozzle the
    // spec does not know.
    if (!have) have = HighestByNozzleSpec(spec, head, nozzle, &highest);
    if (have < 0) return 0;
    // E.g. a limit of 9500 um passes a needed 9200 um.
    if (have && highest >= needed) return 1;
    // A named nozzle that is too short fails; the nest search below runs only for placements with
    // no nozzle name.
    if (nozzle[0]) return 0;
    if (head != 3 && head != 8 && head != 17) return 0;
    double lo = 0, hi = 0;
    feeders->GetProgNzlMinDiameter(upid, fid, sub, &lo, &e);
    feeders->GetProgNzlMaxDiameter(upid, fid, sub, &hi, &e);
    // Head 3 searches for 8500 um nozzles, heads 8 and 17 for 18000 um ones; the first nest
    // position that IsExistNzlSizeInNestSetup accepts passes.
    const int requiredLength = head == 3 ? 8500 : 18000;
    for (int position = 0; position < CUnitCoreNestData::kPositions; ++position)
        if (nest->IsExistNzlSizeInNestSetup(position, lo, hi, requiredLength, 0, -1, head, 0)) return 1;
    return 0;
}

// Checks the placing height g (Z offset plus height). A g of 0 or more is compared with limit, and
// a negative g with the nozzle-corrected Z stroke, both to 4 digits. A failure reports
// SeqPalletPlaceHeight and returns 0; a missing instance or record also returns 0.
int S::PriCheckPlaceStroke(int i, int16_t head, int32_t toolKind, double height, double limit, ErrRec* rec)
{
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreNestData* nest = CUnitCoreNestData::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(m_eOwnJobArea);
    const PlaceSeqRec* r = m_records.At(i);
    if (!module || !nest || !feeders || !spec || !r) return 0;
    ErrRec e;
    double stroke = 0, standard = 0, correction = 0, addition = 0;
    // Base stroke for the head and tool kind; correction and addition start at 0 and adjust it
    // below.
    module->GetPlaceZStrokeLimit(head, &stroke, toolKind);
    int32_t fid = 0, upid = -1, sub = 0;
    GetFdrKeys(i, &fid, &upid, &sub);
    char nozzle[16] = {};
    feeders->GetProgNzlName(upid, fid, sub, nozzle, &e);
    double partHeight = 0;
    GetProgHeight(i, &partHeight, &e);
    if (IsHeightHead(head)) {
        // Height heads use a standard length of 15.5 mm for head 3 and 26.0 mm otherwise; a nest
        // nozzle length other than 0, 15500 or 26000 um becomes the correction, e.g. 18000 um
        // gives 18.0.
        standard = head == 3 ? 15.5 : 26.0;
        int16_t part = -1;
        uint32_t length = 0;
        if (feeders->GetProgFdrPrtNumIndexByFdrID(upid, fid, sub, &part, &e))
            nest->CheckPartHeightByNozzle(head, part, &length, &e);
        if (length != 0 && length != 15500 && length != 26000) correction = length / 1000.0;
    } else {
        double lo = 0, hi = 0;
        feeders->GetProgNzlMinDiameter(upid, fid, sub, &lo, &e);
        feeders->GetProgNzlMaxDiameter(upid, fid, sub, &hi, &e);
        spec->GetProgMaximumStandardNozzleLength(head, lo, hi, &standard, &e);
    }
    int socket = 0, length = 0;
    // A named nozzle known to the spec replaces that correction: sockets 1 and 2 use length minus
    // chuck depth, socket 3 uses claw values, any other socket uses the whole length.
    if (nozzle[0] && spec->GetProgSocketType(nozzle, &socket, &e) && spec->GetProgNozzleLength(nozzle, &length, &e)) {
        if (socket == 1 || socket == 2) {
            int depth = 0;
            spec->GetProgChuckDepth(nozzle, &depth, &e);
            correction = (length - depth) / 1000.0;
        } else if (socket == 3) {
            double clawLength = 0, clawHeight = 0;
            spec->GetProgClawLength(nozzle, &clawLength, &e);
            spec->GetProgClawHight(nozzle, &clawHeight, &e);
            correction = 0;
            // E.g. a claw length of 5, claw height of 2 and part height of 3 give 31 - (5 + 2 - 3
            // + 1) = 26; a claw no longer than the part gives 31 - claw height.
            addition = clawLength > partHeight ? 31 - (clawLength + clawHeight - partHeight + 1) : 31 - clawHeight;
        } else {
            correction = length / 1000.0;
        }
    }
    // The correction stands in for the standard length, e.g. 20 + 26 - 18 = 28; a zero correction
    // leaves the stroke as read.
    if (correction != 0) stroke = stroke + standard - correction;
    if (addition != 0) stroke += addition;
    double offsetZ = 0;
    GetProgPlaceOffsetZ(i, &offsetZ, &e);
    const double g = offsetZ + height;
    const bool pass = g >= 0 ? CmpDoubleDigits(limit, g, 4) >= 0 : CmpDoubleDigits(g, stroke, 4) >= 0;
    if (pass) return 1;
    // Report texts in order: shape, Z offset, board, reference, place Z, g, head model, stroke,
    // limit.
    char shape[64] = {};
    GetProgShapeName(i, shape, &e);
    Report(*this, Finding::SeqPalletPlaceHeight,
           {shape, FmtText("%6.3f", offsetZ), DecText(r->BoardNum), r->Ref, FmtText("%6.3f", r->PlacePosZ), FmtText("%6.3f", g),
            Head(head), FmtText("%3.2f", stroke), FmtText("%3.2f", limit)},
           rec);
    return 0;
}

// For each placement, the part top (panel excess over palette, plus place Z, plus part height) is
// checked against the first head's limit, then against a nozzle for that height, then against the
// stroke. Findings go to rec. It returns 1 unless a unit instance is missing, and also when the
// total cannot be read.
int S::CheckPlaceHeightForHead(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(m_eOwnJobArea);
    if (!module || !feeders || !boards || !lists) return 0;
    ErrRec e;
    int16_t head = 0, total = 0;
    module->GetProgHeadType1(&head, &e);
    double limit = 0;
    // This is the limit for tool kind 0; heads 20 and 25 reread it for each placement's tool kind.
    module->GetPartHeightLimit(head, &limit, 0);
    if (!feeders->GetProgTotalPlaceSeq(&total, &e)) return 1;
    const int n = std::min<int>(total, Count());
    if (n <= 0) return 1;
    double panel = 0, palette = 0, over = 0;
    boards->GetProgPanelThickness(&panel, &e);
    boards->GetProgPaletteThickness(&palette, &e);
    // The excess counts only when both thicknesses are above 0.0001, e.g. 1.6 and 1.0 give 0.6.
    if (panel > 0.0001 && palette > 0.0001) over = panel - palette;
    for (int i = 0; i < n; ++i) {
        const PlaceSeqRec& r = *m_records.At(i);
        double z = 0;
        GetProgPlacePosZ(i, &z, &e);
        int32_t toolKind = 0;
        if (head == 20 || head == 25) {
            // The tool-kind result is not checked; toolKind stays 0 on other heads.
            GetToolKind(i, &toolKind, &e);
            module->GetPartHeightLimit(head, &limit, toolKind);
        }
        double part = 0;
        int32_t fid = 0, upid = -1, sub = 0;
        GetFdrKeys(i, &fid, &upid, &sub);
        int16_t list = -1, listed = 0;
        // The tallest part of the feeder's part list is used when the list has entries; otherwise
        // the placement's own height.
        if (feeders->GetProgFdrAVLDataIndexByFdrID(upid, fid, sub, &list, &e) &&
            feeders->GetPartNumDataCnt(upid, fid, sub, &listed, &e) && listed > 0)
            lists->GetAVLMaxPartHeight(list, listed, &part, &e);
        else
            GetProgHeight(i, &part, &e);
        // E.g. an excess of 0.6, Z of 1.0 and part height of 3.4 give 5.0.
        const double height = over + z + part;
        const std::vector<std::string> texts{DecText(r.BoardNum), r.Ref, DecText(r.SeqId), Head(head)};
        // Over the limit, SeqHeadNoPlaceHeight is reported and the stroke check still runs; with
        // no nozzle for the height, SeqNoNozzleForHeight is reported and the stroke check is
        // skipped.
        if (CmpDoubleDigits(limit, height, 4) < 0) {
            Report(*this, Finding::SeqHeadNoPlaceHeight, texts, rec);
        } else if (IsHeightHead(head) && !PriCheckNozzleForHeight(i, head, height, rec)) {
            Report(*this, Finding::SeqNoNozzleForHeight, texts, rec);
            continue;
        }
        PriCheckPlaceStroke(i, head, toolKind, height, limit, rec);
    }
    return 1;
}
