#pragma once
// The version texts and the bookkeeping of the update check, with the timers and
// requests it keeps for the run. The application object starts the daily check at start-up
// and releases this when the run ends.
#include <cstdint>
#include <string>

#include "platform/Ref.h"

class DailyVersionCheckTimer;
class NetworkAvailabilityTimer;
class NMClass;
class PostSocket;

class VersionCheck {
 public:
  std::string GetVersionCheckVersion();
  std::string GetSystemVersionString();
  int32_t VersionCheckPrefSetting();
  void SetVersionCheckPrefSetting(int32_t value);
  double LastVersionCheckTime();
  void UpdateLastVersionCheck();
  void DoAutoVersionCheck();
  void CheckForNewVersion();
  bool zzRequireVersionCheck();

  platform::Ref<DailyVersionCheckTimer> DailyVersionTimer;
  platform::Ref<NetworkAvailabilityTimer> NetChecker;
  bool HasNetworkConnection = false;
  platform::Ref<NMClass> UpdateNotifier;
  // The download request of the latest accepted update offer; its answer comes after the
  // offer window has gone.
  platform::Ref<PostSocket> UpdateDownload;

  // Ends the check's timers and requests with the run, while the Qt application still exists.
  static void _Release();
};

// The one version check, made at first use.
class VersionCheck* VersionCheck();
