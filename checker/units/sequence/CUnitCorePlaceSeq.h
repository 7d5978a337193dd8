// The placement sequences of one job area and side: a stand-in (see
// SequenceStandIn.h) holding the operations the module checks call.
#pragma once
#include "SequenceStandIn.h"

class CUnitCorePlaceSeq : public SequenceStandIn<CUnitCorePlaceSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePlaceSeq", 0x5C05, 174};
    static constexpr SeqGuardCodes kGuard{0x5C01, 0x5C02, 0x5C03};

    explicit CUnitCorePlaceSeq(int unitIndex) : SequenceStandIn(unitIndex) {}

    int GetProgTotalPlaceSeq(int16_t* out, ErrRec* = nullptr)
    {
        if (!out) return 0;
        *out = Count();
        return 1;
    }
    int GetProgSeqID(int i, int32_t* out, ErrRec* rec) { return Get("GetProgSeqID", i, out, &SeqStandInRec::SeqID, rec); }
    int GetProgInsertOrder(int i, uint16_t* out, ErrRec* rec)
    {
        return Get("GetProgInsertOrder", i, out, &SeqStandInRec::InsertOrder, rec);
    }
    int GetProgHolderNum(int i, int32_t* out, ErrRec* rec)
    {
        return Get("GetProgHolderNum", i, out, &SeqStandInRec::HolderNum, rec);
    }
    int GetProgToolNum(int i, int32_t* out, ErrRec* rec) { return Get("GetProgToolNum", i, out, &SeqStandInRec::ToolNum, rec); }
    int GetToolKind(int i, int32_t* out, ErrRec* rec) { return Get("GetToolKind", i, out, &SeqStandInRec::ToolKind, rec); }
    int GetProgFeederID(int i, int32_t* out, ErrRec* rec)
    {
        return Get("GetProgFeederID", i, out, &SeqStandInRec::FeederID, rec);
    }
    int GetProgUnitPosID(int i, int32_t* out, ErrRec* rec)
    {
        return Get("GetProgUnitPosID", i, out, &SeqStandInRec::UnitPosID, rec);
    }
    int GetProgFeederSubSlot(int i, int32_t* out, ErrRec* rec)
    {
        return Get("GetProgFeederSubSlot", i, out, &SeqStandInRec::FeederSubSlot, rec);
    }
    int GetProgProductIndex(int i, int16_t* out, ErrRec* rec)
    {
        return Get("GetProgProductIndex", i, out, &SeqStandInRec::ProductIndex, rec);
    }
    // The tool kind of the first placement supplied by the feeder; 0 when none.
    int GetToolKindByFdrIdx(int16_t feederIndex, int* out) const
    {
        if (!out) return 0;
        *out = 0;
        for (int i = 0; i < Count(); ++i)
            if (At(i).FdrIdx == feederIndex) {
                *out = At(i).ToolKind;
                break;
            }
        return 1;
    }
    // Flags that earlier steps of the check chain set: flux dipping, stacked placing.
    int GetDipEnable(int32_t* out) const { return out ? (*out = m_dip, 1) : 0; }
    int GetStackEnable(int32_t* out) const { return out ? (*out = m_stack, 1) : 0; }
    void SetFlagsForTest(int32_t dip, int32_t stack) { m_dip = dip, m_stack = stack; }

    int CheckPlaceSeqLimit(ErrRec*, int) { return Skipped("CUnitCorePlaceSeq::CheckPlaceSeqLimit"); }
    int ChkPlaceSeqInterfere(int32_t, int32_t, double) { return Skipped("CUnitCorePlaceSeq::ChkPlaceSeqInterfere"); }

private:
    template <class T, class F>
    int Get(const char* getter, int i, T* out, F SeqStandInRec::*field, ErrRec* rec)
    {
        if (!Guard(getter, i, out, rec)) return 0;
        *out = static_cast<T>(At(i).*field);
        return 1;
    }
    int32_t m_dip = 0;
    int32_t m_stack = 0;
};
