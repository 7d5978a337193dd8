// Reading the mark lines: rows of the order, mark and priority lines, the
// passes over section MARK, the reference lists and the duplicated boards.
#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BitList.h"
#include "CDuplicateSeqInfo.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

using M = MarkSeqRec;
using Unit = CUnitCoreMarkSeq;
constexpr EmptyItem kMissing = EmptyItem::Missing;

// The kind letters in the order of the type list.
const char* const kKinds[] = {"F", "B", "L", "M", "E", "H", "N", "Y", nullptr};

// Rows of an order line (also the first two of a priority line).
const ItemTable<M, Unit>& OrderItems()
{
    // An order line supplies only the identifier and the insert order, and both are required.
    // Every other field of the record is filled later by the mark and priority lines. Both rows
    // quote PriSetMarkOrder1Rcd as their setter.
    static constexpr Unit::Row kRows[] = {
        {.id = 1, .name = "ID", .setter = "PriSetMarkOrder1Rcd", .field = &M::SeqId, .empty = kMissing,
         .code = Finding::FidMarkSequenceId},
        {.id = 2, .name = "InsertOrder1", .setter = "PriSetMarkOrder1Rcd", .field = &M::InsertOrder,
         .empty = kMissing, .code = Finding::FidMarkSequenceId},
    };
    // Built once, on the first call, as a function-local static, so every order line of every pass
    // shares one table. The section label, the null-data finding and PriItemParams as parameter
    // builder are the same in all three tables of this file.
    static const ItemTable<M, Unit> kTable{"MARK", kRows, Finding::MarkNullData, &Unit::PriItemParams};
    return kTable;
}

// Rows of a priority line.
const ItemTable<M, Unit>& PriorityItems()
{
    // The first two rows repeat the order line's identifier and insert order, so a priority line
    // can renumber a mark. Row 3 goes through PriSetXsPosMark instead of a plain store, and
    // Priority carries no empty rule.
    static constexpr Unit::Row kRows[] = {
        {.id = 1, .name = "Id", .setter = "PriSetPriorityMarkSeq1Rcd", .field = &M::SeqId, .empty = kMissing,
         .code = Finding::FidMarkSequenceId},
        {.id = 2, .name = "InsertOrder1", .setter = "PriSetPriorityMarkSeq1Rcd", .field = &M::InsertOrder,
         .empty = kMissing, .code = Finding::FidMarkSequenceId},
        {.id = 3, .name = "XsPosMark", .setter = "PriSetPriorityMarkSeq1Rcd", .own = &Unit::PriSetXsPosMark},
        {.id = 4, .name = "Priority", .setter = "PriSetPriorityMarkSeq1Rcd", .field = &M::Priority},
    };
    static const ItemTable<M, Unit> kTable{"MARK", kRows, Finding::MarkNullData, &Unit::PriItemParams};
    return kTable;
}

// True only when Type holds exactly that one letter. The test is case-sensitive, so it depends on
// PriSetMarkType having stored the upper-case form from kKinds. For example "b" is stored as "B"
// and matches, while an unlisted text such as "BX" matches no kind.
bool IsKind(const MarkSeqRec& r, char letter) { return r.Type[0] == letter && r.Type[1] == '\0'; }

}  // namespace

// ---- Items of a mark line -----------------------------------------------------------

const ItemTable<M, Unit>& CUnitCoreMarkSeq::Items()
{
    // Rows with an own hook run that hook on the value. The hooks for rows 5 to 8, 11 and 13 read
    // r.Type, so they rely on the Type item of the same line having been set before them. Row 14
    // carries a length gate of 0 to 29, and PriSetStackTarget checks the same limit itself.
    static constexpr Row kRows[] = {
        {.id = 1, .name = "GSQBN", .setter = "PriSetBoardNum", .field = &M::BoardNum, .empty = kMissing,
         .code = Finding::FidMarkBoard, .own = &Unit::PriSetMarkBoardNum},
        {.id = 2, .name = "GSQSC", .setter = "PriSetRef", .field = ItemText<&M::Ref>()},
        {.id = 3, .name = "GSQSS", .setter = "PriSetSeqSkip", .field = &M::Skip, .empty = kMissing, .code = Finding::FidMarkSkip},
        {.id = 4, .name = "Type", .setter = "PriSetType", .field = ItemText<&M::Type>(),
         .own = &Unit::PriSetMarkType},
        {.id = 5, .name = "GSQMMSTR", .setter = "PriSetMainMark", .field = ItemText<&M::MainMark>(),
         .own = &Unit::PriSetMarkRefName},
        {.id = 6, .name = "GSQSMSTR", .setter = "PriSetSubMark", .field = ItemText<&M::SubMark>(),
         .own = &Unit::PriSetMarkRefName},
        {.id = 7, .name = "GSQSM1STR", .setter = "PriSetSubMark1", .field = ItemText<&M::SubMark1>(),
         .own = &Unit::PriSetMarkRefName},
        {.id = 8, .name = "GSQSM2STR", .setter = "PriSetSubMark2", .field = ItemText<&M::SubMark2>(),
         .own = &Unit::PriSetMarkRefName},
        {.id = 9, .name = "GSQX", .setter = "PriSetMarkPosX", .field = &M::PosX, .empty = kMissing, .code = Finding::FidMarkPosX},
        {.id = 10, .name = "GSQY", .setter = "PriSetMarkPosY", .field = &M::PosY, .empty = kMissing, .code = Finding::FidMarkPosY},
        {.id = 11, .name = "MarkName", .setter = "PriSetMarkName", .field = ItemText<&M::MarkName>(),
         .own = &Unit::PriSetMarkNameItem},
        {.id = 12, .name = "Id", .setter = "PriSetSeqID", .field = &M::SeqId, .empty = kMissing,
         .code = Finding::FidMarkSequenceId},
        {.id = 13, .name = "Class", .setter = "PriSetClass", .field = &M::Class, .code = Finding::FidMarkLevel,
         .own = &Unit::PriSetMarkClass},
        {.id = 14, .name = "StackTarget", .setter = "PriSetStackTarget", .field = ItemText<&M::StackTarget>(),
         .gate = ItemLength(0, 29), .code = Finding::MarkStackTarget, .own = &Unit::PriSetStackTarget},
        {.id = 15, .name = "Decide", .setter = "PriSetDecide", .field = &M::Decide},
    };
    static const ItemTable<M, Unit> kTable{"MARK", kRows, Finding::MarkNullData, &Unit::PriItemParams};
    return kTable;
}

