// Mark references, use flags and the item checks of single marks: names
// resolved into record indexes, reference lists into boards, the use-flag
// rules, the packing of used marks and the checks of the marks as a set.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

// Upper-cases the first Type character, so lower-case types match; an empty Type gives '\0'.
char Kind(const MarkSeqRec& r) { return static_cast<char>(std::toupper(static_cast<unsigned char>(r.Type[0]))); }
// The '\0' test is needed because strchr also finds the terminator of kinds, so an empty Type
// would otherwise match every list.
bool IsKind(const MarkSeqRec& r, const char* kinds) { return Kind(r) != '\0' && std::strchr(kinds, Kind(r)); }

// The names a mark refers to, main first.
void RefNames(const MarkSeqRec& r, const char* names[4])
{
    // The order fixes the slot k used by RefMarkIndex and by the item checks: 0 main, 1 sub, 2 sub
    // 1, 3 sub 2.
    names[0] = r.MainMark, names[1] = r.SubMark, names[2] = r.SubMark1, names[3] = r.SubMark2;
}

}  // namespace

// ---- Resolving references ----------------------------------------------------------------

int CUnitCoreMarkSeq::PriGetRefMarkIndex(const char* const* names, int start, int16_t board, char kind,
                                         int16_t* out, ErrRec* rec)
{
    // All four slots start at -1, so a slot left empty, never reached or after a failing name
    // stays unresolved, while slots resolved before a failure keep their index. Names must be
    // contiguous: for {"A", "", "C", ""} the empty slot 1 sets gap and "C" then fails as
    // MarkReferenceIncomplete.
    for (int k = 0; k < 4; ++k) out[k] = -1;
    // Traces the reason and the line, puts code into rec and yields 0, so each rule can end the
    // call with return fail(...).
    auto fail = [&](Finding::Code code, const char* trace, unsigned line) {
        ChkTrace(trace);
        ChkTraceF("CUnitCoreMarkSeq %ld", static_cast<long>(line));
        ErrSet(rec, code, 0);
        return 0;
    };
    bool gap = false;
    for (int k = 0; k < 4; ++k) {
        const char* name = names[k] ? names[k] : "";
        if (!*name) {
            gap = true;
            continue;
        }
        if (gap) return fail(Finding::MarkReferenceIncomplete, "PriGetRefMarkIndex OrderNG", __LINE__);
        // An F mark on board 0 may not name any mark; with all names empty it passes.
        if (kind == 'F' && board == 0) return fail(Finding::MarkRefToBoard0, "PriGetRefMarkIndex GFRefNG", __LINE__);
        int found = -1;
        // Searches downward from start, so the nearest earlier record with a matching Ref wins;
        // records after start are never candidates.
        for (int c = start; c >= 0 && found < 0; --c) {
            const MarkSeqRec* r = m_records.At(c);
            if (!r) continue;
            // Board 0 records are visible from every board; other boards see only their own
            // records. B marks may name only board 0 records.
            if (r->BoardNum != board && r->BoardNum != 0) continue;
            if (kind == 'B' && r->BoardNum != 0) continue;
            if (StrCmpNoCase(r->Ref, name) == 0) found = c;
        }
        if (found < 0) return fail(Finding::MarkReferenceSettings, "PriGetRefMarkIndex PrgNG", __LINE__);
        const MarkSeqRec& c = *m_records.At(found);
        // Kind rules on the found record: a Y on board 0 may only name a board 0 F, a Y elsewhere
        // only a board 0 record, an F only a board 0 record or an N, and no kinded mark may name a
        // Y. Kind '\0', used by GetRefMarkIndex, passes every rule tied to a kind.
        if (kind == 'Y' && board == 0 && !(Kind(c) == 'F' && c.BoardNum == 0))
            return fail(Finding::MarkRefToBoard0, "PriGetRefMarkIndex GSOLRefNG", __LINE__);
        if (kind == 'Y' && board != 0 && c.BoardNum != 0)
            return fail(Finding::MarkRefNotOnBoard0, "PriGetRefMarkIndex RefGFNG", __LINE__);
        if (kind == 'F' && c.BoardNum != 0 && Kind(c) != 'N')
            return fail(Finding::MarkRefNotOnBoard0, "PriGetRefMarkIndex RefGFNG", __LINE__);
        if (kind != '\0' && Kind(c) == 'Y') return fail(Finding::MarkRefNotOnBoard0, "PriGetRefMarkIndex RefGFNG", __LINE__);
        out[k] = static_cast<int16_t>(found);
    }
    return 1;
}

