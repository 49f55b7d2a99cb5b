// Controls: a window holding one of each, drawn and checked pixel by pixel against the
// geometry it was given, and the behaviours of each control that the program relies on.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>

#include <any>
#include <string>
#include <vector>

#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/ContextualClick.h"
#include "platform/CheckBox.h"
#include "platform/DisclosureTriangle.h"
#include "platform/EditField.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/ListBox.h"
#include "platform/Picture.h"
#include "platform/PopupMenu.h"
#include "platform/ProgressBar.h"
#include "platform/ProgressWheel.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/RectangleControl.h"
#include "platform/StaticText.h"
#include "platform/TabPanel.h"
#include "platform/Window.h"
#include "support/RealInput.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"
#include "support/WindowTestSupport.h"

using platform::Color;
using platform::Window;

namespace {

// Fill colours for the pixel checks, distinct from the grey window background, the black border
// and the white of a new picture.
constexpr Color kRed = Color::RGB(220, 0, 0);
constexpr Color kBlue = Color::RGB(0, 0, 200);

// The control's own idea of its place, as a QRect that can be compared with a Qt widget's
// geometry.
QRect Bounds(const platform::Control& c) { return QRect(c.Left(), c.Top(), c.Width(), c.Height()); }

QColor ToQ(Color c) { return QColor(c.Red, c.Green, c.Blue); }

// A window with one control of every kind, laid out like a small preferences window.
class AllControls : public Window {
 public:
  AllControls() {
    SetTitle("Controls");
    SetBounds(40, 40, 480, 360);
    SetBackColor(Color::RGB(240, 240, 240));
    // The tab panel is added before its check boxes because PlaceIn needs it. Their positions are
    // in window coordinates, not relative to the panel: 265,50 lies inside the panel's 250 to 469
    // by 10 to 159.
    tabs = Add<platform::TabPanel>(std::vector<std::string>{"General", "More"}, 250, 10, 220, 150);
    onTab = Add<platform::CheckBox>("On the first page", 265, 50, 180, 20);
    onTab->PlaceIn(*tabs, 0);
    offTab = Add<platform::CheckBox>("On the second page", 265, 80, 180, 20);
    offTab->PlaceIn(*tabs, 1);
    push = Add<platform::PushButton>("Push", 10, 10, 90, 26);
    bevel = Add<platform::BevelButton>("Bevel", 110, 10, 90, 26);
    label = Add<platform::StaticText>("<b>Plain</b> text", 10, 50, 200, 20);
    field = Add<platform::EditField>(10, 80, 200, 22);
    field->SetText("an edit field");
    check = Add<platform::CheckBox>("Check", 10, 110, 100, 20);
    radio1 = Add<platform::RadioButton>("One", 10, 140, 80, 20);
    radio2 = Add<platform::RadioButton>("Two", 100, 140, 80, 20);
    popup = Add<platform::PopupMenu>(10, 170, 150, 24);
    popup->AddRow("First");
    popup->AddRow("Second");
    popup->SetListIndex(1);
    bar = Add<platform::ProgressBar>(10, 205, 200, 16);
    bar->SetMaximum(100);
    bar->SetValue(40);
    canvas = Add<platform::Canvas>(250, 180, 100, 60);
    // Paint works in the canvas's own coordinates, where 0,0 is its top left corner. Filling the
    // full width and height lets the test see from the window's pixels where the canvas begins and
    // ends.
    canvas->Paint = [](platform::Graphics& g) {
      g.SetForeColor(kBlue);
      g.FillRect(0, 0, g.Width(), g.Height());
    };
    rect = Add<platform::RectangleControl>(370, 180, 100, 60);
    rect->SetFillColor(kRed);
    rect->SetBorderColor(Color::RGB(0, 0, 0));
    rect->SetBorderWidth(2);
    triangle = Add<platform::DisclosureTriangle>(10, 235, 18, 18);
    wheel = Add<platform::ProgressWheel>(40, 235, 16, 16);
    multi = Add<platform::EditField>(10, 265, 230, 80, true);
    multi->SetText("several\rlines");
  }

  // Filled in by the constructor from what Add returns. The tests reach the controls through these
  // pointers, and nothing here deletes them.
  platform::TabPanel* tabs;
  platform::CheckBox* onTab;
  platform::CheckBox* offTab;
  platform::PushButton* push;
  platform::BevelButton* bevel;
  platform::StaticText* label;
  platform::EditField* field;
  platform::CheckBox* check;
  platform::RadioButton* radio1;
  platform::RadioButton* radio2;
  platform::PopupMenu* popup;
  platform::ProgressBar* bar;
  platform::Canvas* canvas;
  platform::RectangleControl* rect;
  platform::DisclosureTriangle* triangle;
  platform::ProgressWheel* wheel;
  platform::EditField* multi;
};

// A bare window to put a control or two in.
class Host : public Window {
 public:
  Host() { SetBounds(0, 0, 400, 300); }
};

}  // namespace

