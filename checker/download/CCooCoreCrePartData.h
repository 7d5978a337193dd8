// The part-data creator of one unit index: part numbers, part shapes,
// packages and the approved vendor list of a job.
#pragma once
#include <cstdint>

#include "CooCreObjects.h"
#include "StepAnswer.h"

class CCooCoreCrePartData : public CooCreCore<CCooCoreCrePartData> {
public:
    static constexpr const char* kClassName = "CCooCoreCrePartData";
    static constexpr uint16_t kTraceNumber = 183;
    static constexpr long kAllocLine = 266;

    int Init() override;
    StepAnswer CreatePartData(int16_t traceId, int32_t job, ErrRec* rec);
    void ClearPartData();

private:
    template <class, int> friend class DRamInstanceTable;
    explicit CCooCoreCrePartData(int unitIndex) : CooCreCore(unitIndex) {}
};
