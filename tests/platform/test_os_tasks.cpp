/*
 * Tests the task layer through its C-style calls: creation with mode and priority checks, task
 * ids, suspend and resume, sleep and wakeup, delete and exit, a full task table, lock objects and
 * event flags made again at a restart, and shutdown waiting for task threads. Task entry functions
 * report what they saw through namespace-scope atomics, which TaskTest::SetUp resets after the
 * OsTest fixture. The starting thread counts as task 1 and watches the tasks, which run on their
 * own threads, by polling with Eventually. Calls return 1 on success and 0 on failure and fill
 * ErrRec::ErrCode.
 */
#include "../support/Eventually.h"
#include "OsFixture.h"

#include <chrono>
#include <thread>

namespace {

// Polls until cond holds or two seconds pass.
template <class Cond>
bool Eventually(Cond cond)
{
    return zeptest::Eventually(cond, 2000);
}

// Set or summed by task entries; RecordId adds its argument, so a test can tell which creation
// ran, e.g. 5 after the resume in SuspendedTaskRunsOnlyAfterResume.
std::atomic<int> g_ran{0};
// -1 means RecordId has not yet got its id from OSGetTaskId.
std::atomic<int> g_ownId{-1};
// -1 until SleepLong's OSSleep returns; tests poll for it to change, then expect 0 for a time-out
// and 1 for a wakeup.
std::atomic<int> g_sleepResult{-1};
std::atomic<uint32_t> g_sleepCode{0};
// Stays 0 unless code after OSExitTask(0) in ExitSelf runs.
std::atomic<int> g_after{0};

// OSGetTaskId works only on a task thread, so the id is read here inside the task; g_ownId is
// stored before g_ran changes.
void RecordId(uint32_t arg)
{
    uint16_t id = 0;
    ErrRec err;
    if (OSGetTaskId(&id, &err, 0)) g_ownId = id;
    g_ran += static_cast<int>(arg);
}

// The task argument is the sleep time in milliseconds.
void SleepLong(uint32_t ms)
{
    ErrRec err;
    g_sleepResult = OSSleep(ms, &err, 1);
    g_sleepCode = err.ErrCode;
}

// Id 0 names the calling task, so the exit ends this task and the store to g_after must never run.
void ExitSelf(uint32_t)
{
    g_ran = 1;
    OSExitTask(0, nullptr, 0);
    g_after = 1;
}

// Never ends by itself; only OSDeleteTask or OSExitTask from another task stops it.
void SleepForever(uint32_t)
{
    g_ran = 1;
    for (;;) OSSleep(OS_NO_TIMEOUT, nullptr, 0);
}

class TaskTest : public OsTest {
protected:
    // Tasks of an earlier test write these atomics, so each test starts from the same values.
    void SetUp() override
    {
        OsTest::SetUp();
        g_ran = 0;
        g_ownId = -1;
        g_sleepResult = -1;
        g_sleepCode = 0;
        g_after = 0;
    }
};

}  // namespace

// Ids count from 1 for the starting thread; the first created task gets 2, both in the out
// parameter and as seen from inside through OSGetTaskId.
TEST_F(TaskTest, FirstTaskGetsIdTwoAndStarterIsOne)
{
    uint16_t id = 0;
    ErrRec err;
    ASSERT_EQ(1, OSCreateTask(1, RecordId, 1, 98, 0x10000, &id, &err, 1));
    EXPECT_EQ(2, id);
    ASSERT_TRUE(Eventually([] { return g_ownId == 2; }));
    uint16_t self = 0;
    ASSERT_EQ(1, OSGetTaskId(&self, &err, 0));
    EXPECT_EQ(1, self);
}

