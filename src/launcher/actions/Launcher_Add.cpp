// Adding to the launcher: applications (from the Add panel, a drop, the browser),
// documents (from the Add Files panel or a drop), web and mail links (the link dialog, a
// dropped text) and settings panels. An item the launcher already holds is skipped: two
// items are the same when they are the same file (device and inode), so two names that
// differ only in letter case are two files. Each change reaches the launcher file when
// it is made.
#include "core/AppServices.h"
#include "core/Globals_Bundles.h"
#include "core/Globals_SettingsApp.h"
#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/Globals_Windows.h"
#include "launcher/actions/LauncherActions.h"
#include "launcher/actions/URLAsker.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/IgnoreHold.h"
#include "launcher/window/Launcher.h"
#include "platform/Bundle.h"
#include "platform/LaunchServices.h"
#include "platform/SpecialFolder.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/AskConfirm.h"
#include "widgets/FileOpenPanel.h"

namespace {

// Fields are numbered from 1, so "app,txt" is read as fields 1 and 2. Empty text gives an empty
// array, not an array holding one empty string.
platform::Array<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return platform::Array<std::string>(out);
  for (int32_t i = 1; i <= platform::CountFields(text, ","); ++i) out.push_back(platform::NthField(text, ",", i));
  return platform::Array<std::string>(out);
}

// An application is listed by the name the desktop's menus give it: a desktop entry's
// Name in the user's language, not its file name.
std::string ApplicationName(const platform::FolderItem& item) {
  // Both conditions must hold, a desktop entry that opens and a Name that is not empty; otherwise
  // the item's display name is used, so an unreadable entry still gets a title.
  if (auto bundle = platform::Bundle::Open(item.Path()); bundle && bundle->kind() == platform::Bundle::Kind::DesktopEntry)
    if (std::string name = bundle->Name(); !name.empty()) return name;
  return item.DisplayName();
}

}  // namespace

void Launcher::RequestPanel(const std::string& prompt, const platform::Array<std::string>& types,
                            const platform::Array<std::string>& extensions, const PanelRequest& request,
                            const platform::FolderItem& start, bool invisibles, bool several) {
  // The request is stored before the panel opens, so it is in place however soon the answer comes.
  // The choice is not returned from here: this window is passed along as the receiver.
  App()->Ignore = true;
  PendingPanel = request;
  Globals::OpenFile(prompt, types, extensions, request.Name, start, this, invisibles, several);
}

// ---- Applications ---------------------------------------------------------------------

void Launcher::AddApplication() {
  Guarded("Launcher.AddApplication", [&] {
    RequestPanel("Add Applications", platform::Array<std::string>(std::vector<std::string>{"APPL"}),
                 platform::Array<std::string>(std::vector<std::string>{"app"}), {"AddApplication", 0, 0},
                 platform::SpecialFolder::SystemApplications(), false, true);
  });
}

bool Launcher::HasDupApp(const platform::FolderItem& item) {
  return Guarded("Launcher.HasDupApp", [&] {
    // Entries of LauncherType 6 are left out of the comparison, so they cannot make a file count
    // as a duplicate.
    for (const auto& e : Prefs::LauncherEntries())
      if (e->LauncherType() != 6 && LauncherReferences::SameItem(e->StoredFile(), item)) return true;
    return false;
  });
}

// Filters the files, then builds and stores an entry for each one left. The status refresh and the
// redraw of the list wait until after the loop, so they happen once however many files came in,
// and not at all when every file was skipped.
void Launcher::HandleAddApplication(const std::vector<platform::FolderItem>& files) {
  Guarded("Launcher.HandleAddApplication", [&] {
    WaitCursorHold wait;
    // Lives until the handler ends, so it spans the additions made in the loop.
    Prefs::LauncherWriteBatch oneWrite;
    std::vector<platform::Ref<FileDict>> added;
    for (const auto& f : files) {
      if (!f || !f.Exists() || HasDupApp(f)) continue;
      bool again = false;  // the same item twice in one batch (before the launcher is ready)
      // With files A, B, A and a store that does not hold A yet, HasDupApp lets the second A
      // through; it is found here, because `added` already holds the first.
      for (const auto& a : added) again = again || LauncherReferences::SameItem(a->StoredFile(), f);
      if (again) continue;
      auto entry = platform::New<FileDict>(f, 0, ApplicationName(f), true);
      entry->LauncherType(1);
      Prefs::MakeEntryIcon(*entry);
      added.push_back(entry);
      // The reference is captured by value, so the entry stays alive if the addition runs after
      // this method has returned.
      Prefs::WhenLauncherReady([entry] { Prefs::AddEntry(entry); });
      // Replaced for each file, so after three applications are added the record holds the third,
      // and Undo takes back that one alone.
      Undoer = platform::New<LauncherUndo>(platform::Ref<FileIdentifier>(entry), "Add Application");
    }
    if (added.empty()) return;
    RefreshEntryStatus();
    // The ID is read from the entry only now, after the addition was handed to the store, because
    // storing can settle the ID.
    ShowApplications(std::to_string(added.back()->ID()), false);
  });
}

