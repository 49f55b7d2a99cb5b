// The launcher window's two lists: filling them from the launcher's stores and the status
// cache, their row pictures, and their event handlers.
#include <algorithm>

#include "core/AppFileTypes.h"
#include "core/AppServices.h"
#include "core/Globals_State.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/ProjectPictures.h"
#include "core/Utilities_Bundles.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/CAEvents.h"
#include "launcher/window/Helper.h"
#include "launcher/window/IgnoreHold.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/LauncherStatus.h"
#include "platform/ContextualClick.h"
#include "platform/Graphics.h"
#include "platform/IconSource.h"
#include "platform/Keyboard.h"
#include "platform/MouseCursor.h"
#include "platform/Picture.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace {
constexpr int64_t kMissingRed = 0xC80000;

bool CommandDown() { return platform::Keyboard::AsyncCommandKey(); }
bool OptionDown() { return platform::Keyboard::AsyncOptionKey(); }

// A generic document picture for a document whose icon has not been fetched yet.
platform::Ref<platform::Picture> GenericDocIcon() {
  // Rendered once, on first need, and then shared by the documents that have no icon of their own.
  static platform::Ref<platform::Picture> pic =
      platform::IconSource::Render(platform::IconKey{{}, {}, platform::IconKey::Fallback::Document}, 16);
  return pic;
}
}  // namespace

// ---- Entries behind rows ---------------------------------------------------------------

platform::Ref<FileIdentifier> Launcher::RowEntry(int32_t row) const {
  // ListIndex gives -1 when nothing is selected, and callers pass that straight in, so an
  // out-of-range row has to give an empty result. Applications and sets both come back from here;
  // As<FileDict> or As<FolderArray> tells them apart.
  if (row < 0 || row >= programsList->ListCount()) return {};
  return programsList->CellTagAs<platform::Ref<FileIdentifier>>(row, 1);
}

platform::Ref<FileDict> Launcher::AppEntry(int32_t id) {
  if (!Prefs::LaunchApps) return {};
  // Uses find and not the index operator, which would add an empty entry for an unknown ID.
  auto it = Prefs::LaunchApps->find(id);
  return it == Prefs::LaunchApps->end() ? platform::Ref<FileDict>() : it->second;
}

bool Launcher::IsSettingsEntry(const platform::Ref<FileDict>& entry) {
  return entry && platform::TextEquals(entry->Creator, "sprf");
}

bool Launcher::EntryMissing(const platform::Ref<FileDict>& entry) const {
  if (!entry || entry->LauncherType() == 6 || entry->LauncherType() == 5) return false;
  // Answers from the cache and never from the disk, so it can be called while drawing. An entry
  // not yet looked at counts as present.
  const EntryFacts f = status_->Facts(entry.Get());
  return f.Known && f.Missing;
}

std::string Launcher::EntryPath(const platform::Ref<FileDict>& entry) const {
  if (!entry) return {};
  const EntryFacts f = status_->Facts(entry.Get());
  // Empty for a missing file and before the first look, so callers must treat an empty path as
  // nothing to show or drag.
  return f.Known ? f.Path : std::string();
}

void Launcher::RefreshEntryStatus() {
  std::vector<platform::Ref<FileDict>> all;
  for (const auto& e : Prefs::LauncherEntries()) {
    all.push_back(e);
    if (e->GetDocDictionary())
      for (const auto& d : Prefs::DocumentsOf(e)) all.push_back(d);
  }
  // An entry met twice while collecting does no harm, because Refresh queues it once.
  status_->Refresh(all);
}

void Launcher::RefreshSelectedStatus() {
  auto app = AppEntry(CurrentAppID);
  if (!app) return;  // a set's items are looked at when the set is shown
  std::vector<platform::Ref<FileDict>> entries{app};
  if (app->GetDocDictionary())
    for (const auto& d : Prefs::DocumentsOf(app)) entries.push_back(d);
  status_->Refresh(entries);
}

bool Launcher::FileGoneNow(const platform::Ref<FileDict>& entry) {
  if (!entry || entry->LauncherType() == 5 || entry->LauncherType() == 6) return false;
  // An entry with neither a stored file nor a record has nothing that could be gone, the same rule
  // by which LauncherStatus::Look decides on Missing.
  if (entry->StoredFile().IsNil() && entry->Record().empty()) return false;
  // Unlike EntryMissing this asks the file system at once, on the calling thread, so it belongs
  // where the user acts on one entry and not in drawing or in loops over a list.
  const platform::FolderItem file = entry->GetFile();
  if (file && file.Exists()) return false;
  status_->MarkMissing(entry);
  return true;
}

