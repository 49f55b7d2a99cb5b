#pragma once
// A push button. The default button is pressed by Return and Enter, the cancel button by
// Escape, when the key reaches the window; both run Action as a click does. A click
// does not take the keyboard focus; Tab reaches the button.
#include <functional>
#include <string>

#include "platform/Control.h"

class QPushButton;

namespace platform {

class PushButton : public Control {
 public:
  PushButton(platform::Window& window, const std::string& caption = {}, int32_t left = 0,
             int32_t top = 0, int32_t width = 80, int32_t height = 20);

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  bool Default() const;
  void SetDefault(bool isDefault);
  bool Cancel() const;
  void SetCancel(bool isCancel);

  // Presses the button as a click does (nothing happens when it is disabled).
  void Push();

  std::function<void()> Action;
  virtual void Event_Action();

 private:
  QPushButton* Button() const;
  bool cancel_ = false;
};

}  // namespace platform
