#pragma once
// The desktop's own portal stack, as Debian ships it, on a private session bus: the
// xdg-desktop-portal front end with the KDE backend and kglobalaccel, the KDE key daemon,
// which grabs the keys on a private X server. What the stand-in portal models from the
// interface description, this shows as a desktop really does it.
//
// Starting it points DBUS_SESSION_BUS_ADDRESS at the private bus for this process (and
// marks the session as Wayland, so that the program asks the portal for its key); the
// destructor ends every process it started and restores the environment.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class Xvfb;

class RealPortal {
 public:
  ~RealPortal();
  // Whether the portal, its KDE backend and kglobalaccel are installed.
  static bool Installed();
  // The three programs, in the order they start (the key daemon, the backend, the front
  // end), with the bus names each takes.
  struct Service {
    const char* program;
    const char* busName;
  };
  static const std::vector<Service>& Services();
  // Starts the bus and the three services against the X server `x`, and waits until the
  // portal has taken its name. The services keep their settings (the desktop's
  // shortcuts) in a new folder of their own, so each start is a desktop that has not
  // met the program yet. False, with the reason in Failure(), when that fails.
  bool Start(const Xvfb& x);
  // Whether the desktop's key daemon has a component whose name holds `part`, with at
  // least one active shortcut.
  bool KnowsComponent(const QString& part) const;
  // The names of the shortcuts the key daemon keeps for the components whose names hold
  // `part`: the entries the desktop's shortcut settings list.
  QStringList Shortcuts(const QString& part) const;
  // Ends the portal's front end and starts it again, as an update or a crash does, while
  // its backend and the key daemon go on; waits until the new one has taken its name.
  bool RestartFrontEnd();
  // Ends the portal's KDE backend alone, the front end and the key daemon going on, and
  // waits until its name is gone; StartBackend starts it again and waits for its name.
  bool EndBackend();
  bool StartBackend();
  // Sets the key of the shortcut that a component whose name holds `part` has, as a user
  // does in the desktop's shortcut settings: `qtKey` is a Qt key with its modifiers.
  bool SetKeyInDesktopSettings(const QString& part, int qtKey);
  // The desktop's stored shortcuts (kglobalaccel's file).
  std::string ShortcutsFile() const;
  const std::string& Failure() const { return failure_; }
  // The end of what each service wrote (the key daemon's, the backend's and the front
  // end's logs, with their debugging output), for a failing test to print.
  std::string Logs() const;

 private:
  QProcessEnvironment Environment() const;
  QProcess* Spawn(const QString& program, const QStringList& args);
  bool WaitForOwner(const QString& name, bool owned);
  bool WaitForKeyDaemon();
  bool WaitForName(const QString& name);
  QList<QDBusObjectPath> Components(const QDBusConnection& bus, const QString& part) const;
  QStringList ShortcutNames(const QDBusConnection& bus, const QDBusObjectPath& component) const;
  QProcess* frontEnd_ = nullptr;
  QProcess* backend_ = nullptr;
  std::string logDir_;

  std::vector<std::unique_ptr<QProcess>> procs_;
  std::string display_;
  std::string configHome_;
  QString address_;
  std::string failure_;
  std::optional<std::string> oldAddress_, oldSessionType_;
};

}  // namespace testsupport
