#include "launcher/model/Prefs_Launcher.h"

#include <exception>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Guard.h"
#include "core/Prefs.h"
#include "core/Globals_Windows.h"
#include "core/Splash.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/XMLExtensions.h"
#include "platform/AtomicFile.h"
#include "platform/SpecialFolder.h"
#include "platform/TextInputStream.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/XmlDocument.h"

namespace Prefs {

platform::Ref<LaunchAppsDict> LaunchApps;
platform::Ref<LauncherSetsDict> LauncherSetDict;
bool LaunchersReadError = false;
bool LaunchersReadDone = false;

namespace {

constexpr int32_t kFinderID = -1000;
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char* const kReadProblem = "There was a problem reading your Launcher Preferences file.";
// Entries the reader hands to the GUI thread at once.
constexpr size_t kEntriesPerHandOver = 100;

void OnMain(const std::function<void()>& work) { platform::Thread::OnMain(work); }

// An element and its subtree with every attribute value escaped again, as the writer
// stores them (the parser gave them back plain).
void AppendElement(const platform::XmlNode& node, std::string& out) {
  if (node.Type() != platform::XmlNode::ElementNode) return;
  out += "<" + node.Name() + " ";
  for (int32_t i = 0; i < node.AttributeCount(); ++i) {
    const auto [name, value] = node.Attribute(i);
    out += (i ? " " : "") + name + "=\"" + XMLExtensions::EscapeEntities(value) + "\"";
  }
  if (node.ChildCount() == 0) {
    out += "/>";
    return;
  }
  out += ">";
  for (int32_t i = 0; i < node.ChildCount(); ++i) AppendElement(*node.Child(i), out);
  out += "</" + node.Name() + ">";
}

std::string FinderElement() {
  return "<File FileName=\"Finder\" LauncherType=\"6\" FileID=\"-1000\" ResID=\"0\" FileTypes=\"\" "
         "Extensions=\"\" FileInfo=\"\" Icon=\"\" Mask=\"\"/>";
}

std::string LauncherFileText() {
  std::string children;
  for (const auto& [key, entry] : *LaunchApps) {
    if (!entry) continue;
    if (entry->Stored)
      AppendElement(*entry->Stored, children);
    else if (key == kFinderID)
      children += FinderElement();
  }
  for (const auto& [key, set] : *LauncherSetDict)
    if (set && set->Stored) AppendElement(*set->Stored, children);
  if (children.empty()) return std::string(kDeclaration) + "<root />";
  return std::string(kDeclaration) + "<root >" + children + "</root>";
}

// The splash window while it is up, for the reader's progress line.
class Splash* VisibleSplash() { return Globals::HasSplashWin() ? Splash() : nullptr; }

void ShowStatus(const std::string& text) {
  OnMain([&] {
    if (class Splash* s = VisibleSplash()) s->Status(text);
  });
}

// One top-level element into its store, on the GUI thread.
void StoreElement(const platform::Ref<platform::XmlNode>& element) {
  const std::string name = element->GetAttribute("FileName");
  const int32_t type = static_cast<int32_t>(platform::Val(element->GetAttribute("LauncherType")));
  if (platform::TextEquals(element->Name(), "FileSet")) {
    auto set = platform::New<FolderArray>(name);
    set->Stored = element;
    (*LauncherSetDict)[static_cast<int32_t>(platform::Val(element->GetAttribute("ResID")))] = set;
  } else if (platform::TextEquals(element->Name(), "File")) {
    const int32_t id = static_cast<int32_t>(platform::Val(element->GetAttribute("FileID")));
    auto entry = platform::New<FileDict>(id, name, type);
    entry->Stored = element;
    (*LaunchApps)[id] = entry;
  }
}

bool ReadProblem() {
  OnMain([] { TLFAlertAskConfirmMethods::myAlert(kReadProblem, false); });
  return false;
}

}  // namespace

void MakeLauncherStores() {
  LaunchApps = platform::New<LaunchAppsDict>();
  LauncherSetDict = platform::New<LauncherSetsDict>();
  SetFinderEntryMaker([] { (*LaunchApps)[kFinderID] = platform::New<FileDict>(kFinderID, "Finder", 6); });
}

platform::FolderItem GetLauncherPrefsFile() {
  return Guarded("Prefs.GetLauncherPrefsFile", [] {
    platform::FolderItem folder = platform::SpecialFolder::Preferences();
    if (!folder || !folder.Directory()) {
      TLFAlertAskConfirmMethods::myAlert("Tallowfen cannot access the Preferences folder and cannot continue.", true);
      return platform::FolderItem();
    }
    return folder.Child("Tallowfen Launchers");
  });
}

bool ReadLauncherPrefs() {
  // A stop at quit ends the read as it is, untagged: it is no error.
  return GuardedExcept<platform::ThreadEndException>("Prefs.ReadLauncherPrefs", [] {
    platform::FolderItem file;
    OnMain([&] { file = GetLauncherPrefsFile(); });
    if (!file) {
      OnMain([] {
        TLFAlertAskConfirmMethods::myAlert(kReadProblem, false);
        if (class Splash* s = VisibleSplash()) s->Close();
      });
      return false;
    }
    if (!file.Exists()) {
      platform::AtomicFile::Write(file, std::string(kDeclaration) + "<root />");
      OnMain([] { LaunchersReadDone = true; });
      return true;
    }
    platform::Ref<platform::XmlDocument> doc;
    try {
      doc = platform::New<platform::XmlDocument>(platform::TextInputStream(file).ReadAll());
    } catch (const platform::RuntimeException&) {
      OnMain([] { LaunchersReadError = true; });
      return ReadProblem();
    }
    platform::Ref<platform::XmlNode> root = doc->DocumentElement();
    if (!root) return ReadProblem();
    platform::Thread* self = platform::Thread::Current();
    // The entries go to the GUI thread in batches, with the status line naming the last
    // of each: one hand-off per entry would cost more than reading it.
    std::vector<platform::Ref<platform::XmlNode>> batch;
    auto handOver = [&] {
      if (batch.empty()) return;
      const std::string status = "Reading information for " + batch.back()->GetAttribute("FileName");
      OnMain([&] {
        for (const auto& element : batch) StoreElement(element);
        if (class Splash* s = VisibleSplash()) s->Status(status);
      });
      batch.clear();
    };
    for (int32_t i = 0; i < root->ChildCount(); ++i) {
      if (self) self->CheckStop();  // a quit stops the read; the file is then left alone
      auto element = root->Child(i);
      if (element->Type() != platform::XmlNode::ElementNode) continue;
      batch.push_back(element);
      if (batch.size() >= kEntriesPerHandOver) handOver();
    }
    if (self) self->CheckStop();
    handOver();
    OnMain([] {
      if (!LaunchApps->count(kFinderID)) AddFinderToLaunchList();
      LaunchersReadDone = true;
    });
    ShowStatus("");
    return true;
  }, [](platform::ThreadEndException&) -> bool { throw; });
}

void WriteLauncherPrefs() {
  Guarded("Prefs.WriteLauncherPrefs", [] {
    if (App()->isQuitting || LaunchersReadError || !LaunchersReadDone) return;
    if (!LaunchApps || !LauncherSetDict) return;
    platform::FolderItem file = GetLauncherPrefsFile();
    if (!file) return;
    platform::AtomicFile::Write(file, LauncherFileText());
  });
}

}  // namespace Prefs
