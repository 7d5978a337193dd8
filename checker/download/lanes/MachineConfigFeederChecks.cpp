// Lane comparison of the feeder set-up: stage slots (with segments), tray
// positions, registered AVL part numbers and where each part sits. The slot
// ranges, tray ranges and the steps of each stage type are data beside one
// walk each.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "CMachineConfigChecker.h"
#include "ChkTrace.h"
#include "CodeText.h"
#include "PosCode.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {


// Stage slots compared by stage type, and the gap the layout walk jumps.
struct SlotRangeRow {
    // Up to four stage types share a row; unused entries stay 0, which FindByType skips.
    int16_t types[4];
    // first and last are the 1-based slots compared by the stage-slot walk. When gapFrom is not 0,
    // the layout walk jumps from gapFrom straight to gapTo. For example, the row holding type 3
    // walks slots 1 to 25 and then 46 to 57.
    int first, last, gapFrom, gapTo;
};
// FindByType returns the first matching row, so a stage type's range is taken from the first row
// that lists it.
const SlotRangeRow kSlotRanges[] = {
    {{1}, 1, 30, 0, 0},
    {{2}, 1, 67, 0, 0},
    {{3, 12, 102, 1001}, 1, 57, 26, 46},
    {{4, 1002}, 21, 57, 26, 54},
    {{6, 20}, 39, 57, 46, 56},
    {{7}, 27, 53, 0, 0},
    {{8}, 37, 67, 46, 62},
    {{11}, 1, 26, 10, 21},
    {{13, 22, 112}, 1, 51, 15, 46},
    {{23, 32, 122}, 1, 47, 6, 46},
    {{103, 202}, 18, 57, 26, 54},
};

// Tray positions by stage type: up to two ranges, each with its location kind.
struct TrayRow {
    int16_t types[2];
    struct {
        // first and last are tray positions, and kind is the location kind passed to FindFeeder
        // and to the position decoding. A range whose first is 0 is padding, and the callers drop
        // it.
        int first, last, kind;
    } ranges[2];
};
// Read by PriCheckTrayFeederSetup. For type 4 the ranges 201-210 and 301-310 lie apart, so
// PriWalkTrays walks them as one run that can jump from 211 to 301. For type 1002 both ranges are
// position 901, so that position is walked twice, under kinds 15 and 16.
const TrayRow kTrays[] = {
    {{3}, {{301, 310, 3}}},
    {{4}, {{201, 210, 2}, {301, 310, 3}}},
    {{5}, {{101, 140, 1}}},
    {{6, 20}, {{901, 948, 9}}},
    {{7}, {{901, 924, 10}}},
    {{8}, {{901, 940, 11}}},
    {{1001}, {{901, 901, 16}}},
    {{1002}, {{901, 901, 15}, {901, 901, 16}}},
};
// Read by PriCheckTrayFeederSetup2, the second tray walk; the layout is the same as kTrays.
const TrayRow kTrays2[] = {
    {{11}, {{401, 406, 4}}},
    {{12}, {{601, 606, 6}}},
    {{22}, {{501, 506, 5}, {601, 606, 6}}},
    {{102}, {{801, 810, 8}}},
    {{112}, {{501, 506, 5}, {801, 810, 8}}},
    {{202}, {{701, 710, 7}, {801, 810, 8}}},
};

// The comparisons of each stage type, in order; each runs only when the one
// before it answered 1.
enum Step { StepNone, StepSetup, StepTray, StepTray2 };
// Rows are matched by stage type through FindByType; a type found in no row makes
// PriCheckStageFeederSetup fail.
struct StageStepsRow {
    int16_t types[8];
    Step steps[3];
};
// Example: type 13 runs the slot walk, then the first tray walk, then the second, and stops at the
// first one that returns 0.
const StageStepsRow kStageSteps[] = {
    {{1, 2}, {StepSetup}},
    {{3, 4, 6, 7, 8, 20, 1001, 1002}, {StepSetup, StepTray}},
    {{5}, {StepTray}},
    {{11, 12, 22, 32, 102, 112, 122, 202}, {StepSetup, StepTray2}},
    {{13, 23, 103}, {StepSetup, StepTray, StepTray2}},
};

// Returns the first row whose types hold the given type, or nullptr. Zero entries never match, so
// a type of 0 finds no row.
template <class Row, size_t N>
const Row* FindByType(const Row (&rows)[N], int16_t type)
{
    for (const Row& row : rows)
        for (int16_t t : row.types)
            if (t != 0 && t == type) return &row;
    return nullptr;
}

