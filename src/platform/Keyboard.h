#pragma once
// The keyboard as it is at this moment, and what its keys type. Command, Option,
// Control and Shift are Ctrl, Alt, Super and Shift. While the program is the active one,
// the modifiers are the ones its input has brought so far, so that a key's handler sees
// the modifiers the key was pressed with, even when they were let go before it ran.
// Otherwise whether a key is held is read from the X server on X11; elsewhere (Wayland,
// the offscreen platform) only the keys whose press this program has seen and whose
// release it has not are known to be down.
// For the GUI thread only.
#include <string>

namespace platform {

class Keyboard {
 public:
  static bool AsyncCommandKey();
  static bool AsyncOptionKey();
  static bool AsyncControlKey();
  static bool AsyncShiftKey();

  // Whether the key with this virtual key code (0-127) is held down now.
  static bool AsyncKeyDown(int virtualKeyCode);

  // The character the key types on the current layout with no modifier held, as UTF-8;
  // empty when it types none (a dead key, a modifier, a code the table does not map).
  // Return, Tab, Backspace and Esc give their control characters.
  static std::string KeyCharacter(int virtualKeyCode);

  // A name to show for the key: its character in upper case for a character key
  // ("A", "\\", "1"), otherwise the key's name ("Return", "Space", "F1", "Up").
  static std::string KeyDisplayName(int virtualKeyCode);

  // Forgets the keys seen held (used when focus leaves the program, and by tests).
  static void ForgetHeldKeys();
};

}  // namespace platform
