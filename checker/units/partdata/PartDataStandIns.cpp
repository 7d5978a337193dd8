#include "PartDataStandIns.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "ChkTrace.h"
#include "ItemTableReader.h"

template <class Derived, class Rec>
const Rec* PartDataStandIn<Derived, Rec>::Guard(const char* funcName, int index, const void* out, ErrRec* rec) const
{
    if (m_records.empty()) {
        ChkTrace("ChkParam:[Null Data Object]");
        ChkTrace(funcName);
        ErrSet(rec, Derived::kNoData, 0);
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(m_records.size())) {
        ChkTrace("ChkParam:[Index Range Error]");
        ChkTraceInt("   Index:", index);
        ErrSet(rec, Derived::kIndexCode, 0);
        return nullptr;
    }
    if (!out) {
        ReportSystemError(0xEB0001, Derived::kNoData, Derived::kInfo.className, funcName, SYSERR_NULL, __LINE__);
        ErrSet(rec, 0xEB0001, 0);
        return nullptr;
    }
    return &m_records[static_cast<size_t>(index)];
}

namespace {

void CopyText(char* out, size_t size, const std::string& text) { CopyItemText(out, size, text.c_str()); }

}  // namespace

// A getter of one field: guard, then copy.
#define ZEP_STANDIN_VALUE(Class, Name, Type, Field)              \
    int Class::Name(int i, Type* out, ErrRec* rec)               \
    {                                                            \
        const auto* r = Guard(#Name, i, out, rec);               \
        if (!r) return 0;                                        \
        *out = r->Field;                                         \
        return 1;                                                \
    }
#define ZEP_STANDIN_TEXT(Class, Name, Field, Size)               \
    int Class::Name(int i, char* out, ErrRec* rec)               \
    {                                                            \
        const auto* r = Guard(#Name, i, out, rec);               \
        if (!r) return 0;                                        \
        CopyText(out, Size, r->Field);                           \
        return 1;                                                \
    }

// ---- Part shapes ------------------------------------------------------------------

ZEP_STANDIN_TEXT(CUnitCorePartShape, GetProgShapeName, ShapeName, 64)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgLength, double, Length)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgWidth, double, Width)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgHeight, double, Height)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgPinLength, double, PinLength)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgPickOffsetX, double, PickOffsetX)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgPickOffsetY, double, PickOffsetY)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgPickOffsetZ, double, PickOffsetZ)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgTrayPickOffsetZ, double, TrayPickOffsetZ)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgActualPickupBodyHeight, double, ActualPickupBodyHeight)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgNzlMinDiameter, double, NzlMinDiameter)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgNzlMaxDiameter, double, NzlMaxDiameter)
ZEP_STANDIN_TEXT(CUnitCorePartShape, GetProgNzlName, NzlName, 16)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgDumpPosition, int16_t, DumpPosition)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgDoFlux, int32_t, DoFlux)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgDoPickupFeederCheck, int32_t, DoPickupFdrChk)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgDoPinTransSeq, int32_t, DoPinTransSeq)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgIsPushSeq, uint8_t, IsPushSeq)

int CUnitCorePartShape::GetProgWideRangeNzlMinMaxSize(int s, int16_t, double* min, double* max, ErrRec* rec)
{
    const PartShapeStandInRec* r = Guard("GetProgWideRangeNzlMinMaxSize", s, min && max ? min : nullptr, rec);
    if (!r) return 0;
    *min = r->WideRangeMin;
    *max = r->WideRangeMax;
    return 1;
}

template class PartDataStandIn<CUnitCorePartShape, PartShapeStandInRec>;