// Turns a record reference back into its position in m_records by pointer arithmetic. A reference
// outside the array, or an empty array, yields 0, which cannot be told apart from the first
// record.
int CUnitCoreMarkSeq::PriRecordIndex(const MarkSeqRec& r) const
{
    const MarkSeqRec* base = m_records.Data();
    if (!base || &r < base || &r >= base + m_records.Count()) return 0;
    return static_cast<int>(&r - base);
}

// Missing essential data: (board text, Ref, item text) with the record index;
// a range finding (board number, Ref, value).
void CUnitCoreMarkSeq::PriItemParams(const Row&, MarkSeqRec& r, ItemFinding finding, const char* value,
                                     ItemParams& out, ErrRec* rec)
{
    // A missing item quotes the board text of the current line, as kept by PriSetMarkBoardNum, and
    // stores the record position in the finding's sub-code. Any other finding quotes the board
    // number already converted into the record.
    if (finding == ItemFinding::Missing) {
        out.Add(m_boardText);
        if (rec) rec->SubErrCode = static_cast<uint32_t>(PriRecordIndex(r));
    } else {
        out.AddFormatted(0, "%d", r.BoardNum);
    }
    // Both kinds end with the record's Ref and the offending item text, so every finding built
    // here carries three parameters.
    out.Add(r.Ref).Add(value);
}

// The raw text is kept in m_boardText before the empty check, so later missing findings on the
// same line can quote it. Each line reader clears m_boardText first, so a previous line's text is
// not carried over. An empty board reports a missing finding and returns whatever ReportItemRow
// decides. The number is narrowed to int16_t.
int CUnitCoreMarkSeq::PriSetMarkBoardNum(MarkSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    CopyItemText(m_boardText, sizeof m_boardText, value);
    if (!*value) return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Missing, value, rec);
    r.BoardNum = static_cast<int16_t>(ItemTextToInt(value));
    return ITEM_GO_ON;
}

int CUnitCoreMarkSeq::PriSetMarkType(MarkSeqRec& r, const Row&, const char* value, int, ErrRec*)
{
    // With range checks off, only the first character is kept, upper-cased: "fx" becomes "F". An
    // empty value leaves Type empty.
    if (IgnoreRangeCheck) {
        r.Type[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(*value)));
        r.Type[1] = '\0';
        return ITEM_GO_ON;
    }
    // Case-insensitive search of the null-terminated kind list. A hit stores the list's own
    // upper-case spelling.
    for (const char* const* k = kKinds; *k; ++k)
        if (StrCmpNoCase(value, *k) == 0) {
            CopyItemText(r.Type, sizeof r.Type, *k);
            return ITEM_GO_ON;
        }
    // Text that names no kind is kept unchanged and raises no finding here. IsKind then fails for
    // every letter, so the kind-specific hooks and PriProcOrder treat the record as having no
    // kind.
    CopyItemText(r.Type, sizeof r.Type, value);
    return ITEM_GO_ON;
}

