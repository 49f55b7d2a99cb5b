// The browser as a user drives it: folders opened by double-click and by Return, the
// Shortcuts button, the buttons and keys of the Browser menu, and what they do to the files.
#include "journey/JourneyTest.h"

#include <filesystem>

#include "support/Files.h"

namespace fs = std::filesystem;

namespace journey_test {
namespace {

class BrowserJourney : public BrowserAtHomeJourney {
 protected:
  // Opens Papers (the second row) by a double-click; it shows `rows` items.
  void OpenPapers(int rows = 1) {
    ASSERT_TRUE(S().DoubleClick(browser, BrowserRow(1).x, BrowserRow(1).y));
    ASSERT_TRUE(WaitForBrowserRows(browser, rows)) << "Papers did not open; " << Context();
  }

  // Clicks the button at `left` (Copy, Move) and answers its folder panel with `target`,
  // typed into the panel's name field.
  void ToFolderByPanel(int left, const std::string& target) {
    ASSERT_TRUE(ClickWhenOn(browser, BrowserButton(browser, left))) << "the button did not come on; " << Context();
    ASSERT_NE(S().WaitForActive("^Find Directory$"), 0u) << Context();
    ASSERT_TRUE(S().Type(target));
    ASSERT_TRUE(S().Key("Return"));
  }

  // Answers the trash's question with its default button.
  void ConfirmTrash() {
    ASSERT_NE(S().WaitForActive("^Delete$"), 0u) << Context();
    ASSERT_TRUE(S().Key("Return"));
    ASSERT_NE(S().WaitForActive("^Browser"), 0u) << Context();
  }

};

TEST_F(BrowserJourney, OpensFoldersByReturnAndDoubleClickAndTrashesByItsButton) {
  // Archive, opened by Return; its file (selected as the folder opens) trashed with the
  // Trash button.
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(WaitForBrowserRows(browser, 1)) << "Archive did not open; " << Context();
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  const Point trash = BrowserButton(browser, kBrowserTrashLeft);
  ASSERT_TRUE(ClickWhenOn(browser, trash)) << "Trash did not come on; " << Context();
  ConfirmTrash();
  EXPECT_TRUE(WaitForTrashed(S().Home() + "/Archive/old.txt")) << TrashListing() << Context();

  // Home again by the Shortcuts button; Papers, opened by a double-click.
  BrowserToHome(browser, kHomeRows);
  OpenPapers();
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  ASSERT_TRUE(ClickWhenOn(browser, trash)) << "Trash did not come on; " << Context();
  ConfirmTrash();
  EXPECT_TRUE(WaitForTrashed(S().Home() + "/Papers/notes.txt")) << TrashListing() << Context();
  EXPECT_TRUE(fs::exists(S().Home() + "/Archive")) << "the folder shown went instead of the file";
}

// A menu opened from the menu bar and closed with one Escape gives the keys back: typing
// selects by name, and Return opens what was typed.
TEST_F(BrowserJourney, OneEscapeOnAnOpenMenuGivesTheKeysBackToTheList) {
  ASSERT_TRUE(S().Click(browser, BrowserRow(2).x, BrowserRow(2).y));  // zebra.txt
  // The "Browser" menu's title, the third in the bar.
  ASSERT_TRUE(S().Click(browser, 107, S().MenuBarHeight() / 2));
  // The menu is a window of the program's own, named after it, and the browser stays active.
  ASSERT_NE(S().WaitForWindow("^tallowfen$", 5000), 0u) << "no menu; " << Context();
  ASSERT_TRUE(S().Key("Escape"));
  ASSERT_TRUE(S().WaitForNoWindow("^tallowfen$", 5000)) << Context();
  ASSERT_TRUE(S().Type("Pa"));
  ASSERT_TRUE(S().Key("Return"));
  EXPECT_TRUE(WaitForBrowserRows(browser, 1)) << "Papers was not selected and opened; " << Context();
}

TEST_F(BrowserJourney, AHeaderClickSortsAndTheFolderMenuGoesUp) {
  // Name, clicked, sorts the other way round: zebra.txt comes first, and the Trash button
  // takes it.
  const std::string before = S().Picture(browser);
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y - 18));
  ASSERT_TRUE(S().WaitForNewPicture(browser, before)) << "the header click changed nothing; " << Context();
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  const Point trash = BrowserButton(browser, kBrowserTrashLeft);
  ASSERT_TRUE(ClickWhenOn(browser, trash)) << "Trash did not come on; " << Context();
  ConfirmTrash();
  EXPECT_TRUE(WaitForTrashed(S().Home() + "/zebra.txt")) << TrashListing() << Context();
  EXPECT_TRUE(fs::exists(S().Home() + "/Archive"));
  EXPECT_TRUE(fs::exists(S().Home() + "/Papers"));
  // Into Papers, then up again through the Current folder menu: it opens on the folder
  // shown, the one above is next to it.
  ASSERT_TRUE(WaitForBrowserRows(browser, 2)) << Context();
  ASSERT_TRUE(S().DoubleClick(browser, BrowserRow(0).x, BrowserRow(0).y));
  ASSERT_TRUE(WaitForBrowserRows(browser, 1)) << "Papers did not open; " << Context();
  const Point folderMenu = BelowMenuBar(95, 41);
  ASSERT_TRUE(S().Click(browser, folderMenu.x, folderMenu.y));
  ASSERT_NE(S().WaitForWindow("^tallowfen$", 5000), 0u) << "no folder menu; " << Context();
  ASSERT_TRUE(S().Key({"Up", "Return"}));
  EXPECT_TRUE(WaitForBrowserRows(browser, 2)) << "the browser did not go up to the home folder; " << Context();
}