int CUnitCoreMarkSeq::SetRefMarkIndex(int16_t, ErrRec* rec)
{
    // With no records there is nothing to resolve, and this counts as success.
    if (m_markSeqCnt == 0) {
        ChkTrace("SetRefMarkIndex NoMrk");
        return 1;
    }
    // A nonzero count with no record storage is reported as null data.
    if (!m_records.Data()) {
        SetError("SetRefMarkIndex", __LINE__, Finding::MarkNullData, UNITERR_NULL_DATA, rec);
        return 0;
    }
    // Record 0 refers to nothing before it and is not resolved.
    for (int i = 1; i < m_markSeqCnt; ++i) {
        MarkSeqRec& r = *m_records.At(i);
        const char* names[4];
        RefNames(r, names);
        // Each record searches only the records before it and fills its own RefMarkIndex. A
        // failure is reported with the board number and Ref unless the record has DupFlag 1;
        // either way the loop goes on and the call returns 1, so failures show only as findings.
        if (PriGetRefMarkIndex(names, i - 1, r.BoardNum, Kind(r), r.RefMarkIndex, rec) || r.DupFlag == 1) continue;
        char board[16];
        std::snprintf(board, sizeof board, "%d", r.BoardNum);
        const char* args[] = {board, r.Ref};
        ReportError(2, args, rec);
    }
    return 1;
}

int CUnitCoreMarkSeq::GetRefMarkIndex(const char* main, const char* sub, const char* sub1, const char* sub2,
                                      int16_t board, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec)
{
    // All four outputs are required; a null one is reported and nothing is resolved.
    if (!a || !b || !c || !d) {
        ReportNullError(Finding::MarkNullData, m_className, "GetRefMarkIndex", __LINE__);
        return 0;
    }
    const char* names[] = {main, sub, sub1, sub2};
    int16_t out[4];
    // Searches the whole table from the last record, and kind '\0' leaves only the board and name
    // rules in force.
    const int ok = PriGetRefMarkIndex(names, m_markSeqCnt - 1, board, '\0', out, rec);
    *a = out[0], *b = out[1], *c = out[2], *d = out[3];
    if (!ok) ChkTrace("GetRefMarkIndex Err");
    return ok;
}

// ---- Reference lists --------------------------------------------------------------------------

int CUnitCoreMarkSeq::PriWalkRefList(const char* text, const std::function<void(int32_t)>& entry, ErrRec* rec)
{
    // Splits text at tabs and hands each field, as an integer, to entry. For "12\t7" entry gets 12
    // then 7; a trailing tab ends the walk because the remaining text is empty. Null text is
    // treated as empty.
    const char* p = text ? text : "";
    while (*p) {
        const char* tab = std::strchr(p, '\t');
        const size_t len = tab ? static_cast<size_t>(tab - p) : std::strlen(p);
        char value[12] = {};
        // Fields longer than 10 characters are reported as FidMarkSequenceId and end the walk with
        // 0; entries already delivered stand. Ten characters plus the terminator fit in value.
        if (len > 10) {
            ErrSet(rec, Finding::FidMarkSequenceId, 0);
            ReportError(0, nullptr, rec);
            return 0;
        }
        std::memcpy(value, p, len);
        const int32_t v = ItemTextToInt(value);
        // A negative value is refused only when a tab follows it; the last field is passed on even
        // if negative.
        if (tab && v < 0) {
            ErrSet(rec, Finding::FidMarkSequenceId, 0);
            ReportError(0, nullptr, rec);
            return 0;
        }
        entry(v);
        if (!tab) break;
        p = tab + 1;
    }
    return 1;
}

