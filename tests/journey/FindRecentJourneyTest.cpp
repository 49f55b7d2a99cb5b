// Find Files' Recent pop-up as a user takes it: a folder chosen earlier is chosen again
// from the pop-up, and the search runs there.
#include <string>
#include <vector>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace journey_test {
namespace {

class FindRecentJourney : public JourneyTest {
 protected:
  // The window's places (it has no menu bar); the results keep to the right edge of a
  // window that widens when it has found something.
  static constexpr Point kRecent{465, 56}, kShortcuts{465, 80}, kBrowse{392, 106}, kName{27, 144},
      kNameHow{214, 142}, kNameText{394, 142}, kFirstFound{560, 56};

  int Width(WindowId finder) {
    const auto g = S().Geometry(finder);
    return g ? g->width : 0;
  }
  // Clicks the pop-up at `p` and moves `down` rows before choosing.
  bool Choose(WindowId finder, Point p, int down) {
    if (!S().Click(finder, p.x, p.y) || !S().WaitForWindow("^tallowfen$", 5000)) return false;
    std::vector<std::string> keys(static_cast<size_t>(down), "Down");
    keys.push_back("Return");
    return S().Keys(keys) && S().WaitForNoWindow("^tallowfen$", 5000);
  }
  journey::Rect FoundRow(int row) { return {510, 50 + 17 * row, 100, 10}; }
};

TEST_F(FindRecentJourney, AFolderChosenBeforeIsChosenAgainFromRecent) {
  // Two reports in the home folder's tree, one of them in the garden.
  ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Projects/report one.txt", "one\n"));
  ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Projects/garden/report two.txt", "two\n"));
  ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Projects/garden/garden plan.txt", "beans\n"));
  ASSERT_NE(StartToLauncher(), 0u);
  ASSERT_TRUE(S().Key("ctrl+f"));
  const WindowId finder = S().WaitForActive("^Find Files$");
  ASSERT_NE(finder, 0u) << Context();
  // The garden chosen in the folder panel, then Home by the Shortcuts button: Recent now
  // lists Home, then the garden.
  ASSERT_TRUE(S().Click(finder, kBrowse.x, kBrowse.y));
  ASSERT_NE(S().WaitForActive("^(?!Find Files$)", 10000), 0u) << "no folder panel; " << Context();
  ASSERT_TRUE(S().Type(S().Home() + "/Projects/garden"));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_EQ(S().WaitForActive("^Find Files$"), finder) << Context();
  ASSERT_TRUE(Choose(finder, kShortcuts, 1)) << Context();
  // The garden again, from Recent's second row.
  ASSERT_TRUE(Choose(finder, kRecent, 2)) << "no Recent pop-up; " << Context();
  // "Name contains report", Find: the garden's one report alone, where Home has two.
  ASSERT_TRUE(S().Click(finder, kName.x, kName.y));
  ASSERT_TRUE(Choose(finder, kNameHow, 1)) << Context();
  ASSERT_TRUE(S().Click(finder, kNameText.x, kNameText.y));
  ASSERT_TRUE(S().Type("report"));
  const int narrow = Width(finder);
  // Find comes on a moment after the criteria are complete.
  ASSERT_TRUE(ClickWhenOn(finder, {narrow - 60, 305})) << "Find did not come on; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return Width(finder) > narrow; })) << "nothing was found; " << Context();
  // The first found row selected, Show in Browser comes as the search has ended.
  ASSERT_TRUE(S().Click(finder, kFirstFound.x, kFirstFound.y));
  ASSERT_TRUE(S().WaitUntil([&] { return S().ShowsDetail(finder, {180, 293, 115, 18}); })) << Context();
  EXPECT_TRUE(S().ShowsSomething(finder, FoundRow(0)));
  EXPECT_FALSE(S().ShowsSomething(finder, FoundRow(1))) << "more was found than in the garden";
}

}  // namespace
}  // namespace journey_test
