// Position codes. Each rule is a table here, walked
// by one small interpreter, one row per rule line. Slot ranges are
// inclusive; kLo/kHi stand for "every slot" and "below n" bounds.
#include "PosCode.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

namespace {

// Used as an open lower bound in slot ranges. It also doubles as the wildcard marker kAnyUnitPosId
// and the "use the caller's stage type" marker kGivenType, so a real unitPosId or row type equal
// to it would be taken as that marker.
constexpr int16_t kLo = std::numeric_limits<int16_t>::min();
// Upper bound of catch-all ranges; since slots are int16_t, kLo..kHi holds every possible slot.
constexpr int16_t kHi = std::numeric_limits<int16_t>::max();

// ---- slot ranges with a value per stage type ---------------------------
// The first row of the stage type whose range holds the slot gives the value;
// a stage type without a row gives the table's "any other" value.

struct StageSlotRow {
    int16_t stageType;
    int16_t lo;
    int16_t hi;
    // The meaning of value depends on the table: a position group in kPosGroupRows, a delta added
    // to the slot in the pack/unpack tables, and unused in kValidUnitSlotRows.
    int16_t value;
};

// Only kPosGroup uses this pairing of rows with a fallback; the other StageSlotRow tables are
// passed as bare spans.
struct StageSlotTable {
    std::span<const StageSlotRow> rows;
    int16_t anyOtherType;  // value for a stage type without a row
};

// Lets IsInvalidSlotForUnit tell an unlisted stage type (never invalid) from a listed type whose
// ranges miss the slot. Types 1 and 2 carry the empty range 0..-1, so they are listed but no slot
// ever fits.
bool HasStageType(std::span<const StageSlotRow> rows, int stageType)
{
    for (const StageSlotRow& row : rows)
        if (row.stageType == stageType)
            return true;
    return false;
}

// Table order decides: the first row with the type and an inclusive range holding the slot wins.
// Example: type 12, slot 30 skips 0..24 and 37..44 and hits 26..36, giving 6. The pointer refers
// into the static table.
const StageSlotRow* FindStageSlotRow(std::span<const StageSlotRow> rows, int stageType, int slot)
{
    for (const StageSlotRow& row : rows)
        if (row.stageType == stageType && slot >= row.lo && slot <= row.hi)
            return &row;
    return nullptr;
}

// GetPosGroup. "else" rows carry the range kLo..kHi after the listed ranges.
constexpr StageSlotRow kPosGroupRows[] = {
    {1, kLo, kHi, 0},
    {2, kLo, kHi, 0},
    {3, 25, 44, 3}, {3, kLo, kHi, 0},
    {4, 0, 19, 2}, {4, 25, 44, 3}, {4, kLo, kHi, 0},
    {5, kLo, kHi, 1},
    {6, kLo, 47, 9}, {6, kLo, kHi, 0},
    {20, kLo, 47, 9}, {20, kLo, kHi, 0},
    {7, kLo, 23, 10}, {7, kLo, kHi, 0},
    {8, kLo, 41, 11}, {8, kLo, kHi, 0},
    {9, kLo, 41, 12}, {9, kLo, kHi, 0},
    {11, 0, 8, 0}, {11, 10, 19, 4}, {11, kLo, kHi, -1},
    {12, 0, 24, 0}, {12, 37, 44, 0}, {12, 26, 36, 6}, {12, kLo, kHi, -1},
    {13, 0, 13, 0}, {13, 15, 24, 5}, {13, 25, 44, 3}, {13, kLo, kHi, -1},
    {22, 0, 13, 0}, {22, 37, 44, 0}, {22, 15, 25, 5}, {22, 26, 36, 6}, {22, kLo, kHi, -1},
    {23, 5, 14, 4}, {23, 15, 24, 5}, {23, 25, 44, 3}, {23, kLo, kHi, -1},
    {32, 5, 14, 4}, {32, 15, 25, 5}, {32, 26, 36, 6}, {32, kLo, kHi, -1},
    {102, 0, 24, 0}, {102, 28, 41, 8}, {102, kLo, kHi, -1},
    {103, 3, 16, 7}, {103, 25, 44, 3}, {103, kLo, kHi, -1},
    {112, 0, 13, 0}, {112, 15, 25, 5}, {112, 28, 41, 8}, {112, kLo, kHi, -1},
    {122, 5, 14, 4}, {122, 15, 25, 5}, {122, 28, 41, 8}, {122, kLo, kHi, -1},
    {202, 3, 16, 7}, {202, 17, 24, 0}, {202, 28, 41, 8}, {202, kLo, kHi, -1},
    {1001, 25, 25, 16}, {1001, kLo, kHi, 0},
    {1002, 0, 0, 15}, {1002, 25, 25, 16}, {1002, kLo, kHi, 0},
};
// A stage type with no rows at all, e.g. 10, gets -1, whatever the slot.
const StageSlotTable kPosGroup{kPosGroupRows, -1};

// IsInvalidSlotForUnit: the valid slots of each listed stage type (value
// unused). A listed stage type without a valid range (1, 2) is always
// invalid; a stage type not listed is never invalid.
constexpr StageSlotRow kValidUnitSlotRows[] = {
    {1, 0, -1, 0},  // none
    {2, 0, -1, 0},  // none
    {3, 25, 44, 0},
    {4, 0, 19, 0}, {4, 25, 44, 0},
    {6, 0, 47, 0},
    {20, 0, 47, 0},
    {7, 0, 23, 0},
    {8, 0, 41, 0},
    {9, 0, 41, 0},
    {11, 10, 19, 0},
    {12, 26, 36, 0},
    {13, 15, 25, 0}, {13, 25, 44, 0},
    {22, 15, 36, 0},
    {102, 28, 41, 0},
    {112, 15, 25, 0}, {112, 28, 41, 0},
    {202, 3, 16, 0}, {202, 28, 41, 0},
    {1001, 25, 44, 0},
    {1002, 0, 19, 0}, {1002, 25, 44, 0},
};

// PackSlotNo / UnpackSlotNo: value = what is added to the slot.
constexpr StageSlotRow kPackSlotRows[] = {
    {6, 48, 56, -10}, {20, 48, 56, -10},
    {8, 42, 54, -6}, {9, 42, 54, -6},
};
// These ranges are the images of the pack ranges, so unpacking undoes packing: 48..56 minus 10
// gives 38..46, and 42..54 minus 6 gives 36..48.
constexpr StageSlotRow kUnpackSlotRows[] = {
    {6, 38, 46, 10}, {20, 38, 46, 10},
    {8, 36, 48, 6}, {9, 36, 48, 6},
};

// Example: PackSlotNo(6, 50) gives 40 and UnpackSlotNo(6, 40) gives 50. A slot outside every range
// of its type comes back unchanged.
int16_t ShiftSlot(std::span<const StageSlotRow> rows, int16_t stageType, int16_t slot)
{
    if (const StageSlotRow* row = FindStageSlotRow(rows, stageType, slot))
        return static_cast<int16_t>(slot + row->value);
    return slot;
}

// ---- GetUnitSlotPosition -----------------------------------------------

enum class UnitPosForm : uint8_t {
    Linear,   // (location, slot + add, 1)
    Pairs,    // (0, slot / 2 + 1, slot % 2 + 1)
    Sides24,  // (1 when slot > 23 else 0, (slot % 24) / 2 + 1, slot % 2 + 1)
    Sides12,  // (1 when slot > 11 else 0, slot % 12 + 1, 1)
};

struct UnitPosRow {
    int16_t stageType;
    int16_t lo;
    int16_t hi;
    UnitPosForm form;
    int16_t location;  // Linear only
    int16_t add;       // Linear only
};

// The first row matching the stage type and inclusive slot range wins. Example, Linear: type 12,
// slot 28 gives (2, 28 - 25, 1) = (2, 3, 1). Type 5's kLo..kHi row makes every slot of that type
// match.
constexpr UnitPosRow kUnitPosRows[] = {
    {3, 25, 44, UnitPosForm::Linear, 1, -24},
    {4, 0, 19, UnitPosForm::Linear, 0, +1},
    {4, 25, 44, UnitPosForm::Linear, 1, -24},
    {5, kLo, kHi, UnitPosForm::Pairs, 0, 0},
    {6, 0, 47, UnitPosForm::Sides24, 0, 0},
    {20, 0, 47, UnitPosForm::Sides24, 0, 0},
    {7, 0, 23, UnitPosForm::Sides12, 0, 0},
    {8, 0, 41, UnitPosForm::Pairs, 0, 0},
    {9, 0, 41, UnitPosForm::Pairs, 0, 0},
    {11, 10, 15, UnitPosForm::Linear, 0, -9},
    {12, 26, 31, UnitPosForm::Linear, 2, -25},
    {13, 15, 20, UnitPosForm::Linear, 1, -14},
    {13, 25, 44, UnitPosForm::Linear, 1, -24},
    {22, 15, 20, UnitPosForm::Linear, 1, -14},
    {22, 26, 31, UnitPosForm::Linear, 2, -25},
    {23, 5, 10, UnitPosForm::Linear, 0, -4},
    {23, 15, 20, UnitPosForm::Linear, 1, -14},
    {23, 25, 44, UnitPosForm::Linear, 1, -24},
    {32, 5, 10, UnitPosForm::Linear, 0, -4},
    {32, 15, 20, UnitPosForm::Linear, 1, -14},
    {32, 26, 31, UnitPosForm::Linear, 2, -25},
    {102, 28, 37, UnitPosForm::Linear, 4, -27},
    {103, 3, 12, UnitPosForm::Linear, 3, -2},
    {103, 25, 44, UnitPosForm::Linear, 1, -24},
    {112, 15, 20, UnitPosForm::Linear, 1, -14},
    {112, 28, 37, UnitPosForm::Linear, 4, -27},
    {122, 5, 10, UnitPosForm::Linear, 0, -4},
    {122, 15, 20, UnitPosForm::Linear, 1, -14},
    {122, 28, 37, UnitPosForm::Linear, 4, -27},
    {202, 3, 12, UnitPosForm::Linear, 3, -2},
    {202, 28, 37, UnitPosForm::Linear, 4, -27},
    {1001, 25, 25, UnitPosForm::Linear, 1, -24},  // (1, 1, 1)
    {1002, 0, 0, UnitPosForm::Linear, 0, +1},     // (0, 1, 1)
    {1002, 25, 25, UnitPosForm::Linear, 1, -24},  // (1, 1, 1)
};

// ---- GetSubSlotIndex ------------------------------------------------------

struct SubSlotDeltaRow {
    int16_t subSlot;
    int16_t delta;  // slot = index + delta
};
// Checked before any stage-type form, so these five sub-slot values give the same result for every
// stage type. Example: sub-slot 3, index 10 gives 11.
constexpr SubSlotDeltaRow kSubSlotDeltaRows[] = {
    {0, 0}, {2, 0}, {1, -1}, {3, +1}, {4, +2},
};

// Other sub-slot values, with k = ((index - 1) / 4) * 2.
enum class SubSlotForm : uint8_t {
    PlusK15,  // sub-slot + k + 15
    Plus50,   // sub-slot + 50
    Type7,    // sub-slot + ((index - 27) / 4) * 2 + 40
    None,     // -1
    PlusK40,  // sub-slot + k + 40 (all other types)
};
struct SubSlotFormRow {
    int16_t stageType;
    SubSlotForm form;
};
// The first row whose type matches picks the form. A type without a row uses
// kSubSlotFormOtherwise.
constexpr SubSlotFormRow kSubSlotFormRows[] = {
    {1, SubSlotForm::PlusK15}, {11, SubSlotForm::PlusK15},
    {6, SubSlotForm::Plus50}, {20, SubSlotForm::Plus50},
    {7, SubSlotForm::Type7},
    {8, SubSlotForm::None}, {9, SubSlotForm::None},
};
constexpr SubSlotForm kSubSlotFormOtherwise = SubSlotForm::PlusK40;

// ---- position numbers -> slot -------------------------------------------

constexpr int16_t kAnyUnitPosId = kLo;  // the row holds for every UnitPosID
constexpr int16_t kGivenType = kLo;     // GetSubSlotIndex with the given stage type

enum class SlotRule : uint8_t {
    SubSlot,  // GetSubSlotIndex(type, p + a, sub-slot); type = b or the given type
    Mod,      // p % a + b
    Const,    // a
};

// An inclusive position-number range lo..hi, an optional UnitPosID filter, and the rule with its
// two parameters a and b.
struct PosNoRow {
    int16_t lo;
    int16_t hi;
    int16_t unitPosId;
    SlotRule rule;
    int16_t a;
    int16_t b;
};

// DecodePosCode, step 2 (the ranges after the feeder slots are shared with
// GetSlotIndexFromPosNo).
constexpr PosNoRow kDecodeFeederSlotRows[] = {
    {1, 45, kAnyUnitPosId, SlotRule::SubSlot, -1, kGivenType},
};
// The 901 rows are told apart only by unitPosId. Examples: p 305 gives 305 % 300 + 24 = 29; p 123
// gives 23 - 1 = 22; p 901 with UnitPosID 16 gives 25, and with UnitPosID 15 gives 0.
constexpr PosNoRow kUnitPosNoRows[] = {
    {101, 142, kAnyUnitPosId, SlotRule::Mod, 100, -1},
    {201, 210, kAnyUnitPosId, SlotRule::Mod, 200, -1},
    {301, 310, kAnyUnitPosId, SlotRule::Mod, 300, 24},
    {401, 406, kAnyUnitPosId, SlotRule::Mod, 400, 9},
    {501, 506, kAnyUnitPosId, SlotRule::Mod, 500, 14},
    {601, 606, kAnyUnitPosId, SlotRule::Mod, 600, 25},
    {701, 710, kAnyUnitPosId, SlotRule::Mod, 700, 2},
    {801, 810, kAnyUnitPosId, SlotRule::Mod, 800, 27},
    {901, 948, 9, SlotRule::Mod, 900, -1},
    {901, 940, 11, SlotRule::Mod, 900, -1},
    {901, 924, 10, SlotRule::Mod, 900, -1},
    {901, 901, 15, SlotRule::Const, 0, 0},
    {901, 901, 16, SlotRule::Const, 25, 0},
};
// GetSlotIndexFromPosNo accepts 901..940 for UnitPosID 12 as well.
constexpr PosNoRow kPosNoExtraRows[] = {
    {901, 940, 12, SlotRule::Mod, 900, -1},
};

// GetSlotIndexFromPosNo, feeder slots 1..45: index = p + add from the
// position number on, else p - 1.
struct PosNoIndexRow {
    int16_t stageType;
    int16_t fromPosNo;
    int16_t add;
};
// The first row of the stage type whose fromPosNo p reaches gives the add. For type 6 with p 40
// the index is 49; with p 38 no row fits, so the add is -1 and the index is 37.
constexpr PosNoIndexRow kPosNoIndexRows[] = {
    {6, 39, 9}, {20, 39, 9},
    {8, 37, 5}, {9, 37, 5},
};
constexpr int16_t kPosNoIndexAddOtherwise = -1;

// The decoders of DecodeSpecialUnitPosCode.
constexpr PosNoRow kType6Rows[] = {  // given type: 20 for type 20, else 6
    {39, 45, kAnyUnitPosId, SlotRule::SubSlot, 9, kGivenType},
    {901, 948, 9, SlotRule::Mod, 900, -1},
};
constexpr PosNoRow kType7Rows[] = {
    {25, 45, kAnyUnitPosId, SlotRule::SubSlot, -1, 7},
    {901, 924, 10, SlotRule::Mod, 900, -1},
};
// Feeder numbers 37..45 decode only when UnitPosID is 0.
constexpr PosNoRow kType8Rows[] = {
    {37, 45, 0, SlotRule::SubSlot, 5, 8},
    {901, 940, 11, SlotRule::Mod, 900, -1},
    {901, 940, 12, SlotRule::Mod, 900, -1},
};
constexpr PosNoRow kType1001Rows[] = {
    {1, 45, kAnyUnitPosId, SlotRule::SubSlot, -1, 1001},
    {901, 901, 15, SlotRule::Const, 0, 0},
    {901, 901, 16, SlotRule::Const, 25, 0},
};

// The slot of position number p by the first matching row; found = false
// when no row holds.
int16_t SlotFromRows(std::span<const PosNoRow> rows, int16_t stageType, int16_t unitPosId,
                     int p, int16_t subSlot, bool* found)
{
    // The first row with p in range and an accepted UnitPosID decides. found is set to true even
    // when GetSubSlotIndex then returns -1, so a later list is never tried for that p.
    for (const PosNoRow& row : rows) {
        if (p < row.lo || p > row.hi)
            continue;
        if (row.unitPosId != kAnyUnitPosId && row.unitPosId != unitPosId)
            continue;
        *found = true;
        switch (row.rule) {
        case SlotRule::SubSlot: {
            const int16_t type = (row.b == kGivenType) ? stageType : row.b;
            return GetSubSlotIndex(type, static_cast<int16_t>(p + row.a), subSlot);
        }
        case SlotRule::Mod:
            // Example: p 405 with row {401..406, Mod, 400, 9} gives 5 + 9 = 14.
            return static_cast<int16_t>(p % row.a + row.b);
        case SlotRule::Const:
            return row.a;
        }
        return -1;
    }
    *found = false;
    return -1;
}

// Lists are tried in order; the first list holding a matching row gives the slot. No match, or an
// empty list, gives -1.
int16_t SlotFromRowLists(std::initializer_list<std::span<const PosNoRow>> lists,
                         int16_t stageType, int16_t unitPosId, int p, int16_t subSlot)
{
    for (std::span<const PosNoRow> rows : lists) {
        bool found = false;
        const int16_t slot = SlotFromRows(rows, stageType, unitPosId, p, subSlot, &found);
        if (found)
            return slot;
    }
    return -1;
}

// Split of a position code: stage index (step 1) and the position number p
// taken as an unsigned 16-bit number.
struct PosCodeParts {
    int16_t stage;
    int p;
};

// Example: code 21305 gives c 1305 and t 1, so stage 0 and p 305. A t of 0 also gives -1 (t - 1).
// A negative code gives a negative c % 1000, which wraps through uint16_t to 64536 or more, and no
// row holds such a number.
PosCodeParts SplitPosCode(int32_t code)
{
    const int32_t c = code % 10000;
    const int32_t t = c / 1000;
    PosCodeParts parts{};
    parts.stage = (t >= 0 && t <= 2) ? static_cast<int16_t>(t - 1) : int16_t{-1};
    parts.p = static_cast<uint16_t>(c % 1000);
    return parts;
}

// The stage is written even when no row gives a slot, so a caller can get a valid stage with slot
// -1.
void DecodeWithRows(std::initializer_list<std::span<const PosNoRow>> lists, int16_t stageType,
                    int16_t unitPosId, int32_t code, int16_t subSlot, int16_t* stage,
                    int16_t* slot)
{
    const PosCodeParts parts = SplitPosCode(code);
    const int16_t s = SlotFromRowLists(lists, stageType, unitPosId, parts.p, subSlot);
    if (stage)
        *stage = parts.stage;
    if (slot)
        *slot = s;
}

using PosDecoder = void (*)(int16_t, int16_t, int32_t, int16_t, int16_t*, int16_t*);

struct SpecialDecoderRow {
    int16_t stageType;
    PosDecoder decoder;
};
const SpecialDecoderRow kSpecialDecoderRows[] = {
    {6, DecodePosCodeType6}, {20, DecodePosCodeType6},
    {7, DecodePosCodeType7},
    {8, DecodePosCodeType8}, {9, DecodePosCodeType8},
    {1001, DecodePosCodeType1001}, {1002, DecodePosCodeType1001},
};

// Null for any stage type not in kSpecialDecoderRows. DecodeUnitPosCode uses that to choose
// between the special and generic decoders.
PosDecoder FindSpecialDecoder(int16_t stageType)
{
    for (const SpecialDecoderRow& row : kSpecialDecoderRows)
        if (row.stageType == stageType)
            return row.decoder;
    return nullptr;
}

// ---- GetTrayPosSide --------------------------------------------------------

struct TraySideRow {
    int16_t group;
    int16_t lo;
    int16_t hi;
    int16_t side;
};
constexpr TraySideRow kTraySideRows[] = {
    {9, 901, 924, 0}, {9, 925, 948, 1},
    {10, 901, 912, 0}, {10, 913, 924, 1},
};

}  // namespace