int CUnitCoreMarkSeq::PriSetMarkRefName(MarkSeqRec& r, const Row& row, const char* value, int, ErrRec*)
{
    // An empty name never overwrites the field, and E records never take reference names, so in
    // both cases the field keeps what it held before.
    if (*value && !IsKind(r, 'E')) StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

int CUnitCoreMarkSeq::PriSetMarkNameItem(MarkSeqRec& r, const Row& row, const char* value, int, ErrRec*)
{
    // Unlike the reference names, an empty mark name is stored too; only E and H records skip this
    // item.
    if (!IsKind(r, 'E') && !IsKind(r, 'H')) StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

// Class is required for B, F, H and Y records, and an empty value gives a missing finding. L
// records take it only when it is given. Every other kind ignores the item, leaving Class as it
// was.
int CUnitCoreMarkSeq::PriSetMarkClass(MarkSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (IsKind(r, 'B') || IsKind(r, 'F') || IsKind(r, 'H') || IsKind(r, 'Y')) {
        if (!*value) return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Missing, value, rec);
        r.Class = static_cast<int16_t>(ItemTextToInt(value));
    } else if (IsKind(r, 'L') && *value) {
        r.Class = static_cast<int16_t>(ItemTextToInt(value));
    }
    return ITEM_GO_ON;
}

int CUnitCoreMarkSeq::PriSetStackTarget(MarkSeqRec& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // An empty stack target is allowed and leaves the field unchanged. A value longer than 29
    // characters gives a range finding, and nothing is stored.
    if (!*value) return ITEM_GO_ON;
    if (std::strlen(value) > 29)
        return ReportItemRow(*this, &Unit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

int CUnitCoreMarkSeq::PriSetXsPosMark(MarkSeqRec& r, const Row&, const char* value, int, ErrRec*)
{
    // Only a non-empty value from 0 to 4 is stored. Anything else is dropped without a finding,
    // keeping the previous XsPosMark.
    const int32_t v = ItemTextToInt(value);
    if (*value && v >= 0 && v <= 4) r.XsPosMark = static_cast<int8_t>(v);
    return ITEM_GO_ON;
}

// Builds the processing key. A group number, taken from the kind, from panel or board placement
// and, for panel B marks, from the class, is multiplied by kMaxUsedMarks and the insert order is
// added. A panel B mark of class 4 with insert order 3 gives 6 * kMaxUsedMarks + 3, while the same
// mark on board 2 falls in group 7. Kinds with no group, such as M and E, get group 0 and sort
// first.
uint32_t CUnitCoreMarkSeq::PriProcOrder(const MarkSeqRec& r) const
{
    // Board number 0 means a panel-level mark.
    const bool panel = r.BoardNum == 0;
    int group = 0;
    if (IsKind(r, 'F') && panel) group = 1;
    else if (IsKind(r, 'Y') && panel) group = 2;
    else if (IsKind(r, 'L') && panel) group = 3;
    else if (IsKind(r, 'H') && panel) group = 4;
    else if (IsKind(r, 'B') && panel) group = r.Class == 4 ? 6 : 5;
    else if (IsKind(r, 'B')) group = 7;
    else if (IsKind(r, 'F') || IsKind(r, 'Y')) group = 8;
    else if (IsKind(r, 'L')) group = 9;
    else if (IsKind(r, 'H')) group = 10;
    else if (IsKind(r, 'N')) group = 11;
    // InsertOrder is cast to uint16_t before it is added. Marks stay inside their group only while
    // the insert order is below kMaxUsedMarks.
    return static_cast<uint32_t>(group) * kMaxUsedMarks + static_cast<uint16_t>(r.InsertOrder);
}

// ---- Identifier search ------------------------------------------------------------

int CUnitCoreMarkSeq::PriSrchSeqIDIdx(int32_t id, int16_t* index) const
{
    // Lower-bound binary search over the original lines only, so records appended for duplicated
    // boards are never found. It needs the records sorted by ascending SeqId, which is why
    // SetPriorityMarkData and SetMarkSeqData run PriSortBySeqId first.
    const MarkSeqRec* recs = m_records.Data();
    const int n = m_markLineCnt < m_records.Count() ? m_markLineCnt : m_records.Count();
    if (!recs || n <= 0) {
        ChkTrace("PriSrchSeqIDIdx PrgNG");
        return 0;
    }
    // Finds the first record whose SeqId is not below id. With SeqIds 10, 20, 30 and id 20: lo is
    // 0 and hi is 2; mid 1 sets hi to 1; mid 0 moves lo to 1; recs[1] holds 20, so index 1 is
    // returned. With duplicate ids, the first one wins.
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (recs[mid].SeqId < id) lo = mid + 1;
        else hi = mid;
    }
    // On a miss, index is left untouched and 0 is returned; the callers treat that as a line to
    // skip.
    if (recs[lo].SeqId != id) {
        ChkTrace("PriSrchSeqIDIdx PrgNG");
        return 0;
    }
    if (index) *index = static_cast<int16_t>(lo);
    return 1;
}

// ---- Order lines --------------------------------------------------------------------

int CUnitCoreMarkSeq::PriCountMarkOrderData(int32_t data, int32_t section, ErrRec* rec)
{
    int count = 0;
    // Counts every record of the section without reading any item. The method returns the walk's
    // own result, not the count.
    const int walked = ItemTableReader::WalkRecords(*this, "PriCountMarkOrderData", data, section,
                                                    JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, rec, [&](ErrRec*) {
                                                        ++count;
                                                        return ItemTableReader::kWalkOn;
                                                    });
    // The count is capped at kDupMarkMax and set into both the line count and the sequence count.
    // DuplicateSeqCreateMarkData later adds the duplicated records to m_markSeqCnt only.
    if (count > kDupMarkMax) count = kDupMarkMax;
    m_markLineCnt = m_markSeqCnt = static_cast<uint16_t>(count);
    ChkTraceF("Mark+ Line Num = %d", count);
    return walked;
}

int CUnitCoreMarkSeq::PriAllocMarkPolyDt(ErrRec* rec)
{
    // Each total stays 0 when its sequence unit is absent.
    int16_t p = 0, g = 0, i = 0;
    if (m_place) m_place->GetProgTotalPlaceSeq(&p);
    if (CUnitCoreGlueSeq* glue = CUnitCoreGlueSeq::GetInstance(m_eOwnJobArea)) glue->GetProgTotalGlueSeq(&g);
    if (CUnitCoreInspectionSeq* isp = CUnitCoreInspectionSeq::GetInstance(m_eOwnJobArea))
        isp->GetProgTotalInspectionSeq(&i);
    // With no mark lines, nothing is allocated. That passes silently when no place, glue or
    // inspection sequence exists. Otherwise a fiducial-count finding quoting "0" is reported, yet
    // the method still returns 1, so reading goes on.
    if (m_markLineCnt == 0) {
        if (p == 0 && g == 0 && i == 0) {
            ChkTrace("PriAllocMarkPolyDt NoMark");
            return 1;
        }
        ErrSet(rec, Finding::MarkFiducialCount, 0);
        const char* args[] = {"0"};
        ReportErrorNG("PriAllocMarkPolyDt", 1, args, rec);
        return 1;
    }
    // One block holds the original lines followed by m_dupMarkCnt slots for duplicated boards, so
    // m_dupMarkCnt must be set before this call. CreateMarkData sets it to 0, and
    // DuplicateSeqCreateMarkData sets it to the duplicated count. Each record is prepared by
    // InitMarkSeqRec. A failed allocation is the only path that returns 0.
    if (!m_records.Take(GetPrgArea(), m_markLineCnt + m_dupMarkCnt, &InitMarkSeqRec)) {
        ErrSet(rec, Finding::MarkNoMemory, 0);
        TraceClassLine(__LINE__, false);
        ChkTrace("PriAllocMarkPolyDt PrgNG");
        return 0;
    }
    return 1;
}

// Reads the current order line into record k. The walk in PriSetMarkOrderData keeps k below
// m_markLineCnt.
int CUnitCoreMarkSeq::PriSetMarkOrder1Rcd(int32_t data, int32_t section, int k, ErrRec* rec)
{
    MarkSeqRec* r = m_records.At(k);
    m_boardText[0] = '\0';
    ItemReadOptions o;
    o.readerName = "PriSetMarkOrder1Rcd";
    o.accessKind = JOBIF_ACCESS_RECORDS;
    ItemTableReader reader(*this, data, section, o);
    const int answer = reader.ReadTable(OrderItems().Entries(), rec, [&](const ItemTableEntry& e, const char* v,
                                                                         int f, ErrRec* e2) {
        return DispatchItemRow(*this, OrderItems(), e.id, r, v, f, e2);
    });
    // ProcOrder is recomputed after each line, because the line may have changed the insert order.
    if (r) r->ProcOrder = PriProcOrder(*r);
    // Only ITEM_FAILED ends reading; findings that let the table go on still count as success.
    return answer == ITEM_FAILED ? 0 : 1;
}

int CUnitCoreMarkSeq::PriSetMarkOrderData(int32_t data, int32_t section, ErrRec* rec)
{
    // There is nothing to fill when the section is absent or when the counting pass found no
    // lines.
    if (!data || !section || m_markLineCnt == 0) return 1;
    int k = 0;
    bool failed = false;
    ItemTableReader::WalkRecords(*this, "PriSetMarkOrderData", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, rec,
                                 [&](ErrRec* e) {
                                     if (!PriSetMarkOrder1Rcd(data, section, k, e)) {
                                         failed = true;
                                         return ItemTableReader::kWalkFail;
                                     }
                                     ++k;
                                     // Stops after m_markLineCnt lines. A section longer than the
                                     // cap leaves the extra lines unread and never writes into the
                                     // duplicated-board slots.
                                     return k < m_markLineCnt ? ItemTableReader::kWalkOn : ItemTableReader::kWalkEnd;
                                 });
    if (failed) return 0;
    // Fewer lines than counted is only traced, and the error record is cleared.
    if (k < m_markLineCnt) {
        ChkTraceF("MARK+ Line Num = %d", k);
        ErrClear(rec);
    }
    return 1;
}

// Opens section MARK for record access and runs read on it. outcome starts as NotOpened, so unless
// ReadSection reports an opened section, the line count is forced to 0. That makes
// SetPriorityMarkData and SetMarkSeqData skip their work.
int CUnitCoreMarkSeq::PriOrderSection(int32_t data, ErrRec* rec, const std::function<int(int32_t, ErrRec*)>& read)
{
    const SectionRead s{.path = "MARK", .accessKind = JOBIF_ACCESS_RECORDS, .step = "CreateMarkData"};
    SectionOutcome outcome = SectionOutcome::NotOpened;
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, read, &outcome);
    if (outcome == SectionOutcome::NotOpened || outcome == SectionOutcome::Missing) m_markLineCnt = 0;
    return answer;
}

// First stage. It clears the duplicated count so allocation covers only the original lines, then
// counts, allocates and fills the order lines in that order, since each step needs the counts of
// the one before.
int CUnitCoreMarkSeq::CreateMarkData(int32_t data, ErrRec* rec)
{
    m_dupMarkCnt = 0;
    if (!data) return 1;
    const int answer = PriOrderSection(data, rec, [&](int32_t section, ErrRec* e) {
        if (!PriCountMarkOrderData(data, section, e)) return 0;
        const int alloc = PriAllocMarkPolyDt(e);
        if (alloc != 1) return alloc;
        return PriSetMarkOrderData(data, section, e);
    });
    // Debug builds check CountsHold once the section has been handled.
    assert(CountsHold());
    return answer;
}

// ---- Duplicated boards --------------------------------------------------------------
// The work record's words: 0 the duplicated fiducial lines, 1 the lines the
// earlier passes went through, 2 the first-pass flag, 3 finished.

int CUnitCoreMarkSeq::PriSetTmepDupMarkSeqIDData(int32_t data, int32_t section, DupSeqMarkWork* work, ErrRec* rec)
{
    // Resumes where the previous pass stopped: the first words[1] lines are only stepped over, not
    // read.
    const uint32_t resume = work->words[1];
    uint32_t line = 0;
    bool full = false;
    ItemTableReader::WalkRecords(*this, "PriSetTmepDupMarkSeqIDData", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, rec,
                                 [&](ErrRec* e) {
                                     if (line < resume) {
                                         ++line;
                                         return ItemTableReader::kWalkOn;
                                     }
                                     // Once the id list of work holds kMaxIds entries, the walk
                                     // ends early and words[3] is set to 0 below.
                                     if (work->count >= DupSeqMarkWork::kMaxIds) {
                                         full = true;
                                         return ItemTableReader::kWalkEnd;
                                     }
                                     ItemReadOptions o;
                                     o.readerName = nullptr;
                                     o.accessKind = JOBIF_ACCESS_RECORDS;
                                     ItemTableReader reader(*this, data, section, o);
                                     char value[32] = {};
                                     int found = 0;
                                     // A failed read ends the walk, and that line is not added to
                                     // words[1].
                                     if (!reader.ReadItem("id", value, &found, e)) return ItemTableReader::kWalkFail;
                                     AddDupSeqId(work, ItemTextToInt(value));
                                     ++line;
                                     return ItemTableReader::kWalkOn;
                                 });
    // Stores how many lines this pass and the earlier ones went through, as the resume point of
    // the next pass.
    work->words[1] = line;
    // A full id list sets words[3] to 0 and keeps any finding. A walk that reached its end, or
    // stopped on a failed read, clears the error and sets words[3] to 1; both cases return 1.
    if (full) {
        work->words[3] = 0;
        return 1;
    }
    ErrClear(rec);
    work->words[3] = 1;
    return 1;
}

// Gathers the ids of the order lines in passes. Only a pass with the first-pass flag in words[2]
// recounts the lines, and it resets m_dupMarkCnt to 0 even when the count fails.
int CUnitCoreMarkSeq::DupSeqCntMarkOrderData(int32_t data, DupSeqMarkWork* work, ErrRec* rec)
{
    if (!data || !work) return 1;
    return PriOrderSection(data, rec, [&](int32_t section, ErrRec* e) {
        if (work->words[2] == 1) {
            const int counted = PriCountMarkOrderData(data, section, e);
            m_dupMarkCnt = 0;
            if (!counted) return 0;
        }
        return PriSetTmepDupMarkSeqIDData(data, section, work, e);
    });
}

// Counts into words[0] the fiducial lines whose id is in the collected list and whose board text
// does not start with '0'. A line counts when its type starts with F or f: type "f", board "2" and
// a listed id add one, while board "0", or a B line, adds nothing. The section is essential, and
// the walk's result is ignored, so an opened section always returns 1.
int CUnitCoreMarkSeq::DupSeqCountMarkSeqData(int32_t data, DupSeqMarkWork* work, ErrRec* rec)
{
    if (!data || !work || m_markLineCnt == 0) return 1;
    const SectionRead s{.path = "MARK", .accessKind = JOBIF_ACCESS_SUB_NAME, .step = "DupSeqCountMarkSeqData",
                        .essential = 1, .missingCode = Finding::FidMarkNoSection};
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        ItemTableReader::WalkRecords(*this, "DupSeqCountMarkSeqData", data, section, JOBIF_ACCESS_SUB_NAME, 0, Finding::NoCode, e,
                                     [&](ErrRec* e2) {
                                         ItemReadOptions o;
                                         o.readerName = nullptr;
                                         o.accessKind = JOBIF_ACCESS_SUB_NAME;
                                         ItemTableReader reader(*this, data, section, o);
                                         char type[32] = {}, board[32] = {}, id[32] = {};
                                         int found = 0;
                                         if (!reader.ReadItem("type", type, &found, e2) ||
                                             !reader.ReadItem("gsqbn", board, &found, e2) ||
                                             !reader.ReadItem("id", id, &found, e2))
                                             return ItemTableReader::kWalkFail;
                                         if ((type[0] == 'F' || type[0] == 'f') && board[0] != '0' &&
                                             IsDupSeqId(work, ItemTextToInt(id)))
                                             ++work->words[0];
                                         return ItemTableReader::kWalkOn;
                                     });
        return 1;
    });
}

