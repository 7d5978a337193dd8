// Memory areas, program areas, the job-area list and the bit list.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BitList.h"
#include "CJobAreaManager.h"
#include "CPrgAlloc.h"
#include "CSRamAlloc.h"
#include "DRamTestSupport.h"
#include "zep/KlOsInterface.h"

namespace {

class MemoryAreaTest : public ::testing::Test {
protected:
    // Every test starts and ends the DRAM test state.
    void SetUp() override { dramtest::Begin(); }
    void TearDown() override { dramtest::End(); }
};

// An area the way a misconfigured one looks: a size and no address.
class NoAddressArea : public BAlloc {
public:
    NoAddressArea() : BAlloc(0x1000, 0) {}
};

}  // namespace

TEST_F(MemoryAreaTest, PoolIsCreatedOnceAndAllocTotalsHandedOutBytes)
{
    CDRamAlloc* dram = CDRamAlloc::GetInstance();
    const int16_t pool = dram->GetPoolId();
    ErrRec rec;
    // On the DRAM area, whose pool already exists, CreatePool returns 1, keeps the pool ID it had
    // and writes 0 into the record.
    EXPECT_EQ(1, dram->CreatePool(&rec));
    EXPECT_EQ(pool, dram->GetPoolId());
    EXPECT_EQ(0u, rec.ErrCode);

    void* a = AllocFromArea(100, dram);
    void* b = AllocFromArea(28, dram);
    ASSERT_TRUE(a && b);
    // Each request adds to the total, 100 + 28 = 128.
    EXPECT_EQ(128u, dram->GetTotal());
    FreeToArea(a, dram);
    EXPECT_EQ(128u, dram->GetTotal());  // a free does not lower the total
    FreeToArea(b, dram);
    // A null area gives null and a free to it does nothing; none of this opens an error box.
    EXPECT_EQ(nullptr, AllocFromArea(8, nullptr));
    FreeToArea(nullptr, nullptr);
    EXPECT_EQ(0, dramtest::ErrorBoxes());
}

TEST_F(MemoryAreaTest, CreatePoolRefusesNullRecordAndMissingAddress)
{
    NoAddressArea area;
    // A null record fails with a Null Error box, EB0001; a record with an area of size 0x1000 at
    // address 0 fails with an Exception Error box, EB0008, and the area stays without a pool.
    EXPECT_EQ(0, area.CreatePool(nullptr));
    EXPECT_TRUE(dramtest::TraceHas("****** Null Error ******"));
    EXPECT_TRUE(dramtest::TraceHas("   ERRCODE :   EB0001"));

    ErrRec rec;
    EXPECT_EQ(0, area.CreatePool(&rec));
    EXPECT_TRUE(dramtest::TraceHas("****** Exception Error ******"));
    EXPECT_TRUE(dramtest::TraceHas("   ERRCODE :   EB0008"));
    EXPECT_EQ(0u, rec.ErrCode);  // the record is never written
    EXPECT_EQ(-1, area.GetPoolId());
    EXPECT_EQ(nullptr, area.Alloc(16));
    EXPECT_EQ(2, dramtest::ErrorBoxes());
}

TEST_F(MemoryAreaTest, DeletePoolKeepsPoolWithoutRecordAndResetsTotal)
{
    CDRamAlloc* dram = CDRamAlloc::GetInstance();
    void* block = dram->Alloc(64);
    ASSERT_NE(nullptr, block);

    // A null record fails and keeps both the pool and the 64-byte total; with a record the ID
    // becomes -1 and the total 0, allocations give null, and a second delete with no pool returns
    // 1.
    EXPECT_EQ(0, dram->DeletePool(nullptr));
    EXPECT_TRUE(dramtest::TraceHas("****** Null Error ******"));
    EXPECT_GE(dram->GetPoolId(), 0);
    EXPECT_EQ(64u, dram->GetTotal());

    dram->Free(block);
    ErrRec rec;
    EXPECT_EQ(1, dram->DeletePool(&rec));
    EXPECT_EQ(-1, dram->GetPoolId());
    EXPECT_EQ(0u, dram->GetTotal());
    EXPECT_EQ(nullptr, dram->Alloc(8));
    EXPECT_EQ(1, dram->DeletePool(&rec));  // none: nothing to do
}

