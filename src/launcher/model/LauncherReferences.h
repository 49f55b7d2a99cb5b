#pragma once
// The stored references of the launcher's entries and sets: the platform's reference
// record as bytes ("" for none), and what makes two items the same item.
#include <string>
#include <string_view>

#include "platform/FolderItem.h"

namespace Prefs {

// The item's reference record; "" for a nil or missing item, or when none can be made.
std::string MacAliasString(const platform::FolderItem& item);
// The item a record names, or nil. A record whose file system is not mounted gives nil
// (never whatever now stands at its old path), and an item at the stored path counts
// only when it lies on the record's file system; otherwise the item is searched for by
// its inode on that file system, which finds it after a move or rename. "" gives nil.
platform::FolderItem AliasStringToFolderItem(std::string_view record);

}  // namespace Prefs

namespace LauncherReferences {

// Whether `item` exists and is what `record` was made from as far as a path can tell:
// it lies on the record's file system. True for any existing item when the record is ""
// or no record at all.
bool StillValid(const platform::FolderItem& item, std::string_view record);
// The path a record holds, or "" for bytes that are no record.
std::string StoredPath(std::string_view record);
// Two items are one when both exist with the same device and inode, else when their
// paths are the same bytes. Letter case always counts.
bool SameItem(const platform::FolderItem& a, const platform::FolderItem& b);
// The same test on two records (or save-info strings): device and inode when both hold
// them, else the exact stored paths; bytes that are no record compare as bytes. An inode
// number that a removed file's record shares with a new file does not make them one.
bool SameReference(std::string_view a, std::string_view b);

}  // namespace LauncherReferences
