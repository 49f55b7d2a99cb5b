/*
 * Shows 64-bit progress on Qt's int-based bar. Both setters store their number as given and then
 * rebuild range and position from the two together. Limiting happens only on display, so a value
 * set before its larger maximum is not lost.
 */
#include "platform/ProgressBar.h"

#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace platform {

namespace {
// Qt's bar counts in int; larger ranges are scaled down to this many steps.
constexpr int64_t kScaledSteps = 1'000'000;
}  // namespace

ProgressBar::ProgressBar(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height)
    : Control(window, new QProgressBar) {
  Bar()->setTextVisible(false);
  Update();
  SetBounds(left, top, width, height);
}

QProgressBar* ProgressBar::Bar() const { return static_cast<QProgressBar*>(Widget()); }

void ProgressBar::SetValue(int64_t value) {
  value_ = value;
  Update();
}

void ProgressBar::SetMaximum(int64_t maximum) {
  maximum_ = maximum;
  Update();
}

void ProgressBar::Update() {
  QProgressBar* bar = Bar();
  if (!bar) return;
  // A negative maximum shows the busy bar too.
  if (maximum_ <= 0) {
    bar->setRange(0, 0);
    return;
  }
  const int64_t value = std::clamp<int64_t>(value_, 0, maximum_);
  if (maximum_ <= std::numeric_limits<int>::max()) {
    bar->setRange(0, static_cast<int>(maximum_));
    bar->setValue(static_cast<int>(value));
    return;
  }
  bar->setRange(0, static_cast<int>(kScaledSteps));
  // Dividing first avoids the overflow that value * kScaledSteps could cause: 3,000,000,000 of
  // 6,000,000,000 gives 0.5, step 500,000.
  const long double fraction = static_cast<long double>(value) / static_cast<long double>(maximum_);
  bar->setValue(static_cast<int>(fraction * kScaledSteps));
}

}  // namespace platform
