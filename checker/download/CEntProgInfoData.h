// The side selector of a job area's production program (one per job area, in
// the SRAM area). Set to 0 by the program's Init and never changed: a job
// area always works on the units of its side 0.
#pragma once
#include <cstdint>

#include "CJobAreaManager.h"

class CEntProgInfoData {
public:
    static constexpr int kJobAreas = CJobAreaManager::kJobAreas;

    // The selector of a job area 0 to 2, made on first use; null otherwise.
    static CEntProgInfoData* GetInstance(int jobArea);
    static void DeleteAll();

    int16_t GetSide() const { return m_side; }
    void SetSide(int16_t side) { m_side = side; }

private:
    int16_t m_side = 0;
};
