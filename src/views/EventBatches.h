#pragma once
// The shape shared by the adapters that follow a collection's three
// senders (added, deleted, cleared): three receivers registered in that
// order, each turned into a typed event of the adapter. The events are
// delivered inside the model operation that sent them; List is valid only
// during the call.
#include <functional>
#include <memory>

#include "support/MultiEvent.h"

template <class TSelf, class TList>
class TEventBatches {
public:
    using TListEvent = std::function<void(TSelf* sender, TList* list)>;
    using TNotifyEvent = std::function<void(TSelf* sender)>;

    TEventBatches() = default;
    TEventBatches(const TEventBatches&) = delete;
    TEventBatches& operator=(const TEventBatches&) = delete;

    TListEvent OnAdd;      // the batch just added
    TListEvent OnDelete;   // the batch about to be freed
    TNotifyEvent OnClear;  // the collection was cleared

    // The receivers, none until attached.
    std::unique_ptr<TMultiEventReceive> ReceiveAdded;
    std::unique_ptr<TMultiEventReceive> ReceiveDeleted;
    std::unique_ptr<TMultiEventReceive> ReceiveCleared;

    bool Attached() const { return ReceiveAdded != nullptr; }

protected:
    // Unregisters and frees the receivers: cleared, deleted, added.
    ~TEventBatches() { Detach(); }

    // Drops any earlier receivers, then registers fresh ones with the three
    // senders in the order added, deleted, cleared.
    void Attach(TMultiEventSend& added, TMultiEventSend& deleted, TMultiEventSend& cleared)
    {
        Detach();
        ReceiveAdded = Make([this](void* arg) { HandleAdded(arg); });
        ReceiveDeleted = Make([this](void* arg) { HandleDeleted(arg); });
        ReceiveCleared = Make([this](void*) { HandleCleared(); });
        ReceiveAdded->SetSend(&added);
        ReceiveDeleted->SetSend(&deleted);
        ReceiveCleared->SetSend(&cleared);
    }

    void Detach()
    {
        ReceiveCleared.reset();
        ReceiveDeleted.reset();
        ReceiveAdded.reset();
    }

    void HandleAdded(void* arg)
    {
        if (OnAdd) OnAdd(Self(), static_cast<TList*>(arg));
    }
    void HandleDeleted(void* arg)
    {
        if (OnDelete) OnDelete(Self(), static_cast<TList*>(arg));
    }
    virtual void HandleCleared()
    {
        if (OnClear) OnClear(Self());
    }

    TSelf* Self() { return static_cast<TSelf*>(this); }

private:
    static std::unique_ptr<TMultiEventReceive> Make(std::function<void(void*)> handler)
    {
        auto receive = std::make_unique<TMultiEventReceive>();
        receive->OnUpdate = [handler = std::move(handler)](TMultiEventReceive*, void* arg) { handler(arg); };
        return receive;
    }
};
