/*
 * Runs the real KDE portal services on a private bus and an X server, and lets a test restart,
 * stop and question them. Start() brings up the bus, reads its address and hands that to each
 * service through Environment(); only when all of them answer does it point this process at the
 * bus. Spawn() keeps the processes in procs_, while frontEnd_ and backend_ merely point into it.
 * The questions about keys go to the key daemon over short-lived named connections, and failure_
 * says what went wrong in the steps that start, stop or wait.
 */
#include "support/RealPortal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QList>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <cstdlib>

#include "support/PrivateBus.h"
#include "support/Programs.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/Xvfb.h"

namespace testsupport {

namespace {

const char kFrontEnd[] = "/usr/libexec/xdg-desktop-portal";
const char kKdeBackend[] = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde";
const char kKeyDaemon[] = "/usr/bin/kglobalaccel5";

// An empty optional means the variable was not set at all, so it is removed again rather than set
// to "".
void Restore(const char* name, const std::optional<std::string>& old) {
  if (old) setenv(name, old->c_str(), 1);
  else unsetenv(name);
}

std::optional<std::string> Saved(const char* name) {
  if (const char* v = std::getenv(name)) return std::string(v);
  return std::nullopt;
}

}  // namespace

const std::vector<RealPortal::Service>& RealPortal::Services() {
  // Logs() prints in this order and derives each log's file name from the program path given here.
  static const std::vector<Service> services = {
      {kKeyDaemon, "org.kde.kglobalaccel"},
      {kKdeBackend, "org.freedesktop.impl.portal.desktop.kde"},
      {kFrontEnd, "org.freedesktop.portal.Desktop"},
  };
  return services;
}

bool RealPortal::Installed() {
  // The paths are fixed, so a system that keeps these programs elsewhere counts as not having
  // them. The bus daemon is not looked for here; Start() reports it when it will not run.
  return QFileInfo(kFrontEnd).isExecutable() && QFileInfo(kKdeBackend).isExecutable() &&
         QFileInfo(kKeyDaemon).isExecutable();
}

RealPortal::~RealPortal() {
  // The services first, the bus last, so that none of them is activated again.
  for (auto it = procs_.rbegin(); it != procs_.rend(); ++it) {
    QProcess& p = **it;
    // Processes that were restarted or stopped during the test stay in procs_ after their end, and
    // are passed over here.
    if (p.state() == QProcess::NotRunning) continue;
    p.terminate();
    // A service that ignores the polite request for three seconds is killed, so that the test does
    // not hang on it.
    if (!p.waitForFinished(3000)) {
      p.kill();
      p.waitForFinished(3000);
    }
  }
  if (!address_.isEmpty()) {
    Restore("DBUS_SESSION_BUS_ADDRESS", oldAddress_);
    Restore("XDG_SESSION_TYPE", oldSessionType_);
  }
}

QProcessEnvironment RealPortal::Environment() const {
  // Built anew for each Spawn(): the bus daemon starts while address_ is still empty, the services
  // after it is known.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // What a KDE session gives its services: the desktop's name (the front end picks its
  // backend by it), the X server, the private bus once there is one. The services find
  // their own files in the system's data folders, whatever the test set them to.
  env.insert("DISPLAY", QString::fromStdString(display_));
  env.insert("XDG_CURRENT_DESKTOP", "KDE");
  env.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  env.insert("QT_QPA_PLATFORM", "xcb");
  // The key daemon keeps its shortcuts below this folder, so the user's own are not touched and
  // ShortcutsFile() knows where to look.
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(configHome_));
  env.remove("WAYLAND_DISPLAY");
  // Start() sets this to "wayland" in the test process, and a service started again later would
  // inherit it.
  env.remove("XDG_SESSION_TYPE");
  if (!address_.isEmpty()) env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  // What the backend and the key daemon were asked and did, for a failure's report.
  env.insert("QT_LOGGING_RULES", "xdp-kde-GlobalShortcuts.debug=true;xdp-kde-session.debug=true;"
                                 "kf.globalaccel*.debug=true");
  return env;
}

QProcess* RealPortal::Spawn(const QString& program, const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  EndWithThisProcess(*p);
  p->setProgram(program);
  p->setArguments(args);
  p->setProcessEnvironment(Environment());
  // The bus's address is read from its output; the services write to logs of their own,
  // which a failing test prints (their chatter would bury a passing test's output).
  if (program != QLatin1String("dbus-daemon")) {
    p->setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of a service's earlier run when it is started again under the
    // same name.
    p->setStandardOutputFile(QString::fromStdString(logDir_) + u'/' + QFileInfo(program).fileName() +
                                 QStringLiteral(".log"),
                             QIODevice::Append);
  } else {
    p->setStandardErrorFile(QProcess::nullDevice());
  }
  p->start();
  // On failure the process object is destroyed here and never enters procs_.
  if (!p->waitForStarted(5000)) return nullptr;
  procs_.push_back(std::move(p));
  // The caller gets a plain pointer; procs_ owns the process. It stays valid when the vector
  // grows, since only the unique_ptr moves.
  return procs_.back().get();
}

