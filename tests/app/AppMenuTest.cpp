// The application's menu commands reach their windows, and the application's share of
// the menu refresh enables its own items and the browser's View and Sort submenus only
// while the browser is in front.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>

#include "app/App.h"
#include "browser/BrowserWin.h"
#include "core/BMenu.h"
#include "core/Prefs.h"
#include "finder/FileExportWin.h"
#include "finder/FindFilesWin.h"
#include "launcher/window/Launcher.h"
#include "platform/MenuBar.h"
#include "platform/Window.h"
#include "settings_online/prefsWin.h"
#include "settings_online/verswin.h"
#include "support/AppUnderTest.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"
#include "widgets/About.h"

namespace {

template <class T>
int CountOpen() {
  int n = 0;
  for (int32_t i = 0; i < platform::Window::WindowCount(); ++i)
    if (dynamic_cast<T*>(platform::Window::WindowAt(i))) ++n;
  return n;
}

template <class T>
T* OpenOne() {
  for (int32_t i = 0; i < platform::Window::WindowCount(); ++i)
    if (auto* w = dynamic_cast<T*>(platform::Window::WindowAt(i))) return w;
  return nullptr;
}

struct AppMenus : ::testing::Test {
  void SetUp() override {
    testsupport::CreateApp();
    // The desktop's own activations come while a test waits; whatever settings an earlier
    // test left, they open no default windows that would take the focus.
    Prefs::SizeArrays();
    Prefs::ShortPrefs(9) = 2;
    App()->MenuBar = BMenu();
    TheApp()->_ApplicationAddMenuHandlers();
  }
  void TearDown() override {
    while (platform::Window::WindowCount() > 0) platform::Window::WindowAt(0)->Close();
    App::_Destroy();
  }
  static void Settle() { QApplication::processEvents(); }
};

TEST_F(AppMenus, CommandsOpenTheirWindowsOnceAndLeaveTheQuitToTheFramework) {
  struct Case {
    const char* item;
    std::function<bool()> windowIsUp;
  };
  const Case cases[] = {
      {"FileOpen", [] { return CountOpen<class BrowserWin>() == 1 && OpenOne<class BrowserWin>()->Visible(); }},
      {"FileOpenLauncher", [] { return CountOpen<class Launcher>() == 1 && OpenOne<class Launcher>()->Visible(); }},
      {"AppleTallowfenPreferences",
       [] { return CountOpen<class prefsWin>() == 1 && OpenOne<class prefsWin>()->tp->Value() == 0; }},
      {"EditAboutTallowfen", [] { return CountOpen<class About>() == 1 && OpenOne<class About>()->Visible(); }},
      {"EditCheckforlatestversion", [] { return CountOpen<class verswin>() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    for (int round = 0; round < 2; ++round) {  // the second time reuses the window
      EXPECT_FALSE(App()->MenuHandler.Invoke(c.item)) << "the command is left unhandled";
      Settle();
      EXPECT_TRUE(c.windowIsUp());
    }
  }
}

// The shortcuts are live in any window that shows the menu bar, and carry out the
// application's commands when that window does not answer them itself.
TEST_F(AppMenus, ShortcutsReachTheApplicationsCommandsFromAnyWindow) {
  auto* other = platform::Window::Launch<FileExportWin>();
  BMenu()->InstallOn(*other);
  other->Show();
  other->Activate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other->Widget()));
  Settle();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<int()> windowsOpen;
  };
  const Case cases[] = {
      {Qt::Key_B, Qt::ControlModifier, [] { return CountOpen<class BrowserWin>(); }},
      {Qt::Key_L, Qt::ControlModifier, [] { return CountOpen<class Launcher>(); }},
      {Qt::Key_Comma, Qt::ControlModifier, [] { return CountOpen<class prefsWin>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
    EXPECT_EQ(c.windowsOpen(), 0);
    other->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other->Widget()));
    QTest::keyClick(other->Widget(), c.key, c.modifiers);
    Settle();
    EXPECT_EQ(c.windowsOpen(), 1);
  }
}

