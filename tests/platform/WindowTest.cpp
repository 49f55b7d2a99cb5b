// Windows: the order of their events, closing, locked controls on resize, the keys that
// press the default and cancel buttons, modal runs, the window list, sheets and drawers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EditField.h"
#include "platform/KeyText.h"
#include "platform/PushButton.h"
#include "platform/Window.h"
#include "support/WindowTestSupport.h"

using platform::Window;

namespace {

// A window that records its events in order.
class RecordingWindow : public Window {
 public:
  // The controls are made here in the subclass's constructor, so Event_Open must not run any
  // earlier than this ends. The 300 by 200 content area is the base for the button positions: OK
  // takes x 200 to 280, Cancel 110 to 190, both 16 above the bottom edge.
  explicit RecordingWindow(Frame frame = Frame::Document) : Window(frame) {
    SetBounds(100, 100, 300, 200);
    ok = Add<platform::PushButton>("OK", 200, 160, 80, 24);
    ok->Name = "ok";
    ok->SetDefault(true);
    // The press is logged before Close, so the log reads "ok" and then "close", and a press counts
    // even when the close is refused. Tests that need other behaviour replace this action.
    ok->Action = [this] {
      log.push_back("ok");
      Close();
    };
    cancel = Add<platform::PushButton>("Cancel", 110, 160, 80, 24);
    cancel->SetCancel(true);
    // Cancel only logs. The window stays open, so a test can tell an Escape press from a close.
    cancel->Action = [this] { log.push_back("cancel"); };
    field = Add<platform::EditField>(10, 10, 280, 22);
    field->Name = "field";
  }

  std::vector<std::string> log;
  bool refuseClose = false;
  bool consumeKeys = false;
  // Starts as true so that the check for false can pass only if Event_Open really ran and found
  // the window still hidden.
  bool visibleAtOpen = true;
  // Borrowed pointers to what Add returned. They stay usable as long as this window object lives,
  // even after a close has destroyed the widgets behind them.
  platform::PushButton* ok;
  platform::PushButton* cancel;
  platform::EditField* field;

