#include "core/Startup.h"

#include <cstring>
#include <string>

#include "core/App.h"
#include "core/AppFileTypes.h"
#include "core/BMenu.h"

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
  ::App()->_ApplicationAddMenuHandlers();
}

int _Main(int argc, char** argv) {
  g_argc = &argc;
  g_argv = argv;
  _Startup();
  int status = 0;
  // One Tallowfen per user: a second start hands its request to the first and ends.
  // When two start at once and the other won the socket, ask it once more.
  const std::string request = RequestForRunningInstance(argc, argv);
  bool forwarded = platform::Application::ForwardToRunningInstance(request);
  if (!forwarded && !::App()->ListenForOtherInstances())
    forwarded = platform::Application::ForwardToRunningInstance(request);
  if (!forwarded) {
    // Nobody ran to take the request: this start does what was asked itself.
    ::App()->LauncherAtStart = request == "launcher";
    status = ::App()->Run();
  }
  App::_Destroy();
  AppFileTypes::_Release();
  return status;
}
