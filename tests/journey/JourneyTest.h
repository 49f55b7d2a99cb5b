#pragma once
// The fixture of the journeys: each test gets its own desktop (a journey::Session below
// the test's own folder), the program's files at their places there, and the layouts of
// the windows it clicks in. Everything the test started ends with it; a failure names the
// windows on screen and the end of the program's output.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "journey/JourneyHarness.h"

namespace journey_test {

using journey::WindowId;

// A stored launcher entry: an application (its desktop entry) with its documents.
struct StoredApp {
  std::string name;
  std::string desktopFile;
  std::vector<std::string> documents;  // paths; each named after its file
};

// A point in a window's content area.
struct Point {
  int x, y;
};

// The buttons a window's title bar offers, as the program asks the window manager for
// them (_MOTIF_WM_HINTS), and whether the window manager lets the window be maximized
// (_NET_WM_ALLOWED_ACTIONS).
struct TitleBar {
  bool close = false, minimize = false, maximize = false, maximizable = false;
  bool operator==(const TitleBar&) const = default;
};
std::ostream& operator<<(std::ostream& o, const TitleBar& t);

class JourneyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  journey::Session& S() { return *session_; }
  // Added to the environment of the session's programs ("NAME=value"), or left out of it
  // ("NAME").
  virtual std::vector<std::string> SessionEnvironment() const { return {}; }
  // Whether the program runs with an ordinary user's rights over files (see the Session's
  // options), for a journey that needs a folder it may not read.
  virtual bool OrdinaryFileRights() const { return false; }

  // The program's files.
  std::string LauncherListPath() const;
  std::string PreferencesPath() const;
  // Writes the launcher list a user who kept these entries has (the File Manager first).
  void WriteLauncherList(const std::vector<StoredApp>& apps);

  // Starts the program with --launcher and waits for the launcher to be the active window;
  // its id. The first launcher shown in a session, at its first size, teaches the menu bar's
  // height.
  WindowId StartToLauncher();
  // Sends SIGTERM and expects a clean exit (status 0, no sanitizer report).
  void QuitBySignal();

  // Places in the launcher and the browser, in the windows' own coordinates: their content
  // areas' layouts below the menu bar.
  Point BelowMenuBar(int x, int y) { return {x, y + S().MenuBarHeight()}; }

  // ---- The launcher's layout (the buttons keep to the right edge) ----
  static constexpr int kLauncherContentHeight = 360;
  Point LauncherButton(WindowId launcher, int top);
  Point ProgramRow(int row) { return BelowMenuBar(105, 32 + 18 * row + 9); }
  Point DocumentRow(int row) { return BelowMenuBar(290, 32 + 18 * row + 9); }
  // Whether a launcher list shows a name in the row at `p` (the middle of its name column).
  bool RowShown(WindowId launcher, Point p) { return S().ShowsDetail(launcher, {p.x - 45, p.y - 5, 100, 10}); }
  static constexpr int kAddAppTop = 37, kOtherAppTop = 69, kNewSetTop = 101, kAddDocTop = 144, kAddURLTop = 176,
                       kLaunchTop = 217, kRenameTop = 262, kRemoveTop = 294;
  // The set editor's buttons (it has no menu bar).
  static constexpr Point kSetEditorDone{20 + 40, 261 + 10}, kSetEditorAdd{231 + 40, 261 + 10};

  // ---- The browser's layout (the buttons keep to the bottom edge) ----
  // The browser, opened with Ctrl+B from the active window, showing the home folder
  // (through its Shortcuts button, as a user gets there), which holds `rows` items.
  WindowId OpenBrowserAtHome(int rows);
  Point BrowserButton(WindowId browser, int left);
  static constexpr int kBrowserTrashLeft = 179, kBrowserMoveLeft = 262, kBrowserCopyLeft = 343,
                       kBrowserOpenLeft = 426;
  // A row of the browser's list (below its header).
  Point BrowserRow(int row) { return BelowMenuBar(200, 75 + 18 + 18 * row + 9); }
  Point BrowserShortcuts() { return BelowMenuBar(455, 42); }
  // Chooses Home in the Shortcuts menu and waits until the browser lists `rows` items.
  void BrowserToHome(WindowId browser, int rows);
  // Waits until the browser's list shows exactly `rows` rows (a folder listed): the list
  // is all that tells one folder from another on screen.
  bool WaitForBrowserRows(WindowId browser, int rows);

  // Clicks the push button whose middle is at `p` once it is drawn enabled (its caption in
  // the dark of live text, not greyed), as a user waits to see a button on before pressing
  // it; whether it came on and was clicked.
  bool ClickWhenOn(WindowId id, Point p);

  TitleBar TitleBarOf(WindowId id);

  // Whether the file holds `text`.
  static bool FileHas(const std::string& path, const std::string& text);

  // What the trash holds, as the desktop's own tool lists it.
  std::string TrashListing();
  // Waits until an item whose path holds `part` is listed in the trash and gone from the
  // folder it was in: the trash records an item (its info file, synced) before it moves
  // the item into its files, as the desktop's trash asks, so the listing comes a moment
  // before the item has left. Whether both held.
  bool WaitForTrashed(const std::string& part);

  // Expect/assert helpers' message: the windows on screen and the program's last words.
  std::string Context();

 private:
  std::unique_ptr<journey::Session> session_;
};

// A journey that starts from the browser at a home folder of three items, which sorted by
// name show as 0 Archive (holding old.txt), 1 Papers (holding notes.txt), 2 zebra.txt; the
// launcher it was opened from stays open behind it.
class BrowserAtHomeJourney : public JourneyTest {
 protected:
  void SetUp() override;

  static constexpr int kHomeRows = 3;
  WindowId launcher = 0, browser = 0;
};

}  // namespace journey_test
