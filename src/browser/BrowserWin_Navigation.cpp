// Folder navigation, the path pop-up, special folders and the shortcut keys.
#include <cerrno>
#include <cstring>

#include "browser/BrowserWin.h"
#include "browser/LoadDirectoryTimer.h"
#include "core/AppServices.h"
#include "core/Globals_State.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/ShortcutsMenu.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Bundles.h"
#include "filesys/EjecterButton.h"
#include "platform/BevelButton.h"
#include "platform/Keyboard.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/PopupMenu.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/KeyList.h"

using platform::FolderItem;

namespace {

using PrefIndex::kShowInvisibleBool;
using PrefIndex::kShowUnixBool;

bool BoolSetting(int32_t index) {
  return index <= Prefs::BoolPrefs.Ubound() && static_cast<bool>(Prefs::BoolPrefs(index));
}

// The folders from the top of the item's volume down to the item itself: the real
// ancestors, so that a name holding ":" (or anything else) stays one folder.
std::vector<FolderItem> PathFolders(const FolderItem& folder) {
  std::vector<FolderItem> chain;
  const FolderItem top = Globals::GetItemVolume(folder);
  for (FolderItem f = folder; !f.IsNil(); f = f.Parent()) {
    chain.push_back(f);
    if (f.Path() == top.Path()) break;
  }
  return {chain.rbegin(), chain.rend()};
}

std::string RowText(const FolderItem& f) {
  if (f.Path() == "/") return platform::VolumeInfo::Of("/").Name;
  if (f.IsVolumeRoot()) return platform::VolumeInfo::Of(f.Path()).Name;
  return f.DisplayName();
}

// Why a folder cannot be listed, ending the sentence "... cannot be opened: ".
std::string UnreadableReason(int32_t err) {
  if (err == EACCES || err == EPERM) return "you do not have the permission to read this folder.";
  return "the folder cannot be read (" + std::string(std::strerror(err)) + ").";
}

}  // namespace

void BrowserWin::ShowDirectory(const FolderItem& folder) {
  Guarded("BrowserWin.ShowDirectory(FolderItem)", [&] {
    if (Globals::IgnoreUpdate || folder.IsNil() || !folder.Exists()) return;
    const FolderItem parent = folder.Parent();
    if (!parent.IsNil() && !folder.IsVolumeRoot() &&
        !Globals::ShowItem(parent, BoolSetting(kShowInvisibleBool), BoolSetting(kShowUnixBool))) {
      ShowComputer();
      return;
    }
    ShowDirectory(folder, FolderItem());
  });
}

bool BrowserWin::SaidUnlistable(const FolderItem& folder) {
  const int32_t err = folder.ListError();
  if (err == 0) return false;
  TLFAlertAskConfirmMethods::myAlert("\"" + folder.DisplayName() + "\" cannot be opened: " + UnreadableReason(err), true);
  // The pop-up the user chose it from shows the folder chosen: it goes back to the one shown.
  PopupsToShownFolder();
  return true;
}

void BrowserWin::OpenFolder(const platform::Ref<DirectoryEntry>& entry) {
  Guarded("BrowserWin.OpenFolder", [&] {
    const FolderItem f = entry->item;
    if (FChain.IsNil()) FChain = platform::New<CFolder>(f);
    if (entry->Alias) {
      FChain = platform::New<CFolder>(f);
      FChain->SetChainFromFolderItem(f);
    } else {
      FChain->SetNextFolder(f, lb->ListIndex());
    }
    const FolderItem v = Globals::GetItemVolume(f.Alias() && !f.Resolved().IsNil() ? f.Resolved() : f);
    if (!Globals::IsSameVolume(v, CurrentVol)) {
      BrowserIgnore = true;
      CurrentVol = v;
      SetVolumeMenu(false);
      BrowserIgnore = false;
    }
    ShowDirectory(f);
  });
}

void BrowserWin::SetFolderMenu() {
  Guarded("BrowserWin.SetFolderMenu", [&] {
    if (Globals::IgnoreUpdate) return;
    folderMenu->DeleteAllRows();
    folderMenu->AddRow("Computer");
    int32_t n = 0;
    if (!CurrDirectory.IsNil())
      for (const FolderItem& f : PathFolders(CurrDirectory)) {
        // The folder itself rides along as the row's tag.
        folderMenu->AddRow(RowText(f), f);
        ++n;
      }
    folderMenu->SetListIndex(n);
  });
}