 protected:
  void Event_Open() override {
    visibleAtOpen = Visible();
    log.push_back("open");
  }
  // Returning true refuses the close. Both outcomes are logged, so the number of "close" entries
  // is the number of attempts that got this far.
  bool Event_Close() override {
    log.push_back("close");
    return refuseClose;
  }
  void Event_Resized() override { log.push_back("resized"); }
  // Returning true consumes the key, and the window then presses no default or cancel button for
  // it. The entry holds the key's text, so Return is logged as "key:" followed by a carriage
  // return.
  bool Event_KeyDown(const std::string& key) override {
    log.push_back("key:" + key);
    return consumeKeys;
  }
};

// Counts exact matches only; an entry that merely contains the text does not count.
int Count(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

}  // namespace

TEST(WindowTest, OpenRunsOnceBeforeTheWindowIsFirstShown) {
  RecordingWindow w;
  EXPECT_EQ(Count(w.log, "open"), 0) << "Open must wait until the subclass has made its controls";
  w.Show();
  w.Hide();
  w.Show();
  // Gives an open event still waiting in the queue its chance to run, so a second one would show
  // up in the count below.
  QCoreApplication::processEvents();
  EXPECT_EQ(Count(w.log, "open"), 1);
  EXPECT_FALSE(w.visibleAtOpen);
  EXPECT_TRUE(w.Visible());
}

TEST(WindowTest, OpenRunsOnTheNextTurnForAWindowNeverShown) {
  RecordingWindow w;
  // Nothing shows the window here, so the open event can only come from this one turn of the event
  // loop.
  QCoreApplication::processEvents();
  EXPECT_EQ(Count(w.log, "open"), 1);
  EXPECT_FALSE(w.Visible());
}

TEST(WindowTest, CloseCanBeRefusedAndAClosedWindowLeavesTheList) {
  auto* w = new RecordingWindow;
  w->Show();
  // The count covers the whole process, so the test compares against this starting value and not
  // against a fixed number.
  const int before = Window::WindowCount();
  w->refuseClose = true;
  EXPECT_FALSE(w->Close());
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(Window::WindowCount(), before);

  w->refuseClose = false;
  EXPECT_TRUE(w->Close());
  EXPECT_TRUE(w->Closed());
  EXPECT_FALSE(w->Visible());
  EXPECT_EQ(Window::WindowCount(), before - 1);
  // One entry for the refused attempt and one for the accepted one.
  EXPECT_EQ(Count(w->log, "close"), 2);

  // Once the widgets are gone, the controls answer emptily instead of crashing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w->field->Alive());
  // Writing to a control whose widget is gone must do nothing, and reading it back gives an empty
  // string, not the text just set.
  w->field->SetText("gone");
  EXPECT_EQ(w->field->Text(), "");
  EXPECT_TRUE(w->Close()) << "closing twice is harmless";
  // Close does not delete a window made with plain new; the object stays valid until its owner
  // deletes it.
  delete w;
}

TEST(WindowTest, TheCloseBoxGoesThroughEventClose) {
  RecordingWindow w;
  w.Show();
  w.refuseClose = true;
  // Closing the Qt widget directly takes the path of the title bar's close box, without a call to
  // Window::Close. Event_Close must still be able to refuse it.
  w.Widget()->close();
  EXPECT_TRUE(w.Visible());
  w.refuseClose = false;
  w.Widget()->close();
  EXPECT_TRUE(w.Closed());
}

TEST(WindowTest, LockedControlsFollowResizesAndComeBack) {
  Window w;
  // The locks keep the distances to the edges of this size. "right" ends at 210 + 80 = 290, so it
  // stays 10 from the right edge; "bottom" ends at 190, 10 from the lower one.
  w.SetBounds(50, 60, 300, 200);
  auto* fixed = w.Add<platform::PushButton>("fixed", 10, 10, 80, 20);
  fixed->LockLeft = true;
  fixed->LockTop = true;
  auto* right = w.Add<platform::PushButton>("right", 210, 10, 80, 20);
  right->LockRight = true;
  auto* stretch = w.Add<platform::EditField>(10, 40, 280, 100);
  stretch->LockLeft = stretch->LockTop = stretch->LockRight = stretch->LockBottom = true;
  auto* bottom = w.Add<platform::PushButton>("bottom", 10, 170, 80, 20);
  bottom->LockBottom = true;
  w.Show();

  w.SetBounds(50, 60, 400, 260);
  struct Case {
    platform::Control* control;
    QRect expected;
  };
  // The content grew by 100 across and 60 down. A control locked only right or only bottom moves
  // by that much (210 to 310, 170 to 230), while one locked on both sides stretches instead (280
  // to 380 wide, 100 to 160 high).
  const Case grown[] = {{fixed, {10, 10, 80, 20}},
                        {right, {310, 10, 80, 20}},
                        {stretch, {10, 40, 380, 160}},
                        {bottom, {10, 230, 80, 20}}};
  for (const auto& c : grown) {
    EXPECT_EQ(QRect(c.control->Left(), c.control->Top(), c.control->Width(), c.control->Height()), c.expected)
        << c.control->Widget()->metaObject()->className();
  }

  // Shrunk below the design size and grown again, every control is back where it began.
  w.SetBounds(50, 60, 200, 150);
  // 200 is 100 less than the design width, so the field shrinks from 280 to 180.
  EXPECT_EQ(stretch->Width(), 180);
  w.SetBounds(50, 60, 300, 200);
  EXPECT_EQ(QRect(right->Left(), right->Top(), right->Width(), right->Height()), QRect(210, 10, 80, 20));
  EXPECT_EQ(QRect(stretch->Left(), stretch->Top(), stretch->Width(), stretch->Height()), QRect(10, 40, 280, 100));
  EXPECT_EQ(bottom->Top(), 170);
}

TEST(WindowTest, ResizedReportsTheNewContentSize) {
  RecordingWindow w;
  w.Show();
  // Drops the events of the first showing, so that only the resize below can satisfy the check.
  w.log.clear();
  w.SetWidth(420);
  // At least one, because the number of resize events for one change is not fixed.
  EXPECT_GE(Count(w.log, "resized"), 1);
  EXPECT_EQ(w.Width(), 420);
  EXPECT_EQ(w.Height(), 200);
  EXPECT_EQ(w.Left(), 100);
  EXPECT_EQ(w.Top(), 100);
}

TEST(WindowTest, SizeLimitsHoldAgainstResizes) {
  Window w;
  w.SetBounds(0, 0, 300, 200);
  w.SetMinWidth(250);
  w.SetMaxHeight(220);
  w.Show();
  // Both values break a limit: the width 100 is raised to the minimum 250, and the height 400 is
  // cut to the maximum 220. The limits apply to sizes set by the program too.
  w.SetBounds(0, 0, 100, 400);
  EXPECT_EQ(w.Width(), 250);
  EXPECT_EQ(w.Height(), 220);
}

TEST(WindowTest, ReturnEnterAndEscapePressTheDefaultAndCancelButtons) {
  struct Case {
    Qt::Key key;
    const char* pressed;
  };
  const Case cases[] = {{Qt::Key_Return, "ok"}, {Qt::Key_Enter, "ok"}, {Qt::Key_Escape, "cancel"}};
  for (const auto& c : cases) {
    // A new window for each key, since pressing OK closes it.
    RecordingWindow w;
    w.Show();
    w.Widget()->activateWindow();
    // The focus is in an edit field, not on a button, so the keys have to get past the field to
    // reach the window.
    w.field->SetFocus();
    QTest::keyClick(w.field->Widget(), c.key);
    EXPECT_EQ(Count(w.log, c.pressed), 1) << "key " << c.key;
    // The other button must stay untouched. Building a std::string makes this compare the
    // characters, not the two pointers.
    EXPECT_EQ(Count(w.log, c.pressed == std::string("ok") ? "cancel" : "ok"), 0);
  }
}

TEST(WindowTest, AKeyTheWindowConsumesPressesNoButton) {
  RecordingWindow w;
  w.consumeKeys = true;
  w.Show();
  w.field->SetFocus();
  QTest::keyClick(w.field->Widget(), Qt::Key_Return);
  // The window saw the key exactly once, and consuming it kept the default button from being
  // pressed.
  EXPECT_EQ(Count(w.log, "key:\r"), 1);
  EXPECT_EQ(Count(w.log, "ok"), 0);
}

TEST(WindowTest, ADisabledDefaultButtonIsNotPressed) {
  RecordingWindow w;
  w.Show();
  w.ok->SetEnabled(false);
  // QTest sends the key straight to the given widget, so the field needs no focus first.
  QTest::keyClick(w.field->Widget(), Qt::Key_Return);
  EXPECT_EQ(Count(w.log, "ok"), 0);
  EXPECT_FALSE(w.Closed());
}

TEST(WindowTest, ShowModalReturnsWhenAPressedButtonClosesTheWindow) {
  RecordingWindow w(Window::Frame::MovableModal);
  // Has to be set up before ShowModal, which does not return until the window is closed or hidden.
  // "OK" is the button's caption, "field" the Name given to the edit field.
  testsupport::TypeIntoNextModal("typed", "OK", "field");
  std::string typedText;
  // Reads the text before closing, because a closed window's field answers with an empty string
  // once its widget is gone.
  w.ok->Action = [&] {
    typedText = w.field->Text();
    w.Close();
  };
  w.ShowModal();
  EXPECT_TRUE(w.Closed());
  EXPECT_EQ(typedText, "typed");
}

TEST(WindowTest, ShowModalReturnsWhenTheWindowHides) {
  RecordingWindow w(Window::Frame::MovableModal);
  // Hiding ends the modal run as closing does, but the window is not closed and could be shown
  // again.
  w.cancel->Action = [&] { w.Hide(); };
  testsupport::AnswerNextModal("Cancel");
  w.ShowModal();
  EXPECT_FALSE(w.Visible());
  EXPECT_FALSE(w.Closed());
}

TEST(WindowTest, ASheetRunsModalToItsParent) {
  RecordingWindow parent;
  parent.Show();
  RecordingWindow sheet(Window::Frame::Sheet);
  testsupport::AnswerNextModal("OK");
  // Blocks until the sheet's own OK button closes it. The press is logged by the sheet, and the
  // parent stays open.
  sheet.ShowModalWithin(parent);
  EXPECT_TRUE(sheet.Closed());
  EXPECT_EQ(Count(sheet.log, "ok"), 1);
  EXPECT_FALSE(parent.Closed());
}

TEST(WindowTest, AnExceptionInAnEventStaysInsideDispatch) {
  RecordingWindow w;
  w.Show();
  w.cancel->Action = [] { throw std::runtime_error("boom"); };
  // Push runs the action directly, so an exception that got out of the dispatch would arrive here.
  EXPECT_NO_THROW(w.cancel->Push());
  EXPECT_TRUE(w.Visible());
}

TEST(WindowTest, TheWindowListRunsFrontToBack) {
  RecordingWindow a;
  RecordingWindow b;
  a.Show();
  b.Show();
  // Index 0 is the front window. Showing b last puts it there; BringToFront then moves a ahead of
  // it, which leaves b at index 1.
  EXPECT_EQ(Window::FrontWindow(), &b);
  a.BringToFront();
  EXPECT_EQ(Window::FrontWindow(), &a);
  EXPECT_EQ(Window::WindowAt(1), &b);
  // An index just past the end gives a null pointer, not an exception.
  EXPECT_EQ(Window::WindowAt(Window::WindowCount()), nullptr);
  EXPECT_NE(a.Handle(), b.Handle());
  EXPECT_EQ(Window::FromWidget(a.ok->Widget()), &a);
  // The lookup goes by Name, which is "ok"; the caption is "OK".
  EXPECT_EQ(a.ControlNamed("ok"), a.ok);
}

TEST(WindowTest, ADrawerGrowsItsParentAndLeavesItsContentAlone) {
  Window parent;
  parent.SetBounds(100, 100, 300, 200);
  auto* button = parent.Add<platform::PushButton>("x", 10, 170, 80, 20);
  button->LockBottom = true;
  parent.Show();
  Window drawer(Window::Frame::Drawer);
  drawer.SetBounds(0, 0, 300, 80);

  // The drawer's 80 rows are added below the parent's content: the frame widget grows from 200 to
  // 280, while the parent still reports a height of 200. Controls locked to the bottom therefore
  // see no resize.
  drawer.ShowWithin(parent, 1);
  EXPECT_TRUE(drawer.Visible());
  EXPECT_EQ(parent.Width(), 300);
  EXPECT_EQ(parent.Height(), 200);
  EXPECT_EQ(parent.Widget()->height(), 280);
  EXPECT_EQ(button->Top(), 170) << "the drawer must not push bottom-locked controls about";
  EXPECT_EQ(drawer.Top(), parent.Top() + 200);

  drawer.Hide();
  EXPECT_EQ(parent.Widget()->height(), 200);
  EXPECT_EQ(parent.Height(), 200);
}

TEST(KeyTextTest, KeysBecomeTheFrameworkTexts) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    std::string expected;
  };
  // The third column is the text Qt puts into the event. It is not always what comes out: Control
  // with C carries character 3 but must give "c", and keypad Enter carries a carriage return like
  // Return but must give character 3, so the key code has to decide. Keys without text get a
  // control character, and Shift alone gives nothing.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", "a"},
      {Qt::Key_A, Qt::ShiftModifier, "A", "A"},
      {Qt::Key_C, Qt::ControlModifier, QString(QChar(3)), "c"},
      {Qt::Key_Period, Qt::ControlModifier, "", "."},
      {Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"), "é"},
      {Qt::Key_Return, Qt::NoModifier, "\r", "\r"},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", std::string(1, '\x03')},
      {Qt::Key_Tab, Qt::NoModifier, "\t", "\t"},
      {Qt::Key_Escape, Qt::NoModifier, "", std::string(1, '\x1b')},
      {Qt::Key_Backspace, Qt::NoModifier, "", "\b"},
      {Qt::Key_Delete, Qt::NoModifier, "", std::string(1, '\x7f')},
      {Qt::Key_Left, Qt::NoModifier, "", std::string(1, '\x1c')},
      {Qt::Key_Right, Qt::NoModifier, "", std::string(1, '\x1d')},
      {Qt::Key_Up, Qt::NoModifier, "", std::string(1, '\x1e')},
      {Qt::Key_Down, Qt::NoModifier, "", std::string(1, '\x1f')},
      {Qt::Key_Home, Qt::NoModifier, "", std::string(1, '\x01')},
      {Qt::Key_End, Qt::NoModifier, "", std::string(1, '\x04')},
      {Qt::Key_PageUp, Qt::NoModifier, "", std::string(1, '\x0b')},
      {Qt::Key_PageDown, Qt::NoModifier, "", std::string(1, '\x0c')},
      {Qt::Key_Shift, Qt::ShiftModifier, "", ""},
  };
  for (const auto& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
    EXPECT_EQ(platform::KeyText::FromEvent(e).Text(), c.expected) << "key " << c.key;
  }
}

