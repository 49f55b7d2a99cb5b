#pragma once
// The built program on a desktop of its own, driven as a user drives it.
//
// A Session is a private X server (Xvfb on a display it picks itself), a window manager
// (openbox) and a session bus on it, and a private home with its XDG folders and runtime
// folder. It starts the program there, sends it real X input through xdotool (pointer
// moves, clicks, drags, keys, typing) and reads back only what the desktop sees: the
// windows on screen, their titles, places and which one is active, and the files the
// program writes. Everything a Session starts runs in a process group of its own and is
// ended, group and all, when the Session ends, also after a failed check.
//
// Plain C++ and POSIX, no test framework: the benchmarks link it too (bench/CMakeLists.txt),
// for instance
//   journey::Session s({.root = dir, .program = TALLOWFEN_BINARY});
//   s.Start(); s.StartProgram({"--launcher"}); s.WaitForActive("^Tallowfen Launcher$");
//   s.Key("ctrl+b"); s.WaitForActive("^Browser");
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace journey {

using WindowId = unsigned long;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// How a process ended: its exit status, or the signal that ended it.
struct Ending {
  bool exited = false;
  int status = 0;  // the exit status when `exited`, else the signal
  std::string Describe() const;
};

class Session {
 public:
  struct Options {
    // The folder that holds everything of the session (made when missing).
    std::string root;
    // The program to start.
    std::string program;
    // Every wait's limit is multiplied by this.
    double timeFactor = 1;
    int screenWidth = 1280, screenHeight = 900;
    // XDG_DATA_DIRS and XDG_CONFIG_DIRS for the program; the caller's own when empty.
    std::string dataDirs, configDirs;
    // Added to the program's environment ("NAME=value"), or left out of it ("NAME").
    std::vector<std::string> extraEnv;
    // The program runs without root's power to read any file and enter any folder, as an
    // ordinary user's does, so that a folder's modes count also when the tests run as root.
    bool ordinaryFileRights = false;
  };

  explicit Session(Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The X server, the bus and the window manager; false (see Error) when one fails.
  bool Start();
  const std::string& Error() const { return error_; }
  // ":N"
  const std::string& Display() const { return display_; }

  // The private folders.
  std::string Home() const { return root_ + "/home"; }
  std::string ConfigHome() const { return Home() + "/.config"; }
  std::string DataHome() const { return Home() + "/.local/share"; }
  std::string StateHome() const { return Home() + "/.local/state"; }
  std::string RuntimeDir() const { return root_ + "/run"; }
  std::string Root() const { return root_; }

  // ---- The program ----
  // Starts the program with `args`; it runs until it ends or Terminate is called.
  bool StartProgram(const std::vector<std::string>& args = {});
  bool ProgramRunning();
  // The process of the program's current run (-1 before the first), for a signal the
  // desktop sends it.
  pid_t ProgramPid() const { return program_; }
  // How the program ended, once it has.
  std::optional<Ending> ProgramEnding();
  // Sends SIGTERM and waits for the program to end; how it ended (nothing when it went on).
  std::optional<Ending> Terminate(int ms = 15000);
  // Runs the program once more with `args` (a second start) and waits for that run to end.
  std::optional<Ending> RunProgramAgain(const std::vector<std::string>& args, int ms = 15000);
  // What the program wrote to its standard output and error, across its runs.
  std::string ProgramLog() const;
  // Sends `signal` to the program (SIGSTOP, SIGCONT, SIGTERM), leaving it to react;
  // whether it was sent.
  bool SignalProgram(int signal);
  // Starts the program once more with `args` beside the running one and leaves it to run
  // (a second start that shows a message); its process id, or -1. It ends with the Session.
  pid_t StartProgramBeside(const std::vector<std::string>& args);
  // How that start ended, once it has.
  std::optional<Ending> EndingOf(pid_t pid);
  // Sends `signal` to that start.
  bool SignalBeside(pid_t pid, int signal);
  // Waits for the program to end by itself, as it should now (the display it ran on went
  // away, say); how it ended, nothing when it went on.
  std::optional<Ending> WaitForProgramEnd(int ms = 20000);

  // Ends the X server (SIGTERM, on which it drops its clients at once and takes its lock
  // file out of /tmp), as a display goes away at a logout; whether it ended. The window
  // manager and the program are left to find out.
  bool EndDisplay();

  // ---- Other programs on the display ----
  // Starts argv with the session's environment, to run beside the program (another
  // program's window, a drag source) until the Session ends; whether it started.
  bool StartOther(const std::vector<std::string>& argv);
  // Where a program started by StartOther writes its output (named by the program's file
  // name, also when it is started through env).
  std::string LogPath(const std::string& program) const;
  // Runs argv to its end with the session's environment; its exit status (-1 when it could
  // not run or did not end in time), its output in `out`.
  int Run(const std::vector<std::string>& argv, std::string* out = nullptr, int ms = 10000);

  // ---- Windows ----
  std::vector<WindowId> VisibleWindows();
  std::string WindowName(WindowId id);
  std::optional<Rect> Geometry(WindowId id);
  // Zero when none.
  WindowId ActiveWindow();
  // The first visible window whose title matches, waiting for it; zero when none came.
  WindowId WaitForWindow(const std::string& titleRegex, int ms = 20000);
  // Waits until the active window's title matches; its id, zero when it did not happen.
  WindowId WaitForActive(const std::string& titleRegex, int ms = 20000);
  // Waits until some window of the program is on screen, however briefly (a splash): the
  // X server is asked to report it, rather than looked at now and then; its id, or zero.
  WindowId WaitForAnyWindow(int ms = 20000);
  // Waits until no visible window's title matches.
  bool WaitForNoWindow(const std::string& titleRegex, int ms = 20000);
  // The titles of the windows on screen, for a failure's message.
  std::string DescribeWindows();
  // What the window shows now, as raw pixels (RGB, a byte each), of the whole window or
  // of `area` in it; empty when it cannot be read.
  std::string Picture(WindowId id, std::optional<Rect> area = std::nullopt);
  // Whether `area` of the window shows anything but its background colour `rgb` (0xffffff
  // for a list's white): a row with text in it, a drawn mark.
  bool ShowsSomething(WindowId id, Rect area, unsigned rgb = 0xffffff);
  // Whether `area` shows more than one colour, whatever the background (a list that is
  // drawn grey while empty, a button's face): text or a mark in it.
  bool ShowsDetail(WindowId id, Rect area);
  // Waits until the window shows something else than `before` and has stopped changing
  // (a folder listed, a list filled): for steps whose outcome is seen only on screen.
  bool WaitForNewPicture(WindowId id, const std::string& before, int ms = 15000);
  // A picture of the whole screen as a PNG file; false when it could not be made.
  bool Screenshot(const std::string& pngPath);

  // The height of the menu bar above the content of the windows that have one, learnt
  // from a window whose content height is known (e.g. the launcher at its first size).
  void LearnMenuBarHeight(WindowId id, int contentHeight);
  int MenuBarHeight() const { return menuBarHeight_; }

  // ---- Input (real X events through the XTEST extension) ----
  // Points at a place of a window (in its own coordinates, the menu bar's included) and clicks.
  bool Click(WindowId id, int x, int y, int button = 1);
  bool DoubleClick(WindowId id, int x, int y);
  // Presses at one place and releases at another, maybe in another window.
  bool Drag(WindowId from, int x1, int y1, WindowId to, int x2, int y2);
  // Presses at a place of a window and releases `dx`, `dy` away (a window moved by its
  // title bar, a divider dragged).
  bool DragBy(WindowId id, int x, int y, int dx, int dy);
  // Keys as xdotool names them ("Return", "ctrl+shift+r"); sent to the focused window.
  bool Key(std::initializer_list<std::string> keys) { return Keys(keys); }
  bool Key(const std::string& key) { return Keys({key}); }
  bool Keys(const std::vector<std::string>& keys);
  bool Type(const std::string& text);
  // Moves the pointer out of every window's way.
  bool ParkPointer();

  // ---- Files and programs of the desktop ----
  // A program file that, when started, writes its arguments (one a line) to a new file in
  // MarkerDir()/<name>/ and ends; its path.
  std::string MarkerProgram(const std::string& name);
  // A desktop entry $XDG_DATA_HOME/applications/<id>.desktop named `name` that runs the
  // marker program `id` with `execArgs` ("%F", "%u"); its path.
  std::string MarkerApplication(const std::string& id, const std::string& name, const std::string& execArgs,
                                const std::string& mimeTypes = "");
  // Makes the marker application `id` the desktop's default web browser (mimeapps.list),
  // and the default application of `otherTypes` ("text/plain").
  void SetDefaultBrowser(const std::string& id, const std::vector<std::string>& otherTypes = {});
  // The argument lists the marker program `name` was started with, oldest first.
  std::vector<std::vector<std::string>> MarkerRuns(const std::string& name);
  std::string MarkerDir() const { return root_ + "/markers"; }

  // Polls `done` every 50 ms for at most `ms` (scaled); whether it held. Gives up early
  // when the program ended unasked (Error says so).
  bool WaitUntil(const std::function<bool()>& done, int ms = 20000);
  // Whether `state` holds at every look for `ms` (scaled): for checks that something stays.
  bool Stays(const std::function<bool()>& state, int ms);
  int Scaled(int ms) const;

 private:
  struct Child {
    pid_t pid = -1;
    std::string name;
  };
  // `deathSignal` ends it should this process end before it could end it itself.
  pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath, int extraFd = -1,
              int extraFdTarget = -1, int deathSignal = SIGKILL, bool ordinaryFileRights = false);
  // A run of the program with `args`, its output into the program's log.
  pid_t SpawnProgram(const std::vector<std::string>& args);
  std::vector<std::string> Environment() const;
  void EndChild(pid_t pid, int ms);
  void StopAll();
  std::string Xdotool(const std::vector<std::string>& args, bool* ok = nullptr);
  bool Fail(const std::string& message);

  Options options_;
  std::string root_, display_, error_, busAddress_;
  std::vector<Child> children_;
  // The starts beside the program, with how each ended once it has.
  std::map<pid_t, std::optional<Ending>> beside_;
  pid_t program_ = -1;
  std::optional<Ending> programEnding_;
  bool terminating_ = false;
  int menuBarHeight_ = 0;
  // The last press of the pointer, so that a click meant on its own never joins it into
  // a double-click.
  struct Press {
    WindowId window = 0;
    int x = 0, y = 0;
    std::chrono::steady_clock::time_point at;
  };
  Press lastPress_;
  void KeepApartFromLastPress(WindowId id, int x, int y);
  int programRuns_ = 0;
};

}  // namespace journey
