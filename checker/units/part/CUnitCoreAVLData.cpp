/*
 * Keeps the module's approved vendor lists as records in the program area, filled in order.
 * AllocAVLDataMono sizes the table. SetAVLName claims or finds a record by name. SetAVLData reads
 * the AvlInfo item, and SetAVLInfoText counts, allocates and stores its names. Part-number indexes
 * are filled later through a cursor that GetNextAVLPartNumName advances. Every getter first passes
 * PriGuard.
 */
#include "CUnitCoreAVLData.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CPrgAlloc.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "PartGuard.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

constexpr const char* kSection = "AVL.INFORMATION";
constexpr const char* kItem = "AvlInfo";

// A null name is copied as empty, and copies are bounded by the 64-byte name fields.
void CopyName(char* out, const char* name) { CopyItemText(out, 64, name ? name : ""); }

}  // namespace

int CUnitCoreAVLData::Init()
{
    // Init only obtains the program area and always reports success.
    GetPrgArea();
    return 1;
}

int CUnitCoreAVLData::ClearInsideData(int16_t)
{
    ClearAllAVLData();
    return 0;
}

void CUnitCoreAVLData::ClearAllAVLData()
{
    // The part-number total is reset with the records, so the module-wide limit is counted afresh
    // after each clear.
    m_records.Forget();
    m_count = 0;
    m_partNumTotal = 0;
}

int CUnitCoreAVLData::AllocAVLDataMono(int16_t, int count, ErrRec* rec)
{
    ClearAllAVLData();
    if (count <= 0) return 1;
    // The count is clamped to int16_t, for example 40000 becomes 32767. A count of zero or less
    // leaves no records and succeeds.
    const int16_t n = static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
    if (!m_records.Take(GetPrgArea(), n, &InitAVLDataRec)) {
        ErrSet(rec, Finding::AvlNoMemory, 0);
        return 0;
    }
    m_count = n;
    return 1;
}

int CUnitCoreAVLData::SetAVLName(int16_t, const char* name, int16_t capacity, int16_t* index, ErrRec* rec)
{
    // With no records, naming is a successful no-op.
    if (GetAVLDataCnt() <= 0) return 1;
    if (!name || !*name) {
        ErrSet(rec, Finding::AvlBadParam, 0);
        return 0;
    }
    // The scan stops at the first empty record or the first case-insensitive name match, whichever
    // comes first. An empty record is claimed with this name and capacity; a matched record keeps
    // its existing capacity.
    for (int a = 0; a < m_count; ++a) {
        AVLDataRec* r = m_records.At(a);
        if (r->Name[0] == '\0') {
            CopyName(r->Name, name);
            r->Capacity = capacity;
        } else if (StrCmpNoCase(r->Name, name) != 0) {
            continue;
        }
        if (index) *index = static_cast<int16_t>(a);
        return 1;
    }
    // A full table with no matching name is refused.
    ErrSet(rec, Finding::AvlBadParam, 0);
    return 0;
}

int CUnitCoreAVLData::SetAVLData(int16_t, int a, int32_t data, ErrRec* rec)
{
    if (GetAVLDataCnt() <= 0) return 1;
    AVLDataRec* r = a >= 0 && a < m_count ? m_records.At(a) : nullptr;
    if (!r) {
        ErrSet(rec, Finding::AvlBadParam, 0);
        return 0;
    }
    const char* args[] = {r->Name};
    // The section is essential. When it is missing, AvlNoInformationSection is reported with the
    // list's name.
    const SectionRead s{.path = kSection, .accessKind = JOBIF_ACCESS_ITEMS, .step = "PriSetAVLInfo", .essential = 1,
                        .missingCode = Finding::AvlNoInformationSection, .argCount = 1, .args = args};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        ItemReadOptions o;
        o.readerName = "PriSetGetInfo";
        o.accessKind = JOBIF_ACCESS_ITEMS;
        ItemTableReader reader(*this, data, section, o);
        std::vector<char> text(kItemBuffer, '\0');
        int found = 0;
        // A failed read is reported by the reader; the list stays empty.
        if (!reader.ReadItemInto(kItem, text.data(), kItemBuffer, &found, e)) return 1;
        return SetAVLInfoText(a, text.data(), e);
    });
}