TEST_F(BrowserJourney, TheBrowserMenusKeysActOnTheRowJustClicked) {
  OpenPapers();
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  ASSERT_TRUE(S().Key("ctrl+BackSpace"));
  ConfirmTrash();
  EXPECT_TRUE(WaitForTrashed(S().Home() + "/Papers/notes.txt")) << TrashListing() << Context();
  // Home, Archive clicked, Browser > Rename by its key.
  BrowserToHome(browser, kHomeRows);
  ASSERT_TRUE(S().Click(browser, BrowserRow(1).x, BrowserRow(1).y));
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  ASSERT_TRUE(S().Key("ctrl+r"));
  ASSERT_NE(S().WaitForActive("^(?!Browser)"), 0u) << Context();
  ASSERT_TRUE(S().Key("ctrl+a"));
  ASSERT_TRUE(S().Type("Attic"));
  ASSERT_TRUE(S().Key("Return"));
  EXPECT_TRUE(S().WaitUntil([&] { return fs::is_directory(S().Home() + "/Attic"); }, 10000)) << Context();
  EXPECT_TRUE(fs::is_directory(S().Home() + "/Papers"));
}

TEST_F(BrowserJourney, NewFolderAsksForItsName) {
  OpenPapers();
  ASSERT_TRUE(S().Key("ctrl+n"));
  ASSERT_NE(S().WaitForActive("^(?!Browser)"), 0u) << Context();
  ASSERT_TRUE(S().Key("ctrl+a"));
  ASSERT_TRUE(S().Type("Letters"));
  ASSERT_TRUE(S().Key("Return"));
  EXPECT_TRUE(S().WaitUntil([&] { return fs::is_directory(S().Home() + "/Papers/Letters"); })) << Context();
  EXPECT_EQ(testsupport::ReadBytes(S().Home() + "/Papers/notes.txt"), "notes\n");
}

