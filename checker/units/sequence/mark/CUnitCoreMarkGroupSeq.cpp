/*
 * Reads the mark groups of the MARKGROUP section in two views and links them to the mark unit. The
 * order view counts the lines, allocates one record per line (only when some place, glue,
 * inspection or mark sequence exists) and fills SeqId and InsertOrder. The sequence view sorts the
 * records by SeqId, finds each line's record by its "Id" and fills position, mark names and the
 * RefList of mark ids. SetMarkGrUseFlag then keeps the groups with a used mark and moves them to
 * the front. SetMarkGrRefMarkIndex and CheckMarkGrGFMarkArrange work only on those first m_used
 * records, so they expect to run after it.
 */
#include "CUnitCoreMarkGroupSeq.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "PointArrangement.h"
#include "SeqSort.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

using G = MarkGroupRec;
using Unit = CUnitCoreMarkGroupSeq;
// Rows marked with this report an empty value as a missing item.
constexpr EmptyItem kMissing = EmptyItem::Missing;
// Buffer size for one item value of the sequence view; the order view reads with 32.
constexpr size_t kSeqBuffer = 88;

}  // namespace

// ---- Items ---------------------------------------------------------------------------------

const ItemTable<G, Unit>& CUnitCoreMarkGroupSeq::OrderItems()
{
    // Both order items are required: the ID accepts 0..2147483647 and InsertOrder1 accepts
    // 1..32767, and either failure reports MarkGroupIncorrect.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "ID", .setter = "PriSetMarkGroupSeqID", .field = &G::SeqId, .empty = kMissing,
         .gate = ItemRange(0, 2147483647.0), .code = Finding::MarkGroupIncorrect},
        {.id = 2, .name = "InsertOrder1", .setter = "PriSetMarkGroupInsertOrder", .field = &G::InsertOrder,
         .empty = kMissing, .gate = ItemRange(1, 32767), .code = Finding::MarkGroupIncorrect},
    };
    // Binds the rows to the MARKGROUP section, to MarkNullData for a missing record and to
    // PriItemParams, which builds the finding's parameters.
    static const ItemTable<G, Unit> kTable{"MARKGROUP", kRows, Finding::MarkNullData, &Unit::PriItemParams};
    return kTable;
}

const ItemTable<G, Unit>& CUnitCoreMarkGroupSeq::SeqItems()
{
    // The four mark names are text of 0 to 29 characters and may be empty. RefList has no field
    // and is parsed by its own setter. Row 8 writes SeqId again with the id the line was found by.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQX", .setter = "PriSetMarkGroupPosX", .field = &G::PosX, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::MarkGroupIncorrect},
        {.id = 2, .name = "GSQY", .setter = "PriSetMarkGroupPosY", .field = &G::PosY, .empty = kMissing,
         .gate = ItemRange(-2000.0, 2000.0), .code = Finding::MarkGroupIncorrect},
        {.id = 3, .name = "GSQMMSTR", .setter = "PriSetMarkGroupMainMark", .field = ItemText<&G::MainMark>(),
         .gate = ItemLength(0, 29), .code = Finding::MarkGroupIncorrect},
        {.id = 4, .name = "GSQSMSTR", .setter = "PriSetMarkGroupSubMark", .field = ItemText<&G::SubMark>(),
         .gate = ItemLength(0, 29), .code = Finding::MarkGroupIncorrect},
        {.id = 5, .name = "GSQSM1STR", .setter = "PriSetMarkGroupSubMark1", .field = ItemText<&G::SubMark1>(),
         .gate = ItemLength(0, 29), .code = Finding::MarkGroupIncorrect},
        {.id = 6, .name = "GSQSM2STR", .setter = "PriSetMarkGroupSubMark2", .field = ItemText<&G::SubMark2>(),
         .gate = ItemLength(0, 29), .code = Finding::MarkGroupIncorrect},
        {.id = 7, .name = "RefList", .setter = "PriSetMarkGroupRefList", .empty = kMissing,
         .code = Finding::MarkGroupIncorrect, .own = &Unit::PriSetMarkGroupRefList},
        {.id = 8, .name = "Id", .setter = "PriSetMarkGroupSeqID", .field = &G::SeqId, .empty = kMissing,
         .gate = ItemRange(0, 2147483647.0), .code = Finding::MarkGroupIncorrect},
    };
    static const ItemTable<G, Unit> kTable{"MARKGROUP", kRows, Finding::MarkNullData, &Unit::PriItemParams};
    return kTable;
}

