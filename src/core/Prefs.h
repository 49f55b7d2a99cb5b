#pragma once
// The settings store. Every user setting lives in one of four arrays, one per value type,
// addressed by index number alone; the windows read their indices when they open and
// store them back when they change or close. The arrays are filled once at start-up from
// the main settings file and the whole file is rewritten from them on WritePrefs. The
// module also keeps the browser's last folder and the finder's recent search folders.
//
// Indices added in this version (older files are carried over once, when first read):
//   BoolPrefs 25  export window "Type/Creator" column (was shared with flag 17, the
//                 finder's modification-date criterion)
//   BoolPrefs 26  export window "Size" column (was shared with flag 18, the finder's
//                 creation-date criterion)
//   BoolPrefs 27  set once the two columns and the e-mail address have been carried
//                 over from their old indices
//   StringPrefs 4 bug-report reply e-mail address (was shared with text 2, the finder's
//                 modification-date criterion)
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/PrefIndex.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"

namespace platform {
class XmlNode;
}

namespace Prefs {

// One flag setting. (A plain bool array would hand out proxies instead of references.)
struct Flag {
  bool value = false;
  Flag() = default;
  Flag(bool v) : value(v) {}
  operator bool() const { return value; }
};

// Upper bounds of the four arrays once the settings are read.
inline constexpr int32_t kShortUbound = 100;
inline constexpr int32_t kStringUbound = 25;
inline constexpr int32_t kBoolUbound = 100;
inline constexpr int32_t kDoubleUbound = 20;

// Indices with a fixed meaning inside the store itself (named in PrefIndex.h).
using PrefIndex::kBugReportEmailString;
using PrefIndex::kExportSizeBool;
using PrefIndex::kExportTypeCreatorBool;
using PrefIndex::kLastBrowserFolderString;
using PrefIndex::kSharedIndicesMovedBool;

// The four setting arrays: empty until ReadPrefs; 0, empty or False where nothing is set.
extern platform::Array<int32_t> ShortPrefs;
extern platform::Array<std::string> StringPrefs;
extern platform::Array<Flag> BoolPrefs;
extern platform::Array<double> DoublePrefs;

// Saved reference of the folder the browser showed last; empty when none.
extern std::string LastBrowserFolderStr;

// Recent search folders as saved references, newest first, at most kMaxSearchTargets.
inline constexpr int32_t kMaxSearchTargets = 12;
extern platform::Array<std::string> SearchTargets;

// ---- Main settings file "Tallowfen 3.1 Preferences" in the Preferences folder ----

// The settings file's item (which need not exist), or a nil item after telling the user
// that the Preferences folder cannot be reached.
platform::FolderItem GetPrefsFile();

// Fills the arrays from the settings file; a missing file is first made from the
// defaults. Returns False when the file could not be read; the arrays then hold the
// defaults (never all zeros), and an unreadable file has been kept beside the new one
// under "<name>.unreadable-<date and time>". The caller tells the user.
bool ReadPrefs();
// Where the last ReadPrefs kept an unreadable file; "" when it kept none.
const std::string& KeptPrefsCopy();
// The settings file holds a few kilobytes; a file far larger is none of ours.
inline constexpr size_t kPrefsFileCap = 8u << 20;
// The reading step of ReadPrefs: stores what `file` holds into the arrays (which must be
// sized). False, and nothing stored, when the file cannot be read (no regular file, or
// larger than any settings file), is empty or does not parse.
bool ReadPrefsFile(const platform::FolderItem& file);

// Stores the entries of one section element of the file into the matching array; entries
// whose index lies outside the array are skipped.
void NodesToPrefs(const platform::XmlNode* section);

// Rewrites the settings file from the arrays, in one atomic replace.
void WritePrefs();

// Gives the four arrays their fixed bounds, keeping the values they hold.
void SizeArrays();

// The factory defaults: InitShortPrefs, InitBoolPrefs and the launcher's Finder entry.
void InitPrefs();
void InitShortPrefs();
void InitBoolPrefs();

// The file's exact text for the current arrays (LastBrowserFolderStr included).
std::string PrefsFileText();

// Adds the launcher's fixed Finder entry to its store, through the step that the launcher
// model installs with SetFinderEntryMaker when it makes its stores.
void AddFinderToLaunchList();
void SetFinderEntryMaker(std::function<void()> maker);

// ---- Recent search folders file "com.Corvistone.TallowfenSearch.plist" ----

// The file's item in the Preferences folder, whether it exists or not.
platform::FolderItem GetSearchPrefFile();
// Rewrites the file from SearchTargets; nothing while the application is quitting.
void WriteSearchPrefs();
// Replaces SearchTargets by the folders of the file that can still be found, in the file's
// order, without repeats, at most 12; nothing while the application is quitting. A file
// that does not parse is kept aside as the settings file is (the list starts empty), or,
// when it cannot be moved, left untouched for this run.
void ReadSearchPrefs();
// Where the last ReadSearchPrefs kept an unreadable file; "" when it kept none.
const std::string& KeptSearchPrefsCopy();
// Twelve saved references take a few kilobytes; a file far larger is none of ours.
inline constexpr size_t kSearchFileCap = 1u << 20;
// The reading step of ReadSearchPrefs: the saved references of the file's first list, in
// its order, none empty and none twice, from its first kMaxSearchTargets entries, whether
// or not their folders are still there. Nothing when the file cannot be read (no regular
// file, or larger than any such file); an empty list with `damaged` set when it does not
// parse.
std::optional<std::vector<std::string>> ReadSearchFile(const platform::FolderItem& file, bool& damaged);
// Puts a folder just searched at the front of SearchTargets, unless it is listed already;
// the oldest folder gives way when the list is full.
void AddSearchTarget(const std::string& saveInfo);
// The text between the first ">" and the next "</" of one serialised entry; empty when
// there is no such text.
std::string ParseSearchString(const std::string& entry);
// The file's exact text for the current SearchTargets.
std::string SearchPrefsFileText();

// ---- Launcher data (the launcher model's stores and file live here as well) ----

}  // namespace Prefs
