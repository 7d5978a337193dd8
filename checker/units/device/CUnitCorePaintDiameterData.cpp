/*
 * Reads the dispense records of "MACHINECONFIG.APPLYPARAM" into an array in the program area and
 * answers lookups by name and index. CrePaintDiameterData forgets the earlier records, counts the
 * section's records and allocates that many. It then reads each record's seven items through
 * Items(), where each row's gate validates the value and PriSetPaintName also refuses a name
 * already used by an earlier record. The area pointer and its generation are kept with the array,
 * and every getter goes through PriValidCount, which treats the records as gone once either
 * changes. Numbers are handed out on the first lookup of a name.
 */
#include "CUnitCorePaintDiameterData.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "ItemRow.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

constexpr const char* kApplyParamPath = "MACHINECONFIG.APPLYPARAM";
constexpr JobIfAccessKind kAccessKind = JOBIF_ACCESS_RECORDS;
constexpr uint32_t kItemBuffer = 64;

using PrgAreaTable = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;

}  // namespace

// ---- Items of a record ------------------------------------------------------------

using PD = PaintDiameterRec;
using PaintRow = ItemRow<PD, CUnitCorePaintDiameterData>;

const ItemTable<PD, CUnitCorePaintDiameterData>& CUnitCorePaintDiameterData::Items()
{
    // All rows report under one setter name, and for each row an empty value counts as missing.
    static constexpr const char* kSetter = "PriSetPntDmtrItem";
    static constexpr EmptyItem kMissing = EmptyItem::Missing;
    static constexpr PaintRow kRows[] = {
        {.id = 1, .name = "Name", .setter = kSetter, .field = ItemText<&PD::Name>(), .empty = kMissing,
         .gate = ItemLength(1, 15), .code = Finding::NozzleSpecName, .own = &CUnitCorePaintDiameterData::PriSetPaintName},
        {.id = 2, .name = "ValveOnTime", .setter = kSetter, .field = &PD::ValveOnTime, .empty = kMissing,
         .gate = ItemRange(1.7, 999.9), .code = Finding::NozzleSpecDiameter},
        {.id = 3, .name = "ValveOffTime", .setter = kSetter, .field = &PD::ValveOffTime, .empty = kMissing,
         .gate = ItemRange(2.0, 999.9), .code = Finding::NozzleSpecDiameter},
        {.id = 4, .name = "RodStroke", .setter = kSetter, .field = &PD::RodStroke, .empty = kMissing,
         .gate = ItemRange(0.0, 2.5), .code = Finding::NozzleSpecDiameter},
        {.id = 5, .name = "ValveDriveTimes", .setter = kSetter, .field = &PD::ValveDriveTimes, .empty = kMissing,
         .gate = ItemRange(1, 65535), .code = Finding::NozzleSpecDiameter},
        {.id = 6, .name = "NeedleName", .setter = kSetter, .field = ItemText<&PD::NeedleName>(), .empty = kMissing,
         .gate = ItemLength(1, 15), .code = Finding::NozzleSpecName},
        {.id = 7, .name = "ApplyDiameter", .setter = kSetter, .field = &PD::ApplyDiameter, .empty = kMissing,
         .gate = ItemRange(0.2, 3.0), .code = Finding::NozzleSpecDiameter},
    };
    // PriItemParams builds the finding arguments for every row of this table.
    static const ItemTable<PD, CUnitCorePaintDiameterData> kTable{
        "MACHINECONFIG.APPLYPARAM", kRows, Finding::JobPaintNullData, &CUnitCorePaintDiameterData::PriItemParams};
    return kTable;
}

int CUnitCorePaintDiameterData::Init()
{
    m_pPrgArea = GetPrgArea();
    return 1;
}

int CUnitCorePaintDiameterData::ClearInsideData(int16_t)
{
    PriForgetRecords();
    return 0;
}

// Besides dropping the records, this also restarts the lazy numbering at 0.
void CUnitCorePaintDiameterData::PriForgetRecords()
{
    m_pRecords = nullptr;
    m_count = 0;
    m_nextNumber = 0;
    m_pRecordArea = nullptr;
    m_recordGeneration = 0;
}

