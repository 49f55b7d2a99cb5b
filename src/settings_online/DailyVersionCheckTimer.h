#pragma once
// The version-check schedule: made once at launch, it looks 15 seconds later and then
// every hour whether the chosen frequency makes a check due, and starts an automatic one
// when it does.
#include "platform/Timer.h"

class DailyVersionCheckTimer : public platform::Timer {
 public:
  DailyVersionCheckTimer();
  // Arms the timer: the first look after the start-up delay, repeating.
  void init();

  // The schedule tick (public so that the schedule can be exercised without waiting).
  void Event_Action() override;
};
