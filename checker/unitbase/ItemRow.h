// One row per item of a job record: everything the reading needs to know
// about the item, so that a unit's table can be read beside the item table
// it was written from.
//
//   {.id = 7, .name = "ShareW56Nozzles", .setter = "PriSetShareW56Nozzles",
//    .field = &ModuleRec::ShareW56Nozzles, .gate = ItemRange(0, 1), .code = Finding::ModuleShareW56Nozzles}
//
// A row without an own setter is stored by ApplyItemRow: an empty text does
// what `empty` says; any other text is converted to the field's type (16 bits
// keep the low 16 bits), checked by the gate and stored, or reported with the
// code ("Value Range Error") and the field left as it was. A row whose rule
// is logic names its own setter; it gets the guarded record and the row.
//
// DispatchItemRow is the one entry of a unit's item setters: it finds the
// row, guards the record (no record: SetError with the table's null code,
// "Null Data Object", failure) and applies the row. InitFromRows gives a
// record the defaults of the rows.
#pragma once
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "BUnitProdProg.h"
#include "Findings.h"
#include "ItemTableReader.h"
#include "RangeCompare.h"
#include "zep/ErrRec.h"

// What an empty item text does.
enum class EmptyItem : uint8_t {
    Keep,     // nothing changes
    Missing,  // reported "Not Exist Essential Data" with the code; the field stays
    Store,    // the field := emptyValue
    Judge,    // the empty text goes through the gate like any other
};

// What an item setter answers to the table reader.
enum ItemAnswer : int {
    ITEM_FAILED = 0,       // the table fails (traced readerName + failSuffix)
    ITEM_GO_ON = 1,        // stored, or its fault reported: the next item
    ITEM_END_RECORD = 2,   // the rest of the record is not read
    ITEM_SKIP_MODULE = 5,  // the module is passed through unchecked
    ITEM_NO_SETTER = ItemTableReader::kNoSetter,
};

// The machine lines a row applies to.
enum ItemLines : uint8_t {
    ITEM_THIS_LINE = 1,
    ITEM_OTHER_LINE = 2,
    ITEM_BOTH_LINES = 3,
};

// The record field of a row: int16, int32, double, an int32 of an array, or
// a text of a fixed size. None for rows whose own setter stores.
enum class ItemFieldType : uint8_t { None, I16, I32, F64, I32At, Text };

template <class Rec>
struct ItemField {
    using Type = ItemFieldType;
    Type type = Type::None;
    int16_t Rec::*i16 = nullptr;
    int32_t Rec::*i32 = nullptr;
    double Rec::*f64 = nullptr;
    int32_t* (*i32At)(Rec&) = nullptr;
    char* (*text)(Rec&) = nullptr;
    uint16_t textSize = 0;

    constexpr ItemField() = default;
    constexpr ItemField(int16_t Rec::*m) : type(Type::I16), i16(m) {}
    constexpr ItemField(int32_t Rec::*m) : type(Type::I32), i32(m) {}
    constexpr ItemField(double Rec::*m) : type(Type::F64), f64(m) {}
    bool IsNumber() const { return type != Type::None && type != Type::Text; }
};

namespace itemrow_detail {
template <class M>
struct MemberOf;
template <class R, class F>
struct MemberOf<F R::*> {
    using Rec = R;
    using Field = F;
};
}  // namespace itemrow_detail

// A text field: ItemText<&Rec::Name>().
template <auto M>
constexpr auto ItemText()
{
    using Rec = typename itemrow_detail::MemberOf<decltype(M)>::Rec;
    using Field = typename itemrow_detail::MemberOf<decltype(M)>::Field;
    static_assert(sizeof(Field) <= UINT16_MAX);
    ItemField<Rec> f;
    f.type = ItemField<Rec>::Type::Text;
    f.text = [](Rec& r) -> char* { return r.*M; };
    f.textSize = sizeof(Field);
    return f;
}

// Element I of an int32 array field: ItemElement<&Rec::Adapters, 2>().
template <auto M, int I>
constexpr auto ItemElement()
{
    using Rec = typename itemrow_detail::MemberOf<decltype(M)>::Rec;
    using Field = typename itemrow_detail::MemberOf<decltype(M)>::Field;
    static_assert(I >= 0 && static_cast<size_t>(I) < sizeof(Field) / sizeof(int32_t));
    ItemField<Rec> f;
    f.type = ItemField<Rec>::Type::I32At;
    f.i32At = [](Rec& r) -> int32_t* { return &(r.*M)[I]; };
    return f;
}

