/*
 * Reads every record of the MACHINECONFIG.NOZZLEAVAIL section into an array of NozzleSpecRec in
 * the program area and answers lookups by nozzle nickname. CreNozzleSpecData counts the records,
 * allocates that many and walks them again. Each record is read by ItemTableReader::ReadTable over
 * the rows of Items(), and every item value passes through PriSetItem, which either stores the
 * text unchecked or dispatches to the row's gate or its own setter. A per-record check flag, set
 * to 1 before each record and cleared by PriSetNozzleAvailable, decides whether items read after
 * it are checked. Queries go through PriValidCount, so records from a replaced or regenerated
 * program area count as none.
 */
#include "CUnitCoreNozzleSpecData.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "NumericHelpers.h"
#include "StrCmpNoCase.h"
#include "Findings.h"
#include "zep/ItemText.h"

namespace {

constexpr const char* kSectionPath = "MACHINECONFIG.NOZZLEAVAIL";
constexpr JobIfAccessKind kAccessKind = JOBIF_ACCESS_RECORDS;
// Buffer size for each item text read, and for the local copy of a unit ID.
constexpr uint32_t kItemBuffer = 64;
// At most 11 characters of a unit ID are kept in the record.
constexpr size_t kUnitIdKept = 11;

using PrgAreaTable = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;
using NS = NozzleSpecRec;
using Unit = CUnitCoreNozzleSpecData;

// A word of an item whose text is one of a list; its stored code.
struct Word {
    const char* text;
    int32_t code;
};
constexpr int32_t kKeep = INT32_MIN;  // a text of no row changes nothing

// The word lists of the items read by PriSetWord.
struct WordList {
    // Matches the id of the Items() row whose setter consults this list.
    int32_t id;
    std::span<const Word> words;
    int32_t other;  // stored for a text of no row (kKeep: nothing)
    bool gated;     // checked: a text of no row is reported
};
// Only "NO" gives 0. Any other text stores the list's other value, 1, and is never reported.
constexpr Word kAvailable[] = {{"NO", 0}};
constexpr Word kNozzleType[] = {{"Custom", 0}, {"Standard", 1}, {"Tool", 2}};
// Both words give 0. The NSPBLIT row names no field, and PriSetWord stores only when the row's
// field type is not None, so lighting text is only checked against the list.
constexpr Word kLighting[] = {{"Front", 0}, {"Back", 0}};
constexpr Word kFittingHead[] = {
    {"WR57", 0}, {"WN56", 1}, {"WU59", 3},       {"WQ57", 5}, {"WB56", 6}, {"WC59", 7}, {"WM53", 8},
    {"WS56", 9}, {"WO56", 10}, {"WL73/WI36", 12}, {"WD55", 13}, {"YD55", 14}, {"WP73", 15},
};
// A fitting head text outside the list is stored as 16. The list is not gated, so such text is
// never reported.
constexpr int32_t kFittingHeadOther = 16;
constexpr Word kSocketType[] = {{"Standard", 0}, {"Chuck", 1}, {"Claw", 3}};
constexpr Word kToolType[] = {{"R7", 1}, {"J6", 2}, {"J73", 3}};
constexpr Word kPressure[] = {{"YES", 1}, {"NO", 0}};
constexpr Word kTipShape[] = {{"Auto", 0}, {"Rect", 1}};

// Tool type and tip shape store 0 for unknown text once checks are off. The kKeep lists leave the
// field at its initial value instead.
constexpr WordList kWordLists[] = {
    {1, kAvailable, 1, false},     {7, kNozzleType, kKeep, true}, {9, kLighting, kKeep, true},
    {11, kFittingHead, kFittingHeadOther, false}, {14, kSocketType, kKeep, true}, {30, kToolType, 0, true},
    {15, kPressure, kKeep, true},  {32, kTipShape, 0, true},
};

// Linear search by row id. Every row whose own setter is PriSetNozzleAvailable or PriSetWord has
// an id listed here, so those callers always get a list.
const WordList* WordsOf(int32_t id)
{
    for (const WordList& l : kWordLists)
        if (l.id == id) return &l;
    return nullptr;
}

// Case-insensitive whole-text match, and the first matching word wins. For example, "standard"
// finds code 1 in kNozzleType.
const Word* FindWord(const WordList& list, const char* text)
{
    for (const Word& w : list.words)
        if (StrCmpNoCase(w.text, text) == 0) return &w;
    return nullptr;
}

// Head type -> the fitting head type code a nozzle must have.
struct FitRow {
    int16_t headTypes[3];
    int32_t required;
};
// Example: head type 12 requires fitting head code 7, and head type 17 requires code 8.
constexpr FitRow kFitRows[] = {
    {{1, 2, 7}, 7}, {{9, 12, 0}, 7}, {{3, 0, 0}, 1},   {{4, 16, 0}, 0},  {{5, 0, 0}, 6},   {{6, 0, 0}, 5},
    {{8, 17, 0}, 8}, {{10, 19, 0}, 9}, {{11, 18, 0}, 10}, {{13, 0, 0}, 3}, {{15, 21, 0}, 12}, {{26, 0, 0}, 15},
};

void TraceNumber(int n)
{
    char line[48];
    std::snprintf(line, sizeof line, "CUnitCoreNozzleSpecData %d", n);
    ChkTrace(line);
}

// The exact product of the stored value, truncated toward zero.
int32_t TruncToMicro(double mm) { return static_cast<int32_t>(static_cast<long double>(mm) * 1000.0L); }

}  // namespace

