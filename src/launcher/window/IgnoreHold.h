#pragma once
// The launcher's holds: App.Ignore's counted hold (AppIgnoreHold, in core/AppState.h), so
// that a question, a removal or the window's opening can never leave the launcher deaf to
// keys, and the wait cursor.
#include "core/AppServices.h"

// The wait cursor while it lives.
class WaitCursorHold {
 public:
  WaitCursorHold();
  ~WaitCursorHold();
  WaitCursorHold(const WaitCursorHold&) = delete;
  WaitCursorHold& operator=(const WaitCursorHold&) = delete;
};