// One keyed feeder value, with the read-failure number of each walk.
struct FeederFieldRow {
    LaneFeederField field;
    // text says whether the field is read with FeederText into a string or with FeederNumber into
    // an integer.
    bool text;
    // Each column is the read-failure number recorded when that walk fails to read the field.
    // Table order is read order, so the first field that fails decides the number.
    uint32_t setup, tray, tray2;  // 0: not read by that walk
};
// BarcodeLabel, RecogCode, the two names and the packaging type are read only by the slot walk;
// TrayDirection is read only by the two tray walks.
const FeederFieldRow kFeederFields[] = {
    {LaneFeederField::PartNumber, true, 4666, 5976, 6761},
    {LaneFeederField::BarcodeLabel, true, 4678, 0, 0},
    {LaneFeederField::TrayDirection, false, 0, 5988, 6773},
    {LaneFeederField::AvlName, true, 4691, 6000, 6785},
    {LaneFeederField::GroupDevice, true, 4704, 6012, 6797},
    {LaneFeederField::PinTransfer, false, 4717, 6026, 6810},
    {LaneFeederField::SeqNumber, false, 4731, 6040, 6823},
    {LaneFeederField::RecogCode, false, 4745, 0, 0},
    {LaneFeederField::FeederName36, true, 4757, 0, 0},
    {LaneFeederField::FeederName64, true, 4770, 0, 0},
    {LaneFeederField::PackType, true, 4789, 0, 0},
};

// What a walk keeps of one lane's feeder at the current position.
struct LaneFeeder {
    // found is set when FindFeeder located a feeder here. inSegment is set when the position came
    // from a segment entry, that is, when PriGetSegmentSlot returned 1.
    bool found = false;
    bool inSegment = false;
    // position is 1-based; sub is the segment sub position 1 to 6, or 0 outside a segment.
    int16_t position = 0;
    int16_t sub = 0;
    // Stays all zero when no feeder was found, so a feederId of 0 marks a lane with nothing to
    // compare.
    LaneFeederKey key;
    char part[kLaneNameSize] = {};
    char barcode[kLaneNameSize] = {};
    char avl[kLaneNameSize] = {};
    char group[kLaneNameSize] = {};
    char name36[kLaneShortName] = {};
    char name64[kLaneNameSize] = {};
    char pack[kLanePackSize] = {};
    // tray holds the tray direction. A seq other than 0 marks the slot as in use in the slot
    // tables.
    int32_t pin = 0, seq = 0, recog = 0, tray = 0;

    // Maps a text field to its buffer; any field not listed, including PackType, lands on pack.
    char* Text(LaneFeederField f)
    {
        switch (f) {
        case LaneFeederField::PartNumber: return part;
        case LaneFeederField::BarcodeLabel: return barcode;
        case LaneFeederField::AvlName: return avl;
        case LaneFeederField::GroupDevice: return group;
        case LaneFeederField::FeederName36: return name36;
        case LaneFeederField::FeederName64: return name64;
        default: return pack;
        }
    }
    size_t TextSize(LaneFeederField f)
    {
        return f == LaneFeederField::FeederName36 ? sizeof name36 : f == LaneFeederField::PackType ? sizeof pack
                                                                                                   : kLaneNameSize;
    }
    // Maps a number field to its member; any field not listed, which here is TrayDirection, lands
    // on tray.
    int32_t* Number(LaneFeederField f)
    {
        switch (f) {
        case LaneFeederField::PinTransfer: return &pin;
        case LaneFeederField::SeqNumber: return &seq;
        case LaneFeederField::RecogCode: return &recog;
        default: return &tray;
        }
    }
};

// Right-aligns in five columns, so 7 becomes four spaces followed by 7; wider values are not cut.
std::string Right5(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%5d", value);
    return text;
}

// Adds "-sub" when the feeder is in a segment, so position 12 with sub 3 gives "   12-3".
std::string SlotText(const LaneFeeder& f)
{
    char text[48];
    if (f.sub != 0) std::snprintf(text, sizeof text, "%5d-%d", f.position, f.sub);
    else std::snprintf(text, sizeof text, "%5d", f.position);
    return text;
}

// Falls back to a fixed name when the lane has no 64-character feeder name.
std::string Name64(const LaneFeeder& f) { return f.name64[0] ? std::string(f.name64) : std::string("QV-72N"); }

