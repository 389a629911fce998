#pragma once
// Follows the programme store: OnAdd with each batch taken in, OnDelete with
// the programmes about to be freed, OnClear before the store is emptied.
#include "tv/DataTvScheduleItem.h"
#include "views/EventBatches.h"

class TDataTvSchedule;

class TEventTvSchedule : public TEventBatches<TEventTvSchedule, TDataTvScheduleItemsEx> {
public:
    TEventTvSchedule() = default;
    ~TEventTvSchedule();

    // Registers with the store's EventAdded, EventDeleted and EventCleared,
    // in this order, after leaving any store attached before; nullptr only
    // detaches.
    void SetSchedule(TDataTvSchedule* schedule);
    // The attached store (not owned), or nullptr.
    TDataTvSchedule* Schedule() const { return schedule_; }

private:
    TDataTvSchedule* schedule_ = nullptr;
};
