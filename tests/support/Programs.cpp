/*
 * Gives tests processes that they can tell from others on the machine, signal safely and have
 * ended with the test. UniqueProgramCopy() supplies the executable, and
 * WaitUntilWatcherReportsStarts() runs short-lived probes of such a program until a watcher has
 * noticed one.
 */
#include "support/Programs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

#include "support/TestEnvironment.h"
#include "support/Timing.h"

namespace fs = std::filesystem;

namespace testsupport {

std::string UniqueProgramCopy(const std::string& name, const std::string& hint) {
  const QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
  if (found.isEmpty()) {
    ADD_FAILURE() << name << " is not installed";
    return {};
  }
  const std::string source = QFileInfo(found).canonicalFilePath().toStdString();
  static int counter = 0;
  const std::string folder = TestRoot() + "/bin";
  fs::create_directories(folder);
  // Hint "w" in process 123 gives "w123x0", then "w123x1". The "x" keeps the process id and the
  // counter from running together.
  const std::string target = folder + "/" + hint + std::to_string(::getpid()) + "x" + std::to_string(counter++);
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  // The mode becomes 0711: others may run the copy, which matters when a test acts as another
  // user, but not read it.
  if (!ec) fs::permissions(target, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                           fs::perm_options::replace, ec);
  if (ec) {
    ADD_FAILURE() << "cannot copy " << source << " to " << target << ": " << ec.message();
    return {};
  }
  return target;
}

void EndWithThisProcess(QProcess& process) {
  const pid_t parent = ::getpid();
  // Runs in the child between fork and exec. If the parent died before prctl() took effect no
  // signal would come, so a changed parent id ends the child at once.
  process.setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
  });
}

bool SignalProcess(QProcess& process, int signal) {
  // Qt keeps an ended child unreaped until it takes its end, and clears the id as it
  // does: a number it still gives is our child's, running or ended, never another's.
  const qint64 pid = process.processId();
  return pid > 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
}

bool WaitUntilWatcherReportsStarts(const std::string& programPath, const std::function<bool(int64_t)>& reported,
                                   int ms) {
  QElapsedTimer clock;
  clock.start();
  // The time is checked only between probes, so the last round may run past the limit.
  while (clock.elapsed() < Scaled(ms)) {
    QProcess probe;
    probe.start(QString::fromStdString(programPath), {"30"});
    if (!probe.waitForStarted(Scaled(5000))) return false;
    const int64_t pid = probe.processId();
    const bool seen = WaitUntil([&] { return reported(pid); }, 1500);
    // Ended whether it was seen or not, so the next round has a fresh process id for the watcher
    // to find new.
    probe.kill();
    probe.waitForFinished(Scaled(5000));
    if (seen) return true;
  }
  return false;
}

}  // namespace testsupport