// Second-stage counterpart of CreateMarkData. It sizes the duplicated slots from words[0] and the
// board count, then allocates and fills the order lines as CreateMarkData does.
int CUnitCoreMarkSeq::DuplicateSeqCreateMarkData(int32_t data, DupSeqMarkWork* work, ErrRec* rec)
{
    if (!data || !work) return 1;
    const int answer = PriOrderSection(data, rec, [&](int32_t section, ErrRec* e) {
        const int32_t n = static_cast<int32_t>(work->words[0]);
        if (n != 0) {
            int16_t boards = 0;
            if (m_board) m_board->GetProgBoardCnt(&boards, e);
            const int16_t b = static_cast<int16_t>(boards - 1);
            // Each duplicated fiducial line gets one copy per board after the first. With 3 lines
            // and 4 boards, b is 3 and p is 9, so 9 slots are added.
            const int32_t p = n * b;
            // The unsigned comparison also sends a negative product to the error branch. With no
            // board unit, boards stays 0, b is -1 and p is -3; "-3" is reported and the count is
            // capped at kDupMarkMax.
            if (static_cast<uint32_t>(p) < kDupMarkMax) {
                m_dupMarkCnt = static_cast<uint16_t>(p);
            } else {
                GetErrorCode(5, e);
                char text[24];
                std::snprintf(text, sizeof text, "%ld", static_cast<long>(p));
                const char* args[] = {text};
                ReportError(1, args, e);
                m_dupMarkCnt = kDupMarkMax;
            }
            // The sequence count grows by the duplicated slots, while m_markLineCnt stays the
            // original line count. m_dupMarkLeft starts equal to the number of slots.
            m_markSeqCnt = static_cast<uint16_t>(m_markSeqCnt + m_dupMarkCnt);
            m_dupMarkLeft = m_dupMarkCnt;
            char line[64];
            std::snprintf(line, sizeof line, "DupSeqMark LF:%ld Brd:%d", static_cast<long>(n), b);
            ChkTrace(line);
            std::snprintf(line, sizeof line, "DupMark:%d UseMark:%d", m_dupMarkCnt, m_markSeqCnt);
            ChkTrace(line);
        }
        const int alloc = PriAllocMarkPolyDt(e);
        if (alloc != 1) return alloc;
        return PriSetMarkOrderData(data, section, e);
    });
    return answer;
}