// ---- Running applications ----------------------------------------------------------------

void Launcher::UpdateProcessLists() {
  Guarded("Launcher.UpdateProcessLists", [this] {
    if (App()->FileOpenDialog || App()->Ignore) return;
    ++processWalks_;
    // ShowApplications tests this flag so that a fill does not ask for a second walk.
    walkAskedThisFill_ = true;
    // The watch's list while it has one: only the processes new to the launcher are read.
    WatchFor();
    // Without a watch, or while it has no list yet, the walk gets no list and reads the processes
    // itself.
    status_->Walk(Globals::CarbonAppEvents ? Globals::CarbonAppEvents->Processes() : std::nullopt);
  });
}

void Launcher::WatchFor() {
  if (Globals::CarbonAppEvents) Globals::CarbonAppEvents->Want(WatchInterest());
}

RunningPrograms::Interest Launcher::WatchInterest() const { return status_->Interest(); }

bool Launcher::IsRunning(const platform::Ref<FileDict>& entry) {
  return Guarded("Launcher.IsRunning", [&] {
    if (!entry) return false;
    // The file manager has no file to look at, so it is recognised by the executable that the last
    // walk found for it.
    if (entry->LauncherType() == 6) return !finderExe_.empty() && running_.count(finderExe_) != 0;
    const EntryFacts f = status_->Facts(entry.Get());
    // Before the first look, or when the file is missing, there is no command to compare processes
    // with, and the entry counts as not running.
    if (!f.Known || f.Missing || f.Command.File.empty()) return false;
    return std::any_of(processes_.begin(), processes_.end(),
                       [&](const RunningPrograms::ProcessTraits& p) { return RunningPrograms::Belongs(p, f.Command); });
  });
}

// ---- Applications list ------------------------------------------------------------------

void Launcher::ShowApplications(const std::string& key, bool noSelect) {
  Guarded("Launcher.ShowApplications", [&] {
    platform::SetAutomaticBusyCursor(false);
    // The destructor switches the busy cursor back on at every exit, including the early return
    // for Ignore and an exception.
    struct BusyBack {
      ~BusyBack() { platform::SetAutomaticBusyCursor(true); }
    } busyBack;
    if (App()->Ignore) return;
    // Counts fills that are started from within another fill. Only the outermost one, at depth 1,
    // may ask for a process walk.
    ++showDepth_;
    struct Depth {
      int32_t& d;
      ~Depth() { --d; }
    } depth{showDepth_};
    ++appFills_;
    programsList->SetVisible(false);
    programsList->DeleteAllRows();
    for (const auto& entry : Prefs::LauncherEntries()) ShowAppItem(entry);
    for (const auto& set : Prefs::LauncherSets()) ShowSetItem(set);
    programsList->SetVisible(true);
    if (Globals::LauncherOpen) programsList->SetFocus();
    HasDocHilite = false;
    // Sorting comes before the selection, because rows are chosen by position: with no key, row 0
    // has to be the first row in sorted order.
    SortListBox(*programsList);
    if (!noSelect && programsList->ListCount() > 0) {
      if (key.empty()) {
        programsList->SetListIndex(0);
      } else {
        for (int32_t row = 0; row < programsList->ListCount(); ++row) {
          auto e = RowEntry(row);
          // The key is an ID written as text, so "12" selects the row whose entry has ID 12. If no
          // row matches, nothing is selected here.
          if (e && std::to_string(e->ID()) == key) {
            programsList->SetListIndex(row);
            break;
          }
        }
      }
    }
    // One walk per fill at most, and none while one is on its way: the walk redraws the
    // markers in place when it ends, without filling the list again.
    if (ProcSigs.empty() && showDepth_ == 1 && !walkAskedThisFill_) UpdateProcessLists();
    programsList->Refresh();
    SetBtns();
  });
}

