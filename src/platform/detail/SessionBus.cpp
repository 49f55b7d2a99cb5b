#include "platform/detail/SessionBus.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace platform::detail {

namespace {
const char kOwnConnection[] = "tallowfen-session";
}

QDBusConnection SessionBus() {
  // A connection of our own to the address the session gives, made again when it is lost
  // or the address changed (Qt's default connection stays as it was first made, failed or not).
  const QString address = QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
  if (address.isEmpty()) return QDBusConnection::sessionBus();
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
