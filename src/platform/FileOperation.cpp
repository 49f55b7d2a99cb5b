/*
 * Copies or moves one item into a folder on a worker thread and tells the GUI thread how it goes.
 * Start hands a Job to the worker through Shared, RunJob gives it to a Runner, and each status is
 * posted back until one with StageFinished arrives. A copy is built under a PartName in the
 * destination folder and renamed to its real name only when complete; a move within one file
 * system is a rename, and otherwise the source is removed last. Errors travel as errno values,
 * with 0 for success. The rest looks up accounts, reads small files and makes links.
 */
#include "platform/FileOperation.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Ref.h"
#include "platform/Thread.h"
#include "platform/Trash.h"
#include "platform/detail/GuiWait.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Renames that must not replace an entry, on file systems without renameat2's flags,
// are a check followed by a rename; this lock keeps our own workers from racing there.
std::mutex& FallbackRenameLock() {
  // One lock for the whole process, since separate operations and MakeSymbolicLink all come
  // through RenameNoReplace.
  static std::mutex m;
  return m;
}

// Owns a descriptor and closes it at the end of the scope; -1 means it holds none. A `return
// errno` copies the value before the destructor runs, so the close cannot change the error handed
// back.
struct Fd {
  int fd = -1;
  explicit Fd(int f = -1) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // The source is left at -1, or both objects would close the same descriptor.
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  operator int() const { return fd; }
};

// The root already ends in a slash: "/" and "a" give "/a", while "/home" and "a" give "/home/a".
std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}


// Uses lstat, so a link that leads nowhere still counts as taking the name. On false, errno says
// why, and RenameNoReplace reads it right after the call.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::atomic<bool> g_refuseRenameFlags{false};

// renameat2 with flags, or EINVAL as NFS, CIFS and exFAT answer (always, in tests that
// ask for it).
int RenameWithFlags(const std::string& from, const std::string& to, unsigned flags) {
  if (g_refuseRenameFlags.load(std::memory_order_relaxed)) {
    errno = EINVAL;
    return -1;
  }
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

// rename without replacing, with the fallbacks for file systems that refuse the flag.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (RenameWithFlags(from, to, RENAME_NOREPLACE) == 0) return 0;
  // These two say that the flag is not supported; anything else, EEXIST among them, is the real
  // answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return errno;
  // Folders cannot be hard-linked, so they go straight to the check and rename under the lock. So
  // does a file whose link() fails for a reason other than EEXIST, as on a file system without
  // hard links.
  if (!S_ISDIR(st.st_mode)) {
    // link() never replaces; the source name goes once the new one is in place.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return 0;
    }
    if (errno == EEXIST) return EEXIST;
  }
  std::lock_guard lock(FallbackRenameLock());
  if (Exists(to)) return EEXIST;
  // Still the errno of the lstat in Exists. Only ENOENT means the name is free; after EACCES, for
  // example, nobody knows whether something is there.
  if (errno != ENOENT) return errno;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Swaps two existing entries; where the flag is refused, the old entry is put aside
