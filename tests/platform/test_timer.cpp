// The timer service.
#include "PlatformFixture.h"

#include <mutex>
#include <vector>

#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/Timer.h"

using ptest::Console;
using ptest::Eventually;

namespace {

// What the callbacks saw: (tick, timer id, argument, word).
struct Call {
    // The value of g_tick when the callback ran.
    int tick;
    uint32_t id;
    uint32_t arg;
    uint16_t word;
};

// Guards g_calls, which callbacks may fill from the timer task's thread.
std::mutex g_mu;
std::vector<Call> g_calls;
std::atomic<int> g_tick{0};
// 0 makes the timer layer call the callback again on the next tick.
std::atomic<int> g_answer{1};  // what the callbacks return

// Shaped as a timer callback; records each call and returns g_answer.
int Record(uint16_t word, uint32_t id, uint32_t arg)
{
    std::lock_guard<std::mutex> lk(g_mu);
    g_calls.push_back({g_tick.load(), id, arg, word});
    return g_answer.load();
}

// Ticks at which timer id fired, in call order.
std::vector<int> TicksOf(uint32_t id)
{
    std::lock_guard<std::mutex> lk(g_mu);
    std::vector<int> out;
    for (const Call& c : g_calls)
        if (c.id == id) out.push_back(c.tick);
    return out;
}

class TimerTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        {
            std::lock_guard<std::mutex> lk(g_mu);
            g_calls.clear();
        }
        g_tick = 0;
        g_answer = 1;
        ErrRec err;
        // The timer service is started again for each test, so ids and records begin fresh.
        ASSERT_EQ(1, TIM_InitialTimer(&err));
    }
    // Runs ticks up to and including tick n.
    static void RunTo(int n)
    {
        while (g_tick < n) {
            // Raised before the tick runs, so callbacks during tick n record n.
            ++g_tick;
            ErrRec err;
            ASSERT_EQ(1, TIM_RunTick(&err));
        }
    }
    // Owner 5 unless given; TIM_CancelTimer must pass the same owner.
    static uint32_t Start(int cyclic, int32_t ticks, uint32_t arg = 0, uint16_t owner = 5)
    {
        uint32_t id = 0;
        ErrRec err;
        EXPECT_EQ(1, TIM_StartTimer(cyclic, ticks, Record, arg, owner, &id, &err));
        EXPECT_EQ(0u, err.ErrCode);
        return id;
    }
};

}  // namespace

TEST_F(TimerTest, OneShotOfOneTickRunsOutOnTheSecondTick)
{
    // A timer of n ticks started at tick 0 fires on tick n + 1, but 0 and 1 both fire early: 0 on
    // tick 1, 1 on tick 2; a one-shot is then freed.
    uint32_t one = Start(0, 1, 11);
    uint32_t zero = Start(0, 0, 22);
    RunTo(5);
    EXPECT_EQ(std::vector<int>{2}, TicksOf(one));
    EXPECT_EQ(std::vector<int>{1}, TicksOf(zero));
    EXPECT_EQ(0u, TIM_ActiveCount());
}

TEST_F(TimerTest, CyclicOfThreeTicksRunsOutEveryThirdTick)
{
    // First run on tick 4, then every 3 ticks: 4, 7, 10, 13; a cyclic timer stays active.
    uint32_t id = Start(1, 3);
    RunTo(13);
    EXPECT_EQ((std::vector<int>{4, 7, 10, 13}), TicksOf(id));
    EXPECT_EQ(1u, TIM_ActiveCount());
}

TEST_F(TimerTest, CyclicOfZeroOrOneRunsEveryTick)
{
    uint32_t zero = Start(1, 0);
    uint32_t one = Start(1, 1);
    RunTo(4);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), TicksOf(zero));
    EXPECT_EQ((std::vector<int>{2, 3, 4}), TicksOf(one));
}

