#include "support/RealPortal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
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

void Restore(const char* name, const std::optional<std::string>& old) {
  if (old) setenv(name, old->c_str(), 1);
  else unsetenv(name);
}

std::optional<std::string> Saved(const char* name) {
  if (const char* v = std::getenv(name)) return std::string(v);
  return std::nullopt;
}

}  // namespace

bool RealPortal::Installed() {
  return QFileInfo(kFrontEnd).isExecutable() && QFileInfo(kKdeBackend).isExecutable() &&
         QFileInfo(kKeyDaemon).isExecutable();
}

RealPortal::~RealPortal() {
  // The services first, the bus last, so that none of them is activated again.
  for (auto it = procs_.rbegin(); it != procs_.rend(); ++it) {
    QProcess& p = **it;
    if (p.state() == QProcess::NotRunning) continue;
    p.terminate();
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
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // What a KDE session gives its services: the desktop's name (the front end picks its
  // backend by it), the X server, the private bus once there is one. The services find
  // their own files in the system's data folders, whatever the test set them to.
  env.insert("DISPLAY", QString::fromStdString(display_));
  env.insert("XDG_CURRENT_DESKTOP", "KDE");
  env.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(configHome_));
  env.remove("WAYLAND_DISPLAY");
  env.remove("XDG_SESSION_TYPE");
  if (!address_.isEmpty()) env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  return env;
}

QProcess* RealPortal::Spawn(const QString& program, const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  EndWithThisProcess(*p);
  p->setProgram(program);
  p->setArguments(args);
  p->setProcessEnvironment(Environment());
  // Only the bus's address is read; the services' chatter would bury a test's output.
  if (program != QLatin1String("dbus-daemon")) p->setStandardOutputFile(QProcess::nullDevice());
  p->setStandardErrorFile(QProcess::nullDevice());
  p->start();
  if (!p->waitForStarted(5000)) return nullptr;
  procs_.push_back(std::move(p));
  return procs_.back().get();
}

bool RealPortal::WaitForName(const QString& name) {
  QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("real-portal-probe"));
  const bool owned = WaitUntil([&] {
    return bus.isConnected() && bus.interface()->isServiceRegistered(name).value();
  });
  QDBusConnection::disconnectFromBus(QStringLiteral("real-portal-probe"));
  if (!owned) failure_ = "no owner for " + name.toStdString() + " on the private bus";
  return owned;
}

bool RealPortal::Start(const Xvfb& x) {
  display_ = x.Display();
  configHome_ = MakeTempDir("portal-config");
  QProcess* bus = Spawn(QStringLiteral("dbus-daemon"), PrivateBusArguments());
  if (!bus) {
    failure_ = "dbus-daemon would not start";
    return false;
  }
  QByteArray line;
  WaitUntil([&] {
    line += bus->readAllStandardOutput();
    return line.contains('\n') || bus->state() == QProcess::NotRunning;
  });
  if (!line.contains('\n')) {
    failure_ = "dbus-daemon gave no address";
    return false;
  }
  address_ = QString::fromUtf8(line.left(line.indexOf('\n')).trimmed());

  // The services the program will meet, started here rather than by the bus, so that
  // they end with the test.
  if (!Spawn(QString::fromLatin1(kKeyDaemon), {}) || !Spawn(QString::fromLatin1(kKdeBackend), {}) ||
      !Spawn(QString::fromLatin1(kFrontEnd), {QStringLiteral("--replace")})) {
    failure_ = "a portal service would not start";
    return false;
  }
  if (!WaitForName(QStringLiteral("org.kde.kglobalaccel")) ||
      !WaitForName(QStringLiteral("org.freedesktop.impl.portal.desktop.kde")) ||
      !WaitForName(QStringLiteral("org.freedesktop.portal.Desktop")))
    return false;

  oldAddress_ = Saved("DBUS_SESSION_BUS_ADDRESS");
  oldSessionType_ = Saved("XDG_SESSION_TYPE");
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  return true;
}

bool RealPortal::KnowsComponent(const QString& part) const {
  QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("real-portal-keys"));
  bool found = false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
      QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("allComponents"));
  const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0))) {
      if (!path.path().contains(part, Qt::CaseInsensitive)) continue;
      QDBusMessage names = QDBusMessage::createMethodCall(
          QStringLiteral("org.kde.kglobalaccel"), path.path(),
          QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("shortcutNames"));
      const QDBusMessage active = bus.call(names, QDBus::Block, 3000);
      found = found || (active.type() == QDBusMessage::ReplyMessage && !active.arguments().isEmpty() &&
                        !active.arguments().at(0).toStringList().isEmpty());
    }
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("real-portal-keys"));
  return found;
}

std::string RealPortal::ShortcutsFile() const { return configHome_ + "/kglobalshortcutsrc"; }

}  // namespace testsupport