platform::Ref<platform::Picture> Launcher::AppPicture(const platform::Ref<FileDict>& entry) {
  // The picture is 22 wide: the 16 pixel icon starts at x = 6 and ends at the right edge, which
  // leaves 6 pixels on the left for the running marker.
  auto pic = platform::New<platform::Picture>(22, 16, 32);
  auto mask = platform::New<platform::Picture>(22, 16, 32);  // white: transparent
  platform::Ref<platform::Picture> icon;
  const bool missing = EntryMissing(entry);
  // The missing picture is used for this drawing only and not stored in entry->icon, so the real
  // icon returns once the file is found again.
  if (missing && entry->LauncherType() != 6)
    icon = missingicon();
  else
    icon = entry->icon;
  if (!icon && !missing) {
    const EntryFacts f = status_->Facts(entry.Get());
    // Rendered from the cached facts once and then kept on the entry. While the facts have no icon
    // yet, the row is drawn without one and a later pass tries again.
    if (f.HasIcon) icon = entry->icon = platform::IconSource::Render(f.Icon, 16);
  }
  if (icon) {
    pic->Graphics().DrawPicture(*icon, 6, 0);
    if (icon->HasMask())
      mask->Graphics().DrawPicture(*icon->Mask(), 6, 0);
    else {
      // An icon without a mask is made opaque over its full 16 by 16 square; black in the mask
      // lets the pixels show.
      mask->Graphics().SetForeColor(platform::Color{0, 0, 0});
      mask->Graphics().FillRect(6, 0, 16, 16);
    }
  }
  pic->Mask()->Graphics().DrawPicture(*mask, 0, 0);
  if (entry->LauncherType() != 3 && IsRunning(entry)) {
    std::vector<int32_t> pts;
    for (int i = 1; i <= 6; ++i) pts.push_back(Triangle(i));
    auto& mg = pic->Mask()->Graphics();
    // The marker is drawn into the mask as well as the picture. Without the mask part it would lie
    // in the transparent strip and stay invisible.
    mg.SetForeColor(platform::Color{0, 0, 0});
    mg.FillPolygon(pts);
    auto& g = pic->Graphics();
    g.SetForeColor(platform::Color{0, 0, 0});
    g.FillPolygon(pts);
  }
  return pic;
}

void Launcher::ShowAppItem(const platform::Ref<FileDict>& entry) {
  Guarded("Launcher.ShowAppItem", [&] {
    programsList->AddRow({"", entry->GetName(), ""});
    const int32_t row = programsList->LastIndex();
    // The tag is stored as a reference to the base type, the exact type RowEntry asks for, since a
    // tag has to be read back as the type it was stored with. Column 0 gets no tag here, so the
    // row does not pass for a set.
    programsList->SetCellTag(row, 1, platform::Ref<FileIdentifier>(entry));
    auto pic = AppPicture(entry);
    programsList->SetRowPicture(row, pic);
    programsList->SetCellTag(row, 2, pic);
  });
}

void Launcher::SortListBox(platform::ListBox& list) {
  Guarded("Launcher.SortListBox", [&] {
    list.SetColumnSortDirection(1, 1);
    list.SetHeadingIndex(1);
    list.Sort();
  });
}

// Both the ID and the kind have to match, which keeps apart an application and a set that carry
// the same number. The result is -1 when there is no such row.
int32_t Launcher::FindAppInProgramList(int32_t id, bool set) {
  return Guarded("Launcher.FindAppInProgramList", [&] {
    for (int32_t row = 0; row < programsList->ListCount(); ++row)
      if (auto e = RowEntry(row); e && e->ID() == id && e.IsA<FolderArray>() == set) return row;
    return -1;
  });
}