// Gives r's position in the record array, or 0 when r lies outside it; a record that is not in the
// array therefore reads as record 0.
int CUnitCoreMarkGroupSeq::PriRecordIndex(const MarkGroupRec& r) const
{
    const MarkGroupRec* base = m_records.Data();
    if (!base || &r < base || &r >= base + m_records.Count()) return 0;
    return static_cast<int>(&r - base);
}

// A missing item only stores the record's index as the sub-code and adds no parameters. A number
// adds itself formatted with two decimals, then its raw text. A text item adds its value. Other
// field types add nothing.
void CUnitCoreMarkGroupSeq::PriItemParams(const Row& row, MarkGroupRec& r, ItemFinding finding, const char* value,
                                          ItemParams& out, ErrRec* rec)
{
    if (finding == ItemFinding::Missing) {
        if (rec) rec->SubErrCode = static_cast<uint32_t>(PriRecordIndex(r));
        return;
    }
    if (row.field.type == ItemFieldType::F64) {
        out.AddFormatted(0, "%.2f", ItemTextToDouble(value)).Add(value).Add(out.own[0]);
    } else if (row.field.type == ItemFieldType::Text) {
        out.Add(value);
    }
}

// Splits tab-separated mark ids into ids, filling unused slots with -1. For example "12\t7" gives
// 12, 7 and then -1 up to kMembers. Empty text gives all -1 and succeeds. The function returns 0
// without writing ids when there are more than kMembers entries, when an entry is longer than 10
// characters, or when an entry is negative.
int CUnitCoreMarkGroupSeq::ParseRefList(const char* text, int32_t* ids)
{
    int32_t out[kMembers];
    for (int32_t& id : out) id = -1;
    int n = 0;
    const char* p = text ? text : "";
    while (*p) {
        const char* end = std::strchr(p, '\t');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // entry holds at most 10 characters plus the terminator, so the length test must come
        // before the copy.
        if (n == kMembers || len > 10) return 0;
        char entry[12] = {};
        std::memcpy(entry, p, len);
        const int32_t v = ItemTextToInt(entry);
        if (v < 0) return 0;
        out[n++] = v;
        if (!end) break;
        p = end + 1;  // a tab at the very end adds no entry
    }
    std::memcpy(ids, out, sizeof out);
    return 1;
}

// An empty list is reported as missing. A list ParseRefList refuses is reported as out of range,
// and RefList is then left as it was.
int CUnitCoreMarkGroupSeq::PriSetMarkGroupRefList(MarkGroupRec& r, const Row& row, const char* value, int,
                                                  ErrRec* rec)
{
    if (!*value) return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Missing, value, rec);
    if (!ParseRefList(value, r.RefList))
        return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    return ITEM_GO_ON;
}

// ---- Unit ----------------------------------------------------------------------------------

int CUnitCoreMarkGroupSeq::Init()
{
    // Gets the program area and the mark, board and module units of this job area and ignores the
    // results.
    GetPrgArea();
    CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    return 1;
}

// Drops the records and zeroes both counts; the trace handle is not used.
int CUnitCoreMarkGroupSeq::ClearInsideData(int16_t)
{
    m_records.Forget();
    m_total = m_used = 0;
    return 1;
}

// ---- Order view ------------------------------------------------------------------------------

