// The launcher's operations on its entries: removing and renaming them, and showing sets
// in the window.
#include "launcher/actions/LauncherActions.h"

#include "core/AppServices.h"
#include "core/BMenu.h"
#include "core/Globals_State.h"
#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/ProjectPictures.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Bundles.h"
#include "core/VariantNotification.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/IgnoreHold.h"
#include "launcher/window/Launcher.h"
#include "platform/MenuBar.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/AskConfirm.h"
#include "widgets/OpenPanelResults.h"


// ---- Adding --------------------------------------------------------------------------------
// Launching, adding and relinking live in Launcher_Launch.cpp, Launcher_Add.cpp and
// Launcher_Relink.cpp; the clipboard, undo and sets in their own files.

// ---- Removing and renaming ------------------------------------------------------------
// Removals take the entry out of the store (one atomic write of the launcher file each)
// and keep it in the undo record; renames ask for the new name and write the file too.
// After a change the row is found again by the entry's kind and ID: names repeat, and
// positions move when the list is sorted again.

namespace {

constexpr const char* kRenameAppPrompt = "Change name for this application to...";
constexpr const char* kRenameDocPrompt = "Change name for this file to...";
constexpr const char* kRenameSetPrompt = "New name for set?";
constexpr const char* kNoSetList = "There is a problem getting the file list.";

std::string Ask(const std::string& prompt, const std::string& defaultText) {
  return TLFAlertAskConfirmMethods::ask(prompt, defaultText, "", 0, false, nullptr);
}

platform::Ref<FolderArray> StoredSet(int32_t id) {
  if (!Prefs::LauncherSetDict) return {};
  auto it = Prefs::LauncherSetDict->find(id);
  return it == Prefs::LauncherSetDict->end() ? platform::Ref<FolderArray>() : it->second;
}

}  // namespace


void Launcher::HandleRemoveBtn() {
  Guarded("Launcher.HandleRemoveBtn", [&] {
    const int32_t list = ListHilite;
    {
      AppIgnoreHold removing;
      if (list == kProgramsList)
        RemoveApplication();
      else if (list == kDocsList)
        RemoveDocument();
    }
    // The Undo item shows the new record.
    if (list == kProgramsList || list == kDocsList) Event_EnableMenuItems();
  });
}

void Launcher::RemoveApplication() {
  Guarded("Launcher.RemoveApplication", [&] {
    const int32_t r = programsList->ListIndex();
    auto e = RowEntry(r);
    if (!e) {
      platform::Beep();
      return;
    }
    const int32_t id = e->ID();
    if (e.IsA<FolderArray>()) {
      auto set = StoredSet(id);
      if (!set) return;  // gone already: nothing to remove, nothing to undo
      Prefs::RemoveSet(id);
      Undoer = MakeUndo(set, "Remove Set");
    } else {
      if (auto entry = AppEntry(id)) {
        // The settings entry's panels are listed afresh when it is shown again.
        if (IsSettingsEntry(entry)) Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 0;
        ClearDocsList();
        Prefs::RemoveEntry(id);  // the entry keeps its documents, inside the record
        Undoer = MakeUndo(entry, "Remove Application");
      }
      programsList->SetCellTag(r, 2, std::any());
    }
    programsList->RemoveRow(r);
    if (programsList->ListCount() > 0) {
      programsList->SetListIndex(0);
    } else {
      // No entry left to show documents of.
      docsList->DeleteAllRows();
      SetBtns();
    }
  });
}

void Launcher::RemoveDocument() {
  Guarded("Launcher.RemoveDocument", [&] {
    const int32_t p = programsList->ListIndex();
    auto rowEntry = RowEntry(p);
    auto app = rowEntry && !rowEntry.IsA<FolderArray>() ? AppEntry(rowEntry->ID()) : nullptr;
    const int32_t d = docsList->ListIndex();
    if (!app || d < 0) {
      platform::Beep();
      return;
    }
    const int32_t appID = app->ID();
    const int32_t docID = GetDocID(appID, d);
    if (docID > 0 && app->GetDocDictionary()) {
      if (auto doc = app->GetDocFileDict(docID)) {
        doc->icon = nullptr;
        Prefs::RemoveDocument(appID, docID);
        docsList->RemoveRow(d);
        Undoer = MakeUndo(doc, "Remove Document");
      }
    }
    ShowDocuments(appID);
    if (docsList->ListCount() > 0) docsList->SetFocus();
    SetBtns();
  });
}

