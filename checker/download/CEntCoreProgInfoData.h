// The identity of the job downloaded for a unit index (one record per index,
// in the SRAM area). A program counts as loaded while the job name is not empty.
#pragma once
#include <cstdint>

#include "CJobAreaManager.h"

class CEntCoreProgInfoData {
public:
    static constexpr int kIndexes = CJobAreaManager::kUnitIndexes;
    static constexpr int kNameSize = 52;
    static constexpr int kRevisionSize = 12;
    static constexpr int kGroupSize = 64;
    static constexpr int kModelSize = 64;

    // The record of a unit index 0 to 5, made on first use; null otherwise.
    static CEntCoreProgInfoData* GetInstance(int unitIndex);
    static void DeleteAll();

    // Texts to NUL, numbers to 0.
    void Clear();

    char JobName[kNameSize] = {};
    char Revision[kRevisionSize] = {};
    int16_t Side = 0;
    int16_t GroupFlag = 0;
    char GroupName[kGroupSize] = {};
    char ModelName[kModelSize] = {};
};
