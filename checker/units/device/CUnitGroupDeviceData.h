// Front of the group-device units of a job area: forwards to the unit of the
// job area's current side.
#pragma once
#include "CUnitCoreGroupDeviceData.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitGroupDeviceData : public UnitFront<CUnitGroupDeviceData, CUnitCoreGroupDeviceData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitGroupDeviceData", Finding::GroupDeviceLocalError, 0};

    explicit CUnitGroupDeviceData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetGroupDeviceMode)
    ZEP_FRONT_FORWARD(GetGroupDeviceModeText)
    ZEP_FRONT_FORWARD(GetSysMode)
};
