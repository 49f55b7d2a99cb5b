// The browser's Open button: opening the selected row, the buttons' enabling and the
// Open/Launch caption, and the items of the selected rows.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "browser/BrowserFileRules.h"
#include "browser/BrowserWin.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Bundles.h"
#include "platform/BevelButton.h"
#include "platform/LaunchServices.h"
#include "platform/ProgramTrust.h"
#include "platform/PushButton.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/AskConfirm.h"
#include "widgets/KeyList.h"

using platform::FolderItem;
using platform::Ref;

namespace {

// An alias that leads to another alias is followed this far at most; further, or round
// in a circle, it counts as broken.
constexpr int32_t kMaxAliasSteps = 40;

int32_t RowID(KeyList* lb, int32_t row) { return static_cast<int32_t>(std::atoi(lb->Cell(row, 7).c_str())); }

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && platform::TextEquals(s.substr(s.size() - tail.size()), tail);
}

bool InsideFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  const std::string f = folder.back() == '/' ? folder : folder + "/";
  return path.compare(0, f.size(), f) == 0;
}

// Tells the user why an item that is listed cannot be opened at all, and says whether
// that is so. A link that leads nowhere is left to the alias handling.
bool CannotReach(const FolderItem& item) {
  std::string why;
  switch (item.ReachError()) {
    case ELOOP:
      why = "it is a link that leads round in a circle, or through too many other links.";
      break;
    case ENAMETOOLONG:
      why = "its path is longer than the system allows (4,096 bytes).";
      break;
    default:
      return false;
  }
  TLFAlertAskConfirmMethods::myAlert("\"" + item.DisplayName() + "\" cannot be opened: " + why, true);
  return true;
}

}  // namespace

// Whether a program may start without a question: a desktop entry among the user's
// applications (the XDG application folders), or one the user owns and may execute;
// an AppImage, an AppDir or another executable the user owns. Any other program may have
// been put there by someone else, so the user is asked first.
bool RunsWithoutQuestion(const FolderItem& item) {
  const FolderItem real = item.Alias() ? item.Resolved() : item;
  if (real.IsNil()) return false;
  const std::string path = real.Path();
  if (EndsWith(path, ".desktop")) {
    for (const std::string& folder : platform::LaunchServices::ApplicationFolders())
      if (InsideFolder(path, folder)) return true;
    return platform::OwnedByUser(path) && platform::ExecutableByUser(path);
  }
  return platform::OwnedByUser(path);
}

void BrowserWin::OpenBtn_Action() {
  Guarded("BrowserWin.OpenBtn.Action", [&] {
    const int32_t row = lb->ListIndex();
    // A double-click on an empty part of the list pushes the button with nothing selected.
    if (row < 0 || row >= lb->ListCount()) return;
    Ref<DirectoryEntry> entry = GetDirectoryItem(RowID(lb, row));
    if (entry.IsNil()) return;
    HandleOpenBtn(entry);
  });
}


void BrowserWin::HandleOpenBtn(const Ref<DirectoryEntry>& entry) {
  Guarded("BrowserWin.HandleOpenBtn", [&] { HandleOpenBtnDepth(entry, 0); });
}

void BrowserWin::HandleOpenBtnDepth(const Ref<DirectoryEntry>& entry, int32_t depth) {
  if (entry.IsNil()) return;
  if (entry->item.IsNil()) {
    platform::Beep();
    return;
  }
  if (CannotReach(entry->item)) return;
  if (entry->Alias) {
    // A link that ends nowhere, runs round in a circle or through more than 40 links is
    // a broken alias.
    if (entry->item.Resolved().IsNil() || depth >= kMaxAliasSteps) {
      platform::Beep();
      return;
    }
    Ref<DirectoryEntry> target = CheckAlias(entry->item, entry->GetID());
    if (target.IsNil()) return;
    if (target->Alias) {
      platform::Beep();
      return;
    }
    if (Utilities::IsBundle(target->item) || !target->Directory) HandleOpenBtnDepth(target, depth + 1);
    else OpenFolder(target);
    return;
  }
  if (platform::TextEquals(OpenBtn->Caption(), "Open")) {
    OpenFolder(entry);
    return;
  }
  if (entry->Directory && !Utilities::IsBundle(entry->item)) return;
  LaunchItem(entry->item);
}

