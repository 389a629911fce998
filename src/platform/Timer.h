#pragma once
// Interval timers on the one thread. Enabling (or re-enabling) restarts the
// full interval; a handler may stop or restart its own timer.
//
// An interval of 0 fires on the next turn of the event loop, once the
// events waiting by then (input, paint, sockets, posted messages) have been
// handled: Qt runs a zero timer that has just fired at idle priority,
// behind every other ready source. A handler that re-enables it therefore
// yields to the window between runs (a message it posted instead would run
// before a repaint asked for during the same run).
//
// Tests can switch all timers to manual time: then no timer fires by itself
// and AdvanceManualTime() fires, in due order, every enabled timer whose
// interval has passed; an interval of 0 counts as 1 ms there, so one
// AdvanceManualTime(1) is one turn of the loop.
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