TEST_F(MemoryAreaTest, EveryUnitIndexGetsAProgramAreaWithMemory)
{
    // Units 0 and 1, 2 and 3, 4 and 5 share an address, and each area is 0x400000 bytes.
    const uint32_t address[] = {0xE700000, 0xE700000, 0xEB00000, 0xEB00000, 0xE100000, 0xE100000};
    for (int i = 0; i < CPrgAlloc::kAreas; ++i) {
        SCOPED_TRACE(i);
        CPrgAlloc* area = CPrgAlloc::GetInstance(i, 1);
        ASSERT_NE(nullptr, area);
        // One object per unit index: the call with 1 and the plain call return the same one, and
        // indexes 6 and -1 give null.
        EXPECT_EQ(area, CPrgAlloc::GetInstance(i));
        EXPECT_EQ(i, area->GetUnitIndex());
        EXPECT_EQ(0x400000u, area->GetSize());
        EXPECT_EQ(address[i], area->GetAddress());
        ErrRec rec;
        EXPECT_EQ(1, area->CreatePool(&rec));
        void* block = AllocFromArea(32, area);
        EXPECT_NE(nullptr, block);  // the bottom side too
        FreeToArea(block, area);
    }
    EXPECT_EQ(nullptr, CPrgAlloc::GetInstance(6));
    EXPECT_EQ(nullptr, CPrgAlloc::GetInstance(-1));
    EXPECT_EQ(0, dramtest::ErrorBoxes());
}

TEST_F(MemoryAreaTest, RecreatedProgramPoolFreesTheRecordsOfThePreviousJob)
{
    CPrgAlloc* area = CPrgAlloc::GetInstance(3);
    ASSERT_NE(nullptr, area);
    ErrRec rec;
    ASSERT_EQ(1, area->CreatePool(&rec));
    std::vector<void*> oldJob;
    for (int i = 0; i < 5; ++i) oldJob.push_back(area->Alloc(1000));
    area->Free(oldJob[0]);
    EXPECT_EQ(4u, area->GetBlockCount());
    const uint32_t generation = area->GetGeneration();

    // The download's sequence: delete, re-create, read the new job.
    ASSERT_EQ(1, area->DeletePool(&rec));
    ASSERT_EQ(1, area->CreatePool(&rec));
    EXPECT_EQ(0u, area->GetBlockCount());
    EXPECT_NE(generation, area->GetGeneration());
    EXPECT_EQ(0u, area->GetTotal());

    // A late free of an old record is harmless (no double free).
    area->Free(oldJob[1]);
    void* fresh = area->Alloc(10);
    EXPECT_NE(nullptr, fresh);
    // The late free left the new pool alone: one allocation afterwards counts as exactly one
    // block.
    EXPECT_EQ(1u, area->GetBlockCount());
}

TEST_F(MemoryAreaTest, AreaObjectsWithoutDRamPoolReportTheSingletonError)
{
    // Without a DRAM pool each area singleton gives null and opens an error box with EB000B, three
    // boxes in all; the job-area box has sub code 2101 and these seven lines in this order.
    dramtest::Begin(false);
    EXPECT_EQ(nullptr, CPrgAlloc::GetInstance(0));
    EXPECT_TRUE(dramtest::TraceHas("CPrgAlloc"));
    EXPECT_TRUE(dramtest::TraceHas("   ERRCODE :   EB000B"));
    EXPECT_EQ(1, dramtest::ErrorBoxes());

    EXPECT_EQ(nullptr, CJobAreaManager::GetInstance());
    const auto lines = dramtest::TraceBodies();
    const std::vector<std::string> block(lines.end() - 7, lines.end());
    EXPECT_EQ((std::vector<std::string>{"****** Exception Error ******", "CJobAreaManager", "GetInstance",
                                        "line:       117", "   ERRCODE :   EB000B", "   SUBERR  :     2101",
                                        "----------------------------"}),
              block);
    EXPECT_EQ(nullptr, CSRamAlloc::GetInstance());
    EXPECT_EQ(3, dramtest::ErrorBoxes());
}

TEST_F(MemoryAreaTest, SRamAreaTracesItsPlace)
{
    CSRamAlloc* sram = CSRamAlloc::GetInstance();
    ASSERT_NE(nullptr, sram);
    EXPECT_EQ(sram, CSRamAlloc::GetInstance());
    // A singleton of 917440 bytes at 0xB0080040; creating it traces "DRamGetIns F_Adr CSRamAlloc"
    // and then a 20-character line starting "size=20,adr=", eight characters after the prefix.
    EXPECT_EQ(917440u, sram->GetSize());
    EXPECT_EQ(0xB0080040u, sram->GetAddress());
    const auto lines = dramtest::TraceBodies();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("DRamGetIns F_Adr CSRamAlloc", lines[lines.size() - 2]);
    EXPECT_EQ(0u, lines.back().rfind("size=20,adr=", 0));
    EXPECT_EQ(20u, lines.back().size());
}

