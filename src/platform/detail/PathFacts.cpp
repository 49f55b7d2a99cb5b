/*
 * Reads one path's metadata with a single statx call, and renames in falling steps: the kernel's
 * no-replace flag, then link and unlink, then a check and plain rename.
 */
#include "platform/detail/PathFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::detail {

namespace {
// Nanoseconds count forward even before 1970: -1 s with 500000000 ns gives -500000000.
int64_t ToNs(const struct statx_timestamp& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

PathFacts Lstat(const std::string& path) {
  PathFacts info;
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME,
              &sx) != 0)
    return info;
  info.ok = true;
  info.mode = sx.stx_mode;
  info.size = sx.stx_size;
  info.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  info.ino = sx.stx_ino;
  info.mtimeNs = ToNs(sx.stx_mtime);
  if (sx.stx_mask & STATX_BTIME) info.btimeNs = ToNs(sx.stx_btime);
  // A clear attribute bit means "no" only if the mask reports it; otherwise mountRoot stays empty.
  if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
    info.mountRoot = (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return info;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return err;
  PathFacts src = Lstat(from);
  if (!src.ok) return errno;
  if (!S_ISDIR(src.mode)) {
    // link itself fails with EEXIST when the name is taken, so nothing is replaced.
    if (::link(from.c_str(), to.c_str()) == 0) {
      if (::unlink(from.c_str()) == 0) return 0;
      // Saved before the unlink that undoes the link can change errno.
      err = errno;
      ::unlink(to.c_str());
      return err;
    }
    if (errno == EEXIST) return EEXIST;
  }
  // Folders come here, and files whose link failed for another reason than EEXIST.
  if (Lstat(to).ok) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace platform::detail