// ---- Items of a record ------------------------------------------------------------

const ItemTable<NS, Unit>& CUnitCoreNozzleSpecData::Items()
{
    static constexpr EmptyItem kMissing = EmptyItem::Missing;
    // Each row binds an item name to a record field, with an optional gate (text length or numeric
    // range) and a finding code. A row with an own setter replaces the generic handling. Rows 17
    // and 18 both write UnitID, and PriSetNzlUnitID tells them apart by id 18.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "NozzleAvailable", .setter = "PriSetNozzleAvailable", .field = &NS::NozzleAvailable,
         .init = 0, .own = &Unit::PriSetNozzleAvailable},
        {.id = 2, .name = "NCFNAME", .setter = "PriSetNzlNickname", .field = ItemText<&NS::NCFNAME>(),
         .empty = kMissing, .gate = ItemLength(0, 15), .code = Finding::NozzleSpecName, .own = &Unit::PriSetNzlNickname},
        {.id = 3, .name = "NSPNAME", .setter = "PriSetNzlSpecName", .field = ItemText<&NS::NSPNAME>(),
         .empty = kMissing, .gate = ItemLength(0, 32), .code = Finding::NozzleSpecSpecName},
        {.id = 4, .name = "NSPNSIZD", .setter = "PriSetNzlDiameter", .field = &NS::NSPNSIZD, .empty = kMissing,
         .gate = ItemRange(0, 99.9), .code = Finding::NozzleSpecDiameter},
        {.id = 5, .name = "NSPNSIZX", .setter = "PriSetNzlDiameterX", .field = &NS::NSPNSIZX, .empty = kMissing,
         .gate = ItemRange(0, 200), .code = Finding::NozzleSpecDiameterX},
        {.id = 6, .name = "NSPNSIZY", .setter = "PriSetNzlDiameterY", .field = &NS::NSPNSIZY, .empty = kMissing,
         .gate = ItemRange(0, 200), .code = Finding::NozzleSpecDiameterY},
        {.id = 7, .name = "NSPTYPE", .setter = "PriSetNozzleType", .field = &NS::NSPTYPE, .init = 1, .code = Finding::NozzleSpecNozzleType,
         .own = &Unit::PriSetWord},
        {.id = 8, .name = "NSPBSIZD", .setter = "PriSetBacklightDiameter", .field = &NS::NSPBSIZD,
         .empty = kMissing, .gate = ItemRange(0, 999), .code = Finding::NozzleSpecBlDiameter},
        {.id = 9, .name = "NSPBLIT", .setter = "PriSetLighting", .code = Finding::NozzleSpecLighting, .own = &Unit::PriSetWord},
        {.id = 10, .name = "NCFNBL", .setter = "PriSetBendTolerance", .field = &NS::NCFNBL, .empty = kMissing,
         .gate = ItemRange(0, 2), .code = Finding::NozzleSpecBendLimit},
        {.id = 11, .name = "NSPHTYPE", .setter = "PriSetFittingHedaTyep", .field = &NS::NSPHTYPE, .init = 2,
         .empty = kMissing, .code = Finding::NozzleSpecHeadType, .own = &Unit::PriSetWord},
        {.id = 12, .name = "NSPNLENG", .setter = "PriSetNozzleLength", .field = &NS::NSPNLENG, .empty = kMissing,
         .gate = ItemRange(0, 50), .code = Finding::NozzleSpecLength},
        {.id = 13, .name = "NCFNLT", .setter = "PriSetNzlLengthTolerance", .field = &NS::NCFNLT,
         .empty = kMissing, .gate = ItemRange(0, 1), .code = Finding::NozzleSpecLengthTol},
        {.id = 14, .name = "NSPSOCK", .setter = "PriSetSocketType", .field = &NS::NSPSOCK, .empty = kMissing,
         .code = Finding::NozzleSpecSocketType, .own = &Unit::PriSetWord},
        {.id = 30, .name = "NSPATT", .setter = "PriSetToolType", .field = &NS::NSPATT, .code = Finding::NozzleSpecAutotoolType,
         .own = &Unit::PriSetWord},
        {.id = 15, .name = "NSPSPP", .setter = "PriSetPressureCtrl", .field = &NS::NSPSPP, .empty = kMissing,
         .code = Finding::NozzleSpecSensePlPress, .own = &Unit::PriSetWord},
        {.id = 16, .name = "NSPIDCOL", .setter = "PriSetNzlIdColor", .field = &NS::NSPIDCOL,
         .own = &Unit::PriSetNzlIdColor},
        {.id = 17, .name = "NSPUNITID", .setter = "PriSetNzlUnitID", .field = ItemText<&NS::UnitID>(),
         .gate = ItemLength(3, 3), .code = Finding::NozzleSpecUnitIdOnly, .own = &Unit::PriSetNzlUnitID},
        {.id = 18, .name = "NSPEXUNITID", .setter = "PriSetNzlUnitID2", .field = ItemText<&NS::UnitID>(),
         .gate = ItemLength(9, 9), .code = Finding::NozzleSpecUnitIdOnly, .own = &Unit::PriSetNzlUnitID},
        {.id = 19, .name = "NSPCKDEPTH", .setter = "PriSetChuckDepth", .field = &NS::NSPCKDEPTH,
         .gate = ItemRange(0, 20), .code = Finding::NozzleSpecChuckDepth},
        {.id = 20, .name = "NSPCLTYP", .setter = "PriSetClawType", .field = &NS::NSPCLTYP, .gate = ItemRange(1, 2),
         .code = Finding::NozzleSpecClawType},
        {.id = 21, .name = "NSPCL1H", .setter = "PriSetClaw1Hight", .field = &NS::NSPCL1H,
         .gate = ItemRange(-10, 40), .code = Finding::NozzleSpecClaw1Height},
        {.id = 22, .name = "NSPCL2H", .setter = "PriSetClaw2Hight", .field = &NS::NSPCL2H,
         .gate = ItemRange(-10, 40), .code = Finding::NozzleSpecClaw2Height},
        {.id = 23, .name = "NSPCL1L", .setter = "PriSetClaw1Length", .field = &NS::NSPCL1L,
         .gate = ItemRange(0, 20), .code = Finding::NozzleSpecClaw1Length},
        {.id = 24, .name = "NSPCL2L", .setter = "PriSetClaw2Length", .field = &NS::NSPCL2L,
         .gate = ItemRange(0, 20), .code = Finding::NozzleSpecClaw2Length},
        {.id = 25, .name = "NSPCL1W", .setter = "PriSetClaw1Width", .field = &NS::NSPCL1W,
         .gate = ItemRange(0, 150), .code = Finding::NozzleSpecClaw1Width},
        {.id = 26, .name = "NSPCL2W", .setter = "PriSetClaw2Width", .field = &NS::NSPCL2W,
         .gate = ItemRange(0, 150), .code = Finding::NozzleSpecClaw2Width},
        {.id = 27, .name = "NSPCL1O", .setter = "PriSetClaw1Offset", .field = &NS::NSPCL1O,
         .gate = ItemRange(-20, 20), .code = Finding::NozzleSpecClaw1Offset},
        {.id = 28, .name = "NSPCL2O", .setter = "PriSetClaw2Offset", .field = &NS::NSPCL2O,
         .gate = ItemRange(-20, 20), .code = Finding::NozzleSpecClaw2Offset},
        {.id = 29, .name = "NSPTIPPOS", .setter = "PriSetNozzleTipPosition", .field = &NS::NSPTIPPOS,
         .gate = ItemRange(0, 1), .code = Finding::NozzleSpecTipPosition},
        {.id = 31, .name = "NSPWPR", .setter = "PriSetWidePartRangeType", .field = &NS::NSPWPR,
         .gate = ItemRange(0, 1), .code = Finding::NozzleSpecWidePartRange, .own = &Unit::PriSetWidePartRangeType},
        {.id = 32, .name = "NSPTIPS", .setter = "PriSetNozzleTipShape", .field = &NS::NSPTIPS, .code = Finding::NozzleSpecTipShape,
         .own = &Unit::PriSetWord},
    };
    // Built once on first use. PriItemParams supplies the arguments of every finding reported for
    // a row.
    static const ItemTable<NS, Unit> kTable{kSectionPath, kRows, Finding::NozzleSpecNullData, &Unit::PriItemParams};
    return kTable;
}