int CUnitCoreMarkSeq::PriSetRefList(const char* text, int16_t* boards, int* count, ErrRec* rec)
{
    *count = 0;
    // Turns a tab list of sequence ids into the board numbers of the records with those ids. Ids
    // that PriSrchSeqIDIdx does not find are skipped and not counted. The call returns 1 in every
    // case; an overlong field is reported by the walk itself.
    PriWalkRefList(text, [&](int32_t id) {
        int16_t index = -1;
        // The board list holds kBoards entries; further entries are passed over.
        if (*count >= kBoards || !PriSrchSeqIDIdx(id, &index)) return;
        boards[(*count)++] = m_records.At(index)->BoardNum;
    }, rec);
    // A 0 ends the list only when there is room, so a full list of kBoards entries has no end
    // marker and must be read by count.
    if (*count < kBoards) boards[*count] = 0;
    return 1;
}

int CUnitCoreMarkSeq::PriGetLabelPlaceSeqID(int index, const char* text, ErrRec* rec)
{
    // An index with no record leaves everything unchanged and returns 1.
    MarkSeqRec* r = m_records.At(index);
    if (!r) return 1;
    int n = 0;
    int32_t first = -1;
    const int whole = PriWalkRefList(text, [&](int32_t id) {
        // The first id becomes LabelPlaceSeqId; with empty text it keeps its prior value. Later
        // ids are only counted.
        if (n++ == 0) {
            first = id;
            r->LabelPlaceSeqId = id;
        }
    }, rec);
    ChkTraceF("PriGetLabelPlaceSeqID %ld %ld", static_cast<long>(first), static_cast<long>(r->LabelPlaceSeqId));
    // More than one id, for example "5\t9" giving n 2, is reported as MarkPanelIdTwice with board,
    // Ref and the count; a walk stopped by an overlong field reports nothing more here.
    if (whole && n > 1) {
        char board[16], count[16];
        std::snprintf(board, sizeof board, "%d", r->BoardNum);
        std::snprintf(count, sizeof count, "%d", n);
        ErrSet(rec, Finding::MarkPanelIdTwice, 0);
        const char* args[] = {board, r->Ref, count};
        ReportError(3, args, rec);
    }
    return 1;
}

// ---- Use flags --------------------------------------------------------------------------------

int CUnitCoreMarkSeq::PriSetKindUseFlag(char kind, ErrRec* rec)
{
    // Only the trace text depends on the kind in this table; E has no trace since E marks never
    // query the board data.
    static const struct {
        char kind;
        const char* failTrace;
    } kRules[] = {{'B', "PriSetBSMarkUseFlag PrgNG1"},
                  {'L', "PriSetLMarkUseFlag PrgNG1"},
                  {'E', nullptr},
                  {'H', "PriSetHMarkUseFlag PrgNG1"}};
    const char* failTrace = nullptr;
    for (const auto& rule : kRules)
        if (rule.kind == kind) failTrace = rule.failTrace;
    for (int i = 0; i < m_markLineCnt; ++i) {
        MarkSeqRec& r = *m_records.At(i);
        if (Kind(r) != kind) continue;
        // E marks and marks on board 0 are always used, with no board query.
        if (kind == 'E' || r.BoardNum == 0) {
            r.UseFlag = 1;
            continue;
        }
        int skipped = 0;
        int16_t place = 0, glue = 0;
        // A missing board object or a failed skip query, and for H a failed place or glue count
        // query, ends the call with 0; flags set on earlier records stay set.
        if (!m_board || !m_board->GetProgBoardSkip(r.BoardNum, &skipped, rec) ||
            (kind == 'H' && (!m_board->GetProgPlaceSeqCount(r.BoardNum, &place, rec) ||
                             !m_board->GetProgGlueSeqCount(r.BoardNum, &glue, rec)))) {
            if (failTrace) ChkTrace(failTrace);
            return 0;
        }
        // A skipped board leaves the flag as it was.
        if (skipped) continue;
        // B and L marks on a board that is not skipped become used; an H mark only when its board
        // has at least one place or glue sequence.
        if (kind != 'H' || place > 0 || glue > 0) r.UseFlag = 1;
    }
    return 1;
}

