#include "launcher/model/Prefs_Launcher.h"

#include <chrono>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "core/AppServices.h"
#include "core/Globals_Bundles.h"
#include "core/Globals_Icons.h"
#include "core/Globals_SettingsApp.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "filesys/Globals_Windows.h"
#include "launcher/model/LauncherFile.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/window/Splash.h"
#include "platform/AliasRecord.h"
#include "platform/AtomicFile.h"
#include "platform/BinaryStream.h"
#include "platform/Exceptions.h"
#include "platform/LaunchServices.h"
#include "platform/SpecialFolder.h"
#include "platform/Text.h"
#include "platform/Thread.h"

namespace Prefs {

platform::Ref<LaunchAppsDict> LaunchApps;
platform::Ref<LauncherSetsDict> LauncherSetDict;
int32_t LauncherSerialNum = 0;
bool LaunchersReadError = false;
bool LaunchersReadDone = false;

namespace {

const char* const kReadProblem = "There was a problem reading your Launcher Preferences file.";
const char* const kNotSaved =
    "Changes to the launcher will not be saved in this session, because the file \"Tallowfen Launchers\" could "
    "not be read. The file is left as it was.";
// Set IDs the file may keep; anything else gets a fresh one, so that the counter always
// has room above every stored ID.
constexpr int32_t kMaxStoredSetID = 1 << 30;

std::vector<std::function<void()>> gPendingEdits;
bool gToldNotSaved = false;
std::function<void(FileDict&)> gIconMaker;
std::function<void(const platform::Ref<FileDict>&)> gPanelLoader;

void OnMain(const std::function<void()>& work) { platform::Thread::OnMain(work); }

// ---- What the worker hands over ---------------------------------------------------

struct ReadChild {
  LauncherFile::StoredChild stored;
  platform::FolderItem item;  // found, or nil
};

struct ReadElement {
  LauncherFile::StoredElement stored;
  platform::FolderItem item;
  AppFacts facts;
  std::string problem;
  std::vector<ReadChild> children;
};

// An installed settings panel: its entry, its identifier and its name.
struct Panel {
  std::string path;
  std::string id;
  std::string name;
};

// The desktop's settings panels: application entries in the Settings category other
// than the settings application itself. Reads every installed entry: worker only.
std::vector<Panel> InstalledPanels() {
  std::vector<Panel> panels;
  for (const platform::DesktopEntry& entry : platform::LaunchServices::AllApplications()) {
    platform::FolderItem item(entry.Path());
    if (item.IsNil() || Globals::IsDesktopSettingsApp(item)) continue;
    try {
      platform::Array<std::string> info = Globals::GetPrefPaneInfo(item);
      if (info.Count() >= 2) panels.push_back({entry.Path(), info(0), info(1)});
    } catch (const std::exception&) {
      // an entry that cannot be read is no panel
    }
  }
  return panels;
}

bool PanelsWanted() {
  return ShortPrefs.Count() > PrefIndex::kPrefPanesLoadedShort && ShortPrefs(PrefIndex::kPrefPanesLoadedShort) == 0;
}

// The time one read may spend searching for moved files. Each search of a missing file
// may take half a second; a removed folder full of documents must not keep the launcher
// waiting for minutes. Past the budget a file is looked for at its path only; one not
// found stays a missing entry and is looked for again at the next start.
constexpr auto kSearchBudget = std::chrono::seconds(3);

class FileSearch {
 public:
  // The item a stored record names, when its volume is mounted and it can be found.
  platform::FolderItem Find(const std::string& record) {
    if (record.empty() || !platform::SaveInfoVolumeAvailable(record)) return {};
    if (spent_ >= kSearchBudget) {
      platform::FolderItem atPath(LauncherReferences::StoredPath(record));
      return LauncherReferences::StillValid(atPath, record) ? atPath : platform::FolderItem();
    }
    const auto t0 = std::chrono::steady_clock::now();
    platform::FolderItem found = AliasStringToFolderItem(record);
    spent_ += std::chrono::steady_clock::now() - t0;
    return !found.IsNil() && found.Exists() ? found : platform::FolderItem();
  }

