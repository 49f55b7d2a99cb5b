// The framework's Date: local wall-clock TotalSeconds since 1904, daylight-saving changes,
// rolling fields, texts and parsing.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Date.h"

using platform::Date;

namespace {

// Runs a test in a given time zone and puts the old one back afterwards.
class InZone {
 public:
  // The C library takes up a changed TZ at tzset, so both the constructor and the destructor call
  // it after changing the variable. The old value is copied first, as setenv may invalidate the
  // pointer from getenv.
  explicit InZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~InZone() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  // Tells a TZ that was unset from one that was empty, since old_ is empty in both cases.
  bool hadOld_ = false;
};

class DateTest : public ::testing::Test {
 protected:
  // The locale set by SetDateLocale outlives the test that chose it, so it is put back to the
  // system's here, even after a failed assertion.
  void TearDown() override { platform::SetDateLocale(""); }
};

void ExpectFields(const Date& d, int y, int mo, int day, int h, int mi, int s) {
  EXPECT_EQ(d.Year(), y);
  EXPECT_EQ(d.Month(), mo);
  EXPECT_EQ(d.Day(), day);
  EXPECT_EQ(d.Hour(), h);
  EXPECT_EQ(d.Minute(), mi);
  EXPECT_EQ(d.Second(), s);
}

// The large constant is 35064 days of 86400 s: 96 years of 365 days plus the 24 leap days from
// 1904 to 1996.
TEST_F(DateTest, TotalSecondsCountTheLocalWallClockFrom1904) {
  // Amsterdam kept local mean time (+0:19:32) in 1904; the epoch is local midnight anyway.
  for (const char* zone : {"UTC", "Europe/Amsterdam", "America/New_York", "Asia/Kolkata"}) {
    InZone tz(zone);
    SCOPED_TRACE(zone);
    Date epoch(1904, 1, 1);
    EXPECT_EQ(epoch.TotalSeconds(), 0);
    Date d;
    d.SetTotalSeconds(0);
    ExpectFields(d, 1904, 1, 1, 0, 0, 0);
    // Local midnight of 1 January 2000 is the same count in every zone.
    EXPECT_EQ(Date(2000, 1, 1).TotalSeconds(), 3029529600.0);
    // Half a second before midnight: Second gives 59 without rounding up, while TotalSeconds keeps
    // the fraction.
    d.SetTotalSeconds(3029529600.0 + 86399.5);
    ExpectFields(d, 2000, 1, 1, 23, 59, 59);
    EXPECT_DOUBLE_EQ(d.TotalSeconds(), 3029529600.0 + 86399.5);
  }
  InZone tz("Asia/Kolkata");
  EXPECT_EQ(Date(1970, 1, 1, 5, 30).UnixSeconds(), 0);
  // Unix time zero is 05:30 in Kolkata. From 1904 to 1970 there are 66 * 365 + 17 = 24107 days,
  // and the 5.5 hours of offset come on top.
  EXPECT_EQ(Date::FromUnixSeconds(0).TotalSeconds(), 24107.0 * 86400 + 5.5 * 3600);
}

TEST_F(DateTest, SpringForwardSkipsAnHourOfWallClock) {
  InZone tz("Europe/Berlin");  // 2021-03-28 02:00 CET becomes 03:00 CEST
  const Date before(2021, 3, 28, 1, 59, 59);
  const Date after = Date::FromUnixSeconds(before.UnixSeconds() + 1);
  ExpectFields(after, 2021, 3, 28, 3, 0, 0);
  // One real second passes, but the wall clock also jumps 3600 s, so the local counts differ by
  // 3601.
  EXPECT_EQ(after.TotalSeconds() - before.TotalSeconds(), 3601);
  EXPECT_EQ(before.GMTOffset(), 1);
  EXPECT_EQ(after.GMTOffset(), 2);
  // A wall time inside the gap moves forward by the gap.
  ExpectFields(Date(2021, 3, 28, 2, 30), 2021, 3, 28, 3, 30, 0);
  // Every moment around the change comes back from its TotalSeconds.
  for (int step = -12; step <= 12; ++step) {
    // Steps of 15 minutes cover three hours on either side. The skipped hour never shows on a
    // clock, so each local count here belongs to one moment and the way back is exact.
    const Date d = Date::FromUnixSeconds(before.UnixSeconds() + step * 900.0);
    Date back;
    back.SetTotalSeconds(d.TotalSeconds());
    EXPECT_EQ(back.UnixSeconds(), d.UnixSeconds()) << step;
  }
}

TEST_F(DateTest, FallBackRepeatsAnHourAndTakesTheEarlierMoment) {
  InZone tz("Europe/Berlin");  // 2021-10-31 03:00 CEST becomes 02:00 CET
  const Date first(2021, 10, 31, 2, 30);
  EXPECT_EQ(first.GMTOffset(), 2);
  // An hour later the clock shows 02:30 again, so both moments have the same TotalSeconds and just
  // the offset and UnixSeconds tell them apart.
  const Date second = Date::FromUnixSeconds(first.UnixSeconds() + 3600);
  ExpectFields(second, 2021, 10, 31, 2, 30, 0);
  EXPECT_EQ(second.GMTOffset(), 1);
  EXPECT_EQ(second.TotalSeconds(), first.TotalSeconds());
  EXPECT_LT(first, second);  // dates compare by moment, not by wall clock
  for (int step = -12; step <= 12; ++step) {
    // The range runs from 21:30 summer time to the second 02:30. Steps 10 to 12 fall in the
    // repeated hour's second pass.
    const Date d = Date::FromUnixSeconds(first.UnixSeconds() - 7200 + step * 900.0);
    Date back;
    back.SetTotalSeconds(d.TotalSeconds());
    ExpectFields(back, d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second());
    // In the second pass the count leads back to the earlier moment, 3600 s before, with the same
    // fields; hence "not later" instead of equal.
    EXPECT_LE(back.UnixSeconds(), d.UnixSeconds());
    EXPECT_EQ(back.TotalSeconds(), d.TotalSeconds());
  }
}

TEST_F(DateTest, OffsetsWithHalfHours) {
  {
    InZone tz("Asia/Kolkata");
    EXPECT_EQ(Date(2021, 6, 1).GMTOffset(), 5.5);
  }
  InZone tz("America/St_Johns");
  // Offsets are in hours, negative west of Greenwich, and include daylight saving: -3.5 in winter
  // becomes -2.5 in summer.
  EXPECT_EQ(Date(2021, 1, 15).GMTOffset(), -3.5);
  EXPECT_EQ(Date(2021, 7, 15).GMTOffset(), -2.5);
}

TEST_F(DateTest, DayOfWeekAndDayOfYear) {
  InZone tz("America/New_York");
  struct Case {
    // Weekdays run from 1 for Sunday to 7 for Saturday, and the day of the year starts at 1: 2 May
    // 2008 is 31 + 29 + 31 + 30 + 2 = 123.
    int y, m, d, dayOfWeek, dayOfYear;
  } cases[] = {
      {1904, 1, 1, 6, 1},     // a Friday
      {2000, 1, 1, 7, 1},     // a Saturday
      {2008, 5, 2, 6, 123},   // a Friday
      {2024, 2, 29, 5, 60},   // a Thursday
      {2024, 12, 31, 3, 366}, // a Tuesday
      {2023, 10, 1, 1, 274},  // a Sunday
  };
  for (const auto& c : cases) {
    const Date d(c.y, c.m, c.d);
    EXPECT_EQ(d.DayOfWeek(), c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(d.DayOfYear(), c.dayOfYear) << c.y << "-" << c.m << "-" << c.d;
  }
  // ISO weeks start on Monday, unlike DayOfWeek. 3 January 2021 is a Sunday and so closes week 53,
  // and the next day opens week 1.
  EXPECT_EQ(Date(2021, 1, 3).WeekOfYear(), 53);  // ISO: still 2020's last week
  EXPECT_EQ(Date(2021, 1, 4).WeekOfYear(), 1);
}

TEST_F(DateTest, FieldsOutOfRangeRollOver) {
  InZone tz("Europe/Berlin");
  // The setters work on one Date in turn, so each expected result is the starting point of the
  // next step.
  Date d(2021, 1, 31, 10, 20, 30);
  d.SetDay(32);
  ExpectFields(d, 2021, 2, 1, 10, 20, 30);
  d.SetMonth(13);
  ExpectFields(d, 2022, 1, 1, 10, 20, 30);
  d.SetHour(-1);
  ExpectFields(d, 2021, 12, 31, 23, 20, 30);
  // The minute is replaced, not added to: 23:00 plus 1440 minutes is 23:00 on the next day, and
  // the old 20 is gone.
  d.SetMinute(60 * 24);
  ExpectFields(d, 2022, 1, 1, 23, 0, 30);
  d.SetSecond(-1);
  ExpectFields(d, 2022, 1, 1, 22, 59, 59);
  // Month 0 is the December before, so January 2022 goes back to December 2021.
  d.SetMonth(0);
  ExpectFields(d, 2021, 12, 1, 22, 59, 59);
  ExpectFields(Date(2021, 2, 30), 2021, 3, 2, 0, 0, 0);
  // The year has to come first and the day last: 29 February exists in 2020, and with the day
  // still at 1 no step between rolls over.
  d.SetYear(2020);
  d.SetMonth(2);
  d.SetDay(29);
  ExpectFields(d, 2020, 2, 29, 22, 59, 59);
  // The calendar's walk: first of the month, then its weekday.
  Date cal(2021, 5, 17);
  cal.SetDay(1);
  EXPECT_EQ(cal.DayOfWeek(), 7);  // 1 May 2021 was a Saturday
}

TEST_F(DateTest, ExtremeValuesStayWithinTheCalendar) {
  InZone tz("UTC");
  Date d;
  // Counts far beyond the calendar stop at year 9999 or year 1, and one that is not a number is
  // taken as 0, the epoch.
  d.SetTotalSeconds(1e300);
  EXPECT_EQ(d.Year(), 9999);
  d.SetTotalSeconds(-1e300);
  EXPECT_EQ(d.Year(), 1);
  d.SetTotalSeconds(std::nan(""));
  ExpectFields(d, 1904, 1, 1, 0, 0, 0);
  // Rolling over by some two billion days from 1904 would leave the calendar too, so the setters
  // have the same limits.
  d.SetDay(INT32_MAX);
  EXPECT_EQ(d.Year(), 9999);
  d.SetYear(INT32_MIN);
  EXPECT_EQ(d.Year(), 1);
}

TEST_F(DateTest, NewDateIsNow) {
  const double now = static_cast<double>(std::time(nullptr));
  // Two seconds of leeway, as std::time gives whole seconds and the clock may tick between the two
  // readings.
  EXPECT_NEAR(Date().UnixSeconds(), now, 2.0);
}

TEST_F(DateTest, SqlTexts) {
  const Date d(2008, 5, 2, 14, 3, 11);
  EXPECT_EQ(d.SQLDate(), "2008-05-02");
  EXPECT_EQ(d.SQLDateTime(), "2008-05-02 14:03:11");
}

TEST_F(DateTest, ShortDateReadsBackInEveryLocale) {
  InZone tz("Europe/Berlin");
  for (const char* locale : {"", "en_US", "de_DE", "fr_FR", "ja_JP", "C"}) {
    platform::SetDateLocale(locale);
    // 1969 and 2068 are the ends of the span two-digit years are read into. 1904 and 9999 lie
    // outside it, so they come back right just when ShortDate writes the full year.
    for (const Date& d : {Date(1904, 1, 1), Date(1969, 7, 20, 20, 17), Date(2008, 5, 2, 14, 3),
                          Date(2068, 12, 31, 23, 59), Date(9999, 12, 31)}) {
      const std::string text = d.ShortDate();
      // Year, month and day differ from those of each date above, and the time is noon, so a field
      // that ParseDate left alone would show. Parsing sets the time to midnight.
      Date parsed(2000, 6, 15, 12, 0);
      ASSERT_TRUE(platform::ParseDate(text, parsed)) << locale << ": " << text;
      ExpectFields(parsed, d.Year(), d.Month(), d.Day(), 0, 0, 0);
    }
  }
}

TEST_F(DateTest, ParseDateForms) {
  platform::SetDateLocale("en_US");  // month/day/year, two-digit years in its short form
  // Two-digit years turn at 69: "69" is 1969 and "68" is 2068. Unlike the constructor, parsing
  // does not roll over, so 29 February 2023 is refused.
  struct Case {
    const char* text;
    bool ok;
    int y, m, d;
  } cases[] = {
      {"5/2/08", true, 2008, 5, 2},       {"5/2/2008", true, 2008, 5, 2},
      {" 12-31-69 ", true, 1969, 12, 31}, {"1/1/68", true, 2068, 1, 1},
      {"2008-05-02", true, 2008, 5, 2},   {"2/29/2024", true, 2024, 2, 29},
      {"2/29/2023", false, 0, 0, 0},      {"13/1/2020", false, 0, 0, 0},
      {"0/1/2020", false, 0, 0, 0},       {"", false, 0, 0, 0},
      {"yesterday", false, 0, 0, 0},      {"5/2", false, 0, 0, 0},
      {"5/2/2008 junk", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Date d(1999, 9, 9, 9, 9, 9);
    // A refused text must leave the caller's Date as it was, the time of day included.
    const double untouched = d.UnixSeconds();
    EXPECT_EQ(platform::ParseDate(c.text, d), c.ok) << '"' << c.text << '"';
    if (c.ok)
      ExpectFields(d, c.y, c.m, c.d, 0, 0, 0);
    else
      EXPECT_EQ(d.UnixSeconds(), untouched) << c.text;
  }
  EXPECT_EQ(Date(2008, 5, 2).ShortDate(), "5/2/2008");

  platform::SetDateLocale("de_DE");  // day.month.year
  Date d;
  // Read as day first here, where en_US would take the 2 for the month. Input needs no leading
  // zeros, though ShortDate writes them in this locale.
  ASSERT_TRUE(platform::ParseDate("2.5.08", d));
  ExpectFields(d, 2008, 5, 2, 0, 0, 0);
  EXPECT_EQ(Date(2008, 5, 2).ShortDate(), "02.05.2008");
}

TEST_F(DateTest, TimeTextsAndNames) {
  platform::SetDateLocale("en_US");
  const Date d(2008, 5, 2, 14, 3, 11);
  EXPECT_EQ(d.ShortTime(), "2:03 PM");
  EXPECT_EQ(d.LongTime(), "2:03:11 PM");
  EXPECT_EQ(d.LongDate(), "Friday, May 2, 2008");
  EXPECT_EQ(platform::DayName(1), "Sunday");
  EXPECT_EQ(platform::DayName(7, true), "Sat");
  EXPECT_EQ(platform::MonthName(12), "December");
  EXPECT_EQ(platform::MonthName(1, true), "Jan");
  // Names count from 1, with Sunday first as in DayOfWeek; a number outside the range gives an
  // empty text.
  EXPECT_EQ(platform::DayName(0), "");
  EXPECT_EQ(platform::MonthName(13), "");
  platform::SetDateLocale("");
  // QLocale counts weekdays from Monday as 1, so Monday is 2 here and 1 there. The match also
  // shows that an empty locale name selects the system's.
  EXPECT_EQ(platform::DayName(2), QLocale::system().dayName(1).toStdString());
}

}  // namespace
