#include "widgets/ScreenRect.h"

#include <algorithm>
#include <limits>

#include "platform/Screen.h"

int32_t ScreenRect::LastScreenCount = 0;

namespace {

// A window must show at least this much of its width on some screen to be grabbed.
constexpr int32_t kMinVisible = 10;
// A window put back vertically goes this far below its screen's top.
constexpr int32_t kTopInset = 60;

// The columns the window shares with the usable part of the screen.
int64_t OverlapX(const ScreenRect::Box& w, const ScreenRect::Area& a) { return w.OverlapWidth(a.Available()); }

std::vector<ScreenRect::Area> CurrentScreens() {
  std::vector<ScreenRect::Area> areas;
  const int32_t count = platform::ScreenCount();
  for (int32_t i = 0; i < count; ++i) {
    platform::Screen s(i);
    areas.push_back({s.Left, s.Top, s.Width, s.Height, s.AvailableLeft, s.AvailableTop, s.AvailableWidth,
                     s.AvailableHeight});
  }
  return areas;
}

}  // namespace

ScreenRect::ScreenRect() : ScreenRect(CurrentScreens()) {}

ScreenRect::ScreenRect(std::vector<Area> screens) : Screens(std::move(screens)) {
  int32_t right = 0, bottom = 0;
  for (const Area& a : Screens) {
    Left = std::min(Left, a.Left);
    Top = std::min(Top, a.Top);
    right = std::max(right, a.Left + a.Width);
    bottom = std::max(bottom, a.Top + a.Height);
  }
  Width = right - Left;
  Height = bottom - Top;
  LastScreenCount = static_cast<int32_t>(Screens.size());
}

int32_t ScreenRect::ScreenOf(const Box& window) const {
  int32_t best = 0;
  int64_t bestOverlap = 0;
  for (size_t i = 0; i < Screens.size(); ++i) {
    int64_t o = window.OverlapArea(Screens[i].Bounds());
    if (o > bestOverlap) {
      bestOverlap = o;
      best = static_cast<int32_t>(i);
    }
  }
  if (bestOverlap > 0) return best;
  int64_t nearest = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < Screens.size(); ++i) {
    int64_t d = window.DistanceSquared(Screens[i].Bounds());
    if (d < nearest) {
      nearest = d;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

// Some screen shows at least kMinVisible pixels of the window's width.
bool ScreenRect::ReachesAcross(const Box& w) const {
  return std::any_of(Screens.begin(), Screens.end(), [&](const Area& a) { return OverlapX(w, a) >= kMinVisible; });
}

// The window's top edge lies within the usable part of a screen it shares columns with.
bool ScreenRect::TopOnAScreen(const Box& w) const {
  return std::any_of(Screens.begin(), Screens.end(), [&](const Area& a) {
    return OverlapX(w, a) > 0 && w.Top >= a.AvailableTop && w.Top < a.AvailableTop + a.AvailableHeight;
  });
}

// The window's bottom edge lies within the usable part of a screen it shares columns with.
bool ScreenRect::BottomOnAScreen(const Box& w) const {
  const int64_t bottom = w.Bottom();
  return std::any_of(Screens.begin(), Screens.end(), [&](const Area& a) {
    return OverlapX(w, a) > 0 && bottom > a.AvailableTop && bottom <= int64_t{a.AvailableTop} + a.AvailableHeight;
  });
}

ScreenRect::Box ScreenRect::PutBack(const Box& window) const {
  if (Screens.empty()) return window;
  // Both corrections go to the screen the window was on before either of them.
  const Area& s = Screens[static_cast<size_t>(ScreenOf(window))];
  Box w = window;
  if (!ReachesAcross(w)) w.Left = s.AvailableLeft;
  if (!TopOnAScreen(w)) w.Top = std::max(s.Top + kTopInset, s.AvailableTop);
  if (!BottomOnAScreen(w)) w.Top = std::max(s.Top + kTopInset, s.AvailableTop);
  return w;
}