// Caches the program area. PriAllocPolyData fetches it again if it is still null.
int CUnitCoreNozzleSpecData::Init()
{
    m_pPrgArea = GetPrgArea();
    return 1;
}

int CUnitCoreNozzleSpecData::ClearInsideData(int16_t)
{
    PriForgetRecords();
    return 0;
}

// The array itself is not freed here. Only the pointer, the count and the area binding are
// dropped.
void CUnitCoreNozzleSpecData::PriForgetRecords()
{
    m_pRecords = nullptr;
    m_count = 0;
    m_pRecordArea = nullptr;
    m_recordGeneration = 0;
}

int16_t CUnitCoreNozzleSpecData::PriValidCount() const
{
    // Example: after a new download the program area for this job area differs, or its generation
    // has moved on, and the count reads 0, so every query finds nothing.
    if (!m_pRecords || !m_pRecordArea) return 0;
    // The download empties the program area: records taken before are gone.
    if (PrgAreaTable::Existing(m_eOwnJobArea) != m_pRecordArea) return 0;
    if (m_pRecordArea->GetGeneration() != m_recordGeneration) return 0;
    return m_count;
}

const NozzleSpecRec* CUnitCoreNozzleSpecData::GetRecord(int i) const
{
    // Goes through PriValidCount, so a stale array gives null for every index.
    return i >= 0 && i < PriValidCount() ? &m_pRecords[i] : nullptr;
}

