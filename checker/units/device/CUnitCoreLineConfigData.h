// The machine type of the line model a job is made for, read from the
// job's model list. Units whose rules differ between the two machine lines
// ask it.
#pragma once
#include <cstdint>

#include "UnitCore.h"
#include "Findings.h"

// Machine types of a line.
constexpr int16_t MACHINE_TYPE_NONE = 0;
constexpr int16_t MACHINE_TYPE_ZEP = 1;  // this machine line
constexpr int16_t MACHINE_TYPE_ORB = 2;  // the maker's other line

// Machine type unknown: no record, item "MODEL" or "TYPE" missing, model not listed.

class CPrgAlloc;

class CUnitCoreLineConfigData : public UnitCore<CUnitCoreLineConfigData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreLineConfigData", Finding::BoardLocalError, 120};

    explicit CUnitCoreLineConfigData(int unitIndex) : UnitCore(unitIndex) {}

    // Binds the program area of the unit index; 1.
    int Init() override;

    // Machine type := 0. Answers 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // Takes the machine type from the first record of "MODEL_LIST.MODEL_LIST"
    // whose "MODEL" is modelName and whose "TYPE" is "ZEP" or "ORB" (any
    // case). No local data (0): 1, type unchanged. Every failure (type not
    // found, failed access or close) is reported here: 0 with the record clear.
    int CreateLineConfigData(int16_t traceHandle, int32_t data, const char* modelName, ErrRec* rec);

    // *out := machine type (0 none, 1 this line, 2 the other line).
    int GetProgMachineType(int16_t* out, ErrRec* rec);

private:
    int PriSetMachineType(int32_t data, int32_t section, const char* modelName, ErrRec* rec);

    int16_t m_machineType = MACHINE_TYPE_NONE;
    CPrgAlloc* m_pPrgArea = nullptr;
};
