#pragma once
// The launcher window: applications and sets on the left, their documents on the right.
// Not built yet: the lists and their commands; this is the window's frame.
#include <string>
#include <vector>

#include "platform/Window.h"

class Launcher : public platform::Window {
 public:
  Launcher();

  // The open launcher window, or nullptr.
  static Launcher* OpenLauncher();

  // Refills the applications-and-sets list from the launcher's stores.
  void ShowApplications();

  // Gives the keyboard focus to the programs list ("programsList"), unless App.Ignore
  // is set.
  virtual void HiliteProgramsList();
  // Rebuilds the list of running ordinary applications; nothing while an open panel is
  // up or App.Ignore is set.
  virtual void UpdateProcessLists();
  // The executables of the running ordinary applications, as last rebuilt.
  std::vector<std::string> RunningApps;

 protected:
  void Event_Open() override;
  bool Event_Close() override;
};

// The single launcher window: the open one, or a new one.
class Launcher* Launcher();
