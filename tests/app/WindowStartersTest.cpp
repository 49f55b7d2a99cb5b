// Window presence tests, the progress window of file operations with the end of their
// busy state, and the open-panel starters.
#include <gtest/gtest.h>

#include <string>

#include "LifecycleTestSupport.h"
#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/ErrorException.h"
#include "filesys/Globals_Windows.h"
#include "filesys/wait.h"
#include "finder/FileExportWin.h"
#include "launcher/window/Launcher.h"
#include "launcher/window/Splash.h"
#include "platform/MouseCursor.h"
#include "platform/SpecialFolder.h"
#include "platform/Window.h"
#include "widgets/FileFolderDialog.h"

#include <QApplication>

namespace {

// Gives each test an application set up for windows and takes it down afterwards, so that a test
// can start from a window count of zero.
struct Starters : ::testing::Test {
  void SetUp() override { lifecycle_test::MakeAppForWindows(); }
  // The order matters: the held dialog goes first, then the windows, then the application. The
  // loop closes index 0 until none is left, so it ends only if closing takes a window off the
  // list.
  void TearDown() override {
    // The held open-panel starter keeps a Qt dialog; it has to go while Qt is still up.
    Globals::FileDialog = {};
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    App::_Destroy();
  }
  // Runs the Qt events now pending, so that work queued by a launch, show or close is done before
  // a test looks at the windows.
  static void Settle() { QApplication::processEvents(); }
};

// Counts by dynamic type over the open windows instead of asking Globals::waitWin, so a progress
// window that the global no longer holds is still found.
int WaitWindowsOpen() {
  int n = 0;
  for (int32_t i = 0; i < platform::Window::WindowCount(); ++i)
    if (dynamic_cast<class wait*>(platform::Window::WindowAt(i))) ++n;
  return n;
}

// Builds a status in the copying stage; with done left out, nothing has been copied yet.
platform::FileOperationStatus Status(int64_t bytes, int64_t objects, int64_t done = 0) {
  platform::FileOperationStatus s;
  s.TotalBytes = bytes;
  s.TotalObjects = objects;
  s.BytesComplete = done;
  s.Stage = platform::FileOperationStatus::StageCopying;
  return s;
}

TEST_F(Starters, PresenceTestsLookOnlyAtOpenWindowsAndNeverMakeOne) {
  EXPECT_FALSE(Globals::HasBrowserWin() || Globals::HasLauncherWin() || Globals::HasExportWin() ||
               Globals::HasSplashWin());
  // Read after the four presence tests, so a window that one of them had made would show up here.
  EXPECT_EQ(platform::Window::WindowCount(), 0);

  // Hidden windows: the browser and the export window count, the launcher does not.
  auto* browser = platform::Window::Launch<class BrowserWin>();
  auto* launcher = platform::Window::Launch<class Launcher>();
  auto* exporter = platform::Window::Launch<FileExportWin>();
  Settle();
  EXPECT_TRUE(Globals::HasBrowserWin());
  EXPECT_TRUE(Globals::HasExportWin());
  EXPECT_FALSE(Globals::HasLauncherWin()) << "a hidden launcher is not there for the user";
  launcher->Show();
  Settle();
  EXPECT_TRUE(Globals::HasLauncherWin());

  browser->Close();
  launcher->Close();
  exporter->Close();
  Settle();
  EXPECT_FALSE(Globals::HasBrowserWin() || Globals::HasLauncherWin() || Globals::HasExportWin());
}

TEST_F(Starters, SplashCountsOnlyWhileVisible) {
  auto* splash = Splash();
  Settle();
  splash->Show();
  Settle();
  EXPECT_TRUE(Globals::HasSplashWin());
  splash->Hide();
  // No events are run after Hide, so the answer has to change as soon as Hide returns.
  EXPECT_FALSE(Globals::HasSplashWin());
}

// Either limit is enough by itself: 999,999 bytes with 99 items stays just under both, 1,000,000
// bytes with one item passes on bytes, and 12 bytes with 100 items passes on items.
TEST_F(Starters, ProgressWindowOnlyForAMillionBytesOrAHundredItems) {
  struct Case {
    int64_t bytes, objects;
    bool shown;
  };
  const Case cases[] = {
      {999999, 99, false}, {0, 0, false},   {1000000, 1, true},
      {12, 100, true},     {5000000000LL, 0, true},  // past 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.objects) + " items");
    const auto status = Status(c.bytes, c.objects);
    Globals::ShowWaitWin("a.txt", "Copying", &status);
    Settle();
    EXPECT_EQ(WaitWindowsOpen(), c.shown ? 1 : 0);
    EXPECT_EQ(Globals::waitWin.Get() != nullptr, c.shown);
    // Also runs for the cases that opened no window, so it has to cope with none; each case then
    // starts without a window left by the one before.
    Globals::KillWaitShower();
    Settle();
    EXPECT_EQ(WaitWindowsOpen(), 0);
  }
}

TEST_F(Starters, FurtherStatusesUpdateTheOneProgressWindow) {
  // 10,485,760 bytes are 10 times 1,048,576, and the later 3,145,728 are 3 times that, which gives
  // the "3 MB of 10 MB" expected below. The size alone is over the limit that opens the window.
  auto first = Status(10485760, 3, 0);
  Globals::ShowWaitWin("a.txt", "Copying", &first);
  Settle();
  class wait* win = Globals::waitWin.Get();
  ASSERT_NE(win, nullptr);
  auto later = Status(10485760, 3, 3145728);
  Globals::ShowWaitWin("b.txt", "Copying", &later);
  Settle();
  // The same pointer and a count of one together show that the second call reused the window
  // instead of replacing it or adding another.
  EXPECT_EQ(Globals::waitWin.Get(), win);
  EXPECT_EQ(WaitWindowsOpen(), 1);
  EXPECT_EQ(win->st->Text(), "Copying \"b.txt\" (3 MB of 10 MB)");
  EXPECT_TRUE(win->Visible());
}

TEST_F(Starters, ANilStatusComesBackTagged) {
  try {
    Globals::ShowWaitWin("a.txt", "Copying", nullptr);
    FAIL() << "no exception";
  } catch (ErrorException& e) {
    // Searches within Where, so other text may stand around the tag.
    EXPECT_NE(e.Where.find("Globals.ShowWaitWin(String,Double)"), std::string::npos) << e.Where;
  }
  EXPECT_EQ(WaitWindowsOpen(), 0);
}

TEST_F(Starters, EndingTheBusyStateWithNoProgressWindowAndNoBrowser) {
  // The busy state is set by hand, without ShowWaitWin, so ending it must reset the flag and the
  // cursor even though there is no window to close.
  App()->working = true;
  platform::SetMouseCursor(platform::MouseCursor::Watch);
  Globals::KillWaitShower();
  EXPECT_FALSE(App()->working);
  EXPECT_EQ(platform::CurrentMouseCursor(), platform::MouseCursor::Arrow);
  EXPECT_EQ(platform::Window::WindowCount(), 0) << "no browser is made to be told";
}

TEST_F(Starters, EndingTheBusyStateLetsAnOpenBrowserShowItsFolderAgain) {
  auto* browser = platform::Window::Launch<class BrowserWin>();
  Settle();
  browser->BrowserIgnore = true;
  App()->working = true;
  auto status = Status(2000000, 1);
  Globals::ShowWaitWin("", "Moving", &status);
  Settle();
  // Without this check, the count of zero after KillWaitShower would also pass if the window had
  // never opened.
  ASSERT_EQ(WaitWindowsOpen(), 1);

  Globals::KillWaitShower();
  Settle();
  EXPECT_EQ(WaitWindowsOpen(), 0);
  EXPECT_EQ(Globals::waitWin.Get(), nullptr);
  EXPECT_FALSE(App()->working);
  EXPECT_FALSE(browser->BrowserIgnore);
}

TEST_F(Starters, EachOpenPanelStartReplacesTheHeldDialogAndMarksThePanelPending) {
  auto* asker = platform::Window::Launch<FileExportWin>();
  Settle();
  const platform::FolderItem home = platform::SpecialFolder::Home();
  Globals::SelectOpenFolder("Choose a folder", "", home, asker, true, false);
  // Keeps the first dialog's handle, since the second start puts another in Globals::FileDialog
  // and the two are compared at the end.
  auto first = Globals::FileDialog;
  ASSERT_FALSE(first.IsNil());
  EXPECT_TRUE(App()->FileOpenDialog);
  EXPECT_FALSE(first->Panel().IsNil());

  Globals::OpenFile("Choose a file", {}, {}, "AddDocuments", home, asker, false, true);
  EXPECT_FALSE(Globals::FileDialog.IsNil());
  EXPECT_NE(Globals::FileDialog, first);
}

}  // namespace
