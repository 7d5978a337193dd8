// Front of the tool set-up units of a job area.
#pragma once
#include "CUnitCoreToolSetUpData.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitToolSetupData : public UnitFront<CUnitToolSetupData, CUnitCoreToolSetUpData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitToolSetupData", Finding::HolderLocalError, 0};

    explicit CUnitToolSetupData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgNozzleNickname)
    ZEP_FRONT_FORWARD(GetMaxHolderNum)
};