// Modes 0 and 1 and priorities 0 to 126 are accepted with ErrCode 0; priority 127 or -1 and mode 2
// or -1 give OS_E_PARAM.
TEST_F(TaskTest, PriorityAndModeAreChecked)
{
    struct Case {
        int mode;
        int16_t prio;
        uint32_t code;
    } cases[] = {{1, 0, 0}, {1, 126, 0}, {1, 127, OS_E_PARAM}, {1, -1, OS_E_PARAM},
                 {2, 50, OS_E_PARAM}, {-1, 50, OS_E_PARAM}};
    for (const Case& c : cases) {
        uint16_t id = 0;
        ErrRec err;
        OSCreateTask(c.mode, RecordId, 0, c.prio, 0, &id, &err, 0);
        EXPECT_EQ(c.code, err.ErrCode) << "mode " << c.mode << " priority " << c.prio;
    }
}

// Each band is checked at both ends: 0 gives 15, 1 to 40 give 2, 41 to 64 give 1, 65 to 80 give 0,
// 81 to 96 give -1, 97 to 126 give -2.
TEST(OsPriorityMap, BandsFollowTheTable)
{
    struct Case {
        int16_t prio;
        int mapped;
    } cases[] = {{0, 15}, {1, 2}, {40, 2}, {41, 1}, {64, 1}, {65, 0},
                 {80, 0}, {81, -1}, {96, -1}, {97, -2}, {126, -2}};
    for (const Case& c : cases) {
        // Starts at 99, which is no mapped value, so an output that is never written fails the
        // check.
        int v = 99;
        ASSERT_TRUE(OSMapPriority(c.prio, &v)) << c.prio;
        EXPECT_EQ(c.mapped, v) << c.prio;
    }
    // Out-of-range priorities are refused even with a null output pointer.
    EXPECT_FALSE(OSMapPriority(127, nullptr));
    EXPECT_FALSE(OSMapPriority(-1, nullptr));
}

TEST_F(TaskTest, SuspendedTaskRunsOnlyAfterResume)
{
    uint16_t id = 0;
    // Mode 0 makes the task suspended; the 30 ms pause shows it did not run before the resume.
    ASSERT_EQ(1, OSCreateTask(0, RecordId, 5, 98, 0, &id, nullptr, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0, g_ran);
    ASSERT_EQ(1, OSResumeTask(static_cast<int16_t>(id), nullptr, 1));
    EXPECT_TRUE(Eventually([] { return g_ran == 5; }));
}

TEST_F(TaskTest, SleepTimesOutQuietly)
{
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, SleepLong, 20, 98, 0, &id, nullptr, 1));
    // Polls on the result, which SleepLong stores before the error code.
    ASSERT_TRUE(Eventually([] { return g_sleepResult != -1; }));
    EXPECT_EQ(0, g_sleepResult);
    EXPECT_EQ(OS_E_TIMEOUT, g_sleepCode);
    EXPECT_EQ(0, g_errorReports);  // a time-out is not reported
}

