// A folder the user may not read, reached by the roads other than a double-click in the
// list: the Shortcuts keys and the Current folder pop-up. Each says that it cannot be read
// and leaves the browser on the folder it showed, as opening it from the list does, instead
// of showing it as an empty folder.
#include "journey/JourneyTest.h"

#include <sys/stat.h>

#include "support/Files.h"

namespace journey_test {
namespace {

// Home holds Documents, which nobody may read, Papers, which may be passed through but not
// read, and a file; the user's Desktop folder is Papers/Inner, which holds two files.
class UnreadableFolderJourney : public JourneyTest {
 protected:
  bool OrdinaryFileRights() const override { return true; }

  void SetUp() override {
    JourneyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Documents/secret.txt", "secret\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Papers/Inner/a.txt", "a\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/Papers/Inner/b.txt", "b\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().Home() + "/zebra.txt", "stripes\n"));
    ASSERT_TRUE(testsupport::WriteBytes(S().ConfigHome() + "/user-dirs.dirs",
                                        "XDG_DESKTOP_DIR=\"$HOME/Papers/Inner\"\n"
                                        "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"));
    ASSERT_EQ(::chmod((S().Home() + "/Documents").c_str(), 0), 0);
    ASSERT_EQ(::chmod((S().Home() + "/Papers").c_str(), 0311), 0);
    launcher = StartToLauncher();
    ASSERT_NE(launcher, 0u);
    browser = OpenBrowserAtHome(kHomeRows);
    ASSERT_NE(browser, 0u);
  }

  void TearDown() override {
    ::chmod((S().Home() + "/Documents").c_str(), 0755);
    ::chmod((S().Home() + "/Papers").c_str(), 0755);
    JourneyTest::TearDown();
  }

  // The alert that says the folder cannot be read comes up in front; answered with Return,
  // the browser is in front again.
  void ExpectTheAlertSaysSo(const char* road) {
    ASSERT_NE(S().WaitForActive("^Tallowfen$"), 0u) << road << ": no word that the folder cannot be read; " << Context();
    ASSERT_TRUE(S().Key("Return"));
    ASSERT_EQ(S().WaitForActive("^Browser"), browser) << Context();
  }

  // Opens the Current folder pop-up and chooses the folder above the one shown.
  void ChooseTheFolderAbove() {
    const Point folderMenu = BelowMenuBar(95, 41);
    ASSERT_TRUE(S().Click(browser, folderMenu.x, folderMenu.y));
    ASSERT_NE(S().WaitForWindow("^tallowfen$", 5000), 0u) << "no folder menu; " << Context();
    ASSERT_TRUE(S().Key({"Up", "Return"}));
  }

  static constexpr int kHomeRows = 3, kInnerRows = 2;
  WindowId launcher = 0, browser = 0;
};

TEST_F(UnreadableFolderJourney, TheShortcutKeysAndTheCurrentFolderMenuSayTheFolderCannotBeRead) {
  // Documents by its key: the browser says so and still lists home.
  ASSERT_TRUE(S().Key("ctrl+shift+t"));
  ExpectTheAlertSaysSo("Ctrl+Shift+T to Documents");
  EXPECT_TRUE(WaitForBrowserRows(browser, kHomeRows)) << "the browser left home; " << Context();

  // The Desktop by its key, then Papers above it through the Current folder menu.
  ASSERT_TRUE(S().Key("ctrl+shift+d"));
  ASSERT_TRUE(WaitForBrowserRows(browser, kInnerRows)) << "the Desktop folder was not listed; " << Context();
  ChooseTheFolderAbove();
  ExpectTheAlertSaysSo("the Current folder menu to Papers");
  EXPECT_TRUE(WaitForBrowserRows(browser, kInnerRows)) << "the browser left Inner; " << Context();
  // The menu is back on the folder shown: the folder above is Papers again, not home.
  ChooseTheFolderAbove();
  ExpectTheAlertSaysSo("the Current folder menu to Papers, a second time");
  EXPECT_TRUE(WaitForBrowserRows(browser, kInnerRows)) << "the browser left Inner; " << Context();
}

}  // namespace
}  // namespace journey_test
