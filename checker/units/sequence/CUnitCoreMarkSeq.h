// The fiducial-mark sequences of one job area and side. A stand-in until the
// sequence data are read: it holds no records unless a test sets them, its
// counts are 0 and its indexed getters fail with the unit's guard codes.
#pragma once
#include <cstdint>
#include <vector>

#include "UnitCore.h"

constexpr uint32_t MARK_ERR_NULL = 0x5E01;       // detail of a null out
constexpr uint32_t MARK_ERR_NO_RECORDS = 0x5E02;  // no record array
constexpr uint32_t MARK_ERR_INDEX = 0x5E03;       // index outside the records

struct MarkSeqRec {
    char MarkType[4] = {};
    int16_t BoardNum = 0;
    char Ref[32] = {};
    double MarkPosX = 0;
    int32_t SeqID = 0;
    int16_t MarkClass = 0;
    int16_t RefMarkIndex[4] = {-1, -1, -1, -1};
};

class CUnitCoreMarkSeq : public UnitCore<CUnitCoreMarkSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreMarkSeq", 0x5E15, 182};
    static constexpr int kTypeSize = 4;
    static constexpr int kRefSize = 32;

    explicit CUnitCoreMarkSeq(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override { return 1; }

    int GetProgTotalMarkSeq(int16_t* out, ErrRec* rec);
    int GetProgMarkType(int i, char* out, ErrRec* rec);  // out of kTypeSize
    int GetProgBoardNum(int i, int16_t* out, ErrRec* rec);
    int GetProgRef(int i, char* out, ErrRec* rec);  // out of kRefSize
    int GetProgMarkPosX(int i, double* out, ErrRec* rec);
    int GetProgSeqID(int i, int32_t* out, ErrRec* rec);
    int GetProgMarkClass(int i, int16_t* out, ErrRec* rec);
    int GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec);
    // Checks of the mark data: not built yet; traced, they pass.
    int CheckMarkSeqLimit();
    int CheckBoardHeightMarkRange();
    int ChkMarkSeqInterfere(int32_t band1Max, int32_t band2Min, double pusherWidth);

    // The two counters of the job area's height marks.
    int16_t GetHeightMarkCount(int which) const { return which == 0 || which == 1 ? m_heightMarks[which] : 0; }

    // Tests give the unit its records and counters.
    void SetRecordsForTest(const std::vector<MarkSeqRec>& records) { m_records = records; }
    void SetHeightMarkCountsForTest(int16_t first, int16_t second)
    {
        m_heightMarks[0] = first;
        m_heightMarks[1] = second;
    }

private:
    // 1 when record i can be read into out; else 0 with the guard's code.
    int PriChkParam(const char* getter, int i, const void* out, ErrRec* rec) const;

    std::vector<MarkSeqRec> m_records;
    int16_t m_heightMarks[2] = {};
};
