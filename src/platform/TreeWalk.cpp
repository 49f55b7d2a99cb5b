/*
 * Walks a folder tree depth first with an explicit stack and hands each entry to a visitor on the
 * calling thread. WalkTree opens the start folder, works out from the mount table which folders to
 * keep out of, and then loops over the top frame, pushing a new frame when the visitor enters a
 * folder. Listings are read through the shared Context, either by the walker or by helper threads
 * that run ahead of it. The Context is filled before the helpers start and is not changed
 * afterwards, so it needs no lock. What does change across threads is the helpers' queue and each
 * Task, both guarded by a mutex of their own.
 */
#include "platform/TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/MountTable.h"

namespace platform {

// Adds a slash when the folder path does not end in one: "/home" and "a" give "/home/a", while "/"
// and "etc" give "/etc" and not "//etc".
std::string WalkItem::FullPath() const {
  std::string p(FolderPath);
  if (p.empty() || p.back() != '/') p += '/';
  p.append(Name);
  return p;
}

namespace {

struct Entry {
  std::string name;
  WalkKind kind = WalkKind::Other;
  WalkFacts facts;
};

// One folder's entries, read at once.
struct Listing {
  std::string relative;  // below the start folder, "" for the start
  // Stays false when the folder could not be opened or a read failed part way; entries is empty
  // then.
  bool ok = false;
  bool package = false;  // an AppDir (the *.app test needs only the name)
  bool hiddenList = false;
  std::vector<Entry> entries;
};

// Folds ASCII capitals in s but not in tail, so tail must be given in lower case: "Tool.APP"
// matches ".app".
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != tail[i]) return false;
  }
  return true;
}

// Joins whole seconds and nanoseconds: 10 s and 500000000 ns give 10.5.
double Seconds(const struct statx_timestamp& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }

WalkKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return WalkKind::Folder;
  if (S_ISLNK(mode)) return WalkKind::Link;
  if (S_ISREG(mode)) return WalkKind::File;
  return WalkKind::Other;
}

// The walk's shared, read-only setup.
struct Context {
  const WalkOptions* options = nullptr;
  int startFd = -1;
  std::string startPath;
  bool haveOpenat2 = true;
  unsigned statxMask = 0;
  // Keys are paths as the walk itself builds them from the start path, since childAbsolute's
  // result is looked up here byte for byte.
  std::unordered_set<std::string> excluded;     // absolute folder paths not entered
  std::unordered_set<std::string> volumeRoots;  // mount points

  // Relaxed order is enough, because the flag carries no other data with it. Without a flag the
  // walk is not stopped from outside.
  bool Stopped() const { return options->Stop && options->Stop->load(std::memory_order_relaxed); }

  // Keeps a start of "/" from giving a double slash: "usr" becomes "/usr" there, and "/home/usr"
  // below "/home".
  std::string Absolute(const std::string& relative) const {
    if (relative.empty()) return startPath;
    return startPath == "/" ? "/" + relative : startPath + "/" + relative;
  }

  // Opens a folder below the start folder without following any symbolic link on the
  // way; the start folder itself is the open startFd. A relative path longer than the
  // system takes in one call is opened a stretch at a time, each from the folder before.
  int OpenFolder(const std::string& relative) const {
    // A duplicate, so that the caller can close what it gets while startFd stays open. The two
    // share one read position, so the start folder can be listed through it once, as WalkTree
    // does.
    if (relative.empty()) return ::fcntl(startFd, F_DUPFD_CLOEXEC, 0);
    if (relative.size() < kPathStretch) return OpenBelow(startFd, relative);
    int fd = -1;
    for (size_t from = 0; from < relative.size();) {
      size_t to = relative.size();
      if (to - from >= kPathStretch) {
        // Cuts at the last slash that leaves at most 3999 bytes. With slashes at 3990 and 4005 in
        // a path of 5000 bytes, the first stretch is bytes 0 to 3989 and the next begins at 3991.
        to = relative.rfind('/', from + kPathStretch - 1);
        if (to == std::string::npos || to <= from) {  // one name longer than any file system takes
          if (fd >= 0) ::close(fd);
          errno = ENAMETOOLONG;
          return -1;
        }
      }
      // The folder before is closed after this open, not sooner, because it is the base the next
      // stretch is resolved from.
      const int next = OpenBelow(fd < 0 ? startFd : fd, relative.substr(from, to - from));
      if (fd >= 0) ::close(fd);
      if (next < 0) return -1;
      fd = next;
      // Steps over the slash; after the last stretch this lies past the end and the loop finishes.
      from = to + 1;
    }
    return fd;
  }