int CUnitCoreAVLData::SetAVLInfoText(int a, const char* text, ErrRec* rec)
{
    AVLDataRec* r = a >= 0 && a < GetAVLDataCnt() ? m_records.At(a) : nullptr;
    if (!r || !text) {
        ErrSet(rec, Finding::AvlBadParam, 0);
        return 0;
    }
    const char* args[] = {r->Name};
    // An empty text reports that the list has no data, and nothing is allocated.
    if (!*text) return ReportNotExistData("PriSetAVLInfo", __LINE__, Finding::AvlNoInformationSection, 1, args, rec);
    const size_t length = std::strlen(text);
    // The first walk only counts lines to size the arrays; the second walk below stores the names.
    if (!PriMakeAVLPartNumArea(*r, CountAVLInfoEntries(text, length), rec)) return 0;
    // Names go to the prepared entries; a name without one is passed over and
    // the walk goes on, so that a fault further on is still found.
    const int16_t prepared = r->Count;
    int16_t stored = 0;
    const AvlState end = WalkAVLInfo(text, length, [&](const char* name, size_t n) {
        if (stored >= prepared) return;
        const std::string part(name, n);
        const char* partArgs[] = {r->Name, part.c_str()};
        // An empty name is reported and not stored, so it does not use up a prepared entry.
        if (part.empty()) {
            ReportNotExistData("PriSetPartNumData", __LINE__, Finding::AvlPartNumber, 2, partArgs, rec);
            return;
        }
        if (part.size() > 63) ReportRangeError("PriSetPartNumData", __LINE__, Finding::AvlPartNumber, 2, partArgs, rec);
        CopyName(r->PartNums[stored], part.c_str());
        r->PartNumIndexes[stored] = 0;
        ++stored;
    });
    // The count shrinks to the names actually stored, which can be fewer than were prepared when
    // empty names were skipped.
    r->Count = stored;
    // The names read before a syntax fault stay stored even though the format finding is raised.
    if (IsAVLInfoSyntaxError(end)) return ReportRangeError("PriSetAVLInfo", __LINE__, Finding::AvlInformationFormatIllegal, 1, args, rec);
    return 1;
}

int CUnitCoreAVLData::PriMakeAVLPartNumArea(AVLDataRec& r, int count, ErrRec* rec)
{
    const char* args[] = {r.Name};
    // The total runs over every list of the module and is clamped to int16_t. It goes past
    // kAVLTotalMax is reported with the running total.
    m_partNumTotal = static_cast<int16_t>(m_partNumTotal + count > INT16_MAX ? INT16_MAX : m_partNumTotal + count);
    if (m_partNumTotal > kAVLTotalMax) {
        char total[16];
        std::snprintf(total, sizeof total, "%d", m_partNumTotal);
        const char* totalArgs[] = {total};
        return ReportRangeError("MakeAVLPartNumArea", __LINE__, Finding::AvlModulePartCountExceeded, 1, totalArgs, rec);
    }
    // A count above the capacity, or a zero count with zero capacity, is refused. A zero count
    // with a non-zero capacity succeeds without arrays.
    if (count > r.Capacity || (count == 0 && r.Capacity == 0))
        return ReportRangeError("MakeAVLPartNumArea", __LINE__, Finding::AvlTooManyParts, 1, args, rec);
    if (count == 0) return 1;
    CPrgAlloc* area = GetPrgArea();
    void* names = area ? area->Alloc(static_cast<uint32_t>(count) * sizeof(AVLPartName)) : nullptr;
    void* indexes = area ? area->Alloc(static_cast<uint32_t>(count) * sizeof(int16_t)) : nullptr;
    if (!names || !indexes) {
        ErrSet(rec, Finding::AvlNoMemory, 0);
        return 0;
    }
    // Both arrays are zeroed, so every part-number index reads 0 until the cursor sets it.
    std::memset(names, 0, static_cast<size_t>(count) * sizeof(AVLPartName));
    std::memset(indexes, 0, static_cast<size_t>(count) * sizeof(int16_t));
    r.PartNums = static_cast<AVLPartName*>(names);
    r.PartNumIndexes = static_cast<int16_t*>(indexes);
    r.Count = static_cast<int16_t>(count);
    return 1;
}

int CUnitCoreAVLData::SetAVLPartNumIdxAtCursor(AVLCursor cursor, int16_t index, ErrRec* rec)
{
    AVLDataRec* r = cursor.avl >= 0 && cursor.avl < GetAVLDataCnt() ? m_records.At(cursor.avl) : nullptr;
    // The cursor must name an existing list and one of its stored entries.
    if (!r || cursor.entry < 0 || cursor.entry >= r->Count) {
        ErrSet(rec, Finding::AvlBadParam, 0);
        return 0;
    }
    r->PartNumIndexes[cursor.entry] = index;
    return 1;
}

