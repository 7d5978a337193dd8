// Step codes to what the caller sees, the module-id register, the task list.
#include <gtest/gtest.h>

#include <memory>

#include "BaseStepCode.h"
#include "CVzbThreadMng.h"
#include "ModuleIdRegister.h"

TEST(BaseStepCode, EveryStepMapsToItsDetail)
{
    struct Case {
        uint32_t step, detail;
    } cases[] = {{0, 0},          {1, 2},          {2, 1},      {6, 1},      {7, 0x9000},
                 {0x1001, 3},     {0x1002, 3},     {0x1003, 4}, {0x1004, 0}, {0x1005, 0},
                 {0x1006, 0x9000}, {0x3001, 1},    {0x3002, 1}, {0x3003, 1}, {0x3004, 0x9000},
                 {0x4001, 5},     {0x4002, 6},     {0x5001, 7}, {0x5002, 0x9000}, {0xFFFFFFFF, 0x9000}};
    for (const Case& c : cases) EXPECT_EQ(c.detail, MapBaseStepCode(c.step)) << std::hex << c.step;
}

TEST(BaseStepCode, TableRowsAreOrderedAndDisjoint)
{
    uint32_t next = 0;
    for (const BaseStepRow& r : BaseStepTable()) {
        EXPECT_LE(r.first, r.last);
        // Each row must start past the previous row's last step, so the rows ascend without
        // overlap.
        EXPECT_GE(r.first, next);
        next = r.last + 1;
    }
}

TEST(BaseStepCode, StagesGiveThePhaseWord)
{
    ErrRec rec;
    // The stage picks the error code: stage 2 gives 0x3000 and stage 3 gives 0x4000. The sub-code
    // is the step's mapped detail.
    SetBaseError(0x4002, 2, &rec, 0);
    EXPECT_EQ(0x3000u, rec.ErrCode);
    EXPECT_EQ(6u, rec.SubErrCode);
    SetBaseError(0x5001, 3, &rec, 0);
    EXPECT_EQ(0x4000u, rec.ErrCode);
    EXPECT_EQ(7u, rec.SubErrCode);
    // With stage 4 and step 0x1234, the error code is 0x9000 and the sub-code is the raw step.
    SetBaseError(0x1234, 4, &rec, 0);
    EXPECT_EQ(0x9000u, rec.ErrCode);
    EXPECT_EQ(0x1234u, rec.SubErrCode);
    // With the last argument 1, both codes are cleared.
    SetBaseError(0x1234, 0, &rec, 1);
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
}

TEST(ModuleIdRegister, DecodesModuleAndSide)
{
    uint32_t m = 0, s = 0;
    ASSERT_EQ(1, DecodeModuleId(0x82000000, &m, &s));
    EXPECT_EQ(1u, m);
    EXPECT_EQ(1u, s);
    EXPECT_EQ(0, DecodeModuleId(0x02000000, &m, &s));  // no side
    EXPECT_EQ(0, DecodeModuleId(0x02400000, &m, &s));  // module code 9
    EXPECT_EQ(0, DecodeModuleId(0x92000000, &m, &s));  // bit 28 set
}

TEST(ModuleIdRegister, OutOfRangeIsModuleOrSideOne)
{
    struct Case {
        int module, side;
        uint32_t word;
    } cases[] = {{9, 1, 0x82000000}, {1, 3, 0x82000000}, {4, 2, 0x40800000}, {8, 1, 0x80400000}, {0, 0, 0x82000000}};
    for (const Case& c : cases) {
        SetModuleIdRegister(c.module, c.side);
        EXPECT_EQ(c.word, ModuleIdRegister()) << c.module << "," << c.side;
    }
    // Reads the same register back through the module IO area.
    UseModuleIoArea();
    SetModuleIdRegister(4, 2);
    uint32_t m = 0, s = 0;
    ASSERT_EQ(1, ReadModuleId(&m, &s));
    EXPECT_EQ(4u, m);
    EXPECT_EQ(2u, s);
}

TEST(ThreadMng, A101stTaskIsDropped)
{
    auto list = std::make_unique<CVzbThreadMng>();
    ASSERT_EQ(list.get(), CVzbThreadMng::GetInstance());
    // Every Add returns 1, even the 101st, but only 100 are kept.
    for (uint16_t i = 1; i <= 101; ++i) EXPECT_EQ(1, list->Add(i));
    EXPECT_EQ(100u, list->Count());
    // Index 99, the last slot, holds id 100.
    EXPECT_EQ(100u, list->TaskId(99));
    list.reset();
    // Destroying the list clears the instance.
    EXPECT_EQ(nullptr, CVzbThreadMng::GetInstance());
}
