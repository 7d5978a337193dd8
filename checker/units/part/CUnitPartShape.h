// The front of the part shapes of a job area: forwards to the unit of the
// current side.
#pragma once
#include "CUnitCorePartShape.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitPartShape : public UnitFront<CUnitPartShape, CUnitCorePartShape> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitPartShape", Finding::ShapeLocalError, 172};
    explicit CUnitPartShape(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgShapeName)
    ZEP_FRONT_FORWARD(GetProgHeight)
    ZEP_FRONT_FORWARD(GetProgPinLength)
    ZEP_FRONT_FORWARD(GetProgVisionType)
};
