// Reads the items of a job record through an item table {item id, item
// name}: each item is read as text and handed to the unit's setter for its
// id, which validates and stores it. Missing items and failed reads follow
// the unit helpers (HandleGetItemError); record walks and section closes
// likewise (HandleMoveRecordNoData, HandleMoveRecordError,
// HandleCloseSectionError).
//
// How a unit uses it:
//
//   enum : int32_t { ITEM_GROUP = 1, ITEM_SYSMODE = 2 };
//   constexpr ItemTableEntry kGroupItems[] = {{ITEM_GROUP, "GROUP"}, {ITEM_SYSMODE, "SYSMODE"}};
//
//   int CUnitCoreX::PriSetGroupDt(int32_t data, int32_t section, ErrRec* rec)
//   {
//       ItemReadOptions o;
//       o.readerName = "PriSetGroupDt";   // traces "PriSetGroupDt PrgOK" ...
//       o.bufferSize = 32;                // value buffer, text cut to 31
//       o.accessKind = JOBIF_ACCESS_ITEMS;
//       o.readFailAnswer = 0;             // a failed read (reported) fails the table
//       ItemTableReader reader(*this, data, section, o);
//       return reader.ReadTable(kGroupItems, rec,
//           [&](const ItemTableEntry& e, const char* value, int found, ErrRec* r) {
//               switch (e.id) {
//               case ITEM_GROUP: return PriSetGroupDeviceMode(value, r);
//               case ITEM_SYSMODE: return PriSetSysMode(found, value, r);
//               }
//               return ItemTableReader::kNoSetter;
//           });
//   }
//
// Items of the common kinds need no setter of their own: a row of an
// ItemRule table (empty text kept / reported missing / stored as a value,
// range gate and code) and ApplyItemRule store or report them.
//
// Setter answers: 1 stored or its fault reported, go on; 0 or a negative
// answer: failure (traced readerName + failSuffix), handed back; any other
// answer ends the table without a trace and is handed back (e.g. 5 "skip
// the module"). Records of a multi-record section: WalkRecords, then a
// reader per record. Value conversions: ItemTextToInt / ItemTextToDouble.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "BUnitProdProg.h"
#include "JobAccess.h"
#include "zep/ErrRec.h"

struct ItemTableEntry {
    int32_t id;
    const char* name;
};

// What a missing item (status 0x61 or 0xCE) gives when it is not essential.
enum class MissingItemRule {
    EmptyText,  // the setter is called with "" and found = 0
    Skip,       // the setter is not called; traced missingTrace + item name
};

struct ItemReadOptions {
    const char* readerName = "";   // traces and reports; null: no traces
    uint32_t bufferSize = 32;      // value buffer: the text is cut to size - 1 (at most kMaxBuffer)
    JobIfAccessKind accessKind = JOBIF_ACCESS_ITEMS;  // job-access kind of the section
    const char* failSuffix = " PrgNG2";
    // Answer of ReadTable after a failed read (reported as a failed job
    // access); the rest of the table keeps its defaults.
    int readFailAnswer = 1;
    MissingItemRule missing = MissingItemRule::EmptyText;
    const char* missingTrace = "No Dat ";
    // ErrCode for an id without a setter (a program fault: error box).
    uint32_t noSetterCode = 0;
};

// Leading decimal number of an item text (sign and blanks allowed, as atol
// reads it); 0 without digits; clamped to the int32 range.
int32_t ItemTextToInt(const char* text);
// Decimal fraction of an item text (as atof reads it); 0 without a number.
double ItemTextToDouble(const char* text);
// Copies text into a field of fieldSize bytes, cut to fieldSize - 1, ended.
void CopyItemText(char* field, size_t fieldSize, const char* text);

// ---- Common item rules ------------------------------------------------------

// What an empty item text does.
enum class EmptyItem : uint8_t {
    Keep,     // nothing changes
    Missing,  // reported "Not Exist Essential Data" with the code; the field stays
    Store,    // the field := emptyValue
};

// One numeric field of a record: int16, int32 or double.
template <class Rec>
struct ItemField {
    int16_t Rec::*i16 = nullptr;
    int32_t Rec::*i32 = nullptr;
    double Rec::*f64 = nullptr;
    constexpr ItemField(int16_t Rec::*m) : i16(m) {}
    constexpr ItemField(int32_t Rec::*m) : i32(m) {}
    constexpr ItemField(double Rec::*m) : f64(m) {}
};

// An item stored as read: the text converted to the field's type (16 bits
// keep the low 16 bits), gated min..max (closed; CheckRangeShort, Int or
// Double by the field's type) when gated; a value outside is reported
// "Value Range Error" with the code and the text, and the field stays.
template <class Rec>
struct ItemRule {
    int32_t id;
    const char* setter;  // the setter's name in trace lines
    ItemField<Rec> field;
    EmptyItem empty;
    double emptyValue;
    bool gated;
    double min;
    double max;
    uint32_t code;
};

// Row of a rule table by id; null when the table has none.
template <class Rec, size_t N>
const ItemRule<Rec>* FindItemRule(const ItemRule<Rec> (&rules)[N], int32_t id)
{
    for (const ItemRule<Rec>& r : rules)
        if (r.id == id) return &r;
    return nullptr;
}