 private:
  std::chrono::steady_clock::duration spent_{};
};

ReadElement ResolveElement(const LauncherFile::StoredElement& e, FileSearch& search) {
  ReadElement r;
  r.stored = e;
  const int32_t type = e.LauncherType;
  if (type != 3 && type != 5 && type != 6) r.item = search.Find(e.FileInfo);
  if (type == 1 && !r.item.IsNil()) {
    try {
      r.facts = ReadAppFacts(r.item);
    } catch (const std::exception& ex) {
      r.problem = ex.what();  // the entry stays, without what could not be read
    }
  }
  for (const LauncherFile::StoredChild& c : e.Children) {
    ReadChild rc;
    rc.stored = c;
    if (c.LauncherType != 5 && c.LauncherType != 3 && c.LauncherType != 6) rc.item = search.Find(c.FileInfo);
    r.children.push_back(std::move(rc));
  }
  return r;
}

// The splash's progress line, at most a few times a second: one hand-off per element
// would cost more than the reading.
class StatusLine {
 public:
  void Show(const std::string& text, bool force = false) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    OnMain([&] {
      if (Globals::HasSplashWin()) Splash()->Status(text);
    });
  }

 private:
  std::chrono::steady_clock::time_point last_{};
};

// ---- The merge, on the GUI thread -------------------------------------------------

platform::FolderItem StoredItem(const std::string& record) {
  const std::string path = LauncherReferences::StoredPath(record);
  return path.empty() ? platform::FolderItem() : platform::FolderItem(path);
}

void TryIcon(FileDict& entry, std::vector<std::string>& problems) {
  try {
    MakeEntryIcon(entry);
  } catch (const std::exception&) {
    problems.push_back(entry.GetName());
  }
}

platform::Ref<FileDict> MakeFinder(const std::string& name) {
  auto finder = platform::New<FileDict>(platform::FolderItem(), kFinderID, name, true);
  finder->icon = Globals::GetIconByCreatorType("MACS", "FNDR");
  finder->LauncherType(6);
  return finder;
}

void AttachChildren(const ReadElement& e, const platform::Ref<FileDict>& parent, const std::function<int32_t()>& next) {
  for (const ReadChild& c : e.children) {
    const int32_t number = next();
    const int32_t type = c.stored.LauncherType;
    if (type == 3 || type == 6) continue;  // no set or file manager inside an entry
    platform::Ref<FileDict> doc;
    if (type == 5) {
      doc = platform::New<FileDict>(c.stored.FileInfo, c.stored.FileName, e.stored.ResID.value_or(0), number);
      doc->SetWebLink(c.stored.FileInfo);
    } else if (!c.item.IsNil()) {
      doc = FileDict::ReadDocument(c.item, MacAliasString(c.item), number, c.stored.FileName, 0);
      doc->LauncherType(type);
    } else {
      // Not found now: kept with its record, so that it is written back and found again
      // once its file is back.
      doc = FileDict::ReadDocument(StoredItem(c.stored.FileInfo), c.stored.FileInfo, number, c.stored.FileName, 0);
      doc->LauncherType(type);
    }
    doc->SetParentID(c.stored.ParentID);
    doc->PrefPaneID = c.stored.PrefID;
    if (parent) parent->AppendDoc(doc, number);
  }
}

void RunPendingEdits() {
  // An edit may ask for more; those run after the ones already waiting.
  while (!gPendingEdits.empty()) {
    auto edits = std::move(gPendingEdits);
    gPendingEdits.clear();
    for (auto& edit : edits) Reported("Prefs.WhenLauncherReady", edit);
  }
}

void MarkReady() {
  LaunchersReadDone = true;
  RunPendingEdits();
}

// The installed panels as documents of the settings application, each once; counts
// them in the settings so that this happens once, and writes the file when any came.
void LoadPanels(const platform::Ref<FileDict>& settingsApp, const std::vector<Panel>& panels) {
  std::set<std::string> have;
  for (const auto& doc : DocumentsOf(settingsApp)) have.insert(doc->PrefPaneID);
  bool added = false;
  for (const Panel& p : panels) {
    if (!have.insert(p.id).second) continue;
    auto doc = platform::New<FileDict>(platform::FolderItem(p.path), NewLauncherID(), p.name, settingsApp->ID());
    doc->LauncherType(2);
    doc->PrefPaneID = p.id;
    settingsApp->AppendDoc(doc, doc->ID());
    ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = ShortPrefs(PrefIndex::kPrefPanesLoadedShort) + 1;
    added = true;
  }
  if (added) WriteLauncherPrefs();
}

void Merge(const std::vector<ReadElement>& elements, const std::vector<Panel>& panels) {
  LauncherSerialNum = 1000;
  // The sets keep their stored IDs; a set whose ID is out of range or taken already
  // gets a fresh one after the read, so that no set replaces another.
  std::set<int32_t> reserved;
  std::vector<bool> keepsID(elements.size(), false);
  for (size_t i = 0; i < elements.size(); ++i) {
    const auto& s = elements[i].stored;
    if (s.LauncherType != 3 || !s.ResID) continue;
    const int32_t id = *s.ResID;
    if (id < 1 || id > kMaxStoredSetID || reserved.count(id) || LauncherSetDict->count(id)) continue;
    reserved.insert(id);
    keepsID[i] = true;
  }
  // Every element and child takes the next number, skipping a number a set keeps.
  auto next = [&reserved] {
    do {
      ++LauncherSerialNum;
    } while (reserved.count(LauncherSerialNum));
    return LauncherSerialNum;
  };

  std::vector<std::string> problems;
  std::vector<platform::Ref<FolderArray>> needIDs;
  platform::Ref<FileDict> settingsApp;
  bool finder = false;
  for (size_t i = 0; i < elements.size(); ++i) {
    const ReadElement& e = elements[i];
    const int32_t number = next();
    const int32_t type = e.stored.LauncherType;
    if (type == 3) {
      auto set = platform::New<FolderArray>(keepsID[i] ? *e.stored.ResID : 0, e.stored.FileName);
      set->LauncherType(3);
      for (const ReadChild& c : e.children) {
        next();
        const int32_t ctype = c.stored.LauncherType;
        if (ctype == 3 || ctype == 5 || ctype == 6) continue;
        if (!c.item.IsNil())
          set->AddItem(c.item);
        else if (!c.stored.FileInfo.empty())
          set->AddMissingItem(c.stored.FileInfo, c.stored.FileName);
      }
      if (keepsID[i])
        (*LauncherSetDict)[set->ID()] = set;
      else
        needIDs.push_back(set);
    } else if (type == 6) {
      platform::Ref<FileDict> f = MakeFinder(e.stored.FileName);
      AttachChildren(e, f, next);
      (*LaunchApps)[kFinderID] = f;
      finder = true;
    } else if (type == 1) {
      platform::Ref<FileDict> app;
      if (!e.item.IsNil()) {
        app = platform::New<FileDict>(e.item, MacAliasString(e.item), number, e.stored.FileName, e.facts);
        TryIcon(*app, problems);
        if (!e.problem.empty()) problems.push_back(e.stored.FileName);
      } else {
        // Not found now: kept with what the file says of it, so that it is written back
        // as it was read and found again once its file is back.
        AppFacts stored;
        stored.OSTypes = e.stored.FileTypes;
        stored.AppExtensions = e.stored.Extensions;
        // Only the settings application's documents carry panel IDs.
        for (const ReadChild& c : e.children)
          if (c.stored.HasPrefID) stored.Creator = "sprf";
        app = platform::New<FileDict>(StoredItem(e.stored.FileInfo), e.stored.FileInfo, number, e.stored.FileName,
                                      stored);
        app->IconData = e.stored.Icon;
        app->MaskData = e.stored.Mask;
      }
      app->LauncherType(1);
      AttachChildren(e, app, next);
      if (platform::TextEquals(app->Creator, "sprf")) settingsApp = app;
      (*LaunchApps)[number] = app;
    } else {
      // Documents and links belong inside an entry; on their own they are no entry.
      AttachChildren(e, nullptr, next);
    }
  }
  for (int32_t id : reserved) LauncherSerialNum = std::max(LauncherSerialNum, id);
  for (auto& set : needIDs) {
    set->ID(NewLauncherID());
    (*LauncherSetDict)[set->ID()] = set;
  }
  if (!finder) AddFinderToLaunchList();
  MarkReady();
  if (settingsApp && PanelsWanted())
    Reported("Prefs.ReadLauncherPrefs", [&] {
      if (gPanelLoader)
        gPanelLoader(settingsApp);
      else
        LoadPanels(settingsApp, panels);
    });
  if (!problems.empty() && !App()->AppClosing) {
    std::string text = "Some launcher entries could not be read completely and are kept as they are:";
    const std::string eol(platform::EndOfLine);
    text += eol + eol;
    for (size_t i = 0; i < problems.size(); ++i) text += (i ? eol : std::string()) + problems[i];
    TLFAlertAskConfirmMethods::myAlert(text, false);
  }
}

// The alert for a list that cannot be read: which file it is, and what to do, since the
// file is kept as it is and every later start would meet it again. A list the user may
// not read is whole for all we know: only its permission needs mending, and moving it
// away would lose it.
std::string ReadProblemText(const platform::FolderItem& file) {
  const std::string eol(platform::EndOfLine);
  const std::string text = std::string(kReadProblem) + eol + eol + "The file is \"" + file.DisplayPath() + "\". ";
  if (file.Exists() && !file.Directory() && !file.Alias() && !file.IsReadable())
    return text + "You do not have the permission to read it. It is left as it is: give yourself the permission "
                  "to read and write it, and start Tallowfen again.";
  return text + "It is left as it is. To start a new launcher list, move it away and start Tallowfen again.";
}

// A read that cannot go on: the file stays as it is for the rest of the run.
bool FailRead(const platform::FolderItem& file, bool withFinder) {
  OnMain([&file, withFinder] {
    LaunchersReadError = true;
    // Met by a quit, the alert would only hold the quit up.
    if (!App()->AppClosing) TLFAlertAskConfirmMethods::myAlert(ReadProblemText(file), false);
    if (withFinder) AddFinderToLaunchList();
    MarkReady();
  });
  return false;
}

LauncherFile::StoredElement EntryElement(int32_t key, FileDict& entry) {
  LauncherFile::StoredElement e;
  const bool finder = key == kFinderID;
  e.FileName = entry.GetName();
  e.LauncherType = finder ? 6 : 1;
  e.FileID = entry.FileID;
  e.ResID = entry.ResID;
  e.FileTypes = entry.OSTypes;
  e.Extensions = entry.AppExtensions;
  if (!finder) {
    // An entry that is found gets a fresh record; a missing one keeps the record it was
    // read with. No search here: the file is written on the GUI thread.
    const platform::FolderItem& f = entry.StoredFile();
    e.FileInfo = LauncherReferences::StillValid(f, entry.Record()) ? MacAliasString(f) : std::string();
    if (e.FileInfo.empty()) e.FileInfo = entry.Record();
    if (!entry.IconData.empty()) {
      e.Icon = entry.IconData;
      e.Mask = entry.MaskData;
    }
  }
  const bool panes = platform::TextEquals(entry.Creator, "sprf");
  if (platform::Ref<DocDictionary> docs = entry.GetDocDictionary()) {
    for (const auto& [id, doc] : *docs) {
      if (!doc) continue;
      LauncherFile::StoredChild c;
      c.FileName = doc->GetName();
      if (doc->LauncherType() == 5) {
        c.LauncherType = 5;
        c.FileInfo = doc->GetURL();
      } else {
        c.LauncherType = 2;
        const platform::FolderItem& f = doc->StoredFile();
        c.FileInfo = LauncherReferences::StillValid(f, doc->Record()) ? MacAliasString(f) : std::string();
        if (c.FileInfo.empty()) c.FileInfo = doc->Record();
      }
      c.ParentID = entry.FileID;
      c.HasPrefID = panes;
      c.PrefID = doc->PrefPaneID;
      e.Children.push_back(std::move(c));
    }
  }
  return e;
}

LauncherFile::StoredElement SetElement(int32_t key, const FolderArray& set) {
  LauncherFile::StoredElement e;
  e.LauncherType = 3;
  e.FileName = set.Name();
  e.ResID = key;
  for (int32_t j = 0; j < set.Count(); ++j) {
    const std::string ref = set.Reference(j);
    LauncherFile::StoredChild c;
    // Where the item still is, a fresh record; otherwise the one it was read with.
    platform::FolderItem atPath = StoredItem(ref);
    if (!atPath.IsNil() && LauncherReferences::StillValid(atPath, ref)) {
      c.FileName = atPath.Name();
      c.FileInfo = MacAliasString(atPath);
    }
    if (c.FileInfo.empty()) {
      if (ref.empty()) continue;
      c.FileName = set.FileName(j);
      c.FileInfo = ref;
    }
    e.Children.push_back(std::move(c));
  }
  return e;
}

void DefaultIcon(FileDict& entry) {
  const platform::FolderItem& f = entry.StoredFile();
  if (entry.Missing() || f.IsNil()) return;
  entry.icon = Utilities::GetIcon(f, 16);
  platform::Ref<platform::Picture> big = Utilities::GetIcon(f, 32);
  if (!big) return;
  entry.IconData = big->PNGData();
  entry.MaskData = big->Mask() ? big->Mask()->PNGData() : std::string();
}

// Runs a change once the launcher is ready, then writes the file once.
void Change(std::function<void()> change) {
  WhenLauncherReady([change = std::move(change)] {
    change();
    WriteLauncherPrefs();
  });
}

}  // namespace

