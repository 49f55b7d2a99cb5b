#include "settings_online/DailyVersionCheckTimer.h"

DailyVersionCheckTimer::DailyVersionCheckTimer() {
  Period = 15000;
  Mode = ModeMultiple;
}
