// Front of the tool-station units of a job area.
#pragma once
#include "CUnitCoreToolStationSpecData.h"
#include "Findings.h"
#include "StrCmpNoCase.h"
#include "UnitFront.h"

class CUnitToolStationSpecData : public UnitFront<CUnitToolStationSpecData, CUnitCoreToolStationSpecData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitToolStationSpecData", Finding::NestLocalError, 0};

    explicit CUnitToolStationSpecData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgToolStationNickname)
    ZEP_FRONT_FORWARD(GetProgSocketType)

    // The station's socket total; 0 for a station named "None".
    int GetProgSocketTotal(int station, int16_t* out, ErrRec* rec)
    {
        // The lambda answers 1 for success and 0 for failure; out and rec are also handed to
        // Forward.
        return Forward(
            [&](CUnitCoreToolStationSpecData& unit) {
                // A failed total read answers 0 at once, with no name check.
                if (!unit.GetProgSocketTotal(station, out, rec)) return 0;
                char name[NEST_NAME_SIZE] = {};
                // The name is compared ignoring case, so "NONE" also zeroes the total. If the
                // nickname read fails, the total read above stands and 1 is still answered.
                if (unit.GetProgToolStationNickname(station, name, rec) && StrCmpNoCase(name, "None") == 0) *out = 0;
                return 1;
            },
            out, rec);
    }
};
