#pragma once
// The preferences window: General, Launcher and Browser pages.
// Not built yet: the settings on each page; this is the window's frame.
#include <cstdint>

#include "platform/TabPanel.h"
#include "platform/Window.h"

class prefsWin : public platform::Window {
 public:
  prefsWin();

  // Turns to page `page` (0 General, 1 Launcher, 2 Browser); does not bring the window
  // forward.
  void init(int32_t page);

  platform::TabPanel* tp;
};

// The preferences window that is open, or a new one, which shows itself.
class prefsWin* prefsWin();