int CUnitCoreMarkGroupSeq::CreateMarkGroupData(int32_t data, ErrRec* rec)
{
    // Clearing comes first, so a zero data handle or a failed read leaves no groups from an
    // earlier job.
    ClearInsideData();
    if (data == 0) return 1;
    const SectionRead s{.path = "MARKGROUP", .accessKind = JOBIF_ACCESS_RECORDS, .step = "CreateMarkGroupData",
                        .essential = 0};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        // Counts the lines before allocating, because the record array is taken once with exactly
        // that count.
        if (!PriCountMarkGrOrderData(data, section, e)) return 0;
        // With no lines nothing is allocated and the read succeeds.
        if (m_total == 0) return 1;
        // May also end with m_total set to 0 when no sequence exists at all, and the walk below
        // then ends on its first check.
        if (!PriAllocMarkGroupPolyDt(e)) return 0;
        int line = 0;
        return ItemTableReader::WalkRecords(
            *this, "PriSetMarkGrOrderData", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, e, [&](ErrRec* e2) {
                MarkGroupRec* r = m_records.At(line);
                // The walk stops at the first line without a record, so lines beyond the counted
                // total are not read.
                if (!r) return ItemTableReader::kWalkEnd;
                ItemReadOptions o;
                o.readerName = "PriSetMarkGrOrder1Rcd";
                o.bufferSize = 32;
                o.accessKind = JOBIF_ACCESS_RECORDS;
                ItemTableReader reader(*this, data, section, o);
                const int answer = reader.ReadTable(
                    OrderItems().Entries(), e2, [&](const ItemTableEntry& entry, const char* v, int f, ErrRec* e3) {
                        return DispatchItemRow(*this, OrderItems(), entry.id, r, v, f, e3);
                    });
                // Only ITEM_FAILED stops the walk; any other answer moves on to the next line.
                if (answer == ITEM_FAILED) return ItemTableReader::kWalkFail;
                ++line;
                return line < m_total ? ItemTableReader::kWalkOn : ItemTableReader::kWalkEnd;
            });
    });
}

// m_total and m_used both start as the line count. SetMarkGrUseFlag later lowers m_used for each
// group without a used mark.
int CUnitCoreMarkGroupSeq::PriCountMarkGrOrderData(int32_t data, int32_t section, ErrRec* rec)
{
    int lines = 0;
    const int walked = ItemTableReader::WalkRecords(*this, "PriCountMarkGrOrderData", data, section,
                                                    JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, rec, [&](ErrRec*) {
                                                        ++lines;
                                                        return ItemTableReader::kWalkOn;
                                                    });
    m_total = m_used = static_cast<int16_t>(lines);
    return walked;
}

// A sequence unit that is absent counts as a total of 0. If every total is 0, no record is taken
// and the count is cleared, which still counts as success.
int CUnitCoreMarkGroupSeq::PriAllocMarkGroupPolyDt(ErrRec* rec)
{
    int16_t place = 0, glue = 0, inspection = 0, marks = 0;
    if (CUnitCorePlaceSeq* u = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea)) u->GetProgTotalPlaceSeq(&place);
    if (CUnitCoreGlueSeq* u = CUnitCoreGlueSeq::GetInstance(m_eOwnJobArea)) u->GetProgTotalGlueSeq(&glue);
    if (CUnitCoreInspectionSeq* u = CUnitCoreInspectionSeq::GetInstance(m_eOwnJobArea))
        u->GetProgTotalInspectionSeq(&inspection);
    if (CUnitCoreMarkSeq* u = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea)) u->GetProgTotalMarkSeq(&marks, rec);
    if (place == 0 && glue == 0 && inspection == 0 && marks == 0) {
        ChkTrace("PriAllocMarkGroupPolyDt NoSeq");
        m_total = m_used = 0;
        return 1;
    }
    // When allocation fails, MarkNoMemory is set and both counts are zeroed, so the other methods
    // see no groups.
    if (!m_records.Take(GetPrgArea(), m_total, &InitMarkGroupRec)) {
        ErrSet(rec, Finding::MarkNoMemory, 0);
        TraceClassLine(__LINE__, false);
        m_total = m_used = 0;
        return 0;
    }
    return 1;
}

// ---- Sequence view ---------------------------------------------------------------------------

