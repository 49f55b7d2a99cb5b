// The rectangle value that screens, windows and controls give their places in.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/Rect.h"

using platform::Rect;

TEST(Rect, OverlapAndDistance) {
  const Rect screen{0, 0, 1440, 900};
  struct Case {
    Rect window;
    int64_t width, height, distanceSquared;
  };
  const Case cases[] = {
      {{100, 100, 400, 300}, 400, 300, 0},      // inside
      {{1300, 800, 400, 300}, 140, 100, 0},     // over the corner
      {{1440, 0, 100, 100}, 0, 100, 0},         // touching the right edge
      {{1500, 950, 10, 10}, 0, 0, 60 * 60 + 50 * 50},
      {{-300, -200, 100, 100}, 0, 0, 200 * 200 + 100 * 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.window.OverlapWidth(screen), c.width) << c.window.Left;
    EXPECT_EQ(c.window.OverlapHeight(screen), c.height) << c.window.Left;
    EXPECT_EQ(c.window.OverlapArea(screen), c.width * c.height) << c.window.Left;
    EXPECT_EQ(c.window.DistanceSquared(screen), c.distanceSquared) << c.window.Left;
    EXPECT_EQ(screen.DistanceSquared(c.window), c.distanceSquared) << "symmetric";
  }
}

// Edges far out at the ends of the 32-bit range still add up without overflowing.
TEST(Rect, FarOffRectanglesDoNotOverflow) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const Rect far{kMax - 10, kMax - 10, kMax, kMax};
  EXPECT_EQ(far.Right(), int64_t{kMax} - 10 + kMax);
  EXPECT_EQ(far.OverlapArea(Rect{0, 0, 100, 100}), 0);
  EXPECT_GT(far.DistanceSquared(Rect{0, 0, 100, 100}), int64_t{1} << 60);
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const Rect otherCorner{kMin, kMin, 1, 1};
  EXPECT_GT(far.DistanceSquared(otherCorner), 0) << "opposite corners of the range";
  EXPECT_GE(far.DistanceSquared(otherCorner), far.DistanceSquared(Rect{0, 0, 100, 100}));
  EXPECT_EQ((Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
  EXPECT_NE((Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 5}));
}