// Each wrapper runs the shared rule for one kind.
int CUnitCoreMarkSeq::PriSetBSMarkUseFlag(ErrRec* rec) { return PriSetKindUseFlag('B', rec); }
int CUnitCoreMarkSeq::PriSetLMarkUseFlag(ErrRec* rec) { return PriSetKindUseFlag('L', rec); }
int CUnitCoreMarkSeq::PriSetEMarkUseFlag(ErrRec* rec) { return PriSetKindUseFlag('E', rec); }
int CUnitCoreMarkSeq::PriSetHMarkUseFlag(ErrRec* rec) { return PriSetKindUseFlag('H', rec); }

int CUnitCoreMarkSeq::IsAllUseFlagSet() const
{
    // Records that At does not return are passed over, and with no lines the answer is 1.
    for (int i = 0; i < m_markLineCnt; ++i)
        if (m_records.At(i) && m_records.At(i)->UseFlag == 0) return 0;
    return 1;
}

int CUnitCoreMarkSeq::PriUseByNames(const char names[4][32], int16_t board, int candidates, bool byMark,
                                    int* allUsed)
{
    // For each non-empty name, flags the first matching unused record among the first candidates
    // records: same board or board 0, Ref equal ignoring case, kind F or N with nonzero
    // InsertOrder by mark, or F, N or Y by place. A place use also sets DirectUse. One record at
    // most is flagged per name; a name with no match changes nothing. Returns 1 in all cases.
    for (int k = 0; k < 4; ++k) {
        if (!names[k][0]) continue;
        for (int i = 0; i < candidates; ++i) {
            MarkSeqRec& r = *m_records.At(i);
            if (r.UseFlag || (r.BoardNum != board && r.BoardNum != 0)) continue;
            if (!IsKind(r, byMark ? "FN" : "FNY") || (byMark && r.InsertOrder == 0)) continue;
            if (StrCmpNoCase(r.Ref, names[k]) != 0) continue;
            r.UseFlag = 1;
            if (!byMark) r.DirectUse = 1;
            break;
        }
        // Once every line is used the remaining names are not needed, so the call stops and sets
        // *allUsed, which ends the caller's passes.
        if (IsAllUseFlagSet()) {
            ChkTrace(byMark ? "PriSetUseFlgByMrk DONE" : "PriSetUseFlgByPlc DONE");
            if (allUsed) *allUsed = 1;
            return 1;
        }
    }
    return 1;
}

int CUnitCoreMarkSeq::PriSetUseFlgByPlc(const char names[4][32], int16_t board, int* allUsed)
{
    return PriUseByNames(names, board, m_markLineCnt, false, allUsed);
}

int CUnitCoreMarkSeq::PriSetUseFlgByMrk(const char names[4][32], int16_t board, int n, int* allUsed)
{
    // n is the index of the source mark, so only records before it can be flagged; it is capped at
    // the line count.
    return PriUseByNames(names, board, n < m_markLineCnt ? n : m_markLineCnt, true, allUsed);
}

