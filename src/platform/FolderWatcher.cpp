#include "platform/FolderWatcher.h"

#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Dispatch.h"

namespace platform {

namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                             IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Beyond this many names a look at the whole folder is the cheaper answer.
constexpr size_t kMaxNames = 4096;

// Closing an inotify instance waits for the kernel's readers of watches to finish, up to
// several milliseconds on a busy machine, while removing its watch is quick. So a watch
// given up is removed at once and its instance closed later by CloseGivenUp, on a worker.
struct Retired {
  std::mutex mutex;
  std::vector<int> fds;  // instances without a watch, to be closed
};

// Never destroyed: a watcher may give up its watch while the program ends.
Retired& RetiredWatches() {
  static Retired* retired = new Retired;
  return *retired;
}

void Retire(int fd, int wd) {
  if (fd < 0) return;
  if (wd >= 0) ::inotify_rm_watch(fd, wd);
  Retired& r = RetiredWatches();
  std::lock_guard lock(r.mutex);
  r.fds.push_back(fd);
}

}  // namespace

void FolderWatcher::CloseGivenUp() {
  Retired& r = RetiredWatches();
  std::vector<int> fds;
  {
    std::lock_guard lock(r.mutex);
    fds.swap(r.fds);
  }
  for (int fd : fds) ::close(fd);
}

struct FolderWatcher::Impl {
  FolderWatcher* owner = nullptr;
  // One inotify instance for each folder watched, so that a watch made elsewhere is taken
  // over with the events already queued on it.
  int fd = -1;
  int wd = -1;
  std::string path;
  std::unique_ptr<QSocketNotifier> notifier;
  Changes changes;
  std::unordered_set<std::string> seen;

  void Note(const inotify_event& ev) {
    if (changes.whole) return;
    if ((ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) || ev.len == 0) {
      changes.whole = true;
    } else {
      std::string name(ev.name);  // the kernel pads the name with NULs
      if (seen.insert(name).second) changes.names.push_back(std::move(name));
      if (changes.names.size() > kMaxNames) changes.whole = true;
    }
    if (changes.whole) {
      changes.names.clear();
      seen.clear();
    }
  }

  // Takes every event queued so far; they make one notice.
  void ReadEvents() {
    alignas(inotify_event) char buf[16384];
    bool any = false;
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t off = 0; off < n;) {
        auto* ev = reinterpret_cast<inotify_event*>(buf + off);
        if (ev->mask & IN_Q_OVERFLOW) {
          // The kernel's queue ran over: events of our folder may be among the lost.
          changes.whole = true;
          any = true;
        } else if (ev->wd == wd && (ev->mask & kEvents)) {
          Note(*ev);
          any = true;
        }
        off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
    if (any && owner->DirectoryChanged) Dispatch([this] { owner->DirectoryChanged(); });
  }

  void Close() {
    notifier.reset();
    Retire(fd, wd);
    fd = -1;
    wd = -1;
    path.clear();
    changes = {};
    seen.clear();
  }
};

FolderWatcher::Pending::~Pending() { Retire(fd_, wd_); }

FolderWatcher::Pending::Pending(Pending&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), wd_(std::exchange(other.wd_, -1)), path_(std::move(other.path_)) {}

FolderWatcher::Pending& FolderWatcher::Pending::operator=(Pending&& other) noexcept {
  if (this != &other) {
    Retire(fd_, wd_);
    fd_ = std::exchange(other.fd_, -1);
    wd_ = std::exchange(other.wd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FolderWatcher::Pending FolderWatcher::Prepare(const std::string& path) {
  Pending p;
  p.fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (p.fd_ < 0) return p;
  p.wd_ = ::inotify_add_watch(p.fd_, path.c_str(), kEvents);
  if (p.wd_ < 0) {
    ::close(p.fd_);
    p.fd_ = -1;
    return p;
  }
  p.path_ = path;
  return p;
}

FolderWatcher::FolderWatcher() : d_(std::make_unique<Impl>()) { d_->owner = this; }

FolderWatcher::~FolderWatcher() { d_->Close(); }

bool FolderWatcher::Adopt(Pending pending) {
  d_->Close();
  if (!pending.Valid()) return false;
  d_->fd = std::exchange(pending.fd_, -1);
  d_->wd = pending.wd_;
  d_->path = std::move(pending.path_);
  d_->notifier = std::make_unique<QSocketNotifier>(d_->fd, QSocketNotifier::Read);
  QObject::connect(d_->notifier.get(), &QSocketNotifier::activated, [this] { d_->ReadEvents(); });
  return true;
}

bool FolderWatcher::Subscribe(const std::string& path) { return Adopt(Prepare(path)); }

void FolderWatcher::Unsubscribe() { d_->Close(); }

FolderWatcher::Changes FolderWatcher::TakeChanges() {
  Changes c = std::move(d_->changes);
  d_->changes = {};
  d_->seen.clear();
  return c;
}

std::string FolderWatcher::Directory() const { return d_->path; }

}  // namespace platform
