// Keeping windows on the screens: where the check puts a window for a range of screen
// arrangements, and the check at work on a real window when it opens and moves.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QTest>

#include "platform/Exceptions.h"
#include "support/Timing.h"
#include "settings_online/BugReportWin.h"
#include "support/WindowTestSupport.h"
#include "widgets/ModalTypeWindow.h"
#include "widgets/ScreenRect.h"

namespace {

using Area = ScreenRect::Area;
using Box = ScreenRect::Box;

Area Full(int32_t l, int32_t t, int32_t w, int32_t h) { return {l, t, w, h, l, t, w, h}; }

const Area kMain = Full(0, 0, 1440, 900);

struct Layout {
  const char* what;
  std::vector<Area> screens;
  Box window;
  int32_t screen;  // the screen the window is taken to be on
  Box expected;
};

class PutBackTest : public ::testing::TestWithParam<Layout> {};

TEST_P(PutBackTest, PutsTheWindowWhereItCanBeReached) {
  const Layout& c = GetParam();
  ScreenRect r(c.screens);
  EXPECT_EQ(r.ScreenOf(c.window), c.screen);
  Box b = r.PutBack(c.window);
  EXPECT_EQ(b.Left, c.expected.Left);
  EXPECT_EQ(b.Top, c.expected.Top);
  EXPECT_EQ(b.Width, c.window.Width);
  EXPECT_EQ(b.Height, c.window.Height);
}

const Area kRight = Full(1440, 0, 1280, 1024);
const Area kLeftOfMain = Full(-1280, 0, 1280, 1024);
const Area kAbove = Full(0, -1024, 1280, 1024);

INSTANTIATE_TEST_SUITE_P(
    Layouts, PutBackTest,
    ::testing::Values(
        Layout{"on the one screen", {kMain}, {100, 100, 400, 300}, 0, {100, 100}},
        Layout{"off the left side", {kMain}, {-500, 100, 400, 300}, 0, {0, 100}},
        Layout{"ten pixels still showing on the right", {kMain}, {1430, 100, 400, 300}, 0, {1430, 100}},
        Layout{"nine pixels showing on the right", {kMain}, {1431, 100, 400, 300}, 0, {0, 100}},
        Layout{"top just above the screen", {kMain}, {100, -1, 400, 300}, 0, {100, 60}},
        Layout{"top at the screen's top", {kMain}, {100, 0, 400, 300}, 0, {100, 0}},
        Layout{"bottom below the screen", {kMain}, {100, 700, 400, 300}, 0, {100, 60}},
        Layout{"bottom at the screen's bottom", {kMain}, {100, 600, 400, 300}, 0, {100, 600}},
        Layout{"off to the left and above: both fixed at once", {kMain}, {-500, -50, 400, 300}, 0, {0, 60}},
        Layout{"on the right-hand screen", {kMain, kRight}, {2000, 100, 400, 300}, 1, {2000, 100}},
        Layout{"across both screens", {kMain, kRight}, {1300, 100, 400, 300}, 1, {1300, 100}},
        // Side by side, the taller screen does not lend its height to the shorter one.
        Layout{"below the shorter screen", {kMain, kRight}, {100, 700, 400, 300}, 0, {100, 60}},
        Layout{"low on the taller screen", {kMain, kRight}, {2000, 700, 400, 300}, 1, {2000, 700}},
        Layout{"below both screens", {kMain, kRight}, {100, 1200, 400, 300}, 0, {100, 60}},
        Layout{"far off every screen", {kMain, kRight}, {5000, 3000, 400, 300}, 1, {1440, 60}},
        Layout{"on a screen left of the main one", {kMain, kLeftOfMain}, {-700, 100, 400, 300}, 1, {-700, 100}},
        Layout{"past the left screen's left edge", {kMain, kLeftOfMain}, {-1700, 100, 400, 300}, 1, {-1280, 100}},
        Layout{"on a screen above the main one", {kMain, kAbove}, {100, -300, 400, 200}, 1, {100, -300}},
        Layout{"across stacked screens", {kMain, kAbove}, {100, -100, 400, 300}, 0, {100, -100}},
        Layout{"below the lower of stacked screens", {kMain, kAbove}, {100, 700, 400, 300}, 0, {100, 60}},
        // A panel along the bottom: the bottom edge must clear it.
        Layout{"behind a bottom panel", {{0, 0, 1440, 900, 0, 0, 1440, 850}}, {100, 600, 400, 300}, 0, {100, 60}},
        Layout{"above a bottom panel", {{0, 0, 1440, 900, 0, 0, 1440, 850}}, {100, 550, 400, 300}, 0, {100, 550}},
        // A panel along the top: the window goes below it.
        Layout{"under a tall top panel", {{0, 0, 1440, 900, 0, 80, 1440, 820}}, {100, 40, 400, 300}, 0, {100, 80}},
        Layout{"no screens at all", {}, {-5000, -5000, 400, 300}, 0, {-5000, -5000}}),
    [](const ::testing::TestParamInfo<Layout>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(ScreenRectTest, BoundsAreThoseOfTheScreensTogether) {
  ScreenRect side({kMain, kRight});
  EXPECT_EQ(side.Left, 0);
  EXPECT_EQ(side.Top, 0);
  EXPECT_EQ(side.Width, 2720);
  EXPECT_EQ(side.Height, 1024);
  EXPECT_EQ(ScreenRect::LastScreenCount, 2);
  ScreenRect stacked({kMain, kAbove});
  EXPECT_EQ(stacked.Top, -1024);
  EXPECT_EQ(stacked.Height, 1924);
  EXPECT_EQ(stacked.Width, 1440);
}

// A window that starts off the screen, as if restored from stale saved settings.
class StrayWindow : public ModalTypeWindow {
 public:
  StrayWindow() : ModalTypeWindow(Frame::Document) { SetBounds(100, 100, 400, 300); }
  int32_t movedSeenLeft = -1;
  bool minimizeHeard = false;

 protected:
  void Open() override { SetBounds(-500, 700, 400, 300); }
  void Moved() override { movedSeenLeft = Left(); }
};

TEST(WinCheckWinTest, OpeningAndMovingPutTheWindowBackOntoTheScreen) {
  auto* w = platform::Window::Launch<StrayWindow>();
  w->Show();
  testsupport::WaitUntil([&] { return std::abs(w->Left()) <= 4; });
  // The window system may nudge the frame's thin left border onto the screen.
  EXPECT_NEAR(w->Left(), 0, 4);
  EXPECT_EQ(w->Top(), 60);
  EXPECT_EQ(w->Width(), 400);
  EXPECT_EQ(w->Height(), 300);

  w->SetLeft(5000);
  testsupport::WaitUntil([&] { return std::abs(w->Left()) <= 4 && w->movedSeenLeft == w->Left(); });
  EXPECT_NEAR(w->Left(), 0, 4);
  // The subclass hears of the move only after the correction.
  EXPECT_EQ(w->movedSeenLeft, w->Left());
  EXPECT_EQ(w->GetMyScreen(), 0);
  w->Close();
}

}  // namespace

namespace {

class FailingOpen : public WinCheckWin {
 public:
  FailingOpen() : WinCheckWin(Frame::Document) { SetBounds(100, 700, 400, 300); }

 protected:
  void Open() override { throw platform::NilObjectException("no settings"); }
};

TEST(WinCheckWinTest, AFailingOpenHookIsReportedWithTheOpenTag) {
  std::string reported;
  testsupport::WhenModal<BugReportWin>([&](BugReportWin& b) {
    reported = b.errInfo;
    b.Close();
  });
  auto* w = platform::Window::Launch<FailingOpen>();
  w->Show();
  testsupport::WaitUntil([&] { return !reported.empty(); });
  EXPECT_NE(reported.find("WinCheckWin:Open"), std::string::npos) << reported;
  w->Close();
}

}  // namespace
