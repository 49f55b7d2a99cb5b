#pragma once
// The volumes a user browses: the mounted file systems less the kernel's and the
// system's own, the startup volume "/" first. Sizes come from statvfs (call it off the
// GUI thread for network volumes); removable and ejectable media and unmounting go
// through UDisks2 on the system bus, with `umount` as the fallback where UDisks2 is
// absent.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/MountTable.h"

namespace platform {

struct Volume {
  std::string MountPoint;  // path bytes
  std::string Name;        // label, else the mount point's last name; "/" is "File System"
  std::string Device;      // e.g. /dev/sdb1
  std::string FsType;
  bool ReadOnly = false;
  bool Network = false;
};

class VolumeInfo {
 public:
  // The volumes now, "/" first, then in mount order.
  static std::vector<Volume> List();
  static std::vector<Volume> FromTable(const std::vector<MountEntry>& table);
  // The volume holding `path`.
  static Volume Of(const std::string& path);
  // Free and total bytes of the file system holding `path`; false when unknown.
  static bool Sizes(const std::string& path, int64_t& freeBytes, int64_t& totalBytes);
  // Whether two paths lie on one mounted file system.
  static bool SameVolume(const std::string& a, const std::string& b);
  // Whether the drive behind the volume mounted at `mountPoint` can be ejected or
  // removed, asked of UDisks2 by the device of that mount (never by name).
  static bool IsEjectable(const std::string& mountPoint);
  // Unmounts the volume mounted at `mountPoint` (and powers the drive off when
  // `eject` and it can be). False with `error` set when it stays mounted.
  static bool Unmount(const std::string& mountPoint, bool eject, std::string* error = nullptr);
  // The label of a block device from /dev/disk/by-label; empty when it has none.
  static std::string LabelOf(const std::string& device);
};

}  // namespace platform