TEST_F(TaskTest, WakeupEndsSleepEarly)
{
    uint16_t id = 0;
    // A 60 s sleep; the 20 ms pause lets the task reach it before the wakeup, which must end it
    // with result 1 and ErrCode 0.
    ASSERT_EQ(1, OSCreateTask(1, SleepLong, 60000, 98, 0, &id, nullptr, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(1, OSWakeupTask(static_cast<int16_t>(id), nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_sleepResult != -1; }));
    EXPECT_EQ(1, g_sleepResult);
    EXPECT_EQ(0u, g_sleepCode);
}

TEST_F(TaskTest, WakeupBeforeSleepEndsTheNextSleepAtOnce)
{
    // The starting thread is task 1 and sleeps like any task.
    ASSERT_EQ(1, OSWakeupTask(0, nullptr, 1));
    // The wakeup sent before any sleep stays pending, so this 60 s sleep returns 1 at once; the 5
    // s bound leaves room for a slow machine.
    ErrRec err;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(1, OSSleep(60000, &err, 1));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // The signal is used up: the next sleep runs its time.
    EXPECT_EQ(0, OSSleep(1, &err, 1));
    EXPECT_EQ(OS_E_TIMEOUT, err.ErrCode);
}

TEST_F(TaskTest, TaskIdFromForeignThreadFails)
{
    ErrRec err;
    uint16_t id = 0;
    // Joined before err is read, since the lambda writes it by reference.
    std::thread([&] { OSGetTaskId(&id, &err, 0); }).join();
    EXPECT_EQ(OS_E_SYSTEM, err.ErrCode);
    EXPECT_EQ(0, OSGetTaskId(nullptr, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
    std::thread([&] { OSSleep(1, &err, 0); }).join();
    EXPECT_EQ(OS_E_SYSTEM, err.ErrCode);
}

// Delete and resume report an unused slot (40) as OS_E_BAD_ID, while exit reports it as
// OS_E_NOT_CREATED; 255, 300 and negative ids are OS_E_BAD_ID for all, and delete refuses 0.
TEST_F(TaskTest, BadTaskIdsAreRefused)
{
    struct Case {
        int (*op)(int16_t, ErrRec*, int);
        int16_t id;
        uint32_t code;
    } cases[] = {
        {OSDeleteTask, 0, OS_E_BAD_ID},    {OSDeleteTask, 255, OS_E_BAD_ID},
        {OSDeleteTask, -1, OS_E_BAD_ID},   {OSDeleteTask, 40, OS_E_BAD_ID},
        {OSResumeTask, 40, OS_E_BAD_ID},   {OSResumeTask, 300, OS_E_BAD_ID},
        {OSExitTask, 255, OS_E_BAD_ID},    {OSExitTask, 40, OS_E_NOT_CREATED},
        {OSWakeupTask, 255, OS_E_BAD_ID},  {OSWakeupTask, -3, OS_E_BAD_ID},
    };
    for (const Case& c : cases) {
        ErrRec err;
        EXPECT_EQ(0, c.op(c.id, &err, 0));
        EXPECT_EQ(c.code, err.ErrCode) << "id " << c.id;
    }
}

TEST_F(TaskTest, ExitTaskZeroEndsTheCaller)
{
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, ExitSelf, 0, 98, 0, &id, nullptr, 1));
    // g_ran is set before OSExitTask runs, so the slot may not be free yet; the resume is polled
    // until it fails.
    ASSERT_TRUE(Eventually([] { return g_ran == 1; }));
    // Its slot is free again: the next task takes the same id.
    uint16_t next = 0;
    ASSERT_TRUE(Eventually([&] {
        ErrRec err;
        return OSResumeTask(static_cast<int16_t>(id), &err, 0) == 0;
    }));
    ASSERT_EQ(1, OSCreateTask(1, RecordId, 0, 98, 0, &next, nullptr, 1));
    EXPECT_EQ(id, next);
    EXPECT_EQ(0, g_after);
}

TEST_F(TaskTest, DeleteStopsAnotherTaskAndFreesItsSlot)
{
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, SleepForever, 0, 98, 0, &id, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_ran == 1; }));
    ErrRec err;
    // Unlike exit of self, the slot is already free when the delete returns, so the resume fails
    // at once.
    ASSERT_EQ(1, OSDeleteTask(static_cast<int16_t>(id), &err, 1));
    EXPECT_EQ(0, OSResumeTask(static_cast<int16_t>(id), &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    // A suspended task that is deleted never runs.
    g_ran = 0;
    // Mode 0: the task is created suspended and deleted before any resume.
    ASSERT_EQ(1, OSCreateTask(0, RecordId, 1, 98, 0, &id, nullptr, 1));
    ASSERT_EQ(1, OSDeleteTask(static_cast<int16_t>(id), &err, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0, g_ran);
}

TEST_F(TaskTest, ExitOfAnotherTaskStopsIt)
{
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, SleepForever, 0, 98, 0, &id, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_ran == 1; }));
    ErrRec err;
    // Exit with another task's id stops that task; a second exit then finds no task in the slot
    // and reports OS_E_NOT_CREATED.
    ASSERT_EQ(1, OSExitTask(static_cast<int16_t>(id), &err, 1));
    EXPECT_EQ(0, OSExitTask(static_cast<int16_t>(id), &err, 0));
    EXPECT_EQ(OS_E_NOT_CREATED, err.ErrCode);
}

