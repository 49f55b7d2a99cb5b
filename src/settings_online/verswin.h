#pragma once
// The version-check window: shows that a check for a newer version is under way.
// Not built yet: the request, its time-out and the answer.
#include "platform/Window.h"

class verswin : public platform::Window {
 public:
  verswin();

  // Starts the check and shows the window.
  void CheckVersion();
};

// The version-check window that is open, or a new one.
class verswin* verswin();
