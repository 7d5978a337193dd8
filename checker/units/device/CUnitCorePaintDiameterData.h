// The dispensing parameter sets (paint diameters) of
// "MACHINECONFIG.APPLYPARAM": read and validated per download; looked up by
// name, numbered in the order of first use and bound to glue marks by the
// glue sequences.
#pragma once
#include <cstdint>

#include "ItemRow.h"
#include "PaintDiameterRec.h"
#include "UnitCore.h"
#include "Findings.h"

class CPrgAlloc;

class CUnitCorePaintDiameterData : public UnitCore<CUnitCorePaintDiameterData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePaintDiameterData", Finding::JobPaintLocalError, 0};

    explicit CUnitCorePaintDiameterData(int unitIndex) : UnitCore(unitIndex) {}

    // Binds the program area of the unit index; 1.
    int Init() override;

    // Forgets the records and starts the numbering again at 0. Answers 0.
    // CrePaintDiameterData does the same first.
    int ClearInsideData(int16_t traceHandle = 0);

    // Reads the records of "MACHINECONFIG.APPLYPARAM" from the local data of
    // the machine-configuration block. No local data: 1 without records. A
    // missing section or a section without records is reported once (Finding::JobNoPaintSection),
    // 1. 0: allocation failed (Finding::JobPaintNoMemory in rec, no report), or a setter found
    // no record array (Finding::JobPaintNullData in rec).
    int CrePaintDiameterData(int16_t traceHandle, int32_t data, ErrRec* rec);
    int CrePaintDiameterData(int32_t data, ErrRec* rec) { return CrePaintDiameterData(0, data, rec); }

    // Index of the first record named name (any case) and its number: the
    // first lookup of a record gives it the next number (0, 1, 2 ... per
    // download). No such record: Finding::JobPaintNotFound in rec, 0, no report.
    int GetProgPaintDiameterIndex(const char* name, int* index, int* number, ErrRec* rec);
    int GetProgPaintDiameterIndex(const char* name, int16_t* index, int* number, ErrRec* rec);
    // The record's name into out (PAINTDIAMETER_NAME_SIZE bytes); an index
    // outside the records: Finding::JobPaintNotFound in rec, 0, no report.
    int GetProgPaintDiameterName(int index, char* out, ErrRec* rec);

    // The glue mark bound to a record (-1 none). An index outside the
    // records stores nothing and reads -1. Always 1.
    int SetProgGlueMarkIndex(int index, int16_t value);
    int GetProgGlueMarkIndex(int index, int16_t* out);

    // ---- Inspection (no counterpart in the original) ----
    int16_t GetRecordCount() const { return PriValidCount(); }
    // Record i of the current download, or null.
    const PaintDiameterRec* GetRecord(int i) const;

    // The items of a record.
    static const ItemTable<PaintDiameterRec, CUnitCorePaintDiameterData>& Items();

private:
    int PriCrePaintDiameterData(int32_t data, ErrRec* rec);
    int PriCountPaintDiameterNum(int32_t data, int32_t section, int16_t* count, ErrRec* rec);
    int PriAllocPolyData(int16_t count, ErrRec* rec);
    int PriSetPaintDiameterData(int32_t data, int32_t section, ErrRec* rec);
    int PriSet1PntDmtrRec(int32_t data, int32_t section, int index, ErrRec* rec);
    int PriSetPntDmtrItem(int index, int32_t id, const char* value, ErrRec* rec);
    using PaintRow = ItemRow<PaintDiameterRec, CUnitCorePaintDiameterData>;
    int PriSetPaintName(PaintDiameterRec& r, const PaintRow& row, const char* value, int found, ErrRec* rec);
    void PriItemParams(const PaintRow& row, PaintDiameterRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);
    bool PriIsNameUsed(int index, const char* name) const;
    int PriIndexOf(const PaintDiameterRec& r) const;
    void PriForgetRecords();
    // Records of this download; 0 once the program area was emptied since.
    int16_t PriValidCount() const;

    int32_t m_nextNumber = 0;
    PaintDiameterRec* m_pRecords = nullptr;
    CPrgAlloc* m_pPrgArea = nullptr;
    int16_t m_count = 0;
    // The area and its generation when the records were taken.
    const CPrgAlloc* m_pRecordArea = nullptr;
    uint32_t m_recordGeneration = 0;
};
