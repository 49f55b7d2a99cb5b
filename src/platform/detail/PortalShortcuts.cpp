#include "platform/detail/PortalShortcuts.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QStringList>
#include <xkbcommon/xkbcommon.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/GlobalHotKey.h"

namespace platform::detail {

namespace {

// A portal that does not answer a method call within this time is taken as absent. The
// user's own answer (the Response of a bind) has no limit: they may take their time.
constexpr int kCallTimeoutMs = 10000;

std::atomic<unsigned> g_tokenCounter{0};

QString NextToken() { return QStringLiteral("tallowfen%1").arg(++g_tokenCounter); }

// The part of a request or session path that names us: our unique bus name without its
// colon, dots turned into underscores.
QString SenderPart(const QDBusConnection& bus) {
  QString sender = bus.baseService();
  if (sender.startsWith(u':')) sender.remove(0, 1);
  sender.replace(u'.', u'_');
  return sender;
}

QString SessionBusAddress() {
  const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (env && *env) return QString::fromLocal8Bit(env);
  // Where the bus is a user service, its socket sits in the runtime folder and the
  // variable is often left unset.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    const QString socket = QString::fromLocal8Bit(runtime) + QStringLiteral("/bus");
    if (QFileInfo::exists(socket)) return QStringLiteral("unix:path=") + socket;
  }
  return {};
}

}  // namespace

QString SessionPathOf(const QVariantMap& results) {
  const QVariant v = results.value(QStringLiteral("session_handle"));
  if (v.userType() == qMetaTypeId<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
  // Older portals answer with a string; anything else (a number, a text that is no
  // object path) names no session we could bind in.
  if (v.userType() != QMetaType::QString) return {};
  const QDBusObjectPath path(v.toString());
  return path.path().isEmpty() ? QString() : path.path();
}

bool GrantsLauncherShortcut(uint response, const QVariantMap& results) {
  if (response != 0) return false;
  const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
  // QtDBus reads a dictionary as an array of structures without a word: only the
  // portal's own form counts.
  if (shortcuts.userType() == qMetaTypeId<QDBusArgument>() &&
      shortcuts.value<QDBusArgument>().currentSignature() != QLatin1String("a(sa{sv})"))
    return false;
  const auto list = qdbus_cast<PortalShortcutList>(shortcuts);
  for (const PortalShortcut& s : list)
    if (s.id == QLatin1String(kLauncherShortcutId)) return true;
  return false;
}

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s) {
  arg.beginStructure();
  arg << s.id << s.properties;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s) {
  arg.beginStructure();
  arg >> s.id >> s.properties;
  arg.endStructure();
  return arg;
}

void RegisterPortalTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
    // Signal slots are matched by type name: the types of Activated must be known by
    // name before the first connect.
    qRegisterMetaType<QDBusObjectPath>();
    qRegisterMetaType<QVariantMap>();
  });
}

QString PortalTrigger(uint32_t x11Keycode, uint32_t modifiers) {
  struct Keymap {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    Keymap() {
      context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
      if (context) keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~Keymap() {
      if (keymap) xkb_keymap_unref(keymap);
      if (context) xkb_context_unref(context);
    }
  };
  static Keymap km;
  if (!km.keymap) return {};
  const xkb_keysym_t* syms = nullptr;
  const int n = xkb_keymap_key_get_syms_by_level(km.keymap, x11Keycode, 0, 0, &syms);
  if (n < 1 || syms[0] == XKB_KEY_NoSymbol) return {};
  char name[64];
  if (xkb_keysym_get_name(syms[0], name, sizeof name) <= 0) return {};

  // The order and names of the shortcuts notation; Command is Ctrl, Option is Alt and
  // Control is the Super ("logo") key, as everywhere in the program.
  QStringList parts;
  if (modifiers & GlobalHotKey::Command) parts << QStringLiteral("CTRL");
  if (modifiers & GlobalHotKey::Option) parts << QStringLiteral("ALT");
  if (modifiers & GlobalHotKey::Shift) parts << QStringLiteral("SHIFT");
  if (modifiers & GlobalHotKey::Control) parts << QStringLiteral("LOGO");
  parts << QString::fromLatin1(name);
  return parts.join(u'+');
}

QDBusConnection PortalBus() {
  // One connection per bus address: a test may start a bus of its own after another.
  static QString connectedAddress;
  static int generation = 0;
  static QString name;
  const QString address = SessionBusAddress();
  if (address.isEmpty()) return QDBusConnection(QStringLiteral("tallowfen-portal-none"));
  if (address != connectedAddress || name.isEmpty()) {
    if (!name.isEmpty()) QDBusConnection::disconnectFromBus(name);
    name = QStringLiteral("tallowfen-portal-%1").arg(++generation);
    connectedAddress = address;
    QDBusConnection::connectToBus(address, name);
  }
  return QDBusConnection(name);
}

PortalBinding::PortalBinding(QString trigger, QString description)
    : bus_(PortalBus()), trigger_(std::move(trigger)), description_(std::move(description)) {
  RegisterPortalTypes();
}

PortalBinding::~PortalBinding() {
  Unsubscribe();
  CloseSession();
}

void PortalBinding::Start() {
  if (!bus_.isConnected()) {
    Finish(Outcome::Unavailable);
    return;
  }
  if (!bus_.connect(QString(), QString::fromLatin1(kPortalPath),
                    QString::fromLatin1(kShortcutsInterface), QStringLiteral("Activated"), this,
                    SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)))) {
    Finish(Outcome::Unavailable);
    return;
  }
  // The portal restarting (an update, a crash, the session's portal being replaced)
  // forgets our session: bind again whenever it comes back.
  watcher_ = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(kPortalService), bus_,
                                                   QDBusServiceWatcher::WatchForOwnerChange);
  connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            owner_.clear();
            if (newOwner.isEmpty()) {
              bound_ = false;
              sessionPath_.clear();
              Unsubscribe();
              stage_ = Stage::Idle;
            } else {
              OnPortalReturned();
            }
          });
  CheckVersion();
}

