#pragma once
// App.Ignore as a counted hold: while any hold lives the flag is set, and the last hold
// to end clears it, also when the code that took it left by an exception. So a question,
// a removal or the window's opening can never leave the launcher deaf to keys.
#include "core/App.h"

class AppIgnoreHold {
 public:
  AppIgnoreHold() {
    ++Count();
    if (App()) App()->Ignore = true;
  }
  ~AppIgnoreHold() {
    if (--Count() == 0 && App()) App()->Ignore = false;
  }
  AppIgnoreHold(const AppIgnoreHold&) = delete;
  AppIgnoreHold& operator=(const AppIgnoreHold&) = delete;

  // Holds alive now.
  static int Held() { return Count(); }

 private:
  static int& Count() {
    static int count = 0;
    return count;
  }
};

// The wait cursor while it lives.
class WaitCursorHold {
 public:
  WaitCursorHold();
  ~WaitCursorHold();
  WaitCursorHold(const WaitCursorHold&) = delete;
  WaitCursorHold& operator=(const WaitCursorHold&) = delete;
};
