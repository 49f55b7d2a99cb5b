/*
 * Checks which characters end up in the field, sending real key events to its widget, calling its
 * key event directly, or choosing items of an Edit menu bar. The refused set and the key filter
 * act on typing, while pasted or inserted text is checked against the refused set. The remaining
 * tests cover selection on focus, the per-instance key handler, and what happens when that handler
 * throws.
 */
#include "widgets/SelectAllEditField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <string>

#include "EditMenuFixture.h"
#include "platform/Clipboard.h"
#include "platform/KeyText.h"
#include "platform/Window.h"
#include "settings_online/BugReportWin.h"

namespace {

// The field is added to the window by its member initializer, so window has to stay declared above
// it. Focus comes after the window is shown and active, because the tests send their keys to a
// focused field.
struct Fixture {
  platform::Ref<platform::MenuBar> bar = testsupport::MakeEditMenuBar();
  platform::Window window;
  SelectAllEditField* field = window.Add<SelectAllEditField>(10, 10, 300, 22);

  Fixture() {
    testsupport::ShowActive(window, *bar);
    field->SetFocus();
  }
};

}  // namespace

// A character has to pass both checks. With "b" refused and the filter "abc", typing "bBd" leaves
// "B": b is refused, B matches the filter without regard to case, and d is not in the filter.
TEST(SelectAllEditField, TypedCharactersMeetTheRefusedSetAndTheKeyFilter) {
  struct Case {
    std::string dontAllow, filter, typed, result;
  } cases[] = {
      {":", "", "a:b:", "ab"},
      {"a", "", "aAa", "A"},             // refusing is case-sensitive
      {"", "0123456789", "5x7", "57"},
      {"", "abc", "BdA", "BA"},          // the filter ignores case
      {"b", "abc", "bBd", "B"},
      {SelectAllEditField::FileNameRefused, "", "a/b", "ab"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.field->SetDontAllow(c.dontAllow);
    f.field->init(c.filter);
    QTest::keyClicks(f.field->Widget(), QString::fromStdString(c.typed));
    EXPECT_EQ(f.field->Text(), c.result) << c.typed;
  }
}

TEST(SelectAllEditField, ControlKeysAndTheCommandKeyPassTheFilter) {
  Fixture f;
  f.field->init("0123456789");
  QTest::keyClicks(f.field->Widget(), "123");
  // Left puts the insertion point between 2 and 3, so Backspace removes the 2 and "13" remains.
  // Neither key is in the digits filter.
  QTest::keyClick(f.field->Widget(), Qt::Key_Left);
  QTest::keyClick(f.field->Widget(), Qt::Key_Backspace);
  EXPECT_EQ(f.field->Text(), "13");
  // A result of false lets the key go on to the field; true swallows it.
  EXPECT_FALSE(f.field->Event_KeyDown(platform::KeyText::Code(platform::KeyText::Tab)));
  EXPECT_TRUE(f.field->Event_KeyDown(platform::KeyText::Code(platform::KeyText::Delete)));  // beeps
}

TEST(SelectAllEditField, PastedAndDroppedTextLosesRefusedCharacters) {
  Fixture f;
  f.field->SetDontAllow(SelectAllEditField::FileNameRefused);
  // The length is given because the text holds a NUL; without it the string would end after "a/b".
  // The expected "abc" shows that the NUL is dropped along with the slash.
  platform::Clipboard().SetText(std::string("a/b\0c", 5));
  EXPECT_TRUE(f.bar->Choose("EditPaste"));
  EXPECT_EQ(f.field->Text(), "abc");
  EXPECT_EQ(f.field->SelStart(), 3);
  // The field's own paste, as a key with no menu item behind it would do it.
  f.field->SetSelStart(1);
  // The clipboard still holds the unfiltered text, so the field has to filter it again: "abc" goes
  // in after the first a, giving "aabcbc".
  f.field->Paste();
  EXPECT_EQ(f.field->Text(), "aabcbc");
  // What arrives like a drop, straight into the text.
  f.field->SetSelStart(0);
  f.field->SetSelText("x/y");
  EXPECT_EQ(f.field->Text(), "xyaabcbc");
  // The insertion point counts the characters kept, two, and not the three that were passed in.
  EXPECT_EQ(f.field->SelStart(), 2);
  // The program's own text is left as it is.
  f.field->SetText("old/name");
  EXPECT_EQ(f.field->Text(), "old/name");
}

TEST(SelectAllEditField, FocusAndSelectAllSelectTheWholeText) {
  Fixture f;
  platform::Window other;
  auto* elsewhere = other.Add<SelectAllEditField>(0, 0, 100, 22);
  (void)elsewhere;
  f.field->SetText("untitled folder");
  f.field->SetSelStart(3);
  // Focus has to leave the field first, or setting it again would be no change and would select
  // nothing.
  f.window.Add<platform::EditField>(10, 40, 100, 22)->SetFocus();
  f.field->SetFocus();
  EXPECT_EQ(f.field->SelText(), "untitled folder");
  f.field->SetSelStart(3);
  EXPECT_TRUE(f.bar->Choose("EditSelectAll"));
  EXPECT_EQ(f.field->SelLength(), 15);
  f.field->SetText("");
  f.bar->UpdateEnabling();
  // Select All stays enabled even when there is no text to select.
  EXPECT_TRUE(f.bar->Child("EditSelectAll")->Enabled);
}

TEST(SelectAllEditField, InstanceKeyHandlerSeesEveryKeyOnceBeforeTheFilter) {
  Fixture f;
  f.field->SetDontAllow(":");
  std::string seen;
  // Returning true consumes the key, so x does not reach the text. The colon is seen here too,
  // although the refused set drops it afterwards.
  f.field->KeyDown = [&](const std::string& key) {
    seen += key;
    return key == "x";
  };
  QTest::keyClicks(f.field->Widget(), "a:x");
  EXPECT_EQ(seen, "a:x");
  EXPECT_EQ(f.field->Text(), "a");
}

TEST(SelectAllEditField, AKeyHandlerThatKeepsFailingIsReportedOnce) {
  Fixture f;
  int reports = 0;
  // The report is modal and holds up the key call that raised it, so a timer running in its event
  // loop has to close it. The timer must therefore be started before the first key.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* w = dynamic_cast<BugReportWin*>(platform::Window::FromWidget(QApplication::activeModalWidget()))) {
      ++reports;
      w->Close();
    }
  });
  closer.start();
  f.field->KeyDown = [](const std::string&) -> bool { throw platform::NilObjectException("gone"); };
  // Each call returns false although the handler threw, so a broken handler does not swallow keys.
  // Only the first of the three failures opens a report.
  for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(f.field->Event_KeyDown(key));
  EXPECT_EQ(reports, 1);
}
