#include "app/Startup.h"

#include <cstring>
#include <string>

#include "app/App.h"
#include "core/AppFileTypes.h"
#include "core/BMenu.h"
#include "core/TLFAlertAskConfirmMethods.h"

namespace {
int* g_argc = nullptr;
char** g_argv = nullptr;

// What a second start asks of the running program: the launcher with --launcher,
// otherwise to show its windows again.
std::string RequestForRunningInstance(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--launcher") == 0) return "launcher";
  return "reopen";
}
}  // namespace

void _InitFileTypes() { AppFileTypes::_Initialize(); }

void _NewAppInstance() {
  App::_Create(*g_argc, g_argv);
  ::App()->MenuBar = BMenu();
}

void _Startup() {
  _InitFileTypes();
  _NewAppInstance();
  ::TheApp()->_ApplicationAddMenuHandlers();
}

bool _BecomeTheInstance(const std::string& request, int* status) {
  *status = 0;
  // One Tallowfen per user: a second start hands its request to the first and ends.
  // When two start at once and the other won the socket, ask it once more.
  if (platform::Application::ForwardToRunningInstance(request)) return false;
  if (::App()->ListenForOtherInstances()) return true;
  if (platform::Application::ForwardToRunningInstance(request)) return false;
  // Neither the one that runs nor this one: two on the same files would overwrite each
  // other's settings and launchers, so this start says why and ends.
  *status = 1;
  TLFAlertAskConfirmMethods::myAlert(
      platform::Application::CanGuardInstance()
          ? "Another Tallowfen is running but does not answer. Quit it, then start Tallowfen again."
          : "Tallowfen cannot make sure that it runs only once: it found no private folder for its "
            "connection (XDG_RUNTIME_DIR is not set or not yours alone, and neither is your cache folder). "
            "Tallowfen does not start a second time on the same files.",
      true);
  return false;
}

int _Main(int argc, char** argv) {
  g_argc = &argc;
  g_argv = argv;
  _Startup();
  int status = 0;
  const std::string request = RequestForRunningInstance(argc, argv);
  if (_BecomeTheInstance(request, &status)) {
    // Nobody ran to take the request: this start does what was asked itself.
    ::TheApp()->LauncherAtStart = request == "launcher";
    status = ::App()->Run();
  }
  App::_Destroy();
  AppFileTypes::_Release();
  return status;
}
