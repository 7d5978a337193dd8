// The list of job areas (0, 1, 2) and the unit-index arithmetic:
// unit index = job area x 2 + side (0 top, 1 bottom). Every table of units,
// creators and production programs is sized from the counts here.
#pragma once
#include <cstdint>

#include "DRamInstance.h"

class CJobAreaManager {
public:
    static constexpr int kJobAreas = 3;
    static constexpr int kSides = 2;
    // Unit indexes 0 to 5: one per job area and side.
    static constexpr int kUnitIndexes = kJobAreas * kSides;

    // Made on first call in the DRAM area.
    static CJobAreaManager* GetInstance();
    static void DeleteInstance();

    virtual ~CJobAreaManager() = default;
    int16_t GetJobAreaCnt() const { return m_count; }
    // The job area at a list position 0 to 2; -1 for any other position.
    int GetJobArea(int16_t position) const;

private:
    template <class, int> friend class DRamInstanceTable;
    CJobAreaManager() = default;

    int32_t m_areas[kJobAreas] = {0, 1, 2};
    int16_t m_count = kJobAreas;
};

// 1 when the value, taken as an unsigned 16-bit number, is below 3.
int IsValidJobArea(int jobArea);
int GetUnitIndex(int jobArea, int16_t side);
int GetJobAreaOfUnit(int unitIndex);