void MakeLauncherStores() {
  LaunchApps = platform::New<LaunchAppsDict>();
  LauncherSetDict = platform::New<LauncherSetsDict>();
  LauncherSerialNum = 0;
  LaunchersReadError = false;
  LaunchersReadDone = false;
  gPendingEdits.clear();
  gToldNotSaved = false;
  SetFinderEntryMaker([] { (*LaunchApps)[kFinderID] = MakeFinder("File Manager"); });
}

platform::FolderItem GetLauncherPrefsFile() {
  return Guarded("Prefs.GetLauncherPrefsFile", [] {
    platform::FolderItem folder = platform::SpecialFolder::Preferences();
    if (!folder || !folder.Directory()) {
      TLFAlertAskConfirmMethods::myAlert("Tallowfen cannot access the Preferences folder and cannot continue.", true);
      return platform::FolderItem();
    }
    // A link that leads nowhere or round in a circle is still the list's place: it is
    // met as any other file that cannot be read, and left as it is.
    platform::FolderItem file = folder.Child("Tallowfen Launchers");
    return file ? file : folder.TrueChild("Tallowfen Launchers");
  });
}

platform::FolderItem CreateLauncherPrefsFile() {
  return Guarded("Prefs.CreateLauncherPrefsFile", [] {
    platform::FolderItem file;
    OnMain([&] { file = GetLauncherPrefsFile(); });
    if (!file || file.Exists()) return platform::FolderItem();
    platform::AtomicFile::Write(file, LauncherFile::EmptyFileText());
    return file;
  });
}