// Stores or reports one item by its rule; 1 (the reading goes on).
template <class Rec>
int ApplyItemRule(BUnitProdProg& unit, const ItemRule<Rec>& r, Rec& record, const char* value, ErrRec* rec)
{
    const char* args[] = {value ? value : ""};
    if (!value || !*value) {
        if (r.empty == EmptyItem::Missing) return unit.ReportNotExistData(r.setter, __LINE__, r.code, 1, args, rec);
        if (r.empty == EmptyItem::Store) {
            if (r.field.i16) record.*r.field.i16 = static_cast<int16_t>(r.emptyValue);
            if (r.field.i32) record.*r.field.i32 = static_cast<int32_t>(r.emptyValue);
            if (r.field.f64) record.*r.field.f64 = r.emptyValue;
        }
        return 1;
    }
    int result = RANGE_OK;
    if (r.field.i16) {
        const int16_t v = static_cast<int16_t>(ItemTextToInt(value));
        if (r.gated)
            BUnitProdProg::CheckRangeShort(v, static_cast<int16_t>(r.min), static_cast<int16_t>(r.max), 0, &result);
        if (result == RANGE_OK) record.*r.field.i16 = v;
    } else if (r.field.i32) {
        const int32_t v = ItemTextToInt(value);
        if (r.gated)
            BUnitProdProg::CheckRangeInt(v, static_cast<int32_t>(r.min), static_cast<int32_t>(r.max), 0, &result);
        if (result == RANGE_OK) record.*r.field.i32 = v;
    } else if (r.field.f64) {
        const double v = ItemTextToDouble(value);
        if (r.gated) BUnitProdProg::CheckRangeDouble(v, r.min, r.max, 0, &result);
        if (result == RANGE_OK) record.*r.field.f64 = v;
    }
    if (result != RANGE_OK) return unit.ReportRangeError(r.setter, __LINE__, r.code, 1, args, rec);
    return 1;
}

class ItemTableReader {
public:
    static constexpr uint32_t kMaxBuffer = 256;
    // A setter callback's answer for an id it has no setter for.
    static constexpr int kNoSetter = INT_MIN;

    using Setter = std::function<int(const ItemTableEntry& entry, const char* value, int found, ErrRec* rec)>;
    // True: the entry is not read at all (a condition of the unit).
    using SkipItem = std::function<bool(const ItemTableEntry& entry)>;

    ItemTableReader(BUnitProdProg& unit, int32_t data, int32_t section, const ItemReadOptions& options);

    // Reads one item into value (at least Options().bufferSize bytes).
    // 1: *found 1 with the text, or 0 with the empty text (missing, not
    // essential). 0: the read failed and was reported (a failed job access,
    // or a missing essential item with missingCode); the record is clear.
    int ReadItem(const char* name, char* value, int* found, ErrRec* rec, int essential = 0,
                 uint32_t missingCode = 0);

    // Reads the entries in table order and hands each text to set.
    // No data or no section: traced " PrgOK0", 1. All read: traced
    // " PrgOK", 1. Else the answer described above.
    int ReadTable(const ItemTableEntry* table, size_t count, ErrRec* rec, const Setter& set,
                  const SkipItem& skip = {});
    template <size_t N>
    int ReadTable(const ItemTableEntry (&table)[N], ErrRec* rec, const Setter& set, const SkipItem& skip = {})
    {
        return ReadTable(table, N, rec, set, skip);
    }

    const ItemReadOptions& Options() const { return m_options; }

    // ---- Sections and record walks ------------------------------------------
    // Opens a section; 1 with *section set, 0 with the access status in rec
    // (the caller decides what a missing section means).
    static int OpenSection(int32_t data, const char* path, JobIfAccessKind accessKind, int32_t* section, ErrRec* rec);
    // Closes a section. 1 closed, or a failed close reported (nothing was
    // pending); 0 a failed close while rec holds an error. *failed tells a
    // failed close.
    static int CloseSection(BUnitProdProg& unit, const char* funcName, int32_t data, int32_t section,
                            JobIfAccessKind accessKind, ErrRec* rec, bool* failed = nullptr);

    // Walks the records of an open section from the first to the last,
    // calling visit on each. No first record: HandleMoveRecordNoData
    // (essential, missingCode). Status 0xCD ends the walk; another failed
    // move is reported (HandleMoveRecordError). visit answers 1 to go on,
    // 0 to fail, 2 to end the walk.
    // 1 walked (also after a reported failure of a move), 0 visit failed.
    static int WalkRecords(BUnitProdProg& unit, const char* funcName, int32_t data, int32_t section,
                           JobIfAccessKind accessKind, int essential, uint32_t missingCode, ErrRec* rec,
                           const std::function<int(ErrRec*)>& visit);
    static constexpr int kWalkOn = 1;
    static constexpr int kWalkFail = 0;
    static constexpr int kWalkEnd = 2;

private:
    void Trace(const char* suffix) const;

    BUnitProdProg& m_unit;
    int32_t m_data;
    int32_t m_section;
    ItemReadOptions m_options;
};
