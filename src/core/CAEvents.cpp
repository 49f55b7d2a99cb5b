/*
 * Turns process starts and ends seen by a ProcessWatcher into a refresh of the launcher's lists.
 * Which process it was makes no difference, and nothing happens without a launcher window.
 */
#include "core/CAEvents.h"

#include "core/Globals_Windows.h"
#include "core/Guard.h"
#include "launcher/window/Launcher.h"
#include "platform/ProcessList.h"

namespace {

void RefreshRunningApplications() {
  if (Globals::HasLauncherWin()) Launcher()->UpdateProcessLists();
}

}  // namespace

CAEvents::CAEvents(int periodMs) : periodMs_(periodMs) {}
// Defined here because destroying the unique_ptr needs the full ProcessWatcher type, which the
// header only forward-declares.
CAEvents::~CAEvents() = default;

void CAEvents::Listen() {
  // A repeated call keeps the first watcher, so events are not reported twice.
  if (watcher_) return;
  watcher_ = std::make_unique<platform::ProcessWatcher>(periodMs_);
  watcher_->Launched = [this](const platform::ProcessInfo& p) { Event_ApplicationLaunched(p); };
  watcher_->Terminated = [this](const platform::ProcessInfo& p) { Event_ApplicationTerminated(p); };
}

void CAEvents::Event_ApplicationTerminated(const platform::ProcessInfo&) {
  Reported("CAEvents.ApplicationTerminated", [] { RefreshRunningApplications(); });
}

void CAEvents::Event_ApplicationLaunched(const platform::ProcessInfo&) {
  Reported("CAEvents.ApplicationLaunched", [] { RefreshRunningApplications(); });
}
