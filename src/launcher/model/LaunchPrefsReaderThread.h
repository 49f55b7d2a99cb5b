#pragma once
// Reads the launcher list file behind the splash window. However the read ends (done,
// failed, or with an error that has been reported), the splash is made closable and an
// open launcher window is refreshed, so the launcher never stays unable to launch.
#include "platform/Thread.h"
#include "platform/WindowWeakRef.h"

class LaunchPrefsReaderThread : public platform::Thread {
 public:
  explicit LaunchPrefsReaderThread(platform::Window* window) : myWin(window) {}

  // On the GUI thread: refreshes an open launcher and lets the splash close.
  void Cleanup();

 protected:
  void Event_Run() override;

 private:
  // Held weakly: the splash may have closed before the read ends.
  platform::WindowWeakRef<platform::Window> myWin;
};
