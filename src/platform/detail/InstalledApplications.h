#pragma once
// What the desktop has installed: every desktop entry of the applications folders and
// the text of every mimeapps.list, read once and again only after something changed.
//
// An inotify watch on the applications folders (and their sub-folders), on the folders of
// the mimeapps.list files, and, for a folder that does not exist yet, on the nearest one
// above it that does, tells of new, removed, renamed and rewritten entries. The watch is
// looked at, without waiting, each time the snapshot is asked for, so that an answer is
// never older than the last change the kernel has reported; nothing runs in between.
// Where no watch can be made (the user's inotify instances used up), every call reads
// the folders again, as if nothing were kept.
//
// Not watched: the content of a file an entry's symbolic link points to outside these
// folders, and changes on file systems that do not report them (network mounts).
//
// Any thread; callers share the snapshot and never change it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DesktopEntry.h"

namespace platform::detail {

// Where to look: the applications folders (the user's first) and the mimeapps.list files
// in the order they are consulted.
struct InstalledPlaces {
  std::vector<std::string> applicationFolders;
  std::vector<std::string> mimeAppsFiles;
  bool operator==(const InstalledPlaces&) const = default;
};

struct InstalledApplications {
  InstalledPlaces places;
  // The entries menus show, one per desktop id ("kde-konsole.desktop" for
  // kde/konsole.desktop), the user's hiding the system's, in folder order.
  std::vector<DesktopEntry> shown;
  // Every entry that could be read, by desktop id, the first folder's winning.
  std::map<std::string, DesktopEntry> byId;
  // The text of each of places.mimeAppsFiles ("" for one that is missing).
  std::vector<std::string> mimeAppsTexts;
};

// The snapshot for `places`, read again when the watch has seen a change since the last
// call or when `places` differs from the last call's (the environment changed).
std::shared_ptr<const InstalledApplications> Installed(const InstalledPlaces& places);

}  // namespace platform::detail