// Reads the keyed values of one walk; 0 with Finding::LanesReadFailed and the number of the read.
int ReadFields(LaneData& lane, LaneFeeder& f, uint32_t FeederFieldRow::*walk, ErrRec* err)
{
    // walk is a member pointer that selects one failure column, so the same table drives all three
    // walks.
    for (const FeederFieldRow& row : kFeederFields) {
        const uint32_t failure = row.*walk;
        if (failure == 0) continue;
        int ok;
        if (row.text) {
            // Reads into a full 64-byte buffer, then copies only what fits the target. For
            // FeederName36 that is 35 bytes plus a terminator, so longer names are cut to 35
            // characters.
            char buffer[kLaneNameSize] = {};
            ok = lane.FeederText(row.field, f.key, buffer, err);
            const size_t size = f.TextSize(row.field);
            std::memcpy(f.Text(row.field), buffer, size - 1);
            f.Text(row.field)[size - 1] = '\0';
        } else {
            ok = lane.FeederNumber(row.field, f.key, f.Number(row.field), err);
        }
        // The read's own error code gives way to LanesReadFailed with this walk's number, and the
        // unit is kept.
        if (!ok) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, failure, err);
            return 0;
        }
    }
    return 1;
}

// The feeder at a place: 1 found, 0 none (Finding::FeederNotFound), -1 another failure (in err).
int Find(LaneData& lane, int position, int kind, int sub, int32_t* index, ErrRec* err)
{
    // A local record keeps a plain not-found result from overwriting the caller's err.
    ErrRec own;
    if (lane.FindFeeder(position, kind, sub, index, &own)) return 1;
    // Only the low 16 bits are compared with the finding. Any other failure is copied into err and
    // returned as -1.
    if ((own.ErrCode & 0xFFFF) == Finding::FeederNotFound) return 0;
    *err = own;
    return -1;
}

bool InTable(int s) { return s >= 0 && s < kLaneSlots; }

}  // namespace

// ---- Dispatch by stage type --------------------------------------------------------------------

int CMachineConfigChecker::PriCheckStageFeederSetup(int* ok, ErrRec* err)
{
    // Stage type 0 has no row in kStageSteps. It is accepted only for the head type and module
    // kind tested in CheckStageTypeNone.
    if (m_stageType == 0) return CheckStageTypeNone(err);
    const StageStepsRow* row = FindByType(kStageSteps, m_stageType);
    if (!row) {
        SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 4123, err);
        return 0;
    }
    int result = 1;
    // result keeps the last step's return, so the dispatch returns 1 when every step answered 1.
    for (Step step : row->steps) {
        if (step == StepNone) break;
        result = step == StepSetup   ? PriCheckFeederSetup(ok, err)
                 : step == StepTray ? PriCheckTrayFeederSetup(ok, err)
                                    : PriCheckTrayFeederSetup2(ok, err);
        if (result == 0) break;
    }
    return result;
}

int CMachineConfigChecker::CheckStageTypeNone(ErrRec* err)
{
    // Reads from the first job area that holds a program; with no such area the check fails with
    // number 0.
    const int first = FirstDown();
    if (first < 0) {
        SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 0, err);
        return 0;
    }
    int32_t head = 0, kind = 0;
    // Both reads go to a throwaway record, so a failed read is not reported here; only the head
    // type and module kind values decide.
    ErrRec own;
    m_lanes[first]->HeadType(0, &head, &own);
    m_lanes[first]->ModuleKind(&kind, &own);
    if (IsInspHeadKindB(head) && IsModuleKind49(kind)) return 1;
    ChkTrace("!!!!! CheckStageTypeNone");
    SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 0, err);
    return 0;
}

// Maps a 0-based slot index to a segment position. On 1, position is the segment's posCode modulo
// 1000 minus 1 and sub is the matching sub position, so posCode 1012 gives position 11. On 0,
// position is slotIndex itself and sub is 0.
int CMachineConfigChecker::PriGetSegmentSlot(int jobArea, int slotIndex, int16_t* position, int16_t* sub)
{
    // One buffer is shared by every call. It is cleared first so that a failed Segments read
    // leaves no entries from an earlier job area.
    static LaneSegmentInfo segments;
    segments = LaneSegmentInfo{};
    ErrRec own;
    if (m_lanes[jobArea]->Segments(&segments, &own)) {
        // The count is clamped to 0..67 so that a bad count cannot run past seg.
        const int count = segments.count < 0 ? 0 : segments.count > kLaneSegments ? kLaneSegments : segments.count;
        for (int k = 0; k < count; ++k) {
            const LaneSegmentInfo::Entry& seg = segments.seg[k];
            // Each segment is tried at sub positions 1 to 6; the first one whose decoded slot
            // packs to slotIndex wins.
            for (int16_t s = 1; s <= 6; ++s) {
                int16_t stage = -1, slot = -1;
                DecodeUnitPosCode(m_stageType, static_cast<int16_t>(seg.kind), seg.posCode, s, &stage, &slot);
                if (slot < 0 || PackSlotNo(m_stageType, slot) != slotIndex) continue;
                *position = static_cast<int16_t>(seg.posCode % 1000 - 1);
                *sub = s;
                return 1;
            }
        }
    }
    *position = static_cast<int16_t>(slotIndex);
    *sub = 0;
    return 0;
}

