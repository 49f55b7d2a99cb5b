/*
 * Keeps items and row IDs in two parallel arrays, which Append extends together so that one index
 * fits both.
 */
#include "filesys/FolderItemList.h"

#include "core/Guard.h"

void FolderItemList::Append(const platform::Ref<DirectoryEntry>& entry, int32_t rowID) {
  Guarded("FolderItemList:Append", [&] {
    List.Append(entry->Alias ? entry->TrueItem : entry->item);
    IDs.Append(rowID);
  });
}

platform::FolderItem FolderItemList::GetItem(int32_t index) const {
  return Guarded("FolderItemList:GetItem", [&] {
    // Ubound is -1 for an empty list, so index 0 gives nil.
    return index < 0 || index > List.Ubound() ? platform::FolderItem() : List(index);
  });
}