TEST_F(TaskTest, TableHoldsTwoHundredFiftyThreeTasks)
{
    // Slots 2..254 are free for tasks; the next one finds none.
    for (int i = 2; i < OS_TASK_SLOTS; ++i) {
        uint16_t id = 0;
        // Mode 0 keeps every task suspended; each id equals the loop index, so ids are handed out
        // in order.
        ASSERT_EQ(1, OSCreateTask(0, RecordId, 0, 98, 0, &id, nullptr, 0)) << i;
        ASSERT_EQ(i, id);
    }
    uint16_t id = 0;
    ErrRec err;
    // One more creation after the table is full gives OS_E_NO_SLOT.
    EXPECT_EQ(0, OSCreateTask(0, RecordId, 0, 98, 0, &id, &err, 0));
    EXPECT_EQ(OS_E_NO_SLOT, err.ErrCode);
}

namespace {

// Holds SpinThenSleep outside any layer call until the test clears it.
std::atomic<bool> g_spin{false};
// Counts passes of the wait loop; exactly 1 shows the stop took effect at the first wait.
std::atomic<int> g_loops{0};

// Works outside the layer, then waits in it again and again: a stop request
// that came meanwhile ends it at the first wait, though its slot is gone.
void SpinThenSleep(uint32_t useFlag)
{
    g_ran = 1;
    while (g_spin) std::this_thread::yield();
    // Event flag 700 is made by ADeletedTaskEndsAtItsNextWaitAndIsWaitedFor before the task
    // starts.
    const int16_t flag = 700;
    for (;;) {
        ++g_loops;
        if (useFlag) OSWaitAnyEvent(0, 1, &flag, 10, nullptr, nullptr, nullptr, 0);
        else OSSleep(10, nullptr, 0);
    }
}

}  // namespace

TEST_F(TaskTest, ADeletedTaskEndsAtItsNextWaitAndIsWaitedFor)
{
    ASSERT_EQ(1, OSCreateEventFlag(700, 700, 1, nullptr, 0));
    // Runs once ending in OSSleep and once ending in OSWaitAnyEvent.
    for (uint32_t useFlag = 0; useFlag < 2; ++useFlag) {
        SCOPED_TRACE(useFlag);
        g_ran = 0;
        g_loops = 0;
        g_spin = true;
        uint16_t id = 0;
        ASSERT_EQ(1, OSCreateTask(1, SpinThenSleep, useFlag, 98, 0, &id, nullptr, 1));
        ASSERT_TRUE(Eventually([] { return g_ran == 1; }));
        // The serial names the task's thread even after its slot is freed, so the wait for its end
        // uses the serial, not the id.
        const uint64_t serial = OSTaskSerial(static_cast<int16_t>(id));
        EXPECT_NE(0u, serial);
        ASSERT_EQ(1, OSDeleteTask(static_cast<int16_t>(id), nullptr, 0));
        // The slot is released at once: its serial reads 0 while the thread is still spinning.
        EXPECT_EQ(0u, OSTaskSerial(static_cast<int16_t>(id)));
        EXPECT_FALSE(OSWaitTaskEnded(serial, 20));  // still spinning
        g_spin = false;
        EXPECT_TRUE(OSWaitTaskEnded(serial, 2000));
        EXPECT_EQ(1, g_loops.load());
    }
}

