// Message blocks and their pools.
#include "PlatformFixture.h"

#include <cstring>
#include <vector>

#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"

namespace {

class MsgBlockTest : public PlatformTest {
protected:
    // The fixture builds the pools afresh for every test, so each test starts with both pools
    // full. A test that calls CMM_Init_Mem again therefore sees how a second call behaves.
    void SetUp() override
    {
        PlatformTest::SetUp();
        ErrRec err;
        ASSERT_EQ(1, CMM_Init_Mem(&err));
    }
    // Returns a copy of the pool's state taken at call time, so later gets and releases do not
    // change an earlier snapshot. Its pointer fields still point at live blocks.
    static CmmPoolState Pool(uint16_t no)
    {
        CmmPoolState s{};
        EXPECT_TRUE(CMM_GetPoolState(no, &s));
        return s;
    }
    // Takes a chain of n blocks for the given task (2 unless stated) and returns its head. On
    // failure it returns null and records a failed expectation that shows the error code.
    static MsgBlock* Get(uint16_t pool, uint32_t n, uint16_t task = 2)
    {
        MsgBlock* b = nullptr;
        ErrRec err;
        EXPECT_EQ(1, CMM_GetMem(task, pool, n, &b, &err)) << err.ErrCode;
        return b;
    }
    // Returns only the error code, 0 meaning success. ex chooses CMM_GetMemEx, the variant that
    // honours the pool's busy flag. The taken chain is dropped, so tests that need the blocks use
    // Get.
    static uint32_t GetCode(uint16_t pool, uint32_t n, bool ex = false)
    {
        MsgBlock* b = nullptr;
        // Seeded with nonzero values so the checks below prove the call overwrote both fields, on
        // success as well as on failure.
        ErrRec err{1, 1};
        int r = ex ? CMM_GetMemEx(2, pool, n, &b, &err) : CMM_GetMem(2, pool, n, &b, &err);
        // The convention under test: the call returns 1 exactly when ErrCode is 0, and the
        // sub-code is always cleared.
        EXPECT_EQ(r, err.ErrCode == 0 ? 1 : 0);
        EXPECT_EQ(0u, err.SubErrCode);
        return err.ErrCode;
    }
    // Same convention as GetCode, for a release; b may be the head of a chain.
    static uint32_t RelCode(MsgBlock* b)
    {
        ErrRec err{1, 1};
        int r = CMM_RelMem(b, &err);
        EXPECT_EQ(r, err.ErrCode == 0 ? 1 : 0);
        return err.ErrCode;
    }
};

}  // namespace

TEST_F(MsgBlockTest, InitBuildsBothPoolsFree)
{
    CmmPoolState p1 = Pool(1), p2 = Pool(2);
    EXPECT_EQ(100u, p1.blocks);
    EXPECT_EQ(100u, p1.freeCount);
    EXPECT_EQ(0u, p1.usedCount);
    EXPECT_EQ(2000u, p2.blocks);
    EXPECT_EQ(2000u, p2.freeCount);
    EXPECT_EQ(0, p1.busy);
    // Each stride is the header plus the payload: 96 bytes in pool 1 and 4096 in pool 2.
    EXPECT_EQ(sizeof(MsgBlock) + 96, p1.stride);
    EXPECT_EQ(sizeof(MsgBlock) + 4096, p2.stride);
    // Free list in address order, linked through queue link 1.
    MsgBlock* b = p1.firstFree;
    // Block i of the free list must sit exactly i strides past the first block. So the list starts
    // in address order, linked through pst_qnext.
    for (uint32_t i = 0; i < 100; ++i) {
        ASSERT_EQ(reinterpret_cast<uint8_t*>(p1.firstBlock) + i * p1.stride,
                  reinterpret_cast<uint8_t*>(b));
        EXPECT_EQ(0, b->us_use);
        EXPECT_EQ(1, b->us_poolNo);
        b = b->pst_qnext;
    }
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ(p1.lastFree, reinterpret_cast<MsgBlock*>(reinterpret_cast<uint8_t*>(p1.firstBlock) +
                                                       99 * p1.stride));
    EXPECT_EQ(2, p2.firstFree->us_poolNo);
}

