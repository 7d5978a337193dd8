// Program areas: one per unit index (job area x 2 + side) for the record
// arrays of the job downloaded into it. The area keeps the blocks it handed
// out, so deleting or re-creating its pool before a download frees the
// records of the previous job.
//
// Blocks are carved in order from chunks that the area keeps from one pool to
// the next: each download's records reuse the memory of the download before
// (no fresh pages to fault in, nothing given back to the system and asked for
// again). A block given back alone stays taken until the pool is deleted.
#pragma once
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "BAlloc.h"
#include "DRamInstance.h"

class CPrgAlloc : public BAlloc {
public:
    static constexpr int kAreas = 6;
    static constexpr uint32_t kSize = 0x400000;

    // The area of a unit index 0 to 5, made on first call in the DRAM area;
    // the second argument is not used. Null for any other index.
    static CPrgAlloc* GetInstance(int unitIndex, int32_t unused = 1);
    static void DeleteInstance(int unitIndex);

    ~CPrgAlloc() override;
    void* Alloc(uint32_t size) override;
    void Free(void* block) override;
    // Frees every block still out, then deletes the pool.
    int DeletePool(ErrRec* rec) override;

    int GetUnitIndex() const { return m_unitIndex; }
    // Raised each time the pool's blocks are freed: a holder of records from
    // an earlier value holds nothing valid.
    uint32_t GetGeneration() const { return m_generation; }
    // Blocks handed out and not yet given back.
    size_t GetBlockCount() const { return m_blocks.size(); }

private:
    template <class, int> friend class DRamInstanceTable;
    explicit CPrgAlloc(int unitIndex);
    void FreeAllBlocks();

    struct Chunk {
        std::unique_ptr<std::byte[]> data;
        size_t size = 0;
        size_t used = 0;
    };
    static constexpr size_t kChunkSize = 1 << 20;

    int m_unitIndex;
    uint32_t m_generation = 0;
    std::unordered_set<void*> m_blocks;
    std::vector<Chunk> m_chunks;
    size_t m_chunk = 0;  // the first chunk that may have room
};
