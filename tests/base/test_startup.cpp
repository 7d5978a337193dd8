// The start-up table, its steps and the base memory pool.
#include "BaseFixture.h"

#include <set>

#include "BaseMemPool.h"
#include "BaseStartup.h"
#include "Bir.h"
#include "Eventually.h"
#include "zep/CmmKernel.h"

namespace {

// Collects everything the console sink receives, so tests can compare it with exact text such as
// "COMC_Root() ERROR!!\n"; SetUp empties it before each test.
std::string g_console;
// Appends rather than replaces, so several printed lines pile up in order.
void Capture(const char* text) { g_console += text; }

// Step functions that report success (1) or failure (0) without starting anything, so a test can
// make any chosen step pass or fail.
int Passes(ErrRec*) { return 1; }
int Fails(ErrRec*) { return 0; }
// Creates event flag 913 in place of the link step's own work and returns what OSCreateEventFlag
// returns.
int MakesLinkFlag(ErrRec* e) { return OSCreateEventFlag(913, 913, 1, e, 0); }

class StartupTest : public BaseTest {
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        g_console.clear();
        // The sink goes in after the base fixture's SetUp, so output from the run under test lands
        // in the freshly emptied g_console.
        CMM_SetConsoleSink(Capture);
    }
    void TearDown() override
    {
        BaseTest::TearDown();
        // Unhooks Capture, so text printed after the test no longer reaches g_console.
        CMM_SetConsoleSink(nullptr);
    }
    // The table with the platform start left out (it starts the console task)
    // and one step's function replaced.
    static std::vector<InitApStep> Steps(int number = 0, int (*run)(ErrRec*) = nullptr)
    {
        // Works on a copy, so the shared table stays as it is; index i holds the step numbered i +
        // 1 (0 is CMM_KernelInit, 11 is BMCC_Init).
        std::vector<InitApStep> steps(InitApSteps().begin(), InitApSteps().end());
        steps[0].run = Passes;
        steps[11].run = MakesLinkFlag;  // the links themselves are tested apart
        // The command API, communication control and the connection manager
        // start with their tasks, in their own tests.
        steps[1].run = steps[7].run = steps[9].run = Passes;
        steps[2].run = Passes;  // group information registers with the command API
        // The number is 1-based, so Steps(8, Fails) replaces steps[7], COMC_Root; the default
        // number 0 replaces nothing.
        if (number) steps[number - 1].run = run;
        return steps;
    }
};

// Sets the protected size and address directly, so a test can choose bad or good values before
// calling CreatePool.
class TestPool : public BaseMemPool {
public:
    TestPool(uint32_t size, uint32_t address)
    {
        size_ = size;
        address_ = address;
    }
};

}  // namespace

// Twelve steps numbered 1 to 12; only KDM_Init (7) and the task step (11) are unchecked, and steps
// 1, 7 and 11 carry no message.
TEST(StartupTable, StepsInTheirOrder)
{
    struct {
        const char* name;
        const char* message;
        bool checked;
    } const expected[] = {
        {"CMM_KernelInit", nullptr, true},
        {"COMAPI_Init", "COMAPI_Init ERROR!!", true},
        {"GRPB_Init", "GRPB_Init ERROR!!", true},
        {"BIR_Init", "BIR_Init ERROR!!", true},
        {"BIRB_Init", "BIRB_Init ERROR!!", true},
        {"KUM_Init", "KUM_Init ERROR!!", true},
        {"KDM_Init", nullptr, false},
        {"COMC_Root", "COMC_Root() ERROR!!", true},
        {"KNCPC_Init", "KNCPC_Init ERROR!!", true},
        {"COMP_CmmRoot", "COMP_CmmRoot() ERROR!!", true},
        {"module tasks", nullptr, false},
        {"BMCC_Init", "BMCC_Init() ERROR!!", true},
    };
    auto steps = InitApSteps();
    ASSERT_EQ(std::size(expected), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int>(i) + 1, steps[i].number);
        EXPECT_STREQ(expected[i].name, steps[i].name);
        if (expected[i].message) EXPECT_STREQ(expected[i].message, steps[i].message);
        else EXPECT_EQ(nullptr, steps[i].message);
        EXPECT_EQ(expected[i].checked, steps[i].checked);
        EXPECT_EQ(i == 10, steps[i].run == nullptr);  // only the task step has no function
    }
}

TEST(StartupTable, TasksInTheirOrder)
{
    // Expected stack size of each task, in start order.
    const uint32_t stacks[] = {4096, 8192, 8192, 4096, 4096, 8192, 8192, 8192, 8192, 4096};
    auto tasks = BaseTasks();
    ASSERT_EQ(10u, tasks.size());
    std::set<std::string> names;
    for (size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(static_cast<int>(i) + 1, tasks[i].order);
        EXPECT_EQ(stacks[i], tasks[i].stack) << tasks[i].name;
        // set::insert gives .second false on a repeat, so every task name must be unique.
        EXPECT_TRUE(names.insert(tasks[i].name).second) << tasks[i].name;
    }
}

