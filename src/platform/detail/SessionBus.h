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

// The session bus named by DBUS_SESSION_BUS_ADDRESS, or a connection that is not
// connected when there is none. A bus that was missing or lost is tried again on the next
// call, and a changed address is followed.
QDBusConnection SessionBus();

// Sends `call` and runs `done` on the GUI thread with the reply, or with an error
// message when the peer failed, did not answer within `timeoutMs` or the bus is missing
// (then `done` runs from the event loop, never from inside this call).
void AsyncCall(const QDBusMessage& call, std::function<void(const QDBusMessage& reply)> done,
               int timeoutMs = kDBusTimeoutMs);

}  // namespace platform::detail
