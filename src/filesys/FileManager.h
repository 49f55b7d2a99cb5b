#pragma once
// Whether a volume is served over the network.
#include <vector>

#include "platform/FolderItem.h"
#include "platform/MountTable.h"

namespace FileManager {

// True when the file system holding `item` is a network one (nfs, nfs4, cifs, smb3,
// sshfs, davfs, 9p, afs, ceph, glusterfs, ...); False for nil and for anything that
// cannot be looked up.
bool IsNetworkVolume(const platform::FolderItem& item);
// The same, judged against a given mount table.
bool IsNetworkVolume(const platform::FolderItem& item, const std::vector<platform::MountEntry>& table);

}  // namespace FileManager
