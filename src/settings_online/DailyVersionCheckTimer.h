#pragma once
// The version-check schedule: armed when made, every 15 seconds, for the whole run.
// Not built yet: what each run checks.
#include "platform/Timer.h"

class DailyVersionCheckTimer : public platform::Timer {
 public:
  DailyVersionCheckTimer();
};
