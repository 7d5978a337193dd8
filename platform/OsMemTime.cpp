// OS layer: variable memory pools, date and time, the millisecond clock.
#include "OsInternal.h"
#include "zep/KlOsInterface.h"
#include "win/Win.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

// Serializes every read and write of g_pools; the date, time-zone and clock functions below never
// take it.
std::mutex g_poolMu;
// Pool table: slot i holds the size pool i was created with, and 0 marks a free slot, which is why
// OSCreateMemPool refuses a size of 0.
uint32_t g_pools[OS_MEM_POOLS];

// Frees every pool id at once by zeroing all slots; it runs as a table hook registered below.
void ClearPools()
{
    std::lock_guard<std::mutex> lk(g_poolMu);
    for (uint32_t& p : g_pools) p = 0;
}

// The comma expression lets a namespace-scope constant run the registration during static
// initialization; OSCreateMemPool touches g_poolHook so the variable is referenced.
const bool g_poolHook = (zep::os::RegisterTableHook(ClearPools), true);

using BreakDown = std::tm* (*)(const std::time_t*, std::tm*);

// Shared body of OSGetDate and OSGetLocalDate: breakDown is gmtime_r for UTC or localtime_r for
// local time. The tm fields are shifted on output, e.g. tm_year 124 and tm_mon 0 become year 2024
// and month 1.
int GetDate(BreakDown breakDown, uint16_t* year, uint8_t* month, uint8_t* day, uint8_t* hour,
            uint8_t* minute, uint8_t* second, ErrRec* err, int report)
{
    // All six outputs are required; any null fails with OS_E_PARAM before the clock is read.
    if (!year || !month || !day || !hour || !minute || !second)
        return OSSetResult(OS_E_PARAM, err, report);
    std::time_t now = std::time(nullptr);
    std::tm t{};
    // A null return from the breakdown function is reported as OS_E_SYSTEM and leaves every output
    // untouched.
    if (!breakDown(&now, &t)) return OSSetResult(OS_E_SYSTEM, err, report);
    *year = static_cast<uint16_t>(t.tm_year + 1900);
    *month = static_cast<uint8_t>(t.tm_mon + 1);
    *day = static_cast<uint8_t>(t.tm_mday);
    *hour = static_cast<uint8_t>(t.tm_hour);
    *minute = static_cast<uint8_t>(t.tm_min);
    *second = static_cast<uint8_t>(t.tm_sec);
    return OSSetResult(0, err, report);
}

// utc tells win::SetSystemClock how to read the fields: OSSetDate passes true, OSSetLocalDate
// false.
int SetDate(bool utc, int16_t year, int8_t month, int8_t day, int8_t hour, int8_t minute,
            int8_t second, ErrRec* err, int report)
{
    // Range check first, so the clock setter only sees dates OSCheckDate accepts; its code is
    // passed on unchanged.
    uint32_t code = OSCheckDate(year, month, day, hour, minute, second);
    if (code) return OSSetResult(code, err, report);
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 is the <ctime> value for daylight saving unknown.
    t.tm_isdst = -1;
    // A refusal by the clock setter is reported as OS_E_PARAM.
    if (!win::SetSystemClock(t, utc)) return OSSetResult(OS_E_PARAM, err, report);
    return OSSetResult(0, err, report);
}

// "+hh:mm" in the POSIX TZ sense (minutes west of UTC, as the bias).
void AppendOffset(char* out, size_t size, int32_t minutesWest)
{
    // Example: 540 gives "+9:00" and -330 gives "-5:30"; hours are not zero-padded, minutes are.
    char sign = minutesWest < 0 ? '-' : '+';
    // Widening to long before negating keeps the magnitude of INT32_MIN representable.
    long m = minutesWest < 0 ? -static_cast<long>(minutesWest) : minutesWest;
    std::snprintf(out, size, "%c%ld:%02ld", sign, m / 60, m % 60);
}

}  // namespace

// ---- Pools -----------------------------------------------------------------------

int OSCreateMemPool(uint32_t size, uint32_t, uint16_t* poolId, ErrRec* err, int report)
{
    (void)g_poolHook;
    if (size == 0 || !poolId) return OSSetResult(OS_E_PARAM, err, report);
    std::lock_guard<std::mutex> lk(g_poolMu);
    // First fit: the lowest free id is handed out, so a deleted id comes back on the next create.
    for (uint16_t id = 0; id < OS_MEM_POOLS; ++id)
        if (g_pools[id] == 0) {
            g_pools[id] = size;
            *poolId = id;
            return OSSetResult(0, err, report);
        }
    // All OS_MEM_POOLS slots are taken.
    return OSSetResult(OS_E_NO_SLOT, err, report);
}

int OSDeleteMemPool(uint16_t poolId, ErrRec* err, int report)
{
    if (poolId >= OS_MEM_POOLS) return OSSetResult(OS_E_BAD_ID, err, report);
    std::lock_guard<std::mutex> lk(g_poolMu);
    // Deleting a free slot reports OS_E_NOT_CREATED, so a second delete of the same id is refused.
    if (g_pools[poolId] == 0) return OSSetResult(OS_E_NOT_CREATED, err, report);
    g_pools[poolId] = 0;
    return OSSetResult(0, err, report);
}

