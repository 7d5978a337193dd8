// Front of the mark-group units of a job area: its one operation initialises
// the units of both sides; it forwards nothing.
#pragma once
#include "CUnitCoreMarkGroupSeq.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitMarkGroupSeq : public UnitFront<CUnitMarkGroupSeq, CUnitCoreMarkGroupSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitMarkGroupSeq", Finding::MarkLocalError, 182};

    explicit CUnitMarkGroupSeq(int jobArea) : UnitFront(jobArea) {}
};
