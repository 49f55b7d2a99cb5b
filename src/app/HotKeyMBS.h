#pragma once
// The global hot key that brings up the launcher from any application, with the
// listener that receives its presses. The registration lasts as long as the object:
// releasing it lets the key go (a key registered again by a newer object stays grabbed).
#include <cstdint>
#include <string>

#include "platform/Ref.h"

namespace platform {
class GlobalHotKey;
}
class HotkeyCarbEvts;

class HotKeyMBS {
 public:
  // Registers virtual key `keyCode` with Command and the modifiers chosen in the
  // settings (Shift, Option, Control: flags 1 to 3). KeyRef tells whether it worked.
  explicit HotKeyMBS(int32_t keyCode);
  virtual ~HotKeyMBS();
  HotKeyMBS(const HotKeyMBS&) = delete;
  HotKeyMBS& operator=(const HotKeyMBS&) = delete;

  // The registration's reference; 0 when the key could not be registered.
  virtual int32_t KeyRef();
  // The desktop has been asked for the key and has not answered yet (Wayland's portal,
  // where the user confirms the shortcut); KeyRef is 0 until then.
  bool Pending() const;
  // The desktop's words for the key that works instead of this one; empty when this one
  // works or none does.
  std::string KeyInForce() const;

  // The modifier bits of the settings: Command 256, plus Shift 512, Option 2048 and
  // Control 4096 as flags 1, 2 and 3 ask.
  static int32_t ModifiersFromPrefs();

 protected:
  platform::Ref<HotkeyCarbEvts> CarbonEvents;
  platform::Ref<platform::GlobalHotKey> p;
};
