// Find Files and the export of a folder's list, as a user drives them: the folder chosen,
// the criteria clicked and typed, a day picked on the calendar, Find, Show in Browser;
// Export File List and its panel.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace journey_test {
namespace {

// A day of a month as this machine's clock and zone have it.
struct Day {
  int year = 0, month = 0, day = 0;
  bool operator==(const Day&) const = default;
};

Day Today() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

// Noon of `day` of `month`, local time.
std::time_t Noon(Day month, int day) {
  std::tm t{};
  t.tm_year = month.year - 1900;
  t.tm_mon = month.month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The weekday of the first of the month, 0 for Sunday.
int FirstWeekday(Day month) {
  std::tm t{};
  const std::time_t noon = Noon(month, 1);
  localtime_r(&noon, &t);
  return t.tm_wday;
}

bool SetModified(const std::string& path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

class FindFilesJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Sorted by name, the home folder shows: 0 Music, 1 Projects, 2 todo.txt.
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/todo.txt", "water the beans\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Projects/report one.txt", "one\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Projects/garden/garden plan.txt", "beans\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Projects/garden/report two.txt", "two\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Music/song.ogg", "la\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Music/tune.ogg", "da\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Music/live/encore.ogg", "ta\n"));
    launcher = StartToLauncher();
    ASSERT_NE(launcher, 0u);
  }

  // Find Files has no menu bar: its places are its layout's. Find and the results keep to
  // the right edge of a window that widens when it has found something.
  WindowId OpenFindFiles() {
    EXPECT_TRUE(S().Key("ctrl+f"));
    WindowId finder = S().WaitForActive("^Find Files$");
    EXPECT_NE(finder, 0u) << Context();
    return finder;
  }
  int Width(WindowId finder) {
    auto g = S().Geometry(finder);
    return g ? g->width : 0;
  }
  // Home by the Shortcuts button, "Name contains <text>", then Find; whether the window
  // widened to show what it found.
  bool SearchHomeForName(WindowId finder, const std::string& text) {
    if (!Choose(finder, 465, 80, 1)) return false;
    S().Click(finder, 27, 144);  // Name
    if (!Choose(finder, 214, 142, 1)) return false;  // Is, Contains, ...
    S().Click(finder, 394, 142);
    S().Type(text);
    const int narrow = Width(finder);
    // Find comes on a moment after the criteria are complete.
    return ClickWhenOn(finder, {narrow - 60, 305}) && S().WaitUntil([&] { return Width(finder) > narrow; });
  }
  // Whether something is drawn in `area`: more than the window's bare background.
  bool Drawn(WindowId id, journey::Rect area) {
    const std::string pixels = S().Picture(id, area);
    for (size_t i = 3; i + 2 < pixels.size(); i += 3)
      if (pixels.compare(i, 3, pixels, 0, 3) != 0) return true;
    return false;
  }
  // The first found row, then Show in Browser; the browser, once it shows it.
  WindowId ShowFirstFoundInBrowser(WindowId finder) {
    S().Click(finder, 560, 56);
    const WindowId browser = S().WaitForWindow("^Browser", 0);
    const std::string before = browser ? S().Picture(browser) : std::string();
    // The window widens with the first hits; Show in Browser comes only as the search ends.
    if (!S().WaitUntil([&] { return Drawn(finder, {180, 293, 115, 18}); })) return 0;
    S().Click(finder, 180 + 57, 293 + 9);
    if (browser) return S().WaitForNewPicture(browser, before) ? browser : 0;
    return S().WaitForWindow("^Browser");
  }
  // Closes Find Files (Ctrl+W), trashes what the browser has selected with its button and
  // waits for it in the trash and gone from its folder.
  bool TrashSelection(WindowId browser, const std::string& path) {
    if (S().WaitForActive("^Find Files$", 0)) S().Key("ctrl+w");
    if (S().WaitForActive("^Browser") != browser) return false;
    const Point trash = BrowserButton(browser, kBrowserTrashLeft);
    // The browser selects the found file once it has listed its folder: Trash comes on then.
    if (!ClickWhenOn(browser, trash) || !S().WaitForActive("^Delete$")) return false;
    S().Key("Return");
    return WaitForTrashed(path);
  }

  // Clicks the pop-up at `x`, `y` and moves `down` rows from the one it shows before
  // choosing.
  bool Choose(WindowId finder, int x, int y, int down) {
    if (!S().Click(finder, x, y) || !S().WaitForWindow("^tallowfen$", 5000)) return false;
    std::vector<std::string> keys(static_cast<size_t>(down), "Down");
    keys.push_back("Return");
    return S().Keys(keys) && S().WaitForNoWindow("^tallowfen$", 5000);
  }
  // What the found list shows in its row `row` (the first at 0).
  std::string FoundRow(WindowId finder, int row) { return S().Picture(finder, FoundRowArea(row)); }
  journey::Rect FoundRowArea(int row) { return {510, 50 + 17 * row, 100, 10}; }

  WindowId launcher = 0;
};

TEST_F(FindFilesJourney, ANameSearchThenShowInTheOpenBrowserSelectsTheFoundFile) {
  WindowId browser = OpenBrowserAtHome(3);
  ASSERT_NE(browser, 0u);
  WindowId finder = OpenFindFiles();
  ASSERT_NE(finder, 0u);
  ASSERT_TRUE(SearchHomeForName(finder, "report")) << "nothing was found; " << Context();
  ASSERT_EQ(ShowFirstFoundInBrowser(finder), browser) << Context();
  // What the browser selected is the found file: the trash gets it, and only it.
  EXPECT_TRUE(TrashSelection(browser, "report")) << Context();
  EXPECT_EQ(fs::exists(S().Home() + "/Projects/report one.txt") +
                fs::exists(S().Home() + "/Projects/garden/report two.txt"),
            1);
  EXPECT_TRUE(fs::exists(S().Home() + "/Projects/garden/garden plan.txt"));
}

TEST_F(FindFilesJourney, ShowInBrowserSelectsTheFoundFileWhenItOpensTheBrowser) {
  WindowId finder = OpenFindFiles();
  ASSERT_NE(finder, 0u);
  // The garden's second row: its first is garden plan.txt.
  ASSERT_TRUE(SearchHomeForName(finder, "two")) << "nothing was found; " << Context();
  WindowId browser = ShowFirstFoundInBrowser(finder);
  ASSERT_NE(browser, 0u) << Context();
  EXPECT_TRUE(TrashSelection(browser, "report two.txt")) << Context();
  EXPECT_TRUE(fs::exists(S().Home() + "/Projects/garden/garden plan.txt"));
}

TEST_F(FindFilesJourney, BrowseChoosesTheFolderInThePanel) {
  WindowId finder = OpenFindFiles();
  ASSERT_NE(finder, 0u);
  ASSERT_TRUE(S().Click(finder, 392, 106));  // Browse
  WindowId panel = S().WaitForActive("^(?!Find Files$)", 10000);
  ASSERT_NE(panel, 0u) << "the folder panel did not come up in front; " << Context();
  ASSERT_TRUE(S().Type(S().Home() + "/Projects/garden"));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_EQ(S().WaitForActive("^Find Files$"), finder) << Context();
  // Name contains "report": only the garden's report, since the search is in that folder.
  S().Click(finder, 27, 144);
  ASSERT_TRUE(Choose(finder, 214, 142, 1)) << Context();
  S().Click(finder, 394, 142);
  S().Type("report");
  const int narrow = Width(finder);
  ASSERT_TRUE(ClickWhenOn(finder, {narrow - 60, 305})) << "Find did not come on; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return Width(finder) > narrow; })) << Context();
  WindowId browser = ShowFirstFoundInBrowser(finder);
  ASSERT_NE(browser, 0u) << Context();
  EXPECT_TRUE(TrashSelection(browser, "garden/report two.txt")) << Context();
}

TEST_F(FindFilesJourney, ADayPickedOnTheCalendarFindsWhatWasModifiedAfterOrBeforeIt) {
  const std::string early = S().Home() + "/Garden/seed list early.txt", late = S().Home() + "/Garden/seed list late.txt";
  ASSERT_TRUE(testsupport::WriteBytes(early, "beans\n"));
  ASSERT_TRUE(testsupport::WriteBytes(late, "kale\n"));
  WindowId finder = OpenFindFiles();
  ASSERT_NE(finder, 0u);
  // Home by the Shortcuts button; "Name contains seed list".
  ASSERT_TRUE(Choose(finder, 465, 80, 1)) << Context();
  ASSERT_TRUE(S().Click(finder, 27, 144));
  ASSERT_TRUE(Choose(finder, 214, 142, 1)) << Context();
  ASSERT_TRUE(S().Click(finder, 394, 142));
  ASSERT_TRUE(S().Type("seed list"));
  // "Modification date is after" the day picked on the calendar, which shows today's
  // month: its 15th.
  ASSERT_TRUE(S().Click(finder, 27, 175));
  ASSERT_TRUE(Choose(finder, 214, 175, 2)) << Context();
  const Day month = Today();
  ASSERT_TRUE(S().Click(finder, 482, 176));
  const WindowId calendar = S().WaitForActive("^Calendar$", 10000);
  ASSERT_NE(calendar, 0u) << "no calendar; " << Context();
  EXPECT_EQ(TitleBarOf(calendar), TitleBar{}) << "its own Close box ends it";
  // Its grid: seven columns from Sunday, 24 wide from x 12; rows 18 high below y 84.
  const int cell = FirstWeekday(month) + 14;
  ASSERT_TRUE(S().Click(calendar, 12 + 24 * (cell % 7) + 6, 94 + 18 * (cell / 7)));
  ASSERT_TRUE(S().WaitForNoWindow("^Calendar$", 5000)) << Context();
  if (!(Today() == month)) GTEST_SKIP() << "the month turned while the calendar was up";
  // The files' times, on either side of the day picked.
  ASSERT_TRUE(SetModified(early, Noon(month, 10)));
  ASSERT_TRUE(SetModified(late, Noon(month, 20)));
  const int narrow = Width(finder);
  ASSERT_TRUE(ClickWhenOn(finder, {narrow - 60, 305})) << "Find did not come on; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return Width(finder) > narrow; })) << "nothing was found; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return S().ShowsSomething(finder, FoundRowArea(0)); })) << Context();
  EXPECT_FALSE(S().ShowsSomething(finder, FoundRowArea(1))) << "more than one was found after the day";
  const std::string after = FoundRow(finder, 0);
  // "Is before" the same day finds the other file alone.
  ASSERT_TRUE(S().Click(finder, 214, 175));
  ASSERT_NE(S().WaitForWindow("^tallowfen$", 5000), 0u) << Context();
  ASSERT_TRUE(S().Key({"Up", "Return"}));
  ASSERT_TRUE(S().WaitForNoWindow("^tallowfen$", 5000)) << Context();
  // Find is off while the first search still runs.
  ASSERT_TRUE(ClickWhenOn(finder, {Width(finder) - 60, 305})) << "Find did not come on; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] {
    const std::string now = FoundRow(finder, 0);
    return now != after && S().ShowsSomething(finder, FoundRowArea(0));
  })) << "the search before the day found the same; " << Context();
  EXPECT_FALSE(S().ShowsSomething(finder, FoundRowArea(1))) << "more than one was found before the day";
  // What it found is the early file: shown in the browser, it is what the trash gets.
  WindowId browser = ShowFirstFoundInBrowser(finder);
  ASSERT_NE(browser, 0u) << Context();
  EXPECT_TRUE(TrashSelection(browser, "seed list early.txt")) << Context();
  EXPECT_TRUE(fs::exists(late));
}

