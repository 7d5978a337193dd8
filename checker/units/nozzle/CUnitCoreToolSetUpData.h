// The holders that the automatic tool station provides to the head, per
// station and socket, read from "MACHINECONFIG.HOLDERSETUP". Only station 1
// is set up; a station keeps at most four sockets.
#pragma once
#include <cstdint>

#include "CUnitCoreHolderSetUpData.h"
#include "HolderSetupRec.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCoreToolSetUpData : public UnitCore<CUnitCoreToolSetUpData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreToolSetUpData", Finding::HolderLocalError, 0};
    static constexpr int kStations = 2;
    static constexpr int kSockets = 4;
    static constexpr int16_t kMaxHolders = 12;

    explicit CUnitCoreToolSetUpData(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    // Station 1 of the module: its socket total from the tool-station unit,
    // the holders of each socket from the AutoTool named for it.
    int CreateToolSetupData(int16_t traceId, int32_t data, ErrRec* rec);

    int GetProgNozzleNickname(int station, int socket, int holderIndex, char* out, ErrRec* rec);
    int GetMaxHolderNum(int station, int socket, int16_t* out, ErrRec* rec);

    // Holders of an AutoTool type: 4 "J6", 12 "J73", else 0.
    static int16_t HoldersOfToolType(const char* toolType);

    // ---- Inspection ----
    const ToolSetupRec* GetHolder(int station, int socket, int holderIndex) const;

private:
    int PriSetToolPolyDt(int station, int socket, int module, int32_t data, ErrRec* rec);
    int PriChkParam(const char* query, int station, int socket, int holderIndex, bool checkIndex, ErrRec* rec) const;
    bool PriValid() const;

    ToolSetupRec* m_pHolders[kStations][kSockets] = {};
    int16_t m_holderCount[kStations][kSockets] = {};
    const CPrgAlloc* m_pRecordArea = nullptr;
    uint32_t m_recordGeneration = 0;
};
