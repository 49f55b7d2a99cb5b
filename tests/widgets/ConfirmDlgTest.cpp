// The modal Yes/No question: which answer each button, key and other way of closing
// gives, and what the window shows.
#include <gtest/gtest.h>

#include "QuestionTestSupport.h"
#include "widgets/ConfirmDlg.h"

namespace {

using namespace questiontest;

// The word class is needed because ConfirmDlg is also the name of a function. The cast to a
// reference throws if another kind of window is up, rather than giving a null button.
platform::PushButton* Yes(platform::Window& w) { return dynamic_cast<class ConfirmDlg&>(w).btns->OKBtn; }
platform::PushButton* No(platform::Window& w) { return dynamic_cast<class ConfirmDlg&>(w).btns->CancelBtn; }
// Two members share this name: the one inside btns is the No button, while the window's own is the
// third button, Cancel.
platform::PushButton* Cancel(platform::Window& w) { return dynamic_cast<class ConfirmDlg&>(w).CancelBtn; }

// Takes a function rather than a button, because the table of cases is built before any window
// exists; the button is looked up once the window is there. The key and modifier merely fill their
// places for a click.
Gesture ClickOn(platform::PushButton* (*which)(platform::Window&)) {
  return {Kind::Click, Qt::Key_unknown, Qt::NoModifier, which};
}

struct Case {
  const char* what;
  bool showCancel;
  Gesture gesture;
  // 0 is Yes, 1 is No and 2 is Cancel.
  int32_t expected;
};

class ConfirmDlgAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConfirmDlgAnswerTest, AnswersWithTheCodeOfTheWayItWasEnded) {
  const Case& c = GetParam();
  // Armed before init, which blocks until the gesture has ended the question. The empty first
  // argument means no checks before the gesture.
  WhenUp<class ConfirmDlg>({}, c.gesture);
  EXPECT_EQ(ConfirmDlg()->init("Replace the file?", false, c.showCancel), c.expected) << c.what;
}

// Letters are tried with and without Shift, since both forms must answer No. Closing the window
// depends on the buttons shown: 1 when there are two, 2 when Cancel is there as well.
INSTANTIATE_TEST_SUITE_P(
    Ways, ConfirmDlgAnswerTest,
    ::testing::Values(Case{"Return", false, Key(Qt::Key_Return), 0}, Case{"Enter", false, Key(Qt::Key_Enter), 0},
                      Case{"click on Yes", false, ClickOn(Yes), 0}, Case{"Escape", false, Key(Qt::Key_Escape), 1},
                      Case{"click on No", false, ClickOn(No), 1}, Case{"d", false, Key(Qt::Key_D), 1},
                      Case{"D", false, Key(Qt::Key_D, Qt::ShiftModifier), 1}, Case{"n", false, Key(Qt::Key_N), 1},
                      Case{"N", true, Key(Qt::Key_N, Qt::ShiftModifier), 1},
                      Case{"click on Cancel", true, ClickOn(Cancel), 2},
                      // Closed without an answer: never a Yes.
                      Case{"closed, two buttons", false, CloseIt(), 1},
                      Case{"closed, with Cancel", true, CloseIt(), 2}));

TEST(ConfirmDlgTest, ShowsYesAndNoAndCancelOnlyWhenAskedFor) {
  WhenUp<class ConfirmDlg>(
      [](class ConfirmDlg& w) {
        EXPECT_EQ(w.Title(), "Untitled");
        EXPECT_EQ(w.Width(), 364);
        EXPECT_EQ(w.Height(), 132);
        EXPECT_EQ(w.btns->OKBtn->Caption(), "Yes");
        EXPECT_TRUE(w.btns->OKBtn->Enabled());
        EXPECT_EQ(w.DefaultButton(), w.btns->OKBtn);
        EXPECT_EQ(w.btns->CancelBtn->Caption(), "No");
        EXPECT_EQ(w.CancelButton(), w.btns->CancelBtn);
        // Yes stands to the right of No, their left edges 92 pixels apart.
        EXPECT_EQ(w.btns->OKBtn->Left(), 264);
        EXPECT_EQ(w.btns->CancelBtn->Left(), 172);
        EXPECT_FALSE(w.CancelBtn->Visible());
        EXPECT_EQ(w.prompt->Text(), "Replace the file?");
      },
      Key(Qt::Key_Escape));
  ConfirmDlg()->init("Replace the file?", true, false);

  WhenUp<class ConfirmDlg>([](class ConfirmDlg& w) { EXPECT_TRUE(w.CancelBtn->Visible()); }, Key(Qt::Key_Escape));
  ConfirmDlg()->init("Replace the file?", true, true);
}

TEST(ConfirmDlgTest, OtherKeysLeaveTheQuestionOpen) {
  WhenUp<class ConfirmDlg>(
      [](class ConfirmDlg& w) {
        // Y is no shortcut for Yes, although N and D do answer No, so a stray Y cannot confirm
        // anything.
        QTest::keyClick(w.Widget(), Qt::Key_Y);
        QTest::keyClick(w.Widget(), Qt::Key_X);
        // Gives a close that one of the keys might have set off time to happen before the check.
        QTest::qWait(20);
        EXPECT_FALSE(w.Closed());
      },
      ClickOn(Yes));
  EXPECT_EQ(ConfirmDlg()->init("Go on?", false, false), 0);
}

TEST(ConfirmDlgTest, RealinitMakesNoTheDefault) {
  // The same key answers 0 after init; here it must give 1, so pressing Return without reading
  // does not confirm.
  WhenUp<class ConfirmDlg>({}, Key(Qt::Key_Return));
  EXPECT_EQ(ConfirmDlg()->realinit("Go on?"), 1);
}

TEST(ConfirmDlgTest, EachQuestionGetsAFreshWindow) {
  WhenUp<class ConfirmDlg>({}, Key(Qt::Key_Escape));
  // The first question is made unlike the second on purpose, with 150 characters and a Cancel
  // button. If anything were carried over, the height of 132, the prompt height of 48 or the
  // hidden Cancel button would show it.
  ConfirmDlg()->init(std::string(150, 'x'), false, true);
  // Lets events still pending from the closed window run before the next one is asked for.
  QTest::qWait(20);
  WhenUp<class ConfirmDlg>(
      [](class ConfirmDlg& w) {
        EXPECT_EQ(w.Height(), 132);
        EXPECT_EQ(w.prompt->Height(), 48);
        EXPECT_FALSE(w.CancelBtn->Visible());
      },
      Key(Qt::Key_Return));
  EXPECT_EQ(ConfirmDlg()->init("Short?", false, false), 0);
}

}  // namespace
