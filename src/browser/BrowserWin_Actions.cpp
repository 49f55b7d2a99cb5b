// The browser's file actions: the Copy, Move and Delete buttons, the action pop-up, new
// folders, renaming, and copying, moving and making aliases through the folder chooser.
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/BrowserFileRules.h"
#include "browser/BrowserWin.h"
#include "browser/LoadDirectoryTimer.h"
#include "core/AppServices.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Bundles.h"
#include "filesys/FileCommands.h"
#include "filesys/Globals_Windows.h"
#include "launcher/window/Launcher.h"
#include "platform/BevelButton.h"
#include "platform/MenuItem.h"
#include "platform/MouseCursor.h"
#include "platform/PushButton.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/AskConfirm.h"
#include "widgets/KeyList.h"
#include "widgets/OpenPanelResults.h"

using platform::Array;
using platform::FolderItem;
using platform::Ref;

namespace {

// Reads the ID from column 7, which has no width on the screen. Text that is not a number gives 0,
// and since the IDs of a listing start at 1000, 0 stands for no listed row.
int32_t RowID(KeyList* lb, int32_t row) { return static_cast<int32_t>(std::atoi(lb->Cell(row, 7).c_str())); }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Whether the path `inner` is `outer` or lies inside it, judged by the paths as given
// and with their links followed.
bool SameOrInside(const FolderItem& inner, const FolderItem& outer) {
  // The added slash keeps the comparison to whole path parts: "/a/bc" is not inside "/a/b",
  // because it does not begin with "/a/b/". The root already ends in a slash and is used as it is,
  // since "//" would match no ordinary path. An empty path matches nothing.
  auto test = [](const std::string& in, const std::string& out) {
    if (in.empty() || out.empty()) return false;
    if (in == out) return true;
    const std::string prefix = out == "/" ? out : out + "/";
    return in.compare(0, prefix.size(), prefix) == 0;
  };
  // A match in either form is enough. If "/x" is a link to "/a/b/c" and the item is "/a/b", the
  // paths as given do not match but the resolved ones do. When either one resolves to nil, the
  // paths as given decide alone.
  const FolderItem inReal = inner.Resolved(), outReal = outer.Resolved();
  return test(inner.Path(), outer.Path()) ||
         (!inReal.IsNil() && !outReal.IsNil() && test(inReal.Path(), outReal.Path()));
}

// Shown for new folders, renaming and aliases. Its wording lists the tests in BrowserNameIsValid,
// so change the two together.
const char* kBadName = "That name cannot be used: a name may not be empty, \".\" or \"..\", contain \"/\", \":\" "
                       "or a zero byte, or be longer than 255 bytes.";

}  // namespace

// The reason a name cannot be given to a file; empty when it can.
bool BrowserNameIsValid(const std::string& name) {
  // True means the name can be used. The length is counted in bytes, not characters: 130 letters
  // of two bytes each make 260 and are refused.
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  // Looking at single bytes is enough for UTF-8 names, because the bytes of a multi-byte character
  // are never equal to one of these ASCII characters.
  for (char c : name)
    if (c == '/' || c == ':' || c == '\0') return false;
  return true;
}

// Runs at the end of CreateControls, once the buttons and the list exist. The four buttons start
// disabled because nothing is selected yet.
void BrowserWin::CreateActionControls() {
  CopyBtn->SetEnabled(false);
  MoveBtn->SetEnabled(false);
  DeleteBtn->SetEnabled(false);
  ToolBtn->SetEnabled(false);
  CopyBtn->Action = [this] { Reported("BrowserWin.CopyBtn.Action", [&] { CopyBtn_Action(); }); };
  MoveBtn->Action = [this] { Reported("BrowserWin.MoveBtn.Action", [&] { MoveBtn_Action(); }); };
  DeleteBtn->Action = [this] { Reported("BrowserWin.DeleteBtn.Action", [&] { DeleteBtn_Action(); }); };
  ToolBtn->Action = [this] { Reported("BrowserWin.ToolBtn.MouseDown", [&] { ToolBtn_MouseDown(0, 0); }); };
  // The list copies nothing as text, so Ctrl+C in it is the Browser menu's Copy.
  lb->MenuHandler.Remove("EditCopy");
}

