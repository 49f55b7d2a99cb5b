#pragma once
// The version-check window: shows that a check for a newer version is under way. (The
// request, its time-out and the answer come with the version check itself.)
#include "platform/Window.h"

class verswin : public platform::Window {
 public:
  verswin();

  // Starts the check and shows the window.
  void CheckVersion();
};

// The version-check window that is open, or a new one.
class verswin* verswin();