FolderItem BrowserWin::GetFolderByIndex(int32_t row) {
  return Guarded("BrowserWin.GetFolderByIndex", [&]() -> FolderItem {
    if (row >= 1 && row < folderMenu->ListCount()) {
      const std::any tag = folderMenu->RowTag(row);
      const FolderItem* f = std::any_cast<FolderItem>(&tag);
      if (f && !f->IsNil()) {
        // A folder on the path that has gone leads to the nearest one that is still there.
        for (FolderItem g = *f; !g.IsNil(); g = g.Parent())
          if (g.Exists()) return g;
      }
    }
    return CurrentVol;
  });
}

void BrowserWin::folderMenu_Change() {
  Reported("BrowserWin.folderMenu.Change", [&] {
    if (!WinIsOpen || BrowserIgnore) return;
    BrowserIgnore = true;
    const int32_t r = folderMenu->ListIndex();
    // Row 0 is the Computer row, whatever a folder on the path may be called.
    if (r == 0) {
      ShowComputer();
      BrowserIgnore = false;
      return;
    }
    if (FChain.IsNil()) {
      BrowserIgnore = false;
      return;
    }
    FChain->Terminate(r - 1);
    const FolderItem f = GetFolderByIndex(r);
    BrowserIgnore = false;
    if (f.IsNil()) ShowComputer();
    else ShowDirectory(f);
  });
}

void BrowserWin::GoUpOneLevel() {
  Guarded("BrowserWin.GoUpOneLevel", [&] {
    if (CurrDirectory.IsNil() || FChain.IsNil()) {
      platform::Beep();
      return;
    }
    const FolderItem parent = CurrDirectory.Parent();
    if (parent.IsNil() || CurrDirectory.IsVolumeRoot()) {
      ShowComputer();
      return;
    }
    const int32_t d = FChain->GetDeepestDepth();
    FChain->Terminate(d - 1);
    // The folder we came from is selected again by what it is, not by the row it stood on.
    const FolderItem from = CurrDirectory;
    const FolderItem pp = parent.Parent();
    if (!pp.IsNil() && !parent.IsVolumeRoot() &&
        !Globals::ShowItem(pp, BoolSetting(kShowInvisibleBool), BoolSetting(kShowUnixBool))) {
      ShowComputer();
      return;
    }
    ShowDirectory(parent, from);
  });
}

void BrowserWin::fcn_DirectoryChanged() {
  Reported("BrowserWin:fcn:DirectoryChanged", [&] {
    TakeWatcherChanges();
    // A change while our own listing runs would be lost: it is looked at once that
    // listing is done.
    if (displaying_ && !App()->working) {
      changedWhileListing_ = true;
      return;
    }
    if (BrowserIgnore || App()->working || CurrDirectory.IsNil()) {
      changedNames_.clear();
      changedWhole_ = false;
      return;
    }
    // The update under way looks at the names that came since when it is done.
    if (updatingRows_) return;
    // A few entries of a long list: just their rows, at once. A look per named entry
    // costs about what a row of a listing costs, so this is the cheaper way while they
    // are a small part of the list.
    if (!changedWhole_ && !changedNames_.empty() && CurrDirectory.Exists() &&
        changedNames_.size() * 4 <= static_cast<size_t>(lb->ListCount())) {
      StartChangedRows();
      return;
    }
    changedNames_.clear();
    changedWhole_ = false;
    // A burst of changes gives one reload, 200 ms after the last; it keeps the selection.
    keep_ = RememberSelection();
    keepSelection_ = true;
    if (!CurrDirectory.Exists()) {
      // The folder itself went: the nearest folder above that is still there.
      FolderItem up = CurrDirectory.Parent();
      while (!up.IsNil() && !up.Exists()) up = up.Parent();
      keepSelection_ = false;
      if (up.IsNil()) ShowComputer();
      else ShowDelayedFolder(up);
      return;
    }
    ShowDelayedFolder(CurrDirectory);
  });
}

void BrowserWin::ViewFolder(const std::string& name) {
  Guarded("BrowserWin.ViewFolder", [&] {
    if (CurrDirectory.IsNil()) return;
    const FolderItem child = CurrDirectory.Child(name);
    if (!child.IsNil() && child.Exists()) ShowDirectory(child);
  });
}

FolderItem BrowserWin::GetBootVolume() { return FolderItem("/"); }

// ---- special folders ------------------------------------------------------------------