namespace {

// Counts tasks that got lock object 502.
std::atomic<int> g_locked{0};

void LockForever(uint32_t)
{
    ++g_ran;
    // Blocks without time-out because the test holds 502.
    if (OSLockObject(502, OS_NO_TIMEOUT, nullptr, 0)) ++g_locked;
    for (;;) OSSleep(OS_NO_TIMEOUT, nullptr, 0);
}

}  // namespace

// Of two tasks waiting for a held lock object, the one deleted ends while the
// lock is still held; the other takes it once it is freed.
TEST_F(TaskTest, ADeletedTaskWaitingForALockEndsTheOtherStillTakesIt)
{
    ErrRec err;
    ASSERT_EQ(1, OSCreateLockObject(502, 502, &err, 0));
    ASSERT_EQ(1, OSLockObject(502, 0, &err, 0));
    g_locked = 0;
    uint16_t first = 0, second = 0;
    ASSERT_EQ(1, OSCreateTask(1, LockForever, 0, 98, 0, &first, nullptr, 1));
    ASSERT_EQ(1, OSCreateTask(1, LockForever, 0, 98, 0, &second, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_ran == 2; }));
    // Lets both tasks get into the lock wait before one is deleted.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t serial = OSTaskSerial(static_cast<int16_t>(first));
    ASSERT_EQ(1, OSDeleteTask(static_cast<int16_t>(first), nullptr, 0));
    EXPECT_TRUE(OSWaitTaskEnded(serial, 2000));
    // The deleted task ended without ever taking the lock.
    EXPECT_EQ(0, g_locked.load());
    ASSERT_EQ(1, OSUnlockObject(502, &err, 0));
    // The second waiter still takes the lock once the test frees it; it is then deleted, since it
    // sleeps forever.
    EXPECT_TRUE(Eventually([] { return g_locked == 1; }));
    ASSERT_EQ(1, OSDeleteTask(static_cast<int16_t>(second), nullptr, 0));
}

