#pragma once
// Queries on items, folders and volumes that the start-up checks, the browser, the
// finder, the export and the copy engine share: which volume an item lies on, which
// items a listing hides, the folder shortcuts, whether a volume is writable or holds
// real content, revealing an item in the file manager, and whether two items are one.
#include <string>

#include "platform/Array.h"
#include "platform/FolderItem.h"

namespace Globals {

// The names of the system's own folders that listings hide at a volume's root (and
// directly inside a "private" folder) unless the user asks to see them. Filled once at
// start-up by LoadUnixFolderArray and only read afterwards, also by worker threads.
extern platform::Array<std::string> UnixFolderArray;

// Whether both items lie on one mounted file system. False when either is nil or does
// not exist (a missing item lies on no volume we could name).
bool IsSameVolume(const platform::FolderItem& a, const platform::FolderItem& b);
// The root folder of the volume the item lies on: the item's nearest enclosing mount
// point ("/" at the latest); a volume's root gives itself. Raises for a nil item.
platform::FolderItem GetItemVolume(const platform::FolderItem& item);
// The filter of every listing: false for a nil item and, unless `showUnix`, for the
// system's own folders at a volume's root; otherwise true when `showInvisible` or the
// item is visible and its name does not begin with ".".
bool ShowItem(const platform::FolderItem& item, bool showInvisible, bool showUnix);
// Appends the system folder names to UnixFolderArray.
void LoadUnixFolderArray();
// The folder a shortcut letter names (first character, any case): "S" the startup
// volume, "H" home, "A" the system's applications, "T" Documents, "D" Desktop; nil for
// any other code. The folder may not exist.
platform::FolderItem GetSpecialFolder(const std::string& code);
// Whether the volume holding the item can be written to (it is not mounted read-only).
bool DiskLockTest(const platform::FolderItem& item);
// Whether the folder holds at least one existing item that is neither a mounted
// volume nor a symbolic link. Raises for a nil folder.
bool CheckForRealVolume(const platform::FolderItem& folder);
// Shows the item selected in the desktop's file manager; a failure is not reported.
void RevealFolder(const platform::FolderItem& item);
// Whether two items are the same entry: same volume, same parent folder, same name.
bool IsSameFolderItem(const platform::FolderItem& a, const platform::FolderItem& b);

}  // namespace Globals