// Finds a record by address. A record outside the array gives 0, so the duplicate loops over
// earlier records run no times.
int CUnitCoreNozzleSpecData::PriIndexOf(const NozzleSpecRec& r) const
{
    for (int i = 0; i < m_count && m_pRecords; ++i)
        if (&m_pRecords[i] == &r) return i;
    return 0;  // a record read alone
}

// ---- Reading ---------------------------------------------------------------------

int CUnitCoreNozzleSpecData::CreNozzleSpecData(int16_t, int32_t data, ErrRec* rec)
{
    // Old records are forgotten first. Data 0 then leaves none and still succeeds.
    PriForgetRecords();
    if (data == 0) {
        ChkTrace("CreNozzleSpecData PrgOK0");
        return 1;
    }
    // A local record gives errors a target when the caller passes none.
    ErrRec spare;
    return PriCreNozzleSpecData(data, rec ? rec : &spare);
}

int CUnitCoreNozzleSpecData::PriCreNozzleSpecData(int32_t data, ErrRec* rec)
{
    // The section is essential and a missing one is reported with NozzleSpecNoSection.
    const SectionRead s{.path = kSectionPath, .accessKind = kAccessKind, .step = "PriCreNozzleSpecData", .essential = 1,
                        .missingCode = Finding::NozzleSpecNoSection};
    bool empty = false;
    SectionOutcome outcome = SectionOutcome::Done;
    // The records are counted first, then allocated, then walked again to fill them. Both walks
    // visit the same records in the same order.
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
        int16_t count = 0;
        if (!PriCountNozzleSpecNum(data, section, &count, r) || !PriAllocPolyData(count, r)) {
            ChkTrace("PriCreNozzleSpecData ERR4");
            return 0;
        }
        // Zero records skip allocation and filling. The empty flag turns this into a failure once
        // the read returns.
        if (count == 0) {
            empty = true;
            return 1;
        }
        if (!PriSetNozzleSpecData(data, section, r)) {
            ChkTrace("PriCreNozzleSpecData ERR5");
            return 0;
        }
        return 1;
    }, &outcome);
    // A missing or empty section is essential: the download stops.
    if (outcome == SectionOutcome::NotOpened || outcome == SectionOutcome::ReadFailed || empty) {
        ChkTrace("CreNozzleSpecData PrgNG3");
        return 0;
    }
    if (outcome == SectionOutcome::Done) ChkTrace("CreNozzleSpecData PrgOK");
    return answer;
}

// Counts every record, stopping at INT16_MAX (32767) so that the int16_t count cannot overflow. It
// returns 1 whatever the walk returns.
int CUnitCoreNozzleSpecData::PriCountNozzleSpecNum(int32_t data, int32_t section, int16_t* count, ErrRec* rec)
{
    int16_t n = 0;
    ItemTableReader::WalkRecords(*this, "PriCountNozzleSpecNum", data, section, kAccessKind, 1,
                                 Finding::NozzleSpecEmpty, rec, [&](ErrRec*) {
                                     if (n == INT16_MAX) return ItemTableReader::kWalkEnd;
                                     ++n;
                                     return ItemTableReader::kWalkOn;
                                 });
    char line[40];
    std::snprintf(line, sizeof line, "NOZZLEAVAIL LineNum=%d", static_cast<int>(n));
    ChkTrace(line);
    *count = n;
    return 1;
}