std::optional<std::string> LauncherFileBytes(const platform::FolderItem& file) {
  return platform::ReadWholeFile(file, kLauncherFileCap);
}

bool ReadLauncherPrefs() {
  // A stop at quit ends the read as it is, untagged: it is no error, and nothing of the
  // file has reached the stores.
  return GuardedExcept<platform::ThreadEndException>("Prefs.ReadLauncherPrefs", [] {
    platform::Thread* self = platform::Thread::Current();
    auto checkStop = [self] {
      if (self) self->CheckStop();
    };
    platform::FolderItem file;
    OnMain([&] { file = GetLauncherPrefsFile(); });
    if (!file) {
      OnMain([] {
        TLFAlertAskConfirmMethods::myAlert(kReadProblem, false);
        if (Globals::HasSplashWin()) Splash()->Close();
        MarkReady();
      });
      return false;
    }
    if (!file.Exists()) {
      try {
        CreateLauncherPrefsFile();
      } catch (const std::exception&) {
      }
      if (!file.Exists()) {
        // Nothing to lose: the stores stay as they are and later writes try again.
        OnMain([] { MarkReady(); });
        return false;
      }
    }
    std::optional<std::string> text = LauncherFileBytes(file);
    if (!text) return FailRead(file, true);  // unreadable: an empty list, the file left alone
    std::optional<LauncherFile::Contents> contents = LauncherFile::Parse(*text);
    if (!contents) return FailRead(file, false);

    StatusLine status;
    FileSearch search;
    std::vector<ReadElement> elements;
    elements.reserve(contents->Elements.size());
    for (const LauncherFile::StoredElement& e : contents->Elements) {
      checkStop();  // a quit stops the read; the file is then left alone
      status.Show("Reading information for " + e.FileName);
      elements.push_back(ResolveElement(e, search));
    }
    checkStop();
    std::vector<Panel> panels;
    for (const ReadElement& e : elements)
      if (e.stored.LauncherType == 1 && platform::TextEquals(e.facts.Creator, "sprf") && PanelsWanted()) {
        panels = InstalledPanels();
        break;
      }
    checkStop();
    OnMain([&] { Merge(elements, panels); });
    status.Show("", true);
    return true;
  }, [](platform::ThreadEndException&) -> bool { throw; });
}

