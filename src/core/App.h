#pragma once
// The application object: one for the whole run. Its events drive the program's
// lifecycle and its properties hold the state that every window shares.
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "platform/WindowWeakRef.h"

namespace platform {
class Thread;
class ListBox;
class Picture;
class Timer;
class Window;
}  // namespace platform

class OSXFileInfo;
class HotKeyMBS;
class HotkeyCarbEvts;
class DailyVersionCheckTimer;
class NetworkAvailabilityTimer;
class NMClass;
class PostSocket;
class FileCopyTimer;

// App.Ignore: set while a file panel of the program is open (assigned true when the panel
// is asked for, false when its answer comes) and while any counted hold lives. Holds are
// taken by IgnoreHold around an operation and released however it ends, so neither an
// exception nor a panel's answer arriving in the middle can leave it set or clear it early.
class IgnoreState {
 public:
  IgnoreState& operator=(bool panelOpen) {
    panel_ = panelOpen;
    return *this;
  }
  operator bool() const { return panel_ || holds_ > 0; }
  void Hold() { ++holds_; }
  void Release() {
    if (holds_ > 0) --holds_;
  }
  int Holds() const { return holds_; }

 private:
  bool panel_ = false;
  int holds_ = 0;
};

// One counted hold on App.Ignore for as long as it lives.
class AppIgnoreHold {
 public:
  AppIgnoreHold();
  ~AppIgnoreHold();
  AppIgnoreHold(const AppIgnoreHold&) = delete;
  AppIgnoreHold& operator=(const AppIgnoreHold&) = delete;

  // Holds alive now.
  static int Held();

 private:
  IgnoreState* state_;
};

class App : public platform::Application {
 public:
  App(int& argc, char** argv);
  ~App() override;

  // The application is ending without saving.
  bool isQuitting = false;
  // The shared shell wrapper, made when the application opens.
  platform::Ref<OSXFileInfo> fInfo;
  // The private trash folder.
  platform::FolderItem gTLFTrashFolder;
  // The directory-loader thread made last.
  platform::Ref<platform::Thread> CurrThread;
  // While set, an activation restores no windows and the launcher takes no keys.
  IgnoreState Ignore;
  // A file operation is under way.
  bool working = false;
  // Set as the first step of closing; never cleared.
  bool AppClosing = false;
  std::string LauncherHiliteProgram;
  platform::Ref<HotKeyMBS> HotKey;
  platform::Ref<platform::Picture> appIcon;
  platform::Ref<platform::Picture> FolderIcon;
  platform::Ref<platform::Picture> docIcon;
  // Hide the application at the next deactivation. Launches set it through HideAfterLaunch.
  bool HideFlag = false;
  // The browser, launcher and finder windows open at the last deactivation, front first.
  std::list<platform::WindowWeakRef<platform::Window>> WindowStack;
  // An open panel is up.
  bool FileOpenDialog = false;
  int32_t BrowserRef = 0;
  platform::Ref<DailyVersionCheckTimer> DailyVersionTimer;
  platform::Ref<NetworkAvailabilityTimer> NetChecker;
  bool HasNetworkConnection = false;
  platform::Ref<NMClass> UpdateNotifier;
  // The download request of the latest accepted update offer; its answer comes after the
  // offer window has gone.
  platform::Ref<PostSocket> UpdateDownload;
  bool StopCopying = false;
  platform::Ref<FileCopyTimer> CopyMover;

  // Whether the application is in front, as last recorded.
  bool isFront() const { return pFront; }

  // ---- lifecycle: start-up, activation, restore, hiding, closing, splash ----
  // The start-up checks; False after the failing check has shown its alert.
  bool Startup();
  // Brings back the windows remembered at the last deactivation, or opens the default
  // windows of the settings when none were remembered.
  void ShowWindows();
  // Hides every window of ours, as the desktop's Hide command would.
  void HideMe();
  // The splash's end: hides as HideMe does, unless a launcher, browser or Find Files window
  // was called up while the splash was on screen (by a second start, the hot key).
  void HideAfterSplash();
  // Something was launched: the application hides at the next deactivation, or after a
  // short wait when none comes (a program that opens no window, or a slow one). Either way
  // the wish ends with that launch, so a later switch to another program hides nothing.
  void HideAfterLaunch();
  static constexpr int32_t kHideAfterLaunchMs = 1000;
  // Nothing to register on this system: always True.
  bool RegisterHelp();
  // The splash picture, drawn anew at every call.
  platform::Ref<platform::Picture> GetSplashArt();
  // Lets the lifecycle tests deliver the application's events.
  friend struct AppTestPeer;
  // Set when this first start was asked for the launcher (`tallowfen --launcher`): the
  // launcher then shows once the splash has closed, as a running program would show it.
  bool LauncherAtStart = false;
  // The splash window has closed and the application has hidden: shows the launcher
  // when LauncherAtStart asks for it (once).
  void SplashClosed();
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
  // Enables the application's own items and the browser's View and Sort submenus.
  void Event_EnableMenuItems() override;
  // ---- end application menu commands ----

