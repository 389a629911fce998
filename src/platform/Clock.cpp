/*
 * Reads the local wall clock through clock_gettime and localtime_r, unless a test has fixed it
 * with SetNowForTest. MonotonicMs never uses that test value.
 */
#include "platform/Clock.h"

#include <ctime>
#include <optional>

namespace platform {
namespace {

std::optional<TLocalTime>& TestNow()
{
    static std::optional<TLocalTime> now;
    return now;
}

}  // namespace

TLocalTime Now()
{
    if (TestNow())
        return *TestNow();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    TLocalTime t;
    t.Year = tm.tm_year + 1900;
    t.Month = tm.tm_mon + 1;
    t.Day = tm.tm_mday;
    t.Hour = tm.tm_hour;
    t.Minute = tm.tm_min;
    t.Second = tm.tm_sec;
    // Nanoseconds are truncated to whole milliseconds, e.g. 999999999 ns gives 999.
    t.Millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    // tm_gmtoff is in seconds east of UTC, so 32400 gives +540.
    t.UtcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
    return t;
}

void SetNowForTest(const TLocalTime& t)
{
    TestNow() = t;
}

void ClearNowForTest()
{
    TestNow().reset();
}

long long MonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace platform
