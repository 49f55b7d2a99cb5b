/*
 * Runs the set editor as a modal window whose list rows are the working copy. init fills the rows
 * and blocks in ShowModal; buttons, keys, double-clicks and drops then change rows only. Choosing
 * files is a round trip: AddItem or ChangeEntry hides the window and opens a panel, and
 * HandleNotification later shows the window again and routes the result by its CallingMethod.
 * Event_Close rebuilds a set from the rows and passes it to the launcher. CurrentListItem carries
 * the row to relink across the panel, and panelOpen_ records that the application's Ignore flag is
 * held.
 */
#include "launcher/actions/LauncherSetsWin.h"

#include "core/AppServices.h"
#include "core/Globals_Errors.h"
#include "core/Globals_Volumes.h"
#include "core/Guard.h"
#include "core/Utilities_Bundles.h"
#include "filesys/Globals_Windows.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/window/Launcher.h"
#include "platform/FileType.h"
#include "platform/Keyboard.h"
#include "platform/ListBoxDrop.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/DialogPlacement.h"
#include "widgets/OpenPanelResults.h"

namespace {
class LauncherSetsWin* g_open = nullptr;
constexpr int64_t kMissingColour = 0xC80000;  // RGB(200, 0, 0)
}  // namespace

LauncherSetsWin::LauncherSetsWin() : ModalTypeWindow(Frame::MovableModal) {
  SetTitle("Launcher Sets");
  SetBounds(Left(), Top(), 331, 301);
  // Done, Escape and Command-period leave it, each keeping the list as it stands.
  SetResizeable(false);
  SetCloseButton(false);
  // The index is what pb_Action switches on and differs from the order on screen: 0 is Done, 1 is
  // Add or Find File, 2 is Remove.
  pb[0] = Add<platform::PushButton>("Done", 20, 261, 80, 20);
  pb[2] = Add<platform::PushButton>("Remove", 139, 261, 80, 20);
  pb[1] = Add<platform::PushButton>("Add", 231, 261, 80, 20);
  st = Add<platform::StaticText>("Items in set", 20, 14, 291, 20);
  lb = Add<platform::ListBox>();
  lb->SetBounds(20, 46, 291, 177);
  // Two lines in the layout's small font, above the buttons: the file manager's name is
  // longer than the old one.
  StaticText1 = Add<platform::StaticText>("To add folders, drag them from the file manager to the list", 20, 226,
                                          291, 30);
  StaticText1->SetTextFont("SmallSystem");
  StaticText1->SetMultiLine(true);
  lb->Name = "lb";
  lb->SetColumnCount(4);
  // Only the name column has width. The zero-width columns hold row state: column 2 is "A" for an
  // application or "D" for anything else, and column 3 is "I" for a missing item.
  lb->SetColumnWidths("*,0,0,0");
  lb->AcceptFileDrop(platform::FileType{"any", {}, "****", ""});
  lb->AcceptFileDrop(platform::FileType{"folder", {}, "fold", ""});
  // Return therefore adds or relinks and does not finish the editing; Escape goes to Done.
  pb[1]->SetDefault(true);
  pb[0]->SetCancel(true);
  pb[2]->SetEnabled(false);
  for (int32_t i = 0; i < 3; ++i)
    pb[i]->Action = [this, i] { Reported("LauncherSetsWin.pb().Action", [&] { pb_Action(i); }); };
  lb->Change = [this] { Reported("LauncherSetsWin.lb.Change", [&] { lb_Change(); }); };
  lb->KeyDown = [this](const std::string& key) {
    // Stays false unless HandleKey runs to its end, so a key whose handling failed is not reported
    // as used.
    bool used = false;
    Reported("LauncherSetsWin.lb.KeyDown", [&] { used = HandleKey(key); });
    return used;
  };
  lb->DoubleClick = [this] {
    Reported("LauncherSetsWin.lb.DoubleClick", [&] {
      // With the Option key held, a double-click relinks any row, including one whose file is
      // present; without it nothing happens.
      if (platform::Keyboard::AsyncOptionKey()) ChangeEntry(lb->ListIndex());
    });
  };
  lb->DropObject = [this](const platform::ListBoxDrop& drop, int32_t) {
    Reported("LauncherSetsWin.lb.DropObject", [&] {
      if (drop.FolderItemAvailable()) HandleAddItem(platform::FolderItem(drop.Files.front()));
    });
  };
  lb->CellTextPaint = [this](platform::Graphics&, int32_t, int32_t, int32_t, int32_t) { return false; };
  Focuser = platform::New<platform::Timer>();
  Focuser->Action = [this] { lb->SetFocus(); };
  Focuser->Period = 200;
  Focuser->Mode = platform::Timer::ModeSingle;
  g_open = this;
}

