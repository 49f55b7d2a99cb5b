#include "platform/AdminCommand.h"

#include <QProcess>

#include <unistd.h>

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
  if (tool.empty() || tool[0] != '/' || ::access(tool.c_str(), X_OK) != 0) {
    r.Error = "not an executable tool: " + tool;
    return r;
  }
  if (::access(Launcher().c_str(), X_OK) != 0) {
    r.Error = "pkexec is not installed";
    return r;
  }
  QStringList argv{QString::fromLocal8Bit(tool.c_str())};
  for (const auto& a : args) argv << QString::fromLocal8Bit(a.c_str());
  QProcess p;
  p.start(QString::fromLocal8Bit(Launcher().c_str()), argv);
  if (!p.waitForStarted(5000)) {
    r.Error = "pkexec would not start";
    return r;
  }
  r.Ran = true;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(2000);
    r.Error = "timed out";
    return r;
  }
  r.ExitStatus = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Output = p.readAllStandardOutput().toStdString();
  r.Error = p.readAllStandardError().toStdString();
  return r;
}

}  // namespace platform
