// The program's own menu bar and its File menu as a user takes them: a menu title clicked
// and an item clicked in it, File > Quit and its key, File > Launcher from the browser, and
// a second start that brings back the windows the user had when the program went away.
#include <filesystem>
#include <functional>
#include <string>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace journey_test {
namespace {

class MenusAndQuit : public JourneyTest {
 protected:
  // Waits for the program to end by itself; whether it did, with status 0.
  bool EndsCleanly() {
    if (!S().WaitUntil([&] { return S().ProgramEnding().has_value(); }, 15000)) return false;
    return S().ProgramEnding()->exited && S().ProgramEnding()->status == 0;
  }
  // Clicks the title of the menu bar's first menu (File) in `window`; the menu's window.
  WindowId OpenFileMenu(WindowId window) {
    if (!S().Click(window, 18, S().MenuBarHeight() / 2)) return 0;
    return S().WaitForWindow("^tallowfen$", 5000);
  }
};

TEST_F(MenusAndQuit, FileQuitEndsTheProgramByItsKeyAndFromTheClickedMenu) {
  struct Case {
    const char* how;
    std::function<void(WindowId browser)> quit;
  } cases[] = {
      {"Ctrl+Q", [&](WindowId) { ASSERT_TRUE(S().Key("ctrl+q")); }},
      // The menu opened by its title; Quit Tallowfen, its last item, clicked.
      {"File > Quit Tallowfen clicked",
       [&](WindowId browser) {
         const WindowId menu = OpenFileMenu(browser);
         ASSERT_NE(menu, 0u) << "the File menu did not open; " << Context();
         const auto g = S().Geometry(menu);
         ASSERT_TRUE(g);
         ASSERT_TRUE(S().Click(menu, g->width / 2, g->height - 12));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_NE(StartToLauncher(), 0u);
    // From the browser, with the launcher open behind it.
    ASSERT_TRUE(S().Key("ctrl+b"));
    const WindowId browser = S().WaitForActive("^Browser");
    ASSERT_NE(browser, 0u) << Context();
    // What the quit writes, gone before it.
    fs::remove(PreferencesPath());
    c.quit(browser);
    if (HasFatalFailure()) return;
    // The program ends by itself, its windows with it, and has written its settings again.
    ASSERT_TRUE(EndsCleanly()) << "the program " << (S().ProgramEnding() ? S().ProgramEnding()->Describe() : "went on")
                               << "; " << Context();
    EXPECT_TRUE(S().WaitForNoWindow("^(Tallowfen Launcher|Browser.*)$", 5000)) << Context();
    EXPECT_FALSE(testsupport::ReadBytes(PreferencesPath()).empty());
  }
}

TEST_F(MenusAndQuit, FileLauncherBringsTheLauncherUpFromTheBrowser) {
  const WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Key("ctrl+b"));
  const WindowId browser = S().WaitForActive("^Browser");
  ASSERT_NE(browser, 0u) << Context();
  // The launcher behind the browser comes to the front.
  ASSERT_TRUE(S().Key("ctrl+l"));
  ASSERT_EQ(S().WaitForActive("^Tallowfen Launcher$"), launcher) << Context();
  // Closed, it comes back from the browser at the same key, the browser staying open.
  ASSERT_TRUE(S().Key("ctrl+w"));
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$")) << Context();
  ASSERT_EQ(S().WaitForActive("^Browser"), browser) << Context();
  ASSERT_TRUE(S().Key("ctrl+l"));
  EXPECT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << "Ctrl+L did not bring the launcher back; " << Context();
  EXPECT_EQ(S().WaitForWindow("^Browser", 0), browser);
}

TEST_F(MenusAndQuit, ASecondStartBringsBackTheWindowsOpenWhenTheProgramWasLeft) {
  const std::string notes = S().MarkerApplication("notes", "Notes Pad", "%F");
  const std::string doc = S().Home() + "/plan.txt";
  ASSERT_TRUE(testsupport::WriteBytes(doc, "beans\n"));
  WriteLauncherList({{"Notes Pad", notes, {doc}}});
  ASSERT_NE(StartToLauncher(), 0u);
  // The browser opened beside the launcher, which then comes to the front and launches
  // the document: the program gets out of the way, both windows with it.
  ASSERT_TRUE(S().Key("ctrl+b"));
  ASSERT_NE(S().WaitForActive("^Browser"), 0u) << Context();
  ASSERT_TRUE(S().Key("ctrl+l"));
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  ASSERT_TRUE(S().Key({"Down", "Right", "Return"}));
  ASSERT_TRUE(S().WaitUntil([&] { return S().MarkerRuns("notes").size() == 1; }, 10000)) << Context();
  ASSERT_TRUE(S().WaitForNoWindow("^(Tallowfen Launcher|Browser.*)$")) << Context();
  // Started again, it brings back both (not only the launcher that "Open to:" names),
  // the launcher in front as it was.
  const auto second = S().RunProgramAgain({});
  ASSERT_TRUE(second && second->exited && second->status == 0) << "the second start did not end well";
  EXPECT_NE(S().WaitForWindow("^Browser"), 0u) << Context();
  EXPECT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
}

}  // namespace
}  // namespace journey_test
