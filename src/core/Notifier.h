#pragma once
// Implemented by whatever sends notifications. Receivers are reached in the order they
// were added, each once however often it was added, for as long as they exist. The
// operations are virtual so that a notifier can put its own guard around them; the
// behaviour here is the one every notifier shares.
#include <memory>
#include <vector>

#include "core/Notification.h"
#include "core/Receiver.h"
#include "platform/Ref.h"

class Notifier {
 public:
  virtual ~Notifier() = default;

  // Appends `r` unless that very object is registered already.
  virtual void AddNotifier(Receiver& r);
  // Removes `r` when it is registered; otherwise nothing changes.
  virtual void RemoveNotifier(Receiver& r);
  // Hands the same notification to every receiver in order. The list is read afresh
  // before each call, so a receiver added meanwhile is reached in the same pass.
  virtual void NotifyAll(const platform::Ref<Notification>& n);

  // The receivers that still exist, in order.
  std::vector<Receiver*> Receivers() const;

 private:
  // Drops receivers that have been destroyed.
  void Prune();
  std::vector<std::weak_ptr<Receiver*>> receivers_;
};
