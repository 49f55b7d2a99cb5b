#pragma once
// A selection of the browser: the items of the selected rows in row order, with their
// row IDs beside them.
#include <cstdint>

#include "filesys/DirectoryEntry.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"

class FolderItemList {
 public:
  // Adds the entry's true item for an alias row, else its item. The entry must exist.
  void Append(const platform::Ref<DirectoryEntry>& entry, int32_t rowID);
  // The item at the 0-based index; nil outside the list.
  platform::FolderItem GetItem(int32_t index) const;
  // The index of the last item: -1 for an empty selection, 0 for one item.
  int32_t Count() const { return List.Ubound(); }

 protected:
  platform::Array<platform::FolderItem> List;
  platform::Array<int32_t> IDs;
};
