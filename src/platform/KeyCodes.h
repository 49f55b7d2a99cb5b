#pragma once
// The fixed table between the classic virtual key codes (0-127, the US ANSI keyboard's
// positions) that the settings store, and Linux evdev key codes. The X server numbers
// the same keys as evdev + 8. Command is Ctrl, Option is Alt and Control is Super, the
// way the program's shortcuts map them.
#include <string>
#include <vector>

namespace platform {

// Offset between an evdev key code and the X11 key code of the same key.
inline constexpr int kX11KeycodeOffset = 8;

// The evdev code of a virtual key code, or -1 when no Linux key sits at that position.
int VirtualKeyToEvdev(int virtualKeyCode);

// The virtual key code of an evdev code, or -1 when the key has none.
int EvdevToVirtualKey(int evdevCode);

// Every virtual key code that the table maps, in increasing order.
std::vector<int> MappedVirtualKeys();

// The name of a key that types no printable character ("Return", "F1", "Left", ...);
// empty for character keys and for codes the table does not know.
std::string VirtualKeyName(int virtualKeyCode);

// The character a virtual key types on the US layout, unshifted; empty when it types
// none. Used where the current layout cannot be read.
std::string VirtualKeyUsCharacter(int virtualKeyCode);

}  // namespace platform
