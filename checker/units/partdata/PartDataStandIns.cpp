/*
 * Serves read-only lookups over the in-memory records of part numbers, part shapes, packages and
 * approved vendor lists, each class keeping its records in m_records. Every indexed getter first
 * calls Guard, which checks the records, the index and the output pointer in that order, and then
 * copies one field into the caller's buffer. The two macros generate most of these getters, each
 * returning 1 on success and 0 after Guard has set the error record. The Check methods at the end
 * only trace that they were skipped and report a pass.
 */
#include "PartDataStandIns.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ChkTrace.h"
#include "ItemTableReader.h"

// The order of the tests decides which error a caller sees: with no records at all, an index of 0
// still reports kNoData, not an index error. Returns a pointer into m_records, so it stays valid
// only while the vector is not resized.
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

// Passes the caller's buffer size on to CopyItemText, so each getter decides how many bytes the
// copy may use.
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
// #Name turns the getter's own name into the function name that Guard traces and reports. Size is
// the caller's buffer length, for example 64 for names and 16 for the nozzle name.
#define ZEP_STANDIN_TEXT(Class, Name, Field, Size)               \
    int Class::Name(int i, char* out, ErrRec* rec)               \
    {                                                            \
        const auto* r = Guard(#Name, i, out, rec);               \
        if (!r) return 0;                                        \
        CopyText(out, Size, r->Field);                           \
        return 1;                                                \
    }

// ---- Part numbers -----------------------------------------------------------------

int CUnitCorePartNum::GetProgTotalPartNum(int16_t* out, ErrRec*)
{
    // Takes no index, so it needs no Guard and succeeds even with no records, writing 0. The error
    // record is never touched.
    if (!out) return 0;
    *out = RecordCount();
    return 1;
}

ZEP_STANDIN_TEXT(CUnitCorePartNum, GetProgPartNum, PartNum, 64)
ZEP_STANDIN_TEXT(CUnitCorePartNum, GetProgShapName, ShapeName, 64)
ZEP_STANDIN_TEXT(CUnitCorePartNum, GetProgPackageName, PackageName, 64)
ZEP_STANDIN_TEXT(CUnitCorePartNum, GetProgBarcodeLabel, BarcodeLabel, 64)
ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgPartShapeIdx, int16_t, ShapeIndex)
ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgPartPackageIdx, int16_t, PackageIndex)
ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgDirection, int16_t, Direction)
ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgMaxLength, double, MaxLength)
ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgMaxWidth, double, MaxWidth)
ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgLCRCheck, int16_t, LCRCheck)
ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgLCRCheckType, int16_t, LCRCheckType)

int CUnitCorePartNum::FindPartNumIdx(const char* text, int16_t* out) const
{
    // Returns 0 with out untouched when either pointer is null or no part number matches.
    if (!text || !out) return 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        // The comparison ignores case, and the first match wins, so for duplicate part numbers the
        // lower index is returned.
        if (strcasecmp(m_records[i].PartNum.c_str(), text) == 0) {
            *out = static_cast<int16_t>(i);
            return 1;
        }
    }
    return 0;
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
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgSqueegeeHeight, double, SqueegeeHeight)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgTvrPickUpUsing, int32_t, TvrPickUpUsing)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgTvrPlaceUsing, int32_t, TvrPlaceUsing)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgTvrChkDir, int32_t, TvrChkDir)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgPlaceCheck, int32_t, PlaceCheck)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgPartHeightCheck, int32_t, PartHeightCheck)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgDoDippingCheck, int32_t, DoDippingCheck)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgLoadCheck, int32_t, LoadCheck)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgEnablePresSensor, int32_t, EnablePresSensor)
ZEP_STANDIN_VALUE(CUnitCorePartShape, GetProgPlacePressure, int16_t, PlacePressure)

int CUnitCorePartShape::GetProgWideRangeNzlMinMaxSize(int s, int16_t, double* min, double* max, ErrRec* rec)
{
    // Hands Guard the min pointer only when max is also non-null, so Guard's null-output test
    // covers both pointers at once. The int16_t argument is not used.
    const PartShapeStandInRec* r = Guard("GetProgWideRangeNzlMinMaxSize", s, min && max ? min : nullptr, rec);
    if (!r) return 0;
    *min = r->WideRangeMin;
    *max = r->WideRangeMax;
    return 1;
}

// ---- Packages -----------------------------------------------------------------------

ZEP_STANDIN_TEXT(CUnitCorePartPackage, GetProgPackageName, PackageName, 64)
ZEP_STANDIN_TEXT(CUnitCorePartPackage, GetProgPackType, PackType, 24)
ZEP_STANDIN_TEXT(CUnitCorePartPackage, GetProgPkgBulkCaseType, BulkCaseType, 64)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgFeedPitch, int16_t, FeedPitch)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTrayColumnQty, int16_t, TrayColumnQty)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTrayRowQty, int16_t, TrayRowQty)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTrayType, int16_t, TrayType)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgNumberOfSlotsOccupied, int16_t, NumberOfSlotsOccupied)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTrayWidth, double, TrayWidth)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTrayLength, double, TrayLength)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTrayColumnPitch, double, TrayColumnPitch)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTrayRowPitch, double, TrayRowPitch)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTrayThickness, double, TrayThickness)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTray1stPickupPosX, double, Tray1stPickupPosX)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgTray1stPickupPosY, double, Tray1stPickupPosY)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgAssignFeederIndexingSettings, int32_t, AssignFeederIndexingSettings)
ZEP_STANDIN_VALUE(CUnitCorePartPackage, GetProgDoTrayCollisionCheck, int32_t, DoTrayCollisionCheck)

