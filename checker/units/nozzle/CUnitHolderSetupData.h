// Front of the holder set-up units of a job area.
#pragma once
#include "CUnitCoreHolderSetUpData.h"
#include "UnitFront.h"

class CUnitHolderSetupData : public UnitFront<CUnitHolderSetupData, CUnitCoreHolderSetUpData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitHolderSetupData", 0x5607, 164};

    explicit CUnitHolderSetupData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgNozzleNickname)
};
