// Time scale and the system clock.
#include "win/Win.h"

#include <atomic>
#include <cstdlib>
#include <sys/time.h>
#include <ctime>

namespace win {
namespace {

unsigned ReadScaleFromEnv()
{
    const char* v = std::getenv("ZEP_TIME_SCALE");
    if (!v || !*v) return 1;
    char* end = nullptr;
    unsigned long s = std::strtoul(v, &end, 10);
    // A value that does not start with a number, 0, or a value above 1000000 falls back to 1;
    // "10x" gives 10, because strtoul stops at 'x' with end past v.
    if (end == v || s == 0 || s > 1000000) return 1;
    return static_cast<unsigned>(s);
}

// 0 means no override, so TimeScale falls back to the environment value.
std::atomic<unsigned> g_scaleOverride{0};

bool RealClockSetter(const std::tm& t, bool utc)
{
    std::tm copy = t;
    // Works on a copy, because timegm and mktime normalise the struct they get; -1 marks a time
    // they cannot convert.
    time_t secs = utc ? timegm(&copy) : mktime(&copy);
    if (secs == static_cast<time_t>(-1)) return false;
    timespec ts{};
    ts.tv_sec = secs;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

std::atomic<ClockSetter> g_clockSetter{nullptr};

}  // namespace

unsigned TimeScale()
{
    // The static is set on the first call only; later changes to the environment are ignored.
    static const unsigned fromEnv = ReadScaleFromEnv();
    unsigned o = g_scaleOverride.load();
    return o ? o : fromEnv;
}

void SetTimeScaleForTest(unsigned scale) { g_scaleOverride.store(scale); }

uint32_t ScaleMs(uint32_t ms)
{
    if (ms == kInfinite || ms == 0) return ms;
    // With scale 10, 1000 becomes 100, and 5 becomes 0, which is raised to 1 so a short wait never
    // turns into no wait.
    uint32_t s = ms / TimeScale();
    return s ? s : 1;
}

bool SetSystemClock(const std::tm& t, bool utc)
{
    // A setter installed by a test replaces the real clock change.
    ClockSetter s = g_clockSetter.load();
    return s ? s(t, utc) : RealClockSetter(t, utc);
}

void SetClockSetterForTest(ClockSetter setter) { g_clockSetter.store(setter); }

bool GetEnv(const char* name, std::string& value)
{
    const char* v = std::getenv(name);
    // A variable that is set but empty returns true with an empty value.
    if (!v) return false;
    value = v;
    return true;
}

}  // namespace win
