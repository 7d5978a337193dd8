// The distinct mark names and the counts of the mark kinds, with their limits.
#include <cstdio>
#include <cstring>
#include <string>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreMarkSeq.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

namespace {

// Builds the tables of distinct mark names for each kind and counts the marks of each kind,
// checking those counts against fixed limits. A mark's kind is its one-letter Type, matched
// exactly by IsKind. Each counting pass walks the records of one kind and looks each name up
// case-insensitively in that kind's fixed-size table through LookUp. New names are copied into the
// first free slot, and the slot is written into the record's FNameIndex or ShapeInfoIndex. Limit
// breaches are set in rec and reported, yet the passes still return 1. PriCountOPMarkName adds to
// the fiducial names counted by PriCountFMarkName, so it must run after it.
bool IsKind(const MarkSeqRec& r, char letter) { return r.Type[0] == letter && r.Type[1] == '\0'; }

// One name table: its slots and the codes of a full table.
struct NameTable {
    // The rows of the table; a row whose first character is 0 is free.
    char (*names)[CUnitCoreMarkSeq::kNameSize];
    int slots;
    Finding::Code fullCode;
    bool fullFails;  // bad-mark and label tables fail when full
};

}  // namespace

// *found 1 with the slot of the name, 0 with the first free slot; no slot
// (-1) after an empty name or a full fiducial table.
static int LookUp(CUnitCoreMarkSeq& unit, const NameTable& t, const char* name, bool dup, int* found, int16_t* slot,
                  ErrRec* rec, int (CUnitCoreMarkSeq::*report)(Finding::Code, const char*, ErrRec*))
{
    *found = 0;
    *slot = -1;
    // An empty name gets no slot. It is reported unless the mark is flagged as a duplicate, and
    // the call still succeeds either way.
    if (!name[0]) {
        if (dup) return 1;
        (unit.*report)(Finding::MarkName, name, rec);
        return 1;
    }
    // The first free row ends the search, so names must be filled from the front without gaps; a
    // row after a free one is never compared.
    for (int k = 0; k < t.slots; ++k) {
        if (t.names[k][0] == '\0') {
            *slot = static_cast<int16_t>(k);
            return 1;
        }
        // The comparison ignores case, so "fid1" and "FID1" share a slot.
        if (StrCmpNoCase(t.names[k], name) == 0) {
            *found = 1;
            *slot = static_cast<int16_t>(k);
            return 1;
        }
    }
    // The table is full. A duplicate-flagged mark in a table that does not fail passes silently.
    // Otherwise the full code is reported, and only the bad-mark and label tables return 0.
    if (dup && !t.fullFails) return 1;
    (unit.*report)(t.fullCode, nullptr, rec);
    return t.fullFails ? 0 : 1;
}

int CUnitCoreMarkSeq::PriReportName(Finding::Code code, const char* name, ErrRec* rec)
{
    ErrSet(rec, code, 0);
    // A null name reports without arguments; the full-table path of LookUp relies on this.
    if (!name) return ReportErrorNG("PriMarkExist", 0, nullptr, rec);
    const char* args[] = {name};
    return ReportErrorNG("PriMarkExist", 1, args, rec);
}

int CUnitCoreMarkSeq::PriFMarkExist(const char* name, int32_t dup, int* found, int16_t* slot, ErrRec* rec)
{
    // Only a DupFlag of exactly 1 counts as a duplicate.
    return LookUp(*this, {m_fNames, kFNames, Finding::MarkTooManyTypes, false}, name, dup == 1, found, slot, rec,
                  &CUnitCoreMarkSeq::PriReportName);
}

int CUnitCoreMarkSeq::PriBSMarkExist(const char* name, int* found, int16_t* slot, ErrRec* rec)
{
    return LookUp(*this, {m_bsNames, kBSNames, Finding::MarkTooManySkip, true}, name, false, found, slot, rec,
                  &CUnitCoreMarkSeq::PriReportName);
}

int CUnitCoreMarkSeq::PriLMarkExist(const char* name, int* found, int16_t* slot, ErrRec* rec)
{
    return LookUp(*this, {m_lNames, kLNames, Finding::MarkTooManyPanelId, true}, name, false, found, slot, rec,
                  &CUnitCoreMarkSeq::PriReportName);
}

// Fiducial names of the records of one kind group; the number of names added.
int CUnitCoreMarkSeq::PriFillFNames(bool onPart, int16_t* panel, int16_t* board, int16_t* added, ErrRec* rec)
{
    // Each pair of job areas shares one area number: job areas 2 and 3 both give 1. The area
    // number selects a block of kFNames shape-info entries.
    const int16_t area = static_cast<int16_t>(m_eOwnJobArea / 2);
    for (int i = 0; i < m_markSeqCnt; ++i) {
        MarkSeqRec* r = m_records.At(i);
        if (!r) break;
        // onPart selects the N records; otherwise the F and Y records share the table.
        if (onPart ? !IsKind(*r, 'N') : !(IsKind(*r, 'F') || IsKind(*r, 'Y'))) continue;
        // Panel-level marks (board 0) and board-level marks are counted apart. When both pointers
        // name the same counter, every mark counts once.
        ++(r->BoardNum == 0 ? *panel : *board);
        int found = 0;
        int16_t slot = -1;
        // The result is ignored; a full table shows as slot -1, and the record then gets -1
        // indexes.
        PriFMarkExist(r->MarkName, r->DupFlag, &found, &slot, rec);
        if (slot < 0) {
            r->FNameIndex = r->ShapeInfoIndex = -1;
            continue;
        }
        if (!found) {
            CopyItemText(m_fNames[slot], kNameSize, r->MarkName);
            ++*added;
        }
        r->FNameIndex = slot;
        // For example, area 1 and slot 3 give kFNames + 3.
        r->ShapeInfoIndex = static_cast<int16_t>(area * kFNames + slot);
    }
    return 1;
}

