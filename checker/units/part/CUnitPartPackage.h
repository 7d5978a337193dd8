// Front of the package units of a job area.
#pragma once
#include "CUnitCorePartPackage.h"
#include "UnitFront.h"

class CUnitPartPackage : public UnitFront<CUnitPartPackage, CUnitCorePartPackage> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitPartPackage", 0x5A05, 171};

    explicit CUnitPartPackage(int jobArea) : UnitFront(jobArea) {}
};