TEST_F(MsgBlockTest, InitTwiceFailsOnTheSemaphore)
{
    ErrRec err;
    // The init run by the fixture has already made the semaphore, so this second init fails with
    // OS_E_BAD_ID.
    EXPECT_EQ(0, CMM_Init_Mem(&err));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    EXPECT_EQ(1, g_errorReports);  // report flag set
}

TEST_F(MsgBlockTest, TheCheckerStartsThePoolsAgain)
{
    // The checker's module side starts again in one process: the semaphore
    // is kept and the pools are built afresh.
    MsgBlock* held = Get(2, 5);
    ASSERT_NE(nullptr, held);
    PlatformSetVariant(kPlatformChecker);
    ErrRec err;
    EXPECT_EQ(1, CMM_Init_Mem(&err));
    EXPECT_EQ(0u, err.ErrCode);
    EXPECT_EQ(0, g_errorReports);
    // The five blocks taken before the restart are not counted: the checker's pool 2 holds 750
    // blocks, all free.
    EXPECT_EQ(750u, Pool(2).freeCount);
    EXPECT_NE(nullptr, Get(2, 1));
    // Restores the base variant for the rest of the run.
    PlatformSetVariant(kPlatformBase);
}

TEST_F(MsgBlockTest, TakenChainIsSetUp)
{
    // Three blocks for task 7. The chain is linked through pst_next while both queue links stay
    // null, and every header field except owner, use and pool starts at zero.
    MsgBlock* head = Get(1, 3, 7);
    ASSERT_NE(nullptr, head);
    int n = 0;
    for (MsgBlock* b = head; b; b = b->pst_next, ++n) {
        EXPECT_EQ(nullptr, b->pst_qnext);
        EXPECT_EQ(nullptr, b->pst_qprev);
        EXPECT_EQ(b->Data(), b->pst_data);
        EXPECT_EQ(7, b->id_get_task);
        EXPECT_EQ(1, b->us_use);
        EXPECT_EQ(1, b->us_poolNo);
        EXPECT_EQ(0, b->us_size);
        EXPECT_EQ(0, b->id_send_mod);
        EXPECT_EQ(0, b->id_send_evt);
        EXPECT_EQ(0, b->us_msg_kind);
        EXPECT_EQ(0, b->us_msg_type);
    }
    EXPECT_EQ(3, n);
    // The chain is the first three free blocks in order.
    CmmPoolState p = Pool(1);
    EXPECT_EQ(p.firstBlock, head);
    // The second block lies one stride after the head, so a get takes blocks from the front of the
    // free list.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(head) + p.stride, reinterpret_cast<uint8_t*>(head->pst_next));
    EXPECT_EQ(97u, p.freeCount);
    EXPECT_EQ(3u, p.usedCount);
}

TEST_F(MsgBlockTest, PoolOneGivesAHundredBlocks)
{
    // A count above the pool's size is a parameter error, not a shortage: 101 is more than pool
    // 1's 100.
    EXPECT_EQ(CMM_E_PARAM, GetCode(1, 101));
    MsgBlock* all = Get(1, 100);
    ASSERT_NE(nullptr, all);
    // Once all 100 blocks are taken, a request for one block is a shortage.
    EXPECT_EQ(CMM_E_NO_BLOCKS, GetCode(1, 1));
    CmmPoolState p = Pool(1);
    EXPECT_EQ(nullptr, p.firstFree);
    EXPECT_EQ(nullptr, p.lastFree);
    ASSERT_EQ(0u, RelCode(all));
    EXPECT_EQ(100u, Pool(1).freeCount);
    EXPECT_EQ(0u, GetCode(1, 100));
}