void Launcher::HandleAddApplicationOpenDialog(const std::vector<platform::FolderItem>& files) {
  Guarded("Launcher.HandleAddApplicationOpenDialog", [&] {
    // An empty choice leaves both the launcher and the remembered folder alone. Unlike
    // HandleAddApplication, this path also updates LastLaunchFolder, where GetDocuments opens its
    // panel.
    if (files.empty() || !files.front()) return;
    HandleAddApplication(files);
    SetLastLaunchFolder(files);
  });
}

void Launcher::SetLastLaunchFolder(const std::vector<platform::FolderItem>& files) {
  Guarded("Launcher.SetLastLaunchFolder", [&] {
    if (files.empty() || !files.front()) return;
    platform::FolderItem item = files.front();
    // Climbs from the first file to the nearest directory. For /home/a/x.txt the file is no
    // directory, its parent /home/a is, and that is kept. For /x.txt the parent is the top, which
    // has no parent itself, so the old folder stays. A chosen item that is a directory is taken as
    // it is.
    while (item) {
      if (item.Directory()) {
        LastLaunchFolder = item;
        return;
      }
      item = item.Parent();
      if (!item || !item.Parent()) return;  // the top of the volume: keep what we had
    }
  });
}

// ---- Documents ------------------------------------------------------------------------

void Launcher::AddDocument(int32_t id) {
  Guarded("Launcher.AddDocument", [&] {
    if (auto entry = AppEntry(id)) GetDocuments(entry);
  });
}

void Launcher::GetDocuments(const platform::Ref<FileDict>& entry) {
  Guarded("Launcher.GetDocuments", [&] {
    platform::Array<std::string> types;
    if (!entry->OSTypes.empty()) types = FileOpenPanel::OSTypeStrToHFSArray(entry->OSTypes);
    // The application's ID travels with the request, because the selection may have moved by the
    // time files are chosen. No OSTypes leaves the type list empty, and no extensions gives an
    // empty list from Split.
    RequestPanel("Add Files", types, Split(entry->AppExtensions), {"AddDocuments", entry->ID(), 0}, LastLaunchFolder,
                 true, true);
  });
}

// Looks only among this application's documents, so the same file may be listed under two
// applications. Entries of type 5 are web links, which hold a URL and have no file to compare.
bool Launcher::HasDupDoc(const platform::FolderItem& item, const platform::Ref<FileDict>& entry) {
  return Guarded("Launcher.HasDupDoc", [&] {
    if (!entry || !entry->GetDocDictionary()) return false;
    for (const auto& d : Prefs::DocumentsOf(entry))
      if (d && d->LauncherType() != 5 && LauncherReferences::SameItem(d->StoredFile(), item)) return true;
    return false;
  });
}