LauncherSetsWin::~LauncherSetsWin() {
  // A window destroyed while its file panel is still out must release Ignore here, since EndPanel
  // will not run for it.
  if (panelOpen_ && App()) App()->Ignore = false;
  // A newer editor may already have replaced this one in g_open, and its pointer must survive.
  if (g_open == this) g_open = nullptr;
}

// The function shares its name with the class, so the type has to be written with "class" in
// front. Launch's result is not needed because the constructor sets g_open; an editor that is
// closed but not yet destroyed counts as none.
class LauncherSetsWin* LauncherSetsWin() {
  if (!g_open || g_open->Closed()) platform::Window::Launch<class LauncherSetsWin>();
  return g_open;
}

void LauncherSetsWin::LastLauncher(const platform::FolderItem& item) {
  if (!item.IsNil() && Utilities::IsBundle(item))
    pLastLauncher = item.Parent();
  else
    pLastLauncher = item;
}

// Adds one row in the layout the other methods rely on: the reference is the tag of cell 0, where
// HasFile and RebuiltSet read it, and the "I" in column 3 is what RowMissing tests.
void LauncherSetsWin::AppendRow(const std::string& name, const std::string& record, const std::string& kind,
                                bool missing) {
  lb->AddRow({name, "", kind, missing ? "I" : ""});
  const int32_t row = lb->LastIndex();
  lb->SetCellTag(row, 0, record);
  lb->SetCellTextColor(row, 0, missing ? kMissingColour : 0);
}

void LauncherSetsWin::init(const platform::Ref<FolderArray>& set, const platform::FolderItem& startFolder,
                           const std::string& name, const std::string& caller) {
  Guarded("LauncherSetsWin.init", [&] {
    // All state has to be in place before ShowModal, which returns only after the window has
    // closed; Event_Close reads CallingMethod and Items on the way out.
    LastLauncher(startFolder);
    CallingMethod = caller;
    st->SetText("Files in set: " + name);
    Items = set;
    lb->DeleteAllRows();
    // Every item gets a row, found or not: an item that cannot be found now keeps its
    // place and its reference, so that Done does not drop it.
    for (int32_t i = 0; i < set->Count(); ++i) {
      const bool missing = set->ItemMissing(i);
      const platform::FolderItem item = missing ? platform::FolderItem() : set->File(i);
      // An item that gives no file is shown under the name stored in the set.
      const std::string shown = item.IsNil() ? set->FileName(i) : item.DisplayName();
      const std::string kind = !item.IsNil() && Utilities::IsApplication(item) ? "A" : "D";
      AppendRow(shown, set->Reference(i), kind, missing || item.IsNil() || !item.Exists());
    }
    PlaceOverFrontWindow(*this);
    ShowModal();
  });
}

void LauncherSetsWin::Event_Open() { lb_Change(); }

bool LauncherSetsWin::Event_Close() {
  // Closing the window by any means commits the list, as Done does.
  if (!committed_) {
    bool ok = false;
    Reported("LauncherSetsWin.Close", [&] {
      // Set before the hand-over so that a second close arriving during it does not pass the set
      // on twice; a failure clears it again below, so the next close retries.
      committed_ = true;
      platform::Ref<FolderArray> rebuilt = RebuiltSet();
      if (platform::TextEquals(CallingMethod, "Add set"))
        Launcher()->HandleAddSet(rebuilt);
      else if (platform::TextEquals(CallingMethod, "Edit set"))
        Launcher()->HandleEditSet(rebuilt);
      ok = true;
    });
    if (!ok) {
      committed_ = false;
      return true;  // stays open: nothing was handed on
    }
  }
  return false;
}

