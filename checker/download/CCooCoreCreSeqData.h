// The sequence-data creator of one unit index: the placement order table,
// placement sequences, marks, mark groups and backup pins of a job.
#pragma once
#include <cstdint>

#include "CooCreObjects.h"
#include "StepAnswer.h"

class CCooCoreCreSeqData : public CooCreCore<CCooCoreCreSeqData> {
public:
    static constexpr const char* kClassName = "CCooCoreCreSeqData";
    static constexpr uint16_t kTraceNumber = 170;
    static constexpr long kAllocLine = 311;

    int Init() override;
    StepAnswer CreateSeqData(int16_t traceId, int32_t job, int16_t side, const char* model, ErrRec* rec);
    void ClearSeqData();

private:
    template <class, int> friend class DRamInstanceTable;
    explicit CCooCoreCreSeqData(int unitIndex) : CooCreCore(unitIndex) {}
};
