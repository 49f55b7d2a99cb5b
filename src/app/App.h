#pragma once
// The application object: one for the whole run, the composition root of the program. Its
// events drive the lifecycle (start-up, activation, hiding, quitting), it owns the menu
// bar's application commands and the hot key, and it opens the windows on its own account.
// The rest of the program sees it through core/AppServices.h; only this folder and the
// tests include this header.
#include <cstdint>
#include <string>

#include "core/AppServices.h"
#include "platform/Ref.h"

namespace platform {
class Timer;
}  // namespace platform

class HotKeyMBS;
class OSXFileInfo;
class HotkeyCarbEvts;

class App : public AppServices {
 public:
  App(int& argc, char** argv);
  ~App() override;

  // The shared shell wrapper, made when the application opens.
  platform::Ref<OSXFileInfo> fInfo;
  platform::Ref<HotKeyMBS> HotKey;

  // ---- lifecycle: start-up, activation, restore, hiding, closing, splash ----
  // The start-up checks; False after the failing check has shown its alert.
  bool Startup();
  // Brings back the windows remembered at the last deactivation, or opens the default
  // windows of the settings when none were remembered.
  void ShowWindows();
  // Hides every window of ours, as the desktop's Hide command would.
  void HideMe();
  void HideAfterSplash() override;
  void HideAfterLaunch() override;
  static constexpr int32_t kHideAfterLaunchMs = 1000;
  // Nothing to register on this system: always True.
  bool RegisterHelp();
  // Lets the lifecycle tests deliver the application's events.
  friend struct AppTestPeer;
  // Set when this first start was asked for the launcher (`tallowfen --launcher`): the
  // launcher then shows once the splash has closed, as a running program would show it.
  bool LauncherAtStart = false;
  void SplashClosed() override;
  void FileOperationRuns() override;
  void FileOperationEnded() override;
  // ---- end lifecycle ----

  // ---- application menu commands ----
  // Binds the application's command handlers to their menu item names; start-up calls it
  // once the menu bar is installed.
  void _ApplicationAddMenuHandlers();
  // Each returns true when it handled the command.
  bool _FileOpen_Action();
  bool _FileOpenLauncher_Action();
  bool _AppleTallowfenPreferences_Action();
  bool _EditAboutTallowfen_Action();
  bool _FileQuit_Action();
  bool _EditCheckforlatestversion_Action();
  bool _FileFindFiles_Action();
  bool _FileEmptyTrash_Action();
  void ShowPreferences(int32_t page) override;
  void ExportFileList(const platform::FolderItem& folder) override;
  // Enables the application's own items and the browser's View and Sort submenus.
  void Event_EnableMenuItems() override;
  // Removes the private trash folder; tells the user when that fails.
  void EmptyTLFTrash();
  // Retired: only checks that its folders are there.
  void zz_RecoverTrash(void* unusedOperation);
  // ---- end application menu commands ----

  // ---- hot key, launch watcher ----
  void InitMyHotKey(int32_t attempt) override;
  // The desktop refused the hot key: tells the user once per run.
  void HotKeyNotGranted();
  // The desktop's portal failed to bind the hot key (its backend gone, say): tells the
  // user once per run, as the refusal is.
  void HotKeyFailed();
  // The desktop took the request but leaves the key to the user in its own settings.
  void HotKeyToChooseInSettings();
  bool HotKeyRefusalShown = false;
  // The desktop bound another key than the one asked for (named in its own words): tells
  // the user once per run which key works and where it is changed.
  void HotKeyOnOtherKey(const std::string& keyInForce);
  bool HotKeyOtherKeyShown = false;
  std::string HotKeyNote() override;
  // The hot key's action: brings the application forward and shows the launcher with
  // the focus in its programs list.
  void HandleLauncherKeys();
  // Starts the listener for applications starting and ending (once, at start-up).
  void InitAppLaunchWatcher();
  // Starts the run-long listener for volumes mounted and unmounted; once only.
  void InitVolumeWatcher();
  // The volume listener, kept for the whole run.
  platform::Ref<HotkeyCarbEvts> VolumeEvents;
  // ---- end hot key, launch watcher ----

  // Made once by _NewAppInstance, released when the run ends.
  static void _Create(int& argc, char** argv);
  static void _Destroy();

 protected:
  void Event_Deactivate() override;
  void Event_Open() override;
  bool Event_UnhandledException(platform::RuntimeException& error) override;
  bool Event_HandleAppleEvent(const std::string& eventClass, const std::string& eventID) override;
  void Event_Activate() override;
  void Event_Close() override;
  void Event_LauncherRequest() override;

 private:
  void EndHideAfterLaunch();
  platform::Ref<platform::Timer> hideWait_;
};

// The application object itself, for the top floor and the tests; the rest of the
// program reaches it as App() (core/AppServices.h). Raises NilObjectException before it
// is made.
class App* TheApp();
