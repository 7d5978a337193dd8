// Message blocks and their two pools.
#include "OsInternal.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// The blocks lie back to back in mem, each stride bytes long: a MsgBlock header followed by its
// data. The free blocks are chained through pst_qnext from firstFree to lastFree.
struct Pool {
    uint16_t no = 0;
    uint32_t blocks = 0;  // 0 until CMM_Init_Mem
    // The size of one block: header plus data area.
    uint32_t stride = 0;
    std::unique_ptr<uint8_t[]> mem;
    uint32_t freeCount = 0;
    // The number of blocks handed out by CMM_GetMem and not yet released.
    uint32_t usedCount = 0;
    MsgBlock* firstFree = nullptr;
    MsgBlock* lastFree = nullptr;

    // Block i starts i * stride bytes into mem; i must be below blocks.
    MsgBlock* Block(uint32_t i) { return reinterpret_cast<MsgBlock*>(mem.get() + i * stride); }
    // A pool that was never built has no mem, so Contains answers false for every pointer.
    bool Contains(const void* p) const
    {
        auto a = reinterpret_cast<uintptr_t>(p);
        auto b = reinterpret_cast<uintptr_t>(mem.get());
        return mem && a >= b && a < b + static_cast<uintptr_t>(blocks) * stride;
    }
    // Whether p is the start of one of the pool's blocks.
    bool OnGrid(const void* p) const
    {
        // Contains is tested first, which also keeps an unbuilt pool with stride 0 from reaching
        // the modulo. With stride 64, offset 128 is block 2 and is on the grid; offset 130 is not.
        return Contains(p) &&
               (reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(mem.get())) % stride == 0;
    }
};

// Index 1 and 2; guarded by semaphore 109.
Pool g_pool[3];
// The busy flags, read by CMM_GetMemEx before it takes the semaphore.
std::atomic<uint16_t> g_busy[3];

// Marks the pool busy above 90 percent use, with integer division. With 50 blocks, 46 used gives
// 4600 / 50 = 92, which is busy; 45 used gives 90, which is not. A pool with 0 blocks is never
// busy.
void UpdateBusy(uint16_t no)
{
    const Pool& p = g_pool[no];
    g_busy[no] = p.blocks && p.usedCount * 100 / p.blocks > 90 ? 1 : 0;
}

// Empties both pools and their busy flags. It runs as a table hook when the OS layer starts or
// shuts down.
void ClearPools()
{
    for (Pool& p : g_pool) p = Pool{};
    for (auto& b : g_busy) b = 0;
}

// Registers ClearPools with the OS layer when this file's statics are initialised.
const bool g_hook = (zep::os::RegisterTableHook(ClearPools), true);

// blocks must be at least 1, because lastFree is taken from block blocks - 1.
void Build(Pool& p, uint16_t no, uint32_t blocks, uint32_t dataSize)
{
    p = Pool{};
    p.no = no;
    p.blocks = blocks;
    p.stride = static_cast<uint32_t>(sizeof(MsgBlock)) + dataSize;
    // The trailing () zero-fills every header and data area.
    p.mem.reset(new uint8_t[static_cast<size_t>(blocks) * p.stride]());
    for (uint32_t i = 0; i < blocks; ++i) {
        MsgBlock* b = p.Block(i);
        // Block i is chained to block i + 1, and the last block ends the free list with null.
        // Every block is stamped with its pool number, which CMM_RelMem later uses to find its
        // pool.
        b->pst_qnext = i + 1 < blocks ? p.Block(i + 1) : nullptr;
        b->us_poolNo = no;
    }
    p.firstFree = p.Block(0);
    p.lastFree = p.Block(blocks - 1);
    p.freeCount = blocks;
}

// Takes semaphore 109 in rounds of 10000 ms until it has it.
uint32_t LockPools()
{
    // A timeout only starts another round of waiting. Any other error code is returned at once; 0
    // means the semaphore is held.
    for (;;) {
        ErrRec e;
        if (OSLockObject(OS_SEM_MSGBLOCKS, 10000, &e, 0)) return 0;
        if (e.ErrCode != OS_E_TIMEOUT) return e.ErrCode;
    }
}

// report is 1, so a failed unlock goes to OSErrorCall.
void UnlockPools() { OSUnlockObject(OS_SEM_MSGBLOCKS, nullptr, 1); }

// Always returns 0, so callers can return its result straight away.
int Fail(ErrRec* err, uint32_t code)
{
    ErrSet(err, code);
    return 0;
}

}  // namespace

