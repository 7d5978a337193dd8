// What the inspection and solder-inspection units share: the records, their
// reading through the shared sequence-line reader, the reference marks, the
// getters and the reachable-range check. Each unit gives its codes, its item
// tables and its movement rules (IspSeqRules).
#pragma once
#include <cstdint>

#include "ItemRow.h"
#include "SeqCountLimit.h"
#include "SeqLineReader.h"
#include "SeqLineRecs.h"
#include "SeqRecordTable.h"
#include "UnitCore.h"

// The codes and rules that tell the two units apart.
struct IspSeqCodes {
    Finding::Code local;        // missing section or lines, allocation, name guards
    Finding::Code param;        // no record array, getter index, impossible rotation
    Finding::Code tooMany;      // count limit
    Finding::Code outOfReach;   // reachable range
    Finding::Code refMarks;     // unresolved reference marks
    Finding::Code unknownId;    // a line's Id names no order line
    const char* guardName; // class named by the getter guards
    const char* totalTrace;
};

// The reachable-range bounds of one position.
struct IspBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

template <class Derived, class RecT>
class IspSeqUnit : public UnitCore<Derived> {
public:
    using Rec = RecT;
    using Row = ItemRow<RecT, Derived>;
    using Records = SeqRecordTable<RecT, &RecT::SeqId, &RecT::InsertOrder, SeqSortPush::MoreThanTenRecords>;

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Reading (the sequence-data creator) ----
    int AllocateIspSeq(int n, ErrRec* rec);
    int AddOrderData(int32_t data, ErrRec* rec);
    int SetRefMarkIndex(ErrRec* rec);

    // ---- Order and search ----
    int SortBySeqId(int16_t traceId = 0);
    int SortByInsertOrder(int16_t traceId = 0);
    SeqRecOrder CurrentOrder() const { return m_records.Order(); }
    // Record index and OrderIndex of id (either may be null); 1 found, 0 not.
    // Only in SeqId order.
    int SrchSeqIDIdx(int32_t id, int16_t* index, int16_t* orderIndex) const;

    // ---- Getters ----
    int16_t Total() const { return static_cast<int16_t>(m_total); }
    int GetProgRef(int i, char* out, ErrRec* rec);
    int GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec);
    int GetProgRefMarkName(int i, char* main, char* sub, char* sub1, char* sub2, ErrRec* rec);
    int GetProgInspectionPosX(int i, double* out, ErrRec* rec);
    int GetProgInspectionPosY(int i, double* out, ErrRec* rec);
    int GetProgSeqId(int i, int32_t* out, ErrRec* rec);
    // The board-0 panel position: rotation r, side s (0 top, 1 bottom).
    int CalcRotatedPos(const RecT& r, double* x, double* y, ErrRec* rec);
    int PriGetPosConvParam(int board, double* lx, double* ly, double* px, double* py, int16_t* rotation,
                           int16_t* side, ErrRec* rec);

    // ---- Reachable range ----
    int CheckIspSeqLimit(ErrRec* rec = nullptr);

    // ---- Inspection and tests ----
    int16_t RecordCount() const { return static_cast<int16_t>(m_records.Count()); }
    const RecT* Record(int i) const { return m_records.At(i); }
    uint16_t InvalidCount() const { return m_invalid; }
    uint16_t SkippedCount() const { return m_skipped; }

    // Item setters with logic and the reporter.
    int PriSetInsertOrder(RecT& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetModuleNum(RecT& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriCheckRef(RecT& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriCheckSeqID(RecT& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMark(RecT& r, const Row& row, const char* value, int found, ErrRec* rec);
    void PriItemParams(const Row& row, RecT& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);
    uint32_t ItemKindMask(const RecT&) const { return 0; }

    // ---- What the shared reader asks ----
    static RecT* InitRec(RecT* r) { return Derived::kInit(r); }
    static bool IsSkipped(const RecT& r) { return r.Skip == 1; }
    Records& LineRecords() { return m_records; }
    SeqLineHead& LineHead() { return m_head; }
    uint16_t& InvalidCounter() { return m_invalid; }
    uint16_t& SkippedCounter() { return m_skipped; }
    void SetTotal(int total) { m_total = static_cast<uint16_t>(total); }
    void SetOrderIndex(RecT& r, int k) { r.OrderIndex = static_cast<int16_t>(k); }
    int FinishOrderLine(RecT&, ErrRec*) { return 1; }
    void TakeLineHead(RecT& r, const RecT& head);
    int ReadsSkip(const RecT&, ErrRec*) { return 1; }
    int PrepareRest(ErrRec*) { return 1; }

protected:
    explicit IspSeqUnit(int unitIndex) : UnitCore<Derived>(unitIndex) {}
    const RecT* PriGuard(const char* name, int i, const void* out, ErrRec* rec, bool nameGuards) const;
    // Count limit by revision class: 0 after the code was reported.
    int PriCheckMax(const char* name, int n, const SeqLimitTable& limits, ErrRec* rec);
    int PriAddSeqData(int32_t data, ErrRec* rec);

    Records m_records;
    uint16_t m_invalid = 0;
    uint16_t m_skipped = 0;
    uint16_t m_total = 0;
    SeqLineHead m_head;
};
