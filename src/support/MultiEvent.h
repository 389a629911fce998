#pragma once
// Multicast notification on the one thread. A model owns one TMultiEventSend
// per kind of change; views register TMultiEventReceive objects with it.
// Send calls every receiver's OnUpdate, first registered first.
//
// Lifetimes: neither side owns the other. A receiver that is destroyed
// leaves every sender's list by itself; a sender that is destroyed forgets
// its receivers (a receiver linked to it with SetSend drops the link).
//
// During a send: the receivers called are those registered when the send
// started; one removed or destroyed meanwhile is not called, one added
// meanwhile waits for the next send. A receiver's event may send again
// (nested sends run to the end first) and may destroy the sender, which ends
// the send. An exception thrown by an event ends the send and reaches the
// caller of Send.
#include <functional>
#include <memory>
#include <vector>

class TMultiEventReceive;
class TMultiEventSend;

// The receiver as Sender, the sent object (or nullptr) as Arg; each sender's
// owner documents what Arg points to.
using TMultiEventUpdateEvent = std::function<void(TMultiEventReceive* Sender, void* Arg)>;

class TMultiEventSend {
public:
  TMultiEventSend();
  ~TMultiEventSend();
  TMultiEventSend(const TMultiEventSend&) = delete;
  TMultiEventSend& operator=(const TMultiEventSend&) = delete;

  // Registers receive at the end unless it is already registered; gives its
  // position either way. nullptr is ignored and gives -1.
  int AddReceive(TMultiEventReceive* receive);
  // Unregisters receive without destroying it; one not registered is ignored.
  void RemoveReceive(TMultiEventReceive* receive);
  // Calls DoUpdate(arg) of every receiver registered now, in order.
  void Send(void* arg = nullptr);

  // The number of registered receivers.
  int ReceiveCount() const;
  bool IsRegistered(const TMultiEventReceive* receive) const;

private:
  int IndexOf(const TMultiEventReceive* receive) const;
  void Compact();

  std::vector<TMultiEventReceive*> entries_;  // nullptr once removed during a send
  int sending_ = 0;  // depth of running sends
  std::shared_ptr<bool> alive_;
};

class TMultiEventReceive {
public:
  TMultiEventReceive();
  ~TMultiEventReceive();
  TMultiEventReceive(const TMultiEventReceive&) = delete;
  TMultiEventReceive& operator=(const TMultiEventReceive&) = delete;

  TMultiEventUpdateEvent OnUpdate;

  // Calls OnUpdate(this, arg) when it is set.
  void DoUpdate(void* arg);
  // Unregisters from the linked sender (if any), links send and, when it is
  // not nullptr, registers with it.
  void SetSend(TMultiEventSend* send);
  TMultiEventSend* GetSend() const { return linked_; }

private:
  friend class TMultiEventSend;
  // Called by a sender being destroyed.
  void Notification(TMultiEventSend* send);

  TMultiEventSend* linked_ = nullptr;
  std::vector<TMultiEventSend*> senders_;  // every sender it is registered with
};
