#pragma once
// A progress wheel: a small spinner that turns while it is visible.
#include "platform/Control.h"

namespace platform {

class ProgressWheel : public Control {
 public:
  ProgressWheel(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 16, int32_t height = 16);

  // True while the wheel turns: it is visible and its window is shown.
  bool Spinning() const;
};

}  // namespace platform
