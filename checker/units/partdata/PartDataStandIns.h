// Stand-in for the part-shape unit until its own unit is built: the core
// that other units bind by unit index, with the getters those units call. In
// a run it holds no records, so every getter fails with the unit's no-data
// code; tests give it records (SetRecordsForTest). The part-number, package
// and approved-vendor-list units are the real ones (units/part).
//
// Guard of every indexed getter: no records -> the no-data code (trace
// "ChkParam:[Null Data Object]"); an index outside 0..count-1 -> the index
// code ("ChkParam:[Index Range Error]"); a null output -> 0xEB0001.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "CUnitCoreAVLData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "UnitCore.h"

// ---- Records as tests give them ------------------------------------------------

struct PartShapeStandInRec {
    std::string ShapeName, NzlName;
    double Length = 0, Width = 0, Height = 0, PinLength = 0;
    double PickOffsetX = 0, PickOffsetY = 0, PickOffsetZ = 0, TrayPickOffsetZ = 0, ActualPickupBodyHeight = 0;
    double NzlMinDiameter = 0, NzlMaxDiameter = 0, WideRangeMin = 0, WideRangeMax = 0;
    int16_t DumpPosition = 0;
    int32_t DoFlux = 0, DoPickupFdrChk = 0, DoPinTransSeq = 0;
    uint8_t IsPushSeq = 0;
};

// ---- The shared part of the stand-ins --------------------------------------------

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
};
