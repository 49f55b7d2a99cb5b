// The launcher's buttons clicked where they are, each through its panel or its question to
// what it makes: a new row in the list on screen and the entry in the launcher file; Other
// App, which launches without adding.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "journey/JourneyTest.h"
#include "support/Files.h"

namespace journey_test {
namespace {

class LauncherButtons : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The desktop's applications; the types an application opens let Add Doc add to it.
    for (auto [path, id, name, types] : {std::tuple{&notes, "notes", "Notes Pad", "text/plain;"},
                                         std::tuple{&web, "web", "Web Reader", "x-scheme-handler/https;"},
                                         std::tuple{&sketch, "sketch", "Sketch Book", ""}})
      *path = S().MarkerApplication(id, name, "%F", types);
    doc = S().Home() + "/Documents/letter.txt";
    plan = S().Home() + "/Documents/garden plan.txt";
    ASSERT_TRUE(testsupport::WriteBytes(doc, "Dear Ann\n"));
    ASSERT_TRUE(testsupport::WriteBytes(plan, "beans\n"));
  }
  // Rows: 0 File Manager, 1 Notes Pad, 2 Web Reader; Notes Pad has one document.
  void WriteList() { WriteLauncherList({{"Notes Pad", notes, {doc}}, {"Web Reader", web, {}}}); }

  bool ClickButton(WindowId launcher, int top) { return ClickWhenOn(launcher, LauncherButton(launcher, top)); }
  // Answers a file panel with `path` typed into its name field.
  void AnswerPanel(const std::string& path) {
    ASSERT_NE(S().WaitForActive("^Open$"), 0u) << "no panel; " << Context();
    ASSERT_TRUE(S().Type(path));
    ASSERT_TRUE(S().Key("Return"));
  }

  std::string notes, web, sketch, doc, plan;
};

TEST_F(LauncherButtons, EachAddButtonClickedEndsInANewRowAndInTheFile) {
  struct Case {
    const char* button;
    int top;
    int selectRow;  // the application clicked first, or -1
    std::function<void()> answer;
    bool documentsList;  // where the new row comes
    int newRow;
    std::string stored;
  } cases[] = {
      {"Add App", kAddAppTop, -1, [&] { AnswerPanel(sketch); }, false, 3, "FileName=\"Sketch Book\""},
      {"Add Doc", kAddDocTop, 1, [&] { AnswerPanel(plan); }, true, 1, "FileName=\"garden plan.txt\""},
      {"Add URL", kAddURLTop, 2,
       [&] {
         ASSERT_NE(S().WaitForActive("^Tallowfen$"), 0u) << "no question; " << Context();
         ASSERT_TRUE(S().Type("Garden Club"));
         ASSERT_TRUE(S().Key("Tab"));
         ASSERT_TRUE(S().Type("https://example.org/garden"));
         ASSERT_TRUE(S().Key("Return"));
       },
       true, 0, "FileName=\"Garden Club\""},
      // Its name asked first, then the set editor: Add (no menu bar there), the panel, Done.
      {"New Set", kNewSetTop, -1,
       [&] {
         const WindowId asker = S().WaitForActive("^(?!Tallowfen Launcher$)");
         ASSERT_NE(asker, 0u) << Context();
         ASSERT_TRUE(S().Type("Morning"));
         ASSERT_TRUE(S().Key("Return"));
         const WindowId editor = S().WaitForActive("^Launcher Sets$");
         ASSERT_NE(editor, 0u) << Context();
         ASSERT_TRUE(ClickWhenOn(editor, kSetEditorAdd)) << "Add did not come on; " << Context();
         AnswerPanel(doc);
         ASSERT_EQ(S().WaitForActive("^Launcher Sets$"), editor) << Context();
         ASSERT_TRUE(S().WaitUntil([&] { return S().ShowsSomething(editor, {40, 50, 120, 10}); })) << Context();
         ASSERT_TRUE(ClickWhenOn(editor, kSetEditorDone)) << "Done did not come on; " << Context();
       },
       false, 3, "FileName=\"Morning\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    WriteList();
    const WindowId launcher = StartToLauncher();
    ASSERT_NE(launcher, 0u);
    if (c.selectRow >= 0) {
      ASSERT_TRUE(S().Click(launcher, ProgramRow(c.selectRow).x, ProgramRow(c.selectRow).y));
    }
    const Point row = c.documentsList ? DocumentRow(c.newRow) : ProgramRow(c.newRow);
    ASSERT_TRUE(S().WaitUntil([&] { return !RowShown(launcher, row); })) << "the row is taken already; " << Context();
    ASSERT_TRUE(ClickButton(launcher, c.top));
    c.answer();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), c.stored); }, 10000))
        << testsupport::ReadBytes(LauncherListPath()) << Context();
    ASSERT_EQ(S().WaitForActive("^Tallowfen Launcher$"), launcher) << Context();
    EXPECT_TRUE(S().WaitUntil([&] { return RowShown(launcher, row); })) << "no new row on screen; " << Context();
    QuitBySignal();
  }
}

