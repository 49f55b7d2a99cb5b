#include "settings_online/DailyVersionCheckTimer.h"

#include "app/App.h"
#include "core/Globals_Version.h"
#include "core/Guard.h"
#include "platform/Date.h"
#include "settings_online/MakerServer.h"

DailyVersionCheckTimer::DailyVersionCheckTimer() { init(); }

void DailyVersionCheckTimer::init() {
  Period = MakerServer::Times().dailyFirstTick;
  Mode = ModeMultiple;
}

void DailyVersionCheckTimer::Event_Action() {
  Reported("DailyVersionCheckTimer.Action", [this] {
    const double now = platform::Date().TotalSeconds();
    Period = MakerServer::Times().dailyTick;
    class App* app = App();
    if (Globals::VersionCheckDue(app->VersionCheckPrefSetting(), app->LastVersionCheckTime(), now, Globals::IsBeta()))
      app->DoAutoVersionCheck();
  });
}
