#include "app/App.h"

#include <chrono>
#include <memory>
#include <string>

#include "browser/BrowserWin.h"
#include "core/BMenu.h"
#include "core/ErrorException.h"
#include "core/Globals_CopyNames.h"
#include "core/Globals_Errors.h"
#include "core/Globals_Icons.h"
#include "core/Globals_State.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/KeptAside.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/SingleWindow.h"
#include "core/StackCleaner.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_SysVers.h"
#include "filesys/FileCommands.h"
#include "filesys/OSXFileInfo.h"
#include "filesys/ShellTest.h"
#include "finder/FindFilesWin.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/CAEvents.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/Splash.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Picture.h"
#include "platform/SpecialFolder.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "settings_online/BugReportWin.h"
#include "settings_online/DailyVersionCheckTimer.h"
#include "settings_online/VersionCheck.h"
#include "widgets/FileFolderDialog.h"

namespace {
std::unique_ptr<class App> g_app;
}

App::App(int& argc, char** argv) : AppServices(argc, argv) {}
App::~App() = default;

void App::_Create(int& argc, char** argv) {
  g_app = std::make_unique<class App>(argc, argv);
  Globals::SetBugReportWindow(&BugReportWin::Open);
}
void App::_Destroy() {
  // Windows close while the application they report to still exists: their Close
  // handlers store their places and the launcher list. No events are handled here, so
  // nothing still queued for the application (its own start) runs on the way out.
  if (g_app) {
    g_app->AppClosing = true;
    for (int32_t left = platform::Window::WindowCount(); left > 0; --left) {
      platform::Window* w = platform::Window::WindowAt(platform::Window::WindowCount() - 1);
      if (!w || !w->Close()) break;
    }
  }
  // What holds Qt objects goes while the Qt application, which App owns, still exists.
  Globals::FileDialog = nullptr;
  Globals::CarbonAppEvents = nullptr;
  if (g_app) g_app->MenuBar = nullptr;
  _ReleaseBMenu();
  FileCommands::_Release();
  VersionCheck::_Release();
  // From here on App() raises, as it does before the object is made.
  if (g_app) AppServices::_Forget(g_app.get());
  g_app.reset();
}

class App* TheApp() {
  if (!g_app) throw platform::NilObjectException("the application object does not exist");
  return g_app.get();
}