void BrowserWin::CopyBtn_Action() {
  if (!TakeAfterListing(CopyBtn)) CopyItem();
}
void BrowserWin::MoveBtn_Action() {
  if (!TakeAfterListing(MoveBtn)) MoveItem();
}
void BrowserWin::DeleteBtn_Action() {
  if (!TakeAfterListing(DeleteBtn)) DeleteItem();
}

// Keeps a press only while the folder already shown is being listed again. During the listing of a
// different folder it returns false and the caller acts at once. There is room for one press, so
// Copy followed by Move leaves Move to be carried out.
bool BrowserWin::TakeAfterListing(platform::PushButton* button) {
  if (!displaying_ || !relisting_) return false;
  pressedWhileListing_ = button;
  return true;
}

// The coordinates are not used, which is why the button's action can pass 0, 0. The menu is built
// around the list's current row, so nothing pops up without one.
bool BrowserWin::ToolBtn_MouseDown(int32_t, int32_t) {
  const int32_t row = lb->ListIndex();
  if (row < 0) return true;
  Ref<DirectoryEntry> entry = GetDirectoryItem(RowID(lb, row));
  // Stays empty when the row has no entry or the entry has no item. The Reveal caption then leaves
  // out its ending too.
  const std::string name = !entry.IsNil() && !entry->item.IsNil() ? Quoted(entry->item.DisplayName()) : "";
  platform::Ref<platform::MenuItem> menu = platform::New<platform::MenuItem>("");
  // The tag identifies the choice afterwards. The caption cannot, since it may contain the item's
  // name.
  auto add = [&](const std::string& text, const std::string& key, const std::string& tag) {
    auto item = platform::New<platform::MenuItem>(text);
    item->KeyboardShortcut = key;
    item->Tag = tag;
    menu->Append(item);
  };
  add("New Folder", "N", "new");
  add("Rename " + name, "R", "rename");
  add("Reveal " + name + (name.empty() ? "" : " in the file manager"), "E", "reveal");
  add("Make Alias of " + name, "S", "alias");
  if (!entry.IsNil() && entry->IsBundle()) add("View Contents", "T", "contents");
  platform::Ref<platform::MenuItem> chosen = menu->PopUp();
  // Nil means that the menu was closed without a choice.
  if (chosen.IsNil()) return true;
  const std::string tag = chosen->Tag;
  if (tag == "new") NewFolder();
  else if (tag == "rename") RenameItem();
  else if (tag == "reveal") RevealItem();
  else if (tag == "alias") DoMakeAlias();
  else if (tag == "contents") ShowContents();
  return true;
}

void BrowserWin::NewFolder() {
  Guarded("BrowserWin.NewFolder", [&] {
    // The Computer view has no folder in which to make one.
    if (CurrDirectory.IsNil()) return;
    const std::string name =
        TLFAlertAskConfirmMethods::ask("New folder name?", "untitled folder", ":", 255, false, nullptr);
    // An empty answer ends the command silently, before the check that would otherwise complain
    // about an empty name.
    if (name.empty()) return;
    if (!BrowserNameIsValid(name)) {
      TLFAlertAskConfirmMethods::myAlert(kBadName, true);
      return;
    }
    FolderItem folder = CurrDirectory.TrueChild(name);
    if (folder.IsNil()) {
      platform::Beep();
      return;
    }
    if (folder.Exists()) {
      TLFAlertAskConfirmMethods::myAlert("There's already an item with that name!", true);
      return;
    }
    // This can fail even after the test above, for example for lack of permission or because
    // another program has just made the same name, so the system's own reason is shown.
    if (!folder.CreateAsFolder()) {
      TLFAlertAskConfirmMethods::myAlert("The folder " + Quoted(folder.DisplayName()) +
                                             " could not be made: " + folder.LastErrorText(),
                                         true);
      return;
    }
    // Reached only when the folder was made. The failures above leave the list as it is.
    ShowDirTimer = platform::New<LoadDirectoryTimer>(CurrDirectory);
  });
}

