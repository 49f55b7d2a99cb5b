#include "platform/FolderWatcher.h"

#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>

#include "platform/Dispatch.h"

namespace platform {

namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                             IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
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

FolderWatcher::FolderWatcher() : d_(std::make_unique<Impl>()) {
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

FolderWatcher::~FolderWatcher() {
  d_->notifier.reset();
  if (d_->fd >= 0) ::close(d_->fd);
}

bool FolderWatcher::Subscribe(const std::string& path) {
  Unsubscribe();
  if (d_->fd < 0) return false;
  d_->wd = ::inotify_add_watch(d_->fd, path.c_str(), kEvents);
  if (d_->wd < 0) return false;
  d_->path = path;
  return true;
}

void FolderWatcher::Unsubscribe() {
  if (d_->fd >= 0 && d_->wd >= 0) ::inotify_rm_watch(d_->fd, d_->wd);
  d_->wd = -1;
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