// ---- Stage slots -------------------------------------------------------------------------------

int CMachineConfigChecker::PriCheckFeederSetup(int* ok, ErrRec* err)
{
    *ok = 0;
    // A stage type without a slot range fails with number 4544.
    const SlotRangeRow* range = FindByType(kSlotRanges, m_stageType);
    if (!range) {
        SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 4544, err);
        return 0;
    }
    // The shared slot tables are cleared, then filled per job area for the layout check at the
    // end.
    SlotTables& t = *m_slots;
    t.Clear();
    for (int i = range->first; i <= range->last; ++i) {
        LaneFeeder f[kAreas];
        // down counts job areas with a program. present counts those with a feeder or a segment
        // entry. empty counts segment entries without a feeder.
        int down = 0, present = 0, empty = 0;
        for (int a = 0; a < kAreas; ++a) {
            if (!m_down[a]) continue;
            ++down;
            int16_t pos = 0, sub = 0;
            // Slot i becomes position pos + 1. Outside a segment that is i again; inside one it is
            // the segment's position, with its sub.
            f[a].inSegment = PriGetSegmentSlot(a, i - 1, &pos, &sub) == 1;
            f[a].position = static_cast<int16_t>(pos + 1);
            f[a].sub = sub;
            int32_t index = 0;
            const int found = Find(*m_lanes[a], f[a].position, 0, sub, &index, err);
            if (found < 0) {
                SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 4618, err);
                return 0;
            }
            // A missing feeder still counts as present, and as empty, when its slot lies in a
            // segment. This lets a segment set-up be compared against a lane that has a feeder
            // there.
            if (found == 0) {
                if (f[a].inSegment) {
                    ++present;
                    ++empty;
                }
                continue;
            }
            ++present;
            f[a].found = true;
            if (!m_lanes[a]->FeederKeyOf(index, &f[a].key, err)) {
                SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 4631, err);
                return 0;
            }
            if (!ReadFields(*m_lanes[a], f[a], &FeederFieldRow::setup, err)) return 0;
            const int s = i - 1;
            std::memcpy(t.part[a][s], f[a].part, kLaneNameSize);
            std::memcpy(t.avl[a][s], f[a].avl, kLaneNameSize);
            t.inUse[a][s] = f[a].seq != 0 ? 1 : 0;
        }
        int withFeeder = 0;
        for (int a = 0; a < kAreas; ++a) withFeeder += f[a].key.feederId != 0 ? 1 : 0;
        // The slot is skipped when fewer than two job areas have something here, when every down
        // area is an empty segment entry, or when at most one area has a feeder or an empty entry.
        // Example: with three areas down, no segments and a feeder only in area 0, present is 1,
        // so nothing is compared.
        if (present < 2 || empty == down || empty + withFeeder <= 1) continue;

        int ref = -1;
        for (int a = 0; a < kAreas; ++a) {
            if (!m_down[a]) continue;
            int32_t index = 0;
            const int found = Find(*m_lanes[a], f[a].position, 0, f[a].sub, &index, err);
            if (found < 0) {
                SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 4868, err);
                return 0;
            }
            // Areas with neither a feeder nor a segment entry take no part. The first area that
            // does becomes the reference the others are compared with.
            if ((found == 0 || f[a].key.feederId == 0) && !f[a].inSegment) continue;
            if (ref < 0) {
                ref = a;
                continue;
            }
            const LaneFeeder& r = f[ref];
            const LaneFeeder& me = f[a];
            // The feeder id and key come from this area, or from the reference when this area is
            // an empty segment entry.
            const int32_t fid = me.key.feederId != 0 ? me.key.feederId : r.key.feederId;
            const LaneFeederKey& owner = me.key.feederId != 0 ? me.key : r.key;
            int16_t stage = 0;
            GetPosCodeStage(fid, &stage);
            // With a sub slot, the finding key is built from the stage plus one, the last two
            // digits of the feeder id and the sub slot id; otherwise it is built from the stage
            // plus one and slot i.
            const uint32_t key =
                owner.subSlotId != 0
                    ? static_cast<uint32_t>(MakePosKey(static_cast<int16_t>(stage + 1),
                                                       static_cast<int16_t>(fid % 100), owner.subSlotId))
                    : static_cast<uint32_t>(MakePosKey(static_cast<int16_t>(stage + 1), static_cast<int16_t>(i), 0));
            // Texts cover job areas 0 and 1, and also 2 when Triple() holds, whether or not each
            // area is down.
            const int n = Triple() ? 3 : 2;
            // A different position or sub means the segments differ. That is reported, and the
            // value comparisons below are skipped for this area.
            if (me.position != r.position || me.sub != r.sub) {
                std::vector<std::string> texts;
                if (me.sub != 0 && r.sub != 0) {
                    texts.push_back(Name64(me));
                    for (int l = 0; l < n; ++l) texts.push_back(Right5(f[l].position));
                    Report(Finding::LanesFeederSlot, key, texts, err);
                } else {
                    // Each area gives a position span (position - 1 and position + 2 in a segment;
                    // the position and an empty text outside one), then its 64-character name.
                    for (int l = 0; l < n; ++l) {
                        if (f[l].sub != 0) {
                            texts.push_back(std::to_string(f[l].position - 1));
                            texts.push_back(std::to_string(f[l].position + 2));
                        } else {
                            texts.push_back(std::to_string(f[l].position));
                            texts.emplace_back();
                        }
                        texts.push_back(Name64(f[l]));
                    }
                    Report(Finding::LanesSqueegeeFeederType, key, texts, err);
                }
                continue;
            }
            // Values are compared only when both areas have a feeder.
            if (r.key.feederId == 0 || me.key.feederId == 0) continue;
            auto pairs = [&](auto first, auto second) {
                std::vector<std::string> texts;
                for (int l = 0; l < n; ++l) {
                    texts.push_back(first(f[l]));
                    texts.push_back(second(f[l]));
                }
                return texts;
            };
            auto slot = [](const LaneFeeder& x) { return SlotText(x); };
            // slotI shows slot i for every area, while slot shows each area's own position and
            // sub.
            auto slotI = [i](const LaneFeeder&) { return Right5(i); };
            // Part number, AVL name, group device and packaging type are compared exactly, case
            // included.
            if (std::strcmp(me.part, r.part) != 0)
                Report(Finding::LanesPartNumber, key, pairs(slot, [](const LaneFeeder& x) { return std::string(x.part); }), err);
            if (std::strcmp(me.avl, r.avl) != 0)
                Report(Finding::LanesAvlName, key, pairs(slot, [](const LaneFeeder& x) { return std::string(x.avl); }), err);
            if (std::strcmp(me.group, r.group) != 0)
                Report(Finding::LanesGroupName, key, pairs(slot, [](const LaneFeeder& x) { return std::string(x.group); }), err);
            if (me.recog != r.recog)
                Report(Finding::LanesFeederType, key, pairs(slotI, [](const LaneFeeder& x) { return std::string(x.name36); }), err);
            if (std::strcmp(me.pack, r.pack) != 0) {
                // For the three listed recognition codes of the reference, a packaging mismatch is
                // the full finding; for any other code it is the warning.
                const bool special = r.recog == 29 || r.recog == 30 || r.recog == 160;
                Report(special ? Finding::LanesPackagingType : Finding::LanesPackagingTypeWarning, key,
                       pairs(slot, [](const LaneFeeder& x) { return std::string(x.pack); }), err);
            }
            // This finding is keyed by slot i rather than by the position key, and it shows each
            // value as yes or no text.
            if (me.pin != r.pin)
                Report(Finding::LanesPinTransfer, static_cast<uint32_t>(i), pairs(slotI, [](const LaneFeeder& x) {
                           char text[128] = {};
                           GetYesNoText(x.pin, text);
                           return std::string(text);
                       }),
                       err);
        }
        // The AVL content check gets every area's key, which is zero for areas without a feeder,
        // and the reference's AVL name for its texts. A 0 from it ends the whole walk.
        LaneFeederKey keys[kAreas];
        for (int a = 0; a < kAreas; ++a) keys[a] = f[a].key;
        if (!PriCheckAVLData(keys, ref >= 0 ? f[ref].avl : "", ok, err)) return 0;
    }
    // The layout check runs over the same slot range as one range of kind 0, with the stage's gap.
    const TrayRange slots{range->first, range->last, 0};
    // Layout findings go through Report; *ok becomes 1 whatever the layout check returns.
    PriCheckFeederLayout(&slots, 1, range->gapFrom, range->gapTo, true, t, err);
    *ok = 1;
    return 1;
}

