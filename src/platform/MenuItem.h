#pragma once
// One item of a menu, and a menu itself: an item whose children are the menu's items.
// Items are addressed by Name; Text "-" makes a separator. KeyboardShortcut is written
// the framework's way: modifier words and the key joined by "+" or "-" ("Cmd+B",
// "Cmd+Shift+Option+T", "Cmd-Shift-H", "Cmd+Bksp"), or a single key alone meaning
// Command with that key.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ref.h"

namespace platform {

class MenuItem : public std::enable_shared_from_this<MenuItem> {
 public:
  // Quit and Preferences items, and items that belong in the application's own menu
  // (About, Check for updates), are shown like any other item here.
  enum class Kind { Plain, Quit, Prefs, Apple };

  MenuItem() = default;
  explicit MenuItem(std::string text);
  explicit MenuItem(std::string name, std::string text, std::string keyboardShortcut = "",
                    bool autoEnable = true, Kind kind = Kind::Plain);
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  std::string Name;
  std::string Text;
  std::string KeyboardShortcut;
  std::string Tag;
  bool Checked = false;
  bool Enabled = true;
  // On: the menu refresh enables the item when a handler for its name is bound in the
  // front window or the application. Off: the refresh disables it, and only an
  // EnableMenuItems handler can enable it.
  bool AutoEnable = true;
  bool Visible = true;
  Kind ItemKind = Kind::Plain;

  bool IsSeparator() const { return Text == "-"; }
  void Enable() { Enabled = true; }
  void Disable() { Enabled = false; }

  void Append(const Ref<MenuItem>& item);
  // Inserts before position `index` (0 to Count()); raises OutOfBoundsException outside.
  void Insert(int32_t index, const Ref<MenuItem>& item);
  // Removes the child at `index`; raises OutOfBoundsException outside 0 to Count() - 1.
  void Remove(int32_t index);
  void RemoveAll();
  int32_t Count() const { return static_cast<int32_t>(children_.size()); }
  // The child at `index`; raises OutOfBoundsException outside 0 to Count() - 1.
  Ref<MenuItem> Item(int32_t index) const;
  // The first item named `name` (ignoring case) among the children and their children,
  // depth first; nil when there is none.
  Ref<MenuItem> Child(const std::string& name) const;
  // The menu this item was appended to, or nullptr.
  MenuItem* Parent() const { return parent_; }

  // Shows the children as a pop-up menu at the mouse pointer, or at (x, y) in global
  // coordinates, and returns the chosen item; nil when the menu was dismissed.
  Ref<MenuItem> PopUp();
  Ref<MenuItem> PopUp(int32_t x, int32_t y);

 private:
  void Adopt(const Ref<MenuItem>& item);
  std::vector<Ref<MenuItem>> children_;
  MenuItem* parent_ = nullptr;
};

}  // namespace platform
