// Pointing a missing entry at its file again, and the answers of the launcher's open
// panels. Each panel request carries the entry (and document) it was made for, so its
// answer goes to that entry even when the selection moved meanwhile; an entry that went
// away while the panel was up gets a beep and nothing else. The file manager entry has no
// file and is never offered for relinking.
#include <any>

#include "core/AppServices.h"
#include "core/Guard.h"
#include "launcher/actions/LaunchTargets.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "platform/SpecialFolder.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "widgets/FileOpenPanel.h"
#include "widgets/OpenPanelResults.h"

namespace {

platform::Array<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  if (!text.empty())
    for (int32_t i = 1; i <= platform::CountFields(text, ","); ++i) out.push_back(platform::NthField(text, ",", i));
  return platform::Array<std::string>(out);
}

// The chosen items; the panel's list ends with one nil entry, which is no choice.
std::vector<platform::FolderItem> Chosen(const OpenPanelResults& r) {
  std::vector<platform::FolderItem> files;
  for (int32_t i = 0; i < r.files.Count(); ++i) files.push_back(r.files(i));
  while (!files.empty() && !files.back()) files.pop_back();
  return files;
}

}  // namespace

void Launcher::FixListing(int32_t appRow, int32_t docRow) {
  Guarded("Launcher.FixListing", [&] {
    auto row = RowEntry(appRow);
    auto entry = row ? AppEntry(row->ID()) : platform::Ref<FileDict>();
    if (!entry) return;
    const int32_t appID = entry->ID();
    if (docRow < 0) {
      if (LaunchTargets::IsFileManagerEntry(*entry)) {
        platform::Beep();
        return;
      }
      RequestPanel("Choose file for \"" + entry->GetName() + "\"",
                   platform::Array<std::string>(std::vector<std::string>{"APPL"}), platform::Array<std::string>(),
                   {"FixApplicationListing", appID, 0}, platform::SpecialFolder::SystemApplications(), true, false);
      return;
    }
    const int32_t docID = GetDocID(appID, docRow);
    auto doc = docID > 0 && entry->GetDocDictionary() ? entry->GetDocFileDict(docID) : platform::Ref<FileDict>();
    if (!doc || doc->LauncherType() == 5) {  // a web link has no file to point at
      platform::Beep();
      return;
    }
    RequestPanel("Choose file for \"" + doc->GetName() + "\"", GetFixedLinkDocTypes(entry, doc->GetName()),
                 SplitCommas(entry->AppExtensions), {"FixDocument", appID, docID},
                 platform::SpecialFolder::Documents(), true, false);
  });
}

platform::Array<std::string> Launcher::GetFixedLinkDocTypes(const platform::Ref<FileDict>& entry, const std::string&) {
  return Guarded("Launcher.GetFixedLinkDoc", [&] {
    if (!entry || entry->OSTypes.empty()) return platform::Array<std::string>();
    return FileOpenPanel::OSTypeStrToHFSArray(entry->OSTypes);
  });
}

void Launcher::HandleNotification(const platform::Ref<Notification>& n) {
  Guarded("Launcher.HandleNotification", [&] {
    App()->Ignore = false;
    App()->FileOpenDialog = false;
    const PanelRequest request = PendingPanel;
    PendingPanel = {};
    Show();
    const platform::Ref<OpenPanelResults> results = OpenPanelResults::From(n);
    if (!results || results->Results == 0) return;
    const std::string& name = results->CallingMethod;
    std::vector<platform::FolderItem> files = Chosen(*results);
    // The entry the request was made for; a stray answer without its request has none.
    const bool ours = platform::TextEquals(name, request.Name);
    if (platform::TextEquals(name, "AddApplication")) {
      HandleAddApplicationOpenDialog(files);
    } else if (platform::TextEquals(name, "AddDocuments")) {
      if (ours)
        HandleAddDocumentFiles(files, request.AppID);
      else
        platform::Beep();
    } else if (platform::TextEquals(name, "OpenOtherApp")) {
      HandleOpenOtherApplicationDialog(files);
    } else if (platform::TextEquals(name, "FixApplicationListing") || platform::TextEquals(name, "FixDocument")) {
      if (!ours) {
        platform::Beep();
        return;
      }
      PendingPanel = request;  // HandleFixLinkSelection reads the IDs from it
      HandleFixLinkSelection(files, name);
      PendingPanel = {};
    }
  });
}

void Launcher::HandleFixLinkSelection(const std::vector<platform::FolderItem>& files, const std::string& request) {
  Guarded("Launcher.HandleFixAppLinkSelection", [&] {
    if (files.empty() || !files.front()) return;
    const PanelRequest asked = PendingPanel;
    if (platform::TextEquals(request, "FixApplicationListing"))
      FixAppLink(files.front(), asked.AppID);
    else
      FixDocLink(files.front(), asked.AppID, asked.DocID);
    RefreshEntryStatus();
    ShowApplications(std::to_string(CurrentAppID), false);
  });
}

void Launcher::FixAppLink(const platform::FolderItem& item, int32_t appID) {
  Guarded("Launcher.FixAppLink", [&] {
    if (!item || !item.Exists()) return;
    auto old = AppEntry(appID);
    if (!old || LaunchTargets::IsFileManagerEntry(*old)) {
      platform::Beep();
      return;
    }
    auto fixed = platform::New<FileDict>(item, appID, old->GetName(), true);
    fixed->LauncherType(old->LauncherType() ? old->LauncherType() : 1);
    if (old->GetDocDictionary())
      for (const auto& [docID, doc] : *old->GetDocDictionary())
        if (doc) fixed->AppendDoc(doc, docID);
    Prefs::MakeEntryIcon(*fixed);
    Prefs::WhenLauncherReady([appID, fixed] { Prefs::ReplaceEntry(appID, fixed); });
  });
}

void Launcher::FixDocLink(const platform::FolderItem& item, int32_t appID, int32_t docID) {
  Guarded("Launcher.FixDocLink", [&] {
    if (!item || !item.Exists()) return;
    auto app = AppEntry(appID);
    auto old = app && app->GetDocDictionary() ? app->GetDocFileDict(docID) : platform::Ref<FileDict>();
    if (!old) {
      platform::Beep();
      return;
    }
    auto fixed = platform::New<FileDict>(item, docID, old->GetName(), appID);
    fixed->LauncherType(old->LauncherType() ? old->LauncherType() : 2);
    fixed->PrefPaneID = old->PrefPaneID;
    Prefs::MakeEntryIcon(*fixed);
    Prefs::WhenLauncherReady([appID, docID, fixed] { Prefs::ReplaceDocument(appID, docID, fixed); });
  });
}