// ---- Tray positions ----------------------------------------------------------------------------

int CMachineConfigChecker::PriCheckTrayFeederSetup(int* ok, ErrRec* err)
{
    // *ok is cleared here only on this failure path; PriWalkTrays clears it itself.
    const TrayRow* row = FindByType(kTrays, m_stageType);
    if (!row) {
        *ok = 0;
        SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 5882, err);
        return 0;
    }
    TrayRange ranges[2];
    int count = 0;
    for (const auto& r : row->ranges)
        if (r.first != 0) ranges[count++] = {r.first, r.last, r.kind};
    // false selects the first walk's failure numbers and the tray column of kFeederFields.
    return PriWalkTrays(ranges, count, false, ok, err);
}

int CMachineConfigChecker::PriCheckTrayFeederSetup2(int* ok, ErrRec* err)
{
    const TrayRow* row = FindByType(kTrays2, m_stageType);
    if (!row) {
        *ok = 0;
        SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 6658, err);
        return 0;
    }
    TrayRange ranges[2];
    int count = 0;
    for (const auto& r : row->ranges)
        if (r.first != 0) ranges[count++] = {r.first, r.last, r.kind};
    // true selects the second walk's failure numbers and the tray2 column.
    return PriWalkTrays(ranges, count, true, ok, err);
}