TEST(ControlsTest, EveryControlIsDrawnWhereItsGeometrySays) {
  AllControls w;
  w.Show();
  // Lets the pending show, layout and paint events run before the window is grabbed.
  QCoreApplication::processEvents();

  const std::string path = testsupport::TestRoot() + "/controls.png";
  ASSERT_TRUE(testsupport::GrabToPng(w, path));
  QImage shot(QString::fromStdString(path));
  ASSERT_FALSE(shot.isNull());
  // One image pixel for each window unit. The pixel checks below rely on this, since they use
  // window coordinates directly.
  ASSERT_EQ(shot.size(), QSize(480, 360));

  // Every control's widget sits at its bounds in the content area.
  for (int32_t i = 0; i < w.ControlCount(); ++i) {
    platform::Control* c = w.ControlAt(i);
    EXPECT_EQ(c->Widget()->geometry(), Bounds(*c)) << c->Widget()->metaObject()->className();
    // Holds for the check boxes on the tab panel too: placing a control on a page does not make
    // its widget a child of the panel's widget, so all the geometries compared here share one
    // origin.
    EXPECT_EQ(c->Widget()->parentWidget(), w.Content());
  }
  EXPECT_EQ(Bounds(*w.canvas), QRect(250, 180, 100, 60));

  // The canvas's own paint and the rectangle's fill and border land inside their bounds
  // and nowhere else.
  EXPECT_EQ(shot.pixelColor(300, 210), ToQ(kBlue));
  EXPECT_EQ(shot.pixelColor(250, 180), ToQ(kBlue));
  // The last pixel inside: 250 + 100 - 1 = 349 across and 180 + 60 - 1 = 239 down. The checks at
  // 249 and 350 look at the columns just outside.
  EXPECT_EQ(shot.pixelColor(349, 239), ToQ(kBlue));
  EXPECT_NE(shot.pixelColor(249, 210), ToQ(kBlue));
  EXPECT_NE(shot.pixelColor(350, 210), ToQ(kBlue));
  EXPECT_EQ(shot.pixelColor(420, 210), ToQ(kRed));
  EXPECT_EQ(shot.pixelColor(371, 181), QColor(0, 0, 0)) << "a 2-pixel border lies inside the bounds";
  // The border takes columns 370 and 371 and rows 180 and 181, so this is the first pixel of the
  // fill.
  EXPECT_EQ(shot.pixelColor(372, 182), ToQ(kRed));
  EXPECT_EQ(shot.pixelColor(5, 300), QColor(240, 240, 240)) << "the window's background colour";

  // The page that is not in front hides its controls.
  EXPECT_TRUE(w.onTab->Widget()->isVisible());
  EXPECT_FALSE(w.offTab->Widget()->isVisible());
  // No call in this test starts the wheel; being shown is enough.
  EXPECT_TRUE(w.wheel->Spinning());
  // A static text shows markup literally.
  EXPECT_EQ(static_cast<QLabel*>(w.label->Widget())->text(), "<b>Plain</b> text");
}

// A text broken wherever a line is full shows only lines it can draw whole: an underscore,
// drawn at the very bottom of its line, is seen on every line shown, the last included.
TEST(ControlsTest, ATextBrokenAnywhereShowsItsLastLineWhole) {
  Window w;
  w.SetBounds(40, 40, 340, 120);
  w.SetBackColor(Color::RGB(255, 255, 255));
  // The box of Find Files' path, and a path of underscores that takes four of its lines.
  auto* text = w.Add<platform::StaticText>("", 10, 10, 302, 42);
  text->SetTextFont("SmallSystem");
  text->SetBreakAnywhere(true);
  // Measured after SetTextFont, so that the line length is worked out with the font the text is
  // drawn in.
  const QFontMetrics metrics(text->Widget()->font());
  // How many underscores fit across the 302-pixel box. With an advance of 7, for example, that is
  // 43, and the text below gets 43 * 4 - 2 = 170 of them: three full lines and one of 41. The max
  // keeps a zero advance from dividing.
  const int perLine = 302 / std::max(1, metrics.horizontalAdvance(QLatin1Char('_')));
  text->SetText(std::string(static_cast<size_t>(perLine) * 4 - 2, '_'));
  w.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.Widget()));
  // ShownText carries the line breaks that were chosen, so splitting it gives the number of lines
  // the control claims to show.
  const int lines = static_cast<int>(QString::fromStdString(text->ShownText()).split('\n').size());
  // The runs of rows that hold ink: each line shown gives one at least (its ellipsis, where
  // the text was shortened, may give one more).
  const QImage shot = text->Widget()->grab().toImage();
  // A run begins where a row with ink follows a row without, so an underscore several pixels thick
  // still counts once.
  int runs = 0;
  bool inRun = false;
  for (int y = 0; y < shot.height(); ++y) {
    bool ink = false;
    // Stops at the first dark pixel of the row, since one is enough to give the row ink.
    for (int x = 0; x < shot.width() && !ink; ++x) ink = qGray(shot.pixel(x, y)) < 160;
    if (ink && !inRun) ++runs;
    inRun = ink;
  }
  // If the bottom of the last line were cut off, its underscores would be lost and the count would
  // fall one short of the lines shown.
  EXPECT_GE(runs, lines) << lines << " lines shown, " << runs << " drawn: " << text->ShownText();
}

