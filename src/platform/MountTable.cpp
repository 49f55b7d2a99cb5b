/*
 * Turns the kernel's list of mounts into records, finds the mount a path lies on, and reports
 * mounts that come and go. Text from /proc/self/mountinfo is split and unescaped into entries; the
 * lookups work on a table the caller passes in and read no file themselves. The watcher keeps the
 * last table it saw, and each change event makes it read a new one, compare the two and call its
 * handlers for the differences.
 */
#include "platform/MountTable.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Dispatch.h"

namespace platform {

namespace {

// mountinfo writes space, tab, newline and backslash as octal escapes.
std::string Unescape(const std::string& s) {
  auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The last digit sits at i + 3, so an escape that ends the string still counts. A backslash
    // without three octal digits after it is copied as it stands.
    if (s[i] == '\\' && i + 3 < s.size() &&
        isOctal(s[i + 1]) && isOctal(s[i + 2]) && isOctal(s[i + 3])) {
      // For example "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Reads to the end of the stream instead of asking for a size, since files in /proc report a size
// of 0. A file that cannot be opened gives an empty string.
std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// compare() clips the range to the length of `s`, so a string shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool MountEntry::IsSystem() const {
  static const std::set<std::string> kPseudo = {
      "proc", "sysfs", "devtmpfs", "devpts", "securityfs", "cgroup", "cgroup2", "pstore",
      "bpf", "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs",
      "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "overlay", "squashfs", "ramfs",
      "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "devfs"};
  // The type decides before the place does: a squashfs below /run/media still counts as the
  // system's.
  if (kPseudo.count(FsType)) return true;
  for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib/docker"})
    if (MountPoint == prefix || StartsWith(MountPoint, std::string(prefix) + "/")) {
      // Removable media are mounted below /run/media; those are the user's.
      if (StartsWith(MountPoint, "/run/media/")) return false;
      return true;
    }
  return false;
}

bool MountEntry::IsNetwork() const {
  static const std::set<std::string> kNet = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs",
                                             "sshfs", "afs", "9p", "ncpfs", "davfs", "fuse.davfs2",
                                             "glusterfs", "ceph", "fuse.rclone"};
  return kNet.count(FsType) != 0;
}

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
  std::vector<MountEntry> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // id parent major:minor root mountpoint options [optional fields...] - fstype source superopts
    // Fields are split at blanks only: the kernel escapes blanks, tabs and line feeds in
    // names but no other white space, and a mount point may hold a \v or \r.
    std::vector<std::string> fields;
    // A run of blanks yields no empty field, because a field is stored only when it has at least
    // one character.
    for (size_t from = 0; from < line.size();) {
      size_t end = line.find(' ', from);
      if (end == std::string::npos) end = line.size();
      if (end > from) fields.push_back(line.substr(from, end - from));
      from = end + 1;
    }
    auto dash = std::find(fields.begin(), fields.end(), "-");
    // The number of optional fields varies, so the type and source are found from the dash. Six
    // fields must stand before it and three after, ten in all with the dash itself; the reads of
    // fields[0] to fields[5], dash + 1 and dash + 2 rely on this.
    if (fields.size() < 10 || dash == fields.end() || dash - fields.begin() < 6 ||
        fields.end() - dash < 3)
      continue;
    MountEntry e;
    auto colon = fields[2].find(':');
    if (colon == std::string::npos) continue;
    // stoul throws on text without a leading number and on one too large for its type; either way
    // only this line is dropped.
    try {
      e.Major = static_cast<uint32_t>(std::stoul(fields[2].substr(0, colon)));
      e.Minor = static_cast<uint32_t>(std::stoul(fields[2].substr(colon + 1)));
    } catch (...) {
      continue;
    }
    e.Root = Unescape(fields[3]);
    e.MountPoint = Unescape(fields[4]);
    e.Options = fields[5];
    e.FsType = *(dash + 1);
    e.Source = Unescape(*(dash + 2));
    // The kernel writes ro or rw first among the per-mount options. The comma keeps a longer word
    // that begins with "ro" from matching.
    e.ReadOnly = e.Options == "ro" || StartsWith(e.Options, "ro,");
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<MountEntry> ReadMountTable() { return ParseMountInfo(ReadAll("/proc/self/mountinfo")); }

namespace {

// The slash after the mount point must be there: /mnt/usb holds /mnt/usb/a but not /mnt/usb2. The
// root needs its own case, as the character after "/" in /home is no slash.
bool Holds(const MountEntry& m, const std::string& path) {
  const std::string& mp = m.MountPoint;
  return path == mp || mp == "/" || (StartsWith(path, mp) && path.size() > mp.size() && path[mp.size()] == '/');
}

// The longest mount point holding `path` among those `eligible` lets through; later
// mounts on the same point hide earlier ones, so ">=" keeps the last.
template <class Eligible>
const MountEntry* Longest(const std::string& path, const std::vector<MountEntry>& table, Eligible eligible) {
  const MountEntry* best = nullptr;
  for (const auto& m : table)
    if (Holds(m, path) && eligible(m) && (!best || m.MountPoint.size() >= best->MountPoint.size())) best = &m;
  return best;
}

}  // namespace

// When no mount holds the path, the result is a default entry with an empty MountPoint, so callers
// can test for that.
MountEntry MountOf(const std::string& path, const std::vector<MountEntry>& table) {
  const MountEntry* m = Longest(path, table, [](const MountEntry&) { return true; });
  return m ? *m : MountEntry{};
}

// With / on 8:1 and /mnt on 8:2, the path /mnt/f with device 8:1 gives /, although /mnt is longer.
MountEntry MountOf(const std::string& path, const std::vector<MountEntry>& table, uint64_t device) {
  if (const MountEntry* m = Longest(path, table, [&](const MountEntry& e) { return makedev(e.Major, e.Minor) == device; }))
    return *m;
  return MountOf(path, table);
}

struct MountWatcher::Impl {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::vector<MountEntry> last;
};

MountWatcher::MountWatcher() : d_(std::make_unique<Impl>()) {
  d_->last = ReadMountTable();
  // If the open fails there is no notifier and nothing is reported by itself, but Check() can
  // still be called.
  d_->fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (d_->fd >= 0) {
    // The kernel signals a change as an exceptional condition (POLLPRI) on the file.
    d_->notifier = std::make_unique<QSocketNotifier>(d_->fd, QSocketNotifier::Exception);
    QObject::connect(d_->notifier.get(), &QSocketNotifier::activated, [this] {
      // Reading the file again re-arms the notification.
      char buf[4096];
      ::lseek(d_->fd, 0, SEEK_SET);
      // The bytes are thrown away; Check() reads the table through a stream of its own.
      while (::read(d_->fd, buf, sizeof buf) > 0) {
      }
      Check();
    });
  }
}

MountWatcher::~MountWatcher() {
  // The notifier must go before the descriptor is closed, or it would still watch a number that
  // the system may hand out again.
  d_->notifier.reset();
  if (d_->fd >= 0) ::close(d_->fd);
}

void MountWatcher::Check() {
  std::vector<MountEntry> now = ReadMountTable();
  std::vector<MountEntry> before = std::move(d_->last);
  // Stored before any handler runs, so that a handler that calls Check() again compares with the
  // new table and does not report the same changes twice.
  d_->last = now;
  // Equality looks at mount point, source and device only, so a remount that just changes options,
  // such as rw to ro, is not reported.
  auto contains = [](const std::vector<MountEntry>& v, const MountEntry& e) {
    return std::find(v.begin(), v.end(), e) != v.end();
  };
  // Ends are reported before beginnings: when another device takes over a mount point between two
  // looks, the old entry is announced as gone first. A handler that is not set is skipped.
  for (const auto& e : before)
    if (!contains(now, e) && Unmounted) Dispatch([&] { Unmounted(e); });
  for (const auto& e : now)
    if (!contains(before, e) && Mounted) Dispatch([&] { Mounted(e); });
}

}  // namespace platform