TEST_F(TimerTest, RefusingCallbackIsCalledAgainUntilItAccepts)
{
    // While the callback returns 0 the one-shot fires each tick and stays active; the call on tick
    // 5 accepts and the timer is gone by tick 6.
    g_answer = 0;
    uint32_t id = Start(0, 1);
    RunTo(4);
    EXPECT_EQ((std::vector<int>{2, 3, 4}), TicksOf(id));
    EXPECT_EQ(1u, TIM_ActiveCount());  // kept until it accepts
    g_answer = 1;
    RunTo(6);
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5}), TicksOf(id));
    EXPECT_EQ(0u, TIM_ActiveCount());
}

TEST_F(TimerTest, CallbackGetsWordZeroTheIdAndTheArgument)
{
    // The word passed to the callback is 0 and the argument comes through unchanged.
    uint32_t id = Start(0, 0, 0xA5A5A5A5);
    RunTo(1);
    std::lock_guard<std::mutex> lk(g_mu);
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ(0, g_calls[0].word);
    EXPECT_EQ(id, g_calls[0].id);
    EXPECT_EQ(0xA5A5A5A5u, g_calls[0].arg);
}

TEST_F(TimerTest, IdsAreRecordIndexesAndFreedRecordsGoToTheEnd)
{
    // Ids are record indexes from 1; record 1, once freed, goes behind the free records, so the
    // next start takes 3.
    EXPECT_EQ(1u, Start(0, 5));
    EXPECT_EQ(2u, Start(0, 5));
    ASSERT_EQ(1, TIM_CancelTimer(1, 5, nullptr));
    // The freed record joins the end of the free list.
    EXPECT_EQ(3u, Start(0, 5));
}

TEST_F(TimerTest, NegativeTicksAreRefused)
{
    uint32_t id = 99;
    ErrRec err;
    // The refused start sets id to 0 and leaves no timer active.
    EXPECT_EQ(0, TIM_StartTimer(0, -1, Record, 0, 5, &id, &err));
    EXPECT_EQ(TIM_E_PARAM, err.ErrCode);
    EXPECT_EQ(0u, id);
    EXPECT_EQ(0u, TIM_ActiveCount());
}

TEST_F(TimerTest, CancelChecksOwnerAndId)
{
    uint32_t id = Start(1, 2, 0, 5);
    ErrRec err;
    // A wrong owner gives TIM_E_PARAM and the cyclic timer of 2 keeps firing, on tick 3; after a
    // right cancel, a second cancel or id 0 gives TIM_E_NOT_ACTIVE.
    EXPECT_EQ(0, TIM_CancelTimer(id, 6, &err));
    EXPECT_EQ(TIM_E_PARAM, err.ErrCode);
    RunTo(3);
    EXPECT_EQ(std::vector<int>{3}, TicksOf(id));  // still running
    EXPECT_EQ(1, TIM_CancelTimer(id, 5, &err));
    EXPECT_EQ(0u, err.ErrCode);
    EXPECT_EQ(0, TIM_CancelTimer(id, 5, &err));
    EXPECT_EQ(TIM_E_NOT_ACTIVE, err.ErrCode);
    RunTo(9);
    EXPECT_EQ(std::vector<int>{3}, TicksOf(id));
    EXPECT_EQ(0, TIM_CancelTimer(0, 5, &err));
    EXPECT_EQ(TIM_E_NOT_ACTIVE, err.ErrCode);
}

TEST_F(TimerTest, CancelOfTheLastActiveTimerKeepsTheListWhole)
{
    uint32_t a = Start(1, 0), b = Start(1, 0), c = Start(1, 0);
    // c is last in the active list; d, started after it is cancelled, fires on ticks 1 and 2, so
    // it was linked into the list.
    ASSERT_EQ(1, TIM_CancelTimer(c, 5, nullptr));
    uint32_t d = Start(1, 0);  // appended behind b
    ASSERT_EQ(1, TIM_CancelTimer(a, 5, nullptr));
    RunTo(2);
    EXPECT_EQ((std::vector<int>{1, 2}), TicksOf(b));
    EXPECT_EQ((std::vector<int>{1, 2}), TicksOf(d));
    EXPECT_TRUE(TicksOf(a).empty());
    EXPECT_TRUE(TicksOf(c).empty());
}