int CUnitCoreNozzleSpecData::PriAllocPolyData(int16_t count, ErrRec* rec)
{
    // Zero or fewer records allocate nothing and succeed. m_pRecords then stays null, since it was
    // forgotten earlier.
    if (count <= 0) {
        ChkTrace("PriAllocPolyData NoData");
        return 1;
    }
    if (!m_pPrgArea) m_pPrgArea = GetPrgArea();
    // Example: 40 records take one block of 40 * sizeof(NozzleSpecRec).
    void* block = m_pPrgArea ? m_pPrgArea->Alloc(static_cast<uint32_t>(count) * sizeof(NozzleSpecRec)) : nullptr;
    if (!block) {
        ErrSet(rec, Finding::NozzleSpecNoMemory, 0);
        TraceNumber(__LINE__);
        ChkTrace("PriAllocPolyData PrgNG");
        return 0;
    }
    m_pRecords = static_cast<NozzleSpecRec*>(block);
    // Every record starts from its initial values, which is where kKeep and unread items leave it.
    for (int16_t i = 0; i < count; ++i) InitNozzleSpecRec(&m_pRecords[i]);
    m_count = count;
    m_pRecordArea = m_pPrgArea;
    // Area and generation are noted so that PriValidCount can tell when the block is no longer
    // current.
    m_recordGeneration = m_pPrgArea->GetGeneration();
    return 1;
}

int CUnitCoreNozzleSpecData::PriSetNozzleSpecData(int32_t data, int32_t section, ErrRec* rec)
{
    int i = 0;
    return ItemTableReader::WalkRecords(*this, "PriSetNozzleSpecData", data, section, kAccessKind, 1,
                                        Finding::NozzleSpecEmpty, rec, [&](ErrRec* r) {
                                            // Stops at the allocated count, so a section that grew
                                            // between the two walks cannot write past the block.
                                            if (i >= m_count) return ItemTableReader::kWalkEnd;
                                            // A record fails only when ReadTable answers
                                            // ITEM_FAILED, and that ends the whole walk.
                                            if (!PriSet1NzlAvailRec(data, section, i, r))
                                                return ItemTableReader::kWalkFail;
                                            ++i;
                                            return ItemTableReader::kWalkOn;
                                        });
}

int CUnitCoreNozzleSpecData::PriSet1NzlAvailRec(int32_t data, int32_t section, int index, ErrRec* rec)
{
    // Each record starts with checks on and with neither unit ID row seen.
    m_checkFlag = 1;
    m_unitIdSeen[0] = m_unitIdSeen[1] = false;
    ItemReadOptions options;
    options.readerName = "PriSet1NzlAvailRec";
    options.bufferSize = kItemBuffer;
    options.accessKind = kAccessKind;
    // Items absent from a record are skipped rather than reported, so such fields keep their
    // initial values.
    options.missing = MissingItemRule::Skip;
    ItemTableReader reader(*this, data, section, options);
    const int answer = reader.ReadTable(Items().Entries(), rec, [&](const ItemTableEntry& e, const char* value, int,
                                                                    ErrRec* r) { return PriSetItem(index, e.id, value, r); });
    return answer == ITEM_FAILED ? 0 : 1;
}

// Under the check flag 0 a plain row stores its text unchecked (empty: 0).
int CUnitCoreNozzleSpecData::PriSetItem(int index, int32_t id, const char* value, ErrRec* rec)
{
    // An index outside the array gives a null record, which goes straight to DispatchItemRow.
    NozzleSpecRec* record = m_pRecords && index >= 0 && index < m_count ? &m_pRecords[index] : nullptr;
    const Row* row = Items().Find(id);
    // A row with its own setter is always dispatched, because those setters read m_checkFlag
    // themselves.
    if (record && row && !row->own && !m_checkFlag) {
        StoreItemText(*row, *record, value ? value : "");
        return ITEM_GO_ON;
    }
    return DispatchItemRow(*this, Items(), id, record, value, 1, rec);
}

int CUnitCoreNozzleSpecData::PriSetNozzleAvailable(NozzleSpecRec& r, const Row& row, const char* value, int,
                                                   ErrRec*)
{
    const WordList& list = *WordsOf(row.id);
    const Word* w = FindWord(list, value);
    // Example: "no" in any case stores 0 and turns checks off for the items of this record read
    // afterwards. "YES" stores 1 and keeps checks on, unless IgnoreRangeCheck is set.
    r.NozzleAvailable = w ? w->code : list.other;
    if (w || IgnoreRangeCheck) m_checkFlag = 0;
    return ITEM_GO_ON;
}

// Nickname: the row's rules, then no earlier record with the same name.
int CUnitCoreNozzleSpecData::PriSetNzlNickname(NozzleSpecRec& r, const Row& row, const char* value, int,
                                               ErrRec* rec)
{
    // With checks off, the name is copied as it stands, without gate or duplicate search.
    if (!m_checkFlag) {
        CopyItemText(r.NCFNAME, sizeof r.NCFNAME, value);
        return ITEM_GO_ON;
    }
    // Only a non-empty name that passes the length gate is compared with earlier records. The
    // comparison is case-sensitive.
    if (*value && ItemPassesGate(row, value) && !IgnoreRangeCheck) {
        const int index = PriIndexOf(r);
        for (int j = 0; j < index; ++j) {
            if (std::strcmp(m_pRecords[j].NCFNAME, value) != 0) continue;
            ChkTrace("ERR DataChk DUPLICATE NCFNAME");
            SetUnitError(Finding::NozzleSpecNickNameTwice, 0, rec);
            const char* args[] = {value};
            return ReportError(1, args, rec);
        }
    }
    // The row's generic rules still apply, so an empty name is reported as missing.
    return ApplyItemRow(*this, Items(), row, r, value, rec);
}

