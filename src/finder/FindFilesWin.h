#pragma once
// The Find Files window.
// Not built yet: its criteria and the search; this is the window's frame.
#include "platform/Window.h"

class FindFilesWin : public platform::Window {
 public:
  FindFilesWin();
};

// The single finder window: the open one, or a new one.
class FindFilesWin* FindFilesWin();
