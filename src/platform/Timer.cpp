/*
 * Drives each TTimer either from a QTimer or, in tests, from a process-wide manual clock that
 * lists every live timer. In manual mode, Restart and Fire only compute a due time from the
 * clock's now. AdvanceManualTime then keeps firing the enabled timer due soonest until none is due
 * by the target.
 */
#include "platform/Timer.h"

#include "platform/Barrier.h"
#include "platform/Dispatch.h"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct TManualClock {
    bool manual = false;
    long long now = 0;
    std::vector<TTimer*> timers;   // every live timer, in creation order
};

TManualClock& Manual()
{
    static TManualClock clock;
    return clock;
}

}  // namespace

struct TTimer::Impl {
    std::unique_ptr<QTimer> qtimer;
    long long due = 0;                       // manual mode: when it fires next
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TTimer::TTimer() : impl_(std::make_unique<Impl>())
{
    Manual().timers.push_back(this);
}

TTimer::~TTimer()
{
    *impl_->alive = false;
    auto& v = Manual().timers;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (impl_->qtimer) {
        impl_->qtimer->stop();
        // The timer may be destroyed from inside its own timeout signal.
        impl_->qtimer.release()->deleteLater();
    }
}

void TTimer::SetInterval(int ms)
{
    interval_ = ms < 0 ? 0 : ms;
    if (enabled_)
        Restart();
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (enabled_) {
        Restart();
    } else if (impl_->qtimer) {
        impl_->qtimer->stop();
    }
}

void TTimer::Restart()
{
    if (Manual().manual) {
        if (impl_->qtimer)
            impl_->qtimer->stop();
        // With now at 100, an interval of 0 gives due 101, so a single AdvanceManualTime(1) fires
        // it.
        impl_->due = Manual().now + std::max(interval_, 1);
        return;
    }
    if (!impl_->qtimer) {
        impl_->qtimer = std::make_unique<QTimer>();
        QObject::connect(impl_->qtimer.get(), &QTimer::timeout, [this, alive = impl_->alive] {
            // The timer may already be gone or disabled when a tick arrives, and QTimer ticks are
            // ignored while manual time is on.
            if (*alive && enabled_ && !Manual().manual)
                Fire();
        });
    }
    impl_->qtimer->start(interval_);
}

void TTimer::Fire()
{
    // The next due time is set before the handler runs, so a handler that disables or restarts the
    // timer has the last word.
    if (Manual().manual)
        impl_->due = Manual().now + std::max(interval_, 1);
    // Copy the handler: it may destroy this timer.
    std::function<void()> handler = OnTimer;
    RunGuarded(handler);
}

void SetManualTime(bool manual)
{
    TManualClock& m = Manual();
    if (m.manual == manual)
        return;
    m.manual = manual;
    for (TTimer* t : m.timers) {
        if (t->Enabled())
            t->SetEnabled(true);   // moves it onto the new time base
    }
}

bool ManualTime()
{
    return Manual().manual;
}

void AdvanceManualTime(int ms)
{
    TManualClock& m = Manual();
    const long long target = m.now + std::max(ms, 0);
    for (;;) {
        ProcessPendingEvents();
        TTimer* next = nullptr;
        long long due = 0;
        for (TTimer* t : m.timers) {
            if (!t->Enabled())
                continue;
            long long d = t->impl_->due;
            // Strict < keeps the earliest-created timer when due times are equal. A 1000 ms timer
            // due at 1000, advanced by 2500, fires at 1000 and at 2000, then stops because 3000
            // passes the target.
            if (d <= target && (!next || d < due)) {
                next = t;
                due = d;
            }
        }
        if (!next)
            break;
        m.now = due;
        next->Fire();
    }
    m.now = target;
    ProcessPendingEvents();
}

}  // namespace platform
