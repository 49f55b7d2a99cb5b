#pragma once
// The framework's date: one moment, seen as a date and time of day in the user's local
// time zone. A new Date is now. Dates compare by the moment they denote.
//
// TotalSeconds is the framework's scale: seconds since 1 January 1904, 00:00, counted on
// the local wall clock. It is the moment's local date and time written as a count of
// seconds (every local day has 86,400 of them), so midnight is always a whole multiple
// of 86,400. Setting it, or setting a field, names a local wall-clock time; a time that
// the clock skips (a daylight-saving gap) moves forward by the gap, and a time the clock
// shows twice takes the earlier of the two moments.
//
// Setting a field out of its range rolls over the way the framework does: Day 32 of
// January is 1 February, Month 13 is January of the next year, Hour -1 is 23:00 of the
// day before.
#include <compare>
#include <cstdint>
#include <string>

namespace platform {

class Date {
 public:
  // Now.
  Date();
  // A local wall-clock date and time; fields out of range roll over.
  Date(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
       int32_t second = 0);

  // The moment as seconds since 1970-01-01 00:00 UTC (file times, clocks).
  static Date FromUnixSeconds(double seconds);
  double UnixSeconds() const { return unix_; }

  double TotalSeconds() const;
  void SetTotalSeconds(double totalSeconds);

  int32_t Year() const { return year_; }
  int32_t Month() const { return month_; }  // 1 to 12
  int32_t Day() const { return day_; }
  int32_t Hour() const { return hour_; }
  int32_t Minute() const { return minute_; }
  int32_t Second() const { return second_; }
  void SetYear(int32_t year);
  void SetMonth(int32_t month);
  void SetDay(int32_t day);
  void SetHour(int32_t hour);
  void SetMinute(int32_t minute);
  void SetSecond(int32_t second);

  int32_t DayOfWeek() const { return dayOfWeek_; }  // 1 = Sunday ... 7 = Saturday
  int32_t DayOfYear() const { return dayOfYear_; }  // 1 to 366
  // The ISO 8601 week number (weeks start on Monday; week 1 holds the year's first Thursday).
  int32_t WeekOfYear() const;
  // Hours east of UTC at this moment, daylight saving included (5.5 for India, -3.5 for
  // Newfoundland in winter).
  double GMTOffset() const { return gmtOffsetSeconds_ / 3600.0; }

  // Texts in the user's locale. ShortDate always writes a four-digit year, so that
  // ParseDate reads every ShortDate back to the same day.
  std::string ShortDate() const;
  std::string LongDate() const;
  std::string ShortTime() const;
  std::string LongTime() const;  // with seconds, without a time-zone name
  // Locale-independent: "2008-05-02" and "2008-05-02 14:03:11".
  std::string SQLDate() const;
  std::string SQLDateTime() const;

  bool operator==(const Date& other) const { return unix_ == other.unix_; }
  std::partial_ordering operator<=>(const Date& other) const { return unix_ <=> other.unix_; }

 private:
  struct AtMoment {};
  Date(AtMoment, double unixSeconds) { SetMoment(unixSeconds); }
  void SetLocal(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                int64_t second, double fraction);
  void SetMoment(double unixSeconds);

  double unix_ = 0;  // the moment
  // The moment's local fields, kept in step with unix_.
  int32_t year_ = 1970, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
  int32_t dayOfWeek_ = 5, dayOfYear_ = 1;
  int32_t gmtOffsetSeconds_ = 0;
};

// Reads a date typed by the user or written by ShortDate: the locale's short form (with a
// two- or four-digit year), the locale's long form, or ISO "2008-05-02". A two-digit year
// is 2000-2068 for 00-68 and 1969-1999 for 69-99. On success `date` is set to the start of
// that day and the result is true; otherwise `date` is left as it was.
bool ParseDate(const std::string& text, Date& date);

// The locale of the date texts and names: "" (the default) for the user's own
// (QLocale::system()), or a locale name such as "en_US" or "de_DE" to fix one, as tests do.
void SetDateLocale(const std::string& name);

// Localised names for the calendar: day 1 = Sunday ... 7 = Saturday, month 1 to 12.
std::string DayName(int32_t day, bool abbreviated = false);
std::string MonthName(int32_t month, bool abbreviated = false);

}  // namespace platform
