/*
 * Checks the undo and redo history of an edit field through the Edit menu, whose item names tell
 * which kind of step comes next. Typing is grouped into steps by the time between keys, so the
 * fixture supplies its own clock and moves it forward by hand. Cuts, pastes and drops make steps
 * of their own, and the tests also cover the length of the history, the insertion point, the traps
 * and the keyboard shortcuts.
 */
#include "widgets/UndoableEditfield.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <string>

#include "EditMenuFixture.h"
#include "platform/Clipboard.h"
#include "platform/Window.h"

namespace {

// The clock handed to the field reads now through this, so a fixture must not be copied or moved.
// It is set before the first key, which makes the grouping of keys independent of how fast the
// test runs.
struct Fixture {
  platform::Ref<platform::MenuBar> bar = testsupport::MakeEditMenuBar();
  platform::Window window;
  UndoableEditfield* field = window.Add<UndoableEditfield>(10, 10, 300, 22);
  int64_t now = 1000000;

  Fixture() {
    field->Clock = [this] { return now; };
    testsupport::ShowActive(window, *bar);
    field->SetFocus();
  }
  // Keys typed `gapMs` apart, the first `pauseMs` after the last key before.
  void Type(const std::string& keys, int64_t pauseMs = 1000, int64_t gapMs = 100) {
    // The loop adds one gap before each key, so one is taken off here. With the defaults the clock
    // moves 900 and then 100, putting the first key exactly 1000 ms after the last one.
    now += pauseMs - gapMs;
    for (char c : keys) {
      now += gapMs;
      QTest::keyClick(field->Widget(), c);
    }
  }
  std::string ItemText(const char* name) {
    // The item's name and state are brought up to date only by this call, so it has to come before
    // reading them.
    bar->UpdateEnabling();
    return bar->Child(name)->Text;
  }
  bool ItemEnabled(const char* name) {
    bar->UpdateEnabling();
    return bar->Child(name)->Enabled;
  }
  int UndoAll() {
    // Choosing a disabled item returns false, which ends the loop; the count is the number of
    // steps that could be undone.
    int n = 0;
    while (bar->Choose("EditUndo")) ++n;
    return n;
  }
};

}  // namespace

TEST(UndoableEditfield, ScriptedEditsUndoAndRedoWithTheirNamesInTheEditMenu) {
  Fixture f;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string text, undo, redo;
  };
  // Characters of more than one byte in UTF-8 check that steps put such text back whole.
  const std::string snow = "Grüße ☃";
  // The steps share one field and build on each other, so their order matters. The second run of
  // typing starts 1000 ms after the first and so becomes a step of its own, although the menu name
  // stays the same.
  Step steps[] = {
      {"typing", [&] { f.Type("abc"); }, "abc", "Undo Typing", "Redo"},
      {"typing after a pause", [&] { f.Type("de"); }, "abcde", "Undo Typing", "Redo"},
      {"cut", [&] {
         f.field->SetSelStart(0);
         f.field->SetSelLength(2);
         EXPECT_TRUE(f.bar->Choose("EditCut"));
         EXPECT_EQ(platform::Clipboard().Text(), "ab");
       }, "cde", "Undo Cut", "Redo"},
      {"paste", [&] {
         platform::Clipboard().SetText(snow);
         f.field->SetSelStart(3);
         EXPECT_TRUE(f.bar->Choose("EditPaste"));
       }, "cde" + snow, "Undo Paste", "Redo"},
      {"drop", [&] {
         // The drag event announces that the next change of text is a drop; that is why the step
         // is named Drop Text.
         f.field->Event_DragEnter();
         f.field->SetSelStart(0);
         f.field->SetSelText("XY");  // what the drop puts in
         // The watcher looks every 200 ms; wait until it has taken the drop in.
         EXPECT_TRUE(testsupport::WaitUntil([&] { return f.ItemText("EditUndo") == "Undo Drop Text"; }));
       }, "XYcde" + snow, "Undo Drop Text", "Redo"},
      {"undo the drop", [&] { EXPECT_TRUE(f.bar->Choose("EditUndo")); }, "cde" + snow, "Undo Paste",
       "Redo Drop Text"},
      {"undo the paste", [&] { EXPECT_TRUE(f.bar->Choose("EditUndo")); }, "cde", "Undo Cut", "Redo Paste"},
      {"redo the paste", [&] { EXPECT_TRUE(f.bar->Choose("EditRedo")); }, "cde" + snow, "Undo Paste",
       "Redo Drop Text"},
      {"redo the drop", [&] { EXPECT_TRUE(f.bar->Choose("EditRedo")); }, "XYcde" + snow, "Undo Drop Text",
       "Redo"},
  };
  for (Step& s : steps) {
    s.act();
    EXPECT_EQ(f.field->Text(), s.text) << s.what;
    EXPECT_EQ(f.ItemText("EditUndo"), s.undo) << s.what;
    EXPECT_EQ(f.ItemText("EditRedo"), s.redo) << s.what;
  }
  // Both undone steps have been redone, so nothing is left to redo.
  EXPECT_FALSE(f.ItemEnabled("EditRedo"));
  // Back to the start, one step at a time: drop, paste, cut, two typing runs.
  EXPECT_EQ(f.UndoAll(), 5);
  EXPECT_EQ(f.field->Text(), "");
  EXPECT_EQ(f.ItemText("EditUndo"), "Undo");
  EXPECT_FALSE(f.ItemEnabled("EditUndo"));
}