TEST_F(BrowserJourney, CopyThenMoveIntoFoldersChosenInThePanel) {
  OpenPapers();
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  ToFolderByPanel(kBrowserCopyLeft, S().Home() + "/Archive");
  ASSERT_TRUE(S().WaitUntil([&] { return testsupport::ReadBytes(S().Home() + "/Archive/notes.txt") == "notes\n"; }))
      << Context();
  EXPECT_EQ(testsupport::ReadBytes(S().Home() + "/Papers/notes.txt"), "notes\n");
  // Moved by the Move button to the home folder: there whole, gone from Papers.
  ASSERT_NE(S().WaitForActive("^Browser"), 0u) << Context();
  ToFolderByPanel(kBrowserMoveLeft, S().Home());
  EXPECT_TRUE(S().WaitUntil([&] { return testsupport::ReadBytes(S().Home() + "/notes.txt") == "notes\n"; }))
      << Context();
  EXPECT_TRUE(S().WaitUntil([&] { return !fs::exists(S().Home() + "/Papers/notes.txt"); })) << Context();
}

TEST_F(BrowserJourney, TheKeysWorkAfterACopyThroughThePanel) {
  OpenPapers();
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  ToFolderByPanel(kBrowserCopyLeft, S().Home() + "/Archive");
  ASSERT_TRUE(S().WaitUntil([&] { return fs::exists(S().Home() + "/Archive/notes.txt"); })) << Context();
  ASSERT_NE(S().WaitForActive("^Browser"), 0u) << Context();
  EXPECT_TRUE(S().WaitForNoWindow("^tallowfen$", 5000)) << "a pop-up stayed; " << Context();
  ASSERT_TRUE(S().Key("ctrl+f"));
  EXPECT_NE(S().WaitForActive("^Find Files$", 10000), 0u) << Context();
}

TEST_F(BrowserJourney, StopDuringALargeCopyLeavesNothingPartial) {
  // Big enough that its copy still runs when Stop is clicked: a sparse file, which costs
  // the disk nothing, while its copy writes every byte.
  const std::string big = S().Home() + "/Papers/big.bin";
  ASSERT_TRUE(testsupport::WriteBytes(big, ""));
  fs::resize_file(big, 2ull << 30);
  const auto size = fs::file_size(big);
  OpenPapers(2);
  ASSERT_TRUE(S().Click(browser, BrowserRow(0).x, BrowserRow(0).y));
  ToFolderByPanel(kBrowserCopyLeft, S().Home() + "/Archive");
  // The progress window (no menu bar): Stop at its lower right.
  WindowId progress = S().WaitForWindow("^Tallowfen$");
  ASSERT_NE(progress, 0u) << Context();
  ASSERT_TRUE(ClickWhenOn(progress, {190 + 40, 92 + 10})) << "Stop did not come on; " << Context();
  // The copy ends at once and its report of what was left comes up in the progress
  // window's place; answered, nothing of the program's stays up.
  ASSERT_TRUE(S().WaitUntil([&] {
    const WindowId active = S().ActiveWindow();
    return active != 0 && active != progress && S().WindowName(active) == "Tallowfen";
  }, 15000)) << "the copy went on; " << Context();
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen$", 5000)) << Context();
  // Nothing of the copy stays at the target, however far it had come: the worker removes
  // its part once it sees the Stop (which the report does not wait for) and makes nothing
  // after that. The source is whole.
  const auto onlyTheOldFile = [&] {
    for (const auto& e : fs::directory_iterator(S().Home() + "/Archive"))
      if (e.path().filename() != "old.txt") return false;
    return true;
  };
  EXPECT_TRUE(S().WaitUntil(onlyTheOldFile, 10000) && S().Stays(onlyTheOldFile, 2000))
      << "the copy went on or left a part behind:" << [&] {
    std::string names;
    for (const auto& e : fs::directory_iterator(S().Home() + "/Archive"))
      names += " " + e.path().filename().string() + " (" + std::to_string(fs::file_size(e.path())) + " bytes)";
    return names;
  }();
  EXPECT_EQ(fs::file_size(big), size);
}

}  // namespace
}  // namespace journey_test
