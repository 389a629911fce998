#pragma once
// Start-up milestones, for the benchmark that starts the real program
// (bench/bench_realstart.cpp). Off unless the environment variable
// TIVALO_MILESTONES names a file when the program starts; then each
// milestone is appended to that file once, as the line
//     <name> <value>\n
// where the value is the CLOCK_MONOTONIC time in nanoseconds, so that the
// process that started the program can set it against its own clock. The
// program writes:
//     qt_ja    Qt's own texts (dialogs, standard menus) come out in
//              Japanese: the translation is installed
//     held     another running copy holds the program folder: this one
//              tells so and ends, having written nothing in the folder
//     shown    the main window shown (its show event handled)
//     painted  the first programme cell painted in the grid
//     stored   the end of the event that took the cache's last chunk in
//     stall    (a duration in nanoseconds, written with "stored") the
//              longest single event handled at the top of the event loop
//              from the start of the cache load until "stored": the
//              longest time the window could not look at its input
//     settled_stall  (a duration, written with "stored") the same, over
//              the events that began after "painted": without the
//              window's first layout and paint
//     stall_cpu, settled_stall_cpu  the longest such events counted in
//              the thread's CPU time, which a loaded machine does not
//              stretch (not always the same events as the two above)
// When off, each call is one test of a flag; nothing is written and nothing
// shows to the user.
namespace platform {

bool MilestonesOn();
// Writes "name <now>" the first time it is called with that name.
void Milestone(const char* name);

// Times one event delivered from the event loop (nested deliveries count
// as part of the outermost one). Put around the application's dispatch.
class TMilestoneEvent {
public:
    TMilestoneEvent()
    {
        if (MilestonesOn()) Begin();
    }
    ~TMilestoneEvent()
    {
        if (begun_) End();
    }
    TMilestoneEvent(const TMilestoneEvent&) = delete;
    TMilestoneEvent& operator=(const TMilestoneEvent&) = delete;

private:
    void Begin();
    void End();
    bool begun_ = false;
};

// The cache load has started: from now on the longest event is kept.
void MilestoneLoadStarted();
// The cache load has finished inside the current event: "stored" and
// "stall" are written when that event ends (at once outside any event).
void MilestoneLoadFinished();

}  // namespace platform
