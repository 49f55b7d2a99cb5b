#include "platform/ProcessList.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Dispatch.h"
#include "platform/detail/Path.h"

namespace platform {

namespace {

// A process's cmdline holds at most its arguments and environment: a few megabytes.
constexpr size_t kProcFileCap = 16u << 20;
std::string ReadFile(const std::string& path) { return detail::ReadWholeFile(path, kProcFileCap).value_or(""); }

const std::string kDeleted = " (deleted)";

// A replaced or removed executable is shown as "path (deleted)".
std::string WithoutDeleted(std::string exe) {
  if (exe.size() > kDeleted.size() && exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    exe.resize(exe.size() - kDeleted.size());
  return exe;
}

// The raw target of /proc/<pid>/exe; `procFd` is the open /proc folder, or AT_FDCWD.
std::string ExeLink(int procFd, int32_t pid) {
  char link[40];
  std::snprintf(link, sizeof link, procFd == AT_FDCWD ? "/proc/%d/exe" : "%d/exe", pid);
  char buf[PATH_MAX];
  const ssize_t n = ::readlinkat(procFd, link, buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The details of `pid` whose exe link was read as `exe` already.
ProcessInfo ReadWith(int32_t pid, const std::string& exe) {
  std::string base = "/proc/" + std::to_string(pid);
  std::string status = ReadFile(base + "/status");
  if (status.empty()) return {};
  return ProcessList::FromProcFiles(pid, status, exe, ReadFile(base + "/comm"), ReadFile(base + "/cmdline"));
}

}  // namespace

uint32_t ProcessList::RealUidOf(const std::string& status) {
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("Uid:", 0) == 0) {
      // strtoul would take "-1" or a number past 32 bits and wrap it round to some user.
      size_t at = line.find_first_not_of(" \t", 4);
      uint64_t value = 0;
      size_t digits = 0;
      for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at, ++digits) {
        value = value * 10 + static_cast<uint64_t>(line[at] - '0');
        if (value >= UINT32_MAX) return UINT32_MAX;
      }
      if (digits == 0 || (at < line.size() && line[at] != ' ' && line[at] != '\t')) return UINT32_MAX;
      return static_cast<uint32_t>(value);
    }
  return UINT32_MAX;
}

std::vector<std::string> ProcessList::ArgumentsOf(const std::string& cmd) {
  std::vector<std::string> args;
  for (size_t start = 0; start < cmd.size();) {
    size_t end = cmd.find('\0', start);
    if (end == std::string::npos) end = cmd.size();
    args.push_back(cmd.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

ProcessInfo ProcessList::FromProcFiles(int32_t pid, const std::string& status, const std::string& exeLink,
                                       const std::string& comm, const std::string& cmdline) {
  ProcessInfo p;
  if (status.empty()) return p;
  p.Pid = pid;
  p.Uid = RealUidOf(status);
  p.Executable = WithoutDeleted(exeLink);
  p.Name = comm;
  if (!p.Name.empty() && p.Name.back() == '\n') p.Name.pop_back();
  p.CommandLine = ArgumentsOf(cmdline);
  return p;
}

std::string ProcessList::ExecutableOf(int32_t pid) { return WithoutDeleted(ExeLink(AT_FDCWD, pid)); }

ProcessInfo ProcessList::Read(int32_t pid) { return ReadWith(pid, ExeLink(AT_FDCWD, pid)); }

bool ProcessList::IsScript(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  char head[2] = {0, 0};
  const bool script = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0 && ::pread(fd, head, 2, 0) == 2 &&
                      head[0] == '#' && head[1] == '!';
  ::close(fd);
  return script;
}

ProcessInfo ProcessList::Self() { return Read(static_cast<int32_t>(::getpid())); }

namespace {

// The numbers among the names of the open /proc folder, sorted, into `pids`: one
// getdents64 pass and no look inside; false when it cannot be read.
bool ProcPids(int procFd, std::vector<int32_t>& pids) {
  pids.clear();
  if (::lseek(procFd, 0, SEEK_SET) != 0) return false;
  alignas(8) char buf[32768];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, procFd, buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) break;
    for (long off = 0; off < n;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buf + off);
      off += e->d_reclen;
      const char* name = e->d_name;
      if (*name < '1' || *name > '9') continue;
      int32_t pid = 0;
      for (; *name >= '0' && *name <= '9'; ++name) pid = pid * 10 + (*name - '0');
      if (*name == '\0') pids.push_back(pid);
    }
  }
  // /proc lists in pid order already; sorting a sorted list costs one pass.
  if (!std::is_sorted(pids.begin(), pids.end())) std::sort(pids.begin(), pids.end());
  return true;
}

}  // namespace

std::string ProcessList::StartsAndEndsMark(const std::string& loadavg) {
  const size_t slash = loadavg.rfind('/');
  if (slash == std::string::npos || slash + 1 >= loadavg.size()) return {};
  return loadavg.substr(slash + 1);
}

std::vector<int32_t> ProcessList::Pids() {
  std::vector<int32_t> pids;
  const int fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return pids;
  ProcPids(fd, pids);
  ::close(fd);
  return pids;
}

std::vector<ProcessInfo> ProcessList::Snapshot(const ProcessFilter& wanted) {
  std::vector<ProcessInfo> out;
  const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (procFd < 0) return out;
  std::vector<int32_t> pids;
  ProcPids(procFd, pids);
  const uint32_t me = ::getuid();
  for (int32_t pid : pids) {
    const std::string exe = ExeLink(procFd, pid);
    if (wanted && !wanted(pid, WithoutDeleted(exe))) continue;
    ProcessInfo p = ReadWith(pid, exe);
    if (p.Pid != 0 && p.Uid == me) out.push_back(std::move(p));
  }
  ::close(procFd);
  return out;
}

namespace {

// What one look found: the processes of this user that started and ended since the
// previous look. The first look of a watch only takes stock.
struct Changes {
  uint64_t Generation = 0;
  bool Stock = false;
  std::vector<ProcessInfo> Started;
  std::vector<ProcessInfo> Ended;
};

// What a look is asked to read: the filter, and a number that changes with it.
struct Wish {
  std::shared_ptr<const ProcessFilter> Wanted;
  uint64_t Number = 0;
};

// The state of a watch between looks, touched by one look at a time on a worker. Only
// processes that are new since the last look are looked at; the rest is a comparison of
// two sorted lists of numbers, so a look costs the same whether 100 or 10,000 processes
// run. Of a new process the filter is shown its exe link alone; only one it wants is read.
class ProcScan {
 public:
  explicit ProcScan(uint64_t generation) : generation_(generation), me_(::getuid()) {
    procFd_ = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    loadFd_ = ::open("/proc/loadavg", O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (loadFd_ >= 0 && (::fstat(loadFd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(loadFd_);
      loadFd_ = -1;
    }
  }
  ~ProcScan() {
    if (procFd_ >= 0) ::close(procFd_);
    if (loadFd_ >= 0) ::close(loadFd_);
  }
  ProcScan(const ProcScan&) = delete;
  ProcScan& operator=(const ProcScan&) = delete;

  Changes Look(const Wish& wish) {
    Changes c;
    c.Generation = generation_;
    c.Stock = !primed_;
    if (procFd_ < 0) return c;
    const ProcessFilter* wanted = wish.Wanted && *wish.Wanted ? wish.Wanted.get() : nullptr;
    // Another filter: every process it has not read yet is new to it.
    const bool anew = wish.Number != wishNumber_;
    if (anew) {
      wishNumber_ = wish.Number;
      before_.clear();
      for (const auto& [pid, p] : own_) before_.push_back(pid);
      passed_.clear();
    }
    // Nothing started or ended since the last look: the list of ids is the one it had, and
    // /proc need not be listed. A process that is there may still have run another program.
    const std::string mark = Mark();
    const bool same = primed_ && !anew && !mark.empty() && mark == mark_;
    mark_ = mark;
    if (same) {
      now_ = before_;
    } else if (!ProcPids(procFd_, now_)) {
      mark_.clear();
      return c;
    }
    // A process seen for the first time last look may have been between fork and exec
    // then (a program starting another one), or inside exec, its new program named but its
    // arguments not yet there: looked at once more, it tells what it became.
    std::vector<int32_t> young;
    young.swap(young_);
    for (int32_t pid : young) {
      auto it = own_.find(pid);
      if (it == own_.end() || !std::binary_search(now_.begin(), now_.end(), pid)) continue;
      ProcessInfo again = ProcessList::Read(pid);
      if (again.Pid == 0) continue;
      if (again.CommandLine.empty() && !again.Executable.empty()) young_.push_back(pid);
      if (again == it->second && again.CommandLine == it->second.CommandLine) continue;
      if (primed_) c.Ended.push_back(it->second);
      if (again.Uid == me_ && (!wanted || (*wanted)(pid, again.Executable))) {
        if (primed_) c.Started.push_back(again);
        it->second = std::move(again);
      } else {
        own_.erase(it);
      }
    }
    // One the filter turned away may have gone on to run a program it wants.
    std::vector<std::pair<int32_t, std::string>> passed;
    passed.swap(passed_);
    for (auto& [pid, exe] : passed) {
      if (!std::binary_search(now_.begin(), now_.end(), pid)) continue;
      std::string exeNow = ExeLink(procFd_, pid);
      if (exeNow == exe) continue;
      if (wanted && !(*wanted)(pid, WithoutDeleted(exeNow))) continue;
      Take(pid, exeNow, c);
    }
    // Both lists are sorted: one walk finds what came and what went.
    size_t i = 0, j = 0;
    while (i < before_.size() || j < now_.size()) {
      if (j == now_.size() || (i < before_.size() && before_[i] < now_[j])) {
        auto it = own_.find(before_[i++]);
        if (it == own_.end()) continue;
        if (primed_) c.Ended.push_back(std::move(it->second));
        own_.erase(it);
      } else if (i == before_.size() || now_[j] < before_[i]) {
        const int32_t pid = now_[j++];
        std::string exe = ExeLink(procFd_, pid);
        if (wanted && !(*wanted)(pid, WithoutDeleted(exe))) {
          // Looked at once more next time, in case it was between fork and exec; one with
          // no exe link to read (a kernel thread, another user's process) never runs ours.
          if (primed_ && !anew && !exe.empty()) passed_.emplace_back(pid, std::move(exe));
          continue;
        }
        Take(pid, exe, c);
      } else {
        ++i;
        ++j;
      }
    }
    before_.swap(now_);
    if (!primed_) {
      primed_ = true;
      c.Started.reserve(own_.size());
      for (const auto& [pid, p] : own_) c.Started.push_back(p);
    }
    return c;
  }

 private:
  // Reads the new process `pid` and keeps it when it is this user's.
  void Take(int32_t pid, const std::string& exe, Changes& c) {
    ProcessInfo p = ReadWith(pid, exe);
    if (p.Pid == 0 || p.Uid != me_) return;
    if (primed_) {
      young_.push_back(pid);
      c.Started.push_back(p);
    }
    own_[pid] = std::move(p);
  }

  // The starts-and-ends mark of /proc/loadavg now; "" when it cannot be read.
  std::string Mark() const {
    if (loadFd_ < 0) return {};
    char buf[256];
    const ssize_t n = ::pread(loadFd_, buf, sizeof buf, 0);
    return n > 0 ? ProcessList::StartsAndEndsMark(std::string(buf, static_cast<size_t>(n))) : std::string();
  }

  uint64_t generation_;
  uint32_t me_;
  int procFd_ = -1;
  int loadFd_ = -1;
  std::string mark_;
  bool primed_ = false;
  uint64_t wishNumber_ = 0;
  std::vector<int32_t> before_, now_, young_;
  std::vector<std::pair<int32_t, std::string>> passed_;
  std::map<int32_t, ProcessInfo> own_;
};

}  // namespace

struct ProcessWatcher::Impl {
  QTimer timer;
  QFutureWatcher<Changes> pending;
  std::shared_ptr<ProcScan> scan;
  Wish wish;
  uint64_t generation = 0;
  std::map<int32_t, ProcessInfo> known;
  bool looked = false;
  bool running = false;
  int periodMs = 1000;

  void Look() {
    if (pending.isRunning() || !scan) return;
    std::shared_ptr<ProcScan> s = scan;
    pending.setFuture(QtConcurrent::run([s, w = wish] { return s->Look(w); }));
  }
};

ProcessWatcher::ProcessWatcher(int periodMs, bool running) : d_(std::make_unique<Impl>()) {
  d_->periodMs = periodMs;
  d_->timer.setTimerType(Qt::CoarseTimer);
  QObject::connect(&d_->pending, &QFutureWatcherBase::finished, [this] {
    Changes c = d_->pending.result();
    // A look that was under way when the watch paused, or of a watch since begun anew,
    // tells nobody anything.
    if (!d_->running || c.Generation != d_->generation) {
      if (d_->running) d_->Look();
      return;
    }
    d_->looked = true;
    if (c.Stock) {
      d_->known.clear();
      for (auto& p : c.Started) d_->known[p.Pid] = std::move(p);
      return;
    }
    for (const auto& p : c.Ended) d_->known.erase(p.Pid);
    for (const auto& p : c.Started) d_->known[p.Pid] = p;
    for (const auto& p : c.Ended)
      if (Terminated) Dispatch([&] { Terminated(p); });
    for (const auto& p : c.Started)
      if (Launched) Dispatch([&] { Launched(p); });
  });
  QObject::connect(&d_->timer, &QTimer::timeout, [this] { d_->Look(); });
  if (running) Resume();
}

void ProcessWatcher::Pause() {
  d_->running = false;
  d_->timer.stop();
  // The next watch takes stock afresh; what was known may be stale by then.
  d_->scan.reset();
  d_->known.clear();
  d_->looked = false;
}

void ProcessWatcher::Resume() {
  if (d_->running) return;
  d_->running = true;
  d_->scan = std::make_shared<ProcScan>(++d_->generation);
  d_->timer.start(d_->periodMs);
  d_->Look();
}

void ProcessWatcher::Want(ProcessFilter wanted) {
  d_->wish.Wanted = std::make_shared<const ProcessFilter>(std::move(wanted));
  ++d_->wish.Number;
}

bool ProcessWatcher::Running() const { return d_->running; }

std::vector<ProcessInfo> ProcessWatcher::Processes() const {
  std::vector<ProcessInfo> out;
  out.reserve(d_->known.size());
  for (const auto& [pid, p] : d_->known) out.push_back(p);
  return out;
}

bool ProcessWatcher::HasLooked() const { return d_->running && d_->looked; }

ProcessWatcher::~ProcessWatcher() {
  d_->timer.stop();
  d_->pending.waitForFinished();
}

}  // namespace platform
