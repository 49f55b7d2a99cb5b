#pragma once
// The application object of the framework: one per process, owning the event loop and
// delivering the application's events (Open, Close, Activate, Deactivate, Apple events,
// unhandled exceptions). Quitting by command or by SIGTERM, SIGINT or SIGHUP runs the
// Close event exactly once. A second start of the program hands its request to the
// running one over a user-only local socket.
#include <memory>
#include <string>

#include "platform/Exceptions.h"
#include "platform/MenuHandlers.h"
#include "platform/Ref.h"

namespace platform {

class MenuBar;

class Application {
 public:
  // Makes the Qt application unless one exists already (tests make their own).
  Application(int& argc, char** argv);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application object, or nullptr before one is made and after it is gone.
  static Application* Instance();

  // Runs the event loop until the application quits; the Open event is delivered from
  // the loop's first turn. Returns the process's exit status.
  int Run();

  // Closes every window that is still open and lets the deletions that closing asks for
  // happen, so that nothing is left behind when the program ends (Run does this once its
  // loop has ended; tests call it at the end of their run).
  static void CloseAllWindows();

  // Asks the application to quit: the current operation returns at once, the Close event
  // runs once from the event loop, then the loop ends.
  void Quit(int exitStatus = 0);
  bool QuitRequested() const;

  // Hides every top-level window of ours but a question waiting for its answer,
  // remembering which; ShowAgain brings them back.
  void Hide();
  void ShowAgain();
  bool Hidden() const;

  // Hands an exception that escaped an event body to Event_UnhandledException; used by
  // Dispatch. When the handler returns false the failure is written to standard error.
  void DeliverUnhandledException(RuntimeException& error) noexcept;

  // Single instance. Listen makes this process the one a second start talks to; Forward
  // sends `request` ("reopen" or "launcher") to a running one and reports whether one
  // answered. Both use a socket that only this user can reach, in $XDG_RUNTIME_DIR or
  // else in a folder of the user's cache folder.
  bool ListenForOtherInstances();
  static bool ForwardToRunningInstance(const std::string& request);
  // Whether a private folder for that socket can be had (it is made when it can be);
  // without one nothing keeps a second start from running beside the first.
  static bool CanGuardInstance();

  // Called by the menu bar before a menu opens and whenever focus or selection changes.
  virtual void Event_EnableMenuItems() {}

  Ref<platform::MenuBar> MenuBar;
  // The application's menu handlers, asked after the front window's.
  MenuHandlers MenuHandler;

 protected:
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  virtual void Event_Activate() {}
  virtual void Event_Deactivate() {}
  // eventClass and eventID are four-character codes; "aevt"/"rapp" is a reopen request.
  virtual bool Event_HandleAppleEvent(const std::string& eventClass, const std::string& eventID) {
    (void)eventClass;
    (void)eventID;
    return false;
  }
  // A second start with --launcher: does what the launcher hot key does.
  virtual void Event_LauncherRequest() {}
  // Returns true when the exception was handled.
  virtual bool Event_UnhandledException(RuntimeException& error) {
    (void)error;
    return false;
  }

 private:
  struct Impl;
  friend struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