void GetPosCodeStage(int32_t code, int16_t* out)
{
    // Unlike SplitPosCode, this step has no range check: a thousands digit of 3 gives 2 here but
    // -1 from the decoders.
    if (out)
        *out = static_cast<int16_t>((code % 10000) / 1000 - 1);
}

int IsFeederSlotCode(int /*unused*/, int32_t code)
{
    // Signed remainders: a negative code gives p <= 0 and so 0.
    const int32_t p = code % 10000 % 1000;
    return (p >= 1 && p <= 45) ? 1 : 0;
}

void GetTrayPosSide(int16_t group, int32_t code, int16_t* side)
{
    // p is not wrapped to unsigned here, so a negative code yields a negative p that matches no
    // row, leaving side -1.
    const int32_t p = code % 10000 % 1000;
    int16_t s = -1;
    for (const TraySideRow& row : kTraySideRows) {
        if (row.group == group && p >= row.lo && p <= row.hi) {
            s = row.side;
            break;
        }
    }
    if (side)
        *side = s;
}

int16_t PackSlotNo(int16_t stageType, int16_t slot)
{
    return ShiftSlot(kPackSlotRows, stageType, slot);
}

int16_t UnpackSlotNo(int16_t stageType, int16_t slot)
{
    return ShiftSlot(kUnpackSlotRows, stageType, slot);
}