  static constexpr size_t kPathStretch = 4000;  // below PATH_MAX with room to spare

  int OpenBelow(int base, const std::string& relative) const {
    if (haveOpenat2) {
      struct open_how how {};
      // O_NOFOLLOW covers the last name of the path; the resolve flags below refuse links at the
      // names before it too.
      how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
      how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
      long fd = ::syscall(SYS_openat2, base, relative.c_str(), &how, sizeof how);
      // Falls through just for a kernel without the call. Another error, such as a refused link,
      // is final and must not be tried again with the weaker openat below.
      if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    }
    // Kernels before 5.6: only the last step is guarded, which the walk's own order
    // (it never lists a link as a folder) makes do.
    return ::openat(base, relative.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }

  // Leaves the Has flags off when statx fails. A field also counts only if the returned mask has
  // its bit, because a file system may not keep it, as happens with birth times.
  void ReadFacts(int fd, Entry& e) const {
    struct statx sx {};
    if (::statx(fd, e.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, statxMask, &sx) != 0) return;
    if ((options->Facts & kWalkSize) && (sx.stx_mask & STATX_SIZE)) {
      e.facts.HasSize = true;
      e.facts.Size = static_cast<int64_t>(sx.stx_size);
    }
    if ((options->Facts & kWalkModTime) && (sx.stx_mask & STATX_MTIME)) {
      e.facts.HasModTime = true;
      e.facts.ModTime = Seconds(sx.stx_mtime);
    }
    if ((options->Facts & kWalkBirthTime) && (sx.stx_mask & STATX_BTIME)) {
      e.facts.HasBirthTime = true;
      e.facts.BirthTime = Seconds(sx.stx_btime);
    }
  }

  // Gives a listing in each case, with ok false on failure, so callers need not tell an open error
  // from a read error. Runs on helpers and on the walker at once; it changes nothing but its own
  // locals.
  std::unique_ptr<Listing> Read(const std::string& relative) const {
    auto listing = std::make_unique<Listing>();
    listing->relative = relative;
    int fd = OpenFolder(relative);
    if (fd < 0) return listing;
    alignas(8) char buf[64 * 1024];
    bool sawAppRun = false, sawDesktop = false, failed = false;
    for (;;) {
      long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failed = true;
        break;
      }
      if (n == 0) break;
      for (long off = 0; off < n;) {
        auto* d = reinterpret_cast<struct dirent64*>(buf + off);
        // Records differ in length, so the step uses the record's own size. It is taken before the
        // test for "." and "..", whose continue would otherwise loop on the same record.
        off += d->d_reclen;
        const char* nm = d->d_name;
        if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
        Entry e;
        e.name.assign(nm);
        switch (d->d_type) {
          case DT_DIR: e.kind = WalkKind::Folder; break;
          case DT_REG: e.kind = WalkKind::File; break;
          case DT_LNK: e.kind = WalkKind::Link; break;
          // Some file systems do not store the type in the directory, so the inode is asked,
          // without following a link.
          case DT_UNKNOWN: {
            struct stat st {};
            e.kind = ::fstatat(fd, nm, &st, AT_SYMLINK_NOFOLLOW) == 0 ? KindOfMode(st.st_mode) : WalkKind::Other;
            break;
          }
          default: e.kind = WalkKind::Other;
        }
        if (e.name == "AppRun") sawAppRun = true;
        if (e.name == ".hidden") listing->hiddenList = true;
        if (EndsWithNoCase(e.name, ".desktop")) sawDesktop = true;
        listing->entries.push_back(std::move(e));
      }
    }
    if (!failed) {
      if (options->Facts) {
        // Done while the folder is still open, because the names are looked up relative to its
        // descriptor. NeedsFacts therefore runs on whichever thread reads the folder.
        for (Entry& e : listing->entries)
          if (!options->NeedsFacts || options->NeedsFacts(e.name, e.kind)) ReadFacts(fd, e);
      }
      // The permission test costs a system call and is made only when both names were seen.
      listing->package = sawAppRun && sawDesktop && ::faccessat(fd, "AppRun", X_OK, 0) == 0;
      // Compares bytes, not letters of a locale, which makes the visiting order independent of the
      // order on disk: "B" comes before "a".
      std::sort(listing->entries.begin(), listing->entries.end(),
                [](const Entry& a, const Entry& b) { return a.name < b.name; });
      listing->ok = true;
    } else {
      // Half a listing is dropped, so that it cannot pass for the full contents of the folder.
      listing->entries.clear();
    }
    ::close(fd);
    return listing;
  }
};

