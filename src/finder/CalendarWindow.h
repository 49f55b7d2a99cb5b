#pragma once
// The date-picker calendar: a small floating window that shows one month as a grid of
// days under the year and the twelve month labels, and returns the day the user clicks
// (or nothing after Close). It draws everything itself and hit-tests fixed regions.
//
// The grid: Month(k) for cells 1 to 42, six rows of seven columns with Sunday first; a
// cell holds its day number or 0. Presses on an empty cell, and below the sixth row, do
// nothing. A change of month or year starts from the first of that month, so the shown
// month is always the one asked for (April stays April whatever today's day is).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Color.h"
#include "platform/Date.h"
#include "widgets/WinCheckWin.h"

class CalendarWindow : public WinCheckWin {
 public:
  CalendarWindow();

  // The open calendar, or a new (invisible) one.
  static CalendarWindow* Instance();

  // Shows the calendar modally on today's month at the mouse position; the chosen day,
  // or none after Close.
  std::optional<platform::Date> Init();
  // The same for `date`'s month, with the window's top-left corner at (left, top); -1
  // for either follows the mouse on that axis.
  std::optional<platform::Date> Init(const platform::Date& date, int32_t left, int32_t top);

  std::optional<platform::Date> GetChosenDate() const { return ChosenDate; }
  void SetDate(const std::optional<platform::Date>& date);
  void SetDateDisplay(const platform::Date& date);
  void SetBackColor(platform::Color c) { mBackColor = c; }
  void SetHiliteColor(platform::Color c) { HiliteColor = c; }
  void SetMonthColor(platform::Color c) { MonthColor = c; }

  // Loads the month of `date` (its day does not matter) and repaints.
  void SetMonth(const platform::Date& date);
  void LoadMonth(const platform::Date& date);
  void ClearMonth();
  static int32_t GetMaxDaysInMonth(int32_t month, int32_t year);
  void IncrementYear();
  void DecrementYear();
  void LoadDayLabels();
  void LoadMonthLabels();
  // The localised one-letter day headings and abbreviated month names.
  void SetMacLabels();

  // A press at (x, y) in the window, as the mouse gives it; true when it was taken.
  bool Press(int32_t x, int32_t y) { return Event_MouseDown(x, y); }

  // For tests and the paint code: the grid and what is shown.
  int32_t Cell(int32_t k) const { return k >= 0 && k <= 42 ? Month[static_cast<size_t>(k)] : 0; }
  int32_t ShownMonth() const { return CurrentMonth; }
  int32_t ShownYear() const { return CurrentYear; }
  const std::array<std::string, 7>& DayHeadings() const { return DayLabels; }
  const std::array<std::string, 12>& MonthHeadings() const { return MonthLabels; }

  bool DontClose = false;

 protected:
  void Open() override;
  void Event_Paint(platform::Graphics& g) override;
  bool Event_MouseDown(int32_t x, int32_t y) override;

 private:
  void ShowDays(platform::Graphics& g);
  void ShowYear(platform::Graphics& g);
  int32_t ShowMonthLabels(platform::Graphics& g, int32_t top);
  void ShowCancel(platform::Graphics& g);

  platform::Color mBackColor = platform::Color::RGB(0, 0, 0);
  int32_t CancelHeight = 16, CancelLeft = 110, CancelTop = 189, CancelWidth = 60;
  std::optional<platform::Date> ChosenDate;
  int32_t CurrentMonth = 1;
  int32_t CurrentYear = 2000;
  std::array<std::string, 7> DayLabels;
  int32_t DaysInMonth = 0;
  platform::Color HiliteColor = platform::Color::RGB(255, 0, 0);
  int32_t YearRight = 0;
  int32_t YearLeft = 0;
  platform::Color White = platform::Color::RGB(255, 255, 255);
  std::array<std::string, 12> MonthLabels;
  platform::Color MonthColor = platform::Color::RGB(200, 200, 200);
  std::array<int32_t, 43> Month{};
  std::optional<platform::Date> InputDate;
};