int CUnitCoreMarkSeq::PriGetRefMrkBrdNum(int32_t data, int32_t section, char names[4][32], int16_t* board,
                                         ErrRec* rec)
{
    static const ItemTableEntry kItems[] = {
        {1, "GSQBN"}, {2, "GSQMMSTR"}, {3, "GSQSMSTR"}, {4, "GSQSM1STR"}, {5, "GSQSM2STR"}};
    // Reads the board number (item 1) and the four names (items 2 to 5, into names[0] to names[3])
    // of one place-order entry.
    ItemReadOptions o;
    o.readerName = "PriGetRefMrkBrdNum";
    o.bufferSize = 32;
    o.accessKind = JOBIF_ACCESS_PLACE_ORDER;
    ItemTableReader reader(*this, data, section, o);
    // Cleared first so that items the table does not give leave empty names and board 0.
    for (int k = 0; k < 4; ++k) names[k][0] = '\0';
    *board = 0;
    const int answer = reader.ReadTable(kItems, rec, [&](const ItemTableEntry& e, const char* v, int, ErrRec*) {
        if (e.id == 1)
            *board = static_cast<int16_t>(ItemTextToInt(v));
        else
            CopyItemText(names[e.id - 2], 32, v);
        return 1;
    });
    // Any answer other than 1 from ReadTable becomes 0.
    return answer == 1 ? 1 : 0;
}

int CUnitCoreMarkSeq::SetLFUseFlagByMark()
{
    // PriSortByOrder runs first because each source may only flag records with a lower index, so
    // the result depends on record order.
    PriSortByOrder();
    int all = 0;
    // Record 0 passes nothing on: it is neither used by this pass nor a source.
    const auto pass = [&](int i, const char* kinds) {
        MarkSeqRec& r = *m_records.At(i);
        // A source must be used, on a board other than 0 and of a listed kind; its four names are
        // copied into the [4][32] shape the callee takes.
        if (!r.UseFlag || r.BoardNum == 0 || !IsKind(r, kinds)) return;
        char copy[4][32];
        CopyItemText(copy[0], 32, r.MainMark);
        CopyItemText(copy[1], 32, r.SubMark);
        CopyItemText(copy[2], 32, r.SubMark1);
        CopyItemText(copy[3], 32, r.SubMark2);
        PriSetUseFlgByMrk(copy, r.BoardNum, i, &all);
    };
    // The forward pass lets used H, L and N marks flag the F and N marks they name. The backward
    // pass runs over N marks alone, so an N flagged by a later N in that pass hands its use on to
    // still earlier marks. Both passes stop once all lines are used.
    for (int i = 1; i < m_markLineCnt && !all; ++i) pass(i, "HLN");
    for (int i = m_markLineCnt - 1; i >= 2 && !all; --i) pass(i, "N");
    return 1;
}

int CUnitCoreMarkSeq::PriSetOnlyJudgeGFMark()
{
    // Every still-unused F mark with nonzero Decide becomes used for judging only, with JudgeOnly
    // 1; this covers all m_markSeqCnt records.
    for (int i = 0; i < m_markSeqCnt; ++i) {
        MarkSeqRec& r = *m_records.At(i);
        if (r.UseFlag || Kind(r) != 'F' || r.Decide == 0) continue;
        r.UseFlag = 1;
        r.JudgeOnly = 1;
        ChkTraceF("Only Judge GFMark. %ld", static_cast<long>(i));
    }
    return 1;
}

// ---- Packing ---------------------------------------------------------------------------------

int CUnitCoreMarkSeq::PriPackWalk(bool (*dropped)(const MarkSeqRec&), bool countDuplicates)
{
    // Moves kept records to the front in place and lowers m_markSeqCnt once per dropped one; order
    // is not kept. A dropped record at j is swapped with the last kept record, and dropped records
    // met at the end are cut off first. For [K0, D1, K2, D3]: D1 drops (count 3), D3 drops (count
    // 2), K2 swaps into slot 1, giving [K0, K2, D1, D3] with count 2.
    int j = 0;
    auto drop = [&](int k) {
        --m_markSeqCnt;
        // With countDuplicates, each dropped record with DupFlag 1 lowers m_dupMarkLeft, never
        // below 0.
        if (countDuplicates && m_records.At(k)->DupFlag == 1 && m_dupMarkLeft > 0) --m_dupMarkLeft;
    };
    while (j < m_markSeqCnt) {
        if (!dropped(*m_records.At(j))) {
            ++j;
            continue;
        }
        drop(j);
        // After the decrement m_markSeqCnt is the index of the last record not yet placed, so k
        // starts there; when k reaches j, every record after j was dropped and the outer loop
        // ends.
        for (int k = m_markSeqCnt; k > j; k = m_markSeqCnt) {
            if (!dropped(*m_records.At(k))) {
                const MarkSeqRec t = *m_records.At(j);
                *m_records.At(j) = *m_records.At(k);
                *m_records.At(k) = t;
                ++j;
                break;
            }
            drop(k);
        }
    }
    return 1;
}

