// Memory of the duplicate-sequence checks: the four outermost copied boards,
// the sequence checked and the code reported on each; the mark id work list.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class CDuplicateSeqInfo {
public:
    static constexpr int kEntries = 4;
    static CDuplicateSeqInfo* GetInstance();
    static void DeleteInstance();

    void Reset();
    void Clear();
    void SetBoardNums(int16_t maxX, int16_t minX, int16_t maxY, int16_t minY);
    int16_t GetBoardNum(int entry) const;
    void SetSeqIndex(int entry, int16_t index);
    int16_t GetSeqIndex(int entry) const;
    void SetReportedCode(int entry, uint32_t code);
    int GetSkipFlag() const { return m_flag; }
    // Set while the checks re-run on the copied boards.
    void SetSkipFlag(int flag) { m_flag = flag; }
    int IsAlreadyReported(int mode, int16_t boardNum, const ErrRec* rec) const;

private:
    CDuplicateSeqInfo();
    int16_t m_boardNum[kEntries];
    int16_t m_seqIndex[kEntries];
    uint32_t m_reportedCode[kEntries];
    int32_t m_flag = 0;
};

// Entries to visit for a mode: 4 for modes 0 and 1, 2 for mode 2, else 0.
int GetDupCheckEntryCnt(int mode);
// Sets ErrCode from the check type's code; 0 for an unknown type.
int GetErrorCode(int checkType, ErrRec* rec);

// Work record of the copied-board mark sequences: a count, four words, ids.
struct DupSeqMarkWork {
    static constexpr uint32_t kMaxIds = 1000;
    uint32_t count;
    uint32_t words[4];
    int32_t ids[kMaxIds];
};
void InitDupSeqMarkWork(DupSeqMarkWork* rec);
void ClearCount(DupSeqMarkWork* rec);
int AddDupSeqId(DupSeqMarkWork* rec, int32_t id);
int IsDupSeqId(const DupSeqMarkWork* rec, int32_t id);
