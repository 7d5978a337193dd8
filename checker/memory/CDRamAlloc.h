// The DRAM area: every unit, front, creator and production-program object
// and the other area objects are placed in it.
#pragma once
#include "BAlloc.h"

class CDRamAlloc : public BAlloc {
public:
    static constexpr uint32_t kSize = 0x440000;
    static constexpr uint32_t kAddress = 0xE2C0000;

    // Made on first call on the global heap.
    static CDRamAlloc* GetInstance();
    // The instance when it exists; never makes one.
    static CDRamAlloc* Existing();
    // Deletes the pool and the object (library unload).
    static void DeleteInstance();

private:
    CDRamAlloc() : BAlloc(kSize, kAddress) {}
};