TEST(KeyTextTest, ModifiersMapToTheFrameworkKeys) {
  // Qt's control, alt and meta modifiers together must give Command, Option and Control, with
  // Shift left unset.
  QKeyEvent e(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, "k");
  const auto k = platform::KeyText::FromEvent(e);
  EXPECT_TRUE(k.Command());
  EXPECT_TRUE(k.Option());
  EXPECT_TRUE(k.Control());
  EXPECT_FALSE(k.Shift());
  EXPECT_EQ(k.Text(), "k");
}

TEST(WindowTest, FocusMovesBetweenControlsWithTheirEvents) {
  RecordingWindow w;
  auto* second = w.Add<platform::EditField>(10, 50, 280, 22);
  std::vector<std::string> log;
  w.field->GotFocus = [&] { log.push_back("first in"); };
  w.field->LostFocus = [&] { log.push_back("first out"); };
  second->GotFocus = [&] { log.push_back("second in"); };
  w.Show();
  w.Activate();
  // Qt delivers focus events only in the active window, and activation may take a while, so the
  // focus is not moved before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.Widget()));
  w.field->SetFocus();
  EXPECT_EQ(w.Focus(), w.field);
  second->SetFocus();
  EXPECT_EQ(w.Focus(), second);
  EXPECT_TRUE(second->HasFocus());
  // The field losing the focus hears of it before the field gaining it.
  EXPECT_EQ(log, (std::vector<std::string>{"first in", "first out", "second in"}));
}

