// The glue (dispense) sequences of one job area and side: one record per
// glue order line of the module, read through the shared sequence-line
// reader (SeqLineReader.h), kept in insert order with the invalid lines
// behind the sequences in use; the glue-check mark slots and their part data;
// the glue checks (GlueSeqChecks.cpp).
#pragma once
#include <cstdint>
#include <vector>

#include "ItemRow.h"
#include "SeqLineReader.h"
#include "SeqLineRecs.h"
#include "SeqRecordTable.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCoreGlueSeq : public UnitCore<CUnitCoreGlueSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreGlueSeq", Finding::SeqGlueLocalError, 174};
    using Rec = GlueSeqRec;
    using Row = ItemRow<GlueSeqRec, CUnitCoreGlueSeq>;
    using MarkRow = ItemRow<GlueMarkRec, CUnitCoreGlueSeq>;
    using Records = SeqRecordTable<GlueSeqRec, &GlueSeqRec::Id, &GlueSeqRec::InsertOrder, SeqSortPush::SpanMoreThanTen>;
    static constexpr int kMarkSlots = 8;
    static const SeqLineSpec kLines;

    explicit CUnitCoreGlueSeq(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Reading (the sequence-data creator) ----
    int CheckMaxGlueSequence(int32_t count, ErrRec* rec);
    int AllocateGlueSeq(int16_t traceId, int count, ErrRec* rec);
    int AddOrderData(int16_t traceId, int32_t data, ErrRec* rec);
    int AddGlueSeqData(int16_t traceId, int32_t data, ErrRec* rec);
    int SumUpGlueSeqPerBoard();
    int SetRefMarkIndex(int16_t traceId, ErrRec* rec);
    int GetProgDiffGMarkName(int16_t* out, ErrRec* rec = nullptr) const;
    int GetProgGMarkName(int slot, char* out, ErrRec* rec) const;  // 32 bytes
    int AllocGMarkMono(int16_t traceId, ErrRec* rec);
    int SetGMarkData(int16_t traceId, int32_t data, int slot, ErrRec* rec);
    // Test seam: records straight into the unit, their glue-check mark names
    // counted as the reading counts them.
    void SetRecordsForTest(const std::vector<GlueSeqRec>& records);

    // ---- Order and search (the pin reader sorts by id and back) ----
    int SortBySeqId(int16_t traceId = 0);
    int SortByInsertOrder(int16_t traceId = 0);
    SeqRecOrder CurrentOrder() const { return m_records.Order(); }
    // Record index and PlaceOdrIdx of id; 0 when not found, Finding::SeqGlueBadParam without
    // records. Only in SeqId order.
    int PriSrchSeqIDIdx(int32_t id, int16_t* index, int16_t* orderIndex, ErrRec* rec = nullptr) const;
    // PlaceOdrIdx of id; 1 found, 0 not (no error record).
    int SrchSeqIDIdx(int32_t id, int16_t* orderIndex) const;

    // ---- Getters of sequence i (0..total-1) ----
    int GetProgTotalGlueSeq(int16_t* out, ErrRec* rec = nullptr) const;
    int GetProgBoardNum(int i, int16_t* out, ErrRec* rec);
    int GetProgRef(int i, char* out, ErrRec* rec);  // 32 bytes
    int GetProgGluePosX(int i, double* out, ErrRec* rec);
    int GetProgGluePosY(int i, double* out, ErrRec* rec);
    int GetProgGluePosZ(int i, double* out, ErrRec* rec);
    int GetProgHeightOffset(int i, double* out, ErrRec* rec);
    int GetProgOffsetZ(int i, double* out, ErrRec* rec);
    int GetProgGlueSeqType(int i, int32_t* out, ErrRec* rec);
    int GetProgGlueTime(int i, int32_t* out, ErrRec* rec);
    int GetProgApplyCheck(int i, int16_t* out, ErrRec* rec);
    int GetProgCarryingHeight(int i, double* out, ErrRec* rec);
    int GetProgLineLength(int i, double* out, ErrRec* rec);
    int GetProgLineDirection(int i, double* out, ErrRec* rec);
    int GetProgGlueCheckMarkNameIndex(int i, int16_t* out, ErrRec* rec);
    int GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec);
    int GetProgRefMarkBoardNum(int i, char* main, char* sub, char* sub1, char* sub2, int16_t* board, ErrRec* rec);
    int GetProgHolderNum(int i, int16_t* out, ErrRec* rec);
    int GetProgSeqId(int i, int32_t* out, ErrRec* rec);
    int GetProgPaintDiameterIdx(int i, int16_t* out, ErrRec* rec);

    // ---- Checks (GlueSeqChecks.cpp) ----
    int IsOkGlueDataConsistency(ErrRec* rec);
    int ChkGlueSeqInterfere(int32_t area1MaxY, int32_t area2MinY, double pusherWidth, ErrRec* rec = nullptr);
    int CheckDispParamGlueMark(ErrRec* rec);
    int CheckGlueApplyHeight(ErrRec* rec);
    int IsOKGlueHeight(ErrRec* rec);

    // ---- Item tables ----
    static const ItemTable<GlueSeqRec, CUnitCoreGlueSeq>& OrderItems();
    static const ItemTable<GlueSeqRec, CUnitCoreGlueSeq>& HeadItems();
    static const ItemTable<GlueSeqRec, CUnitCoreGlueSeq>& SkipItems();
    static const ItemTable<GlueSeqRec, CUnitCoreGlueSeq>& RestItems();
    static const ItemTable<GlueMarkRec, CUnitCoreGlueSeq>& MarkItems();
    // The conditions of the line-rest rows (ItemKindMask of a record).
    enum RestKind : uint32_t {
        GLUE_ROW_LINE = 1,       // Type 3
        GLUE_ROW_HEAD102 = 2,    // head type 1 is 102
        GLUE_ROW_MARK_NEEDED = 4,
        GLUE_ROW_DERIVED = 8,    // not read from the job (the holder number)
    };
    uint32_t ItemKindMask(const GlueSeqRec& r) const;

    // ---- Inspection and tests ----
    int16_t RecordCount() const { return static_cast<int16_t>(m_records.Count()); }
    const GlueSeqRec* Record(int i) const { return m_records.At(i); }
    const GlueMarkRec* MarkData(int slot) const;
    uint16_t InvalidCount() const { return m_invalid; }

    // Item setters with logic (rows) and the reporters of the tables.
    int PriSetInsertOrder(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetHolderNum(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriCheckBoardNum(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriCheckRef(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriCheckSeqID(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetType(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetLineDirection(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMarkName(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMark(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetApplyParameter(GlueSeqRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetMarkReadLevel(GlueMarkRec& m, const MarkRow& row, const char* value, int found, ErrRec* rec);
    void PriOrderParams(const Row& row, GlueSeqRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);
    void PriLineParams(const Row& row, GlueSeqRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);

    // ---- What the shared reader asks (SeqLineReader.h) ----
    Records& LineRecords() { return m_records; }
    SeqLineHead& LineHead() { return m_head; }
    uint16_t& InvalidCounter() { return m_invalid; }
    uint16_t& SkippedCounter() { return m_skipped; }
    void SetTotal(int total) { m_total = static_cast<uint16_t>(total); }
    static GlueSeqRec* InitRec(GlueSeqRec* r) { return InitGlueSeqRec(r); }
    static bool IsSkipped(const GlueSeqRec& r) { return r.SeqSkip == 1; }
    void SetOrderIndex(GlueSeqRec& r, int position) { r.PlaceOdrIdx = static_cast<int16_t>(position); }
    int FinishOrderLine(GlueSeqRec& r, ErrRec* rec);
    void TakeLineHead(GlueSeqRec& r, const GlueSeqRec& head);
    // 1: GSQSS is read; 0: not (a skipped board); -1: the line ends.
    int ReadsSkip(const GlueSeqRec& r, ErrRec* rec);
    int PrepareRest(ErrRec* rec);

private:
    const GlueSeqRec* PriGuard(const char* name, int i, const void* out, ErrRec* rec) const;
    int PriPanelPos(const GlueSeqRec& r, double* x, double* y, ErrRec* rec);
    int PriNeedle(const GlueSeqRec& r) const { return r.HolderNum == 201 ? 1 : 0; }
    void PriCountGlueChkMarkName(ErrRec* rec);
    bool PriTakesPartInMarks(const GlueSeqRec& r) const;
    int PriCheckGlueHeightEB(ErrRec* rec);
    // The module's head type 1; traces "GetProgHeadType1 Err" when it fails.
    int PriHeadType1(int16_t* head, ErrRec* rec);

    Records m_records;
    PrgRecords<GlueMarkRec> m_marks;
    uint16_t m_invalid = 0;
    uint16_t m_skipped = 0;
    uint16_t m_total = 0;
    uint16_t m_headA = 0;
    uint16_t m_headB = 0;
    int16_t m_diffMarks = 0;
    char m_markNames[kMarkSlots][32] = {};
    int16_t m_headType = 0;  // head type 1 while the lines are read
    uint32_t m_moduleKind = 0;
    int16_t m_doApplyCheck = 0;
    SeqLineHead m_head;
    char m_markGiven[4][32] = {};  // glue-check mark items given in a pass, by row
    int PriSetMarkProc(int32_t data, const char* path, bool reportMissing, int slot, ErrRec* rec);
};
