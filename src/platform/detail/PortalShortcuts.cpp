#include "platform/detail/PortalShortcuts.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QKeySequence>
#include <QStringList>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/GlobalHotKey.h"
#include "platform/detail/CurrentKeymap.h"

namespace platform::detail {

namespace {

// A portal that does not answer a method call within this time is taken as absent. The
// user's own answer (the Response of a bind) has no limit: they may take their time.
constexpr int kCallTimeoutMs = 10000;

std::atomic<unsigned> g_tokenCounter{0};

// The backends that do the portal's work own names under this one; the front end keeps
// our session while its backend restarts, but the backend has forgotten it.
constexpr char kBackendNamePrefix[] = "org.freedesktop.impl.portal.desktop.";

// Sessions asked to close whose closing the portal has not confirmed yet. Every binding
// asks under the same session name, so a session made before the old one is gone would
// meet it, or be closed in its place.
struct Closing {
  QString connection;  // the bus connection the session was on
  QDBusPendingCall call;
};
std::vector<Closing>& ClosingSessions() {
  // Never destroyed: the last binding may close its session as the program ends.
  static auto* calls = new std::vector<Closing>;
  return *calls;
}

// Request tokens only need to be unique among our open requests.
QString NextToken() { return QStringLiteral("tallowfen%1").arg(++g_tokenCounter); }

// A desktop may name what it keeps of the session (the key the user chose) after the
// session's token, so the same shortcut always asks under the same one: a second bind
// then finds the user's choice again.
QString SessionToken(const QString& shortcutId) {
  QString token = QStringLiteral("tallowfen_");
  for (QChar c : shortcutId) token += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'_');
  return token;
}

PortalShortcut LauncherShortcut(const QString& id, const QString& description, const QString& trigger) {
  PortalShortcut shortcut;
  shortcut.id = id;
  shortcut.properties.insert(QStringLiteral("description"), description);
  if (!trigger.isEmpty()) shortcut.properties.insert(QStringLiteral("preferred_trigger"), trigger);
  return shortcut;
}

bool Lists(const PortalShortcutList& list, const QString& id) {
  for (const PortalShortcut& s : list)
    if (s.id == id) return true;
  return false;
}

// The key combination, in Qt's terms, that a trigger in the portal's notation names;
// nothing for a key whose Qt name we do not know.
std::optional<QKeyCombination> CombinationOf(const QString& trigger) {
  const QStringList parts = trigger.split(u'+');
  Qt::KeyboardModifiers mods;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const QString& m = parts[i];
    if (m == QLatin1String("CTRL")) mods |= Qt::ControlModifier;
    else if (m == QLatin1String("ALT")) mods |= Qt::AltModifier;
    else if (m == QLatin1String("SHIFT")) mods |= Qt::ShiftModifier;
    else if (m == QLatin1String("LOGO")) mods |= Qt::MetaModifier;
    else return std::nullopt;
  }
  const xkb_keysym_t sym = xkb_keysym_from_name(parts.last().toLatin1().constData(), XKB_KEYSYM_NO_FLAGS);
  int key = 0;
  // Qt names a character key by its capital; the Latin-1 keysyms are those characters.
  if ((sym >= 0x21 && sym <= 0x7e) || (sym >= 0xa1 && sym <= 0xff))
    key = QChar(static_cast<char16_t>(sym)).toUpper().unicode();
  else if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F35)
    key = Qt::Key_F1 + static_cast<int>(sym - XKB_KEY_F1);
  else {
    static const std::pair<xkb_keysym_t, Qt::Key> kNamed[] = {
        {XKB_KEY_space, Qt::Key_Space},       {XKB_KEY_Return, Qt::Key_Return},
        {XKB_KEY_Tab, Qt::Key_Tab},           {XKB_KEY_Escape, Qt::Key_Escape},
        {XKB_KEY_BackSpace, Qt::Key_Backspace}, {XKB_KEY_Delete, Qt::Key_Delete},
        {XKB_KEY_Insert, Qt::Key_Insert},     {XKB_KEY_Home, Qt::Key_Home},
        {XKB_KEY_End, Qt::Key_End},           {XKB_KEY_Prior, Qt::Key_PageUp},
        {XKB_KEY_Next, Qt::Key_PageDown},     {XKB_KEY_Left, Qt::Key_Left},
        {XKB_KEY_Right, Qt::Key_Right},       {XKB_KEY_Up, Qt::Key_Up},
        {XKB_KEY_Down, Qt::Key_Down},
    };
    for (const auto& [s, k] : kNamed)
      if (s == sym) key = k;
  }
  if (key == 0) return std::nullopt;
  return QKeyCombination(mods, static_cast<Qt::Key>(key));
}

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