bool BrowserWin::SpecialFoldersBtn_MouseDown(int32_t /*x*/, int32_t /*y*/) {
  platform::Ref<platform::MenuItem> menu = Globals::BuildShortcutsMenu(true);
  platform::Ref<platform::MenuItem> chosen = menu->PopUp();
  if (chosen.IsNil()) return false;
  const std::string word = platform::NthField(chosen->Text, " ", 1);
  if (platform::TextEquals(word, "Startup")) ShowSpecialFolder("S");
  else if (platform::TextEquals(word, "Home")) ShowSpecialFolder("H");
  else if (platform::TextEquals(word, "Applications")) ShowSpecialFolder("A");
  else if (platform::TextEquals(word, "Documents")) ShowSpecialFolder("T");
  else if (platform::TextEquals(word, "Desktop")) ShowSpecialFolder("D");
  else if (platform::TextEquals(word, "Computer")) ShowComputer();
  return false;
}

void BrowserWin::ShowSpecialFolder(const std::string& code) {
  Guarded("BrowserWin.ShowSpecialFolder", [&] {
    if (platform::TextEquals(code, "C")) {
      ShowComputer();
      return;
    }
    const FolderItem f = Globals::GetSpecialFolder(code);
    if (f.IsNil() || !f.Exists()) {
      platform::Beep();
      return;
    }
    Globals::LastView = f;
    ShowDirTimer = platform::New<LoadDirectoryTimer>(f);
  });
}

void BrowserWin::HandleCommandShift(const std::string& key) {
  Guarded("BrowserWin.HandleCommandShift", [&] {
    if (platform::InStr("HFADTS", key) > 0 && platform::Len(key) == 1) ShowSpecialFolder(key);
    else if (platform::TextEquals(key, "C")) ShowComputer();
    else if (platform::TextEquals(key, "U")) {
      if (EjectBtn->Enabled()) EjectBtn_Action();
    }
  });
}


void BrowserWin::SetViewKeys() {
  for (int32_t i = 0; i < 4; ++i) ViewKeys(i) = 0;
  const char* letters = "NIUA";
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t code = 0; code <= 127; ++code)
      if (platform::TextEquals(Globals::KeyCharacter(code), std::string(1, letters[i]))) {
        ViewKeys(i) = code;
        break;
      }
}

void BrowserWin::SetViewMenuCheck() {
  Guarded("BrowserWin:SetViewMenuCheck", [&] {
    auto* bar = platform::MenuBar::Current();
    if (!bar) return;
    for (const char* n : {"ViewAll", "ViewUnix", "ViewInvisible", "ViewNormal"})
      if (auto item = bar->Child(n)) item->Checked = false;
    const bool inv = BoolSetting(kShowInvisibleBool), unix = BoolSetting(kShowUnixBool);
    const char* on = inv && unix ? "ViewAll" : unix ? "ViewUnix" : inv ? "ViewInvisible" : "ViewNormal";
    if (auto item = bar->Child(on)) item->Checked = true;
  });
}

// ---- the list's keys and mouse --------------------------------------------------------

void BrowserWin::lb_Open() {
  lb->SetEnableDrag(true);
  lb->KeyColumn = 1;
  lb->SetColumnAlignment(2, platform::ListBox::Align::Center);
  lb->SetColumnAlignment(5, platform::ListBox::Align::Right);
  SortColumn = 1;
  lb->SetHeading(-1, " \tName\tI\tType/Creator\tSize\tModified");
  // Texts compare as the list's text, the hidden byte and second columns as numbers: one
  // key per row instead of one question per pair.
  for (int32_t c = 0; c < 8; ++c) lb->SetColumnCompareMode(c, platform::ListBox::ColumnCompare::Text);
  lb->SetColumnCompareMode(8, platform::ListBox::ColumnCompare::Number);
  lb->SetColumnCompareMode(9, platform::ListBox::ColumnCompare::Number);
  // Size and Modified sort by the exact bytes and seconds beside them; their arrow shows
  // on their own headings.
  lb->SetSortHeading(8, 4);
  lb->SetSortHeading(9, 5);
}

void BrowserWin::lb_Change() {
  SetBtns();
  const int32_t row = lb->ListIndex();
  if (row >= 0) {
    const FolderItem* v = std::any_cast<FolderItem>(&lb->CellTag(row, 0));
    SetEjectBtn(v ? *v : FolderItem());
  }
}