TEST(WindowTest, ClicksOutsideControlsReachTheWindowInContentCoordinates) {
  struct Clicked : Window {
    Clicked() { SetBounds(0, 0, 200, 100); }
    std::vector<QPoint> downs;
    bool Event_MouseDown(int32_t x, int32_t y) override {
      downs.emplace_back(x, y);
      return true;
    }
  } w;
  // The button covers only x 0 to 50 and y 0 to 20, so the point (120, 70) below lies on bare
  // content.
  w.Add<platform::PushButton>("b", 0, 0, 50, 20);
  w.Show();
  QTest::mouseClick(w.Content(), Qt::LeftButton, {}, QPoint(120, 70));
  // A click on the button is the button's own and must not reach Event_MouseDown, so one point is
  // recorded, not two.
  QTest::mouseClick(w.ControlAt(0)->Widget(), Qt::LeftButton);
  EXPECT_EQ(w.downs, std::vector<QPoint>{QPoint(120, 70)});
}

TEST(WindowTest, ActivationIsReportedAndMovesTheWindowToTheFront) {
  struct Activated : RecordingWindow {
    void Event_Activate() override { log.push_back("activate"); }
    void Event_Deactivate() override { log.push_back("deactivate"); }
  } a, b;
  a.Show();
  b.Show();
  a.Activate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(a.Widget()));
  // Clears what showing and the first activation logged, so the counts below belong to the switch
  // from a to b alone.
  a.log.clear();
  b.log.clear();
  b.Activate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(b.Widget()));
  EXPECT_EQ(Count(a.log, "activate"), 0);
  EXPECT_EQ(Count(a.log, "deactivate"), 1);
  EXPECT_EQ(Count(b.log, "activate"), 1);
  EXPECT_EQ(Window::FrontWindow(), &b);
}

