/*
 * Wraps one OS memory pool per object: CreatePool makes it once from size_ and address_, Alloc and
 * Free pass blocks through it, and DeletePool ends it. A poolId_ of -1 marks no pool, so Alloc
 * answers null and Free does nothing until CreatePool succeeds. BaseMainPool is a singleton with
 * fixed size and address.
 */
#include "BaseMemPool.h"

#include "zep/KlOsInterface.h"

int BaseMemPool::CreatePool(int flag)
{
    // A second create is a success that leaves the existing pool alone.
    if (poolId_ != -1) return 1;
    if (flag == 0 || size_ == 0 || address_ == 0) return 0;
    uint16_t id = 0;
    // A pool the OS layer did not make is no pool.
    if (!OSCreateMemPool(size_, address_, &id, nullptr, 1)) return 0;
    poolId_ = static_cast<int16_t>(id);
    return 1;
}

void* BaseMemPool::Alloc(uint32_t size)
{
    if (poolId_ == -1) return nullptr;
    void* block = nullptr;
    if (!OSAllocMemory(static_cast<uint16_t>(poolId_), size, &block, nullptr, 0)) return nullptr;
    return block;
}

void BaseMemPool::Free(void* block)
{
    if (poolId_ != -1 && block) OSFreeMemory(poolId_, block, nullptr, 0);
}

int BaseMemPool::DeletePool(int flag)
{
    if (poolId_ == -1) return 1;
    if (flag == 0) return 0;
    OSDeleteMemPool(static_cast<uint16_t>(poolId_), nullptr, 0);
    poolId_ = -1;
    return 1;
}

BaseMainPool::BaseMainPool()
{
    size_ = 0x400000;
    address_ = 0x0ED00000;
}

BaseMainPool* BaseMainPool::GetInstance()
{
    // Made on first call; the function-local static keeps creation to that one time.
    static BaseMainPool* instance = new BaseMainPool;  // never deleted
    return instance;
}
