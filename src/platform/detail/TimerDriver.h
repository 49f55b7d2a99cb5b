#pragma once
// The Qt side of a platform Timer: one single-shot QTimer, re-armed by the Timer itself.
#include <QTimer>

#include <functional>
#include <memory>

namespace platform::detail {

class TimerDriver {
 public:
  explicit TimerDriver(std::function<void()> fire);
  ~TimerDriver();
  TimerDriver(const TimerDriver&) = delete;
  TimerDriver& operator=(const TimerDriver&) = delete;

  void Start(int milliseconds);
  void Stop();

 private:
  QTimer* timer_;
  // Set while the timer's own timeout is being delivered.
  std::shared_ptr<bool> firing_ = std::make_shared<bool>(false);
};

}  // namespace platform::detail
