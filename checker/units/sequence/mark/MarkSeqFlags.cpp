// The use-flag passes of the marks: from the sequences, from the paired
// module, from the used marks; then copies for duplicated boards, packing,
// limits, item checks and name counting.
#include <cassert>
#include <cstdio>
#include <cstring>
#include <functional>

#include "EngineServices.h"
#include "CDuplicateSeqInfo.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreGlueSeq.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "Findings.h"

namespace {

// Marks are flagged as used by the sequences that name them. The place, glue, inspection,
// solder-inspection and pair passes each sort the records by board number, then hand four name
// slots and a board number to PriSetUseFlgByPlc, stopping once it reports that every mark is set.
// SetUseFlagByMark then lets the used marks flag the marks they name, copies fiducials for
// duplicated boards, packs and limits the set, checks items, sorts by use order and counts names.
// The passes share m_records, m_markLineCnt (record lines), m_markSeqCnt (used marks) and the
// duplicate counters. IsKind is true only when Type is exactly the one given letter.
bool IsKind(const MarkSeqRec& r, char letter) { return r.Type[0] == letter && r.Type[1] == '\0'; }

}  // namespace

int CUnitCoreMarkSeq::CountLMarkNum(ErrRec* rec)
{
    // On failure the counters are left untouched; on success all counts are zeroed, so any later
    // pass that tests m_markLineCnt returns 1 at once.
    if (!PriCountLMarkName(rec)) {
        ChkTrace("CountLMarkNum");
        return 0;
    }
    m_lNameCnt = 0;
    m_lBoardMarks = m_lPanelMarks = 0;
    m_markSeqCnt = m_markLineCnt = 0;
    return 1;
}

// passType 3 skips the B/S mark flags, and H marks are flagged only for passType 0 or 1; with no
// record lines this returns 1 having changed nothing.
int CUnitCoreMarkSeq::SetUseFlagByPlace(int passType, ErrRec* rec)
{
    if (m_markLineCnt == 0) {
        ChkTrace("SetUseFlagByPlace No Mark Seq");
        return 1;
    }
    PriSortByBrdNum();
    if (passType != 3 && !PriSetBSMarkUseFlag(rec)) return 0;
    if (!PriSetLMarkUseFlag(rec) || !PriSetEMarkUseFlag(rec)) return 0;
    if ((passType == 0 || passType == 1) && !PriSetHMarkUseFlag(rec)) return 0;
    int16_t total = 0;
    // Without a place unit the total stays 0, so the loop never dereferences m_place.
    if (m_place && !m_place->GetProgTotalPlaceSeq(&total, rec)) return 0;
    // Each place sequence yields up to four mark names and a board number; the loop ends early
    // once PriSetUseFlgByPlc reports every mark flagged.
    for (int i = 0; i < total; ++i) {
        char names[4][32] = {};
        int16_t board = 0;
        if (!m_place->GetProgRefMarkBoardNum(i, names[0], names[1], names[2], names[3], &board, rec)) return 0;
        int all = 0;
        PriSetUseFlgByPlc(names, board, &all);
        if (all) {
            ChkTrace("SetUseFlagByPlace DONE");
            break;
        }
    }
    return 1;
}

// The names of every sequence of a unit flag the marks they name; the
// inspection units name panel-level marks only (board 0).
template <class Unit>
static int FlagMarksNamedBy(Unit* unit, const std::function<int(const char (*)[32], int16_t, int*)>& flag,
                            ErrRec* rec)
{
    // A missing unit is a failure (0), unlike the callers' empty-mark case, which returns 1.
    if (!unit) return 0;
    int16_t total = 0;
    // The count getter is chosen at compile time by which method the unit type has; only glue
    // units supply a board number, so the other kinds keep board at 0.
    if constexpr (requires { unit->GetProgTotalGlueSeq(&total); }) {
        if (!unit->GetProgTotalGlueSeq(&total)) return 0;
    } else if constexpr (requires { unit->GetProgTotalInspectionSeq(&total); }) {
        if (!unit->GetProgTotalInspectionSeq(&total)) return 0;
    } else {
        if (!unit->GetProgTotalSolderInspectionSeq(&total)) return 0;
    }
    for (int i = 0; i < total; ++i) {
        char names[4][32] = {};
        int16_t board = 0;
        // This uses the same test as the count, so glue units read names through
        // GetProgRefMarkBoardNum and the others copy the four mark fields of their record.
        if constexpr (requires { unit->GetProgTotalGlueSeq(&total); }) {
            if (!unit->GetProgRefMarkBoardNum(i, names[0], names[1], names[2], names[3], &board, rec)) return 0;
        } else {
            const auto* r = unit->Record(i);
            if (!r) return 0;
            CopyItemText(names[0], 32, r->MainMark);
            CopyItemText(names[1], 32, r->SubMark);
            CopyItemText(names[2], 32, r->SubMark1);
            CopyItemText(names[3], 32, r->SubMark2);
        }
        int all = 0;
        // The flag callback's return value is not checked; only the all-set output ends the loop.
        flag(names, board, &all);
        if (all) break;
    }
    return 1;
}

