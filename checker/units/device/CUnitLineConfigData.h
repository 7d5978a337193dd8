// Front of the line-configuration units of a job area. Its users reach the
// unit of a side directly; the front only takes part in the engine's binding.
#pragma once
#include "CUnitCoreLineConfigData.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitLineConfigData : public UnitFront<CUnitLineConfigData, CUnitCoreLineConfigData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitLineConfigData", Finding::BoardLocalError, 120};

    explicit CUnitLineConfigData(int jobArea) : UnitFront(jobArea) {}

    // Does nothing.
    int Init() override { return 1; }
};
