// Coming back to the application: which windows return and in what order, what the
// first activation after launch does, the reopen request, and what is saved at quit.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <sys/stat.h>

#include "LifecycleTestSupport.h"
#include "browser/BrowserWin.h"
#include "core/Globals_State.h"
#include "core/Prefs.h"
#include "core/SingleWindow.h"
#include "finder/FindFilesWin.h"
#include "launcher/StoredEntries.h"
#include "launcher/model/LaunchPrefsReaderThread.h"
#include "launcher/model/Prefs_Launcher.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/Splash.h"
#include "settings_online/BugReportWin.h"
#include "support/Programs.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"

namespace {

using lifecycle_test::PrefsPath;
using lifecycle_test::ReadBytes;
using lifecycle_test::WriteBytes;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's state from whatever test ran before in this process.
    Prefs::LaunchersReadDone = false;
    Prefs::LaunchersReadError = false;
    Prefs::SearchTargets.Clear();
    Globals::SplashOpen = false;
    Globals::LauncherOpen = false;
    Globals::IgnoreUpdate = false;
    app = &lifecycle_test::MakeApp();
    Prefs::InitPrefs();
    Prefs::MakeLauncherStores();
    // The desktop's own activations come too while a test waits; with this setting they
    // open no default windows behind the test's back.
    Prefs::ShortPrefs(9) = 2;
  }
  void TearDown() override {
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    App::_Destroy();
  }
  static platform::Window* Front() { return platform::Window::WindowAt(0); }
  static int Open() { return platform::Window::WindowCount(); }
  void HideAll() {
    app->WindowStack.clear();
    for (int32_t i = 0; i < Open(); ++i) platform::Window::WindowAt(i)->Hide();
  }

  class App* app = nullptr;
};

TEST_F(Lifecycle, FirstActivationRestoresNothingTheNextBringsBackTheRememberedOrder) {
  Globals::IgnoreUpdate = true;
  AppTestPeer::Activate(*app);
  EXPECT_EQ(Open(), 0);
  EXPECT_FALSE(Globals::IgnoreUpdate);
  EXPECT_FALSE(app->isFront());

  // Finder at the back, launcher, browser in front; a dialog-like window is never remembered.
  ::FindFilesWin()->Show();
  ::Launcher()->Show();
  ::BrowserWin()->Show();
  auto* other = platform::Window::Launch<platform::Window>();
  other->Show();
  QTest::qWait(20);
  AppTestPeer::Deactivate(*app);
  ASSERT_EQ(app->WindowStack.size(), 3u);
  EXPECT_EQ(app->WindowStack.front().Get(), ::BrowserWin());
  EXPECT_EQ(app->WindowStack.back().Get(), ::FindFilesWin());
  EXPECT_FALSE(app->isFront());

  for (int32_t i = 0; i < Open(); ++i) platform::Window::WindowAt(i)->Hide();
  AppTestPeer::Activate(*app);
  EXPECT_EQ(Front(), ::BrowserWin());
  EXPECT_EQ(platform::Window::WindowAt(1), ::Launcher());
  EXPECT_TRUE(::FindFilesWin()->Visible());
  EXPECT_FALSE(other->Visible());
  EXPECT_TRUE(app->WindowStack.empty());
  EXPECT_TRUE(app->isFront());
}

TEST_F(Lifecycle, AWindowClosedWhileInactiveIsSkipped) {
  ::FindFilesWin()->Show();
  ::BrowserWin()->Show();
  QTest::qWait(20);
  AppTestPeer::Deactivate(*app);
  ::FindFilesWin()->Close();
  ::BrowserWin()->Hide();
  AppTestPeer::Activate(*app);
  EXPECT_TRUE(::BrowserWin()->Visible());
  EXPECT_EQ(Open(), 1) << "the closed finder must not come back";
}

TEST_F(Lifecycle, ReopenOpensTheDefaultWindowsEvenWhileActivationsAreIgnored) {
  struct Case {
    int32_t setting;
    bool browser, launcher;
  };
  for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}, Case{3, true, true}}) {
    while (Open() > 0) platform::Window::WindowAt(0)->Close();
    Prefs::ShortPrefs(9) = c.setting;
    {
      AppIgnoreHold ignoring;
      Globals::IgnoreUpdate = true;
      EXPECT_FALSE(AppTestPeer::AppleEvent(*app, "AEVT", "RAPP"));
      EXPECT_EQ(OpenWindowOf<class BrowserWin>() != nullptr, c.browser) << c.setting;
      EXPECT_EQ(Launcher::OpenLauncher() != nullptr, c.launcher) << c.setting;
      EXPECT_EQ(AppIgnoreHold::Held(), 1) << "opening the default windows ends its own hold";
    }
    EXPECT_FALSE(app->Ignore) << "the default windows leave the ignore flag cleared";
    if (c.browser && c.launcher) {
      EXPECT_EQ(Front(), Launcher::OpenLauncher()) << "browser first, then launcher";
    }
  }
  EXPECT_FALSE(AppTestPeer::AppleEvent(*app, "misc", "mvis"));
}

