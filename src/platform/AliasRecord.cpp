/*
 * Describes a file or folder by path, device, inode, kind, birth time and volume identity, packs
 * that into a tagged byte string, and later finds the item again from it. Describe gathers the
 * facts, Serialize and Parse convert between record and bytes, and Resolve tries the cheap paths
 * before handing over to the bounded inode walk in Search. The save-info functions at the end wrap
 * the same steps and fall back to the stored path when nothing is found. No state is kept between
 * calls: mounts, device numbers and identities are read afresh each time, because they can change
 * while a record is stored.
 */
#include "platform/AliasRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <set>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/detail/Path.h"
#include "platform/detail/PathFacts.h"
#include "platform/MountTable.h"

namespace platform {
namespace {

constexpr char kMagic[4] = {'T', 'F', 'A', 'R'};
constexpr uint8_t kVersion = 1;
constexpr size_t kMaxRecord = 64 * 1024;

// These numbers are stored in saved records and count up from 1, so kKind is 10. A new tag goes at
// the end; inserting or reordering one would change the meaning of records already written.
enum Tag : uint8_t {
  kPath = 1, kDevice, kInode, kVolumeId, kMountPoint, kSize, kModified, kBirth, kRelative, kKind
};

// How far the inode search may go before it gives up: a missing file is asked about on
// the GUI thread too, so a miss must stay short.
constexpr int kSearchDepth = 4;       // folder levels below each starting folder
// Round 0 searches the starting folder itself, so up to four folders serve as roots in all.
constexpr int kSearchWidenings = 3;   // parent folders of the first one searched in turn
constexpr size_t kSearchEntries = 20000;
constexpr auto kSearchTime = std::chrono::milliseconds(500);

// ---- File system facts ------------------------------------------------------------

using Facts = platform::detail::PathFacts;
Facts Look(const std::string& path) { return platform::detail::Lstat(path); }

AliasRecord::Kind KindOf(uint32_t mode) {
  if (S_ISREG(mode)) return AliasRecord::Kind::File;
  if (S_ISDIR(mode)) return AliasRecord::Kind::Folder;
  if (S_ISLNK(mode)) return AliasRecord::Kind::Link;
  return AliasRecord::Kind::Other;
}

// Uses lstat, so a symbolic link to a folder does not count as one. That keeps the search from
// following links out of the tree or round in circles.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using detail::ParentPath;

// The path with its folders' links resolved, so that it can be matched with mount points.
std::string RealPath(const std::string& path) {
  if (path == "/") return path;
  // Only the parent is resolved: if the item is itself a link, the record must describe the link
  // and not its target. With /a/l pointing to /b, "/a/l/f" becomes "/b/f". The buffer comes from
  // realpath's own allocation and has to be freed here.
  char* real = ::realpath(ParentPath(path).c_str(), nullptr);
  if (!real) return path;
  std::string folder(real);
  std::free(real);
  return detail::JoinPath(folder, path.substr(path.rfind('/') + 1));
}

// ---- Mount table --------------------------------------------------------------------

struct Mount {
  uint64_t dev = 0;
  std::string point;
};

std::vector<Mount> ReadMounts() {
  std::vector<Mount> mounts;
  // makedev packs the pair into the same form as st_dev, so the mount table can be compared with
  // stat results directly.
  for (const MountEntry& m : ReadMountTable()) mounts.push_back({makedev(m.Major, m.Minor), m.MountPoint});
  return mounts;
}

// The UUID of the block device behind `dev`, else statfs's file system id.
std::string VolumeIdOf(const std::string& path, uint64_t dev) {
  if (DIR* dir = ::opendir("/dev/disk/by-uuid")) {
    std::string found;
    while (struct dirent* e = ::readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      struct stat st {};
      std::string link = std::string("/dev/disk/by-uuid/") + e->d_name;
      // The entries are links to device nodes. stat follows them, and the node's st_rdev is the
      // number that files on that file system report as st_dev.
      if (::stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == dev) {
        found = e->d_name;
        break;
      }
    }
    ::closedir(dir);
    if (!found.empty()) return found;
  }
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return {};
  unsigned a = static_cast<unsigned>(fs.f_fsid.__val[0]), b = static_cast<unsigned>(fs.f_fsid.__val[1]);
  // An all-zero id identifies nothing, so it is reported as no identity rather than one that
  // unrelated file systems would share.
  if (a == 0 && b == 0) return {};
  char text[40];
  // For example, the values 0x1a and 2 give "fsid:0000001a00000002". VolumeMounted relies on the
  // prefix to tell this form from a UUID.
  std::snprintf(text, sizeof text, "fsid:%08x%08x", a, b);
  return text;
}

// ---- Byte encoding ------------------------------------------------------------------

void PutField(std::string& out, uint8_t tag, std::string_view value) {
  out += static_cast<char>(tag);
  uint32_t n = static_cast<uint32_t>(value.size());
  // Lowest byte first whatever the machine: a length of 300 (0x12C) is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  out.append(value);
}

std::string Int64Bytes(uint64_t v) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return bytes;
}

uint64_t ReadUInt(std::string_view bytes) {
  uint64_t v = 0;
  // The cast to unsigned char prevents sign extension, which would make a byte such as 0xFF fill
  // all the higher bits. Callers must pass at most 8 bytes, since a larger shift is undefined.
  for (size_t i = 0; i < bytes.size(); ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return v;
}

[[noreturn]] void Malformed(const std::string& why) {
  throw UnsupportedFormatException("not a valid alias record: " + why);
}

uint64_t Fixed(std::string_view value, size_t size, const char* what) {
  if (value.size() != size) Malformed(std::string(what) + " has the wrong length");
  return ReadUInt(value);
}

// ---- The search ---------------------------------------------------------------------

class Budget {
 public:
  // Takes whichever comes first, so a caller's deadline can shorten the search but not extend it;
  // time_point::max() simply leaves the half second.
  explicit Budget(std::chrono::steady_clock::time_point deadline)
      : deadline_(std::min(deadline, std::chrono::steady_clock::now() + kSearchTime)) {}
  // Counts one entry; false once the entries or the time are used up.
  bool Spend() {
    if (++entries_ > kSearchEntries) return false;
    // The clock is read only at every 256th entry to keep counting cheap. Running out of time
    // pushes the count past the limit, so both limits end in the one state that Exhausted tests.
    if (entries_ % 256 == 0 && std::chrono::steady_clock::now() > deadline_) entries_ = kSearchEntries + 1;
    return entries_ <= kSearchEntries;
  }
  bool Exhausted() const { return entries_ > kSearchEntries; }

 private:
  std::chrono::steady_clock::time_point deadline_;
  size_t entries_ = 0;
};

}  // namespace

// ---- Making -------------------------------------------------------------------------

AliasRecord AliasRecord::Describe(const FolderItem& item, const FolderItem& base, bool withStamp) {
  AliasRecord r;
  r.path_ = item.Path();
  if (!base.IsNil()) r.relative_ = detail::RelativePath(r.path_, base.Path());
  Facts f = Look(r.path_);
  // A missing item keeps only its path and relative path. Save-info strings depend on this; Make
  // has already turned such items away.
  if (!f.ok) return r;
  r.dev_ = f.dev;
  r.ino_ = f.ino;
  r.kind_ = KindOf(f.mode);
  r.btimeNs_ = f.btimeNs;
  if (withStamp) {
    r.size_ = static_cast<int64_t>(f.size);
    r.mtimeNs_ = f.mtimeNs;
  }
  std::string real = RealPath(r.path_);
  r.mountPoint_ = MountOf(real, ReadMountTable(), f.dev).MountPoint;
  if (r.mountPoint_.empty()) r.mountPoint_ = "/";
  r.volumeId_ = VolumeIdOf(r.mountPoint_, f.dev);
  return r;
}

std::optional<AliasRecord> AliasRecord::Make(const FolderItem& item, const FolderItem& base) {
  if (item.IsNil() || !item.Exists()) return std::nullopt;
  return Describe(item, base, true);
}

// ---- Bytes --------------------------------------------------------------------------

std::string AliasRecord::Serialize() const {
  // The length is given because kMagic has no terminating null.
  std::string out(kMagic, sizeof kMagic);
  out += static_cast<char>(kVersion);
  PutField(out, kPath, path_);
  // Written whenever any of the three is known, so that a record read from elsewhere
  // (a device without an inode, say) is written back as it was read.
  if (ino_ != 0 || dev_ != 0 || kind_ != Kind::Other) {
    PutField(out, kDevice, Int64Bytes(dev_));
    PutField(out, kInode, Int64Bytes(ino_));
    PutField(out, kKind, std::string(1, static_cast<char>(kind_)));
  }
  if (!volumeId_.empty()) PutField(out, kVolumeId, volumeId_);
  if (!mountPoint_.empty()) PutField(out, kMountPoint, mountPoint_);
  // Both zero stands for "not recorded", as after Describe without a stamp. An empty file with a
  // modification time still gets both fields.
  if (size_ != 0 || mtimeNs_ != 0) {
    PutField(out, kSize, Int64Bytes(static_cast<uint64_t>(size_)));
    PutField(out, kModified, Int64Bytes(static_cast<uint64_t>(mtimeNs_)));
  }
  if (btimeNs_) PutField(out, kBirth, Int64Bytes(static_cast<uint64_t>(*btimeNs_)));
  if (!relative_.empty()) PutField(out, kRelative, relative_);
  return out;
}

AliasRecord AliasRecord::Parse(std::string_view bytes) {
  if (bytes.size() > kMaxRecord) Malformed("larger than 64 KiB");
  if (bytes.size() < 5 || bytes.substr(0, 4) != std::string_view(kMagic, 4)) Malformed("no record header");
  if (static_cast<uint8_t>(bytes[4]) != kVersion) Malformed("unknown version " + std::to_string(static_cast<uint8_t>(bytes[4])));
  AliasRecord r;
  std::set<uint8_t> seen;
  size_t pos = 5;
  while (pos < bytes.size()) {
    // Comparing against what remains avoids adding to pos. As pos never exceeds the size, the
    // subtraction cannot wrap, here or in the length check below.
    if (bytes.size() - pos < 5) Malformed("truncated field header");
    uint8_t tag = static_cast<uint8_t>(bytes[pos]);
    uint64_t length = ReadUInt(bytes.substr(pos + 1, 4));
    pos += 5;
    if (length > bytes.size() - pos) Malformed("field " + std::to_string(tag) + " runs past the end");
    std::string_view value = bytes.substr(pos, static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
    // Unknown tags are entered too, so repeating one of those is also refused.
    if (!seen.insert(tag).second) Malformed("field " + std::to_string(tag) + " repeated");
    switch (tag) {
      case kPath: r.path_ = value; break;
      case kDevice: r.dev_ = Fixed(value, 8, "device"); break;
      case kInode: r.ino_ = Fixed(value, 8, "inode"); break;
      case kVolumeId: r.volumeId_ = value; break;
      case kMountPoint: r.mountPoint_ = value; break;
      case kSize: r.size_ = static_cast<int64_t>(Fixed(value, 8, "size")); break;
      case kModified: r.mtimeNs_ = static_cast<int64_t>(Fixed(value, 8, "modification time")); break;
      case kBirth: r.btimeNs_ = static_cast<int64_t>(Fixed(value, 8, "birth time")); break;
      case kRelative: r.relative_ = value; break;
      // The mask keeps the value within the four enumerators: a stored 7 reads as 3, Link.
      case kKind: r.kind_ = static_cast<Kind>(Fixed(value, 1, "kind") & 3); break;
      default: break;  // a field of a newer writer
    }
  }
  // A null byte would cut the path short in the C calls that receive it, so they would act on a
  // different path from the stored one.
  if (r.path_.empty() || r.path_[0] != '/' || r.path_.find('\0') != std::string::npos)
    Malformed("no absolute path");
  return r;
}

std::optional<AliasRecord> AliasRecord::TryParse(std::string_view bytes) {
  try {
    return Parse(bytes);
  } catch (const UnsupportedFormatException&) {
    return std::nullopt;
  }
}

// ---- Resolving ----------------------------------------------------------------------

FolderItem AliasRecord::Resolve(const FolderItem& base) const {
  return Resolve(base, std::chrono::steady_clock::time_point::max());
}

FolderItem AliasRecord::Resolve(const FolderItem& base, std::chrono::steady_clock::time_point deadline) const {
  // Parse does not check the relative path for null bytes, so it is checked here; a bad one is
  // passed over and the stored path still gets its turn.
  if (!base.IsNil() && !relative_.empty() && relative_.find('\0') == std::string::npos) {
    FolderItem candidate(detail::ApplyRelativePath(base.Path(), relative_));
    if (candidate.Exists()) return candidate;
  }
  FolderItem atPath(path_);
  if (atPath.Exists()) return atPath;
  return Search(deadline);
}

bool AliasRecord::OnItsFileSystem(const FolderItem& item) const {
  if (item.IsNil()) return false;
  Facts f = Look(item.Path());
  if (!f.ok) return false;
  // A record that names no file system (its path alone, from another writer) has
  // nothing that could tell against the item.
  if (dev_ == 0 && volumeId_.empty()) return true;
  if (f.dev == dev_) return true;
  // Reached only when the device number differs, as the identity lookup may have to read the whole
  // by-uuid folder.
  return !volumeId_.empty() && VolumeIdOf(item.Path(), f.dev) == volumeId_;
}

FolderItem AliasRecord::ResolveOnItsVolume() const {
  // Must come first: with the volume unmounted, the old path may lead into the bare mount folder
  // or another volume.
  if (!VolumeMounted()) return {};
  FolderItem atPath(path_);
  if (atPath.Exists() && OnItsFileSystem(atPath)) return atPath;
  return Search(std::chrono::steady_clock::time_point::max());
}

FolderItem AliasRecord::Search(std::chrono::steady_clock::time_point deadline) const {
  if (ino_ == 0 || path_ == "/") return {};
  if (std::chrono::steady_clock::now() >= deadline) return {};
  std::string start = ParentPath(path_);
  // Climbs to the nearest folder that still exists: for /d/a/b/f with a gone, the search starts at
  // /d. The root ends the climb.
  while (!IsFolder(start)) {
    if (start == "/") return {};
    start = ParentPath(start);
  }
  uint64_t dev = Look(start).dev;
  // From here on the current device number is used, not the stored one, which may be outdated. If
  // the surviving folder lies on another file system, its inode numbers say nothing about this
  // item.
  if (dev != dev_ && (volumeId_.empty() || VolumeIdOf(start, dev) != volumeId_)) return {};

  auto matches = [&](const std::string& path) {
    Facts f = Look(path);
    if (!f.ok || f.dev != dev || f.ino != ino_ || KindOf(f.mode) != kind_) return false;
    // Birth times rule a candidate out only when both are known and differ.
    return !(btimeNs_ && f.btimeNs && *btimeNs_ != *f.btimeNs);
  };

  Budget budget(deadline);
  std::string done;  // the subtree searched in the round before
  std::string root = start;
  for (int round = 0; round <= kSearchWidenings; ++round, root = ParentPath(root)) {
    if (Look(root).dev != dev) break;
    // The queue makes the walk breadth first, so items near the old place are met before the
    // budget goes on deep folders.
    std::deque<std::pair<std::string, int>> queue{{root, 0}};
    while (!queue.empty()) {
      auto [folder, depth] = queue.front();
      queue.pop_front();
      DIR* dir = ::opendir(folder.c_str());
      if (!dir) continue;
      while (struct dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // Leaves only the inner loop, so that the folder is still closed before the exhausted
        // budget ends the search.
        if (!budget.Spend()) break;
        std::string path = detail::JoinPath(folder, e->d_name);
        // d_ino costs no extra call and sifts out nearly everything; matches then confirms device,
        // kind and birth time.
        if (e->d_ino == ino_ && matches(path)) {
          ::closedir(dir);
          return FolderItem(path);
        }
        // Some file systems do not report entry types, so only those entries need an lstat.
        bool isDir = e->d_type == DT_DIR || (e->d_type == DT_UNKNOWN && IsFolder(path));
        // Folders are queued at depths 0 to 3, which gives four levels of entries. The subtree of
        // the previous round is skipped, and so are folders where another file system is mounted.
        if (isDir && depth + 1 < kSearchDepth && path != done && Look(path).dev == dev)
          queue.emplace_back(path, depth + 1);
      }
      ::closedir(dir);
      if (budget.Exhausted()) return {};
    }
    if (root == "/" || root == mountPoint_) break;
    done = root;
  }
  return {};
}

bool AliasRecord::VolumeMounted() const {
  // A record without a mount point, such as one holding only a path, counts as mounted.
  if (mountPoint_.empty() || mountPoint_ == "/") return true;
  bool isUuid = !volumeId_.empty() && volumeId_.rfind("fsid:", 0) != 0;
  uint64_t uuidDevice = 0;
  if (isUuid) {
    struct stat st {};
    std::string link = "/dev/disk/by-uuid/" + volumeId_;
    // An identity containing a slash would lead to a path outside the by-uuid folder, so it is not
    // looked up.
    if (volumeId_.find('/') == std::string::npos && ::stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
      uuidDevice = st.st_rdev;
  }
  for (const Mount& m : ReadMounts()) {
    // A UUID match counts wherever the volume is mounted now; the check below needs the old mount
    // point.
    if (uuidDevice != 0 && m.dev == uuidDevice) return true;
    if (m.point == mountPoint_ && (volumeId_.empty() || VolumeIdOf(m.point, m.dev) == volumeId_)) return true;
  }
  return false;
}

// ---- Save-info strings --------------------------------------------------------------

std::string SaveInfoOf(const FolderItem& item, const FolderItem& relativeTo) {
  if (item.IsNil()) return {};
  return AliasRecord::Describe(item, relativeTo, false).Serialize();
}

FolderItem GetFolderItemFromSaveInfo(std::string_view saveInfo) {
  return GetFolderItemFromSaveInfo(saveInfo, std::chrono::steady_clock::time_point::max());
}

FolderItem GetFolderItemFromSaveInfo(std::string_view saveInfo, std::chrono::steady_clock::time_point deadline) {
  std::optional<AliasRecord> record = AliasRecord::TryParse(saveInfo);
  if (!record) return {};
  // No base is passed, so a relative path in the record goes unused here; GetRelative is the call
  // that applies it.
  FolderItem found = record->Resolve({}, deadline);
  return found.IsNil() ? FolderItem(record->Path()) : found;
}

bool SaveInfoVolumeAvailable(std::string_view saveInfo) {
  if (saveInfo.empty()) return false;
  std::optional<AliasRecord> record = AliasRecord::TryParse(saveInfo);
  return record && record->VolumeMounted();
}

std::string FolderItem::GetSaveInfo() const {
  Need();
  return SaveInfoOf(*this);
}

std::string FolderItem::GetSaveInfo(const FolderItem& relativeTo) const {
  Need();
  return SaveInfoOf(*this, relativeTo);
}

FolderItem FolderItem::GetRelative(const std::string& saveInfo) const {
  std::optional<AliasRecord> record = AliasRecord::TryParse(saveInfo);
  if (!record) return {};
  // This item serves as the base folder, so its relative match wins over the stored absolute path.
  FolderItem found = record->Resolve(*this);
  return found.IsNil() ? FolderItem(record->Path()) : found;
}

}  // namespace platform
