// Launching what the launcher lists: applications, documents with their application,
// web and mail links, settings panels, the file manager and whole sets; and another
// application once, from an open panel.
#include "core/AppServices.h"
#include "core/Globals_Processes.h"
#include "core/Globals_State.h"
#include "core/Globals_Urls.h"
#include "core/Guard.h"
#include "core/ProjectPictures.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/Globals_Windows.h"
#include "launcher/actions/LaunchTargets.h"
#include "launcher/actions/RunningPrograms.h"
#include "launcher/actions/URLLauncher.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "platform/LaunchServices.h"
#include "platform/ProcessList.h"
#include "platform/SpecialFolder.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/WindowManager.h"
#include "widgets/AskConfirm.h"

namespace {

const char kLocateQuestion[] = "Can't find the file for this selection. Would you like to locate it manually?";

}  // namespace

// The order of the tests matters: a button captioned to find a file goes to FixListing before
// anything launches, sets leave before the entry lookup, and a missing file is asked about before
// any attempt to open it. Only then do settings panels, the file manager, applications and
// documents part ways.
void Launcher::HandleLaunchBtn(int32_t list) {
  Guarded("Launcher.HandleLaunchBtn", [&] {
    if (Globals::SplashOpen) return;
    const int32_t appRow = programsList->ListIndex();
    const int32_t docRow = docsList->ListIndex();
    const std::string caption = LaunchBtn->Caption();
    if (platform::TextEquals(caption, "Find File") || platform::TextEquals(caption, "Find App")) {
      FixListing(appRow, docRow);
      return;
    }
    // Sets are held in a dictionary of their own, so for a set's row CurrentAppID is looked up
    // there. This must come before the AppEntry lookup below, which would find nothing and beep.
    if (list == kProgramsList && appRow >= 0 && programsList->CellTagAs<int32_t>(appRow, 0, 0) == kSetMark) {
      if (Prefs::LauncherSetDict) {
        auto it = Prefs::LauncherSetDict->find(CurrentAppID);
        if (it != Prefs::LauncherSetDict->end() && it->second) LaunchSet(it->second);
      }
      return;
    }
    // A row drawn missing, or whose file is found gone now, asks to be located (the file
    // manager entry has no file to miss). A file found gone is drawn missing from now on.
    bool missing = false;
    // The mark on the row is tested first, so the file itself is looked at only for a row not
    // already drawn missing.
    if (list == kDocsList && docRow >= 0 && docRow < docsList->ListCount())
      missing = docsList->CellTagAs<int32_t>(docRow, 0, 0) == kMissingMark || FileGoneNow(GetCurrentDoc());
    if (list == kProgramsList && appRow >= 0) {
      auto rowEntry = RowEntry(appRow).As<FileDict>();
      missing = rowEntry && !LaunchTargets::IsFileManagerEntry(*rowEntry) &&
                (EntryMissing(rowEntry) || FileGoneNow(rowEntry));
    }
    if (missing) {
      if (TLFAlertAskConfirmMethods::MyConfirm(kLocateQuestion, false, nullptr, false))
        FixListing(appRow, docRow);
      else
        platform::Beep();
      return;
    }
    // Past this point the entry is an application, and no file was found missing.
    auto entry = AppEntry(CurrentAppID);
    if (!entry) {
      platform::Beep();
      return;
    }
    // A settings panel is opened by itself instead of being handed to its application as a
    // document.
    if (list == kDocsList && docRow >= 0 && IsSettingsEntry(entry)) {
      const int32_t id = GetDocID(CurrentAppID, docRow);
      auto panel = id > 0 ? entry->GetDocFileDict(id) : platform::Ref<FileDict>();
      std::string error;
      if (panel && LaunchTargets::OpenSettingsPanel(*panel, &error))
        App()->HideAfterLaunch();
      else
        platform::Beep();
      return;
    }
    if (LaunchTargets::IsFileManagerEntry(*entry)) {
      std::string error;
      if (LaunchTargets::OpenFileManager(&error))
        App()->HideAfterLaunch();
      else
        TLFAlertAskConfirmMethods::myAlert("Couldn't launch the file manager", false);
      return;
    }
    // With no documents listed, a launch from the documents list starts the application alone.
    // With documents but no row selected, LaunchDocument gets a negative row and does nothing.
    if (list == kProgramsList || docsList->ListCount() == 0)
      LaunchApplication(entry);
    else
      LaunchDocument(docRow, entry);
  });
}

void Launcher::LaunchSet(const platform::Ref<FolderArray>& set) {
  Guarded("Launcher.LaunchSet", [&] {
    if (!set) return;
    // The window is hidden before the loop, so it is out of the way while the set's items start.
    SetVisible(false);
    App()->HideAfterLaunch();
    // Items are passed as plain files with no entry. One that is missing beeps in
    // LaunchApplication, and the loop goes on to the next.
    for (int32_t i = 0; i < set->Count(); ++i) LaunchApplication(set->File(i), platform::Ref<FileDict>());
    Globals::ShowProcess(false, "Ctlf");
  });
}

void Launcher::LaunchApplication(const platform::Ref<FileDict>& entry) {
  // The empty file is only a placeholder, because the entry's own file is used when there is an
  // entry.
  Guarded("Launcher:LaunchApplication", [&] { LaunchApplication(platform::FolderItem(), entry); });
}