bool RealPortal::WaitForOwner(const QString& name, bool owned) {
  // Qt keeps connections by name, and asking for a name still in use gives the old connection
  // back. Each helper therefore drops its name when it is done.
  QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("real-portal-probe"));
  const bool reached = WaitUntil([&] {
    // The interface is asked only once the connection is up. With `owned` false, this waits for
    // the name to become free instead.
    return bus.isConnected() && bus.interface()->isServiceRegistered(name).value() == owned;
  });
  QDBusConnection::disconnectFromBus(QStringLiteral("real-portal-probe"));
  if (!reached) failure_ = (owned ? "no owner for " : "still an owner for ") + name.toStdString() + " on the private bus";
  return reached;
}

bool RealPortal::WaitForName(const QString& name) { return WaitForOwner(name, true); }

// The key daemon takes its name before it serves its object: keys asked for in between
// would be lost.
bool RealPortal::WaitForKeyDaemon() {
  QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("real-portal-probe"));
  const bool serves = WaitUntil([&] {
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"),
        QStringLiteral("allComponents")), QDBus::Block, 3000);
    // An error reply, as when the object is not there yet, counts as "not yet" and the call is
    // made again.
    return reply.type() == QDBusMessage::ReplyMessage;
  });
  QDBusConnection::disconnectFromBus(QStringLiteral("real-portal-probe"));
  if (!serves) failure_ = "the key daemon does not answer on the private bus";
  return serves;
}

bool RealPortal::Start(const Xvfb& x) {
  display_ = x.Display();
  configHome_ = MakeTempDir("portal-config");
  logDir_ = MakeTempDir("portal-logs");
  // The bus comes first, because the services need its address in their environment when they
  // start.
  QProcess* bus = Spawn(QStringLiteral("dbus-daemon"), PrivateBusArguments());
  if (!bus) {
    failure_ = "dbus-daemon would not start";
    return false;
  }
  QByteArray line;
  WaitUntil([&] {
    line += bus->readAllStandardOutput();
    // The address may come in pieces, so output is gathered up to a newline. An ended daemon stops
    // the wait early, hence the second check for the newline below.
    return line.contains('\n') || bus->state() == QProcess::NotRunning;
  });
  if (!line.contains('\n')) {
    failure_ = "dbus-daemon gave no address";
    return false;
  }
  // From here on address_ is not empty, so the services started below get it through
  // Environment().
  address_ = QString::fromUtf8(line.left(line.indexOf('\n')).trimmed());

  // The services the program will meet, started here rather than by the bus, so that
  // they end with the test.
  if (!Spawn(QString::fromLatin1(kKeyDaemon), {}) || !(backend_ = Spawn(QString::fromLatin1(kKdeBackend), {})) ||
      !(frontEnd_ = Spawn(QString::fromLatin1(kFrontEnd), {QStringLiteral("--replace"), QStringLiteral("--verbose")}))) {
    failure_ = "a portal service would not start";
    return false;
  }
  // Checked one after the other, and failure_ is set by the wait that gave up. The key daemon has
  // to serve its object as well as own its name.
  if (!WaitForName(QStringLiteral("org.kde.kglobalaccel")) || !WaitForKeyDaemon() ||
      !WaitForName(QStringLiteral("org.freedesktop.impl.portal.desktop.kde")) ||
      !WaitForName(QStringLiteral("org.freedesktop.portal.Desktop")))
    return false;

  // This process is switched over only now, with everything answering. The old values are taken
  // before the setenv() calls replace them.
  oldAddress_ = Saved("DBUS_SESSION_BUS_ADDRESS");
  oldSessionType_ = Saved("XDG_SESSION_TYPE");
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  return true;
}

// The key daemon's components whose object path holds `part`.
QList<QDBusObjectPath> RealPortal::Components(const QDBusConnection& bus, const QString& part) const {
  QList<QDBusObjectPath> found;
  const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"),
      QStringLiteral("allComponents")), QDBus::Block, 3000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return found;
  // Letter case is ignored: "Demo" finds "/component/org_demo". An error reply has already led to
  // an empty list, so callers cannot tell it from no match.
  for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)))
    if (path.path().contains(part, Qt::CaseInsensitive)) found << path;
  return found;
}

QStringList RealPortal::ShortcutNames(const QDBusConnection& bus, const QDBusObjectPath& component) const {
  const QDBusMessage names = bus.call(QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.kglobalaccel"), component.path(), QStringLiteral("org.kde.kglobalaccel.Component"),
      QStringLiteral("shortcutNames")), QDBus::Block, 3000);
  if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty()) return {};
  return names.arguments().at(0).toStringList();
}

bool RealPortal::KnowsComponent(const QString& part) const {
  QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("real-portal-keys"));
  bool found = false;
  // A component without shortcuts does not count as known. Once one with shortcuts is found, the
  // || spares the calls for the rest.
  for (const QDBusObjectPath& path : Components(bus, part)) found = found || !ShortcutNames(bus, path).isEmpty();
  QDBusConnection::disconnectFromBus(QStringLiteral("real-portal-keys"));
  return found;
}

