/*
 * Keeps one process watcher running exactly while Listen has been called and the launcher is open,
 * and refreshes the launcher's process lists on each start or end it reports. Listen and
 * SetLauncherOpen may come in either order, since both only set a flag and let Apply decide. The
 * watcher is made on first need and afterwards paused and resumed, not rebuilt.
 */
#include "launcher/window/CAEvents.h"

#include "core/Guard.h"
#include "filesys/Globals_Windows.h"
#include "launcher/window/Launcher.h"
#include "platform/ProcessList.h"

namespace {

void RefreshRunningApplications() {
  if (Globals::HasLauncherWin()) Launcher()->UpdateProcessLists();
}

}  // namespace

CAEvents::CAEvents(int periodMs) : periodMs_(periodMs) {}
// Defined here because the header only declares ProcessWatcher, and unique_ptr needs the whole
// type to delete it.
CAEvents::~CAEvents() = default;

void CAEvents::Listen() {
  listening_ = true;
  // A launcher shown before the listener tells no one; it is looked for here, with the
  // programs its entries run.
  if (class Launcher* shown = Launcher::OpenLauncher()) {
    launcherOpen_ = launcherOpen_ || shown->Visible();
    Want(shown->WatchInterest());
  }
  Apply();
}

void CAEvents::SetLauncherOpen(bool open) {
  launcherOpen_ = open;
  Apply();
}

void CAEvents::Want(const RunningPrograms::Interest& interest) {
  if (interest == interest_) return;
  interest_ = interest;
  // Before the first Apply that makes a watcher, the interest is only stored; Apply passes it on.
  if (watcher_) PassInterest();
}

void CAEvents::PassInterest() {
  // The filter runs on the watch's worker: it keeps a copy of its own.
  auto interest = std::make_shared<const RunningPrograms::Interest>(interest_);
  watcher_->Want([interest](int32_t pid, const std::string& executable) {
    return RunningPrograms::Wants(*interest, pid, executable);
  });
}

bool CAEvents::Watching() const { return watcher_ && watcher_->Running(); }

std::optional<std::vector<platform::ProcessInfo>> CAEvents::Processes() const {
  if (!watcher_ || !watcher_->HasLooked()) return std::nullopt;
  return watcher_->Processes();
}

void CAEvents::Apply() {
  const bool wanted = listening_ && launcherOpen_;
  if (!wanted) {
    if (watcher_) watcher_->Pause();
    return;
  }
  if (!watcher_) {
    watcher_ = std::make_unique<platform::ProcessWatcher>(periodMs_, false);
    watcher_->Launched = [this](const platform::ProcessInfo& p) { Event_ApplicationLaunched(p); };
    watcher_->Terminated = [this](const platform::ProcessInfo& p) { Event_ApplicationTerminated(p); };
    // The callbacks and the filter are in place before Resume below, so no report can miss them.
    PassInterest();
  }
  watcher_->Resume();
}

void CAEvents::Event_ApplicationTerminated(const platform::ProcessInfo&) {
  Reported("CAEvents.ApplicationTerminated", [] { RefreshRunningApplications(); });
}

void CAEvents::Event_ApplicationLaunched(const platform::ProcessInfo&) {
  Reported("CAEvents.ApplicationLaunched", [] { RefreshRunningApplications(); });
}

namespace Globals {
platform::Ref<CAEvents> CarbonAppEvents;
}  // namespace Globals
