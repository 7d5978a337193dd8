// The check chain as data: every step in order with its answer use and flag
// rule, and the one loop with its stop rule.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CheckChain.h"

namespace {

using checkchain::Flag;
using checkchain::Row;
using checkchain::Use;

// Checks the table's shape: 135 rows numbered 1 to 135 in index order, each naming a non-empty
// operation. Step 135 gives the chain's answer, steps 34 to 37, 40 and 50 have unused answers, and
// all others are tested. Steps 7 and 32 run only with flag 0, steps 35, 51 and 65 pass the run's
// flag on, and every other step has no flag rule.
TEST(CheckChain, TableHoldsEveryStepInOrder)
{
    ASSERT_EQ(135u, checkchain::kRowCount);
    for (size_t i = 0; i < checkchain::kRowCount; ++i) {
        const Row& r = checkchain::kRows[i];
        // A row's step is its index plus one, so later lookups use kRows[step - 1].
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
    // Index 3 is step 4, and index 134 is the last step.
    EXPECT_STREQ("CUnitCoreBoardData::ChkPanelSizeX", checkchain::kRows[3].operation);
    EXPECT_STREQ("CUnitCoreGroupDeviceData::CheckSysModeGroupDevice", checkchain::kRows[11].operation);
    EXPECT_STREQ("PriCheckPinTransSeq", checkchain::kRows[134].operation);
    // Every row has its check.
    EXPECT_EQ("", checkchain::ChainTableFault(checkchain::kRows, checkchain::kRowCount));
}

// A small chain whose checks answer what the test says.
std::vector<int> g_answers;
std::vector<int> g_flags;
// Takes the next answer from the front of g_answers, and answers 1 once the list is empty. It
// records the flag it was given, and on a 0 answer sets 0x5302 in the record, as a failing check
// would.
int Answer(int, int flag, ErrRec* rec)
{
    g_flags.push_back(flag);
    const int a = g_answers.empty() ? 1 : g_answers.front();
    if (!g_answers.empty()) g_answers.erase(g_answers.begin());
    if (a == 0) ErrSet(rec, 0x5302, 0);
    return a;
}
// Appends each step the loop reaches to the vector<int> passed as context.
void Seen(const Row& r, void* context) { static_cast<std::vector<int>*>(context)->push_back(r.step); }

// One row of each use and each flag kind, with steps 1 to 4 in order so that ChainTableFault finds
// no fault.
const Row kSmall[] = {
    {1, "A", Use::Tested, Flag::None, &Answer},
    {2, "B", Use::NotUsed, Flag::PassOn, &Answer},
    {3, "C", Use::Tested, Flag::OnlyWith0, &Answer},
    {4, "D", Use::ChainResult, Flag::None, &Answer},
};

// A broken table is caught by its check, and the loop runs none of its steps.
TEST(CheckChain, BrokenTableRunsNothing)
{
    std::vector<Row> rows(kSmall, kSmall + 4);
    EXPECT_EQ("", checkchain::ChainTableFault(rows.data(), rows.size()));
    struct Case {
        void (*breakIt)(Row&);
        const char* fault;
    } cases[] = {
        {[](Row& r) { r.check = nullptr; }, "a row without a check"},
        {[](Row& r) { r.operation = ""; }, "a row without an operation"},
        {[](Row& r) { r.step = 7; }, "a row out of order"},
    };
    for (const Case& c : cases) {
        std::vector<Row> broken = rows;
        // Breaks row index 2, which is step 3; giving it step 7 puts it out of order.
        c.breakIt(broken[2]);
        EXPECT_EQ(c.fault, checkchain::ChainTableFault(broken.data(), broken.size()));
        g_answers.clear();
        std::vector<int> steps;
        ErrRec rec;
        // A faulty table makes the loop answer 0 before any step reaches the callback.
        EXPECT_EQ(0, checkchain::RunCheckChain(broken.data(), broken.size(), 0, 0, &rec, &Seen, &steps)) << c.fault;
        EXPECT_TRUE(steps.empty()) << c.fault;
    }
}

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
        // The record starts non-zero, so a case that expects code 0 shows the loop clears it even
        // after an unused step answered 0.
        ErrRec rec{0x1234, 5};
        EXPECT_EQ(c.result, checkchain::RunCheckChain(kSmall, 4, 0, c.flag, &rec, &Seen, &steps));
        EXPECT_EQ(c.steps, steps);
        EXPECT_EQ(c.code, rec.ErrCode);
        if (c.flag == 2) {
            // With flag 2, step 3 is skipped. Step 1 (no flag rule) and step 4 get 0, and PassOn
            // step 2 gets the run's 2.
            EXPECT_EQ((std::vector<int>{0, 2, 0}), g_flags);
        }
    }
}

}  // namespace

