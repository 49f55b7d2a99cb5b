#include "platform/FileManager.h"

#include <QDBusMessage>
#include <QStringList>

#include "platform/LaunchServices.h"
#include "platform/detail/Path.h"
#include "platform/detail/SessionBus.h"

namespace platform {

namespace {
// The folder opens with the desktop's default folder handler, the path kept as bytes.
bool OpenParentFolder(const std::string& path) {
  return LaunchServices::OpenDocument(detail::ParentPath(path));
}
}  // namespace

bool FileManager::Reveal(const std::vector<std::string>& paths, std::function<void(RevealedBy)> done) {
  if (paths.empty()) return false;
  QStringList uris;
  // Percent-encoded from the path's own bytes, so a name that is not UTF-8 stays itself.
  for (const auto& p : paths) uris << QString::fromLatin1(detail::FileUrl(p));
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