void BrowserWin::RenameItem() {
  Guarded("BrowserWin.RenameItem", [&] {
    const int32_t row = lb->ListIndex();
    Ref<DirectoryEntry> entry = row >= 0 ? GetDirectoryItem(RowID(lb, row)) : nullptr;
    // The list may be older than the disk, so the item is looked for again before the user is
    // asked for a name.
    if (entry.IsNil() || entry->item.IsNil() || !entry->item.Exists()) {
      TLFAlertAskConfirmMethods::myAlert("There's a problem renaming this file.", true);
      return;
    }
    // A disk's name is its file system's label, not its mount point: the Computer view
    // renames nothing (the menu item is off there).
    if (CurrDirectory.IsNil()) {
      platform::Beep();
      return;
    }
    FolderItem item = entry->item;
    const std::string answer =
        TLFAlertAskConfirmMethods::ask("Rename item", item.DisplayName(), ":", 255, false, nullptr);
    if (answer.empty()) return;
    if (!BrowserNameIsValid(answer)) {
      TLFAlertAskConfirmMethods::myAlert(kBadName, true);
      return;
    }
    // Looks for the new name before renaming, so that an existing file is not replaced. Entering
    // the present name unchanged finds the item itself and ends here as well.
    const FolderItem clash = CurrDirectory.TrueChild(answer);
    if (!clash.IsNil() && clash.Exists()) {
      TLFAlertAskConfirmMethods::myAlert("There's already an item with that name!", true);
      return;
    }
    if (!item.Rename(answer)) {
      TLFAlertAskConfirmMethods::myAlert(Quoted(entry->item.DisplayName()) +
                                             " could not be renamed: " + item.LastErrorText(),
                                         true);
      return;
    }
    // Starts the listing directly and not through the timer, whose request carries just a folder:
    // the renamed item is to be selected again wherever the sort now puts it.
    ShowDirectory(CurrDirectory, item);
  });
}

namespace {
// Collects the selected rows' items for a copy (the true items) or a move or an alias.
Array<FolderItem> Collect(KeyList* lb, class BrowserWin& w, bool trueItems) {
  Array<FolderItem> items;
  for (int32_t row = 0; row < lb->ListCount(); ++row) {
    if (!lb->Selected(row)) continue;
    Ref<DirectoryEntry> entry = w.GetDirectoryItem(RowID(lb, row));
    if (entry.IsNil()) continue;
    // For a copy, an alias is replaced by the item it leads to when that is known. A move or a new
    // alias takes the selected item itself, so moving an alias leaves its target where it is.
    const FolderItem item = trueItems && !entry->TrueItem.IsNil() ? entry->TrueItem : entry->item;
    // Rows without a usable item are left out, so the result can be shorter than the selection or
    // empty. Callers test for that.
    if (!item.IsNil()) items.Append(item);
  }
  return items;
}
}  // namespace

// Each request keeps the items it collected under its own tag: the chooser is modeless,
// so a second request must not change what the first one's answer acts on.
std::string BrowserWin::StartChooser(const std::string& method, const std::string& prompt,
                                     const Array<FolderItem>& items) {
  // The third request of a window, if it is a copy, gets "CopyItem:3". HandleNotification finds
  // the request by the whole tag and the command by the part before the colon, so a method name
  // must not contain a colon itself.
  const std::string tag = method + ":" + std::to_string(++requestSerial_);
  // Stored before the chooser is called, so that an answer finds its request however soon it
  // comes.
  pending_[tag] = PendingRequest{items, 0};
  lastRequestTag_ = tag;
  Globals::SelectOpenFolder(prompt, tag, FolderItem(), this, true, false);
  return tag;
}

void BrowserWin::CopyItem() {
  Guarded("BrowserWin.CopyItem", [&] {
    if (CurrDirectory.IsNil()) return;
    // A copy already under way turns the command down before the user is asked for a destination.
    if (FileCommands()->CopyEngineBusy()) {
      platform::Beep();
      return;
    }
    MoveCopyErrCnt = 0;
    const Array<FolderItem> items = Collect(lb, *this, true);
    // With nothing to copy, the chooser does not come up.
    if (items.Empty()) return;
    StartChooser("CopyItem", "Choose destination folder", items);
  });
}