void BrowserWin::LaunchItem(const FolderItem& item) {
  std::string error;
  bool ok = true;
  if (Utilities::IsApplication(item)) {
    if (!RunsWithoutQuestion(item) &&
        !TLFAlertAskConfirmMethods::MyConfirm(
            "\"" + item.DisplayName() + "\" is a program that is not among your applications. Do you want to run it?",
            false, nullptr, false))
      return;
    ok = platform::LaunchServices::LaunchApplication(item.Path(), {}, &error);
  } else {
    // A document opens in the application the desktop assigns to its type; it is never
    // run itself.
    ok = platform::LaunchServices::OpenDocument(item.Path(), &error);
  }
  if (!ok)
    TLFAlertAskConfirmMethods::myAlert("\"" + item.DisplayName() + "\" could not be opened" +
                                           (error.empty() ? std::string(".") : ": " + error),
                                       true);
}

void BrowserWin::SetBtns() {
  Guarded("BrowserWin.SetBtns", [&] {
    if (BrowserIgnore) return;
    const int32_t idx = lb->ListIndex();
    if (idx < 0 || idx > lb->ListCount() - 1) {
      DisableAllBtns();
      return;
    }
    if (CurrDirectory.IsNil()) {
      OpenBtn->SetCaption("Open");
      OpenBtn->SetEnabled(true);
      ToolBtn->SetEnabled(false);
      CopyBtn->SetEnabled(false);
      MoveBtn->SetEnabled(false);
      DeleteBtn->SetEnabled(false);
      return;
    }
    const std::string kind = lb->Cell(idx, 6);
    Ref<DirectoryEntry> entry = GetDirectoryItem(RowID(lb, idx));
    // A link's own facts say nothing of what it leads to: a link to a plain folder opens
    // in the window like the folder.
    auto aliasOfFolder = [&] {
      if (!entry->Alias) return false;
      const FolderItem target = entry->item.Resolved();
      return (entry->Directory || (!target.IsNil() && target.Directory())) && !entry->IsBundle() &&
             (target.IsNil() || !Utilities::IsBundle(target));
    };
    const bool isFolder =
        !entry.IsNil() && ((!entry->item.IsNil() && platform::TextEquals(kind, "F")) || aliasOfFolder());
    CopyBtn->SetEnabled(true);
    MoveBtn->SetEnabled(true);
    DeleteBtn->SetEnabled(true);
    ToolBtn->SetEnabled(true);
    OpenBtn->SetEnabled(platform::TextEquals(kind, "F") || lb->Cell(idx, 2) != "\xE2\x80\xA2");
    OpenBtn->SetCaption(isFolder ? "Open" : "Launch");
  });
}

FolderItemList BrowserWin::GetSelectedItems() {
  return Guarded("BrowserWin.GetSelectedItems", [&] {
    FolderItemList list;
    for (int32_t row = 0; row < lb->ListCount(); ++row) {
      if (!lb->Selected(row)) continue;
      const int32_t id = RowID(lb, row);
      Ref<DirectoryEntry> entry = GetDirectoryItem(id);
      if (!entry.IsNil()) list.Append(entry, id);
    }
    return list;
  });
}

bool BrowserWin::GetDirectoryIDIsAlias(int32_t rowID) {
  return Guarded("BrowserWin.GetDirectoryIDIsAlias", [&] {
    Ref<DirectoryEntry> entry = GetDirectoryItem(rowID);
    return entry->Alias;  // a nil entry raises, as for a row that is not on screen
  });
}
