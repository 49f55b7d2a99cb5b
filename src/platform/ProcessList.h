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

class ProcessList {
 public:
  // Every process of this user whose details can be read.
  static std::vector<ProcessInfo> Snapshot();
  // This process.
  static ProcessInfo Self();
  // The details of one process; Pid 0 when it does not exist or cannot be read.
  static ProcessInfo Read(int32_t pid);
  // The ids of every process, sorted, without looking at any of them.
  static std::vector<int32_t> Pids();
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
// processes that started and ended on the GUI thread. A look lists the process ids and
// reads only the processes that are new since the previous one, so its cost follows
// what comes and goes, not how much runs. A paused watcher reads nothing and wakes
// nobody; resumed, its first look again only records what runs.
class ProcessWatcher {
 public:
  explicit ProcessWatcher(int periodMs = 1000, bool running = true);
  ~ProcessWatcher();

  void Pause();
  void Resume();
  bool Running() const;
  // This user's processes as of the last look (none before the first, nor while paused).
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
