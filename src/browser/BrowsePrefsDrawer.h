#pragma once
// The browser's view options: a strip docked to the browser's bottom edge holding one
// pop-up that chooses what the browser lists (normal, invisible items, UNIX items, both).
#include "platform/Window.h"

namespace platform {
class PopupMenu;
}
class BrowserWin;

class BrowsePrefsDrawer : public platform::Window {
 public:
  explicit BrowsePrefsDrawer(class BrowserWin& browser);
  // Closed by whoever closes it, the browser lets go of it.
  ~BrowsePrefsDrawer() override;
  // While set, a change of the pop-up applies nothing.
  bool Ignore = false;
  platform::PopupMenu* ViewOptionsPop = nullptr;
  // Selects the row of the mode the settings hold, applying nothing.
  void ViewOptionsPop_Open();
  // Applies the chosen mode and lists the browser's folder again at once.
  void ViewOptionsPop_Change();

 protected:
  void Event_Open() override;

 private:
  class BrowserWin& browser_;
};

// The view mode the settings hold: 0 normal, 1 invisible, 2 UNIX, 3 both.
int32_t ViewModeFromSettings();
void SetViewModeSettings(int32_t mode);