// The ids the program's shortcut was bound under in this run, on the bus of that name:
// entries the desktop keeps for the program, each with the key it last had.
QStringList& KnownEntries(const QString& connection) {
  static auto* known = new std::map<QString, QStringList>;
  return (*known)[connection];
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

std::optional<PortalShortcutList> ShortcutListOf(const QVariantMap& results) {
  const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
  // QtDBus reads a dictionary as an array of structures without a word: only the
  // portal's own form counts.
  if (shortcuts.userType() == qMetaTypeId<QDBusArgument>() &&
      shortcuts.value<QDBusArgument>().currentSignature() != QLatin1String("a(sa{sv})"))
    return std::nullopt;
  return qdbus_cast<PortalShortcutList>(shortcuts);
}

bool GrantsShortcut(uint response, const QVariantMap& results, const QString& id) {
  if (response != 0) return false;
  const auto list = ShortcutListOf(results);
  return list && Lists(*list, id);
}

QString TriggerDescriptionOf(const PortalShortcutList& list, const QString& id) {
  for (const PortalShortcut& s : list) {
    if (s.id != id) continue;
    const QVariant v = s.properties.value(QStringLiteral("trigger_description"));
    return v.userType() == QMetaType::QString ? v.toString() : QString();
  }
  return {};
}

namespace {

// Whether the desktop's description of a key names `trigger`; nothing when it cannot
// tell (a trigger or a description it does not read).
std::optional<bool> ReadAsTrigger(const QString& description, const QString& trigger) {
  const auto asked = CombinationOf(trigger);
  if (!asked || description.trimmed().isEmpty()) return std::nullopt;
  // A desktop lists every key it binds to the shortcut, as KDE does: "Ctrl+|, Meta+K".
  bool read = false;
  for (const QString& one : description.split(QStringLiteral(", "))) {
    for (auto format : {QKeySequence::PortableText, QKeySequence::NativeText}) {
      const QKeySequence seq = QKeySequence::fromString(one.trimmed(), format);
      if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown) continue;
      read = true;
      if (seq[0] == *asked) return true;
    }
  }
  if (!read) return std::nullopt;
  return false;
}

}  // namespace

bool DescribesTrigger(const QString& description, const QString& trigger) {
  return ReadAsTrigger(description, trigger).value_or(true);
}

QString LauncherShortcutId(const QString& trigger) {
  QString id = QString::fromLatin1(kLauncherShortcutId);
  // The default key keeps the id it was always bound under: a desktop that stored that
  // id binds its key again, and a fresh id beside it would find the key taken.
  if (trigger.isEmpty() || trigger == QLatin1String(kDefaultLauncherTrigger)) return id;
  id += u'-';
  for (QChar c : trigger) id += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'-');
  return id;
}

