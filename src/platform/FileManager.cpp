#include "platform/FileManager.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {

bool FileManager::Reveal(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  QStringList uris;
  for (const auto& p : paths) uris << QUrl::fromLocalFile(QString::fromLocal8Bit(p.c_str())).toString(QUrl::FullyEncoded);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusInterface fm("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                      "org.freedesktop.FileManager1", bus);
    if (fm.isValid()) {
      QDBusMessage reply = fm.call("ShowItems", uris, QString());
      if (reply.type() != QDBusMessage::ErrorMessage) return true;
    }
  }
  QString parent = QFileInfo(QString::fromLocal8Bit(paths.front().c_str())).absolutePath();
  return QDesktopServices::openUrl(QUrl::fromLocalFile(parent));
}

}  // namespace platform
