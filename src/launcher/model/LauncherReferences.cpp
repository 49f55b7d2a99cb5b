#include "launcher/model/LauncherReferences.h"

#include <optional>

#include "core/Guard.h"
#include "platform/AliasRecord.h"

namespace Prefs {

std::string MacAliasString(const platform::FolderItem& item) {
  return Guarded("Prefs.MacAliasString", [&]() -> std::string {
    if (item.IsNil()) return {};
    std::optional<platform::AliasRecord> record = platform::AliasRecord::Make(item);
    return record ? record->Serialize() : std::string();
  });
}

platform::FolderItem AliasStringToFolderItem(std::string_view record) {
  return Guarded("Prefs.AliasStringToFolderItem", [&]() -> platform::FolderItem {
    if (record.empty()) return {};
    std::optional<platform::AliasRecord> parsed = platform::AliasRecord::TryParse(record);
    return parsed ? parsed->ResolveOnItsVolume() : platform::FolderItem();
  });
}

}  // namespace Prefs

namespace LauncherReferences {

bool StillValid(const platform::FolderItem& item, std::string_view record) {
  if (item.IsNil() || !item.Exists()) return false;
  std::optional<platform::AliasRecord> parsed = platform::AliasRecord::TryParse(record);
  if (!parsed) return true;
  return parsed->VolumeMounted() && parsed->OnItsFileSystem(item);
}

std::string StoredPath(std::string_view record) {
  std::optional<platform::AliasRecord> parsed = platform::AliasRecord::TryParse(record);
  return parsed ? parsed->Path() : std::string();
}

bool SameItem(const platform::FolderItem& a, const platform::FolderItem& b) {
  if (a.IsNil() || b.IsNil()) return false;
  if (a.Exists() && b.Exists()) return a.DeviceID() == b.DeviceID() && a.InodeNumber() == b.InodeNumber();
  return a.Path() == b.Path();
}

namespace {

// Whether the record's path still leads to the very item it was made from.
bool StillAtItsPath(const platform::AliasRecord& r) {
  const platform::FolderItem item(r.Path());
  return item.Exists() && item.DeviceID() == r.Device() && item.InodeNumber() == r.Inode();
}

}  // namespace

bool SameReference(std::string_view a, std::string_view b) {
  std::optional<platform::AliasRecord> ra = platform::AliasRecord::TryParse(a);
  std::optional<platform::AliasRecord> rb = platform::AliasRecord::TryParse(b);
  if (!ra || !rb) return a == b;
  if (ra->Inode() == 0 || rb->Inode() == 0) return ra->Path() == rb->Path();
  if (ra->Device() != rb->Device() || ra->Inode() != rb->Inode()) return false;
  if (ra->Path() == rb->Path()) return true;
  // The file system hands the number of a removed file to the next new one: the record
  // of a file that has gone must not stand for that new file. A shared number names one
  // item when the birth times agree or, where none is kept, while each record's path
  // still leads to it (one file by two paths).
  if (ra->BirthNs() && rb->BirthNs()) return *ra->BirthNs() == *rb->BirthNs();
  return StillAtItsPath(*ra) && StillAtItsPath(*rb);
}

}  // namespace LauncherReferences