TEST_F(MsgBlockTest, ParameterChecks)
{
    // Only pools 1 and 2 exist, and a count of zero is refused.
    EXPECT_EQ(CMM_E_PARAM, GetCode(0, 1));
    EXPECT_EQ(CMM_E_PARAM, GetCode(3, 1));
    EXPECT_EQ(CMM_E_PARAM, GetCode(1, 0));
    // 2001 exceeds pool 2, while exactly 2000 is allowed and empties it.
    EXPECT_EQ(CMM_E_PARAM, GetCode(2, 2001));
    EXPECT_EQ(0u, GetCode(2, 2000));
    EXPECT_EQ(CMM_E_NO_BLOCKS, GetCode(2, 1));
    ErrRec err;
    // A null output pointer is a parameter error.
    EXPECT_EQ(0, CMM_GetMem(2, 1, 1, nullptr, &err));
    EXPECT_EQ(CMM_E_PARAM, err.ErrCode);
}

TEST_F(MsgBlockTest, BusyFlagAboveNinetyPercent)
{
    MsgBlock* ninety = Get(1, 90);
    // The flag rises only when used blocks exceed 90 percent: 90 of 100 leaves it clear, and the
    // 91st get sets it after succeeding.
    EXPECT_EQ(0, Pool(1).busy);
    EXPECT_EQ(0u, GetCode(1, 1, true));  // the 91st, through GetMemEx
    EXPECT_EQ(1, Pool(1).busy);
    // Once the flag is set, GetMemEx refuses with CMM_E_BUSY although 9 blocks are still free.
    EXPECT_EQ(CMM_E_BUSY, GetCode(1, 1, true));
    EXPECT_EQ(0u, GetCode(1, 1));  // GetMem does not look at it
    EXPECT_EQ(0, Pool(2).busy);
    EXPECT_EQ(0u, GetCode(2, 1, true));
    ASSERT_EQ(0u, RelCode(ninety));
    // Releasing the 90-block chain leaves 2 used, so the flag drops on release.
    EXPECT_EQ(0, Pool(1).busy);
    EXPECT_EQ(0u, GetCode(1, 1, true));
}

TEST_F(MsgBlockTest, ReleaseChecks)
{
    MsgBlock* b = Get(1, 1);
    // After this release b is the tail of the free list with a null queue link, like a taken
    // block. So the already-free check cannot rest on that link.
    ASSERT_EQ(0u, RelCode(b));
    EXPECT_EQ(CMM_E_ALREADY_FREE, RelCode(b));  // the last of the free list: link 1 null

    MsgBlock* q = Get(2, 1);
    MsgBlock other{};
    q->pst_qnext = &other;  // still in a queue
    // A block whose pst_qnext is set counts as still queued and is refused.
    EXPECT_EQ(CMM_E_PARAM, RelCode(q));
    q->pst_qnext = nullptr;

    // An address 8 bytes into a pool block lies inside the pool but not on a stride boundary.
    auto* middle = reinterpret_cast<MsgBlock*>(reinterpret_cast<uint8_t*>(q) + 8);
    EXPECT_EQ(CMM_E_NOT_BLOCK, RelCode(middle));
    // Byte 4000 of the last block's slot in pool 2, still inside the pool's memory.
    auto* lastMiddle = reinterpret_cast<MsgBlock*>(reinterpret_cast<uint8_t*>(Pool(2).firstBlock) +
                                                   1999 * Pool(2).stride + 4000);
    EXPECT_EQ(CMM_E_NOT_BLOCK, RelCode(lastMiddle));

    // A block outside the pools: its pool number decides the code.
    alignas(MsgBlock) uint8_t foreign[sizeof(MsgBlock) + 96] = {};
    auto* f = reinterpret_cast<MsgBlock*>(foreign);
    f->us_use = 1;
    f->us_poolNo = 1;
    // Pool 1 exists, but the address lies outside it.
    EXPECT_EQ(CMM_E_NOT_BLOCK, RelCode(f));
    f->us_poolNo = 9;
    // No pool 9 exists, so the release is a parameter error.
    EXPECT_EQ(CMM_E_PARAM, RelCode(f));

    ASSERT_EQ(0u, RelCode(q));
    ErrRec err;
    EXPECT_EQ(0, CMM_RelMem(nullptr, &err));
    EXPECT_EQ(CMM_E_PARAM, err.ErrCode);
}

