// The application's version texts and the bookkeeping of the update check.
#include "TallowfenVersion.h"
#include "app/App.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "platform/Date.h"
#include "platform/SystemInfo.h"
#include "settings_online/NetworkAvailabilityTimer.h"
#include "settings_online/verswin.h"

namespace {
using PrefIndex::kLastVersionCheckDouble;
using PrefIndex::kUpdateFrequencyShort;
}  // namespace

std::string App::GetVersionCheckVersion() { return tallowfen_version::kVersionText; }

std::string App::GetSystemVersionString() {
  return Guarded("App.GetSystemVersion", [] {
    return platform::SystemInfo::DistributionName() + ", Linux " + platform::SystemInfo::KernelRelease();
  });
}

int32_t App::VersionCheckPrefSetting() {
  return Prefs::ShortPrefs.Ubound() >= kUpdateFrequencyShort ? Prefs::ShortPrefs(kUpdateFrequencyShort) : -1;
}

void App::SetVersionCheckPrefSetting(int32_t value) {
  Guarded("App.SetVersionCheckPrefSetting", [&] {
    if (Prefs::ShortPrefs.Ubound() >= kUpdateFrequencyShort) Prefs::ShortPrefs(kUpdateFrequencyShort) = value;
  });
}

double App::LastVersionCheckTime() {
  // Before the settings are read there is no record: report now, so that no time seems
  // to have passed.
  if (Prefs::DoublePrefs.Empty()) return platform::Date().TotalSeconds();
  return Prefs::DoublePrefs(kLastVersionCheckDouble);
}

void App::UpdateLastVersionCheck() {
  Guarded("App.UpdateLastVersionCheck", [] { Prefs::DoublePrefs(kLastVersionCheckDouble) = platform::Date().TotalSeconds(); });
}

void App::DoAutoVersionCheck() {
  Guarded("app:DoAutoVersionCheck", [&] { NetChecker = platform::New<NetworkAvailabilityTimer>(false, nullptr); });
}

void App::CheckForNewVersion() {
  Guarded("App.CheckForNewVersion", [] { verswin()->CheckVersion(); });
}

bool App::zzRequireVersionCheck() { return false; }
