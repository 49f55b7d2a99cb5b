// The splash window's life: when it closes, when it only hides and polls, which input
// ends it, and that the application hides each time it goes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <string>

#include "LifecycleTestSupport.h"
#include "core/Globals_State.h"
#include "core/ProjectPictures.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/Splash.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"

namespace {

// A splash whose reader the test plays: Closable is set by hand.
class ScriptedSplash : public Splash {
 public:
  using Splash::Event_KeyDown;
  using Splash::Event_MouseDown;

 protected:
  void StartReader() override {}
};

class SplashLife : public ::testing::Test {
 protected:
  void SetUp() override {
    app = &lifecycle_test::MakeAppForWindows();
    splash = platform::Window::Launch<ScriptedSplash>();
    splash->Init();
    sinceInit.start();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return splash->Visible(); }));
  }
  void TearDown() override {
    if (!closed()) splash->Close();
    App::_Destroy();
  }
  bool closed() const { return OpenWindowOfSplash() == nullptr; }
  static platform::Window* OpenWindowOfSplash() {
    for (int32_t i = 0; i < platform::Window::WindowCount(); ++i)
      if (auto* s = dynamic_cast<ScriptedSplash*>(platform::Window::WindowAt(i))) return s;
    return nullptr;
  }

  class App* app = nullptr;
  ScriptedSplash* splash = nullptr;
  QElapsedTimer sinceInit;
};

// The splash's own timer gives it two seconds; timers may fire a little early, never late
// enough to matter here, so only the lower bound is checked against the clock.
constexpr int kSplashTimeMs = 2000;
constexpr int kEarliestCloseMs = kSplashTimeMs * 9 / 10;

TEST_F(SplashLife, ReaderDoneBeforeTheTwoSecondsClosesAtTheTimer) {
  EXPECT_TRUE(Globals::SplashOpen);
  EXPECT_EQ(splash->Height(), 410);
  splash->Closable = true;
  ASSERT_TRUE(testsupport::WaitUntil([this] { return closed(); }, 10000));
  EXPECT_GE(sinceInit.elapsed(), kEarliestCloseMs) << "the splash stays its two seconds";
  EXPECT_FALSE(Globals::SplashOpen);
  EXPECT_TRUE(app->Hidden());
}

TEST_F(SplashLife, ReaderStillBusyHidesThenClosesWithinAPollOfTheReaderEnding) {
  ASSERT_TRUE(testsupport::WaitUntil([this] { return !closed() && splash->Polling(); }, 10000));
  EXPECT_GE(sinceInit.elapsed(), kEarliestCloseMs);
  ASSERT_FALSE(closed());
  EXPECT_FALSE(splash->Visible());
  EXPECT_TRUE(splash->Polling());
  EXPECT_TRUE(app->Hidden());
  EXPECT_TRUE(Globals::SplashOpen) << "no launching until the launcher data are in";
  app->ShowAgain();
  splash->Closable = true;
  EXPECT_TRUE(testsupport::WaitUntil([this] { return closed(); }));
  EXPECT_FALSE(Globals::SplashOpen);
  EXPECT_TRUE(app->Hidden()) << "the application is hidden once more";
}

TEST_F(SplashLife, AClickEndsItWithoutConsumingTheClick) {
  EXPECT_FALSE(splash->Event_MouseDown(10, 10));
  EXPECT_FALSE(splash->Visible());
  EXPECT_TRUE(app->Hidden());
  // With the reader done, the window closes.
  splash->Closable = true;
  EXPECT_TRUE(testsupport::WaitUntil([this] { return closed(); }, 10000));
}

TEST_F(SplashLife, ReturnAndEnterAreLeftAloneOtherKeysEndIt) {
  struct Case {
    std::string key;
    bool consumed;
  };
  for (const Case& c : {Case{"\r", false}, Case{"\x03", false}}) {
    EXPECT_EQ(splash->Event_KeyDown(c.key), c.consumed);
    EXPECT_TRUE(splash->Visible()) << int(c.key[0]);
  }
  for (const std::string key : {"a", "\x1b"}) {
    splash->Show();
    app->ShowAgain();
    EXPECT_TRUE(splash->Event_KeyDown(key)) << int(key[0]);
    EXPECT_FALSE(splash->Visible());
    EXPECT_TRUE(app->Hidden());
  }
}

// `tallowfen --launcher` as the first start: the launcher comes once the splash has
// closed (not while it only hides for a busy reader), after the application has hidden,
// and only once.
TEST_F(SplashLife, LauncherAskedForAtStartShowsOnceTheSplashHasClosed) {
  app->LauncherAtStart = true;
  splash->Event_MouseDown(10, 10);  // the reader is still busy: the splash only hides
  EXPECT_FALSE(closed());
  EXPECT_EQ(Launcher::OpenLauncher(), nullptr) << "no launcher before the launcher data are in";
  splash->Closable = true;
  for (int i = 0; i < 200 && !closed(); ++i) QTest::qWait(10);
  ASSERT_TRUE(closed());
  ASSERT_NE(Launcher::OpenLauncher(), nullptr);
  EXPECT_TRUE(Launcher::OpenLauncher()->Visible()) << "shown after the application hid";
  EXPECT_FALSE(app->LauncherAtStart);
  Launcher::OpenLauncher()->Close();
  app->SplashClosed();
  EXPECT_EQ(Launcher::OpenLauncher(), nullptr) << "asked once, shown once";
}

TEST_F(SplashLife, WithoutTheLauncherAskedForTheSplashLeavesNothingOpen) {
  splash->Closable = true;
  splash->Event_MouseDown(10, 10);
  EXPECT_TRUE(closed());
  EXPECT_EQ(Launcher::OpenLauncher(), nullptr);
  EXPECT_TRUE(app->Hidden());
}

TEST_F(SplashLife, StatusLineFollowsTheReaderAndThePictureShows) {
  splash->Status("Reading information for Gimp");
  EXPECT_EQ(splash->StatusLine(), "Reading information for Gimp");
  const std::string png = testsupport::MakeTempDir("splash") + "/splash.png";
  ASSERT_TRUE(testsupport::GrabToPng(*splash, png));
  if (const char* keep = std::getenv("TALLOWFEN_KEEP_GRABS")) testsupport::GrabToPng(*splash, std::string(keep) + "/splash.png");
  splash->Status("");
  EXPECT_EQ(splash->StatusLine(), "");
}

}  // namespace

namespace {

// The launcher tells a missing entry's row by its picture's identity, so each picture must
// be one object for the whole run.
TEST(ProjectPictures, EachIsOneObjectForTheRun) {
  using Accessor = platform::Ref<platform::Picture> (*)();
  for (Accessor get : {iicon, imask, missingicon, missingmask, SetIcon, CVTlogo, CalendarPic, Widget}) {
    auto first = get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), get().Get());
  }
  EXPECT_NE(missingicon().Get(), iicon().Get());
}

}  // namespace
