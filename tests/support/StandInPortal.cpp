/*
 * Plays the portal's side of the GlobalShortcuts conversation on a bus of its own. Start launches
 * the daemon, reads the bus address from its output, connects and registers this object below the
 * portal's path. Calls then arrive in handleMessage, which records them, replies with a request
 * path and has Respond send the outcome as a later signal. Press and ChooseKey speak for the user
 * and go by the newest entry in binds, so they do nothing before a bind. The methods find their
 * connection by connectionName_, which Start sets, so Start has to come first.
 */
#include "support/StandInPortal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <cstdlib>

#include "platform/detail/PortalShortcuts.h"
#include "support/PrivateBus.h"

namespace testsupport {

using platform::detail::PortalShortcut;
using platform::detail::PortalShortcutList;

namespace {

const char kService[] = "org.freedesktop.portal.Desktop";
const char kPath[] = "/org/freedesktop/portal/desktop";
const char kShortcuts[] = "org.freedesktop.portal.GlobalShortcuts";

// Turns a unique bus name into the form portal object paths use: ":1.42" becomes "1_42". A client
// can work out the same path beforehand and listen there, so a different spelling here would lose
// it the Response.
QString SenderPart(const QString& sender) {
  QString s = sender;
  if (s.startsWith(u':')) s.remove(0, 1);
  s.replace(u'.', u'_');
  return s;
}

}  // namespace


// Qt can marshal a PortalShortcutList only once its type is registered with D-Bus, so this
// precedes any message.
StandInPortal::StandInPortal() { platform::detail::RegisterPortalTypes(); }

StandInPortal::~StandInPortal() {
  // The name is still empty when Start never got as far as connecting.
  if (!connectionName_.isEmpty()) {
    QDBusConnection bus(connectionName_);
    bus.unregisterObject(QString::fromLatin1(kPath), QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(connectionName_);
  }
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  if (oldAddress_) setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_->c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool StandInPortal::Start(bool offerPortal) {
  // Copied before the setenv below replaces the variable, as getenv's pointer need not outlive
  // that.
  if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldAddress_ = old;
  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  daemon_.setArguments(PrivateBusArguments());
  daemon_.start();
  if (!daemon_.waitForStarted(5000)) return false;
  QByteArray line;
  // A daemon that exits early ends the wait too. Without a newline indexOf gives -1 and left(-1)
  // is empty, so that case ends in the false below.
  if (!WaitUntil([&] {
        line += daemon_.readAllStandardOutput();
        return line.contains('\n') || daemon_.state() == QProcess::NotRunning;
      }))
    return false;
  address_ = QString::fromUtf8(line.left(line.indexOf('\n')).trimmed());
  if (address_.isEmpty()) return false;
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);

  static int counter = 0;
  connectionName_ = QStringLiteral("stand-in-portal-%1").arg(++counter);
  QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName_);
  if (!bus.isConnected()) return false;
  // SubPath brings in calls to the paths below kPath as well, which Close on a session needs. The
  // object is registered before the name is taken, so whoever sees the name finds it answering.
  if (!bus.registerVirtualObject(QString::fromLatin1(kPath), this, QDBusConnection::SubPath))
    return false;
  if (offerPortal) Return();
  return true;
}

// Only the name goes: the connection, the object and everything recorded stay, so Return has just
// the name to take again.
void StandInPortal::Leave() { QDBusConnection(connectionName_).unregisterService(QString::fromLatin1(kService)); }

void StandInPortal::Return() { QDBusConnection(connectionName_).registerService(QString::fromLatin1(kService)); }

QString StandInPortal::introspect(const QString&) const { return {}; }

// The signal leaves from the event loop, so a test must keep that running to get its answer. With
// `this` as context, an answer still waiting is dropped if the object is destroyed.
void StandInPortal::Respond(const QString& requestPath, uint code, const QVariantMap& results) {
  // A real portal answers after the method has returned; so does this one.
  QTimer::singleShot(0, this, [this, requestPath, code, results] {
    QDBusMessage signal = QDBusMessage::createSignal(
        requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << code << results;
    QDBusConnection(connectionName_).send(signal);
  });
}

// Returning false makes Qt answer with a D-Bus error; a known method with another number of
// arguments ends there too.
bool StandInPortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  const QString member = message.member();
  const QString sender = SenderPart(message.service());
  const auto args = message.arguments();

  // Whatever property is asked for, the answer is the number 1, wrapped as a variant because Get
  // returns one.
  if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == "Get") {
    connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
    return true;
  }
  if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && member == "Close") {
    sessionsClosed << message.path();
    connection.send(message.createReply());
    return true;
  }
  if (message.interface() != QLatin1String(kShortcuts)) return false;

  if (member == "CreateSession" && args.size() == 1) {
    const QVariantMap options = qdbus_cast<QVariantMap>(args[0]);
    // With sender ":1.42" and handle_token "t1" this is
    // /org/freedesktop/portal/desktop/request/1_42/t1.
    const QString request = QStringLiteral("%1/request/%2/%3")
                                .arg(QString::fromLatin1(kPath), sender,
                                     options.value(QStringLiteral("handle_token")).toString());
    const QString session = QStringLiteral("%1/session/%2/%3")
                                .arg(QString::fromLatin1(kPath), sender,
                                     options.value(QStringLiteral("session_handle_token")).toString());
    ++sessionsCreated;
    sessionTokens << options.value(QStringLiteral("session_handle_token")).toString();
    // Without a "shortcuts" option this stores an invalid QVariant, which BindShortcuts tells
    // apart with isValid.
    sessionShortcuts_[session] = options.value(QStringLiteral("shortcuts"));
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QVariantMap results;
    results.insert(QStringLiteral("session_handle"), session);
    Respond(request, 0, results);
    return true;
  }
  if (member == "BindShortcuts" && args.size() == 4) {
    const QString session = qdbus_cast<QDBusObjectPath>(args[0]).path();
    const auto list = qdbus_cast<PortalShortcutList>(args[1]);
    const QVariantMap options = qdbus_cast<QVariantMap>(args[3]);
    const QString request = QStringLiteral("%1/request/%2/%3")
                                .arg(QString::fromLatin1(kPath), sender,
                                     options.value(QStringLiteral("handle_token")).toString());
    // Recorded before the outcome is decided, so refused binds are listed too. An empty list adds
    // nothing, and the bind before it stays the newest.
    for (const PortalShortcut& s : list)
      binds.push_back({session, s.id, s.properties.value(QStringLiteral("description")).toString(),
                       s.properties.value(QStringLiteral("preferred_trigger")).toString()});
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QVariantMap results;
    // onlySessionShortcuts wins over leaveToUser when both are set. A session that named no
    // shortcuts, or an unknown one, is answered with an empty list.
    if (grant && onlySessionShortcuts) {
      const QVariant& made = sessionShortcuts_[session];
      results.insert(QStringLiteral("shortcuts"),
                     made.isValid() ? QVariant::fromValue(qdbus_cast<PortalShortcutList>(made))
                                    : QVariant::fromValue(PortalShortcutList{}));
    } else if (grant) {
      results.insert(QStringLiteral("shortcuts"),
                     QVariant::fromValue(leaveToUser ? PortalShortcutList{} : list));
    }
    // Code 0 means granted and 1 cancelled; a refusal carries no "shortcuts" entry at all.
    Respond(request, grant ? 0 : 1, results);
    return true;
  }
  return false;
}

