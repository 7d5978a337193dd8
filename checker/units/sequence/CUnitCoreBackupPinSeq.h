// The backup-pin sequences of one job area and side: a stand-in (see
// SequenceStandIn.h) holding the operations the lane comparisons call.
#pragma once
#include "SequenceStandIn.h"

class CUnitCoreBackupPinSeq : public SequenceStandIn<CUnitCoreBackupPinSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreBackupPinSeq", 0x5C18, 181};
    static constexpr SeqGuardCodes kGuard{0x5C18, 0x5C14, 0x5C15};

    explicit CUnitCoreBackupPinSeq(int unitIndex) : SequenceStandIn(unitIndex) {}

    int GetProgBackupPinSeqCnt(int16_t* out, ErrRec* = nullptr)
    {
        if (!out) {
            ReportSystemError(0xEB0001, kGuard.nullOut, m_className, "GetProgBackupPinSeqCnt", SYSERR_EXCEPTION,
                              __LINE__);
            return 0;
        }
        *out = Count();
        return 1;
    }
};
