#pragma once
// The version-check schedule: armed when made, every 15 seconds, for the whole run. (What
// each run checks comes with the version check itself.)
#include "platform/Timer.h"

class DailyVersionCheckTimer : public platform::Timer {
 public:
  DailyVersionCheckTimer();
};