// Copies a mark into a duplicated-board slot under a new board number, with DupFlag set. ProcOrder
// is copied as is rather than recomputed for the new board. Fields not named here, such as
// Priority, XsPosMark, StackTarget, Decide and BoardSet, keep the target's values.
void CUnitCoreMarkSeq::PriCopyDupMarkSeq(int16_t board, const MarkSeqRec& source, MarkSeqRec& target) const
{
    target.BoardNum = board;
    target.DupFlag = 1;
    target.SeqId = source.SeqId;
    target.InsertOrder = source.InsertOrder;
    target.Class = source.Class;
    target.Skip = source.Skip;
    target.PosX = source.PosX;
    target.PosY = source.PosY;
    target.UseFlag = source.UseFlag;
    target.ProcOrder = source.ProcOrder;
    target.ShapeInfoIndex = source.ShapeInfoIndex;
    target.FNameIndex = source.FNameIndex;
    target.DirectUse = source.DirectUse;
    CopyItemText(target.Type, sizeof target.Type, source.Type);
    CopyItemText(target.Ref, sizeof target.Ref, source.Ref);
    CopyItemText(target.MarkName, sizeof target.MarkName, source.MarkName);
    CopyItemText(target.MainMark, sizeof target.MainMark, source.MainMark);
    CopyItemText(target.SubMark, sizeof target.SubMark, source.SubMark);
    CopyItemText(target.SubMark1, sizeof target.SubMark1, source.SubMark1);
    CopyItemText(target.SubMark2, sizeof target.SubMark2, source.SubMark2);
}

