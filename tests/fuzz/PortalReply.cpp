// The desktop portal's answers to the global-shortcut requests, as they arrive from the
// session bus: whatever program owns the portal's name chose their types and values.
// Each answer is sent over a real D-Bus connection (a private one, peer to peer) so that
// it is read as the program reads it. Checks more than "no crash": the launcher's
// shortcut counts as granted exactly when the answer is a success that lists it in the
// portal's a(sa{sv}) form, and a session path read is a valid object path or nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "FuzzCheck.h"
#include "platform/detail/PortalShortcuts.h"

namespace {

using platform::detail::PortalShortcut;
using platform::detail::PortalShortcutList;

const QString kId = QString::fromLatin1(platform::detail::kLauncherShortcutId);

bool ValidObjectPath(const QString& path) {
  if (path == QLatin1String("/")) return true;
  if (!path.startsWith(u'/') || path.endsWith(u'/')) return false;
  for (const QString& element : path.mid(1).split(u'/')) {
    if (element.isEmpty()) return false;
    for (QChar c : element)
      if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
  }
  return true;
}

// The answers as the program receives them.
class Receiver : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    const QList<QVariant> args = message.arguments();
    if (args.size() == 2) {
      const QVariantMap results = qdbus_cast<QVariantMap>(args[1]);
      granted = platform::detail::GrantsShortcut(args[0].toUInt(), results, kId);
      session = platform::detail::SessionPathOf(results);
      const auto list = platform::detail::ShortcutListOf(results);
      keyInForce = list ? platform::detail::TriggerDescriptionOf(*list, kId) : QString();
    }
    received = true;
    return true;
  }
  std::atomic<bool> received{false};
  bool granted = false;
  QString session;
  QString keyInForce;
};

struct Bus {
  QCoreApplication* app = nullptr;
  QDBusServer* server = nullptr;
  Receiver receiver;
  QDBusConnection client{QStringLiteral("none")};
};

Bus& TheBus() {
  static Bus* bus = [] {
    static int argc = 1;
    static char name[] = "fuzz_PortalReply";
    static char* argv[] = {name, nullptr};
    auto* b = new Bus;
    b->app = new QCoreApplication(argc, argv);
    platform::detail::RegisterPortalTypes();
    // An abstract socket: a run's end, however it comes, leaves no file behind.
    b->server = new QDBusServer(QStringLiteral("unix:abstract=tallowfen-fuzz-portal-%1").arg(::getpid()));
    QObject::connect(b->server, &QDBusServer::newConnection, [b](const QDBusConnection& c) {
      QDBusConnection(c).registerVirtualObject(QStringLiteral("/answer"), &b->receiver);
    });
    b->client = QDBusConnection::connectToPeer(b->server->address(), QStringLiteral("fuzz"));
    if (!b->client.isConnected()) std::abort();
    return b;
  }();
  return *bus;
}

QString Text(FuzzedDataProvider& in) { return QString::fromStdString(in.ConsumeRandomLengthString(24)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Bus& bus = TheBus();
  const uint response = in.ConsumeBool() ? 0u : in.ConsumeIntegral<uint32_t>();
  QVariantMap results;
  bool listsOurs = false;

  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: results.insert(QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(
                               QStringLiteral("/org/freedesktop/portal/desktop/session/a/b")))); break;
    case 1: results.insert(QStringLiteral("session_handle"), Text(in)); break;
    case 2: results.insert(QStringLiteral("session_handle"), in.ConsumeIntegral<uint32_t>()); break;
    default: break;
  }

  PortalShortcutList list(in.ConsumeIntegralInRange(0, 3));
  for (PortalShortcut& s : list) {
    s.id = in.ConsumeBool() ? QString::fromLatin1(platform::detail::kLauncherShortcutId) : Text(in);
    listsOurs = listsOurs || s.id == QLatin1String(platform::detail::kLauncherShortcutId);
    for (int i = in.ConsumeIntegralInRange(0, 2); i > 0; --i) {
      const QString key = in.ConsumeBool() ? QStringLiteral("trigger_description") : Text(in);
      switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: s.properties.insert(key, Text(in)); break;
        case 1: s.properties.insert(key, in.ConsumeIntegral<int32_t>()); break;
        default: s.properties.insert(key, QVariant::fromValue(QDBusVariant(Text(in)))); break;
      }
    }
  }
  QStringList ids;
  for (const PortalShortcut& s : list) ids << s.id;
  const int shape = in.ConsumeIntegralInRange(0, 5);
  switch (shape) {
    case 0: results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(list)); break;
    case 1: results.insert(QStringLiteral("shortcuts"), ids); break;  // "as"
    case 2: results.insert(QStringLiteral("shortcuts"), ids.join(u',')); break;
    case 3: results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(QDBusVariant(QVariant::fromValue(list)))); break;
    case 4: {
      QVariantMap byId;
      for (const PortalShortcut& s : list) byId.insert(s.id, s.properties);
      results.insert(QStringLiteral("shortcuts"), byId);  // "a{sv}"
      break;
    }
    default: break;
  }
  const bool expected = response == 0 && shape == 0 && listsOurs;

  QDBusMessage call = QDBusMessage::createMethodCall(QString(), QStringLiteral("/answer"),
                                                     QStringLiteral("org.freedesktop.portal.Request"),
                                                     QStringLiteral("Response"));
  call << response << results;
  bus.receiver.received = false;
  FUZZ_CHECK(bus.client.send(call), "the answer could not be sent");
  QDeadlineTimer deadline(5000);
  while (!bus.receiver.received && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  FUZZ_CHECK(bus.receiver.received, "the answer never arrived");
  FUZZ_CHECK(bus.receiver.granted == expected, std::string("granted: ") + (bus.receiver.granted ? "yes" : "no") +
                                                   ", shape " + std::to_string(shape));
  FUZZ_CHECK(bus.receiver.session.isEmpty() || ValidObjectPath(bus.receiver.session),
             "session path " + bus.receiver.session.toStdString());
  // The same answers read without the bus (values of the program's own making).
  FUZZ_CHECK(platform::detail::GrantsShortcut(response, results, kId) == expected, "granted without the bus");
  // The desktop's words for the key are free text, read against any trigger we could ask.
  const QString trigger = Text(in);
  platform::detail::DescribesTrigger(bus.receiver.keyInForce, trigger);
  FUZZ_CHECK(platform::detail::DescribesTrigger(QString(), trigger), "an empty description taken for another key");
  // An entry is taken as holding a key only where its description was read as that key.
  if (const auto read = platform::detail::ShortcutListOf(results)) {
    const QString holder = platform::detail::EntryHolding(*read, trigger);
    FUZZ_CHECK(holder.isEmpty() || !platform::detail::TriggerDescriptionOf(*read, holder).trimmed().isEmpty(),
               "an entry without a description taken as holding the key");
  }
  return 0;
}
