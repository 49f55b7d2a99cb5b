#pragma once
// Key helpers shared by the browser and the finder: the pop-up menu of folder shortcuts
// and the character a key types on the current keyboard layout.
#include <cstdint>
#include <string>

#include "platform/MenuItem.h"
#include "platform/Ref.h"

namespace Globals {

// A new menu with Home, Startup Drive, Applications, Documents, Desktop and, when asked
// for, Computer; each shows Cmd-Shift- with its key letter. Callers act on the first word
// of the chosen item's text.
platform::Ref<platform::MenuItem> BuildShortcutsMenu(bool includeComputer);

// The one character that the key with this virtual key code types with no modifier
// held; the character with code 0 when it types none (a dead key, a modifier).
std::string KeyCharacter(int32_t keyCode);

}  // namespace Globals
