/*
 * Lets the user pick a day from one shared state: SetMonth fills Month, CurrentMonth and
 * CurrentYear, the paint methods draw them, and Event_MouseDown turns a press back into a cell of
 * the same grid. Init prepares labels, colours and month, then stays in ShowModal until the window
 * closes, so the answer has to be in ChosenDate before Close is called. Drawing and hit-testing
 * mostly use separate pixel numbers that must be changed together. The year arrows are the
 * exception: painting works out their positions and the mouse code reuses them.
 */
#include "finder/CalendarWindow.h"

#include <cmath>

#include "core/Guard.h"
#include "core/SingleWindow.h"
#include "platform/Graphics.h"
#include "platform/System.h"
#include "platform/Text.h"

using platform::Color;
using platform::Date;

namespace {

// The calendar's own font: the desktop's small system font. Its layout is in pixels for
// 10- and 9-pixel text, which is 7.5 and 6.75 points at 96 dots per inch.
constexpr const char* kFont = "SmallSystem";
constexpr double kLargeText = 7.5;
constexpr double kSmallText = 6.75;

}  // namespace

CalendarWindow::CalendarWindow() : WinCheckWin(Frame::Floating) {
  SetTitle("Calendar");
  SetBounds(100, 100, 300, 300);
  SetMinWidth(64);
  SetMinHeight(64);
  SetResizeable(false);
  // It is shown modally: its own Close box, drawn in the window, or a day ends it.
  SetCloseButton(false);
  SetMinimizeButton(false);
  // Until Init fills them, the headings are the English ones.
  LoadDayLabels();
  LoadMonthLabels();
  SetMonth(Date());
}

CalendarWindow* CalendarWindow::Instance() { return OpenOrMakeWindow<CalendarWindow>(); }

void CalendarWindow::Open() {
  White = Color::RGB(255, 255, 255);
  SetWidth(180);
  SetHeight(215);
}

std::optional<Date> CalendarWindow::Init() { return Init(Date(), -1, -1); }

std::optional<Date> CalendarWindow::Init(const Date& date, int32_t left, int32_t top) {
  SetLeft(left == -1 ? platform::System::MouseX() : left);
  SetTop(top == -1 ? platform::System::MouseY() : top);
  const Date now;
  InputDate.reset();
  if (!(date == now)) InputDate = date;
  SetWidth(180);
  SetHeight(215);
  LoadDayLabels();
  LoadMonthLabels();
  SetMacLabels();
  // Init sets all three colours, so values given earlier through SetBackColor, SetHiliteColor or
  // SetMonthColor are replaced.
  HiliteColor = Color::RGB(255, 0, 0);
  mBackColor = White;
  MonthColor = Color::RGB(200, 200, 200);
  SetMonth(date);
  CancelLeft = 110;
  CancelTop = 189;
  CancelWidth = 60;
  CancelHeight = 16;
  ShowModal();
  return ChosenDate;
}

void CalendarWindow::SetDate(const std::optional<Date>& date) {
  if (!date) return;
  SetMonth(*date);
  Refresh();
}

void CalendarWindow::SetDateDisplay(const Date& date) {
  SetMonth(date);
  Refresh();
}

void CalendarWindow::SetMonth(const Date& date) {
  // From the first of the month: a day that the month lacks must not roll into the next.
  const Date first(date.Year(), date.Month(), 1);
  // One past the last day, because LoadMonth fills while day < DaysInMonth: April gives 31 and the
  // grid ends at 30. It has to be set before LoadMonth, which only reads it.
  DaysInMonth = GetMaxDaysInMonth(first.Month(), first.Year()) + 1;
  LoadMonth(first);
  Refresh();
}

void CalendarWindow::LoadMonth(const Date& date) {
  const Date first(date.Year(), date.Month(), 1);
  // The weekday number serves as the cell index, with Sunday as 1. A 31-day month that starts on a
  // Saturday fills cells 7 to 37, so six rows hold any month, and cell 0 stays unused.
  const int32_t firstCell = first.DayOfWeek();
  ClearMonth();
  CurrentMonth = first.Month();
  CurrentYear = first.Year();
  int32_t day = 1;
  for (int32_t cell = firstCell; cell <= 42 && day < DaysInMonth; ++cell) Month[static_cast<size_t>(cell)] = day++;
}

