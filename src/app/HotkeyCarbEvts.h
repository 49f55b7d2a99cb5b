#pragma once
// The listener for the system's notices that matter while the program waits in the
// background: presses of the global hot key (delivered by the HotKeyMBS that registered
// it) and volumes being mounted and unmounted (once Listen has been called).
//
// Volume notices come from one listener that the application keeps for the whole run,
// not from each hot key's own, so that they arrive whether or not a key is set and
// arrive once.
#include <cstdint>
#include <memory>

namespace platform {
class MountWatcher;
struct MountEntry;
}  // namespace platform

class HotkeyCarbEvts {
 public:
  HotkeyCarbEvts();
  virtual ~HotkeyCarbEvts();
  HotkeyCarbEvts(const HotkeyCarbEvts&) = delete;
  HotkeyCarbEvts& operator=(const HotkeyCarbEvts&) = delete;

  // From now on volume mounts and unmounts reach Event_VolumeMounted/Unmounted.
  void Listen();
  bool Listening() const { return watcher_ != nullptr; }

  // The browser follows the volume list; the volume itself is not needed.
  virtual void Event_VolumeUnmounted(const platform::MountEntry& volume);
  virtual void Event_VolumeMounted(const platform::MountEntry& volume);
  // A hot key was pressed: ours ("Ctlf", 5) brings up the launcher, any other is ignored.
  virtual void Event_HotKeyPressed(uint32_t signature, uint32_t id);

 private:
  std::unique_ptr<platform::MountWatcher> watcher_;
};
