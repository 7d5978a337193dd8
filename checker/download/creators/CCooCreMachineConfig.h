// The machine-configuration creator front of a job area.
#pragma once
#include "CCooCoreCreMachineConfig.h"
#include "CooCreObjects.h"

// One per job area. Its inherited Init makes and initialises the machine-config creators of the
// top, then the bottom unit index.
class CCooCreMachineConfig : public CooCreFront<CCooCreMachineConfig, CCooCoreCreMachineConfig> {
public:
    static constexpr const char* kClassName = "CCooCreMachineConfig";
    static constexpr uint16_t kTraceNumber = 119;
    static constexpr long kAllocLine = 127;

private:
    template <class, int> friend class DRamInstanceTable;
    // Private: instances come only from DRamInstanceTable through GetInstance.
    explicit CCooCreMachineConfig(int jobArea) : CooCreFront(jobArea) {}
};
