#pragma once
// The selected reservation, with a notification on every change of
// selection. The cursor does not own its reservation (its recorder's list
// does); the model root clears it when that reservation leaves the recorder
// set.
#include "support/MultiEvent.h"

class TDataRdRecReserveItem;

class TDataCursorRd {
public:
    TDataCursorRd() = default;
    TDataCursorRd(const TDataCursorRd&) = delete;
    TDataCursorRd& operator=(const TDataCursorRd&) = delete;

    // The selected reservation, or nullptr.
    TDataRdRecReserveItem* Item = nullptr;
    // Sent with nullptr after every SetItem; receivers read Item.
    TMultiEventSend EventChanged;

    // Item := item, then Changed (also when item is already selected).
    void SetItem(TDataRdRecReserveItem* item);
    void Changed() { EventChanged.Send(nullptr); }
};