TEST_F(MsgBlockTest, ChainOfThreeGoesBackInOneCall)
{
    MsgBlock* head = Get(1, 3);
    MsgBlock* second = head->pst_next;
    MsgBlock* third = second->pst_next;
    ASSERT_EQ(3u, Pool(1).usedCount);
    // One call releases the whole chain by following pst_next.
    ASSERT_EQ(0u, RelCode(head));
    CmmPoolState p = Pool(1);
    EXPECT_EQ(0u, p.usedCount);
    EXPECT_EQ(100u, p.freeCount);
    // Appended at the end of the free list in chain order.
    EXPECT_EQ(third, p.lastFree);
    EXPECT_EQ(third, second->pst_qnext);
    EXPECT_EQ(second, head->pst_qnext);
    for (MsgBlock* b : {head, second, third}) {
        EXPECT_EQ(0, b->us_use);
        EXPECT_EQ(nullptr, b->pst_next);
    }
}

TEST_F(MsgBlockTest, RefusedChainReleasesNothing)
{
    MsgBlock* head = Get(1, 3);
    head->pst_next->pst_next->pst_qnext = head;  // the third still queued
    EXPECT_EQ(CMM_E_PARAM, RelCode(head));
    // The chain is checked as a whole before any block is freed: all three stay used.
    EXPECT_EQ(3u, Pool(1).usedCount);
    EXPECT_EQ(1, head->us_use);
}

TEST_F(MsgBlockTest, ReleasedBlockKeepsItsHeaderAreaAndData)
{
    // All 100 are taken so that the block released alone becomes the only free block, and the next
    // get must return it.
    MsgBlock* all = Get(1, 100);
    MsgBlock* last = all;
    while (last->pst_next) last = last->pst_next;
    // Take the last block off the chain and give it back alone.
    MsgBlock* prev = all;
    while (prev->pst_next != last) prev = prev->pst_next;
    prev->pst_next = nullptr;
    last->SetHdrWord(0, 0xCAFEBABE);
    std::memcpy(last->Data(), "payload", 7);
    last->us_size = 7;
    ASSERT_EQ(0u, RelCode(last));
    MsgBlock* again = Get(1, 1);
    ASSERT_EQ(last, again);
    EXPECT_EQ(0xCAFEBABEu, again->HdrWord(0));
    EXPECT_EQ(0, std::memcmp(again->Data(), "payload", 7));
    // A get resets us_size but leaves the header area and the payload as they were.
    EXPECT_EQ(0, again->us_size);
}

TEST_F(MsgBlockTest, DamagedFreeListIsReportedAndNothingIsTaken)
{
    CmmPoolState p = Pool(1);
    MsgBlock* keep = p.firstFree->pst_qnext;
    // The first free block's link is bent 8 bytes into the second block, so it no longer lands on
    // a block start.
    p.firstFree->pst_qnext = reinterpret_cast<MsgBlock*>(reinterpret_cast<uint8_t*>(keep) + 8);
    // Taking 2 follows the bent link and is refused. The free count stays 100, so nothing was
    // taken.
    EXPECT_EQ(CMM_E_FREE_LIST, GetCode(1, 2));
    EXPECT_EQ(100u, Pool(1).freeCount);
    EXPECT_EQ(0u, GetCode(1, 1));  // the first block alone is fine
    p.firstFree->pst_qnext = keep;
}

