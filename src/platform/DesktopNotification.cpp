#include "platform/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

namespace platform {

namespace {
QDBusInterface Service() {
  return QDBusInterface("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                        "org.freedesktop.Notifications", QDBusConnection::sessionBus());
}
}  // namespace

bool DesktopNotification::Show(const std::string& summary, const std::string& body, const std::string& iconName) {
  if (!QDBusConnection::sessionBus().isConnected()) return false;
  QDBusInterface svc = Service();
  if (!svc.isValid()) return false;
  QDBusReply<uint32_t> reply =
      svc.call("Notify", QString("Tallowfen"), id_, QString::fromStdString(iconName), QString::fromStdString(summary),
               QString::fromStdString(body), QStringList(), QVariantMap(), int32_t(-1));
  if (!reply.isValid()) return false;
  id_ = reply.value();
  return id_ != 0;
}

void DesktopNotification::Withdraw() {
  if (id_ == 0) return;
  if (QDBusConnection::sessionBus().isConnected()) {
    QDBusInterface svc = Service();
    if (svc.isValid()) svc.call("CloseNotification", id_);
  }
  id_ = 0;
}

}  // namespace platform
