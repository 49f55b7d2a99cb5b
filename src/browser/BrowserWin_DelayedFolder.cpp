// The browser's deferred display.
#include "browser/BrowserWin.h"
#include "browser/LoadDirectoryTimer.h"
#include "core/Guard.h"
#include "filesys/Globals_Windows.h"

// Puts off showing a folder with a single-shot timer held in ShowDirTimer, so a newer request
// replaces one still waiting.
LoadDirectoryTimer::LoadDirectoryTimer(const platform::FolderItem& folder) { init(folder); }

void LoadDirectoryTimer::init(const platform::FolderItem& folder) {
  item = folder;
  Period = 200;
  Mode = ModeSingle;
}

void LoadDirectoryTimer::Event_Action() {
  Reported("LoadDirectoryTimer.Action", [&] {
    if (item.IsNil() || !item.Exists()) return;
    // ShowDirectory sets ShowDirTimer to null, which may release this timer while its action runs,
    // so the folder is kept in a local.
    const platform::FolderItem folder = item;
    item = {};
    if (Globals::HasBrowserWin()) BrowserWin()->ShowDirectory(folder);
  });
}

void BrowserWin::ShowDelayedFolder(const platform::FolderItem& folder) {
  Guarded("BrowserWin.ShowDelayedFolder", [&] {
    ShowDirTimer = platform::New<LoadDirectoryTimer>(folder);  // drops the request made before
  });
}

void BrowserWin::Update() {
  Guarded("BrowserWin.Update", [&] { ShowDirTimer = platform::New<LoadDirectoryTimer>(CurrDirectory); });
}

// False again once ShowDirectory has cleared the timer, even while the listing it started is still
// running.
bool BrowserWin::ReloadPending() const {
  // A single timer is off once it has fired.
  return !ShowDirTimer.IsNil() && ShowDirTimer->Mode == platform::Timer::ModeSingle;
}
