#pragma once
// A private session bus (its own dbus-daemon, ended with this object) with a small
// stand-in for the desktop portal's GlobalShortcuts interface on it. It records what it is
// asked, answers through Request::Response as a real portal does, and can press the
// shortcut, refuse binds, and leave the bus and come back.
//
// Starting it points DBUS_SESSION_BUS_ADDRESS at the private bus for this process; the
// destructor restores what was there.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Timing.h"  // WaitUntil, for the portal tests

namespace testsupport {

class StandInPortal : public QDBusVirtualObject {
  Q_OBJECT
 public:
  StandInPortal();
  ~StandInPortal() override;

  // Starts the bus (and, with `offerPortal`, takes the portal's name on it). False when
  // dbus-daemon is missing or would not start.
  bool Start(bool offerPortal = true);

  // What binds answer: true grants the shortcut, false answers "cancelled by the user".
  bool grant = true;
  // As KDE's backend does: only the shortcuts named in CreateSession's options are
  // registered, and a bind is answered with those (an empty list when none came).
  bool onlySessionShortcuts = false;
  // A grant with an empty list: the desktop leaves the key to the user in its settings.
  bool leaveToUser = false;

  struct Bind {
    QString session;
    QString id;
    QString description;
    QString trigger;
  };
  std::vector<Bind> binds;  // one for each shortcut of each bind
  int sessionsCreated = 0;
  QStringList sessionTokens;  // the session_handle_token of every CreateSession
  QStringList sessionsClosed;

  // Emits Activated for the session of the newest bind, for `id` or else the shortcut
  // that bind asked for.
  void Press(const QString& id = {});
  // The user picks a key in the desktop's settings: ShortcutsChanged for the newest
  // bind's session, listing its shortcut.
  void ChooseKey();
  // Gives up the portal's name on the bus, and takes it again.
  void Leave();
  void Return();

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void Respond(const QString& requestPath, uint code, const QVariantMap& results);

  QProcess daemon_;
  std::map<QString, QVariant> sessionShortcuts_;  // what each session was made with
  std::optional<std::string> oldAddress_;
  QString address_;
  QString connectionName_;
};


}  // namespace testsupport
