// The part-data creator front of a job area.
#pragma once
#include "CCooCoreCrePartData.h"
#include "CooCreObjects.h"

// One per job area. Its inherited Init initialises the part-data creators of both sides and
// answers with the bottom's result.
class CCooCrePartData : public CooCreFront<CCooCrePartData, CCooCoreCrePartData> {
public:
    static constexpr const char* kClassName = "CCooCrePartData";
    static constexpr uint16_t kTraceNumber = 183;
    static constexpr long kAllocLine = 123;

private:
    template <class, int> friend class DRamInstanceTable;
    explicit CCooCrePartData(int jobArea) : CooCreFront(jobArea) {}
};
