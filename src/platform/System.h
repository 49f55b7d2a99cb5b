#pragma once
// Small services of the system: the alert sound, time since start, the mouse, the
// double-click interval and the system fonts.
#include <cstdint>
#include <string>

namespace platform {

// The system alert sound.
void Beep();

// Gives the memory that was freed back to the system, so that a long list let go of
// leaves no heap behind it. Takes a few milliseconds with a large heap: for workers.
void ReleaseFreedMemory();
// Keeps large blocks of memory out of the heap of small ones, so that the heap does not
// grow when long lists come and go; the application object sets it at its start.
void KeepLargeBlocksApart();

// A font by family name and point size.
struct FontSpec {
  std::string Name;
  int32_t Size = 0;
};

class System {
 public:
  // Sixtieths of a second since the program started, from a monotonic clock.
  static int64_t Ticks();
  // Microseconds since the program started, from the same clock.
  static int64_t Microseconds();

  // The mouse pointer in global coordinates, and whether a mouse button is held.
  static int32_t MouseX();
  static int32_t MouseY();
  static bool MouseDown();

  // The longest gap between the clicks of a double click.
  static int32_t DoubleClickTime();   // milliseconds
  static int32_t DoubleClickTicks();  // sixtieths of a second, rounded up

  // The font of ordinary controls ("System") and the smaller one of captions and small
  // buttons ("SmallSystem").
  static FontSpec SystemFont();
  static FontSpec SmallSystemFont();
  // Resolves a font as controls name it: "System" and "SmallSystem" (any case) or an
  // empty name are the system fonts, size 0 is the font's standard size.
  static FontSpec ResolveFont(const std::string& name, int32_t size);
};

}  // namespace platform
