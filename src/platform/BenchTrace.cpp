/*
 * Appends time-stamped lines to the file an environment variable names. TraceOn and Trace both
 * rely on TraceFile, which settles the answer once for the whole run.
 */
#include "platform/BenchTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {

namespace {
const char* TraceFile() {
  // The first call reads the variable and later changes to it have no effect. An empty value
  // counts as unset.
  static const char* file = [] {
    const char* f = std::getenv("TALLOWFEN_BENCH_TRACE");
    return f && *f ? f : nullptr;
  }();
  return file;
}
}  // namespace

bool TraceOn() { return TraceFile() != nullptr; }

void Trace(std::string_view what) {
  const char* file = TraceFile();
  if (!file) return;
  // The time is taken before the file is opened, so this line's own file work is not in its stamp.
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  std::string line(what);
  line += ' ' + std::to_string(static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec) + '\n';
  // Append mode and a single write for the whole line keep calls from overwriting one another's
  // lines.
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::write(fd, line.data(), line.size()) < 0) {
    // A trace that cannot be written is no trace; the program goes on.
  }
  ::close(fd);
}

}  // namespace platform