  // ---- hot key, launch watcher, version checks ----
  // Registers the hot key from the settings (key code in short setting 10, none when
  // negative), retrying at once up to five times in all; callers pass 0. Also makes sure
  // the volume listener runs.
  void InitMyHotKey(int32_t attempt);
  // The desktop refused the hot key: tells the user once per run.
  void HotKeyNotGranted();
  // The desktop took the request but leaves the key to the user in its own settings.
  void HotKeyToChooseInSettings();
  bool HotKeyRefusalShown = false;
  // The hot key's action: brings the application forward and shows the launcher with
  // the focus in its programs list.
  void HandleLauncherKeys();
  // Starts the listener for applications starting and ending (once, at start-up).
  void InitAppLaunchWatcher();
  // Starts the run-long listener for volumes mounted and unmounted; once only.
  void InitVolumeWatcher();
  // The volume listener, kept for the whole run.
  platform::Ref<HotkeyCarbEvts> VolumeEvents;

  // Version texts and the update-check bookkeeping.
  std::string GetVersionCheckVersion();
  std::string GetSystemVersionString();
  int32_t VersionCheckPrefSetting();
  void SetVersionCheckPrefSetting(int32_t value);
  double LastVersionCheckTime();
  void UpdateLastVersionCheck();
  void DoAutoVersionCheck();
  void CheckForNewVersion();
  bool zzRequireVersionCheck();
  // ---- end hot key, launch watcher, version checks ----

  // ---- icons ----
  // Puts the item's 16-pixel icon into `row` of the list; false, leaving the row as it
  // was, when the item has none. `size` is accepted for the callers' sake and changes
  // nothing. Safe on a worker thread, where each call is one hand-off to the GUI thread
  // (about 70 us): not for loops over rows. A worker filling many rows uses SetIcons.
  bool SetIcon(const platform::FolderItem& item, int32_t row, platform::ListBox& list, int32_t size);
  // SetIcon for a batch of rows, each pair an item and its row, with one hand-off to the
  // GUI thread for the whole batch. Rows whose item is nil are left as they were. Returns
  // how many rows got a picture. Safe on a worker thread.
  int32_t SetIcons(const std::vector<std::pair<platform::FolderItem, int32_t>>& rows, platform::ListBox& list);
  // The item's 64-pixel icon with its mask; nil for a nil item.
  platform::Ref<platform::Picture> GetBigIconPic(const platform::FolderItem& item);
  // There is no favourites folder: always nil.
  platform::FolderItem zz_GetTLFFavoritesFolderItem();
  // ---- end icons ----

  // ---- copy and move engine, shell file commands, aliases ----
  // Start a batch that copies (moves) the items into `destination`; refused with a beep
  // while a batch runs and for a list or destination that is missing. `working` is set
  // only when a batch has really started.
  void DoCopy(const platform::Array<platform::FolderItem>& items, const platform::FolderItem& destination,
              bool unused);
  void DoMove(const platform::Array<platform::FolderItem>& items, const platform::FolderItem& destination);
  // Stops the running batch.
  void StopCopier();
  // A batch is under way: Copy, Move and Make Alias are refused meanwhile.
  bool CopyEngineBusy() const;
  // Copies or moves `item` into `destination` under `newName` (its own name when empty)
  // with the system tools; never over an existing entry. `operation` "Copy" or "Move".
  bool ShellCopyMove(const platform::FolderItem& item, const platform::FolderItem& destination,
                     const std::string& operation, const std::string& newName);
  // Removes each item with everything in it; True when all went.
  bool HardDelete(const platform::Array<platform::FolderItem>& items, OSXFileInfo& wrapper);
  // Removes the private trash folder; tells the user when that fails.
  void EmptyTLFTrash();
  // Retired: only checks that its folders are there.
  void zz_RecoverTrash(void* unusedOperation);
  // Makes `name` (the item's own name when empty) in `folder` a symbolic link to the
  // item's absolute path. True also when such a link to the same item is already there.
  bool MakeFileAlias(const platform::FolderItem& item, const platform::FolderItem& folder, const std::string& name);
  // The bytes of a package's icon file as its Info.plist names it; empty when none.
  std::string GetBundleICNS(const platform::FolderItem& bundle);
  // The item a saved alias record names; nil when it cannot be found.
  platform::FolderItem Get10Alias(const std::string& record);
  // ---- end copy and move engine ----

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

  // Whether the application is in front, as last recorded; read through isFront.
  bool pFront = false;

 private:
  void EndHideAfterLaunch();
  platform::Ref<platform::Timer> hideWait_;
};

// The one application object, as the framework's `App` accessor gives it. Raises
// NilObjectException before it is made. (Where the class itself is meant, write
// `class App`.)
class App* App();