std::string LauncherFileText() {
  LauncherFile::Contents contents;
  for (const auto& [key, entry] : *LaunchApps)
    if (entry) contents.Elements.push_back(EntryElement(key, *entry));
  for (const auto& [key, set] : *LauncherSetDict)
    if (set) contents.Elements.push_back(SetElement(key, *set));
  return LauncherFile::Write(contents);
}

namespace {
int gWriteBatches = 0;
bool gWriteWanted = false;
}  // namespace

LauncherWriteBatch::LauncherWriteBatch() { ++gWriteBatches; }
LauncherWriteBatch::~LauncherWriteBatch() {
  if (--gWriteBatches > 0 || !gWriteWanted) return;
  gWriteWanted = false;
  // A destructor lets nothing through: a failed write is reported to the user here.
  Reported("Prefs.LauncherWriteBatch", [] { WriteLauncherPrefs(); });
}

void WriteLauncherPrefs() {
  if (gWriteBatches > 0) {
    gWriteWanted = true;
    return;
  }
  Guarded("Prefs.WriteLauncherPrefs", [] {
    if (!LaunchApps || !LauncherSetDict || !LaunchersReadDone || App()->isQuitting) return;
    if (LaunchersReadError) {
      // Said once, and not while quitting, when it could no longer help: a quit by signal
      // or by the session's end closes the windows before the Close event, and must never
      // wait on a question.
      if (!gToldNotSaved && !App()->AppClosing && !App()->QuitRequested()) {
        gToldNotSaved = true;
        TLFAlertAskConfirmMethods::myAlert(kNotSaved, false);
      }
      return;
    }
    if (!LaunchersReadDone) return;
    platform::FolderItem file = GetLauncherPrefsFile();
    if (!file) return;
    platform::AtomicFile::Write(file, LauncherFileText());
  });
}