TEST(ControlsTest, TabPanelShowsThePageInFrontAndReportsChanges) {
  Host w;
  auto* tabs = w.Add<platform::TabPanel>(std::vector<std::string>{"A", "B", "C"}, 0, 0, 400, 300);
  auto* group = w.Add<platform::Canvas>(20, 40, 200, 100);
  // Two levels of nesting: the canvas is on page 1 and the radio button is in the canvas, so the
  // button has to follow a page it was not placed on directly.
  group->PlaceIn(*tabs, 1);
  auto* inGroup = w.Add<platform::RadioButton>("nested", 30, 50, 100, 20);
  inGroup->PlaceIn(*group);
  int changes = 0;
  tabs->Change = [&] { ++changes; };
  w.Show();

  EXPECT_FALSE(inGroup->Widget()->isVisible()) << "a control in a container follows the container's page";
  tabs->SetValue(1);
  EXPECT_EQ(changes, 1) << "Change runs on a change by the program too";
  EXPECT_TRUE(inGroup->Widget()->isVisible());
  inGroup->SetVisible(false);
  // Leaving page 1 and coming back makes the panel show that page's controls again. The button
  // must not return with them, so its own visibility has to be kept apart from the page's.
  tabs->SetValue(2);
  tabs->SetValue(1);
  EXPECT_FALSE(inGroup->Widget()->isVisible()) << "a control hidden by the program stays hidden";
  // The pages count from 0, so with three of them 2 is the last valid value.
  EXPECT_THROW(tabs->SetValue(3), platform::OutOfBoundsException);
  EXPECT_EQ(tabs->Caption(2), "C");
}

TEST(ControlsTest, RadioButtonsFormOneGroupPerContainer) {
  Host w;
  auto* box = w.Add<platform::Canvas>(200, 0, 200, 100);
  auto* a = w.Add<platform::RadioButton>("a", 0, 0, 80, 20);
  auto* b = w.Add<platform::RadioButton>("b", 0, 30, 80, 20);
  auto* inBox1 = w.Add<platform::RadioButton>("c", 210, 10, 80, 20);
  auto* inBox2 = w.Add<platform::RadioButton>("d", 210, 40, 80, 20);
  inBox1->PlaceIn(*box);
  inBox2->PlaceIn(*box);
  std::vector<std::string> actions;
  // The loop variable r is captured by value because it is gone when the handlers run; the log is
  // captured by reference because all four share it.
  for (auto* r : {a, b, inBox1, inBox2}) r->Action = [&actions, r] { actions.push_back(r->Caption()); };
  w.Show();

  a->SetValue(true);
  inBox1->SetValue(true);
  EXPECT_TRUE(a->Value()) << "buttons in another container are another group";
  // Clicked on the indicator: the rest of the bounds beyond the caption takes no clicks.
  QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(b->Value());
  EXPECT_FALSE(a->Value());
  EXPECT_TRUE(inBox1->Value());
  QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(b->Value()) << "a click never turns a radio button off";
  // One entry for each button that was turned on, whether by SetValue or by a click. Button a adds
  // nothing when b turns it off, and the second click on b adds nothing either.
  EXPECT_EQ(actions, (std::vector<std::string>{"a", "c", "b"}));
}

