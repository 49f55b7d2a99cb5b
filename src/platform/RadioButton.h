#pragma once
// A radio button. Buttons in the same container (the window, or a page of a tab panel or
// canvas they were placed in) with the same Group form one group: turning one on turns
// the others off. Action runs when a button is turned on, by a click or by the program.
#include <functional>
#include <string>

#include "platform/Control.h"

class QRadioButton;

namespace platform {

class RadioButton : public Control {
 public:
  RadioButton(platform::Window& window, const std::string& caption = {}, int32_t left = 0, int32_t top = 0,
              int32_t width = 100, int32_t height = 20);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Value() const;
  // Turning a button on turns the others of its group off; a button cannot be turned off
  // by a click, only by another one of its group.
  void SetValue(bool value);

  // An extra name that splits buttons of one container into several groups.
  std::string Group;

  std::function<void()> Action;
  virtual void Event_Action();

 private:
  QRadioButton* Button() const;
  bool SameGroup(const RadioButton& other) const;
  void TurnOthersOff();
};

}  // namespace platform
