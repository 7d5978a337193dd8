/*
 * Tests the memory pools, then the date and time calls. Pool slots run below OS_MEM_POOLS, and
 * slot 0 is the layer's own. The size given at creation does not cap allocations, and a block can
 * still be freed after its pool is deleted. Date tests install a fake clock setter that records
 * what OSSetDate and OSSetLocalDate hand over and can refuse it. The remaining tests compare the
 * date with gmtime, run the millisecond counter and round-trip the time zone through TZ.
 */
#include "OsFixture.h"

#include <ctime>

TEST_F(OsTest, FifteenUserPoolsThenNoSlot)
{
    for (int i = 1; i < OS_MEM_POOLS; ++i) {
        uint16_t id = 0;
        ASSERT_EQ(1, OSCreateMemPool(1024, 0, &id, nullptr, 1));
        EXPECT_EQ(i, id);  // slot 0 is the layer's own
    }
    uint16_t id = 0;
    ErrRec err;
    EXPECT_EQ(0, OSCreateMemPool(1024, 0, &id, &err, 0));
    EXPECT_EQ(OS_E_NO_SLOT, err.ErrCode);
}

TEST_F(OsTest, PoolErrors)
{
    uint16_t id = 0;
    ErrRec err;
    void* p = nullptr;
    EXPECT_EQ(0, OSCreateMemPool(0, 0, &id, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
    // Id 16 is past the last slot and gives OS_E_BAD_ID, while 7 is in range but not created. A
    // zero size or a null block pointer gives OS_E_PARAM.
    EXPECT_EQ(0, OSDeleteMemPool(16, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    EXPECT_EQ(0, OSDeleteMemPool(7, &err, 0));
    EXPECT_EQ(OS_E_NOT_CREATED, err.ErrCode);
    EXPECT_EQ(0, OSAllocMemory(16, 8, &p, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    EXPECT_EQ(0, OSAllocMemory(7, 8, &p, &err, 0));
    EXPECT_EQ(OS_E_NOT_CREATED, err.ErrCode);
    EXPECT_EQ(0, OSAllocMemory(0, 0, &p, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
    EXPECT_EQ(0, OSFreeMemory(-1, &id, &err, 0));
    EXPECT_EQ(OS_E_BAD_ID, err.ErrCode);
    EXPECT_EQ(0, OSFreeMemory(3, nullptr, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
}

TEST_F(OsTest, PoolSizeIsNoLimitAndBlocksOutliveThePool)
{
    uint16_t id = 0;
    ASSERT_EQ(1, OSCreateMemPool(1024, 0, &id, nullptr, 1));
    void* big = nullptr;
    // Allocates a 10 MiB block from a pool created with size 1024. Writing its last byte checks
    // that the whole block is usable.
    ASSERT_EQ(1, OSAllocMemory(id, 10u << 20, &big, nullptr, 1));
    static_cast<char*>(big)[(10u << 20) - 1] = 1;
    ASSERT_EQ(1, OSDeleteMemPool(id, nullptr, 1));
    EXPECT_EQ(1, OSFreeMemory(static_cast<int16_t>(id), big, nullptr, 1));
}

namespace {
std::tm g_setTo{};
bool g_setUtc = false;
bool g_allow = true;
// Stands in for the system clock setter. It keeps the time and the UTC flag it was given and
// returns g_allow, so a test can make the setting fail.
bool FakeClock(const std::tm& t, bool utc)
{
    g_setTo = t;
    g_setUtc = utc;
    return g_allow;
}

class DateTest : public OsTest {
protected:
    void SetUp() override
    {
        OsTest::SetUp();
        g_allow = true;
        // Installed for each test and removed again in TearDown, so the fake setter does not carry
        // over into other tests.
        win::SetClockSetterForTest(FakeClock);
    }
    void TearDown() override
    {
        win::SetClockSetterForTest(nullptr);
        OsTest::TearDown();
    }
};
}  // namespace

TEST_F(DateTest, SetDateValidates)
{
    // The cases cover leap years (2024, and 2000 through the divisible-by-400 rule, are leap; 2023
    // and the century 2100 are not). They also cover month lengths, the 1980 lower bound, and the
    // hour, minute and second ranges. Each refusal reports OS_E_PARAM.
    struct Case {
        int y, mo, d, h, mi, s;
        bool ok;
    } cases[] = {
        {2024, 2, 29, 0, 0, 0, true},   {2000, 2, 29, 12, 30, 30, true},
        {2023, 2, 29, 0, 0, 0, false},  {2100, 2, 29, 0, 0, 0, false},
        {2024, 4, 31, 0, 0, 0, false},  {2024, 4, 30, 23, 59, 59, true},
        {1979, 12, 31, 0, 0, 0, false}, {1980, 1, 1, 0, 0, 0, true},
        {2024, 1, 1, 24, 0, 0, false},  {2024, 1, 1, 0, 60, 0, false},
        {2024, 1, 1, 0, 0, 60, false},  {2024, 13, 1, 0, 0, 0, false},
        {2024, 0, 1, 0, 0, 0, false},   {2024, 1, 0, 0, 0, 0, false},
        {2024, 1, 32, 0, 0, 0, false},  {2024, 1, 1, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        ErrRec err;
        int r = OSSetDate(int16_t(c.y), int8_t(c.mo), int8_t(c.d), int8_t(c.h), int8_t(c.mi),
                          int8_t(c.s), &err, 0);
        EXPECT_EQ(c.ok ? 1 : 0, r) << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":"
                                   << c.mi << ":" << c.s;
        EXPECT_EQ(c.ok ? 0u : OS_E_PARAM, err.ErrCode);
    }
}

TEST_F(DateTest, SetDateHandsTheFieldsToTheClock)
{
    ASSERT_EQ(1, OSSetDate(2024, 2, 29, 13, 14, 15, nullptr, 1));
    EXPECT_TRUE(g_setUtc);
    // The fields arrive in std::tm form, so 2024 becomes tm_year 124 and February becomes tm_mon
    // 1.
    EXPECT_EQ(124, g_setTo.tm_year);
    EXPECT_EQ(1, g_setTo.tm_mon);
    EXPECT_EQ(29, g_setTo.tm_mday);
    EXPECT_EQ(13, g_setTo.tm_hour);
    ASSERT_EQ(1, OSSetLocalDate(2024, 3, 1, 0, 0, 0, nullptr, 1));
    EXPECT_FALSE(g_setUtc);
    g_allow = false;  // the process may not set the clock
    ErrRec err;
    // A refusal from the clock setter is reported as OS_E_PARAM.
    EXPECT_EQ(0, OSSetDate(2024, 3, 1, 0, 0, 0, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
}

TEST_F(OsTest, GetDateMatchesTheCalendar)
{
    uint16_t y;
    uint8_t mo, d, h, mi, s;
    ASSERT_EQ(1, OSGetDate(&y, &mo, &d, &h, &mi, &s, nullptr, 1));
    std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    EXPECT_EQ(t.tm_year + 1900, y);
    EXPECT_EQ(t.tm_mon + 1, mo);
    ErrRec err;
    // A null day pointer makes OSGetLocalDate fail with OS_E_PARAM.
    EXPECT_EQ(0, OSGetLocalDate(&y, &mo, nullptr, &h, &mi, &s, &err, 0));
    EXPECT_EQ(OS_E_PARAM, err.ErrCode);
}

TEST_F(OsTest, MillisecondCounterRunsAndHighWordIsZero)
{
    // hi starts at 7, so reading back 0 shows that the call wrote it.
    uint32_t lo1 = 0, hi = 7, lo2 = 0;
    ASSERT_EQ(1, OSGetSystemTime(&lo1, &hi, nullptr, 1));
    EXPECT_EQ(0u, hi);
    OSSleep(15, nullptr, 0);
    OSReadSystemTime(&lo2, &hi);
    // After a 15 ms sleep the counter must have moved at least 10. The unsigned difference stays
    // correct across a counter wrap.
    EXPECT_GE(lo2 - lo1, 10u);
}

TEST_F(OsTest, TimeZoneRoundTrip)
{
    std::string saved;
    bool had = win::GetEnv("TZ", saved);
    ASSERT_EQ(1, OSSetTimeZone(-540, 0, nullptr, 1));
    int32_t bias = 0, dl = 1;
    ASSERT_EQ(1, OSGetTimeZone(&bias, &dl, nullptr, 1));
    EXPECT_EQ(-540, bias);
    EXPECT_EQ(0, dl);
    ASSERT_EQ(1, OSSetTimeZone(300, -60, nullptr, 1));
    ASSERT_EQ(1, OSGetTimeZone(&bias, &dl, nullptr, 1));
    EXPECT_EQ(300, bias);
    // The daylight value set as -60 reads back as 60.
    EXPECT_EQ(60, dl);
    // TZ is put back, then tzset reloads it, so later tests see the original zone.
    if (had) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}
