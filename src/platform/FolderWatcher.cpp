#include "platform/FolderWatcher.h"

#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Dispatch.h"

namespace platform {

namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                             IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

struct FolderWatcher::Impl {
  int fd = -1;
  int wd = -1;
  std::string path;
  std::unique_ptr<QSocketNotifier> notifier;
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
        if (ev->wd == d_->wd && (ev->mask & kEvents)) any = true;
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
}

std::string FolderWatcher::Directory() const { return d_->path; }

}  // namespace platform