void Launcher::RefreshRowPictures() {
  Reported("Launcher.RefreshRowPictures", [this] {
    for (int32_t row = 0; row < programsList->ListCount(); ++row) {
      auto entry = RowEntry(row).As<FileDict>();
      // Set rows are skipped, as they hold no FileDict. Rows are changed in place and not filled
      // again, so the selection and the scroll position are left alone.
      if (!entry) continue;
      auto pic = AppPicture(entry);
      programsList->SetRowPicture(row, pic);
      programsList->SetCellTag(row, 2, pic);
    }
    // The documents of the current entry: missing marks and pictures in place.
    if (auto app = AppEntry(CurrentAppID); app && app->GetDocDictionary()) {
      for (int32_t row = 0; row < docsList->ListCount(); ++row) {
        const int32_t id = GetDocID(CurrentAppID, row);
        auto doc = id > 0 ? app->GetDocFileDict(id) : platform::Ref<FileDict>();
        // Web links have no file that could come or go, so their picture stays as ShowDocItem made
        // it.
        if (!doc || doc->LauncherType() == 5) continue;
        const bool missing = EntryMissing(doc);
        // This mark makes docsList_CellTextPaint draw the name in red and LaunchCaption answer
        // Find File, so it has to be current before the caption is compared below.
        docsList->SetCellTag(row, 0, missing ? kMissingMark : 0);
        docsList->SetRowPicture(row, DocPicture(doc, missing));
      }
    }
    programsList->Refresh();
    docsList->Refresh();
    // The buttons and the focus stay as they are, unless a file of the selection came or
    // went: the Launch button then says so (and a walk that only redraws markers leaves
    // a button that has the focus alone).
    if (LaunchCaption() != LaunchBtn->Caption()) SetBtns();
  });
}

// ---- Documents list ----------------------------------------------------------------------

platform::Ref<platform::Picture> Launcher::DocPicture(const platform::Ref<FileDict>& doc, bool missing) {
  if (doc->LauncherType() == 5) return iicon();
  if (missing) return missingicon();
  if (!doc->icon) {
    const EntryFacts f = status_->Facts(doc.Get());
    if (f.HasIcon) doc->icon = platform::IconSource::Render(f.Icon, 16);
  }
  // The generic picture is returned but not stored in doc->icon, so the real icon takes its place
  // as soon as the facts bring one.
  return doc->icon ? doc->icon : GenericDocIcon();
}

void Launcher::ShowDocuments(int32_t id) {
  Guarded("Launcher.ShowDocuments", [&] {
    docsList->SetVisible(false);
    docsList->DeleteAllRows();
    // An ID without an application entry leaves the list empty and disabled.
    auto entry = AppEntry(id);
    if (entry) {
      const bool pane = IsSettingsEntry(entry);
      // The settings panels are loaded when their entry is shown and not before, and only while
      // this preference is 0. It has to happen before the documents are read below.
      if (pane && Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) == 0) LoadSystemPrefsList(entry);
      AddDocBtn->SetEnabled(!entry->OSTypes.empty());
      if (entry->GetDocDictionary())
        for (const auto& doc : Prefs::DocumentsOf(entry))
          if (doc) ShowDocItem(doc, pane);
    }
    docsList->SetEnabled(docsList->ListCount() > 0);
    docsList->SetVisible(true);
    // Sorting moves rows after they were added, so a row number says nothing about a document's
    // place in the dictionary; the ID tag in column 1 ties the two together.
    SortListBox(*docsList);
  });
}

void Launcher::ShowDocItem(const platform::Ref<FileDict>& doc, bool pane) {
  Guarded("Launcher.ShowDocItem", [&] {
    docsList->AddRow({"", doc->GetName()});
    const int32_t row = docsList->LastIndex();
    docsList->SetCellTag(row, 1, doc->FileID);
    const bool missing = doc->LauncherType() != 5 && EntryMissing(doc);
    // A web link gets no mark in column 0, so it is never drawn or launched as missing.
    if (doc->LauncherType() != 5) docsList->SetCellTag(row, 0, missing ? kMissingMark : 0);
    docsList->SetRowPicture(row, DocPicture(doc, missing));
    (void)pane;  // settings panels too are tagged by their document ID: two of one program stay apart
  });
}

int32_t Launcher::GetDocID(int32_t appID, int32_t row) {
  return Guarded("Launcher.GetDocID", [&]() -> int32_t {
    auto entry = AppEntry(appID);
    if (!entry || !entry->GetDocDictionary()) return -1;
    // The row has to lie within both the entry's documents and the list, which can differ while
    // the list is being filled: with three documents, row 3 gives -1.
    if (entry->GetDocCount() == 0 || row < 0 || row >= entry->GetDocCount() || row >= docsList->ListCount())
      return -1;
    return docsList->CellTagAs<int32_t>(row, 1, -1);
  });
}

