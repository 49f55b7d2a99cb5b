#pragma once
// Asking the window manager to bring another program's windows to the front or to
// minimize them, the way the desktop's task bar does it (EWMH _NET_ACTIVE_WINDOW and the
// ICCCM iconify request). X11 only: elsewhere, or without a window manager that lists
// its clients, nothing happens and the calls answer false.
#include <cstdint>

namespace platform {

class WindowManager {
 public:
  // Asks for the top-level windows of process `pid` to be activated (the last listed
  // one ends up in front). True when at least one request was sent.
  static bool ActivateWindowsOf(int32_t pid);
  // Asks for the windows of process `pid` to be minimized. True when one was sent.
  static bool MinimizeWindowsOf(int32_t pid);
};

}  // namespace platform
