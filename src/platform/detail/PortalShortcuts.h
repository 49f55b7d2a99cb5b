#pragma once
// The desktop portal's GlobalShortcuts interface, for desktops (Wayland) where a program
// cannot grab a key for the whole desktop itself. One PortalBinding asks the portal for
// one shortcut in a session of its own: the portal shows the user what is asked, the user
// confirms (or picks another trigger, which the desktop then keeps), and from then on the
// portal tells us when the shortcut is pressed.
//
// Every call is asynchronous: the portal may be slow, absent or waiting for the user, and
// none of that may hold up the program. A method's result comes back as a Response signal
// on a request object whose path we predict from our handle token and subscribe to before
// calling, so a quick answer cannot slip past.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QDBusServiceWatcher;

namespace platform::detail {

// One entry of the portal's a(sa{sv}) shortcut lists.
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s);
const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s);

// Registers the shortcut list types with QtDBus (once; safe to call again).
void RegisterPortalTypes();

inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
inline constexpr char kShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
inline constexpr char kSessionInterface[] = "org.freedesktop.portal.Session";
inline constexpr char kLauncherShortcutId[] = "show-launcher";
// The trigger of the program's default key, Ctrl+Shift+Backslash, as the portal writes it
// on the US layout.
inline constexpr char kDefaultLauncherTrigger[] = "CTRL+bar";

// The id under which the launcher's shortcut with `trigger` is asked for when none of the
// program's entries holds that key yet: one id per key. A desktop keeps what it once
// bound under an id and binds that again, whatever trigger is asked for later (KDE does),
// so a key picked anew is asked for under an id the desktop has not met.
QString LauncherShortcutId(const QString& trigger);

// The trigger in the portal's shortcut notation ("CTRL+SHIFT+backslash") for an X key
// code (evdev code + 8) and GlobalHotKey modifier bits, written as the desktops' grabbers
// match it: the key is named by the keysym it types on the user's current layout, with Shift
// taken into the keysym where Shift changes the character ("CTRL+bar" for Ctrl, Shift and
// the backslash key). Empty when the key types no keysym.
QString PortalTrigger(uint32_t x11Keycode, uint32_t modifiers);

// What the portal's answers say, read apart from the exchange so that any answer can be
// tried on them: the session a CreateSession answer names (empty when none), and whether
// a BindShortcuts answer grants the shortcut `id`.
QString SessionPathOf(const QVariantMap& results);
bool GrantsShortcut(uint response, const QVariantMap& results, const QString& id);
// The shortcut list of an answer, in the portal's own a(sa{sv}) form (empty when the
// answer names none); nothing when it comes in another form.
std::optional<PortalShortcutList> ShortcutListOf(const QVariantMap& results);
// The desktop's own words for the key it bound to `id` ("Ctrl+Alt+K"), empty when the
// list does not name one.
QString TriggerDescriptionOf(const PortalShortcutList& list, const QString& id);
// Whether the desktop's description of a key names `trigger` (the portal's notation).
// True where it cannot tell: the description is free text, and a key named in words we
// do not read is not taken for another key.
bool DescribesTrigger(const QString& description, const QString& trigger);
// The id of the entry in `list` whose key the desktop describes as `trigger`, read for
// certain; empty when none does.
QString EntryHolding(const PortalShortcutList& list, const QString& trigger);

// The session bus as the portal would be reached on it, or a disconnected connection
// when there is none. Never starts a bus of its own.
QDBusConnection PortalBus();

class PortalBinding : public QObject, protected QDBusContext {
  Q_OBJECT
 public:
  // ChooseInSettings: the portal took the request but leaves the key to the user, who
  // picks it in the desktop's shortcut settings; BoundChanged tells when that happens.
  // OtherKey: the shortcut works, on the key the desktop has for it (KeyInForce), which
  // is not the one asked for. Refused: the user or the desktop said no. Failed: the
  // portal could not do what was asked (its backend is gone, say).
  enum class Outcome { Granted, Refused, Unavailable, ChooseInSettings, OtherKey, Failed };

  PortalBinding(QString trigger, QString description);
  ~PortalBinding() override;

  // Called once, with the first answer to the first bind.
  std::function<void(Outcome)> Settled;
  // Called for every press of the bound shortcut.
  std::function<void()> Activated;
  // Called after Settled whenever the shortcut starts or stops working: the user chose
  // or cleared the key in the desktop's settings, or the portal went and came back.
  std::function<void(bool bound)> BoundChanged;
  // Called when the shortcut worked and could not be bound again after the portal or its
  // backend came back, not even at the second try: with Refused or Failed.
  std::function<void(Outcome)> Lost;

  // Starts the exchange: check the interface is offered, create a session, bind.
  void Start();
  bool Bound() const { return bound_; }
  // The desktop's words for the key it binds instead of the one asked for; empty when it
  // binds the one asked for (or none).
  const QString& KeyInForce() const { return keyInForce_; }

 private Q_SLOTS:
  void OnResponse(uint response, const QVariantMap& results);
  void OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);
  void OnShortcutsChanged(const QDBusMessage& signal);
  void OnPortalReturned();
  void OnNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  // Closing: waiting until the sessions closed before are gone, so that the session made
  // next under the same name starts from a settled state.
  // Look: a bind in a session of the program's other entries, to learn which keys the
  // desktop keeps for them, before the session of the one that is to work.
  enum class Stage { Idle, Closing, Version, Session, Look, Bind };
  // Starts a round (check the interface, create the session, bind) once every session
  // closed before has been closed by the portal.
  void BeginRound();
  void CheckVersion();
  void CreateSession();
  // Takes in the shortcut list of an answer or a change notice: whether the shortcut is
  // in it, and on which key.
  bool TakeList(const PortalShortcutList& list);
  // Binds `shortcuts` in our session (Look or Bind) and answers on OnResponse.
  void Bind(Stage stage, const PortalShortcutList& shortcuts);
  // The program's entries known on this desktop, other than the one for our key.
  QStringList OtherEntries() const;
  void BindShortcut();
  void Finish(Outcome outcome);
  void SetBound(bool bound);
  // Whether the signal being handled was sent by the portal we asked.
  bool FromPortal() const;
  void CloseSession();
  // A fresh handle token, with the request path the portal will answer on subscribed.
  QString Subscribe();
  void Unsubscribe();

  QDBusConnection bus_;
  QString trigger_;
  QString description_;
  QString id_;
  QString keyInForce_;
  bool retried_ = false;  // this round's session has been asked for a second time
  PortalShortcutList looking_;  // the entries the session being made looks at
  bool looked_ = false;         // they have been looked at
  bool hadKey_ = false;   // the key worked before the portal went
  Stage stage_ = Stage::Idle;
  QString requestPath_;
  QString sessionPath_;
  QString owner_;  // the portal's unique bus name, learnt from its first reply
  bool settled_ = false;
  bool bound_ = false;
  bool awaitingUser_ = false;  // granted, with the key left to the user's choice
  std::unique_ptr<QDBusServiceWatcher> watcher_;
};

}  // namespace platform::detail

Q_DECLARE_METATYPE(platform::detail::PortalShortcut)
Q_DECLARE_METATYPE(platform::detail::PortalShortcutList)
