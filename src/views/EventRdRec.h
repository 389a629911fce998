#pragma once
// Follows the recorder set: OnAdd with each reservation added to any
// recorder's list, OnDelete with the reservations of a list being cleared
// (before they are freed), OnClear right after. Before OnClear the model
// root's reservation cursor is set to none (its listeners hear of it first).
#include "recorder/DataRdRecReserve.h"
#include "views/EventBatches.h"

class TDataRd;

class TEventRdRec : public TEventBatches<TEventRdRec, TDataRdRecReserveItemsEx> {
public:
    TEventRdRec() = default;
    ~TEventRdRec();

    // Registers with the set's EventAdded, EventDeleted and EventCleared, in
    // this order, after leaving any set attached before; nullptr only
    // detaches.
    void SetDataRd(TDataRd* dataRd);
    // The attached set (not owned), or nullptr.
    TDataRd* DataRd() const { return dataRd_; }

protected:
    void HandleCleared() override;

private:
    TDataRd* dataRd_ = nullptr;
};
