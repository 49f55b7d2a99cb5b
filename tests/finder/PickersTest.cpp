// The date-picker calendar's grid and hit regions, the canvas button's presses and
// drawing states, and the pop-up menu's mapping from rows back to its entries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "core/Globals_State.h"
#include "finder/CButton.h"
#include "finder/CalendarWindow.h"
#include "finder/HCMenu.h"
#include "platform/Date.h"
#include "platform/System.h"
#include "support/TestEnvironment.h"
#include "support/WindowTestSupport.h"

using platform::Date;

namespace {

// The centre of grid cell k (1 to 42) in the calendar's hit regions.
std::pair<int, int> CellPoint(int k) { return {11 + ((k - 1) % 7) * 24 + 12, 80 + ((k - 1) / 7) * 20 + 10}; }

struct Calendar {
  Calendar() : w(new CalendarWindow) {}
  ~Calendar() {
    if (!w->Closed()) w->Close();
    delete w;
  }
  CalendarWindow* w;
};

std::vector<int> Cells(const CalendarWindow& w) {
  std::vector<int> cells;
  for (int k = 0; k <= 42; ++k) cells.push_back(w.Cell(k));
  return cells;
}

}  // namespace

TEST(CalendarWindow, DaysInMonthAndTheGrid) {
  struct {
    int month, year, days;
  } months[] = {{2, 2000, 29}, {2, 2004, 29}, {2, 1900, 28}, {2, 2007, 28}, {2, 2100, 28},
                {4, 2008, 30}, {12, 2008, 31}, {13, 2008, 0}, {0, 2008, 0}};
  for (auto m : months) EXPECT_EQ(CalendarWindow::GetMaxDaysInMonth(m.month, m.year), m.days) << m.month << "/" << m.year;

  Calendar c;
  struct {
    Date date;
    int firstCell, lastCell;
  } grids[] = {
      {Date(2008, 6, 1), 1, 30},    // begins on a Sunday
      {Date(2008, 3, 31), 7, 37},   // 31 days from a Saturday: the sixth row holds the 30th and 31st
      {Date(2008, 11, 30), 7, 36},  // 30 days from a Saturday: only the 30th in the sixth row
      {Date(2008, 2, 29), 6, 34},
  };
  for (auto g : grids) {
    c.w->SetMonth(g.date);
    const std::vector<int> cells = Cells(*c.w);
    for (int k = 0; k <= 42; ++k) {
      const int want = k >= g.firstCell && k <= g.lastCell ? k - g.firstCell + 1 : 0;
      EXPECT_EQ(cells[static_cast<size_t>(k)], want) << g.date.SQLDate() << " cell " << k;
    }
    EXPECT_EQ(c.w->ShownMonth(), g.date.Month());
    EXPECT_EQ(c.w->ShownYear(), g.date.Year());
  }
}

TEST(CalendarWindow, MonthAndYearChangesFromThe31stKeepTheMonthAskedFor) {
  Calendar c;
  c.w->SetMonth(Date(2008, 1, 31));
  c.w->Press(90, 30);  // the April label
  EXPECT_EQ(c.w->ShownMonth(), 4);
  EXPECT_EQ(c.w->ShownYear(), 2008);
  c.w->IncrementYear();
  EXPECT_EQ(c.w->ShownMonth(), 4);
  EXPECT_EQ(c.w->ShownYear(), 2009);
  c.w->DecrementYear();
  EXPECT_EQ(c.w->ShownMonth(), 4);
  EXPECT_EQ(c.w->ShownYear(), 2008);
  // The band's edges: y 41 is the first row, 42 the second; x 29 the first column, 30 the second.
  struct {
    int x, y, month;
  } band[] = {{29, 41, 1}, {30, 41, 2}, {29, 42, 7}, {30, 42, 8}, {175, 50, 12}};
  for (auto b : band) {
    c.w->SetMonth(Date(2008, 5, 31));
    c.w->Press(b.x, b.y);
    EXPECT_EQ(c.w->ShownMonth(), b.month) << b.x << "," << b.y;
  }
  // The year arrows, once the window has been drawn and knows where they are.
  c.w->SetMonth(Date(2008, 4, 30));
  testsupport::GrabToPng(*c.w, testsupport::TestRoot() + "/calendar.png");
  int yearPlus = -1;
  for (int x = 100; x < 180; ++x) {
    c.w->SetMonth(Date(2008, 4, 1));
    c.w->Press(x, 10);
    if (c.w->ShownYear() == 2009) {
      yearPlus = x;
      break;
    }
  }
  EXPECT_GT(yearPlus, 90) << "a press right of the year shows the next year";
  EXPECT_EQ(c.w->ShownMonth(), 4);
}

