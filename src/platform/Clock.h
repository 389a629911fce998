#pragma once
// The local wall clock. Tests can set it.

namespace platform {

struct TLocalTime {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    int UtcOffsetMinutes = 0;   // local time minus UTC, e.g. +540 in Japan
};

TLocalTime Now();

// Fixes Now() at t until ClearNowForTest().
void SetNowForTest(const TLocalTime& t);
void ClearNowForTest();

// Milliseconds from a monotonic clock (real time, also under a test clock).
long long MonotonicMs();

}  // namespace platform
