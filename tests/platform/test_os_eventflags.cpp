// Event flags and waits.
#include "PlatformFixture.h"

#include <atomic>
#include <vector>

#include "zep/ByteOrder.h"
#include "zep/KlOsInterface.h"

using ptest::Eventually;
using ptest::SleepMs;

namespace {

// What a waiting task saw.
struct WaitOutcome {
    // Each field starts at a value the wait would not write by chance, so a test can tell whether
    // the outputs were set.
    std::atomic<int> done{0};
    std::atomic<int> result{-1};
    std::atomic<uint32_t> code{0};
    std::atomic<uint32_t> which{0xFFFF};
    std::atomic<uint32_t> value{0xDEADBEEF};
};

// What job i waits for: an any-wait or an all-wait, the flag ids, and the time-out in ms.
struct WaitJob {
    bool all = false;
    std::vector<int16_t> ids;
    uint32_t timeoutMs = OS_NO_TIMEOUT;
    WaitOutcome out;
};

// Global so WaitTask, which receives only a number, can find its job by index. 20 covers the
// largest test.
WaitJob g_jobs[20];

// Runs on a created task and waits as module 7 with the report flag set. Only the any-wait
// receives which and value, so after an all-wait they keep their sentinels.
void WaitTask(uint32_t arg)
{
    WaitJob& j = g_jobs[arg];
    ErrRec err;
    uint16_t which = 0xFFFF;
    uint32_t value = 0xDEADBEEF;
    int r = j.all ? OSWaitAllEvent(7, static_cast<uint32_t>(j.ids.size()), j.ids.data(), j.timeoutMs,
                                   &err, 1)
                  : OSWaitAnyEvent(7, static_cast<uint32_t>(j.ids.size()), j.ids.data(), j.timeoutMs,
                                   &which, &value, &err, 1);
    j.out.result = r;
    j.out.code = err.ErrCode;
    j.out.which = which;
    j.out.value = value;
    // Stored last, so a test that sees done set reads complete results.
    j.out.done = 1;
}

class EventFlagTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The jobs outlive each test and are reset before the next one starts tasks.
        for (WaitJob& j : g_jobs) {
            j.all = false;
            j.ids.clear();
            j.timeoutMs = OS_NO_TIMEOUT;
            j.out.done = 0;
            j.out.result = -1;
            j.out.code = 0;
            j.out.which = 0xFFFF;
            j.out.value = 0xDEADBEEF;
        }
    }
    // Starts job i on a task and returns once it waits (waiters reach n).
    uint16_t StartWaiter(uint32_t i, int waitersAfter)
    {
        uint16_t id = 0;
        EXPECT_EQ(1, OSCreateTask(1, WaitTask, i, 98, 0, &id, nullptr, 1));
        // Returns only once the layer reports the expected waiter count, so a following set cannot
        // get ahead of the wait.
        EXPECT_TRUE(Eventually([&] { return OSEventFlagWaiters() == waitersAfter; }));
        return id;
    }
    // Returns the flag's state, or 0 when the query fails. The tests use 0 to spot a flag that
    // does not exist.
    static uint8_t State(uint16_t id)
    {
        uint8_t state = 0, mode = 0;
        uint32_t value = 0;
        ErrRec err;
        if (!OSGetEventFlag(id, &state, &mode, &value, &err, 0)) return 0;
        return state;
    }
    // Also returns 0 on failure, since value starts at 0.
    static uint32_t Value(uint16_t id)
    {
        uint8_t state = 0, mode = 0;
        uint32_t value = 0;
        OSGetEventFlag(id, &state, &mode, &value, nullptr, 0);
        return value;
    }
};

}  // namespace

TEST_F(EventFlagTest, CreateMakesClearFlagsWithTheMode)
{
    ErrRec err;
    // Creates ids 10 to 12 inclusive, in mode 1.
    ASSERT_EQ(1, OSCreateEventFlag(10, 12, 1, &err, 1));
    EXPECT_EQ(0u, err.ErrCode);
    for (uint16_t id = 10; id <= 12; ++id) {
        uint8_t state = 0, mode = 0;
        uint32_t value = 1;
        ASSERT_EQ(1, OSGetEventFlag(id, &state, &mode, &value, &err, 1));
        EXPECT_EQ(OS_FLAG_CLEAR, state);
        EXPECT_EQ(1, mode);
        EXPECT_EQ(0u, value);
    }
    // The range creates neither neighbour.
    EXPECT_EQ(0, State(9));
    EXPECT_EQ(0, State(13));
}