int16_t CUnitCorePaintDiameterData::PriValidCount() const
{
    if (!m_pRecords || !m_pRecordArea) return 0;
    // The download empties the program area: records taken before are gone.
    if (PrgAreaTable::Existing(m_eOwnJobArea) != m_pRecordArea) return 0;
    // For example, records taken at generation 3 read as none once the area reports 4.
    if (m_pRecordArea->GetGeneration() != m_recordGeneration) return 0;
    return m_count;
}

const PaintDiameterRec* CUnitCorePaintDiameterData::GetRecord(int i) const
{
    // An index that is out of range, or a stale index, gives null, never a pointer past the array.
    return i >= 0 && i < PriValidCount() ? &m_pRecords[i] : nullptr;
}

// ---- Reading ---------------------------------------------------------------------

int CUnitCorePaintDiameterData::CrePaintDiameterData(int16_t, int32_t data, ErrRec* rec)
{
    ChkTrace("CrePaintDiameterData PrgSt");
    // Forgetting first means a read that fails midway leaves no records behind.
    PriForgetRecords();
    if (data == 0) {
        ChkTrace("CrePaintDiameterData PrgOK0");
        return 1;
    }
    ErrRec spare;
    return PriCrePaintDiameterData(data, rec ? rec : &spare);
}

int CUnitCorePaintDiameterData::PriCrePaintDiameterData(int32_t data, ErrRec* rec)
{
    // The section is marked essential, and its absence is reported under JobNoPaintSection.
    const SectionRead s{.path = kApplyParamPath, .accessKind = kAccessKind, .step = "PriCrePaintDiameterData",
                        .essential = 1, .missingCode = Finding::JobNoPaintSection};
    SectionOutcome outcome = SectionOutcome::Done;
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
        int16_t count = 0;
        int ok = PriCountPaintDiameterNum(data, section, &count, r);
        // Allocation follows the count, so the array size equals the number of records walked; a
        // zero count allocates nothing and leaves m_count 0.
        if (ok) ok = PriAllocPolyData(count, r);
        // A section without records was reported by the count; nothing to read.
        if (ok && m_count > 0) ok = PriSetPaintDiameterData(data, section, r);
        return ok ? 1 : 0;
    }, &outcome);
    // ReadFailed is the only outcome turned into 0 here; in every other case the reader's answer
    // is passed on.
    if (outcome == SectionOutcome::ReadFailed) {
        ChkTrace("CrePaintDiameterData PrgNG3");
        return 0;
    }
    if (outcome == SectionOutcome::Done) ChkTrace("CrePaintDiameterData PrgOK");
    return answer;
}

int CUnitCorePaintDiameterData::PriCountPaintDiameterNum(int32_t data, int32_t section, int16_t* count,
                                                         ErrRec* rec)
{
    int16_t n = 0;
    ItemTableReader::WalkRecords(*this, "PriCountPaintDiameterNum", data, section, kAccessKind, 1,
                                 Finding::JobNoPaintSection, rec, [&](ErrRec*) {
                                     // The count stops at INT16_MAX so that it fits int16_t and
                                     // m_count; records beyond that are not read.
                                     if (n == INT16_MAX) return ItemTableReader::kWalkEnd;
                                     ++n;
                                     return ItemTableReader::kWalkOn;
                                 });
    char line[40];
    std::snprintf(line, sizeof line, "APPLYPARAM LineNum=%d", static_cast<int>(n));
    ChkTrace(line);
    *count = n;
    // Always 1: walk problems are handled inside WalkRecords, and a section with no records gives
    // a count of 0.
    return 1;
}

