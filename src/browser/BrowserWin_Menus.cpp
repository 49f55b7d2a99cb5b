// The Browser menu and the File and Edit items the browser answers, with their enabling.
#include <cstdlib>
#include <string>

#include "browser/BrowserWin.h"
#include "core/AppServices.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "widgets/KeyList.h"

using platform::Ref;

namespace {

// An index past the end of the stored preferences reads as off, so the upper bound is tested
// before the array is touched.
bool Setting(int32_t index) { return index <= Prefs::BoolPrefs.Ubound() && Prefs::BoolPrefs(index); }

}  // namespace

// The result is nil when there is no current menu bar, so callers test it before using the item.
Ref<platform::MenuItem> BrowserWin::MenuItemNamed(const std::string& name) {
  auto* bar = platform::MenuBar::Current();
  return bar ? bar->Child(name) : nullptr;
}

// The names bound here are the same strings that Event_EnableMenuItems enables by, so a renamed
// item has to change in both places.
void BrowserWin::AddActionMenuHandlers() {
  // Each handler reports an error through the error guard and then reports False.
  auto bind = [this](const char* name, bool (BrowserWin::*handler)()) {
    // The tag is a string of its own, copied into the handler, because the handler runs long after
    // this call has returned and still needs the text.
    const std::string tag = std::string("BrowserWin.") + name;
    // The handler keeps a plain pointer to the window, so it may run only while the window exists.
    MenuHandler.Add(name, [this, handler, tag] {
      bool result = false;
      Reported(tag.c_str(), [&] { result = (this->*handler)(); });
      return result;
    });
  };
  bind("EditSelectAll", &BrowserWin::_EditSelectAll_Action);
  bind("BrowserAlias", &BrowserWin::_BrowserAlias_Action);
  bind("BrowserContents", &BrowserWin::_BrowserContents_Action);
  bind("BrowserCopy", &BrowserWin::_BrowserCopy_Action);
  bind("BrowserDelete", &BrowserWin::_BrowserDelete_Action);
  bind("BrowserExport", &BrowserWin::_BrowserExport_Action);
  bind("BrowserMove", &BrowserWin::_BrowserMove_Action);
  bind("BrowserNew", &BrowserWin::_BrowserNew_Action);
  bind("BrowserRename", &BrowserWin::_BrowserRename_Action);
  bind("BrowserReveal", &BrowserWin::_BrowserReveal_Action);
  bind("ViewNormal", &BrowserWin::_ViewNormal_Action);
  bind("ViewInvisible", &BrowserWin::_ViewInvisible_Action);
  bind("ViewUnix", &BrowserWin::_ViewUnix_Action);
  bind("ViewAll", &BrowserWin::_ViewAll_Action);
  bind("AppleTallowfenPreferences", &BrowserWin::_AppleTallowfenPreferences_Action);
}

// The answer is a constant and does not tell whether rows were selected; the other actions here
// return fixed answers too.
bool BrowserWin::_EditSelectAll_Action() {
  SelectAllInList();
  return false;
}
bool BrowserWin::_BrowserAlias_Action() {
  DoMakeAlias();
  return true;
}
bool BrowserWin::_BrowserContents_Action() {
  ShowContents();
  return true;
}
bool BrowserWin::_BrowserCopy_Action() {
  CopyItem();
  return true;
}
bool BrowserWin::_BrowserDelete_Action() {
  DeleteItem();
  return true;
}
bool BrowserWin::_BrowserExport_Action() {
  ExportList();
  return false;
}
bool BrowserWin::_BrowserMove_Action() {
  MoveItem();
  return true;
}
bool BrowserWin::_BrowserNew_Action() {
  NewFolder();
  return true;
}
bool BrowserWin::_BrowserRename_Action() {
  RenameItem();
  return true;
}
bool BrowserWin::_BrowserReveal_Action() {
  RevealItem();
  return true;
}
// The View items pass their mode: with the view options shown the mode is selected
// there, so the menu works whatever keys are held.
bool BrowserWin::_ViewNormal_Action() {
  // Modes 0 to 3 stand for Normal, Invisible, Unix and All, the same order as the letters in
  // SetViewKeys.
  SelectView(0);
  return false;
}
bool BrowserWin::_ViewInvisible_Action() {
  SelectView(1);
  return false;
}
bool BrowserWin::_ViewUnix_Action() {
  SelectView(2);
  return false;
}
bool BrowserWin::_ViewAll_Action() {
  SelectView(3);
  return false;
}
bool BrowserWin::_AppleTallowfenPreferences_Action() {
  App()->ShowPreferences(2);
  return true;
}

void BrowserWin::Event_EnableMenuItems() {
  Reported("BrowserWin.EnableMenuItems", [&] {
    auto set = [](const char* name, bool on) {
      // A name the menu bar does not hold is passed over.
      if (Ref<platform::MenuItem> item = MenuItemNamed(name)) item->Enabled = on;
    };
    // The list index is -1 with no row selected. With several rows selected, the tests below still
    // look at this one row only.
    const bool selected = lb->ListIndex() >= 0;
    const bool rows = lb->ListCount() > 0;
    set("FileClose", true);
    set("EditSelectAll", rows);
    // This loop has to come before the disk test below: run after it, it would switch
    // BrowserRename on again.
    for (const char* n : {"BrowserRename", "BrowserAlias", "BrowserDelete", "BrowserMove", "BrowserInfo",
                          "BrowserCopy", "BrowserReveal"})
      set(n, selected);
    // A disk's name is its label, which is not changed here; its mount point is never renamed.
    if (CurrDirectory.IsNil()) set("BrowserRename", false);
    for (const char* n : {"BrowserView", "ViewAll", "ViewInvisible", "ViewNormal", "ViewUnix"}) set(n, rows);
    // The name column is shown whatever the settings, so sorting by it is offered at all times.
    // The four sort items that follow depend on the same settings by which SetColumnVisAndWidths
    // gives their columns a width or 0.
    for (const char* n : {"BrowserNew", "BrowserSort", "BrowserSortbyName"}) set(n, true);
    set("BrowserSortbyInvisible", Setting(PrefIndex::kColumnInvisibleBool));
    set("BrowserSortbyTypeCreator", Setting(PrefIndex::kColumnTypeCreatorBool));
    set("BrowserSortbySize", Setting(PrefIndex::kColumnSizeBool));
    set("BrowserSortbyModifiedDate", Setting(PrefIndex::kColumnModifiedBool));
    if (!selected) {
      set("BrowserExport", false);
      set("BrowserContents", false);
    } else {
      // Column 7, kept at width 0, holds the entry's ID as text. The ID is looked up instead of
      // the row number because sorting moves rows: a cell "12" in row 3 means entry 12.
      Ref<DirectoryEntry> entry =
          GetDirectoryItem(static_cast<int32_t>(std::atoi(lb->Cell(lb->ListIndex(), 7).c_str())));
      if (!entry.IsNil()) {
        // The nil test guards the call after it. At most one of the two items comes on: a plain
        // folder can be exported, a bundle can show its contents, and a plain document gets
        // neither.
        const bool folder = !entry->item.IsNil() && entry->item.Directory();
        set("BrowserExport", folder && !entry->IsBundle());
        set("BrowserContents", entry->IsBundle());
      }
    }
    // These do not depend on the list or the selection. Of them, only AppleTallowfenPreferences
    // gets its handler in AddActionMenuHandlers.
    for (const char* n : {"FileOpen", "FileOpenLauncher", "FileFindFiles", "AppleTallowfenPreferences",
                          "EditAboutTallowfen", "EditCheckforlatestversion"})
      set(n, true);
  });
}
