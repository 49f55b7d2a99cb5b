// The splash window's life: when it closes, when it only hides and polls, which input
// ends it, and that the application hides each time it goes.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "LifecycleTestSupport.h"
#include "core/Globals_State.h"
#include "core/ProjectPictures.h"
#include "core/Splash.h"
#include "launcher/window/Launcher.h"
#include "support/TestEnvironment.h"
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
    app = &lifecycle_test::MakeApp();
    splash = platform::Window::Launch<ScriptedSplash>();
    splash->Init();
    QTest::qWait(20);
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
};

TEST_F(SplashLife, ReaderDoneBeforeTheTwoSecondsClosesAtTheTimer) {
  EXPECT_TRUE(Globals::SplashOpen);
  EXPECT_EQ(splash->Height(), 410);
  splash->Closable = true;
  QTest::qWait(1500);
  EXPECT_FALSE(closed()) << "the splash stays its two seconds";
  QTest::qWait(800);
  EXPECT_TRUE(closed());
  EXPECT_FALSE(Globals::SplashOpen);
  EXPECT_TRUE(app->Hidden());
}

TEST_F(SplashLife, ReaderStillBusyHidesThenClosesWithinAPollOfTheReaderEnding) {
  QTest::qWait(2300);
  ASSERT_FALSE(closed());
  EXPECT_FALSE(splash->Visible());
  EXPECT_TRUE(splash->Polling());
  EXPECT_TRUE(app->Hidden());
  EXPECT_TRUE(Globals::SplashOpen) << "no launching until the launcher data are in";
  app->ShowAgain();
  splash->Closable = true;
  QTest::qWait(300);
  EXPECT_TRUE(closed());
  EXPECT_FALSE(Globals::SplashOpen);
  EXPECT_TRUE(app->Hidden()) << "the application is hidden once more";
}

TEST_F(SplashLife, AClickEndsItWithoutConsumingTheClick) {
  EXPECT_FALSE(splash->Event_MouseDown(10, 10));
  EXPECT_FALSE(splash->Visible());
  EXPECT_TRUE(app->Hidden());
  // The two-second timer still comes: with the reader done by then, the window closes.
  splash->Closable = true;
  QTest::qWait(2300);
  EXPECT_TRUE(closed());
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