void PortalBinding::CheckVersion() {
  stage_ = Stage::Version;
  QDBusMessage msg = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  msg << QString::fromLatin1(kShortcutsInterface) << QStringLiteral("version");
  auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(msg, kCallTimeoutMs), this);
  connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    if (stage_ != Stage::Version) return;
    // Without the interface (an older portal, a desktop without the feature) there is
    // nothing to ask.
    if (call->isError()) {
      Finish(Outcome::Unavailable);
      return;
    }
    // Signals are taken only from the connection that owns the portal's name now.
    owner_ = QDBusPendingReply<QDBusVariant>(*call).reply().service();
    CreateSession();
  });
}

QString PortalBinding::Subscribe() {
  Unsubscribe();
  const QString token = NextToken();
  requestPath_ = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                     .arg(SenderPart(bus_), token);
  bus_.connect(QString(), requestPath_,
               QString::fromLatin1(kRequestInterface), QStringLiteral("Response"), this,
               SLOT(OnResponse(uint, QVariantMap)));
  return token;
}

void PortalBinding::Unsubscribe() {
  if (requestPath_.isEmpty()) return;
  bus_.disconnect(QString(), requestPath_,
                  QString::fromLatin1(kRequestInterface), QStringLiteral("Response"), this,
                  SLOT(OnResponse(uint, QVariantMap)));
  requestPath_.clear();
}

void PortalBinding::CreateSession() {
  stage_ = Stage::Session;
  const QString token = Subscribe();
  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  options.insert(QStringLiteral("session_handle_token"), NextToken());
  QDBusMessage msg = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QString::fromLatin1(kShortcutsInterface), QStringLiteral("CreateSession"));
  msg << options;
  auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(msg, kCallTimeoutMs), this);
  connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    if (stage_ != Stage::Session) return;
    if (call->isError()) {
      Unsubscribe();
      Finish(Outcome::Unavailable);
    }
  });
}

void PortalBinding::BindShortcut() {
  stage_ = Stage::Bind;
  const QString token = Subscribe();
  PortalShortcut shortcut;
  shortcut.id = QString::fromLatin1(kLauncherShortcutId);
  shortcut.properties.insert(QStringLiteral("description"), description_);
  if (!trigger_.isEmpty()) shortcut.properties.insert(QStringLiteral("preferred_trigger"), trigger_);
  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  QDBusMessage msg = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QString::fromLatin1(kShortcutsInterface), QStringLiteral("BindShortcuts"));
  msg << QVariant::fromValue(QDBusObjectPath(sessionPath_))
      << QVariant::fromValue(PortalShortcutList{shortcut}) << QString() << options;
  auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(msg, kCallTimeoutMs), this);
  connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    if (stage_ != Stage::Bind) return;
    if (call->isError()) {
      Unsubscribe();
      Finish(Outcome::Unavailable);
    }
  });
}

bool PortalBinding::FromPortal() const {
  return calledFromDBus() && !owner_.isEmpty() && message().service() == owner_;
}

void PortalBinding::OnResponse(uint response, const QVariantMap& results) {
  if (!FromPortal()) return;
  Unsubscribe();
  switch (stage_) {
    case Stage::Session:
      if (response != 0) {
        Finish(Outcome::Refused);
        return;
      }
      sessionPath_ = SessionPathOf(results);
      if (sessionPath_.isEmpty()) {
        Finish(Outcome::Unavailable);
        return;
      }
      BindShortcut();
      return;
    case Stage::Bind:
      Finish(GrantsLauncherShortcut(response, results) ? Outcome::Granted : Outcome::Refused);
      return;
    default:
      return;
  }
}

void PortalBinding::OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                const QVariantMap&) {
  if (!FromPortal() || !bound_ || session.path() != sessionPath_ || id != QLatin1String(kLauncherShortcutId)) return;
  if (Activated) Activated();
}

void PortalBinding::OnPortalReturned() {
  // The new owner knows nothing of our session or of a question still open: start over.
  Unsubscribe();
  bound_ = false;
  sessionPath_.clear();
  CheckVersion();
}

void PortalBinding::Finish(Outcome outcome) {
  stage_ = Stage::Idle;
  bound_ = outcome == Outcome::Granted;
  if (settled_) return;
  settled_ = true;
  if (Settled) Settled(outcome);
}

void PortalBinding::CloseSession() {
  if (sessionPath_.isEmpty() || !bus_.isConnected()) return;
  QDBusMessage msg = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
                                                    sessionPath_, QString::fromLatin1(kSessionInterface),
                                                    QStringLiteral("Close"));
  bus_.asyncCall(msg, kCallTimeoutMs);
  sessionPath_.clear();
}

}  // namespace platform::detail
