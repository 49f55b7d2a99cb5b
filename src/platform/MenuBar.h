#pragma once
// The program's menu bar: a tree of MenuItems (its children are the menus) shown on
// every main window, with one Qt action per item name shared by all of them.
//
// Commands go by item name to the MenuHandler of the front window's focused control
// first, then to the window's, then to the application's. Before a menu opens, before a
// shortcut is taken and whenever focus or the front window changes, the menus are
// refreshed: every item is enabled by its AutoEnable flag and the handlers bound to its
// name, then the focused control's, the front window's and the application's
// Event_EnableMenuItems adjust them. A disabled item's shortcut does
// nothing. Each key combination has exactly one shortcut; where two items share one
// (the Edit menu's Copy and the Browser menu's), the front window's handlers decide
// which item the key means.
#include <memory>
#include <string>

#include "platform/MenuItem.h"

namespace platform {

class Window;

class MenuBar : public MenuItem {
 public:
  MenuBar();
  ~MenuBar() override;

  // The menu bar whose shortcuts are live: the one activated last, else the
  // application's; nullptr when there is neither.
  static MenuBar* Current();

  // Makes this the program's menu bar: its shortcuts work in every window of the
  // program. InstallOn does it too.
  void Activate();

  // Puts a menu bar showing this model on top of `window`.
  void InstallOn(Window& window);

  // Runs the menu refresh now and shows its result (after a selection change, or when
  // the program changed what its items act on).
  void UpdateEnabling();

  // Carries out the item named `name` as if the user chose it: refreshes the menus and,
  // when the item is enabled, hands it to the handlers. Returns true when a handler
  // reported it handled. The Quit item quits the application unless a handler did.
  bool Choose(const std::string& name);

  // The system Quit command is off while a modal question is open.
  void SetQuitEnabled(bool enabled);
  bool QuitEnabled() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
