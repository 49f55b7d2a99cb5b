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

// Not built yet: the Add Applications panel.
void Launcher::AddApplication() {}
// Not built yet: the panel of an application to launch once.
void Launcher::OpenOtherApp() {}
// Not built yet: the Add Files panel.
void Launcher::AddDocument(int32_t) {}
// Not built yet: the link dialog for a new or edited web link.
void Launcher::AddURL() {}
// Not built yet: asking a browser for its front page (no Linux browser answers).
void Launcher::AddCurrent() {}
// Not built yet: relinking a missing application or document.
void Launcher::FixListing(int32_t, int32_t) {}
// Not built yet: listing the desktop's settings panels as documents.
void Launcher::LoadSystemPrefsList(const platform::Ref<FileDict>&) {}

bool Launcher::IsHTMLHandler(int32_t row) {
  return Guarded("Launcher.IsHTMLHandler", [&] {
    auto e = RowEntry(row);
    auto app = e ? AppEntry(e->ID()) : platform::Ref<FileDict>();
    if (!app || !IsRunning(app) || !app->HandlesHTML || app->Creator.empty()) return false;
    return platform::InStr("OPRA,MSIE,", app->Creator + ",") == 0;
  });
}

// Applications dropped or chosen: each one not listed yet becomes an entry, and the
// launcher file is written once for all of them.
void Launcher::HandleAddApplication(const std::vector<platform::FolderItem>& files) {
  Guarded("Launcher.HandleAddApplication", [&] {
    WaitCursorHold wait;
    std::vector<platform::Ref<FileDict>> added;
    for (const auto& f : files) {
      if (!f || !f.Exists()) continue;
      bool listed = false;
      for (const auto& e : Prefs::LauncherEntries())
        if (LauncherReferences::SameItem(e->StoredFile(), f)) listed = true;
      for (const auto& e : added)
        if (LauncherReferences::SameItem(e->StoredFile(), f)) listed = true;
      if (listed) continue;
      auto entry = platform::New<FileDict>(f, 0, f.DisplayName(), true);
      entry->LauncherType(1);
      Prefs::MakeEntryIcon(*entry);
      added.push_back(entry);
    }
    Prefs::WhenLauncherReady([added] {
      for (const auto& e : added) {
        e->ID(Prefs::NewLauncherID());
        (*Prefs::LaunchApps)[e->ID()] = e;
      }
      Prefs::WriteLauncherPrefs();
    });
    if (added.empty()) return;
    RefreshEntryStatus();
    ShowApplications(std::to_string(added.back()->ID()), false);
    Undoer = platform::New<LauncherUndo>(platform::Ref<FileIdentifier>(added.back()), "Add Application");
  });
}

// Documents dropped on the list: each one not among the entry's documents yet is added,
// and the launcher file is written once for the drop.
void Launcher::HandleAddDocuments(int32_t appID, const std::vector<platform::FolderItem>& files) {
  Guarded("Launcher.HandleAddDocument", [&] {
    auto app = AppEntry(appID);
    if (!app || !app->GetDocDictionary()) return;
    std::vector<platform::Ref<FileDict>> added;
    for (const auto& f : files) {
      if (!f || !f.Exists()) continue;
      bool listed = false;
      for (const auto& d : Prefs::DocumentsOf(app))
        if (d && LauncherReferences::SameItem(d->StoredFile(), f)) listed = true;
      for (const auto& d : added)
        if (LauncherReferences::SameItem(d->StoredFile(), f)) listed = true;
      if (!listed) added.push_back(platform::New<FileDict>(f, 0, f.DisplayName(), appID));
    }
    if (!added.empty()) {
      Prefs::WhenLauncherReady([app, added] {
        for (const auto& d : added) {
          d->LauncherType(2);
          const int32_t id = Prefs::NewLauncherID();
          d->ID(id);
          app->AppendDoc(d, id);
        }
      });
      RefreshEntryStatus();
      ShowDocuments(appID);
      Undoer = platform::New<LauncherUndo>(platform::Ref<FileIdentifier>(added.back()), "Add Document");
    }
    HiliteDocList(HasDocHilite);
    Prefs::WhenLauncherReady([] { Prefs::WriteLauncherPrefs(); });
  });
}

// A link dropped on the documents list becomes a web link of the application, after its
// name is asked; only web and mail links are taken.
void Launcher::HandleURLDropOnDocList(const std::string& text, int32_t appID) {
  Guarded("Launcher.HandleURLDropOnDocList", [&] {
    const std::string url = Globals::CheckURL(platform::Trim(text));
    if (!Globals::IsValidURL(url)) {
      HiliteDocList(HasDocHilite);
      platform::Beep();
      return;
    }
    auto app = AppEntry(appID);
    if (!app || !app->GetDocDictionary()) return;
    platform::Beep();
    std::string name;
    {
      AppIgnoreHold asking;
      name = TLFAlertAskConfirmMethods::ask("Name for this URL?", "", "", 0, false, this);
    }
    if (name.empty()) return;
    auto link = platform::New<FileDict>(url, name, appID, 0);
    Prefs::WhenLauncherReady([app, link] {
      const int32_t id = Prefs::NewLauncherID();
      link->ID(id);
      app->AppendDoc(link, id);
      Prefs::WriteLauncherPrefs();
    });
    ShowDocuments(appID);
    HiliteDocList(HasDocHilite);
    Undoer = platform::New<LauncherUndo>(platform::Ref<FileIdentifier>(link), "Add Document");
  });
}

// ---- Launching, removing, renaming -----------------------------------------------------

// Not built yet: launching (applications, documents, web links, sets, the file manager).
// Acting on nothing beeps.
void Launcher::HandleLaunchBtn(int32_t list) {
  Guarded("Launcher.HandleLaunchBtn", [&] {
    if (Globals::SplashOpen) return;
    platform::ListBox* l = list == kDocsList ? static_cast<platform::ListBox*>(docsList) : programsList;
    if (l->ListIndex() < 0) platform::Beep();
  });
}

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
    const bool wasIgnoring = App()->Ignore;
    App()->Ignore = false;
    ShowApplications("", false);
    App()->Ignore = wasIgnoring;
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

// ---- Panels' answers -------------------------------------------------------------------------

void Launcher::HandleNotification(const platform::Ref<Notification>& n) {
  Guarded("Launcher.HandleNotification", [&] {
    App()->Ignore = false;
    App()->FileOpenDialog = false;
    Show();
    auto v = n.As<VariantNotification>();
    if (!v) return;
    const auto* results = std::any_cast<platform::Ref<OpenPanelResults>>(&v->mContent);
    if (!results || !*results || (*results)->Results == 0) return;
    if (platform::TextEquals((*results)->CallingMethod, "AddApplication")) {
      std::vector<platform::FolderItem> files;
      for (int32_t i = 0; i < (*results)->files.Count(); ++i) files.push_back((*results)->files(i));
      HandleAddApplication(files);
    }
    // Not built yet: "AddDocuments", "OpenOtherApp", "FixApplicationListing", "FixDocument".
  });
}
