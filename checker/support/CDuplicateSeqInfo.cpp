// Duplicate-sequence information.
#include "CDuplicateSeqInfo.h"

#include <new>

#include "ChkTrace.h"
#include "Findings.h"

namespace {

// The one instance is created by GetInstance and freed by DeleteInstance, which also nulls it so a
// later GetInstance builds a fresh one.
CDuplicateSeqInfo* g_instance = nullptr;

// This maps a check type number to the finding code that GetErrorCode writes into ErrCode.
struct TypeCode {
    int type;
    uint32_t code;
};

// Check type to error code.
const TypeCode kTypeCodes[] = {
    {1, Finding::BoardNoBoardNumber1},  {2, Finding::SeqPlaceOtherBoard},  {3, Finding::BoardNumber1Skipped},  {4, Finding::SeqTooManyPlacesCopied},  {5, Finding::FidMarkTooManyCopied},  {6, Finding::BoardCopiedAnglesDiffer},  {7, Finding::ModulePairedCopiedBoards},
    {8, Finding::ModuleExtendedCopiedBoards},  {9, Finding::SeqGlueWithCopiedBoards},  {10, Finding::SeqInspectionWithCopiedBoards}, {11, Finding::JobInternalError}, {12, Finding::BoardCopiedPosition1}, {13, Finding::BoardCopiedPosition2}, {14, Finding::BoardCopiedPosition3},
    {15, Finding::BoardCopiedPosition4}, {16, Finding::BoardCopiedPosition5}, {17, Finding::BoardCopiedPosition6}, {18, Finding::BoardCopiedPosition7}, {19, Finding::BoardCopiedPosition8},
};

// Entries 0 to 3 are valid. Out-of-range reads are traced and answer a fallback; out-of-range
// writes are ignored.
bool ValidEntry(int entry) { return entry >= 0 && entry < CDuplicateSeqInfo::kEntries; }

}  // namespace

CDuplicateSeqInfo::CDuplicateSeqInfo()
{
    // A board number of -1 marks an entry as unset, and IsAlreadyReported never matches a negative
    // board number.
    for (int i = 0; i < kEntries; ++i) m_boardNum[i] = -1;
    Clear();
}

CDuplicateSeqInfo* CDuplicateSeqInfo::GetInstance()
{
    if (!g_instance) {
        g_instance = new (std::nothrow) CDuplicateSeqInfo;
        // On allocation failure the error is reported and null is returned, so the next call tries
        // again.
        if (!g_instance) ReportNullError(0, "CDuplicateSeqInfo", "GetInstance", __LINE__);
    }
    return g_instance;
}

void CDuplicateSeqInfo::DeleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

void CDuplicateSeqInfo::Reset()
{
    // Reset also forgets the board numbers, whereas Clear keeps them and zeroes only the sequence
    // indexes, the reported codes and the skip flag.
    for (int i = 0; i < kEntries; ++i) m_boardNum[i] = -1;
    Clear();
}

void CDuplicateSeqInfo::Clear()
{
    for (int i = 0; i < kEntries; ++i) {
        m_seqIndex[i] = 0;
        m_reportedCode[i] = 0;
    }
    m_flag = 0;
}

void CDuplicateSeqInfo::SetBoardNums(int16_t maxX, int16_t minX, int16_t maxY, int16_t minY)
{
    // The entry order is maxX, minX, maxY, minY. Mode 2 visits only entries 0 and 1, the X
    // extremes.
    m_boardNum[0] = maxX;
    m_boardNum[1] = minX;
    m_boardNum[2] = maxY;
    m_boardNum[3] = minY;
}

int16_t CDuplicateSeqInfo::GetBoardNum(int entry) const
{
    if (!ValidEntry(entry)) {
        ChkTraceInt("Err:GetBoardNum", entry);
        return -1;
    }
    return m_boardNum[entry];
}

void CDuplicateSeqInfo::SetSeqIndex(int entry, int16_t index)
{
    if (ValidEntry(entry)) m_seqIndex[entry] = index;
}

int16_t CDuplicateSeqInfo::GetSeqIndex(int entry) const
{
    if (!ValidEntry(entry)) {
        ChkTraceInt("Err:GetSeqIndex", entry);
        return 0;
    }
    return m_seqIndex[entry];
}

void CDuplicateSeqInfo::SetReportedCode(int entry, uint32_t code)
{
    // Only the low 16 bits are kept, the same part IsAlreadyReported compares.
    if (ValidEntry(entry)) m_reportedCode[entry] = code & 0xFFFFu;
}

int CDuplicateSeqInfo::IsAlreadyReported(int mode, int16_t boardNum, const ErrRec* rec) const
{
    if (!rec) return 0;
    const uint32_t code = rec->ErrCode & 0xFFFFu;
    // Example: board 5 sits in entry 2 with code 0x5C12. Mode 0 finds it and answers 1, but mode 2
    // checks only entries 0 and 1 and answers 0.
    for (int i = 0; i < GetDupCheckEntryCnt(mode); ++i)
        if (m_boardNum[i] >= 0 && m_boardNum[i] == boardNum && m_reportedCode[i] == code) return 1;
    return 0;
}

int GetDupCheckEntryCnt(int mode)
{
    if (mode == 0 || mode == 1) return 4;
    if (mode == 2) return 2;
    return 0;
}

int GetErrorCode(int checkType, ErrRec* rec)
{
    if (!rec) {
        ReportNullError(0, "CDuplicateSeqInfo", "GetErrorCode", __LINE__);
        return 0;
    }
    for (const TypeCode& t : kTypeCodes)
        if (t.type == checkType) {
            rec->ErrCode = t.code;
            return 1;
        }
    // For an unknown type, SubErrCode is also cleared. A known type leaves SubErrCode as it was.
    rec->ErrCode = Finding::JobInternalError;
    rec->SubErrCode = 0;
    return 0;
}

void InitDupSeqMarkWork(DupSeqMarkWork* rec)
{
    if (!rec) return;
    rec->count = 0;
    rec->words[0] = 0;
    rec->words[1] = 0;
    // Unlike the other three words, word 2 starts at 1. Ids start at -1.
    rec->words[2] = 1;
    rec->words[3] = 0;
    for (int32_t& id : rec->ids) id = -1;
}

void ClearCount(DupSeqMarkWork* rec)
{
    if (rec) rec->count = 0;
}

int AddDupSeqId(DupSeqMarkWork* rec, int32_t id)
{
    if (!rec) return 0;
    if (rec->count < DupSeqMarkWork::kMaxIds) rec->ids[rec->count++] = id;
    // The answer is 0 as soon as the list is full, even when this id was just stored. For example,
    // the 1000th id is kept but the call answers 0, and any later id is dropped.
    return rec->count < DupSeqMarkWork::kMaxIds ? 1 : 0;
}

int IsDupSeqId(const DupSeqMarkWork* rec, int32_t id)
{
    if (!rec) return 0;
    // The count is bounded by kMaxIds so that a count set elsewhere cannot read past ids.
    const uint32_t n = rec->count < DupSeqMarkWork::kMaxIds ? rec->count : DupSeqMarkWork::kMaxIds;
    for (uint32_t i = 0; i < n; ++i)
        if (rec->ids[i] == id) return 1;
    return 0;
}