TEST_F(TaskTest, RepeatedStartsKeepAndClearTheirObjects)
{
    ErrRec err;
    // A lock left taken is free again; a missing one is made.
    ASSERT_EQ(1, OSCreateLockObject(500, 500, &err, 0));
    ASSERT_EQ(1, OSLockObject(500, 0, &err, 0));
    // Creating a lock object that exists fails with OS_E_BAD_ID; the reset call takes the range
    // 500 to 501, freeing 500 and making 501.
    EXPECT_EQ(0, OSCreateLockObject(500, 500, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    EXPECT_EQ(1, OSCreateOrResetLockObject(500, 501, &err, 0));
    // Time-out 0: succeeds only if the lock is free.
    EXPECT_EQ(1, OSLockObject(500, 0, &err, 0));
    EXPECT_EQ(1, OSLockObject(501, 0, &err, 0));
    // A flag left set is clear again, in the mode asked for.
    ASSERT_EQ(1, OSCreateEventFlag(600, 600, 1, &err, 0));
    ASSERT_EQ(1, OSSetEventFlag(0, 600, 7, OS_FLAG_OR, &err, 0));
    EXPECT_EQ(1, OSCreateOrClearEventFlag(600, 601, 1, &err, 0));
    uint8_t state = 0, mode = 0;
    // Starts at 9 so the check for 0 shows the value was written.
    uint32_t value = 9;
    ASSERT_EQ(1, OSGetEventFlag(600, &state, &mode, &value, &err, 0));
    EXPECT_EQ(OS_FLAG_CLEAR, state);
    EXPECT_EQ(1, mode);
    EXPECT_EQ(0u, value);
    ASSERT_EQ(1, OSGetEventFlag(601, &state, &mode, &value, &err, 0));
    EXPECT_EQ(OS_FLAG_CLEAR, state);
    // A range whose first id is above its last gives OS_E_PARAM.
    EXPECT_EQ(0, OSCreateOrResetLockObject(5, 4, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
}

namespace {

// Set only by SlowThreadEnd's destructor, 100 ms after the thread starts to end.
std::atomic<bool> g_threadGone{false};

// Work done as a thread ends, after the task's entry has returned.
struct SlowThreadEnd {
    ~SlowThreadEnd()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        g_threadGone = true;
    }
};
// thread_local: each thread that touches it gets its own object, destroyed when that thread ends.
thread_local SlowThreadEnd t_slowEnd;

void SleepThenEndSlowly(uint32_t)
{
    // Touching the thread-local makes it on the task thread, so its slow destructor runs as that
    // thread ends.
    [[maybe_unused]] SlowThreadEnd& made = t_slowEnd;
    g_ran = 1;
    for (;;) OSSleep(OS_NO_TIMEOUT, nullptr, 0);
}

}  // namespace

// A task asked to stop counts as ended once its thread has finished,
// thread-locals and all: for the wait for one task and for the shutdown.
TEST_F(TaskTest, AStoppedTaskHasEndedOnlyWhenItsThreadHasFinished)
{
    for (bool byShutdown : {false, true}) {
        SCOPED_TRACE(byShutdown);
        g_ran = 0;
        g_threadGone = false;
        uint16_t id = 0;
        ASSERT_EQ(1, OSCreateTask(1, SleepThenEndSlowly, 0, 98, 0, &id, nullptr, 1));
        // Read right after creation, while the slot still holds the task.
        const uint64_t serial = OSTaskSerial(static_cast<int16_t>(id));
        ASSERT_TRUE(Eventually([] { return g_ran == 1; }));
        if (byShutdown) {
            EXPECT_TRUE(OSShutdown());
            // Starts the layer again for the next pass of the loop.
            ASSERT_EQ(1, OSInitialize(nullptr, 0));
        } else {
            ASSERT_EQ(1, OSDeleteTask(static_cast<int16_t>(id), nullptr, 0));
            EXPECT_TRUE(OSWaitTaskEnded(serial, 5000));
        }
        // Already true when the wait or shutdown returns, so both waited through the 100 ms
        // destructor.
        EXPECT_TRUE(g_threadGone);
    }
}

namespace {

std::atomic<bool> g_outside{false};
// -1 until LockThenWorkOutside's OSUnlockObject returns.
std::atomic<int> g_unlocked{-1};

// Takes lock object 503, works outside the layer until let go, gives the lock
// back and ends at its next wait.
void LockThenWorkOutside(uint32_t)
{
    OSLockObject(503, OS_NO_TIMEOUT, nullptr, 0);
    g_ran = 1;
    while (g_outside) std::this_thread::yield();
    g_unlocked = OSUnlockObject(503, nullptr, 0);
    for (;;) OSSleep(OS_NO_TIMEOUT, nullptr, 0);
}

}  // namespace

// A shutdown that a task outlives frees nothing: the layer stays started with
// the task's lock object, and a later shutdown waits for the task again.
TEST_F(TaskTest, AShutdownATaskOutlivesFreesNothing)
{
    ASSERT_EQ(1, OSCreateLockObject(503, 503, nullptr, 0));
    g_outside = true;
    g_unlocked = -1;
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateTask(1, LockThenWorkOutside, 0, 98, 0, &id, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return g_ran == 1; }));
    // The task stays outside the layer, so the 50 ms shutdown gives up, leaves the layer started
    // and reports one error.
    EXPECT_FALSE(OSShutdown(50));
    EXPECT_TRUE(OSIsStarted());
    EXPECT_EQ(1, g_errorReports.load());
    g_outside = false;
    ASSERT_TRUE(Eventually([] { return g_unlocked != -1; }));
    // The unlock still succeeds, so lock object 503 was kept; the second shutdown then ends the
    // task at its sleep.
    EXPECT_EQ(1, g_unlocked.load());
    EXPECT_TRUE(OSShutdown());
    EXPECT_FALSE(OSIsStarted());
}
