// The launcher as a user drives it: rows clicked, keys pressed, the buttons and the
// panels used, and the programs it starts seen through marker programs.
#include "journey/JourneyTest.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "support/Files.h"

namespace journey_test {
namespace {

namespace fs = std::filesystem;

class LauncherJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    notes = S().MarkerApplication("notes", "Notes Pad", "%F", "text/plain;");
    web = S().MarkerApplication("web", "Web Reader", "%u", "x-scheme-handler/https;");
    S().SetDefaultBrowser("web");
    doc = S().Home() + "/Documents/shopping list.txt";
    ASSERT_TRUE(testsupport::WriteBytes(doc, "seeds\ntwine\n"));
    other = S().Home() + "/Documents/letter.txt";
    ASSERT_TRUE(testsupport::WriteBytes(other, "Dear Ann\n"));
    // Rows: 0 File Manager, 1 Notes Pad, 2 Web Reader; Notes Pad's documents, sorted by
    // name: 0 letter.txt, 1 shopping list.txt.
    WriteLauncherList({{"Notes Pad", notes, {doc, other}}, {"Web Reader", web, {}}});
  }

  // The marker's runs, as one line each ("" for a run without arguments).
  std::vector<std::string> Runs(const std::string& marker) {
    std::vector<std::string> out;
    for (const auto& args : S().MarkerRuns(marker)) {
      std::string line;
      for (const auto& a : args) line += (line.empty() ? "" : " | ") + a;
      out.push_back(line);
    }
    return out;
  }
  bool WaitForRuns(const std::string& marker, size_t count) {
    return S().WaitUntil([&] { return S().MarkerRuns(marker).size() >= count; }, 10000);
  }

  // Starts to the launcher and adds "garden plan.txt" to Notes Pad with Add Doc, its path
  // typed into the panel's name field; the launcher, or zero (with a failure).
  WindowId StartThenAddDocByPanel() {
    const std::string plan = S().Home() + "/Documents/garden plan.txt";
    EXPECT_TRUE(testsupport::WriteBytes(plan, "beans\n"));
    WindowId launcher = StartToLauncher();
    if (!launcher) return 0;
    S().Key({"Down", "ctrl+d"});
    EXPECT_NE(S().WaitForActive("^Open$"), 0u) << Context();
    S().Type(plan);
    S().Key("Return");
    const bool added = S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"garden plan.txt\""); },
                                     10000);
    EXPECT_TRUE(added) << Context();
    return added ? launcher : 0;
  }

  // After a launch the launcher hides; the user calls it back as the hot key does.
  bool BackAfterLaunch() {
    if (!S().WaitForNoWindow("^Tallowfen Launcher$", 10000)) return false;
    const auto ending = S().RunProgramAgain({"--launcher"});
    return ending && ending->exited && S().WaitForActive("^Tallowfen Launcher$") != 0;
  }

  // What `area` of the window shows once it has stopped changing for a second (the
  // looks at the entries' files and icons done); empty when it never settles.
  std::string SettledPicture(WindowId window, journey::Rect area) {
    for (int i = 0; i < 20; ++i) {
      const std::string now = S().Picture(window, area);
      if (!now.empty() && S().Stays([&] { return S().Picture(window, area) == now; }, 1000)) return now;
    }
    return {};
  }

  std::string notes, web, doc, other;
};

TEST_F(LauncherJourney, ReturnAndDoubleClickLaunchApplicationsAndDocuments) {
  // The launcher hides after each launch, so each way is tried from a fresh start.
  struct Case {
    const char* how;
    std::function<bool(WindowId)> launch;
    std::string argument;
  } cases[] = {
      // The applications list has the keys: Down to Notes Pad, Return launches it alone.
      {"Return on the application", [&](WindowId) { return S().Key({"Down", "Return"}); }, ""},
      // Right to its documents, Return: the document is the one argument.
      {"Return on a document", [&](WindowId) { return S().Key({"Down", "Right", "Return"}); }, other},
      {"double-click on a document",
       [&](WindowId w) {
         return S().Click(w, ProgramRow(1).x, ProgramRow(1).y) && S().DoubleClick(w, DocumentRow(1).x, DocumentRow(1).y);
       },
       doc},
      {"double-click on the application", [&](WindowId w) { return S().DoubleClick(w, ProgramRow(1).x, ProgramRow(1).y); },
       ""},
  };
  size_t runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    WindowId launcher = StartToLauncher();
    ASSERT_NE(launcher, 0u);
    ASSERT_TRUE(c.launch(launcher));
    ASSERT_TRUE(WaitForRuns("notes", ++runs)) << Context();
    EXPECT_EQ(Runs("notes").back(), c.argument);
    QuitBySignal();
  }
}