int CUnitCoreMarkSeq::PriCountFMarkName(ErrRec* rec)
{
    int16_t panel = 0, board = 0, added = 0;
    PriFillFNames(false, &panel, &board, &added, rec);
    m_fNameCnt = added;
    m_fPanelMarks = panel;
    m_fBoardMarks = board;
    ChkTrace("PriCountFMarkName PrgOK");
    return 1;
}

int CUnitCoreMarkSeq::PriCountOPMarkName(ErrRec* rec)
{
    int16_t marks = 0, added = 0;
    // The same counter is passed twice, so m_opMarks becomes the total of the N marks.
    PriFillFNames(true, &marks, &marks, &added, rec);
    // Adds to the F and Y names already counted. N names that are already present are found, not
    // added again.
    m_fNameCnt = static_cast<int16_t>(m_fNameCnt + added);
    m_opMarks = marks;
    return 1;
}

int CUnitCoreMarkSeq::PriCountBSMarkName(ErrRec* rec)
{
    int16_t bs = 0, gs = 0, gbs = 0, names = 0, limit = 1;
    int32_t groupSkip = 0;
    int judge = -1;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        MarkSeqRec* r = m_records.At(i);
        if (!r) break;
        if (!IsKind(*r, 'B')) continue;
        if (r->BoardNum != 0) {
            ++bs;
        } else if (r->Class == 3) {
            ++gs;
            groupSkip = 1;
            if (judge < 0 && r->Decide == 1) {
                limit = 2;
                judge = i;
            }
            // Going over the limit reports the SeqId and returns before any count is stored.
            if (gs > limit) {
                ChkTrace("!!!!! GSMarkCountOver ");
                ErrSet(rec, Finding::MarkTooManyGs, static_cast<uint32_t>(r->SeqId));
                const char* args[] = {"0"};
                ReportErrorNG("PriCountBSMarkName", 1, args, rec);
                return 1;
            }
        } else if (r->Class == 4) {
            ++gbs;
            groupSkip = 1;
        } else {
            // Any other class on a panel-level mark stops the pass with only the SeqId and a
            // trace, and no counts are stored.
            if (rec) rec->SubErrCode = static_cast<uint32_t>(r->SeqId);
            ChkTrace("PriCountBSMarkName PrgNG");
            return 1;
        }
        int found = 0;
        int16_t slot = -1;
        // Only a full bad-mark table fails here, and then the counts are not stored.
        if (!PriBSMarkExist(r->MarkName, &found, &slot, rec)) {
            if (rec) rec->SubErrCode = static_cast<uint32_t>(r->SeqId);
            ChkTrace("PriCountBSMarkName PrgNG");
            return 1;
        }
        if (slot < 0) {
            r->ShapeInfoIndex = -1;
            continue;
        }
        if (!found) {
            CopyItemText(m_bsNames[slot], kNameSize, r->MarkName);
            ++names;
        }
        r->ShapeInfoIndex = slot;
    }
    // The judge mark is not counted as a group skip mark. Two class 3 marks, one of them with
    // Decide 1, leave gs at 1 with group skip on; the judge mark alone leaves gs at 0 with group
    // skip off.
    if (judge >= 0) {
        --gs;
        if (gs == 0) groupSkip = 0;
    }
    m_bsMarks = bs, m_gsMarks = gs, m_gbsMarks = gbs, m_bsNameCnt = names, m_groupSkip = groupSkip;
    char line[48];
    ChkTrace("===================");
    std::snprintf(line, sizeof line, "BSMark Seq:[%d]", bs);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "GSMark Seq:[%d]", gs);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "GBSMark Seq:[%d]", gbs);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "JobJudgeMark Seq:[%d]", judge >= 0 ? 1 : 0);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "Different BSMark:[%d]", names);
    ChkTrace(line);
    ChkTrace("===================");
    return 1;
}

