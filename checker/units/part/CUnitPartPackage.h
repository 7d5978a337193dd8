// Front of the package units of a job area.
#pragma once
#include "CUnitCorePartPackage.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitPartPackage : public UnitFront<CUnitPartPackage, CUnitCorePartPackage> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitPartPackage", Finding::PackageLocalError, 171};

    explicit CUnitPartPackage(int jobArea) : UnitFront(jobArea) {}
};
