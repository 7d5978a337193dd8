// The inspection and solder-inspection sequences of one job area and side:
// stand-ins (see SequenceStandIn.h) holding the operations the module checks
// call.
#pragma once
#include "SequenceStandIn.h"

class CUnitCoreInspectionSeq : public SequenceStandIn<CUnitCoreInspectionSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreInspectionSeq", 0x215C, 174};
    static constexpr SeqGuardCodes kGuard{0x5C82, 0x215C, 0x215C};

    explicit CUnitCoreInspectionSeq(int unitIndex) : SequenceStandIn(unitIndex) {}

    // A null out returns 0 with nothing reported and nothing put in the ErrRec, which is never
    // used.
    int GetProgTotalInspectionSeq(int16_t* out, ErrRec* = nullptr)
    {
        if (!out) return 0;
        *out = Count();
        return 1;
    }
    // Runs no limit check; it returns whatever Skipped gives for the qualified name.
    int CheckIspSeqLimit() { return Skipped("CUnitCoreInspectionSeq::CheckIspSeqLimit"); }
};

class CUnitCoreSolderInspectionSeq : public SequenceStandIn<CUnitCoreSolderInspectionSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreSldIspSeq", 0x2160, 174};
    static constexpr SeqGuardCodes kGuard{0x2160, 0x2160, 0x2160};

    explicit CUnitCoreSolderInspectionSeq(int unitIndex) : SequenceStandIn(unitIndex) {}

    // Same as the inspection count: a null out gives a silent 0, otherwise the count and 1.
    int GetProgTotalSolderInspectionSeq(int16_t* out, ErrRec* = nullptr)
    {
        if (!out) return 0;
        *out = Count();
        return 1;
    }
    // Like the inspection unit's check, only Skipped is called, here with this class's qualified
    // name.
    int CheckIspSeqLimit() { return Skipped("CUnitCoreSolderInspectionSeq::CheckIspSeqLimit"); }
};
