// Drops on the launcher's lists from another program, as a user drags files from the file
// manager and links from a web browser: the drag starts in a window of another X client,
// goes through the desktop's drag protocol and ends on the list under the pointer.
#include <filesystem>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace journey_test {
namespace {

class DropJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    doc = S().Home() + "/Documents/seed order.txt";
    ASSERT_TRUE(testsupport::WriteBytes(doc, "beans\nkale\n"));
    notes = S().MarkerApplication("notes", "Notes Pad", "%F", "text/plain;");
    web = S().MarkerApplication("web", "Web Reader", "%u", "x-scheme-handler/https;");
    // Rows: 0 File Manager, 1 Notes Pad, 2 Web Reader; no documents yet.
    WriteLauncherList({{"Notes Pad", notes, {}}, {"Web Reader", web, {}}});
    launcher = StartToLauncher();
    ASSERT_NE(launcher, 0u);
  }

  // Another program's window that offers `what` (paths, or "--link" and a URL) when it is
  // dragged from; its id, once it is on screen.
  WindowId DragSource(const std::string& title, const std::vector<std::string>& what) {
    std::vector<std::string> argv{JOURNEY_DRAG_SOURCE, title};
    argv.insert(argv.end(), what.begin(), what.end());
    EXPECT_TRUE(S().StartOther(argv)) << S().Error();
    const WindowId source = S().WaitForWindow("^" + title + "$");
    EXPECT_NE(source, 0u) << Context();
    return source;
  }
  // Drags from the middle of `source` to `p` in `target`.
  bool DropOn(WindowId source, WindowId target, Point p) { return S().Drag(source, 90, 50, target, p.x, p.y); }

  // The launcher list's text from `after` on (an entry's name) to the entry that follows.
  std::string EntryText(const std::string& name) {
    const std::string list = testsupport::ReadBytes(LauncherListPath());
    const size_t at = list.find("FileName=\"" + name + "\"");
    if (at == std::string::npos) return {};
    const size_t next = list.find("<File ", at);
    return list.substr(at, next == std::string::npos ? std::string::npos : next - at);
  }

  std::string notes, web, doc;
  WindowId launcher = 0;
};

TEST_F(DropJourney, TheApplicationsListTakesADesktopEntryAndAProgram) {
  const std::string sketch = S().MarkerApplication("sketch", "Sketch Book", "%F");
  const std::string tally = S().MarkerProgram("tally");
  const WindowId source = DragSource("Applications", {sketch, tally});
  ASSERT_NE(source, 0u);
  // Dropped below the rows: both become applications, the entry under its Name=.
  ASSERT_TRUE(DropOn(source, launcher, ProgramRow(6)));
  ASSERT_TRUE(S().WaitUntil([&] { return !EntryText("Sketch Book").empty() && !EntryText("tally").empty(); }, 10000))
      << testsupport::ReadBytes(LauncherListPath()) << Context();
  EXPECT_NE(EntryText("Sketch Book").find("LauncherType=\"1\""), std::string::npos) << EntryText("Sketch Book");
  // The dropped entry launches from its row (by name: File Manager, Notes Pad, Sketch Book).
  ASSERT_TRUE(S().Click(launcher, ProgramRow(0).x, ProgramRow(0).y));
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  ASSERT_TRUE(S().DoubleClick(launcher, ProgramRow(2).x, ProgramRow(2).y));
  EXPECT_TRUE(S().WaitUntil([&] { return S().MarkerRuns("sketch").size() == 1; }, 10000)) << Context();
}

TEST_F(DropJourney, TheDocumentsListTakesADocumentAndALink) {
  // Notes Pad selected, a document dropped on its documents: it is Notes Pad's.
  ASSERT_TRUE(S().Click(launcher, ProgramRow(1).x, ProgramRow(1).y));
  const WindowId files = DragSource("Files", {doc});
  ASSERT_NE(files, 0u);
  ASSERT_TRUE(DropOn(files, launcher, DocumentRow(3)));
  ASSERT_TRUE(S().WaitUntil([&] { return EntryText("Notes Pad").find("seed order.txt") != std::string::npos; }, 10000))
      << testsupport::ReadBytes(LauncherListPath()) << Context();

  // Web Reader selected, a web page's link dropped: it asks for the link's name.
  ASSERT_TRUE(S().Click(launcher, ProgramRow(2).x, ProgramRow(2).y));
  const WindowId page = DragSource("Web Page", {"--link", "https://example.org/seeds"});
  ASSERT_NE(page, 0u);
  ASSERT_TRUE(DropOn(page, launcher, DocumentRow(3)));
  ASSERT_NE(S().WaitForActive("^(?!Tallowfen Launcher$|Web Page$|Files$)"), 0u) << "no name was asked; " << Context();
  ASSERT_TRUE(S().Type("Seed Catalogue"));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitUntil([&] { return EntryText("Web Reader").find("Seed Catalogue") != std::string::npos; }, 10000))
      << testsupport::ReadBytes(LauncherListPath()) << Context();
  EXPECT_EQ(EntryText("Notes Pad").find("Seed Catalogue"), std::string::npos) << EntryText("Notes Pad");
  // The link, launched from its row, goes to its application whole.
  ASSERT_TRUE(S().DoubleClick(launcher, DocumentRow(0).x, DocumentRow(0).y));
  ASSERT_TRUE(S().WaitUntil([&] { return S().MarkerRuns("web").size() == 1; }, 10000)) << Context();
  EXPECT_EQ(S().MarkerRuns("web").front(), std::vector<std::string>{"https://example.org/seeds"});
}

TEST_F(DropJourney, TheSetEditorTakesADroppedFile) {
  ASSERT_TRUE(S().Key("ctrl+s"));
  ASSERT_NE(S().WaitForActive("^(?!Tallowfen Launcher$)"), 0u) << Context();
  ASSERT_TRUE(S().Type("Evening"));
  ASSERT_TRUE(S().Key("Return"));
  const WindowId editor = S().WaitForActive("^Launcher Sets$");
  ASSERT_NE(editor, 0u) << Context();
  const WindowId files = DragSource("Files", {doc});
  ASSERT_NE(files, 0u);
  // The editor's list (no menu bar here) shows the dropped file in its first row.
  ASSERT_TRUE(DropOn(files, editor, {150, 120}));
  ASSERT_TRUE(S().WaitUntil([&] { return S().ShowsSomething(editor, {40, 50, 120, 10}); }, 10000))
      << "the list stayed empty; " << Context();
  // Done keeps the set with it.
  ASSERT_TRUE(ClickWhenOn(editor, kSetEditorDone)) << "Done did not come on; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"Evening\""); }, 10000)) << Context();
  const std::string list = testsupport::ReadBytes(LauncherListPath());
  EXPECT_NE(list.find("FileName=\"seed order.txt\"", list.find("FileName=\"Evening\"")), std::string::npos) << list;
}

}  // namespace
}  // namespace journey_test
