#include "platform/ProcessList.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
  p.Executable = exeLink;
  // A replaced or removed executable is shown as "path (deleted)".
  const std::string deleted = " (deleted)";
  if (p.Executable.size() > deleted.size() &&
      p.Executable.compare(p.Executable.size() - deleted.size(), deleted.size(), deleted) == 0)
    p.Executable.resize(p.Executable.size() - deleted.size());
  p.Name = comm;
  if (!p.Name.empty() && p.Name.back() == '\n') p.Name.pop_back();
  p.CommandLine = ArgumentsOf(cmdline);
  return p;
}

ProcessInfo ProcessList::Read(int32_t pid) {
  std::string base = "/proc/" + std::to_string(pid);
  std::string status = ReadFile(base + "/status");
  if (status.empty()) return {};
  std::string exe;
  char buf[PATH_MAX];
  ssize_t n = ::readlink((base + "/exe").c_str(), buf, sizeof buf - 1);
  if (n > 0) exe.assign(buf, static_cast<size_t>(n));
  return FromProcFiles(pid, status, exe, ReadFile(base + "/comm"), ReadFile(base + "/cmdline"));
}

std::vector<ProcessInfo> ProcessList::Snapshot() {
  std::vector<ProcessInfo> out;
  DIR* dir = ::opendir("/proc");
  if (!dir) return out;
  const uint32_t me = ::getuid();
  while (dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    if (!end || *end || pid <= 0) continue;
    ProcessInfo p = Read(static_cast<int32_t>(pid));
    if (p.Pid != 0 && p.Uid == me) out.push_back(std::move(p));
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end(), [](const ProcessInfo& a, const ProcessInfo& b) { return a.Pid < b.Pid; });
  return out;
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

std::vector<int32_t> ProcessList::Pids() {
  std::vector<int32_t> pids;
  const int fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return pids;
  ProcPids(fd, pids);
  ::close(fd);
  return pids;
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

// The state of a watch between looks, touched by one look at a time on a worker. Only
// processes that are new since the last look are read; the rest is a comparison of two
// sorted lists of numbers, so a look costs the same whether 100 or 10,000 processes run.
class ProcScan {
 public:
  explicit ProcScan(uint64_t generation) : generation_(generation), me_(::getuid()) {
    procFd_ = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~ProcScan() {
    if (procFd_ >= 0) ::close(procFd_);
  }
  ProcScan(const ProcScan&) = delete;
  ProcScan& operator=(const ProcScan&) = delete;

  Changes Look() {
    Changes c;
    c.Generation = generation_;
    c.Stock = !primed_;
    if (procFd_ < 0 || !ProcPids(procFd_, now_)) return c;
    // A process seen for the first time last look may have been between fork and exec
    // then (a program starting another one), or inside exec, its new program named but its
    // arguments not yet there: read once more, it tells what it became.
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
      if (again.Uid == me_) {
        if (primed_) c.Started.push_back(again);
        it->second = std::move(again);
      } else {
        own_.erase(it);
      }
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
        ProcessInfo p = ProcessList::Read(pid);
        if (p.Pid == 0 || p.Uid != me_) continue;
        if (primed_) {
          young_.push_back(pid);
          c.Started.push_back(p);
        }
        own_[pid] = std::move(p);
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
  uint64_t generation_;
  uint32_t me_;
  int procFd_ = -1;
  bool primed_ = false;
  std::vector<int32_t> before_, now_, young_;
  std::map<int32_t, ProcessInfo> own_;
};

}  // namespace

struct ProcessWatcher::Impl {
  QTimer timer;
  QFutureWatcher<Changes> pending;
  std::shared_ptr<ProcScan> scan;
  uint64_t generation = 0;
  std::map<int32_t, ProcessInfo> known;
  bool looked = false;
  bool running = false;
  int periodMs = 1000;

  void Look() {
    if (pending.isRunning() || !scan) return;
    std::shared_ptr<ProcScan> s = scan;
    pending.setFuture(QtConcurrent::run([s] { return s->Look(); }));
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