// Example: a 1, b 23, c 5 gives (3 + 4096 + 2 * 16) * 256 + 5 = 1057541. b % 10 and b / 10
// truncate toward zero, so a negative b gives negative parts.
int32_t MakePosKey(int16_t a, int16_t b, int32_t c)
{
    // In 64 bits, then cut to 32: the key wraps as 32-bit int arithmetic does.
    const int64_t key = (static_cast<int64_t>(b % 10) + int64_t{a} * 4096 + int64_t{b / 10} * 16) * 256 + c;
    // Under C++20 (std::span is used), this conversion keeps the low 32 bits, giving the wrap
    // described above.
    return static_cast<int32_t>(key);
}

int16_t GetSubSlotIndex(int16_t stageType, int16_t index, int16_t subSlot)
{
    for (const SubSlotDeltaRow& row : kSubSlotDeltaRows)
        if (row.subSlot == subSlot)
            return static_cast<int16_t>(index + row.delta);

    SubSlotForm form = kSubSlotFormOtherwise;
    for (const SubSlotFormRow& row : kSubSlotFormRows) {
        if (row.stageType == stageType) {
            form = row.form;
            break;
        }
    }
    // Integer division truncates toward zero: index 10 gives k = (9 / 4) * 2 = 4, and index 0
    // gives k 0.
    const int k = ((index - 1) / 4) * 2;
    switch (form) {
    // Example: type 1, sub-slot 5, index 10 gives 5 + 4 + 15 = 24.
    case SubSlotForm::PlusK15: return static_cast<int16_t>(subSlot + k + 15);
    case SubSlotForm::Plus50: return static_cast<int16_t>(subSlot + 50);
    // Example: type 7, sub-slot 5, index 30 gives 5 + (3 / 4) * 2 + 40 = 45.
    case SubSlotForm::Type7: return static_cast<int16_t>(subSlot + ((index - 27) / 4) * 2 + 40);
    case SubSlotForm::None: return -1;
    case SubSlotForm::PlusK40: break;
    }
    return static_cast<int16_t>(subSlot + k + 40);
}