TEST_F(MemoryAreaTest, JobAreaListAndUnitIndexes)
{
    CJobAreaManager* list = CJobAreaManager::GetInstance();
    ASSERT_NE(nullptr, list);
    // Job areas 0, 1 and 2; any index outside 0..2 gives -1.
    EXPECT_EQ(3, list->GetJobAreaCnt());
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(i, list->GetJobArea(i));
    EXPECT_EQ(-1, list->GetJobArea(3));  // never the word behind the list
    EXPECT_EQ(-1, list->GetJobArea(-1));

    struct {
        int value, valid;
    } const areas[] = {{0, 1}, {2, 1}, {3, 0}, {-1, 0}, {0x10002, 1}};
    // 0 and 2 are valid, 3 and -1 are not, and 0x10002 is accepted like 2.
    for (const auto& c : areas) EXPECT_EQ(c.valid, IsValidJobArea(c.value)) << c.value;
    // The values fit job area times two plus side: area 2 side 1 gives 5, area 1 side 0 gives 2,
    // and GetJobAreaOfUnit halves back, 5 to 2 and 1 to 0.
    EXPECT_EQ(5, GetUnitIndex(2, 1));
    EXPECT_EQ(2, GetUnitIndex(1, 0));
    EXPECT_EQ(2, GetJobAreaOfUnit(5));
    EXPECT_EQ(0, GetJobAreaOfUnit(1));
}

TEST_F(MemoryAreaTest, ResetDestroysEveryAreaObject)
{
    CPrgAlloc* prg = CPrgAlloc::GetInstance(1);
    ASSERT_NE(nullptr, prg);
    ErrRec rec;
    ASSERT_EQ(1, prg->CreatePool(&rec));
    ASSERT_NE(nullptr, prg->Alloc(4096));  // left out on purpose: the reset frees it
    ASSERT_NE(nullptr, CSRamAlloc::GetInstance());
    ASSERT_NE(nullptr, CJobAreaManager::GetInstance());

    // Destroys the DRAM area and the area objects on it; after Begin, unit 1's program area is a
    // new object with no pool and no blocks.
    ZepCheckerReset();
    EXPECT_EQ(nullptr, CDRamAlloc::Existing());

    dramtest::Begin();
    CPrgAlloc* again = CPrgAlloc::GetInstance(1);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(-1, again->GetPoolId());  // a new object, no pool yet
    EXPECT_EQ(0u, again->GetBlockCount());
}

TEST(BitListTest, WordsFollowTheHeaderMostSignificantBitFirst)
{
    // Eight 0xFF bytes after the list's size show any write past its words.
    std::vector<unsigned char> block(BitList::Bytes(7500) + 8, 0xFF);
    auto* list = reinterpret_cast<BitList*>(block.data());
    list->InitBitList(7500);
    // 7500 bits need 235 words of 32 bits, since 234 hold only 7488.
    ASSERT_EQ(235, list->WordCount());
    EXPECT_EQ(reinterpret_cast<uint32_t*>(list + 1), list->words);
    for (int i = 0; i < 235; ++i) ASSERT_EQ(0u, list->words[i]) << i;
    EXPECT_EQ(0xFF, block[BitList::Bytes(7500)]);  // nothing cleared behind the words

    list->SetBitListBit(33);
    // Bit 33 is word 1, position 1 from the top: 0x40000000.
    EXPECT_EQ(0x40000000u, list->words[1]);
    list->SetBitListBit(0);
    list->SetBitListBit(7499);
    EXPECT_EQ(0x80000000u, list->words[0]);
    // Bit 7499 is bit 11 of word 234 (7499 - 7488), so 0x80000000 >> 11 = 0x00100000.
    EXPECT_EQ(0x00100000u, list->words[234]);
    list->SetBitListBit(7500);  // outside: ignored
    list->SetBitListBit(-1);
    // Neither out-of-range call wrote past the words.
    EXPECT_EQ(0xFF, block[BitList::Bytes(7500)]);
    EXPECT_EQ(1, list->GetBitListBit(33));
    EXPECT_EQ(0, list->GetBitListBit(34));

    // A list of zero bits has no words, and setting bit 0 in it is ignored.
    list->InitBitList(0);
    EXPECT_EQ(0, list->count);
    EXPECT_EQ(0, list->WordCount());
    list->SetBitListBit(0);
}
