// The part numbers of one unit index: one record per part number the job
// uses (its PARTNO block), judged item by item as it is stored, with the
// indexes of its shape and package and the values the production program
// derives from vision data. Others read it only through the getters.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "ItemRow.h"
#include "PartNumCheckTables.h"
#include "PartNumRec.h"
#include "PrgRecords.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCorePartNum : public UnitCore<CUnitCorePartNum> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePartNum", Finding::PartNumLocalError, 168};
    using Row = ItemRow<PartNumRec, CUnitCorePartNum>;

    explicit CUnitCorePartNum(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    // Forgets the records (as ClearAllPartNum); 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Reading (the part-data creator) ----
    int AllocPartNumMono(int16_t traceId, int count, ErrRec* rec);
    int SetPartNumName(int16_t traceId, const char* name, int16_t* index, ErrRec* rec);
    int SetPartNumData(int16_t traceId, int index, int32_t data, ErrRec* rec);
    int CalculationPartNum(int16_t traceId, ErrRec* rec);
    int SetProgPartShapeIdx(int n, int shape, ErrRec* rec);
    int SetProgPartPackageIdx(int n, int package, ErrRec* rec);
    int ReCalculationPartShape(ErrRec* rec);
    int ReCalculationPartPackage(ErrRec* rec);
    void ReleaseVaPartDataID(int n);
    void ClearVaPartDataID(int n);
    void ClearAllPartNum(int16_t traceId);

    // ---- Values of the production program and the creator (bad index: Finding::PartNumBadParam) ----
    int SetProgVaPartDataID(int n, int slot, int32_t id, ErrRec* rec);
    int SetProgVaPartDataID_OnTheFly(int n, int slot, int32_t id, ErrRec* rec);
    int SetProgVaPartDataID_TVR(int n, int32_t id, ErrRec* rec);
    int SetProgVaPartDataID_TVRDir(int n, int32_t id, ErrRec* rec);
    int SetProgMaxSize(int n, double x, double y, ErrRec* rec);
    int SetProgVAShutterSpeed(int n, int32_t v, ErrRec* rec);
    int SetProgVA2ndShutterSpeed(int n, int32_t v, ErrRec* rec);
    int SetPinCheckShutterSpeed(int n, int32_t v, ErrRec* rec);
    int SetProgVALighting(int n, int32_t v, ErrRec* rec);
    int SetProgVA2ndLighting(int n, int32_t v, ErrRec* rec);
    int SetPinCheckLighting(int n, int32_t v, ErrRec* rec);
    int SetProgVAStoredValue1(int n, double v, ErrRec* rec);
    int SetProgVAPartSize(int n, int32_t x, int32_t y, double halfDiagonal, ErrRec* rec);
    int SetProgVADirCheckAcq(int n, int32_t code, ErrRec* rec);
    int SetProgVAStoredValue2(int n, int32_t v, ErrRec* rec);
    int SetProgVABottom2DCheckLighting(int n, int32_t v, ErrRec* rec);
    int SetProgVABottom2DCheckShutterSpeed(int n, int32_t v, ErrRec* rec);
    int SetProgVAMultiImageFlag(int n, int32_t v, ErrRec* rec);
    int SetProgImageDivisionFlag(int n, int32_t v, ErrRec* rec);
    int SetProgVAStoredValue3(int n, int32_t v, ErrRec* rec);
    int SetProgVASRImageMode(int n, int32_t v, int32_t ignored, ErrRec* rec);
    int SetProg3DCoplaID(int n, int32_t id, ErrRec* rec);
    int SetProg3DCoplaValue(int n, int32_t v, ErrRec* rec);
    int Set3DCoplaNarrowLeadMode(int n, int32_t v, ErrRec* rec);
    int SetProg3DCoplaSize(int n, double x, double y, ErrRec* rec);

    // ---- Searches ----
    // The first record named name ignoring case; 0 when none.
    int FindPartNumIdx(const char* name, int16_t* out) const;
    int SearchPartNumIdx(const char* name, uint16_t* index, ErrRec* rec);

    // ---- Getters (guard: Finding::PartNumNoData no records, Finding::PartNumBadIndex index) ----
    int GetProgTotalPartNum(int16_t* out, ErrRec* rec);
    int GetProgTotalPartShape(int16_t* out, ErrRec* rec);
    int GetProgTotalPartPackage(int16_t* out, ErrRec* rec);
    int GetProgPartNum(int n, char* out, ErrRec* rec);
    int GetProgShapName(int n, char* out, ErrRec* rec);
    int GetProgPackageName(int n, char* out, ErrRec* rec);
    int GetProgBarcodeLabel(int n, char* out, ErrRec* rec);
    int GetProgBottom2DCode(int n, char* out, ErrRec* rec);  // out: 256
    int GetProgDirection(int n, int16_t* out, ErrRec* rec);
    int GetProgUpsideDownCheck(int n, int32_t* out, ErrRec* rec);
    int GetProgSeparateAndReject(int n, int16_t* out, ErrRec* rec);
    int GetProgLCRCheck(int n, int16_t* out, ErrRec* rec);
    int GetProgLCRCheckType(int n, int16_t* out, ErrRec* rec);
    int GetProgLCRCheckNominalValue(int n, double* out, ErrRec* rec);
    int GetProgLCRCheckNominalValueUnit(int n, int16_t* out, ErrRec* rec);
    int GetProgLCRCheckElectrodeType(int n, int16_t* out, ErrRec* rec);
    int GetProgUseTVRStand(int n, int16_t* out, ErrRec* rec);
    int GetProgSkewCheck(int n, int32_t* out, ErrRec* rec);
    int GetProgPartShapeIdx(int n, int16_t* out, ErrRec* rec);
    int GetProgPartPackageIdx(int n, int16_t* out, ErrRec* rec);
    int GetProgMaxLength(int n, double* out, ErrRec* rec);
    int GetProgMaxWidth(int n, double* out, ErrRec* rec);
    int GetProgVAShutterSpeed(int n, int32_t* out, ErrRec* rec);
    int GetProgVALighting(int n, int32_t* out, ErrRec* rec);
    int GetProgVA2ndLighting(int n, int32_t* out, ErrRec* rec);
    int GetPinCheckLighting(int n, int32_t* out, ErrRec* rec);
    int GetProgVAPartSizeXY(int n, int32_t* x, int32_t* y, ErrRec* rec);
    int GetProgVAPartDiagonal(int n, double* out, ErrRec* rec);
    int GetProgVADirCheckAcqTimes(int n, int32_t* out, ErrRec* rec);
    int GetProgVABottom2DCheckLighting(int n, int32_t* out, ErrRec* rec);
    int GetProgVAMultiImageFlag(int n, int32_t* out, ErrRec* rec);
    int GetProgImageDivisionFlag(int n, int32_t* out, ErrRec* rec);
    int GetProgVASRImageMode(int n, int32_t* out, ErrRec* rec);
    int Get3DCoplaNarrowLeadMode(int n, int32_t* out, ErrRec* rec);
    int GetProgVaPartDataID(int n, int slot, int32_t* out, ErrRec* rec);
    int GetProgVaPartDataID_OnTheFly(int n, int slot, int32_t* out, ErrRec* rec);

    // ---- Checks: findings reported, 1; 0 (Finding::PartNumBadParam) when a value cannot be read ----
    int IsOKPartDumpPosition(ErrRec* rec);
    int CheckWaferMapForCustomDie(ErrRec* rec);
    int CheckWaferPartHeight(ErrRec* rec);
    int CheckWaferFlipSideShuttle(ErrRec* rec);
    int CheckSeparatedRejectBoxType(ErrRec* rec);
    int CheckLCRPartsPackType(ErrRec* rec);
    int CheckLTTrayThicknessByUnder1inch(ErrRec* rec);
    int IsOkTrayStackPartHeight(ErrRec* rec);
    int CheckLCRPartsSize(ErrRec* rec);
    int CheckLCRMeasurementRange(int n, ErrRec* rec);
    int CheckAllLCRMeasurementRange(ErrRec* rec);
    int CheckSoftPickWithPresSensor(int n, ErrRec* rec);
    int CheckSoftPlaceWithPlacePressure(int n, ErrRec* rec);

    // ---- Inspection ----
    int16_t RecordCount() const { return m_records.Data() ? m_count : 0; }
    const PartNumRec* GetRecord(int n) const { return n < RecordCount() ? m_records.At(n) : nullptr; }
    // The record of a test that sets values the job does not give.
    PartNumRec* MutableRecord(int n) { return n < RecordCount() ? m_records.At(n) : nullptr; }

    static const ItemTable<PartNumRec, CUnitCorePartNum>& PropertyItems();
    static const ItemTable<PartNumRec, CUnitCorePartNum>& InformationItems();

private:
    int PriSetPrtNumProp(int n, int32_t data, ErrRec* rec);
    int PriSetPrtNumInfo(int n, int32_t data, ErrRec* rec);
    int PriReadSection(const ItemTable<PartNumRec, CUnitCorePartNum>& table, const char* step, const char* reader,
                       uint32_t bufferSize, Finding::Code missingCode, int n, int32_t data, ErrRec* rec);
    void PriSetPartNum(PartNumRec& r, const char* name);
    void PriItemParams(const Row& row, PartNumRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);
    int PriSetPartComment(PartNumRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetTapeGuideStyle(PartNumRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetLCRCheckElectrodeType(PartNumRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int16_t PriCountup(bool shapes) const;
    // The record of a getter after the guard, or null.
    PartNumRec* PriGuard(const char* getter, int n, const void* out, ErrRec* rec);
    // The record of a setter: null with Finding::PartNumBadParam for a bad index.
    PartNumRec* PriSetterRecord(int n, ErrRec* rec);

    struct PartView;
    int PriFail(const char* step, ErrRec* rec);
    int PriReport(Finding::Code code, std::initializer_list<std::string> params, ErrRec* rec);
    bool PriView(int n, PartView* v, bool needPackage, ErrRec* rec);
    int PriCheckLCRPartsSizeNoUnit(ErrRec* rec);
    int PriCheckLCRPartSize(int n, ErrRec* rec);
    int PriReportLCRMeasurementRange(int n, const partnumcheck::LCRRange& range, ErrRec* rec);
    void PriGetPartNumFeederPosName(const char* name, char* out);

    PrgRecords<PartNumRec> m_records;
    int16_t m_count = 0;
    int16_t m_totalPartShape = 0;
    int16_t m_totalPartPackage = 0;
};
