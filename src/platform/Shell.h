#pragma once
// Runs one program with an argument vector and waits for it to end. Nothing goes through a
// command shell: every argument reaches the program exactly as given, bytes and all. The
// program runs in a process group of its own, so that a time-out ends it together with
// whatever it started.
//
// ErrorCode after Execute: the exit status (0 to 255) when the program ended by itself;
// minus the signal number when a signal ended it; TimedOutCode when the time-out ended it.
// A program that cannot be started at all raises ShellNotAvailableException.
//
// On the GUI thread the wait lets posted work and timers go on (clicks and keys wait); on a
// worker it blocks that worker.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

class Shell {
 public:
  static constexpr int32_t TimedOutCode = -1000;

  Shell() = default;
  virtual ~Shell() = default;

  // Runs `program` (looked up in PATH unless it holds a "/") with `args` after it.
  virtual void Execute(const std::string& program, const std::vector<std::string>& args = {});

  // Milliseconds the program may run before it is killed; 0 or less means no limit.
  int32_t TimeOut = 60000;
  // The framework's synchronous mode; the only one there is.
  int32_t Mode = 0;
  // Sent to the program's standard input, which is then closed.
  std::string Input;
  // Variables set (or replaced) for the program on top of our own environment.
  std::map<std::string, std::string> Environment;
  // The program's working folder; empty means ours.
  std::string WorkingDirectory;

  // What the program wrote to its standard output and to its standard error.
  std::string Result;
  std::string ErrorOutput;
  int32_t ErrorCode = 0;
  bool TimedOut() const { return ErrorCode == TimedOutCode; }
};

}  // namespace platform
