#pragma once
// A notification carrying one shared object of any class, such as an open panel's result
// record. The content is always held by reference and read back only through Content<T>,
// which looks for exactly that reference: a receiver cannot ask for the record in a form
// it was never sent in, so a wrong guess is a compile error or a nil, never a copy that
// silently differs from what the sender meant.
#include <any>
#include <memory>
#include <string>
#include <utility>

#include "core/Notification.h"
#include "platform/Ref.h"

class VariantNotification : public Notification {
 public:
  template <class T>
  VariantNotification(platform::Ref<T> content, std::shared_ptr<void> source, std::string method,
                      std::string key)
      : key(std::move(key)), mContent(std::move(content)) {
    Source = std::move(source);
    this->method = std::move(method);
  }

  // The content when it is a T, nil when it is anything else or nothing.
  template <class T>
  platform::Ref<T> Content() const {
    const auto* held = std::any_cast<platform::Ref<T>>(&mContent);
    return held ? *held : platform::Ref<T>();
  }

  std::string key;

 private:
  std::any mContent;
};
