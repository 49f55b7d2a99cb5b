// The launcher's operations on its entries, in the least form the window needs so far.
// Each operation that is not finished says so on a "Not built yet:" line; those keep to
// what the window relies on (a beep where nothing can be done, no change of the stores).
#include "launcher/actions/LauncherActions.h"

#include "core/App.h"
#include "core/BMenu.h"
#include "core/Globals_State.h"
#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "core/ProjectPictures.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Bundles.h"
#include "core/VariantNotification.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/IgnoreHold.h"
#include "launcher/window/Launcher.h"
#include "platform/MenuBar.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/OpenPanelResults.h"


// ---- Adding --------------------------------------------------------------------------------
// Launching, adding and relinking live in Launcher_Launch.cpp, Launcher_Add.cpp and
// Launcher_Relink.cpp; the clipboard, undo and sets in their own files.

// ---- Launching, removing, renaming -----------------------------------------------------

// Not built yet: renaming. Acting on nothing beeps.
void Launcher::HandleRenameBtn() {
  Guarded("Launcher.HandleRenameBtn", [&] {
    platform::ListBox* l = ListHilite == kDocsList ? static_cast<platform::ListBox*>(docsList) : programsList;
    if (ListHilite == 0 || l->ListIndex() < 0) platform::Beep();
  });
}

void Launcher::HandleRemoveBtn() {
  Guarded("Launcher.HandleRemoveBtn", [&] {
    AppIgnoreHold removing;
    if (ListHilite == kProgramsList)
      RemoveApplication();
    else if (ListHilite == kDocsList)
      RemoveDocument();
  });
  Event_EnableMenuItems();
}

// The selected entry or set goes, and the list is filled again. Not built yet: its undo
// record and the file manager's and settings entries' special cases.
void Launcher::RemoveApplication() {
  Guarded("Launcher.RemoveApplication", [&] {
    auto e = RowEntry(programsList->ListIndex());
    if (!e) {
      platform::Beep();
      return;
    }
    const int32_t id = e->ID();
    if (e.IsA<FolderArray>())
      Prefs::RemoveSet(id);
    else
      Prefs::RemoveEntry(id);
    // The row goes and the first row is selected (the refill waits while keys are held off).
    programsList->RemoveRow(programsList->ListIndex());
    if (programsList->ListCount() > 0) programsList->SetListIndex(0);
  });
}

// The selected document goes. Not built yet: its undo record.
void Launcher::RemoveDocument() {
  Guarded("Launcher.RemoveDocument", [&] {
    const int32_t id = GetDocID(CurrentAppID, docsList->ListIndex());
    if (id <= 0) {
      platform::Beep();
      return;
    }
    Prefs::RemoveDocument(CurrentAppID, id);
    ShowDocuments(CurrentAppID);
    SetBtns();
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

