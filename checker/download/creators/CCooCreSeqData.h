// The sequence-data creator front of a job area.
#pragma once
#include "CCooCoreCreSeqData.h"
#include "CooCreObjects.h"

// One per job area. SetSide stores the side that FrontSide reads for the order-table hook.
class CCooCreSeqData : public CooCreFront<CCooCreSeqData, CCooCoreCreSeqData> {
public:
    static constexpr const char* kClassName = "CCooCreSeqData";
    static constexpr uint16_t kTraceNumber = 170;
    static constexpr long kAllocLine = 119;

private:
    template <class, int> friend class DRamInstanceTable;
    // Only DRamInstanceTable constructs it, through GetInstance, keyed by job area.
    explicit CCooCreSeqData(int jobArea) : CooCreFront(jobArea) {}
};
