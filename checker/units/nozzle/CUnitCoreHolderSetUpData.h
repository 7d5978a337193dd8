// The holders of the module's two head positions, read from
// "MACHINECONFIG.HOLDERSETUP": which nozzle (by nickname) sits in which
// holder. HolderId = module number * 10000 + (position + 1) * 1000 + holder.
#pragma once
#include <cstdint>

#include "HolderSetupRec.h"
#include "UnitCore.h"
#include "Findings.h"

constexpr int16_t HOLDER_MAX_PER_HEAD = 24;

class CPrgAlloc;
class ItemTableReader;

class CUnitCoreHolderSetUpData : public UnitCore<CUnitCoreHolderSetUpData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreHolderSetUpData", Finding::HolderLocalError, 164};
    static constexpr int kPositions = 2;

    explicit CUnitCoreHolderSetUpData(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    // Both positions without holders; 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // holders[i]: the holder count of the head at position i (0..24).
    // 1, or 0 on a bad count (Finding::HolderBadParam), a failed allocation (Finding::HolderNoMemory) or a
    // failed read.
    int CreateHolderSetupData(int16_t traceId, const uint16_t holders[kPositions], int32_t data, ErrRec* rec);

    // The nickname of the nozzle in a holder (out: 16 bytes).
    int GetProgNozzleNickname(int position, int holderIndex, char* out, ErrRec* rec);

    // ---- Inspection ----
    int16_t GetHolderCount(int position) const;
    const HolderSetupRec* GetHolder(int position, int holderIndex) const;

private:
    int PriCreHldSetupPolyDt(int position, int32_t data, ErrRec* rec);
    int PriSetHldPolyDt(int position, int module, int32_t data, int32_t section, ErrRec* rec);
    int PriSetHolderID(int position, int holderIndex, const char* text, ErrRec* rec);
    int PriSet1HldSetupRec(int position, int holderIndex, ItemTableReader& reader, ErrRec* rec);
    int PriChkParam(const char* query, int position, int holderIndex, ErrRec* rec) const;
    bool PriValid() const;

    HolderSetupRec* m_pHolders[kPositions] = {};
    CPrgAlloc* m_pPrgArea = nullptr;
    int16_t m_holderCount[kPositions] = {};
    const CPrgAlloc* m_pRecordArea = nullptr;
    uint32_t m_recordGeneration = 0;
};