// Items whose text is one of a list: the list's code is stored.
int CUnitCoreNozzleSpecData::PriSetWord(NozzleSpecRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    const WordList& list = *WordsOf(row.id);
    if (m_checkFlag) {
        // An empty text takes the row's generic handling, for example the Missing rule of
        // NSPHTYPE.
        if (!*value) return ApplyItemRow(*this, Items(), row, r, value, rec);
        // The flag is 0 under IgnoreRangeCheck: a checked text meets its list.
        if (list.gated && !FindWord(list, value))
            return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    }
    // Example: "Chuck" stores 1 in NSPSOCK. An unknown fitting head stores 16. An unknown pressure
    // text with checks off gives kKeep, so the field keeps its initial value.
    const Word* w = FindWord(list, value);
    const int32_t code = w ? w->code : list.other;
    if (code != kKeep && row.field.type != ItemFieldType::None) StoreItemNumber(row, r, code);
    return ITEM_GO_ON;
}

int CUnitCoreNozzleSpecData::PriSetNzlIdColor(NozzleSpecRec& r, const Row&, const char* value, int, ErrRec*)
{
    // The text is parsed in base 16, for example "FF" gives 255. No gate or check applies.
    r.NSPIDCOL = static_cast<int32_t>(zep::ItemUnsigned(value, 16));
    return ITEM_GO_ON;
}

int CUnitCoreNozzleSpecData::PriSetWidePartRangeType(NozzleSpecRec& r, const Row& row, const char* value, int,
                                                     ErrRec* rec)
{
    // With checks on, a non-empty value must pass ItemRange(0, 1), and an empty one leaves the
    // field unchanged.
    if (m_checkFlag && *value && !ItemPassesGate(row, value))
        return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    if (m_checkFlag && !*value) return ITEM_GO_ON;
    // Any non-zero number stores 1. With checks off, "5" also gives 1.
    r.NSPWPR = ItemTextToInt(value) != 0 ? 1 : 0;
    return ITEM_GO_ON;
}

// NSPUNITID (3 characters) or NSPEXUNITID (9, the part before "*" used):
// one of them per record, no unit ID of an earlier record again.
int CUnitCoreNozzleSpecData::PriSetNzlUnitID(NozzleSpecRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // which is 0 for NSPUNITID and 1 for NSPEXUNITID. otherSeen tells whether the other row was
    // already read in this record.
    const bool extended = row.id == 18;
    const int which = extended ? 1 : 0;
    const bool otherSeen = m_unitIdSeen[1 - which];
    m_unitIdSeen[which] = true;
    char part[kItemBuffer];
    CopyItemText(part, sizeof part, value);
    if (extended) {
        // Example: "ABC123XYZ*2" keeps "ABC123XYZ". The gate is still applied to the whole value.
        if (char* star = std::strchr(part, '*')) *star = '\0';
    }
    auto store = [&] {
        std::memset(r.UnitID, 0, sizeof r.UnitID);
        std::memcpy(r.UnitID, part, std::min(std::strlen(part), kUnitIdKept));
    };
    // With checks off, the ID is stored only under IgnoreRangeCheck.
    if (!m_checkFlag) {
        if (IgnoreRangeCheck) store();
        return ITEM_GO_ON;
    }
    // A UnitID already set means the other row stored one. A second non-empty value clears the
    // stored ID and is reported with both values.
    if (r.UnitID[0]) {
        if (!*value) return ITEM_GO_ON;
        char earlier[NOZZLE_UNITID_SIZE];
        CopyItemText(earlier, sizeof earlier, r.UnitID);
        std::memset(r.UnitID, 0, sizeof r.UnitID);
        const char* args[] = {r.NSPNAME, earlier, value};
        return ReportNotExistData(row.setter, __LINE__, Finding::NozzleSpecUnitIdOnly, 3, args, rec);
    }
    // An empty value passes unless the other row was already read without storing an ID.
    if (!*value) {
        if (!otherSeen) return ITEM_GO_ON;
        const char* args[] = {r.NSPNAME, r.UnitID, value};
        return ReportNotExistData(row.setter, __LINE__, Finding::NozzleSpecUnitIdOnly, 3, args, rec);
    }
    if (!ItemPassesGate(row, value)) {
        const char* args[] = {r.NSPNAME, r.UnitID, value};
        return ReportRangeError(row.setter, __LINE__, Finding::NozzleSpecUnitIdOnly, 3, args, rec);
    }
    // NSPUNITID matches an earlier ID on its first 3 characters, case-sensitive. NSPEXUNITID
    // matches, case-insensitively, when either the earlier ID or the value, taken over its own
    // length, is a prefix match.
    if (!IgnoreRangeCheck) {
        const int index = PriIndexOf(r);
        for (int j = 0; j < index; ++j) {
            const char* earlier = m_pRecords[j].UnitID;
            bool dup = false;
            if (!extended) {
                dup = std::strncmp(earlier, value, 3) == 0;
            } else if (*earlier) {
                dup = StrNCmpNoCase(earlier, part, static_cast<int>(std::strlen(earlier))) == 0 ||
                      StrNCmpNoCase(earlier, part, static_cast<int>(std::strlen(value))) == 0;
            }
            if (!dup) continue;
            ChkTrace(extended ? "ERR DataChk DUP NSPEXUNITID" : "ERR DataChk DUPLICATE NSPUNITID");
            SetUnitError(Finding::NozzleSpecUnitIdTwice, 0, rec);
            char both[2 * kItemBuffer + 2];
            // The extended report names the cut value and the earlier ID together, for example
            // "ABC123XYZ ABC".
            std::snprintf(both, sizeof both, "%s %s", part, earlier);
            const char* args[] = {r.NSPNAME, extended ? both : value};
            return ReportError(2, args, rec);
        }
    }
    // Stored only after every check, so a rejected ID leaves UnitID empty.
    store();
    return ITEM_GO_ON;
}

