/*
 * Runs a tool through pkexec and reports the outcome in a Result. Both programs are checked before
 * the shell starts, so a failed check returns with Error set and Ran left unset.
 */
#include "platform/AdminCommand.h"

#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/Shell.h"

namespace platform {

namespace {
std::string& Launcher() {
  static std::string path = "/usr/bin/pkexec";
  return path;
}
}  // namespace

void AdminCommand::SetLauncherForTesting(const std::string& path) {
  Launcher() = path.empty() ? "/usr/bin/pkexec" : path;
}

AdminCommand::Result AdminCommand::Run(const std::string& tool, const std::vector<std::string>& args,
                                       int timeoutMs) {
  Result r;
  // A relative name is refused even if the file exists.
  if (tool.empty() || tool[0] != '/' || ::access(tool.c_str(), X_OK) != 0) {
    r.Error = "not an executable tool: " + tool;
    return r;
  }
  if (::access(Launcher().c_str(), X_OK) != 0) {
    r.Error = "pkexec is not installed";
    return r;
  }
  // The launcher takes the tool as its first argument, followed by the tool's own.
  std::vector<std::string> argv{tool};
  argv.insert(argv.end(), args.begin(), args.end());
  Shell sh;
  sh.TimeOut = timeoutMs;
  try {
    sh.Execute(Launcher(), argv);
  } catch (const ShellNotAvailableException& e) {
    r.Error = e.Message;
    return r;
  }
  // Ran covers timeouts and failing exit codes too, so callers must also look at ExitStatus and
  // Error.
  r.Ran = true;
  r.ExitStatus = sh.ErrorCode;
  r.Output = sh.Result;
  r.Error = sh.TimedOut() ? "timed out" : sh.ErrorOutput;
  return r;
}

}  // namespace platform