TEST(CalendarWindow, PressesOutsideTheDaysDoNothingAndADayIsChosen) {
  Calendar c;
  c.w->SetMonth(Date(2008, 3, 1));  // cells 7 to 37
  struct {
    int x, y;
  } nothing[] = {CellPoint(1).first, CellPoint(1).second,  // an empty cell
                 {20, 205},                                 // below the sixth row
                 {11, 100}, {168, 100},                     // beside the grid
                 {100, 20}, {100, 70},                      // between the regions
                 {171, 195}};                               // just right of Close
  for (auto p : nothing) {
    c.w->Press(p.x, p.y);
    EXPECT_FALSE(c.w->Closed()) << p.x << "," << p.y;
    EXPECT_FALSE(c.w->GetChosenDate());
  }
  const auto [x, y] = CellPoint(21);  // the 15th
  c.w->Press(x, y);
  EXPECT_TRUE(c.w->Closed());
  ASSERT_TRUE(c.w->GetChosenDate());
  EXPECT_EQ(c.w->GetChosenDate()->SQLDate(), "2008-03-15");

  Calendar closing;
  closing.w->Press(110, 189);
  EXPECT_TRUE(closing.w->Closed());
  EXPECT_FALSE(closing.w->GetChosenDate());
}

TEST(CalendarWindow, InitReturnsTheDayPickedAndItsTextReadsBackInTwoLocales) {
  for (const char* locale : {"en_US", "de_DE"}) {
    platform::SetDateLocale(locale);
    auto* cal = new CalendarWindow;
    testsupport::WhenModal<CalendarWindow>([locale](CalendarWindow& w) {
      // For a look at the calendar: TALLOWFEN_SHOTS names a folder for the picture.
      if (const char* shots = std::getenv("TALLOWFEN_SHOTS"))
        testsupport::GrabToPng(w, std::string(shots) + "/calendar-" + locale + ".png");
      const auto [x, y] = CellPoint(7 + 30);  // the 31st of March 2008
      w.Press(x, y);
    });
    const std::optional<Date> chosen = cal->Init(Date(2008, 3, 12), 100, 100);
    delete cal;
    ASSERT_TRUE(chosen) << locale;
    EXPECT_EQ(chosen->SQLDate(), "2008-03-31");
    const std::string text = chosen->ShortDate();
    EXPECT_NE(text.find("2008"), std::string::npos) << text;
    Date back(1999, 1, 1);
    ASSERT_TRUE(platform::ParseDate(text, back)) << text;
    EXPECT_EQ(back.SQLDate(), "2008-03-31");
  }
  platform::SetDateLocale("");
}

// ---- Canvas button -------------------------------------------------------------------

namespace {

struct ButtonWindow {
  ButtonWindow() {
    w.SetBounds(50, 50, 200, 100);
    b = w.Add<CButton>(10, 10, 20, 20);
  }
  ~ButtonWindow() { w.Close(); }
  platform::Window w;
  CButton* b;
};

}  // namespace

