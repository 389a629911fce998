#pragma once
// Messages posted to targets on the one thread, delivered later from the
// event loop in FIFO order, each through the exception barrier. A message
// whose target has been destroyed is dropped.
#include <cstdint>
#include <functional>

namespace platform {

class TMessageTarget {
public:
    TMessageTarget();
    virtual ~TMessageTarget();
    TMessageTarget(const TMessageTarget&) = delete;
    TMessageTarget& operator=(const TMessageTarget&) = delete;

    // Queues fn; it runs from the event loop unless this target is destroyed first.
    void Post(std::function<void()> fn);
    // Drops every message still queued for this target.
    void CancelPosted();

    std::uint64_t TargetId() const { return id_; }

private:
    std::uint64_t id_;
};

// Runs the event loop until pred() holds or timeout_ms passes (real time).
// Returns pred(). For tests and for the few places that must wait.
bool ProcessEventsUntil(const std::function<bool()>& pred, int timeout_ms);
// Delivers whatever is ready now without waiting.
void ProcessPendingEvents();

}  // namespace platform
