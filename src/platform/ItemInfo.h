#pragma once
// What the desktop knows about a folder before showing it: its extension and whether it
// is a package (a folder shown and launched as one item: *.app or an AppDir) and an
// application. The open panel asks this for every folder it lists, so it reads no more
// than the folder's name and a few entries inside it.
#include <optional>
#include <string>

#include "platform/FolderItem.h"

namespace platform {

struct ItemInfo {
  // The text after the last "." of the name; empty when there is none, or when the only
  // dot starts the name (".config" has no extension).
  std::string Extension;
  bool IsPackage = false;
  // A package that runs: an AppDir, or a *.app folder with its Contents/Info.plist.
  bool IsApplication = false;

  // None for a nil item or one that does not exist.
  static std::optional<ItemInfo> Of(const FolderItem& item);
};

}  // namespace platform
