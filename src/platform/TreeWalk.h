#pragma once
// A depth-first walk of the tree below one folder, for the file finder and the file-list
// export. Plain types only: callable from any thread, no Qt.
//
// What it reads: each folder once, with getdents64; an entry's kind comes from the
// directory entry itself (fstatat only where the file system leaves it unknown). File
// facts (size, modification time, birth time) are read with statx only for the entries
// that WalkOptions::NeedsFacts picks, and only the fields asked for. Names are bytes.
// Symbolic links are listed and never followed, neither at an entry nor inside a path
// (every folder is opened beneath the start folder with symbolic links refused).
//
// Order: the entries of a folder sorted by their name bytes, each item followed by its
// contents when the visitor enters it. A folder is listed before it is reported, so its
// entry count and whether it is a package are known at that moment.
//
// Read-ahead: helper threads may read folders ahead of the visitor (the folders a little
// further along at each level of the walk), but the visitor sees every entry in the
// order above and on the thread that called WalkTree. Memory grows with the depth of the
// tree and the read-ahead window, not with the size of the tree.
//
// Where it does not go: other local file systems are entered; a network file system or a
// FUSE mount is listed but not entered unless the start folder is on one; kernel file
// systems (proc, sysfs, devtmpfs, ...) are never entered, and a walk from "/" does not
// enter /proc, /sys or /dev. A folder that cannot be read is reported as unreadable and
// not entered; the walk goes on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/MountTable.h"

namespace platform {

enum class WalkKind : uint8_t { File, Folder, Link, Other };

// Facts asked for with WalkOptions::Facts.
inline constexpr uint32_t kWalkSize = 1;
inline constexpr uint32_t kWalkModTime = 2;
inline constexpr uint32_t kWalkBirthTime = 4;

// What statx gave for an entry; a fact not asked for, or not kept by the file system,
// has its Has flag off. Times are seconds since 1970-01-01 UTC, with fractions.
struct WalkFacts {
  bool HasSize = false, HasModTime = false, HasBirthTime = false;
  int64_t Size = 0;  // a link's own length for a link
  double ModTime = 0;
  double BirthTime = 0;
};

// One entry as the visitor sees it. The views stay valid during the visit only.
struct WalkItem {
  std::string_view Name;            // the entry's name bytes
  std::string_view FolderPath;      // the absolute path of the folder holding it
  std::string_view RelativeFolder;  // that folder below the start folder, "" for the start itself
  int32_t Depth = 1;                // 1 for the start folder's own entries
  WalkKind Kind = WalkKind::Other;
  // Folders only: a package (a folder named *.app, or an AppDir: an executable AppRun
  // beside a desktop entry); whether it could be listed; whether the walk keeps out of it
  // (a network or kernel file system); its number of entries, -1 when not listed.
  bool Package = false;
  bool Readable = false;
  bool Excluded = false;
  int64_t EntryCount = -1;
  // The holding folder is the root of a mounted file system (or "/").
  bool InVolumeRoot = false;
  // The holding folder has a ".hidden" file (the names it lists are invisible).
  bool FolderHasHiddenList = false;
  // Differs for each folder listed in one walk: the same value for entries of one folder.
  uint64_t FolderSerial = 0;
  WalkFacts Facts;

  std::string FullPath() const;
};

// The visitor's answer for an entry: go on (not entering it), enter it (a folder that
// can be entered; ignored for anything else), or end the walk.
enum class WalkStep { Next, Enter, Stop };

struct WalkOptions {
  uint32_t Facts = 0;  // kWalkSize | kWalkModTime | kWalkBirthTime
  // Which entries need Facts; called on any of the walk's threads, so it must be safe to
  // call from several at once. Empty: every entry.
  std::function<bool(std::string_view name, WalkKind kind)> NeedsFacts;
  // Helper threads reading ahead; 0 reads everything on the calling thread.
  int ReadAheadThreads = 3;
  // Folders read ahead per level of the walk.
  int ReadAheadWindow = 32;
  // When set and true, the walk ends at its next entry (helpers stop too).
  const std::atomic<bool>* Stop = nullptr;
};

enum class WalkResult { Completed, Stopped, StartUnreadable };

// Whether a walk that starts on the file system `home` enters the mount `m` found below
// it: another local file system yes; a kernel file system never; a network or FUSE file
// system only when `home` is one of those too.
bool WalkEntersMount(const MountEntry& m, const MountEntry& home);

// Walks the tree below `start` (the folder itself is not reported). `start` may be
// reached through a symbolic link; nothing below it is.
WalkResult WalkTree(const std::string& start, const WalkOptions& options,
                    const std::function<WalkStep(const WalkItem&)>& visit);

}  // namespace platform