TEST_F(MsgBlockTest, Statistics)
{
    uint32_t out[4] = {9, 9, 9, 9};
    uint32_t size = 8;
    // A size of 8 bytes is too small: the call returns 0 and leaves both size and out untouched.
    EXPECT_EQ(0, CMM_GetStatistics(out, &size));
    EXPECT_EQ(8u, size);
    EXPECT_EQ(9u, out[0]);
    Get(1, 5);
    Get(2, 7);
    size = 32;
    ASSERT_EQ(1, CMM_GetStatistics(out, &size));
    // size returns the bytes written: four 32-bit counts, free then used for pool 1, then pool 2.
    // For example 100 - 5 = 95 and 2000 - 7 = 1993.
    EXPECT_EQ(16u, size);
    EXPECT_EQ(95u, out[0]);
    EXPECT_EQ(5u, out[1]);
    EXPECT_EQ(1993u, out[2]);
    EXPECT_EQ(7u, out[3]);
}

TEST_F(MsgBlockTest, HeaderAreaHasAByteView)
{
    MsgBlock* b = Get(1, 1);
    b->SetHdrWord(7, 0x11223344);
    // Header words are stored little-endian: word 7 spans bytes 28 to 31, low byte first.
    EXPECT_EQ(0x44, b->msg_header[28]);
    EXPECT_EQ(0x11, b->msg_header[31]);
    b->SetHdrHalf(0, 0xABCD);
    EXPECT_EQ(0xCD, b->msg_header[0]);
    EXPECT_EQ(0xABCD, b->HdrHalf(0));
    EXPECT_EQ(0x11223344u, b->HdrWord(7));
    // The link-frame header is the last 20 bytes of the area; the data follow it.
    EXPECT_EQ(b->msg_header + 12, b->LinkFrameHeader());
    EXPECT_EQ(b->LinkFrameHeader() + 20, b->Data());
}

TEST_F(MsgBlockTest, HeaderImageFollowsTheOriginalLayout)
{
    MsgBlock* head = Get(1, 2, 0x21);
    head->us_size = 0x1234;
    head->id_send_mod = 3;
    head->id_send_evt = 905;
    head->us_msg_kind = 6;
    head->us_msg_type = 0x0102;
    for (int i = 0; i < 32; ++i) head->msg_header[i] = static_cast<uint8_t>(i);
    uint8_t img[64];
    // Writes the header as 64 little-endian bytes: four 32-bit pointers, eight 16-bit fields, then
    // the 32 header-area bytes.
    CMM_HeaderImage32(head, img);
    // A taken block's two queue links are null and appear as 0.
    EXPECT_EQ(0u, zep::GetLe32(img + 0));
    EXPECT_EQ(0u, zep::GetLe32(img + 4));
    EXPECT_EQ(0x010000A0u, zep::GetLe32(img + 8));   // pst_next: the second block
    EXPECT_EQ(0x01000040u, zep::GetLe32(img + 12));  // pst_data: block + 64
    // Then come the owner task 0x21, use 1 and pool 1, followed by the five fields set above.
    EXPECT_EQ(0x21, zep::GetLe16(img + 16));
    EXPECT_EQ(1, zep::GetLe16(img + 18));
    EXPECT_EQ(1, zep::GetLe16(img + 20));
    EXPECT_EQ(0x1234, zep::GetLe16(img + 22));
    EXPECT_EQ(3, zep::GetLe16(img + 24));
    EXPECT_EQ(905, zep::GetLe16(img + 26));
    EXPECT_EQ(6, zep::GetLe16(img + 28));
    EXPECT_EQ(0x0102, zep::GetLe16(img + 30));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(i, img[32 + i]);
}

