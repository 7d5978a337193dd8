// The approved vendor lists of one unit index: the lists the feeders name,
// each with the part numbers of its AvlInfo text and their part-number
// indexes. Filled by the part-data creator, then read by the feeder unit and
// the checks.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "AVLDataRec.h"
#include "AvlInfoText.h"
#include "PrgRecords.h"
#include "UnitCore.h"
#include "Findings.h"
constexpr int kAVLTotalMax = 150;
constexpr int16_t kAVLCapacityGroup = 150;
constexpr int16_t kAVLCapacity = 10;

class CUnitCoreAVLData : public UnitCore<CUnitCoreAVLData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreAVLData", Finding::AvlLocalError, 777};
    static constexpr uint32_t kItemBuffer = 9922;

    explicit CUnitCoreAVLData(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    // Forgets the lists (as ClearAllAVLData); 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Reading (the part-data creator) ----
    void ClearAllAVLData();
    int AllocAVLDataMono(int16_t traceId, int count, ErrRec* rec);
    int SetAVLName(int16_t traceId, const char* name, int16_t capacity, int16_t* index, ErrRec* rec);
    void ClearAVLPartNumCnt() { m_partNumTotal = 0; }
    // Reads the AvlInfo of list a from its AVL block's local data.
    int SetAVLData(int16_t traceId, int a, int32_t data, ErrRec* rec);
    // Counts, prepares and parses an AvlInfo text for list a; findings reported.
    int SetAVLInfoText(int a, const char* text, ErrRec* rec);
    int SetAVLPartNumIdxAtCursor(AVLCursor cursor, int16_t index, ErrRec* rec);
    // The name at the cursor, then the cursor moves on; 0 when no list is left.
    int GetNextAVLPartNumName(AVLCursor* cursor, char* out);

    // ---- Getters (guard: Finding::AvlNoLists no lists, Finding::AvlListIndex list index, Finding::AvlTooManyParts entry) ----
    int16_t GetAVLDataCnt() const { return m_records.Data() ? m_count : 0; }
    int GetProgAVLName(int a, char* out, ErrRec* rec);
    int GetPartNumDataCnt(int a, int16_t* out, ErrRec* rec);
    int GetPartNumData(int a, int j, char* out, ErrRec* rec);
    int GetAVLPartNumData(int a, const char* name, int16_t* out, ErrRec* rec);
    int GetAVLPartNumDataByIdx(int a, int j, int16_t* out, ErrRec* rec);
    // list: at least the list's count entries.
    int GetPartNumFirstIndexPointer(int a, int16_t* list, int16_t* count, ErrRec* rec);

    // ---- Checks: findings reported ----
    // Every listed part of list a against the feeder's own part; 0 only when
    // a lookup in the nozzle data fails.
    int IsCheckAVLNozzleData(int16_t headType, int32_t unitPos, int32_t feederId, int32_t subSlot, int a,
                             ErrRec* rec);
    // The module's push head check runs once per caller's pass (headTested); 0 when it fails.
    int CheckPushSeqAVLData_Head(int a, int16_t count, int* headTested, ErrRec* rec);
    int CheckPinTransSeqAVLData(int a, int16_t count, ErrRec* rec);
    // The largest body height among the first count parts; 0.0 for none.
    int GetAVLMaxPartHeight(int a, int16_t count, double* out, ErrRec* rec);

    int16_t GetPartNumTotal() const { return m_partNumTotal; }
    const AVLDataRec* GetRecord(int a) const { return a < GetAVLDataCnt() ? m_records.At(a) : nullptr; }

private:
    struct AVLEntry {
        char avl[64] = {};
        char part[64] = {};
        char shapeName[64] = {};
        int16_t partNum = -1, shape = -1;
    };
    bool PriEntry(int a, int j, AVLEntry* out, ErrRec* rec);
    int PriReport(Finding::Code code, std::initializer_list<std::string> params, ErrRec* rec);
    int PriMakeAVLPartNumArea(AVLDataRec& r, int count, ErrRec* rec);
    // The list of a getter after the guard, or null.
    AVLDataRec* PriGuard(const char* getter, int a, const void* out, ErrRec* rec);
    AVLDataRec* PriGuardEntry(const char* getter, int a, int j, const void* out, ErrRec* rec);

    PrgRecords<AVLDataRec> m_records;
    int16_t m_count = 0;
    int16_t m_partNumTotal = 0;
};