void BrowserWin::MoveItem() {
  Guarded("BrowserWin.MoveItem", [&] {
    if (CurrDirectory.IsNil()) return;
    if (FileCommands()->CopyEngineBusy()) {
      platform::Beep();
      return;
    }
    MoveCopyErrCnt = 0;
    // Passes false to get the selected items themselves, where CopyItem asks for the true ones.
    const Array<FolderItem> items = Collect(lb, *this, false);
    if (items.Empty()) return;
    StartChooser("MoveItem", "Please pick a destination folder", items);
  });
}

void BrowserWin::DoMakeAlias() {
  Guarded("BrowserWin.DoMakeAlias", [&] {
    // There is no test for the Computer view here, unlike in Copy and Move, so the command goes on
    // to the selected rows there too.
    if (FileCommands()->CopyEngineBusy()) {
      platform::Beep();
      return;
    }
    const Array<FolderItem> items = Collect(lb, *this, false);
    if (items.Empty()) return;
    StartChooser("MakeAlias", "Choose destination folder", items);
  });
}

void BrowserWin::HandleNotification(const Ref<Notification>& n) {
  Guarded("BrowserWin.HandleNotification", [&] {
    // Both flags are cleared for whatever notification arrives, before its kind is known, so they
    // do not stay set when the chooser's answer is of no use.
    App()->Ignore = false;
    App()->FileOpenDialog = false;
    const Ref<OpenPanelResults> results = OpenPanelResults::From(n);
    if (!results) return;
    const OpenPanelResults& r = *results;
    // Only an answer to a request of this window, each answer once.
    auto it = pending_.find(r.CallingMethod);
    if (it == pending_.end() || !WinIsOpen) return;
    // The request is taken out and erased before it is acted on. The handlers below show alerts
    // and may run for long, and a repeated answer then finds nothing. A result of 0 also leaves no
    // request behind, since its test comes after the erase.
    PendingRequest request = std::move(it->second);
    pending_.erase(it);
    if (r.Results == 0) return;
    // Fields count from 1, so "CopyItem:3" gives "CopyItem".
    const std::string method = platform::NthField(r.CallingMethod, ":", 1);
    if (platform::TextEquals(method, "CopyItem")) HandleCopyItem(r.files, request.items);
    else if (platform::TextEquals(method, "MoveItem")) HandleMoveItem(r.files, request.items, request.leftOut);
    else if (platform::TextEquals(method, "MakeAlias")) HandleDoMakeAlias(r.files, request.items);
  });
}

// The destination may be neither one of the items nor inside one of them.
bool BrowserWin::RefuseDestination(const FolderItem& destination, const Array<FolderItem>& items) {
  // One unsuitable item refuses the whole batch. With "/a/b" among the items, the destinations
  // "/a/b" and "/a/b/c" are refused while "/a" is accepted. The alert is shown here, so callers
  // just return on true.
  for (const FolderItem& item : items)
    if (!item.IsNil() && SameOrInside(destination, item)) {
      TLFAlertAskConfirmMethods::myAlert(Quoted(destination.DisplayName()) +
                                             " cannot be the destination: it is one of the items or inside one.",
                                         true);
      return true;
    }
  return false;
}

void BrowserWin::HandleCopyItem(const Array<FolderItem>& files, const Array<FolderItem>& items) {
  Guarded("BrowserWin.HandleCopyItem", [&] {
    // Without a folder in the answer there is nothing to do. Of several, the first one counts.
    if (files.Empty() || files(0).IsNil()) return;
    const FolderItem destination = files(0);
    if (RefuseDestination(destination, items)) return;
    // The engine sets the busy flag itself when, and only when, the batch starts.
    FileCommands()->DoCopy(items, destination, true);
  });
}

