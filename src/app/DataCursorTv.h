#pragma once
// The selected programme, with a notification on every change of selection.
// The cursor does not own its programme (the programme store does); the
// model root clears it when the store deletes that programme or is cleared.
#include "support/MultiEvent.h"

class TDataTvScheduleItem;

class TDataCursorTv {
public:
    TDataCursorTv() = default;
    TDataCursorTv(const TDataCursorTv&) = delete;
    TDataCursorTv& operator=(const TDataCursorTv&) = delete;

    // The selected programme, or nullptr.
    TDataTvScheduleItem* Item = nullptr;
    // Sent with nullptr after every SetItem; receivers read Item.
    TMultiEventSend EventChanged;

    // Item := item, then Changed (also when item is already selected).
    void SetItem(TDataTvScheduleItem* item);
    void Changed() { EventChanged.Send(nullptr); }
};