TEST(ControlsTest, CheckBoxActionRunsOnEveryChangeOfValue) {
  Host w;
  auto* check = w.Add<platform::CheckBox>("c", 0, 0, 80, 20);
  int actions = 0;
  check->Action = [&] { ++actions; };
  w.Show();
  check->SetValue(true);
  // Setting the value it already has runs no Action. The first call and the click that turns the
  // box off make the two counted below.
  check->SetValue(true);
  QTest::mouseClick(check->Widget(), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_FALSE(check->Value());
  EXPECT_EQ(actions, 2);
}

TEST(ControlsTest, PopupMenuChangeFiresForTheProgramsSelection) {
  Host w;
  auto* popup = w.Add<platform::PopupMenu>(0, 0, 150, 24);
  std::vector<int32_t> seen;
  popup->Change = [&] { seen.push_back(popup->ListIndex()); };
  popup->AddRow("On launch", std::any(0));
  popup->AddRow("Every 24 hours", std::any(1));
  // The tag skips 2 on purpose for this check: row 2 carries tag 3, so mixing up a row's index and
  // its tag would show.
  popup->AddRow("Never", std::any(3));
  EXPECT_EQ(popup->ListIndex(), -1) << "adding rows selects none";
  EXPECT_TRUE(seen.empty());

  popup->SetListIndex(2);
  EXPECT_EQ(seen, std::vector<int32_t>{2});
  EXPECT_EQ(popup->Text(), "Never");
  EXPECT_EQ(std::any_cast<int>(popup->RowTag(popup->ListIndex())), 3);
  popup->SetListIndex(2);
  EXPECT_EQ(seen.size(), 1u) << "selecting the selected row is no change";

  // Index 3 equals the number of rows and is one past the last. In the next check -2 lies below
  // even the -1 that means no selection.
  EXPECT_THROW(popup->SetListIndex(3), platform::OutOfBoundsException);
  EXPECT_THROW(popup->List(-2), platform::OutOfBoundsException);
  popup->DeleteAllRows();
  EXPECT_EQ(popup->ListIndex(), -1);
  EXPECT_EQ(popup->ListCount(), 0);
  EXPECT_EQ(popup->Text(), "");
}

TEST(ControlsTest, ProgressBarShowsSixtyFourBitProgress) {
  Host w;
  auto* bar = w.Add<platform::ProgressBar>(0, 0, 200, 16);
  auto* q = static_cast<QProgressBar*>(bar->Widget());
  const int64_t gb = 1024LL * 1024 * 1024;
  // 10 * 2^30 is 10737418240, beyond the 32-bit int that QProgressBar counts in. The control
  // therefore has to scale what it passes on and keep the exact 64-bit value for Value.
  bar->SetMaximum(10 * gb);
  bar->SetValue(5 * gb);
  EXPECT_EQ(bar->Value(), 5 * gb);
  // Compares the filled fraction and not the numbers, so the test does not depend on the scale the
  // control picks.
  EXPECT_DOUBLE_EQ(static_cast<double>(q->value() - q->minimum()) / (q->maximum() - q->minimum()), 0.5);
  q->setTextVisible(true);
  EXPECT_EQ(q->text(), "50%");

  bar->SetValue(11 * gb);
  EXPECT_EQ(q->value(), q->maximum()) << "a value past the maximum shows a full bar";
  bar->SetMaximum(0);
  // QProgressBar draws its busy indicator when its minimum and maximum are both 0.
  EXPECT_EQ(q->maximum(), 0) << "no maximum shows a busy bar";
}

TEST(ControlsTest, EditFieldKeyFilterRefusesCharacters) {
  Host w;
  auto* field = w.Add<platform::EditField>(0, 0, 200, 22);
  std::string seen;
  field->KeyDown = [&](const std::string& key) {
    seen += key;
    // True means the handler has dealt with the key, which keeps it out of the field. The digits
    // are swallowed this way and the letters go through.
    return key >= "0" && key <= "9";
  };
  int changes = 0;
  field->TextChange = [&] { ++changes; };
  w.Show();
  field->SetFocus();
  QTest::keyClicks(field->Widget(), "a1b2");
  EXPECT_EQ(field->Text(), "ab");
  EXPECT_EQ(seen, "a1b2") << "the filter sees every key, refused or not";
  // Only a and b reached the text, so the refused digits caused no TextChange.
  EXPECT_EQ(changes, 2);
}

TEST(ControlsTest, EditFieldLeavesUndoToTheProgram) {
  for (bool multiLine : {false, true}) {
    Host w;
    auto* field = w.Add<platform::EditField>(0, 0, 200, 60, multiLine);
    w.Show();
    field->SetFocus();
    QTest::keyClicks(field->Widget(), "abc");
    // Qt's own text widgets would undo the typing on this shortcut; the field must leave its text
    // as it is.
    QTest::keyClick(field->Widget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->Text(), "abc") << (multiLine ? "multi-line" : "single-line");
  }
}

TEST(ControlsTest, EditFieldSelectionCountsCharacters) {
  Host w;
  for (bool multiLine : {false, true}) {
    auto* field = w.Add<platform::EditField>(0, 0, 200, 60, multiLine);
    // The literal is split before "bc" because b and c are hexadecimal digits and would otherwise
    // be read as part of the \x80 escape.
    field->SetText("a\xF0\x9F\x98\x80" "bc");  // a, a character outside the 16-bit range, b, c
    field->SetSelStart(1);
    field->SetSelLength(2);
    // Start 1 and length 2 cover the emoji and the b. The emoji counts as one character although
    // it takes four bytes in UTF-8 and two units in a QString.
    EXPECT_EQ(field->SelText(), "\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(field->SelStart(), 1);
    EXPECT_EQ(field->SelLength(), 2);
    field->SetSelText("X");
    EXPECT_EQ(field->Text(), "aXc");
    // The replacement leaves an empty selection just after the inserted text: start 1 plus one
    // character is 2.
    EXPECT_EQ(field->SelStart(), 2);
    EXPECT_EQ(field->SelLength(), 0);
  }
}

TEST(ControlsTest, EditFieldLimitsItsLength) {
  Host w;
  for (bool multiLine : {false, true}) {
    auto* field = w.Add<platform::EditField>(0, 0, 200, 60, multiLine);
    field->SetLimitText(3);
    w.Show();
    field->SetFocus();
    QTest::keyClicks(field->Widget(), "abcdef");
    // The limit applies to typing: the keys after the third are dropped and what was there stays.
    EXPECT_EQ(field->Text(), "abc") << (multiLine ? "multi-line" : "single-line");
  }
}

TEST(ControlsTest, CanvasFollowsTheMouseOnlyAfterAnAcceptedPress) {
  Host w;
  auto* canvas = w.Add<platform::Canvas>(10, 10, 100, 100);
  std::vector<std::string> log;
  bool accept = false;
  // The return value tells the canvas whether the press is taken. It is read from accept at each
  // press, so the same handler can refuse the first click and take the second.
  canvas->MouseDown = [&](int32_t x, int32_t y) {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    return accept;
  };
  canvas->MouseUp = [&](int32_t x, int32_t y) { log.push_back("up " + std::to_string(x) + "," + std::to_string(y)); };
  w.Show();

  QTest::mouseClick(canvas->Widget(), Qt::LeftButton, {}, QPoint(5, 6));
  accept = true;
  QTest::mouseClick(canvas->Widget(), Qt::LeftButton, {}, QPoint(7, 8));
  // The positions are relative to the canvas, which itself sits at 10,10. The refused press at 5,6
  // has no "up" entry, so its release was not reported.
  EXPECT_EQ(log, (std::vector<std::string>{"down 5,6", "down 7,8", "up 7,8"}));
}

// A click on a button acts on what has the focus (a list's selection), so it leaves the
// focus there; Tab still reaches the button, and the button then takes the space bar.
TEST(ControlsTest, ClickedButtonsLeaveTheFocusWhereItWas) {
  Host w;
  auto* list = w.Add<platform::ListBox>();
  list->SetBounds(10, 10, 150, 100);
  list->AddRow("one");
  list->AddRow("two");
  auto* push = w.Add<platform::PushButton>("Push", 200, 10, 90, 26);
  auto* bevel = w.Add<platform::BevelButton>("Bevel", 200, 50, 90, 26);
  std::vector<std::string> log;
  int lost = 0;
  list->LostFocus = [&] { ++lost; };
  // The selection and the focus are noted while Action runs, since that is when a real handler
  // would act on them. Looking only afterwards would miss a focus that had left and come back.
  push->Action = [&] { log.push_back("push " + std::to_string(list->ListIndex()) + (list->HasFocus() ? " focused" : "")); };
  bevel->Action = [&] { log.push_back("bevel " + std::to_string(list->ListIndex()) + (list->HasFocus() ? " focused" : "")); };
  // A control can have the keyboard focus only in an active window, so the test stops here if the
  // window does not become active.
  ASSERT_TRUE(testsupport::ShowActive(w));

  testsupport::ClickRow(*list, 1);
  ASSERT_TRUE(list->HasFocus());
  testsupport::Click(*push);
  testsupport::Click(*bevel);
  EXPECT_EQ(log, (std::vector<std::string>{"push 1 focused", "bevel 1 focused"}));
  EXPECT_TRUE(list->HasFocus());
  // LostFocus not having run shows that the focus did not move away even briefly during the
  // clicks.
  EXPECT_EQ(lost, 0);

  // The keyboard still reaches both.
  QTest::keyClick(list->Widget(), Qt::Key_Tab);
  EXPECT_TRUE(push->HasFocus());
  QTest::keyClick(push->Widget(), Qt::Key_Space);
  QTest::keyClick(push->Widget(), Qt::Key_Tab);
  EXPECT_TRUE(bevel->HasFocus());
  // The two clicks and the space bar on the push button. The bevel button was only reached by Tab
  // and not pressed by key.
  EXPECT_EQ(log.size(), 3u);
}

// A click on a check box, a radio button or a pop-up menu row sets it and leaves the
// focus in the field being typed in; Tab still reaches each of them.
TEST(ControlsTest, ClickedChoicesLeaveTheFocusInTheField) {
  Host w;
  auto* field = w.Add<platform::EditField>(10, 10, 200, 22);
  auto* check = w.Add<platform::CheckBox>("Check", 10, 50, 120, 20);
  auto* radio = w.Add<platform::RadioButton>("Radio", 10, 80, 120, 20);
  auto* popup = w.Add<platform::PopupMenu>(10, 110, 150, 24);
  popup->AddRows({"one", "two", "three"});
  popup->SetListIndex(0);
  ASSERT_TRUE(testsupport::ShowActive(w));
  field->SetFocus();
  QTest::keyClicks(nullptr, "ab");  // where the keyboard focus is, as a user types

  // On the box itself, where a short caption leaves the middle of the control empty.
  const auto onBox = [](platform::Control& c) {
    // 8 pixels from the left edge and halfway down is on the indicator.
    QTest::mouseClick(c.Widget(), Qt::LeftButton, {}, QPoint(8, c.Height() / 2));
  };
  onBox(*check);
  // No widget is named, so the letter goes wherever the focus is. It ends up in the field only if
  // the click before it left the focus there.
  QTest::keyClicks(nullptr, "c");
  onBox(*radio);
  QTest::keyClicks(nullptr, "d");
  testsupport::Click(*popup);
  auto* box = static_cast<QComboBox*>(popup->Widget());
  // The list of rows opens in a window of its own. The row is clicked only once that window has
  // the focus, so that the click does not arrive too early.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QGuiApplication::focusWindow() == box->view()->window()->windowHandle(); }));
  QAbstractItemView* rows = box->view();
  // The second click, as a user makes it: apart from the first by more than a double-click.
  const QPoint third = rows->visualRect(rows->model()->index(2, 0)).center();
  QTest::mouseMove(rows->viewport(), third);
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, third, QApplication::doubleClickInterval());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !rows->isVisible(); }));
  // The offscreen platform makes the pop-up the active window and leaves none when it
  // closes; under X the window stays active throughout.
  ASSERT_TRUE(testsupport::ShowActive(w));
  QTest::keyClicks(nullptr, "e");

  EXPECT_TRUE(check->Value());
  EXPECT_TRUE(radio->Value());
  EXPECT_EQ(popup->ListIndex(), 2);
  // Each letter stands for one step: "ab" before any click, c after the check box, d after the
  // radio button and e after the pop-up menu. A missing letter tells which click took the focus.
  EXPECT_EQ(field->Text(), "abcde");
  EXPECT_TRUE(field->HasFocus());

  std::vector<platform::Control*> reached;
  // Four steps go through the other three controls in the order they were added and wrap round to
  // the field.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);
    reached.push_back(w.Focus());
  }
  EXPECT_EQ(reached, (std::vector<platform::Control*>{check, radio, popup, field}));
}