// first (under `aside`), then the new one renamed into place.
int Exchange(const std::string& fresh, const std::string& target, std::string& oldNowAt) {
  // After a real swap the old entry sits under the name `fresh`. Callers compare `oldNowAt` with
  // the name they passed in to learn which of the two ways was taken, and undo it the same way.
  if (RenameWithFlags(fresh, target, RENAME_EXCHANGE) == 0) {
    oldNowAt = fresh;
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // Placed in the target's own folder, so that putting the old entry aside stays a rename within
  // one file system.
  const std::string aside = Join(ParentOf(target), PartName());
  if (int err = RenameNoReplace(target, aside)) return err;
  if (int err = RenameNoReplace(fresh, target)) {
    RenameNoReplace(aside, target);
    return err;
  }
  oldNowAt = aside;
  return 0;
}

// Both are 0 in normal running. A chunk size other than 0 also turns reflinks off in CopyData,
// since a clone would finish a file in one step with nothing to pace.
std::atomic<size_t> g_paceChunk{0};
std::atomic<int32_t> g_pauseMs{0};

void Pace() {
  if (int32_t ms = g_pauseMs.load(std::memory_order_relaxed)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Counts {
  int64_t bytes = 0;
  int64_t objects = 0;
};

// Carries out one job on the calling thread. The job is copied, but the cancel flag and the
// progress function are held by reference and must outlive Run. `status_` is the running tally
// that CopyData and CopyItem add to and Report passes on.
class Runner {
 public:
  Runner(const FileOperation::Job& job, const std::atomic<bool>& cancel,
         const std::function<void(const FileOperation::Status&)>& progress, int32_t intervalMs)
      : job_(job), cancel_(cancel), progress_(progress), interval_(std::chrono::milliseconds(intervalMs)) {}

  FileOperation::Status Run();

 private:
  // Cancel, or the program quitting (which stops every worker thread).
  static bool paced_() { return g_paceChunk.load(std::memory_order_relaxed) != 0; }
  bool Cancelled() const {
    if (cancel_.load(std::memory_order_relaxed)) return true;
    // There may be no Thread object for the calling thread; then the flag alone decides.
    Thread* self = Thread::Current();
    return self && self->ShouldStop();
  }
  void Report(bool force);
  int Preflight(const std::string& path, Counts& counts);
  int InsideItself(const struct stat& source);
  int CopyItem(const std::string& from, const std::string& to);
  int CopyFile(const std::string& from, const std::string& to, const struct stat& st);
  int CopyData(int in, int out, int64_t size);
  int CopyFolder(const std::string& from, const std::string& to, const struct stat& st);
  void KeepAttributes(int fd, const std::string& path, const struct stat& st, bool link);
  void CopyXattrs(const std::string& from, const std::string& to, int inFd, int outFd, bool link);
  int Finish(const std::string& fresh, const std::string& target, bool& replaceFailed);
  static int RemoveTree(const std::string& path);

  FileOperation::Job job_;
  const std::atomic<bool>& cancel_;
  const std::function<void(const FileOperation::Status&)>& progress_;
  std::chrono::milliseconds interval_;
  FileOperation::Status status_;
  Clock::time_point lastReport_{};
  // Allocated by the first file that needs the read and write loop in CopyData, then kept for the
  // files after it.
  std::vector<char> buffer_;
  bool cloneWorks_ = true;
};

// Unforced calls are dropped until `interval_` has passed since the last report, so the copy loops
// may call this after every chunk. Forced calls mark a change of stage and restart the interval.
void Runner::Report(bool force) {
  const auto now = Clock::now();
  if (!force && now - lastReport_ < interval_) return;
  lastReport_ = now;
  status_.BytesRemaining = status_.TotalBytes - status_.BytesComplete;
  // A file that grows after sizing is copied to its new end: with 100 bytes counted and 120 copied
  // the difference would be -20, shown as 0.
  if (status_.BytesRemaining < 0) status_.BytesRemaining = 0;
  if (progress_) progress_(status_);
}

// Adds up what the copy will have to do, the item itself included: a folder with files of 10 and 5
// bytes gives 15 bytes and 3 objects. Only regular files add bytes, because only CopyData counts
// them off again.
int Runner::Preflight(const std::string& path, Counts& counts) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno;
  ++counts.objects;
  if (S_ISREG(st.st_mode)) counts.bytes += st.st_size;
  if (!S_ISDIR(st.st_mode)) return 0;
  DIR* dir = ::opendir(path.c_str());
  // An unreadable folder is found again, and reported, by the copy.
  if (!dir) return 0;
  int err = 0;
  while (dirent* e = ::readdir(dir)) {
    if (Cancelled()) {
      // Leaves the loop rather than returning, so that the folder is closed below.
      err = ECANCELED;
      break;
    }
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    if ((err = Preflight(Join(path, e->d_name), counts))) break;
  }
  ::closedir(dir);
  return err;
}

// EINVAL when the destination folder is the item or lies inside it, compared by device
// and inode along the destination's real ancestors.
int Runner::InsideItself(const struct stat& source) {
  // Only a folder can contain the destination. For source /a and destination /a/b/c the climb sees
  // c, b and then a, whose device and inode match, and answers EINVAL. Comparing identities rather
  // than path text also catches a destination reached through a link.
  if (!S_ISDIR(source.st_mode)) return 0;
  Fd fd(::open(job_.DestFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (fd < 0) return errno;
  for (int guard = 0; guard < 4096; ++guard) {
    struct stat here;
    if (::fstat(fd, &here) != 0) return errno;
    if (here.st_dev == source.st_dev && here.st_ino == source.st_ino) return EINVAL;
    Fd up(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (up < 0) return errno;
    struct stat parent;
    if (::fstat(up, &parent) != 0) return errno;
    if (parent.st_dev == here.st_dev && parent.st_ino == here.st_ino) return 0;  // the root
    // `up` now holds the lower folder's descriptor and closes it as this round ends, so the climb
    // keeps at most two open.
    std::swap(fd.fd, up.fd);
  }
  return ELOOP;
}

// Works on descriptors when they are given and otherwise on paths, without following a link. A
// failure here does not fail the copy: an attribute that cannot be read or set is passed over.
void Runner::CopyXattrs(const std::string& from, const std::string& to, int inFd, int outFd, bool link) {
  ssize_t len = inFd >= 0 ? ::flistxattr(inFd, nullptr, 0) : ::llistxattr(from.c_str(), nullptr, 0);
  if (len <= 0) return;
  std::vector<char> names(static_cast<size_t>(len));
  len = inFd >= 0 ? ::flistxattr(inFd, names.data(), names.size()) : ::llistxattr(from.c_str(), names.data(), names.size());
  if (len <= 0) return;
  std::vector<char> value;
  // The list is a run of names, each ended by a NUL. For "user.a" and "user.bc" `len` is 15, and
  // `i` goes 0, 7, 15.
  for (ssize_t i = 0; i < len; i += static_cast<ssize_t>(std::strlen(&names[i])) + 1) {
    const char* name = &names[i];
    ssize_t vlen = inFd >= 0 ? ::fgetxattr(inFd, name, nullptr, 0) : ::lgetxattr(from.c_str(), name, nullptr, 0);
    if (vlen < 0) continue;
    // The spare byte keeps the buffer from having size 0 for an empty value; getxattr takes size 0
    // as a request for the length alone.
    value.resize(static_cast<size_t>(vlen) + 1);
    vlen = inFd >= 0 ? ::fgetxattr(inFd, name, value.data(), value.size())
                     : ::lgetxattr(from.c_str(), name, value.data(), value.size());
    if (vlen < 0) continue;
    // What the destination cannot take (security.* without privilege, user.* on a link,
    // a file system without xattrs) is left behind, as cp -a does.
    if (outFd >= 0)
      ::fsetxattr(outFd, name, value.data(), static_cast<size_t>(vlen), 0);
    else if (!link || std::strncmp(name, "user.", 5) != 0)
      ::lsetxattr(to.c_str(), name, value.data(), static_cast<size_t>(vlen), 0);
  }
}

void Runner::KeepAttributes(int fd, const std::string& path, const struct stat& st, bool link) {
  // Owner first: a change of owner clears the set-user-ID bit that the mode then sets.
  if (fd >= 0) {
    // An ordinary user may not give a file away but may set a group they belong to, so a refused
    // change of both is tried again with the group alone; -1 leaves the owner as it is.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    ::fchmod(fd, st.st_mode & 07777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd, times);
  } else {
    if (::fchownat(AT_FDCWD, path.c_str(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW) != 0)
      (void)::fchownat(AT_FDCWD, path.c_str(), static_cast<uid_t>(-1), st.st_gid, AT_SYMLINK_NOFOLLOW);
    // A link is skipped because fchmodat without flags follows it and would change the mode of
    // what it points to.
    if (!link) ::fchmodat(AT_FDCWD, path.c_str(), st.st_mode & 07777, 0);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

// Tries a reflink, then copy_file_range, then plain reads and writes. Each way starts only if the
// one before it has copied nothing, so both file offsets are still at 0 and no byte is counted
// twice.
int Runner::CopyData(int in, int out, int64_t size) {
  // A reflink shares the blocks at once where the file system can.
  if (size > 0 && cloneWorks_ && !paced_()) {
    if (::ioctl(out, FICLONE, in) == 0) {
      status_.BytesComplete += size;
      Report(false);
      return 0;
    }
    // A file system without reflinks says so for every file: stop asking.
    if (errno == EOPNOTSUPP || errno == ENOTTY || errno == EINVAL || errno == EXDEV) cloneWorks_ = false;
  }
  bool kernelCopy = true;
  int64_t done = 0;
  const size_t paced = g_paceChunk.load(std::memory_order_relaxed);
  // Bounds how much one call copies before Cancel and progress get a turn: 64 MiB, so a file of 1
  // GiB takes at least 16 rounds.
  const size_t kChunk = paced ? paced : 64u << 20;
  while (kernelCopy) {
    if (Cancelled()) return ECANCELED;
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // These errors mean the kernel cannot copy between these two files, but only before the
      // first byte. Once `done` is above 0 the same code is a real failure and is returned.
      if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                        errno == EBADF || errno == EPERM)) {
        kernelCopy = false;
        break;
      }
      return errno;
    }
    if (n == 0) return 0;
    done += n;
    status_.BytesComplete += n;
    Report(false);
    Pace();
  }
  if (buffer_.empty()) buffer_.resize(paced ? paced : 1u << 20);
  for (;;) {
    if (Cancelled()) return ECANCELED;
    ssize_t n = ::read(in, buffer_.data(), buffer_.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    // write may take less than it was given: of 1000 bytes it may take 600, and the next round
    // offers the 400 from offset 600.
    for (ssize_t off = 0; off < n;) {
      ssize_t w = ::write(out, buffer_.data() + off, static_cast<size_t>(n - off));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      off += w;
    }
    status_.BytesComplete += n;
    Report(false);
    Pace();
  }
}

// Leaves a partial `to` behind on failure; Run removes the whole tree it belongs to.
int Runner::CopyFile(const std::string& from, const std::string& to, const struct stat& st) {
  Fd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (in < 0) return errno;
  // O_EXCL makes the open fail if the name is already taken. The file stays private to its owner
  // with 0600 until KeepAttributes gives it the source's mode.
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out < 0) return errno;
  if (int err = CopyData(in, out, st.st_size)) return err;
  CopyXattrs(from, to, in, out, false);
  KeepAttributes(out, to, st, false);
  // Closed by hand because some file systems, NFS among them, report a failed write only here.
  // Setting `out.fd` to -1 keeps the destructor from closing the number a second time.
  if (::close(out.fd) != 0) {
    out.fd = -1;
    return errno;
  }
  out.fd = -1;
  return 0;
}

int Runner::CopyFolder(const std::string& from, const std::string& to, const struct stat& st) {
  // Owner access is needed to fill the folder even when the source is read-only, say 0555; the
  // real mode follows once the entries are in.
  if (::mkdir(to.c_str(), 0700) != 0) return errno;
  DIR* dir = ::opendir(from.c_str());
  if (!dir) return errno;
  // The names are collected and the folder closed before descending, so nesting does not hold one
  // open descriptor per level.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  for (const auto& name : names) {
    if (Cancelled()) return ECANCELED;
    if (int err = CopyItem(Join(from, name), Join(to, name))) return err;
  }
  // The folder's own times last, so that making its entries does not change them.
  Fd fd(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Fd in(::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd >= 0) {
    CopyXattrs(from, to, in, fd, false);
    KeepAttributes(fd, to, st, false);
  }
  return 0;
}

// Copies one entry by its own type, without following a link. CopyFolder calls back into it for
// each child, so a folder is counted as complete after everything inside it.
int Runner::CopyItem(const std::string& from, const std::string& to) {
  if (Cancelled()) return ECANCELED;
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return errno;
  int err = 0;
  if (S_ISREG(st.st_mode)) {
    err = CopyFile(from, to, st);
  } else if (S_ISDIR(st.st_mode)) {
    err = CopyFolder(from, to, st);
  } else if (S_ISLNK(st.st_mode)) {
    // For a link st_size is the length of its text, though some file systems report 0, hence
    // PATH_MAX. The extra byte holds the NUL and shows a text that grew: for 10 bytes the buffer
    // is 11, and a readlink that fills all 11 is refused.
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= target.size()) return ENAMETOOLONG;
    target[static_cast<size_t>(n)] = 0;
    if (::symlink(target.data(), to.c_str()) != 0) return errno;
    CopyXattrs(from, to, -1, -1, true);
    KeepAttributes(-1, to, st, true);
  } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    // Created with owner access at most, then given its real mode below. Device nodes need
    // privilege, so an ordinary user gets EPERM here, while a FIFO works.
    if (::mknod(to.c_str(), st.st_mode & (S_IFMT | 0600), st.st_rdev) != 0) return errno;
    KeepAttributes(-1, to, st, false);
  } else {
    // A socket means something only to the program serving it.
    return EOPNOTSUPP;
  }
  if (!err) ++status_.ObjectsComplete;
  return err;
}

// A path that is already gone counts as removed, so Run may call this even when the copy failed
// before making anything. A link is removed itself, not what it points to.
int Runner::RemoveTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return errno;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.emplace_back(e->d_name);
    ::closedir(dir);
    int first = 0;
    // Carries on past a child that cannot be removed and returns the first error; the folder
    // itself is then left, since rmdir would fail on it anyway.
    for (const auto& n : names)
      if (int err = RemoveTree(Join(path, n)); err && !first) first = err;
    if (first) return first;
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
  }
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

// Puts the complete new entry `fresh` in place as `target`. Replacing swaps the two and
// sends the old entry to the Trash; when that fails, the swap is undone.
int Runner::Finish(const std::string& fresh, const std::string& target, bool& replaceFailed) {
  // With nothing to replace this is still a rename that refuses to overwrite, so an entry that
  // turned up in the meantime gives EEXIST.
  if (!job_.Replace || !Exists(target)) return RenameNoReplace(fresh, target);
  std::string oldAt;
  if (int err = Exchange(fresh, target, oldAt)) {
    replaceFailed = true;
    return err;
  }
  std::string why;
  if (Trash::MoveToTrashRecordedAs(oldAt, target, &why)) return 0;
  // Back as it was: the old entry at its name, the new one at `fresh` for the caller to
  // take back.
  std::string ignored;
  // Equal names mean Exchange made a true swap, which a second swap reverses. Otherwise the old
  // entry was put aside and two renames lead back, the new entry first to free the name.
  if (oldAt == fresh) {
    ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
  } else {
    RenameNoReplace(target, fresh);
    RenameNoReplace(oldAt, target);
  }
  replaceFailed = true;
  return EIO;
}

FileOperation::Status Runner::Run() {
  lastReport_ = Clock::now();
  const std::string target = Join(job_.DestFolder, job_.Name);
  // Run leaves only through here, so a forced StageFinished report is the last one of each job.
  // Start's posted handler relies on it to clear `running`.
  auto end = [&](int err, bool replaceFailed = false) {
    status_.Stage = FileOperationStatus::StageFinished;
    status_.Error = err;
    status_.ReplaceFailed = replaceFailed;
    Report(true);
    return status_;
  };
  if (job_.Name.empty() || job_.Name.find('/') != std::string::npos || job_.Name == "." || job_.Name == "..")
    return end(EINVAL);

  status_.Stage = FileOperationStatus::StageSizing;
  Report(true);
  struct stat source, dest;
  // The source is looked at as itself, so a link is copied or moved as a link; the destination is
  // followed, so a link to a folder will do.
  if (::lstat(job_.Source.c_str(), &source) != 0) return end(errno);
  if (::stat(job_.DestFolder.c_str(), &dest) != 0) return end(errno);
  if (!S_ISDIR(dest.st_mode)) return end(ENOTDIR);
  if (int err = InsideItself(source)) return end(err);
  // Spares the sizing and copying when the name is already taken. RenameNoReplace decides again at
  // the end.
  if (!job_.Replace && Exists(target)) return end(EEXIST);
  Counts counts;
  if (int err = Preflight(job_.Source, counts)) return end(err);
  status_.TotalBytes = counts.bytes;
  status_.TotalObjects = counts.objects;
  status_.Stage = FileOperationStatus::StageCopying;
  Report(true);

  const bool sameFs = source.st_dev == dest.st_dev;
  if (job_.Move && sameFs) {
    // One rename; replacing swaps the item with the old entry, which then sits at the
    // item's old place until it goes to the Trash.
    int err = 0;
    bool replaceFailed = false;
    if (job_.Replace && Exists(target)) {
      std::string oldAt;
      if ((err = Exchange(job_.Source, target, oldAt))) {
        replaceFailed = true;
      } else if (std::string why; !Trash::MoveToTrashRecordedAs(oldAt, target, &why)) {
        // The same undo as in Finish, with the item's old place in the part of `fresh`.
        if (oldAt == job_.Source) {
          ::renameat2(AT_FDCWD, job_.Source.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
        } else {
          RenameNoReplace(target, job_.Source);
          RenameNoReplace(oldAt, target);
        }
        err = EIO;
        replaceFailed = true;
      }
    } else {
      err = RenameNoReplace(job_.Source, target);
    }
    // Equal device numbers do not promise that a rename works: between two bind mounts of one file
    // system it still gives EXDEV, and the copy below takes over.
    if (err != EXDEV) {
      if (!err) {
        // A rename copies nothing, so the counters are set to the totals for the last report to
        // read as complete.
        status_.BytesComplete = status_.TotalBytes;
        status_.ObjectsComplete = status_.TotalObjects;
      }
      return end(err, replaceFailed);
    }
    // A mount point in between: copy after all.
  }

  const std::string fresh = Join(job_.DestFolder, PartName());
  int err = CopyItem(job_.Source, fresh);
  if (!err && job_.Move) {
    // The copy must be on the disk before the source may go.
    Fd d(::open(job_.DestFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // One syncfs covers every file of the copied tree, where fsync would need a call for each.
    if (d < 0 || ::syncfs(d) != 0) err = errno ? errno : EIO;
  }
  // The last look at Cancel: from here on the new entry is put in place and, for a move, the
  // source removed without asking again.
  if (!err && Cancelled()) err = ECANCELED;
  bool replaceFailed = false;
  if (!err) err = Finish(fresh, target, replaceFailed);
  if (err) {
    RemoveTree(fresh);
    return end(err, replaceFailed);
  }
  if (job_.Move) {
    // Everything is safe at the destination: only now does the source go.
    if (int rm = RemoveTree(job_.Source)) return end(rm);
  }
  return end(0);
}

}  // namespace

// The generator is shared by all threads and is not thread-safe itself, so the lock is held while
// a number is drawn. The 16 characters of the prefix, 16 hex digits and the NUL come to 33 of the
// 40 bytes.
std::string PartName() {
  static std::mutex m;
  static std::mt19937_64 rng{std::random_device{}()};
  std::lock_guard lock(m);
  char buf[40];
  std::snprintf(buf, sizeof buf, ".tallowfen-part-%016llx", static_cast<unsigned long long>(rng()));
  return buf;
}

void FileOperation::SetRenameFlagsRefusedForTesting(bool refused) { g_refuseRenameFlags = refused; }

void FileOperation::SetPacingForTesting(size_t chunkBytes, int32_t pauseMs) {
  g_paceChunk = chunkBytes;
  g_pauseMs = pauseMs;
}

// Blocks until the job is done. The Runner is a temporary of this call, so its references to
// `cancel` and `progress` stay valid.
FileOperation::Status FileOperation::RunJob(const Job& job, const std::atomic<bool>& cancel,
                                            const std::function<void(const Status&)>& progress, int32_t intervalMs) {
  return Runner(job, cancel, progress, intervalMs).Run();
}

// What the worker and the GUI side share. The GUI side owns `owner`; the worker only
// posts statuses, which the GUI thread hands on while the owner is still there.
struct FileOperation::Shared {
  // Guards `hasJob`, `quit` and `job`. `cancel` is atomic instead, because the copy loops read it
  // without the lock.
  std::mutex m;
  std::condition_variable cv;
  bool hasJob = false;
  bool quit = false;
  Job job;
  std::atomic<bool> cancel{false};
  int32_t interval = 1000;
  // GUI thread only.
  FileOperation* owner = nullptr;
  bool running = false;
  Status last;
  bool workerStarted = false;
};

namespace {

class FileOperationWorker : public Thread {
 public:
  std::function<void()> body;

 protected:
  void Event_Run() override { body(); }
};

}  // namespace

FileOperation::FileOperation() : s_(std::make_shared<Shared>()) { s_->owner = this; }

// Does not wait for the worker, which keeps Shared alive through its own pointer. Clearing `owner`
// makes statuses still on their way fall flat, so this has to run on the GUI thread, where they
// are handled.
FileOperation::~FileOperation() {
  s_->owner = nullptr;
  s_->cancel = true;
  std::lock_guard lock(s_->m);
  s_->quit = true;
  s_->cv.notify_all();
}

// Refuses while a job is running, which lasts until its StageFinished status has been handled on
// the GUI thread, not just until the worker is done. The first call makes the worker and later
// ones reuse it.
bool FileOperation::Start(const Job& job) {
  if (s_->running) return false;
  s_->interval = StatusInterval;
  if (!s_->workerStarted) {
    auto worker = New<FileOperationWorker>();
    std::shared_ptr<Shared> s = s_;
    FileOperationWorker* raw = worker.Get();
    // Captures Shared and not `this`, since the FileOperation may be destroyed while the worker is
    // busy.
    worker->body = [s, raw] {
      for (;;) {
        Job job;
        {
          std::unique_lock lock(s->m);
          // Nothing signals `cv` when the thread is told to stop, so the wait wakes every 200 ms
          // to ask.
          while (!s->hasJob && !s->quit && !raw->ShouldStop())
            s->cv.wait_for(lock, std::chrono::milliseconds(200));
          if (s->quit || raw->ShouldStop()) {
            if (!s->hasJob) return;
            s->cancel = true;
          }
          job = s->job;
          s->hasJob = false;
        }
        // The status is captured by value because the Runner goes on changing its own while the
        // post is waiting.
        auto post = [s](const Status& st) {
          detail::PostToGui([s, st] {
            Dispatch([&] {
              if (!s->owner) return;
              s->last = st;
              // Cleared before StatusChanged is called, so that its handler can already Start the
              // next job.
              if (st.Stage == FileOperationStatus::StageFinished) s->running = false;
              if (s->owner->StatusChanged) s->owner->StatusChanged(st);
            });
          });
        };
        if (raw->ShouldStop()) s->cancel = true;
        FileOperation::RunJob(job, s->cancel, post, s->interval);
        std::lock_guard lock(s->m);
        if (s->quit) return;
      }
    };
    worker->Run();
    s_->workerStarted = true;
  }
  {
    std::lock_guard lock(s_->m);
    s_->job = job;
    s_->hasJob = true;
    // Clears a Cancel left from an earlier job, under the lock and so before the worker can take
    // the new one.
    s_->cancel = false;
    s_->cv.notify_all();
  }
  s_->running = true;
  s_->last = Status();
  return true;
}

// Only raises the flag. Running stays true until the job notices and its last status arrives.
void FileOperation::Cancel() { s_->cancel = true; }

bool FileOperation::Running() const { return s_->running; }

FileOperation::Status FileOperation::LastStatus() const { return s_->last; }

// Describes a link itself, not its target. On failure only Error is set.
ItemFacts ItemFacts::Of(const std::string& path) {
  ItemFacts f;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    f.Error = errno;
    return f;
  }
  f.Mode = st.st_mode;
  f.Uid = st.st_uid;
  f.Gid = st.st_gid;
  return f;
}

std::string Accounts::UserName(uint32_t uid) {
  struct passwd pw, *found = nullptr;
  std::vector<char> buf(16384);
  // An unknown uid is not an error for getpwuid_r: it returns 0 and leaves `found` null, so both
  // are checked. The name lies in `buf` and is copied into the result before that goes.
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found) return {};
  return found->pw_name ? found->pw_name : "";
}

std::string Accounts::GroupName(uint32_t gid) {
  struct group gr, *found = nullptr;
  std::vector<char> buf(65536);
  if (::getgrgid_r(gid, &gr, buf.data(), buf.size(), &found) != 0 || !found) return {};
  return found->gr_name ? found->gr_name : "";
}

// The effective ids, which decide what the process may do, rather than the real ones.
uint32_t Accounts::CurrentUserID() { return ::geteuid(); }
uint32_t Accounts::CurrentGroupID() { return ::getegid(); }

std::vector<std::pair<uint32_t, std::string>> Accounts::Users() {
  static std::mutex m;  // the enumeration has one cursor per process
  std::lock_guard lock(m);
  std::vector<std::pair<uint32_t, std::string>> out;
  std::vector<char> buf(16384);
  ::setpwent();
  struct passwd pw, *found = nullptr;
  while (::getpwent_r(&pw, buf.data(), buf.size(), &found) == 0 && found)
    out.emplace_back(found->pw_uid, found->pw_name ? found->pw_name : "");
  ::endpwent();
  return out;
}

std::vector<std::string> Accounts::Groups() {
  // A lock apart from the one in Users, as the group enumeration has a cursor of its own.
  static std::mutex m;
  std::lock_guard lock(m);
  std::vector<std::string> out;
  std::vector<char> buf(65536);
  ::setgrent();
  struct group gr, *found = nullptr;
  while (::getgrent_r(&gr, buf.data(), buf.size(), &found) == 0 && found)
    out.emplace_back(found->gr_name ? found->gr_name : "");
  ::endgrent();
  return out;
}

std::vector<std::string> Accounts::GroupsOf(const std::string& user, uint32_t gid) {
  std::vector<std::string> out;
  int n = 64;
  std::vector<gid_t> ids(static_cast<size_t>(n));
  // Too few slots give a negative result and put the number needed in `n`: for 100 groups the
  // first call sets `n` to 100 and the second fits.
  if (::getgrouplist(user.c_str(), gid, ids.data(), &n) < 0) {
    ids.resize(static_cast<size_t>(n));
    if (::getgrouplist(user.c_str(), gid, ids.data(), &n) < 0) return out;
  }
  for (int i = 0; i < n; ++i) {
    std::string name = GroupName(ids[static_cast<size_t>(i)]);
    // A group without a name is listed by its number, such as "1234".
    out.push_back(name.empty() ? std::to_string(ids[static_cast<size_t>(i)]) : name);
  }
  return out;
}

// Returns false with `out` empty for anything but a regular file of at most `maxBytes`; a file of
// exactly that size is accepted.
bool ReadFileInFolder(const std::string& folder, const std::string& name, size_t maxBytes, std::string& out) {
  out.clear();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir < 0) return false;
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, which the S_ISREG
  // test then turns away. That test uses fstat, so it judges the very file that is read.
  Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) return false;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return true;
}

// Returns 0 or an errno value, EEXIST when the name is taken. `target` is stored as given, whether
// or not it leads anywhere.
int MakeSymbolicLink(const std::string& target, const std::string& folder, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return EINVAL;
  const std::string temp = Join(folder, PartName());
  if (::symlink(target.c_str(), temp.c_str()) != 0) return errno;
  if (int err = RenameNoReplace(temp, Join(folder, name))) {
    ::unlink(temp.c_str());
    return err;
  }
  return 0;
}

std::string FailureReason(int32_t code) {
  switch (code) {
    case 0: return "";
    case ENOSPC: return "There is no space left on the volume.";
    case EDQUOT: return "Your disk quota on the volume is used up.";
    case EACCES:
    case EPERM: return "You do not have the permission this needs.";
    case EROFS: return "The volume is read-only.";
    case EINVAL: return "The destination folder is the item itself or lies inside it.";
    case ENAMETOOLONG: return "A name or a path is longer than the system allows.";
    // Other codes take the system's own text with a full stop added: ENOENT gives "No such file or
    // directory."
    default: {
      std::string text = std::strerror(code);
      return text + ".";
    }
  }
}

}  // namespace platform
