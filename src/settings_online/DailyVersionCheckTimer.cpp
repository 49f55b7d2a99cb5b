/*
 * Checks at each tick whether an automatic version check is due and starts it if so. init arms a
 * repeating timer with a short first period; Event_Action switches to the long period before it
 * asks anything, so an error in the check cannot leave the timer on the short one.
 */
#include "settings_online/DailyVersionCheckTimer.h"

#include "core/AppServices.h"
#include "core/Globals_Version.h"
#include "core/Guard.h"
#include "platform/Date.h"
#include "settings_online/MakerServer.h"
#include "settings_online/VersionCheck.h"

DailyVersionCheckTimer::DailyVersionCheckTimer() { init(); }

void DailyVersionCheckTimer::init() {
  Period = MakerServer::Times().dailyFirstTick;
  Mode = ModeMultiple;
}

void DailyVersionCheckTimer::Event_Action() {
  Reported("DailyVersionCheckTimer.Action", [this] {
    const double now = platform::Date().TotalSeconds();
    Period = MakerServer::Times().dailyTick;
    class VersionCheck* check = VersionCheck();
    if (Globals::VersionCheckDue(check->VersionCheckPrefSetting(), check->LastVersionCheckTime(), now, Globals::IsBeta()))
      check->DoAutoVersionCheck();
  });
}