// The common path for one file, whether dropped or chosen in the panel. It returns true only when
// an entry was made and handed to the store; a missing file, a duplicate or an item that is no
// settings panel gives false and leaves Undoer alone.
bool Launcher::HandleDocumentChoice(const platform::FolderItem& item, const platform::Ref<FileDict>& entry,
                                    int32_t appID) {
  return Guarded("Launcher.HandleDocumentChoice", [&] {
    if (!item || !item.Exists()) {
      // The documents list is touched only while it still shows this application.
      if (appID == CurrentAppID) HiliteDocList(HasDocHilite);
      return false;
    }
    if (!entry || !entry->GetDocDictionary() || HasDupDoc(item, entry)) return false;
    platform::Ref<FileDict> doc;
    if (IsSettingsEntry(entry)) {
      // AddPrefPaneItem hands the panel to the store itself, so only the other branch calls
      // AddDocument; a second call here would add it twice.
      doc = AddPrefPaneItem(item, entry);
      if (!doc) return false;
    } else {
      doc = platform::New<FileDict>(item, 0, item.DisplayName(), appID);
      doc->LauncherType(2);
      Prefs::WhenLauncherReady([appID, doc] { Prefs::AddDocument(appID, doc); });
    }
    RefreshEntryStatus();
    // The list shows another entry when the selection moved while the panel was up.
    if (appID == CurrentAppID) ShowDocuments(appID);
    // Called once per file by the batch handlers, so the record ends up with the last document
    // accepted.
    Undoer = platform::New<LauncherUndo>(platform::Ref<FileIdentifier>(doc), "Add Document");
    if (appID == CurrentAppID) HiliteDocList(HasDocHilite);
    return true;
  });
}

void Launcher::HandleAddDocument(int32_t appID, const platform::FolderItem& item) {
  Guarded("Launcher.HandleAddDocument", [&] {
    // An ID with no application behind it is passed over without a beep.
    if (auto entry = AppEntry(appID)) HandleDocumentChoice(item, entry, appID);
  });
}

void Launcher::HandleAddDocuments(int32_t appID, const std::vector<platform::FolderItem>& files) {
  Guarded("Launcher.HandleAddDocument", [&] {
    Prefs::LauncherWriteBatch oneWrite;
    // Each file looks its application up again through HandleAddDocument. Unlike
    // HandleAddDocumentFiles, this path neither beeps for an unknown application nor changes
    // LastLaunchFolder.
    for (const auto& f : files) HandleAddDocument(appID, f);
  });
}

void Launcher::HandleAddDocumentFiles(const std::vector<platform::FolderItem>& files, int32_t appID) {
  Guarded("Launcher.HandleAddDocumentFiles", [&] {
    auto entry = AppEntry(appID);
    if (!entry) {
      platform::Beep();  // the entry went while the panel was up
      return;
    }
    {
      // The inner block ends the batch before the highlight and the remembered folder are dealt
      // with.
      Prefs::LauncherWriteBatch oneWrite;
      for (const auto& f : files) HandleDocumentChoice(f, entry, appID);
    }
    // An empty choice still passes the application check above, but has no folder to remember.
    if (files.empty()) return;
    if (appID == CurrentAppID) HiliteDocList(HasDocHilite);
    SetLastLaunchFolder(files);
  });
}

// ---- Settings panels ------------------------------------------------------------------

platform::Ref<FileDict> Launcher::AddPrefPaneItem(const platform::FolderItem& item,
                                                  const platform::Ref<FileDict>& entry) {
  // Stores the panel but makes no undo record and draws nothing. HandleDocumentChoice does both
  // for a panel the user adds, while LoadSystemPrefsList fills the list without an undo step.
  return Guarded("Launcher.AddPrefPaneItem", [&]() -> platform::Ref<FileDict> {
    if (!entry || HasDupDoc(item, entry)) return {};
    platform::Array<std::string> info = Globals::GetPrefPaneInfo(item);
    // The first value becomes the panel's ID and the second its title, so an item with fewer than
    // two cannot be listed.
    if (info.Count() < 2) return {};
    auto doc = platform::New<FileDict>(item, 0, info(1), entry->ID());
    doc->LauncherType(2);
    doc->PrefPaneID = info(0);
    Prefs::MakeEntryIcon(*doc);
    const int32_t appID = entry->ID();
    Prefs::WhenLauncherReady([appID, doc] { Prefs::AddDocument(appID, doc); });
    return doc;
  });
}

void Launcher::LoadSystemPrefsList(const platform::Ref<FileDict>& entry) {
  Guarded("Launcher.LoadSystemPrefsList", [&] {
    // A count of 1 or more means the panels were listed before. UndoStep sets it back to 0 when it
    // removes the settings entry, which lets this scan run again.
    if (!entry || Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) >= 1) return;
    for (const auto& desktop : platform::LaunchServices::AllApplications()) {
      bool settings = false;
      for (const auto& c : desktop.Categories()) settings = settings || c == "Settings";
      platform::FolderItem item(desktop.Path());
      // The settings application itself is left out, so it does not become a panel of its own
      // entry.
      if (!settings || Globals::IsDesktopSettingsApp(item)) continue;
      AddPrefPaneItem(item, entry);
      // Counts each matching application, also one that AddPrefPaneItem turned down as a
      // duplicate. If none matches, the count does not move and the next call scans again.
      ++Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort);
    }
  });
}