// A document whose application's command line would run the document's name as code:
// the user is told, the name never runs, and no other application opens the document.
TEST_F(LauncherJourney, ADocumentIsNotOpenedThroughACommandLineThatWouldRunItsName) {
  const std::string unsafe = S().DataHome() + "/applications/unsafe.desktop";
  ASSERT_TRUE(testsupport::WriteBytes(unsafe, "[Desktop Entry]\nType=Application\nName=Unsafe Viewer\n"
                                              "Exec=setarch x86_64 sh -c %f\nPath=" + S().Home() + "\n"));
  const std::string hostile = S().Home() + "/Documents/$(touch PWNED).txt";
  ASSERT_TRUE(testsupport::WriteBytes(hostile, "hello\n"));
  // Rows: 0 File Manager, 1 Notes Pad (the default application of text), 2 Unsafe Viewer.
  WriteLauncherList({{"Notes Pad", notes, {doc, other}}, {"Unsafe Viewer", unsafe, {hostile}}});
  const WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Click(launcher, ProgramRow(2).x, ProgramRow(2).y));
  ASSERT_TRUE(S().DoubleClick(launcher, DocumentRow(0).x, DocumentRow(0).y));
  ASSERT_NE(S().WaitForActive("^Tallowfen$"), 0u) << "no message; " << Context();
  ASSERT_TRUE(S().Key("Return"));
  EXPECT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  // The launch was decided, and anything it started was started, before the message came.
  EXPECT_FALSE(fs::exists(S().Home() + "/PWNED")) << Context();
  EXPECT_TRUE(Runs("notes").empty()) << Context();
  QuitBySignal();
}

TEST_F(LauncherJourney, ClickingLaunchLaunchesTheClickedRow) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Click(launcher, ProgramRow(1).x, ProgramRow(1).y));
  ASSERT_TRUE(S().Click(launcher, DocumentRow(1).x, DocumentRow(1).y));
  const Point launch = LauncherButton(launcher, kLaunchTop);
  ASSERT_TRUE(ClickWhenOn(launcher, launch)) << "the button did not come on; " << Context();
  ASSERT_TRUE(WaitForRuns("notes", 1)) << Context();
  EXPECT_EQ(Runs("notes").back(), doc);
}

TEST_F(LauncherJourney, TheLauncherHidesAfterALaunch) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Key({"Down", "Right", "Return"}));
  ASSERT_TRUE(WaitForRuns("notes", 1)) << Context();
  EXPECT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$", 10000)) << Context();
}

TEST_F(LauncherJourney, CalledBackRightAfterALaunchItsButtonsAnswer) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Click(launcher, ProgramRow(1).x, ProgramRow(1).y));
  ASSERT_TRUE(S().DoubleClick(launcher, DocumentRow(1).x, DocumentRow(1).y));
  ASSERT_TRUE(WaitForRuns("notes", 1)) << Context();
  ASSERT_TRUE(BackAfterLaunch()) << Context();
  const Point launch = LauncherButton(launcher, kLaunchTop);
  ASSERT_TRUE(ClickWhenOn(launcher, launch)) << "the button did not come on; " << Context();
  ASSERT_TRUE(WaitForRuns("notes", 2)) << Context();
}

