/*
 * Holds the one application object between _Create and _Destroy, and keeps its front and closing
 * flags from the framework's events. An exception that reaches the top goes either to the error
 * handler or, as text, to a report window.
 */
#include "core/App.h"

#include <memory>
#include <string>

#include "core/ErrorException.h"
#include "core/Globals_Errors.h"
#include "core/StackCleaner.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "settings_online/BugReportWin.h"

namespace {
std::unique_ptr<class App> g_app;
}

App::App(int& argc, char** argv) : platform::Application(argc, argv) {}
App::~App() = default;

// g_app is set only once the constructor has returned, and reset empties it before the destructor
// runs, so App() called from either one throws.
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
// Where an exception that nothing caught ends up: while quitting it only lets the
// quit go on; otherwise the user sees the bug-report window.
bool App::Event_UnhandledException(platform::RuntimeException& error) {
  if (isQuitting) {
    Quit();
    return false;
  }
  // The pointer form of the cast gives null for other exception types, which then fall through to
  // the report below.
  if (auto* err = dynamic_cast<ErrorException*>(&error)) {
    Globals::HandleError(*err);
    return true;
  }
  const std::string kind = StackCleaner::ErrorType(error);
  const std::string eol(platform::EndOfLine);
  std::string text = kind + eol + kind + eol;
  const auto lines = StackCleaner::CleanStack(error);
  for (int32_t i = 0; i < lines.Count(); ++i) text += (i ? eol : "") + lines(i);
  platform::Window::Launch<BugReportWin>()->init(text);
  return true;
}
