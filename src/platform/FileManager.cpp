#include "platform/FileManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

#include <cstdlib>

#include "platform/LaunchServices.h"

namespace platform {

namespace {

QString SessionAddress() {
  const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (env && *env) return QString::fromLocal8Bit(env);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    const QString socket = QString::fromLocal8Bit(runtime) + QStringLiteral("/bus");
    if (QFileInfo::exists(socket)) return QStringLiteral("unix:path=") + socket;
  }
  return {};
}

// One connection per bus address, so that a bus started later (a test's) is the one used.
QDBusConnection Bus() {
  static QString connected;
  static QString name;
  static int generation = 0;
  const QString address = SessionAddress();
  if (address.isEmpty()) return QDBusConnection(QStringLiteral("tallowfen-filemanager-none"));
  if (address != connected || name.isEmpty()) {
    if (!name.isEmpty()) QDBusConnection::disconnectFromBus(name);
    name = QStringLiteral("tallowfen-filemanager-%1").arg(++generation);
    connected = address;
    QDBusConnection::connectToBus(address, name);
  }
  return QDBusConnection(name);
}

FileManager::Outcome OpenFolderOf(const std::string& path) {
  const std::string parent =
      QFileInfo(QString::fromLocal8Bit(path.c_str())).absolutePath().toLocal8Bit().toStdString();
  return LaunchServices::OpenDocument(parent) ? FileManager::Outcome::FolderOpened : FileManager::Outcome::Failed;
}

}  // namespace

void FileManager::RevealAsync(const std::vector<std::string>& paths, std::function<void(Outcome)> done,
                              int timeoutMs) {
  if (paths.empty()) {
    if (done) done(Outcome::Failed);
    return;
  }
  QStringList uris;
  for (const auto& p : paths)
    uris << QUrl::fromLocalFile(QString::fromLocal8Bit(p.c_str())).toString(QUrl::FullyEncoded);
  const std::string first = paths.front();
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) {
    const Outcome o = OpenFolderOf(first);
    if (done) done(o);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << uris << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [watcher, done = std::move(done), first](QDBusPendingCallWatcher*) {
                     watcher->deleteLater();
                     const Outcome o = watcher->isError() ? OpenFolderOf(first) : Outcome::Shown;
                     if (done) done(o);
                   });
}

bool FileManager::Reveal(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  RevealAsync(paths);
  return true;
}

}  // namespace platform
