// Front of the part-number units of a job area.
#pragma once
#include "CUnitCorePartNum.h"
#include "UnitFront.h"
#include "Findings.h"

// Built from a job-area index, it ties UnitFront to CUnitCorePartNum and exposes five of the
// core's getters through ZEP_FRONT_FORWARD: total part numbers and shapes, one part number,
// separate-and-reject and the LCR check.
class CUnitPartNum : public UnitFront<CUnitPartNum, CUnitCorePartNum> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitPartNum", Finding::PartNumLocalError, 168};

    explicit CUnitPartNum(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgTotalPartNum)
    ZEP_FRONT_FORWARD(GetProgTotalPartShape)
    ZEP_FRONT_FORWARD(GetProgPartNum)
    ZEP_FRONT_FORWARD(GetProgSeparateAndReject)
    ZEP_FRONT_FORWARD(GetProgLCRCheck)
};
