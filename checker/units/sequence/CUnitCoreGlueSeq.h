// The glue sequences of one job area and side: a stand-in (see
// SequenceStandIn.h) holding the operations the module checks call.
#pragma once
#include "SequenceStandIn.h"

class CUnitCoreGlueSeq : public SequenceStandIn<CUnitCoreGlueSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreGlueSeq", 0x5C33, 174};
    static constexpr SeqGuardCodes kGuard{0x5C2F, 0x5C30, 0x5C31};

    explicit CUnitCoreGlueSeq(int unitIndex) : SequenceStandIn(unitIndex) {}

    int GetProgTotalGlueSeq(int16_t* out, ErrRec* = nullptr)
    {
        if (!out) {
            ReportNullError(kGuard.nullOut, m_className, "GetProgTotalGlueSeq", __LINE__);
            return 0;
        }
        *out = Count();
        return 1;
    }
    int ChkGlueSeqInterfere(int32_t, int32_t, double) { return Skipped("CUnitCoreGlueSeq::ChkGlueSeqInterfere"); }
};
