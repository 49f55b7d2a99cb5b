// The program's version texts and the bookkeeping of the update check.
#include "settings_online/VersionCheck.h"

#include <memory>

#include "TallowfenVersion.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "platform/Date.h"
#include "platform/SystemInfo.h"
#include "settings_online/DailyVersionCheckTimer.h"
#include "settings_online/NMClass.h"
#include "settings_online/NetworkAvailabilityTimer.h"
#include "settings_online/PostSocket.h"
#include "settings_online/verswin.h"

namespace {
using PrefIndex::kLastVersionCheckDouble;
using PrefIndex::kUpdateFrequencyShort;

// Held by pointer, so the object is made on demand and destroyed by _Release, not during static
// destruction.
std::unique_ptr<class VersionCheck> g_check;
}  // namespace

// A call after _Release makes a fresh object with no timers or requests and HasNetworkConnection
// false, so nothing should call this once the run is ending.
class VersionCheck* VersionCheck() {
  if (!g_check) g_check = std::make_unique<class VersionCheck>();
  return g_check.get();
}

void VersionCheck::_Release() { g_check.reset(); }

std::string VersionCheck::GetVersionCheckVersion() { return tallowfen_version::kVersionText; }

std::string VersionCheck::GetSystemVersionString() {
  return Guarded("App.GetSystemVersion", [] {
    return platform::SystemInfo::DistributionName() + ", Linux " + platform::SystemInfo::KernelRelease();
  });
}

// Gives -1 while the settings array is too short to hold the entry, so callers must allow for a
// value that is no stored choice.
int32_t VersionCheck::VersionCheckPrefSetting() {
  return Prefs::ShortPrefs.Ubound() >= kUpdateFrequencyShort ? Prefs::ShortPrefs(kUpdateFrequencyShort) : -1;
}

// Under the same condition the new value is dropped silently: the array is not grown here.
void VersionCheck::SetVersionCheckPrefSetting(int32_t value) {
  Guarded("App.SetVersionCheckPrefSetting", [&] {
    if (Prefs::ShortPrefs.Ubound() >= kUpdateFrequencyShort) Prefs::ShortPrefs(kUpdateFrequencyShort) = value;
  });
}

double VersionCheck::LastVersionCheckTime() {
  // Before the settings are read there is no record: report now, so that no time seems
  // to have passed.
  if (Prefs::DoublePrefs.Empty()) return platform::Date().TotalSeconds();
  return Prefs::DoublePrefs(kLastVersionCheckDouble);
}

void VersionCheck::UpdateLastVersionCheck() {
  Guarded("App.UpdateLastVersionCheck", [] { Prefs::DoublePrefs(kLastVersionCheckDouble) = platform::Date().TotalSeconds(); });
}

void VersionCheck::DoAutoVersionCheck() {
  // Assigning to NetChecker lets go of the timer of an earlier call, and the reference held here
  // keeps the new one.
  Guarded("app:DoAutoVersionCheck", [&] { NetChecker = platform::New<NetworkAvailabilityTimer>(false, nullptr); });
}

// Goes through the verswin window, where DoAutoVersionCheck starts from a timer and names no
// window.
void VersionCheck::CheckForNewVersion() {
  Guarded("App.CheckForNewVersion", [] { verswin()->CheckVersion(); });
}

bool VersionCheck::zzRequireVersionCheck() { return false; }
