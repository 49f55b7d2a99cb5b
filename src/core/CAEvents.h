#pragma once
// The listener for other applications starting and ending, made once at start-up and
// kept for the whole run, so that the launcher's running markers stay current whether
// or not a hot key is set.
#include <memory>

namespace platform {
class ProcessWatcher;
struct ProcessInfo;
}  // namespace platform

class CAEvents {
 public:
  // `periodMs`: how often the process list is looked at.
  explicit CAEvents(int periodMs = 1000);
  virtual ~CAEvents();
  CAEvents(const CAEvents&) = delete;
  CAEvents& operator=(const CAEvents&) = delete;

  // From now on starts and ends of processes reach the two events.
  void Listen();

  // Both refresh the launcher's lists of running applications while it is shown.
  virtual void Event_ApplicationTerminated(const platform::ProcessInfo& process);
  virtual void Event_ApplicationLaunched(const platform::ProcessInfo& process);

 private:
  int periodMs_;
  std::unique_ptr<platform::ProcessWatcher> watcher_;
};