// The export of `folder` (a name in the home folder) as the file it was written to.
std::string WrittenList(journey::Session& s, const std::string& folder) {
  for (auto it = fs::recursive_directory_iterator(s.Home()); it != fs::recursive_directory_iterator(); ++it)
    if (it->path().filename() == folder + " file list.txt" && fs::file_size(it->path()) > 0) return it->path();
  return {};
}

// What an export came to: the list written, or the step that did not happen.
struct Exported {
  std::string path;
  std::string failed;
};

class ExportJourney : public FindFilesJourney {
 protected:
  // Browser > Export File List by its key, Export (no menu bar there), then Return in
  // the save panel for its proposal: the list written below the home folder for `name`.
  Exported ExportSelected(const std::string& name) {
    if (!S().Key("ctrl+shift+e")) return {{}, "Ctrl+Shift+E could not be typed"};
    const WindowId exporter = S().WaitForActive("^Export File List$");
    if (!exporter) return {{}, "Ctrl+Shift+E brought no Export File List window"};
    if (!ClickWhenOn(exporter, {247 + 40, 224 + 10})) return {{}, "Export was never drawn on to be clicked"};
    if (!S().WaitForActive("^Save exported file information as")) return {{}, "Export brought no save panel"};
    if (!S().Key("Return")) return {{}, "Return could not be typed in the save panel"};
    Exported done;
    if (!S().WaitUntil([&] { return !(done.path = WrittenList(S(), name)).empty(); }))
      done.failed = "the save panel took Return, but no \"" + name + " file list.txt\" was written below home";
    return done;
  }
};