TEST_F(EventFlagTest, CreateOverAnExistingFlagTakesBackWhatItMade)
{
    ErrRec err;
    ASSERT_EQ(1, OSCreateEventFlag(7, 7, 1, &err, 1));
    // Range 5..9 overlaps flag 7. The call fails, none of 5, 6, 8 or 9 remains, and 7 is
    // untouched.
    EXPECT_EQ(0, OSCreateEventFlag(5, 9, 1, &err, 1));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    EXPECT_EQ(1, g_errorReports);  // reported: not a time-out
    for (uint16_t id : {5, 6, 8, 9}) EXPECT_EQ(0, State(id)) << id;
    EXPECT_EQ(OS_FLAG_CLEAR, State(7));
    uint8_t s = 0, m = 0;
    uint32_t v = 0;
    EXPECT_EQ(0, OSGetEventFlag(5, &s, &m, &v, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
}

TEST_F(EventFlagTest, CreateRangeIsChecked)
{
    struct Case {
        int16_t first, last;
    } cases[] = {{5, 4}, {-1, 3}, {0, 1024}, {1024, 1024}};
    // Ids run from 0 to 1023. A reversed range, a negative first id or 1024 as a bound is a
    // parameter error, while 0..1023 is accepted.
    for (const Case& c : cases) {
        ErrRec err;
        EXPECT_EQ(0, OSCreateEventFlag(c.first, c.last, 1, &err, 0));
        EXPECT_EQ(OS_E_PARAM, err.ErrCode) << c.first << ".." << c.last;
    }
    ErrRec err;
    EXPECT_EQ(1, OSCreateEventFlag(0, 1023, 1, &err, 0));
}

TEST_F(EventFlagTest, SetWithNobodyWaitingStaysSetAndTheNextWaitTakesIt)
{
    ASSERT_EQ(1, OSCreateEventFlag(20, 20, 1, nullptr, 1));
    ASSERT_EQ(1, OSSetEventFlag(3, 20, 0x55, OS_FLAG_OR, nullptr, 1));
    EXPECT_EQ(OS_FLAG_SET, State(20));
    const int16_t list[] = {20};
    uint16_t which = 0;
    uint32_t value = 0;
    ErrRec err;
    auto t0 = std::chrono::steady_clock::now();
    // The set survives with no waiter, so this wait takes it at once despite its 60-second
    // time-out.
    ASSERT_EQ(1, OSWaitAnyEvent(4, 1, list, 60000, &which, &value, &err, 1));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(20, which);
    EXPECT_EQ(0x55u, value);
    EXPECT_EQ(OS_FLAG_CLEAR, State(20));  // mode 1: the taker cleared it
    EXPECT_EQ(0u, Value(20));
}

TEST_F(EventFlagTest, OperationsCombineTheValue)
{
    ASSERT_EQ(1, OSCreateEventFlag(30, 30, 0, nullptr, 1));  // mode 0: nothing clears it
    ASSERT_EQ(1, OSSetEventFlag(0, 30, 0x1, OS_FLAG_OR, nullptr, 1));
    ASSERT_EQ(1, OSSetEventFlag(0, 30, 0x2, OS_FLAG_OR, nullptr, 1));
    EXPECT_EQ(0x3u, Value(30));
    // AND gives 0x3 & 0x6 = 0x2 and XOR 0x2 ^ 0xF = 0xD; SET_VALUE then replaces the value.
    ASSERT_EQ(1, OSSetEventFlag(0, 30, 0x6, OS_FLAG_AND, nullptr, 1));
    EXPECT_EQ(0x2u, Value(30));
    ASSERT_EQ(1, OSSetEventFlag(0, 30, 0xF, OS_FLAG_XOR, nullptr, 1));
    EXPECT_EQ(0xDu, Value(30));
    ASSERT_EQ(1, OSSetEventFlag(0, 30, 0x100, OS_FLAG_SET_VALUE, nullptr, 1));
    EXPECT_EQ(0x100u, Value(30));
}

TEST_F(EventFlagTest, OrThenOrReachesTheNextWaiter)
{
    ASSERT_EQ(1, OSCreateEventFlag(31, 31, 1, nullptr, 1));
    // The first OR finds no waiter, so the flag stays set and the second OR adds to it: the waiter
    // receives 0x3.
    ASSERT_EQ(1, OSSetEventFlag(0, 31, 0x1, OS_FLAG_OR, nullptr, 1));
    ASSERT_EQ(1, OSSetEventFlag(0, 31, 0x2, OS_FLAG_OR, nullptr, 1));
    g_jobs[0].ids = {31};
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, WaitTask, 0, 98, 0, &id, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_jobs[0].out.done == 1; }));
    EXPECT_EQ(1, g_jobs[0].out.result);
    EXPECT_EQ(0x3u, g_jobs[0].out.value);
}