void CalendarWindow::ClearMonth() { Month.fill(0); }

int32_t CalendarWindow::GetMaxDaysInMonth(int32_t month, int32_t year) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default: return 0;
  }
}

void CalendarWindow::IncrementYear() { SetMonth(Date(CurrentYear + 1, CurrentMonth, 1)); }

void CalendarWindow::DecrementYear() { SetMonth(Date(CurrentYear - 1, CurrentMonth, 1)); }

void CalendarWindow::LoadDayLabels() {
  for (int32_t i = 0; i < 7; ++i) DayLabels[static_cast<size_t>(i)] = platform::NthField("S,M,T,W,T,F,S", ",", i + 1);
}

void CalendarWindow::LoadMonthLabels() {
  for (int32_t i = 0; i < 12; ++i)
    MonthLabels[static_cast<size_t>(i)] =
        platform::NthField("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec", ",", i + 1);
}

void CalendarWindow::SetMacLabels() {
  Guarded("CalendarWindow.SetMacLabels", [&] {
    for (int32_t i = 0; i < 7; ++i) {
      const std::string name = platform::DayName(i + 1, true);
      if (!name.empty()) DayLabels[static_cast<size_t>(i)] = platform::Left(name, 1);
    }
    for (int32_t i = 0; i < 12; ++i) {
      // Three letters fit the 30-pixel columns of the month band.
      std::string name = platform::MonthName(i + 1, true);
      // Dots go before the cut, or a two-letter abbreviation would keep its dot as the third
      // character.
      name = platform::ReplaceAll(name, ".", "");
      if (!name.empty()) MonthLabels[static_cast<size_t>(i)] = platform::Left(name, 3);
    }
  });
}

void CalendarWindow::Event_Paint(platform::Graphics& g) {
  g.SetForeColor(mBackColor);
  g.FillRect(0, 0, Width(), Height());
  ShowDays(g);
}

void CalendarWindow::ShowYear(platform::Graphics& g) {
  g.SetBold(true);
  const std::string year = std::to_string(CurrentYear);
  const int32_t w = static_cast<int32_t>(std::lround(g.StringWidth(year)));
  const int32_t x0 = (Width() - w) / 2;
  g.DrawString(year, x0, 15);
  YearRight = x0 + w + 10;
  YearLeft = x0 - 12;
  g.SetBold(false);
  g.SetForeColor(Color::RGB(0, 0, 0));
  const std::vector<int32_t> left = {YearLeft, 5, YearLeft, 15, YearLeft - 5, 10};
  const std::vector<int32_t> right = {YearRight, 5, YearRight, 15, YearRight + 5, 10};
  g.DrawPolygon(left);
  g.FillPolygon(left);
  g.DrawPolygon(right);
  g.FillPolygon(right);
}

int32_t CalendarWindow::ShowMonthLabels(platform::Graphics& g, int32_t top) {
  g.SetTextSize(kSmallText);
  const int32_t y = top + 24;
  g.SetForeColor(MonthColor);
  g.FillRect(0, y + 4, Width(), 32);
  g.SetForeColor(Color::RGB(0, 0, 0));
  g.DrawLine(0, y + 4, Width(), y + 4);
  g.DrawLine(0, y + 36, Width(), y + 36);
  for (int32_t m = 0; m < 12; ++m) {
    const bool shown = m + 1 == CurrentMonth;
    g.SetBold(shown);
    g.SetForeColor(shown ? HiliteColor : Color::RGB(0, 0, 0));
    g.DrawString(MonthLabels[static_cast<size_t>(m)], 6 + 30 * (m % 6), m < 6 ? y + 16 : y + 32);
  }
  g.SetBold(false);
  g.SetForeColor(Color::RGB(0, 0, 0));
  return top + 56;
}

