/*
 * Links the unit to the place-sequence, board and module units of its own job area, resets every
 * record array, name table and count, and sorts the leading mark records. Sorts cover only the
 * records counted by PriSortCount, so the duplicate reserve at the end of the array stays out of
 * order until its copies are built. CountsHold checks the counters against the array after
 * reading, and SetRecordsForTest loads records with counts to match.
 */
#include "CUnitCoreMarkSeq.h"

#include <cstdio>
#include <cstring>

#include "CUnitCoreBoardData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePlaceSeq.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "SeqSort.h"

int CUnitCoreMarkSeq::Init()
{
    // Looks up the peer units of the same job area; Init always answers 1.
    m_place = CUnitCorePlaceSeq::GetInstance(m_eOwnJobArea);
    m_board = CUnitCoreBoardData::GetInstance(m_eOwnJobArea);
    m_module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    return 1;
}

int CUnitCoreMarkSeq::ClearInsideData(int16_t)
{
    m_records.Forget();
    m_bsParts.Forget();
    m_lParts.Forget();
    m_fParts.Forget();
    m_markSeqCnt = m_markLineCnt = 0;
    m_dupMarkCnt = m_dupMarkLeft = 0;
    m_dupMarksBuilt = 0;
    m_fNameCnt = m_bsNameCnt = m_lNameCnt = 0;
    std::memset(m_fNames, 0, sizeof m_fNames);
    std::memset(m_bsNames, 0, sizeof m_bsNames);
    std::memset(m_lNames, 0, sizeof m_lNames);
    m_fBoardMarks = m_fPanelMarks = 0;
    m_groupSkip = 0;
    m_bsMarks = m_gsMarks = m_gbsMarks = 0;
    m_lPanelMarks = m_lBoardMarks = m_lClass5Marks = 0;
    m_lPanelTotal = m_lBoardTotal = m_lClass5Total = 0;
    m_edgeMarks[0] = m_edgeMarks[1] = 0;
    m_heightMarks[0] = m_heightMarks[1] = 0;
    m_opMarks = 0;
    std::memset(m_boardSets, 0, sizeof m_boardSets);
    m_boardSetCnt = 0;
    m_gfSets[0] = m_gfSets[1] = GFRefSet{};
    return 1;
}

int CUnitCoreMarkSeq::CountsHold() const
{
    const int held = m_records.Count();
    // The duplicates still to build can never exceed the reserve. With records held, mark lines
    // plus the reserve must fill the array exactly (10 lines and 2 duplicates need 12 records),
    // and used records must fit within it.
    if (m_dupMarkLeft > m_dupMarkCnt) return 0;
    if (held == 0) return 1;  // nothing read, or the allocation failed
    return m_markLineCnt + m_dupMarkCnt == held && m_markSeqCnt <= held;
}

void CUnitCoreMarkSeq::SetRecordsForTest(const std::vector<MarkSeqRec>& records)
{
    ClearInsideData();
    const int n = static_cast<int>(records.size());
    // Clearing first leaves the counts at zero when the list is empty or Take fails.
    if (n == 0 || !m_records.Take(GetPrgArea(), n, &InitMarkSeqRec)) return;
    for (int k = 0; k < n; ++k) *m_records.At(k) = records[static_cast<size_t>(k)];
    m_markSeqCnt = m_markLineCnt = static_cast<uint16_t>(n);
}

// ---- Sorts ----------------------------------------------------------------------------

int CUnitCoreMarkSeq::PriSortCount() const
{
    int n = m_markSeqCnt;
    // With 12 used records and a 2-record reserve not yet built, 10 are sorted; the result is
    // clamped to 0..held.
    if (!m_dupMarksBuilt) n -= m_dupMarkCnt;
    const int held = m_records.Count();
    return n < 0 ? 0 : n > held ? held : n;
}

void CUnitCoreMarkSeq::PriSortBySeqId()
{
    SeqQuickSort(m_records.Data(), PriSortCount(), [](const MarkSeqRec& r) { return r.SeqId; },
                 SeqSortPush::MoreThanTenRecords);
}

void CUnitCoreMarkSeq::PriSortByBrdNum()
{
    SeqQuickSort(m_records.Data(), PriSortCount(), [](const MarkSeqRec& r) { return r.BoardNum; },
                 SeqSortPush::MoreThanTenRecords);
}

void CUnitCoreMarkSeq::PriSortByOrder()
{
    SeqQuickSort(m_records.Data(), PriSortCount(), [](const MarkSeqRec& r) { return r.ProcOrder; },
                 SeqSortPush::MoreThanTenRecords);
}

// Used first, each part by processing order.
void CUnitCoreMarkSeq::PriSortByUsedOrder()
{
    // Used records get 0 in the high word and unused ones 1, so every used record sorts first.
    // Used order 7 gives key 7, while unused order 3 gives (1<<32)|3.
    SeqQuickSort(m_records.Data(), PriSortCount(),
                 [](const MarkSeqRec& r) { return (static_cast<uint64_t>(r.UseFlag ? 0 : 1) << 32) | r.ProcOrder; },
                 SeqSortPush::MoreThanTenRecords);
}