int CUnitCoreMarkSeq::PriPackUsedMarks()
{
    // Unused records are dropped, with the duplicate count kept up to date.
    return PriPackWalk([](const MarkSeqRec& r) { return r.UseFlag == 0; }, true);
}

int CUnitCoreMarkSeq::PriDropSkippedBSMarks()
{
    // Skipped B marks are dropped; m_dupMarkLeft is left alone.
    return PriPackWalk([](const MarkSeqRec& r) { return Kind(r) == 'B' && r.Skip != 0; }, false);
}

// ---- Item checks of one record ---------------------------------------------------------------

namespace {

// What an item check looks at.
enum class ItemRule : uint8_t { Board, Ref, Type, PosX, PosY, Skip, RefName, MarkName, Class };

// One row of the item checks: the report name and finding code, the kinds it applies to, the rule
// and, for referred names, the slot.
struct MarkItemCheck {
    const char* name;
    Finding::Code code;
    const char* kinds;  // null: every kind
    // Null excludes no kind; a listed kind skips the check.
    const char* notKinds;
    ItemRule rule;
    int which;  // the referred name (0 main .. 3 sub 2)
};

// Rows run in this order for each record, and every failing row is reported.
constexpr MarkItemCheck kItemChecks[] = {
    {"PriChkBoardNum", Finding::FidMarkBoard, nullptr, nullptr, ItemRule::Board, 0},
    {"PriChkRef", Finding::FidMarkBoardRef, nullptr, nullptr, ItemRule::Ref, 0},
    {"PriChkType", Finding::FidMarkType, nullptr, nullptr, ItemRule::Type, 0},
    {"PriChkMarkPosX", Finding::FidMarkPosX, nullptr, nullptr, ItemRule::PosX, 0},
    {"PriChkMarkPosY", Finding::FidMarkPosY, nullptr, nullptr, ItemRule::PosY, 0},
    {"PriChkSeqSkip", Finding::FidMarkSkip, nullptr, nullptr, ItemRule::Skip, 0},
    {"PriChkMainMark", Finding::FidMarkMainMark, nullptr, "E", ItemRule::RefName, 0},
    {"PriChkSubMark", Finding::FidMarkSubMark, nullptr, "E", ItemRule::RefName, 1},
    {"PriChkSubMark1", Finding::FidMarkSubMark1, nullptr, "E", ItemRule::RefName, 2},
    {"PriChkSubMark2", Finding::FidMarkSubMark2, nullptr, "E", ItemRule::RefName, 3},
    {"PriChkMarkName", Finding::FidMarkName, nullptr, "EH", ItemRule::MarkName, 0},
    {"PriChkClass", Finding::FidMarkLevel, "BFHY", nullptr, ItemRule::Class, 0},
};

// The accepted Type values; nullptr ends the list.
constexpr const char* kKindList[] = {"F", "B", "L", "M", "E", "H", "N", "Y", nullptr};

}  // namespace