// A folder to be read, by a helper or by the walker itself, whichever comes first.
struct Task {
  // Pending becomes Taken by whoever comes first. A helper goes on to Done and leaves its result
  // here; a task the walker took stays Taken, and its listing is returned directly.
  enum State { Pending, Taken, Done };
  std::mutex m;
  std::condition_variable done;
  State state = Pending;
  // Set before the task is queued and not changed after, so it is read without the lock.
  std::string relative;
  std::unique_ptr<Listing> result;
};

// A pool that reads queued folders in the order they were added. The queue's mutex and a task's
// mutex are never held together, so there is no lock order to keep.
class Helpers {
 public:
  Helpers(const Context& ctx, int count) : ctx_(ctx) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
  }
  // Drops what is still queued, but waits for folders being read at this moment. quit_ is set
  // under the lock so that a helper about to sleep cannot miss it.
  ~Helpers() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  bool Active() const { return !threads_.empty(); }
  void Add(const std::shared_ptr<Task>& task) {
    {
      std::lock_guard<std::mutex> lock(m_);
      queue_.push_back(task);
    }
    wake_.notify_one();
  }
  // The task's listing, read here when no helper has begun it.
  std::unique_ptr<Listing> Obtain(Task& task) {
    std::unique_lock<std::mutex> lock(task.m);
    if (task.state == Task::Pending) {
      task.state = Task::Taken;
      // The lock is let go before the disk is read: a helper that pops this task meanwhile sees
      // Taken and moves on at once.
      lock.unlock();
      return ctx_.Read(task.relative);
    }
    task.done.wait(lock, [&] { return task.state == Task::Done; });
    // Moves the listing out, so a task can be obtained once.
    return std::move(task.result);
  }

 private:
  void Work() {
    for (;;) {
      std::shared_ptr<Task> task;
      {
        std::unique_lock<std::mutex> lock(m_);
        wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
        if (quit_) return;
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      {
        std::lock_guard<std::mutex> lock(task->m);
        // The walker got to this folder first and reads it itself.
        if (task->state != Task::Pending) continue;
        task->state = Task::Taken;
      }
      // After a stop the task is still finished, with an unread listing, because the walker may be
      // waiting for Done in Obtain.
      std::unique_ptr<Listing> listing = ctx_.Stopped() ? std::make_unique<Listing>() : ctx_.Read(task->relative);
      {
        std::lock_guard<std::mutex> lock(task->m);
        task->result = std::move(listing);
        task->state = Task::Done;
      }
      task->done.notify_all();
    }
  }

  const Context& ctx_;
  std::mutex m_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Task>> queue_;
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

// One level of the walk: a listed folder and how far the visitor has come in it.
struct Frame {
  std::unique_ptr<Listing> listing;
  std::string absolute;
  bool volumeRoot = false;
  uint64_t serial = 0;
  size_t next = 0;      // the entry to visit next
  size_t planned = 0;   // entries up to here have been looked at for read-ahead
  // Indexes rise from front to back, so the front is the next queued folder the visitor will
  // reach.
  std::deque<std::pair<size_t, std::shared_ptr<Task>>> ahead;  // by entry index
};

bool IsKernelFs(const std::string& type) {
  static const std::unordered_set<std::string> kKernel = {
      "proc", "sysfs", "devtmpfs", "devpts", "debugfs", "tracefs", "securityfs", "cgroup", "cgroup2",
      "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs", "binfmt_misc", "autofs",
      "efivarfs", "selinuxfs", "rpc_pipefs", "nsfs"};
  return kKernel.count(type) > 0;
}

// Matches "fuse", "fuseblk" and subtypes such as "fuse.sshfs"; the dot keeps other names that
// merely begin with "fuse" out.
bool IsFuse(const std::string& type) { return type == "fuse" || type.rfind("fuse.", 0) == 0 || type == "fuseblk"; }

// Asks the kernel for the resolved path of the open folder. readlink does not end its text with a
// zero byte, so the length comes from its result; where /proc gives no answer the path is used as
// it was passed in.
std::string RealStart(const std::string& start, int fd) {
  char buf[4096];
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
  if (n > 0 && buf[0] == '/') return std::string(buf, static_cast<size_t>(n));
  return start;
}

// Needs startPath and startFd to be set, and must finish before any helper reads the sets.
void PlanMounts(Context& ctx) {
  const std::vector<MountEntry> table = ReadMountTable();
  // The mount that holds the start folder, found on its real path.
  const std::string real = RealStart(ctx.startPath, ctx.startFd);
  const MountEntry home = MountOf(real, table);
  // Mount points are named by their real paths; the walk names folders below the start
  // as given, so translate a mount point below the real start into the walk's own path.
  auto walkPath = [&](const std::string& mountPoint) -> std::string {
    if (real == ctx.startPath) return mountPoint;
    if (mountPoint == real) return ctx.startPath;
    // With the start "/s/link" really at "/data/x", the prefix is "/data/x/" and a mount at
    // "/data/x/m" becomes "/s/link/m". The closing slash keeps "/data/xy" from matching.
    const std::string prefix = real == "/" ? "/" : real + "/";
    if (mountPoint.rfind(prefix, 0) != 0) return mountPoint;
    return ctx.Absolute(mountPoint.substr(prefix.size()));
  };
  for (const MountEntry& m : table) {
    const std::string p = walkPath(m.MountPoint);
    ctx.volumeRoots.insert(p);
    // The mount that holds the start is a volume root too, but is not put to the test for
    // exclusion.
    if (m.MountPoint == home.MountPoint) continue;
    if (!WalkEntersMount(m, home)) ctx.excluded.insert(p);
  }
  ctx.volumeRoots.insert("/");
  // Added by name, so they are kept out even where the mount table does not list them.
  if (real == "/")
    for (const char* p : {"proc", "sys", "dev"}) ctx.excluded.insert(ctx.Absolute(p));
}

}  // namespace

