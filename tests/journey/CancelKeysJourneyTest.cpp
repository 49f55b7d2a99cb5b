// The cancel keys as a user meets them in Find Files: Escape pressed before a search (to
// close a list, by habit) cancels nothing; pressed while a search runs, it ends it, and
// the program says so.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace journey_test {
namespace {

class CancelKeys : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The needle lies below a chain of folders longer than the few hundred entries a
    // search walks between two looks at the keys: a search that took an old press for
    // its own would end before it.
    std::string deep = S().Home() + "/deep";
    for (int level = 0; level < 400; ++level) deep += "/d";
    ASSERT_TRUE(testsupport::WriteBytes(deep + "/needle.txt", "found\n"));
    // Hay enough that its search is still going when the user sees it run and presses
    // the key.
    for (int folder = 0; folder < kHayFolders; ++folder) {
      const std::string dir = S().Home() + "/hay/" + std::to_string(folder);
      fs::create_directories(dir);
      for (int file = 0; file < kHayPerFolder; ++file) {
        const int fd = ::open((dir + "/hay " + std::to_string(file)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
      }
    }
    ASSERT_NE(StartToLauncher(), 0u);
    ASSERT_TRUE(S().Key("ctrl+f"));
    finder = S().WaitForActive("^Find Files$");
    ASSERT_NE(finder, 0u) << Context();
  }

  // Find keeps to the right edge of the window, which widens once something is found.
  journey::Rect FindButton() {
    auto g = S().Geometry(finder);
    return {(g ? g->width : 0) - 60 - 30, 305 - 8, 60, 16};
  }
  // Stop, shown while a search runs.
  static constexpr journey::Rect kStopButton{48, 295, 69, 20};
  void Click(journey::Rect r) { ASSERT_TRUE(S().Click(finder, r.x + r.width / 2, r.y + r.height / 2)); }

  // Whether an alert of the program (titled Tallowfen) is on screen.
  bool AlertShown() { return S().WaitForWindow("^Tallowfen$", 0) != 0; }

  static constexpr int kHayFolders = 200, kHayPerFolder = 1000;
  WindowId finder = 0;
};

TEST_F(CancelKeys, AnEarlierPressCancelsNothingAPressWhileTheSearchRunsEndsIt) {
  // "Name contains needle" in the home folder (by the Shortcuts button); Find comes on
  // once the criteria are complete.
  const std::string findOff = S().Picture(finder, FindButton());
  ASSERT_TRUE(S().Click(finder, 465, 80));
  ASSERT_NE(S().WaitForWindow("^tallowfen$", 5000), 0u) << Context();
  ASSERT_TRUE(S().Key({"Down", "Return"}));
  ASSERT_TRUE(S().WaitForNoWindow("^tallowfen$", 5000)) << Context();
  ASSERT_TRUE(S().Click(finder, 27, 144));  // Name
  ASSERT_TRUE(S().Click(finder, 214, 142));  // Is, Contains, ...
  ASSERT_NE(S().WaitForWindow("^tallowfen$", 5000), 0u) << Context();
  ASSERT_TRUE(S().Key({"Down", "Return"}));
  ASSERT_TRUE(S().WaitForNoWindow("^tallowfen$", 5000)) << Context();
  ASSERT_TRUE(S().Click(finder, 394, 142));
  ASSERT_TRUE(S().Type("needle"));
  ASSERT_TRUE(S().WaitUntil([&] { return S().Picture(finder, FindButton()) != findOff; }))
      << "Find did not come on; " << Context();

  // Escape before the search: nothing runs that it could cancel.
  ASSERT_TRUE(S().Key("Escape"));
  const int narrow = S().Geometry(finder)->width;
  const std::string stopHidden = S().Picture(finder, kStopButton);
  Click(FindButton());
  // The needle is found: the window widens to show it, and the search ends by itself.
  ASSERT_TRUE(S().WaitUntil([&] { return S().Geometry(finder)->width > narrow; }))
      << "the search found nothing; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return S().Picture(finder, kStopButton) == stopHidden; })) << Context();
  EXPECT_TRUE(S().ShowsSomething(finder, {510, 50, 100, 10})) << "no row shows the needle";
  EXPECT_TRUE(S().Stays([&] { return !AlertShown(); }, 1000)) << "the search was cancelled; " << Context();

  // "Name contains hay": while it runs (Stop is shown), Escape ends it, and an alert
  // says that the search was cancelled, which it never says of a search that ran out.
  ASSERT_TRUE(S().Click(finder, 394, 142));
  ASSERT_TRUE(S().Key("ctrl+a"));
  ASSERT_TRUE(S().Type("hay"));
  Click(FindButton());
  ASSERT_TRUE(S().WaitUntil([&] { return S().Picture(finder, kStopButton) != stopHidden; }))
      << "the search did not start; " << Context();
  ASSERT_TRUE(S().Key("Escape"));
  ASSERT_NE(S().WaitForActive("^Tallowfen$"), 0u) << "the search was not cancelled; " << Context();
  ASSERT_TRUE(S().Key("Return"));
  EXPECT_EQ(S().WaitForActive("^Find Files$"), finder) << Context();
  EXPECT_EQ(S().Picture(finder, kStopButton), stopHidden) << "the search went on";
}

}  // namespace
}  // namespace journey_test
