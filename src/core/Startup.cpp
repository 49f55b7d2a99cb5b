#include "core/Startup.h"

#include "core/App.h"
#include "core/AppFileTypes.h"

namespace {
int* g_argc = nullptr;
char** g_argv = nullptr;
}  // namespace

void _InitFileTypes() { AppFileTypes::_Initialize(); }

void _NewAppInstance() { App::_Create(*g_argc, g_argv); }

void _Startup() {
  _InitFileTypes();
  _NewAppInstance();
}

int _Main(int argc, char** argv) {
  g_argc = &argc;
  g_argv = argv;
  _Startup();
  int status = ::App()->Run();
  App::_Destroy();
  AppFileTypes::_Release();
  return status;
}
