#pragma once
// A progress bar with 64-bit Value and Maximum, so that byte counts beyond 2^31 show
// correctly. A Maximum of 0 shows an indeterminate (busy) bar.
#include <cstdint>

#include "platform/Control.h"

class QProgressBar;

namespace platform {

class ProgressBar : public Control {
 public:
  ProgressBar(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 200, int32_t height = 16);

  int64_t Value() const { return value_; }
  void SetValue(int64_t value);
  int64_t Maximum() const { return maximum_; }
  void SetMaximum(int64_t maximum);

 private:
  QProgressBar* Bar() const;
  void Update();
  int64_t value_ = 0;
  int64_t maximum_ = 100;
};

}  // namespace platform
