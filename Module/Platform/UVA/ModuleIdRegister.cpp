/*
 * Keeps the module-id register as word 0 of a four-word area that UseModuleIoArea hands to the
 * machine I/O layer. SetModuleIdRegister writes that word from two code tables. ReadModuleId
 * instead fetches the word through the machine I/O read, and DecodeModuleId maps it back by
 * searching the same tables.
 */
#include "ModuleIdRegister.h"

#include "link/MachineIo.h"

namespace {

// Selects the module code's bits; the decode compares only these bits against the table.
constexpr uint32_t kModuleMask = 0x03C00000;
constexpr uint32_t kSideMask = 0xF0000000;
// Index: module number - 1.
constexpr uint32_t kModuleCodes[8] = {0x02000000, 0x01000000, 0x03000000, 0x00800000,
                                      0x02800000, 0x01800000, 0x03800000, 0x00400000};
// Index: side - 1.
constexpr uint32_t kSideCodes[7] = {0x80000000, 0x40000000, 0xC0000000, 0x20000000,
                                    0xA0000000, 0x60000000, 0xE0000000};

uint32_t g_area[4] = {};

}  // namespace

void UseModuleIoArea() { MachineIoUseArea(g_area, 4); }

uint32_t ModuleIdRegister() { return g_area[0]; }

void SetModuleIdRegister(int module, int side)
{
    // Out-of-range input is coerced to 1 rather than refused; the setter takes only sides 1 and 2,
    // while the decode accepts all seven side codes.
    if (module < 1 || module > 8) module = 1;
    if (side < 1 || side > 2) side = 1;
    g_area[0] = kModuleCodes[module - 1] | kSideCodes[side - 1];
}

int DecodeModuleId(uint32_t word, uint32_t* module, uint32_t* side)
{
    uint32_t m = 0, s = 0;
    for (uint32_t i = 0; i < 8; ++i)
        if ((word & kModuleMask) == kModuleCodes[i]) m = i + 1;
    for (uint32_t i = 0; i < 7; ++i)
        if ((word & kSideMask) == kSideCodes[i]) s = i + 1;
    // A word whose masked bits are zero, or match no code, leaves m or s at 0 and answers 0.
    if (!m || !s) return 0;
    *module = m;
    *side = s;
    return 1;
}

int ReadModuleId(uint32_t* module, uint32_t* side)
{
    uint32_t word = 0;
    ErrRec rec;
    // The read's own result is not checked; word starts at 0, so an unfilled word decodes as
    // unknown.
    ReadMachineIo(MACHINE_IO_READ, 0, 4, &word, &rec);
    return DecodeModuleId(word, module, side);
}