TEST_F(TimerTest, Statistics)
{
    uint32_t out[2] = {7, 7};
    uint32_t size = 4;
    // A size of 4 is refused and out is left as it was.
    EXPECT_EQ(0, TIM_GetStatistics(out, &size));
    EXPECT_EQ(7u, out[0]);
    Start(0, 5);
    Start(1, 5);
    size = 100;
    ASSERT_EQ(1, TIM_GetStatistics(out, &size));
    // Two words come back and size is set to 8.
    EXPECT_EQ(8u, size);
    EXPECT_EQ(1098u, out[0]);
    EXPECT_EQ(2u, out[1]);
}

TEST_F(TimerTest, TheCheckerHasNoCancelAndNoStatistics)
{
    // In the checker variant, cancel gives OS_E_NOT_SUPPORTED and leaves the timer active, and
    // statistics are refused.
    PlatformSetVariant(kPlatformChecker);
    uint32_t id = Start(0, 5);
    ErrRec err;
    EXPECT_EQ(0, TIM_CancelTimer(id, 5, &err));
    EXPECT_EQ(OS_E_NOT_SUPPORTED, err.ErrCode);
    EXPECT_EQ(1u, TIM_ActiveCount());
    uint32_t out[2] = {};
    uint32_t size = 8;
    EXPECT_EQ(0, TIM_GetStatistics(out, &size));
}

namespace {
std::atomic<int> g_started{0};
std::atomic<int> g_returned{0};
ErrRec g_startErr;

// Runs on its own task because the failing start never returns; g_returned stays 0.
void StartOneMore(uint32_t)
{
    uint32_t id = 0;
    g_started = 1;
    TIM_StartTimer(0, 1, Record, 0, 5, &id, &g_startErr);
    g_returned = 1;
}
}  // namespace

TEST_F(TimerTest, The1101stTimerBringsTheSystemDown)
{
    // Fills every record, so the start made by StartOneMore finds none: it prints the error line,
    // sets TIM_E_NO_RECORD and does not return.
    for (uint32_t i = 0; i < TIM_RECORDS; ++i) Start(0, 100);
    g_started = 0;
    g_returned = 0;
    g_startErr = ErrRec{};
    uint16_t task = 0;
    ASSERT_EQ(1, OSCreateTask(1, StartOneMore, 0, 98, 0, &task, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return Console().find("TIM Error") != std::string::npos; }));
    EXPECT_EQ("    TIM Error !! (Err Point:0x0000)\r\n", Console());
    EXPECT_EQ(TIM_E_NO_RECORD, g_startErr.ErrCode);
    ptest::SleepMs(30);
    EXPECT_EQ(0, g_returned);
}

TEST_F(TimerTest, TheTimerTaskTicksEveryHundredMillisecondsScaled)
{
    win::SetTimeScaleForTest(20);  // a tick every 5 ms
    uint16_t task = 0;
    ASSERT_EQ(1, OSCreateTask(1, TIM_TimerTask, 0, TIM_TASK_PRIORITY, 2048, &task, nullptr, 1));
    // An empty console shows the running timer task reported no error.
    uint32_t id = Start(1, 1, 3);
    ASSERT_TRUE(Eventually([&] { return TicksOf(id).size() >= 5; }));
    EXPECT_EQ("", Console());
}

TEST_F(TimerTest, WakingTheTimerTaskBringsTheSystemDown)
{
    uint16_t task = 0;
    ASSERT_EQ(1, OSCreateTask(1, TIM_TimerTask, 0, TIM_TASK_PRIORITY, 2048, &task, nullptr, 1));
    ptest::SleepMs(20);
    // A wakeup of the timer task while it waits makes it print the error line.
    ASSERT_EQ(1, OSWakeupTask(static_cast<int16_t>(task), nullptr, 1));
    ASSERT_TRUE(Eventually([] { return !Console().empty(); }));
    EXPECT_EQ("    TIM Error !! (Err Point:0x0000)\r\n", Console());
}