void Launcher::LaunchApplication(const platform::FolderItem& given, const platform::Ref<FileDict>& entry) {
  Guarded("Launcher.LaunchApplication(FolderItem,Boolean = False,FileDict = nil)", [&] {
    if (entry && LaunchTargets::IsFileManagerEntry(*entry)) {
      App()->HideAfterLaunch();
      LaunchTargets::OpenFileManager();
      return;
    }
    // The entry wins over the given file; `given` counts only for callers without an entry, such
    // as LaunchSet and the open panel.
    const platform::FolderItem file = entry ? entry->GetFile() : given;
    // Just a beep here: the offer to locate a missing file is made earlier, in HandleLaunchBtn.
    if (!file || !file.Exists()) {
      platform::Beep();
      return;
    }
    // A running application comes to the front, as launching it again would do.
    std::string error;
    // The tests run left to right. A launchable file is first looked for among the running
    // programs, and OpenItem runs only if that brought nothing forward. A file that is not
    // launchable goes straight to OpenItem, the one call that fills `error`.
    if ((platform::LaunchServices::IsLaunchable(file.Path()) && BringRunningForward(file)) ||
        LaunchTargets::OpenItem(file, &error))
      App()->HideAfterLaunch();
    else
      TLFAlertAskConfirmMethods::myAlert("Couldn't open " + file.DisplayName() + ": " + error, true);
  });
}

bool Launcher::BringRunningForward(const platform::FolderItem& file) {
  return Guarded("Launcher.BringRunningForward", [&] {
    // Only a process known to be this entry's is brought forward; one that may be another
    // entry's (the same program with other arguments) is not, and the entry launches.
    const RunningPrograms::EntryCommand command = RunningPrograms::CommandOf(file.Path());
    // Without a command there is nothing to compare processes with; false makes the caller launch
    // the file.
    if (command.File.empty()) return false;
    const int32_t self = platform::ProcessList::Self().Pid;
    RunningPrograms::Interest interest;
    if (!command.Program.empty()) interest.Programs.insert(command.Program);
    interest.Scripts = command.Script;
    // Narrows the snapshot to processes that could matter, by program or, for a script entry, by
    // script.
    const auto wanted = [&](int32_t pid, const std::string& exe) { return RunningPrograms::Wants(interest, pid, exe); };
    for (const auto& p : platform::ProcessList::Snapshot(wanted)) {
      // The launcher's own process is skipped. MayBelong is asked first, so TraitsOf is called
      // only for processes that could still match.
      if (p.Pid == self || !RunningPrograms::MayBelong(p, command)) continue;
      // A match counts only if its windows could be activated. If the first of two matching
      // processes cannot be, the second is tried, and false comes back once none is left.
      if (RunningPrograms::Belongs(RunningPrograms::TraitsOf(p), command) &&
          platform::WindowManager::ActivateWindowsOf(p.Pid))
        return true;
    }
    return false;
  });
}

void Launcher::DocLaunch(const platform::FolderItem& document, const platform::FolderItem& application) {
  Guarded("Launcher.DocLaunch", [&] {
    // No application means nothing happens, without a beep or an alert.
    if (!application) return;
    std::string error;
    if (LaunchTargets::OpenDocumentWith(document, application, &error))
      App()->HideAfterLaunch();
    else
      TLFAlertAskConfirmMethods::myAlert("Couldn't open " + document.DisplayName() + ": " + error, true);
  });
}

void Launcher::LaunchDocument(int32_t row, const platform::Ref<FileDict>& app) {
  Guarded("Launcher.LaunchDocument", [&] {
    if (row < 0 || !app) return;
    auto docs = app->GetDocDictionary();
    if (!docs) {
      platform::Beep();
      return;
    }
    const int32_t id = GetDocID(app->ID(), row);
    // GetDocID turns the row into an ID; if no document is stored under it, the method returns
    // quietly.
    auto it = docs->find(id);
    if (it == docs->end() || !it->second) return;
    const auto doc = it->second;
    if (doc->LauncherType() == 5) {
      if (!Globals::IsValidURL(doc->GetURL())) {
        platform::Beep();
        return;
      }
      // Made on first use and then kept, so later links reuse it, with init giving it the
      // application and the URL each time. The launcher is told to hide at once, without waiting
      // for a result.
      if (!DelayLauncher) DelayLauncher = platform::New<URLLauncher>();
      DelayLauncher->init(app->GetFile(), app->Creator, doc->GetURL());
      App()->HideAfterLaunch();
      return;
    }
    const platform::FolderItem file = doc->GetFile();
    if (!file || !file.Exists()) {
      // Kept, not removed: the file may come back, or be pointed at again.
      if (TLFAlertAskConfirmMethods::MyConfirm(kLocateQuestion, true, nullptr, false))
        FixListing(programsList->ListIndex(), row);
      return;
    }
    DocLaunch(file, app->GetFile());
    // Also reached when the document could not be opened: DocLaunch shows its own alert and
    // returns no result.
    if (ProgramsListHiliter) ProgramsListHiliter->Mode = platform::Timer::ModeSingle;
  });
}

void Launcher::OpenOtherApp() {
  Guarded("Launcher.OpenOtherApp", [&] {
    RequestPanel("Application to launch", platform::Array<std::string>(std::vector<std::string>{"APPL"}),
                 platform::Array<std::string>(std::vector<std::string>{"app"}), {"OpenOtherApp", 0, 0},
                 platform::SpecialFolder::SystemApplications(), false, false);
  });
}

void Launcher::HandleOpenOtherApplicationDialog(const std::vector<platform::FolderItem>& files) {
  // The panel was opened for a single choice, so only the first file counts. An empty list does
  // nothing, and a nil file ends in LaunchApplication's beep.
  if (!files.empty()) LaunchApplication(files.front(), platform::Ref<FileDict>());
}

bool Launcher::IsHTMLHandler(int32_t) { return false; }

std::string Launcher::GetBrowserFrontURL(const std::string&) { return ""; }

void Launcher::AddCurrent() {}
