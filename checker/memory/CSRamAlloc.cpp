/*
 * Creates the SRAM area object in a one-entry DRAM table and traces where it was placed.
 */
#include "CSRamAlloc.h"

#include <cstdint>

namespace {
using Table = DRamInstanceTable<CSRamAlloc, 1>;
}

CSRamAlloc* CSRamAlloc::GetInstance()
{
    // Checking first limits the trace to the call that makes the object; the pointer is traced cut
    // to 32 bits.
    if (CSRamAlloc* area = Table::Existing(0)) return area;
    CSRamAlloc* area = Table::Get(0, "CSRamAlloc", 0, __LINE__, DRamPhase::Frame);
    if (area)
        TraceAreaInfo("DRamGetIns F_Adr CSRamAlloc", 20,
                      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(area)));
    return area;
}

void CSRamAlloc::DeleteInstance() { Table::Delete(0); }
