// Every dialog is a decorated window of its kind with only the title-bar buttons it is
// meant to have, shows the program's name where it has no title of its own, and the text
// question opens where the user looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Globals_Urls.h"
#include "filesys/wait.h"
#include "launcher/actions/URLAsker.h"
#include "support/WindowTestSupport.h"
#include "widgets/About.h"
#include "widgets/AskConfirm.h"
#include "widgets/Asker.h"
#include "widgets/ConfirmDlg.h"
#include "widgets/DeleteConfirm.h"

namespace {

// Serves both as the expected set in the table and as the set read from a window, so the two
// compare field by field.
struct Buttons {
  bool close, minimize, maximize;
};

// Reads the hints the window asks for, not what is drawn, so no window manager is needed.
Buttons ButtonsOf(const QWidget& w) {
  const Qt::WindowFlags f = w.windowFlags();
  return {f.testFlag(Qt::WindowCloseButtonHint), f.testFlag(Qt::WindowMinimizeButtonHint),
          f.testFlag(Qt::WindowMaximizeButtonHint)};
}

void ExpectDecorated(const QWidget& w, Qt::WindowType kind) {
  EXPECT_EQ(w.windowType(), kind);
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
  // A customised frame without its title hint is the bare box that cannot be moved.
  if (w.windowFlags().testFlag(Qt::CustomizeWindowHint)) {
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowTitleHint));
  }
}

TEST(DialogFrames, EachDialogHasAFrameOfItsKindAndOnlyItsButtons) {
  struct Case {
    const char* name;
    // A function, so each window is made in its own turn of the loop and not while the table is
    // being filled.
    std::function<platform::Window*()> make;
    Qt::WindowType kind;
    Buttons buttons;
    const char* shownTitle;
  };
  // The questions offer no title-bar button at all, so they can be left only through their own
  // controls. The wait window may be minimized but not closed, and About has both of those
  // buttons.
  const Case cases[] = {
      {"ConfirmDlg", [] { return static_cast<platform::Window*>(ConfirmDlg()); }, Qt::Dialog, {false, false, false}, "Tallowfen"},
      {"Asker", [] { return static_cast<platform::Window*>(Asker()); }, Qt::Dialog, {false, false, false}, "Tallowfen"},
      {"DeleteConfirm", [] { return static_cast<platform::Window*>(platform::Window::Launch<class DeleteConfirm>()); },
       Qt::Dialog, {false, false, false}, "Delete"},
      {"wait", [] { return static_cast<platform::Window*>(platform::Window::Launch<class wait>()); }, Qt::Tool,
       {false, true, false}, "Tallowfen"},
      {"About", [] { return static_cast<platform::Window*>(About()); }, Qt::Window, {true, true, false},
       "About Tallowfen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Window* w = c.make();
    ASSERT_NE(w, nullptr);
    QWidget& widget = *w->Widget();
    ExpectDecorated(widget, c.kind);
    const Buttons b = ButtonsOf(widget);
    EXPECT_EQ(b.close, c.buttons.close);
    EXPECT_EQ(b.minimize, c.buttons.minimize);
    EXPECT_EQ(b.maximize, c.buttons.maximize);
    EXPECT_EQ(widget.windowTitle().toStdString(), c.shownTitle);
    // Closed before the next row, so that no dialog from an earlier row stays on screen.
    w->Close();
  }
}

TEST(DialogFrames, AFixedSizeWindowHasNoMaximizeButtonAndTheFlagsFollowChanges) {
  platform::Window w(platform::Window::Frame::Document);
  EXPECT_TRUE(ButtonsOf(*w.Widget()).maximize);
  w.SetResizeable(false);
  EXPECT_FALSE(ButtonsOf(*w.Widget()).maximize) << "nothing to maximize";
  w.SetResizeable(true);
  EXPECT_TRUE(ButtonsOf(*w.Widget()).maximize);
  w.Show();
  w.SetCloseButton(false);
  EXPECT_FALSE(ButtonsOf(*w.Widget()).close);
  // Qt hides a widget when its window flags are set anew, so the window has to be shown again
  // after such a change. This check fails if that step is lost.
  EXPECT_TRUE(w.Visible()) << "a window showing stays shown as its buttons change";
  // The title as set is kept; only the title bar shows the program's name.
  w.SetTitle("Untitled");
  EXPECT_EQ(w.Title(), "Untitled");
  EXPECT_EQ(w.Widget()->windowTitle(), "Tallowfen");
  w.SetTitle("Browser");
  EXPECT_EQ(w.Widget()->windowTitle(), "Browser");
  w.Close();

  platform::Window box(platform::Window::Frame::PlainBox);
  box.SetTitle("Untitled");
  EXPECT_TRUE(box.Widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(box.Widget()->windowTitle(), "Untitled") << "no title bar, nothing to stand in for";
  box.Close();
}

// Where a question opens: over the window in front, else centred on the main screen;
// never at the screen's corner. The same for each window that asks.
struct Placed {
  // The -1 values remain if the dialog never came up. The check on the top edge then fails on a
  // screen that starts at 0, since -1 is not above 50.
  int32_t left = -1, top = -1, width = 0, height = 0;
};
// The callback is registered first because `show` comes back only once the question is answered.
// It copies the bounds while the dialog is still up and then cancels it, which lets `show` return
// and the bounds be handed back.
template <class Dialog>
Placed WhereItOpens(const std::function<void()>& show, const std::function<void(Dialog&)>& cancel) {
  Placed p;
  testsupport::WhenModal<Dialog>([&](Dialog& d) {
    p = {d.Left(), d.Top(), d.Width(), d.Height()};
    cancel(d);
  });
  show();
  return p;
}

TEST(DialogFrames, QuestionsOpenOverTheFrontWindowElseMidScreen) {
  // Each entry runs a whole question from opening to cancelling, so the loop can ask it twice:
  // first with no window of the test's own, then over one.
  const std::vector<std::pair<const char*, std::function<Placed()>>> questions = {
      {"text question",
       [] {
         // Asker names both a function and a type; the word `class` picks the type.
         return WhereItOpens<class Asker>([] { Asker()->init("", "Name:", false); },
                                          [](class Asker& a) { a.CancelBtn->Push(); });
       }},
      {"link question",
       [] {
         return WhereItOpens<class URLAsker>(
             [] {
               std::string name;
               Globals::AskURL(name, "");
             },
             [](class URLAsker& a) { a.CancelBtn->Push(); });
       }},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto& [what, ask] : questions) {
    Placed p = ask();
    // The slack covers whole-number rounding. QRect's centre lies between its first and last
    // pixel, so a screen 800 wide starting at 0 has its centre at 399, while half its width is
    // 400.
    EXPECT_NEAR(p.left + p.width / 2, screen.center().x(), 2) << what << ": centred across";
    EXPECT_GT(p.top, screen.top() + 50) << what << ": not at the corner";
    EXPECT_LT(p.top, screen.bottom() - p.height) << what;

    platform::Window front(platform::Window::Frame::Document);
    // The middle of this window is at 700 + 300 = 1000 across, and it reaches from 300 to 700
    // down. The question must be centred on the first and fit within the second.
    front.SetBounds(700, 300, 600, 400);
    front.Show();
    p = ask();
    EXPECT_NEAR(p.left + p.width / 2, 700 + 600 / 2, 1) << what;
    EXPECT_GE(p.top, 300) << what;
    EXPECT_LE(p.top + p.height, 300 + 400) << what;
    // Closed so that the next question in the table again starts without a window in front.
    front.Close();
  }
}

}  // namespace
