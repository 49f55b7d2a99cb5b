#include "platform/detail/SessionBus.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform::detail {

namespace {
const char kOwnConnection[] = "tallowfen-session";
const char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// An address of a kind the D-Bus library does not know: connecting fails at once.
const char kNowhere[] = "disabled:";

// Whether the session keeps its bus at $XDG_RUNTIME_DIR/bus, where the D-Bus library looks
// when no address is given: a socket of ours.
bool BusAtItsPlace() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
         st.st_uid == ::getuid();
}

bool NoBusNamed() {
  const char* address = std::getenv(kAddressVariable);
  return (!address || !*address) && !BusAtItsPlace();
}

}  // namespace

NoSessionBusLaunch::NoSessionBusLaunch() : held_(NoBusNamed()) {
  if (held_) ::setenv(kAddressVariable, kNowhere, 1);
}

NoSessionBusLaunch::~NoSessionBusLaunch() {
  if (!held_) return;
  if (QCoreApplication::instance()) (void)QDBusConnection::sessionBus();
  ::unsetenv(kAddressVariable);
}

QDBusConnection SessionBus() {
  // A connection of our own to the address the session gives, made again when it is lost
  // or the address changed (Qt's default connection stays as it was first made, failed or not).
  const QString address = QString::fromLocal8Bit(qgetenv(kAddressVariable));
  if (address.isEmpty()) {
    // Asked for without a bus to be found, the library would start one.
    if (!BusAtItsPlace()) return QDBusConnection(QString::fromLatin1("tallowfen-no-session"));
    return QDBusConnection::sessionBus();
  }
  static QString connectedTo;
  QDBusConnection own(QString::fromLatin1(kOwnConnection));
  if (own.isConnected() && connectedTo == address) return own;
  QDBusConnection::disconnectFromBus(QString::fromLatin1(kOwnConnection));
  connectedTo = address;
  return QDBusConnection::connectToBus(address, QString::fromLatin1(kOwnConnection));
}

void AsyncCall(const QDBusMessage& call, std::function<void(const QDBusMessage& reply)> done, int timeoutMs) {
  QDBusConnection bus = SessionBus();
  if (!bus.isConnected()) {
    const QDBusMessage error = call.createErrorReply(QDBusError::Disconnected, QStringLiteral("no session bus"));
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), error] {
      if (done) done(error);
    });
    return;
  }
  QDBusPendingCall pending = bus.asyncCall(call, timeoutMs);
  auto* watcher = new QDBusPendingCallWatcher(pending, QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [done = std::move(done)](QDBusPendingCallWatcher* w) {
                     const QDBusMessage reply = w->reply();
                     w->deleteLater();
                     if (done) done(reply);
                   });
}

}  // namespace platform::detail
