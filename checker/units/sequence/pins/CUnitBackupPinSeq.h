// Front of the backup-pin units of a job area: forwards to the unit of the
// job area's current side.
#pragma once
#include "CUnitCoreBackupPinSeq.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitBackupPinSeq : public UnitFront<CUnitBackupPinSeq, CUnitCoreBackupPinSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitBackupPinSeq", Finding::SeqPinLocalError, 174};

    explicit CUnitBackupPinSeq(int unitIndex) : UnitFront(unitIndex) {}

    ZEP_FRONT_FORWARD(GetProgBackupPinSeqCnt)
};
