// Deleting from the browser: each selected item is confirmed, then moved to the desktop's
// Trash of its own volume with the record that lets the desktop put it back. An item that
// no trash can take is deleted only after a question that says so, naming it.
#include <string>
#include <vector>

#include "browser/BrowserFileRules.h"
#include "browser/BrowserWin.h"
#include "browser/LoadDirectoryTimer.h"
#include "core/AppServices.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/FileCommands.h"
#include "filesys/OSXFileInfo.h"
#include "widgets/Globals_ConfirmDelete.h"
#include <cstdlib>
#include "platform/Trash.h"
#include "widgets/KeyList.h"

using platform::Array;
using platform::FolderItem;
using platform::Ref;

namespace {

std::string Question(const std::string& verb, const FolderItem& item, bool permanent) {
  std::string text = "Are you sure you want to " + verb + " \"" + item.DisplayName() + "\"";
  if (item.Directory() && item.Count() > 0) text += " and all the items it contains";
  text += "?";
  if (permanent) text += " It cannot go to a trash and will be deleted permanently.";
  return text;
}

}  // namespace

// Moves each item to its volume's trash; the names of those that would not go come back.
std::vector<std::string> TrashItems(const Array<FolderItem>& items) {
  std::vector<std::string> failed;
  for (const FolderItem& item : items) {
    if (item.IsNil() || !item.Exists()) continue;
    std::string error;
    if (!platform::Trash::MoveToTrash(item.Path(), &error)) failed.push_back(item.DisplayName());
  }
  return failed;
}

void BrowserWin::DeleteItem() {
  Guarded("BrowserWin.DeleteItem", [&] {
    if (CurrDirectory.IsNil()) return;
    // The rows' own items: for a row that lists an alias, the alias, never its target.
    Array<FolderItem> selected;
    for (int32_t row = 0; row < lb->ListCount(); ++row) {
      if (!lb->Selected(row)) continue;
      Ref<DirectoryEntry> entry = GetDirectoryItem(static_cast<int32_t>(std::atoi(lb->Cell(row, 7).c_str())));
      if (!entry.IsNil() && !entry->item.IsNil()) selected.Append(entry->item);
    }
    const int32_t last = selected.Ubound();
    if (last < 0) return;
    bool everyTrashable = true;
    std::vector<bool> trashable;
    for (const FolderItem& item : selected) {
      trashable.push_back(platform::Trash::CanTrash(item.Path()));
      everyTrashable = everyTrashable && trashable.back();
    }
    const std::string verb = everyTrashable ? "trash" : "delete";
    Array<FolderItem> toTrash, toDelete;
    bool deleteAll = false;
    for (int32_t i = 0; i <= last; ++i) {
      const FolderItem& item = selected(i);
      const bool permanent = !trashable[static_cast<size_t>(i)];
      int32_t answer = 0;
      // "Delete All" never covers an item that would be gone for good: it gets its own question.
      if (!deleteAll || permanent) answer = Globals::ConfirmDelete(Question(verb, item, permanent), last > 0);
      if (answer == 2) deleteAll = true;
      if (answer == 3) return;
      if (answer == 1) {
        if (last == 0) return;
        continue;
      }
      if (!item.Exists()) continue;
      (permanent ? toDelete : toTrash).Append(item);
    }
    if (toTrash.Empty() && toDelete.Empty()) return;
    std::vector<std::string> failed = TrashItems(toTrash);
    if (!toDelete.Empty()) {
      auto wrapper = platform::New<OSXFileInfo>(false);
      for (const FolderItem& item : toDelete)
        if (!FileCommands()->HardDelete(Array<FolderItem>{item}, *wrapper)) failed.push_back(item.DisplayName());
    }
    if (!failed.empty()) {
      std::string names;
      for (const std::string& n : failed) names += (names.empty() ? "\"" : ", \"") + n + "\"";
      TLFAlertAskConfirmMethods::myAlert("These items could not be moved to the trash and are still in place: " +
                                             names + ".",
                                         true);
    }
    lb->DeleteAllRows();
    // The cells still to come for the rows just cleared find no row until the folder is
    // listed again.
    rowMapValid_ = false;
    ShowDirTimer = platform::New<LoadDirectoryTimer>(CurrDirectory);
  });
}
