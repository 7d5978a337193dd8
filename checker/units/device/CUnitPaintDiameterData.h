// Front of the paint-diameter units of a job area: holds the side only; its
// users reach the unit through CUnitCorePaintDiameterData::GetInstance.
#pragma once
#include "CUnitCorePaintDiameterData.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitPaintDiameterData : public UnitFront<CUnitPaintDiameterData, CUnitCorePaintDiameterData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitPaintDiameterData", Finding::JobPaintLocalError, 0};

    explicit CUnitPaintDiameterData(int jobArea) : UnitFront(jobArea) {}
};
