// The check chain as data: every step in order with its answer use and flag
// rule, and the one loop with its stop rule.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CheckChain.h"

namespace {

using checkchain::Flag;
using checkchain::Row;
using checkchain::Use;

TEST(CheckChain, TableHoldsEveryStepInOrder)
{
    ASSERT_EQ(135u, checkchain::kRowCount);
    for (size_t i = 0; i < checkchain::kRowCount; ++i) {
        const Row& r = checkchain::kRows[i];
        EXPECT_EQ(static_cast<int>(i) + 1, r.step);
        ASSERT_NE(nullptr, r.operation);
        EXPECT_NE('\0', r.operation[0]);
        const bool notUsed = r.step == 34 || r.step == 35 || r.step == 36 || r.step == 37 || r.step == 40 ||
                             r.step == 50;
        EXPECT_EQ(r.step == 135 ? Use::ChainResult : notUsed ? Use::NotUsed : Use::Tested, r.use) << r.step;
        const Flag flag = r.step == 7 || r.step == 32                    ? Flag::OnlyWith0
                          : r.step == 35 || r.step == 51 || r.step == 65 ? Flag::PassOn
                                                                         : Flag::None;
        EXPECT_EQ(flag, r.flag) << r.step;
    }
    EXPECT_STREQ("CUnitCoreBoardData::ChkPanelSizeX", checkchain::kRows[3].operation);
    EXPECT_STREQ("CUnitCoreGroupDeviceData::CheckSysModeGroupDevice", checkchain::kRows[11].operation);
    EXPECT_STREQ("PriCheckPinTransSeq", checkchain::kRows[134].operation);
    // The built rows, and only they, have a check.
    const std::set<int> built{2,  3,  4,  5,  6,  12, 14, 15, 16, 17, 18, 32, 34,  40,  46,  47,  48,  51,  54,  55, 56, 66, 99, 115,
                              57, 67, 71, 79, 82, 83, 84, 85, 87, 88, 96, 105, 106, 113, 129, 130,
                              7,  10, 11, 19, 20, 21, 50, 53, 65, 72, 73, 74, 78, 80, 81, 86, 89, 108, 112, 116, 117, 119, 128, 132};
    const std::set<int> builtFeederNest{22, 23, 24, 25, 28, 29, 30, 31, 36, 49, 64, 68, 69, 70, 90, 91, 101, 102, 103, 114, 120};
    for (size_t i = 0; i < checkchain::kRowCount; ++i)
        EXPECT_EQ(built.count(checkchain::kRows[i].step) + builtFeederNest.count(checkchain::kRows[i].step) == 1,
                  checkchain::kRows[i].check != nullptr)
            << checkchain::kRows[i].step;
}

// A small chain whose checks answer what the test says.
std::vector<int> g_answers;
std::vector<int> g_flags;
int Answer(int, int flag, ErrRec* rec)
{
    g_flags.push_back(flag);
    const int a = g_answers.empty() ? 1 : g_answers.front();
    if (!g_answers.empty()) g_answers.erase(g_answers.begin());
    if (a == 0) ErrSet(rec, 0x5302, 0);
    return a;
}
void Seen(const Row& r, void* context) { static_cast<std::vector<int>*>(context)->push_back(r.step); }

const Row kSmall[] = {
    {1, "A", Use::Tested, Flag::None, &Answer},
    {2, "B", Use::NotUsed, Flag::PassOn, &Answer},
    {3, "C", Use::Tested, Flag::OnlyWith0, &Answer},
    {4, "D", Use::ChainResult, Flag::None, &Answer},
};

TEST(CheckChain, LoopFollowsTheRules)
{
    struct Case {
        int flag;
        std::vector<int> answers;
        int result;
        std::vector<int> steps;
        uint32_t code;
    } cases[] = {
        {0, {1, 1, 1, 1}, 1, {1, 2, 3, 4}, 0},
        {0, {1, 0, 1, 1}, 1, {1, 2, 3, 4}, 0},  // a step whose answer is not used
        {0, {1, 1, 0}, 0, {1, 2, 3}, 0x5302},   // a tested step stops the chain
        {0, {1, 1, 1, 0}, 0, {1, 2, 3, 4}, 0x5302},  // the last step is the chain's answer
        {2, {1, 1, 1}, 1, {1, 2, 4}, 0},        // only with flag 0
    };
    for (const Case& c : cases) {
        g_answers = c.answers;
        g_flags.clear();
        std::vector<int> steps;
        ErrRec rec{0x1234, 5};
        EXPECT_EQ(c.result, checkchain::RunCheckChain(kSmall, 4, 0, c.flag, &rec, &Seen, &steps));
        EXPECT_EQ(c.steps, steps);
        EXPECT_EQ(c.code, rec.ErrCode);
        if (c.flag == 2) {
            EXPECT_EQ((std::vector<int>{0, 2, 0}), g_flags);
        }
    }
}

}  // namespace
