#pragma once
// One request for the user's attention: a desktop notification, shown when the object is
// made and withdrawn when it goes. The application keeps the latest update offer's one.
#include <cstdint>
#include <string>

#include "platform/DesktopNotification.h"

class NMClass {
 public:
  // `iconId` names the program's small icon; `text` is the notice's body.
  NMClass(int32_t iconId, const std::string& text);
  ~NMClass();
  NMClass(const NMClass&) = delete;
  NMClass& operator=(const NMClass&) = delete;

  void Install();
  void Remove();

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  platform::DesktopNotification notice_;
};
