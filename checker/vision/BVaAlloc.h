// The vision memory pool: one variable pool of the OS layer. The pool only
// hands out blocks; tables and buffers of the vision objects are containers
// freed with their owner, so deleting the pool leaves nothing dangling.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class BVaAlloc {
public:
    virtual ~BVaAlloc() = default;  // the pool is not deleted
    // 1 when the pool exists or was created; 0 for a null record, a size or
    // an address of 0.
    virtual int CreatePool(ErrRec* rec);
    // A block of the pool; null without a pool.
    virtual void* Alloc(uint32_t size);
    // Gives a block back; nothing without a pool or for null.
    virtual void Free(void* block);
    // 1 without a pool; 0 for a null flag; else deletes the pool.
    virtual int DeletePool(int* flag);

    int16_t PoolNumber() const { return m_poolNumber; }
    uint32_t PoolSize() const { return m_poolSize; }
    uint32_t AreaAddress() const { return m_areaAddress; }

protected:
    BVaAlloc() = default;
    BVaAlloc(const BVaAlloc&) = delete;
    BVaAlloc& operator=(const BVaAlloc&) = delete;

    int16_t m_poolNumber = -1;
    uint32_t m_poolSize = 0;
    uint32_t m_areaAddress = 0;
};
