#pragma once
// The screens of the display, the main screen first. Coordinates are global, in the
// same units as window positions. The list is read afresh on every call, so a screen
// added, removed or changed in size is seen at once; code that keeps something derived
// from it can subscribe to changes.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Rect.h"

namespace platform {

class Screen {
 public:
  // Screen `index`, 0 being the main screen; raises OutOfBoundsException for an index
  // outside 0 to ScreenCount() - 1.
  explicit Screen(int32_t index);

  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  // The part that windows may use: without panels, docks and the menu bar.
  int32_t AvailableLeft = 0;
  int32_t AvailableTop = 0;
  int32_t AvailableWidth = 0;
  int32_t AvailableHeight = 0;

  // The same two rectangles as values.
  Rect Bounds() const { return {Left, Top, Width, Height}; }
  Rect Available() const { return {AvailableLeft, AvailableTop, AvailableWidth, AvailableHeight}; }

  // Runs `callback` on the GUI thread after a screen was added or removed or changed its
  // size or place. The subscription lasts as long as the returned token is held.
  using Subscription = std::shared_ptr<void>;
  static Subscription OnChange(std::function<void()> callback);

  // Whether this display system lets a program place its own windows: yes on X11, no
  // on Wayland, where the compositor decides.
  static bool CanPlaceWindows();
};

// The number of screens; at least 1 while a display is open, 0 without one.
int32_t ScreenCount();

}  // namespace platform
