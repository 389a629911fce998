#pragma once
// Interval timers on the one thread. Enabling (or re-enabling) restarts the
// full interval; a handler may stop or restart its own timer.
//
// Tests can switch all timers to manual time: then no timer fires by itself
// and AdvanceManualTime() fires, in due order, every enabled timer whose
// interval has passed.
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class TTimer {
public:
    TTimer();
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    void SetInterval(int ms);   // restarts the interval when enabled
    int Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Runs the handler now as if the interval had just passed (through the
    // barrier); the next tick is a full interval later.
    void Fire();

    std::function<void()> OnTimer;

    struct Impl;
private:
    friend void AdvanceManualTime(int ms);
    void Restart();
    int interval_ = 1000;
    bool enabled_ = false;
    std::unique_ptr<Impl> impl_;
};

// Manual time for tests.
void SetManualTime(bool manual);
bool ManualTime();
// Moves manual time on by ms, firing due timers in order (a timer due
// several times fires several times). Posted messages are delivered between
// ticks.
void AdvanceManualTime(int ms);

}  // namespace platform
