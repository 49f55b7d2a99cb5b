/*
 * Saves a file by filling a temporary one in the same folder and renaming it over the target. The
 * constructor picks the real destination, creates the temporary file and gives it its mode; Write
 * collects bytes in a buffer that Out empties to the descriptor; Commit flushes, closes and
 * renames. All of them share the descriptor and the temporary path, and each failure goes through
 * Drop and then Raise. After Commit, Discard or a failed write the writer is spent, and a further
 * Write or Commit raises EBADF.
 */
#include "platform/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include "platform/Exceptions.h"

namespace platform {
namespace {

// Reads the mask from /proc because umask() can only report it by setting a new one, which would
// briefly affect files made by other threads. A line "Umask: 0027" gives octal 027.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  // Without that line a new file gets 0666 & ~022 = 0644.
  return 022;
}

constexpr size_t kBufferSize = 256 * 1024;
// Keeps the temporary name short: a dot, 200 bytes, a dot and six characters make 208, under the
// 255 bytes Linux file systems usually allow.
constexpr size_t kNameKept = 200;

// When this process began, as near as its own code can tell.
const std::chrono::system_clock::time_point kProcessStart = std::chrono::system_clock::now();

// The file written in place of `target`: the one a link leads to.
FolderItem WrittenFile(const FolderItem& target) {
  if (target.Alias()) {
    FolderItem resolved = target.Resolved();
    if (!resolved.IsNil()) return resolved;
  }
  return target;
}

// The constructor and RemoveLeftovers both build names here, so leftovers are recognised only
// while the two agree. For "prefs" in /home/u the result is "/home/u/.prefs."; the root folder is
// a special case to avoid a double slash. Staying in the target's folder keeps the rename within
// one file system.
std::string TemporaryPrefix(const FolderItem& folder, const FolderItem& file) {
  return (folder.Path() == "/" ? "/." : folder.Path() + "/.") + file.Name().substr(0, kNameKept) + ".";
}

// Whether `name` is what mkostemp makes of `prefix` ("XXXXXX" replaced by letters and digits).
bool TemporaryName(std::string_view name, std::string_view prefix) {
  // With the prefix ".prefs." this accepts ".prefs.a1B2c3" and refuses ".prefs.old", which is too
  // short.
  if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
  for (char c : name.substr(prefix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

struct AtomicFileWriter::Impl {
  FolderItem target;
  std::string finalPath;
  // Not empty exactly while there is a temporary file that Drop has to remove.
  std::string tempPath;
  int fd = -1;
  std::string buffer;

  [[noreturn]] void Raise(const char* step, int err) {
    throw IOException("cannot save " + target.DisplayPath() + " (" + step + "): " + std::strerror(err), err);
  }
  // Can be called repeatedly: the descriptor and path are reset, so a second call closes and
  // removes nothing.
  void Drop() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
    buffer.clear();
  }
  // One write may take only part of the bytes, hence the loop. The view may point into `buffer`,
  // which Drop clears, so the bytes must not be read after Drop.
  void Out(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Saved first, since the close and unlink in Drop can change errno.
        int err = errno;
        Drop();
        Raise("write", err);
      }
      if (n == 0) {
        Drop();
        // A write of zero bytes sets no errno, so a full disk is reported instead.
        Raise("write", ENOSPC);
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
};

AtomicFileWriter::AtomicFileWriter(const FolderItem& target) : d_(std::make_unique<Impl>()) {
  d_->target = target;
  const FolderItem file = WrittenFile(target);
  // Renaming needs write permission on the folder only, so without this test a read-only file
  // would be replaced.
  if (file.Exists() && !file.Directory() && ::access(file.Path().c_str(), W_OK) != 0) d_->Raise("open", errno);
  if (file.Directory()) d_->Raise("open", EISDIR);
  FolderItem folder = file.Parent();
  if (folder.IsNil()) d_->Raise("no folder", EISDIR);
  d_->finalPath = file.Path();
  std::string pattern = TemporaryPrefix(folder, file) + "XXXXXX";
  d_->fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (d_->fd < 0) d_->Raise("create temporary file", errno);
  // mkostemp has put the chosen name into `pattern`. The path is stored only once the file exists,
  // so Drop cannot unlink a name that was never created.
  d_->tempPath = pattern;
  struct stat old {};
  const bool replacing = ::stat(file.Path().c_str(), &old) == 0;
  // fchmod ignores the umask, so it is applied by hand: 0666 with umask 027 gives 0640.
  const mode_t mode = replacing ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(d_->fd, mode) != 0) {
    int err = errno;
    // A constructor that throws does not get its destructor run, so the temporary file is dropped
    // here explicitly.
    d_->Drop();
    d_->Raise("set mode", err);
  }
  if (replacing) [[maybe_unused]] int owned = ::fchown(d_->fd, old.st_uid, old.st_gid);
  d_->buffer.reserve(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() { d_->Drop(); }

void AtomicFileWriter::Write(std::string_view bytes) {
  if (d_->fd < 0) d_->Raise("write", EBADF);
  // With 200 KiB waiting, a piece of 100 KiB first sends the 200 out and is then buffered itself.
  // A piece of 256 KiB or more goes straight out, after the waiting bytes, so the order holds.
  if (d_->buffer.size() + bytes.size() > kBufferSize) {
    d_->Out(d_->buffer);
    d_->buffer.clear();
    if (bytes.size() >= kBufferSize) {
      d_->Out(bytes);
      return;
    }
  }
  d_->buffer.append(bytes);
}

void AtomicFileWriter::Commit() {
  if (d_->fd < 0) d_->Raise("write", EBADF);
  d_->Out(d_->buffer);
  d_->buffer.clear();
  auto fail = [&](const char* step) {
    int err = errno;
    d_->Drop();
    d_->Raise(step, err);
  };
  // The flush must come before the rename; otherwise a crash could leave the target's name on a
  // file whose content never reached the disk.
  if (::fsync(d_->fd) != 0) fail("flush");
  int rc = ::close(d_->fd);
  // Cleared before the result is tested, so that Drop does not close the same number twice.
  d_->fd = -1;
  if (rc != 0) fail("close");
  if (::rename(d_->tempPath.c_str(), d_->finalPath.c_str()) != 0) fail("replace");
  d_->tempPath.clear();
  // Flushing the folder makes the rename itself last through a crash. Errors are ignored here
  // because the new file is already in place.
  const std::string folder = d_->finalPath.substr(0, d_->finalPath.rfind('/') + 1);
  int dfd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void AtomicFileWriter::Discard() { d_->Drop(); }

std::string AtomicFileWriter::TemporaryPath() const { return d_->tempPath; }

int AtomicFileWriter::RemoveLeftovers(const FolderItem& target) {
  const FolderItem file = WrittenFile(target);
  const FolderItem folder = file.Parent();
  if (file.IsNil() || folder.IsNil()) return 0;
  const std::string prefix = TemporaryPrefix(folder, file);
  const std::string namePrefix = prefix.substr(prefix.rfind('/') + 1);
  DIR* dir = ::opendir(folder.Path().c_str());
  if (!dir) return 0;
  // Both times are compared in nanoseconds since the epoch. A file modified at or after the start
  // is kept, as a writer of this process may still be using it.
  const auto start = std::chrono::duration_cast<std::chrono::nanoseconds>(kProcessStart.time_since_epoch()).count();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!TemporaryName(entry->d_name, namePrefix)) continue;
    struct stat st {};
    // Not following links means a symbolic link is judged as itself and then refused by the
    // regular file test.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const long long modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid() || modified >= start) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace platform
