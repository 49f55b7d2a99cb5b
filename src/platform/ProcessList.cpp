#include "platform/ProcessList.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Dispatch.h"
#include "platform/detail/Path.h"

namespace platform {

namespace {

std::string ReadFile(const std::string& path) { return detail::ReadWholeFile(path).value_or(""); }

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

struct ProcessWatcher::Impl {
  QTimer timer;
  QFutureWatcher<std::vector<ProcessInfo>> pending;
  std::vector<ProcessInfo> last;
  bool primed = false;
  bool running = false;
  int periodMs = 1000;
  std::function<void()> look;
};

ProcessWatcher::ProcessWatcher(int periodMs, bool running) : d_(std::make_unique<Impl>()) {
  d_->periodMs = periodMs;
  // The first look only records what runs already; changes are reported from then on.
  QObject::connect(&d_->pending, &QFutureWatcherBase::finished, [this] {
    // A look that was under way when the watch paused tells nobody anything.
    if (!d_->running) return;
    std::vector<ProcessInfo> now = d_->pending.result();
    std::vector<ProcessInfo> before = std::move(d_->last);
    d_->last = now;
    if (!d_->primed) {
      d_->primed = true;
      return;
    }
    auto has = [](const std::vector<ProcessInfo>& v, const ProcessInfo& p) {
      return std::binary_search(v.begin(), v.end(), p, [](const ProcessInfo& a, const ProcessInfo& b) {
        return a.Pid != b.Pid ? a.Pid < b.Pid : a.Executable < b.Executable;
      });
    };
    for (const auto& p : before)
      if (!has(now, p) && Terminated) Dispatch([&] { Terminated(p); });
    for (const auto& p : now)
      if (!has(before, p) && Launched) Dispatch([&] { Launched(p); });
  });
  d_->look = [this] {
    if (!d_->pending.isRunning()) d_->pending.setFuture(QtConcurrent::run([] {
      auto list = ProcessList::Snapshot();
      std::sort(list.begin(), list.end(), [](const ProcessInfo& a, const ProcessInfo& b) {
        return a.Pid != b.Pid ? a.Pid < b.Pid : a.Executable < b.Executable;
      });
      return list;
    }));
  };
  QObject::connect(&d_->timer, &QTimer::timeout, [this] { d_->look(); });
  if (running) Resume();
}

void ProcessWatcher::Pause() {
  d_->running = false;
  d_->timer.stop();
}

void ProcessWatcher::Resume() {
  if (d_->running) return;
  d_->running = true;
  d_->primed = false;
  d_->timer.start(d_->periodMs);
  d_->look();
}

bool ProcessWatcher::Running() const { return d_->running; }

ProcessWatcher::~ProcessWatcher() {
  d_->timer.stop();
  d_->pending.waitForFinished();
}

}  // namespace platform
