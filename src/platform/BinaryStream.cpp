/*
 * Moves bytes between memory and a regular file through one POSIX descriptor, and holds the
 * FolderItem factories for binary and text streams. The constructor opens the descriptor and
 * checks what it got. Reads, writes, seeks and length calls pass through NeedOpen first, so use
 * after Close raises EBADF instead of reaching the system with -1. Reading and writing share the
 * kernel's file position, and no copy of it is kept here.
 */
#include "platform/BinaryStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/TextInputStream.h"
#include "platform/TextOutputStream.h"
#include "platform/detail/Path.h"

namespace platform {
namespace {

// Append gives no read access, and O_APPEND makes the kernel move to the end before each write,
// whatever SetPosition did.
int OpenFlags(BinaryStream::Mode mode) {
  switch (mode) {
    case BinaryStream::Mode::Read: return O_RDONLY;
    case BinaryStream::Mode::ReadWrite: return O_RDWR;
    case BinaryStream::Mode::Create: return O_RDWR | O_CREAT | O_TRUNC;
    case BinaryStream::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

}  // namespace

BinaryStream::BinaryStream(const FolderItem& file, Mode mode) : file_(file) {
  // Non-blocking, so that a FIFO in the file's place neither waits for a writer nor, for
  // writing, for a reader; what was opened is then looked at before anything is read.
  fd_ = ::open(file_.Path().c_str(), OpenFlags(mode) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) Raise("cannot open", errno);
  struct stat st {};
  // A read-only open of a folder succeeds, so the type is checked here. The reason is saved before
  // the descriptor is closed, as close may change errno. Closing is done by hand because the
  // destructor does not run when a constructor throws.
  const int err = ::fstat(fd_, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    if (err != 0) Raise("cannot open", err);
    throw IOException("cannot open " + file_.DisplayPath() + ": not a regular file", EINVAL);
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

BinaryStream::~BinaryStream() {
  if (fd_ >= 0) ::close(fd_);
}

void BinaryStream::Raise(const char* action, int err) const {
  throw IOException(std::string(action) + " " + file_.DisplayPath() + ": " + std::strerror(err), err);
}

void BinaryStream::NeedOpen() const {
  if (fd_ < 0) throw IOException("the stream of " + file_.DisplayPath() + " is closed", EBADF);
}

std::string BinaryStream::Read(size_t count) {
  NeedOpen();
  std::string out;
  char buf[65536];
  while (out.size() < count) {
    // A count of 100000 asks for 65536 bytes, then 34464; a short read just goes round again.
    size_t want = std::min(sizeof buf, count - out.size());
    ssize_t n = ::read(fd_, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Raise("cannot read", errno);
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

std::string BinaryStream::ReadAll() {
  NeedOpen();
  // A position past the end gives a negative rest, read as 0. Files that report length 0 yet have
  // content, as in /proc, are picked up by the loop below.
  int64_t rest = Length() - Position();
  std::string out = Read(rest > 0 ? static_cast<size_t>(rest) : 0);
  // The file may have grown since the length was read.
  for (std::string more; !(more = Read(65536)).empty();) out += more;
  return out;
}

void BinaryStream::Write(std::string_view bytes) {
  NeedOpen();
  // write may take fewer bytes than offered, so the rest is offered again. When a later round
  // fails, the bytes already taken stay written.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Raise("cannot write", errno);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

int64_t BinaryStream::Position() const {
  NeedOpen();
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) Raise("cannot tell the position in", errno);
  return pos;
}

void BinaryStream::SetPosition(int64_t position) {
  NeedOpen();
  if (::lseek(fd_, position, SEEK_SET) < 0) Raise("cannot set the position in", errno);
}

int64_t BinaryStream::Length() const {
  NeedOpen();
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Raise("cannot read the length of", errno);
  return st.st_size;
}

void BinaryStream::SetLength(int64_t length) {
  NeedOpen();
  // The position stays where it was: cutting to 4 bytes at position 10 leaves EndOfFile true,
  // since 10 >= 4.
  if (::ftruncate(fd_, length) != 0) Raise("cannot set the length of", errno);
}

bool BinaryStream::EndOfFile() const { return Position() >= Length(); }

void BinaryStream::Sync() {
  NeedOpen();
  if (::fsync(fd_) != 0) Raise("cannot flush", errno);
}

void BinaryStream::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  // Cleared before close, so a Close that raises still leaves the stream closed and the destructor
  // cannot close a descriptor number that has been reused.
  fd_ = -1;
  // close reports delayed write errors (for example on network file systems).
  if (::close(fd) != 0 && errno != EINTR) Raise("cannot close", errno);
}

std::optional<std::string> ReadWholeFile(const FolderItem& file, size_t maxBytes) {
  if (file.IsNil()) return std::nullopt;
  return detail::ReadWholeFile(file.Path(), maxBytes);
}

Ref<BinaryStream> FolderItem::OpenAsBinaryFile(bool writable) const {
  return New<BinaryStream>(*this, writable ? BinaryStream::Mode::ReadWrite : BinaryStream::Mode::Read);
}

Ref<BinaryStream> FolderItem::CreateBinaryFile() const {
  return New<BinaryStream>(*this, BinaryStream::Mode::Create);
}

Ref<TextInputStream> FolderItem::OpenAsTextFile() const { return New<TextInputStream>(*this); }

Ref<TextOutputStream> FolderItem::CreateTextFile() const {
  return New<TextOutputStream>(*this, false);
}

Ref<TextOutputStream> FolderItem::AppendToTextFile() const {
  return New<TextOutputStream>(*this, true);
}

}  // namespace platform
