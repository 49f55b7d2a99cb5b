#pragma once
// Two path texts of an item, read from its volume down with ":" between the names:
// the browser's folder path and the finder's display path.
#include <string>

#include "platform/FolderItem.h"

namespace FolderItemExtns {

// The volume's name, then each name below the volume's root, separated by ":"; a
// volume's root gives its name followed by ":". A ":" inside a name becomes "/", as in
// the old colon paths, so that splitting at ":" gives the names back. Names are kept as
// their bytes. Empty for a nil item.
std::string HFSPath(const platform::FolderItem& item);
// The names shown to the user, the volume's first, each followed by ":"; the final ":"
// is dropped unless the item is a plain folder (not a bundle). Empty for a nil item.
std::string FullPath(const platform::FolderItem& item);

}  // namespace FolderItemExtns
