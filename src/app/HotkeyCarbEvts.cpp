#include "app/HotkeyCarbEvts.h"

#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/OSTypeText.h"
#include "filesys/Globals_Windows.h"
#include "platform/MountTable.h"
#include "platform/Text.h"

namespace {

const char kSignature[] = "Ctlf";
constexpr uint32_t kHotKeyID = 5;

void RefreshBrowserVolumes(const platform::MountEntry& volume) {
  // The kernel's and the system's own mounts come and go (containers, snaps) and are
  // never listed in the browser.
  if (volume.IsSystem()) return;
  if (Globals::HasBrowserWin()) BrowserWin()->HandleVolumeChange();
}

}  // namespace

HotkeyCarbEvts::HotkeyCarbEvts() = default;
HotkeyCarbEvts::~HotkeyCarbEvts() = default;

void HotkeyCarbEvts::Listen() {
  if (watcher_) return;
  watcher_ = std::make_unique<platform::MountWatcher>();
  watcher_->Mounted = [this](const platform::MountEntry& m) { Event_VolumeMounted(m); };
  watcher_->Unmounted = [this](const platform::MountEntry& m) { Event_VolumeUnmounted(m); };
}

void HotkeyCarbEvts::Event_VolumeUnmounted(const platform::MountEntry& volume) { RefreshBrowserVolumes(volume); }

void HotkeyCarbEvts::Event_VolumeMounted(const platform::MountEntry& volume) { RefreshBrowserVolumes(volume); }

void HotkeyCarbEvts::Event_HotKeyPressed(uint32_t signature, uint32_t id) {
  // Only our own key shows the launcher: a press that carries another registration's
  // signature or number was meant for someone else.
  if (platform::TextEquals(StringFromOSTypeMBS(signature), kSignature) && id == kHotKeyID)
    TheApp()->HandleLauncherKeys();
}
