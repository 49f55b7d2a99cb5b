#pragma once
// The codes and names of an item and its bundle: type and creator codes, the file-name
// extension, the bundle's executable and display name, and what the launcher keeps of
// a settings pane.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/PropertyList.h"

namespace Globals {

// Far above any real property list of a bundle; a larger one is read as none.
inline constexpr size_t kInfoPlistCap = 8u << 20;

// The four-character type code the platform gives ("APPL", "fold", "disk", "slnk");
// empty for a nil or missing item or when there is none.
std::string GetFileType(const platform::FolderItem& item);
// The creator code: the four bytes after "APPL" in a bundle's Contents/PkgInfo; empty
// where there is none (Linux files carry no creator).
std::string GetFileCreator(const platform::FolderItem& item);
// The name's extension without its dot, in its own case; empty when the name begins
// with ".", has no dot, or ends in a field of fewer than two characters. Raises for nil.
std::string Extension(const platform::FolderItem& item);
// The executable's file name of a bundle or desktop entry; the item's own display name
// when it is no bundle; empty for a nil item or a bundle without an executable.
std::string GetExecutableName(const platform::FolderItem& item);
// A bundle's name (CFBundleName of its Info.plist, a desktop entry's Name); empty when
// it has none. Raises when the item is no bundle and no folder.
std::string GetFileBundleName(const platform::FolderItem& item);
// What the launcher keeps of a settings pane: its identifier first, then its name.
// For a bundle with Contents/Info.plist: CFBundleExecutable (when present) and the
// bundle's name; for a settings panel's desktop entry (Categories holding Settings):
// the entry's file name and its Name. Fewer than two elements mean the item is no pane
// the launcher can keep.
platform::Array<std::string> GetPrefPaneInfo(const platform::FolderItem& item);

// The information dictionary of a folder that holds Contents/Info.plist (any folder may
// be read as a bundle this way); nullopt when there is none or it is no dictionary.
std::optional<platform::PlistValue> BundleInfoDictionary(const platform::FolderItem& item);

}  // namespace Globals
