#include "core/App.h"

#include <memory>

namespace {
std::unique_ptr<class App> g_app;
}

App::App(int& argc, char** argv) : platform::Application(argc, argv) {}
App::~App() = default;

void App::_Create(int& argc, char** argv) { g_app = std::make_unique<class App>(argc, argv); }
void App::_Destroy() { g_app.reset(); }

class App* App() {
  if (!g_app) throw platform::NilObjectException("the application object does not exist");
  return g_app.get();
}

void App::Event_Open() { pFront = true; }
void App::Event_Close() { AppClosing = true; }
void App::Event_Activate() {}
void App::Event_Deactivate() { pFront = false; }
bool App::Event_HandleAppleEvent(const std::string&, const std::string&) { return false; }
void App::Event_LauncherRequest() {}
bool App::Event_UnhandledException(platform::RuntimeException&) { return false; }