// Each window's title bar has the buttons of its kind: the document windows those they
// ask for, a dialog no minimize or maximize button and a close button only where closing
// it is an answer.
TEST_F(LauncherJourney, EachWindowsTitleBarHasTheButtonsOfItsKind) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  EXPECT_EQ(TitleBarOf(launcher), (TitleBar{true, true, true, true})) << "the launcher";

  // From the launcher to each window, and back. A step without a name only leads on.
  const TitleBar bare{};
  // A file panel and Add URL can be resized: the window manager may still maximize them.
  const TitleBar resizableDialog{true, false, false, true};
  struct Step {
    std::vector<std::string> keys;  // after `typed`, to the window in front
    const char* title;              // of the window they bring to the front
    const char* what;
    TitleBar buttons;
    const char* typed = nullptr;
  } steps[] = {
      {{"ctrl+comma"}, "^Tallowfen Preferences$", "Preferences", {true, true, false, false}},
      // It opens with the hot-key field in front, which takes no key held with a modifier:
      // an alert says so. Ctrl+W still closes the window from there.
      {{"shift+k"}, "^Tallowfen$", "an alert", bare},
      {{"Return"}, "^Tallowfen Preferences$", nullptr, {}},
      {{"ctrl+w"}, "^Tallowfen Launcher$", nullptr, {}},
      // Notes Pad's first document.
      {{"Down", "Right", "ctrl+shift+r"}, "^Tallowfen$", "the Remove question", bare},
      {{"Escape"}, "^Tallowfen Launcher$", nullptr, {}},
      {{"Left", "ctrl+d"}, "^Open$", "the file panel of Add Doc", resizableDialog},
      {{"Escape"}, "^Tallowfen Launcher$", nullptr, {}},
      {{"ctrl+u"}, "^Tallowfen$", "Add URL", resizableDialog},
      {{"Escape"}, "^Tallowfen Launcher$", nullptr, {}},
      {{"ctrl+s"}, "^(?!Tallowfen Launcher$)", "the New Set question", bare},
      {{"Return"}, "^Launcher Sets$", "the set editor", bare, "Morning"},
      {{"Escape"}, "^Tallowfen Launcher$", nullptr, {}},
      // Resized by its edges: the window manager may maximize it, but it offers no button.
      {{"ctrl+b"}, "^Browser", "the browser", {true, true, false, true}},
  };
  for (const Step& step : steps) {
    if (step.typed) ASSERT_TRUE(S().Type(step.typed));
    ASSERT_TRUE(S().Keys(step.keys));
    const WindowId window = S().WaitForActive(step.title);
    ASSERT_NE(window, 0u) << "no " << (step.what ? step.what : step.title) << "; " << Context();
    if (step.what) EXPECT_EQ(TitleBarOf(window), step.buttons) << step.what;
  }
}

TEST_F(LauncherJourney, RenameAndRemoveByClicking) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Click(launcher, ProgramRow(1).x, ProgramRow(1).y));
  ASSERT_TRUE(S().Click(launcher, DocumentRow(0).x, DocumentRow(0).y));
  const Point rename = LauncherButton(launcher, kRenameTop);
  ASSERT_TRUE(ClickWhenOn(launcher, rename)) << "the button did not come on; " << Context();
  // The rename dialog takes the new name.
  WindowId dialog = S().WaitForActive("^(?!Tallowfen Launcher$)", 10000);
  ASSERT_NE(dialog, 0u) << "no rename dialog; " << Context();
  ASSERT_TRUE(S().Key("ctrl+a"));
  ASSERT_TRUE(S().Type("Groceries"));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"Groceries\""); }, 10000))
      << Context();
  // Remove the other document (the renamed one sorts first) by its button.
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  ASSERT_TRUE(S().Click(launcher, DocumentRow(1).x, DocumentRow(1).y));
  const Point remove = LauncherButton(launcher, kRemoveTop);
  ASSERT_TRUE(ClickWhenOn(launcher, remove)) << "the button did not come on; " << Context();
  EXPECT_TRUE(S().WaitUntil([&] { return !FileHas(LauncherListPath(), "FileName=\"shopping list.txt\""); }, 10000))
      << Context();
}

TEST_F(LauncherJourney, RemoveAfterAskingThenUndo) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Key({"Down", "Right"}));
  ASSERT_TRUE(S().Key("ctrl+shift+r"));
  // The question comes up over the launcher, Yes answers it.
  ASSERT_NE(S().WaitForActive("^Tallowfen$"), 0u) << Context();
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitUntil([&] { return !FileHas(LauncherListPath(), "FileName=\"letter.txt\""); }, 10000))
      << Context();
  EXPECT_TRUE(FileHas(LauncherListPath(), "FileName=\"shopping list.txt\""));
  // Edit > Undo brings it back, to the file as well.
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  ASSERT_TRUE(S().Key("ctrl+z"));
  EXPECT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"letter.txt\""); }, 10000))
      << Context();
}

