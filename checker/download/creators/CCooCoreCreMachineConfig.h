// The machine-configuration creator of one unit index: reads the line's model
// list, the board, the group devices and the machine configuration of the
// model from a job and lets the data units store and validate them.
#pragma once
#include <cstdint>

#include "CooCreObjects.h"
#include "DownloadSteps.h"

class CUnitCoreModuleData;
class CUnitCoreLineConfigData;
class CUnitCoreGroupDeviceData;
class CUnitCoreBoardData;
class CUnitCorePaintDiameterData;
class CUnitCoreNozzleSpecData;
class CUnitCoreHolderSetUpData;
class CUnitCoreNestData;
class CUnitCoreToolStationSpecData;
class CUnitCoreToolSetUpData;
class CUnitCoreFeederData;

// What the steps of one build read from: the job, its side and model, and
// (for the steps inside the machine configuration) its local data.
struct MachineBuild {
    int32_t job = 0;
    int16_t side = 0;
    const char* model = nullptr;
    int32_t data = 0;
};

class CCooCoreCreMachineConfig : public CooCreCore<CCooCoreCreMachineConfig> {
public:
    static constexpr const char* kClassName = "CCooCoreCreMachineConfig";
    static constexpr uint16_t kTraceNumber = 119;
    static constexpr long kAllocLine = 265;

    using Step = DownloadStep<CCooCoreCreMachineConfig, MachineBuild>;
    // The steps of CreateMachineConfig, then those inside the machine
    // configuration block (PriMakeMachineData2), each in the order they run.
    static const Step kSteps[5];
    static const Step kMachineSteps[10];

    // Fetches the data units of the creator's index.
    int Init() override;
    // Does nothing; 1.
    virtual int ReturnTrueFourArgs(int32_t a, int32_t b, const void* c, ErrRec* rec);

    StepAnswer CreateMachineConfig(int16_t traceId, int32_t job, int16_t side, const char* model, ErrRec* rec);
    // Empties the units that kDataUnits lists as cleared with the machine
    // configuration, in its order.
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
    // Reads one block and hands its local data to build; faults of the
    // access are judged by the row.
    template <class Build>
    StepResult PriReadBlockStep(const BlockRead& row, const MachineBuild& b, Build build, ErrRec* rec);

    StepAnswer PriMakeLineConfigData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeBoardData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeGroupDeviceData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeMachineData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeMachineData2(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeModuleData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeNozzleSpecData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriCheckMaxBoardNum(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeFeederData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriCheckTotalPlaceSeqCount(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakePlaceOrderTable(const MachineBuild& b, ErrRec* rec);
    int PriGetNestName(ErrRec* rec);
    StepAnswer PriMakeNestData(const MachineBuild& b, ErrRec* rec);
    int PriGetToolStationName(ErrRec* rec);
    StepAnswer PriMakeToolStationSpecData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeHldSetupData(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakePaintDiameter(const MachineBuild& b, ErrRec* rec);
    StepAnswer PriMakeToolSetupData(const MachineBuild& b, ErrRec* rec);
    // Head type of head position 1 (head 0) or 2 (head 1); 0 when it cannot be read.
    int PriGetHeadType(int head, int16_t* out, ErrRec* rec);

    CUnitCoreLineConfigData* m_lineConfig = nullptr;
    CUnitCoreGroupDeviceData* m_groupDevice = nullptr;
    CUnitCoreBoardData* m_board = nullptr;
    CUnitCoreModuleData* m_module = nullptr;
    CUnitCorePaintDiameterData* m_paintDiameter = nullptr;
    CUnitCoreNozzleSpecData* m_nozzleSpec = nullptr;
    CUnitCoreHolderSetUpData* m_holderSetup = nullptr;
    CUnitCoreNestData* m_nest = nullptr;
    CUnitCoreToolStationSpecData* m_toolStation = nullptr;
    CUnitCoreToolSetUpData* m_toolSetup = nullptr;
    CUnitCoreFeederData* m_feeder = nullptr;

    char m_nestNames[6][36] = {};
    char m_toolStationNames[2][36] = {};
    uint16_t m_holderCount[2] = {};
};