TEST_F(EventFlagTest, SetOfZeroStillReleasesTheWaiter)
{
    ASSERT_EQ(1, OSCreateEventFlag(32, 32, 1, nullptr, 1));
    g_jobs[0].ids = {32};
    StartWaiter(0, 1);
    // Setting the value 0 still marks the flag set and wakes the waiter, which receives 0.
    ASSERT_EQ(1, OSSetEventFlag(0, 32, 0, OS_FLAG_SET_VALUE, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_jobs[0].out.done == 1; }));
    EXPECT_EQ(1, g_jobs[0].out.result);
    EXPECT_EQ(32u, g_jobs[0].out.which);
    EXPECT_EQ(0u, g_jobs[0].out.value);
    EXPECT_EQ(OS_FLAG_CLEAR, State(32));
}

TEST_F(EventFlagTest, SetCodes)
{
    ASSERT_EQ(1, OSCreateEventFlag(40, 40, 1, nullptr, 1));
    struct Case {
        int16_t id;
        uint8_t op;
        uint32_t code;
    } cases[] = {{1024, 0, OS_E_BAD_ID}, {1024, 9, OS_E_BAD_ID}, {-1, 0, OS_E_PARAM},
                 {40, 4, OS_E_PARAM},    {41, 0, OS_E_BAD_ID}};
    // Id 1024 is a bad id even with the invalid op 9. Id -1 and op 4 are parameter errors, and the
    // uncreated 41 is a bad id.
    for (const Case& c : cases) {
        ErrRec err;
        EXPECT_EQ(0, OSSetEventFlag(0, c.id, 1, c.op, &err, 0));
        EXPECT_EQ(c.code, err.ErrCode) << c.id << " op " << int(c.op);
    }
}

TEST_F(EventFlagTest, OneSetOfAModeOneFlagReleasesOnlyTheOldestWaiter)
{
    ASSERT_EQ(1, OSCreateEventFlag(50, 50, 1, nullptr, 1));
    g_jobs[0].ids = {50};
    g_jobs[1].ids = {50};
    StartWaiter(0, 1);
    StartWaiter(1, 2);
    // One OR wakes only job 0, the first to wait. Its take clears the mode-1 flag, so job 1 keeps
    // waiting until the second set.
    ASSERT_EQ(1, OSSetEventFlag(0, 50, 0xA, OS_FLAG_OR, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_jobs[0].out.done == 1; }));
    SleepMs(30);
    EXPECT_EQ(0, g_jobs[1].out.done);
    EXPECT_EQ(1, OSEventFlagWaiters());
    EXPECT_EQ(0xAu, g_jobs[0].out.value);
    ASSERT_EQ(1, OSSetEventFlag(0, 50, 0xB, OS_FLAG_OR, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_jobs[1].out.done == 1; }));
    EXPECT_EQ(0xBu, g_jobs[1].out.value);
}