int CMM_Init_Mem(ErrRec* err)
{
    (void)g_hook;
    // The checker starts its module side again in one process: it keeps the
    // semaphore a previous start made.
    const int made = PlatformIsChecker() ? OSCreateOrResetLockObject(OS_SEM_MSGBLOCKS, OS_SEM_MSGBLOCKS, err, 1)
                                         : OSCreateLockObject(OS_SEM_MSGBLOCKS, OS_SEM_MSGBLOCKS, err, 1);
    // If the semaphore cannot be made, neither pool is built.
    if (!made) return 0;
    // The checker's second pool has a different block count from the base process's.
    const uint32_t large =
        PlatformIsChecker() ? CMM_POOL2_BLOCKS_CHECKER : CMM_POOL2_BLOCKS_BASE;
    Build(g_pool[1], 1, CMM_POOL1_BLOCKS, CMM_SMALL_DATA);
    Build(g_pool[2], 2, large, CMM_LARGE_DATA);
    g_busy[1] = 0;
    g_busy[2] = 0;
    ErrClear(err);
    return 1;
}

// The blocks taken are returned as one chain linked through pst_next, in the order they came off
// the free list. Each block is marked in use and owned by task.
int CMM_GetMem(uint16_t task, uint16_t poolNo, uint32_t count, MsgBlock** out, ErrRec* err)
{
    ErrClear(err);
    if (poolNo != 1 && poolNo != 2) return Fail(err, CMM_E_PARAM);
    Pool& p = g_pool[poolNo];
    // count > p.blocks also rejects a pool not yet built, since its block count is 0.
    if (count == 0 || count > p.blocks || !out) return Fail(err, CMM_E_PARAM);
    if (uint32_t code = LockPools()) return Fail(err, code);
    // The check of freeCount and the removal happen under the same semaphore hold, so no other
    // caller can take the counted blocks in between.
    if (p.freeCount < count) {
        UnlockPools();
        return Fail(err, CMM_E_NO_BLOCKS);
    }
    // Every block that will be taken is checked before any is unlinked, so a corrupt free list
    // fails with the pool unchanged. A null link fails OnGrid, because Contains rejects null.
    MsgBlock* walk = p.firstFree;
    for (uint32_t i = 0; i < count; ++i) {
        if (!p.OnGrid(walk)) {  // off the grid (or outside the pool): nothing is taken
            UnlockPools();
            return Fail(err, CMM_E_FREE_LIST);
        }
        walk = walk->pst_qnext;
    }
    // For count 3 with free list A, B, C, D: A->pst_next is B and B->pst_next is C, C's link is
    // then set to null, and D becomes firstFree.
    MsgBlock* head = p.firstFree;
    MsgBlock* last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        MsgBlock* b = p.firstFree;
        p.firstFree = b->pst_qnext;
        // At this point the next free block is the next one taken, so pst_next links the returned
        // chain.
        b->pst_next = p.firstFree;
        b->pst_qnext = nullptr;
        b->pst_qprev = nullptr;
        b->pst_data = b->Data();
        b->id_get_task = static_cast<int16_t>(task);
        b->us_use = 1;
        b->us_size = 0;
        b->id_send_mod = 0;
        b->id_send_evt = 0;
        b->us_msg_kind = 0;
        b->us_msg_type = 0;
        --p.freeCount;
        ++p.usedCount;
        last = b;
    }
    last->pst_next = nullptr;
    // An empty free list also needs no tail; CMM_RelMem then starts the list afresh from
    // firstFree.
    if (!p.firstFree) p.lastFree = nullptr;
    UpdateBusy(poolNo);
    UnlockPools();
    *out = head;
    return 1;
}

// Answers CMM_E_BUSY without waiting for the semaphore while the pool is more than 90 percent
// used. Otherwise it behaves like CMM_GetMem. The flag can change right after it is read.
int CMM_GetMemEx(uint16_t task, uint16_t poolNo, uint32_t count, MsgBlock** out, ErrRec* err)
{
    ErrClear(err);
    if (poolNo != 1 && poolNo != 2) return Fail(err, CMM_E_PARAM);
    if (g_busy[poolNo]) return Fail(err, CMM_E_BUSY);  // read before the semaphore
    return CMM_GetMem(task, poolNo, count, out, err);
}

