#pragma once
// The old virtual key code of a Qt key event, for the keys held and for capturing the
// hot key alike: the physical key's scan code through the key table, else (events made
// without one) the Qt key value.
#include <Qt>

class QKeyEvent;

namespace platform::detail {

// The virtual key code of a Qt key value, or -1 when the table has none for it.
int VirtualKeyForQtKey(int key, Qt::KeyboardModifiers mods);
// The virtual key code of a key event, or -1.
int VirtualKeyOf(const QKeyEvent& e);

}  // namespace platform::detail
