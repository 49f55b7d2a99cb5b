#pragma once
// Reads keys from the key events sent to one control, before the control sees them, for
// a field that records which key the user pressed (the launcher's hot key). Each press is
// given as its classic virtual key code, through the same fixed table that registers the
// hot key (KeyCodes.h), so a captured code names the key that will be grabbed. Function
// and navigation keys, which type no text, are seen as well. A plain key comes to the
// handler before any menu shortcut; a key held with Ctrl, Alt or Super reaches the menus'
// shortcuts first and the handler only when none takes it. For the GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Control;

class KeyCapture {
 public:
  struct Key {
    // The virtual key code (0-127), or -1 for a key the table does not map.
    int32_t VirtualKey = -1;
    // The key text of the event (KeyText), empty for keys that type nothing.
    std::string Text;
    // Modifiers held with the key: Command is Ctrl, Option is Alt, Control is Super.
    bool Command = false;
    bool Option = false;
    bool Control = false;
    bool Shift = false;
    // The press of a modifier key by itself.
    bool ModifierOnly = false;
  };
  // Returns true when the key is consumed; the control then never sees it.
  using Handler = std::function<bool(const Key&)>;

  KeyCapture(Control& control, Handler handler);
  ~KeyCapture();
  KeyCapture(const KeyCapture&) = delete;
  KeyCapture& operator=(const KeyCapture&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