// The gate of a value: none, a closed range, a list of values (16-bit), or
// the length of a text; further a list checked through the range gates
// (silenced by IgnoreRangeCheck), a list of words (any case, through the
// gates), the first character among `chars` (the whole decimal value is
// stored; always applies) and a closed range compared directly (always
// applies).
struct ItemGate {
    enum class Kind : uint8_t { None, Range, List, TextLength, GatedList, Words, FirstChar, PlainRange };
    Kind kind = Kind::None;
    double min = 0;
    double max = 0;
    const int16_t* list = nullptr;
    uint8_t listSize = 0;
    const char* const* words = nullptr;  // null-ended
    const char* chars = nullptr;
};
constexpr ItemGate ItemRange(double min, double max) { return {ItemGate::Kind::Range, min, max, nullptr, 0}; }
constexpr ItemGate ItemLength(int16_t min, int16_t max) { return {ItemGate::Kind::TextLength, double(min), double(max), nullptr, 0}; }
template <size_t N>
constexpr ItemGate ItemOneOf(const int16_t (&list)[N])
{
    static_assert(N > 0 && N <= UINT8_MAX);
    return {ItemGate::Kind::List, 0, 0, list, static_cast<uint8_t>(N)};
}
template <size_t N>
constexpr ItemGate ItemInList(const int16_t (&list)[N])
{
    static_assert(N > 0 && N <= UINT8_MAX);
    return {ItemGate::Kind::GatedList, 0, 0, list, static_cast<uint8_t>(N)};
}
constexpr ItemGate ItemInWords(const char* const* words) { return {ItemGate::Kind::Words, 0, 0, nullptr, 0, words}; }
constexpr ItemGate ItemFirstChar(const char* chars)
{
    return {ItemGate::Kind::FirstChar, 0, 0, nullptr, 0, nullptr, chars};
}
constexpr ItemGate ItemPlainRange(double min, double max) { return {ItemGate::Kind::PlainRange, min, max}; }

// A value's finding: reported as not existing or as out of range.
enum class ItemFinding : uint8_t { Missing, Range };

// The texts a row's finding prints. A table's unit may give them
// (ItemTable::params); ReportItemRow reports them.
struct ItemParams {
    static constexpr int kMax = 4;
    const char* texts[kMax] = {};
    int16_t count = 0;
    bool notExisting = false;      // reported as not existing whatever the finding
    const char* setter = nullptr;  // the setter traced; null: the row's
    char own[2][32] = {};          // room for texts the unit formats