// The limit is inclusive: with 750 ms between keys "xyz" is undone in one go, with 751 ms each key
// is a step of its own.
TEST(UndoableEditfield, KeysUpTo750MsApartMakeOneTypingStep) {
  struct Case {
    int64_t gapMs;
    int undos;
  } cases[] = {{100, 1}, {750, 1}, {751, 3}};
  for (const Case& c : cases) {
    Fixture f;
    f.Type("xyz", 1000, c.gapMs);
    EXPECT_EQ(f.UndoAll(), c.undos) << c.gapMs;
  }
}

TEST(UndoableEditfield, KeepsSeventeenStepsEachWay) {
  Fixture f;
  const std::string keys = "abcdefghijklmnopqr";  // 18 steps
  // Each call starts with a pause of 1000 ms, so each letter becomes a separate step.
  for (char c : keys) f.Type(std::string(1, c));
  // Of the 18 steps the first has been pushed out, so undoing stops at "a" and not at the empty
  // text.
  EXPECT_EQ(f.UndoAll(), 17);
  EXPECT_EQ(f.field->Text(), "a");  // the oldest step is gone
  // A new step leaves the redo list; undoing it then pushes the oldest redo out.
  f.Type("Z");
  // The undo list was empty before the Z, so the Z is all there is to undo. The 17 redo steps are
  // still there, and the undone Z would make 18.
  EXPECT_EQ(f.UndoAll(), 1);
  int redos = 0;
  while (f.bar->Choose("EditRedo")) ++redos;
  EXPECT_EQ(redos, 17);
}

TEST(UndoableEditfield, UndoKeepsTheInsertionPoint) {
  Fixture f;
  f.Type("hello");
  f.field->SetSelStart(2);
  f.Type("XX");
  // The typing gave "heXXllo" with the insertion point at 4. Moving it to 1 shows that undo keeps
  // the place where the user is now, not the place of the edit.
  f.field->SetSelStart(1);
  EXPECT_TRUE(f.bar->Choose("EditUndo"));
  EXPECT_EQ(f.field->Text(), "hello");
  EXPECT_EQ(f.field->SelStart(), 1);
}

TEST(UndoableEditfield, TrapsAndConsumedKeysRecordNothing) {
  Fixture f;
  f.field->KeyDown = [](const std::string& key) { return key == "q"; };
  // A trap that returns true has dealt with the command, so the field leaves text and clipboard
  // alone. Choosing the menu item still succeeds.
  f.field->CutTrap = [] { return true; };
  f.field->PasteTrap = [](const std::string&) { return true; };
  f.field->CopyBlock = [] { return true; };
  f.Type("q");
  f.field->SetText("keep");
  f.field->SelectAll();
  // The clipboard differs from the field's text, so a cut or copy that got through would change
  // the clipboard, and a paste would change the field.
  platform::Clipboard().SetText("clip");
  EXPECT_TRUE(f.bar->Choose("EditCut"));
  EXPECT_TRUE(f.bar->Choose("EditPaste"));
  EXPECT_TRUE(f.bar->Choose("EditCopy"));
  EXPECT_EQ(f.field->Text(), "keep");
  EXPECT_EQ(platform::Clipboard().Text(), "clip");
  // Nothing to undo also shows that text set by the program makes no step.
  EXPECT_FALSE(f.ItemEnabled("EditUndo"));
}

TEST(UndoableEditfield, EditShortcutsReachTheProgramsCommands) {
  Fixture f;
  f.Type("abc");
  f.field->SelectAll();
  // Qt's edit widgets have their own handling of Ctrl+X and Ctrl+Z. The name "Undo Cut" below
  // shows that the key went to the program's command and was recorded in its history.
  QTest::keyClick(f.field->Widget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(f.field->Text(), "");
  EXPECT_EQ(f.ItemText("EditUndo"), "Undo Cut");
  QTest::keyClick(f.field->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.field->Text(), "abc");
}
