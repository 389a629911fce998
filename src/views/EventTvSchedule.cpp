/*
 * Binds the follower to a programme store's added, deleted and cleared senders, or detaches it.
 */
#include "views/EventTvSchedule.h"

#include "tv/DataTvSchedule.h"

TEventTvSchedule::~TEventTvSchedule() = default;

void TEventTvSchedule::SetSchedule(TDataTvSchedule* schedule)
{
    schedule_ = schedule;
    if (schedule)
        Attach(schedule->EventAdded, schedule->EventDeleted, schedule->EventCleared);
    else
        Detach();
}