QString EntryHolding(const PortalShortcutList& list, const QString& trigger) {
  for (const PortalShortcut& s : list)
    if (ReadAsTrigger(TriggerDescriptionOf(list, s.id), trigger).value_or(false)) return s.id;
  return {};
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
  // The key is named as the user's layout names it: the desktop's key daemon finds the
  // physical key from that name on the same layout.
  const CurrentKeymap km = CurrentKeymapNow();
  if (!km.keymap) return {};
  // What the key types with `mods` held (the key's type decides which level that is).
  auto symWith = [&](xkb_mod_mask_t mods) -> xkb_keysym_t {
    xkb_state* state = xkb_state_new(km.keymap);
    if (!state) return XKB_KEY_NoSymbol;
    xkb_state_update_mask(state, mods, 0, 0, 0, 0, km.group);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, x11Keycode);
    xkb_state_unref(state);
    return sym;
  };
  xkb_keysym_t sym = symWith(0);
  if (sym == XKB_KEY_NoSymbol) return {};
  bool shift = modifiers & GlobalHotKey::Shift;
  // The desktops' grabbers read a press with Shift as the character it types: Shift with
  // the backslash key arrives as "bar", so a trigger of SHIFT+backslash is never matched.
  // Such a key is named by its shifted character, and Shift is then part of the
  // character. Letters stay letters with SHIFT, as they are matched case-blind.
  if (shift) {
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(km.keymap, XKB_MOD_NAME_SHIFT);
    const xkb_keysym_t shifted = shiftIndex == XKB_MOD_INVALID ? XKB_KEY_NoSymbol : symWith(1u << shiftIndex);
    if (shifted != XKB_KEY_NoSymbol && shifted != sym && xkb_keysym_to_lower(shifted) != sym) {
      sym = shifted;
      shift = false;
    }
  }
  char name[64];
  if (xkb_keysym_get_name(sym, name, sizeof name) <= 0) return {};

  // The order and names of the shortcuts notation; Command is Ctrl, Option is Alt and
  // Control is the Super ("logo") key, as everywhere in the program.
  QStringList parts;
  if (modifiers & GlobalHotKey::Command) parts << QStringLiteral("CTRL");
  if (modifiers & GlobalHotKey::Option) parts << QStringLiteral("ALT");
  if (shift) parts << QStringLiteral("SHIFT");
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
    : bus_(PortalBus()),
      trigger_(std::move(trigger)),
      description_(std::move(description)),
      id_(LauncherShortcutId(trigger_)) {
  RegisterPortalTypes();
}

// The binding whose session holds the shortcut's name now: every binding asks under the
// same session name, so a new one first closes its predecessor's session.
PortalBinding* g_current = nullptr;

PortalBinding::~PortalBinding() {
  if (g_current == this) g_current = nullptr;
  Unsubscribe();
  CloseSession();
}

void PortalBinding::Start() {
  if (g_current && g_current != this) {
    PortalBinding* older = g_current;
    older->Unsubscribe();
    older->CloseSession();
    older->stage_ = Stage::Idle;
    older->bound_ = false;
    older->awaitingUser_ = false;
  }
  g_current = this;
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
  bus_.connect(QString(), QString::fromLatin1(kPortalPath), QString::fromLatin1(kShortcutsInterface),
               QStringLiteral("ShortcutsChanged"), this, SLOT(OnShortcutsChanged(QDBusMessage)));
  // The portal restarting (an update, a crash, the session's portal being replaced)
  // forgets our session: bind again whenever it comes back.
  watcher_ = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(kPortalService), bus_,
                                                   QDBusServiceWatcher::WatchForOwnerChange);
  connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            owner_.clear();
            if (newOwner.isEmpty()) {
              hadKey_ = hadKey_ || bound_;
              SetBound(false);
              sessionPath_.clear();
              Unsubscribe();
              stage_ = Stage::Idle;
            } else {
              OnPortalReturned();
            }
          });
  // Its backend restarting leaves the front end with a session that no longer works and
  // says nothing: the backend's name coming back is the sign to bind again.
  bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
               SLOT(OnNameOwnerChanged(QString, QString, QString)));
  BeginRound();
}

