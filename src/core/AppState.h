#pragma once
// The state that every window reads and sets, kept in one record that the application
// object owns for the whole run. Windows reach it as App()->Ignore, App()->working...
// through core/AppServices.h, and never need the application object's own header.
#include <cstdint>
#include <list>
#include <string>

#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "platform/WindowWeakRef.h"

namespace platform {
class Picture;
class Thread;
class Window;
}  // namespace platform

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

struct AppState {
  // The application is ending without saving.
  bool isQuitting = false;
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
};