// The kernel test comes first and so holds for a remote start too. A "fuse.sshfs" mount is refused
// from a local start and entered when home is itself of that type.
bool WalkEntersMount(const MountEntry& m, const MountEntry& home) {
  if (IsKernelFs(m.FsType)) return false;
  const bool remoteStart = home.IsNetwork() || IsFuse(home.FsType);
  return remoteStart || !(m.IsNetwork() || IsFuse(m.FsType));
}

WalkResult WalkTree(const std::string& start, const WalkOptions& options,
                    const std::function<WalkStep(const WalkItem&)>& visit) {
  Context ctx;
  ctx.options = &options;
  // Drops one trailing slash, so that "/data/" and "/data" build the same child paths; "/" alone
  // is kept.
  ctx.startPath = start.size() > 1 && start.back() == '/' ? start.substr(0, start.size() - 1) : start;
  ctx.startFd = ::open(ctx.startPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (ctx.startFd < 0) return WalkResult::StartUnreadable;
  // Declared before the helpers and so destroyed after them: on each way out the threads are
  // joined before the descriptor they open folders from is closed.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{ctx.startFd};
  if (options.Facts & kWalkSize) ctx.statxMask |= STATX_SIZE;
  if (options.Facts & kWalkModTime) ctx.statxMask |= STATX_MTIME;
  if (options.Facts & kWalkBirthTime) ctx.statxMask |= STATX_BTIME;
  PlanMounts(ctx);

  std::unique_ptr<Listing> root = ctx.Read("");
  if (!root->ok) return WalkResult::StartUnreadable;

  Helpers helpers(ctx, std::max(0, options.ReadAheadThreads));
  // At least 1, so that with helpers active the folder about to be visited has been queued.
  const size_t window = static_cast<size_t>(std::max(1, options.ReadAheadWindow));
  uint64_t serials = 0;
  std::vector<Frame> stack;
  auto push = [&](std::unique_ptr<Listing> listing, std::string absolute) {
    Frame f;
    // Looked up before absolute is moved into the frame.
    f.volumeRoot = ctx.volumeRoots.count(absolute) > 0;
    f.absolute = std::move(absolute);
    f.listing = std::move(listing);
    f.serial = ++serials;
    stack.push_back(std::move(f));
  };
  push(std::move(root), ctx.startPath);

  auto childRelative = [](const Frame& f, const Entry& e) {
    return f.listing->relative.empty() ? e.name : f.listing->relative + "/" + e.name;
  };
  auto childAbsolute = [](const Frame& f, const Entry& e) {
    return f.absolute == "/" ? "/" + e.name : f.absolute + "/" + e.name;
  };

  WalkItem item;
  while (!stack.empty()) {
    if (ctx.Stopped()) return WalkResult::Stopped;
    Frame& f = stack.back();
    std::vector<Entry>& entries = f.listing->entries;
    if (f.next >= entries.size()) {
      // Ends the life of f, so the loop starts over with the frame below.
      stack.pop_back();
      continue;
    }
    // Keep the next few folders of this level on their way.
    if (helpers.Active()) {
      // The window counts folders waiting, not entries. With a window of 2 and folder a, file b,
      // folders c and d, the first pass queues a and c; d follows once a has been used.
      while (f.planned < entries.size() && f.ahead.size() < window) {
        const Entry& e = entries[f.planned];
        if (e.kind == WalkKind::Folder && !ctx.excluded.count(childAbsolute(f, e))) {
          auto task = std::make_shared<Task>();
          task->relative = childRelative(f, e);
          f.ahead.emplace_back(f.planned, task);
          helpers.Add(task);
        }
        ++f.planned;
      }
    }
    const size_t index = f.next++;
    Entry& e = entries[index];
    item = WalkItem{};
    item.Name = e.name;
    item.FolderPath = f.absolute;
    item.RelativeFolder = f.listing->relative;
    item.Depth = static_cast<int32_t>(stack.size());
    item.Kind = e.kind;
    item.InVolumeRoot = f.volumeRoot;
    item.FolderHasHiddenList = f.listing->hiddenList;
    item.FolderSerial = f.serial;
    item.Facts = e.facts;
    std::unique_ptr<Listing> sub;
    std::string subAbsolute;
    if (e.kind == WalkKind::Folder) {
      subAbsolute = childAbsolute(f, e);
      item.Excluded = ctx.excluded.count(subAbsolute) > 0;
      if (!item.Excluded) {
        // Holds for each folder that is entered while helpers run, as the loop above has queued
        // it. Without helpers the folder is read here.
        if (!f.ahead.empty() && f.ahead.front().first == index) {
          std::shared_ptr<Task> task = std::move(f.ahead.front().second);
          f.ahead.pop_front();
          sub = helpers.Obtain(*task);
        } else {
          sub = ctx.Read(childRelative(f, e));
        }
        if (!sub) sub = std::make_unique<Listing>();
        item.Readable = sub->ok;
        item.EntryCount = sub->ok ? static_cast<int64_t>(sub->entries.size()) : -1;
        item.Package = sub->package || EndsWithNoCase(e.name, ".app");
      } else {
        // The folder is not opened, so its name is all there is to go by.
        item.Package = EndsWithNoCase(e.name, ".app");
      }
    }
    // The item's views point into the frame and its entries, which stay in place until the push
    // below.
    const WalkStep step = visit(item);
    if (step == WalkStep::Stop) return WalkResult::Stopped;
    // `f` and `e` may not be used after the push below.
    if (step == WalkStep::Enter && sub && sub->ok && !sub->entries.empty())
      push(std::move(sub), std::move(subAbsolute));
  }
  // A stop asked for during the last visit is still reported as such.
  return ctx.Stopped() ? WalkResult::Stopped : WalkResult::Completed;
}

}  // namespace platform