bool BrowserWin::lb_KeyDown(const std::string& key) {
  bool handled = false;
  Reported("BrowserWin.lb.KeyDown", [&] {
    const bool command = platform::Keyboard::AsyncCommandKey();
    const bool shift = platform::Keyboard::AsyncShiftKey();
    const bool control = platform::Keyboard::AsyncControlKey();
    const int c = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
    if (command && shift) {
      HandleCommandShift(key);
      handled = true;
    } else if (command && control) {
      handled = HandleCommandControl(key);
    } else if (command) {
      if (c == 30) GoUpOneLevel();
      handled = true;
    } else if (c == 9) {
      if (shift) GoPrevVol();
      else GoNextVol();
      handled = true;
    } else if (c == 31 && lb->ListIndex() == -1 && lb->ListCount() > 0) {
      lb->SetListIndex(0);
      handled = true;
    }
  });
  return handled;
}

bool BrowserWin::lb_MouseDown(int32_t /*x*/, int32_t /*y*/) {
  bool taken = false;
  Reported("BrowserWin.lb.MouseDown", [&] { taken = platform::Keyboard::AsyncOptionKey(); });
  return taken;
}

void BrowserWin::lb_MouseDrag(int32_t /*x*/, int32_t /*y*/) {
  Reported("BrowserWin.lb.MouseDrag", [&] {
    if (!platform::Keyboard::AsyncOptionKey()) return;
    // The applications among the selected rows, top to bottom, go out as files.
    std::vector<std::string> paths;
    for (int32_t row = 0; row < lb->ListCount(); ++row) {
      if (!lb->Selected(row)) continue;
      platform::Ref<DirectoryEntry> entry = GetDirectoryItem(std::atoi(lb->Cell(row, 7).c_str()));
      if (entry.IsNil()) continue;
      const FolderItem item = entry->Alias ? entry->TrueItem : entry->item;
      if (Utilities::IsApplication(item)) paths.push_back(item.Path());
    }
    if (!paths.empty()) lb->StartFileDrag(paths);
  });
}

void BrowserWin::lb_DoubleClick() {
  Reported("BrowserWin.lb.DoubleClick", [&] {
    // Rows are shown before their listing is finished and the buttons set: a double-click
    // on one of them then opens it once they are. A listing of the folder shown that began
    // between the two clicks has taken the rows away: the row the first click selected is
    // selected again once they are back, and is the one to open.
    if (displaying_) {
      openAfterDisplay_ = lb->SelCount() > 0 ||
                          (relisting_ && lb->ListCount() == 0 && keepSelection_ && !keep_.selected.empty());
      return;
    }
    if (OpenBtn->Enabled()) OpenBtn_Action();
  });
}

void BrowserWin::SelectAllInList() {
  Guarded("BrowserWin.SelectAllInList", [&] {
    for (int32_t row = 0; row < lb->ListCount(); ++row) lb->SetSelected(row, true);
  });
}

// ---- buttons (their full rules come with the file actions) ------------------------



void BrowserWin::DisableAllBtns() {
  Guarded("BrowserWin.DisableAllBtns", [&] {
    for (platform::Control* c : {static_cast<platform::Control*>(ToolBtn), static_cast<platform::Control*>(DeleteBtn),
                                 static_cast<platform::Control*>(CopyBtn), static_cast<platform::Control*>(MoveBtn),
                                 static_cast<platform::Control*>(OpenBtn)})
      c->SetEnabled(false);
  });
}

void BrowserWin::SetTrashBtnName(const FolderItem& item) {
  Guarded("BrowserWin.SetTrashBtnName", [&] {
    if (item.IsNil() || Globals::IsSameVolume(item, FolderItem("/"))) {
      DeleteBtn->SetCaption("Trash");
      DeleteBtn->SetHelpTag("Move selected items to trash");
    } else {
      DeleteBtn->SetCaption("Delete");
      DeleteBtn->SetHelpTag("Delete selected items");
    }
  });
}

void BrowserWin::SetColumnVisAndWidths() {
  std::string widths = "25,*";
  const char* shown[] = {",20", ",90", ",75", ",80"};
  const int32_t columns[] = {PrefIndex::kColumnInvisibleBool, PrefIndex::kColumnTypeCreatorBool,
                             PrefIndex::kColumnSizeBool, PrefIndex::kColumnModifiedBool};
  for (int32_t i = 0; i < 4; ++i) widths += BoolSetting(columns[i]) ? shown[i] : ",0";
  widths += ",0,0,0,0";
  lb->SetColumnWidths(widths);
}
