// The base memory pool: one OS memory pool of a fixed size, made at start-up.
#pragma once
#include <cstdint>

class BaseMemPool {
public:
    BaseMemPool() = default;
    virtual ~BaseMemPool() = default;
    BaseMemPool(const BaseMemPool&) = delete;
    BaseMemPool& operator=(const BaseMemPool&) = delete;

    // 1 when a pool exists or was made; 0 for a zero flag, size or address, or
    // when the OS layer made no pool.
    virtual int CreatePool(int flag);
    virtual void* Alloc(uint32_t size);
    virtual void Free(void* block);
    // 1 when there is no pool or it was deleted; 0 for a zero flag.
    virtual int DeletePool(int flag);

    int16_t PoolId() const { return poolId_; }

protected:
    int16_t poolId_ = -1;
    uint32_t size_ = 0;
    uint32_t address_ = 0;
};

// The process's main pool: 4 MiB.
class BaseMainPool : public BaseMemPool {
public:
    static BaseMainPool* GetInstance();

private:
    BaseMainPool();
};
