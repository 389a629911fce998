/*
 * Failed takes the wait from the failure count before counting the new failure and restarts the
 * one timer with it; the timer's handler then runs the stored function once.
 */
#include "tv/GetTvRetry.h"

TGetTvRetryDelay::TGetTvRetryDelay()
{
    timer_.OnTimer = [this] {
        timer_.SetEnabled(false);
        // The function is moved out and cleared before it runs, so it may call Failed again to
        // schedule a new wait.
        std::function<void()> then = std::move(then_);
        then_ = nullptr;
        if (then)
            then();
    };
}

int TGetTvRetryDelay::NextDelayMs() const
{
    int delay = kFirstDelayMs;
    // The loop stops at the cap, so long failure runs cannot overflow. Example: 6 failures double
    // 1000 up to 64000, which is capped to 60000.
    for (int i = 0; i < failures_ && delay < kLastDelayMs; ++i)
        delay *= 2;
    return delay < kLastDelayMs ? delay : kLastDelayMs;
}

void TGetTvRetryDelay::Failed(std::function<void()> then)
{
    int delay = NextDelayMs();
    ++failures_;
    then_ = std::move(then);
    timer_.SetEnabled(false);
    timer_.SetInterval(delay);
    timer_.SetEnabled(true);
}

void TGetTvRetryDelay::Cancel()
{
    timer_.SetEnabled(false);
    then_ = nullptr;
}
