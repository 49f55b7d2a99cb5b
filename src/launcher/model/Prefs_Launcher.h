#pragma once
// The launcher's stores and the launcher list file "Tallowfen Launchers" in the
// Preferences folder.
//
// The file is read once per run, behind the splash window: a worker parses it, decodes
// the references and URLs, finds each entry's file and reads what the launcher keeps of
// each application; the GUI thread then merges everything into the stores in one step
// (numbering the entries from 1001, making icons). Until that merge is done the launcher
// is not ready: edits wait for it (WhenLauncherReady) and nothing writes the file.
//
// The file is rewritten whole after each change, atomically, and only from stores the
// read filled completely: after a read that failed (the file could not be opened or
// parsed) it stays as it is for the rest of the run, and the first change the user makes
// is answered once with an alert saying that launcher changes will not be saved.
//
// For the launcher window:
//   - LauncherEntries(), LauncherSets(), DocumentsOf(entry): what the lists show, in ID
//     order; FileDict::Missing() and FolderArray::ItemMissing() for the missing marks.
//   - NewLauncherID(): the one allocator of IDs for adds, pastes and undo. Take IDs
//     inside an edit (WhenLauncherReady), so that they come after the read's numbers.
//   - AddEntry, ReplaceEntry, RemoveEntry, AddDocument, ReplaceDocument, RemoveDocument,
//     AddSet, ReplaceSet, RemoveSet: each changes the stores and writes the file once;
//     asked before the launcher is ready, they wait and run after the merge, in the
//     order asked.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/model/FileDict.h"
#include "launcher/model/FolderArray.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"

namespace Prefs {

using LaunchAppsDict = std::map<int32_t, platform::Ref<FileDict>>;
using LauncherSetsDict = std::map<int32_t, platform::Ref<FolderArray>>;

// The file manager's entry ID.
inline constexpr int32_t kFinderID = -1000;

// Entry ID to application entry (the file manager under -1000), and set ID to set; nil
// until the application opens.
extern platform::Ref<LaunchAppsDict> LaunchApps;
extern platform::Ref<LauncherSetsDict> LauncherSetDict;
// The last ID handed out (see NewLauncherID).
extern int32_t LauncherSerialNum;
// The file could not be opened or parsed; never cleared. Nothing writes the file then.
extern bool LaunchersReadError;
// The read has been merged (or has ended without one): the launcher is ready.
extern bool LaunchersReadDone;

// Makes both stores new and empty, resets the read state, and installs the file
// manager entry's maker.
void MakeLauncherStores();

// The file's item (which need not exist), or nil after telling the user that the
// Preferences folder cannot be reached.
platform::FolderItem GetLauncherPrefsFile();
// Creates the file holding an empty list when it does not exist; the new file, or nil
// (also when it existed already).
platform::FolderItem CreateLauncherPrefsFile();
// A list of a thousand entries with their pictures takes a few megabytes; a file far
// larger is none of ours.
inline constexpr size_t kLauncherFileCap = 64u << 20;
// The reading step of ReadLauncherPrefs: the file's bytes, or nothing when it cannot be
// read (no regular file, no permission, larger than kLauncherFileCap).
std::optional<std::string> LauncherFileBytes(const platform::FolderItem& file);
// Reads the file into the stores; False when it could not be read. Meant for the reader
// thread: the stores and windows are touched on the GUI thread only, in one hand-off.
bool ReadLauncherPrefs();
// For a read that ended in an error before its merge: the launcher becomes ready on
// what the stores hold, and the file is not written in this run.
void EndLauncherReadUnmerged();
// Rewrites the file from the stores; nothing while quitting, before the read is merged,
// or after a failed read.
void WriteLauncherPrefs();
// The file's exact text for the stores as they are.
std::string LauncherFileText();
// (AddFinderToLaunchList, in the settings module, adds the file manager's entry under
// -1000 through the maker installed here: a new list names it "File Manager"; a read
// keeps the name its file gives.)

// ---- The launcher window's interface ----

bool LauncherReady();
// Runs `edit` now when the launcher is ready, else after the read has been merged.
void WhenLauncherReady(std::function<void()> edit);
// A new entry or set ID: the counter plus one, past every ID in use.
int32_t NewLauncherID();
std::vector<platform::Ref<FileDict>> LauncherEntries();
std::vector<platform::Ref<FolderArray>> LauncherSets();
std::vector<platform::Ref<FileDict>> DocumentsOf(const platform::Ref<FileDict>& entry);
// Changes of the stores, each followed by one write of the file. Add keeps the
// element's own ID when it is free and gives it a fresh one otherwise, so that no add
// ever replaces another element; Replace puts the element under `id` in place of the
// one there (a relinked entry, an undo).
void AddEntry(const platform::Ref<FileDict>& entry);
void ReplaceEntry(int32_t id, const platform::Ref<FileDict>& entry);
void RemoveEntry(int32_t id);
void AddDocument(int32_t appID, const platform::Ref<FileDict>& doc);
void ReplaceDocument(int32_t appID, int32_t docID, const platform::Ref<FileDict>& doc);
void RemoveDocument(int32_t appID, int32_t docID);
void AddSet(const platform::Ref<FolderArray>& set);
void ReplaceSet(int32_t id, const platform::Ref<FolderArray>& set);
void RemoveSet(int32_t id);

// While one lives, the changes above write the file once, when the last batch ends,
// instead of once each: a drop or a panel answer of many items is one write.
class LauncherWriteBatch {
 public:
  LauncherWriteBatch();
  ~LauncherWriteBatch();
  LauncherWriteBatch(const LauncherWriteBatch&) = delete;
  LauncherWriteBatch& operator=(const LauncherWriteBatch&) = delete;
};

// Gives an entry its 16-pixel list icon and the 32-pixel icon data the file stores,
// from its file; nothing for a missing file. GUI thread.
void MakeEntryIcon(FileDict& entry);
// Replaces how icons are made (tests use fixed pictures); nil restores the default.
void SetEntryIconMaker(std::function<void(FileDict&)> maker);
// After a read that found the desktop's settings application while no panels have been
// loaded yet (short setting 37 is 0), the installed settings panels become its
// documents, read off the GUI thread. A loader set here (the launcher window's own
// operation) replaces that step; it is called on the GUI thread.
void SetSettingsPanelLoader(std::function<void(const platform::Ref<FileDict>&)> loader);

}  // namespace Prefs
