#include "launcher/window/Launcher.h"

#include "core/App.h"
#include "core/BMenu.h"
#include "core/CAEvents.h"
#include "core/Globals_Processes.h"
#include "core/Globals_State.h"
#include "core/SingleWindow.h"
#include "platform/ProcessList.h"

Launcher::Launcher() : platform::Window(Frame::Document) {
  SetTitle("Launcher");
  SetBounds(120, 120, 520, 380);
  // The program's menu bar sits on each main window.
  BMenu()->InstallOn(*this);
}

class Launcher* Launcher::OpenLauncher() { return OpenWindowOf<class Launcher>(); }

void Launcher::ShowApplications() {
  if (App()->Ignore) return;
}

void Launcher::HiliteProgramsList() {
  if (App()->Ignore) return;
  if (auto* list = ControlNamed("programsList")) list->SetFocus();
}

void Launcher::UpdateProcessLists() {
  if (App()->FileOpenDialog || App()->Ignore) return;
  RunningApps.clear();
  for (const auto& process : platform::ProcessList::Snapshot())
    if (Globals::IsDesirableProcess(process)) RunningApps.push_back(process.Executable);
}

void Launcher::Event_Open() {
  App()->Ignore = true;
  Globals::LauncherOpen = true;
  App()->Ignore = false;
  // Running applications are watched only while a launcher window is open.
  if (Globals::CarbonAppEvents) Globals::CarbonAppEvents->SetLauncherOpen(true);
}

bool Launcher::Event_Close() {
  Globals::LauncherOpen = false;
  if (Globals::CarbonAppEvents) Globals::CarbonAppEvents->SetLauncherOpen(false);
  return false;
}

class Launcher* Launcher() { return OpenOrMakeWindow<class Launcher>(); }
