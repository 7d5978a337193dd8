// The SRAM area: the program-information records of the job areas and
// unit indexes.
#pragma once
#include "BAlloc.h"
#include "DRamInstance.h"

class CSRamAlloc : public BAlloc {
public:
    static constexpr uint32_t kSize = 917440;
    static constexpr uint32_t kAddress = 0xB0080040;

    // Made on first call in the DRAM area.
    static CSRamAlloc* GetInstance();
    static void DeleteInstance();

private:
    template <class, int> friend class DRamInstanceTable;
    CSRamAlloc() : BAlloc(kSize, kAddress) {}
};