// All checks run over the whole chain before anything is freed, so a bad block leaves every block
// of the chain as it was. A chain may mix blocks of both pools.
int CMM_RelMem(MsgBlock* head, ErrRec* err)
{
    ErrClear(err);
    if (!head) return Fail(err, CMM_E_PARAM);
    for (MsgBlock* b = head; b; b = b->pst_next) {
        // A pointer inside a pool but not at a block's start is no block; its
        // "fields" are not read.
        for (uint16_t k = 1; k <= 2; ++k)
            if (g_pool[k].Contains(b) && !g_pool[k].OnGrid(b)) return Fail(err, CMM_E_NOT_BLOCK);
        // Past the grid checks, us_poolNo must name a pool that has this block on its grid.
        if (b->us_poolNo != 1 && b->us_poolNo != 2) return Fail(err, CMM_E_PARAM);
        if (!g_pool[b->us_poolNo].OnGrid(b)) return Fail(err, CMM_E_NOT_BLOCK);
        // A block still linked through pst_qnext is on some queue and is refused.
        if (b->pst_qnext) return Fail(err, CMM_E_PARAM);
        if (b->us_use == 0) return Fail(err, CMM_E_ALREADY_FREE);
    }
    if (uint32_t code = LockPools()) return Fail(err, code);
    // Each block is appended to the tail of its own pool's free list, so freed blocks are handed
    // out again in the order they were released.
    for (MsgBlock* b = head; b;) {
        MsgBlock* next = b->pst_next;
        b->pst_next = nullptr;
        Pool& p = g_pool[b->us_poolNo];
        b->pst_qnext = nullptr;
        if (!p.firstFree) {
            p.firstFree = b;
        } else if (p.lastFree) {
            p.lastFree->pst_qnext = b;
        }
        p.lastFree = b;
        // Only a block still marked in use changes the counters, so a duplicate block within one
        // chain is counted once.
        if (b->us_use == 1) {
            b->us_use = 0;
            ++p.freeCount;
            --p.usedCount;
        }
        b = next;
    }
    // Both flags are recomputed because the chain may have touched either pool.
    UpdateBusy(1);
    UpdateBusy(2);
    UnlockPools();
    return 1;
}

int CMM_GetStatistics(uint32_t* out, uint32_t* size)
{
    if (PlatformIsChecker()) return 0;  // base process only
    // *size must be at least 16 on entry and is set to 16. The four counters are free and used for
    // pool 1, then free and used for pool 2.
    if (!out || !size || *size < 16) return 0;
    *size = 16;
    // If the semaphore cannot be taken, the counters are still read, without it.
    const bool locked = LockPools() == 0;
    out[0] = g_pool[1].freeCount;
    out[1] = g_pool[1].usedCount;
    out[2] = g_pool[2].freeCount;
    out[3] = g_pool[2].usedCount;
    if (locked) UnlockPools();
    return 1;
}

// Packs a pointer into 32 bits: pool k gets base 0x01000000 * k, plus the block index times
// kOrigSize[k], plus the offset within the block. Pointers outside both pools keep only their low
// 32 bits.
uint32_t CMM_Addr32(const void* p)
{
    if (!p) return 0;
    static constexpr uint32_t kOrigSize[3] = {0, CMM_SMALL_BLOCK_SIZE, CMM_LARGE_BLOCK_SIZE};
    for (uint16_t k = 1; k <= 2; ++k) {
        const Pool& pool = g_pool[k];
        if (!pool.Contains(p)) continue;
        const uintptr_t off = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(pool.mem.get());
        const uint32_t index = static_cast<uint32_t>(off / pool.stride);
        const uint32_t within = static_cast<uint32_t>(off % pool.stride);
        // The four pointers of the header were 4 bytes each; from us_... on the
        // original offsets are 16 less than ours.
        const uint32_t orig = within < 32 ? within / 2 : within - 16;
        return 0x01000000u * k + index * kOrigSize[k] + orig;
    }
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

// Writes the header little-endian: four 32-bit addresses from CMM_Addr32, eight 16-bit fields,
// then the header area copied from byte 32 on.
void CMM_HeaderImage32(const MsgBlock* b, uint8_t out[CMM_WIRE_HEADER_SIZE])
{
    using zep::PutLe16;
    using zep::PutLe32;
    PutLe32(out + 0, CMM_Addr32(b->pst_qnext));
    PutLe32(out + 4, CMM_Addr32(b->pst_qprev));
    PutLe32(out + 8, CMM_Addr32(b->pst_next));
    PutLe32(out + 12, CMM_Addr32(b->pst_data));
    PutLe16(out + 16, static_cast<uint16_t>(b->id_get_task));
    PutLe16(out + 18, b->us_use);
    PutLe16(out + 20, b->us_poolNo);
    PutLe16(out + 22, b->us_size);
    PutLe16(out + 24, static_cast<uint16_t>(b->id_send_mod));
    PutLe16(out + 26, static_cast<uint16_t>(b->id_send_evt));
    PutLe16(out + 28, b->us_msg_kind);
    PutLe16(out + 30, b->us_msg_type);
    std::memcpy(out + 32, b->msg_header, CMM_HDR_AREA_SIZE);
}

// A snapshot of the pool taken under the semaphore when it can be had, and without it otherwise. A
// pool never built shows 0 blocks and a null first block.
bool CMM_GetPoolState(uint16_t poolNo, CmmPoolState* s)
{
    if ((poolNo != 1 && poolNo != 2) || !s) return false;
    const bool locked = LockPools() == 0;
    Pool& p = g_pool[poolNo];
    *s = CmmPoolState{p.blocks, p.freeCount, p.usedCount, g_busy[poolNo].load(), p.firstFree,
                      p.lastFree, p.blocks ? p.Block(0) : nullptr, p.stride};
    if (locked) UnlockPools();
    return true;
}