// The pool only gates the call: the block comes from malloc, and its size is not compared with the
// pool's size.
int OSAllocMemory(uint16_t poolId, uint32_t size, void** block, ErrRec* err, int report)
{
    if (poolId >= OS_MEM_POOLS) return OSSetResult(OS_E_BAD_ID, err, report);
    {
        // The inner scope drops the lock right after the check, so malloc runs without it.
        std::lock_guard<std::mutex> lk(g_poolMu);
        if (g_pools[poolId] == 0) return OSSetResult(OS_E_NOT_CREATED, err, report);
    }
    // The id checks come first, so a bad or uncreated id is reported ahead of a zero size or null
    // output.
    if (size == 0 || !block) return OSSetResult(OS_E_PARAM, err, report);
    void* p = std::malloc(size);
    if (!p) return OSSetResult(OS_E_NO_MEMORY, err, report);
    *block = p;
    return OSSetResult(0, err, report);
}

int OSFreeMemory(int16_t poolId, void* block, ErrRec* err, int report)
{
    // Only the id range and a non-null block are checked before the block goes to free.
    if (poolId < 0 || poolId >= OS_MEM_POOLS) return OSSetResult(OS_E_BAD_ID, err, report);
    if (!block) return OSSetResult(OS_E_PARAM, err, report);
    std::free(block);
    return OSSetResult(0, err, report);
}

// ---- Date and time ------------------------------------------------------------------

uint32_t OSCheckDate(int year, int month, int day, int hour, int minute, int second)
{
    // Years from 1980 on; day is capped at 31 here and tightened per month below.
    if (second < 0 || second > 59 || minute < 0 || minute > 59 || hour < 0 || hour > 23 ||
        month < 1 || month > 12 || day < 1 || day > 31 || year < 1980)
        return OS_E_PARAM;
    if (month == 2) {
        // Gregorian rule: 2024 and 2000 are leap years, 1900 and 2023 are not, so 29 February
        // passes only in the former.
        bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        if (day > (leap ? 29 : 28)) return OS_E_PARAM;
    }
    // The thirty-day months.
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return OS_E_PARAM;
    return 0;
}

int OSGetDate(uint16_t* year, uint8_t* month, uint8_t* day, uint8_t* hour, uint8_t* minute,
              uint8_t* second, ErrRec* err, int report)
{
    return GetDate(gmtime_r, year, month, day, hour, minute, second, err, report);
}

int OSGetLocalDate(uint16_t* year, uint8_t* month, uint8_t* day, uint8_t* hour, uint8_t* minute,
                   uint8_t* second, ErrRec* err, int report)
{
    return GetDate(localtime_r, year, month, day, hour, minute, second, err, report);
}

int OSSetDate(int16_t year, int8_t month, int8_t day, int8_t hour, int8_t minute, int8_t second,
              ErrRec* err, int report)
{
    return SetDate(true, year, month, day, hour, minute, second, err, report);
}

int OSSetLocalDate(int16_t year, int8_t month, int8_t day, int8_t hour, int8_t minute,
                   int8_t second, ErrRec* err, int report)
{
    return SetDate(false, year, month, day, hour, minute, second, err, report);
}

int OSGetTimeZone(int32_t* bias, int32_t* daylight, ErrRec* err, int report)
{
    if (!bias || !daylight) return OSSetResult(OS_E_PARAM, err, report);
    // tzset refreshes timezone and daylight from TZ, so a change made by OSSetTimeZone shows here;
    // timezone is seconds west of UTC, e.g. "<ZST>-9:00" gives -32400 and *bias -540. *daylight is
    // 60 whenever the zone has a summer-time name, whatever its offset.
    tzset();
    *bias = static_cast<int32_t>(timezone / 60);
    *daylight = ::daylight ? 60 : 0;
    return OSSetResult(0, err, report);
}

// The zone of this process only: TZ in the POSIX form, default change-over rules.
int OSSetTimeZone(int32_t bias, int32_t daylightBias, ErrRec* err, int report)
{
    // Room for "<ZST>" and "<ZDT>" plus two 16-byte offsets.
    char tz[64];
    char std[16];
    AppendOffset(std, sizeof std, bias);
    // With daylightBias 0 the zone has no summer time; otherwise bias -540 and daylightBias -60
    // give "<ZST>-9:00<ZDT>-10:00".
    if (daylightBias != 0) {
        char dst[16];
        AppendOffset(dst, sizeof dst, bias + daylightBias);
        std::snprintf(tz, sizeof tz, "<ZST>%s<ZDT>%s", std, dst);
    } else {
        std::snprintf(tz, sizeof tz, "<ZST>%s", std);
    }
    // Overwrites TZ in this process's environment only.
    if (setenv("TZ", tz, 1) != 0) return OSSetResult(OS_E_SYSTEM, err, report);
    // Rereads TZ so localtime_r and OSGetTimeZone see the new zone at once.
    tzset();
    return OSSetResult(0, err, report);
}

// *low is milliseconds of CLOCK_MONOTONIC truncated to 32 bits and *high is always 0, so the value
// wraps after about 49.7 days.
int OSReadSystemTime(uint32_t* low, uint32_t* high)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Example: tv_sec 12 and tv_nsec 345678901 give 12345.678901 ms, so whole is 12345.
    double ms = static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
    uint64_t whole = static_cast<uint64_t>(ms);
    if (low) *low = static_cast<uint32_t>(whole);
    if (high) *high = 0;
    return 1;
}

// The result is always the success code 0.
int OSGetSystemTime(uint32_t* low, uint32_t* high, ErrRec* err, int report)
{
    OSReadSystemTime(low, high);
    return OSSetResult(0, err, report);
}
