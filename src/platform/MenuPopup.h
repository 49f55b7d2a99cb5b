#pragma once
// Showing a menu of MenuItems once, at a point of the screen: the pop-up menus of
// buttons and the contextual menus. The call returns when the user has chosen or
// dismissed the menu; the event loop runs meanwhile.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/MenuItem.h"
#include "platform/Ref.h"

namespace platform {

struct PopupMenuOptions {
  // The child (by index in the menu) placed at the point, as a pop-up menu does with
  // its current item; -1 puts the menu's top-left corner there.
  int32_t PlacedItem = -1;
  // A help item shown last, after a separator, as contextual menus have; empty for none.
  std::string HelpText;
  // Point size of the menu's text; 0 for the system font's size.
  int32_t FontSize = 0;
};

struct PopupMenuChoice {
  Ref<MenuItem> Item;  // the chosen item, nil when none was
  bool Help = false;   // the help item was chosen
};

// Shows the children of `menu` (and their submenus) at (x, y) in global coordinates.
// Hidden items are left out, an empty text shows as a blank, disabled items cannot be
// chosen.
PopupMenuChoice ShowPopupMenu(const MenuItem& menu, int32_t x, int32_t y,
                              const PopupMenuOptions& options = {});

// Shows a plain list of texts; returns the index of the chosen one, or -1.
int32_t ShowTextPopupMenu(const std::vector<std::string>& texts, int32_t x, int32_t y,
                          int32_t placedItem = -1);

// The size in pixels that `menu` takes when shown.
struct PopupMenuSize {
  int32_t Width = 0;
  int32_t Height = 0;
};
PopupMenuSize MeasurePopupMenu(const MenuItem& menu, const PopupMenuOptions& options = {});

}  // namespace platform
