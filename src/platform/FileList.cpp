/*
 * Pulls a folder's raw records through one open descriptor with a cursor that Next advances, and
 * turns them into names or full entries. Read and ReadNames share that cursor, so mixed calls
 * carry on where the last one stopped, while LookAt, HasEntry and CountIn use the descriptor alone
 * and leave the cursor where it was. A failed open leaves the descriptor at -1 with the end
 * already reached, so later reads add nothing.
 */
#include "platform/FileList.h"

#include <QMimeDatabase>
#include <QString>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The layout getdents64 writes. Records vary in length, so d_reclen, not the size of this struct,
// leads to the next one, and d_name runs on past its declared single byte up to a NUL.
struct LinuxDirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

bool IsDotName(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// Type, mode and inode are asked for whatever `facts` holds, so kType needs no branch here;
// kTarget takes a second statx, made in Look.
unsigned StatxMask(unsigned facts) {
  unsigned mask = STATX_TYPE | STATX_MODE | STATX_INO;
  if (facts & FileList::kSize) mask |= STATX_SIZE;
  if (facts & FileList::kTime) mask |= STATX_MTIME;
  return mask;
}

int64_t CountFd(int fd) {
  alignas(8) char buf[32768];
  int64_t count = 0;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n < 0) return -1;
    if (n == 0) return count;
    for (long off = 0; off < n;) {
      auto* d = reinterpret_cast<LinuxDirent64*>(buf + off);
      if (!IsDotName(d->d_name)) ++count;
      off += d->d_reclen;
    }
  }
}

// Leaves `e` as it was when the first statx fails, so FactsOk stays false and the inode Read took
// from the listing survives. A link that leads nowhere has FactsOk true and TargetOk false,
// because only the second call follows it.
void Look(int fd, unsigned mask, unsigned facts, FileEntry& e) {
  struct statx sx {};
  if (::statx(fd, e.Name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &sx) != 0) return;
  e.FactsOk = true;
  e.Mode = sx.stx_mode;
  e.Inode = sx.stx_ino;
  e.Size = static_cast<int64_t>(sx.stx_size);
  e.MTime = sx.stx_mtime.tv_sec;
  if (S_ISLNK(e.Mode) && (facts & FileList::kTarget)) {
    struct statx tx {};
    if (::statx(fd, e.Name.c_str(), AT_NO_AUTOMOUNT, STATX_TYPE | STATX_MODE, &tx) == 0) {
      e.TargetOk = true;
      e.TargetMode = tx.stx_mode;
    }
  }
}

}  // namespace

struct FileList::Impl {
  int fd = -1;
  int error = 0;
  unsigned facts = 0;
  bool atEnd = false;
  // The kernel's buffer and how far it has been taken.
  std::vector<char> buf = std::vector<char>(65536);
  long filled = 0;
  long taken = 0;

  // The next record of the folder, refilling the buffer as needed; nullptr at the end
  // (or on an error, which is kept).
  LinuxDirent64* Next() {
    if (atEnd) return nullptr;
    if (taken >= filled) {
      const long n = ::syscall(SYS_getdents64, fd, buf.data(), buf.size());
      // An error ends the listing just as the last record does; Error() tells the two apart.
      if (n <= 0) {
        if (n < 0) error = errno;
        atEnd = true;
        return nullptr;
      }
      filled = n;
      taken = 0;
    }
    // Points into `buf`, so it holds only until a later call refills the buffer; callers copy the
    // name out first.
    auto* d = reinterpret_cast<LinuxDirent64*>(buf.data() + taken);
    taken += d->d_reclen;
    return d;
  }
};

FileList::FileList(const std::string& folderPath, unsigned facts) : d_(std::make_unique<Impl>()) {
  d_->facts = facts;
  d_->fd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d_->fd < 0) {
    d_->error = errno;
    d_->atEnd = true;
  }
}

FileList::~FileList() {
  if (d_->fd >= 0) ::close(d_->fd);
}

bool FileList::IsOpen() const { return d_->fd >= 0; }
int FileList::Error() const { return d_->error; }
bool FileList::AtEnd() const { return d_->atEnd; }

size_t FileList::Read(std::vector<FileEntry>& out, size_t max) {
  size_t added = 0;
  const unsigned mask = StatxMask(d_->facts);
  // Stopping at `max` does not look ahead: with 3 entries and `max` 3 this returns 3 with AtEnd
  // still false, and the next call returns 0 and sets it.
  while (added < max) {
    LinuxDirent64* d = d_->Next();
    if (!d) break;
    if (IsDotName(d->d_name)) continue;
    FileEntry e;
    e.Name = d->d_name;
    e.Inode = d->d_ino;
    Look(d_->fd, mask, d_->facts, e);
    out.push_back(std::move(e));
    ++added;
  }
  return added;
}

size_t FileList::ReadNames(std::vector<std::string>& out, size_t max) {
  size_t added = 0;
  while (added < max) {
    LinuxDirent64* d = d_->Next();
    if (!d) break;
    if (IsDotName(d->d_name)) continue;
    out.emplace_back(d->d_name);
    ++added;
  }
  return added;
}

FileEntry FileList::LookAt(const std::string& name) const {
  FileEntry e;
  e.Name = name;
  if (d_->fd >= 0) Look(d_->fd, StatxMask(d_->facts), d_->facts, e);
  return e;
}

bool FileList::HasEntry(const std::string& relativePath) const {
  return d_->fd >= 0 && ::faccessat(d_->fd, relativePath.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

int64_t FileList::CountIn(const std::string& name) const {
  if (d_->fd < 0) return -1;
  // Follows a link, so a link to a folder is counted by what that folder holds.
  const int fd = ::openat(d_->fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int64_t n = CountFd(fd);
  ::close(fd);
  return n;
}

int64_t FileList::CountEntries(const std::string& folderPath) {
  const int fd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int64_t n = CountFd(fd);
  ::close(fd);
  return n;
}

std::string FileList::MimeTypeByName(const std::string& name) {
  // QMimeDatabase may be used from any thread.
  static QMimeDatabase db;
  const QList<QMimeType> types = db.mimeTypesForFileName(QString::fromLocal8Bit(name.c_str()));
  // Several candidates (or none): only the content can decide.
  if (types.size() != 1) return {};
  return types.front().name().toStdString();
}

std::string FileList::MimeTypeOf(const std::string& path) {
  static QMimeDatabase db;
  return db.mimeTypeForFile(QString::fromLocal8Bit(path.c_str())).name().toStdString();
}

}  // namespace platform