int16_t GetPosGroup(int16_t stageType, int16_t slot)
{
    if (const StageSlotRow* row = FindStageSlotRow(kPosGroup.rows, stageType, slot))
        return row->value;
    return kPosGroup.anyOtherType;
}

// Examples: type 4, slot 3 (Linear) gives (0, 4, 1); type 8, slot 7 (Pairs) gives (0, 4, 2); type
// 7, slot 15 (Sides12) gives (1, 4, 1); type 6, slot 30 (Sides24) gives (1, 4, 1).
int GetUnitSlotPosition(int16_t stageType, int16_t slot, int16_t* location, int16_t* number,
                        int16_t* subNumber)
{
    for (const UnitPosRow& row : kUnitPosRows) {
        if (row.stageType != stageType || slot < row.lo || slot > row.hi)
            continue;
        // Computed in int and narrowed to int16_t on write.
        int loc = 0, num = 0, sub = 0;
        switch (row.form) {
        case UnitPosForm::Linear:
            loc = row.location;
            num = slot + row.add;
            sub = 1;
            break;
        case UnitPosForm::Pairs:
            loc = 0;
            num = slot / 2 + 1;
            sub = slot % 2 + 1;
            break;
        case UnitPosForm::Sides24:
            loc = (slot > 23) ? 1 : 0;
            num = (slot % 24) / 2 + 1;
            sub = slot % 2 + 1;
            break;
        case UnitPosForm::Sides12:
            loc = (slot > 11) ? 1 : 0;
            num = slot % 12 + 1;
            sub = 1;
            break;
        }
        if (location)
            *location = static_cast<int16_t>(loc);
        if (number)
            *number = static_cast<int16_t>(num);
        if (subNumber)
            *subNumber = static_cast<int16_t>(sub);
        return 1;
    }
    return 0;
}

