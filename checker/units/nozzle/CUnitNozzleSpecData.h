// Front of the nozzle data units (NOZZLEAVAIL) of a job area.
#pragma once
#include "CUnitCoreNozzleSpecData.h"
#include "UnitFront.h"
#include "Findings.h"

// Gives the NOZZLEAVAIL units of a job area one front, built from UnitFront over
// CUnitCoreNozzleSpecData and reporting NozzleSpecLocalError. The ZEP_FRONT_FORWARD lines list the
// core getters it forwards: diameters, nozzle, socket, tool and fitting head types, tip position,
// nozzle length, claw and chuck sizes, backlight diameter, unit ID, and whether a nozzle spec
// exists.
class CUnitNozzleSpecData : public UnitFront<CUnitNozzleSpecData, CUnitCoreNozzleSpecData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitNozzleSpecData", Finding::NozzleSpecLocalError, 415};

    explicit CUnitNozzleSpecData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgNzlDiameter)
    ZEP_FRONT_FORWARD(GetNozzleType)
    ZEP_FRONT_FORWARD(GetProgNozzleTipPosition)
    ZEP_FRONT_FORWARD(GetProgSocketType)
    ZEP_FRONT_FORWARD(GetProgFittingHeadType)
    ZEP_FRONT_FORWARD(GetProgNozzleLength)
    ZEP_FRONT_FORWARD(GetProgClaw1Height)
    ZEP_FRONT_FORWARD(GetProgClaw2Height)
    ZEP_FRONT_FORWARD(GetProgChuckDepth)
    ZEP_FRONT_FORWARD(GetProgClawHight)
    ZEP_FRONT_FORWARD(GetProgClawLength)
    ZEP_FRONT_FORWARD(GetProgBacklightDiameter)
    ZEP_FRONT_FORWARD(GetProgToolType)
    ZEP_FRONT_FORWARD(GetProgUnitID)
    ZEP_FRONT_FORWARD(IsWidePartRangeType)
    ZEP_FRONT_FORWARD(IsExistNozzleSpec)
    ZEP_FRONT_FORWARD(GetProgMaximumStandardNozzleLength)
};
