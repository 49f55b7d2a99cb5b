#pragma once
// One listed row of the browser, of its Computer view or of a file-list export: the item,
// the folder it was listed in, the row ID the browser finds it by, and the facts about it
// that are worked out once, when the entry is made.
#include <cstdint>
#include <string>

#include "platform/FolderItem.h"

class DirectoryEntry {
 public:
  DirectoryEntry() = default;
  // `item` must not be nil; `trueItem` and `listedIn` may be.
  DirectoryEntry(int32_t rowID, const platform::FolderItem& item, const platform::FolderItem& trueItem,
                 const platform::FolderItem& listedIn);
  // The same, for a listing that has read its folder's ".hidden" once and knows whether
  // the item is visible: the list is not read again for each entry.
  DirectoryEntry(int32_t rowID, const platform::FolderItem& item, const platform::FolderItem& trueItem,
                 const platform::FolderItem& listedIn, bool visible);

  void SetItem(const platform::FolderItem& newItem) { item = newItem; }
  void SetID(int32_t rowID) { ID = rowID; }
  int32_t GetID() const { return ID; }
  // "L" alias, "A" application, "F" plain folder, "D" anything else.
  const std::string& GetType() const { return Type; }
  bool IsBundle() const { return Bundle; }

  platform::FolderItem item;
  bool Alias = false;
  platform::FolderItem where;
  platform::FolderItem TrueItem;
  bool Directory = false;
  bool isApp = false;
  bool Visible = false;

 protected:
  int32_t ID = 0;
  std::string Type;
  bool Bundle = false;
};

namespace Globals {

// The kind text of a listed entry: "Alias", "Folder", or the item's type and creator
// codes ("APPL/...") — where the item has no codes, its MIME type; "N/A" when it has
// neither.
std::string FileTypeDescr(const DirectoryEntry& entry);
// The size text of the exported file list: an alias's target size in bytes ("5000
// bytes"), a folder's item count ("3 items"), else FormatSize of the item's size.
std::string FileSizeStr(const DirectoryEntry& entry);

}  // namespace Globals
