// Stand-ins for the part-data units (part numbers, part shapes, packages,
// approved vendor lists) until their own units are built: the cores that
// other units bind by unit index, with the getters those units call. In a run
// they hold no records, so every getter fails with the unit's no-data code;
// tests give them records (SetRecordsForTest).
//
// Guard of every indexed getter: no records -> the no-data code (trace
// "ChkParam:[Null Data Object]"); an index outside 0..count-1 -> the index
// code ("ChkParam:[Index Range Error]"); a null output -> 0xEB0001.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "UnitCore.h"

// ---- Records as tests give them ------------------------------------------------

struct PartNumStandInRec {
    std::string PartNum, ShapeName, PackageName, BarcodeLabel;
    int16_t ShapeIndex = -1, PackageIndex = 0;
    int16_t Direction = 0;  // supply direction code 0..7
    double MaxLength = 0, MaxWidth = 0;
    int16_t LCRCheck = 0, LCRCheckType = 0;
    int32_t SkewCheck = 0;
    int16_t UpsideDownCheck = 0;
};

struct PartShapeStandInRec {
    std::string ShapeName, NzlName;
    double Length = 0, Width = 0, Height = 0, PinLength = 0;
    double PickOffsetX = 0, PickOffsetY = 0, PickOffsetZ = 0, TrayPickOffsetZ = 0, ActualPickupBodyHeight = 0;
    double NzlMinDiameter = 0, NzlMaxDiameter = 0, WideRangeMin = 0, WideRangeMax = 0;
    int16_t DumpPosition = 0;
    int32_t DoFlux = 0, DoPickupFdrChk = 0, DoPinTransSeq = 0;
    uint8_t IsPushSeq = 0;
    double SqueegeeHeight = 0;
    int32_t TvrPickUpUsing = 0, TvrPlaceUsing = 0, TvrChkDir = 0;
    int32_t PlaceCheck = 0, PartHeightCheck = 0, DoDippingCheck = 0, LoadCheck = 0, EnablePresSensor = 0;
    int16_t PlacePressure = 0;
};

struct PackageStandInRec {
    std::string PackageName, PackType, BulkCaseType;
    int16_t FeedPitch = 0, TrayColumnQty = 0, TrayRowQty = 0, TrayType = 0, NumberOfSlotsOccupied = 1;
    double TrayWidth = 0, TrayLength = 0, TrayColumnPitch = 0, TrayRowPitch = 0, TrayThickness = 0;
    double Tray1stPickupPosX = 0, Tray1stPickupPosY = 0;
    int32_t AssignFeederIndexingSettings = 0, DoTrayCollisionCheck = 0;
    std::vector<std::string> TrayInfo;  // up to 64 rows of up to 64 characters
};

struct AVLStandInRec {
    std::string AVLName;
    std::vector<std::string> PartNums;
};

// The cavity map of a tray: 64 rows of 64 characters.
using TrayInfoMap = char[64][64];

// ---- The shared part of the four stand-ins --------------------------------------------

template <class Derived, class Rec>
class PartDataStandIn : public UnitCore<Derived> {
public:
    int Init() override { return 1; }
    int ClearInsideData(int16_t = 0)
    {
        m_records.clear();
        return 0;
    }
    void SetRecordsForTest(std::vector<Rec> records) { m_records = std::move(records); }
    int16_t RecordCount() const { return static_cast<int16_t>(m_records.size()); }

protected:
    explicit PartDataStandIn(int unitIndex) : UnitCore<Derived>(unitIndex) {}
    // The record of an index after the guard, or null with the record set.
    const Rec* Guard(const char* funcName, int index, const void* out, ErrRec* rec) const;

    std::vector<Rec> m_records;
};

class CUnitCorePartNum : public PartDataStandIn<CUnitCorePartNum, PartNumStandInRec> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePartNum", 0x5805, 168};
    static constexpr uint32_t kNoData = 0x5802, kIndexCode = 0x5803;
    explicit CUnitCorePartNum(int unitIndex) : PartDataStandIn(unitIndex) {}

    int GetProgTotalPartNum(int16_t* out, ErrRec* rec);
    int GetProgPartNum(int n, char* out, ErrRec* rec);
    int GetProgShapName(int n, char* out, ErrRec* rec);
    int GetProgPackageName(int n, char* out, ErrRec* rec);
    int GetProgBarcodeLabel(int n, char* out, ErrRec* rec);
    int GetProgPartShapeIdx(int n, int16_t* out, ErrRec* rec);
    int GetProgPartPackageIdx(int n, int16_t* out, ErrRec* rec);
    int GetProgDirection(int n, int16_t* out, ErrRec* rec);
    int GetProgMaxLength(int n, double* out, ErrRec* rec);
    int GetProgMaxWidth(int n, double* out, ErrRec* rec);
    int GetProgLCRCheck(int n, int16_t* out, ErrRec* rec);
    int GetProgLCRCheckType(int n, int16_t* out, ErrRec* rec);
    int GetProgSkewCheck(int n, int32_t* out, ErrRec* rec);
    int GetProgUpsideDownCheck(int n, int16_t* out, ErrRec* rec);
    // The first part number equal to text ignoring case; 0 and out untouched when none.
    int FindPartNumIdx(const char* text, int16_t* out) const;
};

