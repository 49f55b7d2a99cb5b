#pragma once
// Turns a menu item's shortcut text into the key sequence Qt matches. Command is Ctrl,
// Option is Alt, Control is Meta (the Super key), Shift is Shift.
#include <QKeySequence>
#include <string>

namespace platform {

// An empty sequence for an empty text or one whose key is not known.
QKeySequence MenuShortcutSequence(const std::string& text);

}  // namespace platform
