#pragma once
// A notification carrying one value of any kind, such as an open panel's result record.
// Receivers look inside with std::any_cast and ignore content of a kind they do not take.
#include <any>
#include <memory>
#include <string>
#include <utility>

#include "core/Notification.h"

class VariantNotification : public Notification {
 public:
  VariantNotification(std::any content, std::shared_ptr<void> source, std::string method,
                      std::string key) {
    mContent = std::move(content);
    Source = std::move(source);
    this->method = std::move(method);
    this->key = std::move(key);
  }

  std::string key;
  std::any mContent;
};