// Reorders a window of the records by board number and leaves the rest in place. The window starts
// at the first record, among all but the last, whose ProcOrder exceeds 28039. It ends at the last
// record whose ProcOrder is below 31545. With no record above the lower bound it starts at 0, and
// with none below the upper bound no record moves.
void CUnitCoreMarkSeq::PriDuplicateSeqSort()
{
    MarkSeqRec* recs = m_records.Data();
    const int n = PriSortCount();
    if (!recs || n < 2) return;
    int first = 0;
    for (int i = 0; i < n - 1; ++i)
        if (recs[i].ProcOrder > 28039) {
            first = i;
            break;
        }
    int last = -1;
    for (int i = n - 1; i >= 0; --i)
        if (recs[i].ProcOrder < 31545) {
            last = i;
            break;
        }
    // Insertion sort inside the window. The strict comparison keeps records with equal board
    // numbers in their previous order, so boards 2, 1, 2 become 1, 2, 2 with the two board-2
    // records in their original order.
    for (int k = first + 1; k <= last; ++k) {
        MarkSeqRec moving = recs[k];
        int m = k;
        while (m > first && recs[m - 1].BoardNum > moving.BoardNum) {
            recs[m] = recs[m - 1];
            --m;
        }
        recs[m] = moving;
    }
}

// ---- Priority lines -------------------------------------------------------------------