int CUnitCorePartPackage::GetProgTrayInfo(int p, TrayInfoMap* out, ErrRec* rec)
{
    const PackageStandInRec* r = Guard("GetProgTrayInfo", p, out, rec);
    if (!r) return 0;
    // The whole map is cleared first, so rows and bytes beyond the stored data read as 0.
    std::memset(*out, 0, sizeof(TrayInfoMap));
    // At most 64 rows and 64 bytes per row are copied; a stored row of 10 bytes fills bytes 0 to 9
    // and leaves the other 54 at zero.
    for (size_t row = 0; row < r->TrayInfo.size() && row < 64; ++row)
        std::memcpy((*out)[row], r->TrayInfo[row].data(), std::min<size_t>(r->TrayInfo[row].size(), 64));
    return 1;
}

// ---- Approved vendor lists ----------------------------------------------------------

ZEP_STANDIN_TEXT(CUnitCoreAVLData, GetProgAVLName, AVLName, 64)

int CUnitCoreAVLData::GetPartNumDataCnt(int a, int16_t* out, ErrRec* rec)
{
    const AVLStandInRec* r = Guard("GetPartNumDataCnt", a, out, rec);
    if (!r) return 0;
    *out = static_cast<int16_t>(r->PartNums.size());
    return 1;
}

int CUnitCoreAVLData::GetPartNumData(int a, int j, char* out, ErrRec* rec)
{
    const AVLStandInRec* r = Guard("GetPartNumData", a, out, rec);
    if (!r) return 0;
    // This second index is checked here because Guard only knows the record index. Unlike Guard,
    // the trace does not print the index.
    if (j < 0 || j >= static_cast<int>(r->PartNums.size())) {
        ChkTrace("ChkParam:[Index Range Error]");
        ErrSet(rec, kIndexCode, 0);
        return 0;
    }
    // Copies the j-th part-number text of record a into a 64-byte buffer.
    CopyText(out, 64, r->PartNums[static_cast<size_t>(j)]);
    return 1;
}

// Guard is defined in this file, so these four instantiations make it available to the classes
// declared elsewhere.
template class PartDataStandIn<CUnitCorePartNum, PartNumStandInRec>;
template class PartDataStandIn<CUnitCorePartShape, PartShapeStandInRec>;
template class PartDataStandIn<CUnitCorePartPackage, PackageStandInRec>;
template class PartDataStandIn<CUnitCoreAVLData, AVLStandInRec>;

ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgSkewCheck, int32_t, SkewCheck)
ZEP_STANDIN_VALUE(CUnitCorePartNum, GetProgUpsideDownCheck, int16_t, UpsideDownCheck)

int CUnitCoreAVLData::GetAVLPartNumData(int a, const char* name, int16_t* out, ErrRec* rec)
{
    // out is passed only when name is non-null, so a null name fails Guard the same way a null
    // output does.
    const AVLStandInRec* r = Guard("GetAVLPartNumData", a, name ? out : nullptr, rec);
    if (!r) return 0;
    *out = 0;
    // Once the name is found in the list (ignoring case), its index is looked up among the
    // part-number records of the same job area, and the loop stops at the first match.
    for (const std::string& entry : r->PartNums) {
        if (strcasecmp(entry.c_str(), name) != 0) continue;
        if (CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea)) parts->FindPartNumIdx(name, out);
        break;
    }
    // Returns 1 whether or not the name was found, so only out tells the caller the result.
    return 1;
}

namespace {
// Writes "<operation> Skipped" to the trace and returns 1, so the calling check counts as passed.
// snprintf truncates an operation name longer than the 96-byte line.
int StandInCheck(const char* operation)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s Skipped", operation);
    ChkTrace(line);
    return 1;
}
}  // namespace

// Each of the check methods below ignores its arguments, sets no error record and always passes
// through StandInCheck.
int CUnitCorePartShape::CheckPushSeqVisionType(int, ErrRec*)
{
    return StandInCheck("CUnitCorePartShape::CheckPushSeqVisionType");
}
int CUnitCorePartShape::CheckPushSeqFunction(int, ErrRec*) { return StandInCheck("CUnitCorePartShape::CheckPushSeqFunction"); }
int CUnitCorePartShape::CheckPairModuleTolerance(int, ErrRec*)
{
    return StandInCheck("CUnitCorePartShape::CheckPairModuleTolerance");
}
int CUnitCorePartShape::CheckPinTransSeqPartHeight(int, ErrRec*)
{
    return StandInCheck("CUnitCorePartShape::CheckPinTransSeqPartHeight");
}
int CUnitCorePartShape::CheckPinTransSeqFlux(int, ErrRec*) { return StandInCheck("CUnitCorePartShape::CheckPinTransSeqFlux"); }
int CUnitCoreAVLData::CheckPushSeqAVLData_Head(int, int16_t, int*, ErrRec*)
{
    return StandInCheck("CUnitCoreAVLData::CheckPushSeqAVLData_Head");
}
int CUnitCoreAVLData::CheckPinTransSeqAVLData(int, int16_t, ErrRec*)
{
    return StandInCheck("CUnitCoreAVLData::CheckPinTransSeqAVLData");
}