void CalendarWindow::ShowDays(platform::Graphics& g) {
  g.SetForeColor(Color::RGB(0, 0, 0));
  g.SetTextFont(kFont);
  g.SetTextSize(kLargeText);
  ShowYear(g);
  // Moves both values from the base of each arrow to its tip, the outer edge of its hit zone. In a
  // window 180 wide with a year text 24 wide, ShowYear leaves 66 and 112, and these lines make
  // them 61 and 117, so presses count at x 61 to 71 and 107 to 116. ShowYear sets both afresh at
  // each paint, so the shifts don't add up.
  YearLeft -= 5;
  YearRight += 5;
  // The small text size stays set after this call, so the day headings, the numbers and the Close
  // button are drawn small too.
  const int32_t base = ShowMonthLabels(g, 0);
  for (int32_t i = 0; i < 7; ++i) g.DrawString(DayLabels[static_cast<size_t>(i)], 12 + 24 * i, base + 26);
  g.DrawLine(12, 84, Width() - 15, 84);
  const Date today;
  for (int32_t k = 1; k <= 42; ++k) {
    const int32_t day = Month[static_cast<size_t>(k)];
    if (day == 0) continue;
    // Cell 10 is row 1, column 2, so its number is drawn at x 60, y 116.
    const int32_t row = (k - 1) / 7, col = (k - 1) % 7;
    const bool isToday = today.Year() == CurrentYear && today.Month() == CurrentMonth && today.Day() == day;
    if (isToday) {
      g.SetBold(true);
      g.SetForeColor(HiliteColor);
    } else if (InputDate && InputDate->Month() == CurrentMonth && InputDate->Day() == day) {
      g.SetUnderline(true);
    }
    g.DrawString(std::to_string(day), 12 + 24 * col, 98 + 18 * row);
    g.SetBold(false);
    g.SetUnderline(false);
    g.SetForeColor(Color::RGB(0, 0, 0));
  }
  ShowCancel(g);
}

void CalendarWindow::ShowCancel(platform::Graphics& g) {
  g.SetForeColor(Color::RGB(0, 0, 0));
  g.DrawRoundRect(124, 192, 40, 18, 12, 12);
  g.DrawString("Close", 132, 204);
}

bool CalendarWindow::Event_MouseDown(int32_t x, int32_t y) {
  if (y >= CancelTop && y <= CancelTop + CancelHeight && x >= CancelLeft && x <= CancelLeft + CancelWidth) {
    ChosenDate.reset();
    Close();
    return true;
  }
  // With DontClose set, only the Close box above still works; year, month and day presses are
  // swallowed.
  if (DontClose) return true;
  if (y < 16) {
    if (x >= YearLeft && x <= YearLeft + 10) DecrementYear();
    else if (x >= YearRight - 10 && x < YearRight) IncrementYear();
    return false;
  }
  if (y > 24 && y < 58) {
    // A press at (65, 45) gives column 3 and, being at y 42 or below, adds 6: September. The
    // separate test on the column keeps x 180 and beyond from running on into the next row's
    // months, and x >= 0 keeps a negative x in the second row from counting as June.
    const int32_t month = (x + 30) / 30 + (y >= 42 ? 6 : 0);
    if (x >= 0 && month >= 1 && month <= 12 && (x + 30) / 30 <= 6) SetMonth(Date(CurrentYear, month, 1));
    return false;
  }
  if (y > 84 && x > 11 && x < 168) {
    // A press at (60, 105) gives column 3 and row 1, so cell 10. Rows are 20 pixels high here
    // while the numbers are drawn 18 apart, yet each of the six baselines, 98 to 188, falls within
    // its own row.
    const int32_t cell = (x - 11) / 24 + 1 + 7 * ((y - 80) / 20);
    // Only a day of the grid is a choice: not an empty cell, nothing below the last row.
    if (cell < 1 || cell > 42 || Month[static_cast<size_t>(cell)] == 0) return false;
    const Date now;
    // The chosen day carries the current time of day, not midnight.
    ChosenDate = Date(CurrentYear, CurrentMonth, Month[static_cast<size_t>(cell)], now.Hour(), now.Minute(),
                      now.Second());
    Close();
  }
  return false;
}
