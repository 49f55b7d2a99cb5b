#pragma once
// A check box. Action runs whenever the value changes, by a click or by the program.
#include <functional>
#include <string>

#include "platform/Control.h"

class QCheckBox;

namespace platform {

class CheckBox : public Control {
 public:
  CheckBox(platform::Window& window, const std::string& caption = {}, int32_t left = 0, int32_t top = 0,
           int32_t width = 100, int32_t height = 20);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Value() const;
  void SetValue(bool value);

  std::function<void()> Action;
  virtual void Event_Action();

 private:
  QCheckBox* Box() const;
};

}  // namespace platform