TEST_F(LauncherButtons, OtherAppLaunchesTheChosenApplicationWithoutAddingIt) {
  WriteList();
  const WindowId launcher = StartToLauncher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(ClickButton(launcher, kOtherAppTop));
  AnswerPanel(sketch);
  ASSERT_TRUE(S().WaitUntil([&] { return S().MarkerRuns("sketch").size() == 1; }, 10000)) << Context();
  EXPECT_EQ(S().MarkerRuns("sketch").front(), std::vector<std::string>{});
  // Launched once: called back, the launcher lists it nowhere, neither on screen nor in
  // its file.
  ASSERT_TRUE(S().WaitForNoWindow("^Tallowfen Launcher$", 10000)) << Context();
  const auto again = S().RunProgramAgain({"--launcher"});
  ASSERT_TRUE(again && again->exited) << "the second start did not end";
  ASSERT_EQ(S().WaitForActive("^Tallowfen Launcher$"), launcher) << Context();
  EXPECT_TRUE(S().WaitUntil([&] { return RowShown(launcher, ProgramRow(2)); })) << Context();
  EXPECT_FALSE(RowShown(launcher, ProgramRow(3)));
  EXPECT_FALSE(FileHas(LauncherListPath(), "Sketch Book"));
}

// Tab takes the focus from a list on to the buttons; Space on Launch, Remove or Rename acts
// on the selection of the list the focus came from, Notes Pad or its document.
TEST_F(LauncherButtons, AButtonReachedByTabActsAtSpaceOnTheListTheFocusCameFrom) {
  struct Case {
    const char* button;
    std::vector<std::string> keys;  // from Notes Pad selected in the applications list
    std::function<void()> then;
  } cases[] = {
      // Right moves to the documents list, letter.txt selected; Tab goes on from there to
      // Add App, Add Doc, Launch, Remove, Rename.
      {"Launch, from the documents list", {"Right", "Tab", "Tab", "Tab"},
       [&] {
         ASSERT_TRUE(S().WaitUntil([&] { return S().MarkerRuns("notes").size() == 1; }, 10000))
             << "nothing launched; " << Context();
         EXPECT_EQ(S().MarkerRuns("notes").front(), std::vector<std::string>{doc});
       }},
      {"Remove, from the documents list", {"Right", "Tab", "Tab", "Tab", "Tab"},
       [&] {
         ASSERT_TRUE(S().WaitUntil([&] { return !FileHas(LauncherListPath(), "letter.txt"); }, 10000))
             << "the document stayed; " << Context();
       }},
      // Back from the applications list: New Set, Add URL, Other App, Rename.
      {"Rename, from the applications list", {"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"},
       [&] {
         ASSERT_NE(S().WaitForActive("^(?!Tallowfen Launcher$)"), 0u) << "no question; " << Context();
         ASSERT_TRUE(S().Type("Jotter"));
         ASSERT_TRUE(S().Key("Return"));
         ASSERT_TRUE(S().WaitUntil([&] { return FileHas(LauncherListPath(), "FileName=\"Jotter\""); }, 10000))
             << "not renamed; " << Context();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    WriteList();
    const WindowId launcher = StartToLauncher();
    ASSERT_NE(launcher, 0u);
    ASSERT_TRUE(S().WaitUntil([&] { return RowShown(launcher, ProgramRow(1)); })) << Context();
    ASSERT_TRUE(S().Click(launcher, ProgramRow(1).x, ProgramRow(1).y));
    ASSERT_TRUE(S().WaitUntil([&] { return RowShown(launcher, DocumentRow(0)); })) << Context();
    ASSERT_TRUE(S().Keys(c.keys));
    ASSERT_TRUE(S().Key("space"));
    c.then();
    if (HasFatalFailure()) return;
    QuitBySignal();
  }
}

}  // namespace
}  // namespace journey_test