bool LauncherSetsWin::Event_KeyDown(const std::string& key) { return HandleKey(key); }

// Shared by the window and the list, so keys act the same wherever the focus is. Pushing the
// buttons keeps their current meaning: on a missing row, Return relinks instead of adding. Keys of
// more than one byte are left alone.
bool LauncherSetsWin::HandleKey(const std::string& key) {
  if (key.size() != 1) return false;
  const char c = key[0];
  if (c == 3 || c == 13) {
    pb[1]->Push();
    return true;
  }
  if (c == 27 || (c == '.' && platform::Keyboard::AsyncCommandKey())) {
    pb[0]->Push();
    return true;
  }
  return false;
}

void LauncherSetsWin::pb_Action(int32_t index) {
  switch (index) {
    case 0: CloseWindow(); break;
    case 1:
      // The caption is the mode switch: lb_Change sets it from the selected row, so changing the
      // text in one place only would break relinking.
      if (pb[1]->Caption() == "Find File")
        ChangeEntry(CurrentListItem);
      else
        AddItem();
      break;
    case 2: DeleteItem(CurrentListItem); break;
  }
}

// Brings the buttons and CurrentListItem in line with the selection; with no row selected,
// CurrentListItem is -1, which DeleteItem and HandleFixFile turn away.
void LauncherSetsWin::lb_Change() {
  const int32_t row = lb->ListIndex();
  pb[1]->SetCaption(row >= 0 && RowMissing(row) ? "Find File" : "Add");
  pb[2]->SetEnabled(row >= 0);
  CurrentListItem = row;
}

bool LauncherSetsWin::RowMissing(int32_t row) const { return lb->Cell(row, 3) == "I"; }

void LauncherSetsWin::DeleteItem(int32_t row) {
  Guarded("LauncherSetsWin.DeleteItem", [&] {
    if (row < 0 || row >= lb->ListCount()) return;
    lb->RemoveRow(row);
    // Called directly so that the caption, the Remove button and CurrentListItem match the list
    // after the row has gone.
    lb_Change();
  });
}

void LauncherSetsWin::AddItem() {
  Guarded("LauncherSetsWin.AddItem", [&] {
    // These three steps are undone by EndPanel when the panel's notification arrives; a change to
    // one side needs the same change to the other.
    panelOpen_ = true;
    App()->Ignore = true;
    HideKeepingModalRun();
    Globals::OpenFile("Add files", {}, {}, "AddDocuments", pLastLauncher, this, true, true);
  });
}

void LauncherSetsWin::ChangeEntry(int32_t row) {
  Guarded("LauncherSetsWin.ChangeEntry", [&] {
    if (row < 0 || row >= lb->ListCount()) {
      platform::Beep();
      return;
    }
    // HandleFixFile gets only the chosen files, so the row to relink has to be remembered here,
    // also when a double-click brought us here.
    CurrentListItem = row;
    const std::string name = lb->Cell(row, 0);
    platform::FolderItem start = pLastLauncher;
    // Applications are looked for in their own special folder, other items where the last file
    // came from.
    if (lb->Cell(row, 2) == "A")
      start = Globals::GetSpecialFolder("A");
    else if (!start.IsNil() && Utilities::IsBundle(start))
      start = start.Parent();
    panelOpen_ = true;
    App()->Ignore = true;
    HideKeepingModalRun();
    Globals::OpenFile("Choose file for \"" + name + "\"", {}, {}, "FixDocument", start, this, true, false);
  });
}

// Ignore is released only if this window took it, so a stray notification does not clear a hold
// set elsewhere.
void LauncherSetsWin::EndPanel() {
  Show();
  if (panelOpen_) {
    panelOpen_ = false;
    App()->Ignore = false;
  }
  App()->FileOpenDialog = false;
}

