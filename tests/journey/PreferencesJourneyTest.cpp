// The preferences as a user changes them: a check box of the Preferences window clicked,
// seen in the open browser, and kept across a restart with the browser's folder; the
// window's keys, which reach the menus also from its hot-key field.
#include <functional>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace journey_test {
namespace {

class PreferencesJourney : public BrowserAtHomeJourney {
 protected:
  // The browser list's header from `left` in the list to its right end (the pointer out
  // of the way, so that no section is drawn hovered).
  std::string Header(int left) {
    S().ParkPointer();
    const Point top = BelowMenuBar(22, 75);
    return S().Picture(browser, journey::Rect{top.x + left, top.y + 2, 472 - left, 14});
  }
  // Right of the names, where the other columns' titles are: the Name section, which they
  // widen and narrow, and its sort mark left out.
  std::string Header() { return Header(300); }
  // The whole header: every title, and the sort mark at the Name.
  std::string WholeHeader() { return Header(0); }
  // The Current folder pop-up.
  std::string FolderShown() {
    const Point at = BelowMenuBar(20, 31);
    return S().Picture(browser, journey::Rect{at.x, at.y, 150, 20});
  }

  // Edit > Tallowfen Preferences from the browser, which opens on the Browser page; the
  // Size check box clicked; closed.
  void ToggleSizeColumn() {
    ASSERT_TRUE(S().Key("ctrl+comma"));
    const WindowId prefs = S().WaitForActive("^Tallowfen Preferences$");
    ASSERT_NE(prefs, 0u) << Context();
    ASSERT_TRUE(S().Click(prefs, kSizeBox.x, kSizeBox.y));
    ASSERT_TRUE(S().Key("ctrl+w"));
    ASSERT_EQ(S().WaitForActive("^Browser"), browser) << Context();
  }

  // The preferences window's places (it has no menu bar).
  static constexpr Point kSizeBox{209 + 8, 71 + 10}, kGeneralTab{30, 13}, kOpenToBrowser{132 + 8, 93 + 10};
};

TEST_F(PreferencesJourney, AColumnTurnedOffAndOnIsSeenInTheOpenBrowser) {
  const std::string before = Header();
  ASSERT_FALSE(before.empty());
  // Off: the header changes as the preferences close; on again: it is as it was.
  for (const char* step : {"off", "on"}) {
    SCOPED_TRACE(step);
    ToggleSizeColumn();
    ASSERT_TRUE(S().WaitUntil([&] { return (Header() == before) == (std::string(step) == "on"); }, 10000))
        << "the browser's columns did not follow the preferences; " << Context();
  }
  // The list under the header is the same folder's.
  EXPECT_TRUE(WaitForBrowserRows(browser, kHomeRows)) << Context();
}

TEST_F(PreferencesJourney, ARestartBringsTheBrowserBackAtItsFolderWithThePreferences) {
  // Papers, opened by a double-click; the Size column off; "Open to: Browser".
  ASSERT_TRUE(S().DoubleClick(browser, BrowserRow(1).x, BrowserRow(1).y));
  ASSERT_TRUE(WaitForBrowserRows(browser, 1)) << "Papers did not open; " << Context();
  const std::string before = Header();
  ASSERT_TRUE(S().Key("ctrl+comma"));
  const WindowId prefs = S().WaitForActive("^Tallowfen Preferences$");
  ASSERT_NE(prefs, 0u) << Context();
  ASSERT_TRUE(S().Click(prefs, kSizeBox.x, kSizeBox.y));
  ASSERT_TRUE(S().Click(prefs, kGeneralTab.x, kGeneralTab.y));
  ASSERT_TRUE(S().Click(prefs, kOpenToBrowser.x, kOpenToBrowser.y));
  ASSERT_TRUE(S().Key("ctrl+w"));
  ASSERT_EQ(S().WaitForActive("^Browser"), browser) << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return Header() != before; }, 10000)) << Context();
  const std::string changed = WholeHeader(), folder = FolderShown();
  const auto place = S().Geometry(browser);
  ASSERT_TRUE(place);
  QuitBySignal();

  // Started again, then called up: the browser comes (not the launcher), where it was,
  // at Papers, with the Size column still off.
  ASSERT_TRUE(S().StartProgram());
  ASSERT_NE(S().WaitForAnyWindow(), 0u) << "no splash; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return S().VisibleWindows().empty(); })) << "the splash stayed; " << Context();
  const auto second = S().RunProgramAgain({});
  ASSERT_TRUE(second && second->exited) << "the second start did not end";
  browser = S().WaitForActive("^Browser");
  ASSERT_NE(browser, 0u) << Context();
  EXPECT_FALSE(S().WaitForWindow("^Tallowfen Launcher$", 0)) << Context();
  EXPECT_TRUE(WaitForBrowserRows(browser, 1)) << Context();
  EXPECT_TRUE(S().WaitUntil([&] { return FolderShown() == folder; }, 10000))
      << "the browser did not come back at Papers; " << Context();
  EXPECT_TRUE(S().WaitUntil([&] { return WholeHeader() == changed; }, 10000))
      << "the Size column came back, or the sort mark at the Name did not";
  const auto now = S().Geometry(browser);
  ASSERT_TRUE(now);
  EXPECT_NEAR(now->x, place->x, 2);
  EXPECT_NEAR(now->y, place->y, 2);
}

using PreferencesKeys = JourneyTest;

// Opened from the launcher, Preferences has the keys in its hot-key field, which takes a
// key held with Ctrl for no hot key; the menus' keys still reach the menus from there.
TEST_F(PreferencesKeys, TheHotKeyFieldLeavesTheMenusTheirKeys) {
  struct Case {
    const char* key;
    std::function<void()> then;
  } cases[] = {
      {"ctrl+w",
       [&] {
         ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Preferences$")) << "Preferences stayed; " << Context();
         EXPECT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
       }},
      {"ctrl+q",
       [&] {
         const auto ending = S().WaitForProgramEnd();
         ASSERT_TRUE(ending) << "the program went on; " << Context();
         EXPECT_TRUE(ending->exited && ending->status == 0) << ending->Describe();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_NE(StartToLauncher(), 0u);
    ASSERT_TRUE(S().Key("ctrl+comma"));
    ASSERT_NE(S().WaitForActive("^Tallowfen Preferences$"), 0u) << Context();
    ASSERT_TRUE(S().Key(c.key));
    c.then();
    if (HasFatalFailure()) return;
    EXPECT_EQ(S().WaitForWindow("^[Tt]allowfen$", 0), 0u) << "an alert came; " << Context();
    if (S().ProgramRunning()) QuitBySignal();
  }
}

}  // namespace
}  // namespace journey_test