platform::Ref<FileDict> Launcher::GetCurrentDoc() {
  return Guarded("Launcher.GetCurrentDoc", [&]() -> platform::Ref<FileDict> {
    const int32_t row = docsList->ListIndex();
    auto entry = AppEntry(CurrentAppID);
    if (row < 0 || !entry || !entry->GetDocDictionary()) return {};
    // The pointer form of any_cast gives null for a row tagged with something else or not at all,
    // where the other form would throw.
    const int32_t* id = std::any_cast<int32_t>(&docsList->CellTag(row, 1));
    if (!id) return {};
    auto docs = entry->GetDocDictionary();
    auto it = docs->find(*id);
    return it == docs->end() ? platform::Ref<FileDict>() : it->second;
  });
}

void Launcher::ClearDocsList() {
  Guarded("Launcher.ClearDocsList", [&] {
    // Works on the entry that CurrentAppID still names, so programsList_Change calls it before
    // storing the new ID. Dropping the documents' icons frees the pictures of lists no longer
    // shown; DocPicture renders them again from the cached facts.
    auto entry = AppEntry(CurrentAppID);
    if (!entry) return;
    for (int32_t row = docsList->ListCount() - 1; row >= 0; --row) docsList->SetRowPicture(row, nullptr);
    if (entry->GetDocDictionary())
      for (const auto& doc : Prefs::DocumentsOf(entry))
        if (doc) doc->icon = nullptr;
  });
}

// ---- Applications list handlers ----------------------------------------------------------

void Launcher::programsList_Open() {
  programsList->KeyColumn = 1;
  programsList->AcceptRawDataDrop("DDCT");
  // The program's file types exist from start-up on; a window made before them (a test
  // of other parts) simply takes no file drops.
  try {
    programsList->AcceptFileDrop(AppFileTypes::Any());
    programsList->AcceptFileDrop(AppFileTypes::Folder());
    programsList->AcceptFileDrop(AppFileTypes::Application());
  } catch (const std::exception&) {
  }
}

void Launcher::programsList_LostFocus() {
  ListHilite = 0;
  // Remembered for FocusBackFromButton, which returns the focus here when a button reached by Tab
  // is pushed.
  listLeft_ = kProgramsList;
}

void Launcher::programsList_GotFocus() {
  Reported("Launcher.programsList.GotFocus", [this] {
    docsList->Refresh();
    // Must be set before SetBtns, which picks the button states by the list that has the focus.
    ListHilite = kProgramsList;
    SetBtns();
  });
}

void Launcher::programsList_Change() {
  Reported("Launcher.programsList.Change", [this] {
    HasDocHilite = false;
    const int32_t row = programsList->ListIndex();
    // Comes before CurrentAppID changes, so that it clears the icons of the entry being left and
    // not those of the one just selected.
    ClearDocsList();
    docsList->SetEnabled(false);
    platform::Ref<FileIdentifier> entry;
    if (row < 0) {
      CurrentAppID = -1;
    } else {
      entry = RowEntry(row);
      // A row always needs an entry behind it; without one the handler stops here, before
      // CurrentAppID takes a wrong value.
      if (!entry) throw platform::NilObjectException();
      CurrentAppID = entry->ID();
      if (programsList->CellTagAs<int32_t>(row, 0) == kSetMark)
        ShowSetFilesInDocList(CurrentAppID);
      else
        ShowDocuments(CurrentAppID);
    }
    // Runs before the help tag is chosen, because the tag is picked by the caption this call has
    // just set.
    SetBtns();
    if (row >= 0 && programsList->CellTagAs<int32_t>(row, 0) == kSetMark)
      NewSetBtn->SetHelpTag(platform::TextEquals(NewSetBtn->Caption(), "Edit Set") ? "Edit selected Launcher set."
                                                                                   : "Create new Launcher set.");
    // Kept as text, the form in which ShowApplications takes its key. The entry is set whenever
    // row is 0 or more, and the upper bound covers a list that changed during the calls above.
    if (row >= 0 && row < programsList->ListCount()) App()->LauncherHiliteProgram = std::to_string(entry->ID());
    Event_EnableMenuItems();
    // A file removed while the window was open is seen now, and the row and the Launch
    // button say so when the look comes back.
    RefreshSelectedStatus();
  });
}

bool Launcher::programsList_KeyDown(const std::string& key) {
  bool used = false;
  Reported("Launcher.programsList.KeyDown", [&] {
    // Keys are used up while a file dialog is open or Ignore is set, so that no shortcut reaches
    // the buttons then.
    if (App()->FileOpenDialog || App()->Ignore) {
      used = true;
      return;
    }
    if (CommandDown()) used = HandleCommandKey(key);
  });
  return used;
}

