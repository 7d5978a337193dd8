/*
 * Checks the lock objects: creating id ranges within 0..1023, where ids 0 to 2 are kept by the
 * layer; undoing a range that fails partway; and locking and unlocking. A lock has no owner, is
 * not re-entrant, and times out without an error report.
 */
#include "OsFixture.h"

#include <chrono>
#include <thread>

TEST_F(OsTest, LockRangesAreChecked)
{
    // The cases run in order: 15..25 is refused because it overlaps 10..20, which the case before
    // it created.
    struct Case {
        int16_t first, last;
        uint32_t code;
    } cases[] = {{5, 4, OS_E_PARAM},   {0, 1024, OS_E_PARAM}, {-1, 3, OS_E_PARAM},
                 {1023, 1023, 0},      {10, 20, 0},           {15, 25, OS_E_BAD_ID},
                 {0, 0, OS_E_BAD_ID}};  // 0..2 belong to the layer
    for (const Case& c : cases) {
        ErrRec err;
        OSCreateLockObject(c.first, c.last, &err, 0);
        EXPECT_EQ(c.code, err.ErrCode) << c.first << ".." << c.last;
    }
}

TEST_F(OsTest, FailedRangeTakesBackWhatItCreated)
{
    // Lock 30 is created first, so the range 25..35 fails when it reaches 30, and 31 is never
    // created.
    ASSERT_EQ(1, OSCreateLockObject(30, 30, nullptr, 1));
    ErrRec err;
    ASSERT_EQ(0, OSCreateLockObject(25, 35, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    // 25..29 were taken back, so the same range can be created again.
    EXPECT_EQ(1, OSCreateLockObject(25, 29, &err, 0));
    EXPECT_EQ(0, OSLockObject(31, 0, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
}

TEST_F(OsTest, LockUnlockAndTimeout)
{
    ASSERT_EQ(1, OSCreateLockObject(100, 100, nullptr, 1));
    ErrRec err;
    ASSERT_EQ(1, OSLockObject(100, OS_NO_TIMEOUT, &err, 1));
    // Not re-entrant: a second take by the same thread times out, quietly.
    EXPECT_EQ(0, OSLockObject(100, 20, &err, 1));
    EXPECT_EQ(OS_E_TIMEOUT, err.ErrCode);
    EXPECT_EQ(0, g_errorReports);
    // No owner: another thread may release it.
    std::thread([] { OSUnlockObject(100, nullptr, 1); }).join();
    EXPECT_EQ(1, OSLockObject(100, 0, &err, 1));
    EXPECT_EQ(1, OSUnlockObject(100, &err, 1));
    // Unlocking a lock that is not held returns 0 with OS_E_SYSTEM.
    EXPECT_EQ(0, OSUnlockObject(100, &err, 0));
    EXPECT_EQ(OS_E_SYSTEM, err.ErrCode);
}

TEST_F(OsTest, BadLockIdsAreRefused)
{
    // Id 500 is in range but was never created, and it gets the same code as ids outside 0..1023.
    for (int16_t id : {int16_t(-1), int16_t(1024), int16_t(500)}) {
        ErrRec err;
        EXPECT_EQ(0, OSLockObject(id, 0, &err, 0));
        EXPECT_EQ(OS_E_BAD_ID, err.ErrCode) << id;
        EXPECT_EQ(0, OSUnlockObject(id, &err, 0));
        EXPECT_EQ(OS_E_BAD_ID, err.ErrCode) << id;
    }
}

TEST_F(OsTest, WaiterIsReleasedByUnlock)
{
    ASSERT_EQ(1, OSCreateLockObject(200, 200, nullptr, 1));
    ASSERT_EQ(1, OSLockObject(200, OS_NO_TIMEOUT, nullptr, 1));
    std::atomic<int> got{-1};
    std::thread waiter([&] { got = OSLockObject(200, 10000, nullptr, 1); });
    // The pause lets the waiter block. got still being -1 shows the waiter did not get the lock
    // while it was held.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(-1, got);
    ASSERT_EQ(1, OSUnlockObject(200, nullptr, 1));
    waiter.join();
    EXPECT_EQ(1, got);
}