namespace {

// The whole table with every check replaced by a spy that answers what the
// test says for its step.
std::vector<int> g_spied;
std::vector<std::pair<int, int>> g_spyFlags;
int g_failStep = 0;
int g_failStep2 = 0;
int g_current = 0;
// Logs the step that Current stored, and fails the one or two chosen steps with 0x5302. A fail
// step of 0 fails nothing, since steps start at 1.
int Spy(int, int flag, ErrRec* rec)
{
    g_spied.push_back(g_current);
    g_spyFlags.push_back({g_current, flag});
    if (g_current == g_failStep || g_current == g_failStep2) {
        ErrSet(rec, 0x5302, 0);
        return 0;
    }
    return 1;
}
// Must run before the row's check, because Spy reads g_current to know its step.
void Current(const Row& r, void*) { g_current = r.step; }

// A copy of the real table that keeps each row's step, use and flag but calls Spy for every check.
std::vector<Row> SpiedTable()
{
    std::vector<Row> rows(checkchain::kRows, checkchain::kRows + checkchain::kRowCount);
    for (Row& r : rows) r.check = &Spy;
    return rows;
}

TEST(CheckChain, WholeChainInOrderWithItsStopRule)
{
    const std::vector<Row> rows = SpiedTable();
    struct Case {
        int flag, fail, fail2, result;
        size_t last;  // the last step that ran
        size_t count;
    } cases[] = {
        {0, 0, 0, 1, 135, 135},
        {0, 34, 0, 1, 135, 135},   // its answer is not used
        {0, 35, 50, 1, 135, 135},  // nor are these
        {0, 9, 0, 0, 9, 9},        // a tested step stops the chain
        {0, 135, 0, 0, 135, 135},  // the last step is the chain's answer
        {1, 0, 0, 1, 135, 133},    // steps 7 and 32 only with flag 0
    };
    // With flag 1, 133 steps run: all 135 except steps 7 and 32.
    for (const Case& c : cases) {
        g_spied.clear();
        g_spyFlags.clear();
        g_failStep = c.fail, g_failStep2 = c.fail2;
        ErrRec rec{1, 1};
        EXPECT_EQ(c.result, checkchain::RunCheckChain(rows.data(), rows.size(), 0, c.flag, &rec, &Current, nullptr))
            << c.fail;
        ASSERT_EQ(c.count, g_spied.size()) << c.fail;
        EXPECT_EQ(static_cast<int>(c.last), g_spied.back());
        // The record is seeded with {1, 1}; a run answering 1 leaves it 0, and a stopped run
        // leaves the spy's 0x5302.
        EXPECT_EQ(c.result ? 0u : 0x5302u, rec.ErrCode) << c.fail;
        // Steps run strictly in ascending order.
        for (size_t i = 1; i < g_spied.size(); ++i) EXPECT_LT(g_spied[i - 1], g_spied[i]);
        // Only the PassOn steps receive the run's flag; every other check is called with 0.
        for (const auto& [step, flag] : g_spyFlags)
            EXPECT_EQ(step == 35 || step == 51 || step == 65 ? c.flag : 0, flag) << step;
    }
    // Resets the fail steps so that later callers of Spy fail nothing.
    g_failStep = g_failStep2 = 0;
}

TEST(CheckChain, ProductionProgramStepsAreItsOwn)
{
    const std::map<int, const char*> own{
        {9, "CheckPlacePartAmountProt"},        {35, "CCooCoreProdProg::PriChkPartsCameraLP"},
        {92, "ChkBottom2DData"},                {93, "ChkBottom2DTrace"},
        {94, "PriCheckTop2DDSetting"},          {95, "PriCheckOPMarkRange"},
        {97, "PriCheckPinCheckPartSize"},       {100, "PriCheckZ73Setting"},
        {122, "PriChkPairModuleProduct"},       {123, "PriChkPairModuleSoftClamp"},
        {125, "PriCheckPlaceDeviateMarkName"},  {126, "PriCheckPlaceDeviateMarkRange"},
        {127, "PriCheckPlaceDeviateMarkPosition"}, {131, "CCooCoreProdProg::PriChkSoftPickPlace"},
        {133, "PriCheckVacuumBreakPressCtrl"},  {134, "PriCheckSlowDippingHeight"},
        {135, "PriCheckPinTransSeq"}};
    // Each named step must keep its operation and a non-null check; the [step - 1] index relies on
    // the numbering checked above.
    for (const auto& [step, name] : own) {
        EXPECT_STREQ(name, checkchain::kRows[step - 1].operation);
        EXPECT_NE(nullptr, checkchain::kRows[step - 1].check) << step;
    }
}

}  // namespace
