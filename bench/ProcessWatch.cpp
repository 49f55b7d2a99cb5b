// The running-programs watch with 1,000 sleeping processes: the CPU it takes per second of
// watching, as a share of one core, against the floor of listing /proc's process ids once a
// second (a bare getdents64, nothing read inside), in the same run. "before" is a whole
// snapshot of /proc every second, as the watch once did; "after" is platform::ProcessWatcher.
//   bench_ProcessWatch [processes] [seconds per variant]
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/ProcessList.h"

namespace {

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The floor: the ids of /proc, one getdents64 pass over a folder kept open.
size_t BareGetdents(int fd) {
  alignas(8) char buf[32768];
  size_t names = 0;
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n <= 0) break;
    for (long off = 0; off < n; off += reinterpret_cast<const struct dirent64*>(buf + off)->d_reclen) ++names;
  }
  return names;
}

// Runs the event loop for `seconds` with `start` called first; the share of a core used.
double CoreShare(double seconds, const std::function<void()>& start) {
  start();
  const double before = CpuSeconds();
  QTimer::singleShot(static_cast<int>(seconds * 1000), [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  return (CpuSeconds() - before) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int processes = argc > 1 ? std::atoi(argv[1]) : 1000;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  // The sleepers are made before Qt starts any thread: each only waits for its end.
  std::vector<pid_t> sleepers;
  for (int i = 0; i < processes; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::pause();
      ::_exit(0);
    }
    if (pid < 0) break;
    sleepers.push_back(pid);
  }
  QCoreApplication app(argc, argv);
  std::printf("processes running: %zu (%zu sleepers of ours)\n", platform::ProcessList::Pids().size(), sleepers.size());

  const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  QTimer floorTimer;
  QObject::connect(&floorTimer, &QTimer::timeout, [procFd] { BareGetdents(procFd); });
  const double floor = CoreShare(seconds, [&] { floorTimer.start(1000); BareGetdents(procFd); });
  floorTimer.stop();

  QTimer snapshotTimer;
  QFutureWatcher<size_t> pending;
  auto snapshot = [&] {
    if (!pending.isRunning())
      pending.setFuture(QtConcurrent::run([] { return platform::ProcessList::Snapshot().size(); }));
  };
  QObject::connect(&snapshotTimer, &QTimer::timeout, snapshot);
  const double before = CoreShare(seconds, [&] { snapshotTimer.start(1000); snapshot(); });
  snapshotTimer.stop();
  pending.waitForFinished();

  double after = 0;
  {
    platform::ProcessWatcher watch(1000, false);
    after = CoreShare(seconds, [&] { watch.Resume(); });
  }
  // The watch's own first look reads every process once; a second run shows the steady cost.
  double steady = 0;
  {
    platform::ProcessWatcher watch(1000, true);
    QTimer::singleShot(1500, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    steady = CoreShare(seconds, [] {});
  }

  auto pct = [](double share) { return share * 100.0; };
  std::printf("CPU per second of watching, %% of one core, over %.0f s each:\n", seconds);
  std::printf("  floor  (getdents64 of /proc, 1/s)          %8.4f %%\n", pct(floor));
  std::printf("  before (snapshot of all of /proc, 1/s)     %8.4f %%  (%.1fx floor)\n", pct(before), before / floor);
  std::printf("  after  (ProcessWatcher, first look incl.)  %8.4f %%  (%.1fx floor)\n", pct(after), after / floor);
  std::printf("  after  (ProcessWatcher, steady)            %8.4f %%  (%.1fx floor)\n", pct(steady), steady / floor);

  ::close(procFd);
  for (pid_t pid : sleepers) ::kill(pid, SIGKILL);
  for (pid_t pid : sleepers) ::waitpid(pid, nullptr, 0);
  return 0;
}
