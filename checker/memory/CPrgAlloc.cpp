#include "CPrgAlloc.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Machine memory-map address per unit index. A bottom side shares its job
// area's address, so that a job of side 1 gets a pool too.
constexpr uint32_t kAddress[CPrgAlloc::kAreas] = {0xE700000, 0xE700000, 0xEB00000,
                                                  0xEB00000, 0xE100000, 0xE100000};

using Table = DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>;

constexpr size_t kAlign = alignof(std::max_align_t);

// Under AddressSanitizer the chunk bytes outside live blocks are poisoned, so
// that a record read after its pool was deleted is still caught.
#if defined(__SANITIZE_ADDRESS__)
void Poison(void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
void Poison(void*, size_t) {}
void Unpoison(void*, size_t) {}
#endif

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
    if (m_poolId < 0 || size == 0) return nullptr;
    const size_t need = (static_cast<size_t>(size) + kAlign - 1) / kAlign * kAlign;
    try {
        while (m_chunk < m_chunks.size() && m_chunks[m_chunk].size - m_chunks[m_chunk].used < need) ++m_chunk;
        if (m_chunk == m_chunks.size()) {
            // A block larger than a chunk gets a chunk of its own size.
            const size_t bytes = need > kChunkSize ? need : kChunkSize;
            m_chunks.push_back(Chunk{std::make_unique_for_overwrite<std::byte[]>(bytes), bytes, 0});
            Poison(m_chunks.back().data.get(), bytes);
        }
        Chunk& c = m_chunks[m_chunk];
        void* block = c.data.get() + c.used;
        m_blocks.insert(block);
        c.used += need;
        Unpoison(block, size);
        m_total += size;
        return block;
    } catch (...) {
        return nullptr;
    }
}

void CPrgAlloc::Free(void* block)
{
    // A block of an earlier pool was freed with it: only known blocks go back.
    if (!block || m_blocks.erase(block) == 0) return;
}

int CPrgAlloc::DeletePool(ErrRec* rec)
{
    if (m_poolId >= 0 && rec) FreeAllBlocks();
    return BAlloc::DeletePool(rec);
}

void CPrgAlloc::FreeAllBlocks()
{
    m_blocks.clear();
    for (Chunk& c : m_chunks) {
        Poison(c.data.get(), c.size);
        c.used = 0;
    }
    m_chunk = 0;
    ++m_generation;
}
