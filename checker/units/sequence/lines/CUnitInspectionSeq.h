// Fronts of the inspection and solder-inspection units of a job area: the
// sequence-id search of the unit of the job area's current side.
#pragma once
#include "CUnitCoreInspectionSeq.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitInspectionSeq : public UnitFront<CUnitInspectionSeq, CUnitCoreInspectionSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitInspectionSeq", Finding::JobInspectionLocalError, 174};

    explicit CUnitInspectionSeq(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(SrchSeqIDIdx)
    ZEP_FRONT_FORWARD(GetProgTotalInspectionSeq)
};

class CUnitSolderInspectionSeq : public UnitFront<CUnitSolderInspectionSeq, CUnitCoreSolderInspectionSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitSolderInspectionSeq", Finding::JobSolderLocalError, 174};

    explicit CUnitSolderInspectionSeq(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(SrchSeqIDIdx)
    ZEP_FRONT_FORWARD(GetProgTotalSolderInspectionSeq)
};