class CUnitCorePartShape : public PartDataStandIn<CUnitCorePartShape, PartShapeStandInRec> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePartShape", 0x5905, 172};
    static constexpr uint32_t kNoData = 0x5902, kIndexCode = 0x5903;
    explicit CUnitCorePartShape(int unitIndex) : PartDataStandIn(unitIndex) {}

    int GetProgShapeName(int s, char* out, ErrRec* rec);
    int GetProgLength(int s, double* out, ErrRec* rec);
    int GetProgWidth(int s, double* out, ErrRec* rec);
    int GetProgHeight(int s, double* out, ErrRec* rec);
    int GetProgPinLength(int s, double* out, ErrRec* rec);
    int GetProgPickOffsetX(int s, double* out, ErrRec* rec);
    int GetProgPickOffsetY(int s, double* out, ErrRec* rec);
    int GetProgPickOffsetZ(int s, double* out, ErrRec* rec);
    int GetProgTrayPickOffsetZ(int s, double* out, ErrRec* rec);
    int GetProgActualPickupBodyHeight(int s, double* out, ErrRec* rec);
    int GetProgNzlMinDiameter(int s, double* out, ErrRec* rec);
    int GetProgNzlMaxDiameter(int s, double* out, ErrRec* rec);
    int GetProgNzlName(int s, char* out, ErrRec* rec);
    int GetProgDumpPosition(int s, int16_t* out, ErrRec* rec);
    int GetProgDoFlux(int s, int32_t* out, ErrRec* rec);
    int GetProgDoPickupFeederCheck(int s, int32_t* out, ErrRec* rec);
    int GetProgDoPinTransSeq(int s, int32_t* out, ErrRec* rec);
    int GetProgIsPushSeq(int s, uint8_t* out, ErrRec* rec);
    int GetProgWideRangeNzlMinMaxSize(int s, int16_t direction, double* min, double* max, ErrRec* rec);
    int GetProgSqueegeeHeight(int s, double* out, ErrRec* rec);
    int GetProgTvrPickUpUsing(int s, int32_t* out, ErrRec* rec);
    int GetProgTvrPlaceUsing(int s, int32_t* out, ErrRec* rec);
    int GetProgTvrChkDir(int s, int32_t* out, ErrRec* rec);
    int GetProgPlaceCheck(int s, int32_t* out, ErrRec* rec);
    int GetProgPartHeightCheck(int s, int32_t* out, ErrRec* rec);
    int GetProgDoDippingCheck(int s, int32_t* out, ErrRec* rec);
    int GetProgLoadCheck(int s, int32_t* out, ErrRec* rec);
    int GetProgEnablePresSensor(int s, int32_t* out, ErrRec* rec);
    int GetProgPlacePressure(int s, int16_t* out, ErrRec* rec);
    // Checks of the shape unit: they trace "<operation> Skipped" and pass.
    int CheckPushSeqVisionType(int s, ErrRec* rec);
    int CheckPushSeqFunction(int s, ErrRec* rec);
    int CheckPairModuleTolerance(int s, ErrRec* rec);
    int CheckPinTransSeqPartHeight(int s, ErrRec* rec);
    int CheckPinTransSeqFlux(int s, ErrRec* rec);
};

class CUnitCorePartPackage : public PartDataStandIn<CUnitCorePartPackage, PackageStandInRec> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePartPackage", 0x5A05, 171};
    static constexpr uint32_t kNoData = 0x5A02, kIndexCode = 0x5A03;
    explicit CUnitCorePartPackage(int unitIndex) : PartDataStandIn(unitIndex) {}

    int GetProgPackageName(int p, char* out, ErrRec* rec);
    int GetProgPackType(int p, char* out, ErrRec* rec);  // at most 23 characters
    int GetProgPkgBulkCaseType(int p, char* out, ErrRec* rec);
    int GetProgFeedPitch(int p, int16_t* out, ErrRec* rec);
    int GetProgTrayColumnQty(int p, int16_t* out, ErrRec* rec);
    int GetProgTrayRowQty(int p, int16_t* out, ErrRec* rec);
    int GetProgTrayType(int p, int16_t* out, ErrRec* rec);
    int GetProgNumberOfSlotsOccupied(int p, int16_t* out, ErrRec* rec);
    int GetProgTrayWidth(int p, double* out, ErrRec* rec);
    int GetProgTrayLength(int p, double* out, ErrRec* rec);
    int GetProgTrayColumnPitch(int p, double* out, ErrRec* rec);
    int GetProgTrayRowPitch(int p, double* out, ErrRec* rec);
    int GetProgTrayThickness(int p, double* out, ErrRec* rec);
    int GetProgTray1stPickupPosX(int p, double* out, ErrRec* rec);
    int GetProgTray1stPickupPosY(int p, double* out, ErrRec* rec);
    int GetProgAssignFeederIndexingSettings(int p, int32_t* out, ErrRec* rec);
    int GetProgDoTrayCollisionCheck(int p, int32_t* out, ErrRec* rec);
    int GetProgTrayInfo(int p, TrayInfoMap* out, ErrRec* rec);
};

class CUnitCoreAVLData : public PartDataStandIn<CUnitCoreAVLData, AVLStandInRec> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreAVLData", 0x4009, 777};
    static constexpr uint32_t kNoData = 0x4002, kIndexCode = 0x4003;
    explicit CUnitCoreAVLData(int unitIndex) : PartDataStandIn(unitIndex) {}

    int GetProgAVLName(int a, char* out, ErrRec* rec);
    int GetPartNumDataCnt(int a, int16_t* out, ErrRec* rec);
    // Entry j of the list; j outside the list: the index code.
    int GetPartNumData(int a, int j, char* out, ErrRec* rec);
    // The part-number index of the first entry equal to name ignoring case
    // (looked up in the part-number unit of the index); 0 when none.
    int GetAVLPartNumData(int a, const char* name, int16_t* out, ErrRec* rec);
    // Checks of the list unit: they trace "<operation> Skipped" and pass.
    int CheckPushSeqAVLData_Head(int a, int16_t count, int* headTested, ErrRec* rec);
    int CheckPinTransSeqAVLData(int a, int16_t count, ErrRec* rec);
};
