// Find Files and the export of a folder's list, as a user drives them: the folder chosen,
// the criteria clicked and typed, Find, Show in Browser; Export File List and its panel.
#include <filesystem>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace journey_test {
namespace {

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
    if (!S().Click(finder, 465, 80)) return false;
    if (!S().WaitForWindow("^tallowfen$", 5000)) return false;
    S().Key({"Down", "Return"});
    S().Click(finder, 27, 144);   // Name
    S().Click(finder, 214, 142);  // Is, Contains, ...
    if (!S().WaitForWindow("^tallowfen$", 5000)) return false;
    S().Key({"Down", "Return"});
    S().Click(finder, 394, 142);
    S().Type(text);
    const int narrow = Width(finder);
    // Find comes on a moment after the criteria are complete.
    return ClickUntil(finder, {narrow - 60, 305}, [&] { return Width(finder) > narrow; });
  }
  // The first found row, then Show in Browser; the browser, once it shows it.
  WindowId ShowFirstFoundInBrowser(WindowId finder) {
    S().Click(finder, 560, 56);
    const WindowId browser = S().WaitForWindow("^Browser", 0);
    const std::string before = browser ? S().Picture(browser) : std::string();
    S().Click(finder, 180 + 57, 293 + 9);
    if (browser) return S().WaitForNewPicture(browser, before) ? browser : 0;
    return S().WaitForWindow("^Browser");
  }
  // Closes Find Files (Ctrl+W), trashes what the browser has selected with its button and
  // waits for it in the trash.
  bool TrashSelection(WindowId browser, const std::string& path) {
    if (S().WaitForActive("^Find Files$", 0)) S().Key("ctrl+w");
    if (S().WaitForActive("^Browser") != browser) return false;
    const Point trash = BrowserButton(browser, kBrowserTrashLeft);
    if (!S().Click(browser, trash.x, trash.y) || !S().WaitForActive("^Delete$")) return false;
    S().Key("Return");
    return S().WaitUntil([&] {
      std::string out;
      S().Run({"trash-list"}, &out);
      return out.find(path) != std::string::npos;
    }, 10000);
  }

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
  S().Click(finder, 214, 142);
  ASSERT_NE(S().WaitForWindow("^tallowfen$", 5000), 0u) << Context();
  S().Key({"Down", "Return"});
  S().Click(finder, 394, 142);
  S().Type("report");
  const int narrow = Width(finder);
  ASSERT_TRUE(ClickUntil(finder, {narrow - 60, 305}, [&] { return Width(finder) > narrow; })) << Context();
  WindowId browser = ShowFirstFoundInBrowser(finder);
  ASSERT_NE(browser, 0u) << Context();
  EXPECT_TRUE(TrashSelection(browser, "garden/report two.txt")) << Context();
}

using ExportJourney = FindFilesJourney;

// The export of `folder` (a name in the home folder) as the file it was written to.
std::string WrittenList(journey::Session& s, const std::string& folder) {
  for (auto it = fs::recursive_directory_iterator(s.Home()); it != fs::recursive_directory_iterator(); ++it)
    if (it->path().filename() == folder + " file list.txt" && fs::file_size(it->path()) > 0) return it->path();
  return {};
}

TEST_F(ExportJourney, AFoldersListIsWrittenAndReadsBackAsTheFilesOnDisk) {
  WindowId browser = OpenBrowserAtHome(3);
  ASSERT_NE(browser, 0u);
  // A file clicked, then the folder Projects; Browser > Export File List by its key.
  ASSERT_TRUE(S().Click(browser, BrowserRow(2).x, BrowserRow(2).y));
  ASSERT_TRUE(S().Click(browser, BrowserRow(1).x, BrowserRow(1).y));
  ASSERT_TRUE(S().Key("ctrl+shift+e"));
  WindowId exporter = S().WaitForActive("^Export File List$");
  ASSERT_NE(exporter, 0u) << Context();
  // Export (no menu bar here), then the save panel's proposed name.
  ASSERT_TRUE(S().Click(exporter, 247 + 40, 224 + 10));
  ASSERT_NE(S().WaitForActive("^Save exported file information as"), 0u) << Context();
  ASSERT_TRUE(S().Key("Return"));
  std::string written;
  ASSERT_TRUE(S().WaitUntil([&] { return !(written = WrittenList(S(), "Projects")).empty(); }))
      << "no list of Projects was written; " << Context();
  // Read back: every item of the folder is named, nothing from elsewhere.
  const std::string list = testsupport::ReadBytes(written);
  for (const auto& e : fs::directory_iterator(S().Home() + "/Projects"))
    EXPECT_NE(list.find(e.path().filename().string()), std::string::npos) << e.path() << " missing from\n" << list;
  EXPECT_EQ(list.find("song.ogg"), std::string::npos) << list;
  EXPECT_EQ(list.find("todo.txt"), std::string::npos) << list;
}

}  // namespace
}  // namespace journey_test
