// Front of the holder set-up units of a job area.
#pragma once
#include "CUnitCoreHolderSetUpData.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitHolderSetupData : public UnitFront<CUnitHolderSetupData, CUnitCoreHolderSetUpData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitHolderSetupData", Finding::HolderLocalError, 164};

    explicit CUnitHolderSetupData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgNozzleNickname)
};