int CUnitCorePaintDiameterData::PriAllocPolyData(int16_t count, ErrRec* rec)
{
    if (count <= 0) return 1;
    // The area is bound late if Init left it null; without an area the allocation is reported as
    // no memory.
    if (!m_pPrgArea) m_pPrgArea = GetPrgArea();
    // The size is count times the record size, e.g. 3 records take 3 * sizeof(PaintDiameterRec)
    // bytes. Here count is positive and at most INT16_MAX.
    void* block = m_pPrgArea ? m_pPrgArea->Alloc(static_cast<uint32_t>(count) * sizeof(PaintDiameterRec)) : nullptr;
    if (!block) {
        ErrSet(rec, Finding::JobPaintNoMemory, 0);
        return 0;
    }
    m_pRecords = static_cast<PaintDiameterRec*>(block);
    // Each record starts from InitPaintDiameterRec, so a record whose items are skipped still
    // holds set values.
    for (int16_t i = 0; i < count; ++i) InitPaintDiameterRec(&m_pRecords[i]);
    m_count = count;
    m_pRecordArea = m_pPrgArea;
    // Keeping the area and its generation lets PriValidCount detect that the area was emptied
    // afterwards.
    m_recordGeneration = m_pPrgArea->GetGeneration();
    return 1;
}

int CUnitCorePaintDiameterData::PriSetPaintDiameterData(int32_t data, int32_t section, ErrRec* rec)
{
    int i = 0;
    return ItemTableReader::WalkRecords(*this, "PriSetPaintDiameterData", data, section, kAccessKind, 1,
                                        Finding::JobNoPaintSection, rec, [&](ErrRec* r) {
                                            // The walk stops at m_count even if more records
                                            // follow, so writes stay inside the array.
                                            if (i >= m_count) return ItemTableReader::kWalkEnd;
                                            if (PriSet1PntDmtrRec(data, section, i, r) == 0)
                                                return ItemTableReader::kWalkFail;
                                            ++i;
                                            return ItemTableReader::kWalkOn;
                                        });
}

// A missing item keeps its default ("No Dat "); a failed read skips the rest
// of the record. 0 only when a setter failed.
int CUnitCorePaintDiameterData::PriSet1PntDmtrRec(int32_t data, int32_t section, int index, ErrRec* rec)
{
    ItemReadOptions options;
    options.readerName = "PriSet1PntDmtrRec";
    options.bufferSize = kItemBuffer;
    options.accessKind = kAccessKind;
    options.missing = MissingItemRule::Skip;
    ItemTableReader reader(*this, data, section, options);
    const int answer = reader.ReadTable(
        Items().Entries(), rec,
        [&](const ItemTableEntry& e, const char* value, int, ErrRec* r) { return PriSetPntDmtrItem(index, e.id, value, r); });
    // Only ITEM_FAILED counts as failure; findings on single values leave 1, and the walk goes on.
    return answer == ITEM_FAILED ? 0 : 1;
}

bool CUnitCorePaintDiameterData::PriIsNameUsed(int index, const char* name) const
{
    // Only earlier records are compared, so of two equal names the later one is reported. The
    // compare is exact, so "N1" and "n1" both pass, but GetProgPaintDiameterIndex compares without
    // case and then finds only the first.
    for (int j = 0; j < index; ++j)
        if (std::strcmp(m_pRecords[j].Name, name) == 0) return true;
    return false;
}

int CUnitCorePaintDiameterData::PriSetPntDmtrItem(int index, int32_t id, const char* value, ErrRec* rec)
{
    // An index outside the array passes a null record on to DispatchItemRow.
    PaintDiameterRec* record = m_pRecords && index >= 0 && index < m_count ? &m_pRecords[index] : nullptr;
    return DispatchItemRow(*this, Items(), id, record, value, 1, rec);
}

int CUnitCorePaintDiameterData::PriIndexOf(const PaintDiameterRec& r) const
{
    // The record's position is found by pointer identity, not by its contents.
    for (int i = 0; i < m_count && m_pRecords; ++i)
        if (&m_pRecords[i] == &r) return i;
    return 0;  // a record outside the array (a single record read alone)
}

// A name must not be one of an earlier record (exact compare).
int CUnitCorePaintDiameterData::PriSetPaintName(PaintDiameterRec& r, const PaintRow& row, const char* value, int,
                                                ErrRec* rec)
{
    // The duplicate test runs only for a non-empty name that passes the length gate. An empty or
    // overlong name goes on to ApplyItemRow, which handles it by the row's rules.
    if (*value && ItemPassesGate(row, value) && PriIsNameUsed(PriIndexOf(r), value)) {
        ChkTrace("ERR DataChk PntDmtrName");
        SetUnitError(Finding::NozzleSpecNickNameTwice, 0, rec);
        const char* args[] = {value};
        // A duplicate is reported and not stored, so the record's name is not set from this value.
        return ReportError(1, args, rec);
    }
    return ApplyItemRow(*this, Items(), row, r, value, rec);
}