void PortalBinding::BeginRound() {
  // Only a session on the bus we ask on can be in the way (a test may start a bus of its
  // own after another).
  auto& closing = ClosingSessions();
  const QString connection = bus_.name();
  closing.erase(std::remove_if(closing.begin(), closing.end(),
                               [&](const Closing& c) { return c.connection != connection || c.call.isFinished(); }),
                closing.end());
  if (closing.empty()) {
    CheckVersion();
    return;
  }
  stage_ = Stage::Closing;
  auto* w = new QDBusPendingCallWatcher(closing.front().call, this);
  connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    if (stage_ == Stage::Closing) BeginRound();
  });
}

void PortalBinding::CheckVersion() {
  stage_ = Stage::Version;
  retried_ = false;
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
  options.insert(QStringLiteral("session_handle_token"), SessionToken(QString::fromLatin1(kLauncherShortcutId)));
  // A key asked for under an id of its own would find the key taken where one of the
  // program's entries holds it already: a first session looks at those entries, named
  // without a key, for the keys the desktop keeps for them.
  if (!looked_ && looking_.isEmpty())
    for (const QString& id : OtherEntries()) looking_ << LauncherShortcut(id, description_, QString());
  // Some backends register only the shortcuts named when the session is made and
  // answer the bind with what they registered; the others ignore the key.
  options.insert(QStringLiteral("shortcuts"),
                 QVariant::fromValue(looking_.isEmpty() ? PortalShortcutList{LauncherShortcut(id_, description_, trigger_)}
                                                        : looking_));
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
      Finish(Outcome::Failed);
    }
  });
}

void PortalBinding::BindShortcut() { Bind(Stage::Bind, {LauncherShortcut(id_, description_, trigger_)}); }

void PortalBinding::Bind(Stage stage, const PortalShortcutList& shortcuts) {
  stage_ = stage;
  const QString token = Subscribe();
  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  QDBusMessage msg = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QString::fromLatin1(kShortcutsInterface), QStringLiteral("BindShortcuts"));
  msg << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariant::fromValue(shortcuts) << QString()
      << options;
  auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(msg, kCallTimeoutMs), this);
  connect(w, &QDBusPendingCallWatcher::finished, this, [this, stage](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    if (stage_ != stage) return;
    if (call->isError()) {
      Unsubscribe();
      Finish(Outcome::Failed);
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
      // A portal that came back finds our session's name still taken by the session its
      // backend kept from before, and fails; that failure clears the old one, so the
      // same name is free at the second try. Only the name lets a desktop find what it
      // keeps for us, so it is the name we ask for again.
      if (response == 2 && !retried_) {
        retried_ = true;
        CreateSession();
        return;
      }
      if (response != 0) {
        Finish(response == 1 ? Outcome::Refused : Outcome::Failed);
        return;
      }
      sessionPath_ = SessionPathOf(results);
      if (sessionPath_.isEmpty()) {
        Finish(Outcome::Unavailable);
        return;
      }
      if (!looking_.isEmpty()) Bind(Stage::Look, looking_);
      else BindShortcut();
      return;
    case Stage::Look:
      // One of our entries holding the key already is the one that can take it: under a
      // new id the desktop would leave the new entry without a key. Whatever the answer,
      // the session that follows, for the shortcut itself, tells what works.
      if (const auto list = ShortcutListOf(results); response == 0 && list)
        if (const QString holder = EntryHolding(*list, trigger_); !holder.isEmpty()) id_ = holder;
      looked_ = true;
      looking_.clear();
      CloseSession();
      BeginRound();
      return;
    case Stage::Bind: {
      const auto list = ShortcutListOf(results);
      if (response == 1) {
        Finish(Outcome::Refused);
        return;
      }
      if (response != 0 || !list) {
        Finish(Outcome::Failed);
        return;
      }
      // Granted without our shortcut: the desktop leaves the key to the user, in its own
      // shortcut settings, and tells us with ShortcutsChanged once it is chosen.
      if (!TakeList(*list)) Finish(Outcome::ChooseInSettings);
      else Finish(keyInForce_.isEmpty() ? Outcome::Granted : Outcome::OtherKey);
      return;
    }
    default:
      return;
  }
}

void PortalBinding::OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                const QVariantMap&) {
  if (!FromPortal() || sessionPath_.isEmpty() || session.path() != sessionPath_ || id != id_) return;
  // While the user chooses the key in the desktop's settings, a press is the first sign
  // that a key was chosen; so is it while our bind is on its way, on a desktop that binds
  // the shortcuts a session names as it makes the session (KDE): the user may press the
  // key the moment it works. A refused shortcut's presses are nobody's.
  if (!bound_ && !awaitingUser_ && stage_ != Stage::Bind) return;
  SetBound(true);
  if (Activated) Activated();
}