void BrowserWin::HandleMoveItem(const Array<FolderItem>& files, const Array<FolderItem>& items, int32_t) {
  Guarded("BrowserWin.HandleMoveItem", [&] {
    if (items.Empty() || files.Empty() || files(0).IsNil()) return;
    const FolderItem destination = files(0);
    if (RefuseDestination(destination, items)) return;
    FileCommands()->DoMove(items, destination);
    // Asks for a new listing of the folder shown, whose rows may include items that have been
    // moved away.
    ShowDirTimer = platform::New<LoadDirectoryTimer>(CurrDirectory);
  });
}

void BrowserWin::HandleDoMakeAlias(const Array<FolderItem>& files, const Array<FolderItem>& items) {
  Guarded("BrowserWin.HandleDoMakeAlias", [&] {
    if (files.Empty() || files(0).IsNil()) return;
    const FolderItem destination = files(0);
    // Ubound is the last index, so 0 means exactly one item. Only then is the user asked for a
    // name. With several items, name stays empty in each call to MakeFileAlias.
    const int32_t last = items.Ubound();
    std::string name;
    if (last == 0) {
      std::string proposal = items(0).DisplayName();
      // Beside its original the alias needs a different name: "Notes" is proposed as "Notes alias"
      // in the same folder and as plain "Notes" elsewhere. The user can still change it.
      if (Globals::IsSameFolderItem(items(0).Parent(), destination)) proposal += " alias";
      name = TLFAlertAskConfirmMethods::ask("Name for alias file?", proposal, "", 0, false, nullptr);
      if (name.empty()) return;
      if (!BrowserNameIsValid(name)) {
        TLFAlertAskConfirmMethods::myAlert(kBadName, true);
        return;
      }
    }
    int32_t failures = 0;
    for (int32_t i = 0; i <= last; ++i)
      if (!FileCommands()->MakeFileAlias(items(i), destination, name)) ++failures;
    if (failures > 0)
      TLFAlertAskConfirmMethods::myAlert(
          "There was a problem making an alias for " + std::to_string(failures) + " file(s)", true);
    // The chooser is modeless, so the folder shown is compared now, not when the request was made.
    // Its list needs refreshing only if the new aliases went into it.
    if (!CurrDirectory.IsNil() && Globals::IsSameFolderItem(CurrDirectory, destination))
      ShowDirTimer = platform::New<LoadDirectoryTimer>(CurrDirectory);
  });
}

// The selected applications become launcher entries (the ones it has already are not
// added again), and the launcher comes up to show them.
void BrowserWin::AddToLauncher() {
  Guarded("BrowserWin.AddToLauncher", [&] {
    platform::SetAutomaticBusyCursor(false);
    // The destructor turns the automatic busy cursor back on however the block is left, including
    // by an exception from one of the calls below.
    struct BusyBack {
      ~BusyBack() { platform::SetAutomaticBusyCursor(true); }
    } busyBack;
    const FolderItemList selected = GetSelectedItems();
    std::vector<FolderItem> apps;
    for (int32_t i = 0; i <= selected.Count(); ++i) {
      const FolderItem item = selected.GetItem(i);
      // Selected items that are not applications are passed over without a message. If none is
      // left, the launcher gets an empty list and still comes up.
      if (!item.IsNil() && Utilities::IsApplication(item)) apps.push_back(item);
    }
    // Launcher names both a class and a function, so the type needs the word class and the call is
    // written with the global scope.
    class Launcher* launcher = ::Launcher();
    launcher->HandleAddApplication(apps);
    launcher->Show();
  });
}

void BrowserWin::HandleCopyToFolder(const FolderItem& folder) {
  Guarded("BrowserWin.HandleCopyToFolder", [&] {
    if (folder.IsNil()) return;
    // The destination is already known, so no chooser and no pending request are involved: the
    // copy acts on the selection as it stands now.
    const Array<FolderItem> items = Collect(lb, *this, true);
    // An empty selection beeps here just as a busy engine does, whereas CopyItem returns silently
    // when nothing is selected.
    if (items.Empty() || FileCommands()->CopyEngineBusy()) {
      platform::Beep();
      return;
    }
    // The chooser route makes this same check in HandleCopyItem. This path does not pass through
    // there, so it has to make it itself.
    if (RefuseDestination(folder, items)) return;
    FileCommands()->DoCopy(items, folder, true);
  });
}
