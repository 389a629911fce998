#pragma once
// A selection cursor: the selected item, or nullptr, with a notification on
// every change of selection. The cursor does not own its item.
#include "support/MultiEvent.h"

template <class T>
class TDataCursor {
public:
    TDataCursor() = default;
    TDataCursor(const TDataCursor&) = delete;
    TDataCursor& operator=(const TDataCursor&) = delete;

    // The selected item, or nullptr.
    T* Item = nullptr;
    // Sent with nullptr after every SetItem; receivers read Item.
    TMultiEventSend EventChanged;

    // Item := item, then Changed (also when item is already selected).
    void SetItem(T* item)
    {
        Item = item;
        Changed();
    }
    void Changed() { EventChanged.Send(nullptr); }
};