int CUnitCoreMarkSeq::SetUseFlagByGlue(ErrRec* rec)
{
    if (m_markLineCnt == 0) return 1;
    PriSortByBrdNum();
    return FlagMarksNamedBy(CUnitCoreGlueSeq::GetInstance(m_eOwnJobArea),
                            [&](const char (*n)[32], int16_t b, int* all) { return PriSetUseFlgByPlc(n, b, all); }, rec);
}

int CUnitCoreMarkSeq::SetUseFlagByInspection(ErrRec* rec)
{
    if (m_markLineCnt == 0) return 1;
    PriSortByBrdNum();
    return FlagMarksNamedBy(CUnitCoreInspectionSeq::GetInstance(m_eOwnJobArea),
                            [&](const char (*n)[32], int16_t b, int* all) { return PriSetUseFlgByPlc(n, b, all); }, rec);
}

int CUnitCoreMarkSeq::SetUseFlagBySldIsp(ErrRec* rec)
{
    if (m_markLineCnt == 0) return 1;
    PriSortByBrdNum();
    return FlagMarksNamedBy(CUnitCoreSolderInspectionSeq::GetInstance(m_eOwnJobArea),
                            [&](const char (*n)[32], int16_t b, int* all) { return PriSetUseFlgByPlc(n, b, all); }, rec);
}

int CUnitCoreMarkSeq::PriSetFlagByPair(int32_t data, int32_t section, ErrRec* rec)
{
    ErrRec first;
    // If there is no first record, the move error is copied into rec and handed to
    // HandleMoveRecordNoData.
    if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, &first, JOBIF_ACCESS_REF_LIST)) {
        ChkTrace("PairModule has no Place Seqs.");
        *rec = first;
        return HandleMoveRecordNoData(0, "PriSetFlagByPair", __LINE__, Finding::NoCode, 0, nullptr, rec);
    }
    int lines = 0;
    // Each pass reads one record's names and board, flags them, then moves to the next record; for
    // example, with three records the third move fails with JOBIF_ST_NO_NEXT and the trace reads
    // "Pair PlaceSeqNum=3".
    for (;;) {
        char names[4][32] = {};
        int16_t board = 0;
        if (!PriGetRefMrkBrdNum(data, section, names, &board, rec)) return 0;
        ++lines;
        int all = 0;
        PriSetUseFlgByPlc(names, board, &all);
        if (all) {
            ChkTrace("PriSetFlagByPair AllSet");
            return 1;
        }
        ErrRec next;
        if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_NEXT, 1, &next, JOBIF_ACCESS_REF_LIST)) {
            // Only the low byte of ErrCode is compared; the end-of-list status clears rec and
            // counts as success, and any other move failure goes to HandleMoveRecordError.
            if ((next.ErrCode & 0xFF) == JOBIF_ST_NO_NEXT) {
                char line[48];
                std::snprintf(line, sizeof line, "Pair PlaceSeqNum=%d", lines);
                ChkTrace(line);
                ErrClear(rec);
                return 1;
            }
            *rec = next;
            return HandleMoveRecordError("PriSetFlagByPair", __LINE__, rec);
        }
        // A cancel is checked between records and returns 0.
        if (EngineIsCancel() == 1) return 0;
    }
}