// Slot-table index of a layout position. For stage slots it is position - 1. For tray positions it
// is the decoded slot of (kind, position), or position - 1 when decoding gives -1.
int CMachineConfigChecker::PriSlotIndexOf(int position, int kind, bool slots) const
{
    if (slots) return position - 1;
    int16_t stage = -1, slot = -1;
    DecodeUnitPosCode(m_stageType, static_cast<int16_t>(kind), position, 0, &stage, &slot);
    return slot == -1 ? position - 1 : slot;
}

// The walk goes from the first range's first position to the last range's
// last. Where the second range starts after the first, the walk moves to it
// when it reaches the position after the first range and no job area has a
// feeder there; a second range at the same position is walked again whole.
int CMachineConfigChecker::PriWalkTrays(const TrayRange* ranges, int rangeCount, bool second, int* ok, ErrRec* err)
{
    *ok = 0;
    // Failure numbers for a failed find, a failed key read and a failed second find, chosen by
    // which tray walk runs.
    const uint32_t findFailure = second ? 6715 : 5927, keyFailure = second ? 6731 : 5945,
                   againFailure = second ? 6876 : 6103;
    uint32_t FeederFieldRow::*walk = second ? &FeederFieldRow::tray2 : &FeederFieldRow::tray;
    SlotTables& t = *m_slots;
    t.Clear();

    // First pass at (p, kind): the feeders found and their count; -1 on a failed read.
    auto firstPass = [&](int p, int kind, LaneFeeder* f) {
        int present = 0;
        for (int a = 0; a < kAreas; ++a) {
            // Each area's entry is reset, so an area without a feeder keeps a zero key.
            f[a] = LaneFeeder{};
            if (!m_down[a]) continue;
            int32_t index = 0;
            const int found = Find(*m_lanes[a], p, kind, 0, &index, err);
            if (found < 0) {
                SetScenarioErrorKeepUnit(Finding::LanesReadFailed, findFailure, err);
                return -1;
            }
            if (found == 0) continue;
            ++present;
            f[a].found = true;
            f[a].position = static_cast<int16_t>(p);
            if (!m_lanes[a]->FeederKeyOf(index, &f[a].key, err)) {
                SetScenarioErrorKeepUnit(Finding::LanesReadFailed, keyFailure, err);
                return -1;
            }
            // Tray feeders are read with sub slot id 0, whatever FeederKeyOf returned.
            f[a].key.subSlotId = 0;
            if (!ReadFields(*m_lanes[a], f[a], walk, err)) return -1;
            int16_t stage = -1, s = -1;
            // The slot-table index comes from decoding the feeder's unit position id together with
            // the position.
            DecodeUnitPosCode(m_stageType, static_cast<int16_t>(f[a].key.unitPosId), p, 0, &stage, &s);
            // An index outside 0..66 is traced and not stored, but the feeder still counts as
            // present and is still compared.
            if (!InTable(s)) {
                ChkTraceInt("Tray position outside the slot table", p);
                continue;
            }
            std::memcpy(t.part[a][s], f[a].part, kLaneNameSize);
            std::memcpy(t.avl[a][s], f[a].avl, kLaneNameSize);
            t.inUse[a][s] = f[a].seq != 0 ? 1 : 0;
        }
        return present;
    };

    // Second pass and AVL content at (p, kind): 0 ends the walk.
    auto compare = [&](int p, int kind, LaneFeeder* f) {
        int ref = -1;
        const int n = Triple() ? 3 : 2;
        // Tray findings are keyed by the tray position.
        const uint32_t sub = static_cast<uint32_t>(p);
        for (int a = 0; a < kAreas; ++a) {
            if (!m_down[a]) continue;
            int32_t index = 0;
            const int found = Find(*m_lanes[a], p, kind, 0, &index, err);
            if (found < 0) {
                SetScenarioErrorKeepUnit(Finding::LanesReadFailed, againFailure, err);
                return 0;
            }
            if (found == 0) continue;
            if (ref < 0) {
                ref = a;
                continue;
            }
            const LaneFeeder& rf = f[ref];
            const LaneFeeder& me = f[a];
            auto withPos = [&](auto value) {
                std::vector<std::string> texts;
                for (int l = 0; l < n; ++l) {
                    texts.push_back(Right5(p));
                    texts.push_back(value(f[l]));
                }
                return texts;
            };
            if (std::strcmp(me.part, rf.part) != 0)
                Report(Finding::LanesPartNumber, sub, withPos([](const LaneFeeder& x) { return std::string(x.part); }), err);
            // Tray direction is compared as a number, and its texts list only each area's
            // direction.
            if (me.tray != rf.tray) {
                std::vector<std::string> texts;
                for (int l = 0; l < n; ++l) texts.push_back(Right5(f[l].tray));
                Report(Finding::LanesTrayDirection, sub, texts, err);
            }
            if (std::strcmp(me.avl, rf.avl) != 0)
                Report(Finding::LanesAvlName, sub, withPos([](const LaneFeeder& x) { return std::string(x.avl); }), err);
            if (std::strcmp(me.group, rf.group) != 0)
                Report(Finding::LanesGroupName, sub, withPos([](const LaneFeeder& x) { return std::string(x.group); }), err);
            // Pin transfer is shown here as the plain number, not as yes or no text.
            if (me.pin != rf.pin)
                Report(Finding::LanesPinTransfer, sub, withPos([](const LaneFeeder& x) { return std::to_string(x.pin); }), err);
        }
        LaneFeederKey keys[kAreas];
        for (int a = 0; a < kAreas; ++a) keys[a] = f[a].key;
        return PriCheckAVLData(keys, ref >= 0 ? f[ref].avl : "", ok, err);
    };

    // From first to last under kind; at switchAt with no feeder found the
    // walk goes on at next's first position under next's kind.
    auto walkRange = [&](int first, int last, int kind, int switchAt, const TrayRange* next) {
        // next stays set until the switch, so the jump can happen only once. It happens only if p
        // reaches switchAt with no feeder in any area; otherwise the walk goes on under the first
        // kind up to last.
        for (int p = first; p <= last; ++p) {
            LaneFeeder f[kAreas];
            int present = firstPass(p, kind, f);
            if (present < 0) return 0;
            // Example for type 4: at 211 with no feeder under kind 2, the walk reads position 301
            // under kind 3 and carries on to 310.
            if (next && p == switchAt && present == 0) {
                p = next->first;
                kind = next->kind;
                next = nullptr;
                present = firstPass(p, kind, f);
                if (present < 0) return 0;
            }
            if (present < 2) continue;
            if (!compare(p, kind, f)) return 0;
        }
        return 1;
    };

    // Two ranges that lie apart become one run, from the first range's start to the second range's
    // end, that switches at the position after the first range. Otherwise each range is walked
    // whole on its own.
    if (rangeCount == 2 && ranges[1].first > ranges[0].last) {
        if (!walkRange(ranges[0].first, ranges[1].last, ranges[0].kind, ranges[0].last + 1, &ranges[1])) return 0;
    } else {
        for (int r = 0; r < rangeCount; ++r)
            if (!walkRange(ranges[r].first, ranges[r].last, ranges[r].kind, 0, nullptr)) return 0;
    }
    // Here the layout check has no gap and decodes tray positions to slot indexes.
    PriCheckFeederLayout(ranges, rangeCount, 0, 0, false, t, err);
    *ok = 1;
    return 1;
}

