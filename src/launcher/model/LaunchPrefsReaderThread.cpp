#include "launcher/model/LaunchPrefsReaderThread.h"

#include <exception>

#include "core/Guard.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/Splash.h"
#include "platform/Exceptions.h"

void LaunchPrefsReaderThread::Event_Run() {
  std::exception_ptr failure;
  try {
    Prefs::ReadLauncherPrefs();
  } catch (const platform::ThreadEndException&) {
    throw;  // stopped at quit: nothing is left to tidy up
  } catch (...) {
    failure = std::current_exception();
  }
  OnMain([&] {
    if (failure) {
      Reported("LaunchPrefsReaderThread.Run", [&] { std::rethrow_exception(failure); });
      // Whatever went wrong, the launcher must not wait for a merge that will not come:
      // it works on what the stores hold, and the file is left alone for this run.
      if (!Prefs::LaunchersReadDone) Prefs::EndLauncherReadUnmerged();
    }
    Cleanup();
  });
}

void LaunchPrefsReaderThread::Cleanup() {
  Guarded("LaunchPrefsReaderThread.Cleanup", [this] {
    if (class Launcher* launcher = Launcher::OpenLauncher(); launcher && launcher->Visible()) launcher->ShowApplications();
    if (auto* splash = dynamic_cast<class Splash*>(myWin.Get())) splash->Closable = true;
  });
}
