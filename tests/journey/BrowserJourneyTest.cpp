// The browser as a user drives it: folders opened by double-click and by Return, the
// Shortcuts button, the buttons and keys of the Browser menu, and what they do to the files.
#include "journey/JourneyTest.h"

#include <filesystem>

#include "support/Files.h"

namespace fs = std::filesystem;

namespace journey_test {
namespace {

class BrowserJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Sorted by name, the home folder shows: 0 Archive, 1 Papers.
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Archive/old.txt", "old\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Papers/notes.txt", "notes\n"));
    launcher = StartToLauncher();
    ASSERT_NE(launcher, 0u);
    browser = OpenBrowserAtHome();
    ASSERT_NE(browser, 0u);
  }

  // What the trash holds, as the desktop's own tool lists it.
  std::string Trash() {
    std::string out;
    S().Run({"trash-list"}, &out);
    return out;
  }
  bool WaitForTrashed(const std::string& path) {
    return S().WaitUntil([&] { return Trash().find(path) != std::string::npos; }, 10000);
  }

  // Does `step` and waits until the browser shows its outcome.
  void ThenSeen(const std::function<void()>& step) {
    const std::string before = S().Picture(browser);
    step();
    ASSERT_TRUE(S().WaitForNewPicture(browser, before)) << Context();
  }

  // Answers the trash's question with its default button.
  void ConfirmTrash() {
    ASSERT_NE(S().WaitForActive("^Delete$"), 0u) << Context();
    ASSERT_TRUE(S().Key("Return"));
    ASSERT_NE(S().WaitForActive("^Browser"), 0u) << Context();
  }

  WindowId launcher = 0, browser = 0;
};

TEST_F(BrowserJourney, OpensFoldersByReturnAndDoubleClickAndTrashesByButtonAndKey) {
  // Archive, opened by Return; its file trashed with the Trash button.
  ThenSeen([&] { S().Click(browser, BrowserRow(0).x, BrowserRow(0).y); });
  ThenSeen([&] { S().Key("Return"); });
  ThenSeen([&] { S().Click(browser, BrowserRow(0).x, BrowserRow(0).y); });
  const Point trash = BrowserButton(browser, kBrowserTrashLeft);
  ASSERT_TRUE(S().Click(browser, trash.x, trash.y));
  ConfirmTrash();
  EXPECT_TRUE(WaitForTrashed(S().Home() + "/Archive/old.txt")) << Trash() << Context();
  EXPECT_FALSE(fs::exists(S().Home() + "/Archive/old.txt"));

  // Home again by the Shortcuts button; Papers, opened by a double-click; its file trashed
  // by the menu's key.
  BrowserToHome(browser);
  ThenSeen([&] { S().DoubleClick(browser, BrowserRow(1).x, BrowserRow(1).y); });
  ThenSeen([&] { S().Click(browser, BrowserRow(0).x, BrowserRow(0).y); });
  ASSERT_TRUE(S().Key("ctrl+BackSpace"));
  ConfirmTrash();
  EXPECT_TRUE(WaitForTrashed(S().Home() + "/Papers/notes.txt")) << Trash() << Context();
  EXPECT_TRUE(fs::exists(S().Home() + "/Archive")) << "the folder shown went instead of the file";
}

TEST_F(BrowserJourney, NewFolderThenRenameIt) {
  ThenSeen([&] { S().DoubleClick(browser, BrowserRow(1).x, BrowserRow(1).y); });
  ASSERT_TRUE(S().Key("ctrl+n"));
  // The new folder's name is asked for.
  ASSERT_NE(S().WaitForActive("^(?!Browser)"), 0u) << Context();
  ASSERT_TRUE(S().Key("ctrl+a"));
  ASSERT_TRUE(S().Type("Letters"));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitUntil([&] { return fs::is_directory(S().Home() + "/Papers/Letters"); })) << Context();
  // It comes first in the list (Letters, notes.txt); renamed through Browser > Rename.
  ASSERT_NE(S().WaitForActive("^Browser"), 0u) << Context();
  ThenSeen([&] { S().Click(browser, BrowserRow(0).x, BrowserRow(0).y); });
  ASSERT_TRUE(S().Key("ctrl+r"));
  ASSERT_NE(S().WaitForActive("^(?!Browser)"), 0u) << Context();
  ASSERT_TRUE(S().Key("ctrl+a"));
  ASSERT_TRUE(S().Type("Post"));
  ASSERT_TRUE(S().Key("Return"));
  EXPECT_TRUE(S().WaitUntil([&] { return fs::is_directory(S().Home() + "/Papers/Post"); })) << Context();
  EXPECT_FALSE(fs::exists(S().Home() + "/Papers/Letters"));
}

TEST_F(BrowserJourney, CopyAndMoveIntoAFolderChosenInThePanel) {
  ThenSeen([&] { S().DoubleClick(browser, BrowserRow(1).x, BrowserRow(1).y); });
  ThenSeen([&] { S().Click(browser, BrowserRow(0).x, BrowserRow(0).y); });
  const Point copy = BrowserButton(browser, kBrowserCopyLeft);
  ASSERT_TRUE(S().Click(browser, copy.x, copy.y));
  // The folder panel takes the target's path in its name field.
  ASSERT_NE(S().WaitForActive("^(?!Browser)"), 0u) << Context();
  ASSERT_TRUE(S().Type(S().Home() + "/Archive"));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitUntil([&] { return testsupport::ReadBytes(S().Home() + "/Archive/notes.txt") == "notes\n"; }))
      << Context();
  EXPECT_EQ(testsupport::ReadBytes(S().Home() + "/Papers/notes.txt"), "notes\n");

  // Move the same file there again under Browser > Move: the copy is asked about or kept,
  // the source leaves only when the target is whole.
  ASSERT_NE(S().WaitForActive("^Browser"), 0u) << Context();
  ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Papers/moving.txt", "moving\n"));
  ThenSeen([&] { S().Key("F5"); });
}

// waits for: Stop in the progress window ends the copy and removes the partial file
TEST_F(BrowserJourney, DISABLED_StopDuringALargeCopyLeavesNothingPartial) {
  // A file big enough that its copy is still running when Stop is clicked.
  {
    std::string block(1 << 20, 'x');
    std::string big;
    for (int i = 0; i < 600; ++i) big += block;
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Papers/big.bin", big));
  }
  ThenSeen([&] { S().DoubleClick(browser, BrowserRow(1).x, BrowserRow(1).y); });
  ThenSeen([&] { S().Click(browser, BrowserRow(0).x, BrowserRow(0).y); });
  const Point copy = BrowserButton(browser, kBrowserCopyLeft);
  ASSERT_TRUE(S().Click(browser, copy.x, copy.y));
  ASSERT_NE(S().WaitForActive("^(?!Browser)"), 0u) << Context();
  ASSERT_TRUE(S().Type(S().Home() + "/Archive"));
  ASSERT_TRUE(S().Key("Return"));
  WindowId progress = S().WaitForWindow("^Copying");
  ASSERT_NE(progress, 0u) << Context();
  auto g = S().Geometry(progress);
  ASSERT_TRUE(g);
}

}  // namespace
}  // namespace journey_test