void Launcher::HandleRenameBtn() {
  Guarded("Launcher.HandleRenameBtn", [&] {
    if (ListHilite == kProgramsList)
      RenameApp(programsList->ListIndex());
    else if (ListHilite == kDocsList)
      RenameDoc(docsList->ListIndex(), CurrentAppID);
  });
}

void Launcher::RenameApp(int32_t row) {
  Guarded("Launcher.RenameApp", [&] {
    if (ListHilite != kProgramsList) return;
    auto e = RowEntry(row);
    if (e && e.IsA<FolderArray>()) {
      RenameSet(row);
      return;
    }
    auto entry = e ? AppEntry(e->ID()) : nullptr;
    if (!entry) {
      platform::Beep();
      return;
    }
    const int32_t id = entry->ID();
    const std::string answer = Ask(kRenameAppPrompt, entry->GetName());
    if (answer.empty()) return;
    entry->SetName(answer);
    Prefs::ReplaceEntry(id, entry);  // one write of the launcher file
    ShowApplications(std::string(), true);
    if (const int32_t r = FindAppInProgramList(id, false); r >= 0) programsList->SetListIndex(r);
    SetBtns();
  });
}

void Launcher::RenameSet(int32_t row) {
  Guarded("Launcher.RenameSet", [&] {
    auto e = RowEntry(row);
    auto set = e && e.IsA<FolderArray>() ? StoredSet(e->ID()) : nullptr;
    if (!set) {
      TLFAlertAskConfirmMethods::myAlert(kNoSetList, true);
      return;
    }
    const int32_t id = set->ID();
    const std::string answer = Ask(kRenameSetPrompt, programsList->Cell(row, 1));
    if (answer.empty()) return;
    set->Name(answer);
    Prefs::ReplaceSet(id, set);
    ShowApplications(std::string(), true);
    if (const int32_t r = FindAppInProgramList(id, true); r >= 0) programsList->SetListIndex(r);
    SetBtns();
  });
}

void Launcher::RenameDoc(int32_t row, int32_t appID) {
  Guarded("Launcher.RenameDoc", [&] {
    if (ListHilite != kDocsList) return;
    auto app = AppEntry(appID);
    const int32_t docID = app ? GetDocID(appID, row) : -1;
    auto doc = app && app->GetDocDictionary() && docID > 0 ? app->GetDocFileDict(docID) : nullptr;
    if (!doc) {
      platform::Beep();
      HiliteDocList(HasDocHilite);
      return;
    }
    std::string answer;
    {
      // Keys and activations wait while the question is open; released on every way out.
      AppIgnoreHold asking;
      answer = Ask(kRenameDocPrompt, doc->GetName());
    }
    if (answer.empty()) return;
    doc->SetName(answer);
    Prefs::ReplaceDocument(appID, docID, doc);
    ShowDocuments(appID);
    HiliteDocList(HasDocHilite);
    // The renamed document's own row: sorting may have moved it.
    for (int32_t r = 0; r < docsList->ListCount(); ++r)
      if (GetDocID(appID, r) == docID) {
        docsList->SetListIndex(r);
        break;
      }
  });
}

// ---- Sets in the window --------------------------------------------------------------------

void Launcher::ShowSetItem(const platform::Ref<FolderArray>& set) {
  Guarded("Launcher.ShowSetItem", [&] {
    programsList->AddRow({"", set->Name(), ""});
    const int32_t row = programsList->LastIndex();
    programsList->SetCellTag(row, 1, platform::Ref<FileIdentifier>(set));
    programsList->SetCellTag(row, 0, kSetMark);
    programsList->SetRowPicture(row, SetIcon());
  });
}

void Launcher::ShowSetFilesInDocList(int32_t id) {
  Guarded("Launcher.ShowSetFilesInDocList", [&] {
    docsList->DeleteAllRows();
    if (!Prefs::LauncherSetDict) return;
    auto it = Prefs::LauncherSetDict->find(id);
    if (it == Prefs::LauncherSetDict->end()) return;
    const auto& set = it->second;
    for (int32_t i = 0; i < set->Count(); ++i) {
      const std::string name = set->FileName(i);
      if (name.empty() && set->Reference(i).empty()) continue;
      docsList->AddRow({"", name});
      docsList->SetCellTag(docsList->LastIndex(), 0, set->ItemMissing(i) ? kMissingMark : 0);
    }
  });
}

