/*
 * Keeps a set as two parallel arrays, references in items and names in NameArray, where one index
 * means the same item in both. Methods that add, replace, remove or resize therefore change both
 * arrays. Reading goes by the reference: File resolves it anew at each call and stores nothing
 * back, while FileName returns the name kept from when the item was added or set.
 */
#include "launcher/model/FolderArray.h"

#include "core/Guard.h"
#include "launcher/model/LauncherReferences.h"
#include "platform/AliasRecord.h"
#include "platform/Exceptions.h"

void FolderArray::AddItem(const platform::FolderItem& item) {
  Guarded("FolderArray.AddItem", [&] {
    if (item.IsNil()) return;
    const std::string saveInfo = platform::SaveInfoOf(item);
    if (HasItem(saveInfo)) return;
    items.Append(saveInfo);
    NameArray.Append(item.DisplayName());
  });
}

void FolderArray::AddMissingItem(const std::string& record, const std::string& name) {
  Guarded("FolderArray.AddItem", [&] {
    if (HasItem(record)) return;
    items.Append(record);
    NameArray.Append(name);
  });
}

bool FolderArray::HasItem(const std::string& saveInfo) const {
  return Guarded("FolderArray.HasItem", [&] {
    for (const std::string& s : items)
      if (LauncherReferences::SameReference(s, saveInfo)) return true;
    return false;
  });
}

platform::FolderItem FolderArray::File(int32_t index) const {
  platform::FolderItem result;
  Reported("FolderArray.item", [&] {
    if (index < 0 || index > items.Ubound()) return;
    const std::string& ref = items(index);
    platform::FolderItem found = Prefs::AliasStringToFolderItem(ref);
    if (!found.IsNil()) {
      result = found;
      return;
    }
    // Gone: the item at its old path, as long as nothing else stands there.
    platform::FolderItem atPath(LauncherReferences::StoredPath(ref));
    // Something that exists at the old path is not the item, since the reference did not resolve
    // to it, so the result stays nil. A path with nothing there is returned, so that the caller
    // still learns where the item was.
    if (!atPath.IsNil() && !atPath.Exists()) result = atPath;
  });
  return result;
}

bool FolderArray::ItemMissing(int32_t index) const {
  // An index outside the list is answered here, because File would give nil for it and it would
  // count as missing.
  if (index < 0 || index > items.Ubound()) return false;
  const platform::FolderItem f = File(index);
  return f.IsNil() || !f.Exists();
}

std::string FolderArray::Reference(int32_t index) const {
  return index < 0 || index > items.Ubound() ? std::string() : items(index);
}

void FolderArray::Remove(int32_t index) {
  Guarded("FolderArray.Remove", [&] {
    if (index >= 0 && index <= items.Ubound()) items.Remove(index);
    if (index >= 0 && index <= NameArray.Ubound()) NameArray.Remove(index);
  });
}

void FolderArray::Set(int32_t index, const platform::FolderItem& item) {
  Guarded("FolderArray.Set", [&] {
    if (item.IsNil()) throw platform::NilObjectException("nil object");
    if (index >= 0 && index <= items.Ubound()) items(index) = platform::SaveInfoOf(item);
    if (index >= 0 && index <= NameArray.Ubound()) NameArray(index) = item.DisplayName();
  });
}

void FolderArray::Reset(int32_t n) {
  Guarded("FolderArray.Reset", [&] {
    // The argument is a last index and not a count: Reset(2) leaves three slots, 0 to 2.
    items.ResizeTo(n);
    NameArray.ResizeTo(n);
  });
}

std::string FolderArray::FileName(int32_t index) const {
  return Guarded("FolderArray.FileName", [&]() -> std::string {
    return index >= 0 && index <= NameArray.Ubound() ? NameArray(index) : std::string();
  });
}
