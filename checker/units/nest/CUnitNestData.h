// Front of the nest units of a job area.
#pragma once
#include "CUnitCoreNestData.h"
#include "Findings.h"
#include "UnitFront.h"

// Front over CUnitCoreNestData for one job area; the constructor hands the job area to UnitFront
// unchanged.
class CUnitNestData : public UnitFront<CUnitNestData, CUnitCoreNestData> {
public:
    // Same finding code as the tool-station front, which has 0 in place of 160.
    static constexpr UnitClassInfo kInfo{"CUnitNestData", Finding::NestLocalError, 160};

    explicit CUnitNestData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgNestNickname)
    ZEP_FRONT_FORWARD(GetProgSocketTotal)
    ZEP_FRONT_FORWARD(GetProgNestUnitID)
    ZEP_FRONT_FORWARD(GetProgHeadType)
    ZEP_FRONT_FORWARD(GetProgMarkPositionY)
    ZEP_FRONT_FORWARD(GetProgSocketPosY)
    ZEP_FRONT_FORWARD(GetProgToolType)
    ZEP_FRONT_FORWARD(GetProgNzlNickname)
    ZEP_FRONT_FORWARD(IsNestExist)
};
