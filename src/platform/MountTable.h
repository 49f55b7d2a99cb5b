#pragma once
// The mounted file systems, from /proc/self/mountinfo, and a watch that reports mounts
// and unmounts as they happen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct MountEntry {
  std::string MountPoint;  // path bytes, escapes decoded
  std::string Root;        // the part of the source file system mounted here
  std::string Source;      // e.g. /dev/sda1, server:/export, tmpfs
  std::string FsType;      // e.g. ext4, nfs, tmpfs
  std::string Options;     // per-mount options, e.g. rw,relatime
  uint32_t Major = 0, Minor = 0;
  bool ReadOnly = false;

  // A file system of the kernel's own (proc, sysfs, cgroup, ...) or one the system
  // keeps for itself (/boot/efi, /run, snap squashfs), which a user never browses.
  bool IsSystem() const;
  // A network file system (nfs, cifs, smb3, sshfs, ...).
  bool IsNetwork() const;
  bool operator==(const MountEntry& o) const {
    return MountPoint == o.MountPoint && Source == o.Source && Major == o.Major && Minor == o.Minor;
  }
};

// Parses the text of a mountinfo file; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(const std::string& text);
// The mounts of this process's mount namespace, in mount order.
std::vector<MountEntry> ReadMountTable();
// The mount that holds `path` (the longest mount point that is a prefix of it).
MountEntry MountOf(const std::string& path, const std::vector<MountEntry>& table);
// As above, but of the mounts that hold `path`, the longest whose file system is
// `device` (a stat st_dev) wins: a file on a folder that something else has been
// mounted over, or reached through a bind mount, still names its own file system.
// Without such a mount, the longest of all.
MountEntry MountOf(const std::string& path, const std::vector<MountEntry>& table, uint64_t device);

// Reports changes of the mount table on the GUI thread. The kernel flags
// /proc/self/mountinfo with a priority event when it changes; the watch compares the
// table before and after to tell mounts from unmounts.
class MountWatcher {
 public:
  MountWatcher();
  ~MountWatcher();
  MountWatcher(const MountWatcher&) = delete;
  MountWatcher& operator=(const MountWatcher&) = delete;

  std::function<void(const MountEntry&)> Mounted;
  std::function<void(const MountEntry&)> Unmounted;

  // Compares the table now with the one seen last and reports the difference; the watch
  // calls it itself, tests may too.
  void Check();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
