// The screen list as the test platform lays it out: one 1440 by 900 screen.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Screen.h"

namespace {

TEST(Screen, ReadsTheScreenLayout) {
  ASSERT_EQ(platform::ScreenCount(), 1);
  platform::Screen main(0);
  EXPECT_EQ(main.Left, 0);
  EXPECT_EQ(main.Top, 0);
  EXPECT_EQ(main.Width, 1440);
  EXPECT_EQ(main.Height, 900);
  EXPECT_EQ(main.AvailableLeft, 0);
  EXPECT_EQ(main.AvailableWidth, 1440);
  EXPECT_EQ(main.AvailableHeight, 900);
  EXPECT_THROW(platform::Screen(1), platform::OutOfBoundsException);
  EXPECT_THROW(platform::Screen(-1), platform::OutOfBoundsException);
  EXPECT_TRUE(platform::Screen::CanPlaceWindows());
  EXPECT_TRUE(platform::Screen::OnChange([] {}) != nullptr);
}

}  // namespace
