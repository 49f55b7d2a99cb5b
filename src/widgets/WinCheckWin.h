#pragma once
// The base of the program's main windows: right after a window opens, and after every
// move, it is put back onto the screens when it has ended up where the user could not
// reach it. Subclasses hook in through Open (before the check) and Moved (after it), and
// hear of a minimize through MinimizeEvent; Minimized() tells whether the window is
// minimized now.
#include <cstdint>
#include <functional>

#include "platform/Window.h"
#include "widgets/ScreenRect.h"

class WinCheckWin : public platform::Window {
 public:
  using platform::Window::Window;

  // The index of the screen that holds `w` (this window when null).
  int32_t GetMyScreen(platform::Window* w = nullptr);

  // The screens as the check sees them: built at the first check and again after any
  // screen has been added, removed or changed in size.
  static const ScreenRect& rect();

 protected:
  // Events raised for subclasses.
  virtual void Open() {}
  virtual void Moved() {}
  // (Window::Minimize is the command to minimize; this is the event.)
  virtual void MinimizeEvent() {}

  void Event_Open() override;
  void Event_Moved() override;
  void Event_Minimize() override;
  void Event_Restore() override;

  // Puts this window back onto the screens; does nothing where the display system
  // places windows itself.
  void WinCheck();
  // The height of w's frame above its content area.
  int32_t GetWindowMarginTop(platform::Window* w);
  void zz_WinCheck1() {}

 private:
  bool checking_ = false;
};
