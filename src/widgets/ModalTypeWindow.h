#pragma once
// The base of the program's modal-type windows (dialogs, the progress window, the
// finder): kept on the screens like every main window, and deaf to being minimized.
#include "widgets/WinCheckWin.h"

class ModalTypeWindow : public WinCheckWin {
 public:
  using WinCheckWin::WinCheckWin;

 protected:
  // Swallowed: none of these windows does anything when minimized.
  void MinimizeEvent() final {}
};
