#pragma once
// A stored reference to a file or folder that finds the item again after it was renamed
// or moved within its file system. One format serves every place the program keeps such
// a reference (settings, the launcher file, the clipboard) and the save-info strings.
//
// Byte format, version 1 (all numbers little-endian):
//
//   offset 0  4 bytes   "TFAR"
//   offset 4  1 byte    format version (1)
//   then fields up to the end, each:
//             1 byte    tag
//             4 bytes   length n of the value
//             n bytes   value
//
//   tag  value
//    1   absolute path, raw bytes (required)
//    2   device number (st_dev), 8 bytes
//    3   inode number, 8 bytes
//    4   file system identity, text: the UUID from /dev/disk/by-uuid, or
//        "fsid:" and 16 hex digits of statfs's f_fsid where no UUID is known
//    5   mount point of that file system, raw bytes
//    6   size in bytes, 8 bytes, signed
//    7   modification time, nanoseconds since 1970, 8 bytes, signed
//    8   birth time, nanoseconds since 1970, 8 bytes, signed (where the file system keeps one)
//    9   path relative to a base folder, raw bytes ("/"-separated, may start with "..")
//   10   kind, 1 byte: 1 file, 2 folder, 3 symbolic link, 0 other
//
// Fields may come in any order. A reader skips tags it does not know (a newer writer
// may add some) but rejects a record whose magic, version or lengths are wrong, that
// repeats a tag, that lacks the path or that is larger than 64 KiB.
//
// Resolving, in order:
//   1. with a base folder and a stored relative path: the item at base + relative path,
//      when something is there;
//   2. the stored path, when something is there. The inode is not required to match:
//      programs that save by writing a new file and renaming it over the old one give the
//      file a new inode on every save, and the user still means the file at that path;
//   3. a search for the stored inode on the same file system (same device, or the same
//      file system identity when device numbers changed), starting in the nearest
//      existing folder of the old path and widening to up to three of its parent
//      folders, never past the mount point; bounded by depth (four levels below each
//      starting folder), entry count (20,000) and time (half a second), since a missing
//      file may be asked about on the GUI thread. A found inode must be of the
//      same kind and, where both are known, have the same birth time, so that an inode
//      number the file system handed to a new file is not taken for the old one.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FolderItem.h"

namespace platform {

class AliasRecord {
 public:
  enum class Kind : uint8_t { Other = 0, File = 1, Folder = 2, Link = 3 };

  // The record of an existing item; none for a nil or missing item. `base`, when not
  // nil, adds the item's path relative to that folder.
  static std::optional<AliasRecord> Make(const FolderItem& item, const FolderItem& base = {});
  // Raises UnsupportedFormatException, saying what is wrong, for bytes that are no
  // valid record.
  static AliasRecord Parse(std::string_view bytes);
  static std::optional<AliasRecord> TryParse(std::string_view bytes);

  std::string Serialize() const;

  // The item the record names, or nil when it cannot be found. `base` is the folder
  // the relative path is taken from (see the order above).
  FolderItem Resolve(const FolderItem& base = {}) const;
  // As Resolve, with the inode search ending by `deadline` at the latest (and never
  // started once it has passed): a caller resolving a list shares one time limit over
  // all of it.
  FolderItem Resolve(const FolderItem& base, std::chrono::steady_clock::time_point deadline) const;

  // Whether the file system the record names is mounted now: always for an item on the
  // root file system; otherwise a mounted file system with the stored identity, or one
  // mounted at the stored mount point when no identity was stored.
  bool VolumeMounted() const;

  // As Resolve, for a reference that must name the very item it was made from: nil
  // while the record's file system is not mounted (whatever now stands at the old path
  // is not it), and an item at the stored path counts only when it lies on the record's
  // file system; otherwise the inode search.
  FolderItem ResolveOnItsVolume() const;
  // Whether `item` exists and lies on the file system the record names (same device, or
  // the same file system identity when device numbers changed); any existing item for a
  // record that names no file system.
  bool OnItsFileSystem(const FolderItem& item) const;

  // Stored values.
  const std::string& Path() const { return path_; }
  const std::string& RelativePath() const { return relative_; }
  const std::string& VolumeIdentity() const { return volumeId_; }
  const std::string& MountPoint() const { return mountPoint_; }
  uint64_t Device() const { return dev_; }
  uint64_t Inode() const { return ino_; }
  int64_t Size() const { return size_; }
  int64_t ModificationNs() const { return mtimeNs_; }
  std::optional<int64_t> BirthNs() const { return btimeNs_; }
  Kind ItemKind() const { return kind_; }

 private:
  friend std::string SaveInfoOf(const FolderItem&, const FolderItem&);
  AliasRecord() = default;
  static AliasRecord Describe(const FolderItem& item, const FolderItem& base, bool withStamp);
  FolderItem Search(std::chrono::steady_clock::time_point deadline) const;

  std::string path_;
  std::string relative_;
  std::string volumeId_;
  std::string mountPoint_;
  uint64_t dev_ = 0;
  uint64_t ino_ = 0;
  int64_t size_ = 0;
  int64_t mtimeNs_ = 0;
  std::optional<int64_t> btimeNs_;
  Kind kind_ = Kind::Other;
};

// The framework's save-info strings are alias records too. A save-info string can be made
// for an item that does not exist (it then holds only the path) and leaves out size and
// modification time, so that one item gives the same string however often it changes.
std::string SaveInfoOf(const FolderItem& item, const FolderItem& relativeTo = {});
// The item a save-info string names: the resolved item, else the item at the stored
// path (which does not exist); nil for bytes that are no saved reference.
FolderItem GetFolderItemFromSaveInfo(std::string_view saveInfo);
// As above, with any inode search ending by `deadline` (see AliasRecord::Resolve).
FolderItem GetFolderItemFromSaveInfo(std::string_view saveInfo, std::chrono::steady_clock::time_point deadline);
// Whether the volume a save-info string or alias record names is mounted: false for an
// empty or malformed string, else AliasRecord::VolumeMounted.
bool SaveInfoVolumeAvailable(std::string_view saveInfo);

}  // namespace platform
