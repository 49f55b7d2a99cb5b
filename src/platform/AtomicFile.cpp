#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/Exceptions.h"

namespace platform {
namespace {

// The process's umask, read without changing it (umask(2) can only set it).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

// Removes the temporary file unless it was renamed into place.
class TempFile {
 public:
  explicit TempFile(std::string pattern) : path_(std::move(pattern)) {
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    created_ = fd_ >= 0;
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !kept_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool Opened() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  int Close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool kept_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

[[noreturn]] void Raise(const FolderItem& target, const char* step, int err) {
  throw IOException("cannot save " + target.DisplayPath() + " (" + step + "): " + std::strerror(err), err);
}

// Makes the rename itself durable; a folder that cannot be synced changes nothing.
void SyncFolder(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

FolderItem RealTarget(const FolderItem& target) {
  if (!target.Alias()) return target;
  FolderItem resolved = target.Resolved();
  return resolved.IsNil() ? target : resolved;
}

}  // namespace

void AtomicFile::Write(const FolderItem& target, std::string_view bytes) {
  FolderItem file = RealTarget(target);
  // A file the user made read-only stays as it is, although its folder would let the
  // rename through.
  if (file.Exists() && !file.Directory() && ::access(file.Path().c_str(), W_OK) != 0)
    Raise(target, "open", errno);
  FolderItem folder = file.Parent();
  if (folder.IsNil()) Raise(target, "no folder", EISDIR);
  // Keep the temporary name within NAME_MAX whatever the target is called.
  std::string stem = file.Name().substr(0, 200);
  TempFile temp((folder.Path() == "/" ? "/." : folder.Path() + "/.") + stem + ".XXXXXX");
  if (!temp.Opened()) Raise(target, "create temporary file", errno);

  struct stat old {};
  bool replacing = ::stat(file.Path().c_str(), &old) == 0;
  mode_t mode = replacing ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(temp.Fd(), mode) != 0) Raise(target, "set mode", errno);
  if (replacing) {
    // Keep the owner too; only root may give a file away, so a refusal changes nothing.
    [[maybe_unused]] int owned = ::fchown(temp.Fd(), old.st_uid, old.st_gid);
  }
  if (!WriteAll(temp.Fd(), bytes)) Raise(target, "write", errno);
  if (::fsync(temp.Fd()) != 0) Raise(target, "flush", errno);
  if (temp.Close() != 0) Raise(target, "close", errno);
  if (::rename(temp.Path().c_str(), file.Path().c_str()) != 0) Raise(target, "replace", errno);
  temp.Keep();
  SyncFolder(folder.Path());
}

}  // namespace platform