TEST_F(EventFlagTest, ModeTwoReleasesAllItCompletesAndEndsClear)
{
    ASSERT_EQ(1, OSCreateEventFlag(51, 51, 2, nullptr, 1));
    g_jobs[0].ids = {51};
    g_jobs[1].ids = {51};
    StartWaiter(0, 1);
    StartWaiter(1, 2);
    // In mode 2 one set releases every waiter with the same value, and the flag ends clear.
    ASSERT_EQ(1, OSSetEventFlag(0, 51, 0x7, OS_FLAG_OR, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_jobs[0].out.done == 1 && g_jobs[1].out.done == 1; }));
    EXPECT_EQ(0x7u, g_jobs[0].out.value);
    EXPECT_EQ(0x7u, g_jobs[1].out.value);
    EXPECT_EQ(OS_FLAG_CLEAR, State(51));
    // A waiter that finds a mode-2 flag set takes it and clears it.
    ASSERT_EQ(1, OSSetEventFlag(0, 51, 0x1, OS_FLAG_OR, nullptr, 1));
    const int16_t list[] = {51};
    // A time-out of 0 with null outputs still takes the set flag.
    ASSERT_EQ(1, OSWaitAnyEvent(0, 1, list, 0, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(OS_FLAG_CLEAR, State(51));
}

// More waiters than one set wakes after freeing the table: every one is released.
TEST_F(EventFlagTest, ModeTwoSetReleasesTwentyWaiters)
{
    ASSERT_EQ(1, OSCreateEventFlag(53, 53, 2, nullptr, 1));
    for (uint32_t i = 0; i < 20; ++i) {
        g_jobs[i].ids = {53};
        StartWaiter(i, static_cast<int>(i) + 1);
    }
    // Twenty waiters on one flag, and a single set must release them all.
    ASSERT_EQ(1, OSSetEventFlag(0, 53, 0x5, OS_FLAG_OR, nullptr, 1));
    ASSERT_TRUE(Eventually([] {
        for (const WaitJob& j : g_jobs)
            if (j.out.done != 1) return false;
        return true;
    }));
    for (const WaitJob& j : g_jobs) {
        EXPECT_EQ(1, j.out.result.load());
        EXPECT_EQ(0x5u, j.out.value.load());
    }
    EXPECT_EQ(0, OSEventFlagWaiters());
    EXPECT_EQ(OS_FLAG_CLEAR, State(53));
}

TEST_F(EventFlagTest, OtherModesReleaseAllAndStaySet)
{
    ASSERT_EQ(1, OSCreateEventFlag(52, 52, 0, nullptr, 1));
    g_jobs[0].ids = {52};
    g_jobs[1].ids = {52};
    StartWaiter(0, 1);
    StartWaiter(1, 2);
    // Mode 0 releases both waiters and keeps the flag set with its value.
    ASSERT_EQ(1, OSSetEventFlag(0, 52, 0x9, OS_FLAG_OR, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_jobs[0].out.done == 1 && g_jobs[1].out.done == 1; }));
    EXPECT_EQ(OS_FLAG_SET, State(52));
    EXPECT_EQ(0x9u, Value(52));
}

TEST_F(EventFlagTest, WaitAllNeedsEveryFlagAndClearsThem)
{
    ASSERT_EQ(1, OSCreateEventFlag(10, 11, 1, nullptr, 1));
    g_jobs[0].all = true;
    g_jobs[0].ids = {10, 11};
    StartWaiter(0, 1);
    // With only one of the two flags set, the all-wait keeps waiting and leaves flag 10 set.
    ASSERT_EQ(1, OSSetEventFlag(0, 10, 1, OS_FLAG_OR, nullptr, 1));
    SleepMs(30);
    EXPECT_EQ(0, g_jobs[0].out.done);
    EXPECT_EQ(OS_FLAG_SET, State(10));
    ASSERT_EQ(1, OSSetEventFlag(0, 11, 2, OS_FLAG_OR, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_jobs[0].out.done == 1; }));
    EXPECT_EQ(1, g_jobs[0].out.result);
    EXPECT_EQ(0xFFFFu, g_jobs[0].out.which);  // the all-wait has no outputs
    EXPECT_EQ(OS_FLAG_CLEAR, State(10));
    EXPECT_EQ(OS_FLAG_CLEAR, State(11));
}

TEST_F(EventFlagTest, WaitAllSatisfiedAtOnce)
{
    ASSERT_EQ(1, OSCreateEventFlag(10, 12, 1, nullptr, 1));
    // Sets flags 10 to 12. The all-wait on 12 and 10 then succeeds at once and clears only the
    // flags in its list.
    for (int16_t id : {10, 11, 12}) ASSERT_EQ(1, OSSetEventFlag(0, id, 1, 0, nullptr, 1));
    const int16_t list[] = {12, 10};
    ASSERT_EQ(1, OSWaitAllEvent(0, 2, list, 0, nullptr, 1));
    EXPECT_EQ(OS_FLAG_CLEAR, State(10));
    EXPECT_EQ(OS_FLAG_SET, State(11));
    EXPECT_EQ(OS_FLAG_CLEAR, State(12));
}

