// The delete confirmation: the four answers, the default button following Command and
// Shift, and the safe answer when the window goes without one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QtTest/qtestspontaneevent.h>

#include "QuestionTestSupport.h"
#include "support/Timing.h"
#include "platform/Keyboard.h"
#include "widgets/DeleteConfirm.h"

namespace {

using namespace questiontest;

// Codes run in button order: Yes 0, Cancel 1, Delete All 2, Cancel All 3. The flag `several` goes
// to init as its second argument and decides whether the two buttons for all items can be used.
struct Case {
  const char* what;
  bool several;
  Gesture gesture;
  int32_t expected;
};

class DeleteConfirmAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(DeleteConfirmAnswerTest, AnswersWithTheCodeOfTheWayItWasEnded) {
  const Case& c = GetParam();
  // The gesture has to be arranged before init is called, because init returns only with the
  // answer and the gesture is what brings that answer about.
  WhenUp<DeleteConfirm>({}, c.gesture);
  auto* w = platform::Window::Launch<DeleteConfirm>();
  EXPECT_EQ(w->init("Delete \"notes.txt\"?", c.several), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DeleteConfirmAnswerTest,
    ::testing::Values(Case{"Return", false, Key(Qt::Key_Return), 0},
                      Case{"Escape", false, Key(Qt::Key_Escape), 1},
                      Case{"click on Yes", true, Click(&DeleteConfirm::YesBtn), 0},
                      Case{"click on Cancel", true, Click(&DeleteConfirm::CancelBtn), 1},
                      Case{"click on Delete All", true, Click(&DeleteConfirm::DeleteAllBtn), 2},
                      Case{"click on Cancel All", true, Click(&DeleteConfirm::CancelAllBtn), 3},
                      // Gone without an answer (the program quitting): nothing is deleted.
                      Case{"closed, one item", false, CloseIt(), 3},
                      Case{"closed, several items", true, CloseIt(), 3}));

class DeleteConfirmKeysTest : public ::testing::Test {
 protected:
  // Both records outlive a single test: `held` is static and the keyboard's is kept by the
  // platform layer. Left alone, a key held at the end of one test would count as down at the start
  // of the next.
  void TearDown() override {
    held = Qt::NoModifier;
    platform::Keyboard::ForgetHeldKeys();
  }

  // The modifier keys held, as the window system reports them with each key event.
  static Qt::KeyboardModifiers held;

  // Every key but Key_Control maps to Shift, so Hold and Release work for just these two keys.
  static Qt::KeyboardModifier FlagOf(Qt::Key key) {
    return key == Qt::Key_Control ? Qt::ControlModifier : Qt::ShiftModifier;
  }
  static void Hold(DeleteConfirm& w, Qt::Key key) {
    // The flag is set before the press is sent, so the event already counts its own key among the
    // held ones.
    held |= FlagOf(key);
    QTest::keyPress(w.Widget(), key, held);
    testsupport::LetTimePass(120);  // a couple of the default button's 50 ms checks
  }
  static void Release(DeleteConfirm& w, Qt::Key key) {
    // Cleared before the event is built, so the release reports the keys that remain. With both
    // held, letting go of Shift sends ControlModifier alone.
    held &= ~FlagOf(key);
    // Only this key goes up: QTest::keyRelease would let go of the held ones as well. Sent
    // as QTest sends its events, as the user's.
    QKeyEvent release(QEvent::KeyRelease, key, held);
    QSpontaneKeyEvent::setSpontaneous(&release);
    QCoreApplication::instance()->notify(w.Widget(), &release);
    testsupport::LetTimePass(120);
  }
};

Qt::KeyboardModifiers DeleteConfirmKeysTest::held = Qt::NoModifier;

TEST_F(DeleteConfirmKeysTest, TheDefaultFollowsCommandAndShiftAndReturnAnswersForIt) {
  struct Step {
    Qt::Key key;
    bool press;
    // A pointer to member, because the table is filled before the window exists; the gesture
    // resolves it against the live window.
    platform::PushButton* DeleteConfirm::*expectedDefault;
  };
  // Each step builds on the one before. Control gives Delete All, adding Shift gives Cancel All,
  // and the two releases walk back through Delete All to Yes.
  const std::vector<Step> steps = {
      {Qt::Key_Control, true, &DeleteConfirm::DeleteAllBtn},
      {Qt::Key_Shift, true, &DeleteConfirm::CancelAllBtn},
      {Qt::Key_Shift, false, &DeleteConfirm::DeleteAllBtn},
      {Qt::Key_Control, false, &DeleteConfirm::YesBtn},
  };
  WhenUp<DeleteConfirm>(
      [steps](DeleteConfirm& w) {
        EXPECT_TRUE(testsupport::WaitUntil([&] { return w.DefaultButton() == w.YesBtn; })) << "the default button";
        for (const Step& s : steps) {
          s.press ? Hold(w, s.key) : Release(w, s.key);
          EXPECT_TRUE(testsupport::WaitUntil([&] { return w.DefaultButton() == w.*s.expectedDefault; })) << "the default button";
        }
        // The steps end with no key down, so both are pressed again. Return then finds Cancel All
        // as the default and init gives 3.
        Hold(w, Qt::Key_Control);
        Hold(w, Qt::Key_Shift);
      },
      Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(platform::Window::Launch<DeleteConfirm>()->init("Delete \"a\"?", true), 3);
  // The first window closed with both flags still set. Without this reset the next Hold would send
  // Control and Shift together, where Delete All needs Control alone.
  held = Qt::NoModifier;

  WhenUp<DeleteConfirm>([](DeleteConfirm& w) { Hold(w, Qt::Key_Control); }, Key(Qt::Key_Return, Qt::ControlModifier));
  EXPECT_EQ(platform::Window::Launch<DeleteConfirm>()->init("Delete \"a\"?", true), 2);
}

TEST_F(DeleteConfirmKeysTest, AClickOnYesMeansThisItemWhateverKeysAreHeld) {
  WhenUp<DeleteConfirm>(
      [](DeleteConfirm& w) {
        Hold(w, Qt::Key_Control);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return w.DefaultButton() == w.DeleteAllBtn; })) << "the default button";
      },
      Click(&DeleteConfirm::YesBtn));
  EXPECT_EQ(platform::Window::Launch<DeleteConfirm>()->init("Delete \"a\"?", true), 0);
}

TEST_F(DeleteConfirmKeysTest, WithOneItemTheButtonsForAllStayOffAndCommandChangesNothing) {
  WhenUp<DeleteConfirm>(
      [](DeleteConfirm& w) {
        EXPECT_EQ(w.Title(), "Delete");
        EXPECT_FALSE(w.DeleteAllBtn->Enabled());
        EXPECT_FALSE(w.CancelAllBtn->Enabled());
        // A click on a disabled button must not end the question; the Closed check below would
        // show it if it did.
        QTest::mouseClick(w.DeleteAllBtn->Widget(), Qt::LeftButton);
        Hold(w, Qt::Key_Control);
        EXPECT_FALSE(w.Closed());
        EXPECT_TRUE(testsupport::WaitUntil([&] { return w.DefaultButton() == w.YesBtn; })) << "the default button";
      },
      Key(Qt::Key_Return, Qt::ControlModifier));
  EXPECT_EQ(platform::Window::Launch<DeleteConfirm>()->init("Delete \"a\"?", false), 0);
}

}  // namespace
