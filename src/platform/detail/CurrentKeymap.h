#pragma once
// The keyboard layout the user types with now: the X server's keymap and group where the
// program reaches one (X11, and Xwayland on a Wayland desktop), otherwise the keymap that
// libxkbcommon builds from the XKB_DEFAULT_* names (US when they are unset). Every name
// the program gives a key (Preferences, the trigger asked of the desktop's portal) comes
// from it, so that a key is named as its cap is labelled. Reloaded when the system
// reports a layout change. For the GUI thread only.
#include <xkbcommon/xkbcommon.h>

namespace platform::detail {

struct CurrentKeymap {
  xkb_keymap* keymap = nullptr;  // owned by the layer; nullptr when none could be built
  xkb_layout_index_t group = 0;  // the layout in effect within it
};

CurrentKeymap CurrentKeymapNow();

}  // namespace platform::detail
