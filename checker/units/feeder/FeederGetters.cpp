// Getters of the feeder unit: by feeder index, by key (UnitPosID, FeederID,
// SubSlot), through the part-data units of the same index, the totals and
// special-unit blocks, and the searches.
#include <cstring>
#include <string>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "ItemTableReader.h"
#include "PartDataUnits.h"
#include "PosCode.h"
#include "PosName.h"
#include "zep/KlOsInterface.h"
#include "Findings.h"

namespace {

// A bad argument: a system error of the unit, not a finding.
constexpr uint32_t kBadArgErrCode = 0xEB0001;

}  // namespace

// ---- Guards ----------------------------------------------------------------------------

FeederRec* CUnitCoreFeederData::ChkParamIdx(const char* funcName, int16_t i, const void* out, ErrRec* rec) const
{
    // Guards in order rec, records, index, out. With a null rec only a system error is reported,
    // since there is no record to set.
    if (!rec) {
        ReportSystemError(kBadArgErrCode, Finding::FeederBadParam, m_className, funcName, SYSERR_NULL, __LINE__);
        return nullptr;
    }
    FeederRec* records = Records();
    if (!records) {
        ChkTrace("ChkParam:[Null Data Object]");
        ChkTrace(funcName);
        ChkTraceF("m_eOwnJobArea:%ld", static_cast<long>(m_eOwnJobArea));
        ErrSet(rec, Finding::FeederNoData, 0);
        return nullptr;
    }
    // The index must lie in 0..m_count-1.
    if (i < 0 || i >= m_count) {
        ChkTrace("ChkParam:[Index Range Error]");
        ChkTraceF("   Index:[%ld]", static_cast<long>(i));
        ErrSet(rec, Finding::FeederBadIndex, 0);
        return nullptr;
    }
    // A null out is both reported as a system error and set on rec, with FeederBadParam as the
    // second value.
    if (!out) {
        ReportSystemError(kBadArgErrCode, Finding::FeederBadParam, m_className, funcName, SYSERR_NULL, __LINE__);
        ErrSet(rec, kBadArgErrCode, Finding::FeederBadParam);
        return nullptr;
    }
    // Points into the record array, valid only as long as that array.
    return &records[i];
}

FeederRec* CUnitCoreFeederData::ChkParamKey(const char* funcName, int32_t upid, int32_t fid, int32_t sub,
                                            const void* out, ErrRec* rec) const
{
    // A null rec here only traces and calls OSErrorCall, unlike ChkParamIdx, which reports a
    // system error.
    if (!rec) {
        ChkTrace("ChkParam:[Null ErrorCode Param]");
        OSErrorCall();
        return nullptr;
    }
    FeederRec* records = Records();
    if (!records) {
        ChkTrace("ChkParam:[Null Data Object]");
        ChkTrace(funcName);
        ErrSet(rec, Finding::FeederNoData, 0);
        return nullptr;
    }
    // A record is found by the key it holds, also one whose position the
    // reading refused (reported there; it keeps the default position): the
    // checks that follow its placements to it go on.
    FeederRec* match = nullptr;
    // Linear search on all three key parts, so duplicate keys resolve to the first record that
    // holds them.
    for (int i = 0; i < m_count && !match; ++i)
        if (records[i].UnitPosID == upid && records[i].FeederID == fid && records[i].SubSlot == sub) match = &records[i];
    // A negative key becomes a range error only after the search found nothing.
    if (!match && (fid < 0 || upid < 0)) {
        ChkTrace("ChkParam:[FeederID Range Err]");
        ErrSet(rec, Finding::FeederKeyRange, 0);
        return nullptr;
    }
    if (!match) {
        ChkTrace("ChkParam:[FeederID Not Found]");
        ErrSet(rec, Finding::FeederNotFound, 0);
        return nullptr;
    }
    // out is checked after the lookup, so a key that is not found reports FeederNotFound even when
    // out is null.
    if (!out) {
        ChkTrace("ChkParam:[Null Out Param]");
        ErrSet(rec, kBadArgErrCode, 0);
        OSErrorCall();
        return nullptr;
    }
    return match;
}

