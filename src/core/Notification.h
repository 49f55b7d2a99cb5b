#pragma once
// A report sent from a notifier to its receivers after the request that asked for it has
// returned (an open panel's result, a click on one of its check boxes). Only its two
// subclasses are ever made.
#include <memory>
#include <string>

class Notification {
 public:
  virtual ~Notification() = default;

  // The object the notification is sent on behalf of (the asking window), or nil.
  std::shared_ptr<void> Source;
  // The request the notification answers: the calling-method text of the asker.
  std::string method;

 protected:
  Notification() = default;
};
