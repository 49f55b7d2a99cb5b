#pragma once
// The desktop session's D-Bus, and the one way this program calls a peer on it: a
// message sent asynchronously with a time-out, its answer handed to a function on the
// GUI thread. Nothing here waits for a peer, so a slow or hung one never freezes a window.
#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

namespace platform::detail {

// How long a desktop service has to answer before the call counts as failed.
inline constexpr int kDBusTimeoutMs = 3000;

// The session bus named by DBUS_SESSION_BUS_ADDRESS, else the one at the session's own
// place ($XDG_RUNTIME_DIR/bus), or a connection that is not connected when there is none:
// no bus is ever started for want of one. A bus that was missing or lost is tried again
// on the next call, and a changed address is followed.
QDBusConnection SessionBus();

// Where the session names no bus and keeps none at its place, the D-Bus library would
// start one of its own through the X server (dbus-launch and a dbus-daemon), which stay
// after this program has ended. Made before the Qt application and ended once it is
// there, this keeps Qt from it for the whole run: meanwhile the environment names an
// address that leads nowhere, and at the end Qt's own connection to the session bus is
// made against it (Qt keeps that connection, failed, for the rest of the run) and the
// environment is put back as it was, for the programs this one starts.
class NoSessionBusLaunch {
 public:
  NoSessionBusLaunch();
  ~NoSessionBusLaunch();
  NoSessionBusLaunch(const NoSessionBusLaunch&) = delete;
  NoSessionBusLaunch& operator=(const NoSessionBusLaunch&) = delete;

 private:
  bool held_ = false;
};

// Sends `call` and runs `done` on the GUI thread with the reply, or with an error
// message when the peer failed, did not answer within `timeoutMs` or the bus is missing
// (then `done` runs from the event loop, never from inside this call).
void AsyncCall(const QDBusMessage& call, std::function<void(const QDBusMessage& reply)> done,
               int timeoutMs = kDBusTimeoutMs);

}  // namespace platform::detail
