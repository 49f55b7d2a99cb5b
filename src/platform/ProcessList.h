#pragma once
// The running processes, read from /proc. A process is known by its executable's path;
// the watch reports processes that started and ended since its last look.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct ProcessInfo {
  int32_t Pid = 0;
  uint32_t Uid = 0;
  std::string Executable;               // resolved path of /proc/<pid>/exe; empty when hidden
  std::string Name;                     // the kernel's short name (comm)
  std::vector<std::string> CommandLine; // argument vector
  bool operator==(const ProcessInfo& o) const { return Pid == o.Pid && Executable == o.Executable; }
};

// Which processes are worth reading: given a process id and the target of its exe link
// ("" when it cannot be read, as for a kernel thread or another user's process), whether
// to read its details. It runs on a worker, so it may only read data that stays as it is.
using ProcessFilter = std::function<bool(int32_t pid, const std::string& executable)>;

class ProcessList {
 public:
  // Every process of this user whose details can be read; with `wanted`, only those it
  // accepts, and nothing but the exe link is looked at for the others.
  static std::vector<ProcessInfo> Snapshot(const ProcessFilter& wanted = {});
  // This process.
  static ProcessInfo Self();
  // The details of one process; Pid 0 when it does not exist or cannot be read.
  static ProcessInfo Read(int32_t pid);
  // The target of the exe link of process `pid`, " (deleted)" taken off; "" when it cannot
  // be read.
  static std::string ExecutableOf(int32_t pid);
  // Whether the executable regular file at `path` starts with "#!": its process runs as its
  // interpreter, the file named among the arguments. Reads two bytes, never blocking.
  static bool IsScript(const std::string& path);
  // The number that ends a text, past a last newline: of /proc/loadavg the last process id
  // handed out (13071 of "0.41 0.39 0.36 2/496 13071"), of /proc/sys/kernel/pid_max the
  // limit of ids. -1 when the last word is no number, or past the size of an id.
  static int32_t LastNumberOf(const std::string& text);
  // The ids of every process, sorted, without looking at any of them.
  static std::vector<int32_t> Pids();
  // The ids of the processes handed out after `after` up to `upTo`, counting round past the
  // highest id to the lowest, sorted; listed from `after` on where /proc lets a listing
  // start at an id, so that its cost follows the size of the range, not what runs.
  static std::vector<int32_t> PidsAfter(int32_t after, int32_t upTo);
  // The details from the texts of /proc/<pid> as read: status, the exe link's target,
  // comm and cmdline. Any process writes its own name and argument vector, so these take
  // any bytes. Pid 0 when `status` is empty (the process is gone).
  static ProcessInfo FromProcFiles(int32_t pid, const std::string& status, const std::string& exeLink,
                                   const std::string& comm, const std::string& cmdline);
  // The real user id of a status text's "Uid:" line; UINT32_MAX when there is none or it
  // is no user id.
  static uint32_t RealUidOf(const std::string& status);
  // The arguments of a NUL-separated cmdline text (the last NUL ends the last argument).
  static std::vector<std::string> ArgumentsOf(const std::string& cmdline);
};

// Looks at the process list about once a second on a worker thread and reports
// processes that started and ended on the GUI thread. A look lists only the process ids
// handed out since shortly before the previous one and looks only at the processes that
// are new among them; the ends of the processes it keeps (up to a few hundred of them) it
// learns without any listing. So its cost follows what comes and goes, not how much runs. With a filter, of a new
// process only its exe link is read unless the filter wants it, and only wanted processes
// are reported. A paused watcher reads nothing and wakes nobody; resumed, its first look
// again only records what runs.
class ProcessWatcher {
 public:
  explicit ProcessWatcher(int periodMs = 1000, bool running = true);
  ~ProcessWatcher();

  void Pause();
  void Resume();
  // From the next look on, only processes `wanted` accepts are read and reported (every
  // one of this user's when it is empty). That look also reads the processes it turned
  // away before, and reports as started those that are wanted now.
  void Want(ProcessFilter wanted);
  bool Running() const;
  // This user's processes that the filter wants, as of the last look (none before the
  // first, nor while paused).
  std::vector<ProcessInfo> Processes() const;
  // Whether the watch has looked since it was resumed, so that Processes() is the list.
  bool HasLooked() const;
  ProcessWatcher(const ProcessWatcher&) = delete;
  ProcessWatcher& operator=(const ProcessWatcher&) = delete;

  std::function<void(const ProcessInfo&)> Launched;
  std::function<void(const ProcessInfo&)> Terminated;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
