/*
 * Wraps one OS variable memory pool per area: CreatePool makes it, Alloc and Free pass blocks to
 * it, DeletePool removes it, and an m_poolId of -1 marks an area without a pool. A running byte
 * total counts every successful Alloc and is cleared whenever a pool is made or deleted.
 */
#include "BAlloc.h"

#include <cinttypes>
#include <cstdio>

#include "ChkTrace.h"
#include "zep/KlOsInterface.h"

BAlloc::~BAlloc()
{
    if (m_poolId >= 0) OSDeleteMemPool(static_cast<uint16_t>(m_poolId), nullptr, 0);
}

int BAlloc::CreatePool(ErrRec* rec)
{
    // A second call with a pool in place changes nothing and keeps the total.
    if (m_poolId >= 0) return 1;
    if (!rec) {
        ReportNullError(0, "BAlloc", "CreatePool", __LINE__);
        return 0;
    }
    if (m_size == 0 || m_address == 0) {
        ReportSystemError(0xEB0008, 0, "BAlloc", "CreatePool", SYSERR_EXCEPTION, __LINE__);
        return 0;
    }
    uint16_t id = 0;
    // A refusal leaves the area without a pool: later Allocs give null.
    if (OSCreateMemPool(m_size, m_address, &id, nullptr, 1)) m_poolId = static_cast<int16_t>(id);
    // The total restarts even when the OS refused the pool, and 1 is still answered.
    m_total = 0;
    return 1;
}

void* BAlloc::Alloc(uint32_t size)
{
    if (m_poolId < 0) return nullptr;
    void* block = nullptr;
    if (!OSAllocMemory(static_cast<uint16_t>(m_poolId), size, &block, nullptr, 0)) return nullptr;
    // Counts the requested size; Free never subtracts it.
    m_total += size;
    return block;
}

void BAlloc::Free(void* block)
{
    if (m_poolId < 0 || !block) return;
    OSFreeMemory(m_poolId, block, nullptr, 0);
}

int BAlloc::DeletePool(ErrRec* rec)
{
    if (m_poolId < 0) return 1;
    if (!rec) {
        ReportNullError(0, "BAlloc", "DeletePool", __LINE__);
        return 0;
    }
    OSDeleteMemPool(static_cast<uint16_t>(m_poolId), nullptr, 1);
    // With no pool marked, later Allocs give null and Frees do nothing until CreatePool runs
    // again.
    m_poolId = -1;
    m_total = 0;
    return 1;
}

uint32_t BAlloc::GetTotal() { return m_total; }

void* AllocFromArea(uint32_t size, BAlloc* area) { return area ? area->Alloc(size) : nullptr; }

void FreeToArea(void* block, BAlloc* area)
{
    if (area) area->Free(block);
}

void TraceAreaInfo(const char* text, uint32_t size, uint32_t address)
{
    ChkTrace(text);
    char line[64];
    // For example, size 20 and address 0xB0080040 give "size=20,adr=b0080040".
    std::snprintf(line, sizeof line, "size=%" PRIu32 ",adr=%08" PRIx32, size, address);
    ChkTrace(line);
}
