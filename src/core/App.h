#pragma once
// The application object: one for the whole run. Its events drive the program's
// lifecycle and its properties hold the state that every window shares.
#include <cstdint>
#include <list>
#include <string>

#include "platform/Application.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"

namespace platform {
class Thread;
class Picture;
class Window;
}  // namespace platform

class OSXFileInfo;
class HotKeyMBS;
class DailyVersionCheckTimer;
class NetworkAvailabilityTimer;
class NMClass;
class FileCopyTimer;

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
  // While set, an activation restores no windows.
  bool Ignore = false;
  // A file operation is under way.
  bool working = false;
  // Set as the first step of closing; never cleared.
  bool AppClosing = false;
  std::string LauncherHiliteProgram;
  platform::Ref<HotKeyMBS> HotKey;
  platform::Ref<platform::Picture> appIcon;
  platform::Ref<platform::Picture> FolderIcon;
  platform::Ref<platform::Picture> docIcon;
  // Hide the application at the next deactivation.
  bool HideFlag = false;
  // The browser, launcher and finder windows open at the last deactivation, front first.
  std::list<platform::WeakRef<platform::Window>> WindowStack;
  // An open panel is up.
  bool FileOpenDialog = false;
  int32_t BrowserRef = 0;
  platform::Ref<DailyVersionCheckTimer> DailyVersionTimer;
  platform::Ref<NetworkAvailabilityTimer> NetChecker;
  bool HasNetworkConnection = false;
  platform::Ref<NMClass> UpdateNotifier;
  bool StopCopying = false;
  platform::Ref<FileCopyTimer> CopyMover;

  // Whether the application is in front, as last recorded.
  bool isFront() const { return pFront; }

  // ---- lifecycle: start-up, activation, restore, hiding, closing, splash ----
  // ---- end lifecycle ----

  // ---- application menu commands ----
  void Event_EnableMenuItems() override {}
  // ---- end application menu commands ----

  // ---- hot key, launch watcher, version checks ----
  // ---- end hot key, launch watcher, version checks ----

  // ---- icons ----
  // ---- end icons ----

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
};

// The one application object, as the framework's `App` accessor gives it. Raises
// NilObjectException before it is made. (Where the class itself is meant, write
// `class App`.)
class App* App();
