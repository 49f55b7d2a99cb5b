#include "platform/Timer.h"

#include "platform/Dispatch.h"
#include "platform/detail/TimerDriver.h"

namespace platform {

Timer::Setting& Timer::Setting::operator=(int32_t value) {
  value_ = value;
  owner_.Restart();
  return *this;
}

Timer::Timer()
    : driver_(std::make_unique<detail::TimerDriver>([this] { Fire(); })),
      alive_(std::make_shared<bool>(true)) {}

Timer::~Timer() { *alive_ = false; }

void Timer::Reset() { Restart(); }

void Timer::Restart() {
  if (firing_) restartedWhileFiring_ = true;
  if (Mode != ModeSingle && Mode != ModeMultiple) {
    driver_->Stop();
    return;
  }
  driver_->Start(Period < 1 ? 1 : static_cast<int>(Period));
}

void Timer::Event_Action() {
  // A copy, because the action may destroy this timer and with it the member.
  if (auto action = Action) action();
}

void Timer::Fire() {
  if (Mode == ModeSingle) Mode.value_ = ModeOff;
  auto alive = alive_;
  firing_ = true;
  restartedWhileFiring_ = false;
  Dispatch([this] { Event_Action(); });
  if (!*alive) return;
  firing_ = false;
  // A repeating timer counts its next period from now, unless the action set it anew.
  if (Mode == ModeMultiple && !restartedWhileFiring_) Restart();
}

}  // namespace platform