TEST_F(EventFlagTest, AnyWaitTakesTheFirstSetFlagOfTheList)
{
    ASSERT_EQ(1, OSCreateEventFlag(3, 4, 1, nullptr, 1));
    ASSERT_EQ(1, OSSetEventFlag(0, 3, 33, OS_FLAG_SET_VALUE, nullptr, 1));
    ASSERT_EQ(1, OSSetEventFlag(0, 4, 44, OS_FLAG_SET_VALUE, nullptr, 1));
    const int16_t list[] = {4, 3};
    uint16_t which = 0;
    uint32_t value = 0;
    // Both listed flags are set, so the first in list order, 4, is taken and cleared; flag 3 stays
    // set.
    ASSERT_EQ(1, OSWaitAnyEvent(0, 2, list, 0, &which, &value, nullptr, 1));
    EXPECT_EQ(4, which);
    EXPECT_EQ(44u, value);
    EXPECT_EQ(OS_FLAG_SET, State(3));
    // Outputs are written only when both are given.
    which = 77;
    // This wait takes flag 3 even though which is not written, because value is null.
    ASSERT_EQ(1, OSWaitAnyEvent(0, 2, list, 0, &which, nullptr, nullptr, 1));
    EXPECT_EQ(77, which);
    EXPECT_EQ(OS_FLAG_CLEAR, State(3));
}

TEST_F(EventFlagTest, BadListsAreRefused)
{
    ASSERT_EQ(1, OSCreateEventFlag(0, 99, 1, nullptr, 1));
    std::vector<int16_t> many(65);
    for (int i = 0; i < 65; ++i) many[i] = static_cast<int16_t>(i);
    const int16_t bad[] = {1, 1024};
    const int16_t negative[] = {-2};
    const int16_t uncreated[] = {1, 500};
    struct Case {
        uint32_t count;
        const int16_t* list;
        uint32_t code;
    } cases[] = {{65, many.data(), OS_E_PARAM}, {0, many.data(), OS_E_PARAM}, {1, nullptr, OS_E_PARAM},
                 {2, bad, OS_E_PARAM},          {1, negative, OS_E_PARAM},    {2, uncreated, OS_E_BAD_ID}};
    // All four list calls give the same code for each bad list. More than 64 ids, zero ids, a null
    // list, id 1024 or a negative id is a parameter error; an uncreated id is a bad id.
    for (const Case& c : cases) {
        ErrRec err;
        EXPECT_EQ(0, OSWaitAnyEvent(0, c.count, c.list, 0, nullptr, nullptr, &err, 0));
        EXPECT_EQ(c.code, err.ErrCode) << "any " << c.count;
        EXPECT_EQ(0, OSWaitAllEvent(0, c.count, c.list, 0, &err, 0));
        EXPECT_EQ(c.code, err.ErrCode) << "all " << c.count;
        EXPECT_EQ(0, OSClearEventFlags(c.count, c.list, &err, 0));
        EXPECT_EQ(c.code, err.ErrCode) << "clear " << c.count;
        EXPECT_EQ(0, OSSetEventFlagMode(c.count, c.list, 1, &err, 0));
        EXPECT_EQ(c.code, err.ErrCode) << "mode " << c.count;
    }
    // 64 ids are a valid list.
    ErrRec err;
    // 64 ids pass the checks. With none set and a time-out of 0 the wait ends in OS_E_TIMEOUT.
    EXPECT_EQ(0, OSWaitAnyEvent(0, 64, many.data(), 0, nullptr, nullptr, &err, 0));
    EXPECT_EQ(OS_E_TIMEOUT, err.ErrCode);
}

TEST_F(EventFlagTest, TimeOutZeroOnClearFlagsIsQuiet)
{
    ASSERT_EQ(1, OSCreateEventFlag(60, 61, 1, nullptr, 1));
    const int16_t list[] = {60, 61};
    ErrRec err;
    auto t0 = std::chrono::steady_clock::now();
    // With time-out 0 the wait returns at once. The time-out is not reported, though the report
    // flag is set.
    EXPECT_EQ(0, OSWaitAnyEvent(0, 2, list, 0, nullptr, nullptr, &err, 1));
    EXPECT_EQ(OS_E_TIMEOUT, err.ErrCode);
    EXPECT_EQ(0, OSWaitAllEvent(0, 2, list, 0, &err, 1));
    EXPECT_EQ(OS_E_TIMEOUT, err.ErrCode);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_EQ(0, g_errorReports);
    EXPECT_EQ(0, OSEventFlagWaiters());
}