void CUnitCoreMarkGroupSeq::PriSortBySeqId()
{
    // The records keep this SeqId order afterwards, because nothing in this unit sorts them back
    // by InsertOrder.
    SeqQuickSort(m_records.Data(), m_records.Count(), [](const MarkGroupRec& r) { return r.SeqId; },
                 SeqSortPush::MoreThanTenRecords);
}

// Lower-bound binary search over the half-open range [lo, hi), which is correct only after
// PriSortBySeqId. For example, with ids {3, 5, 9} and id 5: mid 1 gives hi 1, mid 0 gives lo 1,
// and the result is 1. An absent id gives -1.
int CUnitCoreMarkGroupSeq::PriSrchMarkGrSeqIDIdx(int32_t id) const
{
    int lo = 0, hi = m_records.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (m_records.At(mid)->SeqId < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < m_records.Count() && m_records.At(lo)->SeqId == id ? lo : -1;
}

int CUnitCoreMarkGroupSeq::SetMarkGroupSeqData(int32_t data, ErrRec* rec)
{
    // The binary search in PriSetMarkGroupSeq1Rcd depends on this sort, so the sort must run
    // before the walk.
    if (m_total == 0 || data == 0) return 1;
    PriSortBySeqId();
    // Unlike the order view, this section is required here, and its absence or an empty section is
    // reported as MarkGroupIncorrect.
    const SectionRead s{.path = "MARKGROUP", .accessKind = JOBIF_ACCESS_SUB_NAME, .step = "SetMarkGroupSeqData",
                        .essential = 1, .missingCode = Finding::MarkGroupIncorrect};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        return ItemTableReader::WalkRecords(*this, "PriSetMarkGroupSeqData", data, section, JOBIF_ACCESS_SUB_NAME,
                                            1, Finding::MarkGroupIncorrect, e, [&](ErrRec* e2) {
                                                return PriSetMarkGroupSeq1Rcd(data, section, e2)
                                                           ? ItemTableReader::kWalkOn
                                                           : ItemTableReader::kWalkFail;
                                            });
    });
}

