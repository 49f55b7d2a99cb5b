#include "platform/detail/TimerDriver.h"

namespace platform::detail {

TimerDriver::TimerDriver(std::function<void()> fire) : timer_(new QTimer) {
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
}

TimerDriver::~TimerDriver() {
  // The driver may go while its own timeout is being delivered (a timer destroyed from its
  // action); the QTimer is therefore only disconnected here and deleted later.
  timer_->stop();
  timer_->disconnect();
  timer_->deleteLater();
}

void TimerDriver::Start(int milliseconds) { timer_->start(milliseconds); }

void TimerDriver::Stop() { timer_->stop(); }

}  // namespace platform::detail