// Example: type 22, slot 14 lies outside 15..36 and gives 1. Type 5 is unlisted and gives 0 for
// every slot.
int IsInvalidSlotForUnit(int16_t stageType, int16_t slot)
{
    if (!HasStageType(kValidUnitSlotRows, stageType))
        return 0;
    return FindStageSlotRow(kValidUnitSlotRows, stageType, slot) ? 0 : 1;
}

// The feeder rows come before the unit rows. Example: code 21010 gives stage 0 and slot
// GetSubSlotIndex(stageType, 9, subSlot).
void DecodePosCode(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                   int16_t* stage, int16_t* slot)
{
    DecodeWithRows({kDecodeFeederSlotRows, kUnitPosNoRows}, stageType, unitPosId, code, subSlot,
                   stage, slot);
}

void DecodePosCodeType6(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                        int16_t* stage, int16_t* slot)
{
    // The given type for kType6Rows becomes 20 or 6; every other incoming type is treated as 6.
    const int16_t type = (stageType == 20) ? int16_t{20} : int16_t{6};
    DecodeWithRows({kType6Rows}, type, unitPosId, code, subSlot, stage, slot);
}

void DecodePosCodeType7(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                        int16_t* stage, int16_t* slot)
{
    DecodeWithRows({kType7Rows}, stageType, unitPosId, code, subSlot, stage, slot);
}