int CUnitCoreMarkSeq::PriSetPriorityMarkSeq1Rcd(int32_t data, int32_t section, ErrRec* rec)
{
    // A priority line can only update records that already exist, so reading with no records is an
    // error.
    if (!m_records.Data()) {
        SetError("PriSetPriorityMarkSeq1Rcd", __LINE__, Finding::MarkNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    ItemReadOptions o;
    o.readerName = "PriSetPriorityMarkSeq1Rcd";
    o.accessKind = JOBIF_ACCESS_RECORDS;
    ItemTableReader reader(*this, data, section, o);
    char value[32] = {};
    int found = 0;
    // A line without an Id, or with an Id that no mark line has, is skipped and returns 1. The
    // search relies on SetPriorityMarkData having sorted the records.
    if (!reader.ReadItem("Id", value, &found, rec)) return 1;
    int16_t index = -1;
    if (!PriSrchSeqIDIdx(ItemTextToInt(value), &index)) return 1;
    MarkSeqRec* r = m_records.At(index);
    m_boardText[0] = '\0';
    const int answer = reader.ReadTable(PriorityItems().Entries(), rec, [&](const ItemTableEntry& e, const char* v,
                                                                            int f, ErrRec* e2) {
        return DispatchItemRow(*this, PriorityItems(), e.id, r, v, f, e2);
    });
    // The priority line may change InsertOrder, so the key is rebuilt.
    if (r) r->ProcOrder = PriProcOrder(*r);
    return answer == ITEM_FAILED ? 0 : 1;
}

// Third stage, which runs only when the order pass found lines. It reads the current module's
// priority section: module 3 opens MARK03, and module 123 opens MARK23 because only two digits are
// kept.
int CUnitCoreMarkSeq::SetPriorityMarkData(int32_t data, ErrRec* rec)
{
    if (m_markLineCnt == 0) {
        ChkTrace("SetPriorityMarkData NoOrgData");
        return 1;
    }
    if (!data) return 1;
    int module = 1;
    GetCurModuleNum(&module, rec);
    char path[16];
    std::snprintf(path, sizeof path, "MARK%02d", module % 100);
    // Sorting by SeqId must come before the walk, because each priority line finds its record by
    // binary search.
    PriSortBySeqId();
    const SectionRead s{.path = path, .accessKind = JOBIF_ACCESS_RECORDS, .step = "SetPriorityMarkData"};
    // Unlike SetMarkSeqData, this section is read without the essential flag.
    return ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        int lines = 0;
        bool failed = false;
        ItemTableReader::WalkRecords(*this, "PriSetPriorityMarkOrderData", data, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode,
                                     e, [&](ErrRec* e2) {
                                         if (!PriSetPriorityMarkSeq1Rcd(data, section, e2)) {
                                             failed = true;
                                             return ItemTableReader::kWalkFail;
                                         }
                                         ++lines;
                                         return ItemTableReader::kWalkOn;
                                     });
        // One failed line fails the whole section. Otherwise the line count is traced and any
        // remaining finding is cleared.
        if (failed) return 0;
        ChkTraceF("MARK LineCount=%d", lines);
        ErrClear(e);
        return 1;
    });
}

// ---- Mark lines and reference lists ---------------------------------------------------

