// The nozzle specifications of "MACHINECONFIG.NOZZLEAVAIL": read and
// validated per download, then asked by nozzle nickname (any case, the first
// record with the name answers).
#pragma once
#include <cstdint>

#include "ItemRow.h"
#include "NozzleSpecRec.h"
#include "UnitCore.h"
#include "Findings.h"

class CPrgAlloc;

class CUnitCoreNozzleSpecData : public UnitCore<CUnitCoreNozzleSpecData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreNozzleSpecData", Finding::NozzleSpecLocalError, 415};

    explicit CUnitCoreNozzleSpecData(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    // Forgets the records; 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // Reads the section. No data: 1 without records. A missing or empty
    // section is reported (Finding::NozzleSpecNoSection, Finding::NozzleSpecEmpty), 0.
    int CreNozzleSpecData(int16_t traceId, int32_t data, ErrRec* rec);
    // Walks the records read; 1, or 0 with Finding::NozzleSpecNullData.
    int UpdateNozzleShapeInfo(int16_t traceId, ErrRec* rec);

    // ---- Queries by nickname (unknown: Finding::NozzleSpecName, outputs untouched) ----
    int GetProgNzlDiameter(const char* name, double* diameter, double* sizeX, double* sizeY, ErrRec* rec);
    int GetNozzleType(const char* name, int* out, ErrRec* rec);
    int GetProgNozzleTipPosition(const char* name, int* out, ErrRec* rec);
    int GetProgSocketType(const char* name, int* out, ErrRec* rec);
    int GetProgFittingHeadType(const char* name, int* out, ErrRec* rec);
    int GetProgNozzleLength(const char* name, int* out, ErrRec* rec);
    int GetProgClaw1Height(const char* name, int* out, ErrRec* rec);
    int GetProgClaw2Height(const char* name, int* out, ErrRec* rec);
    int GetProgChuckDepth(const char* name, int* out, ErrRec* rec);
    int GetProgClawHight(const char* name, double* out, ErrRec* rec);
    int GetProgClawLength(const char* name, double* out, ErrRec* rec);
    int GetProgBacklightDiameter(const char* name, double* out, ErrRec* rec);
    int GetProgToolType(const char* name, int* out, ErrRec* rec);
    int GetProgUnitID(const char* name, char* out, ErrRec* rec);  // out: 16 bytes
    int IsWidePartRangeType(const char* name, int* out, ErrRec* rec);
    int IsExistNozzleSpec(const char* name);
    // Longest standard nozzle fitting the head type whose size lies in
    // [min, max]; without one, the longest standard nozzle of the head; 1.
    int GetProgMaximumStandardNozzleLength(int16_t headType, double min, double max, double* out, ErrRec* rec);

    // Code of an NSPHTYPE text (any case); 16 for a text in no row.
    static int32_t FittingHeadTypeCode(const char* text);
    // Whether a record's fitting head type suits a head type.
    static bool IsFitHeadType(int16_t headType, const NozzleSpecRec& r);

    // ---- Inspection ----
    int16_t GetRecordCount() const { return PriValidCount(); }
    const NozzleSpecRec* GetRecord(int i) const;

    static const ItemTable<NozzleSpecRec, CUnitCoreNozzleSpecData>& Items();

    using Row = ItemRow<NozzleSpecRec, CUnitCoreNozzleSpecData>;

private:
    int PriCreNozzleSpecData(int32_t data, ErrRec* rec);
    int PriCountNozzleSpecNum(int32_t data, int32_t section, int16_t* count, ErrRec* rec);
    int PriAllocPolyData(int16_t count, ErrRec* rec);
    int PriSetNozzleSpecData(int32_t data, int32_t section, ErrRec* rec);
    int PriSet1NzlAvailRec(int32_t data, int32_t section, int index, ErrRec* rec);
    int PriSetItem(int index, int32_t id, const char* value, ErrRec* rec);

    int PriSetNozzleAvailable(NozzleSpecRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetNzlNickname(NozzleSpecRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetWord(NozzleSpecRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetNzlIdColor(NozzleSpecRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetWidePartRangeType(NozzleSpecRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetNzlUnitID(NozzleSpecRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    void PriItemParams(const Row& row, NozzleSpecRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);

    int PriIndexOf(const NozzleSpecRec& r) const;
    // The first record named name; null (Finding::NozzleSpecName set) or null argument reported.
    const NozzleSpecRec* PriFind(const char* name, const void* out, const char* query, ErrRec* rec);
    void PriForgetRecords();
    int16_t PriValidCount() const;

    NozzleSpecRec* m_pRecords = nullptr;
    CPrgAlloc* m_pPrgArea = nullptr;
    int16_t m_count = 0;
    const CPrgAlloc* m_pRecordArea = nullptr;
    uint32_t m_recordGeneration = 0;
    // Reading state of the current record.
    int m_checkFlag = 1;
    bool m_unitIdSeen[2] = {};
};
