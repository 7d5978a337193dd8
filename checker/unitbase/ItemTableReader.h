// Reads the items of a job record through an item table {item id, item
// name}: each item is read as text and handed to the unit's setter for its
// id, which validates and stores it. Missing items and failed reads follow
// the unit helpers (HandleGetItemError); record walks and section closes
// likewise (HandleMoveRecordNoData, HandleMoveRecordError,
// HandleCloseSectionError).
//
// How a unit uses it (the rows and DispatchItemRow are in ItemRow.h):
//
//   int CUnitCoreX::PriCreateX(int32_t data, ErrRec* rec)
//   {
//       const SectionRead s{.path = "MACHINECONFIG.X",
//                           .accessKind = JOBIF_ACCESS_ITEMS,
//                           .step = "PriCreateX",    // traces and reports
//                           .essential = 1,
//                           .missingCode = Finding::BoardNotFound};  // a missing section is reported so
//       return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
//           ItemReadOptions o;
//           o.readerName = "PriSetXDt";    // traces "PriSetXDt PrgOK" ...
//           o.bufferSize = 32;             // value buffer, text cut to 31
//           o.accessKind = JOBIF_ACCESS_ITEMS;
//           ItemTableReader reader(*this, data, section, o);
//           return reader.ReadTable(Items().Entries(), r,
//               [&](const ItemTableEntry& e, const char* value, int found, ErrRec* r2) {
//                   return DispatchItemRow(*this, Items(), e.id, &m_rec, value, found, r2);
//               });
//       });
//   }
//
// Setter answers (ItemAnswer): ITEM_GO_ON stored or its fault reported, go
// on; ITEM_FAILED or a negative answer: failure (traced readerName +
// failSuffix), handed back; any other answer ends the table without a trace
// and is handed back (ITEM_END_RECORD, ITEM_SKIP_MODULE). Records of a
// multi-record section: WalkRecords, then a reader per record. Value
// conversions: ItemTextToInt / ItemTextToDouble.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "BUnitProdProg.h"
#include "JobAccess.h"
#include "zep/ErrRec.h"
#include "Findings.h"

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
    // The item of this id is read into the caller's buffer (a value that may
    // outgrow kMaxBuffer), its text cut to largeBufferSize - 1.
    int32_t largeItemId = 0;
    char* largeBuffer = nullptr;
    uint32_t largeBufferSize = 0;
    // Kept by the owner of largeBuffer when only reads write it: how many of
    // its first bytes may be non-zero. A read then clears those bytes, not
    // the whole buffer (the buffer ends up the same).
    uint32_t* largeBufferUsed = nullptr;
};

// Leading decimal number of an item text (sign and blanks allowed, as atol
// reads it); 0 without digits; clamped to the int32 range.
int32_t ItemTextToInt(const char* text);
// Decimal fraction of an item text (as atof reads it); 0 without a number.
double ItemTextToDouble(const char* text);
// Copies text into a field of fieldSize bytes, cut to fieldSize - 1, ended.
void CopyItemText(char* field, size_t fieldSize, const char* text);

// What a missing section (status 0xD2) means to ReadSection.
enum class MissingSection : uint8_t {
    Report,       // HandleOpenSectionError: essential -> missingCode reported, else traced " NoDt"
    Empty,        // nothing to read: the record cleared, no trace
    AccessError,  // reported as a failed job access, as any other failed open
};

// One section read by ReadSection.
struct SectionRead {
    const char* path = nullptr;
    JobIfAccessKind accessKind = JOBIF_ACCESS_ITEMS;
    const char* step = "";  // function name of the traces and reports
    int essential = 0;
    Finding::Code missingCode = Finding::NoCode;
    int16_t argCount = 0;  // parameters of the missing-section report
    const char* const* args = nullptr;
    MissingSection missing = MissingSection::Report;
};

enum class SectionOutcome : uint8_t { NotOpened, Missing, ReadFailed, CloseFailed, Done };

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
                 Finding::Code missingCode = Finding::NoCode);
    // The same into a buffer of size bytes (the text cut to size - 1). With
    // used: how many of the buffer's first bytes may be non-zero, before the
    // read and after it.
    int ReadItemInto(const char* name, char* value, uint32_t size, int* found, ErrRec* rec, int essential = 0,
                     Finding::Code missingCode = Finding::NoCode, uint32_t* used = nullptr);

    // Reads the entries in table order and hands each text to set.
    // No data or no section: traced " PrgOK0", 1. All read: traced
    // " PrgOK", 1. Else the answer described above.
    int ReadTable(const ItemTableEntry* table, size_t count, ErrRec* rec, const Setter& set,
                  const SkipItem& skip = {});
    int ReadTable(const std::vector<ItemTableEntry>& table, ErrRec* rec, const Setter& set, const SkipItem& skip = {})
    {
        return ReadTable(table.data(), table.size(), rec, set, skip);
    }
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

    // Opens a section, reads it and closes it: the one way a unit reads a
    // section. A failed open is handled as s.missing says and answers 1
    // (AccessError: 0). read answers 1 when it went well; any other answer is
    // handed back after a close whose status is dropped. A failed close:
    // HandleCloseSectionError's answer. *outcome tells which of these it was.
    static int ReadSection(BUnitProdProg& unit, int32_t data, const SectionRead& s, ErrRec* rec,
                           const std::function<int(int32_t section, ErrRec*)>& read,
                           SectionOutcome* outcome = nullptr);

    // Walks the records of an open section from the first to the last,
    // calling visit on each. No first record: HandleMoveRecordNoData
    // (essential, missingCode). Status 0xCD ends the walk; another failed
    // move is reported (HandleMoveRecordError). visit answers 1 to go on,
    // 0 to fail, 2 to end the walk.
    // 1 walked (also after a reported failure of a move), 0 visit failed.
    static int WalkRecords(BUnitProdProg& unit, const char* funcName, int32_t data, int32_t section,
                           JobIfAccessKind accessKind, int essential, Finding::Code missingCode, ErrRec* rec,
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
