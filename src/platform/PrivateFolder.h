#pragma once
// A folder that only this user can reach, for files that other users must neither read
// nor plant (the program's private trash). A fixed name in a folder shared by all users
// could be made beforehand by someone else, or be a symbolic link to somewhere else; this
// check refuses both.
#include "platform/FolderItem.h"

namespace platform {

// Makes `folder` a private folder: creates it with mode 0700 when nothing is there; an
// item that is there passes only when it is a real folder (not a symbolic link) owned by
// this user, and its mode is then narrowed to 0700. Returns whether `folder` is now such
// a folder. Raises NilObjectException for a nil item.
bool MakePrivateFolder(const FolderItem& folder);

}  // namespace platform
