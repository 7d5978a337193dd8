// Front of the approved-vendor-list units of a job area.
#pragma once
#include "CUnitCoreAVLData.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitAVLData : public UnitFront<CUnitAVLData, CUnitCoreAVLData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitAVLData", Finding::AvlLocalError, 777};

    explicit CUnitAVLData(int jobArea) : UnitFront(jobArea) {}
};
