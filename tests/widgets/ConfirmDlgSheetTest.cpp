// The Yes/No question asked for a window: its answers, and the automatic No.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "QuestionTestSupport.h"
#include "support/Timing.h"
#include "widgets/ConfirmDlgSheet.h"

namespace {

using namespace questiontest;

platform::PushButton* Yes(platform::Window& w) { return dynamic_cast<class ConfirmDlgSheet&>(w).btns->OKBtn; }
platform::PushButton* No(platform::Window& w) { return dynamic_cast<class ConfirmDlgSheet&>(w).btns->CancelBtn; }

Gesture ClickOn(platform::PushButton* (*which)(platform::Window&)) {
  return {Kind::Click, Qt::Key_unknown, Qt::NoModifier, which};
}

struct Case {
  const char* what;
  Gesture gesture;
  int32_t expected;
};

class ConfirmDlgSheetAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConfirmDlgSheetAnswerTest, AnswersWithTheCodeOfTheWayItWasEnded) {
  const Case& c = GetParam();
  WhenUp<class ConfirmDlgSheet>({}, c.gesture);
  EXPECT_EQ(ConfirmDlgSheet()->init("Stop the copy?", false), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfirmDlgSheetAnswerTest,
                         ::testing::Values(Case{"Return", Key(Qt::Key_Return), 0},
                                           Case{"click on Yes", ClickOn(Yes), 0},
                                           Case{"Escape", Key(Qt::Key_Escape), 1},
                                           Case{"click on No", ClickOn(No), 1},
                                           Case{"closed without an answer", CloseIt(), 1}));

TEST(ConfirmDlgSheetTest, ShowsItsCaptionsWithYesEnabled) {
  WhenUp<class ConfirmDlgSheet>(
      [](class ConfirmDlgSheet& w) {
        EXPECT_EQ(w.Title(), "Confirm");
        EXPECT_EQ(w.Width(), 364);
        EXPECT_EQ(w.Height(), 134);
        EXPECT_EQ(w.btns->OKBtn->Caption(), "Yes");
        EXPECT_TRUE(w.btns->OKBtn->Enabled());
        EXPECT_EQ(w.btns->CancelBtn->Caption(), "No");
        EXPECT_EQ(w.prompt->Text(), "Stop?");
      },
      Key(Qt::Key_Escape));
  ConfirmDlgSheet()->init("Stop?", false);
}

TEST(ConfirmDlgSheetTest, UnansweredQuestionAnswersNoByItself) {
  class ConfirmDlgSheet* sheet = ConfirmDlgSheet();
  sheet->Timer1.Period = 100;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(sheet->init("Stop the copy?", true), 1);
  EXPECT_GE(clock.elapsed(), 90);
}

TEST(ConfirmDlgSheetTest, AnAnswerBeforeTheTimeIsFinalAndTheNextQuestionWaits) {
  class ConfirmDlgSheet* first = ConfirmDlgSheet();
  // Long enough that the answer, given as soon as the sheet is up, comes first even on a
  // slow machine.
  first->Timer1.Period = testsupport::Scaled(1000);
  WhenUp<class ConfirmDlgSheet>({}, Key(Qt::Key_Return));
  EXPECT_EQ(first->init("Stop the copy?", true), 0);

  class ConfirmDlgSheet* second = ConfirmDlgSheet();
  second->Timer1.Period = 150;
  WhenUp<class ConfirmDlgSheet>(
      [](class ConfirmDlgSheet& w) {
        testsupport::LetTimePass(400);  // well past the period: no automatic answer
        EXPECT_FALSE(w.Closed());
      },
      ClickOn(Yes));
  EXPECT_EQ(second->init("Replace it?", false), 0);
}

TEST(ConfirmDlgSheetTest, ATimerArmedForAQuestionClosedOtherwiseNeverFires) {
  class ConfirmDlgSheet* sheet = ConfirmDlgSheet();
  // Long enough that the test closes the question before its own answer comes, even on a
  // slow machine.
  const int period = testsupport::Scaled(1000);
  sheet->Timer1.Period = period;
  WhenUp<class ConfirmDlgSheet>({}, CloseIt());
  EXPECT_EQ(sheet->init("Stop the copy?", true), 1);
  // Nothing is left to fire into: a later question is still waiting well after the time.
  class ConfirmDlgSheet* next = ConfirmDlgSheet();
  WhenUp<class ConfirmDlgSheet>(
      [period](class ConfirmDlgSheet& w) {
        QTest::qWait(period * 3 / 2);
        EXPECT_FALSE(w.Closed());
      },
      Key(Qt::Key_Return));
  EXPECT_EQ(next->init("Again?", false), 0);
}

}  // namespace