    ItemParams& Add(const char* text)
    {
        if (count < kMax) texts[count++] = text;
        return *this;
    }
    // Formats into own[slot] and adds it.
    ItemParams& AddFormatted(int slot, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

inline ItemParams& ItemParams::AddFormatted(int slot, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(own[slot], sizeof own[slot], format, args);
    va_end(args);
    return Add(own[slot]);
}

template <class Rec, class Unit>
struct ItemRow {
    // Own setter: the guarded record, the row, the text ("" when missing and
    // read as empty) and whether the item was found.
    using OwnSetter = int (Unit::*)(Rec& record, const ItemRow& row, const char* value, int found, ErrRec* rec);

    int32_t id = 0;
    const char* name = nullptr;       // item name in the job
    const char* setter = nullptr;     // setter name of the trace lines
    ItemField<Rec> field{};
    double init = 0;                  // the record's default (numbers)
    EmptyItem empty = EmptyItem::Keep;
    double emptyValue = 0;            // stored by EmptyItem::Store
    ItemGate gate{};
    Finding::Code code{};             // report code of a missing or gated value
    uint8_t lines = ITEM_BOTH_LINES;
    const char* otherLineName = nullptr;  // the name on the other line, where it differs
    OwnSetter own = nullptr;
    bool storeFirst = false;  // the value is stored before the gate, kept when it fails
    // Record kinds the row belongs to (0: all). Of another kind the item is
    // neither stored nor judged; the unit tells a record's kinds
    // (ItemKindMask).
    uint32_t kinds = 0;

    const char* NameOn(uint8_t line) const { return line == ITEM_OTHER_LINE && otherLineName ? otherLineName : name; }
};

// The rows of one section and how its setters fail.
template <class Rec, class Unit>
struct ItemTable {
    using Row = ItemRow<Rec, Unit>;
    using Params = void (Unit::*)(const Row& row, Rec& record, ItemFinding finding, const char* value,
                                  ItemParams& out, ErrRec* rec);

    const char* section = nullptr;  // the section the rows are read from
    std::span<const Row> rows;
    Finding::Code nullCode{};       // a setter without a record; also the code of an id without a row
    // The texts of a row's finding; null: the value text is the one text.
    Params params = nullptr;

    const Row* Find(int32_t id) const
    {
        for (const Row& r : rows)
            if (r.id == id) return &r;
        return nullptr;
    }
    // Id and name of the rows that apply to a line, in table order.
    std::vector<ItemTableEntry> Entries(uint8_t line = ITEM_BOTH_LINES) const
    {
        std::vector<ItemTableEntry> out;
        for (const Row& r : rows)
            if (r.lines & line) out.push_back({r.id, r.NameOn(line)});
        return out;
    }
};

// Whether a non-empty text passes the row's gate.
template <class Rec, class Unit>
bool ItemPassesGate(const ItemRow<Rec, Unit>& row, const char* value)
{
    int result = RANGE_OK;
    const ItemGate& g = row.gate;
    switch (g.kind) {
    case ItemGate::Kind::None:
        return true;
    case ItemGate::Kind::TextLength:
        BUnitProdProg::CheckStrLen(value, static_cast<int16_t>(g.min), static_cast<int16_t>(g.max), &result);
        return result == RANGE_OK;
    case ItemGate::Kind::List:
        return CmpShortList(static_cast<int16_t>(ItemTextToInt(value)), g.list, g.listSize) == RANGE_OK;
    case ItemGate::Kind::GatedList:
        BUnitProdProg::CheckInShortList(static_cast<int16_t>(ItemTextToInt(value)), g.list, g.listSize, &result);
        return result == RANGE_OK;
    case ItemGate::Kind::Words:
        BUnitProdProg::CheckInStrList(value, g.words, &result);
        return result == RANGE_OK;
    case ItemGate::Kind::FirstChar:
        return *value != '\0' && g.chars && std::strchr(g.chars, *value) != nullptr;
    case ItemGate::Kind::PlainRange:
        if (row.field.type == ItemField<Rec>::Type::F64)
            return CmpRangeDouble(ItemTextToDouble(value), g.min, g.max, 0) == RANGE_OK;
        if (row.field.type == ItemField<Rec>::Type::I16)
            return CmpRangeShort(static_cast<int16_t>(ItemTextToInt(value)), static_cast<int16_t>(g.min),
                                 static_cast<int16_t>(g.max), 0) == RANGE_OK;
        return CmpRangeInt(ItemTextToInt(value), static_cast<int32_t>(g.min), static_cast<int32_t>(g.max), 0) ==
               RANGE_OK;
    case ItemGate::Kind::Range:
        break;
    }
    switch (row.field.type) {
    case ItemField<Rec>::Type::I16:
        BUnitProdProg::CheckRangeShort(static_cast<int16_t>(ItemTextToInt(value)), static_cast<int16_t>(g.min),
                                       static_cast<int16_t>(g.max), 0, &result);
        break;
    case ItemField<Rec>::Type::F64:
        BUnitProdProg::CheckRangeDouble(ItemTextToDouble(value), g.min, g.max, 0, &result);
        break;
    default:
        BUnitProdProg::CheckRangeInt(ItemTextToInt(value), static_cast<int32_t>(g.min), static_cast<int32_t>(g.max), 0,
                                     &result);
        break;
    }
    return result == RANGE_OK;
}

// Stores a number into the row's field (texts: nothing).
template <class Rec, class Unit>
void StoreItemNumber(const ItemRow<Rec, Unit>& row, Rec& record, double v)
{
    const ItemField<Rec>& f = row.field;
    using T = typename ItemField<Rec>::Type;
    if (f.type == T::I16) record.*f.i16 = static_cast<int16_t>(v);
    if (f.type == T::I32) record.*f.i32 = static_cast<int32_t>(v);
    if (f.type == T::I32At) *f.i32At(record) = static_cast<int32_t>(v);
    if (f.type == T::F64) record.*f.f64 = v;
}

// Stores the text of a row (converted to the field's type).
template <class Rec, class Unit>
void StoreItemText(const ItemRow<Rec, Unit>& row, Rec& record, const char* value)
{
    const ItemField<Rec>& f = row.field;
    using T = typename ItemField<Rec>::Type;
    switch (f.type) {
    case T::None: break;
    case T::I16: record.*f.i16 = static_cast<int16_t>(ItemTextToInt(value)); break;
    case T::I32: record.*f.i32 = ItemTextToInt(value); break;
    case T::I32At: *f.i32At(record) = ItemTextToInt(value); break;
    case T::F64: record.*f.f64 = ItemTextToDouble(value); break;
    case T::Text: CopyItemText(f.text(record), f.textSize, value); break;
    }
}

// Reports a finding of a row: the texts params gives (a member of the unit
// like ItemTable::params; null: the value text alone), as not existing or out
// of range; 1.
template <class Unit, class Row, class Rec, class Params>
int ReportItemRow(Unit& unit, Params params, const Row& row, Rec& record, ItemFinding finding, const char* value,
                  ErrRec* rec)
{
    if (!value) value = "";
    ItemParams p;
    if (params)
        (unit.*params)(row, record, finding, value, p, rec);
    else
        p.Add(value);
    const char* setter = p.setter ? p.setter : row.setter;
    if (finding == ItemFinding::Missing || p.notExisting)
        return unit.ReportNotExistData(setter, __LINE__, row.code, p.count, p.texts, rec);
    return unit.ReportRangeError(setter, __LINE__, row.code, p.count, p.texts, rec);
}

// Stores or reports one item by its row (no own setter); 1.
template <class Rec, class Unit>
int ApplyItemRow(Unit& unit, const ItemTable<Rec, Unit>& table, const ItemRow<Rec, Unit>& row, Rec& record,
                 const char* value, ErrRec* rec)
{
    if (!value) value = "";
    auto report = [&](ItemFinding finding) { return ReportItemRow(unit, table.params, row, record, finding, value, rec); };
    if (!*value && row.empty != EmptyItem::Judge) {
        if (row.empty == EmptyItem::Missing) return report(ItemFinding::Missing);
        if (row.empty == EmptyItem::Store) StoreItemNumber(row, record, row.emptyValue);
        return ITEM_GO_ON;
    }
    if (row.storeFirst) StoreItemText(row, record, value);
    if (!ItemPassesGate(row, value)) return report(ItemFinding::Range);
    StoreItemText(row, record, value);
    return ITEM_GO_ON;
}

// The setter of every row of a table: the row of the id, the record guard,
// the own setter or ApplyItemRow. An id without a row: ITEM_NO_SETTER.
template <class Rec, class Unit>
int DispatchItemRow(Unit& unit, const ItemTable<Rec, Unit>& table, int32_t id, Rec* record, const char* value,
                    int found, ErrRec* rec)
{
    const ItemRow<Rec, Unit>* row = table.Find(id);
    if (!row) return ITEM_NO_SETTER;
    if (!record) {
        unit.SetError(row->setter, __LINE__, table.nullCode, UNITERR_NULL_DATA, rec);
        return ITEM_FAILED;
    }
    if constexpr (requires { unit.ItemKindMask(*record); }) {
        if (row->kinds != 0 && (row->kinds & unit.ItemKindMask(*record)) == 0) return ITEM_GO_ON;
    }
    if (row->own) return (unit.*row->own)(*record, *row, value ? value : "", found, rec);
    return ApplyItemRow(unit, table, *row, *record, value, rec);
}

// Gives a record the defaults of a table's numeric rows.
template <class Rec, class Unit>
void InitFromRows(const ItemTable<Rec, Unit>& table, Rec& record)
{
    for (const ItemRow<Rec, Unit>& r : table.rows)
        if (r.field.IsNumber()) StoreItemNumber(r, record, r.init);
}

// ---- A table described for the checks over every table ----------------------

struct ItemRowInfo {
    int32_t id;
    const char* name;
    const char* otherLineName;
    const char* setter;
    uint8_t lines;
    ItemGate gate;
    Finding::Code code;
    EmptyItem empty;
    double init;
    double emptyValue;
    uint8_t fieldType;  // ItemField<Rec>::Type
    uint16_t textSize;
    bool own;
};

struct ItemTableInfo {
    const char* unit;
    const char* section;
    uint32_t nullCode;
    std::vector<ItemRowInfo> rows;
    // Hands value to the row of id on a record at its defaults, as a unit
    // outside the instance table reads it; the setter's answer.
    int (*feed)(int32_t id, const char* value, ErrRec* rec);
};

// The description of a table; feed as above.
template <class Rec, class Unit>
ItemTableInfo DescribeItemTable(const char* unit, const ItemTable<Rec, Unit>& table,
                                int (*feed)(int32_t, const char*, ErrRec*))
{
    ItemTableInfo info{unit, table.section, table.nullCode, {}, feed};
    for (const ItemRow<Rec, Unit>& r : table.rows)
        info.rows.push_back({r.id, r.name, r.otherLineName, r.setter, r.lines, r.gate, r.code, r.empty, r.init,
                             r.emptyValue, static_cast<uint8_t>(r.field.type), r.field.textSize, r.own != nullptr});
    return info;
}

// A feed of DescribeItemTable: Table() is the unit's table accessor.
template <class Rec, class Unit, const ItemTable<Rec, Unit>& (*Table)()>
int FeedItemRow(int32_t id, const char* value, ErrRec* rec)
{
    Unit unit(0);
    Rec record{};
    InitFromRows(Table(), record);
    return DispatchItemRow(unit, Table(), id, &record, value, 1, rec);
}
