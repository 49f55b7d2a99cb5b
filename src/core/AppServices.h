#pragma once
// The application object as the rest of the program sees it: the platform's application,
// the state every window shares (core/AppState.h), the icon helpers, and the few things
// that only the application object can do, which it implements on the top floor
// (app/App.h). A window reaches all of it through App() and needs no header above the
// ground.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/AppState.h"
#include "platform/Application.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"

namespace platform {
class ListBox;
class Picture;
}  // namespace platform

class AppServices : public platform::Application, public AppState {
 public:
  // The one application object registers itself here while it lives.
  AppServices(int& argc, char** argv);
  ~AppServices() override;

  // Whether the application is in front, as last recorded.
  bool isFront() const { return pFront; }

  // Something was launched: the application hides at the next deactivation, or after a
  // short wait when none comes (a program that opens no window, or a slow one). Either way
  // the wish ends with that launch, so a later switch to another program hides nothing.
  virtual void HideAfterLaunch() = 0;
  // The splash's end: hides as HideMe does, unless a launcher, browser or Find Files window
  // was called up while the splash was on screen (by a second start, the hot key).
  virtual void HideAfterSplash() = 0;
  // The splash window has closed and the application has hidden: shows the launcher
  // when the start asked for it (once).
  virtual void SplashClosed() = 0;
  // Registers the hot key from the settings (key code in short setting 10, none when
  // negative), retrying at once up to five times in all; callers pass 0. Also makes sure
  // the volume listener runs.
  virtual void InitMyHotKey(int32_t attempt) = 0;
  // What the preferences say under the hot key when the key they hold is not the one in
  // force: the key the desktop binds instead, or that none works. Empty when the key
  // works, is still being asked for, or is none.
  virtual std::string HotKeyNote() = 0;
  // A file operation reports how far it is: an open browser leaves its listing alone
  // until the operation has ended. Never makes a browser.
  virtual void FileOperationRuns() = 0;
  // The file operation has ended: an open browser may show its folder again.
  virtual void FileOperationEnded() = 0;
  // Opens the preferences window at `page` (0 General, 1 Launcher, 2 Browser), as the
  // Preferences command of the window in front asks.
  virtual void ShowPreferences(int32_t page) = 0;
  // Opens the file-list export window for `folder`.
  virtual void ExportFileList(const platform::FolderItem& folder) = 0;

  // The application object is going: App() raises from now on.
  static void _Forget(AppServices* app);

  // The splash picture, drawn anew at every call.
  platform::Ref<platform::Picture> GetSplashArt();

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

 protected:
  // Whether the application is in front, as last recorded; read through isFront.
  bool pFront = false;
};

// The one application object, as the framework's `App` accessor gives it. Raises
// NilObjectException before it is made.
AppServices* App();