void LauncherSetsWin::HandleNotification(const platform::Ref<Notification>& n) {
  Guarded("LauncherSetsWin.HandleNotification", [&] {
    // Comes before any check of the results, so a panel that returned nothing still brings the
    // window back and releases Ignore.
    EndPanel();
    const platform::Ref<OpenPanelResults> results = OpenPanelResults::From(n);
    if (!results || results->Results == 0) return;
    if (platform::TextEquals(results->CallingMethod, "AddDocuments"))
      HandleAddFiles(results->files);
    else if (platform::TextEquals(results->CallingMethod, "FixDocument"))
      HandleFixFile(results->files);
  });
}

void LauncherSetsWin::HandleAddFiles(const platform::Array<platform::FolderItem>& files) {
  Guarded("LauncherSetsWin.HandleAddFiles", [&] {
    for (int32_t i = 0; i < files.Count(); ++i)
      if (!files[i].IsNil()) HandleAddItem(files[i]);
    // Each added item has moved the start folder to itself, so this sets it to the first file's
    // folder: after choosing /a/x and /b/y the next panel opens in /a.
    if (files.Count() > 0 && !files[0].IsNil()) {
      platform::FolderItem parent = files[0].Parent();
      if (!parent.IsNil()) LastLauncher(parent);
    }
  });
}

void LauncherSetsWin::HandleAddItem(const platform::FolderItem& item) {
  // Reported here, per item, so that one failing file does not keep HandleAddFiles from adding the
  // rest.
  Reported("LauncherSetsWin.HandleAddItem", [&] {
    if (item.IsNil()) return;
    const std::string record = Prefs::MacAliasString(item);
    // Without a reference the item could not be stored, as RebuiltSet skips rows whose tag is
    // empty.
    if (record.empty() || HasFile(record)) return;
    AppendRow(item.DisplayName(), record, Utilities::IsApplication(item) ? "A" : "D", !item.Exists());
    LastLauncher(item);
  });
}

void LauncherSetsWin::HandleFixFile(const platform::Array<platform::FolderItem>& files) {
  Guarded("LauncherSetsWin.HandleFixFile", [&] {
    if (files.Count() == 0) return;
    const int32_t row = CurrentListItem;
    const platform::FolderItem& item = files[0];
    // The row was remembered before the panel opened, so it is checked against the list as it is
    // now.
    if (item.IsNil() || row < 0 || row >= lb->ListCount()) return;
    // Only the row changes: the set itself is rebuilt from the list at the end.
    const bool missing = !item.Exists();
    lb->SetCell(row, 0, item.DisplayName());
    // Tag, kind, mark and colour must change together with the name: a tag left behind would make
    // RebuiltSet store the old file under the new name.
    lb->SetCellTag(row, 0, Prefs::MacAliasString(item));
    lb->SetCell(row, 2, Utilities::IsApplication(item) ? "A" : "D");
    lb->SetCell(row, 3, missing ? "I" : "");
    lb->SetCellTextColor(row, 0, missing ? kMissingColour : 0);
    LastLauncher(item);
  });
}

bool LauncherSetsWin::HasFile(const std::string& record) const {
  for (int32_t row = 0; row < lb->ListCount(); ++row)
    if (LauncherReferences::SameReference(lb->CellTagAs<std::string>(row, 0), record)) return true;
  return false;
}

// Needs Items from init for the ID, name and type; the items follow in row order.
platform::Ref<FolderArray> LauncherSetsWin::RebuiltSet() const {
  auto set = platform::New<FolderArray>(Items->ID(), Items->Name());
  set->LauncherType(Items->LauncherType());
  for (int32_t row = 0; row < lb->ListCount(); ++row) {
    const std::string record = lb->CellTagAs<std::string>(row, 0);
    if (record.empty()) continue;
    // The file is looked up again and the row's "I" mark is not consulted: an item shown in red
    // whose file has since come back goes in as found, and one deleted since goes in as missing,
    // with its reference and shown name.
    platform::FolderItem item = Prefs::AliasStringToFolderItem(record);
    if (!item.IsNil() && item.Exists())
      set->AddItem(item);
    else
      set->AddMissingItem(record, lb->Cell(row, 0));
  }
  return set;
}

// Close leads to Event_Close, where the set is handed over, so Done and every other way of closing
// share one path.
void LauncherSetsWin::CloseWindow() {
  Guarded("LauncherSetsWin.CloseWindow", [&] { Close(); });
}
