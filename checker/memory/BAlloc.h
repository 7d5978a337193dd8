// Emulated memory areas: each area is one variable memory pool of the OS
// layer; every object of the checker is placed with an area's Alloc.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class BAlloc {
public:
    virtual ~BAlloc();
    // Creates the area's pool once; 0 for a null record or an area without
    // size or address (the record is never written).
    virtual int CreatePool(ErrRec* rec);
    // A block of the area's pool; null when the area has no pool.
    virtual void* Alloc(uint32_t size);
    // Gives a block back; the total is not lowered.
    virtual void Free(void* block);
    // Deletes the pool; the total starts again at 0.
    virtual int DeletePool(ErrRec* rec);
    virtual uint32_t GetTotal();

    int16_t GetPoolId() const { return m_poolId; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetAddress() const { return m_address; }

protected:
    BAlloc(uint32_t size, uint32_t address) : m_size(size), m_address(address) {}
    BAlloc(const BAlloc&) = delete;
    BAlloc& operator=(const BAlloc&) = delete;

    int16_t m_poolId = -1;
    uint32_t m_size;
    uint32_t m_address;  // the machine's memory map; not used on the PC
    uint32_t m_total = 0;
};

// The area's Alloc; null when the area is null.
void* AllocFromArea(uint32_t size, BAlloc* area);
// The area's Free; nothing when the area is null.
void FreeToArea(void* block, BAlloc* area);
// Traces the text, then "size=%lu,adr=%08x".
void TraceAreaInfo(const char* text, uint32_t size, uint32_t address);