// The launcher opened as a default window opens while the default windows hold App.Ignore,
// under which its lists take nothing; it shows its entries all the same.
TEST_F(Lifecycle, TheLauncherOpenedAsADefaultWindowShowsItsEntries) {
  launcher_test::StoreApp("Notes Pad", "/nowhere/notes.desktop");
  Prefs::ShortPrefs(9) = 1;
  EXPECT_FALSE(AppTestPeer::AppleEvent(*app, "aevt", "rapp"));
  class Launcher* w = Launcher::OpenLauncher();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->programsList->ListCount(), 1);
  EXPECT_EQ(w->programsList->Cell(0, 1), "Notes Pad");
}

TEST_F(Lifecycle, ActivationWhileIgnoringKeepsTheFlagAndRestoresNothing) {
  app->Ignore = true;
  AppTestPeer::Activate(*app);
  EXPECT_EQ(Open(), 0);
  EXPECT_TRUE(app->Ignore);
}

TEST_F(Lifecycle, DeactivationAfterALaunchHidesTheApplicationOnce) {
  ::Launcher()->Show();
  app->HideFlag = true;
  AppTestPeer::Deactivate(*app);
  EXPECT_TRUE(app->Hidden());
  EXPECT_FALSE(app->HideFlag);
  EXPECT_EQ(app->WindowStack.size(), 1u) << "remembered before hiding";
}

// A program that opens no window never takes the focus from us: the launcher goes after a
// short wait all the same, and the wish to hide ends with that launch.
TEST_F(Lifecycle, ALaunchHidesTheLauncherWithoutADeactivationAndOnlyOnce) {
  Prefs::LaunchersReadDone = true;
  Prefs::ShortPrefs(PrefIndex::kPrefPanesLoadedShort) = 1;
  launcher_test::StoreApp("Quiet", testsupport::UniqueProgramCopy("true", "quiet"));
  class Launcher* w = ::Launcher();
  w->Show();
  w->Activate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
  ASSERT_TRUE(testsupport::WaitUntil([w] { return w->programsList->ListIndex() == 0 && !w->WorkerBusy(); }));
  QTest::keyClick(w->programsList->Widget(), Qt::Key_Return);
  EXPECT_TRUE(testsupport::WaitUntil([this] { return app->Hidden(); }, 5000));
  EXPECT_FALSE(w->Visible());
  EXPECT_FALSE(app->HideFlag);

  app->ShowAgain();
  ASSERT_TRUE(w->Visible());
  // The user later switches to another program; offscreen there is none to switch to.
  AppTestPeer::Deactivate(*app);
  EXPECT_FALSE(app->Hidden());
  EXPECT_TRUE(w->Visible());
}

TEST_F(Lifecycle, QuitWritesAllThreeFilesAndOneFailureSkipsNoOther) {
  Prefs::LaunchersReadDone = true;
  Prefs::AddFinderToLaunchList();
  // The launcher file cannot be written: a folder sits in its place.
  ASSERT_EQ(::mkdir(PrefsPath("Tallowfen Launchers").c_str(), 0700), 0);
  bool reported = false;
  testsupport::WhenModal<BugReportWin>([&](BugReportWin& w) {
    reported = true;
    w.Close();
  });
  AppTestPeer::Close(*app);
  EXPECT_TRUE(reported) << "the failed write is reported";
  EXPECT_TRUE(app->AppClosing);
  EXPECT_EQ(ReadBytes(PrefsPath("Tallowfen 3.1 Preferences")), Prefs::PrefsFileText());
  EXPECT_EQ(ReadBytes(PrefsPath("com.Corvistone.TallowfenSearch.plist")), Prefs::SearchPrefsFileText());
}

TEST_F(Lifecycle, QuitDuringTheLauncherReadLeavesTheLauncherFileAsItWas) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root >";
  for (int i = 0; i < 200; ++i)
    text += "<File FileName=\"App " + std::to_string(i) + "\" LauncherType=\"1\" FileID=\"" + std::to_string(1000 + i) +
            "\" ResID=\"0\" FileTypes=\"\" Extensions=\"\" FileInfo=\"\" Icon=\"\" Mask=\"\"/>";
  text += "</root>";
  const std::string path = PrefsPath("Tallowfen Launchers");
  WriteBytes(path, text);
  auto reader = platform::New<LaunchPrefsReaderThread>(nullptr);
  // The reader's first step needs the GUI thread, which goes straight on to quitting:
  // the quit meets the read before it has stored anything.
  reader->Run();
  ASSERT_GT(platform::Thread::RunningCount(), 0) << "the read must still be going for this test to mean anything";
  bool reported = false;
  testsupport::WhenModal<BugReportWin>([&](BugReportWin& w) {
    reported = true;
    w.Close();
  });
  AppTestPeer::Close(*app);
  EXPECT_FALSE(reported) << "a read stopped at quit is no error";
  EXPECT_FALSE(Prefs::LaunchersReadDone);
  EXPECT_EQ(ReadBytes(path), text);
}

