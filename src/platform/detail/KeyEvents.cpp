#include "platform/detail/KeyEvents.h"

#include <QKeyEvent>

#include <cstring>
#include <string>

#include "platform/KeyCodes.h"

namespace platform::detail {

// Keys that events synthesised without a native scan code (tests, input methods) carry
// only as Qt key values: the table's positions of those keys.
int VirtualKeyForQtKey(int key, Qt::KeyboardModifiers mods) {
  switch (key) {
    case Qt::Key_Return: return 36;
    case Qt::Key_Enter: return 76;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 48;
    case Qt::Key_Space: return 49;
    case Qt::Key_Backspace: return 51;
    case Qt::Key_Escape: return 53;
    case Qt::Key_Control: return 55;
    case Qt::Key_Shift: return 56;
    case Qt::Key_CapsLock: return 57;
    case Qt::Key_Alt: return 58;
    case Qt::Key_Meta: case Qt::Key_Super_L: return 59;
    case Qt::Key_Super_R: return 62;
    case Qt::Key_Clear: case Qt::Key_NumLock: return 71;
    case Qt::Key_VolumeUp: return 72;
    case Qt::Key_VolumeDown: return 73;
    case Qt::Key_VolumeMute: return 74;
    case Qt::Key_Insert: case Qt::Key_Help: return 114;
    case Qt::Key_Home: return 115;
    case Qt::Key_PageUp: return 116;
    case Qt::Key_Delete: return 117;
    case Qt::Key_End: return 119;
    case Qt::Key_PageDown: return 121;
    case Qt::Key_Left: return 123;
    case Qt::Key_Right: return 124;
    case Qt::Key_Down: return 125;
    case Qt::Key_Up: return 126;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F20) {
    static constexpr int kFunctionKeys[] = {122, 120, 99,  118, 96,  97,  98,  100, 101, 109,
                                            103, 111, 105, 107, 113, 106, 64,  79,  80,  90};
    return kFunctionKeys[key - Qt::Key_F1];
  }
  if (key < 0x20 || key > 0x7e) return -1;
  // A shifted symbol comes from the key of its unshifted character.
  static constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
  static constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";
  char c = static_cast<char>(key);
  if (const char* s = std::strchr(kShifted, c)) c = kUnshifted[s - kShifted];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const bool keypad = mods.testFlag(Qt::KeypadModifier);
  for (int code : MappedVirtualKeys()) {
    const bool isKeypadKey = (code >= 65 && code <= 92) || code == 95;
    if (isKeypadKey != keypad) continue;
    std::string ch = VirtualKeyUsCharacter(code);
    if (ch.size() == 1 && ch[0] == c) return code;
  }
  return -1;
}

int VirtualKeyOf(const QKeyEvent& e) {
  // On X11 and Wayland the native scan code is the X key code of the physical key.
  const int native = static_cast<int>(e.nativeScanCode());
  if (native > kX11KeycodeOffset) {
    int code = EvdevToVirtualKey(native - kX11KeycodeOffset);
    if (code >= 0) return code;
  }
  return VirtualKeyForQtKey(e.key(), e.modifiers());
}

}  // namespace platform::detail
