/*
 * Links senders and receivers in both directions. A sender lists its receivers in entries_, and a
 * receiver lists its senders in senders_. Adds, removals and both destructors update both lists,
 * so a destroyed object leaves no pointer to itself behind. A removal during a send leaves a
 * nullptr hole instead of shifting entries, and the outermost send to finish compacts the list.
 * The shared alive_ flag lets a running send detect that a handler destroyed the sender.
 */
#include "support/MultiEvent.h"

#include <algorithm>

TMultiEventSend::TMultiEventSend() : alive_(std::make_shared<bool>(true)) {}

// Set through the shared bool, which each running Send also holds, so the flag can still be read
// after this object is gone.
TMultiEventSend::~TMultiEventSend() {
  *alive_ = false;  // tells a running Send to stop
  for (TMultiEventReceive* receive : entries_) {
    if (receive) receive->Notification(this);
  }
}

// Holes are skipped and not counted, so positions agree with ReceiveCount.
int TMultiEventSend::IndexOf(const TMultiEventReceive* receive) const {
  int index = 0;
  for (const TMultiEventReceive* entry : entries_) {
    if (!entry) continue;
    if (entry == receive) return index;
    ++index;
  }
  return -1;
}

int TMultiEventSend::AddReceive(TMultiEventReceive* receive) {
  if (!receive) return -1;
  const int index = IndexOf(receive);
  if (index >= 0) return index;
  entries_.push_back(receive);
  receive->senders_.push_back(this);
  // The new entry is last, so its position equals the count of live receivers minus one, even
  // while holes remain.
  return ReceiveCount() - 1;
}

void TMultiEventSend::RemoveReceive(TMultiEventReceive* receive) {
  if (!receive) return;
  const auto it = std::find(entries_.begin(), entries_.end(), receive);
  if (it == entries_.end()) return;
  // Erasing here would shift later entries under a running Send loop and skip a receiver.
  if (sending_ > 0) {
    *it = nullptr;  // keeps the positions of a running send; compacted after it
  } else {
    entries_.erase(it);
  }
  auto& senders = receive->senders_;
  senders.erase(std::remove(senders.begin(), senders.end(), this), senders.end());
}

void TMultiEventSend::Compact() {
  entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
}

void TMultiEventSend::Send(void* arg) {
  // A receiver's event may destroy this sender; alive tells us so.
  const std::shared_ptr<bool> alive = alive_;
  // Runs even when a handler throws. It lowers the depth, and the last send to finish compacts the
  // list. It touches nothing once the sender has been destroyed.
  struct TSendScope {
    TMultiEventSend* send;
    const std::shared_ptr<bool>& alive;
    ~TSendScope() {
      if (!*alive) return;
      if (--send->sending_ == 0) send->Compact();
    }
  };
  ++sending_;
  TSendScope scope{this, alive};
  // Receivers added during the send sit beyond count and wait for the next.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    TMultiEventReceive* receive = entries_[i];
    if (!receive) continue;
    receive->DoUpdate(arg);
    // The sender's members no longer exist, so the loop must not read entries_ again.
    if (!*alive) return;
  }
}

int TMultiEventSend::ReceiveCount() const {
  return static_cast<int>(entries_.size() -
                          static_cast<size_t>(std::count(entries_.begin(), entries_.end(), nullptr)));
}

bool TMultiEventSend::IsRegistered(const TMultiEventReceive* receive) const {
  return receive && IndexOf(receive) >= 0;
}

TMultiEventReceive::TMultiEventReceive() = default;

TMultiEventReceive::~TMultiEventReceive() {
  // A copy, because each RemoveReceive erases this receiver from the senders_ list being iterated.
  const std::vector<TMultiEventSend*> senders = senders_;
  for (TMultiEventSend* send : senders) send->RemoveReceive(this);
  linked_ = nullptr;
}

void TMultiEventReceive::DoUpdate(void* arg) {
  if (!OnUpdate) return;
  // A copy, so that the event may destroy this receiver (and OnUpdate with it).
  const TMultiEventUpdateEvent handler = OnUpdate;
  handler(this, arg);
}

void TMultiEventReceive::SetSend(TMultiEventSend* send) {
  if (linked_) linked_->RemoveReceive(this);
  linked_ = send;
  if (send) send->AddReceive(this);
}

void TMultiEventReceive::Notification(TMultiEventSend* send) {
  senders_.erase(std::remove(senders_.begin(), senders_.end(), send), senders_.end());
  if (linked_ == send) linked_ = nullptr;
}
