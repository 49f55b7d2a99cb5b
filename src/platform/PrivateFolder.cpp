#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool MakePrivateFolder(const FolderItem& folder) {
  if (folder.IsNil()) throw NilObjectException("nil folder");
  const std::string& path = folder.Path();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Checked on the opened folder itself, so that nothing can be swapped in between.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
  if (ok && (st.st_mode & 07777) != 0700) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return ok;
}

}  // namespace platform
