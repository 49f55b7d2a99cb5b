#include "platform/ProcessList.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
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

// The process id a /proc entry's name is, or 0 for a name that is none.
int32_t PidOfName(const char* name) {
  if (*name < '1' || *name > '9') return 0;
  int64_t pid = 0;
  for (; *name >= '0' && *name <= '9'; ++name)
    if ((pid = pid * 10 + (*name - '0')) > INT32_MAX) return 0;
  return *name == '\0' ? static_cast<int32_t>(pid) : 0;
}

// A process's entry in /proc: its id, and the inode number of its folder, which is another
// one for another process of the same id.
struct ProcEntry {
  int32_t Pid = 0;
  uint64_t Ino = 0;
  bool operator<(const ProcEntry& o) const { return Pid < o.Pid; }
};

std::vector<int32_t> PidsOf(const std::vector<ProcEntry>& entries) {
  std::vector<int32_t> pids;
  pids.reserve(entries.size());
  for (const ProcEntry& e : entries) pids.push_back(e.Pid);
  return pids;
}

// The process entries of the open /proc folder, sorted, into `pids`: one getdents64 pass
// and no look inside; false when it cannot be read. With `seekBase`, also
// where the listing keeps its process entries: each one's directory offset is its id plus
// a base, which lets a listing start at any id (-1 when the offsets do not say so).
bool ProcPids(int procFd, std::vector<ProcEntry>& pids, int64_t* seekBase = nullptr) {
  pids.clear();
  if (::lseek(procFd, 0, SEEK_SET) != 0) return false;
  alignas(8) char buf[32768];
  // An entry's d_off is the offset of the entry after it.
  int64_t base = 0, nextOffset = -1;
  bool even = true;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, procFd, buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) break;
    for (long off = 0; off < n;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buf + off);
      off += e->d_reclen;
      const int32_t pid = PidOfName(e->d_name);
      if (pid == 0) {
        nextOffset = -1;
        continue;
      }
      if (nextOffset >= 0) {
        if (pids.size() == 1) base = nextOffset - pid;
        even = even && nextOffset - pid == base;
      }
      nextOffset = static_cast<int64_t>(e->d_off);
      pids.push_back({pid, e->d_ino});
    }
  }
  // /proc lists in pid order already; sorting a sorted list costs one pass.
  const bool sorted = std::is_sorted(pids.begin(), pids.end());
  if (!sorted) std::sort(pids.begin(), pids.end());
  if (seekBase) *seekBase = sorted && even && pids.size() >= 2 && base > 0 ? base : -1;
  return true;
}

// Appends to `pids` the entries from `first` up to `last` of the open /proc folder whose
// process entries sit at their id plus `seekBase`: the listing starts at `first` and
// reads past `last` no more than a small buffer's worth. False when it cannot be read or
// does not list in order from where it was put.
bool ProcPidsFrom(int procFd, int64_t seekBase, int32_t first, int32_t last, std::vector<ProcEntry>& pids) {
  const off_t at = static_cast<off_t>(seekBase + first);
  if (::lseek(procFd, at, SEEK_SET) != at) return false;
  alignas(8) char buf[32768];
  // Every entry costs the kernel a lookup: a range of a few ids reads a few entries.
  size_t size = 512;
  for (int32_t previous = first - 1;;) {
    const long n = ::syscall(SYS_getdents64, procFd, buf, size);
    if (n < 0) return false;
    if (n == 0) return true;
    for (long off = 0; off < n;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buf + off);
      off += e->d_reclen;
      const int32_t pid = PidOfName(e->d_name);
      if (pid <= previous) return false;
      if (pid > last) return true;
      pids.push_back({previous = pid, e->d_ino});
    }
    size = std::min(size * 2, sizeof buf);
  }
}

// Whether `pid` was handed out after `after` up to `upTo`, counting round past the highest
// id to the lowest.
bool Within(int32_t after, int32_t upTo, int32_t pid) {
  return after <= upTo ? after < pid && pid <= upTo : pid > after || pid <= upTo;
}