TEST(CButton, DoubleClicksNeedTimeAndPlaceAndTheFirstPressIsNeverOne) {
  ButtonWindow bw;
  CButton& b = *bw.b;
  int doubles = 0, downs = 0;
  b.DoubleClick = [&] { ++doubles; };
  b.MouseDown = [&](int32_t, int32_t) { ++downs; return true; };
  b.SetButtonType(1);
  const int64_t interval = platform::System::DoubleClickTicks();
  // With no earlier press, a press at 0,0 at tick 0 is a single press.
  EXPECT_TRUE(b.PressAt(0, 0, 0));
  EXPECT_EQ(doubles, 0);
  EXPECT_TRUE(b.Value());
  const int64_t t = 100000;
  struct {
    int x, y;
    int64_t ticks;
    bool isDouble;
  } presses[] = {
      {10, 10, t, false},                // the remembered press from here on
      {15, 15, t + interval, true},      // 5 pixels away, exactly the interval
      {14, 6, t + interval, true},       // a double click is not remembered: still against the first
      {16, 10, t + 1, false},            // 6 pixels away
      {16, 10, t + 2 + interval, false}, // too late
  };
  bool value = b.Value();
  for (auto p : presses) {
    const int before = doubles;
    b.PressAt(p.x, p.y, p.ticks);
    EXPECT_EQ(doubles - before, p.isDouble ? 1 : 0) << p.x << "," << p.y;
    if (!p.isDouble) value = !value;
    EXPECT_EQ(b.Value(), value) << "a toggle changes once per single press";
  }
  EXPECT_EQ(downs, 4);
}

TEST(CButton, MomentaryAndDisabledStatesFillAsDrawn) {
  ButtonWindow bw;
  CButton& b = *bw.b;
  Globals::HasAqua = true;
  EXPECT_FALSE(b.PressAt(3, 3, 500)) << "no owner handler: the press is not taken";
  EXPECT_TRUE(b.Value()) << "a momentary button is on while pressed";
  EXPECT_EQ(b.DrawingState(), 1);
  EXPECT_EQ(b.FillColor(), platform::Color::RGB(180, 180, 180));
  b.SetValue(false);
  EXPECT_EQ(b.FillColor(), platform::Color::RGB(235, 235, 235));
  b.SetEnabled(false);
  EXPECT_EQ(b.DrawingState(), 3);
  EXPECT_EQ(b.FillColor(), platform::Color::RGB(200, 200, 200));
  Globals::HasAqua = false;
}

// ---- Pop-up menu ---------------------------------------------------------------------

namespace {

void WhenPopupOpens(std::function<void(QMenu&)> pick) {
  QTimer::singleShot(0, [pick] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return WhenPopupOpens(pick);
    pick(*menu);
  });
}

void Choose(QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions())
    if (a->text() == text) {
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
      return;
    }
  ADD_FAILURE() << "no item " << text.toStdString();
  menu.close();
}

}  // namespace

TEST(HCMenu, TheChosenRowNamesTheEntryItShows) {
  HCMenu menu;
  menu.FontSize = 10;
  auto hidden = std::make_shared<ConItem>("hidden");
  hidden->Visible = false;
  menu.Items = {hidden, nullptr, std::make_shared<ConItem>("A"), std::make_shared<ConItem>("B")};
  EXPECT_EQ(menu.RowOf(3), 1);
  EXPECT_EQ(menu.IndexOfRow(0), 2);
  WhenPopupOpens([](QMenu& m) { Choose(m, "B"); });
  HCMenu* chosen = menu.Open(200, 200);
  ASSERT_EQ(chosen, &menu);
  EXPECT_EQ(menu.SelectedItem, 3);

  WhenPopupOpens([](QMenu& m) { m.close(); });
  EXPECT_EQ(menu.Open(200, 200), nullptr) << "dismissed";
  HCMenu empty;
  EXPECT_EQ(empty.Open(200, 200), nullptr);
}

TEST(HCMenu, RecentFolderRowsGiveBackTheirFoldersAndLabelsShowPathsAsTheyAre) {
  const std::string root = testsupport::MakeTempDir("recent");
  const platform::FolderItem a(root + "/Tom & Jerry"), b(root + "/tab\there");
  HCMenu menu;
  menu.Items = {ConItem::ForFolder(a), ConItem::ForFolder(b)};
  EXPECT_EQ(menu.Items[1]->Text, root + "/tab\\there");
  WhenPopupOpens([&](QMenu& m) {
    // "&" is shown as it is, not read as a mnemonic.
    Choose(m, QString::fromStdString(root + "/Tom && Jerry"));
  });
  HCMenu* chosen = menu.Open(100, 100);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(ConItem::FolderOf(*chosen), a);
}