QStringList RealPortal::Shortcuts(const QString& part) const {
  QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("real-portal-keys"));
  QStringList names;
  // The names of all matching components go into one list, so a broad `part` mixes the shortcuts
  // of several programs.
  for (const QDBusObjectPath& path : Components(bus, part)) names << ShortcutNames(bus, path);
  QDBusConnection::disconnectFromBus(QStringLiteral("real-portal-keys"));
  return names;
}

bool RealPortal::RestartFrontEnd() {
  if (!frontEnd_) return false;
  QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("real-portal-restart"));
  auto owner = [&] { return bus.interface()->serviceOwner(QStringLiteral("org.freedesktop.portal.Desktop")).value(); };
  // This is the owner's unique bus name, which differs for each connection; it is how the new
  // front end is told from the old one.
  const QString before = owner();
  frontEnd_->terminate();
  // The name has to be free before the new process starts, so that the wait after it cannot be met
  // by the old owner.
  bool ok = frontEnd_->waitForFinished(10000) && WaitUntil([&] { return owner().isEmpty(); });
  // If the spawn fails, frontEnd_ is null and a later restart returns false at once. The ended
  // process remains in procs_.
  ok = ok && (frontEnd_ = Spawn(QString::fromLatin1(kFrontEnd), {QStringLiteral("--replace"), QStringLiteral("--verbose")}));
  ok = ok && WaitUntil([&] { const QString now = owner(); return !now.isEmpty() && now != before; });
  QDBusConnection::disconnectFromBus(QStringLiteral("real-portal-restart"));
  if (!ok) failure_ = "the portal's front end did not come back";
  return ok;
}

bool RealPortal::EndBackend() {
  if (!backend_) return false;
  backend_->terminate();
  const bool ended = backend_->waitForFinished(10000);
  // Cleared even when the process did not end in time, so StartBackend() may run again; procs_
  // still owns the old one, and the destructor ends it if need be.
  backend_ = nullptr;
  if (!ended) failure_ = "the portal's backend did not end";
  // The process's end is not enough: the bus must also have released the name, or a following
  // StartBackend() could take the old owner for the new one.
  return ended && WaitForOwner(QStringLiteral("org.freedesktop.impl.portal.desktop.kde"), false);
}

bool RealPortal::StartBackend() {
  // Refuses while a backend is held, since two would compete for one bus name.
  if (backend_) return false;
  if (!(backend_ = Spawn(QString::fromLatin1(kKdeBackend), {}))) {
    failure_ = "the portal's backend would not start again";
    return false;
  }
  return WaitForName(QStringLiteral("org.freedesktop.impl.portal.desktop.kde"));
}

std::string RealPortal::Logs() const {
  std::string text;
  for (const Service& service : Services()) {
    QFile file(QString::fromStdString(logDir_) + u'/' + QFileInfo(QString::fromLatin1(service.program)).fileName() +
               QStringLiteral(".log"));
    // A service that never ran has no log and is left out.
    if (!file.open(QIODevice::ReadOnly)) continue;
    // The end of it: what happened last is what a failure needs.
    constexpr qint64 kTail = 12000;
    // A log of 20000 bytes is read from byte 8000 on, so the text may begin in the middle of a
    // line.
    if (file.size() > kTail) file.seek(file.size() - kTail);
    text += "---- " + std::string(service.program) + (file.size() > kTail ? " (its end)" : "") + " ----\n" +
            file.readAll().toStdString() + "\n";
  }
  return text;
}

bool RealPortal::SetKeyInDesktopSettings(const QString& part, int qtKey) {
  QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("real-portal-settings"));
  bool set = false;
  for (const QDBusObjectPath& path : Components(bus, part)) {
    // The last part of the path serves as the component's name: "/component/demo" gives "demo".
    const QString component = path.path().section(u'/', -1);
    for (const QString& name : ShortcutNames(bus, path)) {
      // What the settings do when the user sets a key: the daemon takes it and tells the
      // program that owns the shortcut.
      QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"),
                                                         QStringLiteral("/kglobalaccel"),
                                                         QStringLiteral("org.kde.KGlobalAccel"),
                                                         QStringLiteral("setForeignShortcut"));
      // The daemon names a shortcut by four strings; the component and shortcut names are used for
      // both halves. The key is sent as a list with a single entry.
      call << QStringList{component, name, component, name} << QVariant::fromValue(QList<int>{qtKey});
      // The call stands left of the ||, so it is made for each shortcut even after one has
      // succeeded. The result is true when at least one was accepted.
      set = bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage || set;
    }
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("real-portal-settings"));
  return set;
}

// Only builds the path, from the folder that Start() made; the daemon writes the file in its own
// time, so it may not exist yet.
std::string RealPortal::ShortcutsFile() const { return configHome_ + "/kglobalshortcutsrc"; }

}  // namespace testsupport