TEST_F(StartupTest, BaseInformationStartsInItsStep)
{
    auto steps = Steps();
    ASSERT_EQ(1, InitAp(steps, {}));
    const std::vector<std::string> marks = {"BIR_Init start", "BIR_Init end"};
    EXPECT_EQ(marks, Marks());
    // Running the table with the replacements above sets up base information: base type 2 and a
    // lock BIRB_LOCK that can be taken.
    EXPECT_EQ(2u, BIR_BaseType());
    EXPECT_EQ(1, OSLockObject(BIRB_LOCK, 0, nullptr, 0));
    EXPECT_EQ("", g_console);
}

TEST_F(StartupTest, FailingStepPrintsItsMessageAndStops)
{
    // Step 8, COMC_Root, is checked, so its failure prints its message and InitAp returns 0.
    auto steps = Steps(8, Fails);
    EXPECT_EQ(0, InitAp(steps, {}));
    EXPECT_EQ("COMC_Root() ERROR!!\n", g_console);
    auto marks = Marks();
    ASSERT_FALSE(marks.empty());
    // The last mark is still BIR_Init's end, so no step after it left a mark.
    EXPECT_EQ("BIR_Init end", marks.back());
    EXPECT_EQ(0, OSLockObject(100, 0, nullptr, 0));  // the PC-side connections' step 9 never ran
}

TEST_F(StartupTest, JobDataManagerFailureDoesNotStopTheStart)
{
    // Step 7 is unchecked, so its 0 is ignored: the start still returns 1 and prints nothing.
    auto steps = Steps(7, Fails);
    EXPECT_EQ(1, InitAp(steps, {}));
    EXPECT_EQ("", g_console);
}

TEST_F(StartupTest, BuiltTasksAreStarted)
{
    // Static, so the captureless lambdas below, which must convert to plain function pointers, can
    // reach it; reset because a static keeps its value across runs of the test.
    static std::atomic<int> ran{0};
    ran = 0;
    const BaseTask tasks[] = {
        {1, "one", [](uint32_t) { ++ran; }, 4096},
        {2, "not built", nullptr, 4096},
        {3, "two", [](uint32_t) { ++ran; }, 8192},
    };
    // The middle entry has no function and is skipped, so only two tasks run.
    EXPECT_EQ(1, StartBaseTasks(tasks));
    zeptest::Eventually([] { return ran.load() >= 2; });
    // Exactly 2, checked after waiting, shows the entry without a function was not run.
    EXPECT_EQ(2, ran.load());
}

TEST_F(StartupTest, MemoryPool)
{
    // A zero size or a zero address is refused with 0.
    TestPool noSize(0, 1), noAddress(16, 0);
    EXPECT_EQ(0, noSize.CreatePool(1));
    EXPECT_EQ(0, noAddress.CreatePool(1));
    TestPool pool(0x1000, 0x0ED00000);
    // CreatePool(0) returns 0 and makes no pool, so Alloc finds nothing to take from.
    EXPECT_EQ(0, pool.CreatePool(0));
    EXPECT_EQ(nullptr, pool.Alloc(16));
    ASSERT_EQ(1, pool.CreatePool(1));
    EXPECT_GE(pool.PoolId(), 0);
    // A second CreatePool(1) on an existing pool also returns 1.
    EXPECT_EQ(1, pool.CreatePool(1));  // exists already
    void* p = pool.Alloc(16);
    EXPECT_NE(nullptr, p);
    pool.Free(p);
    // While the pool exists DeletePool(0) returns 0 and keeps it; DeletePool(1) removes it and
    // resets PoolId to -1.
    EXPECT_EQ(0, pool.DeletePool(0));
    EXPECT_EQ(1, pool.DeletePool(1));
    EXPECT_EQ(-1, pool.PoolId());
    EXPECT_EQ(1, pool.DeletePool(0));  // no pool
}

TEST_F(StartupTest, PoolNotMadeWhenEverySlotIsTaken)
{
    uint16_t id = 0;
    // Creates 16-byte pools until OSCreateMemPool returns 0, so no pool slot is left.
    while (OSCreateMemPool(16, 0, &id, nullptr, 0)) {
    }
    TestPool pool(0x1000, 0x0ED00000);
    // With no slot free CreatePool returns 0, PoolId stays -1 and Alloc gives null.
    EXPECT_EQ(0, pool.CreatePool(1));
    EXPECT_EQ(-1, pool.PoolId());
    EXPECT_EQ(nullptr, pool.Alloc(16));
}