int CUnitCoreMarkSeq::SetUseFlagByPair(int32_t data, ErrRec* rec)
{
    // A zero data handle or no record lines means there is nothing to flag.
    if (m_markLineCnt == 0 || !data) return 1;
    PriSortByBrdNum();
    const SectionRead s{.path = "PLACEMENT", .accessKind = JOBIF_ACCESS_PLACE_ORDER, .step = "SetUseFlagByPair"};
    return ItemTableReader::ReadSection(*this, data, s, rec,
                                        [&](int32_t section, ErrRec* e) { return PriSetFlagByPair(data, section, e); });
}

int CUnitCoreMarkSeq::PriMakeDupFMarkSeq(ErrRec*)
{
    // Copies are made only when duplicate mode is on, duplicate slots exist, a board unit is
    // present and at least two boards are not skipped.
    if (!m_module || m_module->GetDupSeqMode() == 0 || m_dupMarkCnt == 0 || !m_board) return 1;
    int16_t notSkipped = 0;
    m_board->GetProgNotSkipBoardCnt(&notSkipped);
    if (notSkipped < 2) return 1;
    const int lines = m_markLineCnt;
    const int end = lines + m_dupMarkCnt;
    // Only used F marks on board 1 are copied; the source range stops at the original lines, so
    // copies are never copied again.
    for (int i = 0; i < lines; ++i) {
        MarkSeqRec* source = m_records.At(i);
        if (!source || !source->UseFlag || !IsKind(*source, 'F') || source->BoardNum != 1) continue;
        int16_t previous = 1;
        // The walk starts at board 1 and follows GetNextBoardNum; for unskipped boards 1, 2 and 3
        // it copies to boards 2 and 3, then ends when 3 has no next board (b stays -1).
        for (int n = 0; n < notSkipped; ++n) {
            int16_t b = -1;
            m_board->GetNextBoardNum(previous, &b);
            if (b == -1) break;
            // Each copy goes into the first slot with an empty Type in the range [lines, lines +
            // m_dupMarkCnt).
            for (int t = lines; t < end; ++t) {
                MarkSeqRec* target = m_records.At(t);
                if (target && target->Type[0] == '\0') {
                    PriCopyDupMarkSeq(b, *source, *target);
                    previous = b;
                    break;
                }
            }
        }
    }
    // Set whenever the copy walk runs, even if nothing was copied; the early returns leave it
    // unset.
    m_dupMarksBuilt = 1;
    return 1;
}

int CUnitCoreMarkSeq::PriChkUsedMarkItems(ErrRec* rec)
{
    // Duplicate slots are included, but records with DupFlag 1 are skipped, and the board number
    // is passed as decimal text, for example 12 becomes "12".
    const int n = m_markLineCnt + m_dupMarkCnt;
    for (int i = 0; i < n; ++i) {
        MarkSeqRec* r = m_records.At(i);
        if (!r || !r->UseFlag || r->DupFlag == 1) continue;
        char board[16];
        std::snprintf(board, sizeof board, "%d", r->BoardNum);
        if (!PriChkMarkItems(*r, board, rec)) return 0;
    }
    return 1;
}

int CUnitCoreMarkSeq::PriCountMarkName(int passType, ErrRec* rec)
{
    // The order is F, B/S (not in pass 3), L, E, then H and OP only for passTypes other than 2 and
    // 3; the first failure traces its PrgNG number and returns 0.
    if (m_markSeqCnt == 0) {
        ChkTrace("PriCountMarkName NoMarkSeq");
        return 1;
    }
    if (!PriCountFMarkName(rec)) return ChkTrace("PriCountMarkName PrgNG1"), 0;
    if (passType != 3 && !PriCountBSMarkName(rec)) return ChkTrace("PriCountMarkName PrgNG2"), 0;
    if (!PriCountLMarkName(rec)) return ChkTrace("PriCountMarkName PrgNG3"), 0;
    if (!PriCountEMarkName(rec)) return ChkTrace("PriCountMarkName PrgNG4"), 0;
    if (passType != 2 && passType != 3) {
        if (!PriCountHMarkName(rec)) return ChkTrace("PriCountMarkName PrgNG5"), 0;
        if (!PriCountOPMarkName(rec)) return ChkTrace("PriCountMarkName PrgNG6"), 0;
    }
    return 1;
}