int CUnitCoreMarkSeq::PriChkMarkItems(MarkSeqRec& r, const char* board, ErrRec* rec)
{
    // Index used as SubErrCode when a required item is missing.
    const int index = PriRecordIndex(r);
    const char* names[4];
    RefNames(r, names);
    for (const MarkItemCheck& c : kItemChecks) {
        // Rows whose kind filters exclude the record are skipped: E marks skip the referred names,
        // E and H marks skip the mark name, and only B, F, H and Y marks have their Class checked.
        if (c.kinds && !IsKind(r, c.kinds)) continue;
        if (c.notKinds && IsKind(r, c.notKinds)) continue;
        int result = RANGE_OK;
        bool missing = false, refused = false;
        char value[32] = {};
        const char* shown = value;
        switch (c.rule) {
        case ItemRule::Board:
            CheckRangeShort(r.BoardNum, 0, 7500, 0, &result);
            break;
        case ItemRule::Ref:
            missing = !r.Ref[0];
            CheckStrLen(r.Ref, 1, 29, &result);
            shown = r.Ref;
            break;
        case ItemRule::Type:
            missing = !r.Type[0];
            CheckInStrList(r.Type, kKindList, &result);
            shown = r.Type;
            break;
        case ItemRule::PosX:
        case ItemRule::PosY: {
            const double v = c.rule == ItemRule::PosX ? r.PosX : r.PosY;
            // For PosX 2500.0 the range check fails and "2500.00" is shown in the report.
            CheckRangeDouble(v, -2000.0, 2000.0, 0, &result);
            std::snprintf(value, sizeof value, "%.2f", v);
            break;
        }
        case ItemRule::Skip:
            CheckRangeInt(r.Skip, 0, 1, 0, &result);
            std::snprintf(value, sizeof value, "%ld", static_cast<long>(r.Skip));
            break;
        case ItemRule::RefName:
            shown = names[c.which];
            // An empty referred name is not checked at all; continue here leaves the switch and
            // moves on to the next row.
            if (!*shown) continue;
            // A name equal, ignoring case, to an earlier slot is refused, such as SubMark1
            // repeating MainMark; it is reported as a range error.
            for (int k = 0; k < c.which; ++k) refused = refused || StrCmpNoCase(shown, names[k]) == 0;
            CheckStrLen(shown, 0, 29, &result);
            break;
        case ItemRule::MarkName:
            missing = !r.MarkName[0];
            CheckStrLen(r.MarkName, 1, 30, &result);
            shown = r.MarkName;
            break;
        case ItemRule::Class:
            CheckRangeShort(r.Class, 1, 4, 0, &result);
            std::snprintf(value, sizeof value, "%d", r.Class);
            break;
        }
        // A row passes only when the item is present, not refused and in range.
        if (!missing && !refused && result == RANGE_OK) continue;
        const char* args[3] = {board, r.Ref, shown};
        int16_t count = 3;
        const char* const* list = args;
        // Board findings carry only the board, Ref findings board and Ref, mark name findings only
        // the name; the others carry board, Ref and value.
        if (c.rule == ItemRule::Board) count = 1;
        if (c.rule == ItemRule::Ref) count = 2;
        if (c.rule == ItemRule::MarkName) list = &args[2], count = 1;
        // A missing item is reported as not existing, with the record index in SubErrCode;
        // anything else as a range error. The loop goes on and the call returns 1.
        if (missing) {
            if (rec) rec->SubErrCode = static_cast<uint32_t>(index);
            ReportNotExistData(c.name, __LINE__, c.code, count, list, rec);
        } else {
            ReportRangeError(c.name, __LINE__, c.code, count, list, rec);
        }
    }
    return 1;
}

// ---- Checks of the marks as a set -----------------------------------------------------------

int CUnitCoreMarkSeq::PriBSMarkSkipCheck(ErrRec* rec)
{
    ChkTrace("PriBSMarkSkipCheck PrgSt");
    // Each B mark line with Skip set gets its own MarkSkipOnBsMarks finding naming board and Ref;
    // the call always returns 1.
    for (int i = 0; i < m_markLineCnt; ++i) {
        const MarkSeqRec& r = *m_records.At(i);
        if (Kind(r) != 'B' || r.Skip == 0) continue;
        char board[16];
        std::snprintf(board, sizeof board, "%d", r.BoardNum);
        ErrSet(rec, Finding::MarkSkipOnBsMarks, 0);
        const char* args[] = {board, r.Ref};
        ReportError(2, args, rec);
    }
    ChkTrace("PriBSMarkSkipCheck PrgOK");
    return 1;
}

