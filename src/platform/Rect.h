#pragma once
// A rectangle of pixels as a value: left and top edges, width and height. Screens,
// windows and controls give their places as one, and the screen arithmetic (how much of
// a window a screen shows, which screen is nearest) is done on it. The edge sums are
// 64-bit, so far-off windows cannot overflow them.
#include <algorithm>
#include <cstdint>

namespace platform {

struct Rect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;

  int64_t Right() const { return int64_t{Left} + Width; }
  int64_t Bottom() const { return int64_t{Top} + Height; }

  // How many columns, rows and pixels this rectangle and `o` share; 0 when none.
  int64_t OverlapWidth(const Rect& o) const {
    return std::max<int64_t>(0, std::min(Right(), o.Right()) - std::max<int64_t>(Left, o.Left));
  }
  int64_t OverlapHeight(const Rect& o) const {
    return std::max<int64_t>(0, std::min(Bottom(), o.Bottom()) - std::max<int64_t>(Top, o.Top));
  }
  int64_t OverlapArea(const Rect& o) const { return OverlapWidth(o) * OverlapHeight(o); }

  // The square of the gap between this rectangle and `o`; 0 when they touch or overlap.
  // Gaps beyond 2^31 - 1 pixels count as that much, so the square cannot overflow.
  int64_t DistanceSquared(const Rect& o) const {
    constexpr int64_t kFar = (int64_t{1} << 31) - 1;
    const int64_t dx = std::min(kFar, std::max<int64_t>({0, o.Left - Right(), Left - o.Right()}));
    const int64_t dy = std::min(kFar, std::max<int64_t>({0, o.Top - Bottom(), Top - o.Bottom()}));
    return dx * dx + dy * dy;
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace platform