// Texts are reported with the value, the rest with the SpecName item and the
// value; a missing value carries the record index as sub code.
void CUnitCoreNozzleSpecData::PriItemParams(const Row& row, NozzleSpecRec& r, ItemFinding finding,
                                            const char* value, ItemParams& out, ErrRec* rec)
{
    // Example: a range finding on NSPNLENG gets the spec name and then the value, while one on
    // NCFNAME gets only the value.
    if (row.field.type != ItemFieldType::Text) out.Add(r.NSPNAME);
    out.Add(value);
    // The sub code carries the record's position, with 0 for a record outside the array.
    if (finding == ItemFinding::Missing) rec->SubErrCode = static_cast<uint32_t>(PriIndexOf(r));
}

int CUnitCoreNozzleSpecData::UpdateNozzleShapeInfo(int16_t, ErrRec* rec)
{
    if (!rec) {
        ReportNullError(Finding::NozzleSpecNullData, m_className, "UpdateNozzleShapeInfo", __LINE__);
        return 0;
    }
    // Only confirms that every counted record is reachable. No record is changed.
    const int16_t count = PriValidCount();
    for (int i = 0; i < count; ++i) {
        if (!GetRecord(i)) {
            ErrSet(rec, Finding::NozzleSpecNullData, 0);
            TraceNumber(__LINE__);
            ChkTrace("UpdateNozzleShapeInfo PrgNG2");
            return 0;
        }
    }
    ChkTrace("UpdateNozzleShapeInfo PrgOK");
    return 1;
}

// ---- Queries -----------------------------------------------------------------------

const NozzleSpecRec* CUnitCoreNozzleSpecData::PriFind(const char* name, const void* out, const char* query,
                                                      ErrRec* rec)
{
    // out is only checked for null here. Each caller writes through it itself.
    if (!name || !out || !rec) {
        ReportNullError(Finding::NozzleSpecNullData, m_className, query, __LINE__);
        return nullptr;
    }
    const int16_t count = PriValidCount();
    // Matches the nickname case-insensitively, and the first of two equal names wins.
    for (int i = 0; i < count; ++i)
        if (StrCmpNoCase(m_pRecords[i].NCFNAME, name) == 0) return &m_pRecords[i];
    // A name that matches no record, and any lookup on stale data, reports NozzleSpecName.
    ErrSet(rec, Finding::NozzleSpecName, 0);
    TraceNumber(__LINE__);
    return nullptr;
}