// The reader hands its entries to the GUI thread in batches: a long launcher file costs a
// few hand-offs, not one or two per entry.
TEST_F(Lifecycle, ALongLauncherFileIsReadWithAFewHandOffs) {
  constexpr int kEntries = 250;
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root >";
  for (int i = 0; i < kEntries; ++i)
    text += "<File FileName=\"App " + std::to_string(i) + "\" LauncherType=\"1\" FileID=\"" + std::to_string(1000 + i) +
            "\" ResID=\"0\" FileTypes=\"\" Extensions=\"\" FileInfo=\"\" Icon=\"\" Mask=\"\"/>";
  text += "</root>";
  WriteBytes(PrefsPath("Tallowfen Launchers"), text);
  const uint64_t before = platform::Thread::HandOffCount();
  auto reader = platform::New<LaunchPrefsReaderThread>(nullptr);
  reader->Run();
  for (int i = 0; i < 1000 && (!Prefs::LaunchersReadDone || platform::Thread::RunningCount() > 0); ++i) QTest::qWait(10);
  ASSERT_TRUE(Prefs::LaunchersReadDone);
  EXPECT_EQ(Prefs::LaunchApps->size(), static_cast<size_t>(kEntries + 1)) << "every entry and the Finder";
  EXPECT_EQ(Prefs::LaunchApps->count(1000 + kEntries - 1), 1u);
  EXPECT_LT(platform::Thread::HandOffCount() - before, 10u);
}

TEST_F(Lifecycle, AFileThatWillNotParseStillLetsTheSplashCloseAndIsNeverRewritten) {
  const std::string path = PrefsPath("Tallowfen Launchers");
  const std::string broken = "<?xml version=\"1.0\"?><root><File FileName=\"A\"";
  WriteBytes(path, broken);
  lifecycle_test::AlertAnswerer alerts;
  auto* splash = platform::Window::Launch<class Splash>();
  splash->Init();
  ASSERT_TRUE([&] {
    for (int i = 0; i < 300 && !splash->Closable; ++i) QTest::qWait(10);
    return splash->Closable;
  }()) << "the launcher would stay unable to launch";
  ASSERT_EQ(alerts.texts.size(), 1u);
  EXPECT_EQ(alerts.texts[0].rfind("There was a problem reading your Launcher Preferences file.", 0), 0u)
      << alerts.texts[0];
  EXPECT_TRUE(Prefs::LaunchersReadError);
  splash->CloseMe();
  EXPECT_FALSE(Globals::SplashOpen);
  AppTestPeer::Close(*app);
  EXPECT_EQ(ReadBytes(path), broken);
}

TEST_F(Lifecycle, ACompleteReadIsWrittenBackUnchanged) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root ><File FileName=\"A &amp; B\" LauncherType=\"1\" FileID=\"1001\" "
      "ResID=\"0\" FileTypes=\"\" Extensions=\"\" FileInfo=\"\" Icon=\"\" Mask=\"\"><Document FileName=\"d\" "
      "LauncherType=\"2\" FileInfo=\"\" ParentID=\"1001\"/></File><FileSet LauncherType=\"3\" FileName=\"S\" "
      "ResID=\"7\"/></root>";
  const std::string path = PrefsPath("Tallowfen Launchers");
  WriteBytes(path, text);
  auto reader = platform::New<LaunchPrefsReaderThread>(nullptr);
  reader->Run();
  for (int i = 0; i < 200 && !Prefs::LaunchersReadDone; ++i) QTest::qWait(10);
  ASSERT_TRUE(Prefs::LaunchersReadDone);
  Prefs::WriteLauncherPrefs();
  const std::string finder =
      "<File FileName=\"File Manager\" LauncherType=\"6\" FileID=\"-1000\" ResID=\"0\" FileTypes=\"\" Extensions=\"\" "
      "FileInfo=\"\" Icon=\"\" Mask=\"\"/>";
  std::string expected = text;
  expected.insert(expected.find("<File "), finder);  // added by the read, first by its ID
  EXPECT_EQ(ReadBytes(path), expected);
}

}  // namespace