int CUnitCoreMarkSeq::PriCountLMarkName(ErrRec* rec)
{
    int16_t panel = 0, board = 0, class5 = 0, names = 0;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        MarkSeqRec* r = m_records.At(i);
        if (!r) break;
        if (!IsKind(*r, 'L')) continue;
        // Counts go to panel-level marks first, then board-level class 5 marks, then the other
        // board-level marks.
        ++(r->BoardNum == 0 ? panel : r->Class == 5 ? class5 : board);
        int found = 0;
        int16_t slot = -1;
        if (!PriLMarkExist(r->MarkName, &found, &slot, rec)) {
            if (rec) rec->SubErrCode = static_cast<uint32_t>(r->SeqId);
            ChkTrace("PriCountLMarkName PrgNG");
            return 1;
        }
        if (slot < 0) {
            r->ShapeInfoIndex = -1;
            continue;
        }
        if (!found) {
            CopyItemText(m_lNames[slot], kNameSize, r->MarkName);
            ++names;
        }
        r->ShapeInfoIndex = slot;
    }
    m_lNameCnt = names;
    // The current counts and the totals start equal.
    m_lPanelMarks = m_lPanelTotal = panel;
    m_lBoardMarks = m_lBoardTotal = board;
    m_lClass5Marks = m_lClass5Total = class5;
    return 1;
}

int CUnitCoreMarkSeq::PriCountEMarkName(ErrRec* rec)
{
    int16_t edges = 0;
    for (int i = 0; i < m_markSeqCnt; ++i)
        if (const MarkSeqRec* r = m_records.At(i); r && IsKind(*r, 'E')) ++edges;
    int16_t conveyor = 0;
    ErrRec e;
    // The conveyor type is read into a local record, so a failure leaves rec alone; conveyor then
    // stays 0.
    if (m_module) m_module->GetProgConveyorType(&conveyor, &e);
    const bool longConveyor = conveyor == 2;
    // A long conveyor (type 2) allows two edge marks, any other conveyor one. Over the limit, the
    // counts are not stored.
    if (edges > (longConveyor ? 2 : 1)) {
        ErrSet(rec, Finding::MarkTooManyPanelEdge, 0);
        const char* args[] = {longConveyor ? "LONG" : "NONE"};
        ReportErrorNG("PriCountEMarkName", 1, args, rec);
        return 1;
    }
    m_edgeMarks[0] = m_edgeMarks[1] = edges;
    return 1;
}

int CUnitCoreMarkSeq::PriCountHMarkName(ErrRec* rec)
{
    int16_t boards = 0;
    ErrRec e;
    if (m_board) m_board->GetProgBoardCnt(&boards, &e);
    // For example, 120 boards allow 4 height marks per board, and 600 boards allow 1.
    const int allowance = boards <= 50 ? 9 : boards <= 250 ? 4 : boards <= 500 ? 2 : 1;
    // Static storage, zeroed on every call. Index 0 stays unused because board numbers below 1 are
    // skipped.
    static int16_t perBoard[kBoards + 1];
    std::memset(perBoard, 0, sizeof perBoard);
    int16_t panel = 0, board = 0, running = 0;
    bool panelOver = false, boardOver = false;
    int listed[6];
    int listCount = 0;
    for (int i = 0; i < m_markSeqCnt; ++i) {
        MarkSeqRec* r = m_records.At(i);
        if (!r) break;
        if (!IsKind(*r, 'H')) continue;
        // Every H mark, panel or board, gets its running position among the H marks.
        r->ShapeInfoIndex = running++;
        if (r->BoardNum == 0) {
            // Once the flag is set, the counter stops, so panel ends at 37 at most; board likewise
            // ends at 1001 at most.
            if (!panelOver && ++panel > 36) panelOver = true;
            continue;
        }
        if (!boardOver && ++board > 1000) boardOver = true;
        const int b = r->BoardNum;
        // Board numbers outside 1..kBoards count toward the board total but not per board.
        if (b < 1 || b > kBoards) continue;
        // A board is listed once, on the mark that first goes over the allowance: with allowance
        // 4, board 7 is listed at its fifth mark. Counting per board stops once six boards are
        // listed.
        if (perBoard[b] <= allowance && listCount < 6) {
            if (++perBoard[b] > allowance) listed[listCount++] = b;
        }
    }
    if (panelOver) {
        ErrSet(rec, Finding::MarkTooManyPanelHeight, 0);
        ReportErrorNGNoArg("PriCountHMarkName", rec);
    }
    if (boardOver) {
        ErrSet(rec, Finding::MarkTooManyBoardHeight, 0);
        ReportErrorNGNoArg("PriCountHMarkName", rec);
    }
    if (listCount > 0) {
        std::string text;
        char part[16];
        // At most five numbers are printed and a sixth becomes ",...", e.g. "3,7,9,12,15,...".
        for (int k = 0; k < listCount; ++k) {
            if (k == 5) {
                text += ",...";
                break;
            }
            std::snprintf(part, sizeof part, k == 0 ? "%d" : ",%d", listed[k]);
            text += part;
        }
        char count[16], allow[16];
        std::snprintf(count, sizeof count, "%d", boards);
        std::snprintf(allow, sizeof allow, "%d", allowance);
        ErrSet(rec, Finding::MarkTooManyBoardHeightPerBoard, 0);
        const char* args[] = {text.c_str(), count, allow};
        ReportErrorNG("PriCountHMarkName", 3, args, rec);
    }
    // The counts are stored even after a limit report.
    m_heightMarks[0] = panel;
    m_heightMarks[1] = board;
    return 1;
}