namespace {

// Holds a flag set for as long as an operation runs, and clears it however the operation
// ends, exceptions included.
class FlagHold {
 public:
  explicit FlagHold(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagHold() { flag_ = false; }
  FlagHold(const FlagHold&) = delete;
  FlagHold& operator=(const FlagHold&) = delete;

 private:
  bool& flag_;
};

bool IsRemembered(platform::Window* w) {
  return dynamic_cast<class Launcher*>(w) || dynamic_cast<class BrowserWin*>(w) ||
         dynamic_cast<class FindFilesWin*>(w);
}

// The folder the program writes its own files to (the error log among them) can take a
// write; the program itself may well sit on a read-only medium.
bool WritableDataFolder() {
  platform::FolderItem folder = platform::SpecialFolder::ApplicationData();
  return folder && folder.Directory() && folder.IsWriteable() && Globals::DiskLockTest(folder);
}

// Set while the Open event runs. An alert shown during start-up runs a modal loop in
// which the desktop's first activation can arrive; until the start-up is done no
// activation brings windows back (the launcher would open over the alert).
bool g_opening = false;

// A run that ended in the middle of writing one of its files (a crash, a kill) left the
// write's temporary file beside it; this run, the only one, is the only writer now.
void RemoveUnfinishedWrites() {
  const platform::FolderItem folder = platform::SpecialFolder::Preferences();
  if (folder.IsNil() || !folder.Directory()) return;
  for (const platform::FolderItem& file :
       {Prefs::GetPrefsFile(), Prefs::GetSearchPrefFile(), Prefs::GetLauncherPrefsFile()})
    if (!file.IsNil()) platform::AtomicFileWriter::RemoveLeftovers(file);
}

}  // namespace

void App::Event_Open() {
  ReportedExcept<platform::EndException>(
      "App.Open",
      [this] {
        FlagHold opening(g_opening);
        Prefs::MakeLauncherStores();
        fInfo = platform::New<OSXFileInfo>(true);
        if (!Startup()) {
          isQuitting = true;
          Quit();
          return;
        }
        RemoveUnfinishedWrites();
        if (!Prefs::ReadPrefs())
          TLFAlertAskConfirmMethods::myAlert(
              Prefs::UnreadableFileMessage("your Preferences file", Prefs::KeptPrefsCopy()), false);
        Prefs::ReadSearchPrefs();
        if (!Prefs::KeptSearchPrefsCopy().empty())
          TLFAlertAskConfirmMethods::myAlert(
              Prefs::UnreadableFileMessage("your recent search folders", Prefs::KeptSearchPrefsCopy()), false);
        InitMyHotKey(0);
        class Splash* splash = ::Splash();
        splash->SetVisible(false);
        splash->Init();
        Globals::IgnoreUpdate = true;
        gTLFTrashFolder = Globals::GetTLFTrashFolder();
        docIcon = Globals::GetIconByCreatorType("macs", "CLIP");
        appIcon = Globals::GetIconByCreatorType("macs", "APPL");
        FolderIcon = Globals::GetIconByCreatorType("macs", "fldr");
        InitAppLaunchWatcher();
        VersionCheck()->DailyVersionTimer = platform::New<DailyVersionCheckTimer>();
        if (Prefs::ShortPrefs.Count() > PrefIndex::kUpdateFrequencyShort &&
            Prefs::ShortPrefs(PrefIndex::kUpdateFrequencyShort) == PrefIndex::kUpdateAtLaunch)
          VersionCheck()->DoAutoVersionCheck();
        pFront = true;
      },
      [](platform::EndException&) {});
}

bool App::Startup() {
  return Guarded("App.Startup", [this] {
    Utilities::GetSystemVersion();
    if (!platform::SystemInfo::MeetsMinimum()) {
      TLFAlertAskConfirmMethods::myAlert("Tallowfen requires Linux 4.11 or higher. Quitting now.", true);
      return false;
    }
    if (!WritableDataFolder()) {
      TLFAlertAskConfirmMethods::myAlert("You need to run Tallowfen from an unlocked disk. Please copy it to your hard drive before launching.",
              true);
      return false;
    }
    if (!ShellTest::ShellTest(*fInfo)) {
      TLFAlertAskConfirmMethods::myAlert("Tallowfen relies on UNIX resources which are not available on your system. Quitting now.", true);
      return false;
    }
    Globals::HasAqua = true;
    if (!RegisterHelp()) TLFAlertAskConfirmMethods::myAlert("There is a problem registering the Tallowfen help.", true);
    Globals::LoadUnixFolderArray();
    return true;
  });
}

void App::Event_Activate() {
  Guarded("App.Activate", [this] {
    if (g_opening) return;
    if (Ignore || Globals::IgnoreUpdate) {
      Globals::IgnoreUpdate = false;
      return;
    }
    ShowWindows();
    pFront = true;
  });
}

void App::Event_Deactivate() {
  Reported("App.Deactivate", [this] {
    WindowStack.clear();
    for (int32_t i = 0; i < platform::Window::WindowCount(); ++i) {
      platform::Window* w = platform::Window::WindowAt(i);
      if (IsRemembered(w)) WindowStack.emplace_back(w);
    }
    if (HideFlag) HideMe();
    EndHideAfterLaunch();
    pFront = false;
  });
}

void App::HideAfterLaunch() {
  HideFlag = true;
  if (!hideWait_) {
    hideWait_ = platform::New<platform::Timer>();
    hideWait_->Action = [this] {
      Reported("App.HideAfterLaunch", [this] {
        if (HideFlag) HideMe();
        EndHideAfterLaunch();
      });
    };
  }
  hideWait_->Period = kHideAfterLaunchMs;
  hideWait_->Mode = platform::Timer::ModeSingle;
}

void App::EndHideAfterLaunch() {
  HideFlag = false;
  if (hideWait_) hideWait_->Mode = platform::Timer::ModeOff;
}

bool App::Event_HandleAppleEvent(const std::string& eventClass, const std::string& eventID) {
  Guarded("App.HandleAppleEvent", [&] {
    if (platform::TextEquals(eventClass, "aevt") && platform::TextEquals(eventID, "rapp")) {
      EndHideAfterLaunch();
      ShowWindows();
    }
  });
  return false;
}

void App::Event_LauncherRequest() { HandleLauncherKeys(); }

void App::ShowWindows() {
  Guarded("App.ShowWindows", [this] {
    if (Prefs::ShortPrefs.Count() <= PrefIndex::kDefaultWindowsShort) return;
    // Coming back from hiding brings back what the hiding took away, as unhiding does.
    if (Hidden()) ShowAgain();
    if (WindowStack.empty()) {
      {
        AppIgnoreHold hold;
        switch (Prefs::ShortPrefs(PrefIndex::kDefaultWindowsShort)) {
          case PrefIndex::kDefaultWindowsBrowser: ::BrowserWin()->Show(); break;
          case PrefIndex::kDefaultWindowsLauncher: ::Launcher()->Show(); break;
          case PrefIndex::kDefaultWindowsBoth:
            ::BrowserWin()->Show();
            ::Launcher()->Show();
            break;
          default: break;
        }
      }
      // A launcher opened under the hold has its lists still to fill.
      if (class Launcher* launcher = Launcher::OpenLauncher()) launcher->FillIfWaiting();
    } else {
      // Back to front, so that the window in front at deactivation is in front again. A
      // window closed in the meantime is skipped.
      for (auto it = WindowStack.rbegin(); it != WindowStack.rend(); ++it)
        if (platform::Window* w = it->Get()) {
          w->Show();
          w->BringToFront();
        }
    }
    WindowStack.clear();
  });
}

void App::FileOperationRuns() {
  if (Globals::HasBrowserWin()) ::BrowserWin()->BrowserIgnore = true;
}

void App::FileOperationEnded() {
  if (auto* browser = FindWindow<class BrowserWin>(false)) {
    browser->BrowserIgnore = false;
    browser->ShowDelayedFolder(browser->CurrDirectory);
  }
}

void App::HideMe() {
  Guarded("App.HideMe", [this] { Hide(); });
}

void App::HideAfterSplash() {
  Guarded("App.HideAfterSplash", [this] {
    // The window called up is what the user asked for; hidden with the splash, it would
    // come up and vanish again.
    for (int32_t i = 0; i < platform::Window::WindowCount(); ++i) {
      platform::Window* w = platform::Window::WindowAt(i);
      if (IsRemembered(w) && w->Visible()) return;
    }
    HideMe();
  });
}

void App::SplashClosed() {
  Guarded("App.SplashClosed", [this] {
    if (!LauncherAtStart) return;
    LauncherAtStart = false;
    HandleLauncherKeys();
  });
}

void App::Event_Close() {
  AppClosing = true;
  // The launcher reader may still be running: stop it and wait, so that the launcher
  // file is written from complete data or not at all.
  Reported("App.Close", [] { platform::Thread::StopAll(std::chrono::milliseconds(3000)); });
  if (isQuitting) return;
  // Each file on its own: one that cannot be written does not cost the others.
  Reported("App.Close", [] { Prefs::WriteLauncherPrefs(); });
  Reported("App.Close", [] { Prefs::WritePrefs(); });
  Reported("App.Close", [] { Prefs::WriteSearchPrefs(); });
}
// Where an exception that nothing caught ends up: while quitting it only lets the
// quit go on; otherwise the user sees the bug-report window.
bool App::Event_UnhandledException(platform::RuntimeException& error) {
  if (isQuitting) {
    Quit();
    return false;
  }
  if (auto* err = dynamic_cast<ErrorException*>(&error)) {
    Globals::HandleError(*err);
    return true;
  }
  const std::string kind = StackCleaner::ErrorType(error);
  const std::string eol(platform::EndOfLine);
  std::string text = kind + eol + kind + eol;
  const auto lines = StackCleaner::CleanStack(error);
  for (int32_t i = 0; i < lines.Count(); ++i) text += (i ? eol : "") + lines(i);
  BugReportWin::Open(text);
  return true;
}
