#include "CPrgAlloc.h"

namespace {

// Machine memory-map address per unit index. A bottom side shares its job
// area's address, so that a job of side 1 gets a pool too.
constexpr uint32_t kAddress[CPrgAlloc::kAreas] = {0xE700000, 0xE700000, 0xEB00000,
                                                  0xEB00000, 0xE100000, 0xE100000};

using Table = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;

}  // namespace

CPrgAlloc::CPrgAlloc(int unitIndex) : BAlloc(kSize, kAddress[unitIndex]), m_unitIndex(unitIndex) {}

CPrgAlloc::~CPrgAlloc()
{
    FreeAllBlocks();
}

CPrgAlloc* CPrgAlloc::GetInstance(int unitIndex, int32_t)
{
    return Table::Get(unitIndex, "CPrgAlloc", 0, __LINE__, DRamPhase::Frame, unitIndex);
}

void CPrgAlloc::DeleteInstance(int unitIndex) { Table::Delete(unitIndex); }

void* CPrgAlloc::Alloc(uint32_t size)
{
    void* block = BAlloc::Alloc(size);
    if (!block) return nullptr;
    try {
        m_blocks.insert(block);
    } catch (...) {
        BAlloc::Free(block);  // an untracked block would outlive the next download
        return nullptr;
    }
    return block;
}

void CPrgAlloc::Free(void* block)
{
    // A block of an earlier pool was freed with it: only known blocks go back.
    if (!block || m_blocks.erase(block) == 0) return;
    BAlloc::Free(block);
}

int CPrgAlloc::DeletePool(ErrRec* rec)
{
    if (m_poolId >= 0 && rec) FreeAllBlocks();
    return BAlloc::DeletePool(rec);
}

void CPrgAlloc::FreeAllBlocks()
{
    for (void* block : m_blocks) BAlloc::Free(block);
    m_blocks.clear();
    ++m_generation;
}
