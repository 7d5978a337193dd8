/*
 * Holds the fixed feeder check tables and the lookups over them: slot ranges and hexa positions by
 * machine kind, revision and head, stage lower limits, radial types, fixed unit offsets, adapter
 * tray offsets and slot centres. Each lookup scans its table in order and returns the first
 * matching row, so row order settles any overlap. A query with no match gets a plain default:
 * nullptr, 0, false, Unlisted or (0, 0). The tables are never changed at run time, and no lookup
 * keeps state between calls.
 */
#include "FeederCheckTables.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace feederchecks {
namespace {

// Revision filter for a table row; a Revs value outside the three cases matches nothing.
bool RevsMatch(Revs revs, int16_t revision)
{
    switch (revs) {
    case Revs::Any: return true;
    case Revs::Rev3: return revision == 3;
    case Revs::NotRev3: return revision != 3;
    }
    return false;
}

// A SidePick row accepts only side-pick heads (5, 10, 19); an Others row accepts every other head.
bool HeadsMatch(Heads heads, int16_t head) { return IsSidePickHead(head) == (heads == Heads::SidePick); }

// Searched by FindSlotRange, where kind 2 splits on revision 3. Kind 3 and any other unlisted kind
// get nullptr.
constexpr SlotRange kSlotRanges[] = {
    {1, Revs::Any, Heads::SidePick, true, 2, 19},
    {1, Revs::Any, Heads::Others, false, 0, 0},
    {2, Revs::Rev3, Heads::SidePick, true, 2, 42},
    {2, Revs::Rev3, Heads::Others, true, 1, 44},
    {2, Revs::NotRev3, Heads::SidePick, true, 2, 44},
    {2, Revs::NotRev3, Heads::Others, false, 0, 0},
};

struct StageLimit {
    int16_t stageType;
    int lower;
};
// Stage types not listed give 0 from StageLowerLimit.
constexpr StageLimit kStageLimits[] = {{6, 39}, {20, 39}, {7, 27}, {8, 37}};

// Each pair appears as "a-b" in the text of its HexaRule, and that text is kept in step by hand.
constexpr HexaPos kHexaK4Side[] = {{2, 1}, {18, 5}, {18, 6}};
constexpr HexaPos kHexaRev3Side[] = {{2, 1}, {2, 2}, {41, 6}, {42, 5}, {42, 6}, {43, 3}, {43, 4}, {43, 5}, {43, 6}};
constexpr HexaPos kHexaRev3Other[] = {{42, 6}, {43, 5}, {43, 6}};
constexpr HexaPos kHexaK7Side[] = {{2, 1}, {2, 2}, {43, 5}, {43, 6}};

// Takes the array length from the type, so a rule's count follows its array.
template <size_t N>
constexpr int Count(const HexaPos (&)[N])
{
    return static_cast<int>(N);
}

// No row covers kind 1 with other heads, or kind 2 with a revision other than 3 and other heads;
// those queries get nullptr from FindHexaRule.
constexpr HexaRule kHexaRules[] = {
    {1, Revs::Any, Heads::SidePick, kHexaK4Side, Count(kHexaK4Side), "2-1, 18-5, 18-6"},
    {2, Revs::Rev3, Heads::SidePick, kHexaRev3Side, Count(kHexaRev3Side),
     "2-1, 2-2, 41-6, 42-5, 42-6, 43-3, 43-4, 43-5, 43-6"},
    {2, Revs::Rev3, Heads::Others, kHexaRev3Other, Count(kHexaRev3Other), "42-6, 43-5, 43-6"},
    {2, Revs::NotRev3, Heads::SidePick, kHexaK7Side, Count(kHexaK7Side), "2-1, 2-2, 43-5, 43-6"},
};

// Every prefix is five characters long and is matched, ignoring case, against the start of the
// feeder name.
constexpr RadialType kRadialTypes[] = {
    {"QVGUZ", {13, 15}},
    {"QVGUB", {13, 15}},
    {"QVGUO", {26, 30}},
    {"QVGUD", {26, 30}},
};
// Membership lists for IsRadialRevision and IsRadialHead.
constexpr int16_t kRadialRevisions[] = {2, 3, 4, 5, 6, 7, 49};
constexpr int16_t kRadialHeads[] = {4, 6, 8, 17};

template <size_t N>
bool Among(const int16_t (&list)[N], int16_t v)
{
    return std::find(std::begin(list), std::end(list), v) != std::end(list);
}

struct FixedOffset {
    int32_t unitPos;
    double y;
};
// Unit positions with a fixed y offset; any other position makes FixedUnitOffset return false.
constexpr FixedOffset kFixedOffsets[] = {{1, 19.0}, {9, 19.0}, {10, 19.0}, {2, 17.0},
                                         {3, 17.0}, {15, 17.0}, {16, 17.0}};

// One adapter value of a group of adapters: the levels from..to get kind.
struct LevelRule {
    int from, to;
    OffsetKind kind;
    double y;
};
struct AdapterRule {
    int firstAdapter, lastAdapter;
    int32_t valueLo, valueHi;
    const LevelRule* levels;  // null: every level gets the offset y
    int levelCount;
    double y;
    const char* caseTrace;
};

// For example, an adapter from 0 to 2 with value 1 and level 3 yields Offset 61.5, while level 7
// matches no range here.
constexpr LevelRule kBjd2[] = {{1, 2, OffsetKind::PassUntested, 0},
                               {3, 4, OffsetKind::Offset, 61.5},
                               {5, 6, OffsetKind::FailNoCavity, 0}};
constexpr LevelRule kBjd3[] = {{1, 1, OffsetKind::PassUntested, 0}, {2, 2, OffsetKind::Offset, 86.5}};
// Levels 9 and 0 both get 248.0; levels 1 to 8 pass untested.
constexpr LevelRule kBjr2[] = {{9, 9, OffsetKind::Offset, 248.0},
                               {0, 0, OffsetKind::Offset, 248.0},
                               {1, 8, OffsetKind::PassUntested, 0}};
constexpr LevelRule kBjr3[] = {{1, 3, OffsetKind::PassUntested, 0}, {4, 4, OffsetKind::Offset, 263.5}};
constexpr LevelRule kBjr4[] = {{1, 2, OffsetKind::PassUntested, 0}, {3, 3, OffsetKind::Offset, 230.2}};

template <size_t N>
constexpr int Levels(const LevelRule (&)[N])
{
    return static_cast<int>(N);
}

// The first rule whose adapter and value ranges contain the query wins. Value 0 on adapters 0 to
// 2, and any adapter above 4, match no rule.
constexpr AdapterRule kAdapterRules[] = {
    {0, 2, 1, 1, kBjd2, Levels(kBjd2), 0, "?? SlotPos BJD2inch"},
    {0, 2, 2, 2, kBjd3, Levels(kBjd3), 0, "?? SlotPos BJD3inch"},
    {0, 2, 3, 4, nullptr, 0, 2.0, nullptr},
    {3, 4, 0, 0, nullptr, 0, 5.0, nullptr},
    {3, 4, 1, 1, kBjr2, Levels(kBjr2), 0, "?? SlotPos BJR2inch"},
    {3, 4, 2, 2, kBjr3, Levels(kBjr3), 0, "?? SlotPos BJR3inch"},
    {3, 4, 3, 4, kBjr4, Levels(kBjr4), 0, "?? SlotPos BJR4inch"},
};

// Slot centres (micrometres): rows of (machine kind, revisions, unit
// positions, x, y); every pair not listed is (0, 0).
struct CentreRow {
    int kind;
    std::initializer_list<int> revisions;
    std::initializer_list<int> unitPositions;
    double x, y;
};

// For example, kind 2, revision 3, unit position 15 gives (-436250, -29000). Kind 1 with revision
// 3 is absent and gives (0, 0).
const CentreRow kCentres[] = {
    {1, {0, 1, 2, 5, 8}, {0}, -115250, -265000},
    {1, {0, 1, 2, 5, 8}, {4, 5, 6}, 0, -192000},
    {1, {4, 6}, {0}, -114000, -265000},
    {1, {4, 6}, {4, 5, 6}, 0, -192000},
    {2, {0, 1, 2, 3, 4, 5, 6, 7}, {0}, -490250, -265000},
    {2, {0, 1, 2, 3, 4, 5, 6, 7}, {1}, -75000, -25000},
    {2, {0, 1, 2, 3, 4, 5, 6, 7}, {2, 15}, -436250, -29000},
    {2, {0, 1, 2, 3, 4, 5, 6, 7}, {3, 16}, -136250, -29000},
    {2, {0, 1, 2, 3, 4, 5, 6, 7}, {4, 5, 6}, 0, -192000},
    {2, {0, 1, 2, 3, 4, 5, 6, 7}, {7, 8}, 0, -31000},
    {2, {0, 1, 2, 3, 4, 5, 6, 7}, {9}, -86000, -25000},
    {2, {0, 1, 2, 3, 4, 5, 6, 7}, {10}, -227000, -25000},
    {3, {1}, {0}, -490250, -265000},
    {3, {1}, {1}, -75000, -25000},
    {3, {1}, {2, 15}, -436250, -29000},
    {3, {1}, {3, 16}, -136250, -29000},
    {3, {1}, {4, 5, 6}, 0, -192000},
    {3, {1}, {7, 8}, 0, -31000},
    {3, {1}, {9}, -86000, -25000},
    {3, {1}, {10}, -227000, -25000},
};

// Only kind 1 revision 4 is listed here. Other queries give (0, 0), with no fallback to kCentres.
const CentreRow kCentresVAd[] = {
    {1, {4}, {0}, -114000, -175000},
    {1, {4}, {4, 5, 6}, 0, -102000},
};

bool In(std::initializer_list<int> list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

template <size_t N>
void LookUp(const CentreRow (&rows)[N], int kind, int revision, int unitPos, double* x, double* y)
{
    *x = 0;
    *y = 0;
    // The outputs are zeroed first, so no match leaves (0, 0); the first matching row ends the
    // search.
    for (const CentreRow& r : rows)
        if (r.kind == kind && In(r.revisions, revision) && In(r.unitPositions, unitPos)) {
            *x = r.x;
            *y = r.y;
            return;
        }
}

}  // namespace

void SlotCentre(bool vAdvance, int kind, int revision, int unitPos, double* x, double* y)
{
    // The vAdvance flag picks the table outright.
    if (vAdvance)
        LookUp(kCentresVAd, kind, revision, unitPos, x, y);
    else
        LookUp(kCentres, kind, revision, unitPos, x, y);
}

bool IsSidePickHead(int16_t head) { return head == 5 || head == 10 || head == 19; }

const SlotRange* FindSlotRange(int kind, int16_t revision, int16_t head)
{
    for (const SlotRange& r : kSlotRanges)
        if (r.kind == kind && RevsMatch(r.revs, revision) && HeadsMatch(r.heads, head)) return &r;
    return nullptr;
}

int StageLowerLimit(int16_t stageType)
{
    for (const StageLimit& s : kStageLimits)
        if (s.stageType == stageType) return s.lower;
    return 0;
}

const HexaRule* FindHexaRule(int kind, int16_t revision, int16_t head)
{
    for (const HexaRule& r : kHexaRules)
        if (r.kind == kind && RevsMatch(r.revs, revision) && HeadsMatch(r.heads, head)) return &r;
    return nullptr;
}

const RadialType* FindRadialType(const char* feederName)
{
    // A null name finds no type.
    if (!feederName) return nullptr;
    // Compares only the first five characters, so "qvguz-12" matches QVGUZ.
    for (const RadialType& t : kRadialTypes)
        if (strncasecmp(feederName, t.prefix, 5) == 0) return &t;
    return nullptr;
}

bool IsRadialRevision(int16_t revision) { return Among(kRadialRevisions, revision); }
bool IsRadialHead(int16_t head) { return Among(kRadialHeads, head); }

// When no position matches, *y is left unchanged.
bool FixedUnitOffset(int32_t unitPos, double* y)
{
    for (const FixedOffset& f : kFixedOffsets)
        if (f.unitPos == unitPos) {
            *y = f.y;
            return true;
        }
    return false;
}

TrayOffset AdapterOffset(int adapter, int32_t value, int level, const char** caseTrace)
{
    *caseTrace = nullptr;
    // caseTrace is set only when a rule with level ranges matches the adapter and value but no
    // range holds the level; such a level then passes untested. For example, adapter 1, value 1,
    // level 7 gives PassUntested with the BJD2inch trace.
    for (const AdapterRule& a : kAdapterRules) {
        if (adapter < a.firstAdapter || adapter > a.lastAdapter || value < a.valueLo || value > a.valueHi) continue;
        if (!a.levels) return {OffsetKind::Offset, a.y};
        for (int i = 0; i < a.levelCount; ++i)
            if (level >= a.levels[i].from && level <= a.levels[i].to) return {a.levels[i].kind, a.levels[i].y};
        *caseTrace = a.caseTrace;
        return {OffsetKind::PassUntested, 0};
    }
    // Reached when no rule matches the adapter and value.
    return {OffsetKind::Unlisted, 0};
}

}  // namespace feederchecks
