// The mark groups of one job area and side: several board fiducials caught in
// one image at the group's position, the group corrected by up to four panel
// fiducials. Read from the order and sequence views of MARKGROUP, bound to the
// marks (use flags, reference marks), their arrangement tested; the check
// chain runs CheckMarkGroupSeq.
#pragma once
#include <cstdint>

#include "ItemRow.h"
#include "MarkGroupRec.h"
#include "PrgRecords.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCoreMarkSeq;

class CUnitCoreMarkGroupSeq : public UnitCore<CUnitCoreMarkGroupSeq> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreMarkGroupSeq", Finding::MarkLocalError, 182};
    using Row = ItemRow<MarkGroupRec, CUnitCoreMarkGroupSeq>;
    static constexpr int kMembers = 8;
    static constexpr int kRefMarks = 4;
    static constexpr int kMaxGroupsInUse = 1000;
    static constexpr int kCameraReach = 3250;  // micrometres from the group position

    explicit CUnitCoreMarkGroupSeq(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Download, in this order ----
    int CreateMarkGroupData(int32_t data, ErrRec* rec);
    int SetMarkGroupSeqData(int32_t data, ErrRec* rec);
    int SetMarkGrUseFlag(ErrRec* rec);
    int SetMarkGrRefMarkIndex(ErrRec* rec);
    int CheckMarkGrGFMarkArrange(ErrRec* rec);

    // ---- Check chain ----
    int CheckMarkGroupSeq(ErrRec* rec);

    // ---- Getters (Finding::MarkGroupIncorrect no records, Finding::MarkBadIndex index) ----
    int GetMarkGroupProgRefList(int i, int32_t* out, ErrRec* rec);  // out of kMembers
    int GetProgMarkGroupSeqID(int i, int32_t* out, ErrRec* rec);
    int GetProgMarkGroupPosX(int i, double* out, ErrRec* rec);
    int GetProgMarkGroupPosY(int i, double* out, ErrRec* rec);
    int GetProgMarkGroupUseMarkIndex(int i, int16_t* out, ErrRec* rec);  // out of kMembers
    // Refuses an index at or past the count (Finding::MarkBadIndex) like the others.
    int GetProgMarkGrRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec);

    int16_t TotalCount() const { return m_total; }
    int16_t UsedCount() const { return m_used; }
    const MarkGroupRec* Record(int i) const { return m_records.At(i); }

    static const ItemTable<MarkGroupRec, CUnitCoreMarkGroupSeq>& OrderItems();
    static const ItemTable<MarkGroupRec, CUnitCoreMarkGroupSeq>& SeqItems();
    // A RefList text into ids (8, the rest -1): 1, or 0 when the list is refused.
    static int ParseRefList(const char* text, int32_t* ids);

    // Item setters and reporter of the rows.
    int PriSetMarkGroupRefList(MarkGroupRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    void PriItemParams(const Row& row, MarkGroupRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);

private:
    const MarkGroupRec* PriGuard(const char* name, int i, const void* out, ErrRec* rec) const;
    int PriCountMarkGrOrderData(int32_t data, int32_t section, ErrRec* rec);
    int PriAllocMarkGroupPolyDt(ErrRec* rec);
    int PriSetMarkGroupSeq1Rcd(int32_t data, int32_t section, ErrRec* rec);
    int PriSrchMarkGrSeqIDIdx(int32_t id) const;
    void PriSortBySeqId();
    void PriMoveMarkGroup();
    int GetMarkGrRefMarkIndex(int g, ErrRec* rec);
    // Position of group g turned into the machine's panel coordinates.
    int PriMachinePos(const char* name, int g, double* x, double* y, ErrRec* rec);
    void PriCheckMembers(int g, const int16_t* members, ErrRec* rec);
    void PriCheckCameraRange(double gx, double gy, const int16_t* members, ErrRec* rec);
    int PriRecordIndex(const MarkGroupRec& r) const;

    PrgRecords<MarkGroupRec> m_records;
    int16_t m_total = 0;  // order lines read
    int16_t m_used = 0;   // groups in use
};
