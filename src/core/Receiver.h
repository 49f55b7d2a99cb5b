#pragma once
// Implemented by whatever takes notifications: it tests the notification's class and its
// request name and ignores anything it does not expect.
//
// Receivers are mostly windows, which live until they close and are owned by the window
// list, not by the notifiers they listen to. So a notifier does not own its receivers;
// instead each receiver carries a token that a notifier can watch, and a receiver that
// has been destroyed is simply no longer reached.
#include <memory>

#include "core/Notification.h"
#include "platform/Ref.h"

class Receiver {
 public:
  Receiver() : token_(std::make_shared<Receiver*>(this)) {}
  // A copy is a different receiver with a token of its own.
  Receiver(const Receiver&) : Receiver() {}
  Receiver& operator=(const Receiver&) { return *this; }
  virtual ~Receiver() = default;

  virtual void HandleNotification(const platform::Ref<Notification>& n) = 0;

  // Expires when the receiver is destroyed.
  std::weak_ptr<Receiver*> Token() const { return token_; }

 private:
  std::shared_ptr<Receiver*> token_;
};
