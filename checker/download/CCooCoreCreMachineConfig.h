// The machine-configuration creator of one unit index: reads the line's model
// list, the board, the group devices and the machine configuration of the
// model from a job and lets the data units store and validate them.
#pragma once
#include <cstdint>

#include "CooCreObjects.h"

class CUnitCoreModuleData;
class CUnitCoreLineConfigData;
class CUnitCoreGroupDeviceData;
class CUnitCorePaintDiameterData;

class CCooCoreCreMachineConfig : public CooCreCore<CCooCoreCreMachineConfig> {
public:
    static constexpr const char* kClassName = "CCooCoreCreMachineConfig";
    static constexpr uint16_t kTraceNumber = 119;
    static constexpr long kAllocLine = 265;

    // Answers of CreateMachineConfig.
    static constexpr int kDone = 0;
    static constexpr int kFailed = -1;
    static constexpr int kPassThrough = 5;

    // Fetches the data units of the creator's index.
    int Init() override;
    // Does nothing; 1.
    virtual int ReturnTrueFourArgs(int32_t a, int32_t b, const void* c, ErrRec* rec);

    // 0 done, -1 failed, 5 the module is passed through without checks.
    int CreateMachineConfig(int16_t traceId, int32_t job, int16_t side, const char* model, ErrRec* rec);
    // Empties the machine-configuration units of the index (not the placement
    // order table, not the paint diameters).
    void ClearMachineConfig();

    // Where a block is read from and what each fault of the read gives.
    struct BlockRead;

    // Holders of a head-type code (0 for a code the table does not hold).
    static uint16_t HoldersOfHeadType(int16_t headType);

    // The holder counts of head positions 1 and 2 of the last build.
    uint16_t GetHolderCount(int head) const { return head == 0 || head == 1 ? m_holderCount[head] : 0; }

private:
    template <class, int> friend class DRamInstanceTable;
    friend class CooCreCore<CCooCoreCreMachineConfig>;
    explicit CCooCoreCreMachineConfig(int unitIndex) : CooCreCore(unitIndex) {}

    enum class StepResult { Read, Reported, Tolerated, Stopped, UnitFailed, PassThrough };
    // Reads one block and hands its local data to build (0 done, -1 failed,
    // 5 pass-through); faults of the access are judged by the row.
    template <class Build>
    StepResult PriReadBlockStep(const BlockRead& row, int32_t job, int16_t side, const char* model, Build build,
                                ErrRec* rec);
    StepResult PriAccessFault(const BlockRead& row, bool absent, unsigned line, uint32_t code, const char* apiName,
                              const char* okTrace, ErrRec* rec);

    int PriMakeLineConfigData(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriMakeBoardData(int32_t job, ErrRec* rec);
    int PriMakeGroupDeviceData(int32_t job, int16_t side, ErrRec* rec);
    int PriMakeMachineData(int32_t job, int16_t side, const char* model, ErrRec* rec);
    int PriMakeMachineData2(int32_t data, ErrRec* rec);
    int PriMakePlaceOrderTable(ErrRec* rec);
    int PriGetNestName(ErrRec* rec);
    int PriMakeNestData(int32_t data, ErrRec* rec);
    int PriGetToolStationName(ErrRec* rec);
    int PriMakeToolStationSpecData(int32_t data, ErrRec* rec);
    int PriMakeHldSetupData(int32_t data, ErrRec* rec);
    int PriMakePaintDiameter(int32_t data, ErrRec* rec);
    int PriMakeToolSetupData(int32_t data, ErrRec* rec);
    // Head type of head position 1 (head 0) or 2 (head 1); 0 when it cannot be read.
    int PriGetHeadType(int head, int16_t* out, ErrRec* rec);

    CUnitCoreLineConfigData* m_lineConfig = nullptr;
    CUnitCoreGroupDeviceData* m_groupDevice = nullptr;
    CUnitCoreModuleData* m_module = nullptr;
    CUnitCorePaintDiameterData* m_paintDiameter = nullptr;

    char m_nestNames[6][36] = {};
    char m_toolStationNames[2][36] = {};
    uint16_t m_holderCount[2] = {};
};
