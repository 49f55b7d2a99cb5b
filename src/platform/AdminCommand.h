#pragma once
// Running one of a few fixed system tools with administrator rights through polkit's
// pkexec. The tool is an absolute path and the arguments an argument vector; nothing
// passes through a shell. Success is the tool's own exit status.
#include <string>
#include <vector>

namespace platform {

class AdminCommand {
 public:
  struct Result {
    bool Ran = false;       // pkexec started and the user was asked
    int ExitStatus = -1;    // the tool's status; 126/127 when refused or not authorised, negative when killed
    std::string Output;     // standard output
    std::string Error;      // standard error, or why nothing ran
    bool Succeeded() const { return Ran && ExitStatus == 0; }
  };

  // Runs `tool` (an absolute path to an existing executable) with `args` as root.
  // `timeoutMs` bounds the wait, including the password dialog.
  static Result Run(const std::string& tool, const std::vector<std::string>& args, int timeoutMs = 120000);
  // The pkexec program used; a setting for tests (empty means /usr/bin/pkexec).
  static void SetLauncherForTesting(const std::string& path);
};

}  // namespace platform
