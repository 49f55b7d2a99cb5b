// The set editor's results in the launcher window.
#include "core/Guard.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"

void Launcher::HandleAddSet(const platform::Ref<FolderArray>& set) {
  Guarded("Launcher.HandleAddSet", [&] {
    if (!set) return;
    // A new set without items is not kept; nothing to undo then.
    if (set->Count() > 0) {
      Prefs::AddSet(set);
      Undoer = MakeUndo(set, "New Set");
    }
    ShowApplications(std::string(), true);
    // The new set's own row, by its ID (another entry may bear the same name).
    const int32_t row = FindAppInProgramList(set->ID(), true);
    if (row >= 0) programsList->SetListIndex(row);
    // Back from the editor, the keys go to the list that shows the set.
    programsList->SetFocus();
    SetBtns();
  });
}

void Launcher::HandleEditSet(const platform::Ref<FolderArray>& set) {
  Guarded("Launcher.HandleEditSet", [&] {
    if (!set) return;
    // The rebuilt set takes the stored one's place in one step (and one write).
    Prefs::ReplaceSet(set->ID(), set);
    ShowApplications(std::to_string(set->ID()), false);
    const int32_t row = FindAppInProgramList(set->ID(), true);
    if (row >= 0) programsList->SetListIndex(row);
    programsList->SetFocus();
    ShowSetFilesInDocList(set->ID());
  });
}

// ---- New Set and Edit Set ----

#include "core/TLFAlertAskConfirmMethods.h"
#include "launcher/actions/LauncherSetsWin.h"
#include "platform/SpecialFolder.h"
#include "widgets/AskConfirm.h"

namespace {
platform::FolderItem SetStartFolder(const platform::FolderItem& last) {
  if (!last.IsNil()) return last;
  platform::FolderItem apps("/usr/share/applications");
  return apps.Exists() ? apps : platform::SpecialFolder::Home();
}
}  // namespace

void Launcher::AddSet() {
  Guarded("Launcher.AddSet", [&] {
    const std::string name = TLFAlertAskConfirmMethods::ask("Name for new set", "", "", 127, false, nullptr);
    if (name.empty()) return;
    // The one allocator: never the ID of a stored set or entry.
    auto set = platform::New<FolderArray>(Prefs::NewLauncherID(), name);
    LauncherSetsWin()->init(set, SetStartFolder(LastLaunchFolder), name, "Add set");
  });
}

void Launcher::EditSet() {
  Guarded("Launcher.EditSet", [&] {
    const int32_t r = programsList->ListIndex();
    auto entry = r >= 0 ? RowEntry(r) : nullptr;
    auto it = entry ? Prefs::LauncherSetDict->find(entry->ID()) : Prefs::LauncherSetDict->end();
    if (it == Prefs::LauncherSetDict->end() || !it->second) {
      TLFAlertAskConfirmMethods::myAlert("There is a problem getting the file list.", true);
      return;
    }
    LauncherSetsWin()->init(it->second, SetStartFolder(LastLaunchFolder), programsList->Cell(r, 1), "Edit set");
  });
}
