#pragma once
// The listener for other applications starting and ending, made once at start-up and
// kept for the whole run, so that the launcher's running markers stay current whether
// or not a hot key is set. The markers are seen only in the launcher window, so the
// process list is watched only while it is on the screen; the program hidden in the
// background reads nothing. Elsewhere processes are looked up when they are asked for.
#include <memory>
#include <optional>
#include <vector>

#include "launcher/actions/RunningPrograms.h"
#include "platform/Ref.h"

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

  // From now on starts and ends of processes reach the two events, while a launcher
  // window is shown.
  void Listen();
  // The launcher window tells when it comes onto the screen and when it leaves it.
  void SetLauncherOpen(bool open);
  // From now on only the processes `interest` names are read and reported; none but the
  // launcher's own before it says which.
  void Want(const RunningPrograms::Interest& interest);
  // Whether the process list is being watched now.
  bool Watching() const;
  // The processes of this user that the interest names, as the watch last saw them;
  // nothing when it is not watching or has not looked yet (the caller then reads the
  // process list itself).
  std::optional<std::vector<platform::ProcessInfo>> Processes() const;

  // Both refresh the launcher's lists of running applications while it is shown.
  virtual void Event_ApplicationTerminated(const platform::ProcessInfo& process);
  virtual void Event_ApplicationLaunched(const platform::ProcessInfo& process);

 private:
  void Apply();
  void PassInterest();

  int periodMs_;
  bool listening_ = false;
  bool launcherOpen_ = false;
  RunningPrograms::Interest interest_;
  std::unique_ptr<platform::ProcessWatcher> watcher_;
};

namespace Globals {
// The application launch listener, kept for the whole run.
extern platform::Ref<CAEvents> CarbonAppEvents;
}  // namespace Globals