void EndLauncherReadUnmerged() {
  LaunchersReadError = true;
  MarkReady();
}

bool LauncherReady() { return LaunchersReadDone; }

void WhenLauncherReady(std::function<void()> edit) {
  if (LaunchersReadDone)
    edit();
  else
    gPendingEdits.push_back(std::move(edit));
}

int32_t NewLauncherID() {
  do {
    if (LauncherSerialNum == std::numeric_limits<int32_t>::max())
      throw platform::OutOfBoundsException("no launcher IDs left");
    ++LauncherSerialNum;
  } while (LauncherSerialNum <= 0 || LaunchApps->count(LauncherSerialNum) || LauncherSetDict->count(LauncherSerialNum));
  return LauncherSerialNum;
}

std::vector<platform::Ref<FileDict>> LauncherEntries() {
  std::vector<platform::Ref<FileDict>> out;
  if (!LaunchApps) return out;
  for (const auto& [key, entry] : *LaunchApps)
    if (entry) out.push_back(entry);
  return out;
}

std::vector<platform::Ref<FolderArray>> LauncherSets() {
  std::vector<platform::Ref<FolderArray>> out;
  if (!LauncherSetDict) return out;
  for (const auto& [key, set] : *LauncherSetDict)
    if (set) out.push_back(set);
  return out;
}