void DecodePosCodeType8(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                        int16_t* stage, int16_t* slot)
{
    DecodeWithRows({kType8Rows}, stageType, unitPosId, code, subSlot, stage, slot);
}

void DecodePosCodeType1001(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                           int16_t* stage, int16_t* slot)
{
    DecodeWithRows({kType1001Rows}, stageType, unitPosId, code, subSlot, stage, slot);
}

void DecodeSpecialUnitPosCode(int16_t stageType, int16_t unitPosId, int32_t code,
                              int16_t subSlot, int16_t* stage, int16_t* slot)
{
    if (PosDecoder decoder = FindSpecialDecoder(stageType)) {
        decoder(stageType, unitPosId, code, subSlot, stage, slot);
        return;
    }
    // The empty list gives slot -1, while the stage still comes from the code.
    DecodeWithRows({}, stageType, unitPosId, code, subSlot, stage, slot);
}

void DecodeUnitPosCode(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                       int16_t* stage, int16_t* slot)
{
    // It uses the same lookup as DecodeSpecialUnitPosCode, so that function's fallback is never
    // taken from here.
    if (FindSpecialDecoder(stageType))
        DecodeSpecialUnitPosCode(stageType, unitPosId, code, subSlot, stage, slot);
    else
        DecodePosCode(stageType, unitPosId, code, subSlot, stage, slot);
}

void GetSlotIndexFromPosNo(int16_t stageType, int16_t unitPosId, int16_t posNo,
                           int16_t subSlot, int16_t* slot)
{
    if (!slot)
        return;
    // A negative posNo becomes 32768 or more and so falls through to the unit rows, where no row
    // matches and the slot is -1.
    const int p = static_cast<uint16_t>(posNo);
    // Feeder numbers are handled here with a per-type add, not through kDecodeFeederSlotRows.
    // Example: type 8, p 40 gives GetSubSlotIndex(8, 45, subSlot); type 3, p 40 gives
    // GetSubSlotIndex(3, 39, subSlot).
    if (p >= 1 && p <= 45) {
        int add = kPosNoIndexAddOtherwise;
        for (const PosNoIndexRow& row : kPosNoIndexRows) {
            if (row.stageType == stageType && p >= row.fromPosNo) {
                add = row.add;
                break;
            }
        }
        *slot = GetSubSlotIndex(stageType, static_cast<int16_t>(p + add), subSlot);
        return;
    }
    *slot = SlotFromRowLists({kUnitPosNoRows, kPosNoExtraRows}, stageType, unitPosId, p, subSlot);
}