TEST(WindowTest, ALaunchedWindowDeletesItselfOnceClosed) {
  // The destructor reports through a flag outside the object, since the window itself cannot be
  // asked once it is deleted.
  struct Tracked : Window {
    explicit Tracked(bool* gone) : gone_(gone) {}
    ~Tracked() override { *gone_ = true; }
    bool* gone_;
  };
  bool gone = false;
  // Launch passes its argument on to the constructor. The window then owns itself: the test must
  // not delete it, nor use the pointer after the deferred delete below.
  Tracked* w = Window::Launch<Tracked>(&gone);
  w->Show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(gone);
  w->Close();
  QCoreApplication::processEvents();
  // processEvents called outside a running event loop leaves deferred deletes waiting, so they are
  // sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone);
}

TEST(WindowTest, AMenuBarSitsAboveTheContentArea) {
  Window w;
  w.SetBounds(100, 120, 300, 200);
  auto* button = w.Add<platform::PushButton>("b", 10, 10, 80, 20);
  auto* bar = new QMenuBar;
  bar->addMenu("File");
  w.SetMenuBar(bar);
  w.Show();
  // Top and Height describe the content area, so the bar changes neither; it takes its room from a
  // taller frame widget.
  EXPECT_EQ(w.Top(), 120);
  EXPECT_EQ(w.Height(), 200);
  EXPECT_GT(w.Widget()->height(), 200);
  // The button keeps its content position (10, 10), and in the frame it sits lower by the bar's
  // height.
  EXPECT_EQ(button->Widget()->mapTo(w.Widget(), QPoint(0, 0)), QPoint(10, 10 + bar->height()));

  // Taking the bar away gives its room back to the window's frame, not to the content.
  w.SetMenuBar(nullptr);
  EXPECT_EQ(w.Widget()->height(), 200);
  EXPECT_EQ(w.Top(), 120);
  EXPECT_EQ(button->Widget()->mapTo(w.Widget(), QPoint(0, 0)), QPoint(10, 10));
}
