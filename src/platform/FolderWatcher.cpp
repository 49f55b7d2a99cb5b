#include "platform/FolderWatcher.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>

#include "platform/Dispatch.h"
#include "platform/FunctionThread.h"
#include "platform/Ref.h"

namespace platform {

namespace {

// The folder's own events, and those of its entries. To watch the entries' events the
// kernel marks every entry of the folder it holds in memory, some 20 ms for 100,000
// entries: that part of the watch is added on a worker.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kEntryEvents = IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t kEvents = kFolderEvents | kEntryEvents;
// Beyond this many names a look at the whole folder is the cheaper answer.
constexpr size_t kMaxNames = 4096;

}  // namespace

struct FolderWatcher::Impl {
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
};

FolderWatcher::FolderWatcher() : d_(std::make_unique<Impl>()) {}

void FolderWatcher::Open() {
  // An inotify instance of each watch, so that the worker that completes a watch never
  // touches the next one.
  d_->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (d_->fd < 0) return;
  d_->notifier = std::make_unique<QSocketNotifier>(d_->fd, QSocketNotifier::Read);
  QObject::connect(d_->notifier.get(), &QSocketNotifier::activated, [this] {
    // Take every event queued so far; they make one notice.
    alignas(inotify_event) char buf[16384];
    bool any = false;
    for (;;) {
      const ssize_t n = ::read(d_->fd, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t off = 0; off < n;) {
        auto* ev = reinterpret_cast<inotify_event*>(buf + off);
        if (ev->mask & IN_Q_OVERFLOW) {
          // The kernel's queue ran over: events of our folder may be among the lost.
          if (d_->wd >= 0) {
            d_->changes.whole = true;
            any = true;
          }
        } else if (ev->wd == d_->wd && (ev->mask & kEvents)) {
          d_->Note(*ev);
          any = true;
        }
        off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
    if (any && DirectoryChanged) Dispatch([this] { DirectoryChanged(); });
  });
}

void FolderWatcher::Close(bool now) {
  d_->notifier.reset();
  const int fd = d_->fd;
  d_->fd = -1;
  d_->wd = -1;
  if (fd < 0) return;
  // Closing an instance waits for the kernel to let go of its watch, at times 10 ms
  // and more: a worker does it, unless the watcher itself is going away.
  if (now) ::close(fd);
  else New<FunctionThread>([fd] { ::close(fd); })->Run();
}

FolderWatcher::~FolderWatcher() { Close(true); }

bool FolderWatcher::Subscribe(const std::string& path) {
  Unsubscribe();
  Open();
  if (d_->fd < 0) return false;
  d_->wd = ::inotify_add_watch(d_->fd, path.c_str(), kFolderEvents);
  if (d_->wd < 0) {
    Close(false);
    return false;
  }
  d_->path = path;
  // The entries' events join the same watch a moment later; the worker has a descriptor
  // of its own, so that the instance stays until it is done.
  const int fd = ::fcntl(d_->fd, F_DUPFD_CLOEXEC, 0);
  if (fd >= 0) {
    New<FunctionThread>([fd, path] {
      ::inotify_add_watch(fd, path.c_str(), kEntryEvents | IN_MASK_ADD | IN_ONLYDIR);
      ::close(fd);
    })->Run();
  }
  return true;
}

void FolderWatcher::Unsubscribe() {
  Close(false);
  d_->path.clear();
  d_->changes = {};
  d_->seen.clear();
}

FolderWatcher::Changes FolderWatcher::TakeChanges() {
  Changes c = std::move(d_->changes);
  d_->changes = {};
  d_->seen.clear();
  return c;
}

std::string FolderWatcher::Directory() const { return d_->path; }

}  // namespace platform