void PortalBinding::OnShortcutsChanged(const QDBusMessage& signal) {
  const QList<QVariant> args = signal.arguments();
  if (!FromPortal() || sessionPath_.isEmpty() || args.size() < 2 ||
      SessionPathOf({{QStringLiteral("session_handle"), args[0]}}) != sessionPath_)
    return;
  const auto list = ShortcutListOf({{QStringLiteral("shortcuts"), args[1]}});
  if (list) SetBound(TakeList(*list));
}

bool PortalBinding::TakeList(const PortalShortcutList& list) {
  if (!Lists(list, id_)) return false;
  const QString described = TriggerDescriptionOf(list, id_);
  keyInForce_ = DescribesTrigger(described, trigger_) ? QString() : described;
  return true;
}

void PortalBinding::SetBound(bool bound) {
  if (bound == bound_) return;
  bound_ = bound;
  if (settled_ && BoundChanged) BoundChanged(bound_);
}

void PortalBinding::OnPortalReturned() {
  // A binding whose session another has taken over has nothing to bind again.
  if (g_current != this) return;
  // The new owner knows nothing of our session or of a question still open: start over.
  Unsubscribe();
  hadKey_ = hadKey_ || bound_;
  SetBound(false);
  sessionPath_.clear();
  BeginRound();
}

void PortalBinding::OnNameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
  if (!name.startsWith(QLatin1String(kBackendNamePrefix)) || g_current != this) return;
  Unsubscribe();
  hadKey_ = hadKey_ || bound_;
  SetBound(false);
  // Gone: nothing works until it is back. Back: the front end's session for us is half
  // gone, so it is closed and a new one made.
  if (newOwner.isEmpty()) {
    stage_ = Stage::Idle;
    return;
  }
  CloseSession();
  BeginRound();
}

void PortalBinding::Finish(Outcome outcome) {
  stage_ = Stage::Idle;
  const bool works = outcome == Outcome::Granted || outcome == Outcome::OtherKey;
  if (works) {
    QStringList& known = KnownEntries(bus_.name());
    if (!known.contains(id_)) known << id_;
  }
  if (settled_) {
    // A later round (after the portal came back) changes whether the key works, and is
    // told only where a key that worked is lost.
    const bool lost = hadKey_ && !works && outcome != Outcome::ChooseInSettings;
    hadKey_ = false;
    SetBound(works);
    if (lost && Lost) Lost(outcome == Outcome::Refused ? Outcome::Refused : Outcome::Failed);
    return;
  }
  bound_ = works;
  awaitingUser_ = outcome == Outcome::ChooseInSettings;
  settled_ = true;
  if (Settled) Settled(outcome);
}

QStringList PortalBinding::OtherEntries() const {
  QStringList others = KnownEntries(bus_.name());
  if (!others.contains(QLatin1String(kLauncherShortcutId))) others.prepend(QString::fromLatin1(kLauncherShortcutId));
  others.removeAll(LauncherShortcutId(trigger_));
  return others;
}

void PortalBinding::CloseSession() {
  if (sessionPath_.isEmpty() || !bus_.isConnected()) return;
  QDBusMessage msg = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
                                                    sessionPath_, QString::fromLatin1(kSessionInterface),
                                                    QStringLiteral("Close"));
  ClosingSessions().push_back({bus_.name(), bus_.asyncCall(msg, kCallTimeoutMs)});
  sessionPath_.clear();
}

}  // namespace platform::detail