// ---- AVL content -------------------------------------------------------------------------------

int CMachineConfigChecker::PriCheckAVLData(const LaneFeederKey* keys, const char* name, int* ok, ErrRec* err)
{
    int32_t count[kAreas] = {};
    int ref = -1;
    for (int a = 0; a < kAreas; ++a) {
        if (!m_down[a] || keys[a].feederId == 0) continue;
        if (!m_lanes[a]->AvlCount(keys[a], &count[a], err)) {
            SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 8002, err);
            return 0;
        }
        // The first area with a feeder is the reference, and every other area is compared to it.
        if (ref < 0) {
            ref = a;
            continue;
        }
        if (count[a] != count[ref]) {
            // The count finding lists the counts of areas 0 and 1, and of area 2 when Triple()
            // holds, keyed by the differing area's feeder id. It then returns 1 without setting
            // *ok.
            std::vector<std::string> texts{name, Right5(count[0]), Right5(count[1])};
            if (Triple()) texts.push_back(Right5(count[2]));
            Report(Finding::LanesAvlPartCount, static_cast<uint32_t>(keys[a].feederId), texts, err);
            return 1;
        }
    }
    // With no feeder in any down area, nothing is compared and 0 is returned.
    if (ref < 0) return 0;
    // Entries are compared one index at a time across the areas, up to the reference's count.
    for (int e = 0; e < count[ref]; ++e) {
        char entry[kAreas][kLaneNameSize] = {};
        int first = -1;
        for (int a = 0; a < kAreas; ++a) {
            if (!m_down[a] || keys[a].feederId == 0) continue;
            if (!m_lanes[a]->AvlEntry(keys[a], e, entry[a], err)) {
                SetScenarioErrorKeepUnit(Finding::LanesReadFailed, 8139, err);
                return 0;
            }
            entry[a][kLaneNameSize - 1] = '\0';
            if (first < 0) {
                first = a;
                continue;
            }
            // The first differing entry gives one finding naming area 0's entry. The check then
            // ends with 1 and leaves *ok unchanged.
            if (std::strcmp(entry[a], entry[first]) != 0) {
                Report(Finding::LanesAvlPartNumber, static_cast<uint32_t>(keys[ref].feederId), {name, entry[0]}, err);
                return 1;
            }
        }
    }
    *ok = 1;
    return 1;
}