std::vector<platform::Ref<FileDict>> DocumentsOf(const platform::Ref<FileDict>& entry) {
  std::vector<platform::Ref<FileDict>> out;
  if (!entry) return out;
  if (platform::Ref<DocDictionary> docs = entry->GetDocDictionary())
    for (const auto& [id, doc] : *docs)
      if (doc) out.push_back(doc);
  return out;
}

namespace {

platform::Ref<FileDict> AppOf(int32_t appID) {
  if (!LaunchApps) return nullptr;
  auto it = LaunchApps->find(appID);
  return it == LaunchApps->end() ? nullptr : it->second;
}

// An ID for a new element of a store: its own when that is free, else a fresh one.
template <class Store, class T>
void FreeID(const Store& store, T& item) {
  auto it = store.find(item.ID());
  if (item.ID() <= 0 || (it != store.end() && it->second.Get() != &item)) item.ID(NewLauncherID());
}

}  // namespace

void AddEntry(const platform::Ref<FileDict>& entry) {
  Change([entry] {
    FreeID(*LaunchApps, *entry);
    (*LaunchApps)[entry->ID()] = entry;
  });
}

void ReplaceEntry(int32_t id, const platform::Ref<FileDict>& entry) {
  Change([id, entry] {
    entry->ID(id);
    (*LaunchApps)[id] = entry;
  });
}

void RemoveEntry(int32_t id) {
  Change([id] { LaunchApps->erase(id); });
}

void AddDocument(int32_t appID, const platform::Ref<FileDict>& doc) {
  Change([appID, doc] {
    platform::Ref<FileDict> app = AppOf(appID);
    if (!app || !app->GetDocDictionary()) return;
    FreeID(*app->GetDocDictionary(), *doc);
    app->AppendDoc(doc, doc->ID());
  });
}

void ReplaceDocument(int32_t appID, int32_t docID, const platform::Ref<FileDict>& doc) {
  Change([appID, docID, doc] {
    platform::Ref<FileDict> app = AppOf(appID);
    if (!app || !app->GetDocDictionary()) return;
    doc->ID(docID);
    app->AppendDoc(doc, docID);
  });
}

void RemoveDocument(int32_t appID, int32_t docID) {
  Change([appID, docID] {
    if (platform::Ref<FileDict> app = AppOf(appID); app && app->GetDocDictionary()) app->DeleteDoc(docID);
  });
}

void AddSet(const platform::Ref<FolderArray>& set) {
  Change([set] {
    FreeID(*LauncherSetDict, *set);
    (*LauncherSetDict)[set->ID()] = set;
  });
}

void ReplaceSet(int32_t id, const platform::Ref<FolderArray>& set) {
  Change([id, set] {
    set->ID(id);
    (*LauncherSetDict)[id] = set;
  });
}

void RemoveSet(int32_t id) {
  Change([id] { LauncherSetDict->erase(id); });
}

void MakeEntryIcon(FileDict& entry) {
  if (gIconMaker)
    gIconMaker(entry);
  else
    DefaultIcon(entry);
}

void SetEntryIconMaker(std::function<void(FileDict&)> maker) { gIconMaker = std::move(maker); }

void SetSettingsPanelLoader(std::function<void(const platform::Ref<FileDict>&)> loader) {
  gPanelLoader = std::move(loader);
}

}  // namespace Prefs