// Texts are reported with the value, numbers with the record's name and the
// value; a missing value carries the record index as sub code.
void CUnitCorePaintDiameterData::PriItemParams(const PaintRow& row, PaintDiameterRec& r, ItemFinding finding,
                                               const char* value, ItemParams& out, ErrRec* rec)
{
    // Example: a bad ValveOnTime "0.5" in record "N1" gives the arguments ("N1", "0.5"), while a
    // bad Name gives only the value.
    if (row.field.type != ItemField<PaintDiameterRec>::Type::Text) out.Add(r.Name);
    out.Add(value);
    out.setter = "PriSetPntDmtrItem";
    // The sub code carries the record's index, so a missing item can be traced back to its record.
    if (finding == ItemFinding::Missing) rec->SubErrCode = static_cast<uint32_t>(PriIndexOf(r));
}

// ---- Getters -----------------------------------------------------------------------

int CUnitCorePaintDiameterData::GetProgPaintDiameterIndex(const char* name, int* index, int* number, ErrRec* rec)
{
    if (!name || !index || !number || !rec) {
        ReportNullError(Finding::JobPaintNullData, m_className, "GetProgPaintDiameterIndex", __LINE__);
        return 0;
    }
    // Stale records count as none, so the lookup then answers JobPaintNotFound.
    const int16_t count = PriValidCount();
    for (int i = 0; i < count; ++i) {
        PaintDiameterRec& r = m_pRecords[i];
        if (StrCmpNoCase(r.Name, name) != 0) continue;
        // Numbers follow the order of first lookup. Asking for "B" and then "A" gives B 0 and A 1,
        // and asking for "B" again keeps 0.
        if (r.Number == PAINTDIAMETER_NOT_NUMBERED) r.Number = m_nextNumber++;
        *index = i;
        *number = r.Number;
        return 1;
    }
    ErrSet(rec, Finding::JobPaintNotFound, 0);
    return 0;
}

int CUnitCorePaintDiameterData::GetProgPaintDiameterIndex(const char* name, int16_t* index, int* number,
                                                          ErrRec* rec)
{
    int i = 0;
    // A null index reaches the int version as null and is reported there. The narrowing keeps the
    // value, because an index is below m_count, which is at most INT16_MAX.
    const int answer = GetProgPaintDiameterIndex(name, index ? &i : nullptr, number, rec);
    if (answer) *index = static_cast<int16_t>(i);
    return answer;
}

int CUnitCorePaintDiameterData::GetProgPaintDiameterName(int index, char* out, ErrRec* rec)
{
    if (!out || !rec) {
        ReportNullError(Finding::JobPaintNullData, m_className, "GetProgPaintDiameterName", __LINE__);
        return 0;
    }
    const PaintDiameterRec* r = GetRecord(index);
    if (!r) {
        ErrSet(rec, Finding::JobPaintNotFound, 0);
        return 0;
    }
    // out is taken to hold PAINTDIAMETER_NAME_SIZE bytes.
    CopyItemText(out, PAINTDIAMETER_NAME_SIZE, r->Name);
    return 1;
}

int CUnitCorePaintDiameterData::SetProgGlueMarkIndex(int index, int16_t value)
{
    // An index outside the valid records is ignored, and the answer is still 1.
    if (index >= 0 && index < PriValidCount()) m_pRecords[index].GlueMarkIndex = value;
    return 1;
}

int CUnitCorePaintDiameterData::GetProgGlueMarkIndex(int index, int16_t* out)
{
    // An index that is out of range, or a stale index, gives -1; a null out is ignored, and the
    // answer is always 1.
    if (out) *out = index >= 0 && index < PriValidCount() ? m_pRecords[index].GlueMarkIndex : int16_t{-1};
    return 1;
}
