#pragma once
// A launcher set: a named, ordered list of files and folders that the launcher opens
// together. The set keeps, for every item, a saved reference (the platform's reference
// record) and the item's display name as it was when it was added; the item itself is
// found again from the reference each time it is asked for.
//
// An item that cannot be found stays in the set (ItemMissing) with the reference it was
// read with, and is written back with it.
#include <cstdint>
#include <string>

#include "launcher/model/FileIdentifier.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"

class FolderArray : public FileIdentifier {
 public:
  FolderArray(int32_t id, const std::string& name) : IDCode(id), SetName(name) {}

  int32_t ID() const override { return IDCode; }
  void ID(int32_t id) override { IDCode = id; }
  std::string Name() const { return SetName; }
  void Name(const std::string& name) { SetName = name; }
  int32_t LauncherType() const override { return pLauncherType; }
  void LauncherType(int32_t code) override { pLauncherType = code; }

  // Appends the item unless it is nil or already in the set (same device and inode, or
  // the same path bytes).
  void AddItem(const platform::FolderItem& item);
  // Appends an item that could not be found, by its stored reference and name, unless
  // the set holds that reference already.
  void AddMissingItem(const std::string& record, const std::string& name);
  int32_t Count() const { return items.Count(); }
  // The item at `index` (from 0), found again from its reference; nil outside the list,
  // while its volume is not mounted, or when something else stands at its path. An item
  // that is gone comes back as the (missing) item at its stored path.
  platform::FolderItem File(int32_t index) const;
  // Whether the item at `index` cannot be found now.
  bool ItemMissing(int32_t index) const;
  // The stored reference of the item at `index`; "" outside the list.
  std::string Reference(int32_t index) const;
  void Remove(int32_t index);
  // Replaces the item and its name at `index`; NilObjectException for a nil item.
  void Set(int32_t index, const platform::FolderItem& item);
  // Resizes the set so that its last index is `n`; -1 empties it.
  void Reset(int32_t n);
  std::string FileName(int32_t index) const;

 protected:
  int32_t IDCode = 0;
  std::string SetName;
  int32_t pLauncherType = 0;

 private:
  bool HasItem(const std::string& saveInfo) const;
  platform::Array<std::string> items;
  platform::Array<std::string> NameArray;
};