int CUnitCoreMarkGroupSeq::PriSetMarkGroupSeq1Rcd(int32_t data, int32_t section, ErrRec* rec)
{
    // The only case that fails a line: there is no record array.
    if (!m_records.Data()) {
        SetError("PriSetMarkGroupSeq1Rcd", __LINE__, Finding::MarkNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    ItemReadOptions o;
    o.readerName = "PriSetMarkGroupSeq1Rcd";
    o.bufferSize = kSeqBuffer;
    o.accessKind = JOBIF_ACCESS_SUB_NAME;
    ItemTableReader reader(*this, data, section, o);
    char value[kSeqBuffer] = {};
    int found = 0;
    // A line without an Id, or with an id that names no order line, is skipped and the walk
    // continues.
    if (!reader.ReadItem("Id", value, &found, rec)) return 1;
    const int at = PriSrchMarkGrSeqIDIdx(ItemTextToInt(value));
    if (at < 0) return 1;
    MarkGroupRec* r = m_records.At(at);
    // Every sequence item of the line goes into the record found by its id; only ITEM_FAILED fails
    // the walk.
    const int answer = reader.ReadTable(SeqItems().Entries(), rec,
                                        [&](const ItemTableEntry& entry, const char* v, int f, ErrRec* e) {
                                            return DispatchItemRow(*this, SeqItems(), entry.id, r, v, f, e);
                                        });
    return answer == ITEM_FAILED ? 0 : 1;
}

// ---- Use flags -------------------------------------------------------------------------------

int CUnitCoreMarkGroupSeq::SetMarkGrUseFlag(ErrRec* rec)
{
    // For each group, the listed mark ids are read up to the first -1. Each id is looked up in the
    // mark unit and kept only if that mark's use flag is 1. A kept mark fills the next
    // UseMarkIndex slot and learns its group number g. Lookup errors go into a local ErrRec and
    // only skip that id. g is the group's position before PriMoveMarkGroup reorders the records.
    if (m_used == 0) return 1;
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    for (int g = 0; g < m_total; ++g) {
        MarkGroupRec* r = m_records.At(g);
        if (!r) break;
        int slot = 0;
        for (int k = 0; k < kMembers && r->RefList[k] != -1; ++k) {
            ErrRec e;
            int16_t index = -1;
            if (!marks || !marks->GetMarkIndexBySeqId(r->RefList[k], &index, &e) || index < 0) continue;
            int32_t used = 0;
            if (!marks->GetProgUseFlag(index, &used, &e) || used != 1) continue;
            r->UseFlag = 1;
            r->UseMarkIndex[slot++] = index;
            marks->SetMarkGroupIndex(index, static_cast<int16_t>(g));
        }
        // A group with no used mark no longer counts toward m_used.
        if (slot == 0) --m_used;
    }
    // More used groups than kMaxGroupsInUse is reported as MarkGroupIncorrect, and the records are
    // then left unmoved.
    if (m_used > kMaxGroupsInUse) {
        ChkTrace("SetMarkGrUseFlag Over");
        ErrSet(rec, Finding::MarkGroupIncorrect, 0);
        return ReportNotExistData("SetMarkGrUseFlag", __LINE__, Finding::MarkGroupIncorrect, 0, nullptr, rec);
    }
    // Moving the used groups to the front is what lets the later loops over g < m_used cover
    // exactly the used groups.
    PriMoveMarkGroup();
    return 1;
}

// Each unused record swaps with the last used record after it, so all used records end up first,
// in a changed order. For example, flags 0,0,1,1 become 1,0,1,0 at j=0 and 1,1,0,0 at j=1.
void CUnitCoreMarkGroupSeq::PriMoveMarkGroup()
{
    const int n = m_records.Count();
    for (int j = 0; j < n; ++j) {
        MarkGroupRec* r = m_records.At(j);
        if (r->UseFlag) continue;
        for (int k = n - 1; k > j; --k) {
            MarkGroupRec* used = m_records.At(k);
            if (!used->UseFlag) continue;
            const MarkGroupRec t = *r;
            *r = *used;
            *used = t;
            break;
        }
    }
}

// ---- Reference marks ------------------------------------------------------------------------

int CUnitCoreMarkGroupSeq::SetMarkGrRefMarkIndex(ErrRec* rec)
{
    // With no used group there is nothing to resolve. A group that fails is reported, but the loop
    // continues and the method still returns 1.
    if (m_used == 0) return 1;
    if (!m_records.Data()) {
        SetError("SetMarkGrRefMarkIndex", __LINE__, Finding::MarkNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    for (int g = 0; g < m_used; ++g)
        if (!GetMarkGrRefMarkIndex(g, rec)) ReportErrorNGLine("SetMarkGrRefMarkIndex", __LINE__, 0, nullptr, rec);
    return 1;
}

// The indices are reset to -1 and each non-empty name is resolved in the order main, sub, sub1,
// sub2. The search is linear over all marks and takes the first one with type 'F' or 'f', board 0
// and the same ref, ignoring case. Indices resolved before a failure stay set.
int CUnitCoreMarkGroupSeq::GetMarkGrRefMarkIndex(int g, ErrRec* rec)
{
    MarkGroupRec* r = m_records.At(g);
    if (!r) return 1;
    for (int16_t& i : r->RefMarkIndex) i = -1;
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    if (!marks || !marks->GetProgTotalMarkSeq(&count, rec)) return 0;
    const char* names[kRefMarks] = {r->MainMark, r->SubMark, r->SubMark1, r->SubMark2};
    bool ended = false;
    for (int k = 0; k < kRefMarks; ++k) {
        // Names must be contiguous. For example, main "A", sub "" and sub1 "B" fail at sub1 with
        // MarkGroupIncorrect.
        if (!*names[k]) {
            ended = true;
            continue;
        }
        if (ended) {
            ErrSet(rec, Finding::MarkGroupIncorrect, 0);
            return 0;
        }
        int found = -1;
        for (int m = 0; m < count && found < 0; ++m) {
            char type[CUnitCoreMarkSeq::kTypeSize] = {};
            char ref[CUnitCoreMarkSeq::kRefSize] = {};
            int16_t board = 0;
            if (!marks->GetProgMarkType(m, type, rec) || !marks->GetProgBoardNum(m, &board, rec) ||
                !marks->GetProgRef(m, ref, rec))
                return 0;
            if ((type[0] == 'F' || type[0] == 'f') && board == 0 && StrCmpNoCase(ref, names[k]) == 0) found = m;
        }
        if (found < 0) {
            ErrSet(rec, Finding::MarkGroupIncorrect, 0);
            return 0;
        }
        r->RefMarkIndex[k] = static_cast<int16_t>(found);
    }
    return 1;
}

// ---- Reference-mark arrangement ---------------------------------------------------------------

int CUnitCoreMarkGroupSeq::CheckMarkGrGFMarkArrange(ErrRec* rec)
{
    // Positions are stored at each mark's slot k. Because names have no gaps, the n filled slots
    // are 0..n-1. Groups after the first failure are skipped, and the method then returns 0.
    if (m_used == 0) return 1;
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(m_eOwnJobArea);
    MarkPointSet points;
    bool failed = false;
    for (int g = 0; g < m_used; ++g) {
        if (failed) continue;
        int16_t idx[kRefMarks];
        if (!GetProgMarkGrRefMarkIndex(g, &idx[0], &idx[1], &idx[2], &idx[3], rec)) {
            failed = true;
            continue;
        }
        int n = 0;
        for (int k = 0; k < kRefMarks && !failed; ++k) {
            if (idx[k] == -1) continue;
            if (!marks || !marks->GetProgMarkPosX(idx[k], &points.X[k], rec) ||
                !marks->GetProgMarkPosY(idx[k], &points.Y[k], rec)) {
                failed = true;
                break;
            }
            ++n;
        }
        if (failed) continue;
        // A group with no marks passes with verdict 0. One or two marks count as coinciding. Three
        // or four are tested for lying on a line, using the low 16 bits of the verdict.
        int verdict = 0;
        if (n == 1 || n == 2) verdict = kPointsCoincide;
        if (n == 3) verdict = ChkThreePointsOnLine(points) & 0xFFFF;
        if (n == 4) verdict = ChkFourPointsOnLine(points) & 0xFFFF;
        if (verdict == kPointsCoincide || verdict == kPointsOnLine) {
            ChkTrace("!!!!! Disable Revise Mark");
            // The sub-code joins the verdict and the mark count. For example, two coinciding marks
            // give kPointsCoincide + 19.
            ErrSet(rec, Finding::MarkGroupIncorrect, static_cast<uint32_t>(verdict + n * 10 - 1));
            return ReportErrorNGNoArg("CheckMarkGrGFMarkArrange", rec);
        }
    }
    return failed ? 0 : 1;
}

// ---- Getters ---------------------------------------------------------------------------------

const MarkGroupRec* CUnitCoreMarkGroupSeq::PriGuard(const char* name, int i, const void* out, ErrRec* rec) const
{
    // A null rec is reported directly and sets no code. The checks run in order: no records, then
    // an index outside 0..m_total-1, then a null out. A null out is therefore only reported for a
    // valid index. The range uses m_total, so groups that are not in use can also be read.
    if (!rec) {
        ReportNullError(Finding::MarkNullData, m_className, name, __LINE__);
        return nullptr;
    }
    Finding::Code code = Finding::NoCode;
    if (!m_records.Data()) {
        ChkTrace("ChkParam:[Null Data Object]");
        code = Finding::MarkGroupIncorrect;
    } else if (i < 0 || i >= m_total || !m_records.At(i)) {
        ChkTrace("ChkParam:[Index Range Error]");
        code = Finding::MarkBadIndex;
    } else if (!out) {
        ReportNullError(Finding::MarkNullData, m_className, name, __LINE__);
        return nullptr;
    } else {
        return m_records.At(i);
    }
    ChkTraceF("   %s", name);
    char line[48];
    std::snprintf(line, sizeof line, "m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
    ChkTrace(line);
    ErrSet(rec, code, 0);
    return nullptr;
}

// Copies the whole RefList, -1 slots included, so out must hold kMembers ids.
int CUnitCoreMarkGroupSeq::GetMarkGroupProgRefList(int i, int32_t* out, ErrRec* rec)
{
    const MarkGroupRec* r = PriGuard("GetMarkGroupProgRefList", i, out, rec);
    if (!r) return 0;
    std::memcpy(out, r->RefList, sizeof r->RefList);
    return 1;
}

int CUnitCoreMarkGroupSeq::GetProgMarkGroupSeqID(int i, int32_t* out, ErrRec* rec)
{
    const MarkGroupRec* r = PriGuard("GetProgMarkGroupSeqID", i, out, rec);
    if (!r) return 0;
    *out = r->SeqId;
    return 1;
}

int CUnitCoreMarkGroupSeq::GetProgMarkGroupUseMarkIndex(int i, int16_t* out, ErrRec* rec)
{
    const MarkGroupRec* r = PriGuard("GetProgMarkGroupUseMarkIndex", i, out, rec);
    if (!r) return 0;
    // Copies every UseMarkIndex slot, including slots SetMarkGrUseFlag never filled.
    std::memcpy(out, r->UseMarkIndex, sizeof r->UseMarkIndex);
    return 1;
}

int CUnitCoreMarkGroupSeq::GetProgMarkGrRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d,
                                                     ErrRec* rec)
{
    // Passes a only when all four pointers are non-null, so any null output is reported as a null
    // argument by the guard.
    const MarkGroupRec* r = PriGuard("GetProgMarkGrRefMarkIndex", i, a && b && c && d ? a : nullptr, rec);
    if (!r) return 0;
    *a = r->RefMarkIndex[0], *b = r->RefMarkIndex[1], *c = r->RefMarkIndex[2], *d = r->RefMarkIndex[3];
    return 1;
}

// The guard checks only x. The side comes from the job area's parity (even 0, odd 1), and px and
// py are the ideal panel sizes. A rotation outside 0..3 reports "impossible value". For example,
// side 0, rotation 1, X 10, Y 20 and py 100 give (80, 10).
int CUnitCoreMarkGroupSeq::PriMachinePos(const char* name, int g, double* x, double* y, ErrRec* rec)
{
    const MarkGroupRec* r = PriGuard(name, g, x, rec);
    if (!r) return 0;
    CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    double px = 0, py = 0;
    int16_t rotation = 0;
    if (!board || !board->GetProgIdealPanelSizeX(&px, rec) || !board->GetProgIdealPanelSizeY(&py, rec)) return 0;
    if (!module || !module->GetProgPnlRotation(&rotation, rec)) return 0;
    const int side = m_eOwnJobArea % 2;
    if (rotation < 0 || rotation > 3) {
        SetErrorText(name, __LINE__, Finding::MarkNullData, "impossible value", rec);
        return 0;
    }
    const double X = r->PosX, Y = r->PosY;
    // machine X, Y by side and rotation
    const double rows[2][4][2] = {
        {{X, Y}, {py - Y, X}, {px - X, py - Y}, {Y, px - X}},
        {{px - X, Y}, {py - Y, px - X}, {X, py - Y}, {Y, X}},
    };
    *x = rows[side][rotation][0];
    *y = rows[side][rotation][1];
    return 1;
}

int CUnitCoreMarkGroupSeq::GetProgMarkGroupPosX(int i, double* out, ErrRec* rec)
{
    // The Y result goes into a local that is then dropped.
    double y = 0;
    return PriMachinePos("GetProgMarkGroupPosX", i, out, &y, rec);
}

int CUnitCoreMarkGroupSeq::GetProgMarkGroupPosY(int i, double* out, ErrRec* rec)
{
    // A null out must reach the guard through x, the only pointer it checks, so both pointers are
    // passed as null in that case.
    double x = 0;
    return out ? PriMachinePos("GetProgMarkGroupPosY", i, &x, out, rec)
               : PriMachinePos("GetProgMarkGroupPosY", i, nullptr, nullptr, rec);
}
