/*
 * Holds receivers only through weak references to their tokens, so registering never keeps one
 * alive; adding and removing first prune expired entries, while sending merely skips them.
 */
#include "core/Notifier.h"

#include <algorithm>

void Notifier::Prune() {
  std::erase_if(receivers_, [](const std::weak_ptr<Receiver*>& t) { return t.expired(); });
}

std::vector<Receiver*> Notifier::Receivers() const {
  std::vector<Receiver*> out;
  for (const auto& t : receivers_)
    if (auto p = t.lock()) out.push_back(*p);
  return out;
}

void Notifier::AddNotifier(Receiver& r) {
  Prune();
  auto list = Receivers();
  if (std::find(list.begin(), list.end(), &r) == list.end()) receivers_.push_back(r.Token());
}

void Notifier::RemoveNotifier(Receiver& r) {
  Prune();
  std::erase_if(receivers_, [&](const std::weak_ptr<Receiver*>& t) {
    auto p = t.lock();
    return p && *p == &r;
  });
}

void Notifier::NotifyAll(const platform::Ref<Notification>& n) {
  // Goes by index because a handler may call AddNotifier, and a growing vector would invalidate
  // iterators.
  for (size_t i = 0; i < receivers_.size(); ++i) {
    // A receiver destroyed since it was added is passed over.
    if (auto p = receivers_[i].lock()) (*p)->HandleNotification(n);
  }
}
