// The running-programs watch beside 2,500 sleeping processes and a stream of `true`
// started as fast as each one ends: the CPU it takes per second of watching, as a share
// of one core, in the same run as
//   - the floor: a worker woken once a second to read /proc/loadavg, the thread hop and
//     the one read every look of the watch makes whatever it finds;
//   - a listing of /proc's process ids once a second (a bare getdents64, nothing read
//     inside), what the watch's looks once cost at the least;
//   - what a user would run instead, `pgrep` for one program once a second.
// "snapshot" is a whole snapshot of /proc every second, as the watch once did; "watcher"
// is platform::ProcessWatcher reading every new process, as it did before it was given a
// filter; "filtered" is the watcher as the launcher runs it, wanting one program, so that
// of the others only the exe link is read.
//   bench_ProcessWatch [processes] [seconds per variant] [churn: 1 or 0]
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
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

extern char** environ;

namespace {

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The CPU of the children that have ended and been waited for.
double ChildCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

// Runs `argv` and waits for it.
void RunAndWait(char** argv) {
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0) ::waitpid(pid, nullptr, 0);
}

// The ids of /proc, one getdents64 pass over a folder kept open.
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
  const int processes = argc > 1 ? std::atoi(argv[1]) : 2500;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  const bool churn = argc > 3 ? std::atoi(argv[3]) != 0 : true;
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
  // The stream of short processes, from a process of its own so that their CPU is not ours.
  pid_t churner = 0;
  if (churn && (churner = ::fork()) == 0) {
    char truePath[] = "/bin/true";
    char* trueArgv[] = {truePath, nullptr};
    for (;;) RunAndWait(trueArgv);
  }
  QCoreApplication app(argc, argv);
  std::printf("processes running: %zu (%zu sleepers of ours)\n", platform::ProcessList::Pids().size(), sleepers.size());

  const int loadFd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  QTimer wakeTimer;
  QFutureWatcher<ssize_t> woken;
  auto wake = [&] {
    if (!woken.isRunning())
      woken.setFuture(QtConcurrent::run([loadFd] {
        char buf[256];
        return ::pread(loadFd, buf, sizeof buf, 0);
      }));
  };
  QObject::connect(&wakeTimer, &QTimer::timeout, wake);
  const double floor = CoreShare(seconds, [&] { wakeTimer.start(1000); wake(); });
  wakeTimer.stop();
  woken.waitForFinished();

  const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  QTimer listTimer;
  QObject::connect(&listTimer, &QTimer::timeout, [procFd] { BareGetdents(procFd); });
  const double listing = CoreShare(seconds, [&] { listTimer.start(1000); BareGetdents(procFd); });
  listTimer.stop();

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

  // What a user would run: pgrep for one program, once a second; its CPU is its own.
  QTimer pgrepTimer;
  char pgrepPath[] = "/usr/bin/pgrep";
  char exact[] = "-x";
  char name[] = "tlf-bench-none";
  char* pgrepArgv[] = {pgrepPath, exact, name, nullptr};
  QObject::connect(&pgrepTimer, &QTimer::timeout, [&] { RunAndWait(pgrepArgv); });
  const double childrenBefore = ChildCpuSeconds();
  const double pgrepOwn = CoreShare(seconds, [&] { pgrepTimer.start(1000); RunAndWait(pgrepArgv); });
  pgrepTimer.stop();
  const double pgrep = pgrepOwn + (ChildCpuSeconds() - childrenBefore) / seconds;

  // The watch's own first look reads every process it wants once; each variant is measured
  // past it, for its steady cost.
  auto steady = [&](platform::ProcessWatcher& watch) {
    watch.Resume();
    QTimer::singleShot(1500, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    return CoreShare(seconds, [] {});
  };
  double watcher = 0, filtered = 0;
  size_t wantedSeen = 0;
  {
    platform::ProcessWatcher watch(1000, false);
    watcher = steady(watch);
  }
  {
    platform::ProcessWatcher watch(1000, false);
    const std::string wanted = "/opt/tallowfen-bench/none";
    watch.Want([wanted](int32_t, const std::string& exe) { return exe == wanted; });
    filtered = steady(watch);
    wantedSeen = watch.Processes().size();
  }

  auto pct = [](double share) { return share * 100.0; };
  std::printf("CPU per second of watching, %% of one core, over %.0f s each%s:\n", seconds,
              churn ? ", while `true` runs again and again" : "");
  std::printf("  floor    (a worker reads /proc/loadavg, 1/s)   %8.4f %%\n", pct(floor));
  std::printf("  listing  (getdents64 of /proc, 1/s)            %8.4f %%  (%.1fx floor)\n", pct(listing),
              listing / floor);
  std::printf("  pgrep    (pgrep -x for one program, 1/s)       %8.4f %%  (%.1fx floor)\n", pct(pgrep), pgrep / floor);
  std::printf("  snapshot (all of /proc read, 1/s)              %8.4f %%  (%.1fx floor, %.2fx pgrep)\n", pct(before),
              before / floor, before / pgrep);
  std::printf("  watcher  (every new process read)              %8.4f %%  (%.1fx floor, %.2fx listing, %.3fx pgrep)\n",
              pct(watcher), watcher / floor, watcher / listing, watcher / pgrep);
  std::printf("  filtered (exe link only, one program wanted)   %8.4f %%  (%.1fx floor, %.2fx listing, %.3fx pgrep; %zu kept)\n",
              pct(filtered), filtered / floor, filtered / listing, filtered / pgrep, wantedSeen);

  ::close(procFd);
  ::close(loadFd);
  if (churner > 0) sleepers.push_back(churner);
  for (pid_t pid : sleepers) ::kill(pid, SIGKILL);
  for (pid_t pid : sleepers) ::waitpid(pid, nullptr, 0);
  return 0;
}