// The entries of the open /proc folder whose ids Within(after, upTo) takes, sorted, into
// `pids`, listed from `after` on.
bool ListRange(int procFd, int64_t seekBase, int32_t after, int32_t upTo, std::vector<ProcEntry>& pids) {
  pids.clear();
  if (after == upTo) return true;
  if (after < upTo) return ProcPidsFrom(procFd, seekBase, after + 1, upTo, pids);
  return ProcPidsFrom(procFd, seekBase, 1, upTo, pids) && ProcPidsFrom(procFd, seekBase, after + 1, INT32_MAX, pids);
}

// The start of the text of a small file of /proc, from a descriptor kept open.
std::string ProcText(int fd) {
  char buf[256];
  const ssize_t n = fd >= 0 ? ::pread(fd, buf, sizeof buf, 0) : -1;
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

int32_t ProcessList::LastNumberOf(const std::string& text) {
  size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') --end;
  size_t start = end;
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  if (start == end || (start > 0 && text[start - 1] != ' ' && text[start - 1] != '\t' && text[start - 1] != '\n'))
    return -1;
  int64_t value = 0;
  for (size_t i = start; i < end; ++i)
    if ((value = value * 10 + (text[i] - '0')) > INT32_MAX) return -1;
  return static_cast<int32_t>(value);
}

std::vector<int32_t> ProcessList::Pids() {
  std::vector<ProcEntry> entries;
  const int fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  ProcPids(fd, entries);
  ::close(fd);
  return PidsOf(entries);
}

std::vector<int32_t> ProcessList::PidsAfter(int32_t after, int32_t upTo) {
  std::vector<ProcEntry> entries;
  const int fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  int64_t seekBase = -1;
  if (!ProcPids(fd, entries, &seekBase))
    entries.clear();
  else if (seekBase <= 0)
    std::erase_if(entries, [&](const ProcEntry& e) { return !Within(after, upTo, e.Pid); });
  else if (!ListRange(fd, seekBase, after, upTo, entries))
    entries.clear();
  ::close(fd);
  return PidsOf(entries);
}

std::vector<ProcessInfo> ProcessList::Snapshot(const ProcessFilter& wanted) {
  std::vector<ProcessInfo> out;
  const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (procFd < 0) return out;
  std::vector<ProcEntry> entries;
  ProcPids(procFd, entries);
  const uint32_t me = ::getuid();
  for (int32_t pid : PidsOf(entries)) {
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
// processes that are new since the last look are looked at, and /proc is not listed in
// whole to find them: ids are handed out in turn, and /proc/loadavg names the last one,
// so a look lists only the ids handed out since the look before the last (a process
// whose id was handed out just before the last look may not have been listed by then).
// Among them, one listed before with the same inode number is the process it was. The
// ends of the processes the watch keeps come from a descriptor of each that becomes
// readable when it ends. A look thus costs what comes and goes, not what runs. Of a new
// process the filter is shown its exe link alone; only one it wants is read.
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
    const int32_t most = ProcessList::LastNumberOf(detail::ReadWholeFile("/proc/sys/kernel/pid_max", 64).value_or(""));
    pidMax_ = most > 0 ? most : kPidLimit;
    // /proc/loadavg counts the ids of this process's own namespace; a /proc of another one
    // names this process by another id, and its ranges would be of other ids.
    char self[16];
    const ssize_t n = procFd_ >= 0 ? ::readlinkat(procFd_, "self", self, sizeof self - 1) : -1;
    sameIds_ = n > 0 && std::string(self, static_cast<size_t>(n)) == std::to_string(::getpid());
  }
  ~ProcScan() {
    if (procFd_ >= 0) ::close(procFd_);
    if (loadFd_ >= 0) ::close(loadFd_);
    for (auto& [pid, w] : own_)
      if (w.Handle >= 0) ::close(w.Handle);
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
    bool blind = wish.Number != wishNumber_;
    if (blind) {
      wishNumber_ = wish.Number;
      passed_.clear();
    }
    const int32_t last = ProcessList::LastNumberOf(ProcText(loadFd_));
    const int32_t since = marks_[0];
    bool ranged = !blind && sameIds_ && seekBase_ > 0 && last >= 0 && since >= 0;
    // So many ids handed out that the count may have come round past where it stood: the
    // whole list is looked at.
    if (ranged && Distance(since, last) > pidMax_ / 2) ranged = false;
    Reap(c);
    // The ends of processes kept without a descriptor are seen by their absence.
    const bool whole = !ranged || unhandled_ > 0;
    std::vector<ProcEntry> now;
    bool listed = whole ? ProcPids(procFd_, now, primed_ ? nullptr : &seekBase_)
                        : ListRange(procFd_, seekBase_, since, last, now);
    if (!listed && !whole) {
      // Not where the first listing said: never again.
      seekBase_ = -1;
      listed = ProcPids(procFd_, now);
    }
    if (!listed) {
      marks_[0] = marks_[1] = -1;
      return c;
    }
    if (whole) {
      for (auto it = own_.begin(); it != own_.end();) {
        if (it->second.Handle >= 0 || std::binary_search(now.begin(), now.end(), ProcEntry{it->first})) {
          ++it;
          continue;
        }
        if (primed_) c.Ended.push_back(std::move(it->second.Info));
        it = Drop(it);
      }
    }
    // A process seen for the first time last look may have been between fork and exec
    // then (a program starting another one), or inside exec, its new program named but its
    // arguments not yet there: looked at once more, it tells what it became.
    std::vector<int32_t> young;
    young.swap(young_);
    for (int32_t pid : young) {
      auto it = own_.find(pid);
      if (it == own_.end()) continue;
      ProcessInfo again = ProcessList::Read(pid);
      if (again.Pid == 0) continue;
      ProcessInfo& before = it->second.Info;
      if (again.CommandLine.empty() && !again.Executable.empty()) young_.push_back(pid);
      if (again == before && again.CommandLine == before.CommandLine) continue;
      if (primed_) c.Ended.push_back(before);
      if (again.Uid == me_ && (!wanted || (*wanted)(pid, again.Executable))) {
        if (primed_) c.Started.push_back(again);
        before = std::move(again);
      } else {
        Drop(it);
      }
    }
    // One the filter turned away may have gone on to run a program it wants. It is looked
    // at again for a few looks after it began or last ran another program: on a loaded
    // machine a child can take seconds from fork to exec, and one may run a shell first
    // that then runs the program.
    std::vector<Passed> passed;
    passed.swap(passed_);
    for (Passed& p : passed) {
      if (own_.count(p.Pid)) continue;
      std::string exeNow = ExeLink(procFd_, p.Pid);
      if (exeNow.empty()) continue;  // ended
      if (exeNow == p.Exe) {
        if (--p.LooksLeft > 0) passed_.push_back(std::move(p));
      } else if (wanted && !(*wanted)(p.Pid, WithoutDeleted(exeNow))) {
        passed_.push_back({p.Pid, std::move(exeNow), kLooksBeforeExec});
      } else {
        Take(p.Pid, exeNow, c);
      }
    }
    // New: a process of this look's range that was not there before, told apart from one
    // that was by its folder's inode number (an old process may hold any id the count
    // comes round to; an id may be another process's by then).
    const auto fresh = [&](int32_t pid) { return !ranged || Within(since, last, pid); };
    for (const ProcEntry& e : now) {
      if (!fresh(e.Pid)) continue;
      const bool same = e.Ino > 1 && KnownAs(e.Pid) == e.Ino;
      if (auto kept = own_.find(e.Pid); kept != own_.end()) {
        if (same) continue;
        // Its id is another process's now.
        if (primed_) c.Ended.push_back(std::move(kept->second.Info));
        Drop(kept);
      } else if (same && !blind) {
        continue;
      }
      std::string exe = ExeLink(procFd_, e.Pid);
      if (wanted && !(*wanted)(e.Pid, WithoutDeleted(exe))) {
        // Looked at once more next time, in case it was between fork and exec; one with
        // no exe link to read (a kernel thread, another user's process) never runs ours.
        if (primed_ && !blind && !exe.empty()) passed_.push_back({e.Pid, std::move(exe), kLooksBeforeExec});
        continue;
      }
      Take(e.Pid, exe, c);
    }
    // What is known from now on: the range as listed, and as before outside it.
    std::vector<ProcEntry> known;
    known.reserve(known_.size() + now.size());
    if (ranged)
      std::copy_if(known_.begin(), known_.end(), std::back_inserter(known),
                   [&](const ProcEntry& e) { return !fresh(e.Pid); });
    const size_t outside = known.size();
    known.insert(known.end(), now.begin(), now.end());
    std::inplace_merge(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(outside), known.end());
    known_.swap(known);
    marks_[0] = marks_[1];
    marks_[1] = last;
    if (!primed_) {
      primed_ = true;
      c.Started.reserve(own_.size());
      for (const auto& [pid, w] : own_) c.Started.push_back(w.Info);
    }
    return c;
  }

 private:
  // A process the watch keeps, with a descriptor that becomes readable when it has ended
  // (-1 past the number of them a watch holds).
  struct Watched {
    ProcessInfo Info;
    int Handle = -1;
  };
  using Kept = std::map<int32_t, Watched>;

  // The highest id the system hands out when /proc does not tell.
  static constexpr int32_t kPidLimit = 1 << 22;
  // The most descriptors of processes a watch holds; the ends of the rest are found by
  // listing /proc.
  static constexpr size_t kHandleCap = 256;

  // The inode number of the folder of `pid` as last listed; 0 when none was.
  uint64_t KnownAs(int32_t pid) const {
    auto it = std::lower_bound(known_.begin(), known_.end(), ProcEntry{pid});
    return it != known_.end() && it->Pid == pid ? it->Ino : 0;
  }

  // How many ids were handed out after `from` up to `to`, counting round past the highest.
  int64_t Distance(int32_t from, int32_t to) const {
    return to >= from ? int64_t{to} - from : int64_t{pidMax_} - from + to;
  }

  // Reads the new process `pid` and keeps it when it is this user's. The descriptor is
  // taken before the read, so that what is read is of the process it watches.
  void Take(int32_t pid, const std::string& exe, Changes& c) {
    int handle = -1;
#ifdef SYS_pidfd_open
    if (own_.size() - unhandled_ < kHandleCap) handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
    ProcessInfo p = ReadWith(pid, exe);
    if (p.Pid == 0 || p.Uid != me_) {
      if (handle >= 0) ::close(handle);
      return;
    }
    if (primed_) {
      young_.push_back(pid);
      c.Started.push_back(p);
    }
    if (auto it = own_.find(pid); it != own_.end()) Drop(it);
    own_.emplace(pid, Watched{std::move(p), handle});
    if (handle < 0) ++unhandled_;
  }

  Kept::iterator Drop(Kept::iterator it) {
    if (it->second.Handle >= 0)
      ::close(it->second.Handle);
    else
      --unhandled_;
    return own_.erase(it);
  }

  // The kept processes whose descriptors say they have ended.
  void Reap(Changes& c) {
    if (own_.size() == unhandled_) return;
    std::vector<pollfd> handles;
    std::vector<int32_t> pids;
    for (const auto& [pid, w] : own_)
      if (w.Handle >= 0) {
        handles.push_back({w.Handle, POLLIN, 0});
        pids.push_back(pid);
      }
    if (::poll(handles.data(), handles.size(), 0) <= 0) return;
    for (size_t i = 0; i < handles.size(); ++i) {
      if (handles[i].revents == 0) continue;
      auto it = own_.find(pids[i]);
      if (primed_) c.Ended.push_back(std::move(it->second.Info));
      Drop(it);
    }
  }

  uint64_t generation_;
  uint32_t me_;
  int procFd_ = -1;
  int loadFd_ = -1;
  int32_t pidMax_ = kPidLimit;
  bool sameIds_ = false;
  // Where /proc's listing puts the entry of an id, once its first listing has told.
  int64_t seekBase_ = -1;
  // The last id handed out as of the look before the last one, and as of the last one.
  int32_t marks_[2] = {-1, -1};
  bool primed_ = false;
  uint64_t wishNumber_ = 0;
  // The processes as last listed, each id as of the last listing that took it in; sorted.
  std::vector<ProcEntry> known_;
  std::vector<int32_t> young_;
  // A process the filter turned away, as it was then, and how many more looks it gets.
  struct Passed {
    int32_t Pid;
    std::string Exe;
    int LooksLeft;
  };
  static constexpr int kLooksBeforeExec = 5;
  std::vector<Passed> passed_;
  Kept own_;
  size_t unhandled_ = 0;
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
