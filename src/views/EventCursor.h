#pragma once
// Follows a selection cursor: OnChange after every change of selection.
#include <functional>
#include <memory>

#include "support/MultiEvent.h"

template <class TSelf, class TCursor>
class TEventCursor {
public:
    using TNotifyEvent = std::function<void(TSelf* sender)>;

    TEventCursor() : Receive(std::make_unique<TMultiEventReceive>())
    {
        Receive->OnUpdate = [this](TMultiEventReceive*, void*) { HandleChanged(); };
    }
    // Unregisters the receiver and frees it.
    ~TEventCursor() = default;
    TEventCursor(const TEventCursor&) = delete;
    TEventCursor& operator=(const TEventCursor&) = delete;

    TNotifyEvent OnChange;
    std::unique_ptr<TMultiEventReceive> Receive;

    // Registers with the cursor's EventChanged, after leaving any cursor
    // attached before; nullptr only detaches.
    void SetCursor(TCursor* cursor)
    {
        cursor_ = cursor;
        Receive->SetSend(cursor ? &cursor->EventChanged : nullptr);
    }
    // The attached cursor (not owned), or nullptr.
    TCursor* Cursor() const { return cursor_; }

private:
    void HandleChanged()
    {
        if (OnChange) OnChange(static_cast<TSelf*>(this));
    }

    TCursor* cursor_ = nullptr;
};
