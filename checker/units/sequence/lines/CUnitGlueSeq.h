// Front of the glue-sequence units of a job area: forwards to the unit of the
// job area's current side.
#pragma once
#include "CUnitCoreGlueSeq.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitGlueSeq : public UnitFront<CUnitGlueSeq, CUnitCoreGlueSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitGlueSeq", Finding::SeqGlueLocalError, 174};

    explicit CUnitGlueSeq(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(SrchSeqIDIdx)
    ZEP_FRONT_FORWARD(GetProgTotalGlueSeq)
};
