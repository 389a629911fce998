#pragma once
// The wait before a failed request is sent again: 1 s after the first
// failure in a row, doubling with each further one up to 60 s; a success
// starts over. A retry never goes out at once, and a site that keeps failing
// is asked at most once a minute.
#include <functional>

#include "platform/Timer.h"

class TGetTvRetryDelay {
public:
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kLastDelayMs = 60000;

    TGetTvRetryDelay();
    TGetTvRetryDelay(const TGetTvRetryDelay&) = delete;
    TGetTvRetryDelay& operator=(const TGetTvRetryDelay&) = delete;

    // Counts a failure and waits; then runs from the event loop when the
    // wait is over (a wait already running is replaced).
    void Failed(std::function<void()> then);
    // The next failure waits 1 s again.
    void Succeeded() { failures_ = 0; }
    // Drops a running wait (its function is not run).
    void Cancel();
    bool Waiting() const { return timer_.Enabled(); }
    // The wait the next failure gets.
    int NextDelayMs() const;
    int FailuresInRow() const { return failures_; }

private:
    platform::TTimer timer_;
    std::function<void()> then_;
    int failures_ = 0;
};