// ---- Web and mail links ---------------------------------------------------------------

void Launcher::AddURL() {
  Guarded("Launcher.AddURL", [&] {
    // Taken once, so that the question, the store and the redraw all speak of the same application
    // even if the selection moves meanwhile.
    const int32_t appID = CurrentAppID;
    auto app = AppEntry(appID);
    if (!app || !app->GetDocDictionary()) return;
    // The button's caption selects the mode: "Edit URL" with a row selected changes that link, and
    // anything else adds a new one.
    if (AddURLBtn && platform::TextEquals(AddURLBtn->Caption(), "Edit URL") && docsList->ListIndex() >= 0) {
      const int32_t id = GetDocID(appID, docsList->ListIndex());
      auto doc = id > 0 ? app->GetDocFileDict(id) : platform::Ref<FileDict>();
      if (!doc) {
        platform::Beep();
        HiliteDocList(HasDocHilite);
        return;
      }
      if (doc->LauncherType() != 5) return;
      std::string name = doc->GetName();
      std::string url;
      {
        // The hold lasts for this block only and is released before the answer is judged and the
        // list is touched.
        AppIgnoreHold asking;
        url = Globals::AskURL(name, doc->GetURL());
      }
      // An empty answer ends quietly, while text that is no valid URL beeps first. In both cases
      // the stored link stays as it was.
      if (url.empty() || !Globals::IsValidURL(url)) {
        if (!url.empty()) platform::Beep();
        HiliteDocList(HasDocHilite);
        return;
      }
      // The edit builds a new entry carrying the old ID instead of changing the old entry in
      // place. Undoer is left untouched.
      auto edited = platform::New<FileDict>(url, name, appID, id);
      edited->LauncherType(5);
      Prefs::WhenLauncherReady([appID, id, edited] { Prefs::ReplaceDocument(appID, id, edited); });
      ShowDocuments(appID);
      return;
    }
    std::string name;
    std::string url;
    {
      AppIgnoreHold asking;
      url = Globals::AskURL(name, "");
    }
    if (url.empty() || !Globals::IsValidURL(url)) {
      if (!url.empty()) platform::Beep();
      HiliteDocList(HasDocHilite);
      return;
    }
    // Passes 0 where the edit above passes the ID of the link it replaces, since a new link has
    // none yet.
    auto link = platform::New<FileDict>(url, name, appID, 0);
    link->LauncherType(5);
    Prefs::WhenLauncherReady([appID, link] { Prefs::AddDocument(appID, link); });
    ShowDocuments(appID);
    if (docsList->ListCount() > 0) HiliteDocList(HasDocHilite);
    Undoer = platform::New<LauncherUndo>(platform::Ref<FileIdentifier>(link), "Add Document");
  });
}

void Launcher::HandleURLDropOnDocList(const std::string& text, int32_t appID) {
  Guarded("Launcher.HandleURLDropOnDocList", [&] {
    // CheckURL's result, not the raw dropped text, is both tested and stored.
    const std::string url = Globals::CheckURL(text);
    if (!Globals::IsValidURL(url)) {
      HiliteDocList(HasDocHilite);
      platform::Beep();
      return;
    }
    auto app = AppEntry(appID);
    if (!app || !app->GetDocDictionary()) return;
    // This beep goes with the question for a name; the one above goes with a refused text.
    platform::Beep();
    std::string name;
    {
      AppIgnoreHold asking;
      name = TLFAlertAskConfirmMethods::ask("Name for this URL?", "", "", 0, false, this);
    }
    // An empty name cancels the drop. AddURL differs here: it tests only the URL.
    if (name.empty()) return;
    auto link = platform::New<FileDict>(url, name, appID, 0);
    link->LauncherType(5);
    Prefs::WhenLauncherReady([appID, link] { Prefs::AddDocument(appID, link); });
    ShowDocuments(appID);
    HiliteDocList(HasDocHilite);
    Undoer = platform::New<LauncherUndo>(platform::Ref<FileIdentifier>(link), "Add Document");
  });
}
