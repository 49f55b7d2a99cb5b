#pragma once
// A menu assembled in memory as a tree and shown once at a point of the screen: HCMenu
// is one menu (the root, or a submenu hanging from an item), ConItem one entry. Open
// shows the tree as a pop-up menu (or as a contextual menu with a help item), and gives
// back the menu in which the user chose, with SelectedItem the index in its Items of the
// chosen entry; nil when nothing was chosen. The tree can be shown again and again.
//
// Entries whose Visible is off, and empty slots, are not shown and take no row; the
// index that comes back always names the entry in Items, so a caller that keeps data in
// an entry (UserData) or in a list parallel to Items reads the right one.
//
//   HCMenu menu;
//   menu.FontSize = 10;
//   for (const FolderItem& f : recent) menu.Items.push_back(ConItem::ForFolder(f));
//   if (HCMenu* chosen = menu.Open(x, y)) use(ConItem::FolderOf(*chosen));
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/FolderItem.h"

class HCMenu;

class ConItem {
 public:
  ConItem() = default;
  explicit ConItem(std::string text) : Text(std::move(text)) {}

  // An entry for a folder: its path as the label (see PathLabel), the folder as UserData.
  static std::shared_ptr<ConItem> ForFolder(const platform::FolderItem& folder);
  // The folder of the chosen entry of `menu` (made with ForFolder); nil when none.
  static platform::FolderItem FolderOf(const HCMenu& menu);
  // A path as a menu label: shown as UTF-8, with tabs and line ends written as \t, \n and
  // \r (a menu would read a tab as the start of a shortcut) and "&" kept as it is.
  static std::string PathLabel(const std::string& pathBytes);

  std::string Text;
  bool Checked = false;
  bool Enabled = true;
  bool Hierarchical = false;
  std::shared_ptr<HCMenu> HierMenu;
  bool Visible = true;
  std::string Style;  // "bold" shows the entry in bold; other words are kept, not shown
  std::any UserData;
  bool HierSelectable = false;
};

class HCMenu {
 public:
  HCMenu() : HCMenu("M") {}
  explicit HCMenu(std::string title) : Title(std::move(title)) {}

  // Shows the tree with its top-left corner (or its SelectedItem row) at (x, y) in
  // screen coordinates, shifted by MousePlacement.
  HCMenu* Open(int32_t x, int32_t y);
  void SetAllEnabled(bool enabled);

  std::vector<std::shared_ptr<ConItem>> Items;
  int32_t SelectedItem = 0;
  bool UseHelp = false;
  std::string HelpString = "Help";
  int32_t FontSize = 0;  // 0: the system font's size
  std::any UserData;
  int32_t DefaultItem = -1;
  std::string Title;
  // 0 none, 1 left by the menu's width, 2 up by its height, 3 both.
  int32_t MousePlacement = 0;

  // The row (0-based among the shown entries) of the entry at `index` of Items, -1 when
  // it is not shown; and back.
  int32_t RowOf(int32_t index) const;
  int32_t IndexOfRow(int32_t row) const;
};