TEST_F(ExportJourney, AFoldersListIsWrittenAndReadsBackAsTheFilesOnDisk) {
  WindowId browser = OpenBrowserAtHome(3);
  ASSERT_NE(browser, 0u);
  // A file clicked, then the folder Projects.
  ASSERT_TRUE(S().Click(browser, BrowserRow(2).x, BrowserRow(2).y));
  ASSERT_TRUE(S().Click(browser, BrowserRow(1).x, BrowserRow(1).y));
  const Exported exported = ExportSelected("Projects");
  ASSERT_FALSE(exported.path.empty()) << "no list of Projects was written: " << exported.failed << "; " << Context();
  const std::string& written = exported.path;
  // Read back: every item of the folder is named, nothing from elsewhere.
  const std::string list = testsupport::ReadBytes(written);
  for (const auto& e : fs::directory_iterator(S().Home() + "/Projects"))
    EXPECT_NE(list.find(e.path().filename().string()), std::string::npos) << e.path() << " missing from\n" << list;
  EXPECT_EQ(list.find("song.ogg"), std::string::npos) << list;
  EXPECT_EQ(list.find("todo.txt"), std::string::npos) << list;
}

// From the Computer view, whose first row is the file system ("/"): the panel proposes
// the volume's name and a folder of the user's, and Return writes the list there.
TEST_F(ExportJourney, TheFileSystemsListFromTheComputerViewGoesByTheVolumesName) {
  WindowId browser = OpenBrowserAtHome(3);
  ASSERT_NE(browser, 0u);
  const std::string before = S().Picture(browser);
  ASSERT_TRUE(S().Key("ctrl+shift+c"));
  ASSERT_TRUE(S().WaitForNewPicture(browser, before)) << "no Computer view; " << Context();
  const Exported exported = ExportSelected("File System");
  EXPECT_FALSE(exported.path.empty()) << "no list of the file system was written in the home folder: " << exported.failed
                                      << "; " << Context();
}

}  // namespace
}  // namespace journey_test
