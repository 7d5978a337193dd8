// Front of the mark-sequence units of a job area: forwards to the unit of
// the job area's current side.
#pragma once
#include "CUnitCoreMarkSeq.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitMarkSeq : public UnitFront<CUnitMarkSeq, CUnitCoreMarkSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitMarkSeq", Finding::MarkLocalError, 182};

    explicit CUnitMarkSeq(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgMarkType)
    ZEP_FRONT_FORWARD(GetProgBoardNum)
    ZEP_FRONT_FORWARD(GetProgRef)
    ZEP_FRONT_FORWARD(GetProgMarkPosX)
    ZEP_FRONT_FORWARD(GetProgSeqID)
    ZEP_FRONT_FORWARD(GetProgMarkClass)
    ZEP_FRONT_FORWARD(GetProgTotalMarkSeq)

    // The sum of the unit's two height-mark counters.
    int GetMarkCntSum() const
    {
        const CUnitCoreMarkSeq* unit = CurrentUnit();
        return unit ? unit->GetHeightMarkCount(0) + unit->GetHeightMarkCount(1) : 0;
    }
};