int CUnitCoreMarkSeq::SetUseFlagByMark(int passType, ErrRec* rec)
{
    PriSortByOrder();
    // The record at index 0 is never used as a source, and the loop also ends at the first missing
    // record.
    for (int i = 1; i < m_markLineCnt; ++i) {
        MarkSeqRec* r = m_records.At(i);
        if (!r) break;
        // Passes 2 and 3 force every F mark on, so fiducials are used even if no sequence named
        // them.
        if ((passType == 2 || passType == 3) && IsKind(*r, 'F')) {
            r->UseFlag = 1;
            char line[64];
            std::snprintf(line, sizeof line, "FirstPassLMark:ForcedUseFMark %d %d", i, r->BoardNum);
            ChkTrace(line);
            ChkTrace(r->Ref);
        }
        // F, N and Y marks, and H marks on a non-zero board, flag others only if they are used
        // themselves; B marks never do when skipped or in pass 3.
        const bool fiducial = IsKind(*r, 'F') || IsKind(*r, 'N') || IsKind(*r, 'Y');
        if (fiducial && !r->UseFlag) continue;
        if (IsKind(*r, 'B') && (r->Skip != 0 || passType == 3)) continue;
        if (IsKind(*r, 'H') && r->BoardNum != 0 && !r->UseFlag) continue;
        char names[4][32] = {};
        CopyItemText(names[0], 32, r->MainMark);
        CopyItemText(names[1], 32, r->SubMark);
        CopyItemText(names[2], 32, r->SubMark1);
        CopyItemText(names[3], 32, r->SubMark2);
        int all = 0;
        PriSetUseFlgByMrk(names, r->BoardNum, i, &all);
        if (all) break;
    }
    if (!AllFMarksReferToSameGF(rec)) return 0;
    // The duplicate copies are built before packing so that they are counted in m_markSeqCnt; the
    // return value is ignored.
    PriMakeDupFMarkSeq(rec);
    PriSetOnlyJudgeGFMark();
    if (!PriPackUsedMarks() || !PriDropSkippedBSMarks()) return 0;
    assert(CountsHold());
    char line[64];
    std::snprintf(line, sizeof line, "SetUseFlagByMark UseMarkNum:%d", m_markSeqCnt);
    ChkTrace(line);
    // If the limit were 10, with m_markSeqCnt 12 and m_dupMarkLeft 3 in duplicate mode, 9 fits and
    // processing continues after a warning. Without duplicate mode, or if the count is still over,
    // FidMarkTooMany is set and the method returns 1 without item checks, sorting or name
    // counting.
    if (m_markSeqCnt > kMaxUsedMarks) {
        ChkTrace("!!!!! MarkSeqCountOver");
        if (rec) rec->SubErrCode = 0;
        const bool dupMode = m_module && m_module->GetDupSeqMode() != 0;
        if (!dupMode || m_markSeqCnt - m_dupMarkLeft > kMaxUsedMarks) {
            ErrSet(rec, Finding::FidMarkTooMany, 0);
            ReportErrorNGNoArg("SetUseFlagByMark", rec);
            return 1;
        }
        GetErrorCode(5, rec);
        // The count is reported only when the duplicate count is not at kDupMarkMax; rec is then
        // cleared so that the later checks start clean.
        if (m_dupMarkCnt != kDupMarkMax) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", m_markSeqCnt);
            const char* args[] = {text};
            ReportError(1, args, rec);
        }
        ErrClear(rec);
    }
    if (!PriChkUsedMarkItems(rec) || !PriChkDuplicationMark(rec)) return 0;
    PriSortByUsedOrder();
    // The duplicate-sequence sort runs only when duplicate slots exist, and always after the
    // used-order sort.
    if (m_dupMarkCnt != 0) PriDuplicateSeqSort();
    if (!PriCountMarkName(passType, rec)) {
        ChkTrace("SetUseFlagByMark Err");
        return 0;
    }
    ChkTrace("SetUseFlagByMark PrgOK");
    return 1;
}