bool Launcher::programsList_MouseDown(int32_t, int32_t) {
  return ShowPathOnContextualClick(*programsList, "Launcher.programsList.MouseDown");
}

// A contextual click on a selected row shows that item's path in the help tag.
bool Launcher::ShowPathOnContextualClick(platform::ListBox& list, const char* tag) {
  bool used = false;
  Reported(tag, [&] {
    // The click itself selects nothing here: without a selected row no path is shown and the click
    // is left unused. Releasing the button hides the tag again.
    if (platform::IsContextualClick() && list.ListIndex() >= 0) {
      ShowPath(list);
      used = true;
    }
  });
  return used;
}

void Launcher::programsList_MouseUp(int32_t, int32_t) { HelpViewer->SetVisible(false); }

void Launcher::programsList_DoubleClick() { ListDoubleClicked(kProgramsList, "Launcher.programsList.DoubleClick"); }

// Option-double-click relinks the selected entry; a plain one launches from that list.
void Launcher::ListDoubleClicked(int32_t list, const char* tag) {
  Reported(tag, [&] {
    if (OptionDown()) {
      // With nothing selected there is nothing to relink.
      if (programsList->ListIndex() < 0) {
        platform::Beep();
        return;
      }
      // The document row may be -1, which means that no document is selected.
      FixListing(programsList->ListIndex(), docsList->ListIndex());
    } else {
      HandleLaunchBtn(list);
    }
  });
}

bool Launcher::programsList_CellTextPaint(platform::Graphics& g, int32_t row, int32_t, int32_t, int32_t) {
  Reported("Launcher.programsList.CellTextPaint", [&] {
    // Sets are told from applications by the same column 0 mark that the handlers use, here to
    // draw their names in italics.
    if (programsList->CellTagAs<int32_t>(row, 0) == kSetMark) g.SetItalic(true);
  });
  return false;
}

void Launcher::programsList_DropObject(const platform::ListBoxDrop& drop, int32_t) {
  Reported("Launcher.programsList.DropObject", [&] {
    if (!drop.FolderItemAvailable()) return;
    std::vector<platform::FolderItem> apps;
    for (const std::string& path : drop.Files) {
      platform::FolderItem item(path);
      // Dropped items that are not applications are left out without a message, so
      // HandleAddApplication may receive an empty list.
      if (item && Utilities::IsApplication(item)) apps.push_back(item);
    }
    HandleAddApplication(apps);
  });
}

// ---- Documents list handlers -------------------------------------------------------------

void Launcher::docsList_Open() {
  docsList->KeyColumn = 1;
  try {
    docsList->AcceptFileDrop(AppFileTypes::Any());
  } catch (const std::exception&) {
  }
  // Text is taken as well as files, because docsList_DropObject passes dropped text on as a web
  // address.
  docsList->AcceptTextDrop();
  docsList->SetEnableDrag(true);
}

void Launcher::docsList_LostFocus() {
  ListHilite = 0;
  // The counterpart of programsList_LostFocus: the last list left wins.
  listLeft_ = kDocsList;
}

void Launcher::docsList_GotFocus() {
  Reported("Launcher.docsList.GotFocus", [this] {
    programsList->Refresh();
    HasDocHilite = true;
    // Set before a row is selected below, so that SetBtns already sees the documents list as
    // focused, also when the selection reaches it through docsList_Change.
    ListHilite = kDocsList;
    if (docsList->ListCount() > 0 && docsList->ListIndex() < 0) docsList->SetListIndex(0);
    SetBtns();
  });
}

void Launcher::docsList_Change() {
  Reported("Launcher.docsList.Change", [this] {
    HasDocHilite = true;
    Event_EnableMenuItems();
    SetBtns();
    // Only the selected document is looked at again, so moving through a long list queues one file
    // per step. In a set there is no current document and nothing is queued.
    if (auto doc = GetCurrentDoc()) status_->Refresh({doc});
  });
}

bool Launcher::docsList_KeyDown(const std::string& key) {
  bool used = false;
  Reported("Launcher.docsList.KeyDown", [&] {
    if (CommandDown()) used = HandleCommandKey(key);
  });
  return used;
}

