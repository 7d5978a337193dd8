// The placement sequences of one job area and side: a stand-in (see
// SequenceStandIn.h) holding the operations the module checks call.
#pragma once
#include "SequenceStandIn.h"

// Typed getters over SeqStandInRec records, routed through the private Get and Text helpers, plus
// first-match lookups, size predicates and two test-set flags.
class CUnitCorePlaceSeq : public SequenceStandIn<CUnitCorePlaceSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePlaceSeq", 0x5C05, 174};
    static constexpr SeqGuardCodes kGuard{0x5C01, 0x5C02, 0x5C03};

    explicit CUnitCorePlaceSeq(int unitIndex) : SequenceStandIn(unitIndex) {}

    // A null out returns 0 with nothing reported; otherwise it always gives Count() and 1, even
    // with no records.
    int GetProgTotalPlaceSeq(int16_t* out, ErrRec* = nullptr)
    {
        if (!out) return 0;
        *out = Count();
        return 1;
    }
    // Each getter passes its own name and a member pointer, so the guard call carries the getter
    // name and Get picks the field.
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
    int GetProgSeqSkip(int i, int32_t* out, ErrRec* rec) { return Get("GetProgSeqSkip", i, out, &SeqStandInRec::SeqSkip, rec); }
    int GetProgPlacePosZ(int i, double* out, ErrRec* rec) { return Get("GetProgPlacePosZ", i, out, &SeqStandInRec::PlacePosZ, rec); }
    int GetProgPlacePosX(int i, double* out, ErrRec* rec) { return Get("GetProgPlacePosX", i, out, &SeqStandInRec::PlacePosX, rec); }
    int GetProgPlacePosY(int i, double* out, ErrRec* rec) { return Get("GetProgPlacePosY", i, out, &SeqStandInRec::PlacePosY, rec); }
    // The placing position of sequence i on a board (the stand-in keeps one).
    int GetProgPlacePosXY(int i, int16_t, double* x, double* y, ErrRec* rec)
    {
        // Passing x only when both x and y are non-null lets one guard call reject a null in
        // either output; the board argument is ignored.
        if (!Guard("GetProgPlacePosXY", i, x && y ? x : nullptr, rec)) return 0;
        *x = At(i).PlacePosX, *y = At(i).PlacePosY;
        return 1;
    }
    int GetProgPlaceOffsetX(int i, double* out, ErrRec* rec)
    {
        return Get("GetProgPlaceOffsetX", i, out, &SeqStandInRec::PlaceOffsetX, rec);
    }
    int GetProgPlaceOffsetY(int i, double* out, ErrRec* rec)
    {
        return Get("GetProgPlaceOffsetY", i, out, &SeqStandInRec::PlaceOffsetY, rec);
    }
    int GetProgPlacePosQ(int i, double* out, ErrRec* rec) { return Get("GetProgPlacePosQ", i, out, &SeqStandInRec::PlacePosQ, rec); }
    int GetFdrIdx(int i, int16_t* out, ErrRec* rec) { return Get("GetFdrIdx", i, out, &SeqStandInRec::FdrIdx, rec); }
    int GetProgPartNumIdx(int i, int16_t* out, ErrRec* rec)
    {
        return Get("GetProgPartNumIdx", i, out, &SeqStandInRec::PartNumIdx, rec);
    }
    int GetProgShpIndex(int i, int16_t* out, ErrRec* rec) { return Get("GetProgShpIndex", i, out, &SeqStandInRec::ShpIdx, rec); }
    int GetProgPartNum(int i, char* out, ErrRec* rec) { return Text("GetProgPartNum", i, out, &SeqStandInRec::PartNum, rec); }
    int GetProgShapeName(int i, char* out, ErrRec* rec)
    {
        return Text("GetProgShapeName", i, out, &SeqStandInRec::ShapeName, rec);
    }
    int GetProgPackageName(int i, char* out, ErrRec* rec)
    {
        return Text("GetProgPackageName", i, out, &SeqStandInRec::PackageName, rec);
    }
    int GetProgHeight(int i, double* out, ErrRec* rec) { return Get("GetProgHeight", i, out, &SeqStandInRec::Height, rec); }
    int GetProgPinLength(int i, double* out, ErrRec* rec) { return Get("GetProgPinLength", i, out, &SeqStandInRec::PinLength, rec); }
    int GetProgMaxLength(int i, double* out, ErrRec* rec) { return Get("GetProgMaxLength", i, out, &SeqStandInRec::MaxLength, rec); }
    int GetProgMaxWidth(int i, double* out, ErrRec* rec) { return Get("GetProgMaxWidth", i, out, &SeqStandInRec::MaxWidth, rec); }
    int GetProgPickOffsetX(int i, double* out, ErrRec* rec)
    {
        return Get("GetProgPickOffsetX", i, out, &SeqStandInRec::PickOffsetX, rec);
    }
    int GetProgPickOffsetY(int i, double* out, ErrRec* rec)
    {
        return Get("GetProgPickOffsetY", i, out, &SeqStandInRec::PickOffsetY, rec);
    }
    int GetProgVAPartSizeXY(int i, uint32_t* x, uint32_t* y, ErrRec* rec)
    {
        // Uses the same both-or-null trick as GetProgPlacePosXY so a null y is caught by the
        // guard.
        if (!Guard("GetProgVAPartSizeXY", i, x && y ? x : nullptr, rec)) return 0;
        *x = At(i).VASizeX, *y = At(i).VASizeY;
        return 1;
    }
    int GetProgVAPartDiagonal(int i, uint32_t* out, ErrRec* rec)
    {
        return Get("GetProgVAPartDiagonal", i, out, &SeqStandInRec::VADiagonal, rec);
    }
    int GetProgVAMultiImageFlag(int i, int32_t* out, ErrRec* rec)
    {
        return Get("GetProgVAMultiImageFlag", i, out, &SeqStandInRec::MultiImageFlag, rec);
    }
    int GetProgImageDivisionFlag(int i, int32_t* out, ErrRec* rec)
    {
        return Get("GetProgImageDivisionFlag", i, out, &SeqStandInRec::ImageDivisionFlag, rec);
    }
    int GetProgDirection(int i, int16_t* out, ErrRec* rec) { return Get("GetProgDirection", i, out, &SeqStandInRec::Direction, rec); }
    int GetProgVisionType(int i, int32_t* out, ErrRec* rec)
    {
        return Get("GetProgVisionType", i, out, &SeqStandInRec::VisionType, rec);
    }
    int GetProgCopla(int i, int32_t* out, ErrRec* rec) { return Get("GetProgCopla", i, out, &SeqStandInRec::Copla, rec); }
    int GetProgDoFlux(int i, int32_t* out, ErrRec* rec) { return Get("GetProgDoFlux", i, out, &SeqStandInRec::DoFlux, rec); }
    int GetProgCoplanarityEditor(int i, const CoplanarityEditorRec** out, ErrRec* rec)
    {
        // A null out is caught before the guard and sets 0x5901 in rec directly.
        if (!out) {
            ErrSet(rec, 0x5901, 0);
            return 0;
        }
        if (!Guard("GetProgCoplanarityEditor", i, out, rec)) return 0;
        *out = &At(i).CoplaEditor;
        return 1;
    }
    int GetProgDumpPosition(int i, int16_t* out, ErrRec* rec)
    {
        return Get("GetProgDumpPosition", i, out, &SeqStandInRec::DumpPosition, rec);
    }
    int GetProgStackPartQty(int i, int16_t* out, ErrRec* rec)
    {
        return Get("GetProgStackPartQty", i, out, &SeqStandInRec::StackPartQty, rec);
    }
    int GetProgDoPairParts(int i, int32_t* out, ErrRec* rec)
    {
        return Get("GetProgDoPairParts", i, out, &SeqStandInRec::DoPairParts, rec);
    }
    // Checks the range itself instead of calling the guard, so a bad index just gives 0 with no
    // error set.
    int IsLabelPlaceSeq(int i) const { return i >= 0 && i < Count() && At(i).IsLabel ? 1 : 0; }
    // The tool kind of the first placement of the part number; 0 when none.
    int GetToolKindByPartNumIdx(int16_t partNumIndex, int* out) const
    {
        // Only a null out returns 0; out is cleared first, so an unknown part number gives 0 with
        // a return of 1.
        if (!out) return 0;
        *out = 0;
        // The scan stops at the first match, so later placements of the same part number are never
        // looked at.
        for (int i = 0; i < Count(); ++i)
            if (At(i).PartNumIdx == partNumIndex) {
                *out = At(i).ToolKind;
                break;
            }
        return 1;
    }

    // ---- Size predicates of the part-size checks (millimetres unless said) ----
    static int IsCheckPartSize(double a, double b);
    // Both static forms take the sides in either order and pick the longer themselves.
    static int IsCheckPartSizeHeadType10(double a, double b);
    // These take the sides already ordered and compare the given diagonal as it is.
    int IsCheckPartSizeHeadType15(int i, double longSide, double shortSide, uint32_t diagonal) const;
    int IsCheckPartSizeHeadType20(int i, double longSide, double shortSide, uint32_t diagonal) const;
    // Reads the vision size and pick offsets of sequence i itself; any failed read makes it return
    // 0.
    int IsCheckPartSizeWithPickOffset(int i, uint32_t diagonal);

    // The tool kind of the first placement supplied by the feeder; 0 when none.
    int GetToolKindByFdrIdx(int16_t feederIndex, int* out) const
    {
        // Same first-match scan as GetToolKindByPartNumIdx, keyed on FdrIdx; out is 0 when no
        // placement uses the feeder.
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

    // Both ignore their arguments and return Skipped's result for the qualified name.
    int CheckPlaceSeqLimit(ErrRec*, int) { return Skipped("CUnitCorePlaceSeq::CheckPlaceSeqLimit"); }
    int ChkPlaceSeqInterfere(int32_t, int32_t, double) { return Skipped("CUnitCorePlaceSeq::ChkPlaceSeqInterfere"); }

private:
    template <class T, class F>
    int Get(const char* getter, int i, T* out, F SeqStandInRec::*field, ErrRec* rec)
    {
        // The guard runs before At(i), so a record is read only after the guard passes.
        if (!Guard(getter, i, out, rec)) return 0;
        *out = static_cast<T>(At(i).*field);
        return 1;
    }
    template <class F>
    int Text(const char* getter, int i, char* out, F SeqStandInRec::*field, ErrRec* rec)
    {
        if (!Guard(getter, i, out, rec)) return 0;
        // The copy is bounded at 64, so part, shape and package names are read into buffers taken
        // as 64 characters.
        CopyItemText(out, 64, (At(i).*field).c_str());
        return 1;
    }
    // Both flags start at 0, so the enable getters report 0 until a test sets them.
    int32_t m_dip = 0;
    int32_t m_stack = 0;
};
