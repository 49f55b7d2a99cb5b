/*
 * Looks up the mount that holds an item's path and asks whether it is a network one.
 */
#include "filesys/FileManager.h"

namespace FileManager {

bool IsNetworkVolume(const platform::FolderItem& item) {
  if (item.IsNil()) return false;
  return IsNetworkVolume(item, platform::ReadMountTable());
}

bool IsNetworkVolume(const platform::FolderItem& item, const std::vector<platform::MountEntry>& table) {
  // With an empty table the answer is False.
  if (item.IsNil() || table.empty()) return false;
  return platform::MountOf(item.Path(), table).IsNetwork();
}

}  // namespace FileManager