// A given `id` replaces only the shortcut's id: the session is still the newest bind's, and the id
// need not have been bound.
void StandInPortal::Press(const QString& id) {
  if (binds.empty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                                                   QString::fromLatin1(kShortcuts),
                                                   QStringLiteral("Activated"));
  signal << QVariant::fromValue(QDBusObjectPath(binds.back().session)) << (id.isEmpty() ? binds.back().id : id)
         << qulonglong(0) << QVariantMap();
  QDBusConnection(connectionName_).send(signal);
}

// Lists only the last recorded shortcut: after a bind of "a" and "b", just "b" is reported. The
// key is Meta+L whatever trigger the bind preferred, and binds itself stays as it was.
void StandInPortal::ChooseKey() {
  if (binds.empty()) return;
  PortalShortcut chosen;
  chosen.id = binds.back().id;
  chosen.properties.insert(QStringLiteral("trigger_description"), QStringLiteral("Meta+L"));
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                                                   QString::fromLatin1(kShortcuts),
                                                   QStringLiteral("ShortcutsChanged"));
  signal << QVariant::fromValue(QDBusObjectPath(binds.back().session))
         << QVariant::fromValue(PortalShortcutList{chosen});
  QDBusConnection(connectionName_).send(signal);
}

}  // namespace testsupport