int CUnitCoreMarkSeq::PriSetMarkSeq1Rcd(int32_t data, int32_t section, ErrRec* rec)
{
    // Fills one record from a mark line, found by the line's Id. An unknown Id is traced, and the
    // line is skipped with success.
    if (!data || !section) return 1;
    if (!m_records.Data()) {
        SetError("PriSetMarkSeq1Rcd", __LINE__, Finding::MarkNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    ItemReadOptions o;
    o.readerName = "PriSetMarkSeq1Rcd";
    o.accessKind = JOBIF_ACCESS_SUB_NAME;
    ItemTableReader reader(*this, data, section, o);
    char value[32] = {};
    int found = 0;
    if (!reader.ReadItem("Id", value, &found, rec)) return 1;
    int16_t index = -1;
    if (!PriSrchSeqIDIdx(ItemTextToInt(value), &index)) {
        ChkTrace("PriSetMarkSeq1Rcd NoMarkID");
        return 1;
    }
    MarkSeqRec* r = m_records.At(index);
    m_boardText[0] = '\0';
    const int answer = reader.ReadTable(Items().Entries(), rec, [&](const ItemTableEntry& e, const char* v, int f,
                                                                    ErrRec* e2) {
        return DispatchItemRow(*this, Items(), e.id, r, v, f, e2);
    });
    if (r) r->ProcOrder = PriProcOrder(*r);
    return answer == ITEM_FAILED ? 0 : 1;
}

int CUnitCoreMarkSeq::PriSetMarkSeqData(int32_t data, int32_t section, ErrRec* rec)
{
    int lines = 0;
    bool failed = false;
    // Runs each line of section MARK through PriSetMarkSeq1Rcd. Unlike the order walks, it passes
    // 1 and FidMarkEmpty to WalkRecords.
    ItemTableReader::WalkRecords(*this, "PriSetMarkSeqData", data, section, JOBIF_ACCESS_SUB_NAME, 1, Finding::FidMarkEmpty, rec,
                                 [&](ErrRec* e) {
                                     if (!PriSetMarkSeq1Rcd(data, section, e)) {
                                         failed = true;
                                         return ItemTableReader::kWalkFail;
                                     }
                                     ++lines;
                                     return ItemTableReader::kWalkOn;
                                 });
    if (failed) return 0;
    ChkTraceF("MARK LineCount=%d", lines);
    return 1;
}

// Reads one line's reference list. *found is cleared first and set only when the whole line was
// handled; a missing Id, an unknown Id or a missing RefList returns 1 with *found still 0. L
// records of class 5 hand the text to PriGetLabelPlaceSeqID, and every other record to
// PriSetRefList, which fills m_refBoards. A failed conversion, or an empty second Id, returns 0.
int CUnitCoreMarkSeq::PriGetRefList(int32_t data, int32_t section, int32_t* id, int* found, ErrRec* rec)
{
    *found = 0;
    if (!data || !section) return 1;
    ItemReadOptions o;
    o.readerName = nullptr;
    o.accessKind = JOBIF_ACCESS_SUB_NAME;
    ItemTableReader reader(*this, data, section, o);
    char value[32] = {};
    int got = 0;
    if (!reader.ReadItem("Id", value, &got, rec)) return 1;
    int16_t index = -1;
    if (!PriSrchSeqIDIdx(ItemTextToInt(value), &index)) {
        ChkTrace("PriSetMarkSeq1Rcd NoMarkID");
        return 1;
    }
    const MarkSeqRec* r = m_records.At(index);
    m_refText[0] = '\0';
    if (!reader.ReadItemInto("RefList", m_refText, sizeof m_refText, &got, rec)) return 1;
    int count = 0;
    const int set = r && IsKind(*r, 'L') && r->Class == 5 ? PriGetLabelPlaceSeqID(index, m_refText, rec)
                                                          : PriSetRefList(m_refText, m_refBoards, &count, rec);
    if (!set) {
        ChkTrace("PriGetRefList PrgNG3");
        return 0;
    }
    char idText[32] = {};
    if (!reader.ReadItemInto("Id", idText, sizeof idText, &got, rec)) return 1;
    if (!idText[0]) {
        ChkTrace("PriGetRefList PrgNG2");
        return 0;
    }
    *id = ItemTextToInt(idText);
    *found = 1;
    return 1;
}

int CUnitCoreMarkSeq::PriSetMrkRefList(int32_t data, int32_t section, ErrRec* rec)
{
    // m_refBoards is cleared before the early return and again for each line, so boards from a
    // previous line never reach the next set.
    std::memset(m_refBoards, 0, sizeof m_refBoards);
    if (!data || !section) return 1;
    int lines = 0;
    bool failed = false;
    ItemTableReader::WalkRecords(
        *this, "PriSetMrkRefList", data, section, JOBIF_ACCESS_SUB_NAME, 1, Finding::FidMarkEmpty, rec, [&](ErrRec* e) {
            ++lines;
            std::memset(m_refBoards, 0, sizeof m_refBoards);
            int32_t id = 0;
            int found = 0;
            if (!PriGetRefList(data, section, &id, &found, e)) {
                failed = true;
                return ItemTableReader::kWalkFail;
            }
            if (!found) return ItemTableReader::kWalkOn;
            int16_t index = -1;
            if (!PriSrchSeqIDIdx(id, &index)) {
                ChkTrace("PriSetMrkRefList NoAssign");
                return ItemTableReader::kWalkOn;
            }
            MarkSeqRec* r = m_records.At(index);
            // Only panel B marks of class 4, the records PriProcOrder puts in group 6, get a board
            // set; other lines are passed over.
            if (!r || !IsKind(*r, 'B') || r->Class != 4 || r->BoardNum != 0) return ItemTableReader::kWalkOn;
            // At kBoardSets sets, a finding is reported and the walk ends. The method then still
            // returns 1 and clears rec.
            if (m_boardSetCnt >= kBoardSets) {
                ErrSet(e, Finding::FidMarkTooManyGroupBs, 0);
                ReportError(0, nullptr, e);
                return ItemTableReader::kWalkEnd;
            }
            CPrgAlloc* area = GetPrgArea();
            // Each set is a bit list of kBoards bits taken from the program area. It is kept both
            // in m_boardSets and on the record.
            void* block = area ? area->Alloc(static_cast<uint32_t>(BitList::Bytes(kBoards))) : nullptr;
            if (!block) {
                ErrSet(e, Finding::FidMarkNoMemory, 0);
                TraceClassLine(__LINE__, false);
                ChkTrace("UNIT_ERR_PRG_TMPMARK_NO_MEMORY");
                failed = true;
                return ItemTableReader::kWalkFail;
            }
            BitList* set = static_cast<BitList*>(block);
            set->InitBitList(kBoards);
            m_boardSets[m_boardSetCnt++] = set;
            r->BoardSet = set;
            // Board numbers are taken up to the first 0, so 0 can never be a member: {2, 5, 0,
            // ...} sets bits 2 and 5.
            for (int k = 0; k < kBoards && m_refBoards[k] != 0; ++k) set->SetBitListBit(m_refBoards[k]);
            return ItemTableReader::kWalkOn;
        });
    if (failed) return 0;
    ChkTraceF("MARK+ Line Num = %d", lines);
    ErrClear(rec);
    return 1;
}

// Fourth stage, which reads section MARK by sub-name after the order and priority passes. The mark
// lines are read before the reference lists, because PriSetMrkRefList and PriGetRefList choose
// their records by the kind and class those lines set.
int CUnitCoreMarkSeq::SetMarkSeqData(int32_t data, ErrRec* rec)
{
    if (m_markLineCnt == 0) {
        ChkTrace("SetMarkSeqData No Mark Seq");
        return 1;
    }
    if (!data) return 1;
    // Re-sorted by SeqId, because every mark line and reference list finds its record by binary
    // search.
    PriSortBySeqId();
    const SectionRead s{.path = "MARK", .accessKind = JOBIF_ACCESS_SUB_NAME, .step = "SetMarkSeqData", .essential = 1,
                        .missingCode = Finding::FidMarkNoSection};
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* e) {
        if (!PriSetMarkSeqData(data, section, e)) return 0;
        if (!PriSetMrkRefList(data, section, e)) return 0;
        return PriBSMarkSkipCheck(e);
    });
    // Debug builds check CountsHold once the section has been handled.
    assert(CountsHold());
    return answer;
}
