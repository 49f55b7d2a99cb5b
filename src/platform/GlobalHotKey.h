#pragma once
// A key combination grabbed for the whole desktop, so that its press reaches us
// whichever application is in front. On X11 it is a passive key grab on the root window
// for every lock-key variant (Caps Lock, Num Lock); where no grab is possible (Wayland,
// no display) registration fails and Registered() says so.
#include <cstdint>
#include <functional>

namespace platform {

class GlobalHotKey {
 public:
  // Modifier bits, named after the old keyboard: Command is Ctrl, Option is Alt,
  // Control is the Super key.
  enum Modifier : uint32_t { Command = 1, Shift = 2, Option = 4, Control = 8 };

  GlobalHotKey() = default;
  ~GlobalHotKey();
  GlobalHotKey(const GlobalHotKey&) = delete;
  GlobalHotKey& operator=(const GlobalHotKey&) = delete;

  // Grabs X key code `keycode` (evdev code + 8) with `modifiers`; releases what this
  // object held before. `signature` and `id` come back with every press. Returns
  // whether the grab succeeded; it fails when another client holds the combination.
  bool AddKey(uint32_t keycode, uint32_t modifiers, uint32_t signature, uint32_t id);
  // Releases this object's grab. A combination grabbed by several objects stays
  // grabbed until the last of them lets go.
  void RemoveKey();

  bool Registered() const { return registered_; }
  // A non-zero number identifying a successful registration; 0 when there is none.
  int32_t HotKeyRef() const { return registered_ ? ref_ : 0; }

  // Runs on the GUI thread for every press, with the registration's signature and id.
  std::function<void(uint32_t signature, uint32_t id)> Pressed;

  // Whether this display system lets a program grab keys for the whole desktop.
  static bool Available();

 private:
  friend class HotKeyFilter;
  bool registered_ = false;
  int32_t ref_ = 0;
  uint32_t keycode_ = 0;
  uint16_t xmods_ = 0;
  uint32_t signature_ = 0;
  uint32_t id_ = 0;
};

}  // namespace platform
