#pragma once
// A notification carrying one text, such as the name of the check box that was clicked.
#include <memory>
#include <string>
#include <utility>

#include "core/Notification.h"

class SingleStringNotification : public Notification {
 public:
  SingleStringNotification(std::string text, std::shared_ptr<void> source, std::string method,
                           std::string key) {
    mText = std::move(text);
    Source = std::move(source);
    this->method = std::move(method);
    this->key = std::move(key);
  }

  std::string mText;
  std::string key;
};
