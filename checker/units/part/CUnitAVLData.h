// Front of the approved-vendor-list units of a job area.
#pragma once
#include "CUnitCoreAVLData.h"
#include "UnitFront.h"

class CUnitAVLData : public UnitFront<CUnitAVLData, CUnitCoreAVLData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitAVLData", 0x4009, 777};

    explicit CUnitAVLData(int jobArea) : UnitFront(jobArea) {}
};
