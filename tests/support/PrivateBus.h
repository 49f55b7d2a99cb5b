#pragma once
// The arguments that start a private session bus for a test: a dbus-daemon of its own,
// listening in the test's temporary folder and activating no service. Without that a
// name nobody owns (the desktop portal a test stands in for) would start the desktop's
// real service from the system's folders, which then outlives the test.
#include <QStringList>

namespace testsupport {

// For `dbus-daemon`: the configuration, --nofork, and the address on standard output.
QStringList PrivateBusArguments();

}  // namespace testsupport
