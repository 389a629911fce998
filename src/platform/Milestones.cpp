/*
 * Keeps one process-wide state, made on first use only when TIVALO_MILESTONES is set, and appends
 * "name value" lines to that file, writing each name at most once. Begin and End nest through a
 * depth count, so only the outermost event is timed. While a load is watched, each outermost
 * event's wall and CPU durations raise the longest figures, kept apart by whether the event began
 * after "painted". MilestoneLoadFinished writes the results at once, or leaves them through
 * finishPending for the end of the current outermost event.
 */
#include "platform/Milestones.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <set>
#include <string>

namespace platform {
namespace {

long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct TState {
    int fd = -1;
    std::set<std::string> written;
    int depth = 0;
    long long eventStart = 0;
    long long eventCpuStart = 0;
    bool watching = false;
    bool finishPending = false;
    long long longest = 0;
    bool painted = false;          // "painted" has been written
    bool eventAfterPaint = false;  // the current event began after it
    long long longestAfterPaint = 0;
    long long longestCpu = 0, longestCpuAfterPaint = 0;   // the same in CPU time
};

TState* State()
{
    // Read once: the switch is for the whole run.
    static TState* state = [] () -> TState* {
        // An unset or empty variable leaves the state null, so every entry point costs one null
        // test. When open fails, the state still exists with fd -1: MilestonesOn is true, but
        // nothing is written.
        const char* path = std::getenv("TIVALO_MILESTONES");
        if (!path || !*path) return nullptr;
        auto* s = new TState;   // lives to the end of the process
        s->fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        return s;
    }();
    return state;
}

void WriteLine(TState& s, const char* name, long long value)
{
    // The name is recorded before the write. A name is therefore spent even when its line is too
    // long or the write fails.
    if (s.fd < 0 || !s.written.insert(name).second) return;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", name, value);
    // A line that does not fit in 128 bytes is dropped whole rather than cut short.
    if (n > 0 && n < static_cast<int>(sizeof line)) {
        const ssize_t w = write(s.fd, line, static_cast<size_t>(n));
        (void)w;   // a lost milestone only leaves the benchmark's figure out
    }
}

void WriteFinish(TState& s, long long now)
{
    s.finishPending = false;
    s.watching = false;
    WriteLine(s, "stored", now);
    WriteLine(s, "stall", s.longest);
    WriteLine(s, "settled_stall", s.longestAfterPaint);
    WriteLine(s, "stall_cpu", s.longestCpu);
    WriteLine(s, "settled_stall_cpu", s.longestCpuAfterPaint);
}

}  // namespace

bool MilestonesOn() { return State() != nullptr; }

void Milestone(const char* name)
{
    if (TState* s = State()) {
        WriteLine(*s, name, NowNs());
        if (std::strcmp(name, "painted") == 0) s->painted = true;
    }
}

void TMilestoneEvent::Begin()
{
    // Only reached when MilestonesOn was true at construction, so State() is not null here.
    TState& s = *State();
    begun_ = true;
    // Only the step from depth 0 to 1 records start times. Nested deliveries just count, and are
    // measured as part of the outer event.
    if (s.depth++ == 0) {
        s.eventStart = NowNs();
        s.eventCpuStart = ThreadCpuNs();
        s.eventAfterPaint = s.painted;
    }
}

void TMilestoneEvent::End()
{
    TState& s = *State();
    if (--s.depth > 0) return;
    const long long now = NowNs();
    if (s.watching) {
        const long long cpu = ThreadCpuNs() - s.eventCpuStart;
        s.longest = std::max(s.longest, now - s.eventStart);
        s.longestCpu = std::max(s.longestCpu, cpu);
        if (s.eventAfterPaint) {
            s.longestAfterPaint = std::max(s.longestAfterPaint, now - s.eventStart);
            s.longestCpuAfterPaint = std::max(s.longestCpuAfterPaint, cpu);
        }
    }
    // A finish asked for inside an event is written only here, once the outermost event is over.
    // Its own duration is already in the longest figures.
    if (s.finishPending) WriteFinish(s, now);
}

void MilestoneLoadStarted()
{
    if (TState* s = State()) {
        s->watching = true;
        s->longest = s->longestAfterPaint = 0;
        s->longestCpu = s->longestCpuAfterPaint = 0;
    }
}

void MilestoneLoadFinished()
{
    TState* s = State();
    if (!s || !s->watching) return;
    if (s->depth > 0)
        s->finishPending = true;
    else
        WriteFinish(*s, NowNs());
}

}  // namespace platform