// Each query looks up the record by nickname and writes one value derived from it, returning 0
// with rec set when the name is unknown.
#define NOZZLE_QUERY(Name, OutType, expr)                                 \
    int CUnitCoreNozzleSpecData::Name(const char* name, OutType* out, ErrRec* rec) \
    {                                                                      \
        const NozzleSpecRec* r = PriFind(name, out, #Name, rec);           \
        if (!r) return 0;                                                  \
        *out = (expr);                                                     \
        return 1;                                                          \
    }

// Lengths and chuck depth come out in thousandths through TruncToMicro, for example 12.3456 mm
// gives 12345. Claw heights go through RoundToInt1000. GetProgClawHight and GetProgClawLength give
// the larger of the two claws.
NOZZLE_QUERY(GetNozzleType, int, r->NSPTYPE)
NOZZLE_QUERY(GetProgNozzleTipPosition, int, r->NSPTIPPOS)
NOZZLE_QUERY(GetProgSocketType, int, r->NSPSOCK)
NOZZLE_QUERY(GetProgFittingHeadType, int, r->NSPHTYPE)
NOZZLE_QUERY(GetProgNozzleLength, int, TruncToMicro(r->NSPNLENG))
NOZZLE_QUERY(GetProgClaw1Height, int, RoundToInt1000(r->NSPCL1H))
NOZZLE_QUERY(GetProgClaw2Height, int, RoundToInt1000(r->NSPCL2H))
NOZZLE_QUERY(GetProgChuckDepth, int, TruncToMicro(r->NSPCKDEPTH))
NOZZLE_QUERY(GetProgClawHight, double, r->NSPCL2H > r->NSPCL1H ? r->NSPCL2H : r->NSPCL1H)
NOZZLE_QUERY(GetProgClawLength, double, r->NSPCL2L > r->NSPCL1L ? r->NSPCL2L : r->NSPCL1L)
NOZZLE_QUERY(GetProgBacklightDiameter, double, r->NSPBSIZD)
NOZZLE_QUERY(GetProgToolType, int, r->NSPATT)
NOZZLE_QUERY(IsWidePartRangeType, int, r->NSPWPR)
#undef NOZZLE_QUERY

int CUnitCoreNozzleSpecData::GetProgNzlDiameter(const char* name, double* diameter, double* sizeX, double* sizeY,
                                                ErrRec* rec)
{
    // All three outputs are required. If one is null, null is passed on and PriFind reports it.
    const NozzleSpecRec* r = PriFind(name, diameter && sizeX && sizeY ? diameter : nullptr, "GetProgNzlDiameter", rec);
    if (!r) return 0;
    *diameter = r->NSPNSIZD;
    *sizeX = r->NSPNSIZX;
    *sizeY = r->NSPNSIZY;
    return 1;
}

int CUnitCoreNozzleSpecData::GetProgUnitID(const char* name, char* out, ErrRec* rec)
{
    const NozzleSpecRec* r = PriFind(name, out, "GetProgUnitID", rec);
    if (!r) return 0;
    // Copies the full NOZZLE_UNITID_SIZE bytes, so out must hold at least that many.
    std::memcpy(out, r->UnitID, NOZZLE_UNITID_SIZE);
    return 1;
}

int CUnitCoreNozzleSpecData::IsExistNozzleSpec(const char* name)
{
    // Unlike the queries, it reports nothing and only answers 1 or 0.
    if (!name) return 0;
    const int16_t count = PriValidCount();
    for (int i = 0; i < count; ++i)
        if (StrCmpNoCase(m_pRecords[i].NCFNAME, name) == 0) return 1;
    return 0;
}

int32_t CUnitCoreNozzleSpecData::FittingHeadTypeCode(const char* text)
{
    static constexpr WordList kList{11, kFittingHead, kFittingHeadOther, false};
    // Example: "wd55" gives 13. A null or unknown text gives 16.
    const Word* w = text ? FindWord(kList, text) : nullptr;
    return w ? w->code : kFittingHeadOther;
}

bool CUnitCoreNozzleSpecData::IsFitHeadType(int16_t headType, const NozzleSpecRec& r)
{
    // A head type found in no row, or head type 0, requires code 16. If rows overlap, the last
    // matching row wins.
    int32_t required = kFittingHeadOther;
    for (const FitRow& row : kFitRows)
        for (int16_t h : row.headTypes)
            if (h != 0 && h == headType) required = row.required;
    return r.NSPHTYPE == required;
}

int CUnitCoreNozzleSpecData::GetProgMaximumStandardNozzleLength(int16_t headType, double min, double max,
                                                                double* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::NozzleSpecNullData, m_className, "GetProgMaximumStandardNozzleLength", __LINE__);
        return 0;
    }
    *out = 0;
    double longest = 0;
    const int16_t count = PriValidCount();
    for (int i = 0; i < count; ++i) {
        const NozzleSpecRec& r = m_pRecords[i];
        // Only standard nozzles (NSPTYPE 1) fitting the head take part.
        if (!IsFitHeadType(headType, r) || r.NSPTYPE != 1) continue;
        longest = std::max(longest, r.NSPNLENG);
        // The size is the diameter, or, when that is 0, the larger of the X and Y sizes.
        const double size = r.NSPNSIZD != 0 ? r.NSPNSIZD : std::max(r.NSPNSIZX, r.NSPNSIZY);
        if (min <= size && size <= max) *out = std::max(*out, r.NSPNLENG);
    }
    // Example: A is 10 long with size 1.0, B is 15 long with size 3.0, and the range is 0.5..2,
    // which gives 10. With the range 0.1..0.8 nothing fits, so the longest, 15, is returned.
    if (*out == 0) *out = longest;
    return 1;
}