TEST_F(MsgBlockTest, Addr32MapsPoolPointersToTheOriginalLayout)
{
    CmmPoolState p1 = Pool(1), p2 = Pool(2);
    auto at = [](MsgBlock* first, uint32_t stride, uint32_t i) {
        return reinterpret_cast<MsgBlock*>(reinterpret_cast<uint8_t*>(first) + i * stride);
    };
    // In the 32-bit space pool 1 starts at 0x01000000 and pool 2 at 0x02000000. Their strides are
    // 160 and 4160, that is 64 header bytes plus the payload.
    EXPECT_EQ(0x01000000u, CMM_Addr32(p1.firstBlock));
    EXPECT_EQ(0x01000000u + 99 * 160, CMM_Addr32(at(p1.firstBlock, p1.stride, 99)));
    // Block 5 lies at 0x01000000 + 5*160 = 0x01000320, and its data 64 bytes further at
    // 0x01000360.
    EXPECT_EQ(0x01000000u + 5 * 160 + 64, CMM_Addr32(at(p1.firstBlock, p1.stride, 5)->Data()));
    EXPECT_EQ(0x01000000u + 32, CMM_Addr32(p1.firstBlock->msg_header));
    EXPECT_EQ(0x02000000u + 4160, CMM_Addr32(at(p2.firstBlock, p2.stride, 1)));
    // The last data byte of pool 2's last block maps too, so interior pointers translate, not only
    // block starts.
    EXPECT_EQ(0x02000000u + 1999 * 4160 + 64 + 4095,
              CMM_Addr32(at(p2.firstBlock, p2.stride, 1999)->Data() + 4095));
    EXPECT_EQ(0u, CMM_Addr32(nullptr));
}

TEST_F(MsgBlockTest, CheckerPoolTwoHasSevenHundredFiftyBlocks)
{
    // Restarts the OS layer as the checker so the pools are built from nothing under that variant.
    // CMM_Init_Mem also accepts a null error record.
    OSShutdown();
    PlatformSetVariant(kPlatformChecker);
    ASSERT_EQ(1, OSInitialize(nullptr, 0));
    ASSERT_EQ(1, CMM_Init_Mem(nullptr));
    EXPECT_EQ(750u, Pool(2).blocks);
    // Pool 2's size limit follows the variant: 751 is a parameter error here.
    EXPECT_EQ(CMM_E_PARAM, GetCode(2, 751));
    EXPECT_EQ(0u, GetCode(2, 750));
    uint32_t out[4] = {};
    uint32_t size = 16;
    EXPECT_EQ(0, CMM_GetStatistics(out, &size));  // base process only
}

TEST_F(MsgBlockTest, ManyTasksTakeAndReleaseWithoutLoss)
{
    // Static so the capture-free task function can reach it. Reset here because statics outlive a
    // single test.
    static std::atomic<int> done{0};
    static std::atomic<int> failures{0};
    done = 0;
    failures = 0;
    struct W {
        static void Run(uint32_t n)
        {
            for (int i = 0; i < 2000; ++i) {
                MsgBlock* b = nullptr;
                ErrRec err;
                // Alternates pools by iteration and task number, taking chains of 1 to 5 blocks.
                const uint16_t pool = (i + n) % 2 ? 1 : 2;
                if (!CMM_GetMem(static_cast<uint16_t>(n), pool, 1 + (i % 5), &b, &err)) {
                    // Running out of blocks under contention is allowed; any other code counts as
                    // a failure.
                    if (err.ErrCode != CMM_E_NO_BLOCKS) ++failures;
                    continue;
                }
                if (!CMM_RelMem(b, &err)) ++failures;
            }
            ++done;
        }
    };
    for (uint32_t t = 0; t < 6; ++t) {
        uint16_t id = 0;
        // Six tasks; each receives its index t, which Run uses as the owner task for its gets.
        ASSERT_EQ(1, OSCreateTask(1, W::Run, t, 98, 0, &id, nullptr, 1));
    }
    ASSERT_TRUE(ptest::Eventually([] { return done == 6; }, 30000));
    EXPECT_EQ(0, failures.load());
    // With every chain released, both pools must be full again: no block was lost or freed twice.
    EXPECT_EQ(100u, Pool(1).freeCount);
    EXPECT_EQ(2000u, Pool(2).freeCount);
    EXPECT_EQ(0u, Pool(1).usedCount);
}
