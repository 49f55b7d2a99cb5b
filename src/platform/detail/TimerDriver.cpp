#include "platform/detail/TimerDriver.h"

namespace platform::detail {

TimerDriver::TimerDriver(std::function<void()> fire) : timer_(new QTimer) {
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, timer_, [firing = firing_, fire = std::move(fire)] {
    *firing = true;
    fire();
    *firing = false;
  });
}

TimerDriver::~TimerDriver() {
  // The driver may go while its own timeout is being delivered (a timer destroyed from its
  // action); the QTimer is then only disconnected here and deleted later. Otherwise it
  // goes now: a deletion left for later is never done once the event loop has ended, as
  // at quit.
  timer_->stop();
  if (*firing_) {
    timer_->disconnect();
    timer_->deleteLater();
  } else {
    delete timer_;
  }
}

void TimerDriver::Start(int milliseconds) { timer_->start(milliseconds); }

void TimerDriver::Stop() { timer_->stop(); }

}  // namespace platform::detail