int CUnitCoreAVLData::GetNextAVLPartNumName(AVLCursor* cursor, char* out)
{
    if (!cursor || !out) return 0;
    // Moves across lists and skips empty ones, returning each name and then stepping past it.
    // Starting from {0, 0}, repeated calls yield every name of every list in order, then 0. A
    // negative list index returns 0 at once.
    while (cursor->avl >= 0 && cursor->avl < GetAVLDataCnt()) {
        const AVLDataRec* r = m_records.At(cursor->avl);
        if (cursor->entry >= 0 && cursor->entry < r->Count) {
            CopyName(out, r->PartNums[cursor->entry]);
            ++cursor->entry;
            return 1;
        }
        ++cursor->avl;
        cursor->entry = 0;
    }
    return 0;
}

// ---- Getters --------------------------------------------------------------------------------

AVLDataRec* CUnitCoreAVLData::PriGuard(const char* getter, int a, const void* out, ErrRec* rec)
{
    // Checks that an output is given, then that lists exist and that a lies within the records.
    if (!PartArgumentsGiven(*this, getter, out, rec, Finding::AvlBadParam)) return nullptr;
    const PartGuardCodes codes{Finding::AvlBadParam, Finding::AvlNoLists, Finding::AvlListIndex};
    if (!PartGetterGuard(*this, getter, GetAVLDataCnt() > 0, a, m_count, out, rec, codes)) return nullptr;
    return m_records.At(a);
}

AVLDataRec* CUnitCoreAVLData::PriGuardEntry(const char* getter, int a, int j, const void* out, ErrRec* rec)
{
    AVLDataRec* r = PriGuard(getter, a, out, rec);
    // An entry index outside the stored names is reported as AvlTooManyParts.
    if (r && (j < 0 || j >= r->Count)) {
        PartGuardFails(*this, getter, false, j, Finding::AvlTooManyParts, rec);
        return nullptr;
    }
    return r;
}

int CUnitCoreAVLData::GetProgAVLName(int a, char* out, ErrRec* rec)
{
    const AVLDataRec* r = PriGuard("GetProgAVLName", a, out, rec);
    if (!r) return 0;
    CopyName(out, r->Name);
    return 1;
}

int CUnitCoreAVLData::GetPartNumDataCnt(int a, int16_t* out, ErrRec* rec)
{
    const AVLDataRec* r = PriGuard("GetPartNumDataCnt", a, out, rec);
    if (!r) return 0;
    *out = r->Count;
    return 1;
}

int CUnitCoreAVLData::GetPartNumData(int a, int j, char* out, ErrRec* rec)
{
    const AVLDataRec* r = PriGuardEntry("GetPartNumData", a, j, out, rec);
    if (!r) return 0;
    CopyName(out, r->PartNums[j]);
    return 1;
}

int CUnitCoreAVLData::GetAVLPartNumData(int a, const char* name, int16_t* out, ErrRec* rec)
{
    // A null name is passed to the guard as a missing output, so it fails the same way.
    const AVLDataRec* r = PriGuard("GetAVLPartNumData", a, name ? out : nullptr, rec);
    if (!r) return 0;
    for (int j = 0; j < r->Count; ++j) {
        if (StrCmpNoCase(r->PartNums[j], name) == 0) {
            *out = r->PartNumIndexes[j];
            return 1;
        }
    }
    *out = 0;
    return 1;
}

int CUnitCoreAVLData::GetAVLPartNumDataByIdx(int a, int j, int16_t* out, ErrRec* rec)
{
    const AVLDataRec* r = PriGuard("GetAVLPartNumDataByIdx", a, out, rec);
    if (!r) return 0;
    *out = j >= 0 && j < r->Count ? r->PartNumIndexes[j] : int16_t(0);
    return 1;
}

int CUnitCoreAVLData::GetPartNumFirstIndexPointer(int a, int16_t* list, int16_t* count, ErrRec* rec)
{
    const AVLDataRec* r = PriGuard("GetPartNumFirstIndexPointer", a, list && count ? list : nullptr, rec);
    if (!r) return 0;
    // Count indexes are written without a bound, so list must hold at least Count entries.
    for (int j = 0; j < r->Count; ++j) list[j] = r->PartNumIndexes[j];
    *count = r->Count;
    return 1;
}
