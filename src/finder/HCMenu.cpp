/*
 * Turns a tree of HCMenu and ConItem objects into platform menu items, shows it, and translates
 * the pick back into the tree. Open has Build fill a map from each platform item to its menu and
 * index, shared by all submenus, so skipped entries don't shift the index that comes back. The
 * choice is left in SelectedItem of the menu it was made in, where FolderOf reads it.
 */
#include "finder/HCMenu.h"

#include <map>

#include "core/Guard.h"
#include "platform/MenuItem.h"
#include "platform/MenuPopup.h"
#include "platform/Text.h"

namespace {

bool Shown(const std::shared_ptr<ConItem>& e) { return e && e->Visible; }

// The platform menu for `menu`'s shown entries; `where` maps each item back to its menu
// and index in Items.
platform::Ref<platform::MenuItem> Build(HCMenu& menu,
                                        std::map<const platform::MenuItem*, std::pair<HCMenu*, int32_t>>& where) {
  auto root = platform::New<platform::MenuItem>(std::string());
  for (int32_t i = 0; i < static_cast<int32_t>(menu.Items.size()); ++i) {
    const auto& e = menu.Items[static_cast<size_t>(i)];
    if (!Shown(e)) continue;
    platform::Ref<platform::MenuItem> item;
    if (e->Hierarchical && e->HierMenu) {
      item = Build(*e->HierMenu, where);
      // Build gives its root an empty text, so the submenu gets its label here.
      item->Text = e->Text;
    } else {
      item = platform::New<platform::MenuItem>(e->Text);
    }
    item->Checked = e->Checked;
    item->Enabled = e->Enabled;
    item->AutoEnable = false;
    root->Append(item);
    where[item.Get()] = {&menu, i};
  }
  return root;
}

}  // namespace

std::shared_ptr<ConItem> ConItem::ForFolder(const platform::FolderItem& folder) {
  auto e = std::make_shared<ConItem>(PathLabel(folder.Path()));
  e->UserData = folder;
  return e;
}

platform::FolderItem ConItem::FolderOf(const HCMenu& menu) {
  // SelectedItem is -1 after a help choice and can be stale once Items shrinks; both give an empty
  // FolderItem.
  if (menu.SelectedItem < 0 || menu.SelectedItem >= static_cast<int32_t>(menu.Items.size())) return {};
  const auto& e = menu.Items[static_cast<size_t>(menu.SelectedItem)];
  if (!e) return {};
  if (const auto* f = std::any_cast<platform::FolderItem>(&e->UserData)) return *f;
  return {};
}

std::string ConItem::PathLabel(const std::string& pathBytes) {
  std::string shown = platform::FolderItem(pathBytes).DisplayPath();
  if (shown.empty()) shown = pathBytes;
  shown = platform::ReplaceAllB(shown, "\t", "\\t");
  shown = platform::ReplaceAllB(shown, "\n", "\\n");
  return platform::ReplaceAllB(shown, "\r", "\\r");
}

int32_t HCMenu::RowOf(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(Items.size()) || !Shown(Items[static_cast<size_t>(index)])) return -1;
  int32_t row = 0;
  for (int32_t i = 0; i < index; ++i)
    if (Shown(Items[static_cast<size_t>(i)])) ++row;
  return row;
}

int32_t HCMenu::IndexOfRow(int32_t row) const {
  // `row` counts down on shown entries alone: with shown, hidden, shown, row 1 drops to 0 at index
  // 0 and matches at index 2.
  for (int32_t i = 0; i < static_cast<int32_t>(Items.size()); ++i)
    if (Shown(Items[static_cast<size_t>(i)]) && row-- == 0) return i;
  return -1;
}

void HCMenu::SetAllEnabled(bool enabled) {
  for (auto& e : Items)
    if (e) e->Enabled = enabled;
}

HCMenu* HCMenu::Open(int32_t x, int32_t y) {
  return Guarded("HCMenu.Open(Integer,Integer) as HCMenu", [&]() -> HCMenu* {
    std::map<const platform::MenuItem*, std::pair<HCMenu*, int32_t>> where;
    platform::Ref<platform::MenuItem> root = Build(*this, where);
    if (root->Count() == 0) return nullptr;
    platform::PopupMenuOptions options;
    options.FontSize = FontSize;
    if (UseHelp) options.HelpText = HelpString;
    else options.PlacedItem = RowOf(SelectedItem);
    if (MousePlacement >= 1 && MousePlacement <= 3) {
      const platform::PopupMenuSize size = platform::MeasurePopupMenu(*root, options);
      // The value works as two bits, so 3 moves both ways and puts the menu's bottom right corner
      // at the point.
      if (MousePlacement & 1) x -= size.Width;
      if (MousePlacement & 2) y -= size.Height;
    }
    const platform::PopupMenuChoice choice = platform::ShowPopupMenu(*root, x, y, options);
    if (choice.Help) {
      // Help returns this menu with -1, which a caller can tell from both nil and a chosen entry.
      SelectedItem = -1;
      return this;
    }
    if (!choice.Item) return nullptr;
    auto it = where.find(choice.Item.Get());
    if (it == where.end()) return nullptr;
    HCMenu* menu = it->second.first;
    const auto& entry = menu->Items[static_cast<size_t>(it->second.second)];
    if (!entry || !entry->Enabled) return nullptr;
    // Only the menu holding the entry changes; a choice in a submenu leaves the root's
    // SelectedItem as it was.
    menu->SelectedItem = it->second.second;
    return menu;
  });
}