// Ctrl+L leaves the launcher active, its applications list focused, so that the next keys
// go there: when it opens, and when it was open already behind the window in front.
TEST_F(AppMenus, TheLauncherKeyLeavesTheLauncherActiveWithItsListFocused) {
  auto* other = platform::Window::Launch<FileExportWin>();
  BMenu()->InstallOn(*other);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "opening" : "open behind");
    other->Show();
    other->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other->Widget()));
    Settle();
    QTest::keyClick(other->Widget(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(CountOpen<class Launcher>(), 1);
    class Launcher* launcher = OpenOne<class Launcher>();
    EXPECT_TRUE(QTest::qWaitForWindowActive(launcher->Widget()));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return launcher->programsList->HasFocus(); }, 5000));
  }
}

TEST_F(AppMenus, PreferencesOnlyTurnTheOpenWindowBackToTheGeneralPage) {
  App()->MenuHandler.Invoke("AppleTallowfenPreferences");
  auto* prefs = OpenOne<class prefsWin>();
  ASSERT_NE(prefs, nullptr);
  prefs->tp->SetValue(2);
  App()->MenuHandler.Invoke("AppleTallowfenPreferences");
  EXPECT_EQ(OpenOne<class prefsWin>(), prefs);
  EXPECT_EQ(prefs->tp->Value(), 0);
}

TEST_F(AppMenus, FindFilesIsModalAndReturnsWhenTheFinderCloses) {
  bool sawModal = false;
  testsupport::WhenModal<class FindFilesWin>([&](class FindFilesWin& w) {
    sawModal = true;
    w.Close();
  });
  EXPECT_FALSE(App()->MenuHandler.Invoke("FileFindFiles"));
  EXPECT_TRUE(sawModal);
}

TEST_F(AppMenus, EmptyTrashIsHandledWithoutAQuestionAndQuitProceeds) {
  EXPECT_TRUE(App()->MenuHandler.Invoke("FileEmptyTrash"));
  EXPECT_EQ(platform::Window::WindowCount(), 0) << "no confirmation was asked";

  BMenu()->Choose("FileQuit");
  EXPECT_TRUE(App()->QuitRequested());
}

TEST_F(AppMenus, ViewAndSortFollowTheBrowserInFrontAndTheRefreshNeverMakesABrowser) {
  auto bar = BMenu();
  auto view = bar->Child("BrowserView");
  auto sort = bar->Child("BrowserSort");

  bar->UpdateEnabling();
  EXPECT_FALSE(view->Enabled);
  EXPECT_FALSE(sort->Enabled);
  EXPECT_EQ(CountOpen<class BrowserWin>(), 0);
  // The application's own items are off by themselves and switched on here.
  for (const char* item : {"FileOpen", "FileOpenLauncher", "FileFindFiles", "AppleTallowfenPreferences",
                           "EditAboutTallowfen", "EditCheckforlatestversion"})
    EXPECT_TRUE(bar->Child(item)->Enabled) << item;
  // ... and those the windows answer stay off with no window to enable them.
  for (const char* item : {"FileClose", "EditUndo", "EditRedo", "EditCut", "EditPaste", "EditSelectAll"})
    EXPECT_FALSE(bar->Child(item)->Enabled) << item;

  class BrowserWin* browser = BrowserWin();
  browser->Show();
  Settle();
  browser->isFront = false;  // open, but another window is in front
  bar->UpdateEnabling();
  EXPECT_FALSE(view->Enabled);
  EXPECT_FALSE(sort->Enabled);

  browser->isFront = true;
  bar->UpdateEnabling();
  EXPECT_TRUE(view->Enabled);
  EXPECT_TRUE(sort->Enabled);
  EXPECT_TRUE(bar->Child("ViewAll")->Enabled);

  browser->Close();
  bar->UpdateEnabling();
  EXPECT_FALSE(view->Enabled);
  EXPECT_EQ(CountOpen<class BrowserWin>(), 0);
}

}  // namespace
