/*
 * Writes a session bus configuration into a temporary folder and returns the dbus-daemon arguments
 * that use it. The folder serves both for the configuration and, through %1, for the bus's socket.
 */
#include "support/PrivateBus.h"

#include <QFile>
#include <QString>

#include <cstdlib>
#include <string>

#include "support/TestEnvironment.h"

namespace testsupport {

QStringList PrivateBusArguments() {
  // Built once per process: later calls return the same configuration path, so buses started from
  // it share the folder.
  static const std::string config = [] {
    const std::string dir = MakeTempDir("private-bus");
    const std::string path = dir + "/session.conf";
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly)) {
      // A session bus as the system's own, less every <servicedir>: nothing is started
      // on demand.
      file.write(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:dir=%1</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n")
                     .arg(QString::fromStdString(dir))
                     .toUtf8());
    }
    // The QFile is closed as the lambda returns, so the text is on disk before a caller can start
    // the daemon.
    return path;
  }();
  // --print-address=1 writes the address to descriptor 1, where the caller reads it from the
  // process's output.
  return {QStringLiteral("--config-file=") + QString::fromStdString(config), QStringLiteral("--nofork"),
          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")};
}

}  // namespace testsupport