int CUnitCoreMarkSeq::AllFMarksReferToSameGF(ErrRec* rec)
{
    // With one line or none there is nothing to compare.
    if (m_markLineCnt <= 1) {
        ChkTrace("AllFMarksReferToSameGF OK0");
        return 1;
    }
    // Shift production skips the check.
    if (m_module && m_module->IsShiftProduction()) return 1;
    PriSortByOrder();
    const MarkSeqRec* first = nullptr;
    // Duplicate records after the mark lines are compared too.
    const int n = m_markLineCnt + m_dupMarkCnt;
    for (int i = 0; i < n; ++i) {
        const MarkSeqRec* r = m_records.At(i);
        // Only used F and Y marks with a main name and nonzero InsertOrder are compared.
        if (!r || !r->UseFlag || !IsKind(*r, "FY") || !r->MainMark[0] || r->InsertOrder == 0) continue;
        int skipped = 0;
        if (r->BoardNum != 0) {
            // A local ErrRec keeps the skip query from writing into rec; a missing board object or
            // failed query ends the call with 0, its only failing return.
            ErrRec e;
            if (!m_board || !m_board->GetProgBoardSkip(r->BoardNum, &skipped, &e)) {
                ChkTrace("AllFMarksReferToSameGF PrgNG1");
                return 0;
            }
        }
        // Marks on skipped boards are left out; board 0 is never queried.
        if (skipped) continue;
        // The first compared mark is the reference; each later one whose four names differ from
        // it, ignoring case, adds one FidMarkBoard0Area finding.
        if (!first) {
            first = r;
            continue;
        }
        const char* a[4];
        const char* b[4];
        RefNames(*first, a);
        RefNames(*r, b);
        bool same = true;
        for (int k = 0; k < 4; ++k) same = same && StrCmpNoCase(a[k], b[k]) == 0;
        if (same) continue;
        ChkTrace("!!!!! Refer GF Error");
        ErrSet(rec, Finding::FidMarkBoard0Area, 0);
        const char* args[] = {"NONE"};
        ReportError(1, args, rec);
    }
    ChkTrace("AllFMarksReferToSameGF OK1");
    return 1;
}

int CUnitCoreMarkSeq::PriChkDuplicationMark(ErrRec* rec)
{
    // PriSortByBrdNum runs first because repeats are found only between adjacent marks of the same
    // kind in record order.
    PriSortByBrdNum();
    // Last board seen for B and for L marks; -1 matches no board, so the first mark of each kind
    // never counts as a repeat.
    int bBoard = -1, lBoard = -1;
    for (int i = m_markLineCnt + m_dupMarkCnt - 1; i >= 0; --i) {
        const MarkSeqRec* r = m_records.At(i);
        if (!r || !r->UseFlag) continue;
        const char kind = Kind(*r);
        if (kind != 'B' && kind != 'L') continue;
        int& previous = kind == 'B' ? bBoard : lBoard;
        // Several B marks on board 0 are allowed, while L marks count as repeats on any board. For
        // L marks on boards 3, 3, 3 this reports twice, once for each repeat.
        const bool twice = previous == r->BoardNum && (kind == 'L' || r->BoardNum != 0);
        previous = r->BoardNum;
        if (!twice) continue;
        ChkTrace(kind == 'B' ? "Many skip for a boad" : "Many Lmark for a boad");
        ChkTrace("PriChkDuplicationMark PrgNG0");
        char board[16];
        std::snprintf(board, sizeof board, "%d", r->BoardNum);
        ErrSet(rec, kind == 'B' ? Finding::FidMarkTooManyBs : Finding::FidMarkTooManyPanelId, 0);
        const char* args[] = {board};
        ReportError(1, args, rec);
    }
    return 1;
}
