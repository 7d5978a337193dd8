// The sequence-data creator of one unit index: the placement order table,
// placement sequences, marks, mark groups and backup pins of a job.
#pragma once
#include <cstdint>

#include "CooCreObjects.h"
#include "StepAnswer.h"

class CUnitCorePlaceOrderTable;
class CUnitCorePlaceSeq;

class CCooCoreCreSeqData : public CooCreCore<CCooCoreCreSeqData> {
public:
    static constexpr const char* kClassName = "CCooCoreCreSeqData";
    static constexpr uint16_t kTraceNumber = 170;
    static constexpr long kAllocLine = 311;

    // What PriCountRefList counts: the insert order, the placements, the pair module's placements.
    enum class RefSection : int { Order = 0, Sequence = 1, PairModule = 2 };
    // One filter read of the creator: the codes and trace numbers of its faults.
    struct FilterRead;
    // The glue, inspection and solder-inspection members (CreatorSeqMembers.cpp).
    struct SeqFault {
        uint32_t code;
        unsigned line;  // trace number
    };
    struct SeqMember;
    static const SeqMember kSeqMembers[3];
    static const SeqMember& SeqMemberAt(int k);

    int Init() override;
    StepAnswer CreateSeqData(int16_t traceId, int32_t job, int16_t side, const char* model, ErrRec* rec);
    void ClearSeqData();
    // Counts the placement records of the module's feeders: 1 with the
    // count and filter id; 0 with the job access's status in rec.
    int PriCountRefList(int32_t job, int16_t side, const char* model, RefSection kind, int module, int32_t* filter,
                        int32_t* count, ErrRec* rec);

private:
    template <class, int> friend class DRamInstanceTable;
    explicit CCooCoreCreSeqData(int unitIndex) : CooCreCore(unitIndex) {}

    int PriOdrTblAddDt(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriPlaceSeq(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriGetSeqDt(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriReadFilter(int32_t job, int32_t filter, const FilterRead& row, int (*read)(CCooCoreCreSeqData&, int32_t, ErrRec*),
                      ErrRec* rec);
    int PriIsSpecifyHead(int16_t type, ErrRec* rec);
    int PriReportFault(const SeqMember& m, const SeqFault& f, ErrRec* rec, const ErrRec* api);
    // A member: *count the module's records of its kind; 0 when reading failed.
    int PriCreateSeqMember(const SeqMember& m, int32_t job, int16_t side, const char* model, int16_t* count,
                           ErrRec* rec);
    int PriReadSeqMember(const SeqMember& m, int32_t job, int32_t filter, const char* coordSection, int16_t n,
                         int16_t* count, ErrRec* rec);
    int PriSetDupSeqMode(int16_t p, int16_t g, int16_t i, int16_t s, ErrRec* rec);
    // Label-placement flag of every placement: 1 when a label mark names it.
    int PriSetLabelPlaceFlg(ErrRec* rec);

    CUnitCorePlaceOrderTable* m_order = nullptr;
    CUnitCorePlaceSeq* m_place = nullptr;
};