// The secondary button, and the primary one with Control (Super) held, are contextual
// clicks for every MouseDown handler: a list's, a canvas's and the window's own.
TEST(ControlsTest, SecondaryButtonAndControlClickAreContextualClicks) {
  class Bare : public Window {
   public:
    Bare() { SetBounds(0, 0, 400, 300); }
    bool Event_MouseDown(int32_t, int32_t) override {
      // Asked inside the handler, because the answer holds only while a mouse-down is being
      // handled.
      seen.push_back(platform::IsContextualClick());
      return true;
    }
    std::vector<bool> seen;
  } w;
  auto* list = w.Add<platform::ListBox>();
  list->SetBounds(10, 10, 150, 100);
  list->AddRow("one");
  auto* canvas = w.Add<platform::Canvas>(200, 10, 100, 100);
  std::vector<bool> listSeen, canvasSeen;
  list->MouseDown = [&](int32_t, int32_t) {
    listSeen.push_back(platform::IsContextualClick());
    return false;
  };
  canvas->MouseDown = [&](int32_t, int32_t) {
    canvasSeen.push_back(platform::IsContextualClick());
    return true;
  };
  ASSERT_TRUE(testsupport::ShowActive(w));
  // The bare content area, away from the controls.
  QWidget* content = w.Widget()->childAt(350, 250);
  ASSERT_NE(content, nullptr);
  // A simulated click takes its position in the coordinates of the widget it is sent to, so the
  // window position is converted first.
  const QPoint bare = content->mapFrom(w.Widget(), QPoint(350, 250));

  // One way of pressing and the answer every handler must get for it. The last row has Shift held
  // to show that a further modifier does not stop the secondary button from counting.
  struct Press {
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    bool contextual;
  } presses[] = {{Qt::LeftButton, {}, false},
                 {Qt::RightButton, {}, true},
                 {Qt::LeftButton, Qt::MetaModifier, true},
                 {Qt::LeftButton, Qt::ControlModifier, false},  // Command-click
                 {Qt::RightButton, Qt::ShiftModifier, true}};
  std::vector<bool> expected;
  for (const Press& p : presses) {
    // Each press goes to all three targets in turn, so all three logs must match the same list of
    // answers, in order and in number.
    testsupport::ClickRow(*list, 0, p.mods, p.button);
    QTest::mouseClick(canvas->Widget(), p.button, p.mods, QPoint(5, 5));
    QTest::mouseClick(content, p.button, p.mods, bare);
    expected.push_back(p.contextual);
  }
  EXPECT_EQ(listSeen, expected);
  EXPECT_EQ(canvasSeen, expected);
  EXPECT_EQ(w.seen, expected);
  EXPECT_FALSE(platform::IsContextualClick()) << "outside a mouse-down there is no contextual click";
}

