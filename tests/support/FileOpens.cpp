/*
 * Watches folders through one inotify descriptor and, on request, drains its queue into a count
 * and a list of names.
 */
#include "support/FileOpens.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

FileOpens::FileOpens() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileOpens::~FileOpens() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileOpens::Watch(const std::string& folder) {
  return fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ONLYDIR) >= 0;
}

int FileOpens::Take(std::string* names) {
  int opens = 0;
  alignas(struct inotify_event) char buf[8192];
  for (;;) {
    // The descriptor is non-blocking, so an empty queue makes the read fail and ends the loop
    // instead of waiting.
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t off = 0; off < n;) {
      const auto* ev = reinterpret_cast<const struct inotify_event*>(buf + off);
      off += static_cast<ssize_t>(sizeof(struct inotify_event) + ev->len);
      // The kernel also queues events nobody asked for, such as IN_IGNORED when a watched folder
      // is removed.
      if (!(ev->mask & IN_OPEN)) continue;
      ++opens;
      if (names) *names += (ev->len ? std::string(ev->name) : std::string(".")) + "\n";
    }
  }
  return opens;
}

}  // namespace testsupport