TEST_F(EventFlagTest, WaitRunsOutAfterItsTime)
{
    ASSERT_EQ(1, OSCreateEventFlag(62, 62, 1, nullptr, 1));
    const int16_t list[] = {62};
    ErrRec err;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(0, OSWaitAnyEvent(0, 1, list, 60, nullptr, nullptr, &err, 1));
    EXPECT_EQ(OS_E_TIMEOUT, err.ErrCode);
    // The 60 ms wait must last at least 55 ms, allowing 5 ms of slack.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(55));
    EXPECT_EQ(0, OSEventFlagWaiters());
    EXPECT_EQ(0, g_errorReports);
}

TEST_F(EventFlagTest, WaitTimeIsDividedByTheTimeScale)
{
    win::SetTimeScaleForTest(100);
    ASSERT_EQ(1, OSCreateEventFlag(62, 62, 1, nullptr, 1));
    const int16_t list[] = {62};
    ErrRec err;
    auto t0 = std::chrono::steady_clock::now();
    // With time scale 100, 5000 ms becomes 50 ms, well under the 2-second bound.
    EXPECT_EQ(0, OSWaitAnyEvent(0, 1, list, 5000, nullptr, nullptr, &err, 1));
    EXPECT_EQ(OS_E_TIMEOUT, err.ErrCode);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2000));
}

TEST_F(EventFlagTest, WakeupDoesNotEndAWait)
{
    ASSERT_EQ(1, OSCreateEventFlag(63, 63, 1, nullptr, 1));
    g_jobs[0].ids = {63};
    uint16_t task = StartWaiter(0, 1);
    // A wake-up is not a set: the wait has no result yet.
    ASSERT_EQ(1, OSWakeupTask(static_cast<int16_t>(task), nullptr, 1));
    SleepMs(50);
    EXPECT_EQ(0, g_jobs[0].out.done);
    // It waits again (a fresh record at the tail).
    EXPECT_TRUE(Eventually([] { return OSEventFlagWaiters() == 1; }));
    ASSERT_EQ(1, OSSetEventFlag(0, 63, 5, OS_FLAG_OR, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_jobs[0].out.done == 1; }));
    EXPECT_EQ(1, g_jobs[0].out.result);
    EXPECT_EQ(5u, g_jobs[0].out.value);
}

TEST_F(EventFlagTest, StaleWakeSignalRestartsTheWaitForTheRestOfItsTime)
{
    ASSERT_EQ(1, OSCreateEventFlag(64, 64, 1, nullptr, 1));
    ASSERT_EQ(1, OSWakeupTask(0, nullptr, 1));  // a signal the caller has not used
    const int16_t list[] = {64};
    ErrRec err;
    auto t0 = std::chrono::steady_clock::now();
    // The stale signal does not end the wait; it still lasts the 80 ms, less 5 ms of slack.
    EXPECT_EQ(0, OSWaitAnyEvent(0, 1, list, 80, nullptr, nullptr, &err, 1));
    EXPECT_EQ(OS_E_TIMEOUT, err.ErrCode);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(75));
}

TEST_F(EventFlagTest, WaitFromAThreadThatIsNoTaskFails)
{
    ASSERT_EQ(1, OSCreateEventFlag(66, 66, 1, nullptr, 1));
    const int16_t list[] = {66};
    ErrRec err;
    // A plain std::thread is not a task of the layer, so both waits fail with OS_E_SYSTEM.
    std::thread([&] { OSWaitAnyEvent(0, 1, list, 0, nullptr, nullptr, &err, 0); }).join();
    EXPECT_EQ(OS_E_SYSTEM, err.ErrCode);
    std::thread([&] { OSWaitAllEvent(0, 1, list, 0, &err, 0); }).join();
    EXPECT_EQ(OS_E_SYSTEM, err.ErrCode);
}

TEST_F(EventFlagTest, DeletedWaiterLeavesTheList)
{
    ASSERT_EQ(1, OSCreateEventFlag(67, 67, 1, nullptr, 1));
    g_jobs[0].ids = {67};
    uint16_t task = StartWaiter(0, 1);
    // Deleting the waiting task removes its record, and WaitTask never stores a result.
    ASSERT_EQ(1, OSDeleteTask(static_cast<int16_t>(task), nullptr, 1));
    ASSERT_TRUE(Eventually([] { return OSEventFlagWaiters() == 0; }));
    EXPECT_EQ(0, g_jobs[0].out.done);
    // Nobody takes the flag now.
    ASSERT_EQ(1, OSSetEventFlag(0, 67, 1, OS_FLAG_OR, nullptr, 1));
    EXPECT_EQ(OS_FLAG_SET, State(67));
}

