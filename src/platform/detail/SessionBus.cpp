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
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) return bus;
  // Qt keeps its default connection even when it failed; a connection of our own can be
  // made again once a bus is there.
  QDBusConnection own(QString::fromLatin1(kOwnConnection));
  if (own.isConnected()) return own;
  QDBusConnection::disconnectFromBus(QString::fromLatin1(kOwnConnection));
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(kOwnConnection));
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