int CUnitCoreFeederData::ChkTotalParam(const char* funcName, const void* out, ErrRec* rec) const
{
    // Never touches rec; a failure is only the system error report.
    if (out && rec) return 1;
    ReportSystemError(kBadArgErrCode, Finding::FeederBadParam, m_className, funcName, SYSERR_NULL, __LINE__);
    return 0;
}

// ---- Setters of the part-data indexes -----------------------------------------------------

int CUnitCoreFeederData::SetPrgdFdrPrtNumIndex(int16_t feederIndex, int16_t partNumIndex, ErrRec* rec)
{
    FeederRec* records = Records();
    if (!records || feederIndex < 0 || feederIndex >= m_count) {
        SetError("SetPrgdFdrPrtNumIndex", __LINE__, Finding::FeederBadParam, UNITERR_RANGE, rec);
        return 0;
    }
    // The part-number index itself is stored without any range check; only the feeder index is
    // guarded.
    records[feederIndex].PrtNumIndex = partNumIndex;
    return 1;
}

int CUnitCoreFeederData::SetPrgdFdrAVLDataIndex(int16_t feederIndex, int16_t avlIndex, ErrRec* rec)
{
    FeederRec* records = Records();
    // The vendor-list index must lie in 0..m_totalAVLName-1, so -1 (no list) cannot be stored
    // through this setter.
    if (!records || feederIndex < 0 || feederIndex >= m_count || avlIndex < 0 || avlIndex >= m_totalAVLName) {
        SetError("SetPrgdFdrAVLDataIndex", __LINE__, Finding::FeederBadParam, UNITERR_RANGE, rec);
        return 0;
    }
    records[feederIndex].AVLDataIndex = avlIndex;
    return 1;
}

// ---- Sequence table, totals, blocks -------------------------------------------------------

int CUnitCoreFeederData::GetProgFdrSeqID(int n, int32_t* out, ErrRec* rec)
{
    if (!ChkTotalParam("GetProgFdrSeqID", out, rec)) return 0;
    const int limit = SeqLimit();
    // n is bounded both by SeqLimit and by the fixed table size, so neither can be exceeded.
    if (n < 0 || n >= limit || n >= kSeqTableSize) {
        ChkTrace("ChkParam:[Index Range Error]");
        ErrSet(rec, Finding::FeederBadParam, 0);
        return 0;
    }
    *out = m_seqTable[n];
    return 1;
}

int CUnitCoreFeederData::GetPairModuleSeqTbl(int32_t* out, ErrRec* rec)
{
    if (!out) {
        ReportSystemError(kBadArgErrCode, Finding::FeederBadParam, m_className, "GetPairModuleSeqTbl", SYSERR_NULL, __LINE__);
        ErrSet(rec, kBadArgErrCode, Finding::FeederBadParam);
        return 0;
    }
    // Copies min(total place sequences, table size) entries, so out must hold that many. Nothing
    // is copied when the total is 0 or negative.
    const int n = m_totalPlaceSeq < kSeqTableSize ? m_totalPlaceSeq : kSeqTableSize;
    if (n > 0) std::memcpy(out, m_seqTable.get(), sizeof(int32_t) * static_cast<size_t>(n));
    return 1;
}