TEST_F(EventFlagTest, ClearFlags)
{
    ASSERT_EQ(1, OSCreateEventFlag(70, 73, 1, nullptr, 1));
    for (int16_t id : {70, 71, 72}) ASSERT_EQ(1, OSSetEventFlag(0, id, 9, OS_FLAG_OR, nullptr, 1));
    const int16_t list[] = {70, 71, 73};
    // 73 was never set and is cleared anyway; 72 is not in the list and stays set.
    ASSERT_EQ(1, OSClearEventFlags(3, list, nullptr, 1));
    EXPECT_EQ(OS_FLAG_CLEAR, State(70));
    EXPECT_EQ(0u, Value(70));
    EXPECT_EQ(OS_FLAG_CLEAR, State(71));
    EXPECT_EQ(OS_FLAG_SET, State(72));
    EXPECT_EQ(OS_FLAG_CLEAR, State(73));
    // A flag not created in the list: no flag changes.
    const int16_t withUncreated[] = {72, 74};
    ErrRec err;
    // The uncreated 74 makes the call fail without changing any flag, so 72 is still set.
    EXPECT_EQ(0, OSClearEventFlags(2, withUncreated, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    EXPECT_EQ(OS_FLAG_SET, State(72));
    // The single-id form: 1024 is a parameter error and the uncreated 74 a bad id.
    ASSERT_EQ(1, OSClearEventFlag(static_cast<uint16_t>(72), &err, 1));
    EXPECT_EQ(OS_FLAG_CLEAR, State(72));
    EXPECT_EQ(0, OSClearEventFlag(static_cast<uint16_t>(1024), &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
    EXPECT_EQ(0, OSClearEventFlag(static_cast<uint16_t>(74), &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    // The list form under the single name, as the base process calls it.
    ASSERT_EQ(1, OSSetEventFlag(0, 70, 1, OS_FLAG_OR, nullptr, 1));
    ASSERT_EQ(1, OSClearEventFlag(1u, list, &err, 1));
    EXPECT_EQ(OS_FLAG_CLEAR, State(70));
}

TEST_F(EventFlagTest, SetModeChangesEveryFlagOfTheList)
{
    ASSERT_EQ(1, OSCreateEventFlag(80, 81, 1, nullptr, 1));
    const int16_t list[] = {80, 81};
    ErrRec err;
    // Mode 3 is refused.
    EXPECT_EQ(0, OSSetEventFlagMode(2, list, 3, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
    ASSERT_EQ(1, OSSetEventFlagMode(2, list, 2, &err, 1));
    uint8_t s = 0, m = 0;
    uint32_t v = 0;
    ASSERT_EQ(1, OSGetEventFlag(81, &s, &m, &v, &err, 1));
    EXPECT_EQ(2, m);
    const int16_t withUncreated[] = {80, 82};
    // As with clearing, one uncreated id means no mode changes: 80 keeps mode 2.
    EXPECT_EQ(0, OSSetEventFlagMode(2, withUncreated, 0, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    ASSERT_EQ(1, OSGetEventFlag(80, &s, &m, &v, &err, 1));
    EXPECT_EQ(2, m);
}

TEST_F(EventFlagTest, GetCodes)
{
    uint8_t s = 0, m = 0;
    uint32_t v = 0;
    ErrRec err;
    // A null state output and id 1024 are parameter errors. Flag 1 was never created in this test,
    // so it is a bad id.
    EXPECT_EQ(0, OSGetEventFlag(1, nullptr, &m, &v, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
    EXPECT_EQ(0, OSGetEventFlag(1024, &s, &m, &v, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
    EXPECT_EQ(0, OSGetEventFlag(1, &s, &m, &v, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
}

TEST_F(EventFlagTest, AFreshLayerHasNoFlags)
{
    ASSERT_EQ(1, OSCreateEventFlag(90, 90, 1, nullptr, 1));
    // A restart of the layer drops every flag, so 90 can be created again.
    OSShutdown();
    ASSERT_EQ(1, OSInitialize(nullptr, 0));
    EXPECT_EQ(0, State(90));
    EXPECT_EQ(1, OSCreateEventFlag(90, 90, 1, nullptr, 1));
}

TEST_F(EventFlagTest, SetAndReleaseWriteTraceRecordsInTheBaseProcess)
{
    // The set writes a 20-byte record of type 3 and the take a 24-byte record of type 4, read back
    // in that order. After both, nothing is left to read.
    ASSERT_EQ(1, OSTraceInit(1024));
    ASSERT_EQ(1, OSCreateEventFlag(100, 100, 1, nullptr, 1));
    ASSERT_EQ(1, OSSetEventFlag(12, 100, 1, OS_FLAG_OR, nullptr, 1));
    const int16_t list[] = {100};
    ASSERT_EQ(1, OSWaitAnyEvent(34, 1, list, 0, nullptr, nullptr, nullptr, 1));
    uint8_t rec[64];
    ASSERT_EQ(20u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(3, zep::GetLe16(rec));
    EXPECT_EQ(12, zep::GetLe16(rec + 12));   // setter module
    EXPECT_EQ(100, zep::GetLe16(rec + 14));  // flag
    EXPECT_EQ(1, zep::GetLe16(rec + 16));    // setter task: the starting thread
    ASSERT_EQ(24u, OSTraceReadRecord(rec, sizeof rec));
    EXPECT_EQ(4, zep::GetLe16(rec));
    EXPECT_EQ(34, zep::GetLe16(rec + 12));   // waiter module
    EXPECT_EQ(100, zep::GetLe16(rec + 14));
    EXPECT_EQ(12, zep::GetLe16(rec + 16));   // last setter's module
    EXPECT_EQ(1, zep::GetLe16(rec + 18));    // waiter task
    EXPECT_EQ(1, zep::GetLe16(rec + 20));    // last setter's task
    EXPECT_EQ(0u, OSTraceReadRecord(rec, sizeof rec));
}

TEST_F(EventFlagTest, TheCheckerWritesNoTraceRecords)
{
    PlatformSetVariant(kPlatformChecker);
    // In the checker, trace init returns 0; the flag calls still work, but nothing is recorded.
    EXPECT_EQ(0, OSTraceInit(1024));
    ASSERT_EQ(1, OSCreateEventFlag(100, 100, 1, nullptr, 1));
    ASSERT_EQ(1, OSSetEventFlag(12, 100, 1, OS_FLAG_OR, nullptr, 1));
    const int16_t list[] = {100};
    ASSERT_EQ(1, OSWaitAnyEvent(34, 1, list, 0, nullptr, nullptr, nullptr, 1));
    EXPECT_FALSE(OSTraceIsEnabled());
    EXPECT_EQ(nullptr, OSTraceBuffer());
}

TEST_F(EventFlagTest, ManySettersAndWaitersLoseNoSet)
{
    // Two waiter tasks take 200 sets of one mode-1 flag between them, with the
    // setter pacing itself on a reply flag: every set is taken exactly once.
    ASSERT_EQ(1, OSCreateEventFlag(110, 111, 1, nullptr, 1));
    // Static so the capture-free task function can reach it.
    static std::atomic<int> taken{0};
    taken = 0;
    struct Worker {
        static void Run(uint32_t)
        {
            const int16_t list[] = {110};
            for (;;) {
                uint16_t which = 0;
                uint32_t value = 0;
                // Each worker takes one set of flag 110 and answers on flag 111, looping without
                // end.
                if (OSWaitAnyEvent(0, 1, list, OS_NO_TIMEOUT, &which, &value, nullptr, 1)) {
                    ++taken;
                    OSSetEventFlag(0, 111, 1, OS_FLAG_OR, nullptr, 1);
                }
            }
        }
    };
    uint16_t a = 0, b = 0;
    ASSERT_EQ(1, OSCreateTask(1, Worker::Run, 0, 98, 0, &a, nullptr, 1));
    ASSERT_EQ(1, OSCreateTask(1, Worker::Run, 0, 98, 0, &b, nullptr, 1));
    const int16_t reply[] = {111};
    for (int i = 0; i < 200; ++i) {
        // Each set replaces the value with i, and the setter waits for the answer before the next
        // one, so only one set is pending at a time. Mode 1 lets each set wake one worker.
        ASSERT_EQ(1, OSSetEventFlag(0, 110, static_cast<uint32_t>(i), OS_FLAG_SET_VALUE, nullptr, 1));
        ErrRec err;
        ASSERT_EQ(1, OSWaitAnyEvent(0, 1, reply, 5000, nullptr, nullptr, &err, 1)) << i;
    }
    // 200 takes for 200 sets: none lost and none taken twice.
    EXPECT_EQ(200, taken.load());
}
