/*
 * Wraps one OS memory pool. CreatePool makes it once from the size and address a subclass sets,
 * Alloc and Free go through the pool number, and DeletePool drops it and resets the number to -1,
 * the no-pool value.
 */
#include "BVaAlloc.h"

#include "zep/KlOsInterface.h"

int BVaAlloc::CreatePool(ErrRec* rec)
{
    if (m_poolNumber >= 0) return 1;
    if (!rec || m_poolSize == 0 || m_areaAddress == 0) return 0;
    uint16_t id = 0;
    if (OSCreateMemPool(m_poolSize, m_areaAddress, &id, nullptr, 1)) m_poolNumber = static_cast<int16_t>(id);
    return 1;
}

void* BVaAlloc::Alloc(uint32_t size)
{
    if (m_poolNumber < 0) return nullptr;
    void* block = nullptr;
    if (!OSAllocMemory(static_cast<uint16_t>(m_poolNumber), size, &block, nullptr, 0)) return nullptr;
    return block;
}

void BVaAlloc::Free(void* block)
{
    if (m_poolNumber < 0 || !block) return;
    OSFreeMemory(m_poolNumber, block, nullptr, 0);
}

int BVaAlloc::DeletePool(int* flag)
{
    if (m_poolNumber < 0) return 1;
    if (!flag) return 0;
    OSDeleteMemPool(static_cast<uint16_t>(m_poolNumber), nullptr, 1);
    m_poolNumber = -1;
    return 1;
}
