// Duplicate-sequence information, the mark id list and group-device counting.
#include <gtest/gtest.h>

#include <memory>

#include "CDuplicateSeqInfo.h"
#include "CGroupDeviceCount.h"
#include "CheckerReset.h"

namespace {
// Resetting in both SetUp and TearDown lets each test start from reset state even when an earlier
// test stopped midway.
class DupSeqTest : public ::testing::Test {
protected:
    void SetUp() override { ZepCheckerReset(); }
    void TearDown() override { ZepCheckerReset(); }
};
}  // namespace

TEST_F(DupSeqTest, ErrorCodesByCheckType)
{
    // Type 11 and the unmapped types 20, 0 and -3 all leave 0x2101, so only the return value tells
    // them apart.
    struct Case {
        int type;
        uint32_t code;
        int result;
    } cases[] = {{1, 0x531B, 1}, {4, 0x5CA9, 1}, {7, 0x54E6, 1}, {11, 0x2101, 1}, {12, 0x531E, 1},
                 {17, 0x5323, 1}, {19, 0x5325, 1}, {20, 0x2101, 0}, {0, 0x2101, 0}, {-3, 0x2101, 0}};
    for (const Case& c : cases) {
        // SubErrCode starts at 9 to show which fields get written: a mapped type keeps the 9, an
        // unmapped one clears it.
        ErrRec rec{0, 9};
        EXPECT_EQ(c.result, GetErrorCode(c.type, &rec)) << c.type;
        EXPECT_EQ(c.code, rec.ErrCode) << c.type;
        EXPECT_EQ(c.result ? 9u : 0u, rec.SubErrCode) << c.type;
    }
}

TEST_F(DupSeqTest, OutermostBoardsAndReportedCodes)
{
    CDuplicateSeqInfo* info = CDuplicateSeqInfo::GetInstance();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(-1, info->GetBoardNum(0));
    // Four board numbers are set, so index 4 below still reads -1 like an unset slot.
    info->SetBoardNums(5, 1, 7, 2);
    info->SetReportedCode(2, 0x15CA8);
    info->SetReportedCode(0, 0x5CA8);
    ErrRec rec{0x5CA8, 0};
    EXPECT_EQ(1, info->IsAlreadyReported(0, 7, &rec));  // low 16 bits kept
    EXPECT_EQ(0, info->IsAlreadyReported(2, 7, &rec));  // mode 2: largest and smallest X only
    // Index 2 holds 0x15CA8, whose low 16 bits are 0x5CA8 and match rec, so this hit relies on
    // that truncation.
    EXPECT_EQ(1, info->IsAlreadyReported(2, 5, &rec));
    EXPECT_EQ(0, info->IsAlreadyReported(9, 5, &rec));
    EXPECT_EQ(-1, info->GetBoardNum(4));
    EXPECT_EQ(0, info->GetSeqIndex(-1));
    // Reset clears both the board numbers and the reported codes.
    info->Reset();
    EXPECT_EQ(-1, info->GetBoardNum(0));
    EXPECT_EQ(0, info->IsAlreadyReported(0, 5, &rec));
    EXPECT_EQ(4, GetDupCheckEntryCnt(1));
    EXPECT_EQ(0, GetDupCheckEntryCnt(-1));
}

TEST_F(DupSeqTest, MarkIdList)
{
    auto work = std::make_unique<DupSeqMarkWork>();
    InitDupSeqMarkWork(work.get());
    EXPECT_EQ(1u, work->words[2]);
    EXPECT_EQ(-1, work->ids[999]);
    // ASSERT stops at the first refused id instead of logging up to 998 failures.
    for (int i = 0; i < 998; ++i) ASSERT_EQ(1, AddDupSeqId(work.get(), i));
    EXPECT_EQ(1, AddDupSeqId(work.get(), 998));
    EXPECT_EQ(0, AddDupSeqId(work.get(), 999));  // the 1000th is stored and yields 0
    EXPECT_EQ(1, IsDupSeqId(work.get(), 999));
    // With 1000 ids already stored, 5000 is refused and is not found afterwards.
    EXPECT_EQ(0, AddDupSeqId(work.get(), 5000));
    EXPECT_EQ(0, IsDupSeqId(work.get(), 5000));
    ClearCount(work.get());
    EXPECT_EQ(0, IsDupSeqId(work.get(), 1));
}

TEST_F(DupSeqTest, GroupDeviceCounting)
{
    CGroupDeviceCount* c = CGroupDeviceCount::GetInstance(1, 7500);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(c, CGroupDeviceCount::GetInstance(1, 7500));
    EXPECT_EQ(nullptr, CGroupDeviceCount::GetInstance(3, 0));
    ErrRec rec;
    EXPECT_EQ(1, c->SetGroupDeviceCount(1, 11, 0, &rec));
    EXPECT_EQ(1, c->SetGroupDeviceCount(1, 11, 0, &rec));
    // Repeated side-1 calls for device 11 accumulate in one entry instead of opening another.
    EXPECT_EQ(2, c->At(0).countSide1);
    EXPECT_EQ(0, c->SetGroupDeviceCount(2, 11, 0, &rec));  // side 2 needs both sides
    EXPECT_EQ(1, c->SetGroupDeviceCount(2, 12, 1, &rec));
    EXPECT_EQ(12, c->At(1).deviceId);
    EXPECT_EQ(1, c->At(1).countSide2);
    EXPECT_EQ(1, c->SetGroupDeviceCount(1, 12, 1, &rec));
    // Devices 11 to 14 now fill four entries, which is why device 15 is refused.
    EXPECT_EQ(1, c->SetGroupDeviceCount(1, 13, 0, &rec));
    EXPECT_EQ(1, c->SetGroupDeviceCount(1, 14, 0, &rec));
    EXPECT_EQ(0, c->SetGroupDeviceCount(1, 15, 0, &rec));  // a fifth device is not counted
    // Without a record to fill, the refused call still returns 0.
    EXPECT_EQ(0, c->SetGroupDeviceCount(1, 15, 0, nullptr));
}