TEST_F(LauncherJourney, AddURLThenLaunchItInItsApplication) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  // Web Reader, then Add URL by its key.
  ASSERT_TRUE(S().Key({"Down", "Down"}));
  ASSERT_TRUE(S().Key("ctrl+u"));
  ASSERT_NE(S().WaitForActive("^Tallowfen$"), 0u) << Context();
  ASSERT_TRUE(S().Type("Garden Club"));
  ASSERT_TRUE(S().Key("Tab"));
  // A blank typed in the link stays part of it, written as a browser sends it.
  ASSERT_TRUE(S().Type("https://example.org/garden club;notes"));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"Garden Club\""); }, 10000))
      << Context();
  // The new link, launched from its row, goes to its application.
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  ASSERT_TRUE(S().DoubleClick(launcher, DocumentRow(0).x, DocumentRow(0).y));
  ASSERT_TRUE(WaitForRuns("web", 1)) << Context();
  EXPECT_EQ(Runs("web").back(), "https://example.org/garden%20club;notes");
}

TEST_F(LauncherJourney, CutAndPasteMovesADocumentBetweenApplications) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Key({"Down", "Right"}));
  ASSERT_TRUE(S().Key("ctrl+x"));
  ASSERT_TRUE(S().WaitUntil([&] { return !FileHas(LauncherListPath(), "FileName=\"letter.txt\""); }, 10000))
      << Context();
  ASSERT_TRUE(S().Key({"Left", "Down", "ctrl+v"}));
  // Pasted under Web Reader: the file keeps each document inside its application's entry.
  EXPECT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"letter.txt\""); }, 10000))
      << Context();
  const std::string list = testsupport::ReadBytes(LauncherListPath());
  const size_t reader = list.find("FileName=\"Web Reader\""), letter = list.find("FileName=\"letter.txt\"");
  ASSERT_NE(reader, std::string::npos) << list;
  EXPECT_GT(letter, reader) << list;
}

TEST_F(LauncherJourney, AddDocThroughItsPanel) {
  ASSERT_NE(StartThenAddDocByPanel(), 0u);
  // It is Notes Pad's, in the file too.
  const std::string list = testsupport::ReadBytes(LauncherListPath());
  EXPECT_LT(list.find("FileName=\"garden plan.txt\""), list.find("FileName=\"Web Reader\"")) << list;
}

TEST_F(LauncherJourney, TheKeysWorkAfterAddDoc) {
  const WindowId launcher = StartThenAddDocByPanel();
  ASSERT_NE(launcher, 0u);
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  EXPECT_TRUE(S().WaitForNoWindow("^tallowfen$", 5000)) << "a pop-up stayed; " << Context();
  // The launcher takes clicks and keys again: a click on the new document's row (the
  // first, by name), then Add URL comes at its key, and goes at Escape.
  ASSERT_TRUE(S().Click(launcher, DocumentRow(0).x, DocumentRow(0).y));
  ASSERT_TRUE(S().Key("ctrl+u"));
  EXPECT_NE(S().WaitForActive("^Tallowfen$", 10000), 0u) << "Add URL did not answer its key; " << Context();
  ASSERT_TRUE(S().Key("Escape"));
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  // The new document launches from its row in Notes Pad. (The launcher then hides, so
  // this comes last.)
  ASSERT_TRUE(S().DoubleClick(launcher, DocumentRow(0).x, DocumentRow(0).y));
  EXPECT_TRUE(WaitForRuns("notes", 1)) << Context();
}