TEST(ControlsTest, BevelButtonReportsTheChosenMenuRow) {
  Host w;
  auto* bevel = w.Add<platform::BevelButton>("Recent", 0, 0, 100, 24);
  bevel->SetHasMenu(platform::BevelButton::MenuOnPress);
  bevel->AddRow("Home");
  bevel->AddRow("Documents");
  std::vector<int32_t> chosen;
  bevel->Action = [&] { chosen.push_back(bevel->MenuValue()); };
  EXPECT_EQ(bevel->MenuValue(), -1);
  // Chooses a row without opening the menu. The handler reads MenuValue, so the value has to be
  // set before Action runs.
  bevel->ChooseRow(1);
  EXPECT_EQ(chosen, std::vector<int32_t>{1});
  EXPECT_THROW(bevel->ChooseRow(2), platform::OutOfBoundsException);
}

TEST(ControlsTest, DisclosureTriangleActionRunsOnChange) {
  Host w;
  auto* t = w.Add<platform::DisclosureTriangle>(0, 0, 18, 18);
  std::vector<bool> values;
  t->Action = [&] { values.push_back(t->Value()); };
  w.Show();
  QTest::mouseClick(t->Widget(), Qt::LeftButton);
  t->SetValue(false);
  // The first value comes from the click and the second from SetValue, so both run Action. The
  // handler reads Value, which must already be the new one by then.
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

TEST(ControlsTest, HelpTagsArePlainText) {
  Host w;
  auto* b = w.Add<platform::PushButton>("b", 0, 0, 80, 20);
  b->SetHelpTag("<b>Trash</b> the selected items");
  // The control returns the text as it was given; only the tooltip handed to Qt holds the escaped
  // form.
  EXPECT_EQ(b->HelpTag(), "<b>Trash</b> the selected items");
  // Qt would show a tooltip that looks like markup as rich text; it is escaped instead.
  EXPECT_TRUE(b->Widget()->toolTip().contains("&lt;b&gt;Trash&lt;/b&gt;"));
}

TEST(GraphicsTest, ShapesAreDrawnInsideTheirRectangle) {
  platform::Picture pic(20, 20);
  auto& g = pic.Graphics();
  g.SetForeColor(kRed);
  g.SetPenWidth(2);
  g.SetPenHeight(2);
  // A 10 by 10 rectangle at 2,2 covers pixels 2 to 11. The pen of 2 grows inwards and takes 2, 3,
  // 10 and 11, which leaves 4 to 9 untouched.
  g.DrawRect(2, 2, 10, 10);
  // Back to a pen of one pixel, or the line at x = 15 would be wider and could reach the pixel at
  // 16,10 that must stay white.
  g.SetPenWidth(1);
  g.SetPenHeight(1);
  g.SetForeColor(kBlue);
  g.DrawLine(15, 0, 15, 19);
  // The list holds x and y in pairs: the corners 0,14 and 0,19 and 5,19. The slanted edge follows
  // y = 14 + x, so 1,18 is inside and 4,15 is above it, outside.
  g.FillPolygon({0, 14, 0, 19, 5, 19});
  const QImage img = pic.Image();
  struct Case {
    int x, y;
    QColor expected;
  };
  // The untouched pixels are expected to be white, which is what a new picture starts out as.
  const Case cases[] = {{2, 2, ToQ(kRed)},  {3, 3, ToQ(kRed)},   {11, 11, ToQ(kRed)}, {4, 4, Qt::white},
                        {12, 12, Qt::white}, {1, 1, Qt::white}, {15, 0, ToQ(kBlue)}, {15, 19, ToQ(kBlue)},
                        {16, 10, Qt::white}, {1, 18, ToQ(kBlue)}, {4, 15, Qt::white}};
  for (const auto& c : cases) EXPECT_EQ(img.pixelColor(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(GraphicsTest, PicturesAreDrawnScaledIntoTheirDestination) {
  platform::Picture source(2, 2);
  source.Graphics().SetForeColor(kRed);
  source.Graphics().FillRect(0, 0, 1, 2);  // left half red, right half white
  platform::Picture target(20, 10);
  target.Graphics().SetForeColor(kBlue);
  target.Graphics().FillRect(0, 0, 20, 10);
  // The 2 by 2 source is stretched to 8 by 6 and covers columns 4 to 11 and rows 2 to 7. The red
  // half should fill columns 4 to 7 and the white half columns 8 to 11.
  target.Graphics().DrawPicture(source, 4, 2, 8, 6);
  const QImage img = target.Image();
  // The samples are two opposite corners of the destination, well away from the middle where
  // scaling may blend the colours, and then two points just outside it.
  EXPECT_EQ(img.pixelColor(4, 2), ToQ(kRed));
  EXPECT_EQ(img.pixelColor(11, 7), Qt::white);
  EXPECT_EQ(img.pixelColor(3, 2), ToQ(kBlue));
  EXPECT_EQ(img.pixelColor(12, 8), ToQ(kBlue));
}

TEST(GraphicsTest, TextSitsOnItsBaseline) {
  platform::Picture pic(100, 40);
  auto& g = pic.Graphics();
  g.SetTextSize(12);
  // The y given is the baseline and not the top of the text. H stands on it, and g reaches below
  // it.
  g.DrawString("Hxg", 5, 25);
  const QImage img = pic.Image();
  // The limits start beyond the opposite edges, so the first dark pixel replaces them. If nothing
  // is dark, bottom stays -1 and the assertion after the loop reports it.
  int top = 40, bottom = -1, left = 100;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (qGray(img.pixel(x, y)) < 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
      }
    }
  }
  ASSERT_GE(bottom, 0) << "nothing was drawn";
  EXPECT_GE(top, 25 - g.TextAscent());
  EXPECT_LT(top, 25);
  EXPECT_GT(bottom, 25) << "the g descends below the baseline";
  EXPECT_GE(left, 5);
  EXPECT_GT(g.StringWidth("Hxg"), g.StringWidth("H"));
  EXPECT_EQ(g.StringHeight("one\ntwo"), 2 * g.TextHeight());
}

TEST(PictureTest, MaskAndTransparencyBecomeTheAlphaChannel) {
  platform::Picture pic(10, 10);
  pic.Graphics().SetForeColor(kRed);
  pic.Graphics().FillRect(0, 0, 5, 10);
  auto mask = pic.Mask();
  EXPECT_EQ(mask->Image().pixelColor(0, 0), QColor(0, 0, 0)) << "an opaque picture has a black mask";
  mask->Graphics().SetForeColor(Color::RGB(255, 255, 255));
  // Painting on the mask changes the picture it came from. White makes columns 0 and 1
  // transparent, while column 3 remains under the black part and stays opaque.
  mask->Graphics().FillRect(0, 0, 2, 10);
  const QImage masked = pic.Image();
  EXPECT_EQ(qAlpha(masked.pixel(0, 5)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(3, 5)), 255);

  platform::Picture white(4, 4);
  white.SetTransparent(1);
  // The new picture is white all over, and after the call its white pixels have an alpha of 0.
  EXPECT_EQ(qAlpha(white.Image().pixel(1, 1)), 0);

  const std::string path = testsupport::TestRoot() + "/pic.png";
  ASSERT_TRUE(pic.Save(path));
  auto back = platform::Picture::Open(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 10);
  // Saving as PNG and opening again keeps both the transparency that came from the mask and the
  // colour of the opaque part.
  EXPECT_EQ(qAlpha(back->Image().pixel(0, 5)), 0);
  EXPECT_EQ(back->Image().pixelColor(3, 5), ToQ(kRed));
  // A file that does not exist gives an empty result, which the caller has to test for before
  // using it.
  EXPECT_FALSE(platform::Picture::Open(testsupport::TestRoot() + "/missing.png"));
}
