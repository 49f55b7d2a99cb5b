#include "core/Globals_Volumes.h"

#include <string_view>

#include "core/Guard.h"
#include "platform/Exceptions.h"
#include "platform/FileManager.h"
#include "platform/MountTable.h"
#include "platform/SpecialFolder.h"
#include "platform/Text.h"

namespace Globals {

platform::Array<std::string> UnixFolderArray;

namespace {

using platform::FolderItem;

// Folders of the system itself directly under "/" on Linux. They are hidden at the
// startup volume's root only: on another volume a folder called "srv" or "boot" is the
// user's own. "opt", "home", "media" and "mnt" stay visible since users go there.
constexpr std::string_view kLinuxRootSystemFolders[] = {
    "bin", "boot", "dev", "etc", "lib", "lib32", "lib64", "libx32", "proc", "root",
    "run", "sbin", "snap", "srv", "sys", "tmp", "usr", "var"};
// Made by fsck at the root of every ext file system.
constexpr std::string_view kLostAndFound = "lost+found";

bool InUnixFolderArray(const std::string& name) {
  for (const std::string& unixName : UnixFolderArray)
    if (platform::TextEquals(unixName, name)) return true;
  return false;
}

bool InLinuxRootList(const std::string& name) {
  for (std::string_view systemName : kLinuxRootSystemFolders)
    if (platform::TextEquals(systemName, name)) return true;
  return false;
}

// Directly inside a "private" folder: the text after the first "/private/" of the path
// is the item's own name.
bool DirectlyInPrivate(const FolderItem& item, const std::string& name) {
  std::string path = item.POSIXPath();
  std::string folded = path;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const size_t at = folded.find("/private/");
  if (at == std::string::npos) return false;
  return platform::TextEquals(path.substr(at + 9), name);
}

bool IsUnixItem(const FolderItem& item) {
  const std::string name = item.DisplayName();
  const bool partName = InUnixFolderArray(name);
  const bool linuxName = InLinuxRootList(name);
  const bool lostFound = platform::TextEquals(name, kLostAndFound);
  if (!partName && !linuxName && !lostFound) return false;  // the cheap test first
  const FolderItem parent = item.Parent();
  if (parent.IsNil()) return false;
  if (linuxName && parent.Path() == "/") return true;
  if ((partName || lostFound) && parent.IsVolumeRoot()) return true;
  return partName && DirectlyInPrivate(item, name);
}

}  // namespace

bool IsSameVolume(const FolderItem& a, const FolderItem& b) {
  return Guarded("Globals.IsSameVolume", [&] {
    if (a.IsNil() || b.IsNil()) return false;
    // A missing item has no device (0); two of them are not thereby on one volume.
    return a.MacVRefNum() != 0 && a.MacVRefNum() == b.MacVRefNum();
  });
}

FolderItem GetItemVolume(const FolderItem& item) {
  return Guarded("Globals.GetItemVolume", [&] {
    FolderItem current = item;
    if (current.IsNil()) throw platform::NilObjectException("nil FolderItem");
    // Only "/" has no parent here, so a mount point ends the walk as well.
    while (!current.IsVolumeRoot()) {
      FolderItem parent = current.Parent();
      if (parent.IsNil()) break;
      current = parent;
    }
    return current;
  });
}

bool ShowItem(const FolderItem& item, bool showInvisible, bool showUnix) {
  return Guarded("Globals.ShowItem", [&] {
    if (item.IsNil()) return false;
    if (!showUnix && IsUnixItem(item)) return false;
    if (showInvisible) return true;
    const std::string name = item.Name();
    return !(name.size() > 0 && name[0] == '.') && item.Visible();
  });
}

void LoadUnixFolderArray() {
  for (const char* name : {"automount", "bin", "cores", "dev", "etc", "mach", "mach.sym", "mach_kernel",
                           "private", "sbin", "tmp", "usr", "var"})
    UnixFolderArray.Append(name);
}

FolderItem GetSpecialFolder(const std::string& code) {
  return Guarded("Globals.GetSpecialFolder", [&]() -> FolderItem {
    const std::string letter = platform::Uppercase(platform::Left(code, 1));
    if (letter == "S") return platform::SpecialFolder::StartupVolume();
    if (letter == "H") return platform::SpecialFolder::Home();
    if (letter == "A") return platform::SpecialFolder::SystemApplications();
    // Documents and Desktop are wherever the user's XDG folders say, not necessarily
    // children of home.
    if (letter == "T") return platform::SpecialFolder::Documents();
    if (letter == "D") return platform::SpecialFolder::Desktop();
    return {};
  });
}

bool DiskLockTest(const FolderItem& item) {
  // The root of a Linux volume normally belongs to root, so its own write permission
  // says nothing about the disk: what counts is whether the volume is mounted read-only.
  const FolderItem volume = GetItemVolume(item);
  return !platform::MountOf(volume.Path(), platform::ReadMountTable()).ReadOnly;
}

bool CheckForRealVolume(const FolderItem& folder) {
  return Guarded("Globals.CheckForRealVolume", [&] {
    const int32_t count = folder.Count();
    for (int32_t i = 1; i <= count; ++i) {
      // TrueItem, so that a link is judged as a link and not as its target.
      const FolderItem entry = folder.TrueItem(i);
      if (entry.IsNil() || !entry.Exists()) continue;
      const std::string type = entry.MacType();
      if (!platform::TextEquals(type, "disk") && !platform::TextEquals(type, "slnk")) return true;
    }
    return false;
  });
}

void RevealFolder(const FolderItem& item) {
  Guarded("Globals.RevealFolder", [&] { platform::FileManager::Reveal({item.Path()}); });
}

bool IsSameFolderItem(const FolderItem& a, const FolderItem& b) {
  return Guarded("Globals.IsSameFolderItem", [&] {
    if (a.IsNil() || b.IsNil()) return false;
    // Names compare by their bytes: Linux file systems tell "Notes" from "notes".
    return a.MacVRefNum() == b.MacVRefNum() && a.MacDirID() == b.MacDirID() && a.Name() == b.Name();
  });
}

}  // namespace Globals
