#pragma once
// A disclosure triangle: pointing right when closed, down when open. Action runs whenever
// the value changes, by a click or by the program.
#include <functional>

#include "platform/Control.h"

class QToolButton;

namespace platform {

class DisclosureTriangle : public Control {
 public:
  DisclosureTriangle(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 18,
                     int32_t height = 18);

  bool Value() const;
  void SetValue(bool open);
  // 0: points right when closed, 1: points left.
  int32_t Facing() const { return facing_; }
  void SetFacing(int32_t facing);

  std::function<void()> Action;
  virtual void Event_Action();

 private:
  QToolButton* Button() const;
  void ShowArrow();
  int32_t facing_ = 0;
};

}  // namespace platform
