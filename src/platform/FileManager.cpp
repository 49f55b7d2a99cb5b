#include "platform/FileManager.h"

#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "platform/detail/SessionBus.h"

namespace platform {

namespace {
bool OpenParentFolder(const std::string& path) {
  const QString parent = QFileInfo(QString::fromLocal8Bit(path.c_str())).absolutePath();
  return QDesktopServices::openUrl(QUrl::fromLocalFile(parent));
}
}  // namespace

bool FileManager::Reveal(const std::vector<std::string>& paths, std::function<void(RevealedBy)> done) {
  if (paths.empty()) return false;
  QStringList uris;
  for (const auto& p : paths) uris << QUrl::fromLocalFile(QString::fromLocal8Bit(p.c_str())).toString(QUrl::FullyEncoded);
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << uris << QString();
  const std::string first = paths.front();
  detail::AsyncCall(call, [first, done = std::move(done)](const QDBusMessage& reply) {
    RevealedBy by = RevealedBy::FileManager;
    if (reply.type() != QDBusMessage::ReplyMessage) by = OpenParentFolder(first) ? RevealedBy::Folder : RevealedBy::Nothing;
    if (done) done(by);
  });
  return true;
}

}  // namespace platform