// ---- Layout ------------------------------------------------------------------------------------

int CMachineConfigChecker::PriCheckFeederLayout(const TrayRange* ranges, int rangeCount, int gapFrom, int gapTo,
                                                bool slots, const SlotTables& t, ErrRec* err)
{
    // The walk: positions in order with the gap jumped, each with its slot index.
    std::vector<int> walk, positions;
    // Ranges are taken in order to build the list of slot indexes to check; positions runs
    // parallel to it and supplies the finding key.
    for (int r = 0; r < rangeCount; ++r) {
        for (int p = ranges[r].first; p <= ranges[r].last; ++p) {
            // At gapFrom the walk jumps to gapTo; if that lies past the range end, the range ends.
            if (gapFrom != 0 && p == gapFrom) p = gapTo;
            if (p > ranges[r].last) break;
            const int s = PriSlotIndexOf(p, ranges[r].kind, slots);
            if (!InTable(s)) {
                ChkTraceInt("Layout position outside the slot table", p);
                continue;
            }
            walk.push_back(s);
            positions.push_back(p);
        }
    }
    for (size_t w = 0; w < walk.size(); ++w) {
        const int s = walk[w];
        int ref = -1;
        // The reference is the first down area using this slot, meaning its sequence number is not
        // 0. Slots that no area uses are skipped.
        for (int a = 0; a < kAreas && ref < 0; ++a)
            if (m_down[a] && t.inUse[a][s]) ref = a;
        if (ref < 0) continue;
        const char* refPart = t.part[ref][s];
        const char* refAvl = t.avl[ref][s];
        // listOf gives the walked slots where a lane holds the same part as the reference slot. It
        // matches by AVL name, ignoring case, when the reference has one, and otherwise by part
        // number; with neither, the list is empty.
        auto listOf = [&](int lane) {
            std::vector<int> list;
            for (int x : walk) {
                const bool same = refAvl[0] ? StrCmpNoCase(t.avl[lane][x], refAvl) == 0
                                            : refPart[0] && StrCmpNoCase(t.part[lane][x], refPart) == 0;
                if (same) list.push_back(x);
            }
            return list;
        };
        // Example: reference lane 0 holds one AVL name at slots 3 and 5, and lane 1 holds it only
        // at slot 3. The lists {3,5} and {3} differ, so a layout finding is reported.
        const std::vector<int> refList = listOf(ref);
        for (int a = 0; a < kAreas; ++a) {
            if (!m_down[a] || a == ref) continue;
            const std::vector<int> list = listOf(a);
            bool used = false;
            for (int x : list) used = used || t.inUse[a][x];
            // A lane that uses none of its matching slots is not compared.
            if (!used) continue;
            // One matching slot on each side is accepted, even when the slots differ.
            if (list.size() == 1 && refList.size() == 1) continue;
            if (list == refList) continue;
            // The finding names the two job areas 1-based, lower first, and adds a marker when
            // Triple() holds. It is keyed by the walk position, and the first finding ends the
            // check with 0.
            const int low = a < ref ? a : ref, high = a < ref ? ref : a;
            std::vector<std::string> texts{Right5(low + 1), Right5(high + 1)};
            if (Triple()) texts.emplace_back("Tri");
            Report(Finding::LanesFeederLayout, static_cast<uint32_t>(positions[w]), texts, err);
            return 0;
        }
    }
    return 1;
}
