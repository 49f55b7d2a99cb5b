// Showing the selected item in the desktop's file manager, listing a package's contents,
// and opening the file-list export for a folder.
#include <cstdlib>
#include <memory>
#include <string>

#include "browser/BrowserWin.h"
#include "core/AppServices.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "platform/FileManager.h"
#include "widgets/KeyList.h"

using platform::FolderItem;
using platform::Ref;

namespace {
int32_t SelectedID(KeyList* lb) {
  const int32_t row = lb->ListIndex();
  return row < 0 ? -1 : static_cast<int32_t>(std::atoi(lb->Cell(row, 7).c_str()));
}
}  // namespace

void BrowserWin::RevealItem() {
  Guarded("BrowserWin.RevealItem", [&] {
    if (lb->ListIndex() < 0) return;
    Ref<DirectoryEntry> entry = GetDirectoryItem(SelectedID(lb));
    const FolderItem item = entry->item;  // a listed row always has its entry
    if (item.IsNil() || !item.Exists()) {
      TLFAlertAskConfirmMethods::myAlert("There's a problem revealing this item.", true);
      return;
    }
    // The row's own item: for an alias, the alias file. The answer may come after the
    // window has closed; it is then only dropped.
    std::weak_ptr<DisplayLink> link = link_;
    using By = platform::FileManager::RevealedBy;
    platform::FileManager::Reveal({item.Path()}, [this, link](By by) {
      auto alive = link.lock();
      // 1: the file manager showed it, 2: its folder was opened, 3: neither.
      if (alive && alive->windowOpen) lastReveal_ = by == By::FileManager ? 1 : by == By::Folder ? 2 : 3;
    });
  });
}

void BrowserWin::ShowContents() {
  Guarded("BrowserWin.ShowContents", [&] {
    const int32_t row = lb->ListIndex();
    if (row < 0) return;
    Ref<DirectoryEntry> entry = GetDirectoryItem(SelectedID(lb));
    if (entry.IsNil() || !entry->IsBundle() || entry->item.IsNil()) return;
    FChain->SetNextFolder(entry->item, row);
    ShowDirectory(entry->item, FolderItem());
  });
}

void BrowserWin::ExportList() {
  Guarded("BrowserWin.ExportList", [&] {
    if (lb->ListIndex() < 0) return;
    Ref<DirectoryEntry> entry = GetDirectoryItem(SelectedID(lb));
    if (entry.IsNil() || entry->item.IsNil()) return;
    if (!entry->item.Directory() || entry->IsBundle()) {
      TLFAlertAskConfirmMethods::myAlert("You can only export file lists of folders.", true);
      return;
    }
    App()->ExportFileList(entry->item);
  });
}