TEST_F(LauncherJourney, NewSetWithTwoFilesFromThePanelThenLaunchIt) {
  // The documents open in the desktop's application for their type.
  S().SetDefaultBrowser("notes", {"text/plain"});
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Key("ctrl+s"));
  // The set's name is asked first, then the editor comes up for its items.
  const WindowId asker = S().WaitForActive("^(?!Tallowfen Launcher$)");
  ASSERT_NE(asker, 0u) << Context();
  ASSERT_NE(S().WindowName(asker), "Launcher Sets") << "the editor came without asking for the set's name";
  ASSERT_TRUE(S().Type("Morning"));
  ASSERT_TRUE(S().Key("Return"));
  WindowId editor = S().WaitForActive("^Launcher Sets$");
  ASSERT_NE(editor, 0u) << Context();
  // Add (no menu bar here), both files at once in the panel's name field.
  ASSERT_TRUE(ClickWhenOn(editor, kSetEditorAdd)) << "Add did not come on; " << Context();
  ASSERT_NE(S().WaitForActive("^Open$"), 0u) << Context();
  ASSERT_TRUE(S().Type("\"" + doc + "\" \"" + other + "\""));
  ASSERT_TRUE(S().Key("Return"));
  ASSERT_EQ(S().WaitForActive("^Launcher Sets$"), editor) << "the editor did not come back; " << Context();
  // Done makes the set, under the name given, with both files.
  ASSERT_TRUE(ClickWhenOn(editor, kSetEditorDone)) << "Done did not come on; " << Context();
  ASSERT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"Morning\""); }, 10000))
      << Context();
  const std::string list = testsupport::ReadBytes(LauncherListPath());
  const size_t set = list.find("FileName=\"Morning\"");
  EXPECT_NE(list.find("FileName=\"letter.txt\"", set), std::string::npos) << list;
  EXPECT_NE(list.find("FileName=\"shopping list.txt\"", set), std::string::npos) << list;
  // Launched from its row (sets sort among the applications by name: File Manager,
  // Morning, ...), it opens both, each in its own run, and nothing else.
  ASSERT_NE(S().WaitForActive("^Tallowfen Launcher$"), 0u) << Context();
  ASSERT_TRUE(S().DoubleClick(launcher, ProgramRow(1).x, ProgramRow(1).y));
  ASSERT_TRUE(WaitForRuns("notes", 2)) << Context();
  std::vector<std::string> runs = Runs("notes");
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(runs, (std::vector<std::string>{other, doc}));
  EXPECT_TRUE(S().MarkerRuns("web").empty());
  EXPECT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$", 10000)) << Context();
}

// Tab takes the keys to a command button, and they stay there through the refresh that a
// program starting brings (its running marker drawn), until Space pushes the button.
TEST_F(LauncherJourney, TabReachesAButtonThatKeepsTheKeysThroughARefresh) {
  const std::string sleeper = S().DataHome() + "/applications/sleeper.desktop";
  ASSERT_TRUE(testsupport::WriteBytes(sleeper, "[Desktop Entry]\nType=Application\nName=Sleeper\nExec=/bin/sleep 600\n"));
  // Rows: 0 File Manager, 1 Notes Pad, 2 Sleeper, 3 Web Reader.
  WriteLauncherList({{"Notes Pad", notes, {doc, other}}, {"Sleeper", sleeper, {}}, {"Web Reader", web, {}}});
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  // Sleeper's picture cell, once the first looks at the entries have drawn it.
  const journey::Rect cell{20, ProgramRow(2).y - 9, 30, 18};
  const std::string before = SettledPicture(launcher, cell);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(S().Key("Tab"));  // from the applications list (File Manager) to Add App
  ASSERT_TRUE(S().StartOther({"/bin/sleep", "600"}));
  ASSERT_TRUE(S().WaitUntil([&] { return S().Picture(launcher, cell) != before; })) << "no running marker\n"
                                                                                     << Context();
  ASSERT_TRUE(S().Key("space"));
  EXPECT_NE(S().WaitForActive("^Open$"), 0u) << Context();
}

// An application's file removed while the launcher is shown: picking its row draws it
// missing, and Return (Launch) then asks for its new place instead of doing nothing.
TEST_F(LauncherJourney, AnApplicationRemovedWhileShownIsSeenOnPickingItsRow) {
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Key("Down"));  // Notes Pad
  // Its picture cell, selected, once drawn.
  const journey::Rect cell{20, ProgramRow(1).y - 9, 30, 18};
  const std::string before = SettledPicture(launcher, cell);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(fs::remove(notes));
  ASSERT_TRUE(S().Key({"Up", "Down"}));
  ASSERT_TRUE(S().WaitUntil([&] { return S().Picture(launcher, cell) != before; })) << "still drawn as before\n"
                                                                                     << Context();
  ASSERT_TRUE(S().Key("Return"));
  EXPECT_NE(S().WaitForActive("^Open$"), 0u) << Context();
}

TEST_F(LauncherJourney, AddAppThroughItsPanelNamesTheApplication) {
  const std::string sketch = S().MarkerApplication("sketch", "Sketch Book", "%F");
  WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(S().Key("ctrl+a"));
  ASSERT_NE(S().WaitForActive("^Open$"), 0u) << Context();
  // The panel's name field takes the entry's path, as a user types it.
  ASSERT_TRUE(S().Type(sketch));
  ASSERT_TRUE(S().Key("Return"));
  EXPECT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"Sketch Book\""); }, 10000))
      << testsupport::ReadBytes(LauncherListPath()) << Context();
}

}  // namespace
}  // namespace journey_test
