#pragma once
// What the window check knows of the screens: each screen's rectangle and the part of it
// that windows may use (without panels and docks), main screen first. The check itself
// is plain arithmetic over this list, so that it can be worked out for any arrangement of
// screens, not only the one the program runs on.
#include <cstdint>
#include <vector>

#include "platform/Rect.h"

class ScreenRect {
 public:
  struct Area {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t AvailableLeft = 0;
    int32_t AvailableTop = 0;
    int32_t AvailableWidth = 0;
    int32_t AvailableHeight = 0;
    platform::Rect Bounds() const { return {Left, Top, Width, Height}; }
    platform::Rect Available() const { return {AvailableLeft, AvailableTop, AvailableWidth, AvailableHeight}; }
  };
  // A window's place.
  using Box = platform::Rect;

  // The screens as they are now.
  ScreenRect();
  explicit ScreenRect(std::vector<Area> screens);

  // The bounding box of all screens; Left and Top are never greater than 0.
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  std::vector<Area> Screens;

  // The screen count when the record in use was built.
  static int32_t LastScreenCount;

  // The index of the screen that holds most of `window`; for a window on no screen, the
  // nearest one; 0 without screens.
  int32_t ScreenOf(const Box& window) const;
  // Where the window belongs so that it can be reached: its position moved back onto
  // the screens, its size unchanged.
  Box PutBack(const Box& window) const;

 private:
  bool ReachesAcross(const Box& w) const;
  bool TopOnAScreen(const Box& w) const;
  bool BottomOnAScreen(const Box& w) const;
};