// Defines a total getter: the shared guard, then a copy of the whole value, including the
// unit-info structs.
#define ZEP_FEEDER_TOTAL(Name, Type, Value)                \
    int CUnitCoreFeederData::Name(Type* out, ErrRec* rec)  \
    {                                                      \
        if (!ChkTotalParam(#Name, out, rec)) return 0;     \
        *out = Value;                                      \
        return 1;                                          \
    }

ZEP_FEEDER_TOTAL(GetProgTotalPlaceSeq, int16_t, m_totalPlaceSeq)
ZEP_FEEDER_TOTAL(GetProgTotalAVLName, int16_t, m_totalAVLName)
ZEP_FEEDER_TOTAL(GetProgTotalPartNum, int16_t, m_totalPartNum)
ZEP_FEEDER_TOTAL(GetProgFeederCnt, int16_t, m_count)
ZEP_FEEDER_TOTAL(GetProgNGPRejectUnitInfo, NGPRejectUnitInfo, m_reject)
ZEP_FEEDER_TOTAL(GetProgGlueTrialUnitInfo, GlueTrialUnitInfo, m_glueTrial)
ZEP_FEEDER_TOTAL(GetProgFluxUnitInfo, FluxUnitInfo, m_flux)
ZEP_FEEDER_TOTAL(GetProgBeltStickInfo, BeltStickInfo, m_beltStick)
ZEP_FEEDER_TOTAL(GetProgSegmentInfo, SegmentInfo, m_hexa)
ZEP_FEEDER_TOTAL(GetProgLCRCheckUnitInfo, LCRCheckUnitInfo, m_lcr)

// One guarded body for every field getter: the guard of the record's
// index or key, then the value or the text of the field.
#define ZEP_FEEDER_INDEX_ARGS int16_t i
#define ZEP_FEEDER_INDEX_GUARD(Name, out) ChkParamIdx(#Name, i, out, rec)
#define ZEP_FEEDER_KEY_ARGS int32_t upid, int32_t fid, int32_t sub
#define ZEP_FEEDER_KEY_GUARD(Name, out) ChkParamKey(#Name, upid, fid, sub, out, rec)
#define ZEP_FEEDER_GETTER(By, Name, Type, Store)                                    \
    int CUnitCoreFeederData::Name(ZEP_FEEDER_##By##_ARGS, Type* out, ErrRec* rec)  \
    {                                                                              \
        const FeederRec* r = ZEP_FEEDER_##By##_GUARD(Name, out);                   \
        if (!r) return 0;                                                          \
        Store;                                                                     \
        return 1;                                                                  \
    }
#define ZEP_FEEDER_VALUE(By, Name, Type, Field) ZEP_FEEDER_GETTER(By, Name, Type, *out = r->Field)
#define ZEP_FEEDER_TEXT(By, Name, Field) ZEP_FEEDER_GETTER(By, Name, char, CopyItemText(out, sizeof r->Field, r->Field))

// ---- By feeder index ------------------------------------------------------------------------

ZEP_FEEDER_VALUE(INDEX, GetProgFdrSeqNum, int16_t, SeqCount)
ZEP_FEEDER_VALUE(INDEX, GetProgFeederID, int32_t, FeederID)
ZEP_FEEDER_VALUE(INDEX, GetProgUnitPosID, int32_t, UnitPosID)
ZEP_FEEDER_VALUE(INDEX, GetProgFeederSubSlotID, int32_t, SubSlot)
ZEP_FEEDER_VALUE(INDEX, GetProgTrayDirection, int16_t, TrayDirection)
ZEP_FEEDER_VALUE(INDEX, GetProgFdrGroupRelation, int16_t, GroupRelation)
ZEP_FEEDER_VALUE(INDEX, GetProgFdrPrtNumIndex, int16_t, PrtNumIndex)
ZEP_FEEDER_TEXT(INDEX, GetProgFdrPartNum, PartNumber)
ZEP_FEEDER_TEXT(INDEX, GetProgFdrAVLName, AVLName)
ZEP_FEEDER_TEXT(INDEX, GetProgFeederName, FeederName)
ZEP_FEEDER_TEXT(INDEX, GetProgFdrGroupDeviceName, GroupName)
ZEP_FEEDER_TEXT(INDEX, GetProgFeederStyle, FdrAvailStyle)
ZEP_FEEDER_TEXT(INDEX, GetProgFdrRecogCode, FdrRecogCode)

int CUnitCoreFeederData::GetProgShpIndex(int16_t i, int16_t* out, ErrRec* rec)
{
    // The index guard checks out and the index; ViaPartNum then finds the record again by its key,
    // so with duplicate keys the first holder's part number is used.
    const FeederRec* r = ChkParamIdx("GetProgShpIndex", i, out, rec);
    if (!r) return 0;
    return ViaPartNum("GetProgShpIndex", r->UnitPosID, r->FeederID, r->SubSlot, out, true, rec,
                      [&](CUnitCorePartNum& u, int16_t n, ErrRec* e) { return u.GetProgPartShapeIdx(n, out, e); });
}

int CUnitCoreFeederData::GetProgDoPickupFeederCheck(int16_t i, int32_t* out, ErrRec* rec)
{
    const FeederRec* r = ChkParamIdx("GetProgDoPickupFeederCheck", i, out, rec);
    if (!r) return 0;
    return ViaShape("GetProgDoPickupFeederCheck", r->UnitPosID, r->FeederID, r->SubSlot, out, rec,
                    [&](CUnitCorePartShape& u, int16_t s, ErrRec* e) { return u.GetProgDoPickupFeederCheck(s, out, e); });
}

// Defines index getters that guard the index and forward the record's key to the key getter of the
// same data.
#define ZEP_FEEDER_KEY_OF_INDEX(Name, Type, ByKey)                                   \
    int CUnitCoreFeederData::Name(int16_t i, Type* out, ErrRec* rec)                 \
    {                                                                                \
        const FeederRec* r = ChkParamIdx(#Name, i, out, rec);                        \
        if (!r) return 0;                                                            \
        return ByKey(r->UnitPosID, r->FeederID, r->SubSlot, out, rec);               \
    }

ZEP_FEEDER_KEY_OF_INDEX(GetProgPartNumByFdrIdx, char, GetProgPartNum)
ZEP_FEEDER_KEY_OF_INDEX(GetProgShapNameByFdrIdx, char, GetProgShapName)
ZEP_FEEDER_KEY_OF_INDEX(GetProgHeightByFdrIdx, double, GetProgHeight)
ZEP_FEEDER_KEY_OF_INDEX(GetProgPackTypeByFdrIdx, char, GetProgPackType)

// ---- By key ----------------------------------------------------------------------------------

ZEP_FEEDER_VALUE(KEY, GetProgFdrSeqNumByFdrID, int16_t, SeqCount)
ZEP_FEEDER_VALUE(KEY, GetProgFdrPrtNumIndexByFdrID, int16_t, PrtNumIndex)
ZEP_FEEDER_VALUE(KEY, GetProgTrayDirectionByFdrID, int16_t, TrayDirection)
ZEP_FEEDER_VALUE(KEY, GetProgFeederRecogCodeByFdrID, int32_t, RecogCodeNum)
ZEP_FEEDER_TEXT(KEY, GetProgFdrPartNumByFdrID, PartNumber)
ZEP_FEEDER_TEXT(KEY, GetProgFdrAVLNameByFdrID, AVLName)
ZEP_FEEDER_TEXT(KEY, GetProgFeederNameByFdrID, FeederName)
ZEP_FEEDER_TEXT(KEY, GetProgFdrGroupDevNameByFdrID, GroupName)

int CUnitCoreFeederData::GetProgFdrAVLDataIndexByFdrID(int32_t upid, int32_t fid, int32_t sub, int16_t* out,
                                                       ErrRec* rec)
{
    const FeederRec* r = ChkParamKey("GetProgFdrAVLDataIndexByFdrID", upid, fid, sub, out, rec);
    if (!r) return 0;
    *out = r->AVLDataIndex;
    // For -1 the value is still written to out and rec is cleared, so an answer of 0 with a clear
    // rec means the record has no list rather than an error.
    if (r->AVLDataIndex == -1) {
        ErrClear(rec);
        return 0;  // no approved-vendor list
    }
    return 1;
}

// ---- Through the part-data units ------------------------------------------------------------

CUnitCorePartNum* CUnitCoreFeederData::PartNumUnit()
{
    // The unit is cached per object on first success; a null answer is not cached and is asked for
    // again on the next call.
    if (!m_pPartNum) m_pPartNum = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    return m_pPartNum;
}
CUnitCorePartShape* CUnitCoreFeederData::ShapeUnit()
{
    if (!m_pPartShape) m_pPartShape = CUnitCorePartShape::GetInstance(m_eOwnJobArea);
    return m_pPartShape;
}
CUnitCorePartPackage* CUnitCoreFeederData::PackageUnit()
{
    if (!m_pPackage) m_pPackage = CUnitCorePartPackage::GetInstance(m_eOwnJobArea);
    return m_pPackage;
}
CUnitCoreAVLData* CUnitCoreFeederData::AVLUnit()
{
    if (!m_pAVL) m_pAVL = CUnitCoreAVLData::GetInstance(m_eOwnJobArea);
    return m_pAVL;
}

// Guards the key, then calls fn with the part-number unit and the record's part-number index. Any
// failure of the unit or of fn replaces rec's code with FeederBadParam; trace chooses whether it
// is traced first.
template <class Fn>
int CUnitCoreFeederData::ViaPartNum(const char* funcName, int32_t upid, int32_t fid, int32_t sub, const void* out,
                                    bool trace, ErrRec* rec, Fn fn)
{
    const FeederRec* r = ChkParamKey(funcName, upid, fid, sub, out, rec);
    if (!r) return 0;
    CUnitCorePartNum* unit = PartNumUnit();
    if (unit && fn(*unit, r->PrtNumIndex, rec)) return 1;
    if (trace) {
        ChkTrace("Can't get PartNum Data");
        ChkTrace(funcName);
        ChkTraceF("    FeederID:[%ld]", static_cast<long>(fid));
        ChkTraceF("PartNumIdx:[%ld]", static_cast<long>(r->PrtNumIndex));
    }
    ErrSet(rec, Finding::FeederBadParam, 0);
    return 0;
}

// Two hops: the record's part number gives the shape index, and fn reads the shape unit at that
// index. Either failure sets FeederBadParam, and the feeder index is traced as the record's offset
// in the array.
template <class Fn>
int CUnitCoreFeederData::ViaShape(const char* funcName, int32_t upid, int32_t fid, int32_t sub, const void* out,
                                  ErrRec* rec, Fn fn)
{
    const FeederRec* r = ChkParamKey(funcName, upid, fid, sub, out, rec);
    if (!r) return 0;
    CUnitCorePartNum* partNum = PartNumUnit();
    int16_t shape = -1;
    if (!partNum || !partNum->GetProgPartShapeIdx(r->PrtNumIndex, &shape, rec)) {
        ChkTrace("Can't get PartShape Index");
        ChkTrace("   from PartNum");
        ChkTraceF("FdrIdx   :[%ld]", static_cast<long>(r - Records()));
        ChkTraceF("PrtNumIdx:[%ld]", static_cast<long>(r->PrtNumIndex));
        ErrSet(rec, Finding::FeederBadParam, 0);
        return 0;
    }
    CUnitCorePartShape* unit = ShapeUnit();
    if (unit && fn(*unit, shape, rec)) return 1;
    ChkTrace("Can't get PartShape Data");
    ChkTraceF("ShapeIdx:[%ld]", static_cast<long>(shape));
    ErrSet(rec, Finding::FeederBadParam, 0);
    return 0;
}

// As ViaShape, but the part number gives a package index, and fn reads the package unit.
template <class Fn>
int CUnitCoreFeederData::ViaPackage(const char* funcName, int32_t upid, int32_t fid, int32_t sub, const void* out,
                                    ErrRec* rec, Fn fn)
{
    const FeederRec* r = ChkParamKey(funcName, upid, fid, sub, out, rec);
    if (!r) return 0;
    CUnitCorePartNum* partNum = PartNumUnit();
    int16_t package = -1;
    if (!partNum || !partNum->GetProgPartPackageIdx(r->PrtNumIndex, &package, rec)) {
        ChkTrace("Can't get PartPack Index");
        ErrSet(rec, Finding::FeederBadParam, 0);
        return 0;
    }
    CUnitCorePartPackage* unit = PackageUnit();
    if (unit && fn(*unit, package, rec)) return 1;
    ChkTrace("Can't get PartPackage Data");
    ChkTraceF("PrtPackIdx:[%ld]", static_cast<long>(package));
    ErrSet(rec, Finding::FeederBadParam, 0);
    return 0;
}

// Defines key getters that forward to the part-number unit method of the same name.
#define ZEP_VIA_PART_NUM(Name, Type, Trace)                                                           \
    int CUnitCoreFeederData::Name(int32_t upid, int32_t fid, int32_t sub, Type* out, ErrRec* rec)     \
    {                                                                                                 \
        return ViaPartNum(#Name, upid, fid, sub, out, Trace, rec,                                     \
                          [&](CUnitCorePartNum& u, int16_t n, ErrRec* e) { return u.Name(n, out, e); }); \
    }
#define ZEP_VIA_SHAPE(Name, Type)                                                                         \
    int CUnitCoreFeederData::Name(int32_t upid, int32_t fid, int32_t sub, Type* out, ErrRec* rec)         \
    {                                                                                                     \
        return ViaShape(#Name, upid, fid, sub, out, rec,                                                  \
                        [&](CUnitCorePartShape& u, int16_t s, ErrRec* e) { return u.Name(s, out, e); });  \
    }
// The _AS form forwards to a package method whose name differs from the getter's, as for the
// indexing and bulk-case getters.
#define ZEP_VIA_PACKAGE_AS(Name, Type, UnitName)                                                          \
    int CUnitCoreFeederData::Name(int32_t upid, int32_t fid, int32_t sub, Type* out, ErrRec* rec)         \
    {                                                                                                     \
        return ViaPackage(#Name, upid, fid, sub, out, rec,                                                \
                          [&](CUnitCorePartPackage& u, int16_t p, ErrRec* e) { return u.UnitName(p, out, e); }); \
    }
#define ZEP_VIA_PACKAGE(Name, Type) ZEP_VIA_PACKAGE_AS(Name, Type, Name)

// The LCR getters below pass false, so their failures are not traced.
ZEP_VIA_PART_NUM(GetProgPartNum, char, true)
ZEP_VIA_PART_NUM(GetProgShapName, char, true)
ZEP_VIA_PART_NUM(GetProgPackageName, char, true)
ZEP_VIA_PART_NUM(GetProgDirection, int16_t, true)
ZEP_VIA_PART_NUM(GetProgBarcodeLabel, char, true)
ZEP_VIA_PART_NUM(GetProgMaxLength, double, true)
ZEP_VIA_PART_NUM(GetProgMaxWidth, double, true)
ZEP_VIA_PART_NUM(GetProgLCRCheck, int16_t, false)
ZEP_VIA_PART_NUM(GetProgLCRCheckType, int16_t, false)

ZEP_VIA_SHAPE(GetProgLength, double)
ZEP_VIA_SHAPE(GetProgWidth, double)
ZEP_VIA_SHAPE(GetProgHeight, double)
ZEP_VIA_SHAPE(GetProgPinLength, double)
ZEP_VIA_SHAPE(GetProgPickOffsetX, double)
ZEP_VIA_SHAPE(GetProgPickOffsetY, double)
ZEP_VIA_SHAPE(GetProgPickOffsetZ, double)
ZEP_VIA_SHAPE(GetProgDumpPosition, int16_t)
ZEP_VIA_SHAPE(GetProgNzlMinDiameter, double)
ZEP_VIA_SHAPE(GetProgNzlMaxDiameter, double)
ZEP_VIA_SHAPE(GetProgTrayPickOffsetZ, double)
ZEP_VIA_SHAPE(GetProgActualPickupBodyHeight, double)
ZEP_VIA_SHAPE(GetProgDoFlux, int32_t)

int CUnitCoreFeederData::GetProgNzlName(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec)
{
    // The 16th byte is terminated before the call, so out must hold at least 16 characters.
    if (out) out[15] = '\0';
    return ViaShape("GetProgNzlName", upid, fid, sub, out, rec,
                    [&](CUnitCorePartShape& u, int16_t s, ErrRec* e) { return u.GetProgNzlName(s, out, e); });
}

int CUnitCoreFeederData::GetProgWideRangeNzlMinMaxSize(int32_t upid, int32_t fid, int32_t sub, double* min,
                                                       double* max, ErrRec* rec)
{
    int16_t direction = 0;
    // The direction is read first through the part-number unit and passed to the size lookup; a
    // failure there answers 0 before the shape is reached.
    if (!GetProgDirection(upid, fid, sub, &direction, rec)) return 0;
    // The guard sees min only when max is non-null, so a null in either pointer fails the guard.
    return ViaShape("GetProgWideRangeNzlMinMaxSize", upid, fid, sub, max ? min : nullptr, rec,
                    [&](CUnitCorePartShape& u, int16_t s, ErrRec* e) {
                        return u.GetProgWideRangeNzlMinMaxSize(s, direction, min, max, e);
                    });
}

int CUnitCoreFeederData::GetProgIsPushSeq(int32_t upid, int32_t fid, int32_t sub, uint8_t* out, ErrRec* rec)
{
    const int ok = ViaShape("GetProgIsPushSeq", upid, fid, sub, out, rec,
                            [&](CUnitCorePartShape& u, int16_t s, ErrRec* e) { return u.GetProgIsPushSeq(s, out, e); });
    // A failure set as FeederBadParam, which ViaShape sets for every failure after the key was
    // found, still answers 1 with out untouched. Key failures and a null rec answer 0.
    return ok || (rec && rec->ErrCode == Finding::FeederBadParam) ? 1 : 0;
}

int CUnitCoreFeederData::GetProgIsPinTransSeq(int32_t upid, int32_t fid, int32_t* out, ErrRec* rec)
{
    // The key always uses sub-slot 0.
    const int ok = ViaShape("GetProgIsPinTransSeq", upid, fid, 0, out, rec,
                            [&](CUnitCorePartShape& u, int16_t s, ErrRec* e) { return u.GetProgDoPinTransSeq(s, out, e); });
    return ok || (rec && rec->ErrCode == Finding::FeederBadParam) ? 1 : 0;
}

ZEP_VIA_PACKAGE(GetProgPackType, char)
ZEP_VIA_PACKAGE(GetProgFeedPitch, int16_t)
ZEP_VIA_PACKAGE(GetProgTrayColumnQty, int16_t)
ZEP_VIA_PACKAGE(GetProgTrayRowQty, int16_t)
ZEP_VIA_PACKAGE(GetProgTrayWidth, double)
ZEP_VIA_PACKAGE(GetProgTrayLength, double)
ZEP_VIA_PACKAGE(GetProgTrayColumnPitch, double)
ZEP_VIA_PACKAGE(GetProgTrayRowPitch, double)
ZEP_VIA_PACKAGE(GetProgTrayThickness, double)
ZEP_VIA_PACKAGE(GetProgTray1stPickupPosX, double)
ZEP_VIA_PACKAGE(GetProgTray1stPickupPosY, double)
ZEP_VIA_PACKAGE(GetProgTrayType, int16_t)
ZEP_VIA_PACKAGE_AS(GetProgAssignFeederIndexingSet, int32_t, GetProgAssignFeederIndexingSettings)
ZEP_VIA_PACKAGE(GetProgDoTrayCollisionCheck, int32_t)
ZEP_VIA_PACKAGE_AS(GetProgBulkCaseType, char, GetProgPkgBulkCaseType)
ZEP_VIA_PACKAGE(GetProgNumberOfSlotsOccupied, int16_t)

int CUnitCoreFeederData::GetProgTrayInfo(int32_t upid, int32_t fid, int32_t sub, char (*out)[64][64], ErrRec* rec)
{
    // out points to a block of 64 texts of 64 characters each, filled by the package unit.
    return ViaPackage("GetProgTrayInfo", upid, fid, sub, out, rec,
                      [&](CUnitCorePartPackage& u, int16_t p, ErrRec* e) { return u.GetProgTrayInfo(p, out, e); });
}

// ---- Through the approved-vendor-list unit --------------------------------------------------

int CUnitCoreFeederData::GetProgAVLName(int32_t upid, int32_t fid, int32_t sub, char* out, ErrRec* rec)
{
    const FeederRec* r = ChkParamKey("GetProgAVLName", upid, fid, sub, out, rec);
    if (!r) return 0;
    // A record without a list gives an empty name and success.
    if (r->AVLDataIndex == -1) {
        out[0] = '\0';
        return 1;
    }
    CUnitCoreAVLData* unit = AVLUnit();
    if (unit && unit->GetProgAVLName(r->AVLDataIndex, out, rec)) return 1;
    ErrSet(rec, Finding::FeederBadParam, 0);
    return 0;
}

int CUnitCoreFeederData::GetPartNumDataCnt(int32_t upid, int32_t fid, int32_t sub, int16_t* out, ErrRec* rec)
{
    const FeederRec* r = ChkParamKey("GetPartNumDataCnt", upid, fid, sub, out, rec);
    if (!r) return 0;
    // A record without a list counts 0 parts and succeeds.
    if (r->AVLDataIndex == -1) {
        *out = 0;
        return 1;
    }
    CUnitCoreAVLData* unit = AVLUnit();
    if (unit && unit->GetPartNumDataCnt(r->AVLDataIndex, out, rec)) return 1;
    ErrSet(rec, Finding::FeederBadParam, 0);
    return 0;
}

int CUnitCoreFeederData::GetPartNumData(int32_t upid, int32_t fid, int32_t sub, int n, char* out, ErrRec* rec)
{
    const FeederRec* r = ChkParamKey("GetPartNumData", upid, fid, sub, out, rec);
    if (!r) return 0;
    CUnitCoreAVLData* unit = AVLUnit();
    // Here a record without a list is a failure, set as FeederBadParam.
    if (r->AVLDataIndex != -1 && unit && unit->GetPartNumData(r->AVLDataIndex, n, out, rec)) return 1;
    ChkTrace("Can't get PartNum Data");
    ChkTrace("GetPartNumData");
    ChkTraceF("    FeederID:[%ld]", static_cast<long>(fid));
    ErrSet(rec, Finding::FeederBadParam, 0);
    return 0;
}

// ---- Searches ---------------------------------------------------------------------------------

int CUnitCoreFeederData::GetProgFeederDataIndex(int16_t stage, int16_t slot, int32_t upid, int32_t sub,
                                                int16_t* index, ErrRec* rec)
{
    if (!index || !rec) {
        ReportSystemError(kBadArgErrCode, Finding::FeederBadParam, m_className, "GetProgFeederDataIndex", SYSERR_NULL, __LINE__);
        return 0;
    }
    const FeederRec* records = Records();
    // Matched against the last four digits of FeederID: stage 1 and slot 23 give 1023, which
    // matches FeederID 21023.
    const int32_t place = static_cast<int32_t>(stage) * 1000 + slot;
    for (int16_t i = 0; records && i < m_count; ++i) {
        const FeederRec& r = records[i];
        if (r.FeederID % 10000 == place && r.UnitPosID == upid && r.SubSlot == sub) {
            *index = i;
            return 1;
        }
    }
    ChkTrace3Int("Err:GetPrgFdrDataIdx:Ja,St,Slt", m_eOwnJobArea, stage, slot);
    // ErrCode is set directly, and index is left untouched.
    rec->ErrCode = Finding::FeederNotFound;
    return 0;
}

int CUnitCoreFeederData::IsPartNumOnUnitPos15Or16(int16_t partNumIndex) const
{
    // Answers 1 when any record at unit position 15 or 16 uses that part-number index, otherwise
    // 0, also with no records.
    const FeederRec* records = Records();
    for (int i = 0; records && i < m_count; ++i)
        if ((records[i].UnitPosID == 15 || records[i].UnitPosID == 16) && records[i].PrtNumIndex == partNumIndex)
            return 1;
    return 0;
}

int CUnitCoreFeederData::GetFeederPosName(int16_t i, char* out)
{
    // Always answers 1. A null out does nothing, and a bad index leaves out empty.
    if (!out) return 1;
    out[0] = '\0';
    const FeederRec* records = Records();
    if (!records || i < 0 || i >= m_count) return 1;
    const FeederRec& r = records[i];
    int16_t stageType = 0;
    ErrRec e;
    // The stage type stays 0 when the module is null or its read fails.
    if (CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea))
        module->GetProgStageType1(&stageType, &e);
    const int16_t slot = UnpackSlotNo(stageType, static_cast<int16_t>(r.FeederID % 100 - 1));
    // Unlike PriSlotText, the record's own sub-slot goes into the name.
    MakePosName(stageType, static_cast<int16_t>(r.FeederID / 10000 % 10 - 1), slot, static_cast<int16_t>(r.UnitPosID),
                static_cast<int16_t>(r.SubSlot), out, 0);
    return 1;
}
