#pragma once
// The size limits the program's windows are made with: at least 64 by 64 pixels and, in
// practice, no maximum. A window that needs other limits passes them.
#include <cstdint>

#include "platform/Window.h"

inline constexpr int32_t kWindowMinSide = 64;
inline constexpr int32_t kWindowMaxSide = 32000;

inline void SetWindowLimits(platform::Window& window, int32_t minWidth = kWindowMinSide,
                            int32_t minHeight = kWindowMinSide, int32_t maxWidth = kWindowMaxSide,
                            int32_t maxHeight = kWindowMaxSide) {
  window.SetMinWidth(minWidth);
  window.SetMinHeight(minHeight);
  window.SetMaxWidth(maxWidth);
  window.SetMaxHeight(maxHeight);
}