bool Launcher::docsList_MouseDown(int32_t, int32_t) {
  return ShowPathOnContextualClick(*docsList, "Launcher.docsList.MouseDown");
}

void Launcher::docsList_MouseUp(int32_t, int32_t) { HelpViewer->SetVisible(false); }

void Launcher::docsList_DoubleClick() { ListDoubleClicked(kDocsList, "Launcher.docsList.DoubleClick"); }

bool Launcher::docsList_CellTextPaint(platform::Graphics& g, int32_t row, int32_t column, int32_t, int32_t) {
  Reported("Launcher.docsList.CellTextPaint", [&] {
    const int32_t app = programsList->ListIndex();
    // The documents list shows a set's files in italics, matching the set's own row, but only in
    // the name column.
    if (column == 1 && app >= 0 && programsList->CellTagAs<int32_t>(app, 0) == kSetMark) g.SetItalic(true);
    if (docsList->CellTagAs<int32_t>(row, 0) == kMissingMark) g.SetForeColor(platform::Color{200, 0, 0});
  });
  return false;
}

void Launcher::docsList_DropObject(const platform::ListBoxDrop& drop, int32_t) {
  Reported("Launcher.docsList.DropObject", [&] {
    const int32_t app = programsList->ListIndex();
    if (app < 0 || app >= programsList->ListCount()) {
      platform::Beep();
      return;
    }
    const int32_t id = CurrentAppID;
    // Files go to an application entry only. With a set selected they are passed over, and the
    // drop counts only if it also carries text.
    if (AppEntry(id) && drop.FolderItemAvailable()) {
      std::vector<platform::FolderItem> files;
      // Unlike a drop on the applications list, the paths are passed on unfiltered.
      for (const std::string& path : drop.Files) files.emplace_back(path);
      HandleAddDocuments(id, files);
    } else if (drop.TextAvailable) {
      HandleURLDropOnDocList(drop.Text, id);
    }
  });
}

void Launcher::docsList_HandleCopy() {
  Guarded("Launcher.docsList.HandleCopy", [this] {
    if (docsList->ListIndex() >= 0) CopyDoc(docsList->ListIndex());
  });
}

bool Launcher::docsList_DragRow(std::vector<std::string>& files) {
  bool drag = false;
  Reported("Launcher.docsList.DragRow", [&] {
    const int32_t row = docsList->ListIndex();
    if (row < 0) return;
    std::string path;
    if (auto app = AppEntry(CurrentAppID)) {
      // The path comes from the cached facts, so starting a drag does not touch the disk. Web
      // links and missing files have no path to give.
      if (auto doc = GetCurrentDoc(); doc && doc->LauncherType() != 5 && !EntryMissing(doc)) path = EntryPath(doc);
    } else if (auto set = RowEntry(programsList->ListIndex()).As<FolderArray>()) {
      // In a set the row number itself is the index of the item, as its files are not documents
      // with IDs.
      if (!set->ItemMissing(row)) path = set->File(row).Path();
    }
    // No path means no drag: the file list stays empty and the result is false.
    if (path.empty()) return;
    files.push_back(path);
    drag = true;
  });
  return drag;
}

// ---- Help tags -----------------------------------------------------------------------------

void Launcher::ShowPath(platform::ListBox& list) {
  Guarded("Launcher.ShowPath", [&] {
    platform::Ref<FileDict> entry;
    if (&list == docsList) {
      const int32_t app = programsList->ListIndex();
      if (app < 0) return;
      auto owner = RowEntry(app);
      if (!owner) throw platform::NilObjectException();
      auto appEntry = AppEntry(owner->ID());
      const int32_t docID = GetDocID(owner->ID(), docsList->ListIndex());
      // GetDocID gives -1 when the row holds no document, and the entry then stays empty, so no
      // tag is shown.
      if (appEntry && appEntry->GetDocDictionary() && docID > 0) entry = appEntry->GetDocFileDict(docID);
    } else {
      auto e = RowEntry(programsList->ListIndex());
      if (!e) throw platform::NilObjectException();
      // A set's row has an entry but is not found among the applications, so a click on it shows
      // nothing.
      entry = AppEntry(e->ID());
    }
    if (!entry) return;
    const std::string path = EntryPath(entry);
    if (!path.empty()) ContextualHelp::HelpMe(nullptr, path, *HelpViewer, -1, -1, false);
  });
}
